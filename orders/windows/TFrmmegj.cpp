/*
 * A modal dialog collecting the extra information printed with a customer block: the customer's
 * name (typed, or taken from the customer list), offer or order, the order number and a free-text
 * remark. Each time the dialog is shown, the remark is reloaded from text/Megjegyzes.txt, and
 * "Ment" writes it back there. customerBlock either returns the fields as they stand or runs the
 * dialog first and returns nothing when it is cancelled. setOrder prefills the name and the
 * number.
 */
#include "orders/windows/TFrmmegj.h"

#include "orders/windows/window_parts.h"
#include "store/format/format.h"
#include "store/messages.h"
#include "store/settings/files.h"
#include "store/tdm.h"
#include "ui/dblookup.h"
#include "ui/qt_messages.h"
#include "ui/radio_group.h"
#include "ui/shell.h"
#include "ui/status_bar.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace orders {

namespace fs = std::filesystem;
using namespace parts;

TFrmmegj::TFrmmegj(store::TDM& dm, store::Messages& messages, ui::Shell* shell, QWidget* parent)
    : QDialog(parent), dm_(dm), messages_(messages), shell_(shell) {
    setObjectName("TFrmmegj");
    setWindowTitle(u8("Kiegészítő információk"));
    createControls();
    connectControls();
}

TFrmmegj::~TFrmmegj() {
    // The lookup is detached from the customers table before the dialog's children are destroyed.
    DBLookupComboBox1->setListSource(nullptr, {}, {});
}

void TFrmmegj::createControls() {
    // Makes the widget the label's buddy and gives the widget the caption as its accessible name.
    auto labelled = [this](QWidget* w, const char* labelName, const char* caption) {
        auto* l = named(new QLabel(u8(caption), this), labelName);
        l->setBuddy(w);
        w->setAccessibleName(u8(caption));
        return l;
    };
    Evevo = named(new QLineEdit(this), "Evevo");
    Evevo->setMaxLength(60);
    Label1 = labelled(Evevo, "Label1", "Megrendelő");
    DBLookupComboBox1 = named(new ui::DBLookupComboBox(this), "DBLookupComboBox1");
    DBLookupComboBox1->setMessages(&messages_);
    DBLookupComboBox1->setListSource(&dm_.Tblvevo, "Vevokod", "Vevonev");
    Label2 = labelled(DBLookupComboBox1, "Label2", "Vevő lista");
    Erszam = named(new QLineEdit(this), "Erszam");
    Label3 = labelled(Erszam, "Label3", "Megrendelés száma:");
    Rgposszeallit =
        named(new ui::RadioGroup(u8("Összeálítás"), {u8("Ajánlat"), u8("Megrendelés")}, this),
              "Rgposszeallit");
    // "Megrendelés" (index 1) is chosen by default.
    Rgposszeallit->setItemIndex(1);
    GroupBox1 = named(new QGroupBox(u8("Megjegyzés"), this), "GroupBox1");
    Memo = named(new QPlainTextEdit(GroupBox1), "Memo");
    Memo->setAccessibleName(u8("Megjegyzés"));
    (new QVBoxLayout(GroupBox1))->addWidget(Memo);
    Btnment = named(new QPushButton(u8("Ment"), this), "Btnment");
    BitBtn1 = named(new QPushButton(u8("OK"), this), "BitBtn1");
    BitBtn2 = named(new QPushButton(u8("Mégse"), this), "BitBtn2");
    // The "tag" property marks a cancel: 1 after "Mégse", 0 otherwise. customerBlock reads it
    // after exec.
    BitBtn2->setProperty("tag", 0);
    // Auto-default is off on every button, so Enter triggers only OK, the one default button.
    for (QPushButton* b : {Btnment, BitBtn1, BitBtn2}) {
        b->setAutoDefault(false);
    }
    BitBtn1->setDefault(true);
    StatusBar1 = named(new ui::StatusBar(std::vector<int>{0}, this), "StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setPanelText(0, u8("Egyéb információk"));

    auto* root = new QVBoxLayout(this);
    auto* fields = new QGridLayout;
    fields->addWidget(Label1, 0, 0);
    fields->addWidget(Evevo, 0, 1);
    fields->addWidget(Label2, 1, 0);
    fields->addWidget(DBLookupComboBox1, 1, 1);
    fields->addWidget(Label3, 2, 0);
    fields->addWidget(Erszam, 2, 1);
    fields->setColumnStretch(1, 1);
    auto* top = new QHBoxLayout;
    top->addLayout(fields, 1);
    top->addWidget(Rgposszeallit);
    root->addLayout(top);
    root->addWidget(GroupBox1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Btnment);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    root->addLayout(buttons);
    root->addWidget(StatusBar1);
    resize(560, 420);
}

void TFrmmegj::connectControls() {
    connect(DBLookupComboBox1, &QComboBox::activated, this, [this] { DBLookupComboBox1CloseUp(); });
    connect(Btnment, &QPushButton::clicked, this, [this] { BtnmentClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
}

fs::path TFrmmegj::notesFile() const {
    // Uses the shell's folders when a shell was given, otherwise `folders`.
    const store::Folders& f = shell_ != nullptr ? shell_->values().folders : folders;
    return store::findNoCase(f.Utvonal, "text/Megjegyzes.txt");
}

void TFrmmegj::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Only show events raised by show or exec reload the remark; re-exposures from the window
    // system do not.
    if (!e->spontaneous()) {
        btnmegnyitClick();
    }
}

void TFrmmegj::btnmegnyitClick() {
    // A failure to open the customers table is reported through guarded.
    store::guarded(messages_, [this] { store::openIfClosed(dm_.Tblvevo); });
    // When the file cannot be read, the memo keeps whatever it held before.
    if (const auto lines = store::fmt::readCp1250Lines(notesFile())) {
        QStringList text;
        for (const std::string& l : *lines) {
            text << ui::qs(l);
        }
        Memo->setPlainText(text.join(u'\n'));
    }
}

void TFrmmegj::DBLookupComboBox1CloseUp() {
    // An index of -1 means nothing was picked; the name field stays free text in any case.
    if (DBLookupComboBox1->currentIndex() >= 0) {
        Evevo->setText(DBLookupComboBox1->currentText());
    }
}

void TFrmmegj::BtnmentClick() {
    const fs::path file = notesFile();
    std::error_code ec;
    // Any error here is ignored: if the folder is still missing, the write fails and the message
    // below is shown.
    fs::create_directories(file.parent_path(), ec);
    std::string error;
    if (!store::fmt::writeTextFile(file, currentBlock().notes, &error)) {
        messages_.showMessage("A megjegyzés nem menthető:\r" + file.string());
    }
}

void TFrmmegj::BitBtn1Click() {
    BitBtn2->setProperty("tag", 0);
    accept();
}

void TFrmmegj::BitBtn2Click() {
    BitBtn2->setProperty("tag", 1);
    reject();
}

reports::CustomerBlock TFrmmegj::currentBlock() const {
    reports::CustomerBlock b;
    b.customer = ui::ss(Evevo->text());
    // With no item selected (-1), kind is left as the block's default.
    const int kind = Rgposszeallit->itemIndex();
    if (kind >= 0) {
        b.kind = ui::ss(Rgposszeallit->items().at(kind));
    }
    b.orderNumber = ui::ss(Erszam->text());
    const QString notes = Memo->toPlainText();
    // An empty memo gives no note lines; "a\nb" gives two lines, and "a\n" gives "a" and "".
    if (!notes.isEmpty()) {
        for (const QString& line : notes.split(u'\n')) {
            b.notes.push_back(ui::ss(line));
        }
    }
    return b;
}

std::optional<reports::CustomerBlock> TFrmmegj::customerBlock(bool ask) {
    // Without asking, the current fields are returned and no dialog is shown.
    if (!ask) {
        return currentBlock();
    }
    // Reset so that a "Mégse" from an earlier run does not count as a cancel now.
    BitBtn2->setProperty("tag", 0);
    // closing the dialog otherwise than with OK cancels the print as "Mégse" does
    if (exec() != QDialog::Accepted || BitBtn2->property("tag").toInt() == 1) {
        return std::nullopt;
    }
    return currentBlock();
}

void TFrmmegj::setOrder(const std::string& customer, const std::string& number) {
    Evevo->setText(ui::qs(customer));
    Erszam->setText(ui::qs(number));
}

} // namespace orders
