// The save dialog "Mentés": the order summary filed under the customer chosen in the grid, or,
// while an opened order is on the lists, written over that order after a confirmation (the
// grid then gives way to the warning with the opened order's customer and number, and
// "Mentés másként" files a new order instead). The saving itself is orders::SavedOrders, which
// this dialog holds for the open dialog as well.
#pragma once

#include "orders/saved_orders.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace store {
class Messages;
class TDM;
} // namespace store

namespace ui {
class DBGrid;
class DBNavigator;
class Shell;
class StatusBar;
} // namespace ui

namespace orders {

class TFrmmegj;

class Tfrmmentes : public QDialog {
public:
    Tfrmmentes(store::TDM& dm, store::Messages& messages, ui::Shell* shell,
               QWidget* parent = nullptr);
    ~Tfrmmentes() override;

    // The saved orders and the opened-order state (`megnyitott`), shared with the open dialog.
    SavedOrders& orders() { return orders_; }
    // The notes dialog: a save puts the customer and the order number there.
    TFrmmegj* Frmmegj = nullptr;

    // ---- handlers ----
    void EmentkkeresChange();
    void EmentkeresChange();
    void BtnOkClick();
    void BtnsaveasClick();
    void BibtnMegsemClick();
    // The activation: the progress reset and the face of `megnyitott`.
    void FormActivate();

    // ---- controls, under their component names ----
    QLineEdit *Ementkkeres = nullptr, *Ementkeres = nullptr;
    QLabel *Lkkeres = nullptr, *Lkeres = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    ui::DBNavigator* Dbnavvevo = nullptr;
    QPushButton *BitBtnOk = nullptr, *Btnsaveas = nullptr, *BitBtnMegsem = nullptr;
    ui::StatusBar* StbMent = nullptr;
    QProgressBar* prbar = nullptr;
    // behind the grid: the overwrite warning with the opened order's customer and number
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr;
    QLabel *lszam = nullptr, *Lvevo = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void createControls();
    void connectControls();
    void searchBy(const char* field, const QString& text);

    store::TDM& dm_;
    store::Messages& messages_;
    SavedOrders orders_;
    QStackedWidget* stack_ = nullptr; // the grid, or the warning behind it
    QWidget* warning_ = nullptr;
};

} // namespace orders
