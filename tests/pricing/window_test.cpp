// The discount window, the customer picker and the fixed-price window on their real widgets,
// where they add to the conditions: the loaded name cleared by an edit in the grid, the group
// panel with the buttons it disables, the general percentages' exit rule, the search by name
// and the fixed prices edited in their list.
#include "pricing/windows/TFrmfix.h"
#include "pricing/windows/TFrmrabat.h"
#include "pricing/windows/Tfrmrvevok.h"
#include "pricing_fixture.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/dbnavigator.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using pricing::TFrmrabat;
using store::Value;

namespace {

// Processing the events lets the show-time handlers and focus changes finish before the test looks
// at focus or labels.
void showActive(QWidget& w) {
    w.show();
    QApplication::setActiveWindow(&w);
    w.activateWindow();
    QApplication::processEvents();
}

// ASCII characters go through keyClick with their key; other characters have no key code, so they
// are sent as text on an unknown key, which a line edit still inserts.
void typeText(QWidget* w, const QString& text) {
    for (QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(w, c.toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

class WindowTest : public pricingtest::PricingTest {
protected:
    // Any message the fixture did not expect to be shown fails the test.
    void SetUp() override {
        PricingTest::SetUp();
        messages.setFailureHandler([](const std::string& m) { ADD_FAILURE() << m; });
    }
    // The window gets no shell, and its conditions are passed to the fixture's attach before a
    // test uses them; the tests then read values through rab() and repriced.
    std::unique_ptr<TFrmrabat> discountWindow() {
        auto w = std::make_unique<TFrmrabat>(*dm, messages, nullptr);
        attach(w->conditions());
        return w;
    }
};

TEST_F(WindowTest, AnEditedDiscountClearsTheLoadedNameAndOkRepricesOnClosing) {
    // Each group also gets a mirror row with the negated code, so 5 and 6 give four rows, of which
    // the filtered grid lists two.
    groupWithMirror(5, 10, "Ollók", "05");
    groupWithMirror(6, 12, "Pántok", "06");
    auto w = discountWindow();
    // The loaded condition name is shown in Lbnev until a discount is edited.
    w->setConditionName("Régi Vevő Kft.");
    showActive(*w);
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Engedmény"));
    EXPECT_EQ(w->Lbnev->text(), QString::fromUtf8("Régi Vevő Kft."));
    EXPECT_TRUE(w->Cbszur->isChecked());
    EXPECT_EQ(w->DBGrid1->model()->rowCount(), 2); // the mirror rows are not listed
    EXPECT_EQ(w->I1->toolTip(), "krabat.xls");
    // it fits the smallest screen, and every entry field and list has a name
    EXPECT_LE(w->width(), 1024);
    EXPECT_LE(w->height(), 768);
    for (QWidget* field : w->findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(field) || qobject_cast<ui::DBGrid*>(field)) {
            EXPECT_FALSE(field->accessibleName().isEmpty()) << field->objectName().toStdString();
        }
    }

    ui::DBGrid* grid = w->DBGrid1;
    grid->setFocus();
    // Column 3 of the first row (group 5) is edited: F2 opens the editor, Ctrl+A selects the old
    // 10 so that "25" replaces it, and Return commits.
    grid->setCurrentIndex(grid->model()->index(0, 3));
    QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    typeText(editor, "25");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    // The value reaches rab(5) only when the cursor leaves the row; the grid then shows it with a
    // decimal comma as "25,00".
    QTest::keyClick(grid, Qt::Key_Down); // leaving the row posts it
    EXPECT_EQ(rab(5), 25);
    EXPECT_EQ(grid->model()->index(0, 3).data().toString(), "25,00");
    EXPECT_EQ(w->Lbnev->text(), "");

    // "Szűrés" off lists the mirrors too
    w->Cbszur->click();
    EXPECT_FALSE(w->Cbszur->isChecked());
    EXPECT_EQ(grid->model()->rowCount(), 4);

    // The mirror -5 takes the edited 25 only when OK closes the window, and repricing runs exactly
    // once.
    w->BitBtn1->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(rab(-5), 25);
    EXPECT_EQ(repriced, 1);
}

TEST_F(WindowTest, TheGroupPanelDisablesTheFourButtonsUntilItCloses) {
    auto w = discountWindow();
    showActive(*w);
    // These buttons stay disabled while the group panel is open, so no condition can be saved or
    // read with a half-made group.
    const std::vector<QPushButton*> four = {w->BitBtn2, w->BitBtn4, w->BitBtn5, w->BitBtn1};
    w->janygcsoportltrehozsa1->trigger();
    EXPECT_TRUE(w->GRPuj->isVisible());
    for (QPushButton* b : four) {
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    }
    EXPECT_EQ(w->Ekod->text(), "0");
    EXPECT_EQ(QApplication::focusWidget(), w->Ekod);
    // The "x" is dropped, so the field reads 200; that code is then rejected with the range
    // message and the focus goes back to Ekod.
    typeText(w->Ekod, "2x00"); // only digits and minus get through
    EXPECT_EQ(w->Ekod->text(), "200");
    w->Btnok->click();
    EXPECT_EQ(shown(), std::vector<std::string>{"Csoportkód 1 és 200 közé eshet!"});
    EXPECT_TRUE(w->GRPuj->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w->Ekod);

    // A valid code creates group 12 and its mirror -12, both with 0; the filtered grid lists only
    // 12.
    w->Ekod->setText("12");
    w->Enev->setText(QString::fromUtf8("Új csoport"));
    w->Eacs->setText("UJ");
    w->Btnok->click();
    EXPECT_TRUE(shown().empty());
    EXPECT_FALSE(w->GRPuj->isVisible());
    for (QPushButton* b : four) {
        EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
    }
    EXPECT_EQ(rab(12), 0);
    EXPECT_EQ(rab(-12), 0);
    EXPECT_EQ(w->DBGrid1->model()->rowCount(), 1);

    // "Tőlés" keeps the panel open; "Cancel" closes it
    w->janygcsoportltrehozsa1->trigger();
    w->Ekod->setText("12");
    w->Btntorles->click();
    EXPECT_TRUE(w->GRPuj->isVisible());
    EXPECT_FALSE(rab(12).has_value());
    w->btnmegse->click();
    EXPECT_FALSE(w->GRPuj->isVisible());
    for (QPushButton* b : four) {
        EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
    }
}

TEST_F(WindowTest, AnEmptiedPercentageBecomesZeroAndTheFocusGoesToOk) {
    // The stored 7.5 is shown as "7,5", and clicking the field puts the settings table into Edit.
    setTarolo("Grupp5", Value(7.5));
    auto w = discountWindow();
    showActive(*w);
    EXPECT_EQ(w->DBEdit1->accessibleName(), QString::fromUtf8("Felár (MTZ)"));
    EXPECT_EQ(w->DBEdit1->text(), "7,5");
    QTest::mouseClick(w->DBEdit1, Qt::LeftButton);
    EXPECT_EQ(dm->Tbltarol.state(), store::DataSetState::Edit);
    w->DBEdit1->setFocus();
    // The field is emptied and left; the empty value is posted as 0, the table returns to Browse,
    // and the focus moves to OK.
    QTest::keyClick(w->DBEdit1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w->DBEdit1, Qt::Key_Delete);
    w->DBEdit2->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(dm->Tbltarol.state(), store::DataSetState::Browse);
    EXPECT_EQ(dm->Tbltarol.fieldByName("Grupp5").asFloat(), 0);
    EXPECT_EQ(w->DBEdit1->text(), "0");
    EXPECT_EQ(QApplication::focusWidget(), w->BitBtn1);
}

TEST_F(WindowTest, ThePickerSearchesByNameAndOnlyOkChooses) {
    // Of the three names, only the second matches "ti", so the pick must end on 1002.
    addTo("vevo.db", {{"Vevokod", "1001"}, {"Vevonev", "Hajdú Ablakgyártó Kft."}});
    addTo("vevo.db", {{"Vevokod", "1002"}, {"Vevonev", "Tisza Nyílászáró Bt."}});
    addTo("vevo.db", {{"Vevokod", "1003"}, {"Vevonev", "Mecsek Ablak Zrt."}});
    pricing::Tfrmrvevok picker(*dm, messages);
    EXPECT_EQ(picker.windowTitle(), QString::fromUtf8("Vevök"));
    // The zero-delay timer fires once pick() waits for events, so the typing and the OK click
    // happen while the dialog is open.
    QTimer::singleShot(0, &picker, [&] {
        picker.Menev->setFocus();
        typeText(picker.Menev, "ti");
        picker.BitBtn1->click();
    });
    auto c = picker.pick();
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->code, "1002");
    EXPECT_EQ(c->name, "Tisza Nyílászáró Bt.");
    // back in the key order, still on the chosen customer
    EXPECT_EQ(dm->Tblvevo.indexFieldNames(), "");
    EXPECT_EQ(dm->Tblvevo.fieldByName("Vevokod").asString(), "1002");

    // Closing the dialog in any way but OK gives no customer.
    QTimer::singleShot(0, &picker, [&] { picker.reject(); });
    EXPECT_FALSE(picker.pick().has_value());

    // through "Beolvas": the picked customer's conditions
    writeBook(rabatDir() / "1002.xls", "rabat", {{T("PG"), T("rab")}, {N(5), N(11)}});
    groupWithMirror(5, 0, "Ollók", "05");
    auto w = discountWindow();
    w->conditions().pickCustomer = [] {
        return std::optional<pricing::Customer>({"1002", "Tisza Nyílászáró Bt."});
    };
    showActive(*w);
    w->BitBtn4->click();
    // Reading succeeds, then it reports that this customer has no fixed prices; the mirror -5 gets
    // 11, and the button stays enabled.
    EXPECT_EQ(shown(),
              (std::vector<std::string>{"Kondíció beolvasás sikeresen befejeződött!",
                                        "Tisza Nyílászáró Bt. vevőhöz nincs fix ár beállítva!"}));
    EXPECT_EQ(w->Lbnev->text(), QString::fromUtf8("Tisza Nyílászáró Bt."));
    EXPECT_TRUE(w->BitBtn4->isEnabled());
    EXPECT_EQ(rab(-5), 11);
}

TEST_F(WindowTest, FixedPricesAreEditedInTheirListAndZeroLeavesIt) {
    // Only the parts with a fixed price are listed, so two of the three rows appear.
    part("100001", 10, 5);
    part("100002", 20, 5);
    part("100003", 30, 5);
    setFpreis("100001", 8);
    setFpreis("100003", 25);
    pricing::TFrmfix fix(*dm, messages);
    showActive(fix);
    EXPECT_EQ(fix.windowTitle(), QString::fromUtf8("Fix árak"));
    ASSERT_EQ(fix.DBGrid1->model()->rowCount(), 2);
    ui::DBGrid* grid = fix.DBGrid1;
    grid->setFocus();
    // Column 2 of the first row (100001, fixed price 8) is set to 0; Ctrl+A makes the typed value
    // replace the old one.
    grid->setCurrentIndex(grid->model()->index(0, 2));
    QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    typeText(editor, "0");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // (the view commits an Enter in the next round)
    // The navigator's Post stores the 0, and a zero fixed price drops the part from the list,
    // leaving one row.
    EXPECT_TRUE(fix.DBNavigator1->run(ui::NavButton::Post));
    EXPECT_EQ(fpreis("100001"), 0);
    EXPECT_EQ(grid->model()->rowCount(), 1);
    // Closing the window also closes the fixed-price table.
    fix.BitBtn1->click();
    EXPECT_FALSE(dm->Tblfix.active());
}

} // namespace
