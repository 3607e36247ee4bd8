// The foreign part dialog "Idegen alkatrész-törzsadat": the foreign part list in a read-only
// grid with its fields below, a navigator, the merge into the price list and the workbook
// import and export. The work is pricing::ForeignParts.
#pragma once

#include "pricing/foreign_parts.h"

#include <QDialog>

class QPushButton;

namespace ui {
class DBEdit;
class DBGrid;
class DBNavigator;
class Shell;
class StatusBar;
} // namespace ui

namespace pricing {

class TFrmimport : public QDialog {
public:
    TFrmimport(store::TDM& dm, store::Messages& messages, ui::Shell* shell = nullptr,
               QWidget* parent = nullptr);
    ~TFrmimport() override;

    ForeignParts& parts() { return parts_; }
    // The program folders while there is no shell.
    store::Folders folders;

    void FormActivate();
    void btninportClick();
    void BitBtn1Click();
    void BitBtn2Click();
    void BtntorolClick();

    // ---- controls, under their component names ----
    ui::DBGrid* DBGrid1 = nullptr;
    ui::DBEdit *DBEdit1 = nullptr, *DBEdit2 = nullptr, *DBEdit3 = nullptr, *DBEdit4 = nullptr,
               *DBEdit5 = nullptr, *DBEdit6 = nullptr, *DBEdit7 = nullptr, *DBEdit8 = nullptr,
               *DBEdit9 = nullptr, *DBEdit10 = nullptr, *DBEdit11 = nullptr;
    ui::DBNavigator* DBNavigator1 = nullptr;
    QPushButton *btninport = nullptr, *BitBtn1 = nullptr, *BitBtn2 = nullptr, *Btntorol = nullptr,
                *Btntorzsbezar = nullptr;
    ui::StatusBar* StatusBar1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    store::Folders programFolders() const;

    store::TDM& dm_;
    store::Messages& messages_;
    ui::Shell* shell_;
    ForeignParts parts_;
};

} // namespace pricing
