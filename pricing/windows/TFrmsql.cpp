/*
 * Builds the part-group selection dialog: three rows of field choice, a read-only edit bound to
 * the chosen field of the price list table, an operator and a value, plus a join word for rows two
 * and three. "Select" reads the controls into three GroupCondition values and passes them to the
 * PartGroupSelection member, whose result set q1 the grid shows; a negative count means the
 * selection failed. "Nyomtat" and "Megtekint" ask first, then copy the selection into the partial
 * summary while the progress bar follows, and hand output to the printList hook. Showing the
 * dialog opens Tblarlista and disables the output buttons until "Select" has been pressed.
 */
#include "pricing/windows/TFrmsql.h"

#include "store/tdm.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/shell.h"
#include "ui/status_bar.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace pricing {

namespace {

// Turns the UTF-8 captions written in this file into QString.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// Sets the object name and returns the same pointer, so each control is created, named and stored
// in one expression and can be found under its component name.
template <class W> W* named(W* w, const char* name) {
    w->setObjectName(name);
    return w;
}

constexpr const char* kTitle = "Tetszőleges cikk-csoport kiválasztása";

} // namespace

TFrmsql::TFrmsql(store::TDM& dm, store::Messages& messages, ui::Shell* shell, QWidget* parent)
    : QDialog(parent), dm_(dm), messages_(messages), shell_(shell), selection_(dm, messages) {
    setObjectName("TFrmsql");
    setWindowTitle(u8("Alkatrész-csoport  kiválasztás"));
    auto* root = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // The empty second header sits over the bound read-only edits.
    const char* headers[] = {"Mező", "", "Feltétel", "Érték", "Logika"};
    for (int c = 0; c < 5; ++c) {
        grid->addWidget(new QLabel(u8(headers[c]), this), 0, c);
    }
    // Pointers to the public members let one loop create the three rows and store each control in
    // its named field.
    QComboBox** fields[] = {&CBmezo11, &CBmezo21, &CBmezo31};
    ui::DBEdit** shown[] = {&DbEmezo1, &DBEmezo2, &DBEmezo3};
    QComboBox** ops[] = {&cbop1, &cbop2, &cbop3};
    QLineEdit** values[] = {&e1, &e2, &e3};
    const char* fieldNames[] = {"CBmezo11", "CBmezo21", "CBmezo31"};
    const char* shownNames[] = {"DbEmezo1", "DBEmezo2", "DBEmezo3"};
    const char* opNames[] = {"cbop1", "cbop2", "cbop3"};
    const char* valueNames[] = {"e1", "e2", "e3"};
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        auto* f = named(new QComboBox(this), fieldNames[i]);
        f->setAccessibleName(u8("Mező ") + n);
        // The combo lists every groupFieldChoices entry in order, so a combo index is also an
        // index into groupFieldChoices; conditions() and fieldChosen depend on this.
        for (const GroupField& g : groupFieldChoices()) {
            f->addItem(u8(g.caption));
        }
        // Only the text of item 0 changes; index 0 still stands for groupFieldChoices()[0].
        f->setItemText(0, u8("Nincs szűrés")); // shown until a choice is made
        *fields[i] = f;
        auto* s = named(new ui::DBEdit(this), shownNames[i]);
        s->setAccessibleName(u8("Mező értéke ") + n);
        s->setBoundReadOnly(true);
        s->setMessages(&messages_);
        *shown[i] = s;
        auto* o = named(new QComboBox(this), opNames[i]);
        o->setAccessibleName(u8("Feltétel ") + n);
        // Only the first row passes true, so row one can offer a different operator list from rows
        // two and three.
        for (const std::string& op : groupOperators(i == 0)) {
            o->addItem(QString::fromStdString(op));
        }
        *ops[i] = o;
        auto* v = named(new QLineEdit(u8("%"), this), valueNames[i]);
        v->setAccessibleName(u8("Érték ") + n);
        *values[i] = v;
        grid->addWidget(f, i + 1, 0);
        grid->addWidget(s, i + 1, 1);
        grid->addWidget(o, i + 1, 2);
        grid->addWidget(v, i + 1, 3);
        // The lambda captures this row's combo and edit, so a choice rebinds only its own row's
        // edit.
        connect(f, &QComboBox::currentIndexChanged, this, [this, f, s] { fieldChosen(f, s); });
    }
    // cblog1 sits between conditions one and two and cblog2 between two and three; conditions()
    // stores them as the logic of c[1] and c[2], and the first condition has no join word.
    cblog1 = named(new QComboBox(this), "cblog1");
    cblog2 = named(new QComboBox(this), "cblog2");
    for (QComboBox* l : {cblog1, cblog2}) {
        l->setAccessibleName(u8("Logika"));
        l->addItems({"OR", "AND"});
    }
    grid->addWidget(cblog1, 2, 4);
    grid->addWidget(cblog2, 3, 4);
    grid->setColumnStretch(3, 1);
    root->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    BitBtn1 = named(new QPushButton(u8("Select"), this), "BitBtn1");
    BitBtn1->setDefault(true);
    BTnnyomtat = named(new QPushButton(u8("Nyomtat"), this), "BTnnyomtat");
    btnmegtekint = named(new QPushButton(u8("Megtekint"), this), "btnmegtekint");
    btnmegse = named(new QPushButton(u8("Mégse"), this), "btnmegse");
    for (QPushButton* b : {BitBtn1, BTnnyomtat, btnmegtekint, btnmegse}) {
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    Pbar = named(new QProgressBar(this), "Pbar");
    Pbar->setRange(0, 100);
    Pbar->setValue(0);
    buttons->addWidget(Pbar);
    root->addLayout(buttons);

    DBGrid1 = named(new ui::DBGrid(this), "DBGrid1");
    DBGrid1->setAccessibleName(u8("Kiválasztott alkatrészek"));
    DBGrid1->setMessages(&messages_);
    DBGrid1->setReadOnly(true);
    DBGrid1->setDataSet(&selection_.q1);
    root->addWidget(DBGrid1, 1);
    // Panel 0 holds the title or the progress message, panel 1 the selected record count.
    sb = named(new ui::StatusBar({300, 0}, this), "sb");
    sb->setPanelText(0, u8(kTitle));
    sb->setPanelText(1, u8("Kiválasztott recordok száma: 0"));
    root->addWidget(sb);

    connect(BitBtn1, &QPushButton::clicked, this, &TFrmsql::BitBtn1Click);
    // Tag 1 prints; tag 3 previews and then closes the dialog.
    connect(BTnnyomtat, &QPushButton::clicked, this, [this] { nyomtatClick(1); });
    connect(btnmegtekint, &QPushButton::clicked, this, [this] { nyomtatClick(3); });
    connect(btnmegse, &QPushButton::clicked, this, &QDialog::reject);
    resize(860, 600);
}

TFrmsql::~TFrmsql() {
    // Members such as selection_ are destroyed before the QDialog base deletes the child widgets,
    // so the grid and the edits are unbound here to keep them from pointing at a destroyed data
    // set.
    DBGrid1->setDataSet(nullptr);
    for (ui::DBEdit* e : {DbEmezo1, DBEmezo2, DBEmezo3}) {
        e->setDataField(nullptr, {});
    }
}

bool TFrmsql::english() const {
    // Only Nyelvindex 4 counts as English; with no shell the captions stay Hungarian.
    return shell_ && shell_->values().Nyelvindex == 4;
}

void TFrmsql::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Show events sent by the window system, such as restoring a minimised window, leave the
    // buttons as they are; only an explicit show resets them.
    if (e->spontaneous()) {
        return;
    }
    BTnnyomtat->setEnabled(false);
    btnmegtekint->setEnabled(false);
    btnmegse->setEnabled(true);
    // fieldChosen can bind an edit only while Tblarlista is active; an error while opening is
    // reported through messages_.
    store::guarded(messages_, [this] { store::openIfClosed(dm_.Tblarlista); });
}

void TFrmsql::fieldChosen(QComboBox* choice, ui::DBEdit* shown) {
    const auto& choices = groupFieldChoices();
    const int i = choice->currentIndex();
    const std::string field =
        i >= 0 && i < static_cast<int>(choices.size()) ? choices[static_cast<size_t>(i)].field : "";
    store::DataSet* arl = &dm_.Tblarlista;
    // With no field, an inactive table or a field the table lacks, the edit is unbound and
    // cleared, so no value of an earlier choice stays visible.
    if (field.empty() || !arl->active() || !arl->findField(field)) {
        shown->setDataField(nullptr, {});
        shown->clear();
        return;
    }
    shown->setDataField(arl, field);
}

std::array<GroupCondition, 3> TFrmsql::conditions() const {
    std::array<GroupCondition, 3> c;
    const QComboBox* fields[] = {CBmezo11, CBmezo21, CBmezo31};
    const QComboBox* ops[] = {cbop1, cbop2, cbop3};
    const QLineEdit* values[] = {e1, e2, e3};
    for (size_t i = 0; i < 3; ++i) {
        // The field is passed as its index into groupFieldChoices, not as a name.
        c[i].field = fields[i]->currentIndex();
        c[i].op = ops[i]->currentText().toStdString();
        c[i].value = values[i]->text().toStdString();
    }
    c[1].logic = cblog1->currentText().toStdString();
    c[2].logic = cblog2->currentText().toStdString();
    return c;
}

void TFrmsql::BitBtn1Click() {
    BTnnyomtat->setEnabled(true);
    btnmegtekint->setEnabled(true);
    const int n = selection_.select(conditions());
    const bool en = english();
    // A failed selection (n < 0) is shown as 0 records and leaves the grid columns as they were.
    sb->setPanelText(1, QString::fromStdString((en ? "Number of records selected: "
                                                   : "Kiválasztott recordok száma: ") +
                                               std::to_string(std::max(n, 0))));
    if (n < 0) {
        return;
    }
    const char* hu[] = {"BSNR",      "Cikk szám", "Megnevezés", "Német név",
                        "Szerb név", "Cikk cs.",  "Á. csop."};
    const char* enTitles[] = {"BSNR",           "Article number",  "Title Hungary",
                              "Title (German)", "Title (Serbian)", "Art. group",
                              "Prod.group"};
    const char* fields[] = {"bsnr", "artikel", "Bezeichn", "nemet", "szerb", "grupp", "wg"};
    const int widths[] = {70, 0, 200, 200, 200, 42, 42}; // the codes readable in full
    std::vector<ui::GridColumn> columns;
    // The three caption arrays, field names and widths are read by the same index, so one column
    // is made per field in this order.
    for (int i = 0; i < 7; ++i) {
        ui::GridColumn c(fields[i], en ? enTitles[i] : hu[i], widths[i]);
        c.titleColor = QColor(0, 0, 255);
        columns.push_back(c);
    }
    DBGrid1->setColumns(columns);
}

void TFrmsql::nyomtatClick(int tag) {
    // All three buttons stay disabled during the copy so it cannot be started twice; only "Mégse"
    // is enabled again, and the output buttons wait for the next "Select".
    for (QPushButton* b : {BTnnyomtat, btnmegtekint, btnmegse}) {
        b->setEnabled(false);
    }
    // Answering no skips the copy and output, but the title is restored and "Megtekint" still
    // closes the dialog.
    if (messages_.yesNo("A részösszesitő tába törölhető?")) {
        sb->setPanelText(0, u8("Az áttöltés folyamatban..."));
        const int copied = selection_.copyToPartial([this](int p) { Pbar->setValue(p); });
        // A negative count means the copy failed and nothing is output; with printList unset the
        // summary is only filled.
        if (copied >= 0 && printList) {
            printList(tag == 1);
        }
    }
    sb->setPanelText(0, u8(kTitle));
    btnmegse->setEnabled(true);
    if (tag == 3) {
        accept();
    }
}

} // namespace pricing
