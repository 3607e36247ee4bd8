/*
 * The price change dialog: a percentage typed into Edit1 and one of three buttons that change
 * every price of the price list through the dialog's own cursor tblarlista. Each button only picks
 * a PriceChangeKind and hands it to change, which parses the text, lets checkPriceChange refuse
 * it, shows the factor, then changes and closes the table in one guarded step. The shell is told
 * and the dialog is accepted only when that step succeeded, so a failed change leaves the dialog
 * open.
 */
#include "pricing/windows/TFrmarvalt.h"

#include "store/messages.h"
#include "ui/key_filter.h"
#include "ui/shell.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pricing {

TFrmarvalt::TFrmarvalt(store::Session& session, store::Messages& messages, ui::Shell* shell,
                       QWidget* parent)
    : QDialog(parent), tblarlista(session, "tblarlista"), messages_(messages), shell_(shell) {
    setObjectName("Frmarvalt");
    setWindowTitle("Árváltoztatás");
    tblarlista.setAlias("diploma");
    tblarlista.setTableName("Arlista.DB");

    auto* top = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    top->addLayout(row);
    auto* caption = new QLabel("Mérték:", this);
    Edit1 = new QLineEdit("0", this);
    Edit1->setObjectName("Edit1");
    Edit1->setAlignment(Qt::AlignRight);
    Edit1->setMaximumWidth(100);
    caption->setBuddy(Edit1);
    Edit1->setAccessibleName("Mérték (%)");
    // digits, the comma and backspace; Enter moves on; anything else beeps
    auto* filter = ui::KeyFilter::install(Edit1, ui::KeyFilter::Chars::Any);
    // Only digits and the decimal comma get through, so no sign can be typed: whether prices go
    // up, down or back is chosen by the button, never by the number.
    filter->setAllowed("0123456789,");
    Label1 = new QLabel("%", this);
    Label1->setObjectName("Label1");
    row->addWidget(caption);
    row->addWidget(Edit1);
    row->addWidget(Label1);
    row->addStretch();

    auto* buttons = new QGridLayout;
    top->addLayout(buttons);
    Btnemel = new QPushButton("Áremelés", this);
    Btnemel->setObjectName("Btnemel");
    Btncsokk = new QPushButton("Árcsökkentés", this);
    Btncsokk->setObjectName("Btncsokk");
    Btnvissza = new QPushButton("Visszaállítás", this);
    Btnvissza->setObjectName("Btnvissza");
    Btnmegsem = new QPushButton("Mégsem", this);
    Btnmegsem->setObjectName("Btnmegsem");
    buttons->addWidget(Btnemel, 0, 0);
    buttons->addWidget(Btncsokk, 0, 1);
    buttons->addWidget(Btnvissza, 1, 0);
    buttons->addWidget(Btnmegsem, 1, 1);
    connect(Btnemel, &QPushButton::clicked, this, [this] { BtnemelClick(); });
    connect(Btncsokk, &QPushButton::clicked, this, [this] { BtncsokkClick(); });
    connect(Btnvissza, &QPushButton::clicked, this, [this] { BtnvisszaClick(); });
    // Mégsem only rejects the dialog, so no price is touched.
    connect(Btnmegsem, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmarvalt::~TFrmarvalt() = default;

void TFrmarvalt::BtnemelClick() {
    change(PriceChangeKind::Raise);
}
void TFrmarvalt::BtncsokkClick() {
    change(PriceChangeKind::Cut);
}
void TFrmarvalt::BtnvisszaClick() {
    change(PriceChangeKind::Undo);
}

void TFrmarvalt::change(PriceChangeKind kind) {
    const std::string text = Edit1->text().toStdString();
    const std::optional<double> p = parsePercent(text);
    // Text that does not parse is reported with the text itself, and the dialog stays open so the
    // value can be corrected.
    if (!p) {
        messages_.error(notANumberMessage(text));
        return;
    }
    // An empty result means the change is allowed; any other text is the reason for refusing,
    // shown as a warning before anything is written.
    if (const std::string refused = checkPriceChange(kind, *p); !refused.empty()) {
        messages_.warning(refused);
        return;
    }
    // The factor is shown before the prices are changed, so the user sees the multiplier that is
    // about to be applied.
    const double factor = priceChangeFactor(kind, *p);
    messages_.showMessage(factorText(factor));
    // The close is inside the guarded block, so a failing close also counts as a failure and skips
    // the notice to the shell and the accept.
    const bool ok = store::guarded(messages_, [&] {
        changePrices(tblarlista, kind, factor);
        tblarlista.close();
    });
    if (!ok) {
        return; // every price stayed as it was
    }
    // The dialog can be built without a shell; the prices are then changed without that notice.
    if (shell_) {
        shell_->pricesChanged();
    }
    messages_.showMessage(priceChangeDoneMessage(kind));
    accept();
}

} // namespace pricing
