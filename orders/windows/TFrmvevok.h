// The customers dialog "Vevők": browsing, searching, adding, editing and deleting customers
// over the data module's shared customer cursor Tblvevo, the export of the register to the
// spreadsheet application and the import of customers from "text\vevo.xls". The export and
// import themselves are orders::customers; this window feeds them the folders and shows their
// progress.
#pragma once

#include "store/settings/program.h"

#include <QDialog>
#include <string>

class QGroupBox;
class QLabel;
class QLineEdit;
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
class DBEdit;
class DBGrid;
class DBNavigator;
class Shell;
} // namespace ui

namespace orders {

class TFrmvevok : public QDialog {
public:
    // The folders come from shell->values().folders; without a shell (tests, tools) from
    // `folders` below.
    TFrmvevok(store::TDM& dm, store::Messages& messages, ui::Shell* shell,
              QWidget* parent = nullptr);
    ~TFrmvevok() override;

    // The folders used while there is no shell.
    store::Folders folders;
    // Where the formatted export is shown; null: this computer's desktop.
    store::sheet::Desktop* desktop = nullptr;

    // ---- handlers ----
    void EVkkeresChange();
    void EnevkeresChange();
    void BtnujClick();
    void BtntorlesClick();
    void btnexcelClick();
    void btnimClick();
    void BtbbClick();

    // ---- controls, under their component names ----
    ui::DBGrid* DbGvevo = nullptr;
    ui::DBEdit *DBEvkod = nullptr, *DBEneve = nullptr, *DBEIsz = nullptr, *DBEvaros = nullptr,
               *DBEUtca = nullptr, *DBEtel = nullptr, *DBEFax = nullptr;
    QLabel *Lvkod = nullptr, *Lneve = nullptr, *LIsz = nullptr, *Lvaros = nullptr, *LUtca = nullptr,
           *Ltel = nullptr, *LFax = nullptr;
    ui::DBNavigator* DBNavvevo = nullptr;
    QGroupBox* GrpKeres = nullptr;
    QLabel *Lvkkeres = nullptr, *Lnevkeres = nullptr;
    QLineEdit *EVkkeres = nullptr, *Enevkeres = nullptr;
    QPushButton *Btnuj = nullptr, *Btntorles = nullptr, *btnexcel = nullptr, *btnim = nullptr,
                *Btnbezar = nullptr;
    QProgressBar* Progolvas = nullptr;

    // Closing posts a customer being edited (a new one left empty is dropped); a refused post
    // keeps the window open.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void createControls();
    void connectControls();
    const store::Folders& currentFolders() const;
    // A typed text of a bound edit is written before a command works on the cursor.
    bool writePendingEdit();

    store::TDM& dm_;
    store::Messages& messages_;
    ui::Shell* shell_;
};

} // namespace orders
