// The maintenance dialog "Karbantartás": one page control with the tabs "Típus", "&Garnitur",
// "&Modul", "&Törzsadat", "Modul&név" and "Profil", and a status bar of three panels (the hint of
// the control last entered, the price list's row count). The work is master::Maintenance; this
// dialog holds the controls, binds them to the data module's handles and feeds the commands.
#pragma once

#include "master/maintenance.h"

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace store {
class Messages;
class TDM;
class DataModuleRules;
} // namespace store

namespace ui {
class Shell;
class DBGrid;
class DBEdit;
class DBLookupComboBox;
class DBNavigator;
class RadioGroup;
class StatusBar;
} // namespace ui

namespace master {

class TFrmRendezes;
class Tfrmgmasol;
class Tfrmmasolmod;

namespace karb {
class KeyRule;
}

class TPDlkarbantart : public QDialog {
public:
    // `shell` gives the settings key (the stored profile is loaded when the dialog closes); it
    // may be null (tests).
    TPDlkarbantart(store::TDM& dm, store::DataModuleRules& rules, store::Messages& messages,
                   ui::Shell* shell, QWidget* parent = nullptr);
    ~TPDlkarbantart() override;

    master::Maintenance& maintenance() { return maintenance_; }

    // ---- hooks the shell sets ----
    // The settings dialog's apply step (its form choice on the first entry), run on closing.
    std::function<void()>& applySettings() { return maintenance_.applySettings; }
    // "Ár látható": the settings dialog's value, read when the dialog opens and written when the
    // box changes; while unset the box keeps its own state.
    std::function<bool()> priceVisible;
    std::function<void(bool)> setPriceVisible;
    // "&Profil adatlap" (the profile data sheet, editable), "&Idegen alk." (the foreign parts)
    // and "Árvaltoztatás" (raising and lowering prices); their buttons stay disabled while unset.
    std::function<void()> showProfileSheet;
    std::function<void()> showForeignParts;
    std::function<void()> showPriceChange;
    // The price list's file commands: "&Export Excel", "&Import Excel", "Export csv", "Ár
    // frissít" (with "Á.csop frisités árral") and "Súly frissít"; each returns whether it was
    // done. Their buttons stay disabled while unset; a refresh that was done keeps its button
    // disabled for the rest of the run.
    std::function<bool()> exportPriceWorkbook;
    std::function<bool()> importPriceWorkbook;
    std::function<bool()> exportPriceCsv;
    std::function<bool(bool groups)> refreshPrices;
    std::function<bool()> refreshWeights;
    // The tools; made by the dialog when not given.
    Tfrmgmasol* Frmgmasol = nullptr;
    Tfrmmasolmod* Frmmasolmod = nullptr;
    TFrmRendezes* FrmRendezes = nullptr;

    // ---- handlers ----
    void FormActivate();
    void FormClose();
    void BezarClick();
    void Change();             // type, hinge kind or material of the set changed
    void refreshPriceFilter(); // the price list's filter and row count
    void CbszuresaClick();
    void BitBtn5Click();  // "Másol"
    void BitBtn14Click(); // "Modul másolás"
    void BtnsorszClick(); // "Sorszám rendezés"
    void btnarcstorlClick();
    void BtncontrolClick();

    // ---- controls, under their component names ----
    QTabWidget* PgCkarbantart = nullptr;
    QWidget *TabTipus = nullptr, *Tabgarnitur = nullptr, *Tabmodul = nullptr, *TabTorzs = nullptr,
            *Tabmodnev = nullptr, *Tabprofil = nullptr;
    ui::StatusBar* StbGar = nullptr;
    std::vector<QPushButton*> Bezar; // the "&Bezár" buttons of the tabs

    // "Típus"
    QLabel* LbTipfejl = nullptr;
    ui::DBGrid* DBGridTipus = nullptr;
    ui::DBNavigator* DBNavTipus = nullptr;
    QPushButton *Btnsorsz = nullptr, *Import = nullptr;

    // "&Garnitur"
    ui::DBLookupComboBox* DBLCtip = nullptr;
    QComboBox *Cbanyag = nullptr, *Cbpant = nullptr;
    ui::DBGrid* DBGridMod = nullptr;
    QGroupBox* GrbGarnitura = nullptr; // "Garnitura felépítése"
    ui::DBLookupComboBox* DBLCMnev = nullptr;
    QLineEdit *Emodulneve = nullptr, *Emodulkod2 = nullptr;
    QComboBox* Cmbm_fugg = nullptr;
    ui::DBEdit* DBEMdb = nullptr;
    QComboBox* cmbgetriebe = nullptr;
    QPushButton *BtnInsert = nullptr, *BitBtn5 = nullptr, *Btngimp = nullptr;
    ui::DBNavigator* DBNavGar = nullptr;

    // "&Modul"
    ui::DBLookupComboBox* DBlCmodulnev = nullptr;
    ui::DBEdit* DBEMkod = nullptr;
    QLineEdit *ekeres = nullptr, *Emodulkod = nullptr;
    ui::DBGrid* DBGridModul = nullptr;
    QWidget* PnAlk = nullptr;
    ui::DBEdit *DBEBSNR = nullptr, *DBEdit6 = nullptr, *DBEMin = nullptr, *DBEMax = nullptr,
               *DBEDb = nullptr, *DBEdit5 = nullptr, *DBEdit7 = nullptr;
    ui::DBLookupComboBox *DBlCSzin = nullptr, *DBLCNyitas = nullptr;
    QLineEdit *MEkeres = nullptr, *MEbsnr2 = nullptr;
    QPushButton *BtnElfogad = nullptr, *Button1 = nullptr;
    QPushButton *BtnInsertAlk = nullptr, *BtnTorolAlk = nullptr, *BitBtn14 = nullptr,
                *BitBtn19 = nullptr;
    ui::DBNavigator* DBNavModul = nullptr;

    // "&Törzsadat"
    ui::DBGrid* DBGridTorzs = nullptr;
    ui::DBNavigator* DBNavAr = nullptr;
    QLineEdit *MEBSNR = nullptr, *MEcikkszam = nullptr, *MaskEdit1 = nullptr;
    QLineEdit *EACSOP = nullptr, *EAcs = nullptr;
    QCheckBox *Cbszures = nullptr, *Cbszuresa = nullptr, *cbrakerd = nullptr, *Carlat = nullptr;
    QPushButton *btnarcstorl = nullptr, *Btncontrol = nullptr, *BitBtn9 = nullptr,
                *Btnvalt = nullptr;
    QPushButton *BitBtn10 = nullptr, *BitBtn15 = nullptr, *BitBtn16 = nullptr, *BitBtn17 = nullptr,
                *Btnsuly = nullptr;
    QCheckBox* Ccsop = nullptr;

    // "Modul&név"
    ui::DBGrid* DBGridMnev = nullptr;
    ui::DBNavigator* DBNavMnev = nullptr;
    ui::RadioGroup* Rgprend = nullptr;
    QPushButton* BitBtn18 = nullptr;

    // "Profil"
    ui::DBGrid* DBGrid2 = nullptr;
    ui::DBEdit *DBEdit8 = nullptr, *DBEdit9 = nullptr;
    ui::DBNavigator* DBNavigator1 = nullptr;
    QPushButton *btnuj = nullptr, *Btnalktorol = nullptr, *BitBtn8 = nullptr;
    QLineEdit* uj = nullptr;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // the tabs (karbantart_sets.cpp, karbantart_tables.cpp)
    QWidget* createTypeTab();
    QWidget* createSetTab();
    QWidget* createModuleTab();
    QWidget* createPriceTab();
    QWidget* createNameTab();
    QWidget* createProfileTab();
    void connectSetTab();
    void connectModuleTab();
    void connectPriceTab();
    void connectTableTabs();
    QPushButton* closeButton(QWidget* tab, bool cancel = false);
    ui::DBNavigator* navigator(QWidget* parent, const char* name, std::vector<int> buttons);

    // the shared handlers
    void DBNarlistaEnter(QWidget* entered);
    void tabChanged(int index);
    void showSetRow(int meretkod);
    void showGear(const std::string& twoDigits);
    void clearFilterBoxes();
    bool run(const std::function<void()>& fn);

    store::TDM& dm_;
    store::DataModuleRules& rules_;
    store::Messages& messages_;
    ui::Shell* shell_;
    master::Maintenance maintenance_;
    karb::KeyRule* keys_ = nullptr;
    std::unique_ptr<Tfrmgmasol> ownSetCopy_;
    std::unique_ptr<Tfrmmasolmod> ownModuleCopy_;
    std::unique_ptr<TFrmRendezes> ownSort_;
    QMetaObject::Connection focusConnection_;
    int lastTab_ = -1;
    bool pricesRefreshed_ = false, weightsRefreshed_ = false;
    bool syncing_ = false;
    bool closing_ = false;
};

} // namespace master
