// The foreign part list: the merge into the price list (a known part overwritten, a new one
// added, names trimmed), the workbook import into the list, the export and the emptying.
#include "pricing/foreign_parts.h"
#include "pricing_fixture.h"

namespace {

using pricing::ForeignParts;
using pricingtest::PricingTest;
using store::Value;

// Fixture for the foreign part list. It fills Tblimport and reads whole rows back from a table
// through a separate handle.
class ForeignPartsTest : public PricingTest {
protected:
    store::Folders folders() const { return {dir.string() + "/", "adatok", "adatok"}; }
    // Adds an import row whose second code is the code plus "K", with pe 2, kpe 20 and kpreis
    // 0.25. The German name is padded with blanks so the merge's trimming shows in Nemet.
    void foreign(const char* bsnr, const char* name, int rabatt, double preis) {
        add(dm->Tblimport, {{"Bsnr", bsnr},
                            {"bsnr2", std::string(bsnr) + "K"},
                            {"artikel", "ART"},
                            {"Megnevezes", name},
                            {"rabatt", rabatt},
                            {"pe", 2},
                            {"kpe", 20},
                            {"preis", preis},
                            {"kpreis", 0.25},
                            {"Nemet", " Teil "},
                            {"Szerb", "deo"}});
    }
    // Copies every field of the first row whose key matches into a name-to-value map. A missing
    // row gives an empty map, so indexing it yields default Values.
    std::map<std::string, Value> row(const char* table, const char* key, const char* bsnr) {
        store::Table t(session, "olvas");
        t.setAlias("diploma");
        t.setTableName(table);
        t.open();
        std::map<std::string, Value> out;
        if (t.locate(key, Value(bsnr))) {
            for (int i = 0; i < t.fieldCount(); ++i) {
                out[t.field(i).name()] = t.field(i).value();
            }
        }
        t.close();
        return out;
    }
};

// F1 exists with price 9 and group 3 and is overwritten. F2 is new and is added, and merge returns
// both. The import's rabatt lands in Grupp, for example 7 for F1. Both names come out trimmed.
TEST_F(ForeignPartsTest, MergeOverwritesKnownPartsAndAddsNewOnes) {
    part("F1", 9.0, 3);
    ForeignParts f(*dm, messages);
    f.activate();
    foreign("F1", "  Idegen zár  ", 7, 4.5);
    foreign("F2", "Új pánt", 8, 1.25);
    EXPECT_EQ(2, f.merge());

    auto f1 = row("arlista.db", "BSNR", "F1");
    EXPECT_EQ("Idegen zár", f1["BEZEICHN"].textValue());
    EXPECT_EQ("Teil", f1["Nemet"].textValue());
    EXPECT_EQ("F1K", f1["BSNR2"].textValue());
    EXPECT_EQ(7, f1["Grupp"].intValue());
    EXPECT_DOUBLE_EQ(4.5, f1["PREIS"].floatValue());
    EXPECT_DOUBLE_EQ(0.25, f1["Kpreis"].floatValue());
    EXPECT_EQ(2, f1["PE"].intValue());
    EXPECT_EQ(20, f1["Kpe"].intValue());
    auto f2 = row("arlista.db", "BSNR", "F2");
    EXPECT_EQ("Új pánt", f2["BEZEICHN"].textValue());
    EXPECT_EQ(8, f2["Grupp"].intValue());
    EXPECT_TRUE(messages.texts().empty());
}

TEST_F(ForeignPartsTest, MergeOfTheFilteredMaintenanceListFindsHiddenParts) {
    part("F1", 9.0, 3);
    dm->Tblarlista.open();
    // The filter shows only group 99, which hides F1 (group 3) from the maintenance view. The
    // merge must still find F1 and overwrite its price.
    dm->Tblarlista.onFilterRecord = [](store::DataSet& d) {
        return d.fieldByName("Grupp").asInteger() == 99;
    };
    dm->Tblarlista.setFiltered(true);
    ForeignParts f(*dm, messages);
    f.activate();
    foreign("F1", "Zár", 7, 4.5);
    EXPECT_EQ(1, f.merge());
    EXPECT_DOUBLE_EQ(4.5, row("arlista.db", "BSNR", "F1")["PREIS"].floatValue());
}

TEST_F(ForeignPartsTest, ImportReadsTheWorkbookIntoTheList) {
    ForeignParts f(*dm, messages);
    f.activate();
    foreign("F1", "Régi", 1, 1);
    // The header cells are plain text cells, named like the import table's fields.
    const auto title = [](const char* t) { return T(t); };
    // " F1 " and " Új név " are trimmed on reading. F1's old row takes the new values and F9 is
    // added, so two rows are read.
    writeBook(dir / "text" / "Import.xls", "import",
              {{title("Bsnr"), title("bsnr2"), title("artikel"), title("Megnevezes"),
                title("rabatt"), title("pe"), title("kpe"), title("preis"), title("kpreis"),
                title("Nemet"), title("Szerb")},
               {T(" F1 "), T("K1"), T("A1"), T(" Új név "), N(5), N(1), N(10), N(2.5), N(0.1),
                T("N"), T("S")},
               {T("F9"), T("K9"), T("A9"), T("Kilences"), N(6), N(1), N(1), N(3), N(0.2), T("N"),
                T("S")}});
    EXPECT_EQ(2, f.importWorkbook(folders()));
    EXPECT_EQ(std::vector<std::string>{"Az importálás  sikeresen befejeződött!"}, shown());
    auto f1 = row("Import.DB", "Bsnr", "F1");
    EXPECT_EQ("Új név", f1["Megnevezes"].textValue());
    EXPECT_EQ(5, f1["rabatt"].intValue());
    EXPECT_DOUBLE_EQ(2.5, f1["preis"].floatValue());
    EXPECT_EQ("Kilences", row("Import.DB", "Bsnr", "F9")["Megnevezes"].textValue());
}

TEST_F(ForeignPartsTest, MissingWorkbookExportAndClear) {
    ForeignParts f(*dm, messages);
    f.activate();
    foreign("F1", "Zár", 1, 1);
    // Without text/Import.xls the import returns -1 and shows two messages.
    EXPECT_EQ(-1, f.importWorkbook(folders()));
    EXPECT_EQ((std::vector<std::string>{
                  "Hiba az importálásban!\rKérem ellenőrizze a file elérési útvonalát!!",
                  "Impot.db men létezik!"}),
              shown());
    // The export writes text/import.xls. The next import reads that file back as one row.
    EXPECT_TRUE(f.exportWorkbook(folders()));
    EXPECT_TRUE(std::filesystem::exists(dir / "text" / "import.xls"));
    // the exported workbook reads back
    EXPECT_EQ(1, f.importWorkbook(folders()));
    // clear() asks first. The "no" answer leaves the list and returns false, and "yes" empties
    // Tblimport.
    messages.answerNo();
    EXPECT_FALSE(f.clear());
    messages.answerYes();
    EXPECT_TRUE(f.clear());
    EXPECT_EQ(0, dm->Tblimport.recordCount());
}

} // namespace
