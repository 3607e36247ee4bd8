/*
 * The fixed-price window edits the shared data module table Tblfix: the grid shows BSNR and name
 * read-only with Fpreis editable, and it never inserts rows. The navigator moves, posts and
 * cancels on the same table. On each show, FormActivate opens the table if needed, turns its
 * filter on and goes to the first row. Every way of closing passes through done, which calls
 * FormClose: a pending edit is posted, or cancelled if the post fails, and the table is closed.
 */
#include "pricing/windows/TFrmfix.h"

#include "store/tdm.h"
#include "ui/dbgrid.h"
#include "ui/dbnavigator.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace pricing {

namespace {

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

TFrmfix::TFrmfix(store::TDM& dm, store::Messages& messages, QWidget* parent)
    : QDialog(parent), dm_(dm), messages_(messages) {
    setObjectName("TFrmfix");
    setWindowTitle(u8("Fix árak"));
    auto* root = new QVBoxLayout(this);

    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->setAccessibleName(u8("Fix árak"));
    DBGrid1->setMessages(&messages_);
    // Rows come from the price list behind the filter, so only existing rows are edited here.
    DBGrid1->setAllowInsert(false);
    DBGrid1->setDataSet(&dm_.Tblfix);
    ui::GridColumn bsnr("BSNR", "BSNR", 120);
    bsnr.readOnly = true;
    ui::GridColumn name("BEZEICHN", "Megnevezés", 320);
    name.readOnly = true;
    DBGrid1->setColumns({bsnr, name, ui::GridColumn("Fpreis", "Fix ár", 100)});
    root->addWidget(DBGrid1, 1);

    auto* bottom = new QHBoxLayout;
    DBNavigator1 =
        new ui::DBNavigator({ui::NavButton::First, ui::NavButton::Prior, ui::NavButton::Next,
                             ui::NavButton::Last, ui::NavButton::Post, ui::NavButton::Cancel},
                            this);
    DBNavigator1->setObjectName("DBNavigator1");
    DBNavigator1->setMessages(&messages_);
    DBNavigator1->setDataSet(&dm_.Tblfix);
    bottom->addWidget(DBNavigator1);
    bottom->addStretch(1);
    BitBtn1 = new QPushButton(u8("Bezár"), this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setAutoDefault(false);
    bottom->addWidget(BitBtn1);
    root->addLayout(bottom);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { accept(); });
    // After a navigator click the focus goes back to the grid, so typing continues in the rows.
    connect(DBNavigator1, &ui::DBNavigator::clicked, this, [this] { DBGrid1->setFocus(); });
    resize(620, 480);
}

// Tblfix belongs to dm_ and outlives this dialog, so the grid and the navigator are detached from
// it first.
TFrmfix::~TFrmfix() {
    DBGrid1->setDataSet(nullptr);
    DBNavigator1->setDataSet(nullptr);
}

void TFrmfix::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormActivate();
}

void TFrmfix::FormActivate() {
    store::guarded(messages_, [this] {
        store::openIfClosed(dm_.Tblfix);
        dm_.Tblfix.setFiltered(true);
        dm_.Tblfix.first();
    });
}

void TFrmfix::FormClose() {
    store::Table& t = dm_.Tblfix;
    if (!t.active()) {
        return;
    }
    // Any state other than Browse means an edit or insert is still pending.
    if (t.state() != store::DataSetState::Browse) {
        // If posting fails, the edit is cancelled so that the close below works on a browsing
        // table.
        if (!store::guarded(messages_, [&] { t.post(); })) {
            store::guarded(messages_, [&] { t.cancel(); });
        }
    }
    store::guarded(messages_, [&] { t.close(); });
}

// Accept, reject and the window's close all end here, so FormClose runs once for each of them
// before the dialog closes.
void TFrmfix::done(int result) {
    FormClose();
    QDialog::done(result);
}

} // namespace pricing
