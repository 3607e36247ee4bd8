// The price list windows in the program: the refresh dialog "Törzsadat frissítés" with its
// reading of a delivered list (offered at the first activation and by "Garnitura" while
// preis\friss.txt waits, and run by "Árlista beolvasás.."), and the price change dialog behind
// the maintenance dialog's "Árvaltoztatás".
#include "app/TFrmvasalatok.h"
#include "app/startup.h"
#include "master/windows/TPDlkarbantart.h"
#include "pricing/pricelist_reading.h"
#include "pricing/windows/TFrmarvalt.h"
#include "pricing/windows/Tfrmfrisscont.h"
#include "store/settings/program.h"
#include "store/tdm.h"
#include "ui/qt_messages.h"

#include <QApplication>

namespace app {

namespace {

pricing::ReadingPaths readingPaths(const std::string& Utvonal) {
    return {store::programPath(Utvonal, "preis"), store::programPath(Utvonal, "text\\kieg.csv")};
}

} // namespace

bool Startup::createPriceListWindow(const std::string& cls) {
    if (cls == "Tfrmfrisscont") {
        frisscont_ = std::make_unique<pricing::Tfrmfrisscont>(ui::defaultMessages(), main_.get());
    } else if (cls == "TFrmarvalt") {
        arvalt_ = std::make_unique<pricing::TFrmarvalt>(session_, ui::defaultMessages(),
                                                        main_.get(), main_.get());
    } else {
        return false;
    }
    return true;
}

void Startup::wirePriceList() {
    if (arvalt_ && karbantart_) {
        karbantart_->showPriceChange = [this] { arvalt_->exec(); };
    }
    if (!frisscont_ || !dm_) {
        return;
    }
    frisscont_->previewExportFile =
        store::programPath(main_->folders.Utvonal, "text\\valtozasok.csv");
    frisscont_->computePreview = [this](const pricing::RefreshChoices& choices) {
        pricing::PriceListReader reader(session_, dm_->Tblarlistabeolv, dm_->tblrabat,
                                        ui::defaultMessages(),
                                        readingPaths(main_->folders.Utvonal));
        reader.choices = choices;
        return reader.preview();
    };
    main_->offerDeliveredPriceList = [this](bool fromGarnitura) {
        offerDeliveredPriceList(fromGarnitura);
    };
    main_->connectCommand("Árlista beolvasás..", [this] { AfrissitClick(); });
}

bool Startup::readDeliveredPriceList(pricing::ReadingResult& result, bool reprice) {
    pricing::PriceListReader reader(session_, dm_->Tblarlistabeolv, dm_->tblrabat,
                                    ui::defaultMessages(), readingPaths(main_->folders.Utvonal));
    reader.choices = frisscont_->choices();
    reader.progress = [this](int percent, bool text) { main_->readingProgress(percent, text); };
    // the program's other handles on the price list are closed while it is read, and opened
    // again on the rows as they are afterwards
    std::vector<store::Table*> reopen;
    reader.releaseHandles = [this, &reopen] {
        for (store::Table* t : {&dm_->Tblarlista, &dm_->Tblfix}) {
            if (t->active()) {
                if (t->state() != store::DataSetState::Browse) {
                    t->post();
                }
                t->close();
                reopen.push_back(t);
            }
        }
    };
    reader.reopenHandles = [&reopen] {
        for (store::Table* t : reopen) {
            t->open();
        }
    };
    main_->beginReadingProgress();
    const bool ok = reader.run(result);
    main_->endReadingProgress();
    if (reprice) {
        main_->pricesChanged();
    }
    return ok;
}

bool Startup::offerDeliveredPriceList(bool fromGarnitura) {
    if (!frisscont_ || !dm_) {
        return false;
    }
    const std::filesystem::path preis = store::programPath(main_->folders.Utvonal, "preis");
    if (!pricing::deliveredListWaiting(preis)) {
        return false;
    }
    // once offered at start-up, the dialog keeps "Mégse" disabled for the rest of the run
    frisscont_->disableCancel();
    if (frisscont_->exec() != QDialog::Accepted) {
        return false;
    }
    if (fromGarnitura) {
        if (store::Registry* reg = main_->Regnyitas()) {
            reg->writeBool("frissit", false);
        }
    }
    pricing::ReadingResult result;
    // at the first activation nothing is shown yet to be repriced (and the activation holds the
    // settings key the repricing would open anew)
    const bool ok = readDeliveredPriceList(result, fromGarnitura);
    if (ok) {
        // a list that could not be read waits for the next offer
        pricing::removeDeliveredMarker(preis);
    }
    return ok;
}

void Startup::AfrissitClick() {
    if (!frisscont_ || !dm_) {
        return;
    }
    if (main_->showModal(*frisscont_) != QDialog::Accepted) {
        return;
    }
    if (store::Registry* reg = main_->Regnyitas()) {
        reg->writeBool("frissit", false);
    }
    pricing::ReadingResult result;
    readDeliveredPriceList(result, true);
}

} // namespace app
