// The part-group selection "Alkatrész-csoport  kiválasztás": three conditions (field,
// operator, value, join word), "Select" runs them over the price list and its product groups,
// the grid shows the parts, "Nyomtat" and "Megtekint" copy them into the partial summary and
// print or preview it as a list. The work is pricing::PartGroupSelection.
#pragma once

#include "pricing/part_groups.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace ui {
class DBEdit;
class DBGrid;
class Shell;
class StatusBar;
} // namespace ui

namespace pricing {

class TFrmsql : public QDialog {
public:
    TFrmsql(store::TDM& dm, store::Messages& messages, ui::Shell* shell = nullptr,
            QWidget* parent = nullptr);
    ~TFrmsql() override;

    PartGroupSelection& selection() { return selection_; }

    // Prints (true) or previews the partial summary as a list with a blank window header; set
    // by the shell. Unset: the list is filled and nothing is output.
    std::function<void(bool print)> printList;

    // The conditions as the controls hold them.
    std::array<GroupCondition, 3> conditions() const;

    void BitBtn1Click();
    // "Nyomtat" (tag 1) and "Megtekint" (tag 3).
    void nyomtatClick(int tag);

    // ---- controls, under their component names ----
    QComboBox *CBmezo11 = nullptr, *CBmezo21 = nullptr, *CBmezo31 = nullptr;
    ui::DBEdit *DbEmezo1 = nullptr, *DBEmezo2 = nullptr, *DBEmezo3 = nullptr;
    QComboBox *cbop1 = nullptr, *cbop2 = nullptr, *cbop3 = nullptr;
    QLineEdit *e1 = nullptr, *e2 = nullptr, *e3 = nullptr;
    QComboBox *cblog1 = nullptr, *cblog2 = nullptr;
    QPushButton *BitBtn1 = nullptr, *BTnnyomtat = nullptr, *btnmegtekint = nullptr,
                *btnmegse = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    ui::StatusBar* sb = nullptr;
    QProgressBar* Pbar = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool english() const;
    void fieldChosen(QComboBox* choice, ui::DBEdit* shown);

    store::TDM& dm_;
    store::Messages& messages_;
    ui::Shell* shell_;
    PartGroupSelection selection_;
};

} // namespace pricing
