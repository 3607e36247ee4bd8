/*
 * Builds the stock keeping dialog around a StockKeeping object: a read-only grid over Tblkeszlet2,
 * the Levon and Hozzáad buttons, the part-list choice, print and preview buttons and a close
 * button. Button clicks and the list choice are passed to StockKeeping, and after Levon or Hozzáad
 * the buttons' enabled states are read back from it. Each showing runs FormActivate, which passes
 * the Keszletmod mode to StockKeeping and then syncs the choice and the buttons with it. Printing
 * binds the report to Tblkeszlet2 under a title taken from StockKeeping.
 */
#include "stock/windows/Tfrmkeszlet.h"

#include "reports/printing.h"
#include "store/tdm.h"
#include "ui/dbgrid.h"
#include "ui/radio_group.h"
#include "ui/shell.h"
#include "ui/status_bar.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace stock {

namespace {

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

template <class W> W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// None of these buttons turns into the dialog's default button when focused.
QPushButton* button(QWidget* parent, const char* name, const char* caption) {
    auto* b = named(new QPushButton(u8(caption), parent), name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

Tfrmkeszlet::Tfrmkeszlet(store::TDM& dm, store::DataModuleRules& rules, store::Messages& messages,
                         ui::Shell* shell, QWidget* parent)
    : QDialog(parent), dm_(dm), messages_(messages), shell_(shell), keeping_(dm, rules, messages),
      printer_(std::make_unique<reports::ReportPrinter>(report_.QuickRepkezlet)) {
    setObjectName("Tfrmkeszlet");
    setWindowTitle(u8("Készlet vezetés"));
    createControls();
    resize(820, 560);
}

// The grid is detached from Tblkeszlet2, which belongs to dm_ and not to the dialog.
Tfrmkeszlet::~Tfrmkeszlet() {
    DBGkeszlet->setDataSet(nullptr);
}

void Tfrmkeszlet::createControls() {
    auto* root = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    root->addLayout(body, 1);

    DBGkeszlet = named(new ui::DBGrid(this), "DBGkeszlet");
    DBGkeszlet->setAccessibleName(u8("Alkatrészek és készlet"));
    DBGkeszlet->setMessages(&messages_);
    // Nothing in this dialog makes the grid editable; stock changes go through Levon and Hozzáad.
    DBGkeszlet->setReadOnly(true);
    DBGkeszlet->setRowSelect(true);
    DBGkeszlet->setDataSet(&dm_.Tblkeszlet2);
    DBGkeszlet->setColumns(
        {ui::GridColumn("BSNR", "BSNR", 110), ui::GridColumn("Artikel", "Rendelési szám", 120),
         ui::GridColumn("Megnevezes", "Megnevezés", 240), ui::GridColumn("pe", "Cs.E.", 50),
         ui::GridColumn("Darab", "Rendelés", 70), ui::GridColumn("keszlet", "Készlet", 70)});
    body->addWidget(DBGkeszlet, 1);

    auto* side = new QVBoxLayout;
    body->addLayout(side);
    BitBtnlevon = button(this, "BitBtnlevon", "&Levon");
    Bitbtnhozzaad = button(this, "Bitbtnhozzaad", "&Hozzáad");
    side->addWidget(BitBtnlevon);
    side->addWidget(Bitbtnhozzaad);

    QStringList choices;
    for (const char* c : kAvailabilityChoices) {
        choices << u8(c);
    }
    Rgpkeszlet = named(new ui::RadioGroup(u8("Alkatrész-lista"), choices, this), "Rgpkeszlet");
    Rgpkeszlet->setAccessibleName(u8("Alkatrész-lista"));
    // The starting choice comes from StockKeeping; FormActivate sets it again after activation may
    // have changed it.
    Rgpkeszlet->setItemIndex(keeping_.availability());
    side->addWidget(Rgpkeszlet);

    Bitbtnnyom = button(this, "Bitbtnnyom", "Nyomtat");
    Btnreszmegtekint = button(this, "Btnreszmegtekint", "&Megtekint");
    side->addWidget(Bitbtnnyom);
    side->addWidget(Btnreszmegtekint);
    side->addStretch(1);
    BitBtnbezar = button(this, "BitBtnbezar", "Bezár");
    side->addWidget(BitBtnbezar);

    StatusBar1 = named(new ui::StatusBar({0}, this), "StatusBar1");
    root->addWidget(StatusBar1);

    connect(BitBtnlevon, &QPushButton::clicked, this, [this] { BitBtnlevonClick(); });
    connect(Bitbtnhozzaad, &QPushButton::clicked, this, [this] { BitbtnhozzaadClick(); });
    connect(Rgpkeszlet, &ui::RadioGroup::clicked, this,
            [this](int index) { keeping_.RgpkeszletClick(index); });
    connect(Bitbtnnyom, &QPushButton::clicked, this, [this] { printList(true); });
    connect(Btnreszmegtekint, &QPushButton::clicked, this, [this] { printList(false); });
    connect(BitBtnbezar, &QPushButton::clicked, this, [this] { accept(); });
}

void Tfrmkeszlet::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormActivate();
}

void Tfrmkeszlet::FormActivate() {
    // Without a Keszletmod callback the mode passed is 0.
    keeping_.FormActivate(Keszletmod ? Keszletmod() : 0);
    StatusBar1->setPanelText(0, std::string(StockKeeping::kStatus));
    // The choice is read back after activation so the radio group matches the mode just applied.
    Rgpkeszlet->setItemIndex(keeping_.availability());
    showButtons();
    DBGkeszlet->setFocus();
}

void Tfrmkeszlet::BitBtnlevonClick() {
    // After each command the buttons are re-enabled from StockKeeping, since a command can change
    // which of them apply.
    keeping_.BitBtnlevonClick();
    showButtons();
}

void Tfrmkeszlet::BitbtnhozzaadClick() {
    keeping_.BitbtnhozzaadClick();
    showButtons();
}

void Tfrmkeszlet::showButtons() {
    BitBtnlevon->setEnabled(keeping_.levonEnabled());
    Bitbtnhozzaad->setEnabled(keeping_.hozzaadEnabled());
}

void Tfrmkeszlet::printList(bool print) {
    store::guarded(messages_, [&] {
        // The table is opened if needed and the title set before binding, so the report carries
        // StockKeeping's current caption.
        store::openIfClosed(dm_.Tblkeszlet2);
        report_.setTitle(keeping_.cimke());
        report_.bind(dm_.Tblkeszlet2);
        // When reportOutput is set it takes the report instead of the printer or the preview
        // window.
        if (reportOutput) {
            reportOutput(report_.QuickRepkezlet, print);
        } else if (print) {
            printer_->print(this, true);
        } else {
            printer_->preview(this);
        }
    });
}

} // namespace stock
