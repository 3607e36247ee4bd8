// "Modul másolás": the part rows of the current module (tarolo.Modulkod) copied into an empty
// module chosen here (tarolo.Nev).
#pragma once

#include "master/tools.h"

#include <QDialog>
#include <memory>

class QPushButton;

namespace ui {
class Shell;
class DBLookupComboBox;
} // namespace ui

namespace master {

class Tfrmmasolmod : public QDialog {
public:
    Tfrmmasolmod(store::TDM& dm, store::Messages& messages, ui::Shell* shell,
                 QWidget* parent = nullptr);
    ~Tfrmmasolmod() override;

    // "Másol"
    void BitBtn1Click();

    // ---- controls ----
    ui::DBLookupComboBox* DBLookupComboBox2 = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    store::TDM& dm_;
    store::Messages& messages_;
    std::unique_ptr<store::Table> tblforras_; // the module names, by name
};

} // namespace master
