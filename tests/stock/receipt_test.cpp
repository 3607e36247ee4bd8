// Goods receipt: the shortened codes and the check that aligns and marks the delivery
// workbook, the import with its unit codes, the copy into the partial summary with its
// quantity choices, group filter, Oxal conversion and "Minus", and the error list.
#include "stock/codes.h"
#include "stock/receipt.h"
#include "stock_fixture.h"
#include "store/format/format.h"

#include <fstream>
#include <gtest/gtest.h>
#include <set>

namespace {

using store::sheet::CellValue;
using Counts = std::map<std::string, std::optional<int64_t>>;
using Names = std::vector<std::string>;

// In these cases a code of 8 or more characters loses its last character, while a shorter code is
// kept. "12345678" becomes "1234567", but "1234567" stays. Accented letters count as one character
// each, so "ÁRVÍZTŰRŐ1" loses only its digit.
TEST(Codes, ShortenedCode) {
    const std::pair<const char*, const char*> cases[] = {
        {"123456789AB", "123456789A"},
        {"12345678", "1234567"},
        {"1234567", "1234567"},
        {"12", "12"},
        {"", ""},
        {"ÁRVÍZTŰRŐ1", "ÁRVÍZTŰRŐ"},
    };
    for (const auto& [code, expected] : cases) {
        EXPECT_EQ(stock::shortCode(code), expected) << code;
    }
}

// Worked cases. When the price list has the number with V in place of the 3, that number is taken.
// Failing that, of VX0, VX4 and VX7 the result is VX7. With an empty list the number stays, unless
// its 6th character is not "-", in which case the V is kept anyway. The 5 variant ends with 2. A
// 10-character number is never changed.
TEST(Codes, OxalConversion) {
    struct Case {
        const char* number;
        std::set<std::string> priceList;
        const char* expected;
    };
    const Case cases[] = {
        {"AB123-CD3X1", {"AB123-CDVX1", "AB123-CDVX2"}, "AB123-CDVX1"},
        {"AB123-CD3X1", {"AB123-CDVX0", "AB123-CDVX4", "AB123-CDVX7"}, "AB123-CDVX7"},
        {"AB123-CD3X1", {}, "AB123-CD3X1"},
        {"AB123XCD3X1", {}, "AB123XCDVX1"}, // no "-" in the 6th place: the V stays
        {"AB123-CD5X1", {"AB123-CD5X2"}, "AB123-CD5X2"},
        {"AB123-CD3X", {"AB123-CDVX"}, "AB123-CD3X"}, // not 11 characters
    };
    for (const Case& c : cases) {
        // has is how oxalConvert asks whether a number is in the price list.
        const auto has = [&](const std::string& n) { return c.priceList.count(n) > 0; };
        EXPECT_EQ(stock::oxalConvert(c.number, has), c.expected) << c.number;
    }
}

// Each test gets a GoodsReceipt that looks for its files under the fixture's directory and records
// every progress value it reports.
class Receipt : public stocktest::StockTest {
protected:
    void SetUp() override {
        StockTest::SetUp();
        receipt = std::make_unique<stock::GoodsReceipt>(*dm, messages);
        receipt->programDir = [this] { return dir; };
        receipt->progress = [this](int p) { progress.push_back(p); };
    }
    void TearDown() override {
        receipt.reset();
        StockTest::TearDown();
    }
    // Reads manual.db, the imported delivery list, through a separate handle in table order.
    std::vector<std::pair<std::string, int64_t>> manualRows() {
        store::Table t(session);
        t.setAlias("diploma");
        t.setTableName("manual.db");
        t.open();
        std::vector<std::pair<std::string, int64_t>> out;
        for (t.first(); !t.eof(); t.next()) {
            out.emplace_back(t.fieldByName("BSNR").asString(), t.fieldByName("Db").asInteger());
        }
        t.close();
        return out;
    }
    std::unique_ptr<stock::GoodsReceipt> receipt;
    std::vector<int> progress;
};

// Traced: "123456789AX" and "12345678" shorten to codes that match known numbers, so they are
// rewritten. The number cell 1234567 becomes text. "55555557" shortens to "5555555", which two
// known numbers share, so it is marked. "99999999" is unknown and marked. The error list holds the
// shortened codes.
TEST_F(Receipt, CheckAlignsTheNumbersAndMarksTheUnknownOnes) {
    parts({{"123456789AB"}, {"1234567"}, {"55555555"}, {"55555556"}});
    writeBook(dir / "text" / "MANUAL.xls", {{T("Cikkszám"), T("Db")},
                                            {T("123456789AX"), N(1)},
                                            {T("12345678"), N(2)},
                                            {N(1234567), N(3)},
                                            {T("55555557"), N(4)},
                                            {T("55555555"), N(5)},
                                            {T("99999999"), N(6)},
                                            {},
                                            {T("1234567"), N(7)}});
    receipt->FormActivate();
    ASSERT_TRUE(receipt->BtnellenorClick());
    EXPECT_EQ(shown(), (Names{"Ellenőrzés befejeződött!"}));
    EXPECT_EQ(receipt->errors(), (Names{"5555555", "9999999"}));
    EXPECT_TRUE(receipt->checkEnabled());

    const auto book = store::sheet::Workbook::open(dir / "text" / "MANUAL.xls");
    const store::sheet::Sheet& s = book.sheet(0);
    struct Cell {
        int row;
        CellValue value;
        bool marked;
    };
    const Cell cells[] = {
        {2, T("123456789AB"), false}, {3, T("1234567"), false},
        {4, T("1234567"), false},     {5, T("55555557"), true}, // two numbers shorten to it
        {6, T("55555555"), false},    {7, T("99999999"), true},
        {9, T("1234567"), false}, // below the first empty row: not read
    };
    for (const Cell& c : cells) {
        EXPECT_EQ(s.value(c.row, 1), c.value) << "row " << c.row;
        // Marked cells are bold and get the marking colour, while unmarked cells are set to colour
        // 0. The unread row 9 has only its value and boldness checked.
        EXPECT_EQ(s.style(c.row, 1).bold, c.marked) << "row " << c.row;
        if (c.row != 9) {
            EXPECT_EQ(s.style(c.row, 1).colour, c.marked ? 16711680 : 0) << "row " << c.row;
        }
    }
    EXPECT_EQ(s.value(2, 2), N(1)) << "quantities stay";
    EXPECT_TRUE(rowsOf("control.db", "BSNR", "BSNR").empty()) << "the scratch table is emptied";
    // Only one file may be in text: the workbook was saved under the name it was opened with,
    // "MANUAL.xls".
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "text"),
                            std::filesystem::directory_iterator()),
              1)
        << "saved over the file it opened, no second spelling beside it";
}

// Without a workbook both the check and the import return false with the same message. Import
// stays enabled and nothing is imported.
TEST_F(Receipt, MissingWorkbook) {
    receipt->FormActivate();
    EXPECT_FALSE(receipt->BtnellenorClick());
    EXPECT_FALSE(receipt->brnimpClick());
    EXPECT_EQ(shown(), (Names{"Manual.xls nem létezk", "Manual.xls nem létezk"}));
    EXPECT_TRUE(receipt->importEnabled());
    EXPECT_TRUE(manualRows().empty());
}

// The import runs the check first. Unit codes are compared regardless of case. "db" on AAA1 moves
// the count to AAA2, while "KAR", no code or another code keeps AAA1. BBB1 has no piece-wise
// number, so 20 pieces become 4 packs of 5 and a message follows. The text quantity "1" is read as
// 1, and the unknown XYZ999 goes to the errors and is not imported.
TEST_F(Receipt, ImportFollowsTheUnitCodes) {
    parts({{"AAA1", 10, "AAA2", 1},
           {"AAA2", 1, "AAA1", 10},
           {"BBB1", 5, "BBB2", 5},
           {"BBB2", 5, "BBB1", 5},
           {"CCC1", 2, "CCC1", 2},
           {"123456789AB"}});
    writeBook(dir / "text" / "manual.xls", {{T("Cikkszám"), T("Db"), T("Egység")},
                                            {T("AAA1"), N(3), T("db")},
                                            {T("AAA1"), N(2), T("KAR")},
                                            {T("AAA1"), N(4)},
                                            {T("AAA1"), N(5), T("m")},
                                            {T("BBB1"), N(20), T("DB")},
                                            {T("BBB1"), N(3), T("Kar")},
                                            {T("CCC1"), N(6), T("DB")},
                                            {T("123456789AX"), T("1")},
                                            {T("XYZ999"), N(1)}});
    receipt->FormActivate();
    ASSERT_TRUE(receipt->brnimpClick());
    EXPECT_EQ(manualRows(), (std::vector<std::pair<std::string, int64_t>>{
                                {"AAA2", 3},        // pieces: the number with the smaller unit
                                {"AAA1", 2},        // cartons: the other one
                                {"AAA1", 4},        // no unit code
                                {"AAA1", 5},        // another code keeps the number
                                {"BBB1", 4},        // no piece-wise number: 20 pieces are 4 packs
                                {"BBB2", 3},        // cartons are counted as they are
                                {"CCC1", 6},        // PE = Kpe = 2: no message
                                {"123456789AB", 1}, // aligned by the check
                            }));
    EXPECT_EQ(shown(), (Names{"Ellenőrzés befejeződött!",
                              "BBB1\rAlkatrész nem rendelkezik darabos cikkxzámmal!",
                              "Importálás sikeresen befejeződött!"}));
    EXPECT_EQ(receipt->errors(), (Names{"XYZ999"}));
    EXPECT_FALSE(receipt->importEnabled());
    // A successful import disables itself. FormActivate enables it again and clears the errors,
    // and the record count shows the 8 imported lines.
    EXPECT_FALSE(receipt->brnimpClick()) << "once per activation";
    receipt->FormActivate();
    EXPECT_TRUE(receipt->importEnabled());
    EXPECT_TRUE(receipt->errors().empty());
    EXPECT_EQ(receipt->recordCountText(), "Recordok száma: 8");
}

// A text that is no number, a fraction or an empty cell stops the import at that line, and the
// message quotes the cell's plain text. The lines before it stay in manual.db, while the AAA1 1
// after it never arrives.
TEST_F(Receipt, ImportStopsAtAQuantityThatIsNotAWholeNumber) {
    parts({{"AAA1"}, {"AAA2"}});
    for (const CellValue& bad : {T("sok"), N(2.5), CellValue()}) {
        writeBook(dir / "text" / "manual.xls",
                  {{T("Cikkszám")}, {T("AAA1"), N(3)}, {T("AAA2"), bad}, {T("AAA1"), N(1)}});
        receipt->FormActivate();
        EXPECT_FALSE(receipt->brnimpClick());
        const auto texts = shown();
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[1],
                  "Hibás adatformátum:  " + bad.plainText() + "\rA művelet meg lett szakítva!");
        EXPECT_TRUE(receipt->importEnabled());
    }
    // the lines before it stay, once per attempt
    EXPECT_EQ(manualRows(), (std::vector<std::pair<std::string, int64_t>>{
                                {"AAA1", 3}, {"AAA1", 3}, {"AAA1", 3}}));
}

// K1 and K2 are a pair with units 10 and 100 in group 5, and G is in group 7. rabat.db names group
// 5 "Oxal" with Rab 44 and group 7 "Zol" with Rab 10. manual.db starts with K1 25 and G 3.
class Copy : public Receipt {
protected:
    void SetUp() override {
        Receipt::SetUp();
        parts({{"K1", 10, "K2", 100, 5}, {"K2", 100, "K1", 10, 5}, {"G", 1, "G", 1, 7}});
        addRows("rabat.db", {"PG", "Rab", "Neve"}, {{5, 44.0, "Oxal"}, {7, 10.0, "Zol"}});
        addRows("manual.db", {"BSNR", "Db"}, {{"K1", 25}, {"G", 3}});
        receipt->FormActivate();
    }
};

TEST_F(Copy, QuantityChoicesFilterAndDirection) {
    struct Case {
        int mennyiseg;
        int grupp;
        const char* choice;
        int levon;
        Counts before;
        Counts after;
    };
    // Rgpmennyiseg 0 counts K1's 25 pieces in packs of 10, giving 2 with the remainder dropped. 1
    // moves them to K2, the number with the larger unit. 2 adds them as they are, so an existing
    // K1 1 becomes 26. Rgplevon 1 subtracts: 5-25=-20, and G, with no row, gets -3. cbpg filters
    // by group, and cbwg "44 Oxal" keeps K1 while "01 Zol" keeps nothing.
    const Case cases[] = {
        // pieces of K1 (unit 10 < 100) counted in its packs of 10: 25 -> 2
        {0, 0, "-", 0, {}, {{"K1", 2}, {"G", 3}}},
        {1, 0, "-", 0, {}, {{"K2", 25}, {"G", 3}}}, // cartons: the number with the larger unit
        {2, 0, "-", 0, {{"K1", 1}}, {{"K1", 26}, {"G", 3}}},
        {2, 0, "-", 1, {{"K1", 5}}, {{"K1", -20}, {"G", -3}}}, // "Minus" on a missing row
        {2, 0, "05", 0, {}, {{"K1", 25}}},
        {2, 0, "07", 0, {}, {{"G", 3}}},
        {2, 1, "44 Oxal", 0, {}, {{"K1", 25}}},
        {2, 1, "01 Zol", 0, {}, {}},
    };
    for (const Case& c : cases) {
        // The data module's handle is closed so that reszosszesit.db can be emptied through
        // another handle and given the case's starting rows.
        dm->Tblreszossz.close();
        store::Table wipe(session);
        wipe.setAlias("diploma");
        wipe.setTableName("reszosszesit.db");
        wipe.open();
        wipe.emptyTable();
        wipe.close();
        std::vector<std::vector<store::Value>> rows;
        for (const auto& [b, n] : c.before) {
            rows.push_back({b, *n});
        }
        addRows("reszosszesit.db", {"BSNR", "Darab"}, rows);
        receipt->Rgpmennyiseg = c.mennyiseg;
        receipt->rggrupp = c.grupp;
        (c.grupp == 0 ? receipt->cbpg : receipt->cbwg) = c.choice;
        (c.grupp == 0 ? receipt->cbwg : receipt->cbpg) = "-";
        // The other list is reset to "-" so that no choice from the previous case remains.
        receipt->Rgplevon = c.levon;
        progress.clear();
        ASSERT_TRUE(receipt->BtnmasolClick());
        EXPECT_EQ(partialRows(), c.after) << c.mennyiseg << " " << c.choice << " " << c.levon;
        EXPECT_TRUE(receipt->copyEnabled()) << "it can be repeated";
        ASSERT_FALSE(progress.empty());
        // Each copy ends by reporting progress -1.
        EXPECT_EQ(progress.back(), -1);
    }
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(manualRows().size(), 2u) << "the list stays";
}

// With CBoxal set, AB123-CD3X1 becomes AB123-CDVX7 (VX4 and VX7 are listed, VX1 is not) and
// CD123-EF3G5 becomes CD123-EFVG5. The fixture's K1 and G lines are copied as well.
TEST_F(Copy, OxalNumbersAreConverted) {
    parts({{"AB123-CD3X1"}, {"AB123-CDVX4"}, {"AB123-CDVX7"}, {"CD123-EF3G5"}, {"CD123-EFVG5"}});
    addRows("manual.db", {"BSNR", "Db"}, {{"AB123-CD3X1", 2}, {"CD123-EF3G5", 1}});
    receipt->CBoxal = true;
    ASSERT_TRUE(receipt->BtnmasolClick());
    EXPECT_EQ(partialRows(),
              (Counts{{"K1", 25}, {"G", 3}, {"AB123-CDVX7", 2}, {"CD123-EFVG5", 1}}));
}

// Z has unit 0, so in piece mode neither of its two rows can be counted. Both are left out and Z
// is named once, while K1 and G are still copied.
TEST_F(Copy, PackingUnitOfZeroSkipsTheRowAndSaysSo) {
    parts({{"Z", 0, "Z2", 5}, {"Z2", 5, "Z", 0}});
    addRows("manual.db", {"BSNR", "Db"}, {{"Z", 10}, {"Z", 4}});
    receipt->Rgpmennyiseg = 0;
    ASSERT_TRUE(receipt->BtnmasolClick());
    EXPECT_EQ(partialRows(), (Counts{{"K1", 2}, {"G", 3}}));
    EXPECT_EQ(shown(), (Names{"A csomagolási egység 0, ezek a sorok kimaradtak:\rZ"}));
}

// The second post on Tblreszossz fails. The existing K1 1 row must stay unchanged, and copying
// stays enabled.
TEST_F(Copy, CopyThatFailsLeavesThePartialSummaryAsItWas) {
    addRows("reszosszesit.db", {"BSNR", "Darab"}, {{"K1", 1}});
    dm->Tblreszossz.open();
    failPost(dm->Tblreszossz, 2);
    EXPECT_FALSE(receipt->BtnmasolClick());
    const auto texts = shown();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rfind("A másolás nem sikerült, a részösszesítő változatlan maradt.", 0), 0u);
    dm->Tblreszossz.beforePost = nullptr;
    EXPECT_EQ(partialRows(), (Counts{{"K1", 1}}));
    EXPECT_TRUE(receipt->copyEnabled());
}

// Each click asks first. Answering no keeps the list and returns false; answering yes empties it
// and the count shows 0.
TEST_F(Copy, ClearingTheListAsksFirst) {
    messages.answerNo();
    EXPECT_FALSE(receipt->BtntorolClick());
    EXPECT_EQ(manualRows().size(), 2u);
    messages.answerYes();
    EXPECT_TRUE(receipt->BtntorolClick());
    EXPECT_TRUE(manualRows().empty());
    EXPECT_EQ(shown(), (Names{"Biztos törölni akarja?", "Biztos törölni akarja?"}));
    EXPECT_EQ(receipt->recordCountText(), "Recordok száma: 0");
}

// Only the unknown numbers are written, one per line with CRLF endings and in Windows-1250, so
// "ŐRÜLT12" appears as its cp1250 bytes.
TEST_F(Receipt, ErrorListIsSavedAsLinesOfText) {
    parts({{"AAA1"}});
    writeBook(dir / "text" / "manual.xls",
              {{T("Cikkszám")}, {T("NINCS1"), N(1)}, {T("AAA1"), N(1)}, {T("ŐRÜLT12"), N(1)}});
    receipt->FormActivate();
    ASSERT_TRUE(receipt->brnimpClick());
    ASSERT_TRUE(receipt->saveErrors(dir / "Hiba.txt"));
    std::ifstream in(dir / "Hiba.txt", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "NINCS1\r\n" + store::fmt::utf8ToCp1250("ŐRÜLT12") + "\r\n");
}

} // namespace
