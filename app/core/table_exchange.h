// The master data tables moved between the data folder and one workbook, text\tablak.xls:
// "Táblák exportálása excelbe" writes eleven sheets, "Táblák importálása excelböl" makes seven
// new tables of them beside the working tables, which the maintenance takes over. No window
// here: the messages go through the message service.
#pragma once

#include "store/settings/program.h"

#include <filesystem>
#include <string>
#include <vector>

namespace store {
class Messages;
class TDM;
} // namespace store

namespace app {

// The master data workbook of the program folder: text\tablak.xls.
std::filesystem::path masterWorkbook(const std::string& Utvonal);

struct SheetTable {
    const char* sheet;
    const char* table; // as the statement names it; blanks around it do not count
};
// The export, in its order: sheet and source table of the data folder.
const std::vector<SheetTable>& exportStatements();
// The import, in its order: sheet and the new table of the data folder.
const std::vector<SheetTable>& importStatements();

// "Táblák exportálása excelbe": the text folder made when missing, the workbook deleted and
// written sheet by sheet. A failure stops the remaining sheets (those written stay), adds the
// case-insensitive indexes "artik" (artikel) to the foreign-part table and "nev" (megnevezes)
// to the type table where they are missing, and says so. True on success.
bool Tblkexcelexport1Click(store::TDM& dm, store::Messages& messages,
                           const store::ProgramValues& values);

// "Táblák importálása excelböl": with the workbook there, the seven new tables are deleted and
// made from their sheets in order; a failure stops the remaining ones (those made stay) and
// says "hiba". A missing workbook changes nothing. True on success.
bool Tblkimportlsaexcelbl1Click(store::TDM& dm, store::Messages& messages,
                                const store::ProgramValues& values);

} // namespace app
