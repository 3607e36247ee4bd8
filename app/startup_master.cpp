// The master data windows in the program: the maintenance dialog with its tools, the profile
// data sheet and the profile change dialog, and the print selections of the module and set
// lists; made in their places of the creation order and wired to the main window's menu, the
// password, the settings dialog and the collection window.
#include "app/TFrmbeallit.h"
#include "app/TFrmvasalatok.h"
#include "app/TPasswordDlg.h"
#include "app/startup.h"
#include "calc/collection.h"
#include "calc/profiles.h"
#include "calc/windows/TFrmkigyujt.h"
#include "calc/windows/TFrmprofil.h"
#include "calc/windows/Tfrmconvertal.h"
#include "master/maintenance.h"
#include "master/windows/TFrmRendezes.h"
#include "master/windows/TPDlkarbantart.h"
#include "master/windows/Tfrmgmasol.h"
#include "master/windows/Tfrmmasolmod.h"
#include "master/windows/report_dialogs.h"
#include "store/rules/dm_rules.h"
#include "store/tdm.h"
#include "ui/qt_messages.h"
#include "ui/radio_group.h"

#include <QLineEdit>

namespace app {

bool Startup::createMasterWindow(const std::string& cls) {
    store::Messages& messages = ui::defaultMessages();
    TFrmvasalatok* shell = main_.get();
    if (cls == "Tfrmmasolmod") {
        ensureDataModule();
        masolmod_ = std::make_unique<master::Tfrmmasolmod>(*dm_, messages, shell, shell);
    } else if (cls == "TFrmRendezes") {
        ensureDataModule();
        rendezes_ = std::make_unique<master::TFrmRendezes>(*dm_, messages, shell, shell);
    } else if (cls == "TFrmprofil") {
        ensureDataModule();
        profil_ = std::make_unique<calc::TFrmprofil>(*dm_, messages, shell, shell);
    } else if (cls == "TFrmprofilneve") {
        return profil_ != nullptr; // made with the profile data sheet, whose names it edits
    } else if (cls == "TPDlkarbantart") {
        ensureDataModule();
        karbantart_ =
            std::make_unique<master::TPDlkarbantart>(*dm_, *rules_, messages, shell, shell);
    } else if (cls == "Tfrmgmasol") {
        ensureDataModule();
        gmasol_ = std::make_unique<master::Tfrmgmasol>(*dm_, *rules_, messages, shell, shell);
    } else if (cls == "Tfrmmodulnyomtat") {
        ensureDataModule();
        modulnyomtat_ = std::make_unique<master::Tfrmmodulnyomtat>(*dm_, messages, shell, shell);
    } else if (cls == "TFrmgarnitur") {
        ensureDataModule();
        garnitur_ = std::make_unique<master::TFrmgarnitur>(*dm_, messages, shell, shell);
    } else if (cls == "Tfrmconvertal") {
        ensureDataModule();
        convertal_ = std::make_unique<calc::Tfrmconvertal>(*dm_, *rules_, messages, shell, shell);
    } else {
        return false;
    }
    return true;
}

void Startup::wireMasterData() {
    if (karbantart_) {
        karbantart_->Frmgmasol = gmasol_.get();
        karbantart_->Frmmasolmod = masolmod_.get();
        karbantart_->FrmRendezes = rendezes_.get();
        // closing the dialog applies the settings with the article code on its first entry
        karbantart_->applySettings() = [this] {
            if (beallit_) {
                beallit_->Rgpforma->setItemIndex(0);
                beallit_->btnconvertaClick();
            }
        };
        karbantart_->priceVisible = [this] { return beallit_ && beallit_->Carlat; };
        karbantart_->setPriceVisible = [this](bool on) {
            if (beallit_) {
                beallit_->Carlat = on;
            }
        };
        if (profil_) {
            karbantart_->showProfileSheet = [this] {
                profil_->Csakolvas() = false;
                profil_->exec();
            };
        }
        password_->openMaintenance = [this] { karbantart_->exec(); };
        main_->connectCommand("Dirurar...", [this] { Karbantart1Click(1); });
    }
    if (profil_) {
        // after editing, the stored profile's sheet goes into the converter again
        password_->openProfileSheet = [this] {
            profil_->Csakolvas() = false;
            profil_->exec();
            calc::reloadStoredProfile(*dm_, ui::defaultMessages(), main_->Regnyitas());
        };
        main_->connectCommand("Profil adatlap", [this] { Karbantart1Click(2); });
        main_->connectCommand("Profil adatlap megtekint", [this] { Profiladatlap1Click(); });
    }
    if (modulnyomtat_) {
        main_->connectCommand("Modul", [this] { main_->showModal(*modulnyomtat_); });
    }
    if (garnitur_) {
        main_->connectCommand("Nyomtat/Garnitura", [this] { main_->showModal(*garnitur_); });
    }
    if (convertal_ && kigyujt_) {
        convertal_->change().collection = collection_.get();
        // the collection window's profile change buttons: the list of the button, the window's
        // material
        kigyujt_->showProfileChange = [this] {
            calc::ProfileChange& c = convertal_->change();
            convertal_->mode = kigyujt_->Valtasmod;
            c.Kigyujtesbol = true;
            c.Anyagindex = rules_->state.materialIndex;
            convertal_->prepare();
            convertal_->exec();
        };
    }
}

void Startup::Karbantart1Click(int tag) {
    if (!password_ || !dm_) {
        return;
    }
    password_->tag = tag;
    store::guarded(ui::defaultMessages(), [this] { master::Maintenance::prepareOpening(*dm_); });
    if (profil_) {
        profil_->Csakolvas() = false;
    }
    main_->showModal(*password_);
    password_->jelszo()->clear();
    store::guarded(ui::defaultMessages(), [this] { master::Maintenance::afterClosing(*dm_); });
}

void Startup::Profiladatlap1Click() {
    if (!profil_ || !dm_) {
        return;
    }
    profil_->Csakolvas() = true;
    main_->showModal(*profil_);
}

void Startup::releaseMasterWindows() {
    if (kigyujt_) {
        kigyujt_->showProfileChange = nullptr;
    }
    if (rules_) {
        rules_->hooks.partUsage = nullptr;
    }
    karbantart_.reset();
    gmasol_.reset();
    masolmod_.reset();
    rendezes_.reset();
    profil_.reset();
    modulnyomtat_.reset();
    garnitur_.reset();
    convertal_.reset();
}

} // namespace app
