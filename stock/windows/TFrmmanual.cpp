/*
 * Builds the goods receipt dialog around a GoodsReceipt: a grid and navigator over Tblmanual on
 * the left, the copy choices and command buttons in the middle, and the error list, a hidden
 * progress bar and the save and close buttons on the right, above a two-panel status bar. The
 * receipt reports back through three callbacks set in the constructor (program folder, progress,
 * state change), and the dialog installs two hooks in rules_ that its destructor clears again.
 * After a state change or a navigator click, showState reads the receipt's enabled flags, error
 * list and record count into the controls. The copy button first copies the control values into
 * the receipt through takeChoices, so the receipt works with what is on screen.
 */
#include "stock/windows/TFrmmanual.h"

#include "store/rules/dm_rules.h"
#include "store/tdm.h"
#include "ui/dbgrid.h"
#include "ui/dbnavigator.h"
#include "ui/radio_group.h"
#include "ui/shell.h"
#include "ui/status_bar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace stock {

namespace {

// Converts the UTF-8 captions written in the source into QString.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

template <class W> W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// None of these buttons turns into the dialog's default button when focused, so pressing Enter
// does not trigger them.
QPushButton* button(QWidget* parent, const char* name, const char* caption) {
    auto* b = named(new QPushButton(u8(caption), parent), name);
    b->setAutoDefault(false);
    return b;
}

// Turns one of the fixed caption arrays into the item list of a radio group or combo box, in array
// order.
template <size_t N> QStringList itemsOf(const std::array<const char*, N>& items) {
    QStringList out;
    for (const char* i : items) {
        out << u8(i);
    }
    return out;
}

} // namespace

TFrmmanual::TFrmmanual(store::TDM& dm, store::DataModuleRules& rules, store::Messages& messages,
                       ui::Shell* shell, QWidget* parent)
    : QDialog(parent), dm_(dm), rules_(rules), messages_(messages), shell_(shell),
      receipt_(dm, messages) {
    setObjectName("TFrmmanual");
    setWindowTitle(u8("Aru  bevétel"));
    createControls();
    connectControls();

    if (shell_ != nullptr) {
        // programDir is set only when a shell is given; without one the receipt keeps its own
        // setting.
        receipt_.programDir = [this] {
            return std::filesystem::path(shell_->values().folders.Utvonal);
        };
    }
    // A negative percent hides the bar: -1 hides it, 40 shows it at 40 on its 0 to 100 range.
    receipt_.progress = [this](int percent) {
        Pmasol->setVisible(percent >= 0);
        if (percent >= 0) {
            Pmasol->setValue(percent);
        }
    };
    receipt_.stateChanged = [this] { showState(); };
    // These hooks let the rules reach this dialog; the destructor resets them to nullptr so the
    // rules do not call into a destroyed window.
    rules_.hooks.focusGoodsReceiptGrid = [this] {
        DBGmanual->setFocus();
        const QModelIndex at = DBGmanual->currentIndex();
        // Keeps the current row, or row 0 when there is none, and moves to its first column.
        DBGmanual->setCurrentIndex(DBGmanual->model()->index(at.isValid() ? at.row() : 0, 0));
    };
    rules_.hooks.goodsReceiptStatusPanel1 = [this](const std::string& text) {
        Stmanual->setPanelText(1, text);
    };
    resize(900, 620);
}

TFrmmanual::~TFrmmanual() {
    rules_.hooks.focusGoodsReceiptGrid = nullptr;
    rules_.hooks.goodsReceiptStatusPanel1 = nullptr;
    DBGmanual->setDataSet(nullptr);
    DBNavigator1->setDataSet(nullptr);
}

void TFrmmanual::createControls() {
    auto* root = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    root->addLayout(body, 1);

    // ---- the delivery list ----
    auto* left = new QVBoxLayout;
    body->addLayout(left, 3);
    DBGmanual = named(new ui::DBGrid(this), "DBGmanual");
    DBGmanual->setAccessibleName(u8("Szállítási lista"));
    DBGmanual->setMessages(&messages_);
    DBGmanual->setDataSet(&dm_.Tblmanual);
    {
        ui::GridColumn name("Megnevezés", "Megnevezés", 260);
        name.readOnly = true;
        // Megnevezés is read-only in the grid, so only BSNR and Db can be typed.
        DBGmanual->setColumns(
            {ui::GridColumn("BSNR", "BSNR", 120), ui::GridColumn("Db", "Db", 60), name});
    }
    left->addWidget(DBGmanual, 1);
    DBNavigator1 =
        named(new ui::DBNavigator({ui::NavButton::First, ui::NavButton::Prior, ui::NavButton::Next,
                                   ui::NavButton::Last, ui::NavButton::Delete, ui::NavButton::Edit,
                                   ui::NavButton::Post, ui::NavButton::Cancel},
                                  this),
              "DBNavigator1");
    DBNavigator1->setMessages(&messages_);
    DBNavigator1->setDataSet(&dm_.Tblmanual);
    left->addWidget(DBNavigator1);

    // ---- the copy ----
    auto* middle = new QVBoxLayout;
    body->addLayout(middle, 2);
    Rgpmennyiseg =
        named(new ui::RadioGroup(u8("Mennyiség"), itemsOf(kQuantityChoices), this), "Rgpmennyiseg");
    Rgpmennyiseg->setAccessibleName(u8("Mennyiség"));
    // The quantity choice starts on its third item (index 2).
    Rgpmennyiseg->setItemIndex(2);
    middle->addWidget(Rgpmennyiseg);
    CBoxal = named(new QCheckBox(u8("Oxal TS átalak."), this), "CBoxal");
    middle->addWidget(CBoxal);

    auto* filter = new QHBoxLayout;
    rggrupp = named(new ui::RadioGroup(u8("Szűrés"), itemsOf(kFilterChoices), this), "rggrupp");
    rggrupp->setAccessibleName(u8("Szűrés"));
    // Index 0 with cbwg disabled is the same state that groupChoice(0) sets: PG usable, WG off.
    rggrupp->setItemIndex(0);
    filter->addWidget(rggrupp);
    auto* combos = new QVBoxLayout;
    cbpg = named(new QComboBox(this), "cbpg");
    cbpg->addItems(itemsOf(kProductGroups));
    cbpg->setAccessibleName(u8("PG"));
    cbwg = named(new QComboBox(this), "cbwg");
    cbwg->addItems(itemsOf(kGoodsGroups));
    cbwg->setAccessibleName(u8("WG"));
    cbwg->setEnabled(false);
    combos->addWidget(cbpg);
    combos->addWidget(cbwg);
    filter->addLayout(combos);
    middle->addLayout(filter);

    Rgplevon =
        named(new ui::RadioGroup(u8("Módosítás"), itemsOf(kChangeChoices), this), "Rgplevon");
    Rgplevon->setAccessibleName(u8("Módosítás"));
    Rgplevon->setItemIndex(0);
    middle->addWidget(Rgplevon);
    auto* copyRow = new QHBoxLayout;
    Btnmasol = button(this, "Btnmasol", "Másolás");
    Btntorol = button(this, "Btntorol", "&Töröl");
    Btntorol->setToolTip(u8("Összesítő teljes törlése"));
    copyRow->addWidget(Btnmasol);
    copyRow->addWidget(Btntorol);
    middle->addLayout(copyRow);
    auto* importRow = new QHBoxLayout;
    brnimp = button(this, "brnimp", "Importálás");
    Btnellenor = button(this, "Btnellenor", "Ellenörzés");
    importRow->addWidget(brnimp);
    importRow->addWidget(Btnellenor);
    middle->addLayout(importRow);
    middle->addStretch(1);

    // ---- the error list and the progress ----
    auto* right = new QVBoxLayout;
    body->addLayout(right, 2);
    ListBox1 = named(new QListWidget(this), "ListBox1");
    Label1 = named(new QLabel(u8("Hibás cikkszámok:"), this), "Label1");
    Label1->setBuddy(ListBox1);
    ListBox1->setAccessibleName(u8("Hibás cikkszámok"));
    right->addWidget(Label1);
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(ListBox1, 1);
    Pmasol = named(new QProgressBar(this), "Pmasol");
    Pmasol->setOrientation(Qt::Vertical);
    Pmasol->setRange(0, 100);
    Pmasol->setAccessibleName(u8("Másolás"));
    // The bar stays hidden until the receipt reports a percent of 0 or more.
    Pmasol->hide();
    listRow->addWidget(Pmasol);
    right->addLayout(listRow, 1);
    BitBtn1 = button(this, "BitBtn1", "Hibajegyzék mentés");
    right->addWidget(BitBtn1);
    BitBtn2 = button(this, "BitBtn2", "Bezár");
    right->addWidget(BitBtn2);

    Stmanual = named(new ui::StatusBar({160, 0}, this), "Stmanual");
    Stmanual->setStyleSheet(QStringLiteral("QLabel { color: white; background: #1f3f7f; }"));
    Stmanual->setPanelText(0, std::string("Aru bevétel"));
    // Panel 1 later shows the receipt's record count text, set by showState or by the rules'
    // status hook.
    Stmanual->setPanelText(1, std::string("Recordok száma: "));
    root->addWidget(Stmanual);
}

void TFrmmanual::connectControls() {
    // A click in the grid enables Másolás directly; the next showState sets it from copyEnabled
    // again.
    connect(DBGmanual, &QAbstractItemView::clicked, this, [this] { Btnmasol->setEnabled(true); });
    connect(rggrupp, &ui::RadioGroup::itemIndexChanged, this,
            [this](int index) { groupChoice(index); });
    // The choices are read from the controls right before the copy, so any change since the last
    // copy is used.
    connect(Btnmasol, &QPushButton::clicked, this, [this] {
        takeChoices();
        receipt_.BtnmasolClick();
    });
    connect(Btntorol, &QPushButton::clicked, this, [this] { receipt_.BtntorolClick(); });
    connect(brnimp, &QPushButton::clicked, this, [this] { receipt_.brnimpClick(); });
    connect(Btnellenor, &QPushButton::clicked, this, [this] { receipt_.BtnellenorClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { accept(); });
    // Navigator actions such as delete or post change the list, so the buttons, errors and count
    // are refreshed.
    connect(DBNavigator1, &ui::DBNavigator::clicked, this, [this] { showState(); });
}

void TFrmmanual::groupChoice(int index) {
    // "WG" filters by the goods group, "PG" by the product group; the other list goes back to
    // "-"
    const bool wg = index == 1;
    // Any index other than 1 counts as PG. Example: index 1 resets cbpg to its first item and
    // disables it, then enables cbwg.
    QComboBox* off = wg ? cbpg : cbwg;
    off->setCurrentIndex(0);
    off->setEnabled(false);
    (wg ? cbwg : cbpg)->setEnabled(true);
}

void TFrmmanual::takeChoices() {
    receipt_.Rgpmennyiseg = Rgpmennyiseg->itemIndex();
    receipt_.CBoxal = CBoxal->isChecked();
    receipt_.rggrupp = rggrupp->itemIndex();
    // The combo selections go to the receipt as their displayed text, not as indexes.
    receipt_.cbpg = cbpg->currentText().toStdString();
    receipt_.cbwg = cbwg->currentText().toStdString();
    receipt_.Rgplevon = Rgplevon->itemIndex();
}

void TFrmmanual::showState() {
    brnimp->setEnabled(receipt_.importEnabled());
    Btnmasol->setEnabled(receipt_.copyEnabled());
    Btnellenor->setEnabled(receipt_.checkEnabled());
    // The list is rebuilt from scratch, so it shows only the receipt's current errors.
    ListBox1->clear();
    for (const auto& e : receipt_.errors()) {
        ListBox1->addItem(QString::fromStdString(e));
    }
    Stmanual->setPanelText(1, receipt_.recordCountText());
}

void TFrmmanual::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormActivate();
}

void TFrmmanual::FormActivate() {
    // The receipt is activated before showState, so the buttons and count reflect the state it
    // sets up; the first row is selected only when the list has rows.
    receipt_.FormActivate();
    showState();
    DBGmanual->setFocus();
    if (DBGmanual->model()->rowCount() > 0) {
        DBGmanual->setCurrentIndex(DBGmanual->model()->index(0, 0));
    }
}

void TFrmmanual::BitBtn1Click() {
    std::optional<std::filesystem::path> file;
    if (chooseErrorFile) {
        file = chooseErrorFile();
    } else {
        // The default name is appended to Utvonal as it stands, with no separator added.
        QString start = u8("Hiba.txt");
        if (shell_ != nullptr && !shell_->values().folders.Utvonal.empty()) {
            start = QString::fromStdString(shell_->values().folders.Utvonal) + start;
        }
        QFileDialog dialog(this, u8("Hibajegyzék mentés"), start, u8("Text (*.txt)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("txt"));
        // A cancelled dialog, or one with no selected file, leaves file empty and nothing is
        // saved.
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            file = std::filesystem::path(dialog.selectedFiles().front().toStdString());
        }
    }
    if (file) {
        receipt_.saveErrors(*file);
    }
}

void TFrmmanual::done(int result) {
    store::Table& t = dm_.Tblmanual;
    if (t.active() && t.state() != store::DataSetState::Browse) {
        // a line typed and not yet posted is kept, or dropped when the rules refuse it
        if (!store::guarded(messages_, [&] { t.post(); })) {
            store::guarded(messages_, [&] { t.cancel(); });
        }
    }
    // refreshCollectionButtons runs after the dialog has closed, so the collection window sees the
    // posted or cancelled line.
    QDialog::done(result);
    if (refreshCollectionButtons) {
        refreshCollectionButtons();
    }
}

} // namespace stock
