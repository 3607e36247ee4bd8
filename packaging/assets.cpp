// dirurar-assets: writes the files an installation of the programs brings besides the programs
// themselves: the icons of both programs in every size of the desktop's icon theme (PNG) and
// scalable (SVG), and the help document. Run at build time; not installed.
#include "setup/demo_data.h"
#include "setup/icon.h"

#include <QImage>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

void writePng(const fs::path& file, const setup::IconImage& icon) {
    const QImage image(icon.rgba.data(), icon.size, icon.size, icon.size * 4,
                       QImage::Format_RGBA8888);
    fs::create_directories(file.parent_path());
    if (!image.save(QString::fromStdString(file.string()), "PNG")) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

void writeFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << text;
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: dirurar-assets OUTDIR\n");
        return 2;
    }
    const fs::path out = argv[1];
    try {
        const std::pair<setup::IconKind, const char*> icons[] = {
            {setup::IconKind::Program, "hu.dirurar.Dirurar"},
            {setup::IconKind::Tool, "hu.dirurar.Atiras"}};
        for (const auto& [kind, name] : icons) {
            for (int size : kSizes) {
                const std::string dim = std::to_string(size) + "x" + std::to_string(size);
                writePng(out / "icons" / "hicolor" / dim / "apps" / (std::string(name) + ".png"),
                         setup::drawIcon(kind, size));
            }
            writeFile(out / "icons" / "hicolor" / "scalable" / "apps" /
                          (std::string(name) + ".svg"),
                      setup::iconSvg(kind));
        }
        fs::create_directories(out / "doc");
        setup::demo::writeHelp(out / "doc" / "dirurar.html");
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dirurar-assets: %s\n", e.what());
        return 1;
    }
}
