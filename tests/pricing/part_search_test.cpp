// The part search: the three search fields with the name field by language, the preferred
// field in the settings, what "Ok" writes into either summary, "Mégsem", and the grid colours.
#include "pricing/part_search.h"
#include "pricing_fixture.h"

namespace {

using pricing::PartSearch;
using pricing::SearchField;
using pricing::SearchMode;
using pricingtest::PricingTest;
using store::Value;

// Fixture for the part search. Three parts have names in four languages and groups 5, 44 and 100,
// and Tblarlista is opened before each test.
class PartSearchTest : public PricingTest {
protected:
    void SetUp() override {
        PricingTest::SetUp();
        // code, old order number, Hungarian, German, Romanian and Serbian names
        named("100", "Z-9", "Zár", "Schloss", "Broasca", "Brava", 5, "K100");
        named("200", "A-1", "Olló", "Schere", "Foarfeca", "Makaze", 44, "K200");
        named("300", "M-5", "Pánt", "Band", "Balama", "Sarka", 100, "K300");
        dm->Tblarlista.open();
    }
    void named(const char* bsnr, const char* artikel, const char* hu, const char* de,
               const char* ro, const char* sr, int grupp, const char* bsnr2) {
        addTo("arlista.db", {{"BSNR", bsnr},
                             {"BSNR2", bsnr2},
                             {"ARTIKEL", artikel},
                             {"BEZEICHN", hu},
                             {"Nemet", de},
                             {"ROMAN", ro},
                             {"Szerb", sr},
                             {"Grupp", grupp},
                             {"PREIS", 1.0}});
    }
    // orderBy picks the index for the field and language, seek moves to the nearest row for the
    // typed text, and the found part's BSNR is returned.
    std::string found(PartSearch& s, SearchField f, int language, const std::string& text) {
        s.orderBy(f, language);
        s.seek(text);
        return s.current("BSNR");
    }
};

TEST_F(PartSearchTest, EachFieldFindsTheNearestPart) {
    struct Case {
        SearchField field;
        int language;
        const char* typed;
        const char* bsnr;
    };
    // Typing "101" finds no exact code and lands on the next one in code order, "200". Languages 0
    // to 3 select BEZEICHN, Nemet, ROMAN and Szerb in the order SetUp fills them. "zá" finds "Zár"
    // regardless of case.
    const std::vector<Case> cases = {
        {SearchField::Code, 0, "2", "200"},
        {SearchField::Code, 0, "101", "200"}, // the next code when there is no exact one
        {SearchField::OrderNumber, 0, "M", "300"},
        {SearchField::Name, 0, "zá", "100"}, // names without regard to case
        {SearchField::Name, 1, "Sche", "200"},
        {SearchField::Name, 2, "bal", "300"}, // Romanian names
        {SearchField::Name, 3, "Mak", "200"},
    };
    for (const Case& c : cases) {
        // A new PartSearch for each case, so no order set by an earlier case carries over.
        PartSearch s(*dm, messages);
        EXPECT_EQ(c.bsnr, found(s, c.field, c.language, c.typed))
            << static_cast<int>(c.field) << " " << c.language << " " << c.typed;
    }
}

TEST_F(PartSearchTest, EnglishKeepsTheOrderOfThePreviousField) {
    PartSearch s(*dm, messages);
    // Language 4 has no name field of its own. Entering the name field with it returns an empty
    // name and leaves the index on ARTIKEL from the order-number field.
    s.orderBy(SearchField::OrderNumber, 4);
    EXPECT_EQ("", s.orderBy(SearchField::Name, 4));
    EXPECT_EQ("ARTIKEL", dm->Tblarlista.indexFieldNames());
    // the name field of a language shows the current part's name when entered
    dm->Tblarlista.locate("BSNR", Value("300"));
    // Entering the Romanian name field with part 300 current returns that part's ROMAN value.
    EXPECT_EQ("Balama", s.orderBy(SearchField::Name, 2));
}

TEST_F(PartSearchTest, PreferredFieldDefaultsToTheCodeAndIsStored) {
    // A null registry, an empty registry and an unknown stored value of 7 all give the code field.
    // Each real choice round-trips through the "fokus" entry.
    EXPECT_EQ(SearchField::Code, PartSearch::preferredField(nullptr));
    EXPECT_EQ(SearchField::Code, PartSearch::preferredField(registry.get()));
    for (SearchField f : {SearchField::OrderNumber, SearchField::Name, SearchField::Code}) {
        PartSearch::setPreferredField(registry.get(), f);
        EXPECT_EQ(f, PartSearch::preferredField(registry.get()));
    }
    registry->writeInteger("fokus", 7); // an unknown value: the code
    EXPECT_EQ(SearchField::Code, PartSearch::preferredField(registry.get()));
}

TEST_F(PartSearchTest, OkWritesTheChosenCodeIntoTheCallersList) {
    struct Case {
        SearchMode mode;
        bool insert;
        bool secondCode;
        const char* expectedCode;
        int64_t expectedQuantity;
    };
    // An insert adds a second row with quantity 1. A change rewrites the existing "100" row and
    // keeps its quantity of 7. secondCode writes BSNR2 ("K200") instead of the code.
    const std::vector<Case> cases = {
        {SearchMode::Partial, true, false, "200", 1},  // a new row gets quantity 1
        {SearchMode::Partial, true, true, "K200", 1},  // the carton code
        {SearchMode::Partial, false, false, "200", 7}, // a changed row keeps its quantity
        {SearchMode::Order, true, true, "K200", 1},    {SearchMode::Order, false, false, "200", 7},
    };
    for (const Case& c : cases) {
        // Order mode works on tblkigyujt and partial mode on Tblreszossz. Each case empties the
        // list and seeds it with "100" × 7.
        store::Table& list = c.mode == SearchMode::Order ? dm->tblkigyujt : dm->Tblreszossz;
        store::openIfClosed(list);
        list.emptyTable();
        add(list, {{"BSNR", "100"}, {"Darab", 7}});
        // Keszet is set to 3 so the check below shows that the written row has Keszet 0, whether
        // it was inserted or changed.
        if (c.mode == SearchMode::Order) {
            list.edit();
            list.fieldByName("Keszet").setAsInteger(3);
            list.post();
        }
        PartSearch s(*dm, messages);
        ASSERT_TRUE(s.prepareFromList(c.mode, c.insert));
        // startCode is empty for an insert and holds the current row's code for a change.
        EXPECT_EQ(c.insert ? "" : "100", s.startCode);
        dm->Tblarlista.locate("BSNR", Value("200"));
        // ok() returns the code "200" even when the list receives the carton code.
        EXPECT_EQ("200", s.ok(c.secondCode)); // the clipboard always gets the code
        const auto rows = quantities(list);
        EXPECT_EQ(c.insert ? 2u : 1u, rows.size());
        ASSERT_TRUE(rows.count(c.expectedCode)) << c.expectedCode;
        EXPECT_EQ(c.expectedQuantity, rows.at(c.expectedCode));
        if (c.mode == SearchMode::Order) {
            ASSERT_TRUE(list.locate("BSNR", Value(c.expectedCode)));
            EXPECT_EQ(0, list.fieldByName("Keszet").asInteger());
        }
    }
}

TEST_F(PartSearchTest, LookUpWritesNothingAndCancelDropsTheNewRow) {
    add(dm->Tblreszossz, {{"BSNR", "100"}, {"Darab", 2}});
    // A PartSearch that never called prepareFromList only returns the current code from ok(). The
    // partial summary keeps its single row.
    PartSearch look(*dm, messages);
    dm->Tblarlista.locate("BSNR", Value("300"));
    EXPECT_EQ("300", look.ok(false));
    EXPECT_EQ((std::map<std::string, int64_t>{{"100", 2}}), partial());

    PartSearch s(*dm, messages);
    ASSERT_TRUE(s.prepareFromList(SearchMode::Partial, true));
    EXPECT_EQ(store::DataSetState::Insert, dm->Tblreszossz.state());
    // prepareFromList left Tblreszossz in insert state. cancel() discards that row, so only "100"
    // × 2 remains.
    s.cancel();
    EXPECT_EQ((std::map<std::string, int64_t>{{"100", 2}}), partial());
}

TEST_F(PartSearchTest, GridColoursFollowTheGroup) {
    using pricing::SearchCellLook;
    struct Case {
        const char* field;
        int64_t grupp;
        SearchCellLook look;
    };
    // BSNR is red for group -12, ARTIKEL gets the input background for group 44, and BEZEICHN is
    // yellow for group 100. Other fields with those groups are normal, and BSNR with group 12 is
    // normal too.
    const std::vector<Case> cases = {
        {"BSNR", -12, SearchCellLook::Red},
        {"PREIS", -12, SearchCellLook::Normal},
        {"ARTIKEL", 44, SearchCellLook::InputBackground},
        {"PE", 44, SearchCellLook::Normal},
        {"BEZEICHN", 100, SearchCellLook::Yellow},
        {"kof", 100, SearchCellLook::Normal},
        {"BSNR", 12, SearchCellLook::Normal},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.look, pricing::searchCellLook(c.field, c.grupp)) << c.field << c.grupp;
    }
}

} // namespace
