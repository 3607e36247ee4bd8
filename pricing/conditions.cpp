/*
 * Manages a customer's discount conditions over the discount groups in rabat.db, which are read
 * and written through two table objects on that file. The code loads a per-customer workbook from
 * the program folder's Rabat folder, saves one back, zeroes the discounts, and adds or deletes
 * groups. Adding and deleting treat a group code and its negated mirror together, while loading
 * and closing copy each discount onto the mirrored row as well. A load copies the workbook into a
 * staging table in the "preis" folder and checks it for PG and rab columns before applying its
 * rows. Each optional hook (folders, registry, pickCustomer, stateChanged, pricesChanged,
 * conditionsNameChanged) is checked before it is called.
 */
#include "pricing/conditions.h"

#include "store/engine/errors.h"
#include "store/format/format.h"
#include "store/settings/files.h"
#include "store/settings/program.h"
#include "store/sheet/copy_engine.h"

#include <system_error>
#include <utility>
#include <vector>

namespace pricing {

namespace fs = std::filesystem;
using store::DataSetState;
using store::Value;

namespace {

// This is the text beforePost throws with when a discount is above 100.
constexpr const char* kMaxDiscount = "Az engedmény legfeljebb 100 lehet!";

double number(const Value& v) {
    // Reads a field value as a double. Text, null or any other kind of value counts as 0.0, so
    // callers that may get text parse it themselves.
    return v.isFloat() ? v.floatValue() : v.isInt() ? static_cast<double>(v.intValue()) : 0.0;
}

std::optional<int64_t> wholeNumber(const Value& v) {
    // Gives an integer only when the value is exact: an int as it is, a float only without a
    // fraction (3.0 gives 3, 3.5 gives nothing), and text through parseInt. Anything else gives
    // nothing.
    if (v.isInt()) {
        return v.intValue();
    }
    if (v.isFloat() &&
        v.floatValue() == static_cast<double>(static_cast<int64_t>(v.floatValue()))) {
        return static_cast<int64_t>(v.floatValue());
    }
    if (v.isText()) {
        return store::fmt::parseInt(v.textValue());
    }
    return std::nullopt;
}

// The first `n` characters of a UTF-8 text.
std::string firstChars(const std::string& s, size_t n) {
    size_t chars = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        // Counts lead bytes, meaning those not of the form 10xxxxxx, and cuts before lead byte
        // n+1. For "ábc" with n 2, the count reaches 2 at byte 3 and the result is "áb". A text
        // with n characters or fewer comes back whole.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (chars == n) {
                return s.substr(0, i);
            }
            ++chars;
        }
    }
    return s;
}

// Adds an index on `field` to a table that has none (tables of older installations).
void ensureIndex(store::Table& t, const char* field, const char* name) {
    // Remembers whether the table was open, so that a table closed on entry is closed again. The
    // index is added only when none covers the field, so repeated calls change nothing.
    const bool wasOpen = t.active();
    store::openIfClosed(t);
    if (t.schema().indexForFields({field}) == nullptr) {
        t.addIndex(name, field);
    }
    if (!wasOpen) {
        t.close();
    }
}

} // namespace

bool groupCodeAllowed(int code) {
    // Accepts 1 to 199 and 991 to 999. This refuses 200, 990 and 0; an empty code box becomes 0 in
    // BtnokClick.
    return (code >= 1 && code < 200) || (code > 990 && code < 1000);
}

Conditions::Conditions(store::TDM& dm, store::Messages& messages)
    : Tblrabat(dm.session(), "Tblrabat"), dm_(dm), messages_(messages), fixed_(dm, messages),
      groups_(dm.session(), "Tblrabkod") {
    Tblrabat.setAlias("diploma");
    Tblrabat.setTableName("rabat.db");
    Tblrabat.setExclusive(true);
    Tblrabat.setIndexFieldNames("PG");
    {
        store::FieldDecl pg;
        pg.name = "PG";
        store::FieldDecl rab;
        rab.name = "Rab";
        rab.required = true;
        rab.defaultValue = Value(0.0);
        rab.displayFormat = "## ##0.00";
        store::FieldDecl neve;
        neve.name = "Neve";
        store::FieldDecl alias;
        alias.name = "alias";
        alias.editMask = "2"; // entered with two characters
        for (auto* d : {&pg, &rab, &neve, &alias}) {
            Tblrabat.declareField(*d);
        }
    }
    // While filtering is on, only codes 1 to 199 and codes above 900 show. That hides 0, codes 200
    // to 900 and every negated mirror row.
    Tblrabat.onFilterRecord = [](store::DataSet& ds) {
        const int64_t pg = ds.fieldByName("PG").asInteger();
        return (pg >= 1 && pg <= 199) || pg > 900;
    };
    // A discount of exactly 100 passes; 100.01 throws the engine error with MaxValue.
    Tblrabat.beforePost = [](store::DataSet& ds) {
        if (ds.fieldByName("Rab").asFloat() > 100) {
            throw store::EngineError(store::errc::MaxValue, kMaxDiscount);
        }
    };
    // the table no longer shows exactly the conditions that were loaded
    Tblrabat.afterPost = [this](store::DataSet&) { setLbnev({}); };

    // groups_ is a second table object over the same rabat.db. Lookups and writes therefore move
    // its cursor, not Tblrabat's.
    groups_.setAlias("diploma");
    groups_.setTableName("rabat.db");
    groups_.setExclusive(true);
    groups_.setIndexFieldNames("PG");
}

Conditions::~Conditions() {
    Tblrabat.close();
    groups_.close();
}

ConditionFolders Conditions::places() {
    if (folders) {
        ConditionFolders f = folders();
        // The folders hook wins only when it names a program folder; an empty program falls
        // through to the derived folders.
        if (!f.program.empty()) {
            return f;
        }
    }
    ConditionFolders f;
    try {
        const store::Folders fo = store::deriveFolders(dm_.session());
        f.program = fs::path(fo.Utvonal);
    } catch (const std::exception&) {
        // When deriving the folders throws, the folder above the "diploma" alias path is used as
        // the program folder.
        f.program = dm_.session().aliasPath("diploma").parent_path();
    }
    // The staging folder is looked up under the program folder without regard to case.
    f.staging = store::findNoCase(f.program, "preis");
    return f;
}

void Conditions::notify() {
    if (stateChanged) {
        stateChanged();
    }
}

void Conditions::setLbnev(std::string text) {
    // Only a changed value notifies, so repeating the same text or flag never calls stateChanged.
    if (text != lbnev_) {
        lbnev_ = std::move(text);
        notify();
    }
}

void Conditions::setBeolvas(bool on) {
    if (on != beolvas_) {
        beolvas_ = on;
        notify();
    }
}

std::optional<int> Conditions::customerNumber(const std::string& code) {
    if (auto n = store::fmt::parseInt32(code)) {
        return n;
    }
    // the workbooks are named by the code as a whole number
    messages_.showMessage("A vevőkód nem egész szám: " + code);
    return std::nullopt;
}

void Conditions::openList() {
    // The indexes are created before the tables are opened for use. toggleOrder's "alias" order
    // relies on the index added here for tables that lacked it.
    ensureIndex(groups_, "PG", "PGindex");
    ensureIndex(groups_, "alias", "alias");
    store::openIfClosed(groups_);
    store::openIfClosed(Tblrabat);
}

void Conditions::setFiltered(bool on) {
    store::openIfClosed(Tblrabat);
    // A pending edit is posted before the filter changes, so the typed value is kept.
    if (Tblrabat.state() != DataSetState::Browse) {
        Tblrabat.post();
    }
    Tblrabat.setFiltered(on);
}

void Conditions::toggleOrder() {
    openList();
    byAlias_ = !byAlias_;
    Tblrabat.setIndexFieldNames(byAlias_ ? "alias" : "PG");
}

void Conditions::FormActivate() {
    const ConditionFolders f = places();
    // Creates the Rabat folder when it is missing. A failure to create it stays in `ec` and is not
    // reported.
    if (!store::existsNoCase(f.program, "Rabat")) {
        std::error_code ec;
        fs::create_directories(f.program / "Rabat", ec);
    }
    openList();
    store::openIfClosed(dm_.TblK005);
    setFiltered(true);
    setBeolvas(true);
    setLbnev(name_);
}

bool Conditions::groupExists(int code) {
    store::openIfClosed(groups_);
    return groups_.findKey({Value(code)});
}

bool Conditions::setDiscount(int code, double rab) {
    // For an unknown code nothing is written and the result is false. applyStaging ignores that
    // result, so workbook rows for groups missing from the table are dropped.
    if (!groups_.findKey({Value(code)})) {
        return false;
    }
    store::Field& f = groups_.fieldByName("Rab");
    // Writes only when the stored value is null or differs, so an equal discount costs no edit and
    // post.
    if (f.isNull() || f.asFloat() != rab) {
        groups_.edit();
        f.setAsFloat(rab);
        groups_.post();
    }
    return true;
}

void Conditions::zeroDiscounts() {
    openList();
    if (Tblrabat.state() != DataSetState::Browse) {
        // A pending edit is cancelled rather than posted, because every discount is set to 0 just
        // below anyway.
        Tblrabat.cancel();
    }
    {
        // Controls of groups_ stay disabled for the length of this block while every row is
        // visited.
        store::ControlsDisabled grouped(groups_);
        store::Field& rab = groups_.fieldByName("Rab");
        for (groups_.first(); !groups_.eof(); groups_.next()) {
            if (rab.isNull() || rab.asFloat() != 0) {
                groups_.edit();
                rab.setAsFloat(0);
                groups_.post();
            }
        }
    }
    setFiltered(true);
    setLbnev({});
}

void Conditions::writeConditionName(const std::string& name) {
    // Without the registry hook, or when it gives no registry, nothing is written. A write error
    // is shown through messages and not passed on.
    store::Registry* reg = registry ? registry() : nullptr;
    if (reg == nullptr) {
        return;
    }
    try {
        reg->writeString("rabnev", name);
    } catch (const std::exception& e) {
        messages_.error(e.what());
    }
}

// ---------------------------------------------------------------- B: loading

// The load stages the customer's workbook in a table of its own in the "preis" folder. The
// folder's rabat table is the delivered list of discount groups (the merge of a price-list
// delivery reads it, and a data folder without groups is given it), so a customer's conditions
// never take its place.
constexpr const char* kStagingTable = "vevorabat.db";

fs::path Conditions::stagingTable() {
    return places().staging / kStagingTable;
}

void Conditions::dropStagingTable() {
    const fs::path dir = places().staging;
    store::Session& s = dm_.session();
    // The table path is resolved through the session and deleted only when it exists, so the first
    // load finds nothing to drop.
    const fs::path table = s.resolveTable("", (dir / kStagingTable).string());
    std::error_code ec;
    if (fs::exists(table, ec)) {
        s.deleteTable(table);
    }
}

bool Conditions::applyStaging(const fs::path& table) {
    store::Table tblrabi(dm_.session(), "tblrabi");
    tblrabi.setTableName(table.string());
    tblrabi.open();
    store::Field* pg = tblrabi.findField("PG");
    store::Field* rab = tblrabi.findField("rab");
    // A table lacking a PG or rab field is not a conditions table: it is closed and false is
    // returned, with no discount touched.
    if (pg == nullptr || rab == nullptr) {
        tblrabi.close();
        return false;
    }
    std::vector<std::pair<int, double>> rows;
    std::string refused;
    for (tblrabi.first(); !tblrabi.eof(); tblrabi.next()) {
        const auto g = wholeNumber(pg->value());
        // Rows without a whole group code are skipped silently. The lower bound leaves out
        // INT32_MIN so that the negated code -g still fits in an int.
        if (!g || *g < INT32_MIN + 1 || *g > INT32_MAX) {
            continue;
        }
        const Value v = rab->value();
        // A text discount goes through parseNumber; other values go through number, so a null
        // discount is applied as 0. Unparsed text and values above 100 are refused and named. For
        // example, group 5 with "abc" and group 7 with 120 give "5, 7".
        std::optional<double> d =
            v.isText() ? store::fmt::parseNumber(v.textValue()) : std::optional(number(v));
        if (!d || *d > 100) {
            refused += (refused.empty() ? "" : ", ") + std::to_string(*g);
            continue;
        }
        rows.emplace_back(static_cast<int>(*g), *d);
    }
    // All rows are gathered and the staged table closed before any discount is written.
    tblrabi.close();
    {
        store::ControlsDisabled grouped(groups_);
        for (const auto& [g, d] : rows) {
            setDiscount(g, d);
            // Each discount goes to the group and to its negated mirror row.
            setDiscount(-g, d);
        }
    }
    if (!refused.empty()) {
        messages_.showMessage("Hibás engedmény, a csoport nem kapott engedményt: " + refused);
    }
    return true;
}

bool Conditions::BitBtn4Click() {
    const std::optional<Customer> c = pickCustomer ? pickCustomer() : std::nullopt;
    if (!c) {
        return false; // the picker was closed without a choice: nothing is touched
    }
    return load(*c, false);
}

bool Conditions::loadForOrder() {
    store::Table& head = dm_.Tblmkapcs;
    if (!head.active() || head.isEmpty()) {
        return false;
    }
    // Takes Vevokod and nev from the current record of Tblmkapcs. Nothing loads when that table is
    // closed or empty.
    return load({head.fieldByName("Vevokod").asString(), head.fieldByName("nev").asString()}, true);
}

bool Conditions::load(const Customer& customer, bool silent) {
    // A code that is not a whole number stops the load before anything is zeroed.
    const auto n = customerNumber(customer.code);
    if (!n) {
        return false;
    }
    rabvevokod = *n;
    const std::string code = std::to_string(*n);
    // Customer code "42" reads Rabat/42.xls and the fixed conditions from Rabat/42f.xls.
    fixfajlnev = code + "f.xls";
    name_ = customer.name;
    bool loaded = false;
    try {
        const ConditionFolders f = places();
        // Everything from the previous load is cleared first: fixed conditions, discounts, TblK005
        // and the old staging table. A missing or unreadable workbook therefore leaves zero
        // discounts, not the last customer's.
        fixed_.zero();
        zeroDiscounts();
        store::openIfClosed(dm_.TblK005);
        dm_.TblK005.emptyTable();
        setBeolvas(false);
        dropStagingTable();
        const fs::path file = store::findNoCase(f.program, "Rabat/" + code + ".xls");
        std::error_code ec;
        if (fs::exists(file, ec)) {
            bool copied = false;
            try {
                // Any exception from the copy is treated like a bad path, and the file-path
                // message is shown.
                store::sheet::copySheetToTable(dm_.session(), file, "rabat", stagingTable());
                copied = true;
            } catch (const std::exception&) {
                copied = false;
            }
            if (copied) {
                // a sheet without the columns of the saved conditions is not a conditions file
                store::Table check(dm_.session(), "tblrabi");
                check.setTableName(stagingTable().string());
                check.open();
                // A copied sheet counts only if it has both PG and rab columns; otherwise it gets
                // the same message as a failed copy.
                copied = check.findField("PG") != nullptr && check.findField("rab") != nullptr;
                check.close();
            }
            if (!copied) {
                messages_.showMessage("Kérem ellenőrizze a file elérési útvonalát!!");
            } else {
                if (!silent) {
                    messages_.showMessage("Kondíció beolvasás sikeresen befejeződött!");
                }
                // The result of applyStaging is not checked; the column check above has already
                // passed.
                applyStaging(stagingTable());
                setLbnev(name_);
                writeConditionName(name_);
                if (conditionsNameChanged) {
                    conditionsNameChanged(name_);
                }
                loaded = true;
            }
        } else {
            messages_.showMessage("Ehhez a vevőhőz még nics mentett kondíció!\r" + code + " " +
                                  name_);
        }
        // Beolvas is switched back on in every path, including the exception handler below.
        setBeolvas(true);
        // The fixed conditions are read whether or not the customer's workbook existed.
        fixed_.load(store::findNoCase(f.program, "Rabat/" + fixfajlnev), name_);
        store::openIfClosed(dm_.Tblreszossz);
        store::openIfClosed(dm_.tblkigyujt);
    } catch (const std::exception& e) {
        setBeolvas(true);
        messages_.error(e.what());
        loaded = false;
    }
    // pricesChanged runs on every outcome once the code has parsed, including failures.
    if (pricesChanged) {
        pricesChanged();
    }
    return loaded;
}

// ---------------------------------------------------------------- C: saving

bool Conditions::Mentsvevhz1Click() {
    const std::optional<Customer> c = pickCustomer ? pickCustomer() : std::nullopt;
    if (!c) {
        return false;
    }
    const auto n = customerNumber(c->code);
    if (!n) {
        return false;
    }
    rabvevokod = *n;
    const std::string file = std::to_string(*n) + ".xls";
    const ConditionFolders f = places();
    const std::string failed = "Hiba az exportálásban!\r        Kérem ellenorizze létezik-e\r"
                               "..\\duvevarad\\Rabat  könyvtár!";
    openList();
    // A pending edit is posted first, so the value being typed is part of the export.
    if (Tblrabat.state() != DataSetState::Browse) {
        Tblrabat.post();
    }
    store::Table exc(dm_.session(), "tblrabexc");
    exc.setAlias("diploma");
    exc.setTableName("rabatexc.db");
    exc.setExclusive(true);
    try {
        // rabatexc.db is emptied and refilled from Tblrabat on each save.
        exc.open();
        exc.emptyTable();
        store::ControlsDisabled grouped(exc);
        const int pg = Tblrabat.fieldByName("PG").index();
        const int rab = Tblrabat.fieldByName("Rab").index();
        const int alias = Tblrabat.fieldByName("alias").index();
        const int neve = Tblrabat.fieldByName("Neve").index();
        const int rows = Tblrabat.rowCount();
        for (int r = 0; r < rows; ++r) {
            const Value code = Tblrabat.rowValue(r, pg);
            const double d = number(Tblrabat.rowValue(r, rab));
            // Skips rows with a null code, codes of 200 or more, and discounts that roundToInt
            // makes 0. Negated codes are below 200 and pass this test.
            if (code.isNull() || code.intValue() >= 200 || store::fmt::roundToInt(d) == 0) {
                continue;
            }
            exc.append();
            exc.fieldByName("PG").setValue(code);
            exc.fieldByName("rab").setAsFloat(d);
            exc.fieldByName("alias").setValue(Tblrabat.rowValue(r, alias));
            exc.fieldByName("neve").setValue(Tblrabat.rowValue(r, neve));
            exc.post();
        }
    } catch (const std::exception& e) {
        exc.close();
        messages_.error(e.what());
        return false;
    }
    // The path is taken before closing, because the sheet copy reads the closed table file.
    const fs::path source = exc.filePath();
    exc.close();
    // An existing workbook is replaced only after a yes. A removal that fails shows the
    // export-failure message and writes nothing.
    if (store::existsNoCase(f.program, "rabat/" + file)) {
        if (!messages_.yesNo(c->name + " vevőnek már létezik rögzített kondíciója\r\rFelülírja?")) {
            return false;
        }
        if (!store::removeNoCase(f.program, "rabat/" + file)) {
            messages_.showMessage(failed);
            return false;
        }
    }
    try {
        // Pending table writes are flushed, so the copy reads every posted row from disk.
        dm_.session().flushAll();
        store::sheet::copyTableToSheet(dm_.session(), source,
                                       store::findNoCase(f.program, "rabat/" + file), "rabat");
    } catch (const std::exception&) {
        messages_.showMessage(failed);
        return false;
    }
    messages_.showMessage("Az mentés sikeresen befejeződött!\r");
    return true;
}

// ---------------------------------------------------------------- D: zeroing

bool Conditions::BitBtn2Click() {
    try {
        zeroDiscounts();
        fixed_.zero();
        store::openIfClosed(dm_.TblK005);
        dm_.TblK005.emptyTable();
        // no conditions are loaded any more
        name_.clear();
        if (conditionsNameChanged) {
            conditionsNameChanged({});
        }
        // Writes a single space as the name, not an empty text.
        writeConditionName(" ");
    } catch (const std::exception&) {
        // Any failure shows "Hiba", returns false and skips pricesChanged.
        messages_.showMessage("Hiba");
        return false;
    }
    if (pricesChanged) {
        pricesChanged();
    }
    return true;
}

// ---------------------------------------------------------------- G: the group panel

Conditions::GroupAnswer Conditions::BtnokClick(const std::string& codeText, const std::string& name,
                                               const std::string& alias) {
    // An empty code text becomes "0", which groupCodeAllowed refuses as out of range.
    std::string t = store::fmt::trim(codeText);
    if (t.empty()) {
        t = "0";
    }
    const auto code = store::fmt::parseInt32(t);
    if (!code || !groupCodeAllowed(*code)) {
        messages_.showMessage("Csoportkód 1 és 200 közé eshet!");
        return GroupAnswer::CodeOutOfRange;
    }
    openList();
    if (groupExists(*code)) {
        messages_.showMessage("Csoportkód már létezik!");
        return GroupAnswer::CodeExists;
    }
    // The name is checked only after both code checks, so a bad or existing code is reported
    // first.
    if (store::fmt::trim(name).empty()) {
        messages_.showMessage("Adjon meg egy nevet!");
        return GroupAnswer::NameMissing;
    }
    // The name is cut to 20 characters and the alias to 2, counted as UTF-8 characters.
    const std::string neve = firstChars(name, 20);
    const std::string acs = firstChars(alias, 2);
    // Writes one row per code with discount 0. groupExists has ruled out the code itself, so only
    // a leftover mirror row can be found here and edited.
    auto put = [&](int pg) {
        if (groups_.findKey({Value(pg)})) {
            groups_.edit(); // a mirror left behind by an earlier group of that code
        } else {
            groups_.append();
            groups_.fieldByName("PG").setAsInteger(pg);
        }
        groups_.fieldByName("Neve").setAsString(neve);
        groups_.fieldByName("alias").setAsString(acs);
        groups_.fieldByName("Rab").setAsFloat(0);
        groups_.post();
    };
    put(*code);
    put(-*code);
    // Refiltering makes the new positive row appear in Tblrabat's filtered view.
    Tblrabat.refilter();
    return GroupAnswer::Added;
}

void Conditions::BtntorlesClick(const std::string& codeText) {
    std::string t = store::fmt::trim(codeText);
    if (t.empty()) {
        t = "0";
    }
    openList();
    // Tblrabat's pending edit is posted and its filter lifted. Every return below puts the filter
    // back.
    setFiltered(false);
    const auto code = store::fmt::parseInt32(t);
    if (!code) {
        // not a group code: there is no such row
        messages_.showMessage("Record nem található");
        setFiltered(true);
        return;
    }
    // Only positive codes are checked against arlista.db's Grupp column; a negative code is
    // deleted without that check.
    if (*code > 0) {
        // a group still named by parts of the price list would leave them unpriceable
        store::Table parts(dm_.session(), "Tblcsoporthasznalat");
        parts.setAlias("diploma");
        parts.setTableName("arlista.db");
        parts.open();
        const bool used = parts.locate("Grupp", Value(*code));
        parts.close();
        if (used) {
            messages_.showMessage("Nem törölhető, hivatozási kapcsolat miatt!");
            setFiltered(true);
            return;
        }
    }
    // The code and its mirror are deleted independently. A missing row shows its own message, and
    // the other row is still deleted.
    if (groups_.findKey({Value(*code)})) {
        groups_.deleteRecord();
    } else {
        messages_.showMessage("Record nem található");
    }
    // The code is negated as a 64-bit value, so INT32_MIN does not overflow.
    if (groups_.findKey({Value(-static_cast<int64_t>(*code))})) {
        groups_.deleteRecord();
    } else {
        messages_.showMessage("-Record nem található");
    }
    setFiltered(true);
}

// ---------------------------------------------------------------- H: closing

void Conditions::FormClose() {
    try {
        openList();
        if (Tblrabat.state() != DataSetState::Browse) {
            Tblrabat.post();
        }
        // The order goes back to PG and the filter is switched off before the mirrors are
        // synchronised.
        byAlias_ = false;
        Tblrabat.setIndexFieldNames("PG");
        Tblrabat.setFiltered(false);
        std::vector<std::pair<int64_t, double>> above;
        {
            store::Field& pg = groups_.fieldByName("PG");
            store::Field& rab = groups_.fieldByName("Rab");
            for (groups_.first(); !groups_.eof(); groups_.next()) {
                if (!pg.isNull() && pg.asInteger() > 1) {
                    above.emplace_back(pg.asInteger(), rab.asFloat());
                }
            }
        }
        store::ControlsDisabled grouped(groups_);
        for (const auto& [g, d] : above) {
            // An existing mirror gets the group's discount only when it differs. A missing mirror
            // is created with just PG and Rab, so it has no name or alias.
            if (groups_.findKey({Value(-g)})) {
                store::Field& rab = groups_.fieldByName("Rab");
                if (rab.isNull() || rab.asFloat() != d) {
                    groups_.edit();
                    rab.setAsFloat(d);
                    groups_.post();
                }
            } else {
                groups_.append();
                groups_.fieldByName("PG").setAsInteger(-g);
                groups_.fieldByName("Rab").setAsFloat(d);
                groups_.post();
            }
        }
    } catch (const std::exception& e) {
        // Errors are shown, and the summaries below are still refreshed.
        messages_.error(e.what());
    }
    for (store::Table* summary : {&dm_.tblkigyujt, &dm_.Tblreszossz}) {
        // Only open summaries that are browsing are refreshed; a refresh error goes through
        // guarded.
        if (summary->active() && summary->state() == DataSetState::Browse) {
            store::guarded(messages_, [&] { summary->refresh(); });
        }
    }
    if (pricesChanged) {
        pricesChanged();
    }
}

} // namespace pricing
