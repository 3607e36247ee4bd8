/*
 * The profile sheet dialog: the lookup at the top picks the profile stored in Tbltarol's "Profil"
 * field, and the grid shows that profile's rows of tblprofildat, where only the "Bsnr" column can
 * be edited. The controls below search an article and insert it, create, copy, rename and delete
 * profiles, list where a part is used and print the sheet. The list work itself is
 * calc::ProfileSheets (`sheets_`); each command goes through `run`, which wraps it in
 * store::guarded with `messages_`. A non-spontaneous show runs FormActivate, which opens the
 * sheets and lifts Tblprofineve's filter; `done` posts pending edits, closes the sheets and puts
 * the filter back. TFrmprofilneve, the name dialog opened by "Töröl/névmodosítás", edits the names
 * and deletes profiles through the same `sheets_`.
 */
#include "calc/windows/TFrmprofil.h"

#include "reports/printing.h"
#include "store/format/format.h"
#include "store/tdm.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/dblookup.h"
#include "ui/dbnavigator.h"
#include "ui/field_text.h"
#include "ui/qt_messages.h"
#include "ui/shell.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace calc {

namespace {

// Gives the widget its component name as Qt object name, so each control can be found by that
// name, and returns it so creation and naming fit in one expression.
template <class W> W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Captions hold Hungarian accented letters, so they are read as UTF-8 and not as Latin-1 like the
// object names.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// Auto-default is switched off, so pressing Enter in a field does not press whichever button the
// dialog would pick as default.
QPushButton* button(QWidget* parent, const char* name, const char* caption) {
    auto* b = named(new QPushButton(u8(caption), parent), name);
    b->setAutoDefault(false);
    return b;
}

// The buddy lets the label's mnemonic move the focus to the field it labels.
QLabel* labelFor(QWidget* parent, const char* name, const char* caption, QWidget* field) {
    auto* l = named(new QLabel(u8(caption), parent), name);
    l->setBuddy(field);
    return l;
}

ui::GridColumn column(const char* field, const char* title, int width, bool readOnly) {
    ui::GridColumn c(field, title, width);
    c.readOnly = readOnly;
    return c;
}

// A 12 by 12 box with a 6 pixel radius is drawn as a circle; it stays hidden until a where-used
// search runs, and `blink` recolours it.
QLabel* circle(QWidget* parent, const char* name) {
    auto* l = named(new QLabel(parent), name);
    l->setFixedSize(12, 12);
    l->setStyleSheet("border-radius: 6px; background: lime; border: 1px solid gray;");
    l->hide();
    return l;
}

} // namespace

// `names_` is created last and gets this dialog's `sheets_`, so a profile deleted in the name
// dialog goes through the same sheet state this dialog shows.
TFrmprofil::TFrmprofil(store::TDM& dm, store::Messages& messages, ui::Shell* shell, QWidget* parent)
    : QDialog(parent), dm_(dm), messages_(messages), shell_(shell), sheets_(dm, messages),
      printer_(std::make_unique<reports::ReportPrinter>(report_)) {
    setObjectName("TFrmprofil");
    setWindowTitle(u8("Profil adatlap"));
    createControls();
    connectControls();
    names_ = std::make_unique<TFrmprofilneve>(sheets_, dm_, messages_, this);
}

// Every data-aware child is unbound from its table before the widgets go, because the tables
// belong to `dm_` and stay open after this dialog is destroyed.
TFrmprofil::~TFrmprofil() {
    for (ui::DBGrid* g : findChildren<ui::DBGrid*>()) {
        g->setDataSet(nullptr);
    }
    for (ui::DBNavigator* n : findChildren<ui::DBNavigator*>()) {
        n->setDataSet(nullptr);
    }
    for (ui::DBEdit* e : findChildren<ui::DBEdit*>()) {
        e->setDataField(nullptr, {});
    }
    for (ui::DBLookupComboBox* c : findChildren<ui::DBLookupComboBox*>()) {
        c->setListSource(nullptr, {}, {});
        c->setDataField(nullptr, {});
    }
}

// Returns store::guarded's result; the callers in this file ignore it and rely on guarded
// reporting the failure through `messages_`.
bool TFrmprofil::run(const std::function<void()>& fn) {
    return store::guarded(messages_, fn);
}

void TFrmprofil::createControls() {
    // The list shows Tblprofineve's "Nev" values keyed by "Sorsz"; the chosen "Sorsz" is written
    // into Tbltarol's "Profil" field.
    DBLookupComboBox1 = named(new ui::DBLookupComboBox(this), "DBLookupComboBox1");
    DBLookupComboBox1->setMessages(&messages_);
    DBLookupComboBox1->setListSource(&dm_.Tblprofineve, "Sorsz", "Nev");
    DBLookupComboBox1->setDataField(&dm_.Tbltarol, "Profil");
    DBLookupComboBox1->setMinimumWidth(260);

    DBGrid1 = named(new ui::DBGrid(this), "DBGrid1");
    DBGrid1->setAccessibleName(u8("Profil adatlap"));
    DBGrid1->setMessages(&messages_);
    DBGrid1->setDataSet(&dm_.tblprofildat);
    // Only "Bsnr" is editable, and inserting is off: rows come from "Beszúr", "Import" or "Másol",
    // never from typing in the grid.
    DBGrid1->setColumns({column("Sorsz", "Sorsz", 50, true), column("Bsnr", "Bsnr", 120, false),
                         column("megn", "Megnevezés (aktuális)", 300, true),
                         column("neve", "Megnevezés (Referencia)", 300, true)});
    DBGrid1->setAllowInsert(false);
    // The two article codes of the current grid row, shown read-only below the grid.
    DBEArtikel2 = named(new ui::DBEdit(this), "DBEArtikel2");
    DBEArtikel2->setDataField(&dm_.tblprofildat, "Artikel2");
    DBEArtikel2->setBoundReadOnly(true);
    DBEartikel = named(new ui::DBEdit(this), "DBEartikel");
    DBEartikel->setDataField(&dm_.tblprofildat, "artikel");
    DBEartikel->setBoundReadOnly(true);
    // The full set of navigator buttons; `enableFor` cuts it to the four moving buttons when the
    // sheets are read-only.
    DBNavigator1 =
        named(new ui::DBNavigator({ui::NavButton::First, ui::NavButton::Prior, ui::NavButton::Next,
                                   ui::NavButton::Last, ui::NavButton::Edit, ui::NavButton::Post,
                                   ui::NavButton::Cancel},
                                  this),
              "DBNavigator1");
    DBNavigator1->setMessages(&messages_);
    DBNavigator1->setDataSet(&dm_.tblprofildat);

    BtnNyomtat = button(this, "BtnNyomtat", "Nyomtat");
    BtnMasol = button(this, "BtnMasol", "Másol");
    BtnProfilfuggo = button(this, "BtnProfilfuggo", "Profilfüggő alkatrészek");
    BtnImport = button(this, "BtnImport", "Import");

    Meartikel = named(new QLineEdit(this), "Meartikel");
    ui::applyEntryMask(Meartikel, ui::EntryMask{true, 20});
    EBsnr = named(new QLineEdit(this), "EBsnr");
    EBsnr->setReadOnly(true);
    ENev = named(new QLineEdit(this), "ENev");
    ENev->setReadOnly(true);
    BtnBeszur = button(this, "BtnBeszur", "Beszúr");

    GrbProfil = named(new QGroupBox(u8("Profil"), this), "GrbProfil");
    Eprofilnev = named(new QLineEdit(GrbProfil), "Eprofilnev");
    // Profile names are limited to 25 characters at entry.
    Eprofilnev->setMaxLength(25);
    BtnLetrehoz = button(GrbProfil, "BtnLetrehoz", "&Létrehoz");
    BtnTorol = button(GrbProfil, "BtnTorol", "Töröl/névmodosítás");
    auto* g = new QGridLayout(GrbProfil);
    g->addWidget(labelFor(GrbProfil, "LbProfilneve", "Profil neve:", Eprofilnev), 0, 0);
    g->addWidget(Eprofilnev, 0, 1, 1, 2);
    g->addWidget(BtnLetrehoz, 1, 1);
    g->addWidget(BtnTorol, 1, 2);
    BtnBezar = button(this, "BtnBezar", "Bezár");

    // the copy panel
    PnMasol = named(new QGroupBox(u8("Másolás"), this), "PnMasol");
    // The source list is refilled by `fillSources` each time the copy panel opens; each item's
    // data is the profile's "Sorsz".
    CbForras = named(new QComboBox(PnMasol), "CbForras");
    // The target list is bound to the same Tbltarol "Profil" field as DBLookupComboBox1, so
    // choosing a target also switches the profile the grid shows.
    DBLCCel = named(new ui::DBLookupComboBox(PnMasol), "DBLCCel");
    DBLCCel->setMessages(&messages_);
    DBLCCel->setListSource(&dm_.Tblprofineve, "Sorsz", "Nev");
    DBLCCel->setDataField(&dm_.Tbltarol, "Profil");
    BtnMasolOk = button(PnMasol, "BtnMasolOk", "Másol");
    BtnMasolMegse = button(PnMasol, "BtnMasolMegse", "Mégse");
    auto* m = new QGridLayout(PnMasol);
    m->addWidget(labelFor(PnMasol, "LbForras", "Forrás:", CbForras), 0, 0);
    m->addWidget(CbForras, 0, 1);
    m->addWidget(labelFor(PnMasol, "LbCel", "Cél:", DBLCCel), 1, 0);
    m->addWidget(DBLCCel, 1, 1);
    m->addWidget(BtnMasolOk, 2, 0);
    m->addWidget(BtnMasolMegse, 2, 1);

    // the search panel
    PnKeres = named(new QGroupBox(u8("Profilfüggő alkatrészek"), this), "PnKeres");
    // Holds the lines of the last where-used search; "Mentés" writes exactly these lines to a
    // file.
    ListBox1 = named(new QListWidget(PnKeres), "ListBox1");
    MPkeres = named(new QLineEdit(PnKeres), "MPkeres");
    ui::applyEntryMask(MPkeres, ui::EntryMask{true, 15});
    BtnKeres = button(PnKeres, "BtnKeres", "Keres");
    BtnMentes = button(PnKeres, "BtnMentes", "Mentés");
    BtnKeresMegse = button(PnKeres, "BtnKeresMegse", "Mégse");
    Shape1 = circle(PnKeres, "Shape1");
    Shape2 = circle(PnKeres, "Shape2");
    auto* k = new QGridLayout(PnKeres);
    k->addWidget(labelFor(PnKeres, "LbProfilok", "Profilok ", ListBox1), 0, 0, 1, 4);
    k->addWidget(ListBox1, 1, 0, 1, 4);
    k->addWidget(labelFor(PnKeres, "LbBsnr", "BSNR :", MPkeres), 2, 0);
    k->addWidget(MPkeres, 2, 1);
    k->addWidget(Shape1, 2, 2);
    k->addWidget(Shape2, 2, 3);
    k->addWidget(BtnKeres, 3, 0);
    k->addWidget(BtnMentes, 3, 1);
    k->addWidget(BtnKeresMegse, 3, 2);

    auto* top = new QHBoxLayout;
    top->addWidget(labelFor(this, "LbProfil", "Profil:", DBLookupComboBox1));
    top->addWidget(DBLookupComboBox1, 1);
    auto* codes = new QHBoxLayout;
    codes->addWidget(labelFor(this, "LbArtikel2", "Cikkszám (aktuális):", DBEArtikel2));
    codes->addWidget(DBEArtikel2);
    codes->addWidget(labelFor(this, "LbArtikel", "Cikkszám (Referencia):", DBEartikel));
    codes->addWidget(DBEartikel);
    auto* commands = new QHBoxLayout;
    commands->addWidget(DBNavigator1);
    commands->addStretch(1);
    for (QPushButton* b : {BtnNyomtat, BtnMasol, BtnProfilfuggo, BtnImport}) {
        commands->addWidget(b);
    }
    auto* find = new QGridLayout;
    find->addWidget(labelFor(this, "LbKereses", "Keresés:", Meartikel), 0, 0);
    find->addWidget(Meartikel, 0, 1);
    find->addWidget(labelFor(this, "LbTalalt", "BSNR:", EBsnr), 0, 2);
    find->addWidget(EBsnr, 0, 3);
    find->addWidget(BtnBeszur, 0, 4);
    find->addWidget(labelFor(this, "LbNev", "Megnevezés:", ENev), 1, 0);
    find->addWidget(ENev, 1, 1, 1, 4);
    auto* lower = new QHBoxLayout;
    lower->addLayout(find, 3);
    lower->addWidget(GrbProfil, 2);
    auto* panels = new QHBoxLayout;
    panels->addWidget(PnMasol);
    panels->addWidget(PnKeres);
    auto* close = new QHBoxLayout;
    close->addStretch(1);
    close->addWidget(BtnBezar);
    auto* root = new QVBoxLayout(this);
    root->addLayout(top);
    root->addWidget(DBGrid1, 1);
    root->addLayout(codes);
    root->addLayout(commands);
    root->addLayout(lower);
    root->addLayout(panels);
    root->addLayout(close);
    // Both side panels stay hidden until "Másol" or "Profilfüggő alkatrészek" shows them;
    // FormActivate hides them again.
    PnMasol->hide();
    PnKeres->hide();
    resize(900, 640);
}

void TFrmprofil::connectControls() {
    // a profile chosen in the list is posted when the list closes: the grid shows its sheet
    connect(DBLookupComboBox1, &QComboBox::activated, this, [this] {
        run([this] {
            if (dm_.Tbltarol.state() != store::DataSetState::Browse) {
                dm_.Tbltarol.post();
            }
        });
    });
    connect(DBLCCel, &QComboBox::activated, this, [this] {
        run([this] {
            if (dm_.Tbltarol.state() != store::DataSetState::Browse) {
                dm_.Tbltarol.post();
            }
        });
    });
    // "&Létrehoz" needs both a writable sheet set and a non-empty name; clearing the field after a
    // create disables it again through this handler.
    connect(Eprofilnev, &QLineEdit::textChanged, this, [this](const QString& text) {
        BtnLetrehoz->setEnabled(!sheets_.Csakolvas && !text.isEmpty());
    });
    // Every keystroke repeats the search; the found code and name go into the two read-only fields
    // that "Beszúr" works from. The text is captured by reference, which holds because `run`
    // finishes before the handler returns.
    connect(Meartikel, &QLineEdit::textChanged, this, [this](const QString& text) {
        run([&] {
            sheets_.searchArticle(text.toStdString());
            EBsnr->setText(QString::fromStdString(sheets_.foundPart()));
            ENev->setText(QString::fromStdString(sheets_.foundName()));
        });
    });
    connect(BtnBeszur, &QPushButton::clicked, this, &TFrmprofil::BtnBeszurClick);
    connect(BtnLetrehoz, &QPushButton::clicked, this, &TFrmprofil::BtnLetrehozClick);
    connect(BtnTorol, &QPushButton::clicked, this, &TFrmprofil::BtnTorolClick);
    connect(BtnMasol, &QPushButton::clicked, this, &TFrmprofil::BtnMasolClick);
    connect(BtnMasolOk, &QPushButton::clicked, this, &TFrmprofil::BtnMasolOkClick);
    connect(BtnMasolMegse, &QPushButton::clicked, this, [this] { showPanel(PnMasol, false); });
    connect(BtnProfilfuggo, &QPushButton::clicked, this, &TFrmprofil::BtnProfilfuggoClick);
    connect(BtnKeres, &QPushButton::clicked, this, &TFrmprofil::BtnKeresClick);
    connect(BtnMentes, &QPushButton::clicked, this, &TFrmprofil::BtnMentesClick);
    connect(BtnKeresMegse, &QPushButton::clicked, this, [this] { showPanel(PnKeres, false); });
    connect(BtnImport, &QPushButton::clicked, this, &TFrmprofil::BtnImportClick);
    connect(BtnNyomtat, &QPushButton::clicked, this, &TFrmprofil::BtnNyomtatClick);
    connect(BtnBezar, &QPushButton::clicked, this, &QDialog::accept);
}

// Spontaneous show events come from the window system, such as a restore, so the activation runs
// only when the program itself shows the dialog.
void TFrmprofil::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous()) {
        FormActivate();
    }
}

// The first loop sets all six controls, then "&Létrehoz" is narrowed again: with `editing` true
// and an empty name it ends up disabled. The lookup, "Profilfüggő alkatrészek" and "Nyomtat" work
// in both modes.
void TFrmprofil::enableFor(bool editing) {
    for (QWidget* w : std::initializer_list<QWidget*>{BtnBeszur, BtnLetrehoz, BtnTorol, BtnMasol,
                                                      BtnImport, Eprofilnev}) {
        w->setEnabled(editing);
    }
    BtnLetrehoz->setEnabled(editing && !Eprofilnev->text().isEmpty());
    for (QWidget* w :
         std::initializer_list<QWidget*>{DBLookupComboBox1, BtnProfilfuggo, BtnNyomtat}) {
        w->setEnabled(true);
    }
    DBGrid1->setReadOnly(!editing);
    DBNavigator1->setVisibleButtons(
        editing ? std::vector<ui::NavButton>{ui::NavButton::First, ui::NavButton::Prior,
                                             ui::NavButton::Next, ui::NavButton::Last,
                                             ui::NavButton::Edit, ui::NavButton::Post,
                                             ui::NavButton::Cancel}
                : std::vector<ui::NavButton>{ui::NavButton::First, ui::NavButton::Prior,
                                             ui::NavButton::Next, ui::NavButton::Last});
}

void TFrmprofil::FormActivate() {
    // The enabled states are set outside `run`, so they are right even when opening the sheets
    // fails.
    enableFor(!sheets_.Csakolvas);
    PnMasol->hide();
    PnKeres->hide();
    run([this] {
        // every profile can be opened here, whatever material data entry has chosen
        store::openIfClosed(dm_.Tblprofineve);
        // The filter state is saved only if none is saved yet: a second activation before `done`
        // would otherwise save the `false` this function set and lose the real setting.
        if (!namesFiltered_) {
            namesFiltered_ = dm_.Tblprofineve.filtered();
        }
        dm_.Tblprofineve.setFiltered(false);
        sheets_.open();
    });
}

// Each step has its own `run`, so a failed post still lets the sheets close and the filter be
// restored before the dialog closes.
void TFrmprofil::done(int result) {
    run([this] {
        if (dm_.tblprofildat.active() && dm_.tblprofildat.state() != store::DataSetState::Browse) {
            dm_.tblprofildat.post();
        }
    });
    // Without a shell the sheets are closed with a null argument.
    run([this] { sheets_.close(shell_ ? shell_->Regnyitas() : nullptr); });
    if (namesFiltered_) {
        dm_.Tblprofineve.setFiltered(*namesFiltered_);
        namesFiltered_.reset();
    }
    QDialog::done(result);
}

void TFrmprofil::showPanel(QGroupBox* panel, bool on) {
    panel->setVisible(on);
}

// The button is disabled first so a double click cannot create twice; if `createProfile` returns
// false the name stays and the button stays disabled until the text changes.
void TFrmprofil::BtnLetrehozClick() {
    BtnLetrehoz->setEnabled(false);
    run([this] {
        if (sheets_.createProfile(Eprofilnev->text().toStdString())) {
            Eprofilnev->clear();
        }
    });
}

// Modal; the name dialog posts its own edits when closed with "&Bezár".
void TFrmprofil::BtnTorolClick() {
    names_->exec();
}

// The list is cleared outside `run`, so it stays empty when the names cannot be opened.
void TFrmprofil::fillSources() {
    CbForras->clear();
    run([this] {
        store::Table& names = dm_.Tblprofineve;
        store::openIfClosed(names);
        // The current name row is remembered and restored after the walk, because the walk moves
        // Tblprofineve, which the lookups show; a bookmark of 0 or one no longer valid is not
        // returned to.
        const store::Bookmark here = names.bookmark();
        for (names.first(); !names.eof(); names.next()) {
            CbForras->addItem(
                QString::fromStdString(names.fieldByName("Nev").asString()),
                QVariant::fromValue<qlonglong>(names.fieldByName("Sorsz").asInteger()));
        }
        if (here != 0 && names.bookmarkValid(here)) {
            names.gotoBookmark(here);
        }
    });
}

void TFrmprofil::BtnMasolClick() {
    fillSources();
    showPanel(PnMasol, true);
}

// Without a chosen source nothing happens; the button is disabled for the copy's duration so it
// cannot be started twice.
void TFrmprofil::BtnMasolOkClick() {
    if (CbForras->currentIndex() < 0) {
        return;
    }
    BtnMasolOk->setEnabled(false);
    run([this] {
        // The source's "Sorsz" from the item data is copied into `sheets_.currentProfile()`.
        sheets_.copyProfile(CbForras->currentData().toLongLong(), sheets_.currentProfile());
    });
    BtnMasolOk->setEnabled(true);
}

void TFrmprofil::BtnProfilfuggoClick() {
    showPanel(PnKeres, true);
    MPkeres->setFocus();
}

// Each call swaps the two colours, so one circle is always lime and the other red; `repaint` draws
// at once, because the search runs without returning to the event loop.
void TFrmprofil::blink() {
    blinkState_ = !blinkState_;
    Shape1->setStyleSheet(QString("border-radius: 6px; border: 1px solid gray; background: %1;")
                              .arg(blinkState_ ? "lime" : "red"));
    Shape2->setStyleSheet(QString("border-radius: 6px; border: 1px solid gray; background: %1;")
                              .arg(blinkState_ ? "red" : "lime"));
    Shape1->repaint();
    Shape2->repaint();
}

// The grid and the panel's buttons are disabled while the search runs, and enabled again
// afterwards whether it succeeded or not, since `run` catches the failure.
void TFrmprofil::BtnKeresClick() {
    for (QWidget* w :
         std::initializer_list<QWidget*>{DBGrid1, BtnKeres, BtnMentes, BtnKeresMegse}) {
        w->setEnabled(false);
    }
    Shape1->show();
    Shape2->show();
    ListBox1->clear();
    run([this] {
        // The callback is called by `whereUsed` as it works, and each call swaps the circles'
        // colours.
        const auto w = sheets_.whereUsed(MPkeres->text().toStdString(), [this] { blink(); });
        for (const auto& line : w.lines) {
            ListBox1->addItem(QString::fromStdString(line));
        }
    });
    for (QWidget* w :
         std::initializer_list<QWidget*>{DBGrid1, BtnKeres, BtnMentes, BtnKeresMegse}) {
        w->setEnabled(true);
    }
    Shape1->hide();
    Shape2->hide();
}

// A set `chooseSaveFile` replaces the file dialog; nullopt from either means cancelled and returns
// false. Returns true only when the file was written; a write error is shown and gives false.
bool TFrmprofil::BtnMentesClick() {
    std::optional<std::string> file;
    if (chooseSaveFile) {
        file = chooseSaveFile();
    } else {
        QFileDialog dialog(this, u8("Mentés"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter("Text (*.txt)");
        dialog.setDefaultSuffix("txt");
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            file = dialog.selectedFiles().front().toStdString();
        }
    }
    if (!file) {
        return false;
    }
    std::vector<std::string> lines;
    // An empty list still writes a file, with no lines.
    for (int i = 0; i < ListBox1->count(); ++i) {
        lines.push_back(ListBox1->item(i)->text().toStdString());
    }
    std::string error;
    if (!store::fmt::writeTextFile(*file, lines, &error)) {
        messages_.error(error);
        return false;
    }
    return true;
}

// The import's choices and messages are left to `sheets_`.
void TFrmprofil::BtnImportClick() {
    run([this] { sheets_.importSheets(); });
}

// Inserts the part that the last article search found, as EBsnr and ENev show it.
void TFrmprofil::BtnBeszurClick() {
    run([this] { sheets_.insertFoundPart(); });
}

void TFrmprofil::BtnNyomtatClick() {
    run([this] {
        store::Table& names = dm_.Tblprofineve;
        store::openIfClosed(names);
        // Tblprofineve is moved to the current profile so that `bindProfileName` gives the report
        // that profile's name.
        names.locate("Sorsz", store::Value(sheets_.currentProfile()));
        report_.bind(dm_.tblprofildat);
        report_.bindProfileName(names);
        // A set `reportOutput` replaces the printer and always gets `print` true.
        if (reportOutput) {
            reportOutput(report_, true);
        } else {
            printer_->print(this, true);
        }
    });
}

// ---------------------------------------------------------------- "Profilnév"

TFrmprofilneve::TFrmprofilneve(calc::ProfileSheets& sheets, store::TDM& dm,
                               store::Messages& messages, QWidget* parent)
    : QDialog(parent), sheets_(sheets), dm_(dm), messages_(messages) {
    // The name dialog: a grid of Tblprofineve where only "Nev" can be edited, with deletion
    // through `sheets_`.
    setObjectName("TFrmprofilneve");
    setWindowTitle(u8("Profilnév"));
    DBGrid1 = named(new ui::DBGrid(this), "DBGrid1");
    DBGrid1->setAccessibleName(u8("Profilnevek"));
    DBGrid1->setMessages(&messages_);
    DBGrid1->setDataSet(&dm_.Tblprofineve);
    DBGrid1->setColumns({column("Sorsz", "Sorsz", 50, true), column("Nev", "Nev", 250, false)});
    DBGrid1->setAllowInsert(false);
    // The navigator has no Edit or Post button, so a renamed profile is posted only by "&Bezár".
    DBNavigator1 =
        named(new ui::DBNavigator({ui::NavButton::First, ui::NavButton::Prior, ui::NavButton::Next,
                                   ui::NavButton::Last, ui::NavButton::Cancel},
                                  this),
              "DBNavigator1");
    DBNavigator1->setMessages(&messages_);
    DBNavigator1->setDataSet(&dm_.Tblprofineve);
    BtnTorol = button(this, "BtnTorol", "Töröl");
    BtnBezar = button(this, "BtnBezar", "&Bezár");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(DBNavigator1);
    buttons->addStretch(1);
    buttons->addWidget(BtnTorol);
    buttons->addWidget(BtnBezar);
    auto* root = new QVBoxLayout(this);
    root->addWidget(DBGrid1, 1);
    root->addLayout(buttons);
    connect(BtnTorol, &QPushButton::clicked, this, &TFrmprofilneve::BtnToroltClick);
    // Posts a pending rename, then closes; a failed post is reported and the dialog closes all the
    // same.
    connect(BtnBezar, &QPushButton::clicked, this, [this] {
        store::guarded(messages_, [this] {
            if (dm_.Tblprofineve.state() != store::DataSetState::Browse) {
                dm_.Tblprofineve.post();
            }
        });
        accept();
    });
    resize(380, 360);
}

// Both controls are unbound because Tblprofineve belongs to `dm_` and stays open after this dialog
// is destroyed.
TFrmprofilneve::~TFrmprofilneve() {
    DBGrid1->setDataSet(nullptr);
    DBNavigator1->setDataSet(nullptr);
}

// Does nothing on a closed or empty name table; a pending rename is cancelled first, then the
// profile under the cursor is deleted by its "Sorsz".
void TFrmprofilneve::BtnToroltClick() {
    store::guarded(messages_, [this] {
        store::Table& names = dm_.Tblprofineve;
        if (!names.active() || names.isEmpty()) {
            return;
        }
        if (names.state() != store::DataSetState::Browse) {
            names.cancel();
        }
        sheets_.deleteProfile(names.fieldByName("Sorsz").asInteger());
    });
}

} // namespace calc
