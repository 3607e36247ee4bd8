// The main window's commands of the order summary's printing, of the "Rendszer" menu (backup,
// restore, repair, layout reset, table exchange, update), of "Internet control teszt" and of
// "Mentéssel", and the start-up update entry. The work is done by app/core; here are the
// wiring, the desktop hand-off and the closing of the program where a command ends it.
#include "app/TFrmbeallit.h"
#include "app/TFrmvasalatok.h"
#include "app/core/backup.h"
#include "app/core/table_exchange.h"
#include "app/core/update.h"
#include "calc/windows/TFrmkigyujt.h"
#include "store/settings/settings.h"
#include "ui/qt_messages.h"

#include <QAction>
#include <QDesktopServices>
#include <QUrl>

namespace app {

namespace fs = std::filesystem;

void TFrmvasalatok::connectShellCommands() {
    const std::pair<const char*, void (TFrmvasalatok::*)()> commands[] = {
        {"Nyomtató..", &TFrmvasalatok::Nyomtat2Click},
        {"Biztonsági mentés", &TFrmvasalatok::Ment1Click},
        {"Készlet/Rendelés", &TFrmvasalatok::KszletRendels1Click},
        {"Összesítő táblák", &TFrmvasalatok::Filejavts1Click},
        {"Tábla alapbeállítás", &TFrmvasalatok::Tblaalapbellts1Click},
        {"Táblák exportálása excelbe", &TFrmvasalatok::Tblkexcelexport1Click},
        {"Táblák importálása excelböl", &TFrmvasalatok::Tblkimportlsaexcelbl1Click},
        {"Frissítés (Internet)...", &TFrmvasalatok::Frissts1Click},
        {"Internet control teszt", &TFrmvasalatok::Internetcontrolteszt1Click},
        {"Mentéssel", &TFrmvasalatok::Bezr1Click},
    };
    for (const auto& [caption, handler] : commands) {
        connectCommand(caption, [this, handler = handler] { (this->*handler)(); });
    }
    // "Nyomtat" prints (tag 1), "Megtekint" previews (tag 2)
    for (const char* caption : {"Nyomtat", "Megtekint"}) {
        if (QAction* a = action(caption)) {
            connectCommand(caption, [this, a] { Nyomtat1Click(a->data().toInt()); });
        }
    }
    openUrl = [](const std::string& url) {
        return QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
    };
    openFile = [](const fs::path& file) {
        return QDesktopServices::openUrl(
            QUrl::fromLocalFile(QString::fromStdString(file.string())));
    };
}

// ---------------------------------------------------------------- the order summary

void TFrmvasalatok::Nyomtat1Click(int tag) {
    if (kigyujt_) {
        kigyujt_->printOrderSummary(tag == 1);
    }
}

void TFrmvasalatok::Nyomtat2Click() {
    if (kigyujt_) {
        kigyujt_->printerSetup();
    }
}

// ---------------------------------------------------------------- backup, restore, repair

void TFrmvasalatok::Ment1Click() {
    if (dm_) {
        app::Ment1Click(*dm_, ui::defaultMessages(), *this);
    }
}

void TFrmvasalatok::KszletRendels1Click() {
    if (dm_) {
        app::KszletRendels1Click(*dm_, ui::defaultMessages(), *this);
    }
}

void TFrmvasalatok::Filejavts1Click() {
    if (dm_) {
        app::Filejavts1Click(*dm_, ui::defaultMessages(), *this);
    }
}

void TFrmvasalatok::Tblaalapbellts1Click() {
    // the next start saves the built-in columns and uses them again
    removeLayoutFiles(layoutFiles);
    close();
}

void TFrmvasalatok::Bezr1Click() {
    // a backup that failed was told; the program stays, with the data and the last backup
    // as they were, until the user closes it once more
    if (dm_ && !Mentesmasolas(*dm_, ui::defaultMessages(), *this, CopyDirection::ToBackup)) {
        return;
    }
    close();
}

// ---------------------------------------------------------------- table exchange

void TFrmvasalatok::Tblkexcelexport1Click() {
    if (dm_) {
        app::Tblkexcelexport1Click(*dm_, ui::defaultMessages(), *this);
    }
}

void TFrmvasalatok::Tblkimportlsaexcelbl1Click() {
    if (dm_) {
        app::Tblkimportlsaexcelbl1Click(*dm_, ui::defaultMessages(), *this);
    }
}

// ---------------------------------------------------------------- update

void TFrmvasalatok::Frissts1Click() {
    if (app::Frissts1Click(ui::defaultMessages(), folders.Utvonal,
                           readUpdateSettings(folders.Utvonal), openUrl)) {
        close();
    }
}

void TFrmvasalatok::Internetcontrolteszt1Click() {
    app::Internetcontrolteszt1Click(ui::defaultMessages(), folders.Utvonal,
                                    readUpdateSettings(folders.Utvonal), openFile);
}

bool TFrmvasalatok::updatesAllowed() {
    if (beallit_) {
        return beallit_->choices().update;
    }
    Registry* reg = Regnyitas();
    bool allowed = true; // the setting's default
    if (reg) {
        store::readInto(*reg, "update", allowed);
    }
    return allowed;
}

void TFrmvasalatok::updateEntry(bool allowed, bool leaving) {
    const UpdateSettings s = readUpdateSettings(folders.Utvonal);
    const std::string updater = updaterProgram(folders.Utvonal, s);
    // an entry is kept only while there is an updater for it to run
    const bool wanted = allowed && updaterAvailable(updater);
    if (leaving) {
        updateEntryOnLeave(wanted, autostartFolder(), updater);
    } else {
        updateEntryAtActivation(wanted, autostartFolder(), updater);
    }
}

} // namespace app
