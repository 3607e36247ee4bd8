// The price list's file exchange with workbooks and CSV files: the exports, the import into the
// update folder and the price and weight refreshes.
#include "pricing/pricelist_exchange.h"

#include "store/format/format.h"
#include "store/settings/files.h"
#include "store/sheet/copy_engine.h"
#include "store/sheet/csv.h"
#include "store/table_place.h"

#include <cmath>
#include <optional>
#include <set>
#include <stdexcept>
#include <system_error>
#include <unordered_map>

namespace pricing {

namespace fs = std::filesystem;
using store::Table;
using store::Value;

namespace {

// Shown after the workbook has been copied into the update folder, by both refreshes and by
// importWorkbook.
constexpr const char* kImported = "Az importálás  sikeresen befejeződött!";
// The one message for any failure of either refresh, whether it happens while reading the workbook
// or while writing the price list.
constexpr const char* kRefreshFailed = "Hiba a frissítésben";
// refreshPrices leaves the price, the second price and the group alone on any part whose Grupp
// equals this.
constexpr int kFixedGroup = 100; // the parts no refresh touches

// Finds the folder under the program path by a case-insensitive name match and creates it, with
// any missing parents, when it is absent. create_directories throws filesystem_error when it
// fails, and refreshPrices, refreshWeights and exportCsv call this outside their try blocks.
fs::path folder(const store::Folders& folders, const char* name) {
    const fs::path p = store::findNoCase(store::programPath(folders.Utvonal, ""), name);
    fs::create_directories(p);
    return p;
}

// Opens a handle for the length of a command and closes it again when it was closed before.
class OpenScope {
public:
    // Records whether the handle was already open, so a handle the caller opened stays open when
    // the command ends.
    explicit OpenScope(Table& t) : t_(t), wasOpen_(t.active()) {
        if (!wasOpen_) {
            t_.open();
        }
    }
    // The destructor may run while an exception is unwinding, and a throw from close() at that
    // point would end the program, so its errors are swallowed.
    ~OpenScope() {
        if (!wasOpen_) {
            try {
                t_.close();
            } catch (...) { // closing after a failure that was already reported
            }
        }
    }
    // Copying is deleted because two copies would both close the same handle.
    OpenScope(const OpenScope&) = delete;
    OpenScope& operator=(const OpenScope&) = delete;

private:
    Table& t_;
    bool wasOpen_;
};

// Deletes a table file of a work folder (under any spelling of its name) with its index file.
void removeWorkTable(store::Session& session, const fs::path& dir, const std::string& name) {
    // The file is found whatever the case of its name on disk. If a handle of the session still
    // has it open, this throws rather than deleting it.
    const fs::path file = store::findNoCase(dir, name + ".db");
    if (fs::exists(file)) {
        if (auto live = session.findOpen(file)) {
            throw std::runtime_error(file.string() + " is open");
        }
        session.deleteTable(file);
    }
    // The index file is removed even when no .db file was found.
    store::removeNoCase(dir, name + ".px");
}

// The sheet "import" of a workbook as a table of the update folder, opened on `t`.
void readWorkbook(store::Session& session, const fs::path& workbook, const fs::path& preis,
                  const std::string& table, Table& t) {
    // The old work table goes first, so copySheetToTable writes into a fresh file. The handle is
    // left open, and the caller closes it once it has read the rows.
    removeWorkTable(session, preis, table);
    store::sheet::copySheetToTable(session, workbook, "import", preis / (table + ".db"));
    t.setTableName((preis / (table + ".db")).string());
    t.open();
}

store::Field& column(Table& t, const char* name) {
    return t.fieldByName(name); // names are matched without regard to case
}

// Both refreshes key the parts by this trimmed text, so blanks around a part number in the sheet
// do not stop a match.
std::string trimmed(const store::Field& f) {
    return store::fmt::trim(f.asString());
}

// A price cut to four decimals as a whole number of ten-thousandths. The tiny nudge keeps a
// price held as 1.2345 (binary 1.23449999...) at 12345.
int64_t cutToFourDecimals(double price) {
    // Worked examples: 1.23456 gives 12345.6 + 0.000001, which truncates to 12345. -1.5 gives
    // -15000 - 0.000001, which truncates to -15000.
    const double scaled = price * 10000.0;
    return static_cast<int64_t>(std::trunc(scaled + (scaled >= 0 ? 1e-6 : -1e-6)));
}

// Example: 2.71828 is cut to 27182 and written as 2.7182, in the writer's own number format.
std::string fourDecimals(double price, const store::sheet::CsvWriter& csv) {
    return csv.number(static_cast<double>(cutToFourDecimals(price)) / 10000.0);
}

// Undoes the writes of a refresh: the grouped transactions of the handles are rolled back.
void rollBack(std::initializer_list<Table*> handles) {
    // Acts only on handles whose controls are still disabled, as they are between disableControls
    // and resume in the refreshes. Errors are swallowed so that every handle in the list gets its
    // rollback.
    for (Table* t : handles) {
        try {
            if (t->controlsDisabled()) {
                t->rollbackGroupedWrites();
            }
        } catch (...) { // the failure itself is reported by the caller
        }
    }
}

// Calls enableControls until the handle no longer reports disabled controls, so a handle disabled
// twice gets two calls.
void resume(std::initializer_list<Table*> handles) {
    for (Table* t : handles) {
        while (t->controlsDisabled()) {
            t->enableControls();
        }
    }
}

// One workbook row, copied out so the work table can be closed before the price list is edited.
// grupp stays empty when the column is not read or the cell is null.
struct PriceRow {
    std::string bsnr;
    double ar = 0;
    std::optional<int64_t> grupp;
};

// The grupp column is looked up only when groups is set, so a workbook without that column still
// serves a price-only refresh.
std::vector<PriceRow> readPriceRows(Table& t, bool groups) {
    std::vector<PriceRow> rows;
    store::Field& bsnr = column(t, "BSNR");
    store::Field& ar = column(t, "ar");
    store::Field* grupp = groups ? &column(t, "grupp") : nullptr;
    for (t.first(); !t.eof(); t.next()) {
        PriceRow r;
        r.bsnr = trimmed(bsnr);
        r.ar = ar.asFloat();
        if (grupp && !grupp->isNull()) {
            r.grupp = grupp->asInteger();
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

// Empties the partial summary row by row, so that the deletion is undone with the refresh.
void emptyRows(Table& t) {
    // A pending edit or insert is cancelled first. The loop keeps deleting the current row until
    // the table is empty.
    if (t.state() != store::DataSetState::Browse) {
        t.cancel();
    }
    t.first();
    while (!t.isEmpty()) {
        t.deleteRecord();
    }
}

} // namespace

// ---------------------------------------------------------------- price refresh

PriceRefreshResult refreshPrices(store::TDM& dm, store::Messages& messages,
                                 const store::Folders& folders,
                                 const PriceRefreshOptions& options) {
    // Every early return hands back this default: done false and all counters at zero.
    PriceRefreshResult result;
    store::Session& session = dm.session();
    const fs::path text = folder(folders, "text");
    const fs::path workbook = store::findNoCase(text, "ar.xls");
    if (!fs::is_regular_file(workbook)) {
        messages.showMessage("Ar.xls file nem létezik!");
        return result;
    }
    const fs::path preis = folder(folders, "preis");
    Table work(session, "tblar");
    // The rows are held in memory so that the work table is closed before any price-list write
    // begins.
    std::vector<PriceRow> rows;
    try {
        readWorkbook(session, workbook, preis, "ar", work);
        rows = readPriceRows(work, options.groups);
        work.close();
    } catch (const std::exception&) {
        messages.showMessage(kRefreshFailed);
        return result;
    }
    messages.showMessage(kImported);

    Table& arl = dm.Tblarlista;
    Table& resz = dm.Tblreszossz;
    const fs::path difFile = text / "dif.csv";
    std::error_code ec;
    // The old difference file is removed up front, and any error is ignored through ec, so no file
    // from an earlier run survives a refresh.
    fs::remove(store::findNoCase(text, "dif.csv"), ec);
    try {
        // Both scopes are declared outside the inner try, so they close the handles only after
        // rollback and resume have run.
        OpenScope openArl(arl);
        OpenScope openResz(resz);
        // Both index settings are saved so the caller's ordering can be restored after the
        // switches to BSNR and BSNR3.
        const std::string index = arl.indexFieldNames();
        const std::string indexName = arl.indexName();
        // From here the writes of both handles are grouped, and rollBack can undo them while the
        // controls stay disabled.
        arl.disableControls();
        resz.disableControls();
        try {
            store::sheet::CsvWriter dif;
            std::set<std::string> listed;
            // The summary is emptied inside the grouped writes, so a later failure restores its
            // rows too.
            emptyRows(resz);
            arl.setIndexFieldNames("BSNR");
            store::Field& preisField = arl.fieldByName("PREIS");
            store::Field& gruppField = arl.fieldByName("Grupp");
            for (const PriceRow& r : rows) {
                // A workbook row whose part is not in the list is skipped and does not count in
                // found.
                if (!arl.findKey({Value(r.bsnr)})) {
                    continue;
                }
                // The group and the old price are read from the found row before it is edited.
                const int64_t group = gruppField.asInteger();
                const double old = preisField.asFloat();
                // Prices are compared in ten-thousandths. For example, 1.23451 against 1.23459 is
                // 12345 against 12345, so nothing changes, while 1.2345 against 1.2346 differs by
                // 1, so the part is repriced.
                if (group != kFixedGroup &&
                    std::llabs(cutToFourDecimals(old) - cutToFourDecimals(r.ar)) >= 1) {
                    arl.edit();
                    preisField.setAsFloat(r.ar);
                    // The difference row holds the part number, the old price and the new price,
                    // each cut to four decimals.
                    dif.addTextRow({r.bsnr, fourDecimals(old, dif), fourDecimals(r.ar, dif)});
                    arl.post();
                    // listed stops a part that appears twice in the workbook from getting a second
                    // summary row. changedParts and prices still count each repricing.
                    if (listed.insert(r.bsnr).second) {
                        resz.append();
                        resz.fieldByName("BSNR").setAsString(r.bsnr);
                        resz.fieldByName("Darab").setAsInteger(1);
                        resz.post();
                    }
                    result.changedParts.push_back(r.bsnr);
                    ++result.prices;
                }
                // found counts every matched row, including fixed-group parts and rows whose price
                // did not change.
                ++result.found;
                // group is the part's old group here. A group row in the difference file holds the
                // part number, the old group and the new group.
                if (options.groups && group != kFixedGroup && r.grupp && *r.grupp != group) {
                    dif.addTextRow({r.bsnr, std::to_string(group), std::to_string(*r.grupp)});
                    arl.edit();
                    gruppField.setAsInteger(*r.grupp);
                    arl.post();
                    ++result.groups;
                }
            }
            // the second prices, found by the second part number
            arl.setIndexName("BSNR3");
            // Epreis is compared with the same cut in ten-thousandths. These updates add to no
            // counter and write no difference row, and the fixed-group test uses the row found
            // under BSNR3.
            store::Field& epreisField = arl.fieldByName("Epreis");
            for (const PriceRow& r : rows) {
                if (arl.findKey({Value(r.bsnr)}) && gruppField.asInteger() != kFixedGroup &&
                    std::llabs(cutToFourDecimals(epreisField.asFloat()) -
                               cutToFourDecimals(r.ar)) >= 1) {
                    arl.edit();
                    epreisField.setAsFloat(r.ar);
                    arl.post();
                }
            }
            // The file is saved while the writes are still grouped, so a failed save throws into
            // the catch and undoes every change.
            std::string error;
            if (!dif.save(difFile, &error)) {
                throw std::runtime_error(error);
            }
            // A named index takes precedence. If neither setting was saved, the list goes back to
            // the BSNR order.
            if (!indexName.empty()) {
                arl.setIndexName(indexName);
            } else {
                arl.setIndexFieldNames(index.empty() ? "BSNR" : index);
            }
            // On success the controls are only re-enabled. Only the failure path calls rollBack
            // first.
            resume({&arl, &resz});
        } catch (...) {
            // rollBack must come before resume, because it acts only while the controls are still
            // disabled.
            rollBack({&arl, &resz});
            resume({&arl, &resz});
            // On failure the list is set to the BSNR order, not to the saved index.
            arl.setIndexFieldNames("BSNR");
            fs::remove(difFile, ec);
            throw;
        }
        // This runs while the scopes are still alive, before a handle that was opened here is
        // closed again.
        arl.first();
    } catch (const std::exception&) {
        // The result is reset so that counts and changedParts of changes that were rolled back are
        // not returned.
        result = {};
        messages.showMessage(kRefreshFailed);
        return result;
    }
    result.done = true;
    result.difFile = difFile;
    // The three counters appear on separate lines, separated by \r.
    messages.showMessage(std::to_string(result.found) + " pozíció találat!\r" +
                         std::to_string(result.prices) + " ár frissítve.\r" +
                         std::to_string(result.groups) + " árucsoport frissítve.");
    return result;
}

// ---------------------------------------------------------------- weight refresh

WeightRefreshResult refreshWeights(store::TDM& dm, store::Messages& messages,
                                   const store::Folders& folders) {
    WeightRefreshResult result;
    store::Session& session = dm.session();
    const fs::path text = folder(folders, "text");
    const fs::path workbook = store::findNoCase(text, "suly.xls");
    if (!fs::is_regular_file(workbook)) {
        messages.showMessage("Suly.xls file nem létezik!");
        return result;
    }
    const fs::path preis = folder(folders, "preis");
    std::unordered_map<std::string, double> weights; // by the trimmed part number; first wins
    try {
        Table work(session, "tblar");
        readWorkbook(session, workbook, preis, "suly", work);
        store::Field& bsnr = column(work, "BSNR");
        store::Field& suly = column(work, "suly");
        for (work.first(); !work.eof(); work.next()) {
            // emplace keeps the first weight when a part number repeats in the sheet.
            weights.emplace(trimmed(bsnr), suly.asFloat());
        }
        work.close();
    } catch (const std::exception&) {
        messages.showMessage(kRefreshFailed);
        return result;
    }
    messages.showMessage(kImported);

    Table& arl = dm.Tblarlista;
    try {
        OpenScope openArl(arl);
        // The writes are grouped so that rollBack can undo them, as in refreshPrices.
        arl.disableControls();
        try {
            store::Field& bsnr = arl.fieldByName("BSNR");
            store::Field& bsnr2 = arl.fieldByName("BSNR2");
            store::Field& kpreis = arl.fieldByName("Kpreis");
            for (arl.first(); !arl.eof(); arl.next()) {
                // Each list row is looked up first by its trimmed BSNR and then by its trimmed
                // BSNR2. A weight of 0 never overwrites Kpreis.
                auto w = weights.find(store::fmt::trim(bsnr.asString()));
                if (w == weights.end()) {
                    w = weights.find(store::fmt::trim(bsnr2.asString()));
                }
                if (w != weights.end() && w->second != 0) {
                    arl.edit();
                    kpreis.setAsFloat(w->second);
                    arl.post();
                    ++result.updated;
                }
            }
            resume({&arl});
        } catch (...) {
            rollBack({&arl});
            resume({&arl});
            throw;
        }
        arl.first();
    } catch (const std::exception&) {
        messages.showMessage(kRefreshFailed);
        // A fresh result is returned, so the count of rows that were rolled back is not reported.
        return WeightRefreshResult{};
    }
    result.done = true;
    messages.showMessage("Frissitve " + std::to_string(result.updated) + " record!");
    return result;
}

// ---------------------------------------------------------------- exports and import

CsvExportResult exportCsv(store::TDM& dm, store::Messages& messages, const store::Folders& folders,
                          const CsvExportOptions& options) {
    CsvExportResult result;
    const fs::path text = folder(folders, "text");
    store::removeNoCase(text, "arlista.xls");
    result.file = text / "arlista.csv";
    Table& arl = dm.Tblarlista;
    store::sheet::CsvWriter csv;
    {
        OpenScope open(arl);
        // The column order of every CSV line is fixed by this array.
        static constexpr const char* kFields[] = {"BSNR",  "BSNR2", "ARTIKEL", "BEZEICHN",
                                                  "Grupp", "PREIS", "Kpreis",  "PE",
                                                  "Kpe",   "Nemet", "Szerb"};
        std::vector<store::Field*> fields;
        for (const char* f : kFields) {
            fields.push_back(&arl.fieldByName(f));
        }
        store::Field& grupp = arl.fieldByName("Grupp");
        // The cursor position is saved before the walk and restored only if the bookmark is still
        // valid.
        const store::Bookmark at = arl.bookmark();
        arl.disableControls();
        for (arl.first(); !arl.eof(); arl.next()) {
            // A group of 0 means no filter. With group 5, only rows whose Grupp is 5 are written.
            if (options.group != 0 && grupp.asInteger() != options.group) {
                continue;
            }
            std::vector<Value> values;
            for (store::Field* f : fields) {
                values.push_back(f->value());
            }
            csv.addRow(values);
            ++result.rows;
        }
        if (arl.bookmarkValid(at)) {
            arl.gotoBookmark(at);
        }
        arl.enableControls();
    }
    std::string error;
    // A failed save is reported as an open file, with rows reset to 0 and done left false.
    if (!csv.save(result.file, &error)) {
        messages.showMessage("A file már nyitott!\r        Kérem zárja be!");
        result.rows = 0;
        return result;
    }
    result.done = true;
    return result;
}

WorkbookExchangeResult exportWorkbook(store::TDM& dm, store::Messages& messages,
                                      const store::Folders& folders) {
    WorkbookExchangeResult result;
    store::Session& session = dm.session();
    try {
        const fs::path text = folder(folders, "text");
        result.file = text / "arlista.xls";
        store::removeNoCase(text, "arlista.xls");
        // The session is flushed before copyTableToSheet reads arlista.db from the data folder.
        session.flushAll();
        const fs::path data = store::programPath(folders.Utvonal, folders.Adatmappa);
        store::sheet::copyTableToSheet(session, store::tableIn(session, data, "arlista.db"),
                                       result.file, "arlista");
        result.done = true;
    } catch (const std::exception&) {
        messages.showMessage("Hiba az exportálásban!\r        Kérem ellenorizze létezik-e\r.."
                             "\\duvevarad\\text  könyvtár!");
        return result;
    }
    messages.showMessage("Az exportálás sikeresen befejeződött!\rExport process Complete!");
    return result;
}

WorkbookExchangeResult importWorkbook(store::TDM& dm, store::Messages& messages,
                                      const store::Folders& folders) {
    WorkbookExchangeResult result;
    store::Session& session = dm.session();
    constexpr const char* kCheckPath = "Kérem ellenőrizze a file elérési útvonalát!!";
    try {
        const fs::path preis = folder(folders, "preis");
        // The workbook is looked up under the program path directly and not through folder(), so
        // the text folder is not created here.
        const fs::path workbook =
            store::findNoCase(store::programPath(folders.Utvonal, "text"), "arlista.xls");
        // a missing workbook leaves the list prepared before in place
        if (!fs::is_regular_file(workbook)) {
            messages.showMessage(kCheckPath);
            return result;
        }
        // tblfar is closed first, because removeWorkTable throws when a handle of the session
        // still has the file open.
        if (dm.tblfar.active()) {
            dm.tblfar.close();
        }
        removeWorkTable(session, preis, "arlista");
        result.file = preis / "arlista.db";
        store::sheet::copySheetToTable(session, workbook, "arlista", result.file);
        // A short-lived handle is opened only to count the copied rows.
        Table t(session, "olvas");
        t.setTableName(result.file.string());
        t.open();
        result.rows = t.recordCount();
        t.close();
        result.done = true;
    } catch (const std::exception&) {
        messages.showMessage(kCheckPath);
        // A fresh result is returned, so neither the file nor the row count of a failed import is
        // reported.
        return WorkbookExchangeResult{};
    }
    messages.showMessage(kImported);
    return result;
}

} // namespace pricing
