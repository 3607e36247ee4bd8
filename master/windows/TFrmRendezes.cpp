/*
 * A dialog with a start field and a step field that renumbers the window types' display order
 * through renumberTypes. Both fields start at "1" and take digits only. "Ok" passes the raw texts,
 * and the dialog closes only when the renumbering reports success. "Mégse" rejects and changes
 * nothing.
 */
#include "master/windows/TFrmRendezes.h"

#include "master/tools.h"
#include "master/windows/karbantart_parts.h"
#include "ui/key_filter.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace master {

using namespace karb;

TFrmRendezes::TFrmRendezes(store::TDM& dm, store::Messages& messages, ui::Shell*, QWidget* parent)
    : QDialog(parent), dm_(dm), messages_(messages) {
    setObjectName("TFrmRendezes");
    setWindowTitle(u8("Rendezés"));
    // With both defaults, "Ok" gives the types the numbers 1, 2, 3, and so on in the list's
    // current order.
    Edit1 = named(new QLineEdit(u8("1"), this), "Edit1");
    Edit2 = named(new QLineEdit(u8("1"), this), "Edit2");
    for (QLineEdit* e : {Edit1, Edit2}) {
        ui::KeyFilter::install(e, ui::KeyFilter::Chars::Digits);
    }
    Button1 = button(this, "Button1", "Ok");
    Button2 = button(this, "Button2", "Mégse");
    auto* form = new QFormLayout;
    form->addRow(labelFor(this, "Label1", "Kezdő é.:", Edit1), Edit1);
    form->addRow(labelFor(this, "Label2", "Lépés_", Edit2), Edit2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* root = new QVBoxLayout(this);
    root->addLayout(form);
    root->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &TFrmRendezes::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

// done starts false, so when renumberTypes reports a bad entry or does not finish, the dialog
// stays open for correction.
void TFrmRendezes::Button1Click() {
    bool done = false;
    store::guarded(messages_, [&] {
        done =
            renumberTypes(dm_, messages_, Edit1->text().toStdString(), Edit2->text().toStdString());
    });
    if (done) {
        accept();
    }
}

} // namespace master
