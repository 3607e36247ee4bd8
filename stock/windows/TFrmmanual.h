// The goods receipt dialog "Aru  bevétel": the delivery list typed in or imported from
// text\manual.xls, checked against the price list, and copied into the partial summary. The
// work is stock::GoodsReceipt; this window feeds it the user's choices and commands and shows
// the list, the error list and the progress.
#pragma once

#include "stock/receipt.h"

#include <QDialog>
#include <filesystem>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace store {
class DataModuleRules;
}

namespace ui {
class Shell;
class DBGrid;
class DBNavigator;
class RadioGroup;
class StatusBar;
} // namespace ui

namespace stock {

class TFrmmanual : public QDialog {
public:
    // Takes the goods-receipt hooks of the rules (the grid's focus and the record count) while
    // it exists.
    TFrmmanual(store::TDM& dm, store::DataModuleRules& rules, store::Messages& messages,
               ui::Shell* shell, QWidget* parent = nullptr);
    ~TFrmmanual() override;

    // The collection window refreshes its buttons (`Gombfrissites`) when this dialog closes.
    std::function<void()> refreshCollectionButtons;
    // The file the error list is saved to; nullopt when the user cancelled. Unset: a save
    // dialog with the name "Hiba" and the filter "Text|*.txt".
    std::function<std::optional<std::filesystem::path>()> chooseErrorFile;

    // ---- operations ----
    void FormActivate();
    // "Hibajegyzék mentés".
    void BitBtn1Click();

    GoodsReceipt& receipt() { return receipt_; }

    // ---- controls, under their component names ----
    ui::DBGrid* DBGmanual = nullptr;
    ui::DBNavigator* DBNavigator1 = nullptr;
    ui::RadioGroup* Rgpmennyiseg = nullptr;
    QCheckBox* CBoxal = nullptr;
    ui::RadioGroup* rggrupp = nullptr;
    QComboBox *cbpg = nullptr, *cbwg = nullptr;
    QPushButton *Btnmasol = nullptr, *Btntorol = nullptr;
    ui::RadioGroup* Rgplevon = nullptr;
    QPushButton *brnimp = nullptr, *Btnellenor = nullptr;
    QLabel* Label1 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QPushButton* BitBtn1 = nullptr; // "Hibajegyzék mentés"
    QProgressBar* Pmasol = nullptr;
    QPushButton* BitBtn2 = nullptr; // "Bezár"
    ui::StatusBar* Stmanual = nullptr;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void createControls();
    void connectControls();
    // the receipt's choices from the controls
    void takeChoices();
    void showState();
    void groupChoice(int index);

    store::TDM& dm_;
    store::DataModuleRules& rules_;
    store::Messages& messages_;
    ui::Shell* shell_;
    GoodsReceipt receipt_;
};

} // namespace stock
