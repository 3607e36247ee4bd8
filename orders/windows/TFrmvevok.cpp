/*
 * Runs the customer register over the data module's Tblvevo. The read-only grid, the seven bound
 * edits and the navigator all show and edit the same current record, and the two search boxes
 * reorder that cursor and jump within it as the user types. The search, new, export and import
 * commands each first make the focused bound edit write back its typed text, and they stop if that
 * is refused. Closing by any route goes through done(), which posts or drops a pending record
 * before the window goes.
 */
#include "orders/windows/TFrmvevok.h"

#include "orders/customers.h"
#include "store/engine/table.h"
#include "store/messages.h"
#include "store/tdm.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/dbnavigator.h"
#include "ui/key_filter.h"
#include "ui/shell.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace orders {

namespace {

// The object name is set and the same pointer is returned, so creating and naming fit in one
// expression.
template <class W> W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// Insert counts as editing too, so both a changed record and a new one are posted before a search.
bool editing(const store::DataSet& ds) {
    return ds.state() == store::DataSetState::Edit || ds.state() == store::DataSetState::Insert;
}

// what the four numeric fields take besides the editing keys
const char* const kCodeChars = "0123456789 ";

} // namespace

TFrmvevok::TFrmvevok(store::TDM& dm, store::Messages& messages, ui::Shell* shell, QWidget* parent)
    : QDialog(parent), dm_(dm), messages_(messages), shell_(shell) {
    setObjectName("TFrmvevok");
    setWindowTitle(u8("Vevők"));
    createControls();
    connectControls();
}

// Each bound control is unbound from Tblvevo before the controls are destroyed.
TFrmvevok::~TFrmvevok() {
    DbGvevo->setDataSet(nullptr);
    DBNavvevo->setDataSet(nullptr);
    for (ui::DBEdit* e : {DBEvkod, DBEneve, DBEIsz, DBEvaros, DBEUtca, DBEtel, DBEFax}) {
        e->setDataField(nullptr, {});
    }
}

const store::Folders& TFrmvevok::currentFolders() const {
    return shell_ != nullptr ? shell_->values().folders : folders;
}

// ---------------------------------------------------------------- controls

void TFrmvevok::createControls() {
    store::Table& vevo = dm_.Tblvevo;
    auto button = [this](const char* name, const char* caption) {
        auto* b = named(new QPushButton(u8(caption), this), name);
        b->setAutoDefault(false);
        return b;
    };

    DbGvevo = named(new ui::DBGrid(this), "DbGvevo");
    DbGvevo->setMessages(&messages_);
    DbGvevo->setDataSet(&vevo);
    DbGvevo->setColumns({ui::GridColumn("Vevokod", "Vevő sz.", 70),
                         ui::GridColumn("Vevonev", "Neve", 200),
                         ui::GridColumn("Varos", "Város", 110),
                         ui::GridColumn("Tel", "Telefon", 100), ui::GridColumn("Fax", "Fax", 100)});
    DbGvevo->setReadOnly(true);
    DbGvevo->setRowSelect(true);
    DbGvevo->setAccessibleName(u8("Vevők"));

    // the bound edits, each with its label as buddy
    auto* fields = new QGridLayout;
    int row = 0;
    // row is captured by reference and grows by one on each call, so the call order below fixes
    // the rows: Vevokod in row 0 down to Fax in row 6.
    auto edit = [&](const char* name, const char* field, const char* labelName, const char* caption,
                    QLabel*& label) {
        auto* e = named(new ui::DBEdit(this), name);
        e->setMessages(&messages_);
        e->setDataField(&vevo, field);
        e->setAccessibleName(u8(caption));
        label = named(new QLabel(u8(caption), this), labelName);
        label->setBuddy(e);
        fields->addWidget(label, row, 0);
        fields->addWidget(e, row, 1);
        ++row;
        return e;
    };
    DBEvkod = edit("DBEvkod", "Vevokod", "Lvkod", "Vevő sz.", Lvkod);
    DBEneve = edit("DBEneve", "Vevonev", "Lneve", "Neve", Lneve);
    DBEIsz = edit("DBEIsz", "Isz", "LIsz", "Irányító sz.", LIsz);
    DBEvaros = edit("DBEvaros", "Varos", "Lvaros", "Város", Lvaros);
    DBEUtca = edit("DBEUtca", "Utca", "LUtca", "Utca", LUtca);
    DBEtel = edit("DBEtel", "Tel", "Ltel", "Telefon", Ltel);
    DBEFax = edit("DBEFax", "Fax", "LFax", "Fax", LFax);
    // a name of 40 and a street of 30 characters are shown whole
    for (ui::DBEdit* e : {DBEneve, DBEUtca}) {
        // The width is counted in average character widths; with an average of 7 pixels it comes
        // to 238 pixels.
        e->setMinimumWidth(e->fontMetrics().averageCharWidth() * 34);
    }
    // digits, space and backspace in the numeric fields; Enter is left to the edit's own
    // filter, which moves on in all seven
    for (ui::DBEdit* e : {DBEvkod, DBEIsz, DBEtel, DBEFax}) {
        auto* f = ui::KeyFilter::install(e, ui::KeyFilter::Chars::Any, false);
        f->setAllowed(QString::fromLatin1(kCodeChars));
    }

    // Inserting and deleting are left to the Új vevő and Töröl buttons; the navigator only moves,
    // edits, posts and cancels.
    DBNavvevo =
        named(new ui::DBNavigator({ui::NavButton::First, ui::NavButton::Prior, ui::NavButton::Next,
                                   ui::NavButton::Last, ui::NavButton::Edit, ui::NavButton::Post,
                                   ui::NavButton::Cancel},
                                  this),
              "DBNavvevo");
    DBNavvevo->setMessages(&messages_);
    DBNavvevo->setDataSet(&vevo);

    GrpKeres = named(new QGroupBox(u8("Keres"), this), "GrpKeres");
    {
        auto* g = new QGridLayout(GrpKeres);
        EVkkeres = named(new QLineEdit(GrpKeres), "EVkkeres");
        EVkkeres->setAccessibleName(u8("Keresés vevőkód szerint"));
        Lvkkeres = named(new QLabel(u8("Vevő sz."), GrpKeres), "Lvkkeres");
        Lvkkeres->setBuddy(EVkkeres);
        Enevkeres = named(new QLineEdit(GrpKeres), "Enevkeres");
        Enevkeres->setAccessibleName(u8("Keresés név szerint"));
        Lnevkeres = named(new QLabel(u8("Neve"), GrpKeres), "Lnevkeres");
        Lnevkeres->setBuddy(Enevkeres);
        g->addWidget(Lvkkeres, 0, 0);
        g->addWidget(EVkkeres, 0, 1);
        g->addWidget(Lnevkeres, 1, 0);
        g->addWidget(Enevkeres, 1, 1);
    }

    Btnuj = button("Btnuj", "&Új vevő");
    Btntorles = button("Btntorles", "&Töröl");
    btnexcel = button("btnexcel", "Excel-exp");
    btnim = button("btnim", "Import");
    Btnbezar = button("Btnbezar", "&Bezár");
    Progolvas = named(new QProgressBar(this), "Progolvas");
    Progolvas->setRange(0, 100);
    Progolvas->setValue(0);
    Progolvas->setAccessibleName(u8("Az export haladása"));

    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(DbGvevo, 1);
    auto* side = new QVBoxLayout;
    side->addLayout(fields);
    side->addWidget(DBNavvevo);
    side->addWidget(GrpKeres);
    side->addStretch(1);
    top->addLayout(side);
    root->addLayout(top, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Btnuj, Btntorles, btnexcel, btnim}) {
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    buttons->addWidget(Btnbezar);
    root->addLayout(buttons);
    root->addWidget(Progolvas);
    resize(940, 520);
}

void TFrmvevok::connectControls() {
    // Every keystroke in a search box runs a new search.
    connect(EVkkeres, &QLineEdit::textChanged, this, [this] { EVkkeresChange(); });
    connect(Enevkeres, &QLineEdit::textChanged, this, [this] { EnevkeresChange(); });
    connect(Btnuj, &QPushButton::clicked, this, [this] { BtnujClick(); });
    connect(Btntorles, &QPushButton::clicked, this, [this] { BtntorlesClick(); });
    connect(btnexcel, &QPushButton::clicked, this, [this] { btnexcelClick(); });
    connect(btnim, &QPushButton::clicked, this, [this] { btnimClick(); });
    // Bezár goes through close(), which on a visible QDialog ends in reject() and therefore in
    // done() below.
    connect(Btnbezar, &QPushButton::clicked, this, [this] { BtbbClick(); });
}

void TFrmvevok::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // This runs on every show, spontaneous ones included, so the customer table is opened whenever
    // it was closed in the meantime.
    store::guarded(messages_, [&] { store::openIfClosed(dm_.Tblvevo); });
}

bool TFrmvevok::writePendingEdit() {
    auto* e = qobject_cast<ui::DBEdit*>(QApplication::focusWidget());
    // The result is true when the focus is not on an edit bound to Tblvevo. Otherwise the edit's
    // writeBack decides, and a refused text stops the caller.
    return e == nullptr || e->dataSet() != &dm_.Tblvevo || e->writeBack();
}

// ---------------------------------------------------------------- handlers

namespace {

// Orders the cursor by `field` and moves it to the first customer not less than `text`; an
// edited customer is posted first.
void searchBy(store::Table& vevo, store::Messages& messages, const char* field,
              const QString& text) {
    store::guarded(messages, [&] {
        store::openIfClosed(vevo);
        if (editing(vevo)) {
            vevo.post();
        }
        vevo.setIndexFieldNames(field);
        // For example, typing "Ko" into the name box orders the cursor by Vevonev and lands on the
        // first name that sorts at or after "Ko". The chosen ordering stays in force for the grid
        // afterwards.
        vevo.findNearest({store::Value(text.toStdString())});
    });
}

} // namespace

void TFrmvevok::EVkkeresChange() {
    if (writePendingEdit()) {
        searchBy(dm_.Tblvevo, messages_, "Vevokod", EVkkeres->text());
    }
}

void TFrmvevok::EnevkeresChange() {
    if (writePendingEdit()) {
        searchBy(dm_.Tblvevo, messages_, "Vevonev", Enevkeres->text());
    }
}

void TFrmvevok::BtnujClick() {
    if (!writePendingEdit()) {
        return;
    }
    // The code edit gets the focus only when guarded reports that the insert went through.
    if (store::guarded(messages_, [&] {
            store::openIfClosed(dm_.Tblvevo);
            dm_.Tblvevo.insert();
        })) {
        DBEvkod->setFocus();
    }
}

void TFrmvevok::BtntorlesClick() {
    store::Table& vevo = dm_.Tblvevo;
    // A new unposted record can be deleted even while the table has no stored record; a closed
    // table, or an empty one outside Insert, does nothing.
    if (!vevo.active() || (vevo.state() != store::DataSetState::Insert && vevo.isEmpty())) {
        return;
    }
    // the data module's delete rules ask and refuse
    store::guarded(messages_, [&] { vevo.deleteRecord(); });
}

void TFrmvevok::btnexcelClick() {
    if (!writePendingEdit()) {
        return;
    }
    const std::filesystem::path file = customerExportFile(currentFolders().Utvonal);
    // The callback moves the bar and repaints it at once while the export runs.
    const bool written = writeCustomerExport(dm_.Tblvevo, file, messages_, [this](int percent) {
        Progolvas->setValue(percent);
        Progolvas->repaint();
    });
    // Formatting and showing happen only when the file was written.
    if (written) {
        formatCustomerExport(file, desktop);
    }
    Progolvas->setValue(0);
}

void TFrmvevok::btnimClick() {
    if (!writePendingEdit()) {
        return;
    }
    // The button stays disabled while the import runs, so the import cannot be started again from
    // it in the meantime.
    btnim->setEnabled(false);
    importCustomers(dm_.Tblvevo, currentFolders(), messages_);
    btnim->setEnabled(true);
}

void TFrmvevok::BtbbClick() {
    close();
}

void TFrmvevok::done(int result) {
    // a customer being edited is kept: posted before the window goes (its rules may refuse);
    // a new customer nothing was typed into is dropped
    store::Table& vevo = dm_.Tblvevo;
    // Returning without QDialog::done keeps the dialog open; that happens after a refused edit
    // text or a post or cancel that guarded reports as failed.
    if (!writePendingEdit() || !store::guarded(messages_, [&] {
            if (!vevo.active() || !editing(vevo)) {
                return;
            }
            // A new record in which no field was changed is cancelled rather than posted, so
            // closing does not write an empty customer.
            if (vevo.state() == store::DataSetState::Insert && !vevo.modified()) {
                vevo.cancel();
            } else {
                vevo.post();
            }
        })) {
        return;
    }
    QDialog::done(result);
}

} // namespace orders
