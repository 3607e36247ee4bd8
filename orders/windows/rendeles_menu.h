// The collection window's "Rendelés" commands of this subsystem: "Megnyitás" and "Mentés"
// (the open and save dialogs), "Export excel" and "Küldés (E-Mail)" (the order export, with the
// window's progress panel over the exported list), "Másol (floppy)" and "Beolvas (floppy)"
// (the transfer folder of the settings) and "Kigyűjtési napló" (the collection log's preview).
// The collection window is not known here: install() brings its menu entries to life through
// its setCommand, and the few things of the window the commands use are handed over as widgets
// and hooks.
#pragma once

#include "orders/order_export.h"
#include "store/settings/program.h"

#include <QObject>
#include <functional>
#include <memory>
#include <string>

class QFrame;
class QGroupBox;
class QProgressBar;
class QWidget;

namespace reports {
class ReportPrinter;
class TqrNaplo;
namespace engine {
class Report;
}
} // namespace reports

namespace store {
class Messages;
class TDM;
namespace sheet {
class Desktop;
}
} // namespace store

namespace ui {
class Shell;
}

namespace orders {

class TFrmmegnyit;
class Tfrmmentes;

class RendelesMenu : public QObject {
public:
    // `window` is the collection window: the dialogs and the preview are shown over it.
    RendelesMenu(store::TDM& dm, store::Messages& messages, ui::Shell* shell, QWidget* window);
    ~RendelesMenu() override;

    // ---- what the shell connects ----
    // The dialogs of "Megnyitás" and "Mentés".
    TFrmmegnyit* Frmmegnyit = nullptr;
    Tfrmmentes* Frmmentes = nullptr;
    // The collection window's progress panel and its two lists' grids.
    void setProgressPanel(QFrame* panel, QGroupBox* caption, QProgressBar* bar, QWidget* upperGrid,
                          QWidget* lowerGrid);
    // The collection window's button refresh with the focus (after opening, exporting and a
    // transfer).
    std::function<void()> refresh;
    // The lists no longer hold a fresh collection (the collection window's Ujkigyujtes).
    std::function<void()> clearFreshCollection;
    // Replaces the preview window (tests): gets the bound report; returns whether it was shown.
    std::function<bool(reports::engine::Report&, bool print)> reportOutput;
    // Where workbooks and mails go; null: this computer's desktop.
    store::sheet::Desktop* desktop = nullptr;
    // Used while there is no shell: the folders, the export settings and the transfer folder
    // setting.
    store::Folders folders;
    OrderExportOptions exportOptions;
    std::string transferSetting;

    // Brings the entries to life: `setCommand` is the collection window's.
    void install(const std::function<void(const std::string& path, std::function<void(int tag)>)>&
                     setCommand);

    // ---- commands ----
    void MegnyitasClick();
    void MentesClick();
    // "Export excel" > "Felső  tábla" (1), "Alsó tábla" (0); "Küldés (E-Mail)" > "Felső tábla"
    // (3), "Alsó tábla" (4).
    void Exportexcel1Click(int tag);
    // "Másol (floppy)" (1), "Beolvas (floppy)" (0).
    void Msolfloppy1Click(int tag);
    void Napl1Click();

    // The export settings as the settings dialog applied them.
    OrderExportOptions currentExportOptions() const;
    // The transfer folder setting (empty: the default folder).
    std::string currentTransferSetting() const;

private:
    void showPanel(QWidget* over, const char* caption, int maximum);
    void hidePanel();
    void doRefresh();
    const store::Folders& currentFolders() const;

    store::TDM& dm_;
    store::Messages& messages_;
    ui::Shell* shell_;
    QWidget* window_;
    QFrame* panel_ = nullptr;
    QGroupBox* caption_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QWidget* upper_ = nullptr;
    QWidget* lower_ = nullptr;
    std::unique_ptr<reports::TqrNaplo> log_;
    std::unique_ptr<reports::ReportPrinter> logPrinter_;
};

} // namespace orders
