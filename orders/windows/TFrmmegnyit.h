// The open dialog "Megnyitás": the saved orders, all or one customer's, to be opened into the
// partial summary (priced with the customer's conditions), deleted, or exported all together
// to the spreadsheet program. Reached from the main window's "Export" > "Redelés.db" it only
// browses, filters and exports. The work itself is orders::SavedOrders, shared with the save
// dialog, which then overwrites the opened order.
#pragma once

#include "store/settings/program.h"

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace store {
class Messages;
class TDM;
namespace sheet {
class Desktop;
}
} // namespace store

namespace ui {
class DBGrid;
class DBLookupComboBox;
class DBNavigator;
class Shell;
class StatusBar;
} // namespace ui

namespace orders {

class SavedOrders;
class TFrmmegj;
class Tfrmmentes;

class TFrmmegnyit : public QDialog {
public:
    TFrmmegnyit(store::TDM& dm, store::Messages& messages, ui::Shell* shell,
                QWidget* parent = nullptr);
    ~TFrmmegnyit() override;

    // ---- what the shell connects ----
    // The save dialog, whose saved-order state an opening sets (without it the dialog keeps a
    // state of its own), and the notes dialog, which gets the opened order's customer and number.
    Tfrmmentes* Frmmentes = nullptr;
    TFrmmegj* Frmmegj = nullptr;
    // Loads the conditions saved for the customer of the header the grid stands on, silently
    // (the discount window's "Beolvas" for an opened order); unset: none are loaded.
    std::function<bool()> loadConditions;
    // An order was opened: the collection window's marks Naplozando and Ujkigyujtes go.
    std::function<void()> orderOpened;
    // Where the export is shown; null: this computer's desktop.
    store::sheet::Desktop* desktop = nullptr;
    // The folders and the export program used while there is no shell.
    store::Folders folders;
    int exportProgram = 0;

    SavedOrders& orders();
    // "Export" > "Redelés.db": shown with "&Megnyit" and "&Töröl" disabled.
    int showBrowseOnly();

    // ---- handlers ----
    void FormActivate();
    void DBllvevoClick();
    void CheckszuresClick();
    void BtnmegnyitClick();
    void BtntorolClick();
    void btnexcelClick();
    void BtnMegsemClick();

    // ---- controls, under their component names ----
    QLabel* Label1 = nullptr;
    ui::DBLookupComboBox* DBllvevo = nullptr;
    QCheckBox* Checkszures = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    ui::DBNavigator* DBNvevo = nullptr;
    QPushButton *Btnmegnyit = nullptr, *Btntorol = nullptr, *btnexcel = nullptr,
                *BtnMegsem = nullptr;
    ui::StatusBar* SbMegnyit = nullptr;
    QProgressBar* Progolvas = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void createControls();
    void connectControls();
    const store::Folders& currentFolders() const;
    int chosenExportProgram() const;

    store::TDM& dm_;
    store::Messages& messages_;
    ui::Shell* shell_;
    std::unique_ptr<SavedOrders> own_; // while there is no save dialog
};

} // namespace orders
