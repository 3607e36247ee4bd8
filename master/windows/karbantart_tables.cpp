// The maintenance dialog's "Típus", "&Törzsadat", "Modul&név" and "Profil" tabs: the window types,
// the price list with its filters, group deletion and price check, the module names and the
// profile reference table.
#include "master/windows/TPDlkarbantart.h"
#include "master/windows/karbantart_parts.h"
#include "store/tdm.h"
#include "ui/dataset_model.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/dbnavigator.h"
#include "ui/field_text.h"
#include "ui/radio_group.h"
#include "ui/status_bar.h"

#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace master {

using namespace karb;
using ui::NavButton;

namespace {

// Built once, when the program starts, from the three component constants.
const QColor kInputColour(kInputColourR, kInputColourG, kInputColourB);

// The price list grid's drawing rule (DBGridTorzsDrawColumnCell): the part of a negative group
// in red, the part of group 44 on the input fields' colour, in the number and name columns.
class PriceCellDelegate : public ui::GridDelegate {
public:
    // The grid is kept so that its data model can be reached each time a cell is styled.
    explicit PriceCellDelegate(ui::DBGrid* grid) : ui::GridDelegate(grid), grid_(grid) {}

protected:
    // For each cell, the Grupp column is looked up afresh by field name, and the last match wins.
    // Without a Grupp column no cell gets a special look. The same row's raw Grupp value and the
    // painted column's field go to priceCellLook.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        ui::GridDelegate::initStyleOption(option, index);
        const ui::DataSetModel* model = grid_->dataModel();
        int groupColumn = -1;
        for (int c = 0; c < model->columnCount(); ++c) {
            if (model->column(c).field == "Grupp") {
                groupColumn = c;
            }
        }
        if (groupColumn < 0) {
            return;
        }
        const QVariant g =
            model->index(index.row(), groupColumn).data(ui::DataSetModel::RawValueRole);
        // An empty Grupp gives an invalid variant and is judged as group 0.
        const CellLook look =
            priceCellLook(model->column(index.column()).field, g.isValid() ? g.toLongLong() : 0);
        if (look == CellLook::Red) {
            // HighlightedText is set too, so the red stays visible on a selected row.
            option->palette.setColor(QPalette::Text, Qt::red);
            option->palette.setColor(QPalette::HighlightedText, Qt::red);
        } else if (look == CellLook::InputBackground) {
            // Only the background changes for this look. The text keeps the palette's colour.
            option->backgroundBrush = kInputColour;
        }
    }

private:
    ui::DBGrid* grid_;
};

} // namespace

// ---------------------------------------------------------------- "Típus"

QWidget* TPDlkarbantart::createTypeTab() {
    auto* tab = named(new QWidget, "TabTipus");
    LbTipfejl = heading(tab, "LbTipfejl", "Ablaktípus karbantartás");
    // The dialog itself filters the heading's events.
    LbTipfejl->installEventFilter(this);
    DBGridTipus = named(new ui::DBGrid(tab), "DBGridTipus");
    DBGridTipus->setAccessibleName(u8("Ablaktípusok"));
    DBGridTipus->setMessages(&messages_);
    DBGridTipus->setDataSet(&dm_.tbltipus);
    DBGridTipus->setColumns({column("Sorsz", "Sorsz", 50), column("Tipuskod", "Tipuskod", 65),
                             column("Megnevezes", "Megnevezes", 200), column("Szmin", "Szmin", 50),
                             column("Szmax", "Szmax", 50), column("Mmin", "Mmin", 50),
                             column("Mmax", "Mmax", 50), column("Nemet", "Nemet", 150),
                             column("Szerb", "Szerb", 150), column("Rudzar", "Rudzar", 50),
                             column("Roman", "Roman", 150), column("Angol", "Angol", 150)});
    DBNavTipus = navigator(tab, "DBNavTipus",
                           {nav(NavButton::First), nav(NavButton::Prior), nav(NavButton::Next),
                            nav(NavButton::Last), nav(NavButton::Insert), nav(NavButton::Delete),
                            nav(NavButton::Edit), nav(NavButton::Post), nav(NavButton::Cancel)});
    DBNavTipus->setDataSet(&dm_.tbltipus);
    // The navigator asks this question before it deletes a type row.
    DBNavTipus->setDeleteConfirmation("Törli a rekordot?");
    Btnsorsz = button(tab, "Btnsorsz", "Sorszám rendezés");
    Import = button(tab, "Import", "Import");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(DBNavTipus);
    buttons->addStretch(1);
    buttons->addWidget(Btnsorsz);
    buttons->addWidget(Import);
    buttons->addWidget(closeButton(tab));
    auto* lay = new QVBoxLayout(tab);
    lay->addWidget(LbTipfejl);
    lay->addWidget(DBGridTipus, 1);
    lay->addLayout(buttons);
    return tab;
}

// ---------------------------------------------------------------- "&Törzsadat"

QWidget* TPDlkarbantart::createPriceTab() {
    auto* tab = named(new QWidget, "TabTorzs");
    DBGridTorzs = named(new ui::DBGrid(tab), "DBGridTorzs");
    DBGridTorzs->setAccessibleName(u8("Árlista"));
    DBGridTorzs->setToolTip(u8("Adatbázis módosítása"));
    DBGridTorzs->setMessages(&messages_);
    DBGridTorzs->setItemDelegate(new PriceCellDelegate(DBGridTorzs));
    DBGridTorzs->setDataSet(&dm_.Tblarlista);
    // Only the wg column (Rab) is read-only. Every other column can be edited in the grid.
    DBGridTorzs->setColumns(
        {column("BSNR", "BSNR", 100), column("BSNR2", " K.BSNR", 100),
         column("ARTIKEL", "Régi r.szám", 100), column("BEZEICHN", "Megnevezés", 240),
         column("kof", "Ács", 40), column("Grupp", "PG", 40), column("wg", "Rab", 45, true),
         column("PREIS", "Ár", 70), column("Epreis", "Ár2", 70), column("PE", "Cs.E.", 45),
         column("Kpe", "K.Cs.E.", 55), column("Nemet", "Német", 200),
         column("Kpreis", "Súly (kg)", 70), column("Szerb", "Szerb", 200),
         column("ROMAN", "Romana", 200), column("Fpreis", "Vevő ár", 70)});
    DBNavAr = navigator(tab, "DBNavAr",
                        {nav(NavButton::First), nav(NavButton::Prior), nav(NavButton::Next),
                         nav(NavButton::Last), nav(NavButton::Insert), nav(NavButton::Delete),
                         nav(NavButton::Post), nav(NavButton::Cancel)});
    DBNavAr->setDataSet(&dm_.Tblarlista);

    auto* search = named(new QGroupBox(u8("Keresés"), tab), "GrbKeresesAr");
    MEBSNR = named(new QLineEdit(search), "MEBSNR");
    MEcikkszam = named(new QLineEdit(search), "MEcikkszam");
    MaskEdit1 = named(new QLineEdit(search), "MaskEdit1");
    for (QLineEdit* e : {MEBSNR, MEcikkszam, MaskEdit1}) {
        ui::applyEntryMask(e, ui::EntryMask{true, 0});
    }
    auto* s = new QGridLayout(search);
    s->addWidget(labelFor(search, "LbBSNR", "BSNR", MEBSNR), 0, 0);
    s->addWidget(MEBSNR, 0, 1);
    s->addWidget(labelFor(search, "LbCikkszam", "Régi r. szám", MEcikkszam), 1, 0);
    s->addWidget(MEcikkszam, 1, 1);
    s->addWidget(labelFor(search, "LbMegnevezes", "Megnevezés:", MaskEdit1), 2, 0);
    s->addWidget(MaskEdit1, 2, 1);

    auto* filters = named(new QGroupBox(u8("Szűrés"), tab), "GrbSzures");
    // EACSOP and EAcs start at 0, and EAcs takes at most three characters.
    EACSOP = named(new QLineEdit(u8("0"), filters), "EACSOP");
    Cbszures = named(new QCheckBox(u8("Szűrés"), filters), "Cbszures");
    auto* aliasGroup = named(new QGroupBox(u8("Árucsoport"), filters), "GrbArucsoport");
    EAcs = named(new QLineEdit(u8("0"), aliasGroup), "EAcs");
    EAcs->setMaxLength(3);
    Cbszuresa = named(new QCheckBox(u8("Szűrés"), aliasGroup), "Cbszuresa");
    Cbszuresa->setAccessibleName(u8("Szűrés árucsoportra"));
    auto* a = new QHBoxLayout(aliasGroup);
    a->addWidget(labelFor(aliasGroup, "LbAcs", "Ács", EAcs));
    a->addWidget(EAcs);
    a->addWidget(Cbszuresa);
    auto* f = new QGridLayout(filters);
    f->addWidget(labelFor(filters, "LbPG", "PG", EACSOP), 0, 0);
    f->addWidget(EACSOP, 0, 1);
    f->addWidget(Cbszures, 0, 2);
    f->addWidget(aliasGroup, 1, 0, 1, 3);

    auto* commands = named(new QGroupBox(u8("Műveletek"), tab), "GrbMuveletek");
    cbrakerd = named(new QCheckBox(u8("Törlésre rákérdez"), commands), "cbrakerd");
    // Checked before the toggled handler is connected, so this first state does not reach
    // setAskBeforeDelete here.
    cbrakerd->setChecked(true);
    btnarcstorl = button(commands, "btnarcstorl", "Törés");
    Btncontrol = button(commands, "Btncontrol", "Ár control", "Ár -Kartonos ár");
    Carlat = named(new QCheckBox(u8("Ár látható"), commands), "Carlat");
    BitBtn9 = button(commands, "BitBtn9", "&Idegen alk.");
    Btnvalt = button(commands, "Btnvalt", "Árvaltoztatás");
    BitBtn10 = button(commands, "BitBtn10", "&Export Excel");
    BitBtn15 = button(commands, "BitBtn15", "&Import Excel");
    BitBtn16 = button(commands, "BitBtn16", "Export csv");
    BitBtn17 = button(commands, "BitBtn17", "Ár frissít");
    Btnsuly = button(commands, "Btnsuly", "Súly frissít");
    Ccsop = named(new QCheckBox(u8("Á.csop frisités árral"), commands), "Ccsop");
    BitBtn10->setToolTip(u8("duvevarad\\text\\arlista.xls"));
    BitBtn17->setToolTip(u8("Ar.xls,BSNR,ar"));
    Btnsuly->setToolTip(u8("Suly.xls,BSNR,suly"));
    // enabled on showing when the shell gave the file commands
    for (QWidget* w :
         std::initializer_list<QWidget*>{BitBtn10, BitBtn15, BitBtn16, BitBtn17, Btnsuly, Ccsop}) {
        w->setEnabled(false);
    }
    auto* c = new QGridLayout(commands);
    c->addWidget(cbrakerd, 0, 0);
    c->addWidget(btnarcstorl, 0, 1);
    c->addWidget(Btncontrol, 0, 2);
    c->addWidget(Carlat, 0, 3);
    c->addWidget(BitBtn9, 1, 0);
    c->addWidget(Btnvalt, 1, 1);
    c->addWidget(BitBtn10, 1, 2);
    c->addWidget(BitBtn15, 1, 3);
    c->addWidget(BitBtn16, 2, 0);
    c->addWidget(BitBtn17, 2, 1);
    c->addWidget(Btnsuly, 2, 2);
    c->addWidget(Ccsop, 2, 3);

    auto* lower = new QHBoxLayout;
    lower->addWidget(search, 2);
    lower->addWidget(filters, 2);
    lower->addWidget(commands, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(DBNavAr);
    buttons->addStretch(1);
    buttons->addWidget(closeButton(tab));
    auto* lay = new QVBoxLayout(tab);
    lay->addWidget(heading(tab, "LbTorzsfejl", "Tőrzsadat karbantartás"));
    lay->addWidget(DBGridTorzs, 1);
    lay->addLayout(lower);
    lay->addLayout(buttons);
    return tab;
}

void TPDlkarbantart::connectPriceTab() {
    // The three search boxes share EChange, which receives only the text.
    for (QLineEdit* e : {MEBSNR, MEcikkszam, MaskEdit1}) {
        connect(e, &QLineEdit::textChanged, this, [this](const QString& text) {
            run([&] { maintenance_.EChange(text.toStdString()); });
        });
    }
    // The group text goes straight to maintenance_ without run. btnarcstorlClick passes it again
    // before deleting.
    connect(EACSOP, &QLineEdit::textChanged, this,
            [this](const QString& text) { maintenance_.setGroupEntry(text.toStdString()); });
    // Cbszures and Cbszuresa exclude each other. The other box is cleared under a QSignalBlocker
    // so its own handlers do not run, and then the filter is refreshed once.
    connect(Cbszures, &QCheckBox::clicked, this, [this] {
        const QSignalBlocker quiet(Cbszuresa);
        Cbszuresa->setChecked(false);
        refreshPriceFilter();
    });
    connect(Cbszuresa, &QCheckBox::clicked, this, &TPDlkarbantart::CbszuresaClick);
    connect(cbrakerd, &QCheckBox::toggled, this,
            [this](bool on) { maintenance_.setAskBeforeDelete(on); });
    // setPriceVisible, like the other callbacks here, is checked when used, so one left unset
    // makes its control do nothing.
    connect(Carlat, &QCheckBox::toggled, this, [this](bool on) {
        if (setPriceVisible) {
            setPriceVisible(on);
        }
    });
    connect(btnarcstorl, &QPushButton::clicked, this, &TPDlkarbantart::btnarcstorlClick);
    connect(Btncontrol, &QPushButton::clicked, this, &TPDlkarbantart::BtncontrolClick);
    connect(BitBtn9, &QPushButton::clicked, this, [this] {
        if (showForeignParts) {
            showForeignParts();
        }
    });
    connect(Btnvalt, &QPushButton::clicked, this, [this] {
        if (showPriceChange) {
            showPriceChange();
        }
    });
    for (QWidget* w : std::initializer_list<QWidget*>{EAcs, EACSOP}) {
        keys_->install(w);
    }
    // the file commands: the button is disabled while its command runs
    const auto fileCommand = [this](QPushButton* b, const std::function<bool()>& command) {
        connect(b, &QPushButton::clicked, this, [b, &command] {
            if (command) {
                b->setEnabled(false);
                command();
                b->setEnabled(true);
            }
        });
    };
    fileCommand(BitBtn10, exportPriceWorkbook);
    fileCommand(BitBtn15, importPriceWorkbook);
    // The filter is refreshed before the csv export runs.
    connect(BitBtn16, &QPushButton::clicked, this, [this] {
        if (exportPriceCsv) {
            BitBtn16->setEnabled(false);
            refreshPriceFilter();
            exportPriceCsv();
            BitBtn16->setEnabled(true);
        }
    });
    // The filter is refreshed before and after. When refreshPrices returns true, the button stays
    // disabled and pricesRefreshed_ records the result. When it returns false, the button is
    // enabled again. Ccsop's state is passed through.
    connect(BitBtn17, &QPushButton::clicked, this, [this] {
        if (refreshPrices) {
            refreshPriceFilter();
            BitBtn17->setEnabled(false);
            pricesRefreshed_ = refreshPrices(Ccsop->isChecked());
            BitBtn17->setEnabled(!pricesRefreshed_);
            refreshPriceFilter();
        }
    });
    // As with prices, a true result leaves the button disabled. Here the filter is refreshed only
    // before the call.
    connect(Btnsuly, &QPushButton::clicked, this, [this] {
        if (refreshWeights) {
            refreshPriceFilter();
            Btnsuly->setEnabled(false);
            weightsRefreshed_ = refreshWeights();
            Btnsuly->setEnabled(!weightsRefreshed_);
        }
    });
}

// Checking or unchecking the alias filter clears the group filter quietly. EACSOP then gets the
// group that groupOfAlias gives for EAcs's text. When that text differs, EACSOP's textChanged
// handler passes it to setGroupEntry before the filter refresh.
void TPDlkarbantart::CbszuresaClick() {
    {
        // The braces limit the blocker to this single setChecked.
        const QSignalBlocker quiet(Cbszures);
        Cbszures->setChecked(false);
    }
    run([this] { EACSOP->setText(u8(maintenance_.groupOfAlias(EAcs->text().toStdString()))); });
    refreshPriceFilter();
}

// The group entry is set from EACSOP first, so the deletion uses the text on screen. deleted stays
// empty when run fails or the deletion gives no count.
void TPDlkarbantart::btnarcstorlClick() {
    std::optional<int> deleted;
    run([&] {
        maintenance_.setGroupEntry(EACSOP->text().toStdString());
        deleted = maintenance_.btnarcstorlClick();
    });
    if (deleted) {
        // cbrakerd is synced from maintenance_ with signals blocked, so its toggled handler does
        // not call setAskBeforeDelete again.
        const QSignalBlocker quiet(cbrakerd);
        cbrakerd->setChecked(maintenance_.askBeforeDelete());
        clearFilterBoxes();
    }
    // Status panel 1 is updated in every case, including when nothing was deleted.
    StbGar->setPanelText(1, maintenance_.recordCountText());
}

void TPDlkarbantart::BtncontrolClick() {
    run([this] { maintenance_.BtncontrolClick(); });
}

// ---------------------------------------------------------------- "Modul&név"

QWidget* TPDlkarbantart::createNameTab() {
    auto* tab = named(new QWidget, "Tabmodnev");
    DBGridMnev = named(new ui::DBGrid(tab), "DBGridMnev");
    DBGridMnev->setAccessibleName(u8("Modulnevek"));
    DBGridMnev->setToolTip(u8("Modulkód és név megadása"));
    DBGridMnev->setMessages(&messages_);
    DBGridMnev->setDataSet(&dm_.Tblmodulnev);
    DBGridMnev->setColumns({column("Modulkod", "Modulkód", 90), column("Modulnev", "Modulnév", 300),
                            column("ModulnevD", "Német megnevezés", 300)});
    DBNavMnev = navigator(tab, "DBNavMnev",
                          {nav(NavButton::First), nav(NavButton::Prior), nav(NavButton::Next),
                           nav(NavButton::Last), nav(NavButton::Insert), nav(NavButton::Delete),
                           nav(NavButton::Post), nav(NavButton::Cancel)});
    DBNavMnev->setDataSet(&dm_.Tblmodulnev);
    Rgprend = named(new ui::RadioGroup(u8("Rendezés"), {u8("Modulkód"), u8("Modul név")}, tab),
                    "Rgprend");
    // Starts on Modul név, set before the click handler is connected.
    Rgprend->setItemIndex(1);
    BitBtn18 = button(tab, "BitBtn18", "Import");
    auto* side = new QVBoxLayout;
    side->addWidget(Rgprend);
    side->addWidget(BitBtn18);
    side->addStretch(1);
    auto* body = new QHBoxLayout;
    body->addWidget(DBGridMnev, 1);
    body->addLayout(side);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(DBNavMnev);
    buttons->addStretch(1);
    buttons->addWidget(closeButton(tab));
    auto* lay = new QVBoxLayout(tab);
    lay->addWidget(heading(tab, "LbMnevfejl", "Modulnév karbantartás"));
    lay->addLayout(body, 1);
    lay->addLayout(buttons);
    return tab;
}

// ---------------------------------------------------------------- "Profil"

QWidget* TPDlkarbantart::createProfileTab() {
    auto* tab = named(new QWidget, "Tabprofil");
    DBGrid2 = named(new ui::DBGrid(tab), "DBGrid2");
    DBGrid2->setMessages(&messages_);
    DBGrid2->setDataSet(&dm_.Tblprofil);
    // Sorsz is read-only, and the other three columns can be edited in the grid.
    DBGrid2->setColumns({column("Sorsz", "Sorsz", 50, true), column("REHAU", "BSNR", 120),
                         column("Megnevezes", "Megnevezés", 320),
                         column("artikel", "Cikk-szám", 140)});
    auto* title = labelFor(tab, "LbRehau", "Rehau 730 viszonyítási tábla", DBGrid2);
    DBEdit8 = named(new ui::DBEdit(tab), "DBEdit8");
    DBEdit8->setMessages(&messages_);
    DBEdit8->setDataField(&dm_.Tblprofil, "Nemet");
    DBEdit9 = named(new ui::DBEdit(tab), "DBEdit9");
    DBEdit9->setMessages(&messages_);
    DBEdit9->setDataField(&dm_.Tblprofil, "Szerb");
    DBNavigator1 = navigator(tab, "DBNavigator1",
                             {nav(NavButton::First), nav(NavButton::Prior), nav(NavButton::Next),
                              nav(NavButton::Last), nav(NavButton::Edit), nav(NavButton::Post),
                              nav(NavButton::Cancel)});
    DBNavigator1->setDataSet(&dm_.Tblprofil);
    btnuj = button(tab, "btnuj", "&Új alkatrész");
    uj = named(new QLineEdit(u8("*"), tab), "uj");
    uj->setAccessibleName(u8("Új alkatrész a profilokban"));
    uj->setMaxLength(15);
    {
        // The palette is changed on a copy and set back, so only this box is yellow with black
        // text.
        QPalette p = uj->palette();
        p.setColor(QPalette::Base, Qt::yellow);
        p.setColor(QPalette::Text, Qt::black);
        uj->setPalette(p);
    }
    Btnalktorol = button(tab, "Btnalktorol", "&Alkatrész törése");
    BitBtn8 = button(tab, "BitBtn8", "&Profil adatlap");
    auto* names = new QGridLayout;
    names->addWidget(labelFor(tab, "LbNemet", "Német", DBEdit8), 0, 0);
    names->addWidget(DBEdit8, 0, 1);
    names->addWidget(labelFor(tab, "LbSzerb", "Szerb", DBEdit9), 1, 0);
    names->addWidget(DBEdit9, 1, 1);
    auto* commands = new QHBoxLayout;
    commands->addWidget(btnuj);
    commands->addWidget(uj);
    commands->addWidget(Btnalktorol);
    commands->addStretch(1);
    commands->addWidget(BitBtn8);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(DBNavigator1);
    buttons->addStretch(1);
    buttons->addWidget(closeButton(tab, true));
    auto* lay = new QVBoxLayout(tab);
    lay->addWidget(title);
    lay->addWidget(DBGrid2, 1);
    lay->addLayout(names);
    lay->addLayout(commands);
    lay->addLayout(buttons);
    return tab;
}

void TPDlkarbantart::connectTableTabs() {
    connect(Btnsorsz, &QPushButton::clicked, this, &TPDlkarbantart::BtnsorszClick);
    connect(Import, &QPushButton::clicked, this,
            [this] { run([this] { maintenance_.ImportClick(); }); });
    connect(Rgprend, &ui::RadioGroup::clicked, this,
            [this](int i) { run([&] { maintenance_.Rgprend(i); }); });
    connect(BitBtn18, &QPushButton::clicked, this,
            [this] { run([this] { maintenance_.BitBtn18Click(); }); });
    // btnujClick gets the box's text, which starts as "*". Focus then returns to the profile grid.
    connect(btnuj, &QPushButton::clicked, this, [this] {
        run([this] { maintenance_.btnujClick(uj->text().toStdString()); });
        DBGrid2->setFocus();
    });
    connect(Btnalktorol, &QPushButton::clicked, this,
            [this] { run([this] { maintenance_.BtnalktorolClick(); }); });
    connect(BitBtn8, &QPushButton::clicked, this, [this] {
        if (showProfileSheet) {
            showProfileSheet();
        }
    });
}

} // namespace master
