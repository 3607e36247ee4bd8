// The main window "Ka-vasalatok": background picture, menu, tool bar, status bar, the start-up
// work of its activations and the program-wide values other windows read.
#pragma once

#include "app/core/shell.h"
#include "ui/shell.h"

#include <QMainWindow>
#include <array>
#include <functional>
#include <map>
#include <memory>

class QAction;
class QLabel;
class QPalette;
class QProgressBar;
class QDialog;

namespace store {
class DataModuleRules;
class TDM;
} // namespace store

namespace calc {
class Collection;
class TFrmkigyujt;
class Tfrmkival;
} // namespace calc

namespace app {

// The main window owns the program values (folders, language, layout files, report texts) and
// hands them, with the settings key, to every window as the shell.
class HelpWindow;
class TFrmbeallit;

class TFrmvasalatok : public QMainWindow, public ui::Shell, public store::ProgramValues {
public:
    explicit TFrmvasalatok(store::Session& session, QWidget* parent = nullptr);
    ~TFrmvasalatok() override;

    // ---- program-wide values ----
    std::string Winnyelv;
    int Orszagkod = 36;
    std::unique_ptr<BadPartList> Bsnrhibalista;
    bool Elsoaktivalas = true;
    bool Hattercsere = false;
    std::array<bool, 6> Hasznalatjelzok{};
    std::string Uzenet;
    std::string Memolabj; // the settings dialog's footer memo
    bool priceListDelivered = false;
    bool layoutCreated = false;

    // The data module, created later in the start-up.
    void setDataModule(store::TDM* dm) { dm_ = dm; }
    store::TDM* dataModule() const { return dm_; }
    // Data entry, the collection and the collection window; "Garnitura" and "Alkatrész" work
    // once they exist.
    void setCollection(calc::Tfrmkival* dataEntry, calc::Collection* collection,
                       calc::TFrmkigyujt* window);
    calc::Tfrmkival* dataEntry() const { return kival_; }
    // The settings dialog: "Általános..." shows it, every activation ends with its apply step.
    void setSettingsDialog(TFrmbeallit* dialog);
    TFrmbeallit* settingsDialog() const { return beallit_; }
    // A command of the menu (and its tool button) comes to life: enabled, and running `run`.
    void connectCommand(const std::string& caption, std::function<void()> run);
    // The data module's rules (the type list filter follows "Oxal szűrés").
    void setRules(store::DataModuleRules* rules) { rules_ = rules; }
    calc::TFrmkigyujt* collectionWindow() const { return kigyujt_; }

    // ---- the language ----
    // The document language and the fields its part names come from: the lookups of the
    // profile sheet, the stock and the saved order lines are rebound and their handles
    // reopened, data entry's type list follows.
    void bindLanguage(int nyelv);
    // A language chosen in the settings is taken over at once: the captions, data entry's labels
    // and the grid layout files of the language.
    void reapplyLanguage();

    // ---- services ----
    // Opens the settings key "\vekkor" (without creating it); on failure tells the user.
    Registry* Regnyitas() override;
    const store::ProgramValues& values() const override { return *this; }
    // The collection window's label "Lrabat" shows whose conditions are loaded; its lists and
    // totals are repriced when discounts or fixed prices change.
    void conditionsNameChanged(const std::string& name) override;
    void pricesChanged() override;
    void Hattervaltas();
    void Profilbetoltes();
    PartUsage Alkatreszhasznalat(const std::string& bsnr);
    // Runs a dialog of the main window modally; the main window's activation follows.
    int showModal(QDialog& dialog);

    // The activation steps (every time the window becomes active again).
    void activate();

    // Shows a message box with the program's caption.
    void showMessage(const std::string& text);
    std::function<void(const std::string&)> messageSink; // for tests: replaces the box
    // The desktop's browser for an address and its program for a file (tests replace them).
    std::function<bool(const std::string& url)> openUrl;
    std::function<bool(const std::filesystem::path& file)> openFile;
    // The name of the loaded conditions read at the first activation goes to the discount
    // window too.
    std::function<void(const std::string&)> conditionsNameRead;

    // ---- the delivered price list (set by the start-up) ----
    // Offers a delivered list waiting in "preis" (friss.txt beside arlista.db): the refresh
    // dialog without "Mégse", the reading on OK. `fromGarnitura`: the "Garnitura" command's
    // offer, which also writes frissit := false.
    std::function<void(bool fromGarnitura)> offerDeliveredPriceList;
    // The progress display of the price list reading: the bar over the hidden background, the
    // light window, the red status bar and the percentage above the bar.
    void beginReadingProgress();
    void readingProgress(int percent, bool text);
    void endReadingProgress();
    QLabel* readingProgressText() const { return progressText_; }

    QAction* action(const std::string& caption) const;
    QLabel* statusPanel(int i) const { return panels_.at(static_cast<size_t>(i)); }
    QLabel* background() const { return background_; }
    QProgressBar* progressBar() const { return pbar_; }
    bool backgroundShown() const { return backgroundShown_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void createMenus();
    void createToolBar();
    void createStatusBar();
    void loadBackground(const std::filesystem::path& picture);
    void placeBackground();
    void firstActivation();
    void openSummaries();
    void Osszesitojavitas();
    void applyLanguageTable();
    void startExternal(const std::string& program);
    void osszeallitClick();
    void Egyedi1Click();
    void linkSets();
    void Adatfileelrs1Click();
    void Mentsnlkl1Click();

    // ---- the commands of main_commands.cpp ----
    void connectShellCommands();
    void Nyomtat1Click(int tag);
    void Nyomtat2Click();
    void Ment1Click();
    void KszletRendels1Click();
    void Filejavts1Click();
    void Tblaalapbellts1Click();
    void Tblkexcelexport1Click();
    void Tblkimportlsaexcelbl1Click();
    void Frissts1Click();
    void Internetcontrolteszt1Click();
    void Bezr1Click();
    // The start-up update entry written or removed as "Frissítés engedélyezés" says: at every
    // activation (`leaving` false) or on leaving the check box.
    void updateEntry(bool allowed, bool leaving);
    bool updatesAllowed();

public:
    // "Tartalom jegyzék": the help window.
    void Segtsg1Click();
    HelpWindow* helpWindow() const { return help_; }

private:
    void Nvjegy1Click();
    void ltalnos1Click();
    QAction* addCommand(class QMenu* menu, const char* caption, const char* hint = nullptr,
                        const char* shortcut = nullptr, int tag = 0);

    store::Session& session_;
    store::TDM* dm_ = nullptr;
    calc::Tfrmkival* kival_ = nullptr;
    calc::TFrmkigyujt* kigyujt_ = nullptr;
    TFrmbeallit* beallit_ = nullptr;
    HelpWindow* help_ = nullptr; // made when first asked for
    store::DataModuleRules* rules_ = nullptr;
    calc::Collection* collection_ = nullptr;
    std::unique_ptr<Registry> registry_;
    std::map<std::string, QAction*> actions_;
    std::array<QLabel*, 4> panels_{};
    QLabel* background_ = nullptr;
    class QToolBar* toolBar_ = nullptr;
    QProgressBar* pbar_ = nullptr;
    QLabel* progressText_ = nullptr;
    std::unique_ptr<QPalette> savedPalette_; // the window's colours while a reading runs
    QString savedStatusStyle_;
    bool backgroundShown_ = false;
    bool activated_ = false;
    bool inActivation_ = false;
};

} // namespace app
