// The part search, the foreign parts and the part-group selection on their real widgets: typing
// moves the price list, "Ok" writes the chosen code into the caller's list and onto the
// clipboard, prices follow "Ár látható", the preferred field is stored; the foreign list is
// merged by its button; the part-group conditions run and fill the partial summary for print.
#include "pricing/windows/TFrmimport.h"
#include "pricing/windows/TFrmkeres.h"
#include "pricing/windows/TFrmsql.h"
#include "pricing_fixture.h"
#include "ui/dbgrid.h"
#include "ui/radio_group.h"
#include "ui/shell.h"
#include "ui/status_bar.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using pricing::SearchMode;
using pricing::TFrmkeres;
using store::Value;

namespace {

// Gives the windows the fixture's registry and a program-values record that each test may change
// before it builds a window.
class TestShell : public ui::Shell {
public:
    // Only the pointer is kept; the fixture owns the registry, so it must outlive the shell.
    explicit TestShell(store::Registry* reg) : reg_(reg) {}
    store::Registry* Regnyitas() override { return reg_; }
    const store::ProgramValues& values() const override { return values_; }
    // Public so that a test can set fields such as Nyelvindex; values() returns a reference to
    // this member, so the window reads whatever the test stored.
    store::ProgramValues values_;

private:
    store::Registry* reg_;
};

// The events are processed so that the show-time handlers and focus changes have already run when
// the test asserts on focus, columns or index fields.
void showActive(QWidget& w) {
    w.show();
    QApplication::setActiveWindow(&w);
    w.activateWindow();
    QApplication::processEvents();
}

class SearchWindowTest : public pricingtest::PricingTest {
protected:
    // Any message the fixture did not expect to be shown becomes a test failure.
    void SetUp() override {
        PricingTest::SetUp();
        messages.setFailureHandler([](const std::string& m) { ADD_FAILURE() << m; });
        shell = std::make_unique<TestShell>(registry.get());
        // Three parts with distinct codes and carton codes; the groups 5 and 44 match the
        // part-group rows of the selection test, while group 100 matches none of them.
        entry("100", "Z-9", "Zár", "Broasca", 5, "K100");
        entry("200", "A-1", "Olló", "Foarfeca", 44, "K200");
        entry("300", "M-5", "Pánt", "Balama", 100, "K300");
    }
    void entry(const char* bsnr, const char* artikel, const char* hu, const char* ro, int grupp,
               const char* bsnr2) {
        // Every row gets the same PREIS of 2.5, so the tests tell rows apart by their codes and
        // names alone.
        addTo("arlista.db", {{"BSNR", bsnr},
                             {"BSNR2", bsnr2},
                             {"ARTIKEL", artikel},
                             {"BEZEICHN", hu},
                             {"ROMAN", ro},
                             {"Grupp", grupp},
                             {"PREIS", 2.5}});
    }
    // The cursor position of the price list, which is how the tests see where the typed search
    // moved to.
    std::string current() { return dm->Tblarlista.fieldByName("BSNR").asString(); }
    std::unique_ptr<TestShell> shell;
};

TEST_F(SearchWindowTest, TypingAndOkWriteTheCartonCodeIntoANewPartialRow) {
    // A partial row that already exists, so the test can check that "Ok" adds a row beside it
    // rather than changing it.
    add(dm->Tblreszossz, {{"BSNR", "100"}, {"Darab", 4}});
    TFrmkeres w(*dm, messages, shell.get());
    ASSERT_TRUE(w.search().prepareFromList(SearchMode::Partial, true));
    showActive(w);
    EXPECT_TRUE(w.MEBSNR->hasFocus()); // the article code is preferred by default
    // Typing "2" in the article code field moves to the 200 row, which is record 2 of 3 in the
    // status bar.
    QTest::keyClicks(w.MEBSNR, "2");
    EXPECT_EQ("200", current());
    EXPECT_EQ(" Aktuális rekord: 2", w.stbar->panelText(2).toStdString());
    EXPECT_EQ(" Rekordok száma: 3", w.stbar->panelText(1).toStdString());
    // With radio item 1, the row is written with the carton code K200 and a quantity of 1, while
    // the clipboard still gets the article code 200.
    w.rgbeszur->setItemIndex(1);
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ((std::map<std::string, int64_t>{{"100", 4}, {"K200", 1}}), partial());
    EXPECT_EQ("200", QGuiApplication::clipboard()->text().toStdString());
}

TEST_F(SearchWindowTest, LookUpWritesNothingAndTheNameFieldFollowsTheLanguage) {
    shell->values_.Nyelvindex = 2;
    add(dm->Tblreszossz, {{"BSNR", "100"}, {"Darab", 4}});
    TFrmkeres w(*dm, messages, shell.get());
    // The mode is set directly, without prepareFromList, so the window is not tied to any list
    // row.
    w.search().keresmod = SearchMode::LookUp;
    showActive(w);
    // Focusing the name field with Nyelvindex 2 switches the price list's index to ROMAN, so "bal"
    // finds Balama, the 300 row.
    w.Mneve->setFocus();
    QApplication::processEvents();
    EXPECT_EQ("ROMAN", dm->Tblarlista.indexFieldNames());
    // The field is cleared first so that "bal" is the whole search text.
    w.Mneve->clear();
    QTest::keyClicks(w.Mneve, "bal");
    EXPECT_EQ("300", current());
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    // In LookUp mode "Ok" leaves the partial list as it was and only copies the code to the
    // clipboard.
    EXPECT_EQ((std::map<std::string, int64_t>{{"100", 4}}), partial());
    EXPECT_EQ("300", QGuiApplication::clipboard()->text().toStdString());
}

TEST_F(SearchWindowTest, PricesFollowTheSettingAndThePreferredFieldIsStored) {
    TFrmkeres w(*dm, messages, shell.get());
    bool visible = false;
    // The lambda reads `visible` by reference, so flipping it between two shows changes whether
    // the price columns 4 and 5 are hidden.
    w.pricesVisible = [&] { return visible; };
    showActive(w);
    EXPECT_TRUE(w.DGridAr->isColumnHidden(4));
    EXPECT_TRUE(w.DGridAr->isColumnHidden(5));
    // Choosing the article code as the preferred field stores 0 under "fokus"; on the next show
    // that action is checked, Meartikel has the focus and the index is ARTIKEL.
    w.Artikel1->trigger();
    EXPECT_EQ(0, registry->readInteger("fokus"));
    // The window is closed so that the second showActive runs the show-time setup again.
    w.BtnMegsemClick();
    visible = true;
    showActive(w);
    EXPECT_FALSE(w.DGridAr->isColumnHidden(4));
    EXPECT_TRUE(w.Artikel1->isChecked());
    EXPECT_TRUE(w.Meartikel->hasFocus());
    EXPECT_EQ("ARTIKEL", dm->Tblarlista.indexFieldNames());
    w.BtnMegsemClick();
}

TEST_F(SearchWindowTest, ChangeOfAnOrderRowThenMegsemLeavesItAsItWas) {
    add(dm->tblkigyujt, {{"BSNR", "100"}, {"Darab", 4}});
    TFrmkeres w(*dm, messages, shell.get());
    // The order row's code 100 is put into the search field when the window opens.
    ASSERT_TRUE(w.search().prepareFromList(SearchMode::Order, false));
    showActive(w);
    EXPECT_EQ("100", w.MEBSNR->text().toStdString()); // the row's code is handed over
    // Typing "X" starts an edit, and "Mégse" (BitBtn2) must return the table to Browse with the
    // row still 100 with quantity 4.
    QTest::keyClicks(w.MEBSNR, "X");
    QTest::mouseClick(w.BitBtn2, Qt::LeftButton);
    EXPECT_EQ(store::DataSetState::Browse, dm->tblkigyujt.state());
    EXPECT_EQ((std::map<std::string, int64_t>{{"100", 4}}), order());
}

TEST_F(SearchWindowTest, PartGroupSelectionSelectsAndPrintsThePartialList) {
    // Groups 5 and 44 are in the group table, so both Zár and Olló can be selected by group; the
    // name condition "%O%" on the Hungarian name leaves Olló alone.
    addTo("csoport.db", {{"PG", 5}, {"WG", 50}});
    addTo("csoport.db", {{"PG", 44}, {"WG", 60}});
    pricing::TFrmsql w(*dm, messages, shell.get());
    std::vector<bool> printed;
    // Each print request records its flag here, so an empty vector means nothing was printed.
    w.printList = [&](bool print) { printed.push_back(print); };
    showActive(w);
    EXPECT_FALSE(w.BTnnyomtat->isEnabled());
    w.CBmezo11->setCurrentIndex(2); // Megnevezés (Magyar)
    w.e1->setText("%O%");
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    EXPECT_EQ("Kiválasztott recordok száma: 1", w.sb->panelText(1).toStdString());
    EXPECT_EQ(1, w.DBGrid1->model()->rowCount());
    EXPECT_TRUE(w.BTnnyomtat->isEnabled());

    // Answering No prints nothing, and it disables printing again until the next selection while
    // leaving "Mégse" enabled.
    messages.answerNo();
    QTest::mouseClick(w.BTnnyomtat, Qt::LeftButton);
    EXPECT_TRUE(printed.empty());
    EXPECT_FALSE(w.BTnnyomtat->isEnabled());
    EXPECT_TRUE(w.btnmegse->isEnabled());

    // The row 100 is added before the second selection; the partial list then holds only the
    // selected 200 with a quantity of 1, so the selection replaces its contents.
    add(dm->Tblreszossz, {{"BSNR", "100"}, {"Darab", 4}});
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    messages.answerYes();
    QTest::mouseClick(w.BTnnyomtat, Qt::LeftButton);
    EXPECT_EQ(std::vector<bool>{true}, printed);
    EXPECT_EQ((std::map<std::string, int64_t>{{"200", 1}}), partial());
}

TEST_F(SearchWindowTest, ForeignPartsMergeByTheirButton) {
    pricing::TFrmimport w(*dm, messages, shell.get());
    showActive(w);
    // The foreign row is added after the window is shown, and its name and price differ from the
    // price list's 100 row (Zár, 2.5).
    add(dm->Tblimport, {{"Bsnr", "100"},
                        {"bsnr2", "K1"},
                        {"artikel", "A"},
                        {"Megnevezes", "Idegen"},
                        {"rabatt", 7},
                        {"pe", 1},
                        {"kpe", 1},
                        {"preis", 9.5},
                        {"kpreis", 0.0},
                        {"Nemet", "N"},
                        {"Szerb", "S"}});
    QTest::mouseClick(w.btninport, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    dm->Tblarlista.open();
    // Finding Idegen and 9.5 on the 100 row shows that the merge overwrote the existing part
    // instead of adding a second one.
    ASSERT_TRUE(dm->Tblarlista.locate("BSNR", Value("100")));
    EXPECT_EQ("Idegen", dm->Tblarlista.fieldByName("BEZEICHN").asString());
    EXPECT_DOUBLE_EQ(9.5, dm->Tblarlista.fieldByName("PREIS").asFloat());
}

} // namespace
