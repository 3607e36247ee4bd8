/*
 * Builds a dialog that copies a module's part rows. Its own table over Modulnev.db feeds a lookup
 * list, and the choice is written into the Nev field of dm.Tbltarol. When the dialog is shown,
 * both tables are opened if they are closed. Choosing from the list posts the pending Tbltarol
 * edit, and Másol hands the work to master::copyModule, whose result decides whether the dialog
 * closes. The destructor detaches the lookup from both data sets before it closes the list table.
 */
#include "master/windows/Tfrmmasolmod.h"

#include "master/windows/karbantart_parts.h"
#include "store/tdm.h"
#include "ui/dblookup.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace master {

using namespace karb;

Tfrmmasolmod::Tfrmmasolmod(store::TDM& dm, store::Messages& messages, ui::Shell*, QWidget* parent)
    : QDialog(parent), dm_(dm), messages_(messages),
      tblforras_(std::make_unique<store::Table>(dm.session(), "tblforras")) {
    setObjectName("Tfrmmasolmod");
    setWindowTitle(u8("Modul másolás"));
    // The list reads Modulnev.db through a table of its own on the data module's session, indexed
    // on Modulnev, so the names appear in name order.
    tblforras_->setAlias("diploma");
    tblforras_->setTableName("Modulnev.db");
    tblforras_->setIndexFieldNames("Modulnev");
    DBLookupComboBox2 = named(new ui::DBLookupComboBox(this), "DBLookupComboBox2");
    DBLookupComboBox2->setMessages(&messages_);
    // The list pairs each Modulkod with its shown Modulnev, and the choice lands in the Nev field
    // of the current Tbltarol row.
    DBLookupComboBox2->setListSource(tblforras_.get(), "Modulkod", "Modulnev");
    DBLookupComboBox2->setDataField(&dm_.Tbltarol, "Nev");
    DBLookupComboBox2->setMinimumWidth(280);
    BitBtn1 = button(this, "BitBtn1", "Másol");
    BitBtn2 = button(this, "BitBtn2", "Mégse");
    auto* row = new QHBoxLayout;
    row->addWidget(labelFor(this, "Label1", "Új modul", DBLookupComboBox2));
    row->addWidget(DBLookupComboBox2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* root = new QVBoxLayout(this);
    root->addLayout(row);
    root->addLayout(buttons);
    // the chosen module is posted when the list closes
    connect(DBLookupComboBox2, &QComboBox::activated, this, [this] {
        store::guarded(messages_, [this] {
            // Only a row in edit or insert state is posted. A Tbltarol row that is already
            // browsing is left alone.
            if (dm_.Tbltarol.state() != store::DataSetState::Browse) {
                dm_.Tbltarol.post();
            }
        });
    });
    connect(BitBtn1, &QPushButton::clicked, this, &Tfrmmasolmod::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

Tfrmmasolmod::~Tfrmmasolmod() {
    // The combo box is a child widget, deleted by the QDialog base destructor after tblforras_ has
    // been freed. So its bindings to both data sets are cleared here first.
    DBLookupComboBox2->setListSource(nullptr, {}, {});
    DBLookupComboBox2->setDataField(nullptr, {});
    tblforras_->close();
}

void Tfrmmasolmod::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Only show events from the program itself open the tables, not ones the window system sends
    // when it restores the window. openIfClosed leaves a table that is already open as it is.
    if (!e->spontaneous()) {
        store::guarded(messages_, [this] {
            store::openIfClosed(dm_.Tbltarol);
            store::openIfClosed(*tblforras_);
        });
    }
}

void Tfrmmasolmod::BitBtn1Click() {
    // The default only gives result a defined value. When guarded returns false, ok keeps the
    // dialog open whatever result holds.
    ModuleCopyResult result = ModuleCopyResult::TargetHasRows;
    const bool ok = store::guarded(messages_, [&] { result = master::copyModule(dm_, messages_); });
    // a target that holds rows already keeps the dialog open for another choice
    if (ok && result != ModuleCopyResult::TargetHasRows) {
        accept();
    }
}

} // namespace master
