/*
 * A modal customer picker over dm_.Tblvevo. A read-only, row-select grid shows the table, and
 * typing in Menev switches the table to its Vevonev order and moves to the nearest name. The table
 * is opened when the dialog is shown and again when the search field gets focus, each time inside
 * store::guarded so that failures are reported through messages_. On close, done stores the
 * current row in chosen_ (only on Accepted), then puts the table back in key order on the same
 * Vevokod, so pick returns the customer the grid stood on when OK was pressed.
 */
#include "pricing/windows/Tfrmrvevok.h"

#include "store/tdm.h"
#include "ui/dbgrid.h"
#include "ui/key_filter.h"
#include "ui/qt_messages.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pricing {

namespace {

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

Tfrmrvevok::Tfrmrvevok(store::TDM& dm, store::Messages& messages, QWidget* parent)
    : QDialog(parent), dm_(dm), messages_(messages) {
    setObjectName("Tfrmrvevok");
    setWindowTitle(u8("Vevök"));
    auto* root = new QVBoxLayout(this);

    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->setAccessibleName(u8("Vevők"));
    DBGrid1->setMessages(&messages_);
    DBGrid1->setReadOnly(true);
    DBGrid1->setRowSelect(true);
    DBGrid1->setDataSet(&dm_.Tblvevo);
    DBGrid1->setColumns({ui::GridColumn("Vevokod", "Vevőkód", 80),
                         ui::GridColumn("Vevonev", "Vevő neve", 280),
                         ui::GridColumn("Varos", "Város", 140)});
    root->addWidget(DBGrid1, 1);

    auto* bottom = new QHBoxLayout;
    GroupBox1 = new QGroupBox(u8("Keresés névszerint"), this);
    GroupBox1->setObjectName("GroupBox1");
    Menev = new QLineEdit(GroupBox1);
    Menev->setObjectName("Menev");
    Menev->setAccessibleName(u8("Keresés névszerint"));
    (new QHBoxLayout(GroupBox1))->addWidget(Menev);
    bottom->addWidget(GroupBox1, 1);
    BitBtn1 = new QPushButton(u8("OK"), this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setDefault(true);
    bottom->addWidget(BitBtn1);
    root->addLayout(bottom);

    Menev->installEventFilter(this);
    // textEdited fires only on user edits, so the clear() in pick does not start a search or
    // change the table's order.
    connect(Menev, &QLineEdit::textEdited, this, [this] { MenevChange(); });
    // Return moves focus on from the search field instead of triggering the default OK button.
    connect(Menev, &QLineEdit::returnPressed, this, [this] { ui::focusNext(Menev); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { accept(); });
    resize(560, 420);
}

Tfrmrvevok::~Tfrmrvevok() {
    // The grid is detached from Tblvevo before the widgets are destroyed, because the table is
    // held in dm_ and not by the dialog.
    DBGrid1->setDataSet(nullptr);
}

void Tfrmrvevok::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    store::guarded(messages_, [this] { store::openIfClosed(dm_.Tblvevo); });
}

bool Tfrmrvevok::eventFilter(QObject* o, QEvent* e) {
    // Only focus entering Menev is handled; every event still goes on to the base filter.
    if (o == Menev && e->type() == QEvent::FocusIn) {
        MenevEnter();
    }
    return QDialog::eventFilter(o, e);
}

void Tfrmrvevok::MenevEnter() {
    store::guarded(messages_, [this] {
        store::openIfClosed(dm_.Tblvevo);
        dm_.Tblvevo.setIndexFieldNames("Vevonev");
    });
}

void Tfrmrvevok::MenevChange() {
    store::guarded(messages_, [this] {
        store::Table& t = dm_.Tblvevo;
        store::openIfClosed(t);
        // The index is set only when it differs, so each typed character does not set the same
        // order again.
        if (t.indexFieldNames() != "Vevonev") {
            t.setIndexFieldNames("Vevonev");
        }
        t.findNearest({store::Value(Menev->text().toStdString())});
    });
}

std::optional<Customer> Tfrmrvevok::current() const {
    store::Table& t = dm_.Tblvevo;
    if (!t.active() || t.isEmpty()) {
        return std::nullopt;
    }
    return Customer{t.fieldByName("Vevokod").asString(), t.fieldByName("Vevonev").asString()};
}

std::optional<Customer> Tfrmrvevok::pick() {
    Menev->clear();
    // pick clears the search text first, so every opening starts with an empty field; Rejected or
    // any result other than Accepted gives nullopt.
    if (exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return chosen_;
}

void Tfrmrvevok::done(int result) {
    // the choice is taken before the customers go back to their key order
    chosen_ = result == QDialog::Accepted ? current() : std::nullopt;
    store::guarded(messages_, [this] {
        if (dm_.Tblvevo.active()) {
            const auto keep = current();
            // Clearing the index names returns the table to its key order, and locate on Vevokod
            // keeps the cursor on the same customer. For example, a customer found by name stays
            // current even though its position in key order differs.
            dm_.Tblvevo.setIndexFieldNames("");
            if (keep) {
                dm_.Tblvevo.locate("Vevokod", store::Value(keep->code));
            }
        }
    });
    QDialog::done(result);
}

} // namespace pricing
