// The print selections of the master data lists: "Modul nyomtatás" chooses whether the module
// list prints the current module or every module, "Garnitura nyomtatás" which set the set list
// prints; both print or preview it.
#pragma once

#include "reports/layouts/lists.h"

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QPushButton;

namespace reports {
class ReportPrinter;
}

namespace store {
class Messages;
class TDM;
class Table;
} // namespace store

namespace ui {
class Shell;
class DBLookupComboBox;
class RadioGroup;
class StatusBar;
} // namespace ui

namespace master {

// What both dialogs share: the output of a bound report (tests replace the preview window and
// the printer through `reportOutput`).
class PrintSelection : public QDialog {
public:
    using QDialog::QDialog;
    // Gets the bound report and whether it is printed; returns whether it was output.
    std::function<bool(reports::engine::Report&, bool print)> reportOutput;

protected:
    bool output(reports::engine::Report& report, reports::ReportPrinter& printer, bool print);
};

class Tfrmmodulnyomtat : public PrintSelection {
public:
    Tfrmmodulnyomtat(store::TDM& dm, store::Messages& messages, ui::Shell* shell,
                     QWidget* parent = nullptr);
    ~Tfrmmodulnyomtat() override;

    // "Nyomtat" (tag 0) and "Megtekint" (tag 1).
    void NyomtatClick(int tag);
    reports::TQrpmodul& report() { return report_; }

    ui::DBLookupComboBox* DBLookupComboBox1 = nullptr;
    QCheckBox* CheckBox1 = nullptr; // "Szűrés"
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr;
    ui::StatusBar* StatusBar1 = nullptr;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    store::TDM& dm_;
    store::Messages& messages_;
    reports::TQrpmodul report_;
    std::unique_ptr<reports::ReportPrinter> printer_;
};

class TFrmgarnitur : public PrintSelection {
public:
    TFrmgarnitur(store::TDM& dm, store::Messages& messages, ui::Shell* shell,
                 QWidget* parent = nullptr);
    ~TFrmgarnitur() override;

    // "Nyomtat" (tag 0) and "Megtekint" (tag 1).
    void NyomtatClick(int tag);
    reports::TQrgarnitura& report() { return report_; }

    ui::DBLookupComboBox* DBLookupComboBox1 = nullptr;             // "Típus"
    ui::RadioGroup *RadioGroup1 = nullptr, *RadioGroup2 = nullptr; // material, hinge side
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr;
    ui::StatusBar* StatusBar1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    store::TDM& dm_;
    store::Messages& messages_;
    reports::TQrgarnitura report_;
    std::unique_ptr<reports::ReportPrinter> printer_;
    std::unique_ptr<store::Table> types_; // stands on the printed type: its name is printed
};

} // namespace master
