// The discount window "Engedmény": the discount groups with their discounts, names and
// aliases; the loaded customer's conditions and fixed prices; saving to a customer, zeroing,
// the maker's list import and the export; the panel that creates and deletes groups; the
// general surcharge and extra discount of the settings record. The work is done by
// pricing::Conditions; this window feeds it the user's commands and shows its state.
#pragma once

#include "pricing/conditions.h"

#include <QDialog>
#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;

namespace store {
class Messages;
class TDM;
} // namespace store

namespace ui {
class Shell;
class DBGrid;
class DBEdit;
} // namespace ui

namespace pricing {

class TFrmrabat : public QDialog {
public:
    // `shell` gives the settings key (the loaded condition name "rabnev", the export target
    // "exp"), the program folder and the notices; it may be null (tests, tools).
    TFrmrabat(store::TDM& dm, store::Messages& messages, ui::Shell* shell,
              QWidget* parent = nullptr);
    ~TFrmrabat() override;

    pricing::Conditions& conditions() { return conditions_; }

    // The condition name held by the window (read from "rabnev" at start-up).
    void setConditionName(const std::string& name) { conditions_.setConditionName(name); }

    // "Beolvas" for an opened order (the open dialog of saved orders calls it): the conditions
    // and fixed prices of the current order header's customer, without the success message.
    bool loadForOrder();

    // ---- hooks (tests replace the modal dialogs) ----
    // The customer picker; unset: Tfrmrvevok, modal.
    std::function<std::optional<Customer>()> pickCustomer;
    // "Szerkeszt"; unset: TFrmfix, modal.
    std::function<void()> showFixedPrices;
    // Starts an external program ("scalc" with the exported workbook); unset: the workbook is
    // handed to the desktop.
    std::function<void(const std::string& program, const std::string& parameter)> startProgram;

    // ---- handlers ----
    void FormActivate();
    void FormClose();
    void Button1Click(); // "Sorrend"
    void CbszurClick();  // "Szűrés"
    void BitBtn4Click(); // "Beolvas"
    void BitBtn5Click(); // "Szerkeszt"
    void BitBtn2Click(); // "Nullázás"
    void BitBtn1Click(); // "OK"
    void Mentsvevhz1Click();
    void I1Click();
    void BitBtn3Click();
    void janygcsoportltrehozsa1Click();
    void BtnokClick();
    void btnmegseClick();
    void BtntorlesClick();
    void DBEdit1Click(); // either general percentage: the settings record into edit
    void DBEdit1Exit();
    void DBEdit2Exit();

    // ---- controls, under their component names ----
    QMenuBar* MainMenu1 = nullptr;
    QMenu* Engedmny1 = nullptr;
    QAction *Mentsvevhz1 = nullptr, *I1 = nullptr, *Exportlsexcelbe1 = nullptr,
            *janygcsoportltrehozsa1 = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    QGroupBox* GroupBox1 = nullptr; // "Tábla"
    QPushButton* Button1 = nullptr;
    QCheckBox* Cbszur = nullptr;
    QGroupBox* GroupBox2 = nullptr; // "Vevő engedmény"
    QPushButton* BitBtn4 = nullptr;
    QLabel* Lbnev = nullptr;
    QGroupBox* GroupBox3 = nullptr; // "Fixárak"
    QPushButton* BitBtn5 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr; // "Felár (MTZ)", "Extra engedm."
    ui::DBEdit *DBEdit1 = nullptr, *DBEdit2 = nullptr;
    QGroupBox* GroupBox4 = nullptr; // "Vevő fix ár"
    ui::DBGrid* Vevoar = nullptr;
    QGroupBox* GRPuj = nullptr; // "Új csoport rögzítése"
    QLineEdit *Ekod = nullptr, *Enev = nullptr, *Eacs = nullptr;
    QPushButton *Btnok = nullptr, *btnmegse = nullptr, *Btntorles = nullptr;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void createControls();
    void createMenu();
    void connectControls();
    void showState();
    void showPanel(bool on);
    void generalPercentExit(ui::DBEdit* edit);
    std::optional<Customer> runPicker();

    store::TDM& dm_;
    store::Messages& messages_;
    ui::Shell* shell_;
    pricing::Conditions conditions_;
    bool panelShown_ = false;
    bool closing_ = false;
};

} // namespace pricing
