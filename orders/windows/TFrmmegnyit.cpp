/*
 * Runs the open dialog over the data module's tables. The lookup writes the picked customer into
 * Tbltarol's Vevo field, the grid and navigator walk the saved-order headers of Tblmkapcs, and the
 * check box switches that table's filter on and off. Open, delete and export go to the SavedOrders
 * that orders() returns: the save dialog's one when it is connected, otherwise one made here on
 * first use. For open and export, a Lent gives that SavedOrders this dialog's progress bar and the
 * loadConditions and orderOpened hooks for that one call only. FormActivate runs on each
 * programmatic show and resets the filter, the check box and the bar.
 */
#include "orders/windows/TFrmmegnyit.h"

#include "orders/saved_orders.h"
#include "orders/windows/TFrmmegj.h"
#include "orders/windows/Tfrmmentes.h"
#include "orders/windows/window_parts.h"
#include "store/engine/table.h"
#include "store/messages.h"
#include "store/settings/registry.h"
#include "store/tdm.h"
#include "ui/dbgrid.h"
#include "ui/dblookup.h"
#include "ui/dbnavigator.h"
#include "ui/qt_messages.h"
#include "ui/shell.h"
#include "ui/status_bar.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace orders {

namespace fs = std::filesystem;
using namespace parts;

namespace {

// Lends the saved orders this dialog's progress bar and hooks for one command.
class Lent {
public:
    // The three hooks the SavedOrders had are moved into this object before the new ones are put
    // in place, so the destructor can hand them back unchanged.
    Lent(SavedOrders& o, QProgressBar* bar, const std::function<bool()>& load,
         const std::function<void()>& opened)
        : o_(o), progress_(std::move(o.progress)), load_(std::move(o.loadConditions)),
          opened_(std::move(o.orderOpened)) {
        // repaint() paints the bar at once, so each percentage shows while the command still runs
        // on the GUI thread without returning to the event loop.
        o.progress = [bar](int percent) {
            bar->setValue(percent);
            bar->repaint();
        };
        // The header argument is ignored, and with no loadConditions set the wrapper returns
        // false.
        o.loadConditions = [load](const OrderHeader&) { return load ? load() : false; };
        o.orderOpened = opened;
    }
    // The previous hooks are restored when the command's block ends, including when it is left by
    // an exception.
    ~Lent() {
        o_.progress = std::move(progress_);
        o_.loadConditions = std::move(load_);
        o_.orderOpened = std::move(opened_);
    }
    // Copying is forbidden because each copy's destructor would restore the hooks once more.
    Lent(const Lent&) = delete;
    Lent& operator=(const Lent&) = delete;

private:
    SavedOrders& o_;
    std::function<void(int)> progress_;
    std::function<bool(const OrderHeader&)> load_;
    std::function<void()> opened_;
};

} // namespace

TFrmmegnyit::TFrmmegnyit(store::TDM& dm, store::Messages& messages, ui::Shell* shell,
                         QWidget* parent)
    : QDialog(parent), dm_(dm), messages_(messages), shell_(shell) {
    setObjectName("TFrmmegnyit");
    setWindowTitle(u8("Megnyitás"));
    // The controls must exist before connectControls wires their signals.
    createControls();
    connectControls();
}

// The grid, navigator and lookup are unbound, so they drop their links to the data module's tables
// before they are destroyed.
TFrmmegnyit::~TFrmmegnyit() {
    DBGrid1->setDataSet(nullptr);
    DBNvevo->setDataSet(nullptr);
    DBllvevo->setDataField(nullptr, {});
    DBllvevo->setListSource(nullptr, {}, {});
}

// This is checked again on every call. Once Frmmentes is set, its SavedOrders is used even if own_
// was made earlier, and own_ is created only the first time it is needed without a save dialog.
SavedOrders& TFrmmegnyit::orders() {
    if (Frmmentes) {
        return Frmmentes->orders();
    }
    if (!own_) {
        own_ = std::make_unique<SavedOrders>(dm_, messages_);
    }
    return *own_;
}

const store::Folders& TFrmmegnyit::currentFolders() const {
    // With a shell, its current settings win over the folders member; the same holds for the
    // export program below.
    return shell_ != nullptr ? shell_->values().folders : folders;
}

int TFrmmegnyit::chosenExportProgram() const {
    return shell_ != nullptr ? shell_->values().exportProgram : exportProgram;
}

// ---------------------------------------------------------------- controls

void TFrmmegnyit::createControls() {
    // Auto-default is off so that a focused button does not become the dialog's default for Enter.
    // The tag is stored as a dynamic property: 5 for Btnmegnyit and 0 for the rest.
    auto button = [this](const char* name, const char* caption, const char* hint, int tag = 0) {
        auto* b = named(new QPushButton(u8(caption), this), name);
        b->setAutoDefault(false);
        if (hint) {
            b->setToolTip(u8(hint));
        }
        b->setProperty("tag", tag);
        return b;
    };
    DBllvevo = named(new ui::DBLookupComboBox(this), "DBllvevo");
    DBllvevo->setMessages(&messages_);
    // The list shows Vevonev from Tblvevo, but a pick stores its Vevokod into Tbltarol's Vevo
    // field.
    DBllvevo->setListSource(&dm_.Tblvevo, "Vevokod", "Vevonev");
    DBllvevo->setDataField(&dm_.Tbltarol, "Vevo");
    DBllvevo->setToolTip(u8("Vevő kiválasztása"));
    DBllvevo->setMinimumWidth(260);
    Label1 = named(new QLabel(u8("Vevő:"), this), "Label1");
    Label1->setBuddy(DBllvevo);
    DBllvevo->setAccessibleName(u8("Vevő kiválasztása"));
    Checkszures = named(new QCheckBox(u8("Szűrés"), this), "Checkszures");

    DBGrid1 = named(new ui::DBGrid(this), "DBGrid1");
    DBGrid1->setMessages(&messages_);
    DBGrid1->setDataSet(&dm_.Tblmkapcs);
    // The fifth column has no field and no title, only a width of 40.
    DBGrid1->setColumns({ui::GridColumn("Vevokod", "Kund.Nr.", 80),
                         ui::GridColumn("nev", "Neve", 240),
                         ui::GridColumn("Rszam", "Megb. sz.", 80),
                         ui::GridColumn("Datum", "Dátum", 100), ui::GridColumn("", "", 40)});
    DBGrid1->setReadOnly(true);
    DBGrid1->setRowSelect(true);
    DBGrid1->setAccessibleName(u8("Mentett rendelések"));

    DBNvevo = named(new ui::DBNavigator({ui::NavButton::First, ui::NavButton::Prior,
                                         ui::NavButton::Next, ui::NavButton::Last},
                                        this),
                    "DBNvevo");
    DBNvevo->setMessages(&messages_);
    DBNvevo->setDataSet(&dm_.Tblmkapcs);
    DBNvevo->setToolTip(u8("Navigálás"));

    Btnmegnyit = button("Btnmegnyit", "&Megnyit", "Régi rendelés megnyitása", 5);
    Btntorol = button("Btntorol", "&Töröl", "Régi rendelés törlése");
    btnexcel = button("btnexcel", "Excel-exp", nullptr);
    BtnMegsem = button("BtnMegsem", "Mé&gsem", "Müvelet megszakítása");
    Progolvas = named(new QProgressBar(this), "Progolvas");
    Progolvas->setRange(0, 100);
    Progolvas->setValue(0);
    Progolvas->setAccessibleName(u8("A megnyitás haladása"));
    SbMegnyit = named(new ui::StatusBar(std::vector<int>{0}, this), "SbMegnyit");
    SbMegnyit->setSizeGripEnabled(false);

    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(DBllvevo, 1);
    top->addWidget(Checkszures);
    root->addLayout(top);
    root->addWidget(DBGrid1, 1);
    root->addWidget(DBNvevo);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Btnmegnyit, Btntorol, btnexcel}) {
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    buttons->addWidget(BtnMegsem);
    root->addLayout(buttons);
    root->addWidget(Progolvas);
    root->addWidget(SbMegnyit);
    resize(620, 480);
}

void TFrmmegnyit::connectControls() {
    // A pick from the list runs DBllvevoClick, and the event filter installed next also runs it
    // when the lookup loses focus.
    connect(DBllvevo, &QComboBox::activated, this, [this] { DBllvevoClick(); });
    DBllvevo->installEventFilter(this);
    connect(Checkszures, &QCheckBox::toggled, this, [this] { CheckszuresClick(); });
    connect(Btnmegnyit, &QPushButton::clicked, this, [this] { BtnmegnyitClick(); });
    connect(Btntorol, &QPushButton::clicked, this, [this] { BtntorolClick(); });
    connect(btnexcel, &QPushButton::clicked, this, [this] { btnexcelClick(); });
    connect(BtnMegsem, &QPushButton::clicked, this, [this] { BtnMegsemClick(); });
    // After a navigator button, the focus goes back to the grid.
    connect(DBNvevo, &ui::DBNavigator::clicked, this, [this] { DBGrid1->setFocus(); });
    // Entering a watched control puts its hint into the status bar's single panel.
    auto* hints =
        new HintOnEnter(this, [this](const QString& h) { SbMegnyit->setPanelText(0, h); });
    for (QWidget* w : std::initializer_list<QWidget*>{DBllvevo, DBNvevo, Btnmegnyit, Btntorol,
                                                      btnexcel, BtnMegsem}) {
        hints->watch(w);
    }
}

bool TFrmmegnyit::eventFilter(QObject* o, QEvent* e) {
    // The event is never consumed here: DBllvevoClick runs as a side effect, and the base class
    // decides the rest.
    if (o == DBllvevo && e->type() == QEvent::FocusOut) {
        DBllvevoClick();
    }
    return QDialog::eventFilter(o, e);
}

// ---------------------------------------------------------------- handlers

void TFrmmegnyit::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous shows come from the window system, such as restoring a minimized window. Only a
    // show through show() or exec() resets the dialog.
    if (!e->spontaneous()) {
        FormActivate();
    }
}

void TFrmmegnyit::FormActivate() {
    store::guarded(messages_, [this] {
        for (store::Table* t : {&dm_.Tbltarol, &dm_.Tblvevo, &dm_.Tblmkapcs}) {
            store::openIfClosed(*t);
        }
        dm_.Tblvevo.setIndexFieldNames("Vevonev"); // the picker lists the customers by name
        store::Table& tarolo = dm_.Tbltarol;
        // This runs only when both tables have records. The customer cursor's current code is
        // written into Tbltarol's Vevo field and posted, so the picker opens on that customer.
        if (!tarolo.isEmpty() && !dm_.Tblvevo.isEmpty()) {
            store::editIfBrowsing(tarolo);
            tarolo.fieldByName("Vevo").setValue(dm_.Tblvevo.fieldByName("Vevokod").value());
            tarolo.post();
        }
        // every showing starts with all saved orders listed
        dm_.Tblmkapcs.setFiltered(false);
    });
    // Signals are blocked while the box is cleared, so CheckszuresClick does not open and refilter
    // Tblmkapcs a second time.
    const QSignalBlocker quiet(Checkszures);
    Checkszures->setChecked(false);
    Progolvas->setValue(0);
}

void TFrmmegnyit::DBllvevoClick() {
    store::guarded(messages_, [this] {
        store::Table& tarolo = dm_.Tbltarol;
        // Without an open, non-empty Tbltarol there is no pick to post, and nothing is done.
        if (!tarolo.active() || tarolo.isEmpty()) {
            return;
        }
        const store::Value code = DBllvevo->keyValue();
        // A null key, meaning nothing was picked, leaves the customer cursor where it is.
        if (!code.isNull() && dm_.Tblvevo.active()) {
            dm_.Tblvevo.locate("Vevokod", code); // the customer cursor follows the pick
        }
        // The pick is posted before the refilter, so the refilter runs on a posted Tbltarol
        // record.
        if (tarolo.state() != store::DataSetState::Browse) {
            tarolo.post();
        }
        if (dm_.Tblmkapcs.active()) {
            dm_.Tblmkapcs.refilter();
        }
    });
}

void TFrmmegnyit::CheckszuresClick() {
    store::guarded(messages_, [this] {
        store::openIfClosed(dm_.Tblmkapcs);
        // No condition is set here; the table's own filter is only switched on or off and then run
        // again.
        dm_.Tblmkapcs.setFiltered(Checkszures->isChecked());
        dm_.Tblmkapcs.refilter();
    });
}

void TFrmmegnyit::BtnmegnyitClick() {
    SavedOrders& o = orders();
    SavedOrders::OpenResult r;
    {
        // The lent hooks are restored at the end of this block, before the bar is reset and the
        // dialog closes.
        Lent lent(o, Progolvas, loadConditions, orderOpened);
        store::guarded(messages_, [&] { r = o.open(); });
    }
    Progolvas->setValue(0);
    if (!r.opened) {
        return; // no order to open
    }
    // The notes dialog receives the header's name and its Rszam as text; for example, 1042 becomes
    // "1042".
    if (Frmmegj) {
        Frmmegj->setOrder(r.header.name, std::to_string(r.header.Rszam));
    }
    // accept() closes the dialog with QDialog::Accepted, which is what exec() returns.
    accept();
}

void TFrmmegnyit::BtntorolClick() {
    SavedOrders& o = orders();
    // No Lent is made for deleting, so it runs with the SavedOrders' own hooks.
    store::guarded(messages_, [&] { o.remove(); });
}

void TFrmmegnyit::btnexcelClick() {
    SavedOrders& o = orders();
    // The file's place comes from the Utvonal folder of the shell's settings, or of the folders
    // member when there is no shell.
    const fs::path file = savedOrdersExportFile(currentFolders().Utvonal);
    bool written = false;
    {
        Lent lent(o, Progolvas, loadConditions, orderOpened);
        store::guarded(messages_, [&] { written = o.exportAll(file); });
    }
    // The export is shown in the chosen program only when exportAll reported that the file was
    // written.
    if (written) {
        showSavedOrdersExport(file, chosenExportProgram(), desktop);
    }
    Progolvas->setValue(0);
}

void TFrmmegnyit::BtnMegsemClick() {
    reject();
}

int TFrmmegnyit::showBrowseOnly() {
    Btnmegnyit->setEnabled(false);
    Btntorol->setEnabled(false);
    const int result = exec();
    // The two buttons are enabled again after exec() returns, so a later normal showing can open
    // and delete.
    Btnmegnyit->setEnabled(true);
    Btntorol->setEnabled(true);
    return result;
}

} // namespace orders
