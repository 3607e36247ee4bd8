/*
 * A dialog for copying a set through master::SetCopy. The top row picks the source: a type bound
 * to tarolo's Kod, then a material and a hinge kind. The bottom row picks the target: a type bound
 * to Vezkod from SetCopy's own type list, then a material and a hinge kind. Each show opens that
 * list and resets the four combos. "Másol" passes the combos' indices to SetCopy::copy. Each close
 * goes through done(), which closes the list again. A type choice is posted to tarolo at once.
 */
#include "master/windows/Tfrmgmasol.h"

#include "master/maintenance.h"
#include "master/windows/karbantart_parts.h"
#include "store/tdm.h"
#include "ui/dblookup.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace master {

using namespace karb;

Tfrmgmasol::Tfrmgmasol(store::TDM& dm, store::DataModuleRules& rules, store::Messages& messages,
                       ui::Shell*, QWidget* parent)
    : QDialog(parent), dm_(dm), messages_(messages), copy_(dm, rules, messages) {
    setObjectName("Tfrmgmasol");
    setWindowTitle(u8("Garnitúra másolása"));
    // Items are added in the order given, so a combo's index is the item's position in materials()
    // or hingeKinds(), and that index is what copy receives.
    auto combo = [this](const char* name, const std::vector<std::string>& items) {
        auto* c = named(new QComboBox(this), name);
        for (const auto& i : items) {
            c->addItem(u8(i));
        }
        return c;
    };
    DBLookupComboBox2 = named(new ui::DBLookupComboBox(this), "DBLookupComboBox2");
    DBLookupComboBox2->setMessages(&messages_);
    DBLookupComboBox2->setListSource(&dm_.tbltipus, "Tipuskod", "Megnevezes");
    DBLookupComboBox2->setDataField(&dm_.Tbltarol, "Kod");
    DBLookupComboBox2->setAccessibleName(u8("Másolandó típus"));
    cbanyag1 = combo("cbanyag1", materials());
    cbanyag1->setAccessibleName(u8("Másolandó anyag"));
    cbpant1 = combo("cbpant1", hingeKinds());
    cbpant1->setAccessibleName(u8("Másolandó pánt"));
    Dbltip = named(new ui::DBLookupComboBox(this), "Dbltip");
    Dbltip->setMessages(&messages_);
    // The target list is SetCopy's own table. It is opened in FormActivate, so it is filled only
    // once the dialog is shown.
    Dbltip->setListSource(&copy_.tblgmasol(), "Tipuskod", "Megnevezes");
    Dbltip->setDataField(&dm_.Tbltarol, "Vezkod");
    Dbltip->setAccessibleName(u8("Új típus"));
    cbanyag2 = combo("cbanyag2", materials());
    cbanyag2->setAccessibleName(u8("Új anyag"));
    cbpant2 = combo("cbpant2", hingeKinds());
    cbpant2->setAccessibleName(u8("Új pánt"));
    for (QComboBox* c :
         {static_cast<QComboBox*>(DBLookupComboBox2), static_cast<QComboBox*>(Dbltip)}) {
        c->setMinimumWidth(240);
    }

    auto* grid = new QGridLayout;
    int col = 1;
    for (const char* head : {"Típus", "Anyag", "Pánt"}) {
        grid->addWidget(new QLabel(u8(head), this), 0, col++);
    }
    grid->addWidget(labelFor(this, "Label1", "Másolandó:", DBLookupComboBox2), 1, 0);
    grid->addWidget(DBLookupComboBox2, 1, 1);
    grid->addWidget(cbanyag1, 1, 2);
    grid->addWidget(cbpant1, 1, 3);
    grid->addWidget(labelFor(this, "Label2", "Új:", Dbltip), 2, 0);
    grid->addWidget(Dbltip, 2, 1);
    grid->addWidget(cbanyag2, 2, 2);
    grid->addWidget(cbpant2, 2, 3);
    BitBtn1 = button(this, "BitBtn1", "Másol");
    BitBtn2 = button(this, "BitBtn2", "Mégse");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* root = new QVBoxLayout(this);
    root->addLayout(grid);
    root->addLayout(buttons);

    // a choice in a type picker is posted at once
    for (ui::DBLookupComboBox* c : {DBLookupComboBox2, Dbltip}) {
        connect(c, &QComboBox::activated, this, [this] {
            store::guarded(messages_, [this] {
                // The post runs only when tarolo is not in Browse, so the chosen Kod or Vezkod is
                // written before copy reads the record.
                if (dm_.Tbltarol.state() != store::DataSetState::Browse) {
                    dm_.Tbltarol.post();
                }
            });
        });
    }
    connect(BitBtn1, &QPushButton::clicked, this, &Tfrmgmasol::DBLookupComboBox2Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

Tfrmgmasol::~Tfrmgmasol() {
    // The pickers are child widgets, which the QDialog base deletes after copy_ and its type table
    // are gone. So they let go of the tables here first.
    DBLookupComboBox2->setListSource(nullptr, {}, {});
    DBLookupComboBox2->setDataField(nullptr, {});
    Dbltip->setListSource(nullptr, {}, {});
    Dbltip->setDataField(nullptr, {});
}

void Tfrmgmasol::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous()) {
        FormActivate();
    }
}

void Tfrmgmasol::FormActivate() {
    // The combos are reset inside the same guarded call, after SetCopy has opened its types and
    // set the target type.
    store::guarded(messages_, [this] {
        copy_.FormActivate();
        for (QComboBox* c : {cbanyag1, cbpant1, cbanyag2, cbpant2}) {
            c->setCurrentIndex(0);
        }
    });
}

void Tfrmgmasol::DBLookupComboBox2Click() {
    store::guarded(messages_, [this] {
        // The arguments go hinge kind, then material, source before target. The dialog stays open
        // afterwards, and the maintenance dialog reads cbpant1 and cbanyag1 once it closes.
        copy_.copy(cbpant1->currentIndex(), cbanyag1->currentIndex(), cbpant2->currentIndex(),
                   cbanyag2->currentIndex());
    });
}

void Tfrmgmasol::done(int result) {
    // "Mégse", the close button and accept all pass through here, so the target types are closed
    // on every close.
    store::guarded(messages_, [this] { copy_.FormClose(); });
    QDialog::done(result);
}

} // namespace master
