// The main window's commands of the order summary, of "Rendszer", of "Internet control teszt"
// and of "Mentéssel", driven through its menu on the offscreen platform.
#include "app/TFrmbeallit.h"
#include "app/TFrmvasalatok.h"
#include "app/core/update.h"
#include "app/startup.h"
#include "calc/windows/TFrmkigyujt.h"
#include "reports/engine/report.h"
#include "store/catalogue/catalogue.h"
#include "store/format/format.h"
#include "store/tdm.h"
#include "tests/store/test_support.h"
#include "ui/qt_messages.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class MainCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets its own fresh folder, so tables, settings and autostart entries never
        // leak from one test into the next.
        dir = testsupport::freshDir("maincmd");
        // The settings file and the autostart folder are redirected into the test folder through
        // the environment; this has to happen before Startup runs, and TearDown unsets both.
        setenv("DIRURAR_SETTINGS", (dir / "cfg" / "registry.ini").c_str(), 1);
        setenv("DIRURAR_AUTOSTART", (dir / "autostart").c_str(), 1);
        // Three aliases point at the adatok folder and one at preis, so every table that add opens
        // through "diploma" lives in dir/adatok.
        std::ofstream(dir / "aliases.ini")
            << "diploma=adatok\ndata=adatok\nkulso=adatok\npreis=preis\n";
        session.loadAliases(dir / "aliases.ini");
        // The catalogue's tables are created first, because add opens existing tables and only
        // appends rows to them.
        store::catalogue::createMissingTables(session, dir);
        // tarolo.DB gets a row with no given values; the loop in add fills each of its required
        // fields with 0.
        add("tarolo.DB", {});
        add("vevo.db", {{"Vevokod", "V001"}, {"Vevonev", "Ablakos Kft."}});
        // The closing and backup tests look for a copy of vevo.db in dir/rendel after their
        // commands run.
        add("filenev.db", {{"filenev", "vevo.db"}});
        // This gives the summary data one row, part K100 with a quantity of 3.
        add("osszesit.db", {{"BSNR", "K100"}, {"Darab", "3"}});
        store::fmt::writeTextFile(dir / "adatok" / "labj.txt", {"Ablakos Kft. - Budapest"});
        // Any failure the scripted messages report becomes a non-fatal gtest failure, so the test
        // goes on but is marked failed.
        messages.setFailureHandler([](const std::string& m) { ADD_FAILURE() << m; });
        // The scripted messages are installed as the default before Startup exists, so messages
        // raised during startup and the first activation also reach them.
        ui::setDefaultMessages(&messages);
        startup = std::make_unique<app::Startup>(session);
        startup->run(false);
        w = startup->mainWindow();
        // The first activation happens here; the layout test expects its four layout files to
        // exist afterwards.
        w->activate();
        // Messages from startup are cleared, so each test's counts start at zero.
        messages.clear();
    }
    void TearDown() override {
        // Startup is destroyed while the scripted messages are still the default; only after that
        // is the default cleared.
        startup.reset();
        ui::setDefaultMessages(nullptr);
        unsetenv("DIRURAR_SETTINGS");
        unsetenv("DIRURAR_AUTOSTART");
        std::error_code ec;
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        fs::remove_all(dir, ec);
    }

    // One row into a table of the data folder; required numbers get 0.
    void add(const char* table, const std::vector<std::pair<const char*, const char*>>& values) {
        store::Table t(session);
        t.setAlias("diploma");
        t.setTableName(table);
        t.open();
        t.append();
        for (const auto& [f, v] : values) {
            t.fieldByName(f).setAsString(v);
        }
        // Fields that the given values left null and that are required are set to 0.
        for (int i = 0; i < t.fieldCount(); ++i) {
            if (t.field(i).required() && t.field(i).isNull()) {
                t.field(i).setAsFloat(0);
            }
        }
        t.post();
        t.close();
    }

    // Because the ASSERTs sit in a void helper, a missing or disabled action ends only this
    // helper, and the calling test continues with the failure recorded.
    void trigger(const char* caption) {
        QAction* a = w->action(caption);
        ASSERT_NE(a, nullptr) << caption;
        ASSERT_TRUE(a->isEnabled()) << caption;
        a->trigger();
    }

    fs::path dir;
    store::Session session;
    store::ScriptedMessages messages;
    std::unique_ptr<app::Startup> startup;
    app::TFrmvasalatok* w = nullptr;
};

} // namespace

TEST_F(MainCommandsTest, PrintAndPreviewGiveTheOrderSummaryWithoutWindowAndCustomer) {
    struct Out {
        std::string report;
        bool print;
        store::DataSet* data;
        std::string type, customer, column;
    };
    std::vector<Out> outs;
    // The collection window's output hook is replaced, so each report is recorded instead of being
    // shown or printed, and returning true reports success.
    startup->collectionWindow()->reportOutput = [&](reports::engine::Report& r, bool print) {
        outs.push_back({r.name(), print, r.dataSet(), r.element("Qtipus").text,
                        r.element("lvevo").text, r.element("QRLabel2").text});
        return true;
    };
    trigger("Megtekint");
    trigger("Nyomtat");
    // If a report is missing, the failure prints the texts of the collected messages to show why.
    ASSERT_EQ(outs.size(), 2U) << ::testing::PrintToString(messages.texts());
    for (const Out& o : outs) {
        EXPECT_EQ(o.report, "QRposszesit");
        EXPECT_EQ(o.data, &startup->dataModule()->tblkigyujt);
        EXPECT_EQ(o.type, "");
        EXPECT_EQ(o.customer, "");
        EXPECT_EQ(o.column, "Súly(Kg)") << "the weight column of the stored setting";
    }
    EXPECT_FALSE(outs[0].print);
    EXPECT_TRUE(outs[1].print);
    // The printer command is still enabled after a preview and a print.
    EXPECT_TRUE(w->action("Nyomtató..")->isEnabled());
}

TEST_F(MainCommandsTest, ClosingWithSavingCopiesTheSetWithoutAskingAndEndsTheProgram) {
    // The window is shown first, so that isVisible turning false proves the program ended.
    w->show();
    trigger("Mentéssel");
    EXPECT_EQ(messages.count(), 0U) << ::testing::PrintToString(messages.texts());
    EXPECT_TRUE(fs::exists(dir / "rendel" / "vevo.db"));
    EXPECT_FALSE(w->isVisible());
}

TEST_F(MainCommandsTest, BackupAsksAndRepairEmptiesTheSummaries) {
    // The yes answer is queued before the command, because the backup asks its question while the
    // command is running.
    messages.answerYes();
    trigger("Biztonsági mentés");
    EXPECT_EQ(messages.count(), 1U);
    EXPECT_TRUE(fs::exists(dir / "rendel" / "vevo.db"));

    store::TDM& dm = *startup->dataModule();
    ASSERT_FALSE(dm.tblkigyujt.isEmpty());
    // A second yes is queued for the repair command's own question.
    messages.answerYes();
    trigger("Összesítő táblák");
    EXPECT_TRUE(dm.tblkigyujt.active());
    EXPECT_TRUE(dm.tblkigyujt.isEmpty());
    EXPECT_TRUE(dm.Tblkeszlet2.active());
}

TEST_F(MainCommandsTest, LayoutResetDeletesTheFourFilesAndEndsTheProgram) {
    const store::LayoutFiles& f = w->layoutFiles;
    for (const std::string* file : {&f.RacsrFajl, &f.RacsoFajl, &f.DracsrFajl, &f.DracsoFajl}) {
        ASSERT_TRUE(fs::exists(*file)) << *file << " made by the first activation";
    }
    w->show();
    trigger("Tábla alapbeállítás");
    for (const std::string* file : {&f.RacsrFajl, &f.RacsoFajl, &f.DracsrFajl, &f.DracsoFajl}) {
        EXPECT_FALSE(fs::exists(*file)) << *file;
    }
    EXPECT_FALSE(w->isVisible());
}

TEST_F(MainCommandsTest, UpdateEntryFollowsTheSettingsCheckBox) {
    const fs::path autostart = dir / "autostart";
    // The updater file does not exist yet, so no autostart entry may have been made.
    EXPECT_FALSE(app::updateEntryExists(autostart)) << "no updater in the program folder";
    const fs::path updater = dir / "dirurar-update";
    std::ofstream(updater) << "#!/bin/sh\n";
    // owner_all makes the script executable for its owner.
    fs::permissions(updater, fs::perms::owner_all);

    w->activate(); // "Frissítés engedélyezés" is on by default
    ASSERT_TRUE(app::updateEntryExists(autostart));

    // turning the box off and leaving it removes the entry at once; the next activation
    // keeps it removed
    app::TFrmbeallit& settings = *w->settingsDialog();
    settings.cbUpdate->setChecked(false);
    ASSERT_TRUE(settings.updateEntry);
    // The callback is called directly with the box's state; the ASSERT above guarantees the
    // callback is set.
    settings.updateEntry(settings.cbUpdate->isChecked());
    EXPECT_FALSE(app::updateEntryExists(autostart));
    w->activate();
    EXPECT_FALSE(app::updateEntryExists(autostart));
    settings.cbUpdate->setChecked(true);
    settings.updateEntry(true);
    EXPECT_TRUE(app::updateEntryExists(autostart));
}

TEST_F(MainCommandsTest, UpdateCommandOpensTheInstallerAndEndsTheProgram) {
    std::ofstream(dir / "update.ini") << "server=frissites.example.hu\n";
    std::vector<std::string> opened;
    // The URL opener is replaced so nothing leaves the test; it records each address and reports
    // success.
    w->openUrl = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    w->show();
    trigger("Frissítés (Internet)...");
    EXPECT_EQ(opened,
              std::vector<std::string>{"http://frissites.example.hu/letoltes/duvevarad.exe"});
    ASSERT_EQ(messages.count(), 1U);
    // The single message has to contain the parent of the test folder, followed by a slash and the
    // quoted rest of the sentence.
    EXPECT_NE(messages.texts()[0].find(dir.parent_path().string() + "/\" útvonalat megadni!"),
              std::string::npos)
        << messages.texts()[0];
    EXPECT_FALSE(w->isVisible());
}

TEST_F(MainCommandsTest, EveryCommandOfTheShellIsEnabled) {
    // Each command in this list has to exist in the menu and be enabled.
    for (const char* caption :
         {"Nyomtat", "Megtekint", "Nyomtató..", "Biztonsági mentés", "Készlet/Rendelés",
          "Összesítő táblák", "Tábla alapbeállítás", "Táblák exportálása excelbe",
          "Táblák importálása excelböl", "Frissítés (Internet)...", "Internet control teszt",
          "Mentéssel", "Mentés nélkül", "Névjegy", "Tartalom jegyzék", "Adat file elérés..."}) {
        ASSERT_NE(w->action(caption), nullptr) << caption;
        EXPECT_TRUE(w->action(caption)->isEnabled()) << caption;
    }
}
