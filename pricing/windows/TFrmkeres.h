// The part search "Keresés\Ár": the price list in a read-only grid, searched while typing by
// article code, old order number or name, with the current part's codes, packing units, weight
// and discount group below; "Ok" writes the part into the summary the caller named (or only
// looks it up), and leaving the dialog puts the article code on the clipboard. The search
// itself is pricing::PartSearch.
#pragma once

#include "pricing/part_search.h"

#include <QDialog>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;

namespace ui {
class DBEdit;
class DBGrid;
class DBNavigator;
class RadioGroup;
class Shell;
class StatusBar;
} // namespace ui

namespace pricing {

class TFrmkeres : public QDialog {
public:
    TFrmkeres(store::TDM& dm, store::Messages& messages, ui::Shell* shell = nullptr,
              QWidget* parent = nullptr);
    ~TFrmkeres() override;

    PartSearch& search() { return search_; }

    // "Ár látható" of the settings: the grid's price columns are shown only while it gives
    // true; unset: shown.
    std::function<bool()> pricesVisible;

    // Shows the dialog for a caller: the collection window's lists (the list's row is put into
    // edit, or a new one inserted) or the main window's look-up.
    int showFromList(SearchMode mode, bool insert);
    int showLookUp();

    // ---- handlers ----
    void FormActivate();
    void MEBSNREnter();
    void MeartikelEnter();
    void MneveEnter();
    void EBSNRChange();
    void ECikkChange();
    void MneveChange();
    void BtnOkClick();
    void BtnMegsemClick();
    void choosePreferred(SearchField f);

    // ---- controls, under their component names ----
    QLineEdit *MEBSNR = nullptr, *Meartikel = nullptr, *Mneve = nullptr;
    ui::DBGrid* DGridAr = nullptr;
    ui::DBNavigator* DBNkeres = nullptr;
    ui::DBEdit *DBEdit1 = nullptr, *DBEdit2 = nullptr, *DBEdit3 = nullptr, *DBEdit4 = nullptr,
               *DBEdit5 = nullptr, *DBEdit8 = nullptr;
    ui::RadioGroup* rgbeszur = nullptr;
    ui::StatusBar* stbar = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr;
    QMenuBar* MainMenu = nullptr;
    QAction *BSNR1 = nullptr, *Artikel1 = nullptr, *Megnevezes1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void reject() override;

private:
    void createControls();
    void applyTabOrder(SearchField first);
    void showRecordNumber();
    void rememberCodes(bool bsnr, bool bsnr2);
    void copyToClipboard();
    int Nyelvindex() const;
    store::Registry* registry() const;

    store::TDM& dm_;
    store::Messages& messages_;
    ui::Shell* shell_;
    PartSearch search_;
    bool typing_ = false; // a field's text set by the program, not typed
};

} // namespace pricing
