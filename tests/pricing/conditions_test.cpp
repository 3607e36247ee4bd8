// The discount conditions without a window: saving a customer's conditions and loading them
// back, loading without a file, fixed prices against group discounts, the zeroing, the group
// panel, the closing with its mirrors and repricing, and the maker's list import.
#include "pricing_fixture.h"
#include "setup/demo.h"
#include "store/engine/errors.h"
#include "store/format/format.h"
#include "store/settings/files.h"
#include "store/sheet/workbook.h"

#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using pricing::Conditions;
using pricing::Customer;
using store::Value;
using store::sheet::CellKind;
using store::sheet::Workbook;

namespace {

using Discounts = std::map<int64_t, double>;

// Reads a whole file as raw bytes, so a rewrite can be detected by comparing before and after.
std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Adds readers for the saved workbooks and a lookup of computed summary values to the pricing
// fixture.
class ConditionsTest : public pricingtest::PricingTest {
protected:
    // The values of one column of a sheet from row 2 to the last row with a value.
    static std::vector<std::string> column(const fs::path& file, const char* sheet, int col) {
        Workbook book = Workbook::open(file);
        const auto* s = book.findSheet(sheet);
        EXPECT_NE(s, nullptr) << sheet;
        std::vector<std::string> out;
        // Row 1 holds the titles and is skipped; a missing sheet is recorded as a failure, and the
        // s check ends the loop so an empty vector comes back.
        for (int r = 2; s && r <= s->lastValueRow(); ++r) {
            out.push_back(s->value(r, col).plainText());
        }
        return out;
    }
    // The title row of the first sheet.
    static std::vector<std::string> titles(const fs::path& file) {
        Workbook book = Workbook::open(file);
        std::vector<std::string> out;
        // Reads row 1 from column 1 to the last column with a value.
        for (int c = 1; c <= book.sheet(0).lastValueColumn(); ++c) {
            out.push_back(book.sheet(0).value(1, c).plainText());
        }
        return out;
    }
    // A partial summary row's computed value.
    double summaryValue(store::Table& t, const char* bsnr, const char* field) {
        store::openIfClosed(t);
        // A failed locate is recorded as a test failure, but the field is still read from whatever
        // record is current.
        EXPECT_TRUE(t.locate("BSNR", Value(bsnr))) << bsnr;
        return t.fieldByName(field).asFloat();
    }
};

// Customer code 1002 decides the saved file name, Rabat/1002.xls, and the fixed-price file name
// 1002f.xls.
const Customer kTisza{"1002", "Tisza Nyílászáró Bt."};

TEST_F(ConditionsTest, SavedConditionsLoadBackWithMirrorsAndNothingElse) {
    groupWithMirror(5, 12.5, "Ollók", "05");
    groupWithMirror(7, 0.4, "Pántok", "07"); // below one half: not saved
    groupWithMirror(9, 0.5, "Zárak", "09");  // a half rounds to the even 0: not saved
    groupWithMirror(11, 0.6, "Kilincsek", "11");
    groupWithMirror(150, 20, "Egyéb", "EG");
    groupWithMirror(995, 30, "Fix", "FX"); // listed, but 200 and above is never saved
    addTo("rabat.db", {{"PG", 250}, {"Rab", 40.0}, {"Neve", "Nem listázott"}});
    conditions->FormActivate();

    picks.push_back(kTisza);
    // picks queues the answer the customer picker returns; each click that opens the picker takes
    // one.
    ASSERT_TRUE(conditions->Mentsvevhz1Click());
    EXPECT_EQ(shown(), std::vector<std::string>{"Az mentés sikeresen befejeződött!\r"});
    const fs::path file = dir / "Rabat" / "1002.xls";
    ASSERT_TRUE(fs::exists(file));
    // Only 5, 11 and 150 are written: 7 and 9 round to 0, 995 and 250 are 200 or above, and no
    // negative mirror code is saved.
    EXPECT_EQ(column(file, "rabat", 1), (std::vector<std::string>{"5", "11", "150"}));
    EXPECT_EQ(titles(file), (std::vector<std::string>{"PG", "Rab", "Neve", "alias"}));
    EXPECT_TRUE(conditions->Lbnev().empty()); // saving names nothing as loaded

    // an existing file is overwritten only when the user says so
    const std::string saved = bytesOf(file);
    addTo("rabat.db", {{"PG", 12}, {"Rab", 3.0}});
    picks.push_back(kTisza);
    // Answering No to the overwrite question makes the save return false and leaves the file's
    // bytes unchanged.
    messages.answerNo();
    EXPECT_FALSE(conditions->Mentsvevhz1Click());
    EXPECT_EQ(shown(), std::vector<std::string>{
                           "Tisza Nyílászáró Bt. vevőnek már létezik rögzített kondíciója\r\r"
                           "Felülírja?"});
    EXPECT_EQ(bytesOf(file), saved);

    // other discounts in force, also for groups the file does not hold
    for (auto [pg, r] : std::vector<std::pair<int, double>>{
             {5, 1}, {-5, 2}, {7, 33}, {9, 44}, {12, 3}, {995, 50}, {250, 40}}) {
        store::Table t(session, "w");
        t.setAlias("diploma");
        t.setTableName("rabat.db");
        t.open();
        ASSERT_TRUE(t.locate("PG", Value(pg)));
        t.edit();
        t.fieldByName("Rab").setAsFloat(r);
        t.post();
        t.close();
    }
    // the file name is found whatever its letter case
    fs::rename(file, dir / "Rabat" / "1002.XLS");
    picks.push_back(kTisza);
    EXPECT_TRUE(conditions->BitBtn4Click());
    EXPECT_EQ(shown(),
              (std::vector<std::string>{"Kondíció beolvasás sikeresen befejeződött!",
                                        "Tisza Nyílászáró Bt. vevőhöz nincs fix ár beállítva!"}));
    // Each group in the file gets its saved value and its mirror the same (-5 becomes 12.5
    // although it was 2); 11 keeps 0.6 unrounded; every group absent from the file, with its
    // mirror, ends at 0.
    EXPECT_EQ(allDiscounts(), (Discounts{{5, 12.5},
                                         {-5, 12.5},
                                         {7, 0},
                                         {-7, 0},
                                         {9, 0},
                                         {-9, 0},
                                         {11, 0.6},
                                         {-11, 0.6},
                                         {12, 0},
                                         {150, 20},
                                         {-150, 20},
                                         {995, 0},
                                         {-995, 0},
                                         {250, 0}}));
    EXPECT_EQ(conditions->rabvevokod, 1002);
    // The fixed-price file name is the customer code followed by f.xls.
    EXPECT_EQ(conditions->fixfajlnev, "1002f.xls");
    EXPECT_EQ(conditions->Lbnev(), kTisza.name);
    EXPECT_EQ(conditions->conditionName(), kTisza.name);
    EXPECT_EQ(registry->readString("rabnev"), kTisza.name);
    EXPECT_EQ(namesShown, std::vector<std::string>{kTisza.name});
    EXPECT_TRUE(conditions->beolvasEnabled());
    EXPECT_TRUE(conditions->filtered());
    // the load stages the workbook beside the delivered discount groups, which stay
    EXPECT_TRUE(fs::exists(dir / "preis" / "vevorabat.db"));
    EXPECT_FALSE(fs::exists(dir / "preis" / "rabat.db")); // none was delivered here
}

TEST_F(ConditionsTest, LoadingWithoutAFileZeroesEverythingAndKeepsTheLoadedName) {
    part("100001", 10, 5);
    groupWithMirror(5, 30, "Ollók", "05");
    setFpreis("100001", 7.5);
    addTo("K005.db", {{"BSNR", "100001"}, {"K005", 7.5}});
    registry->writeString("rabnev", "Régi Vevő Kft.");
    conditions->setConditionName("Régi Vevő Kft.");
    conditions->FormActivate();
    EXPECT_EQ(conditions->Lbnev(), "Régi Vevő Kft.");

    // a picker closed without a choice and a code that is not a number change nothing
    picks.push_back(std::nullopt);
    // A picker closed without a choice returns false with no message and no change.
    EXPECT_FALSE(conditions->BitBtn4Click());
    picks.push_back(Customer{"A12", "Betűs Kft."});
    EXPECT_FALSE(conditions->BitBtn4Click());
    // A customer code that is not an integer is reported, and the discount and fixed price set
    // above stay as they were.
    EXPECT_EQ(shown(), std::vector<std::string>{"A vevőkód nem egész szám: A12"});
    EXPECT_EQ(rab(5), 30);
    EXPECT_EQ(fpreis("100001"), 7.5);

    picks.push_back(Customer{"1010", "Soproni Erkélyajtó Kft."});
    EXPECT_FALSE(conditions->BitBtn4Click());
    EXPECT_EQ(shown(),
              (std::vector<std::string>{
                  "Ehhez a vevőhőz még nics mentett kondíció!\r1010 Soproni Erkélyajtó Kft.",
                  "Soproni Erkélyajtó Kft. vevőhöz nincs fix ár beállítva!"}));
    // With no saved file for 1010 the load still clears everything: discounts and mirrors become
    // 0, the fixed price becomes 0 and the K005 rows are gone.
    EXPECT_EQ(allDiscounts(), (Discounts{{5, 0}, {-5, 0}}));
    EXPECT_EQ(fpreis("100001"), 0);
    EXPECT_EQ(k005Rows(), 0);
    EXPECT_EQ(conditions->Lbnev(), "");
    // The registry keeps the earlier customer's name although the label is cleared.
    EXPECT_EQ(registry->readString("rabnev"), "Régi Vevő Kft.");
    EXPECT_TRUE(namesShown.empty());
    EXPECT_TRUE(conditions->beolvasEnabled());
}

TEST_F(ConditionsTest, AFixedPriceReplacesTheGroupDiscountAlsoUnderItsCartonCode) {
    part("100001", 10, 5);
    // This part also has a carton code, which the fixed-price workbook below uses instead of its
    // own code.
    part("100002", 20, 5, 1, 1, "6100002");
    part("100003", 8, 5);
    groupWithMirror(5, 0, "Ollók", "05");
    writeBook(rabatDir() / "1003.xls", "rabat",
              {{T("PG"), T("rab"), T("alias"), T("neve")}, {N(5), N(30), T("05"), T("Ollók")}});
    writeBook(rabatDir() / "1003f.xls", "Munka1",
              {{T("Kód"), T("Ár")}, {T("100001"), N(7.5)}, {N(6100002), T("15")}});
    EXPECT_TRUE(conditions->load({"1003", "Mecsek Ablak Zrt."}, true));
    EXPECT_TRUE(shown().empty()); // silent: no success message
    EXPECT_EQ(rab(5), 30);
    EXPECT_EQ(fpreis("100001"), 7.5);
    EXPECT_EQ(fpreis("100002"), 15); // given under its carton code
    EXPECT_EQ(fpreis("100003"), 0);
    // One K005 row is written for each part that got a fixed price, here 100001 and 100002.
    EXPECT_EQ(k005Rows(), 2);
    EXPECT_EQ(dm->TblK005.fieldByName("Megnevezes").asString(), "100001");

    add(dm->Tblreszossz, {{"BSNR", "100001"}, {"Darab", 2}});
    add(dm->Tblreszossz, {{"BSNR", "100002"}, {"Darab", 1}});
    add(dm->Tblreszossz, {{"BSNR", "100003"}, {"Darab", 2}});
    setTarolo("Grupp5", Value(10.0));
    EXPECT_DOUBLE_EQ(summaryValue(dm->Tblreszossz, "100001", "ear"), 7.5);
    // 16.5 matches 7.5 × 2 pieces × 1.1, so the Grupp5 value of 10 still adds ten percent on top
    // of the fixed price.
    EXPECT_DOUBLE_EQ(summaryValue(dm->Tblreszossz, "100001", "ar"), 16.5); // the surcharge stays
    EXPECT_DOUBLE_EQ(summaryValue(dm->Tblreszossz, "100002", "ear"), 15);
    // The part without a fixed price gets its group discount: 8 × (1 − 0.30) = 5.6.
    EXPECT_DOUBLE_EQ(summaryValue(dm->Tblreszossz, "100003", "ear"), 5.6);
    // a fixed price set to 0 gives the part its group discount back
    setFpreis("100001", 0);
    // With the fixed price at 0 the group discount applies again: 10 × 0.7 = 7.
    EXPECT_DOUBLE_EQ(summaryValue(dm->Tblreszossz, "100001", "ear"), 7);

    // "Nullázás": no discount, no fixed price, no loaded name
    registry->writeString("rabnev", "Mecsek Ablak Zrt.");
    ASSERT_TRUE(conditions->BitBtn2Click());
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(allDiscounts(), (Discounts{{5, 0}, {-5, 0}}));
    EXPECT_EQ(fpreis("100002"), 0);
    EXPECT_EQ(k005Rows(), 0);
    // Zeroing stores a single space as the registry name, not an empty string.
    EXPECT_EQ(registry->readString("rabnev"), " ");
    EXPECT_EQ(namesShown.back(), "");
    EXPECT_EQ(conditions->conditionName(), "");
    // With the discount zeroed the part is back at its list price of 8.
    EXPECT_DOUBLE_EQ(summaryValue(dm->Tblreszossz, "100003", "ear"), 8);
}

TEST_F(ConditionsTest, FixedPriceWorkbooksThatHoldNothingOrCannotBeRead) {
    part("100001", 10, 5);
    groupWithMirror(5, 0, "Ollók", "05");
    struct Case {
        const char* name;
        std::vector<std::vector<store::sheet::CellValue>> rows;
        bool ok;
        std::vector<std::string> messages;
        int k005;
        double fpreis;
    };
    // A row without a code ends the reading, so the price in row 3 of the first case is never
    // used; a row without a price or with an unknown code still counts as a K005 row.
    const Case cases[] = {
        {"row 2 empty", {{T("Kód"), T("Ár")}, {}, {T("100001"), N(3)}}, true, {}, 0, 0},
        {"price empty", {{T("Kód"), T("Ár")}, {T("100001")}}, true, {}, 1, 0},
        {"price not a number",
         {{T("Kód"), T("Ár")}, {T("100001"), N(3)}, {T("100002"), T("sok")}},
         false,
         {"Hibás beolvasás!"},
         0,
         0},
        {"unknown code", {{T("Kód"), T("Ár")}, {T("999999"), N(3)}}, true, {}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixed price is set to 99 before each case, so a failed load that resets it to 0 can
        // be seen.
        setFpreis("100001", 99);
        const fs::path file = rabatDir() / "7f.xls";
        writeBook(file, "Munka1", c.rows);
        EXPECT_EQ(conditions->fixedPrices().load(file, "Hét"), c.ok);
        EXPECT_EQ(shown(), c.messages);
        EXPECT_EQ(k005Rows(), c.k005);
        if (!c.ok) {
            // A failed read leaves no part priced, not even 100001 from its valid second row.
            EXPECT_EQ(fpreis("100001"), 0); // nothing half applied
        }
    }
    // a damaged workbook
    std::ofstream(rabatDir() / "8f.xls") << "nem munkafüzet";
    EXPECT_FALSE(conditions->fixedPrices().load(rabatDir() / "8f.xls", "Nyolc"));
    EXPECT_EQ(shown(), std::vector<std::string>{"Hibás beolvasás!"});
}

TEST_F(ConditionsTest, TheSilentLoadTakesTheOpenedOrdersCustomer) {
    addTo("vevo.db", {{"Vevokod", "1004"}, {"Vevonev", "Rába Fa-Ablak Kft."}});
    addTo("Rkapcs.db", {{"Vevokod", "1004"}, {"Datum", Value(store::Date{2025, 6, 20})}});
    groupWithMirror(5, 0, "Ollók", "05");
    writeBook(rabatDir() / "1004.xls", "rabat", {{T("PG"), T("Rab")}, {N(5), N(11)}});
    // Without an open order header there is no customer to load, so it returns false.
    EXPECT_FALSE(conditions->loadForOrder()); // no order header open
    dm->Tblmkapcs.open();
    dm->Tblmkapcs.first();
    EXPECT_TRUE(conditions->loadForOrder());
    EXPECT_EQ(shown(),
              std::vector<std::string>{"Rába Fa-Ablak Kft. vevőhöz nincs fix ár beállítva!"});
    EXPECT_EQ(allDiscounts(), (Discounts{{5, 11}, {-5, 11}}));
    EXPECT_EQ(conditions->rabvevokod, 1004);
    EXPECT_EQ(registry->readString("rabnev"), "Rába Fa-Ablak Kft.");
    // a workbook without the columns of saved conditions is not taken
    writeBook(rabatDir() / "1004.xls", "rabat", {{T("Kód"), T("Engedmény")}, {N(5), N(12)}});
    EXPECT_FALSE(conditions->loadForOrder());
    EXPECT_EQ(shown().front(), "Kérem ellenőrizze a file elérési útvonalát!!");
    EXPECT_EQ(rab(5), 0);
}

TEST_F(ConditionsTest, TheGroupPanelTakesCodesFrom1To199And991To999) {
    groupWithMirror(7, 0, "Létező", "LE");
    using A = Conditions::GroupAnswer;
    struct Case {
        const char* code;
        const char* name;
        A answer;
        const char* message;
    };
    // The cases sit on each edge of the accepted ranges: 0, 200, 990 and 1000 are refused, 1, 199,
    // 991 and 999 taken; an empty code, a negative one and one beyond 32 bits are refused too; the
    // name is checked only after the code.
    const Case cases[] = {
        {"0", "Nulla", A::CodeOutOfRange, "Csoportkód 1 és 200 közé eshet!"},
        {"", "Üres", A::CodeOutOfRange, "Csoportkód 1 és 200 közé eshet!"},
        {"-5", "Negatív", A::CodeOutOfRange, "Csoportkód 1 és 200 közé eshet!"},
        {"1", "Egy", A::Added, nullptr},
        {"199", "Száz-kilencvenkilenc", A::Added, nullptr},
        {"200", "Kétszáz", A::CodeOutOfRange, "Csoportkód 1 és 200 közé eshet!"},
        {"990", "Kilencszázkilencven", A::CodeOutOfRange, "Csoportkód 1 és 200 közé eshet!"},
        {"991", "Fix 1", A::Added, nullptr},
        {"999", "Fix 9", A::Added, nullptr},
        {"1000", "Ezer", A::CodeOutOfRange, "Csoportkód 1 és 200 közé eshet!"},
        {"99999999999", "Túl nagy", A::CodeOutOfRange, "Csoportkód 1 és 200 közé eshet!"},
        {"7", "Másik", A::CodeExists, "Csoportkód már létezik!"},
        {"12", "", A::NameMissing, "Adjon meg egy nevet!"},
        {"13", "   ", A::NameMissing, "Adjon meg egy nevet!"},
    };
    conditions->FormActivate();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(conditions->BtnokClick(c.code, c.name, "AB"), c.answer);
        EXPECT_EQ(shown(),
                  c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        // parseInt32 gives no value for the empty code and for one beyond 32 bits, so those cases
        // skip the table checks.
        const auto code = store::fmt::parseInt32(c.code);
        if (c.answer == A::Added) {
            // A new group and its mirror both start with a discount of 0.
            EXPECT_EQ(rab(*code), 0);
            EXPECT_EQ(rab(-*code), 0);
        } else if (code && c.answer != A::CodeExists) {
            // A refused code leaves no row; the existing code is skipped because it has a row.
            EXPECT_FALSE(rab(*code).has_value());
        }
    }
    // the name keeps its first 20 characters and the alias its first 2; the mirror the same
    ASSERT_EQ(conditions->BtnokClick("150", "Ablakkilincsek és zárbetétek", "ÁBC"), A::Added);
    for (int pg : {150, -150}) {
        store::Table t(session, "olvas");
        t.setAlias("diploma");
        t.setTableName("rabat.db");
        t.open();
        ASSERT_TRUE(t.locate("PG", Value(pg)));
        EXPECT_EQ(t.fieldByName("Neve").asString(), "Ablakkilincsek és zá");
        EXPECT_EQ(t.fieldByName("alias").asString(), "ÁB");
        t.close();
    }
    // the new group is in the list at once
    EXPECT_TRUE(conditions->Tblrabat.locate("PG", Value(150)));
}

TEST_F(ConditionsTest, DeletingAGroupTakesItsMirrorAndKeepsGroupsInUse) {
    groupWithMirror(12, 5, "Tizenkettő", "12");
    addTo("rabat.db", {{"PG", 13}, {"Rab", 0.0}});
    groupWithMirror(14, 5, "Használt", "14");
    part("200001", 1, 14);
    conditions->FormActivate();
    struct Case {
        const char* code;
        std::vector<std::string> messages;
    };
    // 12 is deleted with its mirror silently; 13 is deleted but its missing mirror is reported; 44
    // has neither; 1x is not a number and gets one message; 14 is refused because part 200001 uses
    // it.
    const Case cases[] = {
        {"12", {}},
        {"13", {"-Record nem található"}},
        {"44", {"Record nem található", "-Record nem található"}},
        {"1x", {"Record nem található"}},
        {"14", {"Nem törölhető, hivatozási kapcsolat miatt!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        conditions->BtntorlesClick(c.code);
        EXPECT_EQ(shown(), c.messages);
        // The list stays filtered after every delete, whether it succeeded or not.
        EXPECT_TRUE(conditions->filtered());
    }
    EXPECT_EQ(allDiscounts(), (Discounts{{14, 5}, {-14, 5}}));
}

TEST_F(ConditionsTest, ClosingWritesEveryMirrorAndRepricesBothSummaries) {
    part("300001", 10, 5);
    part("300002", 10, 2);
    groupWithMirror(5, 10, "Ollók", "05");
    addTo("rabat.db", {{"PG", 1}, {"Rab", 4.0}}); // group 1 keeps its missing mirror
    addTo("rabat.db", {{"PG", 2}, {"Rab", 7.0}});
    addTo("rabat.db", {{"PG", 995}, {"Rab", 3.0}});
    add(dm->Tblreszossz, {{"BSNR", "300001"}, {"Darab", 1}});
    add(dm->tblkigyujt, {{"BSNR", "300001"}, {"Darab", 3}});
    add(dm->tblkigyujt, {{"BSNR", "300002"}, {"Darab", 1}});
    conditions->setConditionName("Régi Vevő Kft.");
    conditions->FormActivate();
    EXPECT_EQ(conditions->Lbnev(), "Régi Vevő Kft.");
    // 10 × (1 − 0.10) × 3 pieces = 27 before any change.
    EXPECT_DOUBLE_EQ(summaryValue(dm->tblkigyujt, "300001", "ar"), 27);

    // a discount edited in the list: the list no longer shows the loaded conditions
    store::Table& list = conditions->Tblrabat;
    ASSERT_TRUE(list.locate("PG", Value(5)));
    list.edit();
    list.fieldByName("Rab").setAsFloat(150);
    try {
        list.post();
        // Reached only if post accepts 150; the check on the posted discount must throw instead.
        ADD_FAILURE() << "a discount above 100 was posted";
    } catch (const store::EngineError& e) {
        EXPECT_STREQ(e.what(), "Az engedmény legfeljebb 100 lehet!");
    }
    list.fieldByName("Rab").setAsFloat(40);
    list.post();
    EXPECT_EQ(conditions->Lbnev(), "");

    conditions->FormClose();
    // Closing adds the missing mirrors of 2 and 995 and updates -5 to 40; group 1 stays without
    // one.
    EXPECT_EQ(allDiscounts(),
              (Discounts{{1, 4}, {2, 7}, {-2, 7}, {5, 40}, {-5, 40}, {995, 3}, {-995, 3}}));
    EXPECT_FALSE(conditions->filtered());
    EXPECT_EQ(repriced, 1);
    EXPECT_DOUBLE_EQ(summaryValue(dm->Tblreszossz, "300001", "ar"), 6);
    EXPECT_DOUBLE_EQ(summaryValue(dm->tblkigyujt, "300001", "ar"), 18);
    // Repriced values: 10 × 0.6 = 6, 10 × 0.6 × 3 = 18 and 10 × 0.93 = 9.3.
    EXPECT_DOUBLE_EQ(summaryValue(dm->tblkigyujt, "300002", "ar"), 9.3);
    // closing again with nothing changed still reprices
    conditions->FormClose();
    EXPECT_EQ(repriced, 2);
}

TEST_F(ConditionsTest, TheMakersListIsImportedByAliasWith01KeptAsText) {
    groupWithMirror(5, 9, "Ollók", "01");
    groupWithMirror(6, 9, "Pántok", "02");
    groupWithMirror(8, 9, "Zárak", "03"); // not in the list: ends at 0
    conditions->FormActivate();

    // without the maker's list nothing changes
    EXPECT_EQ(conditions->I1Click(), Conditions::ImportResult::MakersListMissing);
    EXPECT_EQ(shown(), std::vector<std::string>{"Krabat.xls nem létezik!"});
    EXPECT_EQ(rab(8), 9);

    writeBook(dir / "text" / "Krabat.xls", "Munka1",
              {{T("Alias"), T("Megnevezés"), T("Engedmény")},
               {T("01"), T("Ollók"), N(12.5)},
               {T("XY"), T("Ismeretlen"), N(40)},
               {T("02"), T("Pántok"), T("7,5")},
               {T("150"), T("Szám alias"), N(1)}});
    EXPECT_EQ(conditions->I1Click(), Conditions::ImportResult::Done);
    EXPECT_EQ(shown(), std::vector<std::string>{"Importálás sikeresen befejeződött!"});
    // Groups are matched by the text of their alias, so 01 matches 01 and not a number 1; only the
    // positive group takes the imported value while mirrors keep 9; the text 7,5 reads as 7.5;
    // group 8 is not in the list and ends at 0.
    EXPECT_EQ(allDiscounts(), (Discounts{{5, 12.5}, {-5, 9}, {6, 7.5}, {-6, 9}, {8, 0}, {-8, 9}}));
    EXPECT_EQ(conditions->Lbnev(), "");

    Workbook book = Workbook::open(dir / "text" / "erabat.xls");
    const auto& s = book.sheet(0);
    EXPECT_EQ(s.value(2, 1).kind(), CellKind::Number);
    EXPECT_EQ(s.value(2, 1).number(), 5);
    EXPECT_EQ(s.value(2, 4).kind(), CellKind::Text);
    EXPECT_EQ(s.value(2, 4).text(), "01");
    EXPECT_EQ(s.value(3, 1).text(), "XY"); // no group has it: kept, and skipped
    EXPECT_EQ(s.value(3, 4).text(), "XY");
    EXPECT_EQ(s.value(4, 1).number(), 6);
    EXPECT_EQ(s.value(5, 4).kind(), CellKind::Number); // above 100: written as it reads
}

TEST_F(ConditionsTest, TheExportWritesTheWholeTableAndOpensIt) {
    groupWithMirror(5, 9, "Ollók", "01");
    addTo("rabat.db", {{"PG", 250}, {"Rab", 2.0}});
    conditions->FormActivate();
    // exportTarget choosing 0 shows the file through the desktop opener; 1 below starts a program
    // instead.
    conditions->exportTarget = [] { return 0; };
    std::ofstream(dir / "text" / "RABAT.xls") << "régi";
    ASSERT_TRUE(conditions->BitBtn3Click());
    EXPECT_EQ(shown(), std::vector<std::string>{
                           "Az exportálás sikeresen befejeződött!\rExport process Complete!"});
    // The old upper-case RABAT.xls is replaced by rabat.xls.
    EXPECT_FALSE(fs::exists(dir / "text" / "RABAT.xls"));
    EXPECT_EQ(column(dir / "text" / "rabat.xls", "rabat", 1),
              (std::vector<std::string>{"-5", "5", "250"}));
    // shown in the spreadsheet program with the title row bold
    ASSERT_EQ(desktop.opened.size(), 1u);
    Workbook shownBook = Workbook::open(desktop.opened[0]);
    EXPECT_TRUE(shownBook.sheet(0).style(1, 1).bold);
    EXPECT_EQ(shownBook.sheet(0).rowHeight(1), 22);

    std::vector<std::string> started;
    conditions->exportTarget = [] { return 1; };
    conditions->startProgram = [&](const std::string& p, const std::string& a) {
        started = {p, fs::path(a).filename().string()};
    };
    ASSERT_TRUE(conditions->BitBtn3Click());
    EXPECT_EQ(started, (std::vector<std::string>{"scalc", "rabat.xls"}));
    // Starting the program directly does not also open the file through the desktop.
    EXPECT_EQ(desktop.opened.size(), 1u);

    // no text folder: the failure is told, nothing is shown
    fs::remove_all(dir / "text");
    EXPECT_FALSE(conditions->BitBtn3Click());
    EXPECT_EQ(shown().back(), "Hiba az exportálásban!\r        Kérem ellenorizze létezik-e\r"
                              "..\\duvevarad\\text  könyvtár!");
}

TEST(ConditionFiles, NamesAreMatchedWithoutCase) {
    const fs::path dir = testsupport::freshDir("nocase");
    fs::create_directories(dir / "Rabat");
    // Later lookups must find this file through differently cased names.
    std::ofstream(dir / "Rabat" / "12F.XLS") << "x";
    // Every existing path part is matched without case and a backslash works as a separator.
    EXPECT_EQ(store::findNoCase(dir, "rabat\\12f.xls"), dir / "Rabat" / "12F.XLS");
    // Parts that exist take their real case; a file that does not exist keeps its given spelling.
    EXPECT_EQ(store::findNoCase(dir, "RABAT/13.xls"), dir / "Rabat" / "13.xls");
    // A folder that does not exist is kept as written.
    EXPECT_EQ(store::findNoCase(dir, "nincs/13.xls"), dir / "nincs" / "13.xls");
    std::ofstream(dir / "Rabat" / "12f.xls") << "y";
    EXPECT_TRUE(store::removeNoCase(dir, "rabat/12f.xls"));
    // Two files differing only in case existed; afterwards neither spelling is found, so both were
    // removed.
    EXPECT_FALSE(store::existsNoCase(dir, "Rabat/12f.xls"));
    fs::remove_all(dir);
}

} // namespace

namespace {

TEST(DemoConditions, ACustomerOfTheDemoLoadsFromTheInstallationsOwnFolders) {
    const fs::path dir = testsupport::freshDir("pricing-demo");
    fs::remove_all(dir);
    setup::createInstallation(dir);
    {
        store::Session session;
        session.loadAliases(dir / "aliases.ini");
        store::TDM dm(session);
        store::ScriptedMessages messages;
        Conditions c(dm, messages);
        c.FormActivate();
        // Lists every PG and Rab pair of the delivered discount groups, so the load can be shown
        // to leave them unchanged.
        const auto delivered = [&] {
            store::Table t(session, "delivered");
            t.setAlias("preis");
            t.setTableName("rabat.db");
            t.open();
            std::vector<std::pair<int64_t, double>> rows;
            for (t.first(); !t.eof(); t.next()) {
                rows.emplace_back(t.fieldByName("PG").asInteger(), t.fieldByName("Rab").asFloat());
            }
            t.close();
            return rows;
        };
        const auto groupsDelivered = delivered();
        ASSERT_FALSE(groupsDelivered.empty());
        EXPECT_TRUE(c.load({"1002", "Tisza Nyílászáró Bt."}, false));
        EXPECT_EQ(delivered(), groupsDelivered); // the delivered groups stay as delivered
        EXPECT_EQ(messages.texts(),
                  std::vector<std::string>{"Kondíció beolvasás sikeresen befejeződött!"});
        EXPECT_EQ(dm.TblK005.recordCount(), 2);
        store::Table fixed(session, "fix");
        fixed.setAlias("diploma");
        fixed.setTableName("arlista.db");
        fixed.open();
        int priced = 0;
        for (fixed.first(); !fixed.eof(); fixed.next()) {
            priced += fixed.fieldByName("Fpreis").asFloat() != 0;
        }
        EXPECT_EQ(priced, 2); // one of them through its carton code
        fixed.close();
        ASSERT_TRUE(c.Tblrabat.locate("PG", Value(1)));
        EXPECT_EQ(c.Tblrabat.fieldByName("Rab").asFloat(), 37); // 1002 gets five percent more
        messages.clear();
        EXPECT_FALSE(c.load({"1010", "Soproni Erkélyajtó Kft."}, false));
        EXPECT_EQ(messages.texts().front(),
                  "Ehhez a vevőhőz még nics mentett kondíció!\r1010 Soproni Erkélyajtó Kft.");
        // Every handle of the data module is closed before the session goes out of scope.
        for (store::Table* t : dm.handles()) {
            t->close();
        }
    }
    fs::remove_all(dir);
}

} // namespace
