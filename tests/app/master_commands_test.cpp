// The main window's master data commands on the demo installation: "Dirurar..." and
// "Profil adatlap" behind the password, "Profil adatlap megtekint" without it, and the
// maintenance dialog's "Ár látható" reaching the settings when the dialog closes.
#include "app/TFrmbeallit.h"
#include "app/TFrmvasalatok.h"
#include "app/TPasswordDlg.h"
#include "app/startup.h"
#include "calc/windows/TFrmprofil.h"
#include "master/windows/TPDlkarbantart.h"
#include "setup/demo.h"
#include "store/settings/registry.h"
#include "tests/store/test_support.h"
#include "ui/qt_messages.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace fs = std::filesystem;

namespace {

class MasterCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testsupport::freshDir("mastercmd");
        setup::createInstallation(dir, {});
        setenv("DIRURAR_SETTINGS", (dir / "cfg" / "registry.ini").c_str(), 1);
        session.loadAliases(dir / "aliases.ini");
        ui::setDefaultMessages(&messages);
        startup = std::make_unique<app::Startup>(session);
        startup->run(false);
        w = startup->mainWindow();
        w->messageSink = [this](const std::string& m) { shown.push_back(m); };
        w->activate();
        shown.clear();
    }
    void TearDown() override {
        startup.reset();
        ui::setDefaultMessages(nullptr);
        unsetenv("DIRURAR_SETTINGS");
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Runs `caption` from the menu; `password` goes into the password dialog when it shows
    // (an empty one: no password dialog is expected), and `inside` runs in the modal window
    // that opens behind it, which it must close.
    void run(const char* caption, const char* password,
             const std::function<void(QWidget*)>& inside) {
        QTimer::singleShot(0, [=, this] {
            QWidget* top = QApplication::activeModalWidget();
            if (*password) {
                auto* dlg = dynamic_cast<app::TPasswordDlg*>(top);
                ASSERT_NE(dlg, nullptr) << "no password dialog";
                dlg->jelszo()->setText(QString::fromUtf8(password));
                if (std::string(password) != app::TPasswordDlg::kPassword) {
                    dlg->okButton()->click(); // refused: the dialog stays
                    EXPECT_TRUE(dlg->isVisible());
                    dlg->reject();
                    return;
                }
                QTimer::singleShot(0, [=] { inside(QApplication::activeModalWidget()); });
                dlg->okButton()->click();
            } else {
                inside(top);
            }
        });
        w->action(caption)->trigger();
    }

    fs::path dir;
    store::Session session;
    ui::QtMessages messages;
    std::unique_ptr<app::Startup> startup;
    app::TFrmvasalatok* w = nullptr;
    std::vector<std::string> shown;
};

TEST_F(MasterCommandsTest, TheMaintenanceDialogOpensOnlyWithThePassword) {
    ASSERT_TRUE(w->action("Dirurar...")->isEnabled());
    bool opened = false;
    run("Dirurar...", "rossz", [&](QWidget*) { opened = true; });
    EXPECT_FALSE(opened);
    EXPECT_EQ(shown, (std::vector<std::string>{"A jelszó híbás!"}));

    // "Ár látható" switched on in the dialog is what the settings store when it closes
    const bool before = w->settingsDialog()->Carlat;
    run("Dirurar...", app::TPasswordDlg::kPassword, [&](QWidget* top) {
        auto* dlg = dynamic_cast<master::TPDlkarbantart*>(top);
        ASSERT_NE(dlg, nullptr) << "no maintenance dialog";
        opened = true;
        dlg->Carlat->setChecked(!before);
        dlg->reject();
    });
    EXPECT_TRUE(opened);
    EXPECT_EQ(w->settingsDialog()->Carlat, !before);
    store::Registry* reg = w->Regnyitas(); // the shell's key, open
    ASSERT_NE(reg, nullptr);
    EXPECT_EQ(reg->readBool("arlat"), !before);
}

TEST_F(MasterCommandsTest, TheProfileSheetIsEditedBehindThePasswordAndOnlyViewedWithout) {
    calc::TFrmprofil* sheet = startup->profileSheet();
    ASSERT_NE(sheet, nullptr);
    struct Case {
        const char* caption;
        const char* password;
        bool readOnly;
    };
    for (const Case& c : {Case{"Profil adatlap", app::TPasswordDlg::kPassword, false},
                          Case{"Profil adatlap megtekint", "", true}}) {
        SCOPED_TRACE(c.caption);
        bool opened = false;
        run(c.caption, c.password, [&](QWidget* top) {
            ASSERT_EQ(top, sheet);
            opened = true;
            EXPECT_EQ(sheet->Csakolvas(), c.readOnly);
            sheet->reject();
        });
        EXPECT_TRUE(opened);
    }
}

} // namespace
