/*
 * Builds the profile change dialog: a lookup combo that lists profile names from Tblprofineve and
 * writes the chosen key into the settings record's Profil field, plus the Váltás and Mégsem
 * buttons. Choosing a profile passes its key to change_.choose and copies change_.valtasTag onto
 * the Váltás button's "tag" property. Preparing, showing, Váltás, Mégsem and closing each forward
 * to the matching calc::ProfileChange step inside store::guarded. Closing posts any pending edit
 * of Tbltarol before change_.close, and the destructor unbinds the combo from both tables.
 */
#include "calc/windows/Tfrmconvertal.h"

#include "store/tdm.h"
#include "ui/dblookup.h"
#include "ui/shell.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace calc {

namespace {

// Auto-default is off on every button, so Enter presses only the button made default explicitly,
// here Váltás.
QPushButton* button(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

Tfrmconvertal::Tfrmconvertal(store::TDM& dm, store::DataModuleRules& rules,
                             store::Messages& messages, ui::Shell* shell, QWidget* parent)
    : QDialog(parent), dm_(dm), messages_(messages), shell_(shell), change_(dm, rules, messages) {
    setObjectName("Tfrmconvertal");
    setWindowTitle(QString::fromUtf8("Profil beállítás"));
    DBLookupComboBox1 = new ui::DBLookupComboBox(this);
    DBLookupComboBox1->setObjectName("DBLookupComboBox1");
    DBLookupComboBox1->setMessages(&messages_);
    DBLookupComboBox1->setListSource(&dm_.Tblprofineve, "Sorsz", "Nev");
    DBLookupComboBox1->setDataField(&dm_.Tbltarol, "Profil");
    DBLookupComboBox1->setMinimumWidth(260);
    auto* label = new QLabel(QString::fromUtf8("Profil:"), this);
    label->setBuddy(DBLookupComboBox1);
    BtnValtas = button(this, "BtnValtas", "&Váltás");
    // The tag starts at 1 and is refreshed from change_.valtasTag after each choose, prepare and
    // Valtas.
    BtnValtas->setProperty("tag", 1);
    BtnValtas->setDefault(true);
    BtnMegsem = button(this, "BtnMegsem", "&Mégsem");
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(DBLookupComboBox1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnValtas);
    buttons->addWidget(BtnMegsem);
    auto* root = new QVBoxLayout(this);
    root->addLayout(row);
    root->addLayout(buttons);
    connect(DBLookupComboBox1, &QComboBox::activated, this, [this] {
        store::guarded(messages_, [this] {
            const store::Value key = DBLookupComboBox1->keyValue();
            // A key that is not an integer, for example when nothing is chosen, leaves both the
            // profile and the tag unchanged.
            if (key.isInt()) {
                change_.choose(key.intValue());
                BtnValtas->setProperty("tag", change_.valtasTag);
            }
        });
    });
    connect(BtnValtas, &QPushButton::clicked, this, &Tfrmconvertal::ValtasClick);
    connect(BtnMegsem, &QPushButton::clicked, this, &Tfrmconvertal::MegsemClick);
}

Tfrmconvertal::~Tfrmconvertal() {
    // The combo is detached from both data module tables before the dialog's widgets are
    // destroyed.
    DBLookupComboBox1->setListSource(nullptr, {}, {});
    DBLookupComboBox1->setDataField(nullptr, {});
}

void Tfrmconvertal::prepare() {
    store::guarded(messages_, [this] { change_.prepare(); });
    // The tag is read even when prepare raised an error, because guarded has already reported and
    // absorbed it.
    BtnValtas->setProperty("tag", change_.valtasTag);
}

void Tfrmconvertal::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Only shows started by the program activate the change; spontaneous shows from the window
    // system, such as restoring a minimised window, do not repeat it.
    if (!e->spontaneous()) {
        store::guarded(messages_, [this] { change_.activate(); });
    }
}

void Tfrmconvertal::ValtasClick() {
    store::guarded(messages_,
                   [this] { change_.Valtas(mode, shell_ ? shell_->Regnyitas() : nullptr); });
    BtnValtas->setProperty("tag", change_.valtasTag);
    // The dialog is accepted whether or not Valtas succeeded; a failure has already been reported
    // through messages_.
    accept();
}

void Tfrmconvertal::MegsemClick() {
    store::guarded(messages_, [this] { change_.Megsem(); });
    reject();
}

void Tfrmconvertal::done(int result) {
    store::guarded(messages_, [this] {
        // The combo writes Profil into the record; posting it here keeps the choice from being
        // left in edit state when change_.close runs.
        if (dm_.Tbltarol.state() != store::DataSetState::Browse) {
            dm_.Tbltarol.post();
        }
        change_.close();
    });
    QDialog::done(result);
}

} // namespace calc
