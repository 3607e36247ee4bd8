/*
 * Builds the part search dialog over the data module's price list table and drives a PartSearch
 * from its controls. Entering a search field reorders the search by that field and seeks the value
 * last remembered for it, and each edit of a field seeks again with the whole text. Leaving a
 * field, the grid or a code edit stores the current row's order number and code in the search's
 * remembered values, which the next field entry reads. The preferred field, chosen in the settings
 * menu and kept in the registry, sets the tab order, the field focused on activation and the first
 * ordering. Ok asks the search to write the part, Mégsem, the close item and Escape cancel it, and
 * every hide copies the current article code to the clipboard.
 */
#include "pricing/windows/TFrmkeres.h"

#include "store/tdm.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/dbnavigator.h"
#include "ui/field_text.h"
#include "ui/key_filter.h"
#include "ui/radio_group.h"
#include "ui/shell.h"
#include "ui/status_bar.h"

#include <QActionGroup>
#include <QClipboard>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace pricing {

namespace {

QString u8(const char* text) {
    return QString::fromUtf8(text);
}
QString u8(const std::string& text) {
    return QString::fromStdString(text);
}

// Sets the Qt object name to the component name and returns the same widget, so that creating and
// naming a control fit in one expression.
template <class W> W* named(W* w, const char* name) {
    w->setObjectName(name);
    return w;
}

// The dialog's input fields' colour (14273723 as the platform writes colours: blue, green, red).
const QColor kInputColour(0xBB, 0xCB, 0xD9);

// The text shown on entering a search field is selected, so that typing replaces it (also
// after a mouse click, which would otherwise place the cursor after the selection was made).
void selectAllSoon(QLineEdit* e) {
    // Passing the field as the timer's context object drops the queued call if the field is
    // destroyed before the event loop runs it.
    QTimer::singleShot(0, e, [e] { e->selectAll(); });
}

// Positions in the column list given to setColumns below: BSNR 0, ARTIKEL 1, BEZEICHN 2, PE 3,
// PREIS 4, ar 5, kof 6; reordering that list means changing these two.
constexpr int kPriceColumnEuro = 4;
constexpr int kPriceColumnForint = 5;

// The grid's drawing rule (DGridArDrawColumnCell) by the part's group.
class SearchCellDelegate : public ui::GridDelegate {
public:
    explicit SearchCellDelegate(ui::DBGrid* grid) : ui::GridDelegate(grid), grid_(grid) {}

protected:
    // Starts from the base style, then picks colours by what searchCellLook returns for this
    // column's field and the row's Grupp value; a missing or closed dataset, or a dataset without
    // a Grupp field, keeps the base style.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        ui::GridDelegate::initStyleOption(option, index);
        store::DataSet* ds = grid_->dataSet();
        if (!ds || !ds->active()) {
            return;
        }
        const store::Field* grupp = ds->findField("Grupp");
        if (!grupp) {
            return;
        }
        const store::Value g = ds->rowValue(index.row(), grupp->index());
        // A Grupp value that is not an integer, null for example, counts as group 0.
        const SearchCellLook look = searchCellLook(grid_->dataModel()->column(index.column()).field,
                                                   g.isInt() ? g.intValue() : 0);
        switch (look) {
        case SearchCellLook::Red:
            // HighlightedText is set as well, because the grid selects whole rows and the red
            // would otherwise be lost on the current row.
            option->palette.setColor(QPalette::Text, Qt::red);
            option->palette.setColor(QPalette::HighlightedText, Qt::red);
            break;
        case SearchCellLook::InputBackground:
            option->backgroundBrush = kInputColour;
            break;
        case SearchCellLook::Yellow:
            option->backgroundBrush = QColor(Qt::yellow);
            option->palette.setColor(QPalette::Text, Qt::black);
            break;
        case SearchCellLook::Normal:
            break;
        }
    }

private:
    ui::DBGrid* grid_;
};

// A search field: capitals only when `upper`, at most `length` characters.
QLineEdit* searchField(QWidget* parent, const char* name, const char* caption, int length,
                       bool upper) {
    auto* e = named(new QLineEdit(parent), name);
    e->setAccessibleName(u8(caption));
    ui::applyEntryMask(e, ui::EntryMask{upper, length});
    return e;
}

ui::DBEdit* codeEdit(QWidget* parent, const char* name, const char* caption, store::DataSet* ds,
                     const char* field) {
    auto* e = named(new ui::DBEdit(parent), name);
    e->setAccessibleName(u8(caption));
    // The code edits are bound to the price list but made read-only: they show the current row and
    // are clicked to copy, not edited.
    e->setDataField(ds, field);
    e->setBoundReadOnly(true);
    return e;
}

} // namespace

// Everything is built here, but no data is opened until activation; the search shares the data
// module and the message sink with the dialog.
TFrmkeres::TFrmkeres(store::TDM& dm, store::Messages& messages, ui::Shell* shell, QWidget* parent)
    : QDialog(parent), dm_(dm), messages_(messages), shell_(shell), search_(dm, messages) {
    setObjectName("TFrmkeres");
    setWindowTitle(u8("Keresés\\Ár"));
    createControls();
    resize(780, 580);
}

TFrmkeres::~TFrmkeres() {
    // Detaches every data-bound control from the data module's table, which the dialog only refers
    // to, before the controls themselves are destroyed.
    DGridAr->setDataSet(nullptr);
    DBNkeres->setDataSet(nullptr);
    for (ui::DBEdit* e : {DBEdit1, DBEdit2, DBEdit3, DBEdit4, DBEdit5, DBEdit8}) {
        e->setDataField(nullptr, {});
    }
}

void TFrmkeres::createControls() {
    store::DataSet* arl = &dm_.Tblarlista;
    auto* root = new QVBoxLayout(this);

    MainMenu = named(new QMenuBar(this), "MainMenu");
    QMenu* settings = MainMenu->addMenu(u8("Beállítás"));
    // QActionGroup is exclusive by default, so at most one of the three preferred-field items
    // stays checked.
    auto* fields = new QActionGroup(this);
    BSNR1 = settings->addAction(u8("BSNR"));
    Artikel1 = settings->addAction(u8("Cikk szám"));
    Megnevezes1 = settings->addAction(u8("Megnevezés"));
    for (QAction* a : {BSNR1, Artikel1, Megnevezes1}) {
        a->setCheckable(true);
        fields->addAction(a);
    }
    QAction* close = MainMenu->addAction(u8("Bezárás"));
    root->setMenuBar(MainMenu);

    auto* keres = named(new QGroupBox(u8("Keres"), this), "GroupBox1");
    MEBSNR = searchField(keres, "MEBSNR", "BSNR:", 15, true);
    Meartikel = searchField(keres, "Meartikel", "Régi r. szám:", 20, true);
    Mneve = searchField(keres, "Mneve", "Megnevezés:", 50, false);
    auto* k = new QGridLayout(keres);
    int col = 0;
    // One column per field: the caption in row 0 and the edit in row 1; the stretch on column 2
    // gives the spare width to the name field.
    for (auto [edit, caption] : {std::pair{MEBSNR, "BSNR:"}, std::pair{Meartikel, "Régi r. szám:"},
                                 std::pair{Mneve, "Megnevezés:"}}) {
        auto* l = new QLabel(u8(caption), keres);
        l->setBuddy(edit);
        k->addWidget(l, 0, col);
        k->addWidget(edit, 1, col);
        ++col;
    }
    k->setColumnStretch(2, 1);
    root->addWidget(keres);

    DGridAr = named(new ui::DBGrid(this), "DGridAr");
    DGridAr->setAccessibleName(u8("Árlista"));
    DGridAr->setMessages(&messages_);
    DGridAr->setReadOnly(true);
    DGridAr->setRowSelect(true);
    DGridAr->setItemDelegate(new SearchCellDelegate(DGridAr));
    DGridAr->setDataSet(arl);
    DGridAr->setColumns(
        {ui::GridColumn("BSNR", "BSNR", 90), ui::GridColumn("ARTIKEL", "Régi r. szám", 110),
         ui::GridColumn("BEZEICHN", "Megnevezés", 250), ui::GridColumn("PE", "Csom E.", 55),
         ui::GridColumn("PREIS", "Ár (Euro)", 75), ui::GridColumn("ar", "Ár (Ft)", 75),
         ui::GridColumn("kof", "Á.cs", 40)});
    root->addWidget(DGridAr, 1);

    auto* details = new QGridLayout;
    // The navigator gets only movement buttons, in keeping with the read-only grid.
    DBNkeres = named(new ui::DBNavigator({ui::NavButton::First, ui::NavButton::Prior,
                                          ui::NavButton::Next, ui::NavButton::Last},
                                         this),
                     "DBNkeres");
    DBNkeres->setMessages(&messages_);
    DBNkeres->setDataSet(arl);
    DBEdit1 = codeEdit(this, "DBEdit1", "BSNR:", arl, "BSNR");
    DBEdit2 = codeEdit(this, "DBEdit2", "BSNR2:", arl, "BSNR2");
    DBEdit3 = codeEdit(this, "DBEdit3", "Cs.E.", arl, "PE");
    DBEdit4 = codeEdit(this, "DBEdit4", "Cs.E. (karton)", arl, "Kpe");
    DBEdit5 = codeEdit(this, "DBEdit5", "Súly (kg)", arl, "Kpreis");
    DBEdit8 = codeEdit(this, "DBEdit8", "Árucsoport", arl, "nev");
    const auto label = [this](const char* caption, QWidget* buddy) {
        auto* l = new QLabel(u8(caption), this);
        l->setBuddy(buddy);
        return l;
    };
    details->addWidget(DBNkeres, 0, 0, 1, 2);
    details->addWidget(label("BSNR:", DBEdit1), 1, 0);
    details->addWidget(DBEdit1, 1, 1);
    details->addWidget(label("Cs.E.", DBEdit3), 1, 2);
    details->addWidget(DBEdit3, 1, 3);
    details->addWidget(label("BSNR2:", DBEdit2), 2, 0);
    details->addWidget(DBEdit2, 2, 1);
    details->addWidget(label("Cs.E.", DBEdit4), 2, 2);
    details->addWidget(DBEdit4, 2, 3);
    details->addWidget(label("Súly (kg)", DBEdit5), 1, 4);
    details->addWidget(DBEdit5, 1, 5);
    details->addWidget(DBEdit8, 2, 4, 1, 2);
    // Item 0 means BSNR and item 1 means BSNR2; BtnOkClick hands the search `itemIndex() == 1`.
    rgbeszur = named(new ui::RadioGroup(u8("Beszúr"), {u8("BSNR"), u8("BSNR2")}, this), "rgbeszur");
    rgbeszur->setItemIndex(0);
    details->addWidget(rgbeszur, 0, 6, 3, 1);
    auto* buttons = new QVBoxLayout;
    BitBtn1 = named(new QPushButton(u8("Ok"), this), "BitBtn1");
    BitBtn1->setDefault(true);
    BitBtn2 = named(new QPushButton(u8("Mégsem"), this), "BitBtn2");
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addStretch(1);
    details->addLayout(buttons, 0, 7, 3, 1);
    root->addLayout(details);

    stbar = named(new ui::StatusBar({90, 200, 0}, this), "stbar");
    stbar->setPanelText(0, u8(" Árlista"));
    root->addWidget(stbar);

    // eventFilter receives the focus and mouse events of these widgets; it runs the field-entry
    // handlers and keeps the remembered codes up to date.
    for (QWidget* w : std::initializer_list<QWidget*>{MEBSNR, Meartikel, Mneve, DGridAr, DBNkeres,
                                                      DBEdit1, DBEdit2}) {
        w->installEventFilter(this);
    }
    for (QLineEdit* e : {MEBSNR, Meartikel, Mneve}) {
        connect(e, &QLineEdit::returnPressed, this, [e] { ui::focusNext(e); });
    }
    // textEdited is emitted only for user edits, never for setText, so the handlers' own setText
    // calls do not start another seek.
    connect(MEBSNR, &QLineEdit::textEdited, this, [this] { EBSNRChange(); });
    connect(Meartikel, &QLineEdit::textEdited, this, [this] { ECikkChange(); });
    connect(Mneve, &QLineEdit::textEdited, this, [this] { MneveChange(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BtnMegsemClick(); });
    connect(close, &QAction::triggered, this, [this] { BtnMegsemClick(); });
    connect(BSNR1, &QAction::triggered, this, [this] { choosePreferred(SearchField::Code); });
    connect(Artikel1, &QAction::triggered, this,
            [this] { choosePreferred(SearchField::OrderNumber); });
    connect(Megnevezes1, &QAction::triggered, this, [this] { choosePreferred(SearchField::Name); });
    // The "current record" panel follows the grid's current row, whether it is moved by a seek or
    // by the user.
    connect(DGridAr->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showRecordNumber(); });
}

// Language index from the shell's settings, 0 when there is no shell; it decides which name field
// the search orders by.
int TFrmkeres::Nyelvindex() const {
    return shell_ ? shell_->values().Nyelvindex : 0;
}

// No shell means no registry; PartSearch then receives a null registry for the preferred field.
store::Registry* TFrmkeres::registry() const {
    return shell_ ? shell_->Regnyitas() : nullptr;
}

// ---------------------------------------------------------------- callers

int TFrmkeres::showFromList(SearchMode mode, bool insert) {
    // If the search cannot be prepared for the list, the dialog is never shown and Rejected is
    // returned to the caller.
    if (!search_.prepareFromList(mode, insert)) {
        return QDialog::Rejected;
    }
    rgbeszur->setEnabled(true);
    return exec();
}

int TFrmkeres::showLookUp() {
    // A look-up writes nothing, so the BSNR/BSNR2 choice is disabled.
    search_.keresmod = SearchMode::LookUp;
    rgbeszur->setEnabled(false);
    return exec();
}

// ---------------------------------------------------------------- activation

void TFrmkeres::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, such as a restore after minimizing;
    // only a show started by the program re-runs activation.
    if (!e->spontaneous()) {
        FormActivate();
    }
}

void TFrmkeres::FormActivate() {
    // An unset pricesVisible counts as true, so both price columns are shown.
    const bool prices = !pricesVisible || pricesVisible();
    DGridAr->setColumnShown(kPriceColumnEuro, prices);
    DGridAr->setColumnShown(kPriceColumnForint, prices);
    {
        // While typing_ is raised the field-entry handlers return at once, so they cannot replace
        // the start values with remembered ones.
        typing_ = true;
        const bool shown = store::guarded(messages_, [this] {
            store::openIfClosed(dm_.Tblarlista);
            MEBSNR->setText(u8(search_.startCode));
            Meartikel->setText(u8(search_.startOrder));
            // The remembered code starts out as the start code, so the first entry into MEBSNR
            // shows and seeks that same code.
            search_.rememberedCode = search_.startCode;
        });
        typing_ = false;
        if (!shown) {
            messages_.showMessage("Hiba");
        }
    }
    const SearchField preferred = PartSearch::preferredField(registry());
    BSNR1->setChecked(preferred == SearchField::Code);
    Artikel1->setChecked(preferred == SearchField::OrderNumber);
    Megnevezes1->setChecked(preferred == SearchField::Name);
    applyTabOrder(preferred);
    // Orders and seeks by the preferred field's start text; a Name preference is not ordered here
    // but by MneveEnter when Mneve receives focus.
    store::guarded(messages_, [&] {
        if (preferred == SearchField::OrderNumber) {
            search_.orderBy(SearchField::OrderNumber, Nyelvindex());
            search_.seek(Meartikel->text().toStdString());
        } else if (preferred == SearchField::Code) {
            search_.orderBy(SearchField::Code, Nyelvindex());
            search_.seek(MEBSNR->text().toStdString());
        }
    });
    QLineEdit* first = preferred == SearchField::OrderNumber ? Meartikel
                       : preferred == SearchField::Code      ? MEBSNR
                                                             : Mneve;
    first->setFocus();
    first->selectAll();
    // Panel 1 shows the record count and panel 2 the current record.
    stbar->setPanelText(1, u8(" Rekordok száma: " + std::to_string(search_.recordCount())));
    showRecordNumber();
}

// Builds the tab chain as the chosen field, then the other two in Code, OrderNumber, Name order,
// then the grid; OrderNumber first gives Meartikel, MEBSNR, Mneve, DGridAr.
void TFrmkeres::applyTabOrder(SearchField first) {
    std::vector<QWidget*> order;
    const std::pair<SearchField, QWidget*> all[] = {{SearchField::Code, MEBSNR},
                                                    {SearchField::OrderNumber, Meartikel},
                                                    {SearchField::Name, Mneve}};
    for (const auto& [f, w] : all) {
        if (f == first) {
            order.push_back(w);
        }
    }
    for (const auto& [f, w] : all) {
        if (f != first) {
            order.push_back(w);
        }
    }
    order.push_back(DGridAr);
    // Links each widget to the next one, pair by pair, so n widgets need n−1 calls.
    for (size_t i = 1; i < order.size(); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

// Updates the menu checks and the tab order, saves the choice to the registry and focuses the
// field, whose focus-in then runs its entry handler.
void TFrmkeres::choosePreferred(SearchField f) {
    BSNR1->setChecked(f == SearchField::Code);
    Artikel1->setChecked(f == SearchField::OrderNumber);
    Megnevezes1->setChecked(f == SearchField::Name);
    applyTabOrder(f);
    PartSearch::setPreferredField(registry(), f);
    (f == SearchField::Code          ? MEBSNR
     : f == SearchField::OrderNumber ? Meartikel
                                     : Mneve)
        ->setFocus();
}

void TFrmkeres::showRecordNumber() {
    stbar->setPanelText(2, u8(" Aktuális rekord: " + std::to_string(search_.recordNumber())));
}

// ---------------------------------------------------------------- searching

bool TFrmkeres::eventFilter(QObject* o, QEvent* e) {
    // Focus that lands on the navigator is passed to the grid, so the navigator never keeps the
    // focus.
    if (e->type() == QEvent::FocusIn) {
        if (o == MEBSNR) {
            MEBSNREnter();
        } else if (o == Meartikel) {
            MeartikelEnter();
        } else if (o == Mneve) {
            MneveEnter();
        } else if (o == DBNkeres) {
            DGridAr->setFocus();
        }
    } else if (e->type() == QEvent::FocusOut) {
        if (o == MEBSNR) {
            // Leaving the code field stores the current row's order number, which MeartikelEnter
            // then shows and seeks.
            store::guarded(messages_,
                           [this] { search_.rememberedOrder = search_.current("ARTIKEL"); });
        } else if (o == DGridAr || o == Mneve || o == DBEdit1) {
            // Leaving the grid, the name field or the BSNR edit stores ARTIKEL and BSNR; leaving
            // the BSNR2 edit stores BSNR2 as the remembered code instead.
            rememberCodes(true, false);
        } else if (o == DBEdit2) {
            rememberCodes(false, true);
        }
    } else if (e->type() == QEvent::MouseButtonRelease && (o == DBEdit1 || o == DBEdit2)) {
        // A click on either code edit copies its text to the clipboard.
        QGuiApplication::clipboard()->setText(static_cast<QLineEdit*>(o)->text());
    }
    // The base result is returned, so the watched widgets still receive every event.
    return QDialog::eventFilter(o, e);
}

// The order number is always stored; bsnr takes precedence over bsnr2, and with neither set only
// the order number changes.
void TFrmkeres::rememberCodes(bool bsnr, bool bsnr2) {
    store::guarded(messages_, [&] {
        search_.rememberedOrder = search_.current("ARTIKEL");
        if (bsnr) {
            search_.rememberedCode = search_.current("BSNR");
        } else if (bsnr2) {
            search_.rememberedCode = search_.current("BSNR2");
        }
    });
}

void TFrmkeres::MEBSNREnter() {
    if (typing_) {
        return;
    }
    store::guarded(messages_, [this] {
        // Shows the remembered code, orders by code and seeks it, so switching fields keeps the
        // same part current.
        MEBSNR->setText(u8(search_.rememberedCode));
        selectAllSoon(MEBSNR);
        search_.orderBy(SearchField::Code, Nyelvindex());
        search_.seek(search_.rememberedCode);
    });
    showRecordNumber();
}

void TFrmkeres::MeartikelEnter() {
    if (typing_) {
        return;
    }
    store::guarded(messages_, [this] {
        Meartikel->setText(u8(search_.rememberedOrder));
        selectAllSoon(Meartikel);
        search_.orderBy(SearchField::OrderNumber, Nyelvindex());
        search_.seek(search_.rememberedOrder);
        // After the seek by order number, the found row's BSNR becomes the remembered code for the
        // next entry into MEBSNR.
        search_.rememberedCode = search_.current("BSNR");
    });
    showRecordNumber();
}

void TFrmkeres::MneveEnter() {
    if (typing_) {
        return;
    }
    store::guarded(messages_, [this] {
        // If the current language has no name field, neither the ordering nor the field's text
        // changes.
        if (!nameFieldOf(Nyelvindex()).empty()) {
            Mneve->setText(u8(search_.orderBy(SearchField::Name, Nyelvindex())));
            selectAllSoon(Mneve);
        }
    });
    showRecordNumber();
}

void TFrmkeres::EBSNRChange() {
    // Each edit seeks with the field's whole text, for example "12" and then "123" while typing.
    store::guarded(messages_, [this] { search_.seek(MEBSNR->text().toStdString()); });
    showRecordNumber();
}

void TFrmkeres::ECikkChange() {
    store::guarded(messages_, [this] {
        search_.seek(Meartikel->text().toStdString());
        // Keeps the remembered code in step with the row the order number search has found.
        search_.rememberedCode = search_.current("BSNR");
    });
    showRecordNumber();
}

void TFrmkeres::MneveChange() {
    store::guarded(messages_, [this] { search_.seek(Mneve->text().toStdString()); });
    showRecordNumber();
}

// ---------------------------------------------------------------- ending

void TFrmkeres::BtnOkClick() {
    std::string code;
    // The list writing happens inside guarded; the dialog closes only when guarded reports that
    // the step went through.
    const bool written =
        store::guarded(messages_, [&] { code = search_.ok(rgbeszur->itemIndex() == 1); });
    if (!written) {
        return; // the list refused the part: the dialog stays for another choice or Mégsem
    }
    QGuiApplication::clipboard()->setText(u8(code));
    accept();
}

void TFrmkeres::BtnMegsemClick() {
    // Calls QDialog::reject directly: calling this class's reject would come straight back here.
    store::guarded(messages_, [this] { search_.cancel(); });
    QDialog::reject();
}

// Escape and the window's close button both end in the same cancel as Mégsem.
void TFrmkeres::reject() {
    BtnMegsemClick();
}

void TFrmkeres::hideEvent(QHideEvent* e) {
    // Every hide, whether by Ok, Mégsem or closing, leaves the current row's BSNR on the
    // clipboard, replacing any text put there earlier.
    copyToClipboard();
    QDialog::hideEvent(e);
}

void TFrmkeres::copyToClipboard() {
    std::string code;
    // If reading the field fails, the code stays empty and the clipboard is set to empty text.
    store::guarded(messages_, [&] { code = search_.current("BSNR"); });
    QGuiApplication::clipboard()->setText(u8(code));
}

} // namespace pricing
