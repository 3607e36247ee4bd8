/*
 * Runs the collection window, which shows the partial summary (`Tblreszossz`, upper grid) and the
 * order summary (`tblkigyujt`, lower grid) with their buttons, menus, status-bar totals and a
 * progress panel. The heavy list work goes to `lists_` and `collection_`, and optional hooks
 * (`showSettings`, `showDiscounts`, `showProfileChange`, `searchPart`, `dataEntry`, `shell`)
 * supply the dialogs and settings. The constructor builds the controls, then the menu, then the
 * connections. Each non-spontaneous show runs `FormActivate`. After every action `Gombfrissites`
 * sets the buttons again and refreshes the totals, and `busy_` mutes the focus and key handlers
 * while `withProgress` runs a long job.
 */
#include "calc/windows/TFrmkigyujt.h"

#include "calc/collection.h"
#include "calc/description.h"
#include "calc/windows/Tfrmkival.h"
#include "calc/windows/kigyujt_parts.h"
#include "reports/printing.h"
#include "store/engine/table.h"
#include "store/messages.h"
#include "store/tdm.h"
#include "ui/dbgrid.h"
#include "ui/dblookup.h"
#include "ui/dbnavigator.h"
#include "ui/qt_messages.h"
#include "ui/shell.h"
#include "ui/status_bar.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QChildEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

namespace calc {

namespace fs = std::filesystem;

using namespace kigyujt;

TFrmkigyujt::TFrmkigyujt(store::TDM& dm, calc::Collection& collection, store::Messages& messages,
                         QWidget* parent)
    : QDialog(parent), dm_(dm), collection_(collection), messages_(messages),
      lists_(dm, collection, messages) {
    setObjectName("TFrmkigyujt");
    setWindowTitle(u8("Alkatrész kigyűjtés"));
    createControls();
    createMenu();
    connectControls();
    summaryPrinter_ = std::make_unique<reports::ReportPrinter>(summary_.QRposszesit);
    discountPrinter_ = std::make_unique<reports::ReportPrinter>(discounts_.QRPrabat);
    logPrinter_ = std::make_unique<reports::ReportPrinter>(log_.Qrnaplo);
    // Turns the progress into a percentage: 3 of 12 done gives 3*100/12 = 25. A total of 0 shows 0
    // rather than dividing by zero. The repaint makes each step visible while the work runs
    // without returning to the event loop.
    lists_.progress = [this](int done, int total) {
        Haladas = done;
        Haladasmax = total;
        prbar->setValue(total > 0 ? done * 100 / total : 0);
        prbar->repaint();
    };
}

TFrmkigyujt::~TFrmkigyujt() {
    // Comes first, so that focus changes while the dialog is being destroyed do not reach
    // `focusMoved` on half-destroyed members.
    disconnect(focusConnection_);
    // The grids and navigators are detached from `dm_`'s tables before the widgets are destroyed.
    DBGridr->setDataSet(nullptr);
    DBGrido->setDataSet(nullptr);
    DBNavreszossz->setDataSet(nullptr);
    DBNavikigyujt->setDataSet(nullptr);
    if (profileNames_) {
        profileNames_->close();
    }
}

// ---------------------------------------------------------------- controls

void TFrmkigyujt::createControls() {
    auto button = [](QWidget* parent, const char* name, const char* caption,
                     const char* hint = nullptr, int tag = 0) {
        auto* b = named(new QPushButton(u8(caption), parent), name);
        // Pressing Enter inside a grid must not click one of these buttons. The tag is kept as a
        // dynamic property, which `connectControls` reads for `MegtekintClick`.
        b->setAutoDefault(false);
        if (hint) {
            b->setToolTip(u8(hint));
        }
        b->setProperty("tag", tag);
        return b;
    };
    auto grid = [this](const char* name, store::Table& list, bool order) {
        auto* g = named(new ui::DBGrid(this), name);
        g->setMessages(&messages_);
        g->setDataSet(&list);
        g->setColumns(builtInColumns(order));
        // Movable columns produce `sectionMoved`, which `connectControls` turns into a layout
        // save.
        g->horizontalHeader()->setSectionsMovable(true);
        g->setIndicator(true);
        g->setTabKeyNavigation(true);
        g->setCancelOnExit(true);
        return g;
    };
    auto navigator = [this](const char* name, store::Table& list) {
        // Navigation only: rows are added and removed through the side buttons, not through the
        // navigator.
        auto* n = named(new ui::DBNavigator({ui::NavButton::First, ui::NavButton::Prior,
                                             ui::NavButton::Next, ui::NavButton::Last},
                                            this),
                        name);
        n->setMessages(&messages_);
        n->setDataSet(&list);
        return n;
    };
    auto group = [](QGroupBox* box, std::initializer_list<QPushButton*> buttons) {
        auto* lay = new QVBoxLayout(box);
        for (QPushButton* b : buttons) {
            lay->addWidget(b);
        }
    };

    auto* root = new QVBoxLayout(this);
    MainMenu = named(new QMenuBar(this), "MainMenu");
    root->setMenuBar(MainMenu);

    auto* top = new QHBoxLayout;
    Label1 = named(new QLabel(u8("Vevő engedmény:"), this), "Label1");
    Lrabat = named(new QLabel(this), "Lrabat");
    Eprofil = named(new QLineEdit(this), "Eprofil");
    Eprofil->setAccessibleName(u8("Profil"));
    // Display only. `FormActivate` fills in the current profile's name and decides whether the
    // field is shown at all.
    Eprofil->setReadOnly(true);
    Eprofil->setFocusPolicy(Qt::NoFocus);
    Eprofil->setFixedWidth(220);
    top->addWidget(Label1);
    top->addWidget(Lrabat, 1);
    top->addWidget(Eprofil);
    root->addLayout(top);

    // ---- the partial summary ----
    DBGridr = grid("DBGridr", dm_.Tblreszossz, false);
    DBGridr->setAccessibleName(u8("Rész-összesítő"));
    DBNavreszossz = navigator("DBNavreszossz", dm_.Tblreszossz);
    Btnreszbeszur = button(this, "Btnreszbeszur", "&Beszúr", nullptr, 1);
    Btn_reszValtoztat = button(this, "Btn_reszValtoztat", "Válto&ztat");
    Btnresztorol = button(this, "Btnresztorol", "Töröl");
    GrBRnyom = named(new QGroupBox(u8("&Rész-összesítő"), this), "GrBRnyom");
    // The print and view tags, 1 and 2 here and 3 and 4 in the order group, are what
    // `MegtekintClick` receives, and they tell it which list and which action.
    Btnresznyomtat = button(GrBRnyom, "Btnresznyomtat", "Ny&omtat", "Részösszesítő nyomtatása", 1);
    Btnreszmegtekint = button(GrBRnyom, "Btnreszmegtekint", "&Megtekint", nullptr, 2);
    BitBtn1 = button(GrBRnyom, "BitBtn1", "&Töröl", "Összesítő teljes törlése");
    Btnprofi_2 =
        button(GrBRnyom, "Btnprofi_2", "&Profilváltás", "Alkatrész cserék más profilra", 1);
    group(GrBRnyom, {Btnresznyomtat, Btnreszmegtekint, BitBtn1, Btnprofi_2});
    {
        auto* row = new QHBoxLayout;
        auto* side = new QVBoxLayout;
        row->addWidget(DBGridr, 1);
        for (QWidget* w : std::initializer_list<QWidget*>{
                 DBNavreszossz, Btnreszbeszur, Btn_reszValtoztat, Btnresztorol, GrBRnyom}) {
            // A shared fixed width keeps the side column the same width beside both grids.
            w->setFixedWidth(kSideWidth);
            side->addWidget(w);
        }
        side->addStretch(1);
        row->addLayout(side);
        root->addLayout(row, 1);
    }

    // ---- between the lists ----
    Btnossz = button(this, "Btnossz", "&Összesít", "Alkatrész összesítés");
    Btnvissza = button(this, "Btnvissza", "&Vissza", "Új garnitúra");
    {
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(Btnossz);
        row->addWidget(Btnvissza);
        root->addLayout(row);
    }

    // ---- the order summary ----
    DBGrido = grid("DBGrido", dm_.tblkigyujt, true);
    DBGrido->setAccessibleName(u8("Összesítő"));
    DBNavikigyujt = navigator("DBNavikigyujt", dm_.tblkigyujt);
    BitBtnosszbeszur = button(this, "BitBtnosszbeszur", "Beszúr", nullptr, 1);
    Btn_osszvaltoztat = button(this, "Btn_osszvaltoztat", "Változtat");
    Btn_ossztorol = button(this, "Btn_ossztorol", "Töröl");
    GrBOnyom = named(new QGroupBox(u8("Összesítő"), this), "GrBOnyom");
    Btnossznyomtat = button(GrBOnyom, "Btnossznyomtat", "Nyom&tat", "Összesítő nyomtatása", 3);
    BtnMegtekint = button(GrBOnyom, "BtnMegtekint", "Me&gtekint", nullptr, 4);
    Btntorol = button(GrBOnyom, "Btntorol", "&Töröl", "Összesítő teljes törlése");
    btncon = button(GrBOnyom, "btncon", "Pro&filváltás", "Alkatrész cserék más profilra", 2);
    group(GrBOnyom, {Btnossznyomtat, BtnMegtekint, Btntorol, btncon});
    {
        auto* row = new QHBoxLayout;
        auto* side = new QVBoxLayout;
        row->addWidget(DBGrido, 1);
        for (QWidget* w : std::initializer_list<QWidget*>{
                 DBNavikigyujt, BitBtnosszbeszur, Btn_osszvaltoztat, Btn_ossztorol, GrBOnyom}) {
            w->setFixedWidth(kSideWidth);
            side->addWidget(w);
        }
        side->addStretch(1);
        row->addLayout(side);
        root->addLayout(row, 1);
    }

    // Panel 0 takes the caption set by `enteredButton`, panels 1 and 2 the partial totals, and
    // panels 4 and 5 the order totals.
    StbKigyujt =
        named(new ui::StatusBar(std::vector<int>{130, 170, 170, 20, 170, 0}, this), "StbKigyujt");
    StbKigyujt->setSizeGripEnabled(false);
    root->addWidget(StbKigyujt);

    // ---- the progress panel, over the list being walked ----
    Panel = named(new QFrame(this), "Panel");
    Panel->setFrameShape(QFrame::Panel);
    Panel->setFrameShadow(QFrame::Raised);
    Panel->setAutoFillBackground(true);
    Panel->setFixedSize(340, 80);
    grp1 = named(new QGroupBox(Panel), "grp1");
    prbar = named(new QProgressBar(grp1), "prbar");
    prbar->setRange(0, 100);
    prbar->setValue(0);
    (new QVBoxLayout(grp1))->addWidget(prbar);
    (new QVBoxLayout(Panel))->addWidget(grp1);
    Panel->hide();

    // enabled by Gombfrissites once the part search is set
    for (QPushButton* b : {Btnreszbeszur, BitBtnosszbeszur, Btn_reszValtoztat, Btn_osszvaltoztat}) {
        b->setEnabled(false);
    }
    resize(900, 660);
}

// Registers the entry under its menu path joined to its caption, which is the key `action` looks
// up. The tag is handed to a command installed by `setCommand`.
QAction* TFrmkigyujt::addEntry(QMenu* menu, const std::string& path, const char* caption, int tag,
                               bool enabled) {
    QAction* a = menu->addAction(u8(caption));
    a->setData(tag);
    a->setEnabled(enabled);
    actions_[path + kSeparator + caption] = a;
    return a;
}

void TFrmkigyujt::createMenu() {
    // Entries whose dialogs are not part of the program yet are shown disabled.
    QMenu* order = MainMenu->addMenu(u8("Rendelés"));
    const std::string o = "Rendelés";
    addEntry(order, o, "Megnyitás", 0, false);
    addEntry(order, o, "Mentés", 0, false);
    addEntry(order, o, "Másol (floppy)", 1, false);
    addEntry(order, o, "Beolvas (floppy)", 0, false);
    QMenu* exp = order->addMenu(u8("Export excel"));
    addEntry(exp, o + kSeparator + "Export excel", "Felső  tábla", 1, false);
    addEntry(exp, o + kSeparator + "Export excel", "Alsó tábla", 0, false);
    QMenu* mail = order->addMenu(u8("Küldés (E-Mail)"));
    addEntry(mail, o + kSeparator + "Küldés (E-Mail)", "Felső tábla", 3, false);
    addEntry(mail, o + kSeparator + "Küldés (E-Mail)", "Alsó tábla", 4, false);
    // The whole submenus start disabled. `setCommand` enables a submenu again when one of its
    // entries gets a command.
    exp->setEnabled(false);
    mail->setEnabled(false);
    order->addSeparator();
    addEntry(order, o, "Mennyiség változtatás (%)", 0, true);
    addEntry(order, o, "Átalakítás B0/B1", 0, true);
    addEntry(order, o, "Kiegészít", 0, true);
    order->addSeparator();
    addEntry(order, o, "Kigyűjtési napló", 0, false);
    addEntry(order, o, "Engedményt megtekint", 0, true);

    QMenu* settings = MainMenu->addMenu(u8("Beállítások"));
    const std::string s = "Beállítások";
    addEntry(settings, s, "Általános...", 0, false);
    addEntry(settings, s, "Engedmény", 0, false);
    addEntry(settings, s, "Tábla alapbeállítás", 0, true);
    addEntry(settings, s, "Nyomtató...", 0, true);

    QMenu* source = MainMenu->addMenu(u8("Adatforrás"));
    sources_ = new QActionGroup(this);
    // Exclusive, so checking one source unchecks the other; the basic source starts out checked.
    sources_->setExclusive(true);
    for (const char* caption : {"Alap", "Külső"}) {
        QAction* a = addEntry(source, "Adatforrás", caption, 0, true);
        a->setCheckable(true);
        sources_->addAction(a);
    }
    action("Adatforrás > Alap")->setChecked(true);

    QMenu* stock = MainMenu->addMenu(u8("Raktár"));
    const std::string r = "Raktár";
    QMenu* change = stock->addMenu(u8("Módosítás"));
    addEntry(change, r + kSeparator + "Módosítás", "Kommissió", 0, false);
    addEntry(change, r + kSeparator + "Módosítás", "Bevétel", 1, false);
    change->setEnabled(false);
    addEntry(stock, r, "Készlet", 0, false);
    addEntry(stock, r, "Aru bevétel", 0, false);

    // A top-level entry with no path, so its key is its caption alone.
    QAction* quit = MainMenu->addAction(u8("Kilépés"));
    quit->setData(3);
    actions_["Kilépés"] = quit;
}

// Gives an entry the command `run`, which receives the entry's tag. Every earlier `triggered`
// connection from the entry to this dialog is dropped first, including one made by
// `connectControls`. The entry is enabled, and so are the menus it sits in along with their
// entries in the parent menu. An unknown path is ignored.
void TFrmkigyujt::setCommand(const std::string& path, std::function<void(int tag)> run) {
    QAction* a = action(path);
    if (!a) {
        return;
    }
    disconnect(a, &QAction::triggered, this, nullptr);
    connect(a, &QAction::triggered, this, [a, run = std::move(run)] { run(a->data().toInt()); });
    a->setEnabled(true);
    // the submenus it stands in
    for (QObject* o : a->associatedObjects()) {
        if (auto* m = qobject_cast<QMenu*>(o)) {
            m->setEnabled(true);
            if (QAction* parent = m->menuAction()) {
                parent->setEnabled(true);
            }
        }
    }
}

// Tries the exact key first, then the caption after the last separator when only one entry has it.
// For example "Kiegészít" finds the entry under "Rendelés", while "Alsó tábla", which both the
// export and the e-mail submenus hold, returns nullptr.
QAction* TFrmkigyujt::action(const std::string& name) const {
    if (auto it = actions_.find(name); it != actions_.end()) {
        return it->second;
    }
    QAction* found = nullptr;
    for (const auto& [path, a] : actions_) {
        const size_t at = path.rfind(kSeparator);
        const std::string leaf =
            at == std::string::npos ? path : path.substr(at + std::string(kSeparator).size());
        if (leaf == name) {
            if (found) {
                return nullptr; // more than one entry has that caption
            }
            found = a;
        }
    }
    return found;
}

void TFrmkigyujt::connectControls() {
    // Print and view share one handler, which reads the clicked button's tag; each grid's column
    // move saves that grid's layout file.
    auto onClick = [this](QPushButton* b, auto fn) { connect(b, &QPushButton::clicked, this, fn); };
    onClick(Btnossz, [this] { BtnfeltoltClick(); });
    onClick(Btnvissza, [this] { leave(false); });
    onClick(Btnresztorol, [this] { deletePartialRow(); });
    onClick(Btn_ossztorol, [this] { deleteOrderRow(); });
    onClick(BitBtn1, [this] { deletePartialList(); });
    onClick(Btntorol, [this] { deleteOrderList(); });
    for (QPushButton* b : {Btnresznyomtat, Btnreszmegtekint, Btnossznyomtat, BtnMegtekint}) {
        onClick(b, [this, b] { MegtekintClick(b->property("tag").toInt()); });
    }
    onClick(Btnprofi_2, [this] { profileChange(1); });
    onClick(btncon, [this] { profileChange(2); });
    onClick(Btnreszbeszur, [this] { searchClick(0, true); });
    onClick(Btn_reszValtoztat, [this] { searchClick(0, false); });
    onClick(BitBtnosszbeszur, [this] { searchClick(1, true); });
    onClick(Btn_osszvaltoztat, [this] { searchClick(1, false); });

    connect(DBNavreszossz, &ui::DBNavigator::clicked, this, [this] { DBGridr->setFocus(); });
    connect(DBNavikigyujt, &ui::DBNavigator::clicked, this, [this] { DBGrido->setFocus(); });
    connect(DBGridr->horizontalHeader(), &QHeaderView::sectionMoved, this,
            [this] { saveLayout(DBGridr, layouts().RacsrFajl); });
    connect(DBGrido->horizontalHeader(), &QHeaderView::sectionMoved, this,
            [this] { saveLayout(DBGrido, layouts().RacsoFajl); });

    // The names go through `action`, so a bare caption works when it is unique, and a full path is
    // needed otherwise.
    auto onTrigger = [this](const char* name, auto fn) {
        connect(action(name), &QAction::triggered, this, fn);
    };
    onTrigger("Mennyiség változtatás (%)", [this] { changeQuantities(); });
    onTrigger("Átalakítás B0/B1", [this] { cartonSplit(); });
    onTrigger("Kiegészít", [this] { roundUpToCartons(); });
    onTrigger("Engedményt megtekint", [this] { outputDiscounts(false); });
    onTrigger("Tábla alapbeállítás", [this] { resetLayouts(); });
    onTrigger("Beállítások > Általános...", [this] {
        if (showSettings) {
            showSettings();
        }
    });
    onTrigger("Beállítások > Engedmény", [this] {
        if (showDiscounts) {
            showDiscounts();
        }
    });
    onTrigger("Nyomtató...", [this] { printerSetup(); });
    onTrigger("Adatforrás > Alap", [this] { chooseDataSource(false); });
    onTrigger("Adatforrás > Külső", [this] { chooseDataSource(true); });
    onTrigger("Kilépés", [this] { leave(true); });

    // The buttons are filtered for `FocusIn`, which sets the status-bar caption. The grids and
    // their viewports are filtered for key presses and for cell editors being added.
    for (QGroupBox* g : {GrBRnyom, GrBOnyom}) {
        for (QPushButton* b : g->findChildren<QPushButton*>()) {
            b->installEventFilter(this);
        }
    }
    Btnossz->installEventFilter(this);
    Btnvissza->installEventFilter(this);
    for (ui::DBGrid* g : {DBGridr, DBGrido}) {
        g->installEventFilter(this);
        g->viewport()->installEventFilter(this); // and, through it, the cell editors
    }
    // The handle is kept so the destructor can disconnect from the application object.
    focusConnection_ = connect(qApp, &QApplication::focusChanged, this,
                               [this](QWidget* old, QWidget* now) { focusMoved(old, now); });
}

// ---------------------------------------------------------------- events

void TFrmkigyujt::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous()) { // not when restored from the task bar
        FormActivate();
    }
}

// Overridden so the grid layouts are saved however the dialog closes: accept, reject or `leave`.
void TFrmkigyujt::done(int result) {
    saveLayouts();
    QDialog::done(result);
}

// Only watches events and never consumes one; every event still goes on to the base class.
bool TFrmkigyujt::eventFilter(QObject* o, QEvent* e) {
    auto* w = qobject_cast<QWidget*>(o);
    switch (e->type()) {
    case QEvent::FocusIn:
        if (qobject_cast<QPushButton*>(o)) {
            enteredButton();
        }
        break;
    case QEvent::ChildAdded:
        // a cell editor opened in a grid: its keys are the grid's
        if (w && (w == DBGridr->viewport() || w == DBGrido->viewport())) {
            // Filtering the new editor as well means keys typed into a cell reach the `KeyPress`
            // handling below.
            if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(e)->child())) {
                child->installEventFilter(this);
            }
        }
        break;
    case QEvent::KeyPress:
        if (refreshKey(static_cast<QKeyEvent*>(e)->key())) {
            if (within(w, DBGridr)) {
                dm_.Reszfrissit = true; // the next post of a partial row refreshes its totals
            } else if (within(w, DBGrido) && dm_.Osszvaltozott) {
                // The order totals are recomputed only when `dm_.Osszvaltozott` says the list has
                // changed since the last sum.
                Osszosszeg();
            }
        }
        break;
    case QEvent::KeyRelease:
        // the first row typed into an empty list enables the buttons
        if (within(w, DBGridr) && !Btnossz->isEnabled() && !busy_) {
            Gombfrissites(false);
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(o, e);
}

void TFrmkigyujt::focusMoved(QWidget* old, QWidget* now) {
    // While `withProgress` runs a job, focus changes must not save layouts or recompute totals.
    if (busy_) {
        return;
    }
    // Runs on entering and on leaving a grid, when exactly one of the two widgets lies within it.
    // The grid's column layout is saved and its totals are recomputed.
    if (within(old, DBGridr) != within(now, DBGridr)) {
        saveLayout(DBGridr, layouts().RacsrFajl);
        Reszosszeg();
    }
    if (within(old, DBGrido) != within(now, DBGrido)) {
        saveLayout(DBGrido, layouts().RacsoFajl);
        // Forced to true so the sum is taken whatever its earlier value; `Osszosszeg` clears it
        // once the sum succeeds.
        dm_.Osszvaltozott = true;
        Osszosszeg();
    }
}

void TFrmkigyujt::enteredButton() {
    // Language index 4 gets the English caption, every other index the Hungarian one.
    StbKigyujt->setPanelText(0, u8(Nyelvindex() == 4 ? "  Garnitura price:" : "  Garnitura ár:"));
}

// ---------------------------------------------------------------- activation and buttons

void TFrmkigyujt::FormActivate() {
    // The settings and discount entries can be used only when a host has supplied their hooks.
    action("Beállítások > Általános...")->setEnabled(static_cast<bool>(showSettings));
    action("Beállítások > Engedmény")->setEnabled(static_cast<bool>(showDiscounts));
    dm_.rendelesbetoltes = false;
    Gombfrissites(true);
    const calc::Window w = collectedWindow();
    const bool automatic = shell && shell->values().collectionChoices.automatic;
    // The profile field and the collection's activation apply only in automatic mode and for a
    // window material below 2.
    if (!automatic || w.material >= 2) {
        Eprofil->hide();
        return;
    }
    // Read before `activate` runs, so the partial totals are refreshed whenever conversion was
    // pending on entry.
    const bool converting = collection_.Konvertalando;
    store::guarded(messages_, [&] { collection_.activate(w, automatic); });
    if (converting) {
        Reszosszeg(); // the converted parts have prices of their own
    }
    Eprofil->setText(ui::qs(currentProfileName()));
    // Hidden when `showsNoProfile` says so for the stored `Kod`; `storedKod` gives 0 when nothing
    // is stored.
    Eprofil->setVisible(!showsNoProfile(storedKod()));
}

// `focus` decides whether focus moves to Vissza or Összesít. A caller refreshing quietly after a
// key release or a change of data source passes false.
void TFrmkigyujt::Gombfrissites(bool focus) {
    const bool partialEmpty = listEmpty(dm_.Tblreszossz);
    const bool orderEmpty = listEmpty(dm_.tblkigyujt);
    bool KR = false, Konv = false;
    // `KR` and `Konv` come from the current stored-settings record; with no record, or on an
    // error, both stay false.
    store::guarded(messages_, [&] {
        store::Table& t = dm_.Tbltarol;
        if (t.active() && !t.isEmpty()) {
            KR = t.fieldByName("KR").asBoolean();
            Konv = t.fieldByName("Konv").asBoolean();
        }
    });
    const bool automatic = shell && shell->values().collectionChoices.automatic;
    const calc::ButtonStates b = calc::buttonStates(partialEmpty, orderEmpty, KR, Konv, automatic);
    // without the profile change dialog there is nothing to open
    const bool dialog = static_cast<bool>(showProfileChange);
    Btnprofi_2->setEnabled(dialog && b.partialProfile);
    btncon->setEnabled(dialog && b.orderProfile);

    for (QPushButton* w : {Btnreszmegtekint, Btnresznyomtat, Btnresztorol, Btnossz}) {
        w->setEnabled(b.partialRows);
    }
    // With no partial rows the partial totals are cleared and Vissza is the sensible next step.
    // Otherwise the totals are refreshed and Összesít is offered.
    if (!b.partialRows) {
        StbKigyujt->setPanelText(1, QString());
        StbKigyujt->setPanelText(2, QString());
        if (focus) {
            Btnvissza->setFocus();
        }
    } else {
        Reszosszeg();
        if (focus) {
            Btnossz->setFocus();
        }
    }
    Btn_ossztorol->setEnabled(b.orderRows);
    Btntorol->setEnabled(b.orderRows);
    // Inserting needs only the search hook. Changing also needs rows in that list.
    const bool search = static_cast<bool>(searchPart);
    Btnreszbeszur->setEnabled(search);
    BitBtnosszbeszur->setEnabled(search);
    Btn_reszValtoztat->setEnabled(search && b.partialRows);
    Btn_osszvaltoztat->setEnabled(search && b.orderRows);
    Osszosszeg();
}

void TFrmkigyujt::searchClick(int list, bool insert) {
    // List 0 is the partial summary and list 1 the order summary; `insert` chooses between
    // "Beszúr" and "Változtat".
    if (!searchPart) {
        return;
    }
    searchPart(list, insert);
    Gombfrissites(true);
    Reszosszeg();
    Osszosszeg();
    (list == 0 ? DBGridr : DBGrido)->setFocus();
}

void TFrmkigyujt::Reszosszeg() {
    // Totals are shown only when `totalsShown` allows it and the list has rows; otherwise panels 1
    // and 2 are cleared.
    if (!totalsShown() || listEmpty(dm_.Tblreszossz)) {
        StbKigyujt->setPanelText(1, QString());
        StbKigyujt->setPanelText(2, QString());
        return;
    }
    store::guarded(messages_, [this] {
        const calc::Totals t = calc::sumOf(dm_.Tblreszossz, prices);
        StbKigyujt->setPanelText(1, Arfelirat() + " " + calc::totalText(t.euro) + " EUR");
        StbKigyujt->setPanelText(2, Arfelirat() + " " + calc::totalText(t.forint) + " Ft");
    });
}

void TFrmkigyujt::Osszosszeg() {
    if (!totalsShown()) {
        StbKigyujt->setPanelText(4, QString());
        StbKigyujt->setPanelText(5, QString());
        return;
    }
    store::guarded(messages_, [this] {
        const calc::Totals t = calc::sumOf(dm_.tblkigyujt, prices);
        StbKigyujt->setPanelText(4, Arfelirat() + " " + calc::totalText(t.euro) + " EUR");
        StbKigyujt->setPanelText(5, Arfelirat() + " " + calc::totalText(t.forint) + " Ft");
        // Cleared only after a successful sum, so a failed sum leaves the flag set and the next
        // refresh key tries again.
        dm_.Osszvaltozott = false;
    });
}

// ---------------------------------------------------------------- the lists

template <class Fn> void TFrmkigyujt::withProgress(QWidget* over, const char* text, Fn&& fn) {
    // The counters are reset so the progress callback starts from zero for this job.
    Haladas = 0;
    Haladasmax = 0;
    prbar->setValue(0);
    grp1->setTitle(u8(text));
    // Centres the panel over `over` in dialog coordinates. A grid at (0,40) sized 600×300 puts the
    // 340×80 panel at (130,150). When the grid is smaller than the panel, `max` keeps it at the
    // grid's top-left corner.
    const QPoint at = over->mapTo(this, QPoint(0, 0));
    Panel->move(at.x() + std::max(0, (over->width() - Panel->width()) / 2),
                at.y() + std::max(0, (over->height() - Panel->height()) / 2));
    Panel->show();
    Panel->raise();
    // Repainted before the work starts, because the work runs without returning to the event loop
    // and the panel would not appear otherwise.
    repaint();
    busy_ = true;
    store::guarded(messages_, std::forward<Fn>(fn));
    busy_ = false;
    Panel->hide();
}

void TFrmkigyujt::BtnfeltoltClick() {
    std::optional<calc::LogRecord> log;
    // A log record is built only when the collection asks for logging and a data-entry dialog is
    // present. The profile name goes in only when the profile was changed.
    if (collection_.Naplozando && dataEntry) {
        store::guarded(messages_, [&] {
            const bool changed = collection_.Profilvaltva;
            log = calc::logRecord(dataEntry->model(), ui::ss(dataEntry->DBLCtipus->currentText()),
                                  changed, changed ? currentProfileName() : std::string());
        });
    }
    // Disabled for the duration so it cannot be pressed again during the run, and focus moves off
    // it.
    Btnossz->setEnabled(false);
    Btnvissza->setFocus();
    withProgress(DBGridr, "Összesítés folyamatban", [&] { lists_.Osszesit(log); });
    Btnossz->setEnabled(true);
    Gombfrissites(true);
    // The grids' layouts are reloaded from their files after the lists are rebuilt, and both lists
    // go back to their first row.
    loadLayout(DBGridr, layouts().RacsrFajl);
    loadLayout(DBGrido, layouts().RacsoFajl);
    for (store::Table* t : {&dm_.Tblreszossz, &dm_.tblkigyujt}) {
        store::guarded(messages_, [t] {
            if (t->active()) {
                t->first();
            }
        });
    }
}

void TFrmkigyujt::deletePartialRow() {
    store::guarded(messages_, [this] {
        // Only the current partial row is deleted; the order row is deleted through `lists_`.
        if (!listEmpty(dm_.Tblreszossz)) {
            dm_.Tblreszossz.deleteRecord();
        }
    });
    Gombfrissites(true);
    DBGridr->setFocus();
}

void TFrmkigyujt::deleteOrderRow() {
    store::guarded(messages_, [this] { lists_.deleteOrderRow(); });
    Gombfrissites(true);
    DBGrido->setFocus();
}

void TFrmkigyujt::deletePartialList() {
    store::guarded(messages_, [this] { lists_.deletePartialList(); });
    Gombfrissites(true);
    loadLayout(DBGridr, layouts().RacsrFajl);
    store::guarded(messages_, [this] {
        if (dm_.Tblreszossz.active()) {
            dm_.Tblreszossz.first();
        }
    });
}

void TFrmkigyujt::deleteOrderList() {
    store::guarded(messages_, [this] { lists_.deleteOrderList(); });
    Gombfrissites(true);
    loadLayout(DBGrido, layouts().RacsoFajl);
    store::guarded(messages_, [this] {
        if (dm_.tblkigyujt.active()) {
            dm_.tblkigyujt.first();
        }
    });
}

void TFrmkigyujt::changeQuantities() {
    store::guarded(messages_, [this] { lists_.changeQuantities(); });
    Reszosszeg(); // the totals follow the new quantities
}

void TFrmkigyujt::cartonSplit() {
    withProgress(DBGrido, "B0/B1 átalakítás folyamatban", [this] { lists_.cartonSplit(); });
    // Both lists may change, so the buttons, the partial grid's layout and both cursors are
    // refreshed.
    Gombfrissites(true);
    loadLayout(DBGridr, layouts().RacsrFajl);
    store::guarded(messages_, [this] {
        for (store::Table* t : {&dm_.Tblreszossz, &dm_.tblkigyujt}) {
            if (t->active()) {
                t->first();
            }
        }
    });
}

void TFrmkigyujt::roundUpToCartons() {
    withProgress(DBGrido, "Kiegészítés folyamatban", [this] { lists_.roundUpToCartons(); });
    Reszosszeg();
    Osszosszeg();
}

void TFrmkigyujt::profileChange(int tag) {
    if (!showProfileChange) {
        return;
    }
    // `Valtasmod` holds the list's tag while the dialog runs: 1 for the partial summary, 2 for the
    // order summary.
    Valtasmod = tag;
    showProfileChange();
    Gombfrissites(true);
    if (Valtasmod == 1) {
        DBGridr->setFocus();
        return;
    }
    DBGrido->setFocus();
    // After a change for the order summary, the log's profile names are renamed to the profile
    // that is now current.
    store::guarded(messages_, [this] { lists_.renameLogProfiles(currentProfileName()); });
}

void TFrmkigyujt::chooseDataSource(bool external) {
    // Both check states are set explicitly, so the menu matches the list even though the action
    // group already switches them.
    action("Adatforrás > Alap")->setChecked(!external);
    action("Adatforrás > Külső")->setChecked(external);
    store::guarded(messages_, [&] {
        store::Table& t = dm_.tblkigyujt;
        t.close();
        // The order list is reopened on the other alias, "kulso" for the external source and
        // "data" for the basic one.
        t.setAlias(external ? "kulso" : "data");
        t.open();
    });
    Gombfrissites(false); // the buttons follow the list now shown
}

void TFrmkigyujt::leave(bool closeDataEntry) {
    // Kilépés also closes the data-entry dialog. Vissza closes only this window.
    if (closeDataEntry && dataEntry) {
        dataEntry->reject();
    }
    reject();
}

// ---------------------------------------------------------------- values read

bool TFrmkigyujt::listEmpty(store::Table& t) {
    try {
        return !t.active() || t.isEmpty();
    } catch (const std::exception&) {
        return true;
    }
}

// Any nonzero value counts as set: 2 gives true, 0 gives false, and a missing value gives nothing.
std::optional<bool> TFrmkigyujt::settingFlag(const char* name) {
    if (const auto v = settingInt(name)) {
        return *v != 0;
    }
    return std::nullopt;
}

// Gives nothing without a shell, without an opened registry, or when reading the value throws.
std::optional<int> TFrmkigyujt::settingInt(const char* name) {
    if (!shell) {
        return std::nullopt;
    }
    try {
        if (store::Registry* reg = shell->Regnyitas()) {
            return reg->readInteger(name);
        }
    } catch (const std::exception&) {
        // a missing or unreadable value is not set
    }
    return std::nullopt;
}

// Without a shell the totals are always shown. Otherwise both settings must be set: kalk=1 with
// arlat=0 hides them, and so does an unset kalk.
bool TFrmkigyujt::totalsShown() {
    if (!shell) {
        return true;
    }
    return settingFlag("kalk").value_or(false) && settingFlag("arlat").value_or(false);
}

int TFrmkigyujt::Nyelvindex() const {
    return shell ? shell->values().Nyelvindex : 0;
}

// The shell's price caption is used unless it is empty. Otherwise the default caption for the
// current language index is used.
std::string TFrmkigyujt::Arfelirat() const {
    if (shell && !shell->values().language.Arfelirat.empty()) {
        return shell->values().language.Arfelirat;
    }
    return store::languageValues(Nyelvindex()).Arfelirat;
}

int TFrmkigyujt::storedKod() {
    try {
        store::Table& t = dm_.Tbltarol;
        if (t.active() && !t.isEmpty()) {
            return static_cast<int>(t.fieldByName("Kod").asInteger());
        }
    } catch (const std::exception&) {
    }
    return 0;
}

// Looks up the stored profile number by `Sorsz` and returns its `Nev`, or an empty name when it is
// not text, when nothing is stored, or when anything throws.
std::string TFrmkigyujt::currentProfileName() {
    try {
        store::Table& t = dm_.Tbltarol;
        if (!t.active() || t.isEmpty()) {
            return {};
        }
        const int64_t profil = t.fieldByName("Profil").asInteger();
        // A private handle on the same alias and table as `dm_.Tblprofineve`, made once and
        // reused, so lookups leave `dm_`'s own table alone. The destructor closes it.
        if (!profileNames_) {
            profileNames_ = std::make_unique<store::Table>(dm_.session(), "profilnev");
            profileNames_->setAlias(dm_.Tblprofineve.alias());
            profileNames_->setTableName(dm_.Tblprofineve.tableName());
        }
        store::openIfClosed(*profileNames_);
        const store::Value name = profileNames_->lookup({"Sorsz"}, {store::Value(profil)}, "Nev");
        return name.isText() ? name.textValue() : std::string();
    } catch (const std::exception&) {
        return {}; // no profile names: no name shown
    }
}

calc::Window TFrmkigyujt::collectedWindow() const {
    // The data-entry dialog's window takes precedence when that dialog is present; otherwise the
    // collection's own window is used.
    return dataEntry ? dataEntry->model().window() : collection_.window();
}

} // namespace calc
