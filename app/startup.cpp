/*
 * Builds every window of the program and the shared data module in the fixed order of a table,
 * behind a splash window whose bar advances after most creations. `create` picks the work for each
 * step by its class name, and `ensureDataModule` makes the data module, rules, prices and
 * collection on first need. Windows are linked by callbacks that capture `this` and reach the
 * other windows through the owned pointers. So a hook only finds a window that was made at an
 * earlier step, or one that a later wiring pass fills in. The destructor undoes this, clearing the
 * static and shared hooks before it releases what they point at.
 */
#include "app/startup.h"

#include "app/TFrmbeallit.h"
#include "app/TFrmvasalatok.h"
#include "app/TPasswordDlg.h"
#include "app/Tfrmnyito.h"
#include "calc/collection.h"
#include "calc/prices.h"
#include "calc/windows/TFrmkigyujt.h"
#include "calc/windows/TFrmprofil.h"
#include "calc/windows/Tfrmconvertal.h"
#include "calc/windows/Tfrmkival.h"
#include "master/windows/TFrmRendezes.h"
#include "master/windows/TPDlkarbantart.h"
#include "master/windows/Tfrmgmasol.h"
#include "master/windows/Tfrmmasolmod.h"
#include "master/windows/report_dialogs.h"
#include "orders/windows/TFrmmegj.h"
#include "orders/windows/TFrmmegnyit.h"
#include "orders/windows/TFrmvevok.h"
#include "orders/windows/Tfrmmentes.h"
#include "orders/windows/rendeles_menu.h"
#include "pricing/windows/TFrmarvalt.h"
#include "pricing/windows/TFrmimport.h"
#include "pricing/windows/TFrmkeres.h"
#include "pricing/windows/TFrmrabat.h"
#include "pricing/windows/TFrmsql.h"
#include "pricing/windows/Tfrmfrisscont.h"
#include "reports/preview.h"
#include "stock/windows/TFrmkeszletview.h"
#include "stock/windows/TFrmmanual.h"
#include "stock/windows/Tfrmkeszlet.h"
#include "store/rules/dm_rules.h"
#include "store/tdm.h"
#include "ui/dbgrid.h"
#include "ui/qt_messages.h"

#include <QApplication>
#include <QProgressBar>
#include <QTimer>
#include <cstdlib>

namespace app {

namespace fs = std::filesystem;

// Built once as a function-local static. The `order` values rise from 1 to 40, and `run` splits
// its passes on them (1–10, 11–37, 38 and up). So a new entry must keep both the numbering and the
// ascending sequence.
const std::vector<CreationStep>& creationOrder() {
    static const std::vector<CreationStep> order = {
        {1, "TFrmvasalatok", "Ka-vasalatok", false},
        {2, "Tfrmnyito", "", false},
        {3, "Tfrmmasolmod", "Modul másolás", false},
        {4, "Tfrmfrisscont", "Törzsadat frissítés", false},
        {5, "TFrmfix", "Fix árak", false},
        {6, "TFrmrabat", "Engedmény", false},
        {7, "Tfrmrvevok", "Vevök", false},
        {8, "TFrmQrabat", "", false},
        {9, "TFrmarvalt", "Árváltoztatás", false},
        {10, "TFrmRendezes", "Rendezés", false},
        {11, "TQrprofil", "", true},
        {12, "TqrNaplo", "Napló", true},
        {13, "TFrmimport", "Idegen alkatrész-törzsadat  ", true},
        {14, "TFrmabout", "Névjegy", true},
        {15, "TFrmprofil", "Profil adatlap", true},
        {16, "TFrmprofilneve", "Profilnév", true},
        {17, "TFrmmanual", "Aru  bevétel", true},
        {18, "TFrmmegj", "Kiegészítő információk", true},
        {19, "TPDlkarbantart", "Karbantartás", true},
        {20, "TFrmbeallit", "Alap beállítások", true},
        {21, "Tfrmkival", "Adatbevitel", true},
        {22, "Tfrmgmasol", "Garnitúra másolása", true},
        {23, "TQrpmodul", "Modul riport", true},
        {24, "Tfrmmodulnyomtat", "Modul nyomtatás", true},
        {25, "TFrmgarnitur", "Garnitura nyomtatás", true},
        {26, "TQrgarnitura", "", true},
        {27, "TFrmsql", "Alkatrész-csoport  kiválasztás", true},
        {28, "TFrmvevok", "Vevők", true},
        {29, "Tfrmmentes", "Mentés", true},
        {30, "TFrmmegnyit", "Megnyitás", true},
        {31, "TFrmQrKimutat", "", true},
        {32, "TFrmkeszletview", "Raktár készlet", true},
        {33, "Tfrmkeszlet", "Készlet vezetés", true},
        {34, "TFrmqrkezlet", "Raktárkészlet", true},
        {35, "TFrmkeres", "Keresés\\Ár", true},
        {36, "TDM", "", true},
        {37, "Tfrmconvertal", "Profil beállítás", true},
        {38, "TFrmqrosszesit", "Dirurar összesítő", true},
        {39, "TFrmkigyujt", "Alkatrész kigyűjtés", true},
        {40, "TPasswordDlg", "Jelszó", true},
    };
    return order;
}

// With entries 11 to 40 flagged, the result is 2 + 30 = 32. `run` also makes 32 steps: 1 after
// showing the splash, 27 for orders 11–37, 1 after the help file and 3 for orders 38–40. The two
// counts match only while every entry from order 11 on is flagged, because `run` steps after each
// of those regardless of the flag.
int splashStepCount() {
    int n = 2; // the step after showing the splash, and the one after naming the help file
    for (const auto& s : creationOrder()) {
        n += s.splashStep ? 1 : 0;
    }
    return n;
}

// Only a reference is kept, so the session must outlive the Startup.
Startup::Startup(store::Session& session) : session_(session) {}

Startup::~Startup() {
    // The static preview hooks capture `this`, so they are cleared first and a later preview
    // cannot call into a destroyed Startup.
    reports::PreviewWindow::loadSize = nullptr;
    reports::PreviewWindow::saveSize = nullptr;
    password_.reset();
    releaseMasterWindows();
    keres_.reset();
    import_.reset();
    sql_.reset();
    frisscont_.reset();
    arvalt_.reset();
    if (rules_) {
        // This hook calls into `kigyujt_`, so it is cleared before that window goes at
        // `kigyujt_.reset()` below.
        rules_->hooks.Reszosszeg = nullptr;
    }
    rendeles_.reset();
    keszlet_.reset();
    keszletview_.reset();
    manual_.reset();
    megnyit_.reset();
    mentes_.reset();
    megj_.reset();
    kigyujt_.reset();
    kival_.reset();
    beallit_.reset();
    vevok_.reset();
    rabat_.reset();
    main_.reset(); // the main window writes its state while the data module still exists
    collection_.reset();
    prices_.reset();
    rules_.reset();
    // The data module goes last, because the windows, rules, prices and collection above were all
    // built on `*dm_`.
    dm_.reset();
}

void Startup::create(const CreationStep& s) {
    const std::string cls = s.cls;
    if (cls == "TFrmvasalatok") {
        // Created at order 1. Every later step passes `main_.get()` as the shell and parent, and
        // dereferences it.
        main_ = std::make_unique<TFrmvasalatok>(session_);
        // the print preview opens at the size the user last left it
        reports::PreviewWindow::loadSize = [this] {
            QSize left;
            if (store::Registry* reg = main_ ? main_->Regnyitas() : nullptr) {
                int32_t w = 0, h = 0;
                if (store::readInto(*reg, "elonezetsz", w) &&
                    store::readInto(*reg, "elonezetm", h)) {
                    left = QSize(w, h);
                }
            }
            return left;
        };
        reports::PreviewWindow::saveSize = [this](QSize size) {
            if (store::Registry* reg = main_ ? main_->Regnyitas() : nullptr) {
                // Writes nothing when the settings key cannot be opened.
                if (reg->openKey(store::kSettingsKey, true)) {
                    reg->writeInteger("elonezetsz", size.width());
                    reg->writeInteger("elonezetm", size.height());
                }
            }
        };
    } else if (cls == "Tfrmnyito") {
        // Depends on the main window made at order 1 for the program folder.
        const fs::path pic = programPath(main_->folders.Utvonal, "./icon/nyitokep.jpg");
        // The splash is held as a raw pointer and deleted by `run`. Its bar maximum is the step
        // count, and it reports errors into `splashError`.
        splash_ = new Tfrmnyito(pic, splashStepCount(), &splashError);
        splashMaximum = splash_->pb()->maximum();
    } else if (cls == "TFrmrabat") {
        // Whichever data window comes first creates the data module. Every later call returns at
        // once.
        ensureDataModule();
        rabat_ = std::make_unique<pricing::TFrmrabat>(*dm_, ui::defaultMessages(), main_.get(),
                                                      main_.get());
        main_->connectCommand("Engedmény...", [this] { main_->showModal(*rabat_); });
        main_->conditionsNameRead = [this](const std::string& name) {
            rabat_->setConditionName(name);
        };
    } else if (cls == "TFrmmegj") {
        ensureDataModule();
        megj_ = std::make_unique<orders::TFrmmegj>(*dm_, ui::defaultMessages(), main_.get(),
                                                   main_.get());
    } else if (cls == "Tfrmmentes") {
        ensureDataModule();
        mentes_ = std::make_unique<orders::Tfrmmentes>(*dm_, ui::defaultMessages(), main_.get(),
                                                       main_.get());
        mentes_->Frmmegj = megj_.get();
    } else if (cls == "TFrmmegnyit") {
        ensureDataModule();
        megnyit_ = std::make_unique<orders::TFrmmegnyit>(*dm_, ui::defaultMessages(), main_.get(),
                                                         main_.get());
        megnyit_->Frmmentes = mentes_.get();
        megnyit_->Frmmegj = megj_.get();
        // an opened order is priced with its customer's conditions
        megnyit_->loadConditions = [this] { return rabat_ && rabat_->loadForOrder(); };
        megnyit_->orderOpened = [this] {
            collection_->Naplozando = false;
            collection_->Ujkigyujtes = false;
        };
        // The menu caption is matched as written.
        main_->connectCommand("Redelés.db", [this] { megnyit_->showBrowseOnly(); });
    } else if (cls == "TFrmmanual") {
        ensureDataModule();
        // `*rules_` is safe to dereference here because `ensureDataModule` just set it.
        manual_ = std::make_unique<stock::TFrmmanual>(*dm_, *rules_, ui::defaultMessages(),
                                                      main_.get(), main_.get());
    } else if (cls == "TFrmkeszletview") {
        ensureDataModule();
        keszletview_ = std::make_unique<stock::TFrmkeszletview>(
            *dm_, *rules_, ui::defaultMessages(), main_.get(), main_.get());
    } else if (cls == "Tfrmkeszlet") {
        ensureDataModule();
        keszlet_ = std::make_unique<stock::Tfrmkeszlet>(*dm_, *rules_, ui::defaultMessages(),
                                                        main_.get(), main_.get());
    } else if (cls == "TFrmvevok") {
        ensureDataModule();
        vevok_ = std::make_unique<orders::TFrmvevok>(*dm_, ui::defaultMessages(), main_.get(),
                                                     main_.get());
        main_->connectCommand("Vevő..", [this] { main_->showModal(*vevok_); });
    } else if (cls == "TFrmbeallit") {
        ensureDataModule();
        beallit_ = std::make_unique<TFrmbeallit>(*dm_, ui::defaultMessages(), main_.get());
        beallit_->mainWindow = main_.get();
        beallit_->rules = rules_.get();
        main_->setRules(rules_.get());
        main_->setSettingsDialog(beallit_.get());
    } else if (cls == "Tfrmkival") {
        ensureDataModule();
        kival_ =
            std::make_unique<calc::Tfrmkival>(*dm_, *rules_, ui::defaultMessages(), main_.get());
        kival_->setPictureFolder(programPath(main_->folders.Utvonal, "\\icon"));
        // The settings window (order 20) precedes this one (order 21). The check still keeps the
        // link optional.
        if (beallit_) {
            beallit_->dataEntry = kival_.get();
        }
        kival_->openSettings = [this] { return main_->Regnyitas(); };
        // The four flags are set before the pick is made. Until the collection window exists
        // (order 39), a successful pick does not open it.
        kival_->onCollect = [this](const calc::Window& w) {
            collection_->Ujkigyujtes = true;
            collection_->Naplozando = true;
            collection_->Konvertalando = true;
            collection_->Profilvaltva = false;
            const CollectionChoices& c = main_->collectionChoices;
            if (collection_->bkivalasztClick(w, {c.kilincs, c.kaLine, c.hoppeTokyo}) && kigyujt_) {
                // its activation converts the profile when asked to
                kigyujt_->exec();
            }
        };
    } else if (cls == "TFrmkigyujt") {
        ensureDataModule();
        // Order 39 comes after every window from 11 to 37, so the checks below find the ones that
        // were made. `kival_`, from order 21, is already set.
        kigyujt_ = std::make_unique<calc::TFrmkigyujt>(*dm_, *collection_, ui::defaultMessages(),
                                                       main_.get());
        kigyujt_->shell = main_.get();
        kigyujt_->dataEntry = kival_.get();
        kigyujt_->prices = prices_.get();
        rules_->hooks.Reszosszeg = [this] { kigyujt_->Reszosszeg(); };
        if (beallit_) {
            beallit_->collectionWindow = kigyujt_.get();
            kigyujt_->articleCodeChoice = [this] { return beallit_->choices().penz; };
            kigyujt_->showSettings = [this] { beallit_->exec(); };
        }
        if (megj_) {
            kigyujt_->customerBlock = [this](bool ask) { return megj_->customerBlock(ask); };
        }
        // The order menu is made only when both the open and the save windows exist.
        if (megnyit_ && mentes_) {
            // the order commands: open, save, export, mail, transfer, the log
            rendeles_ = std::make_unique<orders::RendelesMenu>(*dm_, ui::defaultMessages(),
                                                               main_.get(), kigyujt_.get());
            rendeles_->Frmmegnyit = megnyit_.get();
            rendeles_->Frmmentes = mentes_.get();
            rendeles_->setProgressPanel(kigyujt_->Panel, kigyujt_->grp1, kigyujt_->prbar,
                                        kigyujt_->DBGridr, kigyujt_->DBGrido);
            rendeles_->refresh = [this] { kigyujt_->Gombfrissites(true); };
            rendeles_->clearFreshCollection = [this] { collection_->Ujkigyujtes = false; };
            // Each order command is registered as a menu path on the collection window.
            rendeles_->install([this](const std::string& path, std::function<void(int)> run) {
                kigyujt_->setCommand(path, std::move(run));
            });
        }
        if (keszlet_) {
            // the stock: picking (tag 0) or receiving (tag 1) the order, the stock view
            keszlet_->Keszletmod = [this] { return kigyujt_->Keszletmod; };
            // The command's tag becomes `Keszletmod` before the stock window opens. The stock
            // window reads the tag back through its own `Keszletmod` hook, so 0 means picking and
            // 1 means receiving.
            auto keeping = [this](int tag) {
                kigyujt_->Keszletmod = tag;
                keszlet_->exec();
            };
            kigyujt_->setCommand("Raktár > Módosítás > Kommissió", keeping);
            kigyujt_->setCommand("Raktár > Módosítás > Bevétel", keeping);
        }
        if (keszletview_) {
            kigyujt_->setCommand("Raktár > Készlet", [this](int) { keszletview_->exec(); });
        }
        if (manual_) {
            manual_->refreshCollectionButtons = [this] { kigyujt_->Gombfrissites(true); };
            kigyujt_->setCommand("Raktár > Aru bevétel", [this](int) { manual_->exec(); });
        }
        if (rabat_) {
            kigyujt_->showDiscounts = [this] { rabat_->exec(); };
        }
        // This repeats the link made at the TDM step, now with the collection window present.
        main_->setCollection(kival_.get(), collection_.get(), kigyujt_.get());
    } else if (cls == "TDM") {
        ensureDataModule();
        // The module is set up at step 36, after the windows that already hold it.
        dm_->DataModuleCreate();
        main_->setDataModule(dm_.get());
        // At order 36 the collection window (order 39) does not exist yet, so null is passed here.
        // Step 39 sets the link again.
        main_->setCollection(kival_.get(), collection_.get(), kigyujt_.get());
    } else if (cls == "Tfrmconvertal") {
        // its creation opens the settings record (for the first time) and its converter
        try {
            // If either table fails to open, the message is shown and the creation goes on.
            dm_->Tbltarol.open();
            dm_->tblconv.open();
        } catch (const std::exception& x) {
            main_->showMessage(x.what());
        }
        // Handled here rather than by the fallback chain below, so that the tables open before the
        // window is made.
        createMasterWindow(cls);
    } else if (cls == "TPasswordDlg") {
        // Created last (order 40), because `wireMasterData` dereferences `password_` and needs
        // every master window to exist.
        password_ = std::make_unique<TPasswordDlg>(main_.get());
        password_->showMessage = [this](const std::string& m) { main_->showMessage(m); };
        wireMasterData();
    } else if (createMasterWindow(cls)) {
        // a master data or profile window (startup_master.cpp)
    } else if (createPartSearchWindow(cls)) {
        // the part search, foreign parts, part groups (startup_partsearch.cpp)
    } else if (createPriceListWindow(cls)) {
        // the price list reading and the price change (startup_pricelist.cpp)
    } else {
        // Such a class is not added to `created`.
        return; // a window that is not part of the program yet
    }
    created.push_back(cls);
}

void Startup::ensureDataModule() {
    if (dm_) {
        return;
    }
    // The rules, prices and collection are all built on `*dm_`, so the module must come first.
    dm_ = std::make_unique<store::TDM>(session_);
    rules_ = std::make_unique<store::DataModuleRules>(*dm_, ui::defaultMessages());
    prices_ = std::make_unique<calc::Prices>(*dm_, ui::defaultMessages());
    // When the main window has no error list, the line is dropped.
    prices_->logBadPart = [this](const std::string& line) {
        if (main_->Bsnrhibalista) {
            main_->Bsnrhibalista->add(line);
        }
    };
    // rows that cannot be priced are found while a grid paints; they are reported and
    // removed right after
    prices_->scheduleRemoval = [this] {
        // A zero-delay single shot runs after the current paint returns to the event loop. Using
        // `main_` as the context means the call is dropped if the main window is gone by then.
        QTimer::singleShot(0, main_.get(), [this] {
            store::guarded(ui::defaultMessages(), [this] { prices_->removeUnpriceable(); });
        });
    };
    collection_ = std::make_unique<calc::Collection>(*dm_, *rules_, ui::defaultMessages());
    // the delete guard checks a price-list part's use through the main window, whose deletion
    // mark is the rules' own
    main_->setRules(rules_.get());
    rules_->hooks.partUsage = [this](const std::string& bsnr, bool) {
        return main_->Alkatreszhasznalat(bsnr).Hasznalatjelzok;
    };
}

void Startup::run(bool showSplash) {
    const auto& order = creationOrder();
    // Does nothing without a splash. `processEvents` lets the bar repaint between creations.
    auto step = [&] {
        if (splash_) {
            splash_->step();
            splashValue = splash_->pb()->value();
            QApplication::processEvents();
        }
    };
    try {
        for (const auto& s : order) {
            // The break relies on the ascending order of the table.
            if (s.order > 10) {
                break;
            }
            create(s); // orders 1 to 10: the first one becomes the main window
        }
        // With `showSplash` false, the splash is still created and stepped but never shown.
        if (splash_ && showSplash) {
            splash_->show();
            splash_->repaint();
        }
        step();
        for (const auto& s : order) {
            // Orders 11 to 37 give 27 creations, each followed by a step.
            if (s.order >= 11 && s.order <= 37) {
                create(s);
                step();
            }
        }
        // The help file is named between orders 37 and 38 and gets its own step.
        helpFile = ".\\help\\dirurar.hlp";
        step();
        for (const auto& s : order) {
            if (s.order >= 38) {
                create(s);
                step();
            }
        }
    } catch (...) {
        delete splash_;
        splash_ = nullptr;
        throw;
    }
    delete splash_;
    splash_ = nullptr;
    // These wirings run only once every window exists, so their hooks can reach all of them.
    wirePartSearch();
    wirePriceList();
}

} // namespace app
