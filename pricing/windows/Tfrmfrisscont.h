// The refresh dialog "Törzsadat frissítés": which master-data columns a delivered price list
// may overwrite, OK and "Mégse"; and "Változások...", which shows what OK would change before
// anything is changed (window TFrmvaltozasok).
#pragma once

#include "pricing/pricelist_reading.h"

#include <QDialog>
#include <array>
#include <filesystem>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;

namespace store {
class Messages;
} // namespace store

namespace pricing {

class TFrmvaltozasok;

class Tfrmfrisscont : public QDialog {
public:
    explicit Tfrmfrisscont(store::Messages& messages, QWidget* parent = nullptr);
    ~Tfrmfrisscont() override;

    // The choices as the boxes stand.
    RefreshChoices choices() const;
    void setChoices(const RefreshChoices& c);
    // "Mégse" disabled: the offer of a delivered list at start-up. It stays so for the rest of
    // the program run.
    void disableCancel();

    // What OK would change, computed by the shell with the boxes' choices; unset: the button
    // is disabled.
    std::function<ReadingResult(const RefreshChoices&)> computePreview;
    // Where the preview's list is exported ("text\valtozasok.csv").
    std::filesystem::path previewExportFile;

    // "Változások...": the preview window with the changes.
    void BtnvaltozasClick();
    TFrmvaltozasok* preview() const { return preview_; }

    // ---- controls, under their component names ----
    QCheckBox *Cbm = nullptr, *Cbn = nullptr, *cbs = nullptr, *cbr = nullptr, *cbpe = nullptr,
              *cbar = nullptr, *Cbfix = nullptr, *Cbsuly = nullptr, *Cbacs = nullptr,
              *Cbfpreis = nullptr, *Cbujcikk = nullptr, *Cbstatus = nullptr;
    QPushButton* BitBtn1 = nullptr;     // OK
    QPushButton* BitBtn2 = nullptr;     // "Mégse"
    QPushButton* Btnvaltozas = nullptr; // "Változások..."

    // Escape and the window's close button cancel as "Mégse" does, and not while it is disabled.
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QCheckBox* box(bool RefreshChoices::*member) const;
    void cbarClick();

    store::Messages& messages_;
    std::array<QCheckBox*, 12> boxes_{};
    TFrmvaltozasok* preview_ = nullptr;
};

// The preview of a reading: the counts per kind of change first, then the rows (kind, part,
// field, old, new, % for prices), exportable as CSV.
class TFrmvaltozasok : public QDialog {
public:
    TFrmvaltozasok(store::Messages& messages, QWidget* parent = nullptr);

    void setChanges(const ReadingResult& result, const std::filesystem::path& exportFile);
    // "Export csv": the rows as the CSV of previewLines.
    void BtnexportClick();

    QLabel* Lbosszesit = nullptr;  // the counts
    QTableView* DBGrid1 = nullptr; // the rows
    QPushButton* Btnexport = nullptr;
    QPushButton* BitBtn1 = nullptr; // "Bezár"

private:
    class Model;
    store::Messages& messages_;
    Model* model_ = nullptr;
    ReadingResult result_;
    std::filesystem::path exportFile_;
};

} // namespace pricing
