// The stock windows on their real widgets: an order picked and then received through the
// collection window's "Raktár" menu with the stock view in between; the stock keeping list
// printed by availability; the stock view's limits, editing and copy; goods receipt imported,
// copied and closed with the collection window's button refresh.
#include "calc/collection.h"
#include "calc/prices.h"
#include "calc/windows/TFrmkigyujt.h"
#include "reports/painter.h"
#include "stock/windows/TFrmkeszletview.h"
#include "stock/windows/TFrmmanual.h"
#include "stock/windows/Tfrmkeszlet.h"
#include "stock_fixture.h"
#include "ui/dbgrid.h"
#include "ui/radio_group.h"
#include "ui/status_bar.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace {

using Counts = std::map<std::string, std::optional<int64_t>>;
using Names = std::vector<std::string>;

// Runs `fn` once the modal dialog is up, then closes it.
void whileOpen(QDialog& d, std::function<void()> fn) {
    // Posted with the dialog as context, the call runs once exec has started the dialog's event
    // loop, and it is dropped if the dialog is already gone. Accepting the dialog makes exec
    // return.
    QTimer::singleShot(0, &d, [&d, fn = std::move(fn)] {
        fn();
        d.accept();
    });
}

// The texts of a grid column as the grid shows them.
Names column(ui::DBGrid* grid, int col) {
    Names out;
    QAbstractItemModel* m = grid->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        // Uses the model's display data, so numbers come back as the grid formats them.
        out.push_back(m->data(m->index(r, col)).toString().toStdString());
    }
    return out;
}

// A click on a radio button's circle (its centre may lie beyond its text).
void clickRadio(ui::RadioGroup* group, int index) {
    QRadioButton* b = group->button(index);
    // The point is in button coordinates: 6 pixels in from the left edge, halfway down.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}

// A report laid out as the preview would show it: the texts of one element over all pages.
struct Output {
    reports::engine::Document doc;
    // True for a print, false for a preview.
    bool print = false;
    Names texts(const char* element) const {
        Names out;
        // Texts are gathered page after page, in the order each page holds them.
        for (const auto& page : doc.pages) {
            for (const auto* t : page.texts(element)) {
                out.push_back(t->text);
            }
        }
        return out;
    }
};

class Windows : public stocktest::StockTest {
protected:
    void SetUp() override {
        StockTest::SetUp();
        // Any failure the scripted messages report becomes a non-fatal test failure, so the test
        // goes on.
        messages.setFailureHandler([](const std::string& m) { ADD_FAILURE() << m; });
        prices = std::make_unique<calc::Prices>(*dm, messages);
        collection = std::make_unique<calc::Collection>(*dm, *rules, messages);
        // One Tbltarol row, with each listed field set to 0, is posted before any window is built.
        dm->Tbltarol.open();
        dm->Tbltarol.append();
        for (const char* f :
             {"Grupp1", "Grupp5", "QZR1", "QZR3", "QZR4", "QZR2", "QZR5", "Pant", "IP"}) {
            dm->Tbltarol.fieldByName(f).setAsFloat(0);
        }
        dm->Tbltarol.post();
    }
    void TearDown() override {
        // Released before the base tear-down closes and drops the data module they were built on.
        collection.reset();
        prices.reset();
        StockTest::TearDown();
    }
    std::function<bool(reports::engine::Report&, bool)> capture() {
        return [this](reports::engine::Report& r, bool print) {
            // The report is laid out at once and kept with its print flag; every report is
            // accepted.
            outputs.push_back({reports::layoutWithPlatformFonts(r), print});
            return true;
        };
    }
    // Fits the smallest screen, and every entry field, list and grid has a name.
    static void checkFitsAndNamed(QWidget& w) {
        // 1024 by 768 is the screen size checked against.
        EXPECT_LE(w.width(), 1024) << w.objectName().toStdString();
        EXPECT_LE(w.height(), 768) << w.objectName().toStdString();
        for (QWidget* f : w.findChildren<QWidget*>()) {
            if (qobject_cast<QLineEdit*>(f) || qobject_cast<ui::DBGrid*>(f) ||
                qobject_cast<QComboBox*>(f) || qobject_cast<QListWidget*>(f) ||
                qobject_cast<ui::RadioGroup*>(f)) {
                // A combo box's inner line edit is skipped; the combo box itself is checked.
                if (f->parentWidget() && qobject_cast<QComboBox*>(f->parentWidget())) {
                    continue; // a combo box's own line edit
                }
                EXPECT_FALSE(f->accessibleName().isEmpty()) << f->objectName().toStdString();
            }
        }
    }

    std::unique_ptr<calc::Prices> prices;
    std::unique_ptr<calc::Collection> collection;
    std::vector<Output> outputs;
};

TEST_F(Windows, OrderPickedAndReceivedThroughTheCollectionWindow) {
    // A's second number is P, whose packing unit is 10; B packs by 5 and its second number is its
    // own.
    parts({{"A", 1, "P", 1}, {"P", 10, "P", 10}, {"B", 5}});
    stock({{"A", 5}, {"P", 4}, {"B", 10}});
    order({{"A", 23}, {"B", 3}});

    calc::TFrmkigyujt w(*dm, *collection, messages);
    stock::Tfrmkeszlet keszlet(*dm, *rules, messages, nullptr, &w);
    stock::TFrmkeszletview view(*dm, *rules, messages, nullptr, &w);
    stock::TFrmmanual manual(*dm, *rules, messages, nullptr, &w);
    // as the shell wires them
    keszlet.Keszletmod = [&w] { return w.Keszletmod; };
    const auto openKeszlet = [&](int tag) {
        w.Keszletmod = tag;
        keszlet.exec();
    };
    w.setCommand("Raktár > Módosítás > Kommissió", openKeszlet);
    w.setCommand("Raktár > Módosítás > Bevétel", openKeszlet);
    w.setCommand("Raktár > Készlet", [&view](int) { view.exec(); });
    int refreshed = 0;
    // Counts the calls and refreshes the collection window's buttons, as the shell would.
    manual.refreshCollectionButtons = [&] {
        ++refreshed;
        w.Gombfrissites(true);
    };
    w.setCommand("Raktár > Aru bevétel", [&manual](int) { manual.exec(); });
    for (const char* entry : {"Raktár > Módosítás > Kommissió", "Raktár > Módosítás > Bevétel",
                              "Raktár > Készlet", "Raktár > Aru bevétel"}) {
        // Each entry must exist and be enabled, and so must every menu that holds it.
        ASSERT_NE(w.action(entry), nullptr) << entry;
        EXPECT_TRUE(w.action(entry)->isEnabled()) << entry;
        for (QObject* o : w.action(entry)->associatedObjects()) {
            if (auto* m = qobject_cast<QMenu*>(o)) {
                EXPECT_TRUE(m->isEnabled()) << entry;
            }
        }
    }

    Counts opened;
    whileOpen(keszlet, [&] {
        EXPECT_EQ(keszlet.keeping().mode(), stock::Mode::Picking);
        EXPECT_EQ(keszlet.StatusBar1->panelText(0),
                  QString::fromUtf8("Alkatrész levonás, hozzáadás"));
        // 2 packages of 10 opened for the 18 missing pieces
        EXPECT_EQ(column(keszlet.DBGkeszlet, 0), (Names{"A", "B"}));
        // A has 5 in stock plus 2 × 10 opened, giving 25 for an order of 23; B's 10 covers its 3.
        EXPECT_EQ(column(keszlet.DBGkeszlet, 5), (Names{"25", "10"}));
        // Read while the dialog is open: the packages are already opened in the table (P goes 4 →
        // 2) before anything is clicked.
        opened = stockRows();
        QTest::mouseClick(keszlet.BitBtnlevon, Qt::LeftButton);
        // Taking out works once per opening: only adding back stays available.
        EXPECT_FALSE(keszlet.BitBtnlevon->isEnabled());
        EXPECT_TRUE(keszlet.Bitbtnhozzaad->isEnabled());
        // After taking out: A is 25 − 23 = 2 and B is 10 − 3 = 7.
        EXPECT_EQ(column(keszlet.DBGkeszlet, 5), (Names{"2", "7"}));
    });
    w.action("Raktár > Módosítás > Kommissió")->trigger();
    EXPECT_EQ(opened, (Counts{{"A", 25}, {"B", 10}, {"P", 2}}));
    // The order rows' Keszet now holds what is left of each part.
    EXPECT_EQ(keszet(), (Counts{{"A", 2}, {"B", 7}}));

    Names shownAfterLevon;
    whileOpen(view, [&] {
        EXPECT_EQ(view.StatusBar1->panelText(0), QString::fromUtf8("Raktár készlet megtekintése"));
        // The search field has the focus when the view opens.
        EXPECT_EQ(view.focusWidget(), view.ERkeres);
        shownAfterLevon = column(view.DBGridrakt, 4);
        EXPECT_EQ(column(view.DBGridrakt, 0), (Names{"A", "B", "P"}));
    });
    w.action("Raktár > Készlet")->trigger();
    // P keeps the 2 left after its packages were opened.
    EXPECT_EQ(shownAfterLevon, (Names{"2", "7", "2"}));

    whileOpen(keszlet, [&] {
        EXPECT_EQ(keszlet.keeping().mode(), stock::Mode::Receiving);
        EXPECT_TRUE(keszlet.BitBtnlevon->isEnabled()) << "enabled again at every opening";
        QTest::mouseClick(keszlet.Bitbtnhozzaad, Qt::LeftButton);
        EXPECT_FALSE(keszlet.Bitbtnhozzaad->isEnabled());
    });
    w.action("Raktár > Módosítás > Bevétel")->trigger();
    // Adding back restores A and B, while P stays at 2: opened packages are not closed again.
    EXPECT_EQ(stockRows(), opened) << "what was taken out is back";

    Names shownAfterHozzaad;
    whileOpen(view, [&] { shownAfterHozzaad = column(view.DBGridrakt, 4); });
    w.action("Raktár > Készlet")->trigger();
    // The view now shows A and B at their counts from before the pick.
    EXPECT_EQ(shownAfterHozzaad, (Names{"25", "10", "2"}));

    whileOpen(manual, [] {});
    w.action("Raktár > Aru bevétel")->trigger();
    // Opening and accepting the goods receipt window with nothing done calls the refresh once.
    EXPECT_EQ(refreshed, 1);
    // No message was shown during the whole run.
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(Windows, StockKeepingListIsPrintedByAvailability) {
    // Both parts pack by 10 and have no other number, so there is no package to open for a
    // shortage.
    parts({{"A", 10}, {"B", 10}});
    stock({{"A", 10}, {"B", 1}});
    order({{"A", 3}, {"B", 5}});
    stock::Tfrmkeszlet keszlet(*dm, *rules, messages, nullptr);
    keszlet.reportOutput = capture();
    keszlet.show();
    checkFitsAndNamed(keszlet);
    EXPECT_EQ(keszlet.windowTitle(), QString::fromUtf8("Készlet vezetés"));
    // Choice 2 lists only B, whose 1 in stock falls short of the 5 ordered.
    clickRadio(keszlet.Rgpkeszlet, 2);
    EXPECT_EQ(column(keszlet.DBGkeszlet, 0), (Names{"B"}));
    // The preview button gives an output that is not printed, headed "Hiány".
    QTest::mouseClick(keszlet.Btnreszmegtekint, Qt::LeftButton);
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_FALSE(outputs[0].print);
    EXPECT_EQ(outputs[0].texts("cimke"), (Names{"Hiány"}));
    EXPECT_EQ(outputs[0].texts("BSNR"), (Names{"BSNR", "B"})); // the column title, the row
    EXPECT_EQ(outputs[0].texts("Keszet"), (Names{"1"}));
    clickRadio(keszlet.Rgpkeszlet, 0);
    // With choice 0, the print button prints the whole stock, headed "Raktárkészlet".
    QTest::mouseClick(keszlet.Bitbtnnyom, Qt::LeftButton);
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_TRUE(outputs[1].print);
    EXPECT_EQ(outputs[1].texts("cimke"), (Names{"Raktárkészlet"}));
    EXPECT_EQ(outputs[1].texts("BSNR"), (Names{"BSNR", "A", "B"}));
    // Closes the shown dialog.
    keszlet.accept();
}

TEST_F(Windows, StockViewLimitsEditingAndCopy) {
    parts({{"A", 1}, {"B", 1}, {"C", 1}, {"D", 1}});
    stock({{"A", 0}, {"B", 4}, {"C", 5}, {"D", 12}});
    stock::TFrmkeszletview view(*dm, *rules, messages, nullptr);
    view.reportOutput = capture();
    view.show();
    checkFitsAndNamed(view);
    EXPECT_EQ(view.Ekissebb->text(), "0");

    view.Ekissebb->setFocus();
    view.Ekissebb->selectAll();
    // Types over the selected "0"; the letter is refused.
    QTest::keyClicks(view.Ekissebb, "5x");
    EXPECT_EQ(view.Ekissebb->text(), "5") << "digits only";
    clickRadio(view.RDPrakt2, 2);
    // Only A (0) and B (4) lie below the limit of 5.
    EXPECT_EQ(column(view.DBGridrakt, 0), (Names{"A", "B"}));
    view.action("Készlet > Megtekint")->trigger();
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(outputs[0].texts("Darab"), (Names{"0", "4"}));

    // Back to the full list, so the search can reach C.
    clickRadio(view.RDPrakt2, 0);
    QTest::keyClicks(view.ERkeres, "c");
    EXPECT_EQ(view.ERkeres->text(), "C") << "upper case";
    EXPECT_EQ(dm->Tblkeszlet.fieldByName("Bsnr").asString(), "C");

    // The grid stays read-only until editing is allowed from the menu.
    EXPECT_TRUE(view.DBGridrakt->readOnly());
    view.action("Készlet > Módosítás eng.")->trigger();
    EXPECT_FALSE(view.DBGridrakt->readOnly());

    // from the current row (C) on
    messages.answerYes();
    // The yes answered above is for the overwrite question this copy asks.
    view.action("Készlet > Másolás összesítöbe")->trigger();
    EXPECT_EQ(partialRows(), (Counts{{"C", 5}, {"D", 12}}));
    view.action("Kilépés")->trigger();
    EXPECT_TRUE(view.DBGridrakt->readOnly()) << "closing makes the grid read-only again";
}

TEST_F(Windows, GoodsReceiptImportsCopiesAndListsTheUnknownNumbers) {
    // K1 and K2 name each other as second number, with packing units 10 and 100.
    parts({{"K1", 10, "K2", 100}, {"K2", 100, "K1", 10}});
    writeBook(dir / "text" / "manual.xls",
              {{T("Cikkszám"), T("Db")}, {T("K1"), N(25)}, {T("NINCS999"), N(1)}});
    stock::TFrmmanual manual(*dm, *rules, messages, nullptr);
    // Points the window at the test folder, where the book waits under text.
    manual.receipt().programDir = [this] { return dir; };
    manual.show();
    checkFitsAndNamed(manual);
    EXPECT_EQ(manual.windowTitle(), QString::fromUtf8("Aru  bevétel"));
    EXPECT_EQ(manual.Stmanual->panelText(0), QString::fromUtf8("Aru bevétel"));
    EXPECT_EQ(manual.Stmanual->panelText(1), QString::fromUtf8("Recordok száma: 0"));
    EXPECT_EQ(manual.Rgpmennyiseg->itemIndex(), 2);

    QTest::mouseClick(manual.Btnellenor, Qt::LeftButton);
    // The check lists the unknown number cut short to seven characters.
    EXPECT_EQ(manual.ListBox1->count(), 1);
    EXPECT_EQ(manual.ListBox1->item(0)->text(), "NINCS99") << "the shortened code";

    QTest::mouseClick(manual.brnimp, Qt::LeftButton);
    EXPECT_FALSE(manual.brnimp->isEnabled());
    EXPECT_EQ(manual.ListBox1->count(), 1);
    // After the import, the full number is listed, and only the known K1 reaches the grid.
    EXPECT_EQ(manual.ListBox1->item(0)->text(), "NINCS999");
    EXPECT_EQ(column(manual.DBGmanual, 0), (Names{"K1"}));
    EXPECT_EQ(manual.Stmanual->panelText(1), QString::fromUtf8("Recordok száma: 1"));
    // The check message comes once from the check button and once more during the import, followed
    // by the import message.
    EXPECT_EQ(messages.texts(), (Names{"Ellenőrzés befejeződött!", "Ellenőrzés befejeződött!",
                                       "Importálás sikeresen befejeződött!"}));

    // The group choice enables one of the two combo boxes at a time.
    clickRadio(manual.rggrupp, 1);
    EXPECT_FALSE(manual.cbpg->isEnabled());
    EXPECT_TRUE(manual.cbwg->isEnabled());
    clickRadio(manual.rggrupp, 0);
    EXPECT_TRUE(manual.cbpg->isEnabled());
    EXPECT_FALSE(manual.cbwg->isEnabled());

    clickRadio(manual.Rgpmennyiseg, 0); // "Darab"
    QTest::mouseClick(manual.Btnmasol, Qt::LeftButton);
    // With "Darab", the 25 read for K1 lands as 2 in the partial summary, while K1's packing unit
    // is 10.
    EXPECT_EQ(partialRows(), (Counts{{"K1", 2}}));
    EXPECT_TRUE(manual.Btnmasol->isEnabled());
    // After the copy, the button is usable again and Pmasol is hidden.
    EXPECT_TRUE(manual.Pmasol->isHidden());

    // Replaces the file chooser, so the error list is written into the test folder without a
    // dialog.
    manual.chooseErrorFile = [this] { return std::optional(dir / "Hiba.txt"); };
    QTest::mouseClick(manual.BitBtn1, Qt::LeftButton);
    EXPECT_TRUE(std::filesystem::exists(dir / "Hiba.txt"));
    manual.accept();
}

} // namespace
