// The programs' icons, drawn in the pictures' manner: a tilt-and-turn window on a blue tile for
// the ordering program, a table with one cell rewritten on an amber tile for the field value
// tool. The same drawing gives the raster sizes and the scalable picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace setup {

enum class IconKind { Program, Tool };

// A square picture, 4 bytes per pixel (red, green, blue, alpha; not premultiplied), rows from
// the top.
struct IconImage {
    int size = 0;
    std::vector<std::uint8_t> rgba;
};

// The icon drawn at `size` x `size` pixels (anti-aliased; 8 to 1024).
IconImage drawIcon(IconKind kind, int size);

// The same icon as an SVG document.
std::string iconSvg(IconKind kind);

} // namespace setup
