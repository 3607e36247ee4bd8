// From the main window to the collection window on the demo installation: "Garnitura", a
// window typed into data entry, "&Kigyűjt"; the partial summary the collection window shows
// holds the rows the batch quoting tool gives for the same window.
#include "app/TFrmvasalatok.h"
#include "app/startup.h"
#include "calc/windows/TFrmkigyujt.h"
#include "calc/windows/Tfrmkival.h"
#include "setup/demo.h"
#include "store/format/format.h"
#include "store/tdm.h"
#include "tests/store/test_support.h"
#include "tools/calc/quote.h"
#include "ui/dblookup.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Sends a press and a release for each character. The key code is the character's upper-case
// Unicode value, so digits and letters match Qt's key codes, while the text carries the character
// as typed.
void typeInto(QWidget* target, const QString& keys) {
    for (QChar ch : keys) {
        const int key = int(ch.toUpper().unicode());
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(target, &release);
    }
}

// part number;quantity;total in forint of every row
std::vector<std::string> rowsOf(store::Table& t) {
    // Rows come out in the table's current order. The price goes through formatGeneral, so it can
    // be compared as text with the quoting tool's output.
    std::vector<std::string> out;
    for (t.first(); !t.eof(); t.next()) {
        out.push_back(t.fieldByName("BSNR").asString() + ";" + t.fieldByName("Darab").asString() +
                      ";" + store::fmt::formatGeneral(t.fieldByName("ar2").asFloat()));
    }
    return out;
}

// Parses the quoting tool's semicolon output and skips its header line. Columns 0, 2 and 6 are
// taken to match the table rows built above; a line with fewer than seven fields makes at() throw.
std::vector<std::string> rowsOf(const std::string& csv) {
    std::vector<std::string> out;
    std::istringstream in(csv);
    std::string line;
    std::getline(in, line); // the header
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream fields(line);
        for (std::string s; std::getline(fields, s, ';');) {
            f.push_back(s);
        }
        out.push_back(f.at(0) + ";" + f.at(2) + ";" + f.at(6));
    }
    return out;
}

TEST(CollectFromTheMainWindow, DataEntryFillsThePartialSummary) {
    const fs::path dir = testsupport::freshDir("collect");
    setup::createInstallation(dir, {});
    // the demo's delivered price list would be offered by "Garnitura" first
    fs::remove(dir / "preis" / "friss.txt");
    setenv("DIRURAR_SETTINGS", (dir / "cfg" / "registry.ini").c_str(), 1);
    std::vector<std::string> collected;
    {
        store::Session session;
        session.loadAliases(dir / "aliases.ini");
        app::Startup s(session);
        s.run(false);
        app::TFrmvasalatok& main = *s.mainWindow();
        main.messageSink = [](const std::string& m) { ADD_FAILURE() << m; };
        main.activate();
        calc::Tfrmkival& entry = *s.dataEntry();
        ASSERT_TRUE(main.action("Garnitura")->isEnabled());

        bool ran = false;
        // Queued before the trigger, so it runs from the event loop while the action's window is
        // up; ran proves that it ran.
        QTimer::singleShot(0, &entry, [&] {
            ran = true;
            ui::DBLookupComboBox* box = entry.DBLCtipus;
            const auto& keys = box->keys();
            for (size_t i = 0; i < keys.size(); ++i) {
                // Selects the entry whose key is 1, the same type passed to the quoting tool.
                // activated is emitted by hand because setCurrentIndex alone does not emit it.
                if (keys[i].intValue() == 1) {
                    box->setCurrentIndex(static_cast<int>(i));
                    emit box->activated(static_cast<int>(i));
                }
            }
            // selectAll makes the typed digits replace any existing text rather than append to it.
            entry.Eszelesseg->setFocus();
            entry.Eszelesseg->selectAll();
            typeInto(entry.Eszelesseg, "800");
            entry.Emagassag->setFocus();
            entry.Emagassag->selectAll();
            typeInto(entry.Emagassag, "1200");
            entry.Emennyiseg->setFocus();
            entry.Emennyiseg->selectAll();
            typeInto(entry.Emennyiseg, "2");
            EXPECT_TRUE(entry.Btnkivalaszt->isEnabled());
            // "&Kigyűjt" shows the collection window over the collected parts
            calc::TFrmkigyujt& lists = *s.collectionWindow();
            bool shown = false;
            // Queued before the click, so it runs while the collection window is showing. It
            // records the partial summary, then closes the window with Btnvissza.
            QTimer::singleShot(0, &lists, [&] {
                shown = lists.isVisible();
                collected = rowsOf(s.dataModule()->Tblreszossz);
                EXPECT_TRUE(lists.Btnossz->isEnabled());
                lists.Btnvissza->click();
            });
            entry.Btnkivalaszt->click();
            EXPECT_TRUE(shown);
            EXPECT_TRUE(entry.Btnkivalaszt->isEnabled());
            EXPECT_TRUE(s.dataModule()->Tbltarol.fieldByName("KR").asBoolean());
            EXPECT_EQ(s.dataModule()->Tbltarol.fieldByName("Vezkod").asInteger(), 101);
            // Closes data entry, which lets the action's trigger return.
            entry.reject();
        });
        main.action("Garnitura")->trigger();
        EXPECT_TRUE(ran);
    }
    // More than five rows guards against two empty lists comparing equal.
    ASSERT_GT(collected.size(), 5u);
    std::ostringstream out, err;
    // Runs the quoting tool on the same installation with the values typed above: type 1, 800 by
    // 1200, 2 pieces.
    ASSERT_EQ(quote::run({"--install", dir.string(), "--type", "1", "--width", "800", "--height",
                          "1200", "--count", "2"},
                         out, err),
              0)
        << err.str();
    EXPECT_EQ(collected, rowsOf(out.str()));

    // Cleared only after the session has gone out of scope.
    unsetenv("DIRURAR_SETTINGS");
    std::error_code ec;
    fs::remove_all(dir, ec);
}

} // namespace
