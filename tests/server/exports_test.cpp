// The workbook exports of a desk on a server installation read the tables where the
// installation keeps them: the price list and the foreign parts from the server, the master
// tables from the server and the desk's own discount groups from its folder.
#include "app/core/table_exchange.h"
#include "pricing/foreign_parts.h"
#include "pricing/pricelist_exchange.h"
#include "store/sheet/workbook.h"
#include "store/table_place.h"
#include "tests/server/server_fixture.h"

using namespace servertest;

namespace {

class ServerExportsTest : public ServerInstallation {
protected:
    void fillData(store::Session& s) override {
        fill(s, "diploma", "arlista.db", {"BSNR", "BSNR2", "ARTIKEL", "BEZEICHN", "PREIS"},
             {{"P1", "P1", "A1", "Kilincs", "2.5"}, {"P2", "P2", "A2", "Zár", "4"}});
        fill(s, "diploma", "Import.DB",
             {"Bsnr", "bsnr2", "artikel", "Megnevezes", "rabatt", "pe", "kpe", "preis", "kpreis",
              "Nemet", "Szerb"},
             {{"F1", "F1", "X1", "Idegen", "0", "1", "1", "3", "0", "Fremd", "Strani"}});
        fill(s, "diploma", "csoport.db", {"PG", "WG"}, {{"3", "1"}, {"4", "2"}});
    }
    // The data rows (below the header) of a sheet of a written workbook.
    static int dataRows(const fs::path& file, const std::string& sheet) {
        const auto book = store::sheet::Workbook::open(file);
        const store::sheet::Sheet* s = book.findSheet(sheet);
        return s == nullptr ? -1 : s->lastRow() - 1;
    }
};

} // namespace

TEST_F(ServerExportsTest, ExportsReadTheTablesWhereTheInstallationKeepsThem) {
    ASSERT_TRUE(store::isServerPlace(table("arlista.db")));
    fs::create_directories(dir / "text"); // as every installation has it
    const auto prices = pricing::exportWorkbook(*dm, messages, values.folders);
    ASSERT_TRUE(prices.done) << ::testing::PrintToString(messages.texts());
    EXPECT_EQ(dataRows(prices.file, "arlista"), 2);

    pricing::ForeignParts foreign(*dm, messages);
    ASSERT_TRUE(foreign.exportWorkbook(values.folders))
        << ::testing::PrintToString(messages.texts());
    EXPECT_EQ(dataRows(dir / "text" / "import.xls", "import"), 1);

    messages.clear();
    ASSERT_TRUE(app::Tblkexcelexport1Click(*dm, messages, values))
        << ::testing::PrintToString(messages.texts());
    EXPECT_EQ(dataRows(app::masterWorkbook(values.folders.Utvonal), "csoport"), 2);
}
