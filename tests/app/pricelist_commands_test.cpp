// The delivered price list in the program, on the demo installation: offered at the first
// activation while preis\friss.txt waits (without "Mégse", which stays disabled for
// "Árlista beolvasás.." too), read on OK with the marker removed; "Garnitura" offering it and
// writing frissit; the maintenance dialog's "Árvaltoztatás" raising every price.
#include "app/TFrmbeallit.h"
#include "app/TFrmvasalatok.h"
#include "app/startup.h"
#include "calc/windows/Tfrmkival.h"
#include "master/windows/TPDlkarbantart.h"
#include "pricing/windows/TFrmarvalt.h"
#include "pricing/windows/Tfrmfrisscont.h"
#include "setup/demo.h"
#include "store/catalogue/catalogue.h"
#include "store/format/format.h"
#include "store/messages.h"
#include "store/settings/registry.h"
#include "store/tdm.h"
#include "tests/store/test_support.h"
#include "ui/qt_messages.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class PriceListCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testsupport::freshDir("arlistacmd");
        setup::createInstallation(dir, {});
        setenv("DIRURAR_SETTINGS", (dir / "cfg" / "registry.ini").c_str(), 1);
        session.loadAliases(dir / "aliases.ini");
        ui::setDefaultMessages(&messages);
    }
    void TearDown() override {
        startup.reset();
        ui::setDefaultMessages(nullptr);
        unsetenv("DIRURAR_SETTINGS");
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Starts the program; `once`: it has run and closed before, so that its settings are stored
    // (the first activation's later steps need them).
    void start(bool once = true) {
        if (once) {
            start(false);
            w->activate();
            startup.reset();
            // the demo's own delivered list is not the one these tests read
            fs::remove(dir / "preis" / "friss.txt");
        }
        startup = std::make_unique<app::Startup>(session);
        startup->run(false);
        w = startup->mainWindow();
        w->messageSink = [this](const std::string& m) { shown.push_back(m); };
    }

    // The first part of the demo price list and its price.
    std::pair<std::string, double> firstPart() {
        store::Table t(session);
        t.setAlias("diploma");
        t.setTableName("arlista.db");
        t.open();
        t.first();
        return {t.fieldByName("BSNR").asString(), t.fieldByName("PREIS").asFloat()};
    }
    double price(const std::string& bsnr) {
        store::Table t(session);
        t.setAlias("diploma");
        t.setTableName("arlista.db");
        t.open();
        return t.locate("BSNR", store::Value(bsnr)) ? t.fieldByName("PREIS").asFloat() : -1;
    }
    // A delivered list of one known part with a new price and one new part, and the marker.
    void deliver(const std::string& known, double newPrice) {
        fs::create_directories(dir / "preis");
        store::Table t(session);
        t.setTableName((dir / "preis" / "arlista.db").string());
        if (!t.exists()) {
            t.createTable(store::catalogue::findTable("Arlista.db", "preis")->schema);
        }
        t.open();
        t.emptyTable();
        for (const auto& [bsnr, preis] :
             std::vector<std::pair<std::string, double>>{{known, newPrice}, {"*UJ-4711", 3.5}}) {
            t.append();
            t.fieldByName("BSNR").setAsString(bsnr);
            t.fieldByName("BEZEICHN").setAsString("Szállított " + bsnr);
            t.fieldByName("PREIS").setAsFloat(preis);
            t.fieldByName("Grupp").setAsInteger(1);
            t.post();
        }
        t.close();
        std::ofstream(dir / "preis" / "friss.txt") << "\r\n";
    }
    // Answers the refresh dialog when it shows: checks "Mégse" and presses OK.
    void acceptRefresh(bool cancelEnabled, bool* seen) {
        QTimer::singleShot(0, [=, this] {
            auto* d = dynamic_cast<pricing::Tfrmfrisscont*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr) << "no refresh dialog";
            *seen = true;
            EXPECT_EQ(d->BitBtn2->isEnabled(), cancelEnabled);
            d->BitBtn1->click();
        });
    }

    fs::path dir;
    store::Session session;
    store::ScriptedMessages messages;
    std::unique_ptr<app::Startup> startup;
    app::TFrmvasalatok* w = nullptr;
    std::vector<std::string> shown;
};

TEST_F(PriceListCommandsTest, AWaitingListIsOfferedAtTheFirstActivationAndReadOnOk) {
    start();
    const auto [bsnr, old] = firstPart();
    deliver(bsnr, old + 10);
    // "Ár látható" stored on: the steps after the offer still read it
    w->Regnyitas()->writeBool("arlat", true);
    bool seen = false;
    acceptRefresh(false, &seen);
    w->activate();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(w->settingsDialog()->Carlat);
    EXPECT_TRUE(w->Regnyitas()->readBool("arlat"));
    EXPECT_DOUBLE_EQ(price(bsnr), old + 10);
    EXPECT_DOUBLE_EQ(price("UJ-4711"), 3.5);
    EXPECT_FALSE(fs::exists(dir / "preis" / "friss.txt"));
    EXPECT_EQ(*store::fmt::readCp1250Lines(dir / "text" / "kieg.csv"),
              std::vector<std::string>{"*UJ-4711;Szállított *UJ-4711"});
    // the progress display is gone again
    EXPECT_FALSE(w->progressBar()->isVisible());
    EXPECT_FALSE(w->readingProgressText()->isVisible());

    // "Árlista beolvasás.." reads the list again; "Mégse" stays disabled after the offer
    deliver(bsnr, old + 20);
    seen = false;
    acceptRefresh(false, &seen);
    w->action("Árlista beolvasás..")->trigger();
    EXPECT_TRUE(seen);
    EXPECT_DOUBLE_EQ(price(bsnr), old + 20);
    EXPECT_FALSE(w->Regnyitas()->readBool("frissit"));
}

TEST_F(PriceListCommandsTest, GarnituraOffersTheListAndWritesFrissit) {
    start();
    w->activate();
    const auto [bsnr, old] = firstPart();
    deliver(bsnr, old + 1);
    w->Regnyitas()->writeBool("frissit", true);
    bool seen = false;
    acceptRefresh(false, &seen);
    // data entry follows the offer: it is closed as soon as it shows
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget* m = QApplication::activeModalWidget();
        if (m && m == static_cast<QWidget*>(startup->dataEntry())) {
            m->close();
        }
    });
    closer.start(20);
    w->action("Garnitura")->trigger();
    closer.stop();
    EXPECT_TRUE(seen);
    EXPECT_DOUBLE_EQ(price(bsnr), old + 1);
    EXPECT_FALSE(w->Regnyitas()->readBool("frissit"));
    EXPECT_FALSE(fs::exists(dir / "preis" / "friss.txt"));
}

TEST_F(PriceListCommandsTest, TheMaintenanceDialogsArvaltoztatasRaisesEveryPrice) {
    start();
    w->activate();
    master::TPDlkarbantart* k = startup->maintenanceDialog();
    ASSERT_NE(k, nullptr);
    ASSERT_TRUE(k->Btnvalt->isEnabled());
    const auto [bsnr, old] = firstPart();
    QTimer::singleShot(0, [&] {
        auto* d = dynamic_cast<pricing::TFrmarvalt*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr) << "no price change dialog";
        d->Edit1->setText("10");
        d->Btnemel->click();
    });
    k->Btnvalt->click();
    EXPECT_NEAR(price(bsnr), old * 1.1, 0.01);
    ASSERT_GE(messages.shown().size(), 2u);
    EXPECT_EQ(messages.shown().back().text, "Árváltoztatás sikeresen megtörtént");
}

} // namespace
