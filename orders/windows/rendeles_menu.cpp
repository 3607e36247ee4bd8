/*
 * Connects the collection window's "Rendelés" menu entries to the open and save dialogs, the order
 * export, the floppy transfer and the collection log preview. install() registers one handler per
 * entry path, and the entry's tag tells a shared handler which list or direction it is serving.
 * The export and the transfer run inside the window's progress panel: showPanel places the panel,
 * sets its caption and range, a progress callback moves the bar, and hidePanel resets it. The
 * refresh hook then runs. Settings come from the shell when there is one, otherwise from this
 * object's public fallback fields.
 */
#include "orders/windows/rendeles_menu.h"

#include "orders/transfer.h"
#include "orders/windows/TFrmmegnyit.h"
#include "orders/windows/Tfrmmentes.h"
#include "orders/windows/window_parts.h"
#include "reports/layouts/lists.h"
#include "reports/order_summary_pdf.h"
#include "reports/printing.h"
#include "store/engine/table.h"
#include "store/messages.h"
#include "store/settings/registry.h"
#include "store/tdm.h"
#include "ui/shell.h"

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QProgressBar>
#include <QWidget>
#include <algorithm>

namespace orders {

using namespace parts;

RendelesMenu::RendelesMenu(store::TDM& dm, store::Messages& messages, ui::Shell* shell,
                           QWidget* window)
    : QObject(window), dm_(dm), messages_(messages), shell_(shell), window_(window),
      log_(std::make_unique<reports::TqrNaplo>()),
      logPrinter_(std::make_unique<reports::ReportPrinter>(log_->Qrnaplo)) {
    // Without a shell, exports carry the report library's version label unless the caller sets
    // another one.
    exportOptions.version = reports::kVersionLabel;
}

RendelesMenu::~RendelesMenu() = default;

void RendelesMenu::setProgressPanel(QFrame* panel, QGroupBox* caption, QProgressBar* bar,
                                    QWidget* upperGrid, QWidget* lowerGrid) {
    panel_ = panel;
    caption_ = caption;
    bar_ = bar;
    upper_ = upperGrid;
    lower_ = lowerGrid;
}

void RendelesMenu::install(
    const std::function<void(const std::string& path, std::function<void(int tag)>)>& setCommand) {
    setCommand("Rendelés > Megnyitás", [this](int) { MegnyitasClick(); });
    setCommand("Rendelés > Mentés", [this](int) { MentesClick(); });
    // Both entries share one handler; the tag set by the menu tells copying out (nonzero) from
    // reading in (0).
    for (const char* path : {"Rendelés > Másol (floppy)", "Rendelés > Beolvas (floppy)"}) {
        setCommand(path, [this](int tag) { Msolfloppy1Click(tag); });
    }
    for (const char* path :
         {"Rendelés > Export excel > Felső  tábla", "Rendelés > Export excel > Alsó tábla",
          "Rendelés > Küldés (E-Mail) > Felső tábla", "Rendelés > Küldés (E-Mail) > Alsó tábla"}) {
        // All four entries go to the export; the tag chooses the list and whether the result is
        // mailed.
        setCommand(path, [this](int tag) { Exportexcel1Click(tag); });
    }
    setCommand("Rendelés > Kigyűjtési napló", [this](int) { Napl1Click(); });
}

const store::Folders& RendelesMenu::currentFolders() const {
    // Uses the shell's folders while there is a shell; the public `folders` field is used only
    // without one.
    return shell_ != nullptr ? shell_->values().folders : folders;
}

OrderExportOptions RendelesMenu::currentExportOptions() const {
    if (shell_ == nullptr) {
        return exportOptions;
    }
    const store::ProgramValues& v = shell_->values();
    OrderExportOptions o;
    o.language = v.Nyelvindex;
    // Only the first character of the separator setting is used, so "; " gives ';'. An empty
    // setting falls back to ';', and an empty decimal mark to ",".
    o.listSeparator = v.Listaelvalaszto.empty() ? ';' : v.Listaelvalaszto.front();
    o.Tizedesjel = v.Tizedesjel.empty() ? "," : v.Tizedesjel;
    o.cartonCode = v.exportCartonCode;
    o.forintFormat = v.Excelformatum;
    o.exportProgram = v.exportProgram;
    o.version = v.reportVersion.empty() ? std::string(reports::kVersionLabel) : v.reportVersion;
    return o;
}

std::string RendelesMenu::currentTransferSetting() const {
    if (shell_ == nullptr) {
        return transferSetting;
    }
    // A missing registry or a failed read gives an empty setting, which the transfer takes as its
    // default folder.
    if (store::Registry* reg = shell_->Regnyitas()) {
        try {
            return reg->readString(kTransferSetting);
        } catch (const std::exception&) {
            // an unreadable value names the default folder
        }
    }
    return {};
}

// ---------------------------------------------------------------- the progress panel

void RendelesMenu::showPanel(QWidget* over, const char* caption, int maximum) {
    if (panel_ == nullptr) {
        return;
    }
    if (over != nullptr && panel_->parentWidget() != nullptr) {
        const QPoint at = over->mapTo(panel_->parentWidget(), QPoint(0, 0));
        // Centres the panel horizontally over the grid and puts it 64 pixels below the grid's top.
        // For example, a 400-pixel grid and a 200-pixel panel give an offset of 100. A panel wider
        // than the grid is clamped to the grid's left edge instead of hanging off to the left.
        panel_->move(at.x() + std::max(0, (over->width() - panel_->width()) / 2), at.y() + 64);
    }
    if (caption_) {
        caption_->setTitle(u8(caption));
    }
    if (bar_) {
        bar_->setRange(0, maximum);
        bar_->setValue(0);
    }
    panel_->show();
    panel_->raise();
    panel_->repaint();
}

void RendelesMenu::hidePanel() {
    if (panel_) {
        panel_->hide();
    }
    if (bar_) {
        // Puts the bar back to 0..100, so the next run starts from a clean range whatever the last
        // maximum was.
        bar_->setRange(0, 100);
        bar_->setValue(0);
    }
}

void RendelesMenu::doRefresh() {
    if (refresh) {
        refresh();
    }
}

// ---------------------------------------------------------------- commands

void RendelesMenu::MegnyitasClick() {
    if (Frmmegnyit) {
        Frmmegnyit->exec();
    }
    // The refresh runs even when no open dialog is set or the dialog was cancelled.
    doRefresh();
}

void RendelesMenu::MentesClick() {
    if (Frmmentes) {
        Frmmentes->exec();
    }
}

void RendelesMenu::Exportexcel1Click(int tag) {
    // every export carries the prices: "Ár látható" is ticked first
    if (shell_ != nullptr) {
        if (store::Registry* reg = shell_->Regnyitas()) {
            // Before each export, "arlat" is written as true.
            store::guarded(messages_, [reg] { reg->writeBool("arlat", true); });
        }
    }
    const OrderExportOptions options = currentExportOptions();
    const bool partial = exportListOfTag(tag) == ExportList::Partial;
    store::Table& list = partial ? dm_.Tblreszossz : dm_.tblkigyujt;
    // The panel appears over the grid of the list being exported: the upper grid for the partial
    // list, the lower grid otherwise.
    showPanel(partial ? upper_ : lower_, kExportRunning, 100);
    store::guarded(messages_, [&] {
        store::openIfClosed(list);
        exportOrder(list, tag, options, currentFolders().Utvonal, messages_, desktop,
                    [this](int percent) {
                        if (bar_) {
                            bar_->setValue(percent);
                            bar_->repaint();
                        }
                    });
    });
    hidePanel();
    doRefresh();
}

void RendelesMenu::Msolfloppy1Click(int tag) {
    if (clearFreshCollection) {
        clearFreshCollection();
    }
    const std::string setting = currentTransferSetting();
    // The maximum of 5 is only the starting range; the progress callback replaces it with the
    // transfer's own total.
    const int files = 5;
    showPanel(upper_, tag != 0 ? kCopyingOut : kReadingIn, files);
    Transfer transfer(dm_, messages_);
    transfer.progress = [this](int done, int total) {
        if (bar_) {
            bar_->setRange(0, total);
            bar_->setValue(done);
            bar_->repaint();
        }
    };
    store::guarded(messages_,
                   [&] { transfer.run(tag != 0, transferFolder(setting), setting.empty()); });
    hidePanel();
    doRefresh();
}

void RendelesMenu::Napl1Click() {
    store::guarded(messages_, [this] {
        store::openIfClosed(dm_.tblnaplo);
        log_->bind(dm_.tblnaplo);
        if (reportOutput) {
            // The hook replaces the preview and is given the report already bound to tblnaplo.
            reportOutput(log_->Qrnaplo, false);
        } else {
            logPrinter_->preview(window_);
        }
    });
}

} // namespace orders
