/*
 * Keeps per-profile part sheets and applies the chosen one to a summary. The current profile
 * number lives in Tbltarol's Profil field. loadProfileSheet copies the sheet's Bsnr values,
 * position by position, into the ACTUAL column of the reference table Tblprofil. convertSummary
 * then rewrites a summary table, replacing each REHAU part with its ACTUAL part and merging
 * counts. ProfileSheets creates, deletes, copies, imports and searches sheets, mostly through
 * fresh handles so the data module's cursors stay put. ProfileChange sets the profile, marks with
 * valtasTag that the sheet must be reloaded, and in Valtas stores, loads and optionally converts.
 */
#include "calc/profiles.h"

#include "calc/collection.h"
#include "calc/table_replace.h"
#include "store/format/format.h"

#include <set>
#include <stdexcept>

namespace calc {

using store::Table;
using store::Value;

namespace {

const std::string kConfirmDelete = "Biztos törölni akarja?";

// Returns an unopened handle under the "diploma" alias. The caller opens and closes it.
std::unique_ptr<Table> plainHandle(store::Session& session, const std::string& table,
                                   const std::string& name) {
    auto t = std::make_unique<Table>(session, name);
    t->setAlias("diploma");
    t->setTableName(table);
    return t;
}

// Enters edit only from browse, writes Profil and posts at once. Exceptions reach the caller:
// reloadStoredProfile catches them, while the other callers do not.
void setTaroloProfile(store::TDM& dm, int64_t profile) {
    Table& tarolo = dm.Tbltarol;
    store::openIfClosed(tarolo);
    store::editIfBrowsing(tarolo);
    tarolo.fieldByName("Profil").setAsInteger(profile);
    tarolo.post();
}

} // namespace

// Pairs reference and sheet rows by position, not by Sorsz; a differing Sorsz is only reported.
// For example, a 12-row sheet against 10 reference rows copies rows 1–10, skips 11–12 and shows
// kSheetMismatch once. Extra reference rows keep their old ACTUAL.
bool loadProfileSheet(store::TDM& dm, store::Messages& messages) {
    Table& conv = dm.Tblprofil;
    Table& sheet = dm.tblprofildat;
    // the placeholder rows of a new reference row are made only by "&Új alkatrész"; a mark left
    // over from elsewhere must not turn these edits into new sheet rows
    dm.Ujsor = false;
    try {
        store::openIfClosed(dm.Tbltarol);
        store::openIfClosed(conv);
        store::openIfClosed(sheet);
        conv.first();
        sheet.first();
        bool surplusReported = false;
        while (!sheet.eof()) {
            if (conv.eof()) {
                // more sheet rows than reference rows: reported, not written over the last one
                if (!surplusReported) {
                    messages.showMessage(kSheetMismatch);
                }
                surplusReported = true;
                sheet.next();
                continue;
            }
            // Unlike the surplus message, this one is shown for every mismatching pair.
            if (conv.fieldByName("Sorsz").asInteger() != sheet.fieldByName("Sorsz").asInteger()) {
                messages.showMessage(kSheetMismatch);
            }
            const Value part = sheet.fieldByName("Bsnr").value();
            // a row that holds the part already is left as it is
            if (!(conv.fieldByName("ACTUAL").value() == part)) {
                conv.edit();
                conv.fieldByName("ACTUAL").setValue(part);
                conv.post();
            }
            conv.next();
            sheet.next();
        }
        // On success both tables are left on their first rows.
        conv.first();
        sheet.first();
        return true;
    } catch (const std::exception&) {
        // A half-done reference edit is cancelled so the table is not left in edit. The sheet's
        // cursor stays where the failure happened.
        if (conv.active() && conv.state() != store::DataSetState::Browse) {
            conv.cancel();
        }
        messages.showMessage(kProfileLoadFailed);
        return false;
    }
}

// A failed write of the stored profile skips the sheet load and returns false. Whatever the
// outcome, the sheet, reference and names tables are then closed and reopened, each under guarded,
// so one failing reopen is reported without stopping the others.
bool reloadStoredProfile(store::TDM& dm, store::Messages& messages,
                         const store::Registry* settings) {
    bool ok = true;
    {
        store::openIfClosed(dm.Tblprofil);
        store::ControlsDisabled quiet(dm.Tblprofil);
        if (settings) {
            try {
                setTaroloProfile(dm, settings->readInteger("profil"));
            } catch (const std::exception&) {
                if (dm.Tbltarol.active() && dm.Tbltarol.state() != store::DataSetState::Browse) {
                    dm.Tbltarol.cancel();
                }
                messages.showMessage(kProfileLoadFailed);
                ok = false;
            }
        }
        if (ok) {
            ok = loadProfileSheet(dm, messages);
        }
    }
    for (Table* t : {&dm.tblprofildat, &dm.Tblprofil, &dm.Tblprofineve}) {
        store::guarded(messages, [t] {
            t->close();
            t->open();
        });
    }
    return ok;
}

// Example: target holds A (REHAU) with Darab 5 and B (ACTUAL) with 3. B's row is deleted, and A's
// row is renamed B with 8. With only B present, B is deleted and appended again with 3. With only
// A present, it is renamed B with 5. With neither, nothing changes.
void convertSummary(Table& conv, Table& target) {
    store::openIfClosed(conv);
    store::openIfClosed(target);
    store::ControlsDisabled quiet(target);
    for (conv.first(); !conv.eof(); conv.next()) {
        const std::string rehau = conv.fieldByName("REHAU").asString();
        const std::string actual = conv.fieldByName("ACTUAL").asString();
        // a sheet row not filled in yet keeps the reference part: "*" names no part
        if (rehau == actual || store::fmt::trim(actual).empty() || actual == "*") {
            continue;
        }
        // An existing ACTUAL row is removed before the REHAU row is renamed, so the target never
        // holds two rows with the same part.
        std::optional<int64_t> moved;
        if (target.findKey({Value(actual)})) {
            moved = target.fieldByName("Darab").asInteger();
            target.deleteRecord();
        }
        if (target.findKey({Value(rehau)})) {
            target.edit();
            target.fieldByName("BSNR").setAsString(actual);
            if (moved) {
                store::Field& darab = target.fieldByName("Darab");
                darab.setAsInteger(darab.asInteger() + *moved);
            }
            target.post();
        } else if (moved) {
            target.append();
            target.fieldByName("BSNR").setAsString(actual);
            target.fieldByName("Darab").setAsInteger(*moved);
            target.post();
        }
    }
}

// ---------------------------------------------------------------------------------------------

ProfileSheets::ProfileSheets(store::TDM& dm, store::Messages& messages)
    : dm_(dm), messages_(messages), parts_(plainHandle(dm.session(), "arlista.db", "Tblarlista")) {
    // Indexed by ARTIKEL, so findNearest in searchArticle searches article text.
    parts_->setIndexFieldNames("ARTIKEL");
}

ProfileSheets::~ProfileSheets() {
    parts_->close();
    if (names_) {
        names_->close();
    }
}

// Created once, on first use, as a separate handle on the profile-names table, ordered by Nev.
// Every call reopens it if it was closed.
Table& ProfileSheets::names() {
    if (!names_) {
        names_ = plainHandle(dm_.session(), dm_.Tblprofineve.tableName(), "profilnev");
        names_->setIndexFieldNames("Nev");
    }
    store::openIfClosed(*names_);
    return *names_;
}

// Reads the reference table's Sorsz values through a fresh handle, so the data module's reference
// cursor does not move.
std::vector<int64_t> ProfileSheets::referenceRows() {
    auto conv = plainHandle(dm_.session(), dm_.Tblprofil.tableName(), "converter");
    conv->open();
    std::vector<int64_t> rows;
    for (conv->first(); !conv->eof(); conv->next()) {
        rows.push_back(conv->fieldByName("Sorsz").asInteger());
    }
    conv->close();
    return rows;
}

void ProfileSheets::open() {
    for (Table* t : {&dm_.Tbltarol, &dm_.Tblprofil, &dm_.tblprofildat, &dm_.Tblprofineve}) {
        store::openIfClosed(*t);
    }
    // Opening always makes profile 1 current. A row-count difference afterwards is only reported.
    setTaroloProfile(dm_, 1);
    dm_.tblprofildat.first();
    const int references = dm_.Tblprofil.recordCount();
    const int sheet = dm_.tblprofildat.recordCount();
    if (references != sheet) {
        messages_.showMessage(
            "Proil betöltsi hiba!\rProfil record szám: " + std::to_string(references) + "\r" +
            "Referencia tábla record szám: " + std::to_string(sheet));
    }
}

// Without settings nothing changes. A missing stored profile keeps the current one, while other
// exceptions propagate.
void ProfileSheets::close(const store::Registry* settings) {
    if (!settings) {
        return;
    }
    try {
        setTaroloProfile(dm_, settings->readInteger("profil"));
    } catch (const store::RegistryError&) {
        // no stored profile: the current one stays
    }
}

void ProfileSheets::chooseProfile(int64_t profile) {
    setTaroloProfile(dm_, profile);
}

int64_t ProfileSheets::currentProfile() {
    store::openIfClosed(dm_.Tbltarol);
    // An empty Tbltarol reads as profile 0.
    return dm_.Tbltarol.isEmpty() ? 0 : dm_.Tbltarol.fieldByName("Profil").asInteger();
}

// A blank or all-space name writes nothing and returns nullopt. Sorsz is read after the post. The
// new sheet gets one row per reference row, with Bsnr "*", which convertSummary skips, so the
// profile changes nothing until filled in. It then becomes current.
std::optional<int64_t> ProfileSheets::createProfile(const std::string& name) {
    if (store::fmt::trim(name).empty()) {
        return std::nullopt;
    }
    Table& n = names();
    n.append();
    n.fieldByName("Nev").setAsString(name);
    n.post();
    const int64_t N = n.fieldByName("Sorsz").asInteger();
    {
        auto sheet = plainHandle(dm_.session(), dm_.tblprofildat.tableName(), "profil");
        sheet->open();
        {
            store::ControlsDisabled grouped(*sheet);
            for (int64_t sorsz : referenceRows()) {
                sheet->append();
                sheet->fieldByName("Sorsz").setAsInteger(sorsz);
                sheet->fieldByName("Ind").setAsInteger(N);
                sheet->fieldByName("Bsnr").setAsString("*");
                sheet->post();
            }
        }
        sheet->close();
    }
    chooseProfile(N);
    store::openIfClosed(dm_.tblprofildat);
    dm_.tblprofildat.first();
    return N;
}

bool ProfileSheets::deleteProfile(int64_t profile) {
    if (!messages_.yesNo(kConfirmDelete)) {
        return false;
    }
    chooseProfile(profile);
    Table& names = dm_.Tblprofineve;
    store::openIfClosed(names);
    // The filter is switched off so locate also finds profiles outside the current filter, and
    // restored afterwards. Profile 1 is chosen whether or not a row was deleted.
    const bool wasFiltered = names.filtered();
    names.setFiltered(false);
    bool deleted = false;
    if (names.locate("Sorsz", Value(profile))) {
        // the data module deletes the profile's sheet first
        names.deleteRecord();
        deleted = true;
    }
    names.setFiltered(wasFiltered);
    chooseProfile(1);
    names.first();
    return deleted;
}

// Source parts are collected in table order before asking, so Cancel writes nothing. They then
// overwrite the target's rows in table order until they run out. A 3-row source over a 5-row
// target changes the first three rows only.
bool ProfileSheets::copyProfile(int64_t source, int64_t target) {
    if (source == target) {
        messages_.showMessage("A másolandó és cél\r profil megegyezik");
        return false;
    }
    auto sheet = plainHandle(dm_.session(), dm_.tblprofildat.tableName(), "profil");
    sheet->open();
    std::vector<Value> parts;
    for (sheet->first(); !sheet->eof(); sheet->next()) {
        if (sheet->fieldByName("Ind").asInteger() == source) {
            parts.push_back(sheet->fieldByName("Bsnr").value());
        }
    }
    if (!messages_.okCancel("A profil másolható?")) {
        sheet->close();
        return false;
    }
    {
        store::ControlsDisabled grouped(*sheet);
        size_t i = 0;
        for (sheet->first(); !sheet->eof() && i < parts.size(); sheet->next()) {
            if (sheet->fieldByName("Ind").asInteger() != target) {
                continue;
            }
            sheet->edit();
            sheet->fieldByName("Bsnr").setValue(parts[i++]);
            sheet->post();
        }
    }
    sheet->close();
    store::openIfClosed(dm_.tblprofildat);
    dm_.tblprofildat.first();
    return true;
}

// A code not in the price list gives a message and an empty result with found false. Otherwise the
// result starts with a header of three lines, then each profile whose sheet holds the code, listed
// in Nev order. blink is called once per names row. A reference profile line is added at most
// once.
ProfileSheets::WhereUsed ProfileSheets::whereUsed(const std::string& code,
                                                  const std::function<void()>& blink) {
    WhereUsed w;
    std::string c = store::fmt::trim(code);
    auto prices = plainHandle(dm_.session(), "arlista.db", "arlista");
    prices->open();
    if (!prices->findKey({Value(c)})) {
        prices->close();
        messages_.showMessage("Megadott alkatrész nem létezik!  ->" + c);
        return w;
    }
    // a part counted in the smaller unit is kept on the sheets under its second number
    if (prices->fieldByName("Kpe").asInteger() < prices->fieldByName("PE").asInteger()) {
        c = store::fmt::trim(prices->fieldByName("BSNR2").asString());
    }
    w.lines.push_back(prices->fieldByName("BEZEICHN").asString() + " -> " +
                      prices->fieldByName("BSNR").asString());
    w.lines.emplace_back("a következö profilokhoz használható!");
    w.lines.emplace_back();
    prices->close();

    // A set, so a profile holding the part on several rows is listed only once.
    std::set<int64_t> using_;
    {
        auto sheet = plainHandle(dm_.session(), dm_.tblprofildat.tableName(), "profil");
        sheet->open();
        for (sheet->first(); !sheet->eof(); sheet->next()) {
            if (store::fmt::trim(sheet->fieldByName("Bsnr").asString()) == c) {
                using_.insert(sheet->fieldByName("Ind").asInteger());
            }
        }
        sheet->close();
    }
    Table& n = names();
    for (n.first(); !n.eof(); n.next()) {
        if (blink) {
            blink();
        }
        if (using_.count(n.fieldByName("Sorsz").asInteger()) != 0) {
            w.lines.push_back("    " + n.fieldByName("Nev").asString());
            w.found = true;
        }
    }
    auto conv = plainHandle(dm_.session(), dm_.Tblprofil.tableName(), "converter");
    conv->open();
    for (conv->first(); !conv->eof(); conv->next()) {
        if (store::fmt::trim(conv->fieldByName("REHAU").asString()) == c) {
            w.lines.push_back(std::string("    ") + kReferenceProfile);
            w.found = true;
            break;
        }
    }
    conv->close();
    if (!w.found) {
        messages_.showMessage(
            "A megadott alkatrész nem profilfüggő\rvagy nem található a meglévő adatlapokon!");
    }
    return w;
}

// No rows or fewer than three fields counts as a failure, reported like a read error. Pending
// edits on the two sheet handles are cancelled before the table is rewritten. Each source row's
// first three fields are taken by position as Ind, Sorsz and Bsnr.
bool ProfileSheets::importSheets() {
    try {
        const SourceRows src = readAllRows(dm_.session(), "diploma", "Profil1.db");
        if (src.rows.empty() || src.fields.size() < 3) {
            throw std::runtime_error("no sheet rows to import");
        }
        for (Table* t : {&dm_.tblprofildat, &dm_.profil}) {
            if (t->active() && t->state() != store::DataSetState::Browse) {
                t->cancel();
            }
        }
        changeTableAtOnce(dm_.session(), "diploma", dm_.tblprofildat.tableName(), true,
                          [&](Table& t) {
                              for (const auto& r : src.rows) {
                                  t.append();
                                  t.fieldByName("Ind").setValue(r[0]);
                                  t.fieldByName("Sorsz").setValue(r[1]);
                                  t.fieldByName("Bsnr").setValue(r[2]);
                                  t.post();
                              }
                          });
    } catch (const std::exception&) {
        messages_.showMessage("Hiba az inportálásban!");
        return false;
    }
    messages_.showMessage("Az importálás sikeresen befejeződött!");
    if (dm_.tblprofildat.active()) {
        dm_.tblprofildat.first();
    }
    return true;
}

// Positions the price list at the nearest ARTIKEL. The result says only whether the list has rows,
// not whether the text matched exactly.
bool ProfileSheets::searchArticle(const std::string& text) {
    store::openIfClosed(*parts_);
    parts_->findNearest({Value(text)});
    return !parts_->isEmpty();
}

std::string ProfileSheets::foundPart() {
    store::openIfClosed(*parts_);
    return parts_->isEmpty() ? std::string() : parts_->fieldByName("BSNR").asString();
}

std::string ProfileSheets::foundName() {
    store::openIfClosed(*parts_);
    return parts_->isEmpty() ? std::string() : parts_->fieldByName("BEZEICHN").asString();
}

// Writes the found part into the current sheet row and leaves it in edit, unposted. It does
// nothing when Csakolvas is set, nothing was found, or the sheet is closed or empty.
bool ProfileSheets::insertFoundPart() {
    const std::string part = foundPart();
    Table& sheet = dm_.tblprofildat;
    if (Csakolvas || part.empty() || !sheet.active() || sheet.isEmpty()) {
        return false;
    }
    store::editIfBrowsing(sheet);
    sheet.fieldByName("Bsnr").setAsString(part);
    return true;
}

// ---------------------------------------------------------------------------------------------

ProfileChange::ProfileChange(store::TDM& dm, store::DataModuleRules& rules,
                             store::Messages& messages)
    : dm_(dm), rules_(rules), messages_(messages) {}

ProfileChange::~ProfileChange() = default;

void ProfileChange::prepare() {
    Table& names = dm_.Tblprofineve;
    store::openIfClosed(dm_.Tbltarol);
    store::openIfClosed(names);
    // The filter flag is saved only on the first prepare, so close restores the state from before
    // it.
    if (!namesFiltered_) {
        namesFiltered_ = names.filtered();
    }
    rules_.state.materialIndex = Anyagindex;
    names.setFiltered(true);
    names.refilter();
    // Only when the material has changed is the first remaining profile chosen. Recording
    // Elozoanyag afterwards keeps a choice made under the same material.
    if (Anyagindex != Elozoanyag) {
        names.first();
        if (!names.isEmpty()) {
            setTaroloProfile(dm_, names.fieldByName("Sorsz").asInteger());
            // the converter still holds the previous profile's parts
            valtasTag = 1;
        }
    }
    Elozoanyag = Anyagindex;
}

void ProfileChange::activate() {
    store::openIfClosed(dm_.Tbltarol);
    store::openIfClosed(dm_.tblconv);
}

// Leaves Tbltarol in edit; Valtas posts it.
void ProfileChange::choose(int64_t profile) {
    Table& tarolo = dm_.Tbltarol;
    store::openIfClosed(tarolo);
    store::editIfBrowsing(tarolo);
    tarolo.fieldByName("Profil").setAsInteger(profile);
    valtasTag = 1;
}

// Lists profiles in the names table's current order and filter, then puts the cursor back on the
// first row.
std::vector<std::pair<int64_t, std::string>> ProfileChange::offered() {
    Table& names = dm_.Tblprofineve;
    store::openIfClosed(names);
    std::vector<std::pair<int64_t, std::string>> out;
    for (names.first(); !names.eof(); names.next()) {
        out.emplace_back(names.fieldByName("Sorsz").asInteger(),
                         names.fieldByName("Nev").asString());
    }
    names.first();
    return out;
}

// Posts any pending choice and stores it as a 32-bit value. The sheet is reloaded only when
// valtasTag is 1. With Kigyujtesbol set, mode 2 clears Konv and converts tblkigyujt; any other
// mode clears KR and converts Tblreszossz. Profile 0 clears the flag but converts nothing.
void ProfileChange::Valtas(int mode, store::Registry* settings) {
    Table& tarolo = dm_.Tbltarol;
    store::openIfClosed(tarolo);
    if (tarolo.state() != store::DataSetState::Browse) {
        tarolo.post();
    }
    const int64_t profile = tarolo.fieldByName("Profil").asInteger();
    if (settings) {
        settings->writeInteger("profil", static_cast<int32_t>(profile));
    }
    if (valtasTag == 1) {
        loadProfileSheet(dm_, messages_);
        valtasTag = 0;
    }
    if (collection) {
        collection->Profilvaltva = true;
    }
    if (Kigyujtesbol) {
        Table& target = mode == 2 ? dm_.tblkigyujt : dm_.Tblreszossz;
        tarolo.edit();
        tarolo.fieldByName(mode == 2 ? "Konv" : "KR").setAsBoolean(false);
        tarolo.post();
        if (profile != 0) {
            convertSummary(dm_.tblconv, target);
        }
    }
    for (Table* t : {&dm_.Tblreszossz, &dm_.tblkigyujt}) {
        if (t->active()) {
            t->first();
        }
    }
}

// Profile 0 is the value Valtas treats as "convert nothing".
void ProfileChange::Megsem() {
    setTaroloProfile(dm_, 0);
}

// Restores the names filter saved by the first prepare, once; later calls do nothing until prepare
// runs again.
void ProfileChange::close() {
    if (namesFiltered_) {
        dm_.Tblprofineve.setFiltered(*namesFiltered_);
        namesFiltered_.reset();
    }
}

} // namespace calc
