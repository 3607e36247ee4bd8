// The fixed-price window "Fix árak": the parts of the price list that have a customer price,
// edited in the grid and posted with the navigator; a price set to 0 takes the part out of the
// list.
#pragma once

#include <QDialog>

class QPushButton;

namespace store {
class Messages;
class TDM;
} // namespace store

namespace ui {
class DBGrid;
class DBNavigator;
} // namespace ui

namespace pricing {

class TFrmfix : public QDialog {
public:
    TFrmfix(store::TDM& dm, store::Messages& messages, QWidget* parent = nullptr);
    ~TFrmfix() override;

    // Opens the fixed-price view with its filter on.
    void FormActivate();
    // Closes it; a price typed and not yet posted is posted first.
    void FormClose();

    // ---- controls, under their component names ----
    ui::DBGrid* DBGrid1 = nullptr;
    ui::DBNavigator* DBNavigator1 = nullptr;
    QPushButton* BitBtn1 = nullptr; // "Bezár"

    void done(int result) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    store::TDM& dm_;
    store::Messages& messages_;
};

} // namespace pricing
