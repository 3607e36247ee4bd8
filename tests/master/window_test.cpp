// The maintenance dialog, its tools, the print selections and the profile windows on their real
// widgets: a module's size range edited in "&Modul" changes what the next collection gives, the
// set tab's lists, the key rule, the alias filter, the price list's colours, the copy dialogs,
// the profile sheet and the profile change of the order summary.
#include "calc/windows/TFrmprofil.h"
#include "calc/windows/Tfrmconvertal.h"
#include "master/report_selection.h"
#include "master/windows/TFrmRendezes.h"
#include "master/windows/TPDlkarbantart.h"
#include "master/windows/Tfrmgmasol.h"
#include "master/windows/Tfrmmasolmod.h"
#include "master/windows/report_dialogs.h"
#include "master_fixture.h"
#include "reports/engine/layout.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/dblookup.h"
#include "ui/dbnavigator.h"
#include "ui/radio_group.h"
#include "ui/status_bar.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using mastertest::MasterTest;
using store::Value;

namespace {

// Lays the report out with a FixedFontMetrics instance and returns the paged document whose named
// text items the print tests read back.
reports::engine::Document layout(const reports::engine::Report& r) {
    reports::engine::FixedFontMetrics m;
    return reports::engine::layoutReport(r, m);
}

// Showing alone is not enough for the key tests: the window must also be active, or setFocus gives
// no focus and QTest key clicks reach no child. Pending events are run so that activation has
// taken effect before the caller goes on.
void showActive(QWidget& w) {
    w.show();
    QApplication::setActiveWindow(&w);
    w.activateWindow();
    QApplication::processEvents();
}

// Sends one key click per character through the widget's own key handling, so input rules such as
// dropping small letters act as they would on real typing. Characters outside Latin-1 become 0
// through toLatin1 and are not typed as themselves.
void typeInto(QWidget* w, const QString& text) {
    w->setFocus();
    QApplication::processEvents();
    for (QChar c : text) {
        QTest::keyClick(w, c.toLatin1());
    }
}

// Chooses the entry with this key in a lookup box, as a click in its list does.
void choose(ui::DBLookupComboBox* box, const Value& key) {
    // Goes through the box's key list and stops at the first equal key. The activated signal is
    // emitted by hand because setCurrentIndex alone does not emit it, and the dialogs react to
    // activated.
    const auto& keys = box->keys();
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == key) {
            box->setCurrentIndex(static_cast<int>(i));
            emit box->activated(static_cast<int>(i));
            return;
        }
    }
    // With no equal key the box is left as it was; the test is marked failed but goes on.
    ADD_FAILURE() << "no such entry";
}

class WindowTest : public MasterTest {
protected:
    // Each failure message from messages becomes a gtest failure. The data are two types, codes 5
    // and 12; set 5 and set 1212 from the scissors and lock modules; and one part record for each
    // of the three part numbers, which the price list shows as three records.
    void SetUp() override {
        MasterTest::SetUp();
        messages.setFailureHandler([](const std::string& m) { ADD_FAILURE() << m; });
        type(1, 5, "Bukó-nyíló");
        type(2, 12, "Kétszárnyú");
        moduleName("OL01", "Olló");
        moduleName("ZR01", "Zár");
        setRow(5, "OL01", 1);
        setRow(5, "ZR01", 0);
        // Set 1212 gets ZR01 before OL01. Its last values, 5 and 3, are what the set tab later
        // shows as "05  23/15" and "03".
        setRow(1212, "ZR01", 0, 1, 5);
        setRow(1212, "OL01", 1, 1, 3);
        // The scissors split by width at 799/800: a window 850 wide takes only OLLO-L until the
        // short range is widened.
        moduleRow("OL01", "OLLO-S", 300, 799);
        moduleRow("OL01", "OLLO-L", 800, 1600);
        moduleRow("ZR01", "ZAR-1");
        for (const char* p : {"OLLO-S", "OLLO-L", "ZAR-1"}) {
            part(p, 10, 1);
        }
    }
    // The opening is prepared before the dialog is built. Its hooks are replaced: closing through
    // the settings counts up applied, and the price visibility reads and writes priceShown, so a
    // test sets the starting state and sees what Carlat does.
    std::unique_ptr<master::TPDlkarbantart> dialog() {
        master::Maintenance::prepareOpening(*dm);
        auto d = std::make_unique<master::TPDlkarbantart>(*dm, *rules, messages, nullptr);
        d->applySettings() = [this] { ++applied; };
        d->setPriceVisible = [this](bool on) { priceShown = on; };
        d->priceVisible = [this] { return priceShown; };
        return d;
    }
    // Relinks the set table to the settings record, as the set command does, then collects a type
    // 5 window of this width and height 1200, expecting success.
    std::map<std::string, int64_t> collected(int width) {
        dm->Tblgarnitur.setMasterSource(&dm->Tbltarol, "vezkod");
        calc::Window w = window(5, width, 1200);
        EXPECT_TRUE(collect(w));
        return partial();
    }
    // Number of applySettings calls.
    int applied = 0;
    // The state behind both price visibility hooks.
    bool priceShown = false;
};

} // namespace

TEST_F(WindowTest, TheDialogOpensOnThePriceListAndClosesThroughTheSettings) {
    // True before opening, so Carlat has to start checked.
    priceShown = true;
    auto d = dialog();
    showActive(*d);
    EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Karbantartás"));
    QStringList tabs;
    for (int i = 0; i < d->PgCkarbantart->count(); ++i) {
        tabs << d->PgCkarbantart->tabText(i);
    }
    EXPECT_EQ(tabs,
              (QStringList{"Típus", "&Garnitur", "&Modul", "&Törzsadat", "Modul&név", "Profil"}));
    EXPECT_EQ(d->PgCkarbantart->currentWidget(), d->TabTorzs);
    EXPECT_EQ(d->StbGar->panelText(1), QString::fromUtf8("  Record szám: 3"));
    EXPECT_TRUE(d->Carlat->isChecked());
    EXPECT_TRUE(d->cbrakerd->isChecked());
    // the price list's file commands and the dialogs not given are there, disabled
    for (QWidget* w : std::initializer_list<QWidget*>{d->BitBtn10, d->BitBtn15, d->BitBtn16,
                                                      d->BitBtn17, d->Btnsuly, d->Ccsop, d->BitBtn8,
                                                      d->BitBtn9, d->Btnvalt}) {
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    }
    // it fits the smallest screen, and every entry field, list and grid has a name
    EXPECT_LE(d->frameGeometry().width(), 1024);
    EXPECT_LE(d->frameGeometry().height(), 768);
    // Line edits inside combo boxes are skipped, as the combo box itself is checked. A field
    // counts as named by an accessible name or by being some label's buddy.
    for (QWidget* field : d->findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(field) || qobject_cast<QComboBox*>(field) ||
            qobject_cast<ui::DBGrid*>(field)) {
            if (qobject_cast<QComboBox*>(field->parentWidget())) {
                continue; // a combo box's own line edit
            }
            bool named = !field->accessibleName().isEmpty();
            for (QLabel* l : d->findChildren<QLabel*>()) {
                named = named || l->buddy() == field;
            }
            EXPECT_TRUE(named) << field->objectName().toStdString();
        }
    }
    // Unchecking Carlat reaches the setPriceVisible hook with false.
    d->Carlat->setChecked(false);
    EXPECT_FALSE(priceShown);
    // Closing through Bezar runs applySettings once and clears maintenanceActive.
    d->Bezar.front()->click();
    EXPECT_EQ(applied, 1);
    EXPECT_FALSE(rules->state.maintenanceActive);
}

// What the dialog changes is what the next collection works with.
TEST_F(WindowTest, AModulesSizeRangeEditedInTheDialogChangesTheCollectedPart) {
    // 850 lies only in OLLO-L's range, 800 to 1600.
    EXPECT_EQ(collected(850), (std::map<std::string, int64_t>{{"OLLO-L", 1}, {"ZAR-1", 1}}));
    auto d = dialog();
    showActive(*d);
    d->PgCkarbantart->setCurrentWidget(d->Tabmodul);
    // The search on "Oll" moves the settings record to OL01, whose name is "Olló", and the grid
    // shows its two rows.
    typeInto(d->ekeres, "Oll");
    EXPECT_EQ(dm->Tbltarol.fieldByName("Modulkod").asString(), "OL01");
    EXPECT_EQ(d->DBEMkod->text(), "OL01");
    EXPECT_EQ(d->DBGridModul->model()->rowCount(), 2);
    // the short scissors now reach to 900: a window of 850 takes both
    d->DBGridModul->moveHandleTo(1);
    // Guards the row order before the edit: row 1 must be OLLO-S, whose maximum is about to
    // change.
    ASSERT_EQ(dm->Tblmodulkarb.fieldByName("BSNR").asString(), "OLLO-S");
    d->DBEMax->setFocus();
    // Selecting all makes "900" replace 799 rather than be added to it.
    d->DBEMax->selectAll();
    typeInto(d->DBEMax, "900");
    d->DBEDb->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(d->DBNavModul->run(ui::NavButton::Post));
    // The edited row reaches collection only after the dialog has closed and afterClosing has run.
    // Then 850 falls within both 300–900 and 800–1600.
    d->Bezar.front()->click();
    master::Maintenance::afterClosing(*dm);
    EXPECT_EQ(collected(850),
              (std::map<std::string, int64_t>{{"OLLO-L", 1}, {"OLLO-S", 1}, {"ZAR-1", 1}}));
}

TEST_F(WindowTest, TheSetTabShowsTheChosenSetWithItsLists) {
    // Kod 12 makes set 12 the current set on opening. The set codes in these tests fit
    // material×1000 + hinge×100 + type: hidden hinge 2 and wood 1 give 1000 + 200 + 12 = 1212.
    setTarolo("Kod", Value(12));
    auto d = dialog();
    showActive(*d);
    d->PgCkarbantart->setCurrentWidget(d->Tabgarnitur);
    EXPECT_EQ(d->maintenance().Aktgarkod(), 12);
    d->Cbpant->setCurrentIndex(2);  // "Rejtett"
    d->Cbanyag->setCurrentIndex(1); // "Fa"
    EXPECT_EQ(d->maintenance().Aktgarkod(), 1212);
    ASSERT_EQ(d->DBGridMod->model()->rowCount(), 2);
    // the rows in the order of their set code: OL01 (Getriebe 3), then ZR01 (Getriebe 5)
    d->DBGridMod->moveHandleTo(0);
    EXPECT_EQ(d->cmbgetriebe->currentText(), "03");
    EXPECT_EQ(d->Cmbm_fugg->currentText(), QString::fromUtf8("Szélesség"));
    d->DBGridMod->moveHandleTo(1);
    EXPECT_EQ(d->cmbgetriebe->currentText(), "05  23/15");
    EXPECT_EQ(d->Cmbm_fugg->currentText(), QString::fromUtf8("Független"));
    // a choice in the list writes the row
    d->cmbgetriebe->setCurrentIndex(2);
    emit d->cmbgetriebe->activated(2);
    ASSERT_TRUE(d->DBNavGar->run(ui::NavButton::Post));
    EXPECT_EQ(rowsOf("garnitura.DB").back(), "1212|ZR01|0|1|6");

    // the key rule: Enter moves on without a beep, a small letter is dropped, a capital taken
    d->DBEMdb->setFocus();
    QApplication::processEvents();
    // Enter in DBEMdb must move focus to another widget.
    QTest::keyClick(d->DBEMdb, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), d->DBEMdb);
    d->PgCkarbantart->setCurrentWidget(d->TabTorzs);
    d->EAcs->clear();
    // Of "aA-1" the small a is dropped and the rest kept.
    typeInto(d->EAcs, "aA-1");
    EXPECT_EQ(d->EAcs->text(), "A-1");
    d->Bezar.front()->click();
}

TEST_F(WindowTest, TheAliasFilterAndThePriceListsColours) {
    // Only group 44 has an alias, VAS. The extra parts bring groups -3, 44 and 0 beside the group
    // 1 parts of SetUp.
    addTo("rabat.db", {{"PG", 44}, {"Rab", 5.0}, {"alias", "VAS"}});
    part("NEG-1", 1, -3);
    part("KIEM-1", 1, 44);
    part("NULL-1", 1, 0);
    auto d = dialog();
    showActive(*d);
    // an alias no group has: group 0
    d->EAcs->setText("XYZ");
    // "XYZ" matches no alias, so group 0 is filtered and only NULL-1 remains.
    d->Cbszuresa->click();
    EXPECT_EQ(d->EACSOP->text(), "0");
    EXPECT_EQ(d->StbGar->panelText(1), QString::fromUtf8("  Record szám: 1"));
    d->EAcs->setText("VAS");
    // The filter takes the new alias only when switched on again: VAS gives group 44, which holds
    // only KIEM-1.
    d->Cbszuresa->click(); // off
    d->Cbszuresa->click(); // on again
    EXPECT_EQ(d->EACSOP->text(), "44");
    EXPECT_EQ(dm->Tblarlista.recordCount(), 1);
    // leaving the tab removes the filter
    d->PgCkarbantart->setCurrentWidget(d->Tabmodnev);
    EXPECT_FALSE(dm->Tblarlista.filtered());
    EXPECT_FALSE(d->Cbszuresa->isChecked());
    d->PgCkarbantart->setCurrentWidget(d->TabTorzs);

    // the part of group 44 on the input fields' colour, that of a negative group in red (the
    // current row elsewhere, so that neither is highlighted)
    ASSERT_TRUE(dm->Tblarlista.locate("BSNR", Value("NULL-1")));
    d->resize(1000, 700);
    QApplication::processEvents();
    const QImage shot = d->DBGridTorzs->viewport()->grab().toImage();
    // Finds the row whose first column holds this part number and returns its cell rectangle, or
    // an empty rectangle when none does, which fails the validity check below.
    auto cell = [&](const char* bsnr) {
        const auto* model = d->DBGridTorzs->dataModel();
        for (int r = 0; r < model->rowCount(); ++r) {
            if (model->index(r, 0).data().toString() == bsnr) {
                return d->DBGridTorzs->visualRect(model->index(r, 0));
            }
        }
        return QRect();
    };
    const QRect highlighted = cell("KIEM-1");

    ASSERT_TRUE(highlighted.isValid());
    // Samples three pixels in from the cell's right edge at mid height.
    EXPECT_EQ(shot.pixelColor(highlighted.right() - 3, highlighted.center().y()),
              QColor(0xBB, 0xCC, 0xD9));
    const QRect negative = cell("NEG-1");
    // Any strongly red pixel anywhere in NEG-1's cell counts.
    bool red = false;
    for (int x = negative.left(); x < negative.right(); ++x) {
        for (int y = negative.top(); y < negative.bottom(); ++y) {
            const QColor c = shot.pixelColor(x, y);
            red = red || (c.red() > 180 && c.green() < 90 && c.blue() < 90);
        }
    }
    EXPECT_TRUE(red);
    // For a column named "Grupp" the value -3 gives the normal look, though the part number cell
    // of that row is red.
    EXPECT_EQ(master::priceCellLook("Grupp", -3), master::CellLook::Normal);
    d->Bezar.front()->click();
}

TEST_F(WindowTest, TheNewPartNumberIsTakenInCapitalsIntoBothFields) {
    auto d = dialog();
    showActive(*d);
    d->PgCkarbantart->setCurrentWidget(d->Tabmodul);
    // "Z" finds ZR01. The insert button then puts focus on the part number field.
    typeInto(d->ekeres, "Z");
    d->BtnInsertAlk->click();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), d->DBEBSNR);
    // Keys go straight to DBEBSNR. Once focus leaves, both number fields show the number in
    // capitals and the new row's range is 0 to 0.
    for (QChar c : QString("abc-1")) {
        QTest::keyClick(d->DBEBSNR, c.toLatin1());
    }
    d->DBEMin->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(d->DBEBSNR->text(), "ABC-1");
    EXPECT_EQ(d->DBEdit6->text(), "ABC-1");
    EXPECT_EQ(d->DBEMin->text(), "0");
    EXPECT_EQ(d->DBEMax->text(), "0");
    ASSERT_TRUE(d->DBNavModul->run(ui::NavButton::Post));
    // "BSNR (OK)" over a filled number: Cancel keeps it
    d->MEbsnr2->setFocus();
    QApplication::processEvents();
    d->MEbsnr2->setText("ZAR");
    messages.answerCancel();
    d->BtnElfogad->click();
    EXPECT_EQ(dm->Tblmodulkarb.fieldByName("BSNR").asString(), "ABC-1");
    d->DBNavModul->run(ui::NavButton::Cancel);
    d->Bezar.front()->click();
}

TEST_F(WindowTest, TheToolsCopyASetAndAModuleAndRenumberTheTypes) {
    auto d = dialog();
    showActive(*d);
    setTarolo("Kod", Value(5));
    master::Tfrmgmasol copy(*dm, *rules, messages, nullptr);
    showActive(copy);
    EXPECT_EQ(copy.windowTitle(), QString::fromUtf8("Garnitúra másolása"));
    // Choosing type 12 in the target list writes 12 into Vezkod. Hinge index 1 with the material
    // left at 0 gives target set 0×1000 + 1×100 + 12 = 112.
    choose(copy.Dbltip, Value(12));
    EXPECT_EQ(dm->Tbltarol.fieldByName("Vezkod").asInteger(), 12);
    copy.cbpant2->setCurrentIndex(1);
    messages.answerOk();
    copy.BitBtn1->click();
    EXPECT_EQ(shown(), std::vector<std::string>{"Garnitura létrehozható?"});
    // The four SetUp rows plus set 5's two rows copied as set 112.
    EXPECT_EQ(rowsOf("garnitura.DB").size(), 6u);
    EXPECT_EQ(rowsOf("garnitura.DB")[2], "112|OL01|1|1|1");
    copy.close();

    master::Tfrmmasolmod modules(*dm, messages, nullptr);
    // ZR01 is the source module; the target chosen below goes into Nev.
    setTarolo("Modulkod", Value("ZR01"));
    moduleName("UJ01", "Új modul");
    showActive(modules);
    choose(modules.DBLookupComboBox2, Value("UJ01"));
    EXPECT_EQ(dm->Tbltarol.fieldByName("Nev").asString(), "UJ01");
    // UJ01 has no rows, so the copy runs and the dialog hides. ZAR-1 arrives with the 0 to 0 range
    // it had in ZR01.
    modules.BitBtn1->click();
    EXPECT_FALSE(modules.isVisible());
    EXPECT_EQ(rowsOf("modul.DB")[2], "UJ01|ZAR-1|0|0|0|0|1|ZAR-1");

    master::TFrmRendezes sort(*dm, messages, nullptr);
    showActive(sort);
    sort.Edit1->clear();
    // The x is refused, leaving "10" as the start value.
    typeInto(sort.Edit1, "1x0");
    EXPECT_EQ(sort.Edit1->text(), "10");
    sort.Edit2->clear();
    typeInto(sort.Edit2, "5");
    sort.Button1->click();
    // Start 10 and step 5 give the two types, in their order, 10 and 15.
    EXPECT_EQ(rowsOf("tipus.DB"),
              (std::vector<std::string>{"10|5|Bukó-nyíló|300|1600|300|2400|||2||",
                                        "15|12|Kétszárnyú|300|1600|300|2400|||2||"}));
    d->Bezar.front()->click();
}

TEST_F(WindowTest, ThePrintSelectionsPrintTheChosenSetAndModules) {
    setRow(1112, "OL01", 1);
    setTarolo("Kod", Value(12));
    master::TFrmgarnitur sets(*dm, messages, nullptr);
    std::vector<std::string> printed;
    bool wasPrint = false;
    // The output hook takes the report in place of real output: it records whether printing was
    // asked for and collects both code and name texts from the laid out pages. Returning true
    // reports success.
    sets.reportOutput = [&](reports::engine::Report& r, bool print) {
        wasPrint = print;
        const auto doc = layout(r);
        for (const auto& page : doc.pages) {
            for (const auto* t : page.texts("QRDBText1")) {
                printed.push_back(t->text);
            }
            for (const auto* t : page.texts("QRDBText2")) {
                printed.push_back(t->text);
            }
        }
        return true;
    };
    showActive(sets);
    EXPECT_EQ(sets.RadioGroup1->itemIndex(), 0);
    // Wood and Ka-Line with type 12 give 1000 + 100 + 12 = 1112, the set added above.
    sets.RadioGroup1->setItemIndex(1); // "Fa"
    sets.RadioGroup2->setItemIndex(1); // "Ka-Line"
    // The preview passes print as false.
    sets.BitBtn2->click();             // "Megtekint"
    EXPECT_FALSE(wasPrint);
    EXPECT_EQ(printed, (std::vector<std::string>{"1112", "Kétszárnyú"}));
    EXPECT_EQ(sets.report().element("qlanyag").text, "Fa");
    EXPECT_EQ(sets.report().element("Qlpant").text, "Ka-Line");

    master::Tfrmmodulnyomtat modules(*dm, messages, nullptr);
    std::vector<std::string> codes;
    modules.reportOutput = [&](reports::engine::Report& r, bool print) {
        wasPrint = print;
        for (const auto& page : layout(r).pages) {
            for (const auto* t : page.texts("QRDBText1")) {
                codes.push_back(t->text);
            }
        }
        return true;
    };
    setTarolo("Modulkod", Value("ZR01"));
    showActive(modules);
    EXPECT_TRUE(modules.CheckBox1->isChecked());
    // Unchecked, the list covers every module and not only ZR01, the current one.
    modules.CheckBox1->setChecked(false);
    modules.BitBtn1->click(); // "Nyomtat": every module, one group each
    EXPECT_TRUE(wasPrint);
    EXPECT_EQ(codes, (std::vector<std::string>{"OL01", "ZR01"}));
    codes.clear();
    modules.CheckBox1->setChecked(true);
    modules.BitBtn1->click();
    EXPECT_EQ(codes, (std::vector<std::string>{"ZR01"}));
    modules.close();
    // Once the dialog has closed the module list is linked to the settings record again.
    EXPECT_TRUE(master::moduleListFiltered(*dm));
}

TEST_F(WindowTest, TheProfileSheetToLookAtAndToEdit) {
    reference(1, "OLLO-S");
    const int64_t rehau = profile("Rehau 730");
    const int64_t alfa = profile("Alfa");
    sheetRow(rehau, 1, "OLLO-S");
    sheetRow(alfa, 1, "OLLO-L");
    calc::TFrmprofil sheet(*dm, messages, nullptr);
    // Read-only mode: printing and the where-used search stay on, every editing button is off and
    // the grid is read-only. Opening sets Profil to 1.
    sheet.Csakolvas() = true;
    showActive(sheet);
    EXPECT_EQ(sheet.windowTitle(), QString::fromUtf8("Profil adatlap"));
    EXPECT_TRUE(sheet.BtnNyomtat->isEnabled());
    EXPECT_TRUE(sheet.BtnProfilfuggo->isEnabled());
    for (QWidget* w : std::initializer_list<QWidget*>{
             sheet.BtnBeszur, sheet.BtnLetrehoz, sheet.BtnTorol, sheet.BtnMasol, sheet.BtnImport}) {
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    }
    EXPECT_TRUE(sheet.DBGrid1->readOnly());
    EXPECT_EQ(dm->Tbltarol.fieldByName("Profil").asInteger(), 1);
    sheet.close();

    // The same sheet reopened for editing. Create needs a name; creating clears the name field and
    // leaves the grid one row with "*" in its second column.
    sheet.Csakolvas() = false;
    showActive(sheet);
    EXPECT_FALSE(sheet.BtnLetrehoz->isEnabled()); // no name yet
    sheet.Eprofilnev->setText(QString::fromUtf8("Gamma"));
    EXPECT_TRUE(sheet.BtnLetrehoz->isEnabled());
    sheet.BtnLetrehoz->click();
    EXPECT_TRUE(sheet.Eprofilnev->text().isEmpty());
    EXPECT_EQ(sheet.DBGrid1->model()->rowCount(), 1);
    EXPECT_EQ(sheet.DBGrid1->model()->index(0, 1).data().toString(), "*");
    // the where-used search
    sheet.BtnProfilfuggo->click();
    EXPECT_TRUE(sheet.PnKeres->isVisible());
    // Searching OLLO-L lists four lines, the last the indented profile name Alfa, whose sheet row
    // holds OLLO-L.
    sheet.MPkeres->setText("OLLO-L");
    sheet.BtnKeres->click();
    ASSERT_EQ(sheet.ListBox1->count(), 4);
    EXPECT_EQ(sheet.ListBox1->item(3)->text(), "    Alfa");
    sheet.close();
}

TEST_F(WindowTest, TheProfileChangeConvertsTheOrderSummary) {
    reference(1, "OLLO-S");
    const int64_t rehau = profile("Rehau 730");
    const int64_t alfa = profile("Alfa");
    sheetRow(rehau, 1, "OLLO-S");
    sheetRow(alfa, 1, "OLLO-L");
    add(dm->tblkigyujt, {{"BSNR", "OLLO-S"}, {"Darab", 2}});
    add(dm->tblkigyujt, {{"BSNR", "OLLO-L"}, {"Darab", 3}});
    calc::Tfrmconvertal change(*dm, *rules, messages, nullptr);
    // The change works on the fixture's collection and from the order summary, and mode 2 is set
    // before prepare.
    change.change().collection = collection.get();
    change.change().Kigyujtesbol = true;
    change.mode = 2;
    change.prepare();
    showActive(change);
    EXPECT_EQ(change.windowTitle(), QString::fromUtf8("Profil beállítás"));
    // Changing to Alfa maps OLLO-S onto Alfa's OLLO-L, so the summary's 2 and 3 merge into OLLO-L
    // 5. The collection is marked as changed and Profil becomes Alfa.
    choose(change.DBLookupComboBox1, Value(alfa));
    change.BtnValtas->click();
    EXPECT_FALSE(change.isVisible());
    EXPECT_EQ(order(), (std::map<std::string, int64_t>{{"OLLO-L", 5}}));
    EXPECT_TRUE(collection->Profilvaltva);
    EXPECT_EQ(dm->Tbltarol.fieldByName("Profil").asInteger(), alfa);
}
