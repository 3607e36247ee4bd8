// The customer picker "Vevök" of the discount conditions: the customers in a read-only grid,
// a search by name that moves to the nearest name while typing, and OK.
#pragma once

#include "pricing/conditions.h"

#include <QDialog>
#include <optional>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace store {
class Messages;
class TDM;
} // namespace store

namespace ui {
class DBGrid;
}

namespace pricing {

class Tfrmrvevok : public QDialog {
public:
    Tfrmrvevok(store::TDM& dm, store::Messages& messages, QWidget* parent = nullptr);
    ~Tfrmrvevok() override;

    // Shows the picker modally; the customer chosen with OK, nullopt when it was closed
    // otherwise.
    std::optional<Customer> pick();
    // The customer the grid stands on (what OK takes).
    std::optional<Customer> current() const;

    // "Keresés névszerint": the customers by name from here on.
    void MenevEnter();
    // Moves to the first customer whose name is not less than the typed text.
    void MenevChange();

    // ---- controls, under their component names ----
    ui::DBGrid* DBGrid1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* Menev = nullptr;
    QPushButton* BitBtn1 = nullptr; // OK

    void done(int result) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    store::TDM& dm_;
    store::Messages& messages_;
    std::optional<Customer> chosen_;
};

} // namespace pricing
