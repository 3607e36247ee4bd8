// The first start's dialog under the offscreen platform, and the program started on the
// installation it makes.
#include "app/TFrmvasalatok.h"
#include "app/first_start.h"
#include "app/startup.h"
#include "reports/order_summary_pdf.h"
#include "setup/demo.h"
#include "store/tdm.h"
#include "tests/packaging/env_guard.h"
#include "tests/store/test_support.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Only the settings file is redirected into the test's own folder; the other variables stay as the
// process has them.
class FirstStartWindow : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testsupport::freshDir("first-start-window");
        env.set("DIRURAR_SETTINGS", settingsFile().string());
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path settingsFile() const { return dir / "cfg" / "registry.ini"; }

    fs::path dir;
    testsupport::EnvGuard env;
};

// Finds the label whose buddy is the given widget anywhere in its window and returns its text
// without the '&' mnemonic markers, or an empty string if no label points at it.
std::string labelOf(const QWidget* w) {
    for (const QLabel* l : w->window()->findChildren<QLabel*>()) {
        if (l->buddy() == w) {
            return l->text().remove('&').toStdString();
        }
    }
    return {};
}

} // namespace

TEST_F(FirstStartWindow, TheUserPicksAFolderAndTheDemoAndTheInstallationIsMade) {
    const fs::path offered = dir / "data" / "dirurar";
    fs::create_directories(dir / "used");
    std::ofstream(dir / "used" / "jegyzet.txt") << "x";
    store::Registry settings(settingsFile());
    store::ScriptedMessages messages;
    app::TFrmtelepites dlg(offered, settings, messages);
    EXPECT_EQ(dlg.windowTitle().toStdString(), "Dirurar – első indítás");
    EXPECT_EQ(dlg.Emappa->text().toStdString(), offered.string());
    EXPECT_EQ(labelOf(dlg.Emappa), "Mappa:");
    EXPECT_TRUE(dlg.rbUres->isChecked());
    EXPECT_NE(dlg.Label1->text().indexOf("DIRURAR_HOME"), -1);
    EXPECT_LE(dlg.sizeHint().width(), 1024);
    EXPECT_LE(dlg.sizeHint().height(), 768);

    // "Tallózás..." starts at the offered folder; the user picks a folder in use
    QString started;
    // This hook stands in for the folder chooser; it records the start folder it gets and returns
    // the folder in use.
    dlg.chooseFolder = [&](const QString& start) {
        started = start;
        return QString::fromStdString((dir / "used").string());
    };
    int result = -1;
    // A zero-delay timer runs the clicks once exec has started its event loop; the first create is
    // refused on the non-empty folder, and the second, on the offered folder, accepts the dialog.
    QTimer::singleShot(0, &dlg, [&] {
        dlg.Btntallozas->click();
        dlg.rbDemo->click();
        dlg.Btnletrehoz->click(); // refused: the dialog stays open
        EXPECT_TRUE(dlg.isVisible());
        dlg.Emappa->setText(QString::fromStdString(offered.string()));
        dlg.Btnletrehoz->click();
    });
    result = dlg.exec();
    EXPECT_EQ(started.toStdString(), offered.string());
    // The refusal gives exactly one error message, and the user's file is still there.
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].kind, store::ScriptedMessages::Kind::Error);
    EXPECT_NE(messages.shown()[0].text.find("mappa nem üres"), std::string::npos);
    EXPECT_TRUE(fs::exists(dir / "used" / "jegyzet.txt"));

    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(dlg.created(), offered);
    // The accepted folder is stored in the settings, and the demo content gives the window type
    // table at least one row.
    EXPECT_EQ(app::rememberedInstallation(settingsFile()), offered);
    // the demo data: window types and a price list
    size_t typeRows = 0;
    for (const auto& t : setup::countTables(offered)) {
        if (t.file == fs::path("adatok") / "tipus.DB") {
            typeRows = t.rows;
        }
    }
    EXPECT_GT(typeRows, 0u);
}

// Quitting rejects the dialog, leaves created() empty, makes no folder and shows no message.
TEST_F(FirstStartWindow, QuittingMakesNothing) {
    const fs::path offered = dir / "data" / "dirurar";
    store::Registry settings(settingsFile());
    store::ScriptedMessages messages;
    app::TFrmtelepites dlg(offered, settings, messages);
    QTimer::singleShot(0, &dlg, [&] { dlg.Btnkilep->click(); });
    EXPECT_EQ(dlg.exec(), QDialog::Rejected);
    EXPECT_TRUE(dlg.created().empty());
    EXPECT_FALSE(fs::exists(offered));
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(FirstStartWindow, TheProgramStartsOnTheEmptyInstallation) {
    const fs::path home = dir / "data" / "dirurar";
    {
        store::Registry settings(settingsFile());
        store::ScriptedMessages messages;
        app::TFrmtelepites dlg(home, settings, messages);
        // No exec is needed here: the click makes the empty installation at once, since that
        // choice is checked when the dialog opens.
        dlg.Btnletrehoz->click(); // the empty one is the choice at start
        ASSERT_EQ(dlg.created(), home);
        EXPECT_TRUE(messages.shown().empty());
    }
    store::Session session;
    // The program starts from the aliases the new installation wrote.
    session.loadAliases(home / "aliases.ini");
    std::vector<std::string> shown;
    {
        app::Startup s(session);
        s.run(false);
        app::TFrmvasalatok& w = *s.mainWindow();
        // The sink is set before activate, so any message during activation is captured and fails
        // the check at the end.
        w.messageSink = [&](const std::string& m) { shown.push_back(m); };
        w.activate();
        // The installation path reaches the window's folders with a trailing "/".
        EXPECT_EQ(w.folders.Utvonal, home.string() + "/");
        EXPECT_TRUE(s.splashError.empty()) << s.splashError; // the splash picture is there
        EXPECT_TRUE(s.dataModule()->Tbltarol.active());
        EXPECT_TRUE(s.dataModule()->tblkigyujt.active());
        EXPECT_TRUE(s.dataModule()->tblkigyujt.isEmpty());
        // the version of the build reaches the window and the order summary
        EXPECT_EQ(w.statusPanel(1)->text().toStdString(), "Verzió: " DIRURAR_PROJECT_VERSION);
        EXPECT_EQ(std::string(reports::kVersionLabel), "Verzió: " DIRURAR_PROJECT_VERSION);
    }
    EXPECT_TRUE(shown.empty()) << shown.front();
}
