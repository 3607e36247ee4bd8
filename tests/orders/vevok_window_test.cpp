// The customers dialog on Qt's offscreen platform: the search that orders the shared cursor,
// a new customer typed in and posted, the key rules, the delete rules, export and import
// through the buttons, and the dialog's size and accessible names.
#include "customers_fixture.h"
#include "orders/customers.h"
#include "orders/windows/TFrmvevok.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/dbnavigator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using namespace orderstest;
using Strings = std::vector<std::string>;

namespace {

// Each character becomes a key click; ASCII goes through keyClick as a Latin-1 char, while
// accented letters such as "ő" or "é" cannot, so they are sent as a key event with Key_unknown
// that carries the character as its text.
void typeText(QWidget* w, const QString& text) {
    for (QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(w, c.toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

// Every test starts with three customers, coded 100, 20 and 3, and the cursor moved to the first
// row. The dialog is built on the fixture's data module and messages, then shown and activated so
// that focus and key events reach its widgets.
class VevokWindow : public CustomersTest {
protected:
    void SetUp() override {
        CustomersTest::SetUp();
        // A failure the message sink reports becomes a gtest failure, so an unexpected message
        // cannot pass silently.
        messages.setFailureHandler([](const std::string& m) { ADD_FAILURE() << m; });
        addCustomer({"100", "Kovács és Társa", "Eger", "", ""});
        addCustomer({"20", "Zöld Kft", "Győr", "96123456", ""});
        addCustomer({"3", "Alma Bt", "Pécs", "", ""});
        dm->Tblvevo.first();
        w = std::make_unique<orders::TFrmvevok>(*dm, messages, nullptr);
        // folders and desktop are assigned after construction; the fake desktop records the files
        // the dialog asks to open.
        w->folders = folders;
        w->desktop = &desktop;
        w->show();
        // The focus assertions in later tests need the dialog to be the active window, and
        // processEvents lets the show and activation take effect first.
        QApplication::setActiveWindow(w.get());
        w->activateWindow();
        QApplication::processEvents();
    }
    void TearDown() override {
        // The dialog is destroyed first, so it never outlives the data module and messages it was
        // constructed with, which belong to the base fixture.
        w.reset();
        CustomersTest::TearDown();
    }
    // Reads a field of the record under Tblvevo's cursor, which the dialog shares with the test.
    std::string current(const char* field = "Vevokod") {
        return dm->Tblvevo.fieldByName(field).asString();
    }

    FakeDesktop desktop;
    std::unique_ptr<orders::TFrmvevok> w;
};

// Besides the captions, this checks that the dialog fits 1024×768, that every label has a buddy,
// and that the navigator shows exactly these seven buttons in this order.
TEST_F(VevokWindow, ControlsCaptionsSizeAndAccessibleNames) {
    EXPECT_EQ(w->windowTitle().toStdString(), "Vevők");
    EXPECT_LE(w->width(), 1024);
    EXPECT_LE(w->height(), 768);
    EXPECT_LE(w->minimumSizeHint().width(), 1024);
    EXPECT_LE(w->minimumSizeHint().height(), 768);
    Strings headers;
    for (int c = 0; c < w->DbGvevo->model()->columnCount(); ++c) {
        headers.push_back(
            w->DbGvevo->model()->headerData(c, Qt::Horizontal).toString().toStdString());
    }
    EXPECT_EQ(headers, (Strings{"Vevő sz.", "Neve", "Város", "Telefon", "Fax"}));
    Strings labels;
    for (QLabel* l : {w->Lvkod, w->Lneve, w->LIsz, w->Lvaros, w->LUtca, w->Ltel, w->LFax}) {
        labels.push_back(l->text().toStdString());
        EXPECT_NE(l->buddy(), nullptr);
    }
    EXPECT_EQ(labels,
              (Strings{"Vevő sz.", "Neve", "Irányító sz.", "Város", "Utca", "Telefon", "Fax"}));
    Strings captions;
    for (QPushButton* b : {w->Btnuj, w->Btntorles, w->btnexcel, w->btnim, w->Btnbezar}) {
        captions.push_back(b->text().toStdString());
    }
    EXPECT_EQ(captions, (Strings{"&Új vevő", "&Töröl", "Excel-exp", "Import", "&Bezár"}));
    EXPECT_EQ(w->GrpKeres->title().toStdString(), "Keres");
    // Only line edits and the grid must carry an accessible name; the object name is printed when
    // one is missing.
    for (QWidget* input : w->findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(input) || qobject_cast<ui::DBGrid*>(input)) {
            EXPECT_FALSE(input->accessibleName().isEmpty()) << input->objectName().toStdString();
        }
    }
    EXPECT_EQ(
        w->DBNavvevo->visibleButtons(),
        (std::vector<ui::NavButton>{ui::NavButton::First, ui::NavButton::Prior, ui::NavButton::Next,
                                    ui::NavButton::Last, ui::NavButton::Edit, ui::NavButton::Post,
                                    ui::NavButton::Cancel}));
}

// Typing into either search box moves the data module's cursor, and the grid row and the bound
// edits follow it.
TEST_F(VevokWindow, SearchByCodeAndByNameMovesTheSharedCursor) {
    w->EVkkeres->setFocus();
    typeText(w->EVkkeres, "2");
    EXPECT_EQ(current(), "20");
    EXPECT_EQ(w->DbGvevo->currentIndex().row(), 1);
    EXPECT_EQ(w->DBEneve->text().toStdString(), "Zöld Kft");

    w->Enevkeres->setFocus();
    // Searching by name switches the table's index to Vevonev, so "ko" lands on Kovács, in row 1
    // of the order Alma, Kovács, Zöld.
    typeText(w->Enevkeres, "ko");
    EXPECT_EQ(current(), "100");
    EXPECT_EQ(dm->Tblvevo.indexFieldNames(), "Vevonev");
    EXPECT_EQ(w->DbGvevo->currentIndex().row(), 1) << "Alma, Kovács, Zöld";
    w->Enevkeres->clear();
    // With the name search cleared, the cursor goes to code 3, Alma Bt, the first row by name.
    EXPECT_EQ(current(), "3");
    w.reset();
    // The index set by the search stays on the shared table after the dialog is gone.
    EXPECT_EQ(dm->Tblvevo.indexFieldNames(), "Vevonev") << "the ordering outlives the dialog";
}

// The new-customer button puts the table into Insert and focuses the code edit; Return moves the
// focus on to the next edit in the order checked below.
TEST_F(VevokWindow, NewCustomerIsTypedInAndPostedWithTheKeyRules) {
    QTest::mouseClick(w->Btnuj, Qt::LeftButton);
    EXPECT_EQ(dm->Tblvevo.state(), store::DataSetState::Insert);
    ASSERT_EQ(QApplication::focusWidget(), w->DBEvkod);
    // Only digits reach the code field: "7x7" becomes "77".
    typeText(w->DBEvkod, "7x7");
    EXPECT_EQ(w->DBEvkod->text().toStdString(), "77") << "a letter is dropped";
    QTest::keyClick(w->DBEvkod, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w->DBEneve);
    typeText(w->DBEneve, "Új Ablak 2");
    QTest::keyClick(w->DBEneve, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w->DBEIsz);
    typeText(w->DBEIsz, "8000");
    QTest::keyClick(w->DBEIsz, Qt::Key_Return);
    typeText(w->DBEvaros, "Székesfehérvár");
    QTest::keyClick(w->DBEvaros, Qt::Key_Return);
    typeText(w->DBEUtca, "Fő u. 9");
    QTest::keyClick(w->DBEUtca, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w->DBEtel);
    // Worked example: "22 333-44a" shows as "22 33344" because the hyphen and the letter are not
    // taken. Backspace then drops the last 4, so "22 3334" is stored.
    typeText(w->DBEtel, "22 333-44a");
    EXPECT_EQ(w->DBEtel->text().toStdString(), "22 33344");
    QTest::keyClick(w->DBEtel, Qt::Key_Backspace);
    QTest::keyClick(w->DBEtel, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w->DBEFax);
    // The record is posted through the navigator, and the lines below check every typed field and
    // the message count on the stored row.
    ASSERT_TRUE(w->DBNavvevo->run(ui::NavButton::Post));
    EXPECT_EQ(customerField("77", "Vevonev"), "Új Ablak 2");
    EXPECT_EQ(customerField("77", "Isz"), "8000");
    EXPECT_EQ(customerField("77", "Varos"), "Székesfehérvár");
    EXPECT_EQ(customerField("77", "Utca"), "Fő u. 9");
    EXPECT_EQ(customerField("77", "Tel"), "22 3334");
    EXPECT_EQ(customerField("77", "ZOL"), "1");
    EXPECT_EQ(customerCount(), 4);
    EXPECT_EQ(messages.count(), 0u);
}

// Customer 20 has an order header. After the scripted yes to the question, the delete is refused
// with a second message, and the record stays.
TEST_F(VevokWindow, DeleteFollowsTheDataModulesRules) {
    addOrderHeader("20");
    ASSERT_TRUE(dm->Tblvevo.locate("Vevokod", store::Value("20")));
    messages.answerYes();
    QTest::mouseClick(w->Btntorles, Qt::LeftButton);
    EXPECT_EQ(messages.texts(),
              (Strings{"Biztos törölni akarja?", "Nem törölhető, hivatozási kapcsolat miatt!"}));
    EXPECT_EQ(customerField("20", "Vevonev"), "Zöld Kft");

    // a customer without orders goes, after the question
    messages.clear();
    ASSERT_TRUE(dm->Tblvevo.locate("Vevokod", store::Value("3")));
    messages.answerYes();
    QTest::mouseClick(w->Btntorles, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), Strings{"Biztos törölni akarja?"});
    EXPECT_EQ(customerField("3", "Vevonev"), "<none>");
    EXPECT_EQ(customerCount(), 2);
}

// Export writes text/Vevo_db_exp.csv, hands it once to the desktop to open, and leaves the
// progress bar at 0; the opened file is then removed.
TEST_F(VevokWindow, ExportAndImportThroughTheButtons) {
    QTest::mouseClick(w->btnexcel, Qt::LeftButton);
    EXPECT_EQ(messages.count(), 0u);
    ASSERT_TRUE(fs::exists(dir / "text" / "Vevo_db_exp.csv"));
    ASSERT_EQ(desktop.opened.size(), 1u);
    EXPECT_EQ(w->Progolvas->value(), 0);
    std::error_code ec;
    fs::remove(desktop.opened[0], ec);

    // a failed copy leaves the button usable
    writeWorkbook({titles(), {n(20), t("Zöld és Társa"), t(""), t(""), t("")}}, "Munka1");
    QTest::mouseClick(w->btnim, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), Strings{orders::kCheckPath});
    EXPECT_TRUE(w->btnim->isEnabled());
    messages.clear();
    writeWorkbook({titles(), {n(20), t("Zöld és Társa"), t(""), t(""), t("")}});
    QTest::mouseClick(w->btnim, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), Strings{orders::kImportDone});
    // The name comes from the workbook, while the stored phone survives the import.
    EXPECT_EQ(customerField("20", "Vevonev"), "Zöld és Társa");
    EXPECT_EQ(customerField("20", "Tel"), "96123456");
    EXPECT_TRUE(w->btnim->isEnabled());
}

// Typing over the selected city puts the current record, code 100, into edit; closing the dialog
// posts it.
TEST_F(VevokWindow, ClosingKeepsAnEditAndDropsAnEmptyNewCustomer) {
    w->DBEvaros->setFocus();
    w->DBEvaros->selectAll();
    typeText(w->DBEvaros, "Miskolc"); // the first letter starts the edit and stays
    EXPECT_EQ(w->DBEvaros->text().toStdString(), "Miskolc");
    QTest::mouseClick(w->Btnbezar, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(customerField("100", "Varos"), "Miskolc");

    w->show();
    // A new customer with nothing typed in is dropped on close: the table is back in Browse, the
    // count is still 3, and no message is shown.
    QTest::mouseClick(w->Btnuj, Qt::LeftButton);
    QTest::mouseClick(w->Btnbezar, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(dm->Tblvevo.state(), store::DataSetState::Browse);
    EXPECT_EQ(customerCount(), 3);
    EXPECT_EQ(messages.count(), 0u);
}

} // namespace
