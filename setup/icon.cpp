// The icons are a short list of shapes on a 256 x 256 unit square, drawn over each other in
// order. The raster is sampled several times per pixel, so that edges are smooth at every size;
// details too fine for a small size are left out there.
#include "setup/icon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace setup {

namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// the pictures' colours
const Rgb kGlassTop{196, 222, 240};
const Rgb kGlassBottom{236, 246, 252};
const Rgb kLine{40, 48, 60};
const Rgb kHandle{70, 70, 78};
const Rgb kSill{90, 90, 96};
const Rgb kWhitePlastic{238, 238, 236};
const Rgb kEdge{112, 116, 122}; // white plastic's edge

struct Point {
    double x = 0, y = 0;
};

// One drawing step; which fields count depends on kind. For Line and Polygon, top and bottom hold
// the same colour. drawIcon draws a shape only when the icon size is at least minSize, while
// iconSvg ignores minSize.
struct Shape {
    enum Kind { Box, Line, Polygon } kind = Box;
    // Box: [x0, x1] x [y0, y1] with corner radius r, filled top to bottom from `top` to
    // `bottom`; Line: from (x0, y0) to (x1, y1), `width` wide, round ends unless dashed
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0, r = 0, width = 0, dash = 0;
    std::vector<Point> points; // Polygon (convex)
    Rgb top, bottom;
    int minSize = 0; // left out below this many pixels
};

// The two-colour form gives a vertical gradient, with top at y0 and bottom at y1; the one-colour
// form passes its colour as both.
Shape box(double x0, double y0, double x1, double y1, double r, Rgb top, Rgb bottom,
          int minSize = 0) {
    Shape s;
    s.kind = Shape::Box;
    s.x0 = x0;
    s.y0 = y0;
    s.x1 = x1;
    s.y1 = y1;
    s.r = r;
    s.top = top;
    s.bottom = bottom;
    s.minSize = minSize;
    return s;
}
Shape box(double x0, double y0, double x1, double y1, double r, Rgb c, int minSize = 0) {
    return box(x0, y0, x1, y1, r, c, c, minSize);
}
// dash 0 draws a solid line with round ends. A positive dash gives dashes and gaps of that many
// units each, with flat ends.
Shape line(double x0, double y0, double x1, double y1, double width, Rgb c, int minSize = 0,
           double dash = 0) {
    Shape s;
    s.kind = Shape::Line;
    s.x0 = x0;
    s.y0 = y0;
    s.x1 = x1;
    s.y1 = y1;
    s.width = width;
    s.dash = dash;
    s.top = s.bottom = c;
    s.minSize = minSize;
    return s;
}
Shape polygon(std::vector<Point> points, Rgb c, int minSize = 0) {
    Shape s;
    s.kind = Shape::Polygon;
    s.points = std::move(points);
    s.top = s.bottom = c;
    s.minSize = minSize;
    return s;
}

// A tilt-and-turn window of white plastic on a blue tile.
std::vector<Shape> programShapes() {
    // Shapes are drawn in list order, each covering those before it, so a white box inset in a
    // kEdge box leaves only a thin edge ring. Below 24 pixels the sash boxes are left out, below
    // 32 the solid opening lines, and below 48 the reflection and the dashed lines.
    std::vector<Shape> s;
    s.push_back(box(8, 8, 248, 248, 44, {58, 112, 164}, {22, 52, 88}));
    // frame, sill
    s.push_back(box(50, 30, 206, 222, 8, kEdge));
    s.push_back(box(54, 34, 202, 218, 5, kWhitePlastic));
    s.push_back(box(42, 216, 214, 234, 5, kSill));
    // sash and glass
    s.push_back(box(68, 48, 188, 204, 4, kEdge, 24));
    s.push_back(box(71, 51, 185, 201, 3, kWhitePlastic, 24));
    s.push_back(box(84, 64, 172, 188, 2, kGlassTop, kGlassBottom));
    s.push_back(line(98, 108, 124, 82, 5, {252, 253, 255}, 48)); // a reflection
    // the opening symbol: turning on the right, tilting at the bottom
    s.push_back(line(86, 66, 170, 126, 3, kLine, 32));
    s.push_back(line(86, 186, 170, 126, 3, kLine, 32));
    s.push_back(line(86, 66, 128, 186, 2.5, kLine, 48, 7));
    s.push_back(line(170, 66, 128, 186, 2.5, kLine, 48, 7));
    // the handle on the locking side
    s.push_back(box(72, 112, 84, 126, 3, kHandle));
    s.push_back(box(74, 118, 82, 156, 4, kHandle));
    return s;
}

// A table whose marked cell is being rewritten, on an amber tile.
std::vector<Shape> toolShapes() {
    std::vector<Shape> s;
    s.push_back(box(8, 8, 248, 248, 44, {240, 172, 64}, {184, 100, 24}));
    s.push_back(box(36, 48, 220, 212, 8, kEdge));
    s.push_back(box(40, 52, 216, 208, 5, {252, 252, 250}));
    s.push_back(box(40, 52, 216, 90, 5, {56, 70, 90}));
    s.push_back(box(40, 80, 216, 90, 0, {56, 70, 90})); // square lower corners of the head
    // The marked cell is drawn before the grid lines at 100, 156, 130 and 169, which are its
    // edges, so the lines lie over its border.
    s.push_back(box(100, 130, 156, 169, 0, {255, 222, 110}));
    for (double x : {100.0, 156.0}) {
        s.push_back(line(x, 90, x, 208, 3, {150, 158, 168}, 24));
    }
    for (double y : {130.0, 169.0}) {
        s.push_back(line(40, y, 216, y, 3, {150, 158, 168}, 24));
    }
    // the pencil
    s.push_back(line(150, 178, 222, 106, 22, kLine));
    s.push_back(line(150, 178, 222, 106, 12, {232, 186, 70}, 32));
    s.push_back(polygon({{132, 196}, {140, 168}, {160, 188}}, {236, 214, 180}));
    s.push_back(polygon({{132, 196}, {135, 185}, {143, 193}}, kLine, 32));
    return s;
}

// Built on the first call and kept for the life of the program, so drawIcon can hold pointers into
// them. Any kind other than Program yields the tool shapes.
const std::vector<Shape>& shapes(IconKind kind) {
    static const std::vector<Shape> program = programShapes();
    static const std::vector<Shape> tool = toolShapes();
    return kind == IconKind::Program ? program : tool;
}

// The radius is capped at half the shorter side, and the point is clamped into the box shrunk by
// r; the point is inside when it lies within r of that clamped point. Example for a box from 0 to
// 10 with r = 3: (0.5, 0.5) clamps to (3, 3), and 12.5 > 9, so it is outside.
bool insideBox(const Shape& s, double x, double y) {
    if (x < s.x0 || x > s.x1 || y < s.y0 || y > s.y1) {
        return false;
    }
    const double r = std::min({s.r, (s.x1 - s.x0) / 2, (s.y1 - s.y0) / 2});
    const double cx = std::clamp(x, s.x0 + r, s.x1 - r);
    const double cy = std::clamp(y, s.y0 + r, s.y1 - r);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

// t locates the point's projection, 0 at the start and 1 at the end. A dashed line rejects points
// beyond either end, and t * len is the distance along the line: with dash 7, a distance of 10
// falls in a gap, since fmod(10, 14) = 10. Solid lines clamp t instead, which rounds their ends.
bool insideLine(const Shape& s, double width, double x, double y) {
    const double dx = s.x1 - s.x0, dy = s.y1 - s.y0;
    const double len = std::hypot(dx, dy);
    double t = ((x - s.x0) * dx + (y - s.y0) * dy) / (len * len);
    if (s.dash > 0) {
        if (t < 0 || t > 1 || std::fmod(t * len, 2 * s.dash) >= s.dash) {
            return false;
        }
    }
    t = std::clamp(t, 0.0, 1.0);
    const double px = s.x0 + t * dx - x, py = s.y0 + t * dy - y;
    return px * px + py * py <= width * width / 4;
}

// A point on an edge's own line gives zero and does not decide, and the first non-zero side sets
// the sign, so either winding order works; the test holds only for convex polygons.
bool insidePolygon(const Shape& s, double x, double y) {
    // on the same side of every edge
    int sign = 0;
    for (size_t i = 0; i < s.points.size(); ++i) {
        const Point& a = s.points[i];
        const Point& b = s.points[(i + 1) % s.points.size()];
        const double c = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
        const int side = c > 0 ? 1 : c < 0 ? -1 : 0;
        if (side != 0) {
            if (sign != 0 && side != sign) {
                return false;
            }
            sign = side;
        }
    }
    return true;
}

// Only boxes of positive height get a gradient, linear in y. For the program tile's red channel,
// 58 at the top and 22 at the bottom, halfway down gives 40.
Rgb colourAt(const Shape& s, double y) {
    if (s.kind != Shape::Box || s.y1 <= s.y0) {
        return s.top;
    }
    const double t = std::clamp((y - s.y0) / (s.y1 - s.y0), 0.0, 1.0);
    auto m = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
    return {m(s.top.r, s.bottom.r), m(s.top.g, s.bottom.g), m(s.top.b, s.bottom.b)};
}

std::string hex(Rgb c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
    return buf;
}

// %g keeps up to six significant digits and drops trailing zeros, so 248 gives "248" and 2.5 gives
// "2.5".
std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

} // namespace

IconImage drawIcon(IconKind kind, int size) {
    if (size < 8 || size > 1024) {
        throw std::invalid_argument("icon size " + std::to_string(size) + " is out of range");
    }
    // Small sizes get 36 samples per pixel instead of 16, because each of their pixels covers more
    // units.
    const int n = size >= 128 ? 4 : 6; // samples per pixel along each side
    const double unit = 256.0 / size;  // units per pixel
    std::vector<const Shape*> drawn;
    for (const Shape& s : shapes(kind)) {
        if (size >= s.minSize) {
            drawn.push_back(&s);
        }
    }
    IconImage img;
    img.size = size;
    img.rgba.resize(static_cast<size_t>(size) * size * 4);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            double r = 0, g = 0, b = 0;
            int covered = 0;
            for (int sy = 0; sy < n; ++sy) {
                for (int sx = 0; sx < n; ++sx) {
                    // Samples sit at the centres of an n by n grid inside the pixel; with n = 4
                    // they fall at 0.125, 0.375, 0.625 and 0.875.
                    const double x = (px + (sx + 0.5) / n) * unit;
                    const double y = (py + (sy + 0.5) / n) * unit;
                    const Shape* top = nullptr;
                    // Every shape is tested, and top ends as the last one that holds the sample,
                    // which is the shape drawn over all the others.
                    for (const Shape* s : drawn) {
                        bool in = false;
                        switch (s->kind) {
                        case Shape::Box:
                            in = insideBox(*s, x, y);
                            break;
                        case Shape::Line:
                            // a line stays at least most of a pixel wide
                            in = insideLine(*s, std::max(s->width, 0.9 * unit), x, y);
                            break;
                        case Shape::Polygon:
                            in = insidePolygon(*s, x, y);
                            break;
                        }
                        if (in) {
                            top = s;
                        }
                    }
                    if (top != nullptr) {
                        const Rgb c = colourAt(*top, y);
                        r += c.r;
                        g += c.g;
                        b += c.b;
                        ++covered;
                    }
                }
            }
            // Row-major RGBA, four bytes per pixel. A pixel that no sample hits keeps the zeros
            // from resize and stays fully transparent.
            std::uint8_t* p = &img.rgba[(static_cast<size_t>(py) * size + px) * 4];
            if (covered > 0) {
                // The colour is the mean over covered samples only, so partial coverage shows in
                // alpha, not in darker colour. Example: 8 of 16 samples gives alpha lround(127.5)
                // = 128.
                p[0] = static_cast<std::uint8_t>(std::lround(r / covered));
                p[1] = static_cast<std::uint8_t>(std::lround(g / covered));
                p[2] = static_cast<std::uint8_t>(std::lround(b / covered));
                p[3] = static_cast<std::uint8_t>(std::lround(255.0 * covered / (n * n)));
            }
        }
    }
    return img;
}

// Writes every shape in 256-unit coordinates, without the minSize filter or the minimum line width
// that drawIcon applies.
std::string iconSvg(IconKind kind) {
    std::string defs, body;
    int gradients = 0;
    for (const Shape& s : shapes(kind)) {
        switch (s.kind) {
        case Shape::Box: {
            std::string fill = hex(s.top);
            if (s.top.r != s.bottom.r || s.top.g != s.bottom.g || s.top.b != s.bottom.b) {
                // Only boxes whose two colours differ get a gradient, with ids g1, g2 and so on in
                // shape order.
                const std::string id = "g" + std::to_string(++gradients);
                // With x1 = x2 and y from 0 to 1 over the box's bounds, the gradient runs top to
                // bottom, as in colourAt.
                defs += "<linearGradient id=\"" + id + "\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">" +
                        "<stop offset=\"0\" stop-color=\"" + hex(s.top) + "\"/>" +
                        "<stop offset=\"1\" stop-color=\"" + hex(s.bottom) + "\"/>" +
                        "</linearGradient>\n";
                fill = "url(#" + id + ")";
            }
            body += "<rect x=\"" + num(s.x0) + "\" y=\"" + num(s.y0) + "\" width=\"" +
                    num(s.x1 - s.x0) + "\" height=\"" + num(s.y1 - s.y0) + "\" rx=\"" + num(s.r) +
                    "\" fill=\"" + fill + "\"/>\n";
            break;
        }
        case Shape::Line:
            // Dashed lines keep SVG's default flat caps and solid lines get round caps, matching
            // the ends that insideLine gives.
            body += "<line x1=\"" + num(s.x0) + "\" y1=\"" + num(s.y0) + "\" x2=\"" + num(s.x1) +
                    "\" y2=\"" + num(s.y1) + "\" stroke=\"" + hex(s.top) + "\" stroke-width=\"" +
                    num(s.width) + "\"" +
                    (s.dash > 0 ? " stroke-dasharray=\"" + num(s.dash) + "\""
                                : std::string(" stroke-linecap=\"round\"")) +
                    "/>\n";
            break;
        case Shape::Polygon: {
            std::string pts;
            for (const Point& p : s.points) {
                pts += (pts.empty() ? "" : " ") + num(p.x) + "," + num(p.y);
            }
            body += "<polygon points=\"" + pts + "\" fill=\"" + hex(s.top) + "\"/>\n";
            break;
        }
        }
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
           "viewBox=\"0 0 256 256\">\n" +
           (defs.empty() ? std::string() : "<defs>\n" + defs + "</defs>\n") + body + "</svg>\n";
}

} // namespace setup
