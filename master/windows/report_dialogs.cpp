/*
 * Builds two print-selection dialogs over the shared data module. The module dialog offers a
 * module lookup and a filter checkbox; the set dialog offers a type lookup and two radio groups.
 * Both share one button row and status bar, and both write a lookup choice into Tbltarol at once.
 * A program-initiated show opens the tables the lookups read. The print and preview buttons
 * prepare the report's data, bind it and pass it to `output`, with every data step run through
 * `store::guarded` so failures go to the message sink.
 */
#include "master/windows/report_dialogs.h"

#include "master/maintenance.h"
#include "master/report_selection.h"
#include "master/windows/karbantart_parts.h"
#include "reports/printing.h"
#include "store/tdm.h"
#include "ui/dblookup.h"
#include "ui/radio_group.h"
#include "ui/status_bar.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace master {

using namespace karb;

// When `reportOutput` is set, it alone produces the result and the printer is never called.
// Otherwise `print` chooses between printing, with `this` and `true` passed on, and a preview.
bool PrintSelection::output(reports::engine::Report& report, reports::ReportPrinter& printer,
                            bool print) {
    if (reportOutput) {
        return reportOutput(report, print);
    }
    return print ? printer.print(this, true) : printer.preview(this);
}

namespace {

// "Nyomtat" (tag 0), "Megtekint" (tag 1) and "Mégse" under the choices, the status bar below.
void printButtons(QDialog* d, QVBoxLayout* root, QPushButton*& print, QPushButton*& preview,
                  QPushButton*& cancel, ui::StatusBar*& status, const char* statusText) {
    // The tag values 0 and 1 match the argument each constructor's connection passes to
    // NyomtatClick.
    print = button(d, "BitBtn1", "Nyomtat");
    print->setProperty("tag", 0);
    preview = button(d, "BitBtn2", "Megtekint");
    preview->setProperty("tag", 1);
    cancel = button(d, "BitBtn3", "Mégse");
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(print);
    row->addWidget(preview);
    row->addWidget(cancel);
    root->addLayout(row);
    // One entry in the panel list gives a single panel, which is why only panel 0 receives
    // `statusText` below.
    status = named(new ui::StatusBar(std::vector<int>{0}, d), "StatusBar1");
    status->setSizeGripEnabled(false);
    status->setPanelText(0, u8(statusText));
    root->addWidget(status);
    // Only cancel is wired here; each constructor connects print and preview to its own
    // NyomtatClick.
    QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
}

// A choice in a lookup bound to tarolo is posted at once.
void postOnChoice(QDialog* d, ui::DBLookupComboBox* box, store::TDM& dm,
                  store::Messages& messages) {
    // The connection has `d` as its context, so it ends when the dialog is destroyed. The captured
    // `dm` and `messages` must stay alive at least that long.
    QObject::connect(box, &QComboBox::activated, d, [&dm, &messages] {
        store::guarded(messages, [&dm] {
            // A choice that left Tbltarol in Browse state has nothing pending, so nothing is
            // posted. Otherwise posting makes the chosen code part of the current Tbltarol record
            // before any print reads it.
            if (dm.Tbltarol.state() != store::DataSetState::Browse) {
                dm.Tbltarol.post();
            }
        });
    });
}

} // namespace

// ---------------------------------------------------------------- module list

Tfrmmodulnyomtat::Tfrmmodulnyomtat(store::TDM& dm, store::Messages& messages, ui::Shell*,
                                   QWidget* parent)
    : PrintSelection(parent), dm_(dm), messages_(messages),
      printer_(std::make_unique<reports::ReportPrinter>(report_.QRepmodul)) {
    setObjectName("Tfrmmodulnyomtat");
    setWindowTitle(u8("Modul nyomtatás"));
    DBLookupComboBox1 = named(new ui::DBLookupComboBox(this), "DBLookupComboBox1");
    DBLookupComboBox1->setMessages(&messages_);
    // The list shows Modulnev from Tblmodulnev, and the chosen Modulkod is written into Tbltarol's
    // Modulkod field.
    DBLookupComboBox1->setListSource(&dm_.Tblmodulnev, "Modulkod", "Modulnev");
    DBLookupComboBox1->setDataField(&dm_.Tbltarol, "Modulkod");
    DBLookupComboBox1->setMinimumWidth(300);
    CheckBox1 = named(new QCheckBox(u8("Szűrés"), this), "CheckBox1");
    auto* root = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(labelFor(this, "Label1", "Modul:", DBLookupComboBox1));
    row->addWidget(DBLookupComboBox1, 1);
    row->addWidget(CheckBox1);
    root->addLayout(row);
    printButtons(this, root, BitBtn1, BitBtn2, BitBtn3, StatusBar1, "Modul nyomtatása");
    postOnChoice(this, DBLookupComboBox1, dm_, messages_);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { NyomtatClick(0); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { NyomtatClick(1); });
}

Tfrmmodulnyomtat::~Tfrmmodulnyomtat() {
    // Detaches the lookup from the shared tables, so the combo box keeps no link to them once the
    // dialog goes.
    DBLookupComboBox1->setListSource(nullptr, {}, {});
    DBLookupComboBox1->setDataField(nullptr, {});
}

void Tfrmmodulnyomtat::showEvent(QShowEvent* e) {
    PrintSelection::showEvent(e);
    // Spontaneous shows come from the window system, for example restoring a minimized window.
    // Those leave the tables and the checkbox alone; only a show requested by the program resets
    // them.
    if (!e->spontaneous()) {
        store::guarded(messages_, [this] {
            store::openIfClosed(dm_.Tbltarol);
            store::openIfClosed(dm_.Tblmodulnev);
        });
        // The checkbox starts from `moduleListFiltered(dm_)` on every program-initiated show, not
        // from its last state.
        CheckBox1->setChecked(moduleListFiltered(dm_));
    }
}

void Tfrmmodulnyomtat::NyomtatClick(int tag) {
    store::guarded(messages_, [&] {
        // Any tag other than 1 prints, so 0 prints and 1 previews.
        prepareModuleList(dm_, CheckBox1->isChecked());
        report_.bind(dm_.Tblmodulkarb);
        output(report_.QRepmodul, *printer_, tag != 1);
        // Tblmodulkarb is closed after the output call returns, within the same guarded block.
        dm_.Tblmodulkarb.close();
    });
}

void Tfrmmodulnyomtat::done(int result) {
    // `done` runs for accept and reject alike, Cancel included. `restoreModuleLink` is therefore
    // attempted on each of those closes, and a failure there is reported without stopping the
    // close.
    store::guarded(messages_, [this] { restoreModuleLink(dm_); });
    PrintSelection::done(result);
}

// ---------------------------------------------------------------- set list

TFrmgarnitur::TFrmgarnitur(store::TDM& dm, store::Messages& messages, ui::Shell*, QWidget* parent)
    : PrintSelection(parent), dm_(dm), messages_(messages),
      printer_(std::make_unique<reports::ReportPrinter>(report_)),
      types_(std::make_unique<store::Table>(dm.session(), "tipus")) {
    setObjectName("TFrmgarnitur");
    setWindowTitle(u8("Garnitura nyomtatás"));
    // `types_` is a second handle on the tbltipus table. Locating a row in it for the report
    // leaves the tbltipus cursor, which the lookup shows, where it is.
    types_->setAlias("diploma");
    types_->setTableName(dm_.tbltipus.tableName());
    DBLookupComboBox1 = named(new ui::DBLookupComboBox(this), "DBLookupComboBox1");
    DBLookupComboBox1->setMessages(&messages_);
    DBLookupComboBox1->setListSource(&dm_.tbltipus, "Tipuskod", "Megnevezes");
    // The chosen Tipuskod is stored in Tbltarol's Kod field, which NyomtatClick later reads back.
    DBLookupComboBox1->setDataField(&dm_.Tbltarol, "Kod");
    DBLookupComboBox1->setMinimumWidth(300);
    // Takes at most the first `n` entries. For example, asking for 3 from a two-entry list gives 2
    // items.
    auto items = [](const std::vector<std::string>& v, size_t n) {
        QStringList l;
        for (size_t i = 0; i < n && i < v.size(); ++i) {
            l << u8(v[i]);
        }
        return l;
    };
    RadioGroup1 =
        named(new ui::RadioGroup(u8("Profil anyaga:"), items(materials(), 3), this), "RadioGroup1");
    RadioGroup2 =
        named(new ui::RadioGroup(u8("Pántoldal:"), items(hingeKinds(), 3), this), "RadioGroup2");
    RadioGroup1->setItemIndex(0);
    RadioGroup2->setItemIndex(0);
    auto* root = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(labelFor(this, "Label1", "Típus", DBLookupComboBox1));
    row->addWidget(DBLookupComboBox1, 1);
    root->addLayout(row);
    auto* choices = new QHBoxLayout;
    choices->addWidget(RadioGroup1);
    choices->addWidget(RadioGroup2);
    root->addLayout(choices);
    printButtons(this, root, BitBtn1, BitBtn2, BitBtn3, StatusBar1, "Garnitúrák kinyomtatása");
    postOnChoice(this, DBLookupComboBox1, dm_, messages_);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { NyomtatClick(0); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { NyomtatClick(1); });
}

TFrmgarnitur::~TFrmgarnitur() {
    DBLookupComboBox1->setListSource(nullptr, {}, {});
    DBLookupComboBox1->setDataField(nullptr, {});
    // `types_` is opened lazily by NyomtatClick, so it is closed here.
    types_->close();
}

void TFrmgarnitur::showEvent(QShowEvent* e) {
    PrintSelection::showEvent(e);
    if (!e->spontaneous()) {
        store::guarded(messages_, [this] {
            store::openIfClosed(dm_.Tbltarol);
            store::openIfClosed(dm_.tbltipus);
        });
    }
}

void TFrmgarnitur::NyomtatClick(int tag) {
    store::guarded(messages_, [&] {
        // A radio group with nothing selected reports -1, which `max` turns into index 0.
        const int material = std::max(0, RadioGroup1->itemIndex());
        const int hinge = std::max(0, RadioGroup2->itemIndex());
        // Argument order here is hinge first, then material.
        prepareSetList(dm_, hinge, material);
        store::openIfClosed(*types_);
        // Moves `types_` to the row whose Tipuskod equals the Kod posted from the lookup, so the
        // report can print that type's name.
        types_->locate("Tipuskod", dm_.Tbltarol.fieldByName("Kod").value());
        report_.bind(dm_.Tblgarnitur);
        report_.bindTypes(*types_);
        // The captions use the same indexes as the data preparation, so they name exactly the
        // radio items chosen.
        report_.setCaptions(materials()[static_cast<size_t>(material)],
                            hingeKinds()[static_cast<size_t>(hinge)]);
        output(report_, *printer_, tag != 1);
    });
}

} // namespace master
