// The collection window over its two lists: the buttons and totals that follow the lists, the
// move into the order summary with its progress, the whole-list deletions, the profile change
// hand-over, the grid layouts, the data source switch and the summaries sent to the preview;
// then two windows collected through data entry on the demo installation and moved into one
// order with their log records.
#include "app/TFrmvasalatok.h"
#include "app/startup.h"
#include "calc/collection.h"
#include "calc/windows/TFrmkigyujt.h"
#include "calc/windows/Tfrmkival.h"
#include "pricing/windows/TFrmrabat.h"
#include "reports/painter.h"
#include "setup/demo.h"
#include "tests/calc/calc_fixture.h"
#include "ui/dbgrid.h"
#include "ui/dblookup.h"
#include "ui/grid_layout.h"
#include "ui/status_bar.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <map>

namespace fs = std::filesystem;

namespace {

using Quantities = std::map<std::string, int64_t>;

// A summary the window sent to the preview or the printer, laid out as it would be shown.
struct Output {
    // report is the report's name, print is true when the window asked for printing rather than a
    // preview, and doc is the page layout made with the platform fonts.
    std::string report;
    bool print = false;
    reports::engine::Document doc;

    // every text the element printed, over all pages
    std::vector<std::string> texts(const char* element) const {
        // Texts are gathered page by page in order, so an element that runs over several pages
        // comes back as one sequence.
        std::vector<std::string> out;
        for (const auto& page : doc.pages) {
            for (const auto* t : page.texts(element)) {
                out.push_back(t->text);
            }
        }
        return out;
    }
    std::string first(const char* element) const {
        const auto t = texts(element);
        // An element that printed nothing gives an empty string, so tests can compare an absent
        // caption against "".
        return t.empty() ? std::string() : t.front();
    }
};

// The returned reportOutput callback records each report it gets, laid out at once, and reports
// success only when the layout has at least one page; it holds the vector by reference, so the
// vector must outlive the callback.
std::function<bool(reports::engine::Report&, bool)> capture(std::vector<Output>& outputs) {
    return [&outputs](reports::engine::Report& r, bool print) {
        outputs.push_back({r.name(), print, reports::layoutWithPlatformFonts(r)});
        return !outputs.back().doc.pages.empty();
    };
}

// The totals as the status bar shows them, summed here over the rows' own price fields.
std::pair<std::string, std::string> totalsOf(store::Table& t) {
    // Sums ar as EUR and ar2 as Ft over all rows, then puts the cursor back on the first row so a
    // later loop or grid starts from the top.
    double euro = 0, forint = 0;
    for (t.first(); !t.eof(); t.next()) {
        euro += t.fieldByName("ar").asFloat();
        forint += t.fieldByName("ar2").asFloat();
    }
    t.first();
    // The strings must match the window's panels exactly, so the total is built with
    // calc::totalText, with the same prefix and currency word.
    return {"Ár: " + calc::totalText(euro) + " EUR", "Ár: " + calc::totalText(forint) + " Ft"};
}

Quantities quantitiesOf(store::Table& t) {
    Quantities out;
    for (t.first(); !t.eof(); t.next()) {
        // A repeated BSNR keeps only the quantity of its last row; the tests fill each table with
        // distinct codes.
        out[t.fieldByName("BSNR").asString()] = t.fieldByName("Darab").asInteger();
    }
    t.first();
    return out;
}

std::vector<std::string> codesOf(store::Table& t) {
    std::vector<std::string> out;
    for (t.first(); !t.eof(); t.next()) {
        // Keeps the table's row order, which the order of a report element's texts is compared
        // against.
        out.push_back(t.fieldByName("BSNR").asString());
    }
    t.first();
    return out;
}

// ---------------------------------------------------------------- a small installation

class KigyujtWindowTest : public calctest::CalcTest {
protected:
    void SetUp() override {
        CalcTest::SetUp();
        // setTarolo writes the settings record; group and part come from the calc fixture and give
        // the codes that the lists below refer to.
        setTarolo("Arfolyam", 300.0);
        group(1, 0);
        part("P1", 10, 1, 1, 10, "P1K");
        part("P2", 2.5);
        part("P3", 4);
        part("P1K", 90);
        // The window works on these three tables, so they are open before it is built.
        for (store::Table* t : {&dm->Tblreszossz, &dm->tblkigyujt, &dm->tblnaplo}) {
            t->open();
        }
        // layoutFiles point into the test directory, and reportOutput records reports instead of
        // showing them.
        w = std::make_unique<calc::TFrmkigyujt>(*dm, *collection, messages);
        w->layoutFiles = {(dir / "racsr.txt").string(), (dir / "racso.txt").string(),
                          (dir / "dracsr.txt").string(), (dir / "dracso.txt").string()};
        w->reportOutput = capture(outputs);
    }
    void TearDown() override {
        // The window goes before the base teardown, since it refers to the fixture's data module.
        w.reset();
        CalcTest::TearDown();
    }
    // Replaces the table's content with one row per code and leaves the cursor on the first row.
    void fill(store::Table& t, const Quantities& rows) {
        t.emptyTable();
        for (const auto& [bsnr, n] : rows) {
            add(t, {{"BSNR", bsnr}, {"Darab", n}});
        }
        t.first();
    }
    // Adds a log record with a fixed type and the given profile; the delete and profile-change
    // tests read its Profil field.
    void logRow(const char* profil) {
        add(dm->tblnaplo, {{"Tpus", "Bukó-nyíló ablak"}, {"Profil", profil}});
    }
    QString panel(int i) const { return w->StbKigyujt->panelText(i); }

    std::unique_ptr<calc::TFrmkigyujt> w;
    std::vector<Output> outputs;
};

TEST_F(KigyujtWindowTest, ButtonsAndTotalsFollowTheLists) {
    const struct {
        const char* what;
        Quantities partial, order;
    } cases[] = {
        {"both empty", {}, {}},
        {"partial rows only", {{"P1", 3}, {"P2", 4}}, {}},
        {"order rows only", {}, {{"P3", 5}}},
        {"both", {{"P2", 1}}, {{"P1", 12}, {"P3", 2}}},
    };
    setTarolo("KR", true);
    setTarolo("Konv", true);
    for (const bool dialog : {false, true}) {
        // Without a showProfileChange callback, Btnprofi_2 and btncon stay disabled whatever the
        // lists hold; with one, they follow the partial list and the order list.
        w->showProfileChange = dialog ? std::function<void()>([] {}) : nullptr;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (dialog ? ", with the profile dialog" : ""));
            fill(dm->Tblreszossz, c.partial);
            fill(dm->tblkigyujt, c.order);
            // Button states and panels are recomputed from the current table contents, and the
            // checks below run right after.
            w->Gombfrissites(false);
            const bool p = !c.partial.empty(), o = !c.order.empty();
            for (QPushButton* b :
                 {w->Btnossz, w->Btnreszmegtekint, w->Btnresznyomtat, w->Btnresztorol}) {
                EXPECT_EQ(b->isEnabled(), p) << b->objectName().toStdString();
            }
            EXPECT_EQ(w->Btnprofi_2->isEnabled(), dialog && p);
            EXPECT_EQ(w->Btntorol->isEnabled(), o);
            EXPECT_EQ(w->Btn_ossztorol->isEnabled(), o);
            EXPECT_EQ(w->btncon->isEnabled(), dialog && o);
            // never disabled by the lists
            for (QPushButton* b : {w->BitBtn1, w->Btnossznyomtat, w->BtnMegtekint}) {
                EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
            }
            // Panels 1 and 2 hold the partial summary's EUR and Ft totals and are blank while that
            // list is empty.
            const auto partialTotals = totalsOf(dm->Tblreszossz);
            EXPECT_EQ(panel(1).toStdString(), p ? partialTotals.first : "");
            EXPECT_EQ(panel(2).toStdString(), p ? partialTotals.second : "");
            // an empty order summary shows its zero totals
            const auto orderTotals = totalsOf(dm->tblkigyujt);
            EXPECT_EQ(panel(4).toStdString(), o ? orderTotals.first : "Ár: 0 EUR");
            EXPECT_EQ(panel(5).toStdString(), o ? orderTotals.second : "Ár: 0 Ft");
        }
    }
    EXPECT_NE(panel(5), QString::fromUtf8("Ár: 0 Ft")); // the last case has priced rows
    // The streamed message is evaluated only when the check fails, that is when count is non-zero,
    // so front() never runs on an empty list.
    EXPECT_EQ(messages.count(), 0u) << messages.texts().front();
}

TEST_F(KigyujtWindowTest, OsszesitAddsThePartialRowsWithItsProgressPanel) {
    // Worked case: P1 4 + 3 = 7 stays, P2 2 - 2 = 0 leaves the order, and P3 with quantity 0 is
    // not moved.
    fill(dm->Tblreszossz, {{"P1", 3}, {"P2", -2}, {"P3", 0}});
    fill(dm->tblkigyujt, {{"P1", 4}, {"P2", 2}});
    // KR false and Konv true are chosen so their flips after the move show: KR becomes true, Konv
    // false, and Ujkigyujtes false.
    setTarolo("KR", false);
    setTarolo("Konv", true);
    collection->Ujkigyujtes = true;
    w->Gombfrissites(false);
    ASSERT_TRUE(w->Btnossz->isEnabled());

    std::vector<std::pair<int, bool>> seen; // bar value, panel shown
    // Wraps the lists' progress callback: the original still runs first, then the bar value and
    // the panel's visibility are recorded for each step.
    auto shown = w->lists().progress;
    w->lists().progress = [&](int done, int total) {
        shown(done, total);
        seen.emplace_back(w->prbar->value(), w->Panel->isVisible());
    };
    // Shown, because isVisible is false for the progress panel while its window is hidden.
    w->show();
    w->Btnossz->click();

    EXPECT_EQ(order(), (Quantities{{"P1", 7}})) << "P2 reaches 0 and goes, P3 is not moved";
    EXPECT_TRUE(partial().empty());
    // Three rows give 100 × 1/3 and 100 × 2/3 truncated to 33 and 66, then 100, with the panel
    // visible at each step.
    EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{33, true}, {66, true}, {100, true}}));
    // The group keeps the in-progress title after the panel is hidden again.
    EXPECT_EQ(w->grp1->title(), QString::fromUtf8("Összesítés folyamatban"));
    EXPECT_FALSE(w->Panel->isVisible());
    EXPECT_EQ(w->Haladas, 3);
    EXPECT_EQ(w->Haladasmax, 3);
    EXPECT_FALSE(collection->Ujkigyujtes);
    EXPECT_TRUE(dm->Tbltarol.fieldByName("KR").asBoolean());
    EXPECT_FALSE(dm->Tbltarol.fieldByName("Konv").asBoolean());
    // the buttons follow the emptied partial summary, the totals the order summary
    EXPECT_FALSE(w->Btnossz->isEnabled());
    EXPECT_TRUE(w->Btntorol->isEnabled());
    EXPECT_EQ(panel(4).toStdString(), totalsOf(dm->tblkigyujt).first);
    EXPECT_EQ(dm->tblnaplo.recordCount(), 0) << "no data entry: no log record";
}

TEST_F(KigyujtWindowTest, OrderDeleteSetsKonvWhateverTheAnswer) {
    // Runs once with a Yes and once with a No answer, refilling the order and the log each time.
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        fill(dm->tblkigyujt, {{"P1", 2}, {"P2", 1}});
        dm->tblnaplo.emptyTable();
        logRow("Rehau");
        setTarolo("Konv", false);
        messages.clear();
        // The scripted answer is queued before the click that asks the question.
        yes ? messages.answerYes() : messages.answerNo();
        w->Gombfrissites(false);
        w->Btntorol->click();
        EXPECT_EQ(messages.texts(), (std::vector<std::string>{"Biztos törölni akarja?"}));
        // Konv ends up true in both runs; only Yes empties the order list and the log, and only
        // then is Btntorol disabled.
        EXPECT_TRUE(dm->Tbltarol.fieldByName("Konv").asBoolean());
        EXPECT_EQ(order().empty(), yes);
        EXPECT_EQ(dm->tblnaplo.isEmpty(), yes);
        EXPECT_EQ(w->Btntorol->isEnabled(), !yes);
    }
}

TEST_F(KigyujtWindowTest, PreviewAndPrintOfTheOrderSummary) {
    fill(dm->tblkigyujt, {{"P1", 12}, {"P2", 4}, {"P3", 1}});
    collection->Ujkigyujtes = true; // the order summary never carries the window description
    // The preview sends QRposszesit once; its code column lists the order codes in table order,
    // and Qtipus stays blank.
    w->BtnMegtekint->click();
    ASSERT_EQ(outputs.size(), 1u);
    const Output& o = outputs.front();
    EXPECT_EQ(o.report, "QRposszesit");
    EXPECT_FALSE(o.print);
    ASSERT_FALSE(o.doc.pages.empty());
    EXPECT_EQ(o.texts("QRDBText3"), codesOf(dm->tblkigyujt));
    EXPECT_EQ(o.first("Qtipus"), "");

    // Printing sends the same report again with print true.
    w->Btnossznyomtat->click();
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_TRUE(outputs.back().print);
    EXPECT_EQ(outputs.back().texts("QRDBText3"), codesOf(dm->tblkigyujt));

    // the partial summary is printed from its own rows
    fill(dm->Tblreszossz, {{"P3", 2}});
    // The partial preview lists only P3 and none of the order's rows.
    w->Btnreszmegtekint->click();
    ASSERT_EQ(outputs.size(), 3u);
    EXPECT_EQ(outputs.back().texts("QRDBText3"), (std::vector<std::string>{"P3"}));
    EXPECT_EQ(messages.count(), 0u) << messages.texts().front();
}

TEST_F(KigyujtWindowTest, ProfileChangeOfTheOrderRenamesTheLog) {
    // A profile name row is added so the profile change has a Nev to write into the log.
    addTo("profilnev.DB", {{"Nev", "Veka Softline"}});
    fill(dm->tblkigyujt, {{"P1", 2}});
    logRow("Rehau");
    logRow("--");
    setTarolo("Konv", true);
    int Valtasmod = 0;
    // The callback stands in for the profile dialog: it records the Valtasmod the window set
    // before calling it, 2 for a change from btncon, and stores profile 1 as the choice.
    w->showProfileChange = [&] {
        Valtasmod = w->Valtasmod;
        setTarolo("Profil", 1);
    };
    w->Gombfrissites(false);
    ASSERT_TRUE(w->btncon->isEnabled());
    w->btncon->click();
    EXPECT_EQ(Valtasmod, 2);
    std::vector<std::string> profiles;
    for (dm->tblnaplo.first(); !dm->tblnaplo.eof(); dm->tblnaplo.next()) {
        profiles.push_back(dm->tblnaplo.fieldByName("Profil").asString());
    }
    // Only the record with a real profile name takes the new profile's Nev; the "--" record keeps
    // its text.
    EXPECT_EQ(profiles, (std::vector<std::string>{"Veka Softline", "--"}));
}

TEST_F(KigyujtWindowTest, GridLayoutsAreMadeResetAndSaved) {
    // Writes each missing layout file and returns true when it made one; a second call finds all
    // four and returns false.
    EXPECT_TRUE(w->prepareLayouts());
    for (const char* f : {"racsr.txt", "racso.txt", "dracsr.txt", "dracso.txt"}) {
        EXPECT_TRUE(fs::exists(dir / f)) << f;
    }
    EXPECT_FALSE(w->prepareLayouts()) << "every file is there now";
    auto fields = [](const std::vector<ui::ColumnLayout>& cols) {
        std::vector<std::string> out;
        for (const auto& c : cols) {
            out.push_back(c.field + (c.visible ? "" : " hidden"));
        }
        return out;
    };
    // The built-in column order, every column visible, as written to dracso.txt.
    const std::vector<std::string> builtIn = {"Megnevezes", "BSNR2", "BSNR", "pe", "Darab", "ar2"};
    EXPECT_EQ(fields(*ui::readLayoutFile(dir / "dracso.txt")), builtIn);

    // a column moved is saved at once
    w->DBGridr->horizontalHeader()->moveSection(4, 0);
    EXPECT_EQ(fields(*ui::readLayoutFile(dir / "racsr.txt")),
              (std::vector<std::string>{"Darab", "Megnevezes", "BSNR2", "BSNR", "pe", "ar2"}));

    // the reset loads the default layouts without the second part number; closing saves them
    w->action("Tábla alapbeállítás")->trigger();
    w->show();
    // Closing through Btnvissza writes the reset layouts: racsr and racso then hold the built-in
    // order with BSNR2 hidden.
    w->Btnvissza->click();
    std::vector<std::string> reset = builtIn;
    reset[1] += " hidden";
    EXPECT_EQ(fields(*ui::readLayoutFile(dir / "racsr.txt")), reset);
    EXPECT_EQ(fields(*ui::readLayoutFile(dir / "racso.txt")), reset);
}

TEST_F(KigyujtWindowTest, DataSourceSwitchesTheOrderSummary) {
    // The default order gets P1, then the table is closed so its file can be copied into kulso as
    // the external source.
    fill(dm->tblkigyujt, {{"P1", 1}});
    dm->tblkigyujt.close();
    fs::create_directories(dir / "kulso");
    fs::copy_file(dir / "adatok" / "osszesit.db", dir / "kulso" / "osszesit.db");
    session.setAlias("kulso", dir / "kulso");
    dm->tblkigyujt.open();
    // P2 is added after the copy, so only the default source has it: P1 and P2 under data, P1
    // alone under kulso.
    add(dm->tblkigyujt, {{"BSNR", "P2"}, {"Darab", 1}});

    // Switching reopens tblkigyujt under the kulso alias and reloads the grid; the two actions
    // behave as an exclusive pair, as their checked states show.
    w->action("Külső")->trigger();
    EXPECT_EQ(dm->tblkigyujt.alias(), "kulso");
    EXPECT_EQ(codesOf(dm->tblkigyujt), (std::vector<std::string>{"P1"}));
    EXPECT_EQ(w->DBGrido->model()->rowCount(), 1);
    EXPECT_FALSE(w->action("Alap")->isChecked());
    EXPECT_TRUE(w->action("Külső")->isChecked());

    w->action("Alap")->trigger();
    EXPECT_EQ(dm->tblkigyujt.alias(), "data");
    EXPECT_EQ(codesOf(dm->tblkigyujt), (std::vector<std::string>{"P1", "P2"}));
    EXPECT_EQ(w->DBGrido->model()->rowCount(), 2);
    EXPECT_TRUE(w->action("Alap")->isChecked());
}

// ---------------------------------------------------------------- the demo installation

void typeInto(QWidget* target, const QString& keys) {
    // Sends a press and a release for each character straight to the widget, with the key code of
    // the character's upper-case form and the character as its text.
    for (QChar ch : keys) {
        const int key = int(ch.toUpper().unicode());
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(target, &release);
    }
}

// Focus and a full selection come first, so the typed text replaces the old value instead of being
// appended to it.
void enter(QLineEdit* e, const QString& text) {
    e->setFocus();
    e->selectAll();
    typeInto(e, text);
}

TEST(KigyujtWithDataEntry, TwoWindowsMovedIntoOneOrderWithTheirLog) {
    const fs::path dir = testsupport::freshDir("kigyujt");
    // Builds the demo installation in a fresh folder.
    setup::createInstallation(dir, {});
    // the demo's delivered price list would be offered by "Garnitura" first
    fs::remove(dir / "preis" / "friss.txt");
    // The settings file is pointed into the test folder through the environment and is unset again
    // at the end.
    setenv("DIRURAR_SETTINGS", (dir / "cfg" / "registry.ini").c_str(), 1);
    {
        store::Session session;
        session.loadAliases(dir / "aliases.ini");
        app::Startup s(session);
        s.run(false);
        app::TFrmvasalatok& main = *s.mainWindow();
        // Any message the main window would show fails the test.
        main.messageSink = [](const std::string& m) { ADD_FAILURE() << m; };
        main.activate();
        store::Registry* reg = main.Regnyitas();
        ASSERT_NE(reg, nullptr);
        reg->writeBool("kalk", true);
        reg->writeBool("arlat", true);
        store::TDM& dm = *s.dataModule();
        calc::Collection& collection = *s.collection();
        calc::Tfrmkival& entry = *s.dataEntry();

        store::ScriptedMessages messages;
        // A collection window built by the test, linked to the main window and to data entry, with
        // its own scripted messages and recorded reports.
        calc::TFrmkigyujt k(dm, collection, messages, &main);
        k.shell = &main;
        k.dataEntry = &entry;
        main.layoutFiles = {(dir / "racsr.txt").string(), (dir / "racso.txt").string(),
                            (dir / "dracsr.txt").string(), (dir / "dracso.txt").string()};
        std::vector<Output> outputs;
        k.reportOutput = capture(outputs);
        // Takes over data entry's hand-over: sets Ujkigyujtes, Naplozando and Konvertalando,
        // clears Profilvaltva, collects the window with the main window's three choices and then
        // shows k.
        entry.onCollect = [&](const calc::Window& w) {
            collection.Ujkigyujtes = true;
            collection.Naplozando = true;
            collection.Konvertalando = true;
            collection.Profilvaltva = false;
            const app::CollectionChoices& c = main.collectionChoices;
            ASSERT_TRUE(collection.bkivalasztClick(w, {c.kilincs, c.kaLine, c.hoppeTokyo}));
            k.show(); // the activation
        };
        // the steps run in data entry, shown by the main window's "Garnitura"
        bool ran = false;
        // ran is checked right after the action is triggered, which expects the action to return
        // only after data entry has closed, so the steps are queued before it.
        auto steps = [&] {
            ran = true;
            ui::DBLookupComboBox* types = entry.DBLCtipus;
            // Selects type code 1 and emits activated, so the window reacts as it does to a user's
            // pick.
            for (size_t i = 0; i < types->keys().size(); ++i) {
                if (types->keys()[i].intValue() == 1) {
                    types->setCurrentIndex(static_cast<int>(i));
                    emit types->activated(static_cast<int>(i));
                }
            }
            const std::string typeName = types->currentText().toStdString();
            ASSERT_FALSE(typeName.empty());
            // The hinge name comes from the model's chosen rgptip item and the type name from the
            // list, so the preview's Qtipus can be compared with both.
            const calc::Control& hinge = entry.model().controls().rgptip;
            ASSERT_GE(hinge.itemIndex, 0);
            const std::string hingeName = hinge.items.at(static_cast<size_t>(hinge.itemIndex));

            struct Collected {
                int width, height, quantity;
            };
            Quantities expected;
            // Two windows, 800 × 1200 twice and 600 × 900 once, each collected, previewed and
            // moved into the order.
            for (const Collected c : {Collected{800, 1200, 2}, Collected{600, 900, 1}}) {
                SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
                enter(entry.Eszelesseg, QString::number(c.width));
                enter(entry.Emagassag, QString::number(c.height));
                enter(entry.Emennyiseg, QString::number(c.quantity));
                ASSERT_TRUE(entry.Btnkivalaszt->isEnabled());
                entry.Btnkivalaszt->click();
                const Quantities partial = quantitiesOf(dm.Tblreszossz);
                ASSERT_GT(partial.size(), 3u);
                // Each partial row is added into the running expectation, and a code whose sum
                // reaches 0 is erased, as the move drops rows that reach zero.
                for (const auto& [bsnr, n] : partial) {
                    if ((expected[bsnr] += n) == 0) {
                        expected.erase(bsnr);
                    }
                }
                ASSERT_TRUE(k.Btnossz->isEnabled());
                EXPECT_EQ(k.StbKigyujt->panelText(2).toStdString(),
                          totalsOf(dm.Tblreszossz).second);

                // the partial summary of a new collection is printed with the window
                outputs.clear();
                k.Btnreszmegtekint->click();
                ASSERT_FALSE(outputs.empty());
                EXPECT_EQ(outputs.front().report, "QRposszesit");
                // A new collection's preview carries the window: type and hinge, size as W x H mm,
                // and the quantity followed by db and a trailing space.
                EXPECT_EQ(outputs.front().first("Qtipus"), typeName + ", " + hingeName);
                EXPECT_EQ(outputs.front().first("Qszel"),
                          std::to_string(c.width) + " x " + std::to_string(c.height) + " mm");
                EXPECT_EQ(outputs.front().first("qdarab"), std::to_string(c.quantity) + " db ");

                // The move empties the partial list and clears Naplozando; Btnvissza then closes k
                // so that the next onCollect shows it again.
                k.Btnossz->click();
                EXPECT_TRUE(dm.Tblreszossz.isEmpty());
                EXPECT_FALSE(collection.Naplozando);
                k.Btnvissza->click();
            }
            // After both moves the order holds the summed quantities, and panels 4 and 5 show its
            // totals.
            EXPECT_EQ(quantitiesOf(dm.tblkigyujt), expected);
            const auto totals = totalsOf(dm.tblkigyujt);
            EXPECT_EQ(k.StbKigyujt->panelText(4).toStdString(), totals.first);
            EXPECT_EQ(k.StbKigyujt->panelText(5).toStdString(), totals.second);
            EXPECT_NE(totals.second, "Ár: 0 Ft");

            // the same order priced for a customer: Tisza's conditions and fixed prices loaded
            // through the discount window ("Beolvas", then "OK", which reprices both lists)
            {
                // The discount window works on the same data module; pickCustomer returns customer
                // 1002 instead of opening a chooser.
                store::ScriptedMessages said;
                pricing::TFrmrabat rabat(dm, said, &main);
                rabat.pickCustomer = [] {
                    return std::optional<pricing::Customer>({"1002", "Tisza Nyílászáró Bt."});
                };
                rabat.show();
                // BitBtn4 loads the conditions and gives exactly one success message; BitBtn1 then
                // confirms.
                rabat.BitBtn4->click();
                EXPECT_EQ(said.texts(),
                          (std::vector<std::string>{"Kondíció beolvasás sikeresen befejeződött!"}));
                rabat.BitBtn1->click();
            }
            // The customer's name reaches both the collection window's label and rabnev in the
            // settings.
            EXPECT_EQ(s.collectionWindow()->Lrabat->text().toStdString(), "Tisza Nyílászáró Bt.");
            EXPECT_EQ(main.Regnyitas()->readString("rabnev"), "Tisza Nyílászáró Bt.");
            // After refreshTotals the panels follow the repriced rows, whose Ft total must differ
            // from the list-price total.
            k.refreshTotals();
            const auto customer = totalsOf(dm.tblkigyujt);
            EXPECT_EQ(k.StbKigyujt->panelText(4).toStdString(), customer.first);
            EXPECT_EQ(k.StbKigyujt->panelText(5).toStdString(), customer.second);
            EXPECT_NE(customer.second, totals.second);
            // every row: its fixed price, or its list price less its group's discount
            {
                store::Table& parts = dm.Tblarlista;
                store::openIfClosed(parts);
                store::Table& groups = dm.tblrabat;
                store::openIfClosed(groups);
                int fixed = 0;
                store::Table& order = dm.tblkigyujt;
                // Each row's expected ear: Fpreis when it is non-zero, else the list price less
                // the group's Rab percent, for example 20.0 with Rab 15 gives 20 × 85 / 100 =
                // 17.0; the list price is Epreis when Kpe exceeds PE, otherwise PREIS.
                for (order.first(); !order.eof(); order.next()) {
                    const std::string bsnr = order.fieldByName("BSNR").asString();
                    const store::Value grupp =
                        parts.lookup({"BSNR"}, {store::Value(bsnr)}, "Grupp");
                    const double fp =
                        parts.lookup({"BSNR"}, {store::Value(bsnr)}, "Fpreis").floatValue();
                    const bool carton =
                        parts.lookup({"BSNR"}, {store::Value(bsnr)}, "Kpe").intValue() >
                        parts.lookup({"BSNR"}, {store::Value(bsnr)}, "PE").intValue();
                    const double list =
                        parts.lookup({"BSNR"}, {store::Value(bsnr)}, carton ? "Epreis" : "PREIS")
                            .floatValue();
                    const double rab = groups.lookup({"PG"}, {grupp}, "Rab").floatValue();
                    const double unit = fp != 0 ? fp : list * (100 - rab) / 100;
                    fixed += fp != 0 ? 1 : 0;
                    EXPECT_NEAR(order.fieldByName("ear").asFloat(), unit, 1e-9) << bsnr;
                }
                EXPECT_EQ(fixed, 2); // the two agreed prices, one given by carton code
            }

            std::vector<std::string> log;
            store::Table& naplo = dm.tblnaplo;
            // One log record per collected window, in collection order, with type, width, height,
            // quantity and profile.
            for (naplo.first(); !naplo.eof(); naplo.next()) {
                log.push_back(naplo.fieldByName("Tpus").asString() + ";" +
                              naplo.fieldByName("Szel").asString() + ";" +
                              naplo.fieldByName("Mag").asString() + ";" +
                              naplo.fieldByName("Darab").asString() + ";" +
                              naplo.fieldByName("Profil").asString());
            }
            EXPECT_EQ(log, (std::vector<std::string>{typeName + ";800;1200;2;Rehau",
                                                     typeName + ";600;900;1;Rehau"}));

            // the order preview, followed by the discount list
            outputs.clear();
            // The order preview lists one code per expected row and, unlike the partial preview of
            // a new collection, no window caption.
            k.BtnMegtekint->click();
            ASSERT_EQ(outputs.size(), 2u);
            EXPECT_EQ(outputs[0].report, "QRposszesit");
            EXPECT_EQ(outputs[0].texts("QRDBText3").size(), expected.size());
            EXPECT_EQ(outputs[0].first("Qtipus"), "");
            EXPECT_EQ(outputs[1].report, "QRPrabat");

            // after the carton split the partial summary is no new collection
            k.action("Átalakítás B0/B1")->trigger();
            // The split puts rows back into the partial list; its preview has pages but leaves
            // Qtipus empty.
            ASSERT_FALSE(dm.Tblreszossz.isEmpty());
            outputs.clear();
            k.Btnreszmegtekint->click();
            ASSERT_FALSE(outputs.empty());
            EXPECT_FALSE(outputs.front().doc.pages.empty());
            EXPECT_EQ(outputs.front().first("Qtipus"), "");
            EXPECT_EQ(messages.count(), 0u) << messages.texts().front();
        };
        // Queued on data entry before the action fires, so the steps run once that window is open;
        // reject then closes it and lets the action return.
        QTimer::singleShot(0, &entry, [&] {
            steps();
            entry.reject();
        });
        main.action("Garnitura")->trigger();
        EXPECT_TRUE(ran);
    }
    // Unset only after the scope has destroyed the startup objects.
    unsetenv("DIRURAR_SETTINGS");
    std::error_code ec;
    fs::remove_all(dir, ec);
}

} // namespace
