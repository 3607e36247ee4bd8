// The start-up of the program: one copy per user, the windows and the data module created in
// their fixed order behind the splash window.
#pragma once

#include "store/engine/session.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace store {
class DataModuleRules;
class TDM;
} // namespace store

namespace orders {
class RendelesMenu;
class TFrmmegj;
class TFrmmegnyit;
class TFrmvevok;
class Tfrmmentes;
} // namespace orders

namespace pricing {
class TFrmarvalt;
class TFrmimport;
class TFrmkeres;
class TFrmrabat;
class TFrmsql;
class Tfrmfrisscont;
struct ReadingResult;
} // namespace pricing

namespace stock {
class TFrmkeszletview;
class TFrmmanual;
class Tfrmkeszlet;
} // namespace stock

namespace calc {
class Collection;
class Prices;
class TFrmkigyujt;
class Tfrmkival;
class TFrmprofil;
class Tfrmconvertal;
} // namespace calc

namespace master {
class TFrmRendezes;
class TFrmgarnitur;
class TPDlkarbantart;
class Tfrmgmasol;
class Tfrmmasolmod;
class Tfrmmodulnyomtat;
} // namespace master

namespace app {

class TFrmvasalatok;
class TFrmbeallit;
class TPasswordDlg;
class Tfrmnyito;

struct CreationStep {
    int order;
    const char* cls;
    const char* caption;
    bool splashStep; // a splash step follows the creation
};

// The windows of the program in their creation order.
const std::vector<CreationStep>& creationOrder();
// The number of splash steps of a start-up: the bar is full after the last creation.
int splashStepCount();

class Startup {
public:
    explicit Startup(store::Session& session);
    ~Startup();

    // Creates everything in order; the splash is shown while it runs and destroyed at the end.
    void run(bool showSplash = true);

    TFrmvasalatok* mainWindow() const { return main_.get(); }
    store::TDM* dataModule() const { return dm_.get(); }
    TPasswordDlg* passwordDialog() const { return password_.get(); }
    calc::Tfrmkival* dataEntry() const { return kival_.get(); }
    calc::TFrmkigyujt* collectionWindow() const { return kigyujt_.get(); }
    calc::Collection* collection() const { return collection_.get(); }
    calc::Prices* prices() const { return prices_.get(); }
    store::DataModuleRules* rules() const { return rules_.get(); }
    master::TPDlkarbantart* maintenanceDialog() const { return karbantart_.get(); }
    calc::TFrmprofil* profileSheet() const { return profil_.get(); }
    calc::Tfrmconvertal* profileChange() const { return convertal_.get(); }
    master::Tfrmmodulnyomtat* modulePrint() const { return modulnyomtat_.get(); }
    master::TFrmgarnitur* setPrint() const { return garnitur_.get(); }
    pricing::Tfrmfrisscont* refreshDialog() const { return frisscont_.get(); }
    pricing::TFrmarvalt* priceChangeDialog() const { return arvalt_.get(); }

    // "Árlista beolvasás..": the refresh dialog, on OK the delivered list read.
    void AfrissitClick();
    // The offer of a waiting delivered list (first activation, "Garnitura"); true when a list
    // was read.
    bool offerDeliveredPriceList(bool fromGarnitura);

    // "Dirurar..." (tag 1) and "Profil adatlap" (tag 2): the password, then the maintenance
    // dialog or the profile data sheet to edit; "Profil adatlap megtekint": the sheet to look at.
    void Karbantart1Click(int tag);
    void Profiladatlap1Click();

    // what the start-up did, for the curious and the tests
    std::vector<std::string> created; // the classes created, in order
    int splashMaximum = 0;
    int splashValue = 0;
    std::string splashError;
    std::string helpFile;

private:
    void create(const CreationStep& s);
    // The data module object with its rules, prices and collection. It opens nothing, so the
    // windows created before its creation step may hold it already.
    void ensureDataModule();
    // The master data windows and the profile windows (startup_master.cpp): made when `cls`
    // names one of them (true), and their hooks into the shell, the settings and the
    // collection window once every window exists.
    bool createMasterWindow(const std::string& cls);
    void wireMasterData();
    void releaseMasterWindows();
    // The part search, the foreign parts and the part-group selection (startup_partsearch.cpp),
    // and their hooks with the price list's file commands once every window exists.
    bool createPartSearchWindow(const std::string& cls);
    void wirePartSearch();
    // The price list windows (startup_pricelist.cpp): the refresh dialog and the price change
    // dialog, and their hooks once every window exists.
    bool createPriceListWindow(const std::string& cls);
    void wirePriceList();
    // The discount group merge and the price list reading with the refresh dialog's choices,
    // the main window's progress display and every other handle on the price list released;
    // `reprice`: the shown prices and totals follow afterwards.
    bool readDeliveredPriceList(pricing::ReadingResult& result, bool reprice);

    store::Session& session_;
    std::unique_ptr<TFrmvasalatok> main_;
    std::unique_ptr<store::TDM> dm_;
    std::unique_ptr<store::DataModuleRules> rules_;
    std::unique_ptr<calc::Prices> prices_;
    std::unique_ptr<calc::Collection> collection_;
    std::unique_ptr<TFrmbeallit> beallit_;
    std::unique_ptr<orders::TFrmvevok> vevok_;
    std::unique_ptr<orders::TFrmmegj> megj_;
    std::unique_ptr<orders::Tfrmmentes> mentes_;
    std::unique_ptr<orders::TFrmmegnyit> megnyit_;
    std::unique_ptr<orders::RendelesMenu> rendeles_;
    std::unique_ptr<pricing::TFrmrabat> rabat_;
    std::unique_ptr<stock::TFrmmanual> manual_;
    std::unique_ptr<stock::TFrmkeszletview> keszletview_;
    std::unique_ptr<stock::Tfrmkeszlet> keszlet_;
    std::unique_ptr<calc::Tfrmkival> kival_;
    std::unique_ptr<calc::TFrmkigyujt> kigyujt_;
    std::unique_ptr<TPasswordDlg> password_;
    std::unique_ptr<master::Tfrmmasolmod> masolmod_;
    std::unique_ptr<master::TFrmRendezes> rendezes_;
    std::unique_ptr<calc::TFrmprofil> profil_;
    std::unique_ptr<master::TPDlkarbantart> karbantart_;
    std::unique_ptr<master::Tfrmgmasol> gmasol_;
    std::unique_ptr<master::Tfrmmodulnyomtat> modulnyomtat_;
    std::unique_ptr<master::TFrmgarnitur> garnitur_;
    std::unique_ptr<calc::Tfrmconvertal> convertal_;
    std::unique_ptr<pricing::Tfrmfrisscont> frisscont_;
    std::unique_ptr<pricing::TFrmarvalt> arvalt_;
    std::unique_ptr<pricing::TFrmkeres> keres_;
    std::unique_ptr<pricing::TFrmimport> import_;
    std::unique_ptr<pricing::TFrmsql> sql_;
    Tfrmnyito* splash_ = nullptr;
};

} // namespace app
