/*
 * Maintains the master tables of the data module: sets, module part rows, module names, types, the
 * price list and the profile reference table, all through the shared TDM handles and the shared
 * state in DataModuleRules. FormActivate opens the handles, clears the type and price list
 * filters, raises maintenanceActive and selects the set of the stored type. FormClose cancels
 * pending edits, restores the filters and reloads the stored profile. Each import reads a source
 * table completely before writing, and reports success or failure with one message. The free
 * functions give the combo lists and the set code arithmetic used by the window's controls.
 */
#include "master/maintenance.h"

#include "calc/profiles.h"
#include "calc/table_replace.h"
#include "store/format/format.h"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace master {

using store::Table;
using store::Value;

namespace {

const std::string kConfirmDelete = "Biztos törölni akarja?";

// Text is returned as it is and an integer in decimal. A float is truncated toward zero and then
// formatted, so 12.9 gives the text of 12. Any other kind gives an empty string.
std::string valueText(const Value& v) {
    if (v.isText()) {
        return v.textValue();
    }
    if (v.isInt()) {
        return std::to_string(v.intValue());
    }
    if (v.isFloat()) {
        return store::fmt::formatInt(static_cast<int64_t>(v.floatValue()));
    }
    return {};
}

// The handle is a separate Table on the same session and alias, so scanning it moves none of the
// data module's handles.
std::unique_ptr<Table> plainHandle(store::Session& session, const std::string& table,
                                   const std::string& name) {
    auto t = std::make_unique<Table>(session, name);
    t->setAlias("diploma");
    t->setTableName(table);
    return t;
}

// A handle that stands on a record (or is entering one).
bool onRecord(Table& t) {
    // A browsing handle counts only when it has a row. An insert or edit counts even on an empty
    // table.
    return t.active() && (t.state() != store::DataSetState::Browse || !t.isEmpty());
}

void dropPending(std::initializer_list<Table*> handles) {
    for (Table* t : handles) {
        // Pending inserts or edits are cancelled, not posted, and closed handles are skipped.
        if (t->active() && t->state() != store::DataSetState::Browse) {
            t->cancel();
        }
    }
}

// Copies the named fields of a source row into the record being written.
void copyByName(Table& t, const std::vector<Value>& row, const std::vector<std::string>& fields,
                std::initializer_list<const char*> names) {
    // Names are matched case-insensitively, and the last matching source column wins. A missing
    // name throws, which importReplacing turns into its failure message.
    for (const char* name : names) {
        int col = -1;
        for (size_t i = 0; i < fields.size(); ++i) {
            if (store::equalsNoCase(fields[i], name)) {
                col = static_cast<int>(i);
            }
        }
        if (col < 0) {
            throw std::runtime_error(std::string("the source has no field ") + name);
        }
        t.fieldByName(name).setValue(row[static_cast<size_t>(col)]);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------

const std::vector<std::string>& hingeKinds() {
    static const std::vector<std::string> v = {"Normál", "Ka-Line", "Rejtett"};
    return v;
}

const std::vector<std::string>& materials() {
    static const std::vector<std::string> v = {"Műanyag", "Fa", "LM", "E séma", "L séma"};
    return v;
}

const std::vector<std::string>& sizeDependencies() {
    static const std::vector<std::string> v = {
        "Független",      "Szélesség", "Magasság",    "RAB",          "Számított",   "RAB/2",
        "RRB/4",          "AF VSO",    "AF VSU V -V", "AF VSU Stulp", "RAB/4 TERRA", "VSO ZOL",
        "RB/Pótolló/-70", "AF VSU",    "Vr/VSO",      "Vr/VSU"};
    return v;
}

const std::vector<std::string>& gearVariants() {
    static const std::vector<std::string> v = {"01  Mind",    "05  23/15",   "06  23/7",
                                               "07  23/15-7", "09  3/15",    "10  3/7",
                                               "11  3/15-7",  "13  23-3/15", "14  23-3/7"};
    return v;
}

// Type 5, hinge 2 and material 1 give 5 + 200 + 1000 = 1205.
int32_t setCode(int64_t type, int hinge, int material) {
    return static_cast<int32_t>(type + 100 * hinge + 1000 * material);
}

std::string sizeDependencyText(int64_t meretkod) {
    const auto& v = sizeDependencies();
    // A negative code or one past the sixteen entries gives an empty text.
    return meretkod >= 0 && meretkod < static_cast<int64_t>(v.size())
               ? v[static_cast<size_t>(meretkod)]
               : std::string();
}

std::string gearText(const std::string& twoDigits) {
    for (const auto& e : gearVariants()) {
        // Only the first two characters are compared, so "06" finds "06  23/7". An unknown prefix
        // is returned as it was given.
        if (e.compare(0, 2, twoDigits) == 0) {
            return e;
        }
    }
    return twoDigits;
}

std::string gearText(int64_t getriebe) {
    std::string g = std::to_string(getriebe);
    // A single digit is padded so it matches the two-digit prefixes: 6 becomes "06". Larger or
    // negative numbers are used as they stand.
    if (g.size() == 1) {
        g = "0" + g;
    }
    return gearText(g);
}

std::optional<int32_t> gearValue(std::string_view entry) {
    // Only the two-digit prefix is parsed, so "01  Mind" gives 1.
    return store::fmt::parseInt32(entry.substr(0, 2));
}

bool keyAccepted(char32_t c) {
    // Backspace (8), space, hyphen, digits and upper-case ASCII letters are accepted. Lower-case
    // letters are refused.
    return c == 8 || c == ' ' || c == '-' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
}

CellLook priceCellLook(std::string_view field, int64_t grupp) {
    static const char* const coloured[] = {"ARTIKEL", "BSNR", "BSNR2", "BEZEICHN"};
    const bool inColumn = std::any_of(std::begin(coloured), std::end(coloured),
                                      [&](const char* f) { return store::equalsNoCase(f, field); });
    // Only the four part number and name columns are coloured. A negative group is red, group 44
    // gets the input background, and every other group stays normal.
    if (!inColumn) {
        return CellLook::Normal;
    }
    if (grupp < 0) {
        return CellLook::Red;
    }
    return grupp == 44 ? CellLook::InputBackground : CellLook::Normal;
}

// ---------------------------------------------------------------------------------------------

Maintenance::Maintenance(store::TDM& dm, store::DataModuleRules& rules, store::Messages& messages)
    : dm_(dm), rules_(rules), messages_(messages) {
    // a new reference row given up before it was posted makes no placeholder rows later
    if (!dm_.Tblprofil.afterCancel) {
        // The handler is installed only when Tblprofil has none, and boundCancel_ records that.
        // The destructor then removes only a handler this object installed.
        dm_.Tblprofil.afterCancel = [this](store::DataSet&) { dm_.Ujsor = false; };
        boundCancel_ = true;
    }
}

Maintenance::~Maintenance() {
    if (boundCancel_) {
        dm_.Tblprofil.afterCancel = nullptr;
    }
    // maintenanceActive is cleared even when FormClose never ran.
    rules_.state.maintenanceActive = false;
}

void Maintenance::prepareOpening(store::TDM& dm) {
    store::openIfClosed(dm.Tbltarol);
    // The sets are detached from any master, so the handle shows all sets when it is opened.
    dm.Tblgarnitur.setMasterSource(nullptr, "");
    store::openIfClosed(dm.Tblgarnitur);
    dm.Tblgarnitur.first();
    store::openIfClosed(dm.Tblmodulkarb);
}

void Maintenance::afterClosing(store::TDM& dm) {
    // A pending part row is cancelled, not posted, before the handle is closed.
    dropPending({&dm.Tblmodulkarb});
    dm.Tblmodulkarb.close();
}

void Maintenance::FormActivate(int hinge, int material) {
    for (Table* t :
         {&dm_.Tbltarol, &dm_.tbltipus, &dm_.Tblgarnitur, &dm_.Tblmodulnev, &dm_.Tblmodulkarb,
          &dm_.Tblarlista, &dm_.Tblszin, &dm_.Tblnyitas, &dm_.Tblprofil}) {
        store::openIfClosed(*t);
    }
    if (dm_.Tblgarnitur.masterSource()) {
        dm_.Tblgarnitur.setMasterSource(nullptr, "");
    }
    dm_.tbltipus.setFiltered(false);
    dm_.Tblarlista.setFiltered(false);
    rules_.state.maintenanceActive = true;
    // An empty settings table gives type 0, so Change still sets a set code.
    const int64_t type = dm_.Tbltarol.isEmpty() ? 0 : dm_.Tbltarol.fieldByName("Kod").asInteger();
    Change(type, hinge, material);
}

void Maintenance::FormClose(const store::Registry* settings) {
    dropPending({&dm_.Tblgarnitur, &dm_.Tblmodulkarb, &dm_.Tblmodulnev, &dm_.tbltipus,
                 &dm_.Tblarlista, &dm_.Tblprofil});
    // maintenanceActive is lowered before the type filter is switched on and re-evaluated. The
    // price list is left unfiltered.
    dm_.Tblgarnitur.setFiltered(false);
    rules_.state.maintenanceActive = false;
    dm_.tbltipus.setFiltered(true);
    dm_.tbltipus.refilter();
    dm_.Tblarlista.setFiltered(false);
    calc::reloadStoredProfile(dm_, messages_, settings);
    // The applySettings callback runs last, after the stored profile has been reloaded.
    if (applySettings) {
        applySettings();
    }
}

// ---------------------------------------------------------------- sets

void Maintenance::Change(int64_t type, int hinge, int material) {
    // The set code is stored first, then a pending set row is cancelled and the filter is switched
    // on and re-evaluated. The cursor ends on the first row.
    rules_.state.Aktgarkod = setCode(type, hinge, material);
    Table& sets = dm_.Tblgarnitur;
    store::openIfClosed(sets);
    dropPending({&sets});
    sets.setFiltered(true);
    sets.refilter();
    sets.first();
}

void Maintenance::BtnInsertClick() {
    Table& sets = dm_.Tblgarnitur;
    store::openIfClosed(sets);
    sets.insert();
    // The new row gets the current Aktgarkod, so it joins the set that the last Change selected.
    sets.fieldByName("Garkod").setAsInteger(rules_.state.Aktgarkod);
}

void Maintenance::Cmbm_fuggChange(int position) {
    Table& sets = dm_.Tblgarnitur;
    // With no set row the choice is ignored. Otherwise the row is put into edit, and the combo
    // position is stored as the Meretkod index into sizeDependencies.
    if (!onRecord(sets)) {
        return;
    }
    store::editIfBrowsing(sets);
    sets.fieldByName("Meretkod").setAsInteger(position);
}

bool Maintenance::cmbgetriebeChange(const std::string& entry) {
    Table& sets = dm_.Tblgarnitur;
    const auto v = gearValue(entry);
    // An unreadable prefix gives an error showing those two characters. A missing set row gives
    // false without a message.
    if (!v) {
        messages_.error("'" + entry.substr(0, 2) + "' nem érvényes egész szám.");
        return false;
    }
    if (!onRecord(sets)) {
        return false;
    }
    store::editIfBrowsing(sets);
    sets.fieldByName("Getriebe").setAsInteger(*v);
    return true;
}

void Maintenance::orderModuleNames(bool byName) {
    Table& names = dm_.Tblmodulnev;
    const std::string order = byName ? "Modulnev" : "Modulkod";
    // The index is changed only when it differs, and a pending row is cancelled first.
    if (!store::equalsNoCase(names.indexFieldNames(), order)) {
        dropPending({&names});
        names.setIndexFieldNames(order);
    }
}

std::string Maintenance::EmodulneveChange(const std::string& text) {
    Table& names = dm_.Tblmodulnev;
    store::openIfClosed(names);
    // findNearest positions on the closest module name. Its code is written to the current set row
    // and returned. An empty name table, or no set row, gives an empty code.
    names.findNearest({Value(text)});
    if (names.isEmpty()) {
        return {};
    }
    const std::string code = names.fieldByName("Modulkod").asString();
    Table& sets = dm_.Tblgarnitur;
    if (!onRecord(sets)) {
        return {};
    }
    store::editIfBrowsing(sets);
    sets.fieldByName("Modulkod").setAsString(code);
    return code;
}

bool Maintenance::importReplacing(
    const std::string& source, const std::string& target,
    const std::function<void(Table&, const std::vector<Value>&, const std::vector<std::string>&)>&
        copyRow) {
    // All source rows are read before anything is written. An empty source, a missing field or any
    // other exception gives kImportFailed and false. Each source row is appended, filled by
    // copyRow and posted.
    try {
        const calc::SourceRows src = calc::readAllRows(dm_.session(), "diploma", source);
        // an empty source imports nothing: the table stays as it is
        if (src.rows.empty()) {
            throw std::runtime_error("the source table is empty");
        }
        // For the module source, "ok" is shown before the target is written.
        if (store::equalsNoCase(source, "modul1.DB")) {
            messages_.showMessage("ok");
        }
        calc::changeTableAtOnce(dm_.session(), "diploma", target, true, [&](Table& t) {
            for (const auto& r : src.rows) {
                t.append();
                copyRow(t, r, src.fields);
                t.post();
            }
        });
    } catch (const std::exception&) {
        messages_.showMessage(kImportFailed);
        return false;
    }
    messages_.showMessage(kImportDone);
    return true;
}

bool Maintenance::BtngimpClick() {
    dropPending({&dm_.Tblgarnitur, &dm_.Tblmodul});
    const bool ok = importReplacing(
        "garnitur1.DB", dm_.Tblgarnitur.tableName(),
        [](Table& t, const std::vector<Value>& r, const std::vector<std::string>& f) {
            // Five fields are copied by name, and the set cursor goes back to the first row
            // afterwards.
            copyByName(t, r, f, {"Garkod", "Modulkod", "Meretkod", "Darab", "Getriebe"});
        });
    if (dm_.Tblgarnitur.active()) {
        dm_.Tblgarnitur.first();
    }
    return ok;
}

// ---------------------------------------------------------------- modules

void Maintenance::chooseModule(const std::string& code) {
    Table& tarolo = dm_.Tbltarol;
    store::openIfClosed(tarolo);
    // An empty settings table that is only browsing is left unchanged. Otherwise the module code
    // is written and posted at once, after a pending part row is cancelled.
    if (tarolo.isEmpty() && tarolo.state() == store::DataSetState::Browse) {
        return;
    }
    dropPending({&dm_.Tblmodulkarb});
    store::editIfBrowsing(tarolo);
    tarolo.fieldByName("Modulkod").setAsString(code);
    tarolo.post();
}

std::string Maintenance::ekeresChange(const std::string& text) {
    Table& names = dm_.Tblmodulnev;
    store::openIfClosed(names);
    names.findNearest({Value(text)});
    if (names.isEmpty()) {
        return {};
    }
    const std::string code = names.fieldByName("Modulkod").asString();
    chooseModule(code);
    return code;
}

void Maintenance::DBEBSNRExit() {
    Table& parts = dm_.Tblmodulkarb;
    // This runs only while Min is null. BSNR is upper-cased with Hungarian rules, copied to
    // TSBSNR, and Min and Max are set to 0. A second exit then finds Min set and changes nothing.
    if (!onRecord(parts) || !parts.fieldByName("Min").isNull()) {
        return;
    }
    store::editIfBrowsing(parts);
    const std::string upper = store::fmt::upperHu(parts.fieldByName("BSNR").asString());
    parts.fieldByName("BSNR").setAsString(upper);
    parts.fieldByName("TSBSNR").setAsString(upper);
    parts.fieldByName("Min").setAsInteger(0);
    parts.fieldByName("Max").setAsInteger(0);
}

bool Maintenance::BtnElfogadClick(const std::string& field) {
    Table& prices = dm_.Tblarlista;
    Table& parts = dm_.Tblmodulkarb;
    // The price list's current BSNR is copied into the named field of the part row. A non-blank
    // value asks before it is overwritten. The row is already in edit even when the user cancels.
    if (!prices.active() || prices.isEmpty() || !onRecord(parts)) {
        return false;
    }
    const std::string found = prices.fieldByName("BSNR").asString();
    store::editIfBrowsing(parts);
    if (!store::fmt::trim(parts.fieldByName(field).asString()).empty() &&
        !messages_.okCancel("Felül írja?")) {
        return false;
    }
    parts.fieldByName(field).setAsString(found);
    return true;
}

void Maintenance::BtnInsertAlkClick() {
    Table& parts = dm_.Tblmodulkarb;
    store::openIfClosed(parts);
    parts.append();
    // A new part row starts with quantity 1, colour 0 and opening 0.
    parts.fieldByName("Mennyiseg").setAsInteger(1);
    parts.fieldByName("Szinkod").setAsInteger(0);
    parts.fieldByName("Nyitaskod").setAsInteger(0);
}

bool Maintenance::BtnTorolAlkClick() {
    Table& parts = dm_.Tblmodulkarb;
    if (!onRecord(parts)) {
        return false;
    }
    // With no part row, nothing is deleted and false is returned. Otherwise the result of guarded
    // is returned.
    return store::guarded(messages_, [&] { parts.deleteRecord(); });
}

bool Maintenance::BitBtn19Click() {
    dropPending({&dm_.Tblmodulkarb, &dm_.Tblmodul});
    const bool ok = importReplacing(
        "modul1.DB", dm_.Tblmodulkarb.tableName(),
        [](Table& t, const std::vector<Value>& r, const std::vector<std::string>& f) {
            // Eight part row fields are copied by name, and the cursor goes back to the first part
            // row.
            copyByName(
                t, r, f,
                {"Modulkod", "BSNR", "TSBSNR", "Min", "Max", "Szinkod", "Nyitaskod", "Mennyiseg"});
        });
    if (dm_.Tblmodulkarb.active()) {
        dm_.Tblmodulkarb.first();
    }
    return ok;
}

void Maintenance::orderPriceList(const std::string& field) {
    Table& prices = dm_.Tblarlista;
    store::openIfClosed(prices);
    // The index is switched only when it differs, so the search below runs on the chosen field.
    if (!store::equalsNoCase(prices.indexFieldNames(), field)) {
        dropPending({&prices});
        prices.setIndexFieldNames(field);
    }
}

void Maintenance::EChange(const std::string& text) {
    Table& prices = dm_.Tblarlista;
    store::openIfClosed(prices);
    prices.findNearest({Value(text)});
}

// ---------------------------------------------------------------- module names

void Maintenance::Rgprend(int index) {
    // Index 0 orders the module names by code, and any other index orders them by name.
    orderModuleNames(index != 0);
}

bool Maintenance::BitBtn18Click() {
    dropPending({&dm_.Tblmodulnev});
    try {
        const calc::SourceRows src = calc::readAllRows(dm_.session(), "diploma", "modulnev1.DB");
        if (src.rows.empty()) {
            throw std::runtime_error("the source table is empty");
        }
        calc::changeTableAtOnce(
            dm_.session(), "diploma", dm_.Tblmodulnev.tableName(), false, [&](Table& t) {
                t.setIndexFieldNames("Modulkod");
                const size_t n = std::min(src.fields.size(), static_cast<size_t>(t.fieldCount()));
                for (const auto& r : src.rows) {
                    // The first source column, as trimmed text, is the module code looked up by
                    // key.
                    const std::string code = store::fmt::trim(valueText(r[0]));
                    size_t from = 1;
                    // An existing module keeps its key and takes columns from 1 on, while a new
                    // one takes every column. Only the first n columns are copied by position,
                    // where n is the smaller of the two field counts. A source with 3 fields and a
                    // target with 4 copies columns 0 to 2.
                    if (t.findKey({Value(code)})) {
                        t.edit();
                    } else {
                        t.append();
                        from = 0;
                    }
                    for (size_t i = from; i < n; ++i) {
                        t.field(static_cast<int>(i)).setValue(r[i]);
                    }
                    t.post();
                }
            });
    } catch (const std::exception&) {
        messages_.showMessage(kImportFailed);
        // On failure, as on success, the module names end up ordered by name.
        orderModuleNames(true);
        return false;
    }
    messages_.showMessage(kImportDone);
    orderModuleNames(true);
    return true;
}

// ---------------------------------------------------------------- types

bool Maintenance::ImportClick() {
    dropPending({&dm_.tbltipus});
    const bool ok =
        importReplacing("tipus1.DB", dm_.tbltipus.tableName(),
                        [](Table& t, const std::vector<Value>& r, const std::vector<std::string>&) {
                            static const char* const fields[] = {
                                "Sorsz", "Tipuskod", "Megnevezes", "Szmin",  "Szmax", "Mmin",
                                "Mmax",  "Nemet",    "Szerb",      "Rudzar", "Roman"};
                            // The first eleven source columns are taken by position into the named
                            // fields. A shorter row throws, so the import fails with its message.
                            if (r.size() < std::size(fields)) {
                                throw std::runtime_error("the source has too few fields");
                            }
                            for (size_t i = 0; i < std::size(fields); ++i) {
                                t.fieldByName(fields[i]).setValue(r[i]);
                            }
                        });
    if (dm_.tbltipus.active()) {
        dm_.tbltipus.first();
    }
    return ok;
}

// ---------------------------------------------------------------- price list

std::string Maintenance::recordCountText() {
    Table& prices = dm_.Tblarlista;
    // A closed price list shows a count of 0.
    return "  Record szám: " + std::to_string(prices.active() ? prices.recordCount() : 0);
}

std::string Maintenance::refreshFilter(bool on) {
    Table& prices = dm_.Tblarlista;
    store::openIfClosed(prices);
    dropPending({&prices});
    // A change of state switches the filter. When the filter is already on it is re-evaluated, and
    // when it is already off nothing happens.
    if (prices.filtered() != on) {
        prices.setFiltered(on);
    } else if (on) {
        prices.refilter();
    }
    return recordCountText();
}

std::string Maintenance::groupOfAlias(const std::string& alias) {
    auto groups = plainHandle(dm_.session(), "rabat.db", "rabat");
    groups->setIndexFieldNames("alias");
    groups->open();
    std::string pg = "0";
    // A separate rabat.db handle is looked up by alias. An alias that is not found gives "0".
    if (groups->findKey({Value(alias)})) {
        pg = std::to_string(groups->fieldByName("PG").asInteger());
    }
    groups->close();
    return pg;
}

std::optional<int> Maintenance::btnarcstorlClick() {
    Table& prices = dm_.Tblarlista;
    store::openIfClosed(prices);
    dropPending({&prices});
    const bool wasFiltered = prices.filtered();

    // the part numbers that profile sheets, module rows and the reference table hold
    std::set<std::string> referred;
    // Every part number held in profile sheets, module rows or the reference table is collected,
    // and any price row with one of them is kept.
    auto collect = [&](const std::string& table, std::initializer_list<const char*> fields) {
        auto t = plainHandle(dm_.session(), table, table);
        t->open();
        for (t->first(); !t->eof(); t->next()) {
            for (const char* f : fields) {
                referred.insert(t->fieldByName(f).asString());
            }
        }
        t->close();
    };
    collect(dm_.profil.tableName(), {"Bsnr"});
    collect(dm_.modul.tableName(), {"BSNR", "TSBSNR"});
    collect(dm_.Tblprofil.tableName(), {"REHAU"});

    // the guard refuses a part still in a summary after asking; a "No" to its question ends
    // the command, a refused part is passed over
    bool refusedInUse = false;
    auto usage = rules_.hooks.partUsage;
    if (usage) {
        // The wrapper records whether any of the six usage flags came back set. An Abort can then
        // be told apart: a guard refusal or a "No".
        rules_.hooks.partUsage = [&](const std::string& bsnr, bool check) {
            auto used = usage(bsnr, check);
            refusedInUse = std::any_of(used.begin(), used.end(), [](bool b) { return b; });
            return used;
        };
    }
    struct Restore {
        store::DataModuleRules& rules;
        std::function<std::array<bool, 6>(const std::string&, bool)> usage;
        // The original hook is put back on every exit, including an exception.
        ~Restore() { rules.hooks.partUsage = usage; }
    } restore{rules_, usage};

    int counter = 0;
    bool declined = false;
    {
        store::ControlsDisabled quiet(prices);
        if (!prices.filtered()) {
            prices.setFiltered(true);
        } else {
            prices.refilter();
        }
        // the parts nothing refers to, collected before any is deleted
        std::vector<store::Bookmark> candidates;
        // The candidates are bookmarked before any deletion, so deletions cannot disturb the scan.
        for (prices.first(); !prices.eof(); prices.next()) {
            if (referred.count(prices.fieldByName("BSNR").asString()) == 0) {
                candidates.push_back(prices.bookmark());
            }
        }
        prices.first();
        if (!messages_.yesNo(kConfirmDelete)) {
            declined = true;
        } else {
            for (store::Bookmark b : candidates) {
                prices.gotoBookmark(b);
                // Both flags are reset for each part. Only a deletion that sets Torlesflag is
                // counted.
                rules_.state.Torlesflag = false;
                refusedInUse = false;
                try {
                    prices.deleteRecord();
                } catch (const store::Abort&) {
                    if (!refusedInUse) {
                        break; // "No" to the guard's question
                    }
                }
                if (rules_.state.Torlesflag) {
                    ++counter;
                }
            }
        }
        // After deletions the price list is always unfiltered. A declined command restores the
        // earlier state, so a list that was filtered stays filtered.
        prices.setFiltered(declined && wasFiltered);
    }
    if (declined) {
        return std::nullopt;
    }
    // The count is shown and returned only when the deletion was confirmed.
    rules_.state.torlesreRakerdez = true;
    messages_.showMessage(std::to_string(counter) + " record törölve!");
    return counter;
}

std::pair<int, int> Maintenance::BtncontrolClick() {
    Table& prices = dm_.Tblarlista;
    store::openIfClosed(prices);
    dropPending({&prices, &dm_.Tblreszossz});
    auto partial = plainHandle(dm_.session(), dm_.Tblreszossz.tableName(), "reszosszesit");
    partial->open();
    int ar = 0, ear = 0;
    {
        store::ControlsDisabled grouped(*partial);
        store::ControlsDisabled quiet(prices);
        // The partial summary is emptied first and then receives only the corrected part numbers.
        partial->emptyTable();
        auto listed = [&](const std::string& bsnr, int n) {
            partial->append();
            partial->fieldByName("BSNR").setAsString(bsnr);
            partial->fieldByName("Darab").setAsInteger(n);
            partial->post();
        };
        for (prices.first(); !prices.eof(); prices.next()) {
            const int64_t pe = prices.fieldByName("PE").asInteger();
            const int64_t kpe = prices.fieldByName("Kpe").asInteger();
            const double preis = prices.fieldByName("PREIS").asFloat();
            const double epreis = prices.fieldByName("Epreis").asFloat();
            // The lower of the two prices is raised to the other. With PE 1, Kpe 10, PREIS 100 and
            // Epreis 120, PREIS becomes 120. The running counter becomes Darab, so the first raise
            // is listed with 1. At most one branch applies to a row, because PE < Kpe and Kpe < PE
            // exclude each other.
            if (pe < kpe && preis < epreis) {
                prices.edit();
                prices.fieldByName("PREIS").setAsFloat(epreis);
                prices.post();
                listed(prices.fieldByName("BSNR").asString(), ++ar);
            }
            if (kpe < pe && epreis < preis) {
                prices.edit();
                prices.fieldByName("Epreis").setAsFloat(preis);
                prices.post();
                listed(prices.fieldByName("BSNR").asString(), ++ear);
            }
        }
    }
    partial->close();
    messages_.showMessage("Ellenörzés végrehajtva\r Ár: " + std::to_string(ar) +
                          "\rEár: " + std::to_string(ear));
    if (prices.active()) {
        prices.first();
    }
    return {ar, ear};
}

// ---------------------------------------------------------------- profile reference table

void Maintenance::btnujClick(const std::string& uj) {
    Table& conv = dm_.Tblprofil;
    store::openIfClosed(conv);
    dropPending({&conv});
    rules_.state.uj = uj;
    conv.last();
    // The new row is numbered one past the last Sorsz, and 1 on an empty table.
    const int64_t last = conv.isEmpty() ? 0 : conv.fieldByName("Sorsz").asInteger();
    // Ujsor is raised before the insert. The cancel handler installed in the constructor lowers it
    // if the row is given up.
    dm_.Ujsor = true;
    conv.insert();
    conv.fieldByName("Sorsz").setAsInteger(last + 1);
}

bool Maintenance::BtnalktorolClick() {
    Table& conv = dm_.Tblprofil;
    if (!onRecord(conv) || !messages_.yesNo("Biztosan törölni akarja?")) {
        return false;
    }
    dropPending({&conv});
    // A pending insert on an empty table counts as a row until it is cancelled, so emptiness is
    // checked again after the cancel.
    if (conv.isEmpty()) {
        return false;
    }
    // the data module deletes the reference row's sheet rows of every profile first
    return store::guarded(messages_, [&] { conv.deleteRecord(); });
}

} // namespace master
