// The price change dialog "Árváltoztatás": a percentage, and the whole price list's prices
// raised, cut or set back by it ("Áremelés", "Árcsökkentés", "Visszaállítás").
#pragma once

#include "pricing/price_change.h"
#include "store/engine/table.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace store {
class Messages;
class Session;
} // namespace store

namespace ui {
class Shell;
} // namespace ui

namespace pricing {

class TFrmarvalt : public QDialog {
public:
    TFrmarvalt(store::Session& session, store::Messages& messages, ui::Shell* shell,
               QWidget* parent = nullptr);
    ~TFrmarvalt() override;

    void BtnemelClick();   // "Áremelés"
    void BtncsokkClick();  // "Árcsökkentés"
    void BtnvisszaClick(); // "Visszaállítás"

    // the dialog's own cursor on the price list
    store::Table tblarlista;

    // ---- controls, under their component names ----
    QLineEdit* Edit1 = nullptr; // the percentage
    QLabel* Label1 = nullptr;   // "%"
    QPushButton* Btnemel = nullptr;
    QPushButton* Btncsokk = nullptr;
    QPushButton* Btnvissza = nullptr;
    QPushButton* Btnmegsem = nullptr; // "Mégsem"

private:
    void change(PriceChangeKind kind);

    store::Messages& messages_;
    ui::Shell* shell_;
};

} // namespace pricing
