/*
 * Builds a modal password prompt that checks the typed text against the class constant, then opens
 * the target chosen by `tag`. Enter in the field only moves focus to the default button, so the
 * check always runs through Elfogad from the button's click. A wrong entry shows a message and
 * keeps the dialog open. A right one accepts first, then calls the matching open callback; an
 * empty callback opens nothing.
 */
#include "app/TPasswordDlg.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

TPasswordDlg::TPasswordDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Jelszó");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    auto* lay = new QVBoxLayout(this);
    auto* label = new QLabel("Jelszó enter:", this);
    lay->addWidget(label);
    jelszo_ = new QLineEdit(this);
    label->setBuddy(jelszo_);
    jelszo_->setEchoMode(QLineEdit::Password);
    jelszo_->setMaxLength(10);
    lay->addWidget(jelszo_);
    auto* buttons = new QHBoxLayout;
    ok_ = new QPushButton("&Ok", this);
    ok_->setDefault(true);
    cancel_ = new QPushButton("&Mégsem", this);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    lay->addLayout(buttons);
    // The size is fixed to the layout's hint once every widget is in, so the dialog cannot be
    // resized.
    setFixedSize(sizeHint());
    // Enter in the password field moves to "&Ok"
    connect(jelszo_, &QLineEdit::returnPressed, this, [this] { ok_->setFocus(); });
    connect(ok_, &QPushButton::clicked, this, &TPasswordDlg::Elfogad);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void TPasswordDlg::Elfogad() {
    if (jelszo_->text() != QString::fromUtf8(kPassword)) {
        if (showMessage) {
            showMessage("A jelszó híbás!");
        } else {
            QMessageBox::information(this, windowTitle(), "A jelszó híbás!");
        }
        jelszo_->setFocus();
        return;
    }
    accept();
    // Tag 1 opens the maintenance window and tag 2 the profile sheet; any other tag only closes
    // the dialog.
    if (tag == 1 && openMaintenance) {
        openMaintenance();
    } else if (tag == 2 && openProfileSheet) {
        openProfileSheet(); // then the sheet is loaded into the converter again (the caller)
    }
    jelszo_->setFocus();
}

} // namespace app
