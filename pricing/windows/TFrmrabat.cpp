/*
 * Builds the discount dialog around a Conditions object and forwards its buttons and menu items to
 * it, redrawing the shown state afterwards. The main grid edits the discount groups of the
 * Conditions table, while the side holds loading a customer's conditions, fixed prices, zeroing,
 * two general percentages bound to the data module's Tbltarol row, and the customer's fixed-price
 * list. Conditions calls back through hooks set in the constructor to report state changes, pick a
 * customer and open programs, and, when a shell is given, to reach the registry and the folders
 * and to notify the shell. A hidden panel for adding or deleting a group opens from the menu and
 * disables the main buttons while shown; each activation reloads the conditions, and closing first
 * posts any pending Tbltarol edit and then closes the conditions.
 */
#include "pricing/windows/TFrmrabat.h"

#include "store/settings/files.h"
#include "pricing/windows/TFrmfix.h"
#include "pricing/windows/Tfrmrvevok.h"
#include "store/sheet/desktop.h"
#include "store/tdm.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/key_filter.h"
#include "ui/qt_messages.h"
#include "ui/shell.h"

#include <QAction>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace pricing {

namespace {

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// Sets the Qt object name from the component name and returns the same widget, so creating and
// naming fit in one expression.
template <class W> W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QPushButton* button(QWidget* parent, const char* name, const char* caption) {
    auto* b = named(new QPushButton(u8(caption), parent), name);
    // With auto-default off, a focused button does not become the dialog's default, so Enter goes
    // only to the button made default on purpose, BitBtn1 or Btnok.
    b->setAutoDefault(false);
    return b;
}

// A label that names the control after it for the screen readers as well.
QLabel* labelFor(QWidget* parent, const char* caption, QWidget* control) {
    auto* l = new QLabel(u8(caption), parent);
    l->setBuddy(control);
    // The accessible name is the caption without its colon and outer spaces: "Csoportkód:" gives
    // "Csoportkód".
    control->setAccessibleName(u8(caption).remove(QLatin1Char(':')).trimmed());
    return l;
}

} // namespace

TFrmrabat::TFrmrabat(store::TDM& dm, store::Messages& messages, ui::Shell* shell, QWidget* parent)
    : QDialog(parent), dm_(dm), messages_(messages), shell_(shell), conditions_(dm, messages) {
    setObjectName("TFrmrabat");
    setWindowTitle(u8("Engedmény"));
    createControls();
    createMenu();
    connectControls();

    // Conditions calls these hooks; stateChanged redraws the label, the load button and the filter
    // box.
    conditions_.stateChanged = [this] { showState(); };
    conditions_.pickCustomer = [this] { return runPicker(); };
    // The dialog's own startProgram is used when set; otherwise the parameter is opened as a
    // document on the conditions' desktop, or on the system desktop when the conditions have none.
    conditions_.startProgram = [this](const std::string& program, const std::string& parameter) {
        if (startProgram) {
            startProgram(program, parameter);
        } else {
            store::sheet::Desktop* d = conditions_.desktop;
            (d != nullptr ? *d : store::sheet::systemDesktop()).openDocument(parameter);
        }
    };
    // Without a shell, the registry, name, price and folder hooks stay unset.
    if (shell_ != nullptr) {
        conditions_.registry = [this] { return shell_->Regnyitas(); };
        conditions_.conditionsNameChanged = [this](const std::string& name) {
            shell_->conditionsNameChanged(name);
        };
        conditions_.pricesChanged = [this] { shell_->pricesChanged(); };
        conditions_.folders = [this] {
            // The price folder is the entry named "preis" inside the program folder, matched
            // regardless of case; an empty program folder gives two empty paths.
            const std::filesystem::path program(shell_->values().folders.Utvonal);
            // (no program folder yet: the conditions derive it from the aliases)
            return ConditionFolders{program,
                                    program.empty() ? program : store::findNoCase(program, "preis")};
        };
    }
}

TFrmrabat::~TFrmrabat() {
    // Detaches the grids and the percentage edits from their tables before the controls are
    // destroyed.
    DBGrid1->setDataSet(nullptr);
    Vevoar->setDataSet(nullptr);
    DBEdit1->setDataField(nullptr, {});
    DBEdit2->setDataField(nullptr, {});
}

// ---------------------------------------------------------------- controls

void TFrmrabat::createControls() {
    auto* root = new QVBoxLayout(this);
    MainMenu1 = named(new QMenuBar(this), "MainMenu1");
    root->setMenuBar(MainMenu1);
    auto* body = new QHBoxLayout;
    root->addLayout(body, 1);

    // ---- the discount groups ----
    DBGrid1 = named(new ui::DBGrid(this), "DBGrid1");
    DBGrid1->setAccessibleName(u8("Engedmények"));
    DBGrid1->setMessages(&messages_);
    DBGrid1->setAllowInsert(false); // groups are made by the panel, with their mirrors
    DBGrid1->setDataSet(&conditions_.Tblrabat);
    {
        ui::GridColumn pg("PG", "Anyag csop", 80);
        // The group code column is read-only, so group codes change only through the panel.
        pg.readOnly = true;
        DBGrid1->setColumns({pg, ui::GridColumn("alias", "Ács", 50),
                             ui::GridColumn("Neve", "Megnevezés", 190),
                             ui::GridColumn("Rab", "Engedmény", 90)});
    }
    // The grid and the side column share the width in a ratio of 3 to 2.
    body->addWidget(DBGrid1, 3);

    auto* side = new QVBoxLayout;
    body->addLayout(side, 2);

    GroupBox1 = named(new QGroupBox(u8("Tábla"), this), "GroupBox1");
    Button1 = button(GroupBox1, "Button1", "Sorrend");
    Cbszur = named(new QCheckBox(u8("Szűrés"), GroupBox1), "Cbszur");
    {
        auto* l = new QHBoxLayout(GroupBox1);
        l->addWidget(Button1);
        l->addWidget(Cbszur);
    }
    side->addWidget(GroupBox1);

    GroupBox2 = named(new QGroupBox(u8("Vevő engedmény"), this), "GroupBox2");
    BitBtn4 = button(GroupBox2, "BitBtn4", "Beolvas");
    Lbnev = named(new QLabel(GroupBox2), "Lbnev");
    Lbnev->setWordWrap(true);
    Lbnev->setAccessibleName(u8("Betöltött kondíció"));
    {
        auto* l = new QVBoxLayout(GroupBox2);
        l->addWidget(BitBtn4);
        l->addWidget(Lbnev);
    }
    side->addWidget(GroupBox2);

    GroupBox3 = named(new QGroupBox(u8("Fixárak"), this), "GroupBox3");
    BitBtn5 = button(GroupBox3, "BitBtn5", "Szerkeszt");
    (new QVBoxLayout(GroupBox3))->addWidget(BitBtn5);
    side->addWidget(GroupBox3);

    BitBtn2 = button(this, "BitBtn2", "Nullázás");
    side->addWidget(BitBtn2);

    {
        auto* g = new QGridLayout;
        DBEdit1 = named(new ui::DBEdit(this), "DBEdit1");
        DBEdit2 = named(new ui::DBEdit(this), "DBEdit2");
        for (ui::DBEdit* e : {DBEdit1, DBEdit2}) {
            e->setMessages(&messages_);
            e->setMaximumWidth(80);
        }
        // DBEdit1 shows Tbltarol's Grupp5 field and DBEdit2 its Grupp1 field; FormActivate binds
        // them again on every activation.
        DBEdit1->setDataField(&dm_.Tbltarol, "Grupp5");
        DBEdit2->setDataField(&dm_.Tbltarol, "Grupp1");
        Label1 = named(labelFor(this, "Felár (MTZ)", DBEdit1), "Label1");
        Label2 = named(labelFor(this, "Extra engedm.", DBEdit2), "Label2");
        g->addWidget(Label1, 0, 0);
        g->addWidget(DBEdit1, 0, 1);
        g->addWidget(new QLabel(QStringLiteral("%"), this), 0, 2);
        g->addWidget(Label2, 1, 0);
        g->addWidget(DBEdit2, 1, 1);
        g->addWidget(new QLabel(QStringLiteral("%"), this), 1, 2);
        side->addLayout(g);
    }

    GroupBox4 = named(new QGroupBox(u8("Vevő fix ár"), this), "GroupBox4");
    Vevoar = named(new ui::DBGrid(GroupBox4), "Vevoar");
    Vevoar->setAccessibleName(u8("Vevő fix ár"));
    Vevoar->setMessages(&messages_);
    Vevoar->setReadOnly(true);
    Vevoar->setDataSet(&dm_.TblK005);
    Vevoar->setColumns({ui::GridColumn("BSNR", "BSNR", 85),
                        ui::GridColumn("Megnevezes", "Megnevezés", 115),
                        ui::GridColumn("K005", "Ár", 65)});
    (new QVBoxLayout(GroupBox4))->addWidget(Vevoar);
    side->addWidget(GroupBox4, 1);

    BitBtn1 = button(this, "BitBtn1", "OK");
    side->addWidget(BitBtn1);

    // ---- the group panel, hidden until chosen ----
    GRPuj = named(new QGroupBox(u8("Új csoport rögzítése"), this), "GRPuj");
    Ekod = named(new QLineEdit(QStringLiteral("0"), GRPuj), "Ekod");
    Enev = named(new QLineEdit(GRPuj), "Enev");
    Eacs = named(new QLineEdit(GRPuj), "Eacs");
    // Limits the group code field to digits and the minus sign.
    ui::KeyFilter::install(Ekod, ui::KeyFilter::Chars::DigitsMinus, true);
    Btnok = button(GRPuj, "Btnok", "OK");
    btnmegse = button(GRPuj, "btnmegse", "Cancel");
    Btntorles = button(GRPuj, "Btntorles", "Tőlés");
    {
        auto* g = new QGridLayout(GRPuj);
        g->addWidget(labelFor(GRPuj, "Csoportkód:", Ekod), 0, 0);
        g->addWidget(Ekod, 0, 1);
        g->addWidget(labelFor(GRPuj, "Megnevezés:", Enev), 1, 0);
        g->addWidget(Enev, 1, 1);
        g->addWidget(labelFor(GRPuj, "Alias", Eacs), 2, 0);
        g->addWidget(Eacs, 2, 1);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(Btnok);
        buttons->addWidget(btnmegse);
        buttons->addWidget(Btntorles);
        g->addLayout(buttons, 3, 0, 1, 2);
    }
    root->addWidget(GRPuj);
    GRPuj->hide();
    resize(820, 600);
}

void TFrmrabat::createMenu() {
    Engedmny1 = MainMenu1->addMenu(u8("Engedmény"));
    Engedmny1->setObjectName("Engedmny1");
    Engedmny1->setToolTipsVisible(true);
    Mentsvevhz1 = Engedmny1->addAction(u8("Mentés vevőhöz"));
    I1 = Engedmny1->addAction(u8("Import excelből"));
    // Both the tooltip and the status tip name the workbook the import reads.
    I1->setToolTip(QStringLiteral("krabat.xls"));
    I1->setStatusTip(QStringLiteral("krabat.xls"));
    Exportlsexcelbe1 = Engedmny1->addAction(u8("Exportálás excelbe"));
    janygcsoportltrehozsa1 = Engedmny1->addAction(u8("Új anyg csoport létrehozása/Törlés"));
    Mentsvevhz1->setObjectName("Mentsvevhz1");
    I1->setObjectName("I1");
    Exportlsexcelbe1->setObjectName("Exportlsexcelbe1");
    janygcsoportltrehozsa1->setObjectName("janygcsoportltrehozsa1");
}

void TFrmrabat::connectControls() {
    // The helper connects a button's click to a handler; the menu actions and the check box are
    // connected one by one below.
    auto onClick = [this](QPushButton* b, auto fn) { connect(b, &QPushButton::clicked, this, fn); };
    onClick(Button1, [this] { Button1Click(); });
    connect(Cbszur, &QCheckBox::clicked, this, [this] { CbszurClick(); });
    onClick(BitBtn4, [this] { BitBtn4Click(); });
    onClick(BitBtn5, [this] { BitBtn5Click(); });
    onClick(BitBtn2, [this] { BitBtn2Click(); });
    onClick(BitBtn1, [this] { BitBtn1Click(); });
    onClick(Btnok, [this] { BtnokClick(); });
    onClick(btnmegse, [this] { btnmegseClick(); });
    onClick(Btntorles, [this] { BtntorlesClick(); });
    connect(Mentsvevhz1, &QAction::triggered, this, [this] { Mentsvevhz1Click(); });
    connect(I1, &QAction::triggered, this, [this] { I1Click(); });
    // The export is reached only from the menu, through a handler that keeps the BitBtn3 name.
    connect(Exportlsexcelbe1, &QAction::triggered, this, [this] { BitBtn3Click(); });
    connect(janygcsoportltrehozsa1, &QAction::triggered, this,
            [this] { janygcsoportltrehozsa1Click(); });
    // Only the two percentage edits are watched: a press starts editing and leaving the field
    // writes the value back.
    for (ui::DBEdit* e : {DBEdit1, DBEdit2}) {
        e->installEventFilter(this);
    }
}

bool TFrmrabat::eventFilter(QObject* o, QEvent* e) {
    if (o == DBEdit1 || o == DBEdit2) {
        // A mouse press puts the Tbltarol row into edit mode before the user types.
        if (e->type() == QEvent::MouseButtonPress) {
            DBEdit1Click();
        } else if (e->type() == QEvent::FocusOut) {
            // leaving the field, not the window
            const auto reason = static_cast<QFocusEvent*>(e)->reason();
            // Losing focus because the window was deactivated or a popup opened is not leaving the
            // field, and while done() runs closing_ stops the exit handlers.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                !closing_) {
                o == DBEdit1 ? DBEdit1Exit() : DBEdit2Exit();
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

// ---------------------------------------------------------------- state

void TFrmrabat::showState() {
    // The load button works only while the group panel is hidden and the conditions allow it; the
    // filter box is checked only when the table is open and filtered.
    Lbnev->setText(QString::fromStdString(conditions_.Lbnev()));
    BitBtn4->setEnabled(!panelShown_ && conditions_.beolvasEnabled());
    Cbszur->setChecked(conditions_.Tblrabat.active() && conditions_.filtered());
}

void TFrmrabat::showPanel(bool on) {
    // While the panel is shown the zeroing, fixed-price and OK buttons are disabled, and the
    // default button moves to the panel's OK so that Enter confirms the group.
    panelShown_ = on;
    GRPuj->setVisible(on);
    for (QPushButton* b : {BitBtn2, BitBtn5, BitBtn1}) {
        b->setEnabled(!on);
    }
    Btnok->setDefault(on);
    BitBtn1->setDefault(!on);
    showState();
}

std::optional<Customer> TFrmrabat::runPicker() {
    // The picker hook is used when set; otherwise a modal customer list is shown and its choice,
    // if any, is returned.
    if (pickCustomer) {
        return pickCustomer();
    }
    Tfrmrvevok picker(dm_, messages_, this);
    return picker.pick();
}

// ---------------------------------------------------------------- handlers

void TFrmrabat::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // done() sets closing_, so it is cleared again on every show.
    closing_ = false;
    FormActivate();
}

void TFrmrabat::FormActivate() {
    store::guarded(messages_, [this] { conditions_.FormActivate(); });
    // Each activation starts with the group panel closed and the percentage edits bound again.
    showPanel(false);
    DBEdit1->setDataField(&dm_.Tbltarol, "Grupp5");
    DBEdit2->setDataField(&dm_.Tbltarol, "Grupp1");
}

void TFrmrabat::FormClose() {
    conditions_.FormClose();
    showState();
}

// closing_ is raised first so that the focus changes of closing do not run the exit handlers; a
// pending Tbltarol edit is posted before the conditions close.
void TFrmrabat::done(int result) {
    closing_ = true;
    if (dm_.Tbltarol.active() && dm_.Tbltarol.state() != store::DataSetState::Browse) {
        store::guarded(messages_, [this] { dm_.Tbltarol.post(); });
    }
    FormClose();
    QDialog::done(result);
}

// Returns the result of the conditions' load, after the label and the buttons have been redrawn.
bool TFrmrabat::loadForOrder() {
    const bool loaded = conditions_.loadForOrder();
    showState();
    return loaded;
}

void TFrmrabat::Button1Click() {
    store::guarded(messages_, [this] { conditions_.toggleOrder(); });
}

void TFrmrabat::CbszurClick() {
    // Toggles from the table's own filtered state rather than from the check box, and showState
    // then brings the box back in line.
    store::guarded(messages_, [this] { conditions_.setFiltered(!conditions_.filtered()); });
    showState();
}

void TFrmrabat::BitBtn4Click() {
    conditions_.BitBtn4Click();
    showState();
}

void TFrmrabat::BitBtn5Click() {
    // The hook is used when set; otherwise the fixed price dialog opens modally.
    if (showFixedPrices) {
        showFixedPrices();
        return;
    }
    TFrmfix fix(dm_, messages_, this);
    fix.exec();
}

void TFrmrabat::BitBtn2Click() {
    conditions_.BitBtn2Click();
    showState();
}

void TFrmrabat::BitBtn1Click() {
    accept();
}

void TFrmrabat::Mentsvevhz1Click() {
    conditions_.Mentsvevhz1Click();
}

void TFrmrabat::I1Click() {
    conditions_.I1Click();
    showState();
}

void TFrmrabat::BitBtn3Click() {
    // The menu item stays disabled while the export runs.
    Exportlsexcelbe1->setEnabled(false);
    conditions_.BitBtn3Click();
    Exportlsexcelbe1->setEnabled(true);
}

void TFrmrabat::janygcsoportltrehozsa1Click() {
    showPanel(true);
    Ekod->setFocus();
    Ekod->selectAll();
}

void TFrmrabat::BtnokClick() {
    // An empty group code is sent as "0".
    if (Ekod->text().trimmed().isEmpty()) {
        Ekod->setText(QStringLiteral("0"));
    }
    const auto answer = conditions_.BtnokClick(
        Ekod->text().toStdString(), Enev->text().toStdString(), Eacs->text().toStdString());
    // Added closes the panel and CodeOutOfRange selects the code for correcting; on the other
    // answers the panel stays as it is.
    switch (answer) {
    case Conditions::GroupAnswer::Added:
        showPanel(false);
        break;
    case Conditions::GroupAnswer::CodeOutOfRange:
        Ekod->setFocus();
        Ekod->selectAll();
        break;
    case Conditions::GroupAnswer::CodeExists:
    case Conditions::GroupAnswer::NameMissing:
        break;
    }
}

void TFrmrabat::btnmegseClick() {
    showPanel(false);
}

void TFrmrabat::BtntorlesClick() {
    // As in BtnokClick, an empty code is sent as "0".
    if (Ekod->text().trimmed().isEmpty()) {
        Ekod->setText(QStringLiteral("0"));
    }
    store::guarded(messages_, [this] { conditions_.BtntorlesClick(Ekod->text().toStdString()); });
    showState();
}

void TFrmrabat::DBEdit1Click() {
    store::guarded(messages_, [this] {
        // Edit mode is entered only when the table is open and not already being edited.
        if (dm_.Tbltarol.active()) {
            store::editIfBrowsing(dm_.Tbltarol);
        }
    });
}

void TFrmrabat::DBEdit1Exit() {
    generalPercentExit(DBEdit1);
}

void TFrmrabat::DBEdit2Exit() {
    generalPercentExit(DBEdit2);
}

// Writes the field's text into the record first; an emptied field is set to 0 in the record, and
// any edit is then posted.
void TFrmrabat::generalPercentExit(ui::DBEdit* edit) {
    store::Table& t = dm_.Tbltarol;
    if (!t.active()) {
        return;
    }
    if (!edit->writeBack()) {
        return; // the refused text stays for correcting
    }
    const bool ok = store::guarded(messages_, [&] {
        if (edit->text().trimmed().isEmpty()) {
            store::editIfBrowsing(t);
            t.fieldByName(edit->fieldName()).setAsFloat(0);
        }
        if (t.state() != store::DataSetState::Browse) {
            t.post();
        }
    });
    // The field is redrawn from the record whether or not the post went through.
    edit->showValue();
    if (ok) {
        // after the focus change that is under way
        QTimer::singleShot(0, this, [this] { BitBtn1->setFocus(); });
    }
}

} // namespace pricing
