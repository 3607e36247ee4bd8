/*
 * Moves the master data tables between the data folder and the workbook text/tablak.xls, using the
 * session's sheet copy engine. The two statement lists fix which sheet pairs with which table and
 * in what order. The export reads the working tables, while the import writes new tables whose
 * names end in 1. Both report success or failure through the message service and return it.
 */
#include "app/core/table_exchange.h"

#include "app/core/backup.h"
#include "store/engine/table.h"
#include "store/messages.h"
#include "store/settings/files.h"
#include "store/sheet/copy_engine.h"
#include "store/table_place.h"
#include "store/tdm.h"

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr const char* kExported = "Az exportálás sikeresen befejeződött!\rExport process Complete!";
constexpr const char* kExportFailed = "Hiba az exportálásban!\rIsmételje meg újra!";
constexpr const char* kImported = "Az importálás sikeresen befejeződött!";
constexpr const char* kImportFailed = "hiba";

std::string trimmed(const char* s) {
    std::string t = s;
    const auto b = t.find_first_not_of(' ');
    const auto e = t.find_last_not_of(' ');
    // Only spaces are trimmed, so "modul " gives "modul" and an all-blank name becomes empty.
    return b == std::string::npos ? std::string() : t.substr(b, e - b + 1);
}

// Adds the index unless the table has it already; other failures are left to the caller.
void addIndexOnce(store::Table& t, const char* name, const char* field) {
    try {
        t.addIndex(name, field, true);
    } catch (const store::EngineError& x) {
        // Any engine error other than an existing index, and any other exception, goes on to the
        // caller.
        if (x.code() != store::errc::IndexExists) {
            throw;
        }
    }
}

} // namespace

fs::path masterWorkbook(const std::string& Utvonal) {
    return store::findNoCase(store::programPath(Utvonal, ""), "text/tablak.xls");
}

const std::vector<SheetTable>& exportStatements() {
    // Several table names carry a trailing blank, which trimmed removes before ".db" is added, so
    // "modul " is read from modul.db.
    static const std::vector<SheetTable> s = {
        {"modul", "modul "},        {"garnitur", "garnitura "}, {"modulnev", "modulnev "},
        {"manual", "manual "},      {"profil", "profil "},      {"converter", "converter "},
        {"profilnev", "profilnev"}, {"tipus", "Tipus"},         {"import", "import"},
        {"csoport", "csoport"},     {"rabat", "rabat"}};
    return s;
}

const std::vector<SheetTable>& importStatements() {
    // Each sheet becomes a table whose name ends in 1, so the working table of the same name is
    // left untouched.
    static const std::vector<SheetTable> s = {{"modul", "modul1"},       {"modulnev", "modulnev1"},
                                              {"garnitur", "garnitur1"}, {"tipus", "tipus1"},
                                              {"profil", "profil1"},     {"csoport", "csoport1"},
                                              {"rabat", "rabat1"}};
    return s;
}

bool Tblkexcelexport1Click(store::TDM& dm, store::Messages& messages,
                           const store::ProgramValues& values) {
    const fs::path program = store::programPath(values.folders.Utvonal, "");
    std::error_code ec;
    fs::create_directories(store::findNoCase(program, "text"), ec);
    // The old workbook is deleted first, so each export starts from a new file rather than one
    // holding sheets from an earlier run.
    store::removeNoCase(program, "text/tablak.xls");
    const fs::path workbook = masterWorkbook(values.folders.Utvonal);
    const fs::path data = dataFolder(values.folders);
    store::Session& session = dm.session();
    try {
        session.flushAll(); // the table files hold every posted row
        for (const SheetTable& s : exportStatements()) {
            // wherever the installation keeps it: a file, or a table of a database server
            const fs::path table = store::tableIn(session, data, trimmed(s.table) + ".db");
            store::sheet::copyTableToSheet(session, table, workbook, s.sheet);
        }
    } catch (const std::exception&) {
        // the foreign parts by article number and the types by name, case-insensitive
        for (auto [table, name, field] : {std::tuple<store::Table*, const char*, const char*>{
                                              &dm.Tblimport, "artik", "artikel"},
                                          {&dm.tbltipus, "nev", "megnevezes"}}) {
            try {
                addIndexOnce(*table, name, field);
            } catch (const std::exception&) {
                // the table cannot take it now; the message below still tells the failure
            }
        }
        // The failure message is shown whatever the index attempts above did.
        messages.showMessage(kExportFailed);
        return false;
    }
    messages.showMessage(kExported);
    return true;
}

bool Tblkimportlsaexcelbl1Click(store::TDM& dm, store::Messages& messages,
                                const store::ProgramValues& values) {
    const fs::path workbook = masterWorkbook(values.folders.Utvonal);
    std::error_code ec;
    if (!fs::is_regular_file(workbook, ec)) {
        // the workbook cannot be opened: the tables of the last import stay
        messages.showMessage(kImportFailed);
        return false;
    }
    const fs::path data = dataFolder(values.folders);
    store::Session& session = dm.session();
    for (const SheetTable& s : importStatements()) {
        const fs::path table = session.resolveTable("", (data / s.table).string());
        // Only tables the session does not have open are deleted before the copy.
        if (!session.findOpen(table)) {
            store::removeNoCase(data, std::string(s.table) + ".db");
        }
    }
    // Deleting in a separate loop first means no sheet is copied until every closed old table is
    // gone.
    try {
        for (const SheetTable& s : importStatements()) {
            store::sheet::copySheetToTable(session, workbook, s.sheet, data / s.table);
        }
    } catch (const std::exception&) {
        messages.showMessage(kImportFailed);
        return false;
    }
    messages.showMessage(kImported);
    return true;
}

} // namespace app
