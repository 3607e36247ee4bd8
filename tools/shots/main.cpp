// dirurar-shots: pictures of the program for its README, made from an installation (the demo):
// the main window, data entry with a window typed in, and the collection window after that
// window was collected and moved into the order. Each window is drawn off screen into a PNG.
//
//   dirurar-shots INSTALLATION OUTPUT-FOLDER
#include "app/TFrmvasalatok.h"
#include "app/startup.h"
#include "calc/windows/TFrmkigyujt.h"
#include "calc/windows/Tfrmkival.h"
#include "ui/dblookup.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Focuses the edit and selects its text so the first character replaces what was there, then sends
// one key press per character; sendEvent delivers each at once, so the edit's textEdited handlers
// run as if the user typed.
void type(QLineEdit* e, const QString& text) {
    e->setFocus();
    e->selectAll();
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, int(ch.unicode()), Qt::NoModifier, QString(ch));
        QApplication::sendEvent(e, &press);
    }
}

// grab() draws the widget into a pixmap without it having to be on screen; the result is printed
// either way, and false is counted as a failure by main.
bool save(QWidget& w, const fs::path& file) {
    const bool ok = w.grab().save(QString::fromStdString(file.string()));
    std::fprintf(stderr, "%s %s\n", ok ? "written" : "NOT written", file.c_str());
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "Használat: dirurar-shots TELEPÍTÉS KIMENETI-MAPPA\n");
        return 2;
    }
    const fs::path install = fs::absolute(argv[1]);
    const fs::path out = fs::absolute(argv[2]);
    fs::create_directories(out);
    // Settings go to a file in the output folder, set before the application and session start and
    // removed at the end.
    setenv("DIRURAR_SETTINGS", (out / "shots-registry.ini").c_str(), 1);
    QApplication qapp(argc, argv);
    int failures = 0;
    {
        store::Session session;
        session.loadAliases(install / "aliases.ini");
        app::Startup s(session);
        s.run(false);
        app::TFrmvasalatok& main = *s.mainWindow();
        main.messageSink = [](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); };
        main.resize(1000, 700);
        main.show();
        main.activate();
        // Pending layout and paint events are handled first, so the grab shows the finished
        // window.
        QApplication::processEvents();
        failures += save(main, out / "main-window.png") ? 0 : 1;

        calc::Tfrmkival& entry = *s.dataEntry();
        calc::TFrmkigyujt& lists = *s.collectionWindow();
        // The callback can only run while an event loop spins, so it relies on the trigger at the
        // end of this block running one; the captured references are valid only while that happens
        // inside this block.
        QTimer::singleShot(0, &entry, [&] {
            ui::DBLookupComboBox* box = entry.DBLCtipus;
            // Selects the type whose key is 1; activated is emitted by hand because
            // setCurrentIndex alone does not emit it. Every matching key is selected in turn, so
            // the last one stays.
            for (size_t i = 0; i < box->keys().size(); ++i) {
                if (box->keys()[i].intValue() == 1) {
                    box->setCurrentIndex(static_cast<int>(i));
                    emit box->activated(static_cast<int>(i));
                }
            }
            type(entry.Eszelesseg, "800");
            type(entry.Emagassag, "1200");
            type(entry.Emennyiseg, "2");
            QApplication::processEvents();
            failures += save(entry, out / "data-entry.png") ? 0 : 1;
            // Queued before the choose button is clicked, so it fires inside the event loop that
            // click runs.
            QTimer::singleShot(0, &lists, [&] {
                lists.Btnossz->click(); // into the order
                QApplication::processEvents();
                failures += save(lists, out / "collection-window.png") ? 0 : 1;
                lists.Btnvissza->click();
            });
            entry.Btnkivalaszt->click();
            entry.reject();
        });
        main.action("Garnitura")->trigger();
    }
    // The error_code overload keeps a missing or locked file from throwing.
    std::error_code ec;
    fs::remove(out / "shots-registry.ini", ec);
    // Exit code 1 when any picture could not be written; 2 is kept for wrong arguments.
    return failures == 0 ? 0 : 1;
}
