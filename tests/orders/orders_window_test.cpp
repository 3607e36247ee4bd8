// The order dialogs with the collection window, as the program wires them: two windows moved
// into the order summary, saved under a customer from "Rendelés" > "Mentés", the order summary
// deleted, the order opened again from "Megnyitás" with the same rows and totals, then saved
// over; the open dialog's filter, export, delete and browse-only face; the notes dialog in the
// printed summary; the export, transfer and log entries of the menu.
#include "calc/windows/TFrmkigyujt.h"
#include "orders/transfer.h"
#include "orders/windows/TFrmmegj.h"
#include "orders/windows/TFrmmegnyit.h"
#include "orders/windows/Tfrmmentes.h"
#include "orders/windows/rendeles_menu.h"
#include "orders_fixture.h"
#include "reports/painter.h"
#include "store/format/format.h"
#include "ui/dbgrid.h"
#include "ui/dblookup.h"
#include "ui/radio_group.h"
#include "ui/shell.h"
#include "ui/status_bar.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

namespace orderstest {
namespace {

// The settings key and the program values the shell hands every window.
class TestShell : public ui::Shell {
public:
    // Every window built on this shell reads one registry file inside the test folder. A test can
    // change a value through registry() and the next menu action sees it, as the export test does
    // with "arlat" and "floppy". The three flags are written true under "\\vekkor" before any
    // window is built.
    explicit TestShell(const fs::path& dir) : reg_(dir / "registry.ini") {
        reg_.openKey("\\vekkor", true);
        for (const char* flag : {"kalk", "arlat", "vevo"}) {
            reg_.writeBool(flag, true);
        }
        // The trailing slash is kept because paths in this program are built from a folder string
        // that ends in a separator, as savedOrdersExportFile(dir + "/") in the other test shows.
        v.folders.Utvonal = dir.string() + "/";
        v.folders.Adatmappa = "adatok";
        v.layoutFiles = {(dir / "racsr.txt").string(), (dir / "racso.txt").string(),
                         (dir / "dracsr.txt").string(), (dir / "dracso.txt").string()};
        // The expected message and caption texts in these tests are those of language index 0.
        v.language = store::languageValues(0);
    }
    // Returns the same registry object on every call, so writes made through registry() are what
    // the windows read.
    store::Registry* Regnyitas() override { return &reg_; }
    const store::ProgramValues& values() const override { return v; }
    store::Registry& registry() { return reg_; }
    store::ProgramValues v;

private:
    store::Registry reg_;
};

// Records each document the program asks to open instead of launching an application. It returns
// true so callers go on as after a successful open. Mail composing does nothing.
struct Desktop : store::sheet::Desktop {
    std::vector<fs::path> opened;
    bool openDocument(const fs::path& file) override {
        opened.push_back(file);
        return true;
    }
    void composeMail(const fs::path&, const std::string&,
                     const std::vector<std::string>&) override {}
};

class OrderWindowsTest : public OrdersTest {
protected:
    void SetUp() override {
        OrdersTest::SetUp();
        // Any failure reported through messages becomes a test failure at once, so a hidden error
        // message cannot pass unnoticed.
        messages.setFailureHandler([](const std::string& m) { ADD_FAILURE() << m; });
        shell = std::make_unique<TestShell>(dir);
        // two window types with a set each
        setRow(1, "M1", 0);
        // The seventh argument acts as the row's quantity, as the first test's expected order
        // shows: P1 is 2 here plus 1 in M2, giving 3. P3 and P4 have the default of 1, and P2 has
        // 3.
        moduleRow("M1", "P1", 0, 0, 0, 0, 2);
        moduleRow("M1", "P3");
        setRow(2, "M2", 0);
        moduleRow("M2", "P1");
        moduleRow("M2", "P2", 0, 0, 0, 0, 3);
        moduleRow("M2", "P4");

        k = std::make_unique<calc::TFrmkigyujt>(*dm, *collection, messages);
        k->shell = shell.get();
        k->prices = prices.get();
        // Captures every report instead of printing or previewing it. It keeps the name, the print
        // flag and the laid-out document so tests can read text elements, and returns true as a
        // finished output would.
        k->reportOutput = [this](reports::engine::Report& r, bool print) {
            printed.push_back({r.name(), print, reports::layoutWithPlatformFonts(r)});
            return true;
        };
        // The dialogs hold raw pointers to one another and to k: the save dialog knows the notes
        // dialog, and the open dialog knows both.
        megj = std::make_unique<orders::TFrmmegj>(*dm, messages, shell.get(), k.get());
        mentes = std::make_unique<orders::Tfrmmentes>(*dm, messages, shell.get(), k.get());
        mentes->Frmmegj = megj.get();
        megnyit = std::make_unique<orders::TFrmmegnyit>(*dm, messages, shell.get(), k.get());
        megnyit->Frmmentes = mentes.get();
        megnyit->Frmmegj = megj.get();
        megnyit->desktop = &desktop;
        megnyit->loadConditions = [this] { return conditions->loadForOrder(); };
        // When the open dialog opens an order, the collection is marked as neither to be logged
        // nor fresh.
        megnyit->orderOpened = [this] {
            collection->Naplozando = false;
            collection->Ujkigyujtes = false;
        };
        menu = std::make_unique<orders::RendelesMenu>(*dm, messages, shell.get(), k.get());
        menu->Frmmegnyit = megnyit.get();
        menu->Frmmentes = mentes.get();
        menu->desktop = &desktop;
        // The menu reports progress in k's own panel, group box, progress bar and grids. The
        // export test reads grp1's title and Panel's visibility after an entry has run.
        menu->setProgressPanel(k->Panel, k->grp1, k->prbar, k->DBGridr, k->DBGrido);
        menu->refresh = [this] { k->Gombfrissites(true); };
        menu->clearFreshCollection = [this] { collection->Ujkigyujtes = false; };
        menu->reportOutput = k->reportOutput;
        // Each menu entry is registered on k under its "Menu > Entry" path, which is how
        // k->action(...) finds it in the tests.
        menu->install([this](const std::string& path, std::function<void(int)> run) {
            k->setCommand(path, std::move(run));
        });
        k->customerBlock = [this](bool ask) { return megj->customerBlock(ask); };
        k->show();
    }
    // Objects are destroyed in reverse order of construction. Each one holds raw pointers to the
    // objects built before it, so none outlives what it points at.
    void TearDown() override {
        menu.reset();
        megnyit.reset();
        mentes.reset();
        megj.reset();
        k.reset();
        shell.reset();
        OrdersTest::TearDown();
    }

    // A window collected and moved into the order summary with "&Összesít".
    void collectAndMove(int type, int width, int height) {
        // Both flags are set before each window, as for a new collection that is logged.
        collection->Ujkigyujtes = collection->Naplozando = true;
        ASSERT_TRUE(collect(window(type, width, height)));
        // Refreshes the buttons so that Btnossz's enabled state reflects the rows just collected.
        k->Gombfrissites(true);
        ASSERT_TRUE(k->Btnossz->isEnabled());
        k->Btnossz->click();
    }
    // Runs a menu entry whose modal dialog `step` works in; the dialog is closed when the step
    // forgets to.
    void runModal(const char* entry, QDialog* dialog, const std::function<void()>& step) {
        bool ran = false;
        // The zero timer fires once the modal dialog's own event loop runs, that is, inside
        // trigger(). With the dialog as context object, the call is dropped if the dialog is
        // destroyed first.
        QTimer::singleShot(0, dialog, [&] {
            ran = true;
            step();
            if (dialog->isVisible()) {
                ADD_FAILURE() << entry << ": the dialog stayed open";
                // Rejecting ends the dialog's exec so that trigger() returns and the test cannot
                // hang.
                dialog->reject();
            }
        });
        QAction* a = k->action(entry);
        ASSERT_NE(a, nullptr) << entry;
        ASSERT_TRUE(a->isEnabled()) << entry;
        a->trigger();
        // If the entry never opened a modal loop, the timer has not fired by the time trigger()
        // returns.
        EXPECT_TRUE(ran) << entry;
    }
    std::pair<std::string, std::string> panels(int euro, int forint) const {
        return {k->StbKigyujt->panelText(euro).toStdString(),
                k->StbKigyujt->panelText(forint).toStdString()};
    }

    // first(element) returns the text of the first element with that name on any page. It returns
    // "" when there is none, so an empty result does not tell an absent element from an empty one.
    struct Printed {
        std::string report;
        bool print;
        reports::engine::Document doc;
        std::string first(const char* element) const {
            for (const auto& page : doc.pages) {
                for (const auto* t : page.texts(element)) {
                    return t->text;
                }
            }
            return {};
        }
    };

    std::unique_ptr<TestShell> shell;
    std::unique_ptr<calc::TFrmkigyujt> k;
    std::unique_ptr<orders::TFrmmegj> megj;
    std::unique_ptr<orders::Tfrmmentes> mentes;
    std::unique_ptr<orders::TFrmmegnyit> megnyit;
    std::unique_ptr<orders::RendelesMenu> menu;
    std::vector<Printed> printed;
    Desktop desktop;
};

TEST_F(OrderWindowsTest, SavedOrderOpensAgainWithTheSameRowsAndTotals) {
    // Customer 1002's conditions: group 1 gets 20, group 2 gets 5.
    conditionsOf("1002", {{1, 20}, {2, 5}});
    ASSERT_TRUE(conditions->load({"1002", "Tisza Nyílászáró Bt."}, true));
    collectAndMove(1, 800, 1200);
    collectAndMove(2, 600, 900);
    const Quantities order = quantities(dm->tblkigyujt);
    EXPECT_EQ(order, (Quantities{{"P1", 3}, {"P2", 3}, {"P3", 1}, {"P4", 1}}));
    // Computes the order summary totals into status panels 4 and 5. These are compared later with
    // panels 1 and 2 after the reopen.
    k->Osszosszeg();
    const auto totals = panels(4, 5);
    EXPECT_NE(totals.first, "");
    messages.clear();

    // "Mentés" under the customer chosen in the dialog's grid
    runModal("Rendelés > Mentés", mentes.get(), [&] {
        EXPECT_FALSE(mentes->DBGrid1->isHidden());
        EXPECT_FALSE(mentes->Btnsaveas->isEnabled());
        // Typing in the search field moves the shared customer cursor, checked on the next line.
        mentes->Ementkeres->setText(QString::fromUtf8("Tisza"));
        EXPECT_EQ(dm->Tblvevo.fieldByName("Vevokod").asString(), "1002");
        mentes->BitBtnOk->click();
    });
    // The first save in an empty folder gets number 1.
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"A rendelés száma: 1"});
    EXPECT_EQ(megj->Evevo->text().toStdString(), "Tisza Nyílászáró Bt.");
    EXPECT_EQ(megj->Erszam->text().toStdString(), "1");
    EXPECT_EQ(linesOf(1), order);

    // the order summary deleted, the order opened again into the partial summary
    messages.answerYes();
    k->Btntorol->click();
    ASSERT_TRUE(dm->tblkigyujt.isEmpty());
    // Other conditions are in force now. Equal totals after reopening therefore show that the
    // customer's own conditions were loaded again through loadForOrder.
    ASSERT_TRUE(conditions->BitBtn2Click()); // other conditions in force meanwhile
    messages.clear();
    runModal("Rendelés > Megnyitás", megnyit.get(), [&] {
        EXPECT_EQ(dm->Tblmkapcs.recordCount(), 1);
        EXPECT_FALSE(megnyit->Checkszures->isChecked());
        megnyit->Btnmegnyit->click();
    });
    // An opened order goes into the partial summary table, not into tblkigyujt.
    EXPECT_EQ(quantities(dm->Tblreszossz), order);
    EXPECT_EQ(panels(1, 2), totals);
    EXPECT_TRUE(k->Btnossz->isEnabled()); // the buttons followed the opened order
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"Tisza Nyílászáró Bt. vevőhöz nincs fix ár beállítva!"});
    // the printed partial summary carries no window description, the notes the order
    printed.clear();
    k->Btnreszmegtekint->click();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].first("Qtipus"), "");
    EXPECT_EQ(printed[0].first("lvevo"), "Tisza Nyílászáró Bt.");
    EXPECT_EQ(printed[0].first("Qrszam"), "1");

    // moved into the order summary and saved again: over the opened order, after the question
    k->Btnossz->click();
    messages.clear();
    // The answer for the overwrite question checked below.
    messages.answerYes();
    runModal("Rendelés > Mentés", mentes.get(), [&] {
        EXPECT_TRUE(mentes->DBGrid1->isHidden());
        EXPECT_FALSE(mentes->Ementkeres->isEnabled());
        EXPECT_TRUE(mentes->Btnsaveas->isEnabled());
        EXPECT_EQ(mentes->lszam->text(), "1");
        EXPECT_EQ(mentes->Lvevo->text().toStdString(), "Tisza Nyílászáró Bt.");
        mentes->BitBtnOk->click();
    });
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Az eredeti megrendelés\rfelülírható?"});
    // Still one header: the overwrite kept number 1 instead of filing order 2.
    EXPECT_EQ(headers().size(), 1u);
    EXPECT_EQ(linesOf(1), order);
}

TEST_F(OrderWindowsTest, OpenDialogFiltersExportsDeletesAndBrowses) {
    for (const char* code : {"1001", "1002"}) {
        chooseCustomer(code);
        fill(dm->tblkigyujt, {{"P1", 1}});
        // Saved without a window, one order per customer, numbered 1 for 1001 and 2 for 1002.
        saved->save();
    }
    messages.clear();
    // the open dialog works through the save dialog's saved orders
    mentes->orders().today = saved->today;

    runModal("Rendelés > Megnyitás", megnyit.get(), [&] {
        EXPECT_EQ(dm->Tblmkapcs.recordCount(), 2);
        // the customer picker and "Szűrés": the chosen customer's orders only
        const auto& keys = megnyit->DBllvevo->keys();
        const auto at = std::find(keys.begin(), keys.end(), store::Value("1002"));
        ASSERT_NE(at, keys.end());
        megnyit->DBllvevo->setCurrentIndex(static_cast<int>(at - keys.begin()));
        // setCurrentIndex does not emit activated, so the test emits it as a user's pick would.
        emit megnyit->DBllvevo->activated(megnyit->DBllvevo->currentIndex());
        EXPECT_EQ(dm->Tblvevo.fieldByName("Vevokod").asString(), "1002");
        // With the filter on, only customer 1002's order 2 is listed.
        megnyit->Checkszures->setChecked(true);
        EXPECT_EQ(dm->Tblmkapcs.recordCount(), 1);
        EXPECT_EQ(dm->Tblmkapcs.fieldByName("Vevokod").asString(), "1002");
        megnyit->btnexcel->click();
        // "&Töröl" on the one order shown
        messages.answerYes();
        megnyit->Btntorol->click();
        EXPECT_TRUE(dm->Tblmkapcs.isEmpty());
        megnyit->BtnMegsem->click();
    });
    const fs::path csv = dir / "text" / "Rendeles_db_exp.csv";
    // The export was written before the delete, with the filter on. It holds the title plus order
    // 2's single P1 line: 2 lines.
    EXPECT_EQ(store::fmt::readCp1250Lines(csv)->size(), 2u);
    // formatted in the spreadsheet application and shown
    ASSERT_EQ(desktop.opened.size(), 1u);
    // Only the name's prefix is checked: rfind(..., 0) == 0 tests that the stem starts with it.
    EXPECT_EQ(desktop.opened[0].stem().string().rfind("Rendeles_db_exp", 0), 0u);
    EXPECT_EQ(headers(), (std::map<int64_t, std::string>{{1, "1001"}}));

    // from the main window's "Export" > "Redelés.db": browsing only; every showing lists all
    QTimer::singleShot(0, megnyit.get(), [&] {
        EXPECT_FALSE(megnyit->Btnmegnyit->isEnabled());
        EXPECT_FALSE(megnyit->Btntorol->isEnabled());
        EXPECT_TRUE(megnyit->btnexcel->isEnabled());
        EXPECT_FALSE(megnyit->Checkszures->isChecked());
        EXPECT_EQ(dm->Tblmkapcs.recordCount(), 1);
        megnyit->BtnMegsem->click();
    });
    megnyit->showBrowseOnly();
    // Once closed, the buttons are enabled again, so the browse-only state does not carry over to
    // the next showing.
    EXPECT_TRUE(megnyit->Btnmegnyit->isEnabled());
    EXPECT_TRUE(megnyit->Btntorol->isEnabled());
}

TEST_F(OrderWindowsTest, NotesGoIntoThePrintedSummaryOrCancelIt) {
    fill(dm->tblkigyujt, {{"P1", 2}});
    // Refreshes the buttons for the filled summary before printing.
    k->Gombfrissites(false);
    // printing shows the notes dialog: its values go into the header
    QTimer::singleShot(0, megj.get(), [&] {
        megj->Evevo->setText(QString::fromUtf8("Rába Fa-Ablak Kft."));
        megj->Erszam->setText("77");
        // Item 0 gives the "Ajánlat" caption checked below. Btnment writes the memo to
        // Megjegyzes.txt before BitBtn1 closes the dialog and printing goes on.
        megj->Rgposszeallit->setItemIndex(0);
        megj->Memo->setPlainText(QString::fromUtf8("Szállítás pénteken\nKét részletben"));
        megj->Btnment->click();
        megj->BitBtn1->click();
    });
    k->Btnossznyomtat->click();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_TRUE(printed[0].print);
    EXPECT_EQ(printed[0].first("lvevo"), "Rába Fa-Ablak Kft.");
    EXPECT_EQ(printed[0].first("lajanlat"), "Ajánlat");
    EXPECT_EQ(printed[0].first("Qrszam"), "77");
    // The memo's newline splits it into two lines of the code page 1250 file.
    EXPECT_EQ(store::fmt::readCp1250Lines(dir / "text" / "Megjegyzes.txt"),
              (std::vector<std::string>{"Szállítás pénteken", "Két részletben"}));

    // a preview takes the values as they stand, without the dialog
    k->BtnMegtekint->click();
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[1].first("lvevo"), "Rába Fa-Ablak Kft.");

    // "Mégse" prints nothing
    QTimer::singleShot(0, megj.get(), [&] { megj->BitBtn2->click(); });
    // Cancelling the notes dialog stops the print, so the count stays at 2.
    k->Btnossznyomtat->click();
    EXPECT_EQ(printed.size(), 2u);

    // the notes are read back when the dialog is shown
    megj->Memo->clear();
    QTimer::singleShot(0, megj.get(), [&] {
        EXPECT_EQ(megj->Memo->toPlainText().toStdString(), "Szállítás pénteken\nKét részletben");
        megj->BitBtn2->click();
    });
    megj->exec();
}

TEST_F(OrderWindowsTest, ExportTransferAndLogEntriesOfTheMenu) {
    fill(dm->tblkigyujt, {{"P1", 2}, {"P3", 1}});
    // One log row, so that the log entry has something to report.
    add(dm->tblnaplo, {{"Tpus", "Bukó-nyíló ablak"}, {"Szel", 800}, {"Mag", 1200}});
    shell->v.exportProgram = 1;
    // Cleared here so that the export entry's setting it back is seen.
    shell->registry().writeBool("arlat", false);
    k->action("Rendelés > Export excel > Alsó tábla")->trigger();
    EXPECT_EQ(desktop.opened, std::vector<fs::path>{dir / "text" / "Exelexp.csv"});
    EXPECT_TRUE(shell->registry().readBool("arlat")); // every export shows the prices
    // After the entry, the progress panel is hidden and the group box keeps the running title.
    EXPECT_FALSE(k->Panel->isVisible());
    EXPECT_EQ(k->grp1->title().toStdString(), orders::kExportRunning);

    // the transfer folder of the settings is missing: said, and nothing is lost
    shell->registry().writeString("floppy", (dir / "nincs").string());
    messages.clear();
    collection->Ujkigyujtes = true;
    k->action("Rendelés > Beolvas (floppy)")->trigger();
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_NE(messages.texts()[0].find((dir / "nincs").string()), std::string::npos);
    EXPECT_FALSE(collection->Ujkigyujtes);
    EXPECT_EQ(quantities(dm->tblkigyujt), (Quantities{{"P1", 2}, {"P3", 1}}));
    // Once the folder exists, copying out writes osszesit.db into it.
    fs::create_directories(dir / "nincs");
    k->action("Rendelés > Másol (floppy)")->trigger();
    EXPECT_TRUE(fs::exists(dir / "nincs" / "osszesit.db"));
    EXPECT_EQ(k->grp1->title().toStdString(), orders::kCopyingOut);

    printed.clear();
    k->action("Rendelés > Kigyűjtési napló")->trigger();
    ASSERT_EQ(printed.size(), 1u);
    // The log entry previews Qrnaplo instead of printing it.
    EXPECT_EQ(printed[0].report, "Qrnaplo");
    EXPECT_FALSE(printed[0].print);
}

TEST_F(OrderWindowsTest, DialogsFitTheScreenAndNameTheirFields) {
    for (QDialog* d : std::initializer_list<QDialog*>{mentes.get(), megnyit.get(), megj.get()}) {
        SCOPED_TRACE(d->objectName().toStdString());
        // Shown so that the layout sets real sizes, which must fit a 1024x768 screen.
        d->show();
        EXPECT_LE(d->width(), 1024);
        EXPECT_LE(d->height(), 768);
        for (QWidget* w : d->findChildren<QWidget*>()) {
            const bool field = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                               qobject_cast<QAbstractItemView*>(w) ||
                               qobject_cast<QPlainTextEdit*>(w);
            // Only named, visible edit-like controls must carry an accessible name. Every push
            // button needs visible text.
            if (field && w->isVisibleTo(d) && !w->objectName().isEmpty()) { // a control of ours
                EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
            }
            if (auto* b = qobject_cast<QPushButton*>(w)) {
                EXPECT_FALSE(b->text().isEmpty()) << b->objectName().toStdString();
            }
        }
        d->hide();
    }
    EXPECT_EQ(mentes->windowTitle(), QString::fromUtf8("Mentés"));
    EXPECT_EQ(megnyit->windowTitle(), QString::fromUtf8("Megnyitás"));
    EXPECT_EQ(megj->windowTitle(), QString::fromUtf8("Kiegészítő információk"));
    // The open button carries tag 5.
    EXPECT_EQ(megnyit->Btnmegnyit->property("tag").toInt(), 5);
    EXPECT_EQ(megnyit->Btnmegnyit->toolTip(), QString::fromUtf8("Régi rendelés megnyitása"));
    // The notes dialog starts on item 1 of the radio group.
    EXPECT_EQ(megj->Rgposszeallit->itemIndex(), 1); // "Megrendelés"
}

} // namespace
} // namespace orderstest
