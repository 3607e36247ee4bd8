// The shell's windows under the offscreen platform.
#include "app/TFrmvasalatok.h"
#include "app/TPasswordDlg.h"
#include "app/platform/single_instance.h"
#include "app/startup.h"
#include "calc/windows/TFrmkigyujt.h"
#include "store/catalogue/catalogue.h"
#include "store/format/format.h"
#include "store/tdm.h"
#include "tests/store/test_support.h"

#include <QAction>
#include <QMenuBar>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A small installation: every table of the catalogue, the settings record, the footer text.
class ShellTest : public ::testing::Test {
protected:
    // Each test gets a new installation built here. The settings file is redirected into it, an
    // alias file maps the data aliases to the adatok folder and preis to itself, the catalogue's
    // tables are created, one record is stored in tarolo.DB and a footer text is written. The
    // aliases must be loaded before the table below is opened, because the table is reached
    // through the alias "diploma".
    void SetUp() override {
        dir = testsupport::freshDir("shell");
        // The third argument 1 overwrites any value from outside, so the program's settings land
        // in dir/cfg and never in a user's file. The processes forked in the last test inherit
        // this variable too.
        setenv("DIRURAR_SETTINGS", (dir / "cfg" / "registry.ini").c_str(), 1);
        // The ofstream is a temporary, so it is flushed and closed at the end of this statement,
        // before loadAliases reads the file.
        std::ofstream(dir / "aliases.ini")
            << "diploma=adatok\ndata=adatok\nkulso=adatok\npreis=preis\n";
        session.loadAliases(dir / "aliases.ini");
        store::catalogue::createMissingTables(session, dir);
        store::Table t(session, "t");
        t.setAlias("diploma");
        t.setTableName("tarolo.DB");
        t.open();
        t.append();
        // Every required field that is still null gets 0 through setAsFloat before post, so the
        // stored record has a value in each required field.
        for (int i = 0; i < t.fieldCount(); ++i) {
            if (t.field(i).required() && t.field(i).isNull()) {
                t.field(i).setAsFloat(0);
            }
        }
        t.post();
        // This footer comes back in the main window's Memolabj at first activation, with a
        // trailing newline added.
        store::fmt::writeTextFile(dir / "adatok" / "labj.txt", {"Ablakos Kft. - Budapest"});
    }
    // The error_code overload keeps remove_all from throwing during cleanup, for example when the
    // folder is already gone.
    void TearDown() override {
        unsetenv("DIRURAR_SETTINGS");
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    // This one session is shared by SetUp's table and by every Startup in the tests, so all of
    // them see the same aliases.
    store::Session session;
};

} // namespace

// Checks the whole start-up in one run: the exact creation order of 29 objects, data module
// included, the splash bar, the help path, which tables are open, and the main window's folders,
// title, status text and menu commands.
TEST_F(ShellTest, StartUpCreatesInOrderAndFillsTheSplash) {
    app::Startup s(session);
    s.run(false);
    // the order of what exists so far; every creation made its splash step
    EXPECT_EQ(s.created, (std::vector<std::string>{
                             "TFrmvasalatok", "Tfrmnyito", "Tfrmmasolmod", "Tfrmfrisscont",
                             "TFrmrabat", "TFrmarvalt", "TFrmRendezes", "TFrmimport",
                             "TFrmprofil", "TFrmprofilneve", "TFrmmanual", "TFrmmegj",
                             "TPDlkarbantart", "TFrmbeallit", "Tfrmkival", "Tfrmgmasol",
                             "Tfrmmodulnyomtat", "TFrmgarnitur", "TFrmsql", "TFrmvevok",
                             "Tfrmmentes", "TFrmmegnyit", "TFrmkeszletview", "Tfrmkeszlet",
                             "TFrmkeres", "TDM", "Tfrmconvertal", "TFrmkigyujt",
                             "TPasswordDlg"}));
    EXPECT_EQ(s.splashMaximum, app::splashStepCount());
    // There are 32 steps for 29 creations, so the splash also counts steps that are not creations.
    // Pinning both the function's value and the literal catches a change on either side.
    EXPECT_EQ(s.splashMaximum, 32);
    EXPECT_EQ(s.splashValue, s.splashMaximum);
    EXPECT_FALSE(s.splashError.empty()); // no splash picture here: start-up went on
    // The help path keeps its backslash form, and the comparison is exact.
    EXPECT_EQ(s.helpFile, ".\\help\\dirurar.hlp");
    // the data module opened nothing but what the profile window's creation opens
    EXPECT_TRUE(s.dataModule()->Tbltarol.active());
    EXPECT_FALSE(s.dataModule()->Tblarlista.active());

    app::TFrmvasalatok& w = *s.mainWindow();
    EXPECT_EQ(w.folders.Adatmappa, "adatok");
    // Utvonal is the installation directory with a trailing '/', so paths formed by plain
    // concatenation stay inside the installation.
    EXPECT_EQ(w.folders.Utvonal, (dir).string() + "/");
    EXPECT_TRUE(fs::exists(dir / "text" / "Bsnrhiba.txt"));
    EXPECT_EQ(w.windowTitle().toStdString(), "Ka-vasalatok");
    EXPECT_EQ(w.statusPanel(0)->text().toStdString(), "   Dirurar összeállító program");
    ASSERT_NE(w.action("Garnitura"), nullptr);
    EXPECT_TRUE(w.action("Garnitura")->isEnabled());
    // The shortcut is compared in Qt's portable text form, which QKeySequence::toString gives by
    // default.
    EXPECT_EQ(w.action("Garnitura")->shortcut().toString().toStdString(), "Ctrl+G");
    EXPECT_TRUE(w.action("Alkatrész")->isEnabled());
    // every command of the main window's and the collection window's menus works (the main
    // menu's blank entry only keeps "Segítség" apart)
    s.collectionWindow()->FormActivate(); // its settings commands follow their hooks there
    std::vector<std::string> disabled;
    int commands = 0;
    // The static_cast lets a single initializer list hold both window types.
    for (QWidget* window : {static_cast<QWidget*>(&w), static_cast<QWidget*>(s.collectionWindow())}) {
        for (QMenuBar* bar : window->findChildren<QMenuBar*>()) {
            for (QAction* a : bar->findChildren<QAction*>()) {
                // Separators, submenu entries and entries with blank text are skipped, so only
                // real commands are counted and checked.
                if (a->isSeparator() || a->menu() || a->text().trimmed().isEmpty()) {
                    continue;
                }
                ++commands;
                if (!a->isEnabled()) {
                    disabled.push_back(a->text().toStdString());
                }
            }
        }
    }
    // A lower bound: losing commands fails the test, while adding new ones does not.
    EXPECT_GE(commands, 54);
    // Comparing with an empty vector makes a failure print the names of the disabled commands.
    EXPECT_EQ(disabled, std::vector<std::string>{});
    EXPECT_TRUE(w.action("Egyedi alkatrész")->isEnabled());
    EXPECT_TRUE(w.action("Névjegy")->isEnabled());
    for (const char* working : {"Általános...", "Vevő..", "Engedmény...", "Redelés.db"}) {
        EXPECT_TRUE(w.action(working)->isEnabled()) << working;
    }
}

// Start-up and first activation run twice on the same installation. The first run starts from no
// settings at all. Between the runs two stored values are changed, and the second run must read
// them back. Messages from both runs are collected in shown, which must stay empty.
TEST_F(ShellTest, FirstActivationOnAFreshAndAUsedConfiguration) {
    std::vector<std::string> shown;
    {
        app::Startup s(session);
        s.run(false);
        app::TFrmvasalatok& w = *s.mainWindow();
        // The window's messages go into shown instead of being displayed, so the test can tell
        // whether any were raised.
        w.messageSink = [&](const std::string& m) { shown.push_back(m); };
        w.activate();
        EXPECT_FALSE(w.Elsoaktivalas);
        EXPECT_TRUE(s.dataModule()->Tblreszossz.active());
        EXPECT_TRUE(s.dataModule()->tblkigyujt.active());
        EXPECT_EQ(w.statusPanel(1)->text().toStdString(), "Verzió: 25.12.1");
        EXPECT_EQ(w.Memolabj, "Ablakos Kft. - Budapest\n");
        // fresh: the defaults were written, the first start's date recorded; the guarded
        // steps ended quietly at the first value without a default, and the settings' apply
        // step that ends the activation stored the dialog's options for the next start
        app::Registry reg(app::Registry::defaultFile());
        ASSERT_TRUE(reg.openKey(app::kSettingsKey, false));
        EXPECT_EQ(reg.readInteger("suly"), 1);
        EXPECT_EQ(reg.readDate("inst"), store::Date::today());
        for (const char* stored :
             {"vevo", "naplo", "hebel", "rb1", "rb2", "kalk", "oxal", "pauto", "profil"}) {
            EXPECT_TRUE(reg.valueExists(stored)) << stored;
        }
        EXPECT_TRUE(w.Engedmenylista); // set before the step that failed
        // These two values are what the second start must pick up. The Registry goes out of scope
        // at the closing brace, before the second Startup is built.
        reg.writeInteger("nyelv", 4);
        reg.writeInteger("profil", 3);
    }
    {
        app::Startup s(session);
        s.run(false);
        app::TFrmvasalatok& w = *s.mainWindow();
        w.messageSink = [&](const std::string& m) { shown.push_back(m); };
        w.activate();
        EXPECT_EQ(w.Nyelvindex, 4);
        // Language index 4 selects captions in which the price label reads "Price:".
        EXPECT_EQ(w.language.Arfelirat, "Price:");
        // The stored profil value 3 reaches the Profil field of the record in tarolo.DB through
        // the data module.
        EXPECT_EQ(s.dataModule()->Tbltarol.fieldByName("Profil").asInteger(), 3);
    }
    {
        // The settings are opened again after the second Startup has been destroyed, so the value
        // stored at its end can be checked.
        app::Registry reg(app::Registry::defaultFile());
        ASSERT_TRUE(reg.openKey(app::kSettingsKey, false));
        EXPECT_EQ(reg.readString("form1"), "wsNormal"); // remembered at the end
    }
    // The text after << is evaluated only when the expectation fails, so front() is called only
    // when shown holds a message.
    EXPECT_TRUE(shown.empty()) << shown.front();
}

// The summary table file is replaced by plain text. After first activation tblkigyujt must be
// open, empty and keyed by bsnrindex.
TEST_F(ShellTest, BrokenSummaryIsRebuiltAtFirstActivation) {
    std::ofstream(dir / "adatok" / "osszesit.db", std::ios::trunc) << "nem tábla";
    app::Startup s(session);
    s.run(false);
    // Messages are dropped here; this test checks only the rebuilt table.
    s.mainWindow()->messageSink = [](const std::string&) {};
    s.mainWindow()->activate();
    store::Table& o = s.dataModule()->tblkigyujt;
    ASSERT_TRUE(o.active());
    EXPECT_TRUE(o.isEmpty());
    EXPECT_EQ(o.schema().primaryIndex()->name, "bsnrindex");
}

// The dialog is tested on its own, with its message and maintenance hooks replaced by counters. A
// trailing space, a different letter case, a prefix and the empty string each give the same error
// and open nothing. Only the exact text opens maintenance, and it does so once.
TEST_F(ShellTest, PasswordIsComparedExactly) {
    app::TPasswordDlg dlg;
    std::vector<std::string> shown;
    dlg.showMessage = [&](const std::string& m) { shown.push_back(m); };
    int opened = 0;
    dlg.tag = 1;
    dlg.openMaintenance = [&] { ++opened; };
    for (const char* wrong : {"kovrad ", "KOVRAD", "kovra", ""}) {
        dlg.jelszo()->setText(wrong);
        dlg.Elfogad();
        EXPECT_EQ(opened, 0) << wrong;
    }
    EXPECT_EQ(shown, std::vector<std::string>(4, "A jelszó híbás!"));
    // The input takes at most 10 characters and masks what is typed.
    EXPECT_EQ(dlg.jelszo()->maxLength(), 10);
    EXPECT_EQ(dlg.jelszo()->echoMode(), QLineEdit::Password);
    dlg.jelszo()->setText("kovrad");
    dlg.Elfogad();
    EXPECT_EQ(opened, 1);
}

// A forked child takes the named lock and reports the result through a pipe. While the child
// lives, a second attempt must fail. After the child is killed, a third attempt must succeed.
TEST(SingleInstance, SecondCopyEndsAtOnce) {
    setenv("XDG_RUNTIME_DIR", testsupport::freshDir("run").c_str(), 1);
    // The pid in the name keeps test runs that happen at the same time on different names.
    const std::string name = "test-" + std::to_string(getpid());
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t first = fork();
    if (first == 0) {
        app::SingleInstance once(name);
        const char c = once.acquired() ? 1 : 0;
        // _exit ends the child without running the destructors and exit handlers it inherited
        // through fork.
        if (write(ready[1], &c, 1) != 1) {
            _exit(2);
        }
        // pause blocks until a signal arrives, so the child holds the lock for as long as the
        // parent needs.
        pause(); // runs until killed
        _exit(0);
    }
    char c = 0;
    // The parent blocks until the child has tried, so the second attempt cannot run before the
    // first.
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, 1);
    {
        // second is destroyed at the closing brace, before the kill, so it holds nothing when
        // third tries.
        app::SingleInstance second(name);
        EXPECT_FALSE(second.acquired());
    }
    // SIGKILL gives the child no chance to clean up. waitpid reaps it, so the process is gone
    // before third tries.
    kill(first, SIGKILL); // even a crashed first copy releases the lock
    waitpid(first, nullptr, 0);
    app::SingleInstance third(name);
    EXPECT_TRUE(third.acquired());
}

TEST_F(ShellTest, TheProgramStartsOnceAndOpensItsMainWindow) {
    // the real program on the small installation: the first copy runs, a second one ends at
    // once without a window
    setenv("XDG_RUNTIME_DIR", testsupport::freshDir("run").c_str(), 1);
    // Forks and execs the built program with the installation as its working directory and the
    // offscreen platform. The child exits with 3 if chdir fails and with 4 if execl returns. It
    // inherits the DIRURAR_SETTINGS value set in SetUp.
    auto start = [&] {
        const pid_t pid = fork();
        if (pid == 0) {
            if (chdir(dir.c_str()) != 0) {
                _exit(3);
            }
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            // execl's argument list must end with a null char pointer. The cast is needed because
            // the arguments are variadic.
            execl(DIRURAR_PROGRAM, DIRURAR_PROGRAM, static_cast<char*>(nullptr));
            _exit(4);
        }
        return pid;
    };
    const pid_t first = start();
    // the first copy is up when it has written its settings
    for (int i = 0; i < 100 && !fs::exists(dir / "cfg" / "registry.ini"); ++i) {
        usleep(50000);
    }
    ASSERT_TRUE(fs::exists(dir / "cfg" / "registry.ini"));
    const pid_t second = start();
    int status = -1;
    pid_t done = 0;
    // Polls up to 60 times at 50 ms. With WNOHANG, waitpid returns 0 while the child runs and its
    // pid once the child has ended.
    for (int i = 0; i < 60 && done == 0; ++i) {
        done = waitpid(second, &status, WNOHANG);
        usleep(50000);
    }
    EXPECT_EQ(done, second) << "the second copy did not end";
    // The second copy must end through a normal exit with status 0, not through a signal.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // A return of 0 with WNOHANG means the first copy is still running.
    EXPECT_EQ(waitpid(first, &status, WNOHANG), 0) << "the first copy ended";
    kill(first, SIGTERM);
    waitpid(first, &status, 0);
}

int main(int argc, char** argv) {
    // Overwrite 0 keeps a platform chosen from outside. The QApplication must exist before any
    // test creates a widget.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication a(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
