// The order export of the collection window: either list written as the delimited file
// text\Exelexp.csv (titles and unit words in the program language, the carton code where the
// settings ask for it), then handed as it is to the "Open Office" program, or opened in the
// spreadsheet application, formatted, given a totals row and saved as text\Exelexp.xls, and
// for the mail commands handed to the mail program with the subject "Megrendelés-Order". No
// window here: the collection window's commands call these with its progress panel.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace store {
class DataSet;
class Messages;
} // namespace store

namespace store::sheet {
class Desktop;
}

namespace orders {

// ---- texts ----
inline constexpr const char* kMailSubject = "Megrendelés-Order";
inline constexpr const char* kExportFileOpen = "A file már nyitott!\r        Kérem zárja be!";
inline constexpr const char* kExportFileOpenEn = "File already open!\r        Please close!";
inline constexpr const char* kExportFailed =
    "Exportálás nem sikerült!\rA file már nyitott!\r        Kérem zárja be!";
inline constexpr const char* kExportFailedEn =
    "Export failed\rFile already open!\r        Please close!";
inline constexpr const char* kExportRunning = "Exportálás folyamatban";

// Which list a menu entry's tag exports: only tag 1 the partial summary (the upper grid).
enum class ExportList { Partial, Order };
ExportList exportListOfTag(int tag);
// The mail entries: tags 3 to 41.
bool mailTag(int tag);

// What the settings give the export.
struct OrderExportOptions {
    int language = 0;                     // document language 0..4
    char listSeparator = ';';             // ';' or ','
    std::string Tizedesjel = ",";         // decimal mark of the workbook's number formats
    bool cartonCode = true;               // "Tábla export Krt  kóddal"
    std::string forintFormat = "### ###"; // the forint spreadsheet format of the exchange rate
    int exportProgram = 0;                // 0 the spreadsheet application, 1 "Open Office"
    std::string version;                  // the program's version text, cell M1
    int countryCode = 36;                 // the spreadsheet application's country code
};

// The eleven titles of line 1 by language: Romanian (2), English (4), Hungarian for the rest.
std::vector<std::string> exportTitles(int language);
// The unit word of a row exported with its carton code.
std::string unitWord(int language, ExportList list);

// The lines of the delimited file, title first: one per row of the list in its order, each
// value in its plain text form. The list's cursor is not moved; `progress` gets the whole part
// of i / n * 100 after row i of n.
std::vector<std::string> orderExportLines(store::DataSet& list, ExportList which,
                                          const OrderExportOptions& options,
                                          const std::function<void(int)>& progress = {});

// The export's files under the program directory: text/Exelexp.csv and text/Exelexp.xls (an
// existing spelling of the folder is kept).
std::filesystem::path exportCsvFile(const std::string& Utvonal);
std::filesystem::path exportWorkbookFile(const std::string& Utvonal);

// The spreadsheet application's part: opens the delimited file of `dataRows` rows, formats it,
// adds the totals of weight, euro and forint under the last row, notes the country code and
// the version in L1 and M1, saves it as `workbook` and deletes the delimited file; for `mail`
// hands it to the mail program and closes it, otherwise leaves it shown. Throws on failure
// (the application has quit then).
void buildOrderWorkbook(const std::filesystem::path& csv, const std::filesystem::path& workbook,
                        int dataRows, const OrderExportOptions& options, bool mail,
                        store::sheet::Desktop* desktop);

// The command without its window: where the export goes is shown, the delimited file written
// (a failure is told and ends it), then handed to "Open Office" or made into the workbook and,
// for the mail entries, mailed (a failure is told). `Utvonal` is the program directory.
enum class ExportOutcome { FileNotWritten, OpenedAsText, Workbook, Mailed, Failed };
ExportOutcome exportOrder(store::DataSet& list, int tag, const OrderExportOptions& options,
                          const std::string& Utvonal, store::Messages& messages,
                          store::sheet::Desktop* desktop,
                          const std::function<void(int)>& progress = {});

} // namespace orders
