// The maintenance dialog's "&Garnitur" and "&Modul" tabs: the rows of a set and the part rows of
// a module.
#include "master/windows/TPDlkarbantart.h"
#include "master/windows/karbantart_parts.h"
#include "store/tdm.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/dblookup.h"
#include "ui/dbnavigator.h"
#include "ui/field_text.h"
#include "ui/status_bar.h"

#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace master {

using namespace karb;
using ui::NavButton;

// ---------------------------------------------------------------- "&Garnitur"

QWidget* TPDlkarbantart::createSetTab() {
    // The top row chooses the type (written into Tbltarol.Kod), the material and the hinge kind.
    // The grid lists Tblgarnitur rows read-only. The group box below edits the current set row's
    // module, count and gear variant. The tab is created without a parent and gets one only when
    // the caller places it.
    auto* tab = named(new QWidget, "Tabgarnitur");
    DBLCtip = named(new ui::DBLookupComboBox(tab), "DBLCtip");
    DBLCtip->setMessages(&messages_);
    DBLCtip->setListSource(&dm_.tbltipus, "Tipuskod", "Megnevezes");
    DBLCtip->setDataField(&dm_.Tbltarol, "Kod");
    DBLCtip->setMinimumWidth(300);
    Cbanyag = named(new QComboBox(tab), "Cbanyag");
    // Items follow the order of materials(). Change passes the current index, not the text, so an
    // item's position in this list is the value that reaches maintenance_.Change.
    for (const auto& m : materials()) {
        Cbanyag->addItem(u8(m));
    }
    Cbpant = named(new QComboBox(tab), "Cbpant");
    for (const auto& h : hingeKinds()) {
        Cbpant->addItem(u8(h));
    }
    auto* choice = new QHBoxLayout;
    choice->addWidget(labelFor(tab, "LbGarnitura", "Garnitura:", DBLCtip));
    choice->addWidget(DBLCtip, 1);
    choice->addWidget(labelFor(tab, "LbAnyag", "Anyag:", Cbanyag));
    choice->addWidget(Cbanyag);
    choice->addWidget(labelFor(tab, "LbPant", "Pánt:", Cbpant));
    choice->addWidget(Cbpant);

    DBGridMod = named(new ui::DBGrid(tab), "DBGridMod");
    DBGridMod->setAccessibleName(u8("Garnitúra sorai"));
    DBGridMod->setMessages(&messages_);
    DBGridMod->setDataSet(&dm_.Tblgarnitur);
    DBGridMod->setColumns({column("Garkod", "G.kód", 70), column("Modulkod", "Modulkód", 90),
                           column("nev", "Modulnév", 260), column("Meretkod", "Méretkód", 80),
                           column("Darab", "Darab", 60), column("Getriebe", "Rz.", 50)});
    // The grid only shows and selects whole rows. Set rows are edited through the group box fields
    // and DBNavGar below.
    DBGridMod->setReadOnly(true);
    DBGridMod->setRowSelect(true);

    GrbGarnitura = named(new QGroupBox(u8("Garnitura felépítése"), tab), "GrbGarnitura");
    DBLCMnev = named(new ui::DBLookupComboBox(GrbGarnitura), "DBLCMnev");
    DBLCMnev->setMessages(&messages_);
    DBLCMnev->setListSource(&dm_.Tblmodulnev, "Modulkod", "Modulnev");
    // The list shows Tblmodulnev but writes Modulkod of the current Tblgarnitur row, so picking a
    // name changes the module of the selected set row.
    DBLCMnev->setDataField(&dm_.Tblgarnitur, "Modulkod");
    DBLCMnev->setToolTip(u8("Moduknév megadása"));
    Emodulneve = named(new QLineEdit(GrbGarnitura), "Emodulneve");
    Emodulkod2 = named(new QLineEdit(GrbGarnitura), "Emodulkod2");
    // The code search box takes at most seven characters, the same limit as Emodulkod on the Modul
    // tab.
    Emodulkod2->setMaxLength(7);
    Cmbm_fugg = named(new QComboBox(GrbGarnitura), "Cmbm_fugg");
    // Items follow the order of sizeDependencies(). The activated index, not the text, is what
    // Cmbm_fuggChange receives.
    for (const auto& s : sizeDependencies()) {
        Cmbm_fugg->addItem(u8(s));
    }
    Cmbm_fugg->setToolTip(u8("Méretfüggőség"));
    DBEMdb = named(new ui::DBEdit(GrbGarnitura), "DBEMdb");
    DBEMdb->setMessages(&messages_);
    DBEMdb->setDataField(&dm_.Tblgarnitur, "Darab");
    DBEMdb->setToolTip(u8("Darabszám"));
    cmbgetriebe = named(new QComboBox(GrbGarnitura), "cmbgetriebe");
    // An editable combo whose line edit is read-only shows the text but takes no typing.
    // cmbgetriebeChange receives the item's text, not its index.
    cmbgetriebe->setEditable(true);
    cmbgetriebe->lineEdit()->setReadOnly(true);
    for (const auto& g : gearVariants()) {
        cmbgetriebe->addItem(u8(g));
    }
    auto* fields = new QGridLayout(GrbGarnitura);
    fields->addWidget(labelFor(GrbGarnitura, "LbModulnev", "Modulnév:", DBLCMnev), 0, 0);
    fields->addWidget(DBLCMnev, 0, 1, 1, 3);
    fields->addWidget(labelFor(GrbGarnitura, "LbKeresnev", "Keresés név szerint:", Emodulneve), 1,
                      0);
    fields->addWidget(Emodulneve, 1, 1);
    fields->addWidget(labelFor(GrbGarnitura, "LbKereskod", "kód szerint:", Emodulkod2), 1, 2);
    fields->addWidget(Emodulkod2, 1, 3);
    fields->addWidget(labelFor(GrbGarnitura, "LbMeret", "Méretfüggőség:", Cmbm_fugg), 2, 0);
    fields->addWidget(Cmbm_fugg, 2, 1);
    fields->addWidget(labelFor(GrbGarnitura, "LbDarab", "Darab:", DBEMdb), 2, 2);
    fields->addWidget(DBEMdb, 2, 3);
    fields->addWidget(labelFor(GrbGarnitura, "LbRz", "Rz.:", cmbgetriebe), 3, 0);
    fields->addWidget(cmbgetriebe, 3, 1);

    BtnInsert = button(tab, "BtnInsert", "&Hozzáad");
    // The navigator has no Insert button. New set rows come from BtnInsert, which also moves focus
    // to the module list.
    DBNavGar = navigator(tab, "DBNavGar",
                         {nav(NavButton::First), nav(NavButton::Prior), nav(NavButton::Next),
                          nav(NavButton::Last), nav(NavButton::Delete), nav(NavButton::Edit),
                          nav(NavButton::Post), nav(NavButton::Cancel)});
    DBNavGar->setDataSet(&dm_.Tblgarnitur);
    BitBtn5 = button(tab, "BitBtn5", "Másol", "Garnitúra másolása");
    Btngimp = button(tab, "Btngimp", "Import");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnInsert);
    buttons->addWidget(DBNavGar);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn5);
    buttons->addWidget(Btngimp);
    buttons->addWidget(closeButton(tab));

    auto* lay = new QVBoxLayout(tab);
    lay->addWidget(heading(tab, "LbGarfejl", "Garnitúra összeállítás"));
    lay->addLayout(choice);
    lay->addWidget(DBGridMod, 1);
    lay->addWidget(GrbGarnitura);
    lay->addLayout(buttons);
    return tab;
}

// Shared handler of the type, material and hinge choices. It returns at once while syncing_ is
// set, so control changes made in that state start no reload. A pending Tbltarol edit is posted
// first, so Kod is read from the stored row.
void TPDlkarbantart::Change() {
    if (syncing_) {
        return;
    }
    run([this] {
        if (dm_.Tbltarol.state() != store::DataSetState::Browse) {
            dm_.Tbltarol.post();
        }
        // An empty Tbltarol has no Kod to read, so type 0 is passed.
        const int64_t type =
            dm_.Tbltarol.isEmpty() ? 0 : dm_.Tbltarol.fieldByName("Kod").asInteger();
        // currentIndex is -1 when a combo has no current item, and std::max turns that into 0. The
        // hinge index goes before the material index: hinge item 2 and material item 0 give
        // Change(type, 2, 0).
        maintenance_.Change(type, std::max(0, Cbpant->currentIndex()),
                            std::max(0, Cbanyag->currentIndex()));
    });
}

void TPDlkarbantart::connectSetTab() {
    // The type list reacts on activated, which Qt emits only for a user's choice. The two plain
    // combos react to any index change, including ones made in code, which is why Change checks
    // syncing_.
    connect(DBLCtip, &QComboBox::activated, this, &TPDlkarbantart::Change);
    connect(Cbanyag, &QComboBox::currentIndexChanged, this, &TPDlkarbantart::Change);
    connect(Cbpant, &QComboBox::currentIndexChanged, this, &TPDlkarbantart::Change);
    connect(Cmbm_fugg, &QComboBox::activated, this,
            [this](int i) { run([&] { maintenance_.Cmbm_fuggChange(i); }); });
    // The item's text is read by index because the line edit is read-only and always holds an item
    // text.
    connect(cmbgetriebe, &QComboBox::activated, this, [this](int i) {
        run([&] { maintenance_.cmbgetriebeChange(cmbgetriebe->itemText(i).toStdString()); });
    });
    // the search boxes of the set row's module
    auto search = [this](QLineEdit* box, bool byName) {
        // textEdited fires only on typing, not on setText. Each keystroke first sets the name
        // list's order (by name for Emodulneve, by code for Emodulkod2), then searches with the
        // whole box text.
        connect(box, &QLineEdit::textEdited, this, [this, byName](const QString& text) {
            run([&] {
                maintenance_.orderModuleNames(byName);
                maintenance_.EmodulneveChange(text.toStdString());
            });
        });
    };
    search(Emodulneve, true);
    search(Emodulkod2, false);
    // Focus moves to the module list after the insert, whether or not run succeeded, so the row's
    // module can be picked next.
    connect(BtnInsert, &QPushButton::clicked, this, [this] {
        run([this] { maintenance_.BtnInsertClick(); });
        DBLCMnev->setFocus();
    });
    connect(BitBtn5, &QPushButton::clicked, this, &TPDlkarbantart::BitBtn5Click);
    connect(Btngimp, &QPushButton::clicked, this,
            [this] { run([this] { maintenance_.BtngimpClick(); }); });
    // keys_ filters the keys of these three fields, so Enter moves on as Tab does and characters
    // outside the key rule are refused.
    for (QWidget* w : std::initializer_list<QWidget*>{DBLCMnev, Cmbm_fugg, DBEMdb}) {
        keys_->install(w);
    }
}

// ---------------------------------------------------------------- "&Modul"

QWidget* TPDlkarbantart::createModuleTab() {
    // The top chooses the current module through Tbltarol.Modulkod and offers search by name and
    // by code. The grid shows Tblmodulkarb rows read-only, PnAlk edits the current part row's
    // fields, and the search box looks parts up by old order number or BSNR, showing the current
    // Tblarlista row's name.
    auto* tab = named(new QWidget, "Tabmodul");
    DBlCmodulnev = named(new ui::DBLookupComboBox(tab), "DBlCmodulnev");
    DBlCmodulnev->setMessages(&messages_);
    DBlCmodulnev->setListSource(&dm_.Tblmodulnev, "Modulkod", "Modulnev");
    // DBlCmodulnev and DBEMkod are both bound to Tbltarol.Modulkod: the list changes the value,
    // while DBEMkod only shows it.
    DBlCmodulnev->setDataField(&dm_.Tbltarol, "Modulkod");
    DBlCmodulnev->setToolTip(u8("Modul nevének megadása"));
    DBlCmodulnev->setMinimumWidth(280);
    DBEMkod = named(new ui::DBEdit(tab), "DBEMkod");
    DBEMkod->setDataField(&dm_.Tbltarol, "Modulkod");
    DBEMkod->setBoundReadOnly(true);
    ekeres = named(new QLineEdit(tab), "ekeres");
    Emodulkod = named(new QLineEdit(tab), "Emodulkod");
    // Seven characters, the same limit as Emodulkod2 on the set tab.
    Emodulkod->setMaxLength(7);
    auto* choice = new QGridLayout;
    choice->addWidget(labelFor(tab, "LbModulneve", "Modul neve:", DBlCmodulnev), 0, 0);
    choice->addWidget(DBlCmodulnev, 0, 1);
    choice->addWidget(labelFor(tab, "LbModulkod", "Modulkód:", DBEMkod), 0, 2);
    choice->addWidget(DBEMkod, 0, 3);
    choice->addWidget(labelFor(tab, "LbModulkeres", "Modul keresés:", ekeres), 1, 0);
    choice->addWidget(ekeres, 1, 1);
    choice->addWidget(labelFor(tab, "LbModulkodkeres", "kód:", Emodulkod), 1, 2);
    choice->addWidget(Emodulkod, 1, 3);

    auto* group = named(new QGroupBox(u8("Modul felépítés"), tab), "GrbModul");
    DBGridModul = named(new ui::DBGrid(group), "DBGridModul");
    DBGridModul->setAccessibleName(u8("Modul felépítés"));
    DBGridModul->setMessages(&messages_);
    DBGridModul->setDataSet(&dm_.Tblmodulkarb);
    DBGridModul->setColumns({column("Modulkod", "Modulkód", 80),
                             column("Megnevezes", "Megenevezés", 300), column("Min", "Min", 60),
                             column("Max", "Max", 60), column("Mennyiseg", "Db", 50)});
    // Read-only with whole-row selection, so part fields are changed only through PnAlk's editors.
    DBGridModul->setReadOnly(true);
    DBGridModul->setRowSelect(true);
    (new QVBoxLayout(group))->addWidget(DBGridModul);

    PnAlk = named(new QWidget(tab), "PnAlk");
    // Each editor is a child of PnAlk bound to a field of the current Tblmodulkarb row. The hint
    // is optional.
    auto edit = [this](const char* name, const char* field, const char* hint = nullptr) {
        auto* e = named(new ui::DBEdit(PnAlk), name);
        e->setMessages(&messages_);
        e->setDataField(&dm_.Tblmodulkarb, field);
        if (hint) {
            e->setToolTip(u8(hint));
        }
        return e;
    };
    DBEBSNR = edit("DBEBSNR", "BSNR", "Rövid rendelésiszám megadása");
    DBEdit6 = edit("DBEdit6", "TSBSNR");
    DBEMin = edit("DBEMin", "Min", "Alkalmazási méret  ( Min )");
    DBEMax = edit("DBEMax", "Max", "Alakmazási méret ( Max )");
    DBEDb = edit("DBEDb", "Mennyiseg", "Darabszám megadása");
    DBEdit5 = edit("DBEdit5", "Artikel");
    // Artikel is only shown here; it is not typed in.
    DBEdit5->setBoundReadOnly(true);
    DBlCSzin = named(new ui::DBLookupComboBox(PnAlk), "DBlCSzin");
    DBlCSzin->setMessages(&messages_);
    DBlCSzin->setListSource(&dm_.Tblszin, "Szinkod", "Szinnev");
    DBlCSzin->setDataField(&dm_.Tblmodulkarb, "Szinkod");
    DBLCNyitas = named(new ui::DBLookupComboBox(PnAlk), "DBLCNyitas");
    DBLCNyitas->setMessages(&messages_);
    DBLCNyitas->setListSource(&dm_.Tblnyitas, "Nyitaskod", "Megnevezes");
    DBLCNyitas->setDataField(&dm_.Tblmodulkarb, "Nyitaskod");
    DBLCNyitas->setToolTip(u8("Nyitésirány megadása"));
    auto* part = new QGridLayout(PnAlk);
    part->setContentsMargins(0, 0, 0, 0);
    const std::tuple<const char*, const char*, QWidget*> cells[] = {
        {"LbBsnr", "BSNR:", DBEBSNR},  {"LbTsbsnr", "TSBSNR:", DBEdit6},
        {"LbMin", "Min:", DBEMin},     {"LbMax", "Max:", DBEMax},
        {"LbSzin", "Szín:", DBlCSzin}, {"LbNyitas", "Nyitásirány:", DBLCNyitas},
        {"LbDb", "Db:", DBEDb},        {"LbArtikel", "Régi r. szám:", DBEdit5}};
    int i = 0;
    for (const auto& [name, caption, field] : cells) {
        // Cells go two to a row: cell i lands in row i/2, with its label in column (i%2)*2 and its
        // field just to the right. For example, i=5 (Nyitásirány) goes to row 2, with the label in
        // column 2 and the field in column 3.
        part->addWidget(labelFor(PnAlk, name, caption, field), i / 2, (i % 2) * 2);
        part->addWidget(field, i / 2, (i % 2) * 2 + 1);
        ++i;
    }

    auto* search = named(new QGroupBox(u8("Keresés"), tab), "GrbKereses");
    MEkeres = named(new QLineEdit(search), "MEkeres");
    MEbsnr2 = named(new QLineEdit(search), "MEbsnr2");
    for (QLineEdit* e : {MEkeres, MEbsnr2}) {
        ui::applyEntryMask(e, ui::EntryMask{true, 21});
    }
    DBEdit7 = named(new ui::DBEdit(search), "DBEdit7");
    DBEdit7->setDataField(&dm_.Tblarlista, "BEZEICHN");
    DBEdit7->setBoundReadOnly(true);
    DBEdit7->setAccessibleName(u8("Megnevezés"));
    BtnElfogad = button(search, "BtnElfogad", "BSNR (OK)");
    Button1 = button(search, "Button1", "TSBSNR (OK)");
    auto* s = new QGridLayout(search);
    s->addWidget(labelFor(search, "LbRegi", "Régi r. szám :", MEkeres), 0, 0);
    s->addWidget(MEkeres, 0, 1);
    s->addWidget(labelFor(search, "LbBsnr2", "BSNR :", MEbsnr2), 0, 2);
    s->addWidget(MEbsnr2, 0, 3);
    s->addWidget(DBEdit7, 1, 0, 1, 4);
    s->addWidget(BtnElfogad, 2, 2);
    s->addWidget(Button1, 2, 3);

    BtnInsertAlk = button(tab, "BtnInsertAlk", "&Hozzáad", "Modulalkatrész beszúrása");
    BtnTorolAlk = button(tab, "BtnTorolAlk", "&Töröl", "Modul alkatrész törlése");
    // No Insert, Delete or Edit buttons here: parts are added and removed with BtnInsertAlk and
    // BtnTorolAlk.
    DBNavModul = navigator(tab, "DBNavModul",
                           {nav(NavButton::First), nav(NavButton::Prior), nav(NavButton::Next),
                            nav(NavButton::Last), nav(NavButton::Post), nav(NavButton::Cancel)});
    DBNavModul->setDataSet(&dm_.Tblmodulkarb);
    BitBtn14 = button(tab, "BitBtn14", "Modul másolás");
    BitBtn19 = button(tab, "BitBtn19", "Import");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnInsertAlk);
    buttons->addWidget(BtnTorolAlk);
    buttons->addWidget(DBNavModul);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn14);
    buttons->addWidget(BitBtn19);
    buttons->addWidget(closeButton(tab));

    auto* lower = new QHBoxLayout;
    lower->addWidget(PnAlk, 3);
    lower->addWidget(search, 2);
    auto* lay = new QVBoxLayout(tab);
    lay->addLayout(choice);
    lay->addWidget(group, 1);
    lay->addLayout(lower);
    lay->addLayout(buttons);
    return tab;
}

void TPDlkarbantart::connectModuleTab() {
    // a module chosen in the list is posted when the list closes
    connect(DBlCmodulnev, &QComboBox::activated, this, [this] {
        run([this] {
            // Only a row in edit or insert state is posted, so the chosen module is stored before
            // other controls read Tbltarol.
            if (dm_.Tbltarol.state() != store::DataSetState::Browse) {
                dm_.Tbltarol.post();
            }
        });
    });
    // Both boxes search with ekeresChange. byName only chooses the list's order first: by name for
    // ekeres, by code for Emodulkod.
    auto search = [this](QLineEdit* box, QLineEdit* other, bool byName) {
        connect(box, &QLineEdit::textEdited, this, [this, byName](const QString& text) {
            run([&] {
                maintenance_.orderModuleNames(byName);
                maintenance_.ekeresChange(text.toStdString());
            });
        });
        // entering one box empties the other
        connect(qApp, &QApplication::focusChanged, box, [box, other](QWidget*, QWidget* now) {
            // The connection's context is box, so it ends when box is destroyed. clear() is not a
            // user edit, so it does not start the other box's textEdited search.
            if (now == box) {
                other->clear();
            }
        });
    };
    search(ekeres, Emodulkod, true);
    search(Emodulkod, ekeres, false);
    // The dialog itself filters DBEBSNR's events, apart from the fields given to keys_ below.
    DBEBSNR->installEventFilter(this);
    // The two buttons share one handler, and the field name passed in chooses whether BSNR or
    // TSBSNR is taken.
    connect(BtnElfogad, &QPushButton::clicked, this,
            [this] { run([this] { maintenance_.BtnElfogadClick("BSNR"); }); });
    connect(Button1, &QPushButton::clicked, this,
            [this] { run([this] { maintenance_.BtnElfogadClick("TSBSNR"); }); });
    // Focus goes to DBEBSNR after the insert, so the new part's order number can be typed next.
    connect(BtnInsertAlk, &QPushButton::clicked, this, [this] {
        run([this] { maintenance_.BtnInsertAlkClick(); });
        DBEBSNR->setFocus();
    });
    connect(BtnTorolAlk, &QPushButton::clicked, this,
            [this] { run([this] { maintenance_.BtnTorolAlkClick(); }); });
    connect(BitBtn14, &QPushButton::clicked, this, &TPDlkarbantart::BitBtn14Click);
    connect(BitBtn19, &QPushButton::clicked, this,
            [this] { run([this] { maintenance_.BitBtn19Click(); }); });
    for (QLineEdit* e : {MEkeres, MEbsnr2}) {
        // textChanged also fires on changes made in code. EChange gets only the text, so it cannot
        // tell which of the two boxes changed.
        connect(e, &QLineEdit::textChanged, this, [this](const QString& text) {
            run([&] { maintenance_.EChange(text.toStdString()); });
        });
    }
    // keys_ filters these controls too, the part grid included, so Enter moves on as Tab does.
    for (QWidget* w : std::initializer_list<QWidget*>{DBlCSzin, DBLCNyitas, DBEMin, DBEMax, DBEDb,
                                                      DBlCmodulnev, DBGridModul}) {
        keys_->install(w);
    }
}

} // namespace master
