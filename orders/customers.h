// The customer register's exchange with the spreadsheets: the export of every customer into a
// semicolon-separated file that the spreadsheet application then formats and shows, and the
// import of customers from the workbook "text\vevo.xls" (a sheet or named range "import")
// through the staging table vevo1 of the data folder. No window here: TFrmvevok calls these.
#pragma once

#include "store/engine/value.h"
#include "store/settings/program.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace store {
class Messages;
class Session;
class Table;
} // namespace store

namespace store::sheet {
class Desktop;
}

namespace orders {

// ---- texts ----
inline constexpr const char* kExportTitle =
    "Vevő sz.;Vevő neve;I.szám;Város;Utca;Telefon sz.;Fax szám;Zol;Vendra;LM";
inline constexpr const char* kFileOpen = "A file már nyitott!\r        Kérem zárja be!";
inline constexpr const char* kNoImportFile = "Vevo.xls nem létezik!";
inline constexpr const char* kImportDone = "Importálás sikeresen befejeződött!";
inline constexpr const char* kCheckPath = "Kérem ellenőrizze a file elérési útvonalát!!";

// ---- files ----
// The export file: the installation's text folder, "text/Vevo_db_exp.csv".
std::filesystem::path customerExportFile(const std::string& Utvonal);
// The import workbook "text\vevo.xls"; the names are matched without regard to letter case.
// nullopt when there is no such file.
std::optional<std::filesystem::path> customerImportFile(const std::string& Utvonal);
// The staging table's file: "vevo1.db" of the data folder (an existing file matched without
// regard to letter case).
std::filesystem::path stagingTableFile(const store::Session& session,
                                       const store::Folders& folders);

// ---- export ----

// The lines of the export file, title first: one line per customer in the cursor's current
// ordering. Walks the cursor with its refresh suspended, calls `progress` with the whole part
// of i / n * 100 after customer i of n, and leaves the cursor on its first customer.
std::vector<std::string> customerExportLines(store::Table& customers,
                                             const std::function<void(int)>& progress = {});

// The file part of the export: a pending edit of the cursor is posted, then the lines are
// written to `file` (Windows-1250, CR LF). When the file cannot be written the user is told
// kFileOpen and false comes back; the progress starts at 0.
bool writeCustomerExport(store::Table& customers, const std::filesystem::path& file,
                         store::Messages& messages, const std::function<void(int)>& progress = {});

// The spreadsheet application's part: opens the file, makes row 1 bold text, fits columns 1
// to 10, centres row 1 vertically at 22 points high, selects the first cell and shows the
// workbook on `desktop` (null: this computer's desktop). Any failure quits the application
// without a message and gives false.
bool formatCustomerExport(const std::filesystem::path& file, store::sheet::Desktop* desktop);

// ---- import ----

struct ImportResult {
    enum class Outcome {
        NoFile,     // the workbook is missing; nothing changed
        CopyFailed, // the sheet could not be copied into the staging table; nothing merged
        Refused,    // the staging table cannot be merged (columns missing, a pending edit
                    // refused, the customer table not opened); nothing merged
        Broken,     // a write failed part way; the rows before it were merged
        Merged,     // every usable row was merged
    };
    Outcome outcome = Outcome::NoFile;
    int updated = 0;
    int appended = 0;
    // the rows left out, as the message names them ("5. sor: ...")
    std::vector<std::string> skipped;
};

// The import: the workbook is copied into a fresh staging table, then every staging row is
// merged into the customer table by its code read as a number - an existing customer gets the
// row's name, town, postal code and street, a new code is appended with those. Telephone, fax
// and the discount factors are never touched and no customer is deleted. Rows whose code is
// not a whole number or whose name is empty are left out and named in one message; the rows
// are checked before anything is written. The cursor `customers` stays on the customer it
// stood on.
ImportResult importCustomers(store::Table& customers, const store::Folders& folders,
                             store::Messages& messages);

// The code an import cell stands for: the text form of a whole number from 0 to 99999999 held
// as a number or as digits ("123", " 0123 "); nullopt for anything else.
std::optional<std::string> codeFromCell(const store::Value& v, bool isDate);

} // namespace orders
