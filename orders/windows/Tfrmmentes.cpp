/*
 * Runs the save dialog, whose own SavedOrders does the saving and reports progress to this
 * dialog's bar. On each programmatic show, FormActivate reads whether an order was opened. If none
 * was, the page shown is the grid over Tblvevo, with the search boxes for picking the customer. If
 * one was, a page warns that Mentés overwrites that order and shows its customer and number, and
 * Mentés másként switches back to the grid to save it as a new order. After a save that created or
 * overwrote an order, the notes dialog receives its customer and number.
 */
#include "orders/windows/Tfrmmentes.h"

#include "orders/windows/TFrmmegj.h"
#include "orders/windows/window_parts.h"
#include "store/engine/table.h"
#include "store/messages.h"
#include "store/tdm.h"
#include "ui/dbgrid.h"
#include "ui/dbnavigator.h"
#include "ui/qt_messages.h"
#include "ui/status_bar.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace orders {

using namespace parts;

Tfrmmentes::Tfrmmentes(store::TDM& dm, store::Messages& messages, ui::Shell* shell, QWidget* parent)
    : QDialog(parent), dm_(dm), messages_(messages), orders_(dm, messages) {
    (void)shell; // the dialog needs nothing of the shell
    setObjectName("Tfrmmentes");
    setWindowTitle(u8("Mentés"));
    createControls();
    connectControls();
    // The hook is set only after createControls, because it writes to prbar; repaint() shows each
    // percentage while the save runs.
    orders_.progress = [this](int percent) {
        prbar->setValue(percent);
        prbar->repaint();
    };
}

// The grid and navigator are unbound from Tblvevo before they are destroyed.
Tfrmmentes::~Tfrmmentes() {
    DBGrid1->setDataSet(nullptr);
    Dbnavvevo->setDataSet(nullptr);
}

void Tfrmmentes::createControls() {
    auto button = [this](const char* name, const char* caption, const char* hint) {
        auto* b = named(new QPushButton(u8(caption), this), name);
        b->setAutoDefault(false);
        if (hint) {
            b->setToolTip(u8(hint));
        }
        return b;
    };
    // Each search box gets its hint as tooltip and accessible name, plus a buddy label that the
    // lambda hands back through the reference.
    auto search = [this](const char* name, const char* hint, const char* labelName,
                         const char* caption, QLabel*& label) {
        auto* e = named(new QLineEdit(this), name);
        e->setToolTip(u8(hint));
        e->setAccessibleName(u8(hint));
        label = named(new QLabel(u8(caption), this), labelName);
        label->setBuddy(e);
        return e;
    };
    Ementkkeres = search("Ementkkeres", "Keresés vevőkód szereint", "Lkkeres", "Vevőkód:", Lkkeres);
    Ementkeres = search("Ementkeres", "Keresés név szerint", "Lkeres", "Név:", Lkeres);

    DBGrid1 = named(new ui::DBGrid(this), "DBGrid1");
    DBGrid1->setMessages(&messages_);
    DBGrid1->setDataSet(&dm_.Tblvevo);
    DBGrid1->setColumns(
        {ui::GridColumn("Vevokod", "Vevő Nr.", 80), ui::GridColumn("Vevonev", "Vevő neve", 300)});
    DBGrid1->setReadOnly(true);
    DBGrid1->setRowSelect(true);
    DBGrid1->setAccessibleName(u8("Vevők"));

    warning_ = new QWidget(this);
    {
        auto* v = new QVBoxLayout(warning_);
        Label1 = named(new QLabel(u8("Az eredeti megrendelés fekülírása!"), warning_), "Label1");
        QFont bold = Label1->font();
        bold.setBold(true);
        Label1->setFont(bold);
        Label2 =
            named(new QLabel(u8("Új rendelésként mentéshez nyomja meg a"), warning_), "Label2");
        Label3 = named(new QLabel(u8("Mentés másként gombot!"), warning_), "Label3");
        // Lvevo and lszam stay empty until FormActivate finds an opened order.
        Lvevo = named(new QLabel(warning_), "Lvevo");
        lszam = named(new QLabel(warning_), "lszam");
        v->addStretch(1);
        for (QLabel* l : {Label1, Label2, Label3, Lvevo, lszam}) {
            l->setAlignment(Qt::AlignCenter);
            v->addWidget(l);
        }
        v->addStretch(1);
    }
    // The stack holds the grid at index 0 and the warning at index 1, and only one of them shows
    // at a time.
    stack_ = new QStackedWidget(this);
    stack_->addWidget(DBGrid1);
    stack_->addWidget(warning_);

    Dbnavvevo = named(new ui::DBNavigator({ui::NavButton::First, ui::NavButton::Prior,
                                           ui::NavButton::Next, ui::NavButton::Last},
                                          this),
                      "Dbnavvevo");
    Dbnavvevo->setMessages(&messages_);
    Dbnavvevo->setDataSet(&dm_.Tblvevo);

    BitBtnOk = button("BitBtnOk", "&Mentés", "Rendelés mentése");
    Btnsaveas = button("Btnsaveas", "Mentés másként", nullptr);
    BitBtnMegsem = button("BitBtnMegsem", "Még&sem", "Mentés megszakítása");
    prbar = named(new QProgressBar(this), "prbar");
    prbar->setRange(0, 100);
    prbar->setValue(0);
    prbar->setAccessibleName(u8("A mentés haladása"));
    StbMent = named(new ui::StatusBar(std::vector<int>{0}, this), "StbMent");
    StbMent->setSizeGripEnabled(false);

    auto* root = new QVBoxLayout(this);
    auto* searchRow = new QGridLayout;
    searchRow->addWidget(Lkkeres, 0, 0);
    searchRow->addWidget(Ementkkeres, 0, 1);
    searchRow->addWidget(Lkeres, 0, 2);
    searchRow->addWidget(Ementkeres, 0, 3);
    searchRow->setColumnStretch(3, 1);
    root->addLayout(searchRow);
    root->addWidget(stack_, 1);
    root->addWidget(Dbnavvevo);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtnOk);
    buttons->addWidget(Btnsaveas);
    buttons->addStretch(1);
    buttons->addWidget(BitBtnMegsem);
    root->addLayout(buttons);
    root->addWidget(prbar);
    root->addWidget(StbMent);
    resize(520, 460);
}

void Tfrmmentes::connectControls() {
    connect(Ementkkeres, &QLineEdit::textChanged, this, [this] { EmentkkeresChange(); });
    connect(Ementkeres, &QLineEdit::textChanged, this, [this] { EmentkeresChange(); });
    connect(BitBtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    connect(Btnsaveas, &QPushButton::clicked, this, [this] { BtnsaveasClick(); });
    connect(BitBtnMegsem, &QPushButton::clicked, this, [this] { BibtnMegsemClick(); });
    auto* hints = new HintOnEnter(this, [this](const QString& h) { StbMent->setPanelText(0, h); });
    for (QWidget* w : std::initializer_list<QWidget*>{Ementkkeres, Ementkeres, BitBtnOk, Btnsaveas,
                                                      BitBtnMegsem}) {
        hints->watch(w);
    }
}

void Tfrmmentes::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous()) {
        FormActivate();
    }
}

void Tfrmmentes::FormActivate() {
    prbar->setValue(0);
    store::guarded(messages_, [this] { store::openIfClosed(dm_.Tblvevo); });
    // megnyitott decides which page shows and which controls are usable. The labels are filled
    // only when opened() has a value; otherwise they keep their earlier text.
    const bool opened = orders_.megnyitott;
    stack_->setCurrentWidget(opened ? warning_ : static_cast<QWidget*>(DBGrid1));
    Ementkkeres->setEnabled(!opened);
    Ementkeres->setEnabled(!opened);
    Btnsaveas->setEnabled(opened);
    if (const auto& o = orders_.opened()) {
        Lvevo->setText(ui::qs(o->name));
        lszam->setText(QString::number(o->Rszam));
    }
}

void Tfrmmentes::searchBy(const char* field, const QString& text) {
    store::guarded(messages_, [&] {
        store::Table& vevo = dm_.Tblvevo;
        store::openIfClosed(vevo);
        // Any non-browse state, Insert included, is posted before the ordering changes.
        if (vevo.state() != store::DataSetState::Browse) {
            vevo.post();
        }
        // the ordering stays in force after the dialog closes
        vevo.setIndexFieldNames(field);
        vevo.findNearest({store::Value(text.toStdString())});
    });
}

void Tfrmmentes::EmentkkeresChange() {
    searchBy("Vevokod", Ementkkeres->text());
}

void Tfrmmentes::EmentkeresChange() {
    searchBy("Vevonev", Ementkeres->text());
}

void Tfrmmentes::BtnOkClick() {
    SavedOrders::SaveResult r;
    const bool ok = store::guarded(messages_, [&] { r = orders_.save(); });
    // The notes dialog is told only when save did not fail and the outcome is Created or
    // Overwritten; any other outcome leaves it as it was.
    if (ok && (r.outcome == SavedOrders::SaveOutcome::Created ||
               r.outcome == SavedOrders::SaveOutcome::Overwritten)) {
        if (Frmmegj) {
            Frmmegj->setOrder(r.customerName, std::to_string(r.Rszam));
        }
    }
    prbar->setValue(0);
    // The dialog closes as accepted whatever the outcome was.
    accept();
}

void Tfrmmentes::BtnsaveasClick() {
    // After saveAs, the dialog stays open on the customer grid with the searches enabled, so a
    // customer can be picked and Mentés pressed for a new order; Mentés másként stays disabled
    // until the next show.
    orders_.saveAs();
    stack_->setCurrentWidget(DBGrid1);
    Ementkkeres->setEnabled(true);
    Ementkeres->setEnabled(true);
    Btnsaveas->setEnabled(false);
    DBGrid1->setFocus();
}

void Tfrmmentes::BibtnMegsemClick() {
    reject();
}

} // namespace orders
