// The notes dialog "Kiegészítő információk": the customer, the document kind (offer or order),
// free notes and the order number that the printed order summary carries in its header while
// the setting "Vevő megjelenítés" is on. The notes are kept in the installation's
// text\Megjegyzes.txt. The collection window's print and preview ask customerBlock().
#pragma once

#include "reports/layouts/order_summary.h"
#include "store/settings/program.h"

#include <QDialog>
#include <filesystem>
#include <optional>
#include <string>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace store {
class Messages;
class TDM;
} // namespace store

namespace ui {
class DBLookupComboBox;
class RadioGroup;
class Shell;
class StatusBar;
} // namespace ui

namespace orders {

class TFrmmegj : public QDialog {
public:
    TFrmmegj(store::TDM& dm, store::Messages& messages, ui::Shell* shell,
             QWidget* parent = nullptr);
    ~TFrmmegj() override;

    // The folders used while there is no shell.
    store::Folders folders;

    // The customer block of a printed summary: with `ask` (printing) the dialog is shown and
    // its OK gives the values, "Mégse" (or closing it) nothing, and then nothing is printed;
    // without (previewing) the current values as they stand.
    std::optional<reports::CustomerBlock> customerBlock(bool ask);
    reports::CustomerBlock currentBlock() const;
    // A save or an opening tells the customer and the order number.
    void setOrder(const std::string& customer, const std::string& number);
    // text\Megjegyzes.txt of the installation.
    std::filesystem::path notesFile() const;

    // ---- handlers ----
    void DBLookupComboBox1CloseUp();
    void BtnmentClick();
    void BitBtn1Click();
    void BitBtn2Click();
    // The activation: the notes read from the file; a file that cannot be read leaves them.
    void btnmegnyitClick();

    // ---- controls, under their component names ----
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr;
    QLineEdit* Evevo = nullptr;
    ui::DBLookupComboBox* DBLookupComboBox1 = nullptr;
    QLineEdit* Erszam = nullptr;
    ui::RadioGroup* Rgposszeallit = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QPlainTextEdit* Memo = nullptr;
    QPushButton *Btnment = nullptr, *BitBtn1 = nullptr, *BitBtn2 = nullptr;
    ui::StatusBar* StatusBar1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void createControls();
    void connectControls();

    store::TDM& dm_;
    store::Messages& messages_;
    ui::Shell* shell_;
};

} // namespace orders
