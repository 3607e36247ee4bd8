/*
 * Exports the customer table to a semicolon-separated text file and imports customers from a
 * workbook. On import, a fixed workbook area is copied into a freshly created staging table. Its
 * rows are checked and read into memory, and the staging table is closed. Only then are the rows
 * merged by code through a separate handle, updating existing customers and appending new ones.
 * Each stage that fails ends with its own Outcome. Because each row is posted on its own, a
 * failure mid-merge keeps the rows posted before it.
 */
#include "orders/customers.h"

#include "store/engine/schema.h"
#include "store/engine/table.h"
#include "store/format/format.h"
#include "store/messages.h"
#include "store/settings/files.h"
#include "store/sheet/application.h"
#include "store/sheet/copy_engine.h"
#include "store/sheet/csv.h"

#include <cmath>
#include <fstream>

namespace orders {

namespace fs = std::filesystem;
using store::DataSetState;

namespace {

// Codes above this are rejected by codeFromCell; 99999999 is the largest eight-digit value.
constexpr int64_t kLargestCode = 99999999; // eight digits
// The workbook area copied into the staging table; firstDataRow also looks it up to number the
// rows.
constexpr const char* kStagingSource = "import";

// the staging table's columns the merge reads
const char* const kStagingColumns[] = {"vevokod", "vevonev", "varos", "isz", "utca"};

// Edit and Insert are the states with unposted changes, which callers post first.
bool editing(const store::DataSet& ds) {
    return ds.state() == DataSetState::Edit || ds.state() == DataSetState::Insert;
}

// One staging row that passed the checks.
struct Incoming {
    std::string code, name, town, postalCode, street;
    // Used only to point messages at the right spreadsheet row.
    int sheetRow = 0; // the row of the workbook it came from
};

} // namespace

// ---------------------------------------------------------------- files

fs::path customerExportFile(const std::string& Utvonal) {
    return store::findNoCase(Utvonal, "text") / "Vevo_db_exp.csv";
}

std::optional<fs::path> customerImportFile(const std::string& Utvonal) {
    // A missing path or a directory yields nullopt. The error_code overload keeps this from
    // throwing.
    const fs::path file = store::findNoCase(Utvonal, "text/vevo.xls");
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        return std::nullopt;
    }
    return file;
}

fs::path stagingTableFile(const store::Session& session, const store::Folders& folders) {
    const fs::path data = store::findNoCase(folders.Utvonal, folders.Adatmappa);
    return session.resolveTable("", (data / "vevo1.db").string());
}

// ---------------------------------------------------------------- export

std::vector<std::string> customerExportLines(store::Table& customers,
                                             const std::function<void(int)>& progress) {
    // Column order of the export file; the fields are read by name on each record.
    static const char* const kFields[] = {"Vevokod", "Vevonev", "Isz", "Varos",  "Utca",
                                          "Tel",     "Fax",     "ZOL", "VENDRA", "LM"};
    // Semicolon separator, with the decimal mark taken from the shared format settings.
    store::sheet::CsvWriter csv(store::sheet::CsvOptions{';', store::fmt::kDecimalMark});
    store::ControlsDisabled suspended(customers);
    // The count is taken once before the walk and is the denominator for progress.
    const int64_t n = customers.recordCount();
    int64_t i = 0;
    for (customers.first(); !customers.eof(); customers.next()) {
        std::vector<store::Value> values;
        values.reserve(std::size(kFields));
        for (const char* f : kFields) {
            values.push_back(customers.fieldByName(f).value());
        }
        csv.addRow(values);
        ++i;
        // Percent done, for example with n = 4 the values are 25, 50, 75, 100. The `n > 0` check
        // avoids division by zero, and 64-bit arithmetic keeps `i * 100` from overflowing.
        if (progress && n > 0) {
            progress(static_cast<int>(i * 100 / n));
        }
    }
    // Leaves the cursor on the first record, not on the record that was current before.
    customers.first();
    std::vector<std::string> lines;
    lines.reserve(csv.lines().size() + 1);
    // The title line comes first, ahead of the CSV rows.
    lines.emplace_back(kExportTitle);
    lines.insert(lines.end(), csv.lines().begin(), csv.lines().end());
    return lines;
}

bool writeCustomerExport(store::Table& customers, const fs::path& file, store::Messages& messages,
                         const std::function<void(int)>& progress) {
    if (progress) {
        progress(0);
    }
    // A pending edit is posted so the export includes it. If posting is refused, nothing is
    // written.
    if (!store::guarded(messages, [&] {
            store::openIfClosed(customers);
            if (editing(customers)) {
                customers.post();
            }
        })) {
        return false;
    }
    // the file must be writable before the register is walked
    std::error_code ec;
    // A failure here is ignored; the probe below catches an unusable location.
    fs::create_directories(file.parent_path(), ec);
    {
        // Append mode checks writability without truncating an existing file before the data is
        // ready.
        std::ofstream probe(file, std::ios::binary | std::ios::app);
        if (!probe) {
            messages.showMessage(kFileOpen);
            return false;
        }
    }
    std::vector<std::string> lines;
    if (!store::guarded(messages, [&] { lines = customerExportLines(customers, progress); })) {
        return false;
    }
    if (!store::fmt::writeTextFile(file, lines)) {
        messages.showMessage(kFileOpen);
        return false;
    }
    return true;
}

bool formatCustomerExport(const fs::path& file, store::sheet::Desktop* desktop) {
    return store::sheet::showExportedList(file, 10, desktop);
}

// ---------------------------------------------------------------- import

std::optional<std::string> codeFromCell(const store::Value& v, bool isDate) {
    // Date-typed cells are refused even when they hold a number.
    if (v.isNull() || isDate) {
        return std::nullopt;
    }
    double d = 0;
    if (v.isInt()) {
        d = static_cast<double>(v.intValue());
    } else if (v.isFloat()) {
        d = v.floatValue();
    } else {
        const std::string text = store::fmt::trim(v.textValue());
        const auto number = store::fmt::parseNumber(text);
        if (!number) {
            return std::nullopt;
        }
        d = *number;
    }
    // Accepts only whole numbers from 0 through 99999999. For example, 42.0 gives "42", while
    // 42.5, -1 and 100000000 give nullopt.
    if (!std::isfinite(d) || d != std::floor(d) || d < 0 || d > static_cast<double>(kLargestCode)) {
        return std::nullopt;
    }
    return std::to_string(static_cast<int64_t>(d));
}

namespace {

// The sheet row of the first staging row: the row below the title row of the copied area.
int firstDataRow(const fs::path& workbook) {
    // Any failure to open the workbook or find the area gives 2, as if the area's title row were
    // row 1.
    try {
        const store::sheet::Workbook book = store::sheet::Workbook::open(workbook);
        return book.tableArea(kStagingSource).area.firstRow + 1;
    } catch (const std::exception&) {
        return 2;
    }
}

// Reads and checks every staging row; rows left out are described in `skipped`.
std::vector<Incoming> readStaging(store::Table& stage, const fs::path& workbook,
                                  std::vector<std::string>& skipped) {
    std::vector<Incoming> rows;
    store::Field& code = stage.fieldByName("vevokod");
    store::Field& name = stage.fieldByName("vevonev");
    store::Field& town = stage.fieldByName("varos");
    store::Field& postalCode = stage.fieldByName("isz");
    store::Field& street = stage.fieldByName("utca");
    const int first = firstDataRow(workbook);
    int row = 0;
    // Because `row` is in the loop header, `continue` still advances it. `sheetRow` therefore
    // stays aligned even after empty or refused rows.
    for (stage.first(); !stage.eof(); stage.next(), ++row) {
        // The name is trimmed here only for the emptiness checks. The code keeps its raw text so a
        // refusal message can quote it.
        Incoming in{code.asString(),   store::fmt::trim(name.asString()),
                    town.asString(),   postalCode.asString(),
                    street.asString(), first + row};
        // Fully empty rows are dropped without being listed in `skipped`.
        if (in.code.empty() && in.name.empty() && in.town.empty() && in.postalCode.empty() &&
            in.street.empty()) {
            continue; // an empty row inside the area: nothing to take over
        }
        auto describe = [&](const std::string& why) {
            skipped.push_back(std::to_string(in.sheetRow) + ". sor: " + why);
        };
        const auto number = codeFromCell(code.value(), code.type() == store::FieldType::Date);
        if (!number) {
            describe("a vevőkód nem szám (\"" + in.code + "\")");
            continue;
        }
        if (in.name.empty()) {
            describe("hiányzik a vevő neve (" + *number + ")");
            continue;
        }
        // The stored code is the normalized digit string, not the cell's text.
        in.code = *number;
        // The name is stored as read, without the trim.
        in.name = name.asString();
        rows.push_back(std::move(in));
    }
    return rows;
}

// No separator before the first item; an empty list gives an empty string.
std::string joined(const std::vector<std::string>& items, const char* sep) {
    std::string out;
    for (const auto& s : items) {
        if (!out.empty()) {
            out += sep;
        }
        out += s;
    }
    return out;
}

} // namespace

ImportResult importCustomers(store::Table& customers, const store::Folders& folders,
                             store::Messages& messages) {
    using Outcome = ImportResult::Outcome;
    ImportResult result;
    const auto workbook = customerImportFile(folders.Utvonal);
    if (!workbook) {
        messages.showMessage(kNoImportFile);
        result.outcome = Outcome::NoFile;
        return result;
    }

    // a fresh staging table from the workbook; the copy leaves no half-written table
    store::Session& session = customers.session();
    const fs::path staging = stagingTableFile(session, folders);
    try {
        std::error_code ec;
        // Removes the old staging table and its ".px" companion, ignoring a missing companion, so
        // the copy starts from nothing. Any exception in these steps ends the import as
        // CopyFailed.
        if (fs::exists(staging, ec)) {
            session.deleteTable(staging);
        }
        fs::path companion = staging;
        fs::remove(companion.replace_extension(".px"), ec);
        store::sheet::copySheetToTable(session, *workbook, kStagingSource, staging);
    } catch (const std::exception&) {
        messages.showMessage(kCheckPath);
        result.outcome = Outcome::CopyFailed;
        return result;
    }

    store::Table stage(session, "Tblvevo1");
    stage.setTableName(staging.string());
    // Exclusive use of the staging table while it is read.
    stage.setExclusive(true);
    std::vector<Incoming> rows;
    std::vector<std::string> missing;
    // An exception from opening or reading makes `read` false. The staging table is still closed
    // below before returning.
    const bool read = store::guarded(messages, [&] {
        stage.open();
        for (const char* column : kStagingColumns) {
            if (stage.findField(column) == nullptr) {
                missing.emplace_back(column);
            }
        }
        if (missing.empty()) {
            rows = readStaging(stage, *workbook, result.skipped);
        }
    });
    stage.close();
    if (!read) {
        result.outcome = Outcome::Refused;
        return result;
    }
    if (!missing.empty()) {
        messages.showMessage("Az import munkalapról hiányzik a következő oszlop: " +
                             joined(missing, ", ") + "\nA vevők nem változtak.");
        result.outcome = Outcome::Refused;
        return result;
    }
    // a customer being edited is posted first (its rules may refuse)
    if (!store::guarded(messages, [&] {
            store::openIfClosed(customers);
            if (editing(customers)) {
                customers.post();
            }
        })) {
        result.outcome = Outcome::Refused;
        return result;
    }

    // the merge, through a handle of its own ordered by code, so that the shared cursor keeps
    // its ordering and its current customer
    store::Table book(session, customers.name());
    book.setAlias(customers.alias());
    book.setTableName(customers.tableName());
    book.setIndexFieldNames("Vevokod");
    if (!store::guarded(messages, [&] { book.open(); })) {
        result.outcome = Outcome::Refused;
        return result;
    }
    size_t done = 0;
    int sheetRow = 0;
    try {
        store::ControlsDisabled quietCursor(customers);
        store::ControlsDisabled quietBook(book);
        for (const Incoming& in : rows) {
            sheetRow = in.sheetRow;
            // Searches the Vevokod index set above; the code field is written only on append.
            const bool found = book.findKey({store::Value(in.code)});
            if (found) {
                book.edit();
            } else {
                book.append();
                book.fieldByName("Vevokod").setAsString(in.code);
            }
            book.fieldByName("Vevonev").setAsString(in.name);
            book.fieldByName("Varos").setAsString(in.town);
            book.fieldByName("Isz").setAsString(in.postalCode);
            book.fieldByName("Utca").setAsString(in.street);
            book.post();
            // Counts the posted row as an update or an append, depending on whether the code
            // already existed.
            ++(found ? result.updated : result.appended);
            ++done;
        }
    } catch (const std::exception& e) {
        // Cancels only the row in progress. Earlier rows were posted one by one and stay, and
        // `done` counts them for the message.
        if (editing(book)) {
            book.cancel();
        }
        book.close();
        messages.error("Az importálás megszakadt a munkafüzet " + std::to_string(sheetRow) +
                       ". soránál: " + e.what() + "\nAz előtte álló " + std::to_string(done) +
                       " sor bekerült a vevők közé.");
        result.outcome = Outcome::Broken;
        return result;
    }
    book.close();
    result.outcome = Outcome::Merged;
    messages.showMessage(kImportDone);
    // Skipped rows are reported after the success message, and they do not change the Merged
    // outcome.
    if (!result.skipped.empty()) {
        messages.warning("Az alábbi sorok kimaradtak az importálásból:\n" +
                         joined(result.skipped, "\n"));
    }
    return result;
}

} // namespace orders
