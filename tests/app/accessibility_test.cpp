// Every window the program makes, walked control by control: each field, list, grid and button
// has a name a screen reader reads (its own caption, its accessible name, or the label set as
// its buddy), so users and UI automation find every control by its label.
#include "app/TFrmvasalatok.h"
#include "app/startup.h"
#include "setup/demo.h"
#include "tests/store/test_support.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace {

// The text of the label whose buddy the control is.
QString buddyText(const QWidget* w) {
    for (const QLabel* l : w->window()->findChildren<QLabel*>()) {
        if (l->buddy() == w) {
            return l->text();
        }
    }
    return {};
}

QString nameOf(const QWidget* w) {
    if (!w->accessibleName().isEmpty()) {
        return w->accessibleName();
    }
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
        if (!b->text().isEmpty()) {
            return b->text();
        }
        if (!b->toolTip().isEmpty()) {
            return b->toolTip();
        }
    }
    if (const auto* g = qobject_cast<const QGroupBox*>(w)) {
        return g->title();
    }
    return buddyText(w);
}

// A part of another control (a combo box's list, a spin box's edit, a grid's viewport).
bool partOfAnother(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
            qobject_cast<const QAbstractItemView*>(p)) {
            return true;
        }
    }
    return false;
}

bool isControl(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QAbstractButton*>(w);
}

TEST(Accessibility, EveryControlOfEveryWindowHasAName) {
    const fs::path dir = testsupport::freshDir("a11y");
    setup::createInstallation(dir, {});
    setenv("DIRURAR_SETTINGS", (dir / "cfg" / "registry.ini").c_str(), 1);
    {
        store::Session session;
        session.loadAliases(dir / "aliases.ini");
        app::Startup s(session);
        s.run(false);
        s.mainWindow()->messageSink = [](const std::string&) {};
        s.mainWindow()->activate();
        std::map<std::string, std::vector<std::string>> unnamed;
        std::set<std::string> windows;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (qobject_cast<const QComboBox*>(top->parentWidget())) {
                continue; // a combo box's drop-down list, named by its combo box
            }
            const std::string window =
                top->windowTitle().toStdString() + " (" + top->metaObject()->className() + ")";
            windows.insert(window);
            for (QWidget* w : top->findChildren<QWidget*>()) {
                if (w->window() != top || !isControl(w) || partOfAnother(w) ||
                    w->objectName().startsWith("qt_")) {
                    continue;
                }
                if (nameOf(w).remove('&').trimmed().isEmpty()) {
                    unnamed[window].push_back(std::string(w->metaObject()->className()) + " " +
                                              w->objectName().toStdString());
                }
            }
        }
        EXPECT_GE(windows.size(), 6u); // the main window and the dialogs made at start-up
        for (const auto& [window, controls] : unnamed) {
            std::string list;
            for (const auto& c : controls) {
                list += "\n    " + c;
            }
            ADD_FAILURE() << window << ":" << list;
        }
    }
    unsetenv("DIRURAR_SETTINGS");
    std::error_code ec;
    fs::remove_all(dir, ec);
}

} // namespace
