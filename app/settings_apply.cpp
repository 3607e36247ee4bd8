// The settings dialog's apply step ("Alkalmaz"), also run at the end of every activation of the
// main window: the options are stored, and language, article code, price visibility, number
// formats, footer and profile are brought into every window that shows them.
#include "app/TFrmbeallit.h"
#include "app/TFrmvasalatok.h"
#include "calc/windows/TFrmkigyujt.h"
#include "calc/windows/Tfrmkival.h"
#include "store/format/format.h"
#include "store/messages.h"
#include "store/rules/dm_rules.h"
#include "store/tdm.h"
#include "ui/dbedit.h"
#include "ui/dblookup.h"
#include "ui/radio_group.h"

#include <QCheckBox>
#include <QPlainTextEdit>

namespace app {

namespace fs = std::filesystem;

namespace {

std::vector<std::string> memoLines(const QPlainTextEdit& memo) {
    std::vector<std::string> out;
    for (const QString& l : memo.toPlainText().split('\n')) {
        out.push_back(l.toStdString());
    }
    // the memo's text ends without a line break; the file keeps its lines
    while (!out.empty() && out.back().empty()) {
        out.pop_back();
    }
    return out;
}

} // namespace

// Step 1: the options into the settings, the separator, the article code column and a fresh
// price-list handle. A failure here is reported once and the remaining steps still run.
void TFrmbeallit::storeOptions() {
    store::Table& tarolo = dm_.Tbltarol;
    store::openIfClosed(tarolo);
    if (tarolo.state() != store::DataSetState::Browse) {
        tarolo.post();
    }
    if (!mainWindow) {
        throw std::runtime_error("no settings");
    }
    store::Registry* reg = mainWindow->Regnyitas();
    if (!reg || !reg->openKey(store::kSettingsKey, true)) {
        throw std::runtime_error("the settings cannot be opened");
    }
    const store::SettingsChoices c = choices();
    const int32_t profil =
        tarolo.isEmpty() ? 0 : static_cast<int32_t>(tarolo.fieldByName("Profil").asInteger());
    store::writeChoices(*reg, c, profil, Carlat);
    Listaelvalaszto = store::listSeparator(c.sep);
    if (tarolo.state() != store::DataSetState::Browse) {
        tarolo.post();
    }
    if (collectionWindow) {
        collectionWindow->showSecondCode(c.penz == 1);
    }
    dm_.Tblarlista.close();
    dm_.Tblarlista.open();
}

// Steps 2 to 4: the tables whose names follow the language are reopened with the language's
// fields, and the name columns of the collection grids follow it.
void TFrmbeallit::applyLanguage() {
    store::guarded(messages_, [this] {
        for (store::Table* t : {&dm_.Tblreszossz, &dm_.tblkigyujt}) {
            if (t->active()) {
                t->refresh();
            }
        }
        for (store::Table* t :
             {&dm_.tblprofildat, &dm_.Tblrendel, &dm_.Tblkeszlet, &dm_.Tblkeszlet2}) {
            t->close();
        }
    });
    if (!mainWindow) {
        return;
    }
    const int nyelv = rgpnyelv->itemIndex();
    mainWindow->bindLanguage(nyelv);
    // A language chosen here is taken over at once: captions, the data entry labels and the
    // grid layouts of the language follow without a restart of the program.
    if (Nyelvvaltas) {
        mainWindow->reapplyLanguage();
        Nyelvvaltas = false;
    }
    if (collectionWindow) {
        collectionWindow->bindNameColumns(store::languageBinding(nyelv).nameField);
    }
}

// Step 6: the footer text into its file, and the order summary's footer from the file.
void TFrmbeallit::applyFooter() {
    if (!mainWindow) {
        return;
    }
    const fs::path file = store::programPath(mainWindow->folders.Utvonal,
                                             mainWindow->folders.Adatmappa + "\\labj.txt");
    const std::vector<std::string> lines = memoLines(*Memolabj);
    if (!store::fmt::writeTextFile(file, lines)) {
        messages_.error("A lábjegyzet nem menthető: " + file.string());
        return;
    }
    mainWindow->Memolabj.clear();
    mainWindow->reportFooter.clear();
    for (const auto& l : lines) {
        mainWindow->Memolabj += l + "\n";
        mainWindow->reportFooter += l + "\n";
    }
}

// Step 12: the forint formats from the exchange rate as the dialog shows it.
void TFrmbeallit::applyForintFormats() {
    const std::string text = Dbarf->text().trimmed().toStdString();
    const std::optional<double> rate = store::fmt::parseNumber(text);
    if (!rate) {
        // the formats keep their previous values
        messages_.error("'" + text + "' nem érvényes szám.");
        return;
    }
    const std::string decimalMark = mainWindow ? mainWindow->Tizedesjel : std::string(",");
    const store::fmt::ForintFormats f = store::fmt::forintFormats(*rate, decimalMark);
    Arformatum = f.display;
    Excelformatum = f.spreadsheet;
    if (collectionWindow) {
        collectionWindow->setForintFormat(Arformatum);
    } else {
        store::guarded(messages_, [this] {
            dm_.Tblreszossz.setDisplayFormat("ar2", Arformatum);
            dm_.tblkigyujt.setDisplayFormat("ar2", Arformatum);
        });
    }
}

void TFrmbeallit::btnconvertaClick() {
    // 1
    try {
        storeOptions();
    } catch (const std::exception&) {
        messages_.showMessage("A modosítás nem lett végrehajtva!\rIsmeretlen hiba.");
    }
    // 2 to 4
    applyLanguage();
    // 5: the chosen profile's data sheet into the converter
    store::guarded(messages_, [this] {
        store::openIfClosed(dm_.Tblprofil);
        store::openIfClosed(dm_.tblprofildat);
    });
    Profilbetoltes(dm_, [this](const std::string& m) { messages_.showMessage(m); },
                   {"Az profil adatlap betöltés sorszám\regyenlőségi hiba lépett fel!!",
                    "Hiba az adatlap betőltésnél!!"});
    // 6
    applyFooter();
    // 7
    if (collectionWindow) {
        collectionWindow->showProfileName(DBLookupComboBox2->currentText().toStdString());
    }
    // 8
    if (collectionWindow) {
        collectionWindow->saveLayouts();
    }
    // 9
    if (isVisible()) {
        accept();
    }
    store::guarded(messages_, [this] {
        if (dm_.tbltipus.active()) {
            dm_.tbltipus.first();
        }
        store::openIfClosed(dm_.Tbltarol);
        store::editIfBrowsing(dm_.Tbltarol);
    });
    // 10: prices shown or hidden are read by the order summary when it is printed; the
    // collection window's totals follow "Ár megjelenítés" and "Ár látható" at once
    // 11 is the language taken over in step 3
    // 12
    applyForintFormats();

    // What the other windows read of the options.
    const store::SettingsChoices c = choices();
    if (rules) {
        const bool was = rules->state.oxalSzures;
        rules->state.oxalSzures = c.oxal;
        if (was != c.oxal && dm_.tbltipus.active()) {
            store::guarded(messages_, [this] { dm_.tbltipus.refilter(); });
        }
    }
    if (mainWindow) {
        mainWindow->collectionChoices = store::collectionChoices(c);
        mainWindow->Listaelvalaszto = Listaelvalaszto;
        mainWindow->Arformatum = Arformatum;
        mainWindow->Excelformatum = Excelformatum;
        mainWindow->exportProgram = c.exp;
        mainWindow->exportCartonCode = c.exportCartonCode;
    }
    if (collectionWindow) {
        collectionWindow->refreshTotals();
    }
}

} // namespace app
