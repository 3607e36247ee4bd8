/*
 * Builds the settings dialog and moves its options in and out of a store::SettingsChoices through
 * choices() and setChoices(). The profile list and the exchange-rate edit are bound to the
 * Tbltarol record of the data module instead. Each showing runs FormActivate: it clears the
 * language-change mark, reloads the footer from labj.txt, opens the tables, remembers the stored
 * profile and the automatic-switch box, and reads "penz" from the registry. "Mégse" puts those
 * remembered values back and reloads the choices from the registry before rejecting. Every way of
 * closing goes through done(), which refreshes the collection window's totals.
 */
#include "app/TFrmbeallit.h"

#include "app/TFrmvasalatok.h"
#include "calc/windows/TFrmkigyujt.h"
#include "calc/windows/Tfrmkival.h"
#include "store/format/format.h"
#include "store/messages.h"
#include "store/rules/dm_rules.h"
#include "store/tdm.h"
#include "ui/dbedit.h"
#include "ui/dblookup.h"
#include "ui/key_filter.h"
#include "ui/radio_group.h"
#include "ui/status_bar.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace app {

namespace fs = std::filesystem;

namespace {

// Captions are UTF-8 literals with accented letters, so each one is converted explicitly into a
// QString.
QString u8(const char* s) {
    return QString::fromUtf8(s);
}

// Sets the object name and returns the same widget, so creating, naming and storing a control fit
// in one expression.
template <class W> W* named(W* w, const char* name) {
    w->setObjectName(name);
    return w;
}

QCheckBox* check(QWidget* parent, const char* name, const char* caption) {
    auto* c = named(new QCheckBox(u8(caption), parent), name);
    return c;
}

} // namespace

// The data module and the message sink are held by reference, so both must outlive the dialog. The
// controls must exist before connectControls runs, because it uses every control pointer.
TFrmbeallit::TFrmbeallit(store::TDM& dm, store::Messages& messages, QWidget* parent)
    : QDialog(parent), dm_(dm), messages_(messages) {
    setObjectName("TFrmbeallit");
    setWindowTitle(u8("Alap beállítások"));
    createControls();
    connectControls();
}

TFrmbeallit::~TFrmbeallit() = default;

// ---------------------------------------------------------------- controls

void TFrmbeallit::createControls() {
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    top->addLayout(grid);

    // "Nyomtatási forma"
    auto* nyomtat = named(new QGroupBox(u8("Nyomtatási forma"), this), "GroupBox1");
    auto* nyl = new QVBoxLayout(nyomtat);
    Rgpforma =
        named(new ui::RadioGroup(u8("BSNR kód/ár"), {u8("Alap"), u8("Karton\\Valós ár")}, nyomtat),
              "Rgpforma");
    // Index 0 is "Alap"; choices() reports this index as penz.
    Rgpforma->setItemIndex(0);
    rgpsuly =
        named(new ui::RadioGroup(u8("Összesítő oszlop"), {u8("Egység ár"), u8("Súly")}, nyomtat),
              "rgpsuly");
    rgpsuly->setItemIndex(1);
    Cbvevo = check(nyomtat, "Cbvevo", "Vevő megjelenítés");
    cbnaplo = check(nyomtat, "cbnaplo", "Kigyűjtési napló");
    Cbexport = check(nyomtat, "Cbexport", "Tábla export Krt  kóddal");
    // These defaults only hold until setChoices or FormActivate overwrites them from the stored
    // settings.
    Cbexport->setChecked(true);
    cbUpdate = check(nyomtat, "cbUpdate", "Frissítés engedélyezés");
    cbUpdate->setChecked(true);
    for (QWidget* w :
         std::initializer_list<QWidget*>{Rgpforma, rgpsuly, Cbvevo, cbnaplo, Cbexport, cbUpdate}) {
        nyl->addWidget(w);
    }
    grid->addWidget(nyomtat, 0, 0, 2, 1);

    // "Nyelv"
    rgpnyelv =
        named(new ui::RadioGroup(
                  u8("Nyelv"), {u8("Magyar"), u8("Német"), u8("Roman"), u8("Szerb"), u8("English")},
                  this),
              "rgpnyelv");
    rgpnyelv->setItemIndex(0);
    grid->addWidget(rgpnyelv, 0, 2, 2, 1);

    // "Kigyűjtés  ZOL-/FS-vendra"
    auto* kigy = named(new QGroupBox(u8("Kigyűjtés  ZOL-/FS-vendra"), this), "GroupBox3");
    auto* kl = new QVBoxLayout(kigy);
    Cbhebel = check(kigy, "Cbhebel", "Kilincs");
    Rb1 = named(new QRadioButton(u8("Kilincs Ka-Line"), kigy), "Rb1");
    Rb2 = named(new QRadioButton(u8("Kilincs Hoppe Tokyo"), kigy), "Rb2");
    // Ka-Line and Tokyo stay disabled until "Kilincs" is checked; CbhebelClick switches them on
    // and off together.
    Rb2->setChecked(true);
    Rb1->setEnabled(false);
    Rb2->setEnabled(false);
    kl->addWidget(Cbhebel);
    kl->addWidget(Rb1);
    kl->addWidget(Rb2);
    grid->addWidget(kigy, 2, 0);

    // "Profil"
    auto* prof = named(new QGroupBox(u8("Profil"), this), "GroupBox4");
    auto* pl = new QVBoxLayout(prof);
    DBLookupComboBox2 = named(new ui::DBLookupComboBox(prof), "DBLookupComboBox2");
    DBLookupComboBox2->setMessages(&messages_);
    DBLookupComboBox2->setAccessibleName(u8("Profil"));
    // The list shows Nev from Tblprofineve and writes the chosen Sorsz into the Profil field of
    // the Tbltarol record.
    DBLookupComboBox2->setListSource(&dm_.Tblprofineve, "Sorsz", "Nev");
    DBLookupComboBox2->setDataField(&dm_.Tbltarol, "Profil");
    cbauot = check(prof, "cbauot", "Automatkus váltás");
    pl->addWidget(DBLookupComboBox2);
    pl->addWidget(cbauot);
    grid->addWidget(prof, 0, 1);

    // "Árfolyam"
    auto* arf = named(new QGroupBox(u8("Árfolyam"), this), "GroupBox5");
    auto* al = new QVBoxLayout(arf);
    auto* row = new QHBoxLayout;
    EDM = named(new QLineEdit(u8("1 Euro"), arf), "EDM");
    // Read-only: it only labels the left side of the "1 Euro = x Ft" row.
    EDM->setReadOnly(true);
    EDM->setMaximumWidth(70);
    EDM->setAccessibleName(u8("1 Euro"));
    auto* eq = named(new QLabel(u8("="), arf), "Label1");
    Dbarf = named(new ui::DBEdit(arf), "Dbarf");
    Dbarf->setMessages(&messages_);
    Dbarf->setDataField(&dm_.Tbltarol, "Arfolyam");
    Dbarf->setAccessibleName(u8("Árfolyam"));
    // digits, comma, point and backspace; Enter moves on
    Dbarf->keyFilter()->setChars(ui::KeyFilter::Chars::DigitsDecimal);
    // The decimal key set is widened with both separators, so "395,5" and "395.5" can both be
    // typed.
    Dbarf->keyFilter()->setAllowed(u8(".,"));
    auto* ft = named(new QLabel(u8("Ft"), arf), "Label2");
    ft->setBuddy(Dbarf);
    row->addWidget(EDM);
    row->addWidget(eq);
    row->addWidget(Dbarf);
    row->addWidget(ft);
    al->addLayout(row);
    cbar = check(arf, "cbar", "Ár megjelenítés");
    al->addWidget(cbar);
    grid->addWidget(arf, 1, 1);

    // "Export" and "Lista elválasztó"
    auto* side = new QHBoxLayout;
    Rgpexp =
        named(new ui::RadioGroup(u8("Export"), {u8("Excel"), u8("Open Office")}, this), "Rgpexp");
    Rgpexp->setItemIndex(0);
    rgpsep = named(new ui::RadioGroup(u8("Lista elválasztó"), {u8(";"), u8(",")}, this), "rgpsep");
    rgpsep->setItemIndex(0);
    side->addWidget(Rgpexp);
    side->addWidget(rgpsep);
    grid->addLayout(side, 2, 1);

    // "Lábjegyzet"
    auto* labj = named(new QGroupBox(u8("Lábjegyzet"), this), "GroupBox6");
    auto* ll = new QVBoxLayout(labj);
    Memolabj = named(new QPlainTextEdit(labj), "Memolabj");
    Memolabj->setAccessibleName(u8("Lábjegyzet"));
    Memolabj->setTabChangesFocus(true);
    Memolabj->setMinimumHeight(60);
    Memolabj->setMinimumWidth(300);
    Memolabj->setLineWrapMode(QPlainTextEdit::NoWrap); // the footer prints line by line
    cbr720 = check(labj, "cbr720", "Oxal szűrés");
    ll->addWidget(Memolabj);
    ll->addWidget(cbr720);
    grid->addWidget(labj, 2, 2);

    // the transfer folder of "Másol (floppy)" and "Beolvas (floppy)", in place of drive A:
    auto* atvitel = named(new QGroupBox(u8("Átviteli mappa (floppy helyett)"), this), "GroupBox7");
    auto* tl = new QHBoxLayout(atvitel);
    Eatvitel = named(new QLineEdit(atvitel), "Eatvitel");
    Eatvitel->setAccessibleName(u8("Átviteli mappa"));
    // Only a hint; an empty field yields an empty floppy value in choices().
    Eatvitel->setPlaceholderText(u8("~/dirurar-atvitel"));
    Btnatvitel = named(new QPushButton(u8("Tallózás..."), atvitel), "Btnatvitel");
    tl->addWidget(Eatvitel, 1);
    tl->addWidget(Btnatvitel);
    grid->addWidget(atvitel, 3, 0, 1, 3);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnAlkalmaz = named(new QPushButton(u8("Alkalmaz"), this), "BtnAlkalmaz");
    BtnAlkalmaz->setDefault(true);
    BitBtn2 = named(new QPushButton(u8("Mégse"), this), "BitBtn2");
    buttons->addWidget(BtnAlkalmaz);
    buttons->addWidget(BitBtn2);
    top->addLayout(buttons);

    // Each radio group takes its title as its accessible name, so the five groups need no separate
    // names.
    for (ui::RadioGroup* g : {Rgpforma, rgpsuly, rgpnyelv, Rgpexp, rgpsep}) {
        g->setAccessibleName(g->title());
    }

    // One status panel, 300 pixels wide.
    StatusBar1 = named(new ui::StatusBar({300}, this), "StatusBar1");
    StatusBar1->setPanelText(0, u8("Beállítások"));
    top->addWidget(StatusBar1);
}

void TFrmbeallit::connectControls() {
    // "Alkalmaz" runs the apply step only and does not close the dialog.
    connect(BtnAlkalmaz, &QPushButton::clicked, this, [this] { btnconvertaClick(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    // clicked fires only on user action, so setChoices and FormActivate call CbhebelClick
    // themselves after a programmatic setChecked.
    connect(Cbhebel, &QCheckBox::clicked, this, [this] { CbhebelClick(); });
    connect(Btnatvitel, &QPushButton::clicked, this, [this] {
        const QString dir =
            QFileDialog::getExistingDirectory(this, u8("Átviteli mappa"), Eatvitel->text());
        // A cancelled folder dialog returns an empty string, and the field then keeps its previous
        // text.
        if (!dir.isEmpty()) {
            Eatvitel->setText(dir);
        }
    });
    connect(DBLookupComboBox2, &ui::DBLookupComboBox::keyValueChanged, this,
            [this] { DBLookupComboBox2Click(); });
    // touching the language group means the language may change
    connect(rgpnyelv, &ui::RadioGroup::clicked, this, [this] { Nyelvvaltas = true; });
    // Focusing a language button by keyboard also counts as a possible language change;
    // eventFilter sets the mark.
    for (int i = 0; i < rgpnyelv->count(); ++i) {
        rgpnyelv->button(i)->installEventFilter(this);
    }
    // Watched so that leaving the box passes its state to updateEntry.
    cbUpdate->installEventFilter(this);
}

// Only observes events: every event still goes on to QDialog::eventFilter, so none is swallowed
// here.
bool TFrmbeallit::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusIn) {
        for (int i = 0; i < rgpnyelv->count(); ++i) {
            if (o == rgpnyelv->button(i)) {
                Nyelvvaltas = true;
            }
        }
    }
    // While updateEntry is unset, leaving the box does nothing.
    if (o == cbUpdate && e->type() == QEvent::FocusOut && updateEntry) {
        updateEntry(cbUpdate->isChecked());
    }
    return QDialog::eventFilter(o, e);
}

// Radio groups give their item index and check boxes their state. The folder is trimmed, so "
// /mnt/x " becomes "/mnt/x".
store::SettingsChoices TFrmbeallit::choices() const {
    store::SettingsChoices c;
    c.penz = Rgpforma->itemIndex();
    c.suly = rgpsuly->itemIndex();
    c.vevo = Cbvevo->isChecked();
    c.naplo = cbnaplo->isChecked();
    c.exportCartonCode = Cbexport->isChecked();
    c.update = cbUpdate->isChecked();
    c.nyelv = rgpnyelv->itemIndex();
    c.hebel = Cbhebel->isChecked();
    c.rb1 = Rb1->isChecked();
    c.rb2 = Rb2->isChecked();
    c.pauto = cbauot->isChecked();
    c.kalk = cbar->isChecked();
    c.exp = Rgpexp->itemIndex();
    c.sep = rgpsep->itemIndex();
    c.oxal = cbr720->isChecked();
    c.floppy = Eatvitel->text().trimmed().toStdString();
    return c;
}

void TFrmbeallit::setChoices(const store::SettingsChoices& c) {
    Rgpforma->setItemIndex(c.penz);
    rgpsuly->setItemIndex(c.suly);
    Cbvevo->setChecked(c.vevo);
    cbnaplo->setChecked(c.naplo);
    Cbexport->setChecked(c.exportCartonCode);
    // setChecked does not emit clicked, so restoring the box here does not trigger the update
    // entry.
    cbUpdate->setChecked(c.update);
    rgpnyelv->setItemIndex(c.nyelv);
    Cbhebel->setChecked(c.hebel);
    // the two handles exclude each other; with neither stored, neither is chosen
    Rb1->setAutoExclusive(false);
    Rb2->setAutoExclusive(false);
    Rb1->setChecked(c.rb1);
    // If both are stored as true, only Rb1 ends up checked. Auto-exclusivity is off while the
    // states are set, so both can stay unchecked; switching it back on leaves the states as they
    // are.
    Rb2->setChecked(c.rb2 && !c.rb1);
    Rb1->setAutoExclusive(true);
    Rb2->setAutoExclusive(true);
    cbauot->setChecked(c.pauto);
    cbar->setChecked(c.kalk);
    Rgpexp->setItemIndex(c.exp);
    rgpsep->setItemIndex(c.sep);
    cbr720->setChecked(c.oxal);
    Eatvitel->setText(QString::fromStdString(c.floppy));
    // Brings the enabled state of Rb1 and Rb2 in line with the restored "Kilincs" box.
    CbhebelClick();
}

// ---------------------------------------------------------------- operations

void TFrmbeallit::showEvent(QShowEvent* e) {
    // The base handler runs first, so the dialog is already shown when FormActivate loads its
    // values.
    QDialog::showEvent(e);
    FormActivate();
}

// Lines are joined with '\n'. An empty vector clears the memo.
void TFrmbeallit::setFooter(const std::vector<std::string>& lines) {
    QStringList l;
    for (const auto& s : lines) {
        l << QString::fromStdString(s);
    }
    Memolabj->setPlainText(l.join('\n'));
}

// Without a main window there is no folder to read from, and the memo keeps its text. A failed
// read shows "Hiba" and also keeps the old text.
void TFrmbeallit::loadFooter() {
    if (!mainWindow) {
        return;
    }
    const fs::path file = store::programPath(mainWindow->folders.Utvonal,
                                             mainWindow->folders.Adatmappa + "\\labj.txt");
    if (auto lines = store::fmt::readCp1250Lines(file)) {
        setFooter(*lines);
    } else {
        messages_.showMessage("Hiba");
    }
}

void TFrmbeallit::FormActivate() {
    Nyelvvaltas = false;
    loadFooter();
    store::guarded(messages_, [this] {
        store::openIfClosed(dm_.Tbltarol);
        store::openIfClosed(dm_.Tblprofineve);
        // An empty settings table counts as profile 0, and "Mégse" later writes that value back.
        Mentettprofil = dm_.Tbltarol.isEmpty()
                            ? 0
                            : static_cast<int32_t>(dm_.Tbltarol.fieldByName("Profil").asInteger());
    });
    // Recorded after the tables are opened, so "Mégse" can restore the box as it was when the
    // dialog appeared.
    Mentettauto = cbauot->isChecked();
    if (mainWindow) {
        if (store::Registry* reg = mainWindow->Regnyitas()) {
            int32_t penz = Rgpforma->itemIndex();
            // penz starts as the current index, so the group keeps its value when the read does
            // not succeed.
            if (store::readInto(*reg, "penz", penz)) {
                Rgpforma->setItemIndex(penz);
            }
        }
    }
    CbhebelClick();
    DBLookupComboBox2->setFocus();
}

// Runs for accept and reject alike, because reject() also ends in done(). The refresh comes after
// the base call, so it sees the dialog already closed.
void TFrmbeallit::done(int result) {
    QDialog::done(result);
    // the collection window's price totals follow what was chosen
    if (collectionWindow) {
        collectionWindow->refreshTotals();
    }
}

void TFrmbeallit::CbhebelClick() {
    Rb1->setEnabled(Cbhebel->isChecked());
    Rb2->setEnabled(Cbhebel->isChecked());
}

void TFrmbeallit::DBLookupComboBox2Click() {
    // Puts the record into edit mode so that the combo's choice can be written to the Profil
    // field.
    store::guarded(messages_, [this] { store::editIfBrowsing(dm_.Tbltarol); });
    // The material follows the profile only when "Automatkus váltás" is checked and a data entry
    // window is linked.
    if (!cbauot->isChecked() || !dataEntry) {
        return;
    }
    // A null key is treated as profile 0.
    const int32_t profil = static_cast<int32_t>(
        DBLookupComboBox2->keyValue().isNull() ? 0 : DBLookupComboBox2->keyValue().intValue());
    dataEntry->chooseMaterial(store::materialForProfile(profil));
}

void TFrmbeallit::BitBtn2Click() {
    store::guarded(messages_, [this] {
        store::Table& t = dm_.Tbltarol;
        if (t.active() && !t.isEmpty()) {
            store::editIfBrowsing(t);
            // The remembered profile is written before cancel. The record ends on the stored
            // profile even if the combo had changed it.
            t.fieldByName("Profil").setAsInteger(Mentettprofil);
            t.cancel(); // the profile and the exchange rate typed here are dropped
        }
    });
    cbauot->setChecked(Mentettauto);
    if (mainWindow) {
        if (store::Registry* reg = mainWindow->Regnyitas()) {
            store::SettingsChoices c = choices();
            // Starts from the current control values and lets the registry overwrite them, then
            // shows the result in the controls.
            store::reloadChoices(*reg, c);
            setChoices(c);
        }
    }
    // Redisplays the exchange rate held by the cancelled record, so text typed in the edit is not
    // left on screen.
    Dbarf->showValue();
    reject();
}

} // namespace app
