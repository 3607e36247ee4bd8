// What the files of the collection window share: its menu path separator, the built-in grid
// columns and small helpers of its widgets. Internal to the window.
#pragma once

#include "ui/grid_column.h"

#include <QString>
#include <QWidget>
#include <string>
#include <vector>

namespace calc::kigyujt {

constexpr const char* kSeparator = " > "; // between the captions of a menu entry's path
constexpr int kSideWidth = 130;           // the button column beside each grid

template <class W> W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

inline QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// The columns both grids are built with; the order summary's part number cannot be edited.
inline std::vector<ui::GridColumn> builtInColumns(bool order) {
    auto column = [](const char* field, const char* title, int width, bool readOnly) {
        ui::GridColumn c(field, title, width);
        c.readOnly = readOnly;
        return c;
    };
    return {column("Megnevezes", "Megnevezés", 280, true),
            column("BSNR2", "BSNR2", 110, false),
            column("BSNR", "BSNR", 110, order),
            column("pe", "Cs.E.", 50, true),
            column("Darab", "ME.", 60, false),
            column("ar2", "Ár(Ft)", 90, false)};
}

// Type codes whose material group names a threshold scheme, not a profile system: their
// windows show no profile.
inline bool showsNoProfile(int k) {
    return k == 3 || (k >= 23 && k <= 27) || k == 48 || (k >= 60 && k <= 65);
}

inline bool within(const QWidget* w, const QWidget* container) {
    return w && (w == container || container->isAncestorOf(w));
}

inline bool refreshKey(int key) {
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
        return true;
    default:
        return false;
    }
}

inline std::vector<std::string> footerLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0;
    while (from < text.size()) {
        const size_t end = text.find('\n', from);
        lines.push_back(
            text.substr(from, end == std::string::npos ? std::string::npos : end - from));
        if (end == std::string::npos) {
            break;
        }
        from = end + 1;
    }
    return lines;
}

} // namespace calc::kigyujt
