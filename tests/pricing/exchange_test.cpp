// The price list's file exchange: the price refresh with its four-decimal comparison, the group
// option and dif.csv, the weight refresh, the CSV export and the workbook round trip.
#include "pricing/pricelist_exchange.h"
#include "pricing_fixture.h"

#include <fstream>
#include <sstream>

namespace {

using pricingtest::PricingTest;
using store::Value;

// Fixture for the price-list exchange tests. Its helpers write the price workbook, read or set one
// field of a price-list row through a table handle of their own, and read a file's raw text. Every
// fixture file goes under the "text" folder of the test directory.
class ExchangeTest : public PricingTest {
protected:
    // The base folder is the test directory with a trailing slash. The other two members both get
    // the same name.
    store::Folders folders() const { return {dir.string() + "/", "adatok", "adatok"}; }

    // Writes text/ar.xls with a sheet named "import". The header names BSNR and ar, plus grupp
    // when groups is true. With groups true, each row must carry the group as a third number cell.
    void priceBook(const std::vector<std::vector<store::sheet::CellValue>>& rows,
                   bool groups = false) {
        std::vector<std::vector<store::sheet::CellValue>> all;
        // The two-column header is what makes the group option fail in
        // MissingOrBadWorkbooksChangeNothing.
        all.push_back(groups ? std::vector{T("BSNR"), T("ar"), T("grupp")}
                             : std::vector{T("BSNR"), T("ar")});
        all.insert(all.end(), rows.begin(), rows.end());
        writeBook(dir / "text" / "ar.xls", "import", all);
    }
    // A field of a price-list row read through a handle of its own.
    Value priceField(const char* bsnr, const char* field) {
        // A fresh handle is opened and closed on each call, so it sees what the refresh has
        // posted. The data module's tables keep their positions.
        store::Table t(session, "olvas");
        t.setAlias("diploma");
        t.setTableName("arlista.db");
        t.open();
        Value v;
        // A code that is not in the list leaves v as a default-constructed Value.
        if (t.locate("BSNR", Value(bsnr))) {
            v = t.fieldByName(field).value();
        }
        t.close();
        return v;
    }
    void setField(const char* bsnr, const char* field, const Value& v) {
        store::Table t(session, "irás");
        t.setAlias("diploma");
        t.setTableName("arlista.db");
        t.open();
        // ASSERT_TRUE returns only from this helper when the code is missing. The calling test
        // then goes on with the field unchanged.
        ASSERT_TRUE(t.locate("BSNR", Value(bsnr)));
        t.edit();
        t.fieldByName(field).setValue(v);
        t.post();
        t.close();
    }
    std::string fileText(const std::filesystem::path& f) {
        // The file is read in binary so the CRLF line ends reach the comparison exactly as
        // written.
        std::ifstream in(f, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(ExchangeTest, PriceRefreshComparesFourDecimalsAndSparesGroup100) {
    struct Case {
        const char* bsnr;
        double old;
        int grupp;
        double next;
        double expected;
    };
    // A2's prices differ by 0.00008 and count as equal. A5's prices differ by 0.0001 and are
    // written. A4 is found but keeps 5.0 because its group is 100. A3 is found without a change.
    const std::vector<Case> cases = {
        {"A1", 2.0, 1, 2.5, 2.5},                                 // a real change
        {"A2", 1.23451, 1, 1.23459, 1.23451},                     // only the fifth decimal differs
        {"A3", 3.0, 1, 3.0, 3.0},                                 // same price: found, not changed
        {"A4", 5.0, 100, 9.0, 5.0},                               // group 100 keeps its price
        {"A5", 1.2345, 1, 1.2346, 1.2346},                        // the fourth decimal is enough
        {"A6", 0.30000000000000004, 1, 0.3, 0.30000000000000004}, // binary noise only
    };
    std::vector<std::vector<store::sheet::CellValue>> book;
    for (const Case& c : cases) {
        part(c.bsnr, c.old, c.grupp);
        book.push_back({T(c.bsnr), N(c.next)});
    }
    // A padded code that is in no price-list row adds nothing to found, which stays at the six
    // cases.
    book.push_back({T("  NINCS "), N(1)}); // not in the price list
    dm->Tblreszossz.open();
    // REGI sits in the partial summary beforehand. Afterwards the summary holds only A1 and A5,
    // each with quantity 1, so the refresh replaces the summary's rows with the changed parts.
    add(dm->Tblreszossz, {{"BSNR", "REGI"}, {"Darab", 4}});
    priceBook(book);

    const auto r = pricing::refreshPrices(*dm, messages, folders());
    ASSERT_TRUE(r.done);
    EXPECT_EQ(6, r.found);
    EXPECT_EQ(2, r.prices);
    EXPECT_EQ(0, r.groups);
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(c.expected, priceField(c.bsnr, "PREIS").floatValue()) << c.bsnr;
    }
    // dif.csv gets one CRLF line per changed price: code, old price and new price, with decimal
    // commas. The line for A5 reads 1,2345 to 1,2346.
    EXPECT_EQ("A1;2;2,5\r\nA5;1,2345;1,2346\r\n", fileText(dir / "text" / "dif.csv"));
    EXPECT_EQ((std::map<std::string, int64_t>{{"A1", 1}, {"A5", 1}}), partial());
    EXPECT_EQ(
        (std::vector<std::string>{"Az importálás  sikeresen befejeződött!",
                                  "6 pozíció találat!\r2 ár frissítve.\r0 árucsoport frissítve."}),
        shown());
}

// With the group option, grupp is written except for group 100. C1 is a carton code, and its price
// goes to K1's Epreis only. Found counts G1, G2 and G3. Groups counts only G1, 5 to 6, because G3
// stays 7.
TEST_F(ExchangeTest, PriceRefreshWithGroupsAndSecondPrices) {
    part("G1", 1, 5);
    part("G2", 1, 100);
    part("G3", 1, 7);
    part("K1", 1, 5, 1, 10, "C1"); // carton code C1
    setField("K1", "Epreis", 4.0);
    priceBook({{T("G1"), N(1), N(6)},
               {T("G2"), N(2), N(6)},
               {T("G3"), N(1), N(7)},
               {T("C1"), N(4.5), N(5)}},
              true);

    const auto r = pricing::refreshPrices(*dm, messages, folders(), {.groups = true});
    ASSERT_TRUE(r.done);
    EXPECT_EQ(3, r.found);
    // G2's price of 2 is not written because of group 100. K1's Epreis change is not counted as a
    // price either.
    EXPECT_EQ(0, r.prices);
    EXPECT_EQ(1, r.groups);
    EXPECT_EQ(6, priceField("G1", "Grupp").intValue());
    EXPECT_EQ(100, priceField("G2", "Grupp").intValue());
    EXPECT_DOUBLE_EQ(1.0, priceField("G2", "PREIS").floatValue());
    // the carton code's price goes into the second price only
    EXPECT_DOUBLE_EQ(4.5, priceField("K1", "Epreis").floatValue());
    EXPECT_DOUBLE_EQ(1.0, priceField("K1", "PREIS").floatValue());
    // With groups on, dif.csv shows the group change G1 from 5 to 6, and nothing for the Epreis
    // written through C1.
    EXPECT_EQ("G1;5;6\r\n", fileText(dir / "text" / "dif.csv"));
}

TEST_F(ExchangeTest, PriceRefreshFailingAtTheEndChangesNothing) {
    part("A1", 2.0);
    part("A2", 3.0);
    dm->Tblreszossz.open();
    add(dm->Tblreszossz, {{"BSNR", "REGI"}, {"Darab", 4}});
    priceBook({{T("A1"), N(2.5)}, {T("A2"), N(3.5)}});
    // dif.csv cannot be written: a folder holds its name
    std::filesystem::create_directories(dir / "text" / "dif.csv" / "foglalt");

    const auto r = pricing::refreshPrices(*dm, messages, folders());
    EXPECT_FALSE(r.done);
    EXPECT_EQ("Hiba a frissítésben", messages.texts().back());
    EXPECT_DOUBLE_EQ(2.0, priceField("A1", "PREIS").floatValue());
    EXPECT_DOUBLE_EQ(3.0, priceField("A2", "PREIS").floatValue());
    EXPECT_EQ((std::map<std::string, int64_t>{{"REGI", 4}}), partial());
}

TEST_F(ExchangeTest, MissingOrBadWorkbooksChangeNothing) {
    part("A1", 2.0);
    // Each refresh stops at its missing workbook with its own message and done false.
    EXPECT_FALSE(pricing::refreshPrices(*dm, messages, folders()).done);
    EXPECT_FALSE(pricing::refreshWeights(*dm, messages, folders()).done);
    EXPECT_EQ((std::vector<std::string>{"Ar.xls file nem létezik!", "Suly.xls file nem létezik!"}),
              shown());
    // the group option needs the grupp column
    priceBook({{T("A1"), N(9)}});
    // The workbook exists but lacks the grupp column the group option reads, so only the general
    // failure message shows and A1 keeps 2.0.
    EXPECT_FALSE(pricing::refreshPrices(*dm, messages, folders(), {.groups = true}).done);
    EXPECT_EQ(std::vector<std::string>{"Hiba a frissítésben"}, shown());
    EXPECT_DOUBLE_EQ(2.0, priceField("A1", "PREIS").floatValue());
}

TEST_F(ExchangeTest, WeightRefreshBySecondNumberAndKeepsZero) {
    part("W1");
    part("W2", 1, 1, 1, 1, "WK2");
    part("W3");
    setField("W3", "Kpreis", 0.7);
    // " W1 " matches after trimming. WK2 matches W2 through its second number. W3's weight of 0 is
    // skipped, so the 0.7 set above remains and updated counts only W1 and W2.
    writeBook(dir / "text" / "Suly.xls", "import",
              {{T("BSNR"), T("suly")}, {T(" W1 "), N(1.5)}, {T("WK2"), N(2.25)}, {T("W3"), N(0)}});

    const auto r = pricing::refreshWeights(*dm, messages, folders());
    ASSERT_TRUE(r.done);
    EXPECT_EQ(2, r.updated);
    EXPECT_DOUBLE_EQ(1.5, priceField("W1", "Kpreis").floatValue());
    EXPECT_DOUBLE_EQ(2.25, priceField("W2", "Kpreis").floatValue());
    EXPECT_DOUBLE_EQ(0.7, priceField("W3", "Kpreis").floatValue());
    EXPECT_EQ("Frissitve 2 record!", messages.texts().back());
}

TEST_F(ExchangeTest, CsvExportWritesTheRowsOfTheGroup) {
    part("B2", 2.5, 7);
    part("B1", 1, 3);
    part("B3", 3, 7, 2, 20, "BK3");
    std::filesystem::create_directories(dir / "text");
    // A stale arlista.xls must be gone after the CSV export.
    std::ofstream(dir / "text" / "arlista.xls") << "old";

    // Group 7 selects B2 and B3, in code order. B3's row carries its second code BK3 and the 2 and
    // 20 given to part(). Prices use a decimal comma and each line ends in CRLF.
    auto r = pricing::exportCsv(*dm, messages, folders(), {.group = 7});
    ASSERT_TRUE(r.done);
    EXPECT_EQ(2, r.rows);
    EXPECT_FALSE(std::filesystem::exists(dir / "text" / "arlista.xls"));
    EXPECT_EQ("B2;B2;B2;B2;7;2,5;0;1;1;D;S\r\nB3;BK3;B3;B3;7;3;0;2;20;D;S\r\n", fileText(r.file));
    // Without a group the export writes every part, three rows here.
    r = pricing::exportCsv(*dm, messages, folders());
    EXPECT_EQ(3, r.rows);
}

TEST_F(ExchangeTest, WorkbookExportThenImportIntoTheUpdateFolder) {
    part("X1", 1.5);
    part("X2", 2.5);
    const auto out = pricing::exportWorkbook(*dm, messages, folders());
    ASSERT_TRUE(out.done);
    EXPECT_TRUE(std::filesystem::exists(dir / "text" / "arlista.xls"));
    // The import reads back the workbook the export just wrote, one row per part.
    const auto in = pricing::importWorkbook(*dm, messages, folders());
    ASSERT_TRUE(in.done);
    EXPECT_EQ(2, in.rows);
    EXPECT_EQ(
        (std::vector<std::string>{"Az exportálás sikeresen befejeződött!\rExport process Complete!",
                                  "Az importálás  sikeresen befejeződött!"}),
        shown());
    // a second import replaces the prepared list; a missing workbook keeps it
    std::filesystem::remove(dir / "text" / "arlista.xls");
    // With the workbook gone the import fails with the path message. The list prepared by the
    // first import stays under preis/arlista.db.
    EXPECT_FALSE(pricing::importWorkbook(*dm, messages, folders()).done);
    EXPECT_EQ(std::vector<std::string>{"Kérem ellenőrizze a file elérési útvonalát!!"}, shown());
    EXPECT_TRUE(std::filesystem::exists(dir / "preis" / "arlista.db"));
}

} // namespace
