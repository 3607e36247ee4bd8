// The profile data sheet window "Profil adatlap": the sheet of the chosen profile (the part each
// reference part is replaced by), a part search by order number, new profiles, copying a sheet,
// the profile names dialog, the where-used search, printing and the import of the sheets. Opened
// to look only (`Csakolvas`) or, through the password, to edit. The work is calc::ProfileSheets.
#pragma once

#include "calc/profiles.h"
#include "reports/layouts/lists.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace reports {
class ReportPrinter;
}

namespace ui {
class Shell;
class DBEdit;
class DBGrid;
class DBLookupComboBox;
class DBNavigator;
} // namespace ui

namespace calc {

class TFrmprofilneve;

class TFrmprofil : public QDialog {
public:
    TFrmprofil(store::TDM& dm, store::Messages& messages, ui::Shell* shell,
               QWidget* parent = nullptr);
    ~TFrmprofil() override;

    calc::ProfileSheets& sheets() { return sheets_; }
    // Look only (true) or edit (false); set before showing.
    bool& Csakolvas() { return sheets_.Csakolvas; }

    // Replaces the printer and the preview (tests).
    std::function<bool(reports::engine::Report&, bool print)> reportOutput;
    // Where "Mentés" saves the where-used list; unset: a save dialog asks.
    std::function<std::optional<std::string>()> chooseSaveFile;

    // ---- handlers ----
    void FormActivate();
    void BtnLetrehozClick();    // "&Létrehoz"
    void BtnTorolClick();       // "Töröl/névmodosítás": the names dialog
    void BtnMasolClick();       // "Másol": the copy panel
    void BtnMasolOkClick();     // the copy panel's "Másol"
    void BtnProfilfuggoClick(); // "Profilfüggő alkatrészek": the search panel
    void BtnKeresClick();       // the search panel's "Keres"
    bool BtnMentesClick();      // the search panel's "Mentés"
    void BtnImportClick();      // "Import"
    void BtnNyomtatClick();     // "Nyomtat"
    void BtnBeszurClick();      // "Beszúr"

    // ---- controls ----
    ui::DBLookupComboBox* DBLookupComboBox1 = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    ui::DBEdit *DBEArtikel2 = nullptr, *DBEartikel = nullptr;
    ui::DBNavigator* DBNavigator1 = nullptr;
    QPushButton *BtnNyomtat = nullptr, *BtnMasol = nullptr, *BtnProfilfuggo = nullptr,
                *BtnImport = nullptr;
    QLineEdit *Meartikel = nullptr, *EBsnr = nullptr, *ENev = nullptr;
    QPushButton* BtnBeszur = nullptr;
    QGroupBox* GrbProfil = nullptr;
    QLineEdit* Eprofilnev = nullptr;
    QPushButton *BtnLetrehoz = nullptr, *BtnTorol = nullptr, *BtnBezar = nullptr;
    // the copy panel
    QGroupBox* PnMasol = nullptr;
    QComboBox* CbForras = nullptr;
    ui::DBLookupComboBox* DBLCCel = nullptr;
    QPushButton *BtnMasolOk = nullptr, *BtnMasolMegse = nullptr;
    // the search panel
    QGroupBox* PnKeres = nullptr;
    QListWidget* ListBox1 = nullptr;
    QLineEdit* MPkeres = nullptr;
    QPushButton *BtnKeres = nullptr, *BtnMentes = nullptr, *BtnKeresMegse = nullptr;
    QLabel *Shape1 = nullptr, *Shape2 = nullptr;

    TFrmprofilneve* namesDialog() const { return names_.get(); }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void createControls();
    void connectControls();
    void enableFor(bool editing);
    void showPanel(QGroupBox* panel, bool on);
    void fillSources();
    void blink();
    bool run(const std::function<void()>& fn);

    store::TDM& dm_;
    store::Messages& messages_;
    ui::Shell* shell_;
    calc::ProfileSheets sheets_;
    reports::TQrprofil report_;
    std::unique_ptr<reports::ReportPrinter> printer_;
    std::unique_ptr<TFrmprofilneve> names_;
    std::optional<bool> namesFiltered_;
    bool blinkState_ = false;
};

// "Profilnév": the profile names, edited in place; "Töröl" deletes a profile with its sheet.
class TFrmprofilneve : public QDialog {
public:
    TFrmprofilneve(calc::ProfileSheets& sheets, store::TDM& dm, store::Messages& messages,
                   QWidget* parent = nullptr);
    ~TFrmprofilneve() override;

    void BtnToroltClick(); // "Töröl"

    ui::DBGrid* DBGrid1 = nullptr;
    ui::DBNavigator* DBNavigator1 = nullptr;
    QPushButton *BtnTorol = nullptr, *BtnBezar = nullptr;

private:
    calc::ProfileSheets& sheets_;
    store::TDM& dm_;
    store::Messages& messages_;
};

} // namespace calc
