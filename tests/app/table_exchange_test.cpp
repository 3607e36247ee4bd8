// The master data workbook text\tablak.xls: exported twice in a row, a failed export with its
// indexes, an import from a workbook without the sheet "csoport", and a workbook exported by the
// program, edited and saved by LibreOffice, imported back.
#include "app/core/table_exchange.h"
#include "store/sheet/workbook.h"
#include "tests/app/app_fixture.h"
#include "tests/sheet/support.h"

#include <regex>

using namespace app;
namespace fs = std::filesystem;
using apptest::Rows;

namespace {

// \r separates the two lines of each message; the texts are compared byte for byte.
constexpr const char* kExported = "Az exportálás sikeresen befejeződött!\rExport process Complete!";
constexpr const char* kExportFailed = "Hiba az exportálásban!\rIsmételje meg újra!";

class TableExchangeTest : public apptest::SmallInstallation {
protected:
    // Fills the tables with known rows. The workbook is deleted so that each test starts without
    // one; the error_code overload keeps a failure from throwing.
    void SetUp() override {
        SmallInstallation::SetUp();
        fill("tipus.DB", {"Sorsz", "Tipuskod", "Megnevezes", "Nemet", "Rudzar"},
             {{"1", "1", "Bukó-nyíló ablak", "Dreh-Kipp-Fenster", "2"},
              {"2", "3", "Erkélyajtó", "Balkontür", "2"}});
        fill("garnitura.DB", {"Garkod", "Modulkod", "Meretkod", "Darab", "Getriebe"},
             {{"101", "M01", "0", "1", "1"}, {"101", "M02", "1", "2", "1"}});
        fill("modul.DB", {"Modulkod", "BSNR", "Min", "Max", "Nyitaskod", "Mennyiseg", "TSBSNR"},
             {{"M01", "K100", "300", "800", "1", "1", "K100"},
              {"M02", "K200", "801", "1600", "2", "2", "K200"}});
        fill("modulnev.db", {"Modulkod", "Modulnev", "ModulnevD"},
             {{"M01", "Ollós", "Schere"}, {"M02", "Sarokátfordító", "Eckumlenkung"}});
        fill("csoport.db", {"PG", "WG"}, {{"10", "1"}, {"20", "2"}});
        fill("rabat.db", {"PG", "Rab", "Neve"}, {{"10", "12,5", "Vasalat"}});
        std::error_code ec;
        fs::remove(workbook(), ec);
    }

    fs::path workbook() const { return dir / "text" / "tablak.xls"; }

    std::vector<std::string> sheetNames() {
        const auto book = store::sheet::Workbook::open(workbook());
        std::vector<std::string> names;
        for (int i = 0; i < book.sheetCount(); ++i) {
            names.push_back(book.sheet(i).name());
        }
        return names;
    }

    // True only if the table has an index of that name that is case-insensitive and covers exactly
    // the one given field; a missing index gives false.
    bool hasIndex(const char* table, const char* name, const char* field) {
        store::Table t(session);
        t.setAlias("diploma");
        t.setTableName(table);
        t.open();
        const store::IndexDef* ix = t.schema().findIndex(name);
        // Each table is opened under the alias "diploma".
        const bool ok = ix && ix->caseInsensitive && ix->fields == std::vector<std::string>{field};
        t.close();
        return ok;
    }
};

} // namespace

TEST_F(TableExchangeTest, ExportWritesElevenSheetsAndWorksTwiceInARow) {
    dm->Tblimport.open(); // the running program holds the foreign parts
    // The second run writes over the workbook the first one produced, and must give the same
    // eleven sheets in the same order.
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(Tblkexcelexport1Click(*dm, messages, values)) << run;
        EXPECT_EQ(messages.texts().back(), kExported);
        EXPECT_EQ(sheetNames(), (std::vector<std::string>{"modul", "garnitur", "modulnev", "manual",
                                                          "profil", "converter", "profilnev",
                                                          "tipus", "import", "csoport", "rabat"}));
    }
    const auto book = store::sheet::Workbook::open(workbook());
    const store::sheet::Sheet& tipus = *book.findSheet("tipus");
    // The cell indexes are 1-based. Row 1 is the header and column 3 is Megnevezes, the third
    // field given to fill; row 2 holds the first type. The last row, 3, is the header plus the two
    // types from SetUp.
    EXPECT_EQ(tipus.value(1, 3).text(), "Megnevezes");
    EXPECT_EQ(tipus.value(2, 3).text(), "Bukó-nyíló ablak");
    EXPECT_EQ(tipus.lastValueRow(), 3);
    EXPECT_FALSE(hasIndex("Import.DB", "artik", "artikel")) << "only a failure adds them";
}

TEST_F(TableExchangeTest, FailedExportKeepsWhatWasWrittenAndAddsTheTwoIndexesOnce) {
    // Without this table the export fails at the csoport sheet, which comes after import in the
    // sheet order.
    fs::remove(data() / "csoport.db");
    dm->tbltipus.open();
    for (int run = 0; run < 2; ++run) {
        messages.clear();
        EXPECT_FALSE(Tblkexcelexport1Click(*dm, messages, values));
        EXPECT_EQ(messages.texts(), std::vector<std::string>{kExportFailed}) << run;
        // the sheets before the failing one stay
        EXPECT_EQ(sheetNames(),
                  (std::vector<std::string>{"modul", "garnitur", "modulnev", "manual", "profil",
                                            "converter", "profilnev", "tipus", "import"}));
        // Checked on both runs: the indexes are present after the first failure and still there
        // after the second.
        EXPECT_TRUE(hasIndex("Import.DB", "artik", "artikel")) << run;
        EXPECT_TRUE(hasIndex("tipus.DB", "nev", "megnevezes")) << run;
    }
    // The table opened before the export is still open, with its two rows.
    EXPECT_TRUE(dm->tbltipus.active());
    EXPECT_EQ(dm->tbltipus.recordCount(), 2);
}

TEST_F(TableExchangeTest, ImportWithoutSheetCsoportMakesTheTablesBeforeItThenSaysHiba) {
    ASSERT_TRUE(Tblkexcelexport1Click(*dm, messages, values));
    // a workbook without "csoport", and new tables left by an earlier import
    auto book = store::sheet::Workbook::open(workbook());
    // Copies every sheet except csoport into a new workbook, cell by cell over the used range,
    // then saves it in place of the export.
    store::sheet::Workbook without;
    for (int i = 0; i < book.sheetCount(); ++i) {
        const store::sheet::Sheet& from = book.sheet(i);
        if (from.name() == "csoport") {
            continue;
        }
        store::sheet::Sheet& to = without.addSheet(from.name());
        for (int r = 1; r <= from.lastValueRow(); ++r) {
            for (int c = 1; c <= from.lastValueColumn(); ++c) {
                to.setValue(r, c, from.value(r, c));
            }
        }
    }
    without.save(workbook());
    // The table now differs from the workbook, which shows where the import takes its rows from.
    fill("tipus.DB", {"Sorsz", "Tipuskod", "Megnevezes", "Rudzar"}, {{"3", "7", "Tolóajtó", "2"}});
    // Stale outputs of an earlier import; the failed import must remove them and not make them
    // again.
    for (const char* old : {"csoport1.db", "rabat1.db"}) {
        std::ofstream(data() / old) << "an earlier import";
    }

    messages.clear();
    EXPECT_FALSE(Tblkimportlsaexcelbl1Click(*dm, messages, values));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"hiba"});
    // These five tables come before csoport in the import and are made before it fails.
    for (const char* made :
         {"modul1.db", "modulnev1.db", "garnitur1.db", "tipus1.db", "profil1.db"}) {
        EXPECT_TRUE(fs::exists(data() / made)) << made;
    }
    EXPECT_FALSE(fs::exists(data() / "csoport1.db"));
    EXPECT_FALSE(fs::exists(data() / "rabat1.db"));
    const Rows types = rows(data() / "tipus1.db");
    ASSERT_EQ(types.size(), 2U) << "the workbook's rows, not the table's";
    EXPECT_EQ(rows(data() / "modul1.db").size(), 2U);

    // with the sheet back, all seven are made again over the earlier ones
    ASSERT_TRUE(Tblkexcelexport1Click(*dm, messages, values));
    messages.clear();
    EXPECT_TRUE(Tblkimportlsaexcelbl1Click(*dm, messages, values));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Az importálás sikeresen befejeződött!"});
    // The export was repeated after the fill, so the workbook now holds three types against two
    // before.
    EXPECT_EQ(rows(data() / "tipus1.db").size(), 3U);
    EXPECT_EQ(rows(data() / "csoport1.db"), (Rows{{"10", "1"}, {"20", "2"}}));

    // no workbook: nothing is deleted
    fs::remove(workbook());
    messages.clear();
    EXPECT_FALSE(Tblkimportlsaexcelbl1Click(*dm, messages, values));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"hiba"});
    EXPECT_TRUE(fs::exists(data() / "csoport1.db"));
}

TEST_F(TableExchangeTest, WorkbookEditedAndSavedByLibreOfficeIsImportedWithTheEdit) {
    // std::system returns nonzero when the shell's command -v finds no soffice.
    if (std::system("command -v soffice > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "soffice is not on PATH";
    }
    ASSERT_TRUE(Tblkexcelexport1Click(*dm, messages, values));
    const fs::path lo = dir / "lo";
    fs::create_directories(lo);
    std::string log;
    // The export is turned into a flat XML document so its text can be edited as plain bytes; the
    // profile folder inside dir keeps soffice off the user's own profile.
    ASSERT_EQ(sheettest::soffice("fods", {workbook()}, lo, dir / "profile", &log), 0) << log;
    std::string fods = sheettest::readBytes(lo / "tablak.fods");
    // Without the name in plain form, the replacement would change nothing and the failure would
    // come much later.
    ASSERT_NE(fods.find("Erkélyajtó"), std::string::npos) << log;
    // the user renames a type
    fods = std::regex_replace(fods, std::regex("Erkélyajtó"), "Teraszajtó");
    sheettest::writeBytes(lo / "tablak.fods", fods);
    const fs::path back = lo / "back";
    fs::create_directories(back);
    // Converting back to xls gives the workbook the import reads, now with the edited name.
    ASSERT_EQ(sheettest::soffice("xls", {lo / "tablak.fods"}, back, dir / "profile", &log), 0)
        << log;
    fs::copy_file(back / "tablak.xls", workbook(), fs::copy_options::overwrite_existing);

    ASSERT_TRUE(Tblkimportlsaexcelbl1Click(*dm, messages, values))
        << ::testing::PrintToString(messages.texts());
    store::Table t(session);
    t.setAlias("diploma");
    t.setTableName("tipus1.db");
    t.open();
    std::vector<std::string> names;
    for (t.first(); !t.eof(); t.next()) {
        names.push_back(t.fieldByName("Megnevezes").asString());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Bukó-nyíló ablak", "Teraszajtó"}));
    t.close();
    // The unedited sheets must survive the round trip unchanged.
    EXPECT_EQ(rows(data() / "modulnev1.db"),
              (Rows{{"M01", "Ollós", "Schere"}, {"M02", "Sarokátfordító", "Eckumlenkung"}}));
}
