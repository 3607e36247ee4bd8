// The settings dialog "Alap beállítások": article code, order summary column, customer block,
// collection log, document language, handle choices, profile with the automatic material
// switch, exchange rate, price totals, export program, list separator, footer text and the
// type list filter. Its apply step stores the options and brings every window up to date; the
// main window runs it at the end of every activation, so the windows always follow the stored
// settings.
#pragma once

#include "store/settings/settings.h"

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace store {
class DataModuleRules;
class Messages;
class TDM;
} // namespace store

namespace calc {
class TFrmkigyujt;
class Tfrmkival;
} // namespace calc

namespace ui {
class DBEdit;
class DBLookupComboBox;
class RadioGroup;
class StatusBar;
} // namespace ui

namespace app {

class TFrmvasalatok;

class TFrmbeallit : public QDialog {
public:
    TFrmbeallit(store::TDM& dm, store::Messages& messages, QWidget* parent = nullptr);
    ~TFrmbeallit() override;

    // The windows the apply step brings up to date; any of them may be missing.
    TFrmvasalatok* mainWindow = nullptr;
    calc::Tfrmkival* dataEntry = nullptr;
    calc::TFrmkigyujt* collectionWindow = nullptr;
    store::DataModuleRules* rules = nullptr;
    // Leaving "Frissítés engedélyezés" writes or removes the start-up update entry; unset
    // while the program has no update.
    std::function<void(bool wanted)> updateEntry;

    // ---- values kept between the operations ----
    std::string Listaelvalaszto = ";";
    std::string Arformatum;
    std::string Excelformatum;
    bool Nyelvvaltas = false;
    int32_t Mentettprofil = 0;
    bool Mentettauto = false;
    // "Ár látható" of the maintenance dialog, which the apply step stores as "arlat".
    bool Carlat = false;

    // The options as the controls hold them, and back into the controls.
    store::SettingsChoices choices() const;
    void setChoices(const store::SettingsChoices& c);

    // The footer text "Lábjegyzet", line by line.
    void setFooter(const std::vector<std::string>& lines);

    // ---- operations ----
    void FormActivate();
    // "Alkalmaz", and the end of every activation of the main window.
    void btnconvertaClick();
    // "Mégse".
    void BitBtn2Click();
    // A profile chosen in the list.
    void DBLookupComboBox2Click();
    void CbhebelClick();

    // ---- controls, under their component names ----
    ui::RadioGroup *Rgpforma = nullptr, *rgpsuly = nullptr, *rgpnyelv = nullptr, *Rgpexp = nullptr,
                   *rgpsep = nullptr;
    QCheckBox *Cbvevo = nullptr, *cbnaplo = nullptr, *Cbexport = nullptr, *cbUpdate = nullptr;
    QCheckBox *Cbhebel = nullptr, *cbauot = nullptr, *cbar = nullptr, *cbr720 = nullptr;
    QRadioButton *Rb1 = nullptr, *Rb2 = nullptr;
    ui::DBLookupComboBox* DBLookupComboBox2 = nullptr;
    QLineEdit* EDM = nullptr;
    ui::DBEdit* Dbarf = nullptr;
    QPlainTextEdit* Memolabj = nullptr;
    QLineEdit* Eatvitel = nullptr; // the transfer folder, in place of drive A:
    QPushButton* Btnatvitel = nullptr;
    QPushButton *BtnAlkalmaz = nullptr, *BitBtn2 = nullptr;
    ui::StatusBar* StatusBar1 = nullptr;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void createControls();
    void connectControls();
    // the steps of the apply
    void storeOptions();
    void applyLanguage();
    void applyFooter();
    void applyForintFormats();
    void loadFooter();

    store::TDM& dm_;
    store::Messages& messages_;
};

} // namespace app
