// The part search, the foreign parts and the part-group selection in the program: made in their
// places of the creation order, opened by the collection window's "Beszúr"/"Változtat", the main
// window's "Egyedi alkatrész" and "Alkrész csoport" and the maintenance dialog's "&Idegen alk.";
// the maintenance dialog's price list file commands run the exchange of the price list.
#include "app/TFrmbeallit.h"
#include "app/TFrmvasalatok.h"
#include "app/startup.h"
#include "calc/windows/TFrmkigyujt.h"
#include "master/windows/TPDlkarbantart.h"
#include "pricing/pricelist_exchange.h"
#include "pricing/windows/TFrmimport.h"
#include "pricing/windows/TFrmkeres.h"
#include "pricing/windows/TFrmsql.h"
#include "store/tdm.h"
#include "ui/qt_messages.h"

namespace app {

bool Startup::createPartSearchWindow(const std::string& cls) {
    store::Messages& messages = ui::defaultMessages();
    TFrmvasalatok* shell = main_.get();
    if (cls == "TFrmkeres") {
        ensureDataModule();
        keres_ = std::make_unique<pricing::TFrmkeres>(*dm_, messages, shell, shell);
    } else if (cls == "TFrmimport") {
        ensureDataModule();
        import_ = std::make_unique<pricing::TFrmimport>(*dm_, messages, shell, shell);
    } else if (cls == "TFrmsql") {
        ensureDataModule();
        sql_ = std::make_unique<pricing::TFrmsql>(*dm_, messages, shell, shell);
    } else {
        return false;
    }
    return true;
}

void Startup::wirePartSearch() {
    if (keres_) {
        keres_->pricesVisible = [this] { return !beallit_ || beallit_->Carlat; };
        if (kigyujt_) {
            kigyujt_->searchPart = [this](int list, bool insert) {
                keres_->showFromList(
                    list == 1 ? pricing::SearchMode::Order : pricing::SearchMode::Partial, insert);
            };
        }
        main_->connectCommand("Egyedi alkatrész", [this] { keres_->showLookUp(); });
    }
    if (sql_) {
        if (kigyujt_) {
            sql_->printList = [this](bool print) { kigyujt_->printPartialList(print); };
        }
        main_->connectCommand("Alkrész csoport", [this] { main_->showModal(*sql_); });
    }
    if (!karbantart_ || !dm_) {
        return;
    }
    if (import_) {
        karbantart_->showForeignParts = [this] { import_->exec(); };
    }
    store::Messages& messages = ui::defaultMessages();
    karbantart_->exportPriceWorkbook = [this, &messages] {
        return pricing::exportWorkbook(*dm_, messages, main_->folders).done;
    };
    karbantart_->importPriceWorkbook = [this, &messages] {
        return pricing::importWorkbook(*dm_, messages, main_->folders).done;
    };
    karbantart_->exportPriceCsv = [this, &messages] {
        return pricing::exportCsv(*dm_, messages, main_->folders).done;
    };
    karbantart_->refreshPrices = [this, &messages](bool groups) {
        const bool done =
            pricing::refreshPrices(*dm_, messages, main_->folders, {.groups = groups}).done;
        if (done) {
            main_->pricesChanged();
        }
        return done;
    };
    karbantart_->refreshWeights = [this, &messages] {
        return pricing::refreshWeights(*dm_, messages, main_->folders).done;
    };
}

} // namespace app
