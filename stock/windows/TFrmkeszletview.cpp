/*
 * Builds the stock view dialog: a search field, a count-filter choice with two digit-only limits,
 * a read-only grid and navigator over Tblkeszlet, a close button, a status bar and a menu. Every
 * control change and most menu commands are forwarded to the embedded StockView, while printing,
 * the editing switch and the closing checks stay here. Menu actions are kept in actions_ under
 * their path so action can return them. Each showing runs FormActivate, and done posts or cancels
 * a pending grid edit and returns the grid to read-only before closing.
 */
#include "stock/windows/TFrmkeszletview.h"

#include "reports/printing.h"
#include "store/tdm.h"
#include "ui/dbgrid.h"
#include "ui/dbnavigator.h"
#include "ui/field_text.h"
#include "ui/key_filter.h"
#include "ui/radio_group.h"
#include "ui/shell.h"
#include "ui/status_bar.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace stock {

namespace {

// Converts the UTF-8 captions written in the source into QString.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// Gives the widget its component name as object name and returns it, so creating and naming fit in
// one expression.
template <class W> W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

// printer_ is built from report_.QuickRepkezlet, which works because report_ is declared before
// printer_ and so is constructed first.
TFrmkeszletview::TFrmkeszletview(store::TDM& dm, store::DataModuleRules& rules,
                                 store::Messages& messages, ui::Shell* shell, QWidget* parent)
    : QDialog(parent), dm_(dm), messages_(messages), shell_(shell), view_(dm, rules, messages),
      printer_(std::make_unique<reports::ReportPrinter>(report_.QuickRepkezlet)) {
    setObjectName("TFrmkeszletview");
    setWindowTitle(u8("Raktár készlet"));
    createControls();
    createMenu();
    resize(860, 600);
}

// The grid and navigator are detached because Tblkeszlet lives in dm_, which the dialog only
// refers to and does not own.
TFrmkeszletview::~TFrmkeszletview() {
    DBGridrakt->setDataSet(nullptr);
    DBNavirakt->setDataSet(nullptr);
}

void TFrmkeszletview::createControls() {
    auto* root = new QVBoxLayout(this);
    MainMenu1 = named(new QMenuBar(this), "MainMenu1");
    root->setMenuBar(MainMenu1);

    auto* top = new QHBoxLayout;
    root->addLayout(top);
    GroupBox1 = named(new QGroupBox(u8("Keresés"), this), "GroupBox1");
    {
        auto* l = new QHBoxLayout(GroupBox1);
        ERkeres = named(new QLineEdit(GroupBox1), "ERkeres");
        ERkeres->setAccessibleName(u8("Keresés"));
        ui::applyEntryMask(ERkeres, ui::EntryMask{true, 15});
        l->addWidget(ERkeres);
    }
    top->addWidget(GroupBox1, 1);

    RDPrakt2 = named(new ui::RadioGroup(u8("Alkatrészek"), {}, this), "RDPrakt2");
    {
        QStringList items;
        for (const char* c : kStockChoices) {
            items << u8(c);
        }
        RDPrakt2->setItems(items);
    }
    RDPrakt2->setAccessibleName(u8("Alkatrészek"));
    RDPrakt2->setItemIndex(0);
    top->addWidget(RDPrakt2);

    auto* limits = new QFormLayout;
    // Both limits start as 0, and the key filter lets only digits be typed.
    Enagyobb = named(new QLineEdit(QStringLiteral("0"), this), "Enagyobb");
    Ekissebb = named(new QLineEdit(QStringLiteral("0"), this), "Ekissebb");
    for (QLineEdit* e : {Enagyobb, Ekissebb}) {
        ui::KeyFilter::install(e, ui::KeyFilter::Chars::Digits);
        e->setMaximumWidth(90);
    }
    auto* lNagyobb = new QLabel(u8("Nagyobb mint:"), this);
    lNagyobb->setBuddy(Enagyobb);
    Enagyobb->setAccessibleName(u8("Nagyobb mint"));
    auto* lKissebb = new QLabel(u8("Kissebb mint:"), this);
    lKissebb->setBuddy(Ekissebb);
    Ekissebb->setAccessibleName(u8("Kissebb mint"));
    limits->addRow(lNagyobb, Enagyobb);
    limits->addRow(lKissebb, Ekissebb);
    top->addLayout(limits);

    DBGridrakt = named(new ui::DBGrid(this), "DBGridrakt");
    DBGridrakt->setAccessibleName(u8("Raktár készlet"));
    DBGridrakt->setMessages(&messages_);
    DBGridrakt->setDataSet(&dm_.Tblkeszlet);
    DBGridrakt->setColumns(
        {ui::GridColumn("Bsnr", "Bsnr", 110), ui::GridColumn("artikel", "Cikk szám", 130),
         ui::GridColumn("megnevezes", "Megnevezés", 280), ui::GridColumn("cse", "Cs.E", 50),
         ui::GridColumn("Darab", "Készl.", 70), ui::GridColumn("ar2", "Ár", 90)});
    // The grid begins read-only with whole-row selection until Módosítás eng. is chosen.
    readOnlyGrid();
    root->addWidget(DBGridrakt, 1);

    auto* bottom = new QHBoxLayout;
    DBNavirakt = named(new ui::DBNavigator({ui::NavButton::First, ui::NavButton::Prior,
                                            ui::NavButton::Next, ui::NavButton::Last},
                                           this),
                       "DBNavirakt");
    DBNavirakt->setMessages(&messages_);
    DBNavirakt->setDataSet(&dm_.Tblkeszlet);
    bottom->addWidget(DBNavirakt);
    bottom->addStretch(1);
    BitBtn1 = named(new QPushButton(u8("Bezár"), this), "BitBtn1");
    BitBtn1->setDefault(true);
    bottom->addWidget(BitBtn1);
    root->addLayout(bottom);

    StatusBar1 = named(new ui::StatusBar({0}, this), "StatusBar1");
    root->addWidget(StatusBar1);

    // The signals are connected only after every control has its starting value, so building the
    // dialog triggers no StockView command; from here on each keystroke in the search or limit
    // fields reruns the search or the filter.
    connect(ERkeres, &QLineEdit::textChanged, this,
            [this](const QString& t) { view_.ERkeresChange(t.toStdString()); });
    connect(RDPrakt2, &ui::RadioGroup::clicked, this,
            [this](int index) { view_.RDPrakt2Click(index); });
    connect(Enagyobb, &QLineEdit::textChanged, this,
            [this](const QString& t) { view_.EnagyobbChange(t.toStdString()); });
    connect(Ekissebb, &QLineEdit::textChanged, this,
            [this](const QString& t) { view_.EkissebbChange(t.toStdString()); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { accept(); });
}

void TFrmkeszletview::createMenu() {
    QMenu* stock = MainMenu1->addMenu(u8("Készlet"));
    // Each action is stored under its full menu path, which action() looks up; the return values
    // of the StockView commands are not used here.
    auto add = [this](QMenu* menu, const std::string& path, const char* caption, auto fn) {
        QAction* a = menu->addAction(u8(caption));
        actions_[path] = a;
        connect(a, &QAction::triggered, this, fn);
        return a;
    };
    add(stock, "Készlet > Nyomtat", "Nyomtat", [this] { printStock(true); });
    add(stock, "Készlet > Megtekint", "Megtekint", [this] { printStock(false); });
    QMenu* del = stock->addMenu(u8("Törlés"));
    add(del, "Készlet > Törlés > Null érték", "Null érték", [this] { view_.NullErtekClick(); });
    add(del, "Készlet > Törlés > Teljes készlet", "Teljes készlet",
        [this] { view_.TeljesKeszletClick(); });
    add(stock, "Készlet > Módosítás eng.", "Módosítás eng.", [this] { allowEditing(); });
    add(stock, "Készlet > Másolás összesítöbe", "Másolás összesítöbe",
        [this] { view_.MasolasClick(); });
    // Kilépés sits directly on the menu bar rather than in a submenu, and closes through accept
    // like Bezár.
    QAction* quit = MainMenu1->addAction(u8("Kilépés"));
    actions_["Kilépés"] = quit;
    connect(quit, &QAction::triggered, this, [this] { accept(); });
}

QAction* TFrmkeszletview::action(const std::string& path) const {
    const auto it = actions_.find(path);
    // An unknown path gives nullptr.
    return it == actions_.end() ? nullptr : it->second;
}

void TFrmkeszletview::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Runs on every show, so reopening the dialog opens the table, reapplies the filter and
    // focuses the search field again.
    FormActivate();
}

void TFrmkeszletview::FormActivate() {
    view_.FormActivate();
    StatusBar1->setPanelText(0, std::string(StockView::kStatus));
    ERkeres->setFocus();
}

// editing_ mirrors the grid state so editingAllowed can report it; readOnlyGrid reverses all four
// settings.
void TFrmkeszletview::allowEditing() {
    editing_ = true;
    DBGridrakt->setReadOnly(false);
    DBGridrakt->setRowSelect(false);
    DBGridrakt->setAllowInsert(true);
    DBGridrakt->setFocus();
}

void TFrmkeszletview::readOnlyGrid() {
    editing_ = false;
    DBGridrakt->setReadOnly(true);
    DBGridrakt->setRowSelect(true);
    DBGridrakt->setAllowInsert(false);
}

void TFrmkeszletview::printStock(bool print) {
    store::guarded(messages_, [&] {
        store::Table& t = dm_.Tblkeszlet;
        store::openIfClosed(t);
        // A pending grid edit is posted before binding, so the report includes it.
        if (t.state() != store::DataSetState::Browse) {
            t.post();
        }
        report_.bind(t);
        // When reportOutput is set it receives the report instead of the printer or the preview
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

void TFrmkeszletview::done(int result) {
    store::Table& t = dm_.Tblkeszlet;
    // Only a table that is open and not in browse state can hold an unsaved grid edit.
    if (t.active() && t.state() != store::DataSetState::Browse) {
        // an edit typed into the grid is kept, or dropped when the table refuses it
        if (!store::guarded(messages_, [&] { t.post(); })) {
            store::guarded(messages_, [&] { t.cancel(); });
        }
    }
    // The grid goes back to read-only before the dialog closes, so each opening starts with
    // editing off.
    readOnlyGrid();
    QDialog::done(result);
}

} // namespace stock
