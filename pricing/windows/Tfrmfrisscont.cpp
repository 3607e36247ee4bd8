/*
 * Builds the master-data refresh dialog: one check box per refreshChoiceList entry, six per
 * column, starting from a default RefreshChoices. Entry i of the list and slot i of boxes_ belong
 * together; choices() and setChoices() move values between the boxes and a RefreshChoices through
 * the entries' member pointers, and box() finds the named controls the same way. "Fix ár" is shown
 * only while "Ár" is ticked. "Változások..." calls computePreview with the current choices and
 * hands the result to one TFrmvaltozasok, which keeps its own copy, lists counts per change kind
 * above a table model over that copy, and can write it as CSV.
 */
#include "pricing/windows/Tfrmfrisscont.h"

#include "store/messages.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace pricing {

namespace {
QString q(const std::string& s) {
    return QString::fromStdString(s);
}
} // namespace

Tfrmfrisscont::Tfrmfrisscont(store::Messages& messages, QWidget* parent)
    : QDialog(parent), messages_(messages) {
    setObjectName("frmfrisscont");
    setWindowTitle("Törzsadat frissítés");
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    top->addLayout(grid);
    // The default values of RefreshChoices decide which boxes start ticked.
    const RefreshChoices start;
    const auto& list = refreshChoiceList();
    for (size_t i = 0; i < list.size(); ++i) {
        auto* b = new QCheckBox(QString::fromUtf8(list[i].caption), this);
        b->setObjectName(list[i].component);
        b->setChecked(start.*(list[i].member));
        boxes_[i] = b;
        // Entry i goes to row i % 6 and column i / 6; entry 7, for example, lands in row 1 of the
        // second column.
        grid->addWidget(b, static_cast<int>(i % 6), static_cast<int>(i / 6));
    }
    // The named pointers are found by member pointer, so they stay right whatever order
    // refreshChoiceList uses.
    Cbm = box(&RefreshChoices::Cbm);
    Cbn = box(&RefreshChoices::Cbn);
    cbs = box(&RefreshChoices::cbs);
    cbr = box(&RefreshChoices::cbr);
    cbpe = box(&RefreshChoices::cbpe);
    cbar = box(&RefreshChoices::cbar);
    Cbfix = box(&RefreshChoices::Cbfix);
    Cbsuly = box(&RefreshChoices::Cbsuly);
    Cbacs = box(&RefreshChoices::Cbacs);
    Cbfpreis = box(&RefreshChoices::Cbfpreis);
    Cbujcikk = box(&RefreshChoices::Cbujcikk);
    Cbstatus = box(&RefreshChoices::Cbstatus);
    // "Fix ár" is offered only while "Ár" is on
    Cbfix->setVisible(cbar->isChecked());
    // clicked fires only on user clicks, not on setChecked, so setChoices calls cbarClick itself.
    connect(cbar, &QCheckBox::clicked, this, [this] { cbarClick(); });

    for (const char* line : {"Ha valamelyik mezöben, egyéni módosítás lett",
                             "végrehajtva és ezt nem szeretné felülírni, akkor",
                             "a fenti jelölő négyzetet hagyja üresen!"}) {
        auto* l = new QLabel(QString::fromUtf8(line), this);
        top->addWidget(l);
    }
    auto* buttons = new QHBoxLayout;
    top->addLayout(buttons);
    Btnvaltozas = new QPushButton("Változások...", this);
    Btnvaltozas->setObjectName("Btnvaltozas");
    Btnvaltozas->setToolTip("Mit változtatna a beolvasás (semmit sem ír)");
    BitBtn1 = new QPushButton("OK", this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton("Mégse", this);
    BitBtn2->setObjectName("BitBtn2");
    buttons->addWidget(Btnvaltozas);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Btnvaltozas, &QPushButton::clicked, this, [this] { BtnvaltozasClick(); });
    // One preview window, owned by this dialog, is reused for every click.
    preview_ = new TFrmvaltozasok(messages_, this);
}

Tfrmfrisscont::~Tfrmfrisscont() = default;

// Linear search over the list; a member that no entry names gives nullptr.
QCheckBox* Tfrmfrisscont::box(bool RefreshChoices::*member) const {
    const auto& list = refreshChoiceList();
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].member == member) {
            return boxes_[i];
        }
    }
    return nullptr;
}

RefreshChoices Tfrmfrisscont::choices() const {
    RefreshChoices c;
    const auto& list = refreshChoiceList();
    for (size_t i = 0; i < list.size(); ++i) {
        c.*(list[i].member) = boxes_[i]->isChecked();
    }
    return c;
}

void Tfrmfrisscont::setChoices(const RefreshChoices& c) {
    const auto& list = refreshChoiceList();
    for (size_t i = 0; i < list.size(); ++i) {
        boxes_[i]->setChecked(c.*(list[i].member));
    }
    // setChecked does not emit clicked, so the rule tying "Fix ár" to "Ár" is applied here as
    // well.
    cbarClick();
}

void Tfrmfrisscont::cbarClick() {
    Cbfix->setVisible(cbar->isChecked());
    // Hiding alone would leave an invisible "Fix ár" ticked; clearing it keeps choices() from
    // asking for a fixed price without the price.
    if (!cbar->isChecked()) {
        Cbfix->setChecked(false);
    }
}

void Tfrmfrisscont::disableCancel() {
    BitBtn2->setEnabled(false);
}

void Tfrmfrisscont::reject() {
    // Escape and the close button also come through reject, so while "Mégse" is disabled they do
    // nothing either.
    if (BitBtn2->isEnabled()) {
        QDialog::reject();
    }
}

void Tfrmfrisscont::showEvent(QShowEvent* e) {
    // Checked on each show because the hook may be set after the dialog is built.
    Btnvaltozas->setEnabled(static_cast<bool>(computePreview));
    QDialog::showEvent(e);
}

void Tfrmfrisscont::BtnvaltozasClick() {
    if (!computePreview) {
        return;
    }
    ReadingResult result;
    // A failure inside computePreview is reported by guarded, and the preview is then not opened.
    const bool ok = store::guarded(messages_, [&] { result = computePreview(choices()); });
    if (!ok) {
        return;
    }
    preview_->setChanges(result, previewExportFile);
    preview_->exec();
}

// ---- the preview ----

// The rows of the preview, made when the view shows them (a list may change every part).
class TFrmvaltozasok::Model : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    // The reset makes the view drop its old rows; the pointer is not owned and points at
    // TFrmvaltozasok::result_.changes.
    void setChanges(const std::vector<PriceListChange>* changes) {
        beginResetModel();
        changes_ = changes;
        endResetModel();
    }
    int rowCount(const QModelIndex& parent) const override {
        // A flat table: no index has children.
        return parent.isValid() || !changes_ ? 0 : static_cast<int>(changes_->size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 6; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!changes_ || !index.isValid()) {
            return {};
        }
        if (role == Qt::DisplayRole) {
            // The cell texts are built from the change each time the view asks, not stored.
            const auto cells = previewCells((*changes_)[static_cast<size_t>(index.row())]);
            return q(cells[static_cast<size_t>(index.column())]);
        }
        // The old, new and percentage columns (3 to 5) are right-aligned.
        if (role == Qt::TextAlignmentRole && index.column() >= 3) {
            return int(Qt::AlignRight | Qt::AlignVCenter);
        }
        return {};
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        static const char* const titles[] = {"Változás", "Cikkszám", "Mező", "Régi", "Új", "%"};
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 6) {
            return QString::fromUtf8(titles[section]);
        }
        return QAbstractTableModel::headerData(section, o, role);
    }

private:
    const std::vector<PriceListChange>* changes_ = nullptr;
};

TFrmvaltozasok::TFrmvaltozasok(store::Messages& messages, QWidget* parent)
    : QDialog(parent), messages_(messages) {
    setObjectName("Frmvaltozasok");
    setWindowTitle("Változások");
    resize(900, 560);
    auto* top = new QVBoxLayout(this);
    Lbosszesit = new QLabel(this);
    Lbosszesit->setObjectName("Lbosszesit");
    // Plain text keeps part numbers and messages from being read as rich text.
    Lbosszesit->setTextFormat(Qt::PlainText);
    top->addWidget(Lbosszesit);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->setAccessibleName("Változások");
    model_ = new Model(this);
    DBGrid1->setModel(model_);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    top->addWidget(DBGrid1, 1);
    auto* buttons = new QHBoxLayout;
    top->addLayout(buttons);
    Btnexport = new QPushButton("Export csv", this);
    Btnexport->setObjectName("Btnexport");
    BitBtn1 = new QPushButton("Bezár", this);
    BitBtn1->setObjectName("BitBtn1");
    buttons->addWidget(Btnexport);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    connect(Btnexport, &QPushButton::clicked, this, [this] { BtnexportClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

void TFrmvaltozasok::setChanges(const ReadingResult& result, const std::filesystem::path& file) {
    // The result is copied into the member first, because the model keeps a pointer to
    // result_.changes, which must outlive the caller's object.
    result_ = result;
    exportFile_ = file;
    const auto counts = result.counts();
    QStringList parts;
    parts << QString("Szállított tételek: %1").arg(result.delivered);
    // One "kind: count" pair per ChangeKind, taken from result.counts() at the kind's numeric
    // value.
    for (int k = 0; k < kChangeKindCount; ++k) {
        parts << QString("%1: %2")
                     .arg(QString::fromUtf8(changeKindText(static_cast<ChangeKind>(k))))
                     .arg(counts[static_cast<size_t>(k)]);
    }
    QString text = parts.join("   ");
    if (result.groupMergeFailed) {
        text += "\nAz engedménycsoportok nem olvashatók: \"Hiba az termék kód adatbázis "
                "frissítésnél\"";
    }
    Lbosszesit->setText(text);
    Lbosszesit->setWordWrap(true);
    model_->setChanges(&result_.changes);
    for (int c = 0; c < 6; ++c) {
        // Column 2, the field name, is narrower than the others.
        DBGrid1->setColumnWidth(c, c == 2 ? 90 : 150);
    }
    // With no export path set, export cannot be started.
    Btnexport->setEnabled(!exportFile_.empty());
}

void TFrmvaltozasok::BtnexportClick() {
    std::string error;
    // The stored copy is written; on failure the writer's error text follows the message.
    if (writePreviewCsv(result_, exportFile_, &error)) {
        messages_.showMessage("Az exportálás sikeresen befejeződött!\r" + exportFile_.string());
    } else {
        messages_.error("Hiba az exportálásban!\r" + error);
    }
}

} // namespace pricing
