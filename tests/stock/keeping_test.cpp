// Stock keeping from the order summary: the activation's new stock rows and opened packages,
// "&Levon" and "&Hozzáad", the availability list, and bookings that fail part of the way.
#include "stock/keeping.h"
#include "stock_fixture.h"

#include <gtest/gtest.h>

namespace {

using stocktest::PartDef;
using Counts = std::map<std::string, std::optional<int64_t>>;

// What the test does after activation: nothing, "&Levon" (BitBtnlevonClick) or "&Hozzáad"
// (BitbtnhozzaadClick).
enum class Action { None, Levon, Hozzaad };

// One booking case holds the price-list parts, the starting stock rows (nullopt leaves a count
// empty) and the order lines. It also holds the activation mode, the action, and the expected
// stock counts and order Keszet values afterwards.
struct Case {
    const char* name;
    std::vector<PartDef> parts;
    std::vector<std::pair<std::string, std::optional<int64_t>>> stock;
    std::vector<std::pair<std::string, int64_t>> order;
    int mode;
    Action action;
    Counts stockAfter;
    Counts keszetAfter;
    bool warned; // a message about packages that cannot be opened
};

// A: pieces (PE 1) packed in P, 10 pieces a package.
const std::vector<PartDef> kPackaged = {{"A", 1, "P", 1}, {"P", 10, "P", 10}};

// Worked cases. Levon takes 3 from 10, leaving 7, and never goes below zero. In picking, A short
// by 18 (23 ordered, 5 held) opens two packages of 10, giving A 25 and P 2. With a single package,
// A gets 15 and P 0, and Levon on 25 leaves 2. Receiving mode and parts with a unit above 1 open
// nothing. A package with PE 0, or one missing from the price list, is skipped with one warning.
const Case kCases[] = {
    {"ThreeOutOfTenLeavesSeven",
     {{"A", 10}},
     {{"A", 10}},
     {{"A", 3}},
     0,
     Action::Levon,
     {{"A", 7}},
     {{"A", 7}},
     false},
    {"ThreeOutOfThreeLeavesNothing",
     {{"A", 10}},
     {{"A", 3}},
     {{"A", 3}},
     0,
     Action::Levon,
     {{"A", 0}},
     {{"A", 0}},
     false},
    {"MoreThanInStockNeverGoesBelowZero",
     {{"A", 10}},
     {{"A", 2}},
     {{"A", 5}},
     0,
     Action::Levon,
     {{"A", 0}},
     {{"A", 0}},
     false},
    {"PartWithoutStockRowGetsZeroOnActivation",
     {{"A", 10}},
     {},
     {{"A", 4}},
     1,
     Action::None,
     {{"A", 0}},
     {{"A", 0}},
     false},
    {"AddingAfterwardsBooksTheOrderedQuantity",
     {{"A", 10}},
     {},
     {{"A", 4}},
     1,
     Action::Hozzaad,
     {{"A", 4}},
     {{"A", 4}},
     false},
    {"EmptyStockCountBecomesZero",
     {{"A", 10}},
     {{"A", std::nullopt}},
     {{"A", 4}},
     1,
     Action::None,
     {{"A", 0}},
     {{"A", 0}},
     false},
    {"PickingOpensPackagesForMissingPieces",
     kPackaged,
     {{"A", 5}, {"P", 4}},
     {{"A", 23}},
     0,
     Action::None,
     {{"A", 25}, {"P", 2}},
     {{"A", 25}},
     false},
    {"FewerPackagesThanNeededAreAllOpened",
     kPackaged,
     {{"A", 5}, {"P", 1}},
     {{"A", 23}},
     0,
     Action::None,
     {{"A", 15}, {"P", 0}},
     {{"A", 15}},
     false},
    {"ReceivingNeverOpensPackages",
     kPackaged,
     {{"A", 5}, {"P", 4}},
     {{"A", 23}},
     1,
     Action::None,
     {{"A", 5}, {"P", 4}},
     {{"A", 5}},
     false},
    {"PartSoldInPacksNeverOpensPackages",
     {{"A", 5, "P", 1}, {"P", 10, "P", 10}},
     {{"A", 5}, {"P", 4}},
     {{"A", 23}},
     0,
     Action::None,
     {{"A", 5}, {"P", 4}},
     {{"A", 5}},
     false},
    {"PackagesInStockCoverThenLevonTakesThemOut",
     kPackaged,
     {{"A", 5}, {"P", 4}},
     {{"A", 23}},
     0,
     Action::Levon,
     {{"A", 2}, {"P", 2}},
     {{"A", 2}},
     false},
    {"PackageUnitZeroIsSkippedAndReported",
     {{"A", 1, "P", 1}, {"P", 0, "P", 0}},
     {{"A", 5}, {"P", 4}},
     {{"A", 23}},
     0,
     Action::None,
     {{"A", 5}, {"P", 4}},
     {{"A", 5}},
     true},
    {"PackageMissingFromThePriceListIsSkippedAndReported",
     {{"A", 1, "Q", 1}},
     {{"A", 5}, {"Q", 4}},
     {{"A", 23}},
     0,
     Action::None,
     {{"A", 5}, {"Q", 4}},
     {{"A", 5}},
     true},
    {"NoShortageOpensNothing",
     kPackaged,
     {{"A", 30}, {"P", 4}},
     {{"A", 23}},
     0,
     Action::None,
     {{"A", 30}, {"P", 4}},
     {{"A", 30}},
     false},
};

// Each case fills the tables through the fixture, activates StockKeeping, runs the action and
// compares the stock and Keszet afterwards.
class Keeping : public stocktest::StockTest, public ::testing::WithParamInterface<Case> {};

TEST_P(Keeping, BooksTheOrder) {
    const Case& c = GetParam();
    parts(c.parts);
    stock(c.stock);
    order(c.order);
    stock::StockKeeping k(*dm, *rules, messages);
    ASSERT_TRUE(k.FormActivate(c.mode));
    // Mode 1 maps to Receiving and every other value to Picking.
    EXPECT_EQ(k.mode(), c.mode == 1 ? stock::Mode::Receiving : stock::Mode::Picking);
    const auto texts = shown();
    // Activation shows a message only in the warned cases, and then only one. It names the part
    // with its package in parentheses, for example "A (P)".
    EXPECT_EQ(texts.size(), c.warned ? 1u : 0u);
    if (c.warned && !texts.empty()) {
        // once, naming the part and its package
        EXPECT_NE(texts[0].find("A (" + c.parts[0].bsnr2 + ")"), std::string::npos) << texts[0];
    }
    if (c.action == Action::Levon) {
        // After Levon its button is disabled and Hozzáad is enabled. A second Levon in the same
        // activation returns false, so stockAfter reflects a single withdrawal.
        ASSERT_TRUE(k.BitBtnlevonClick());
        EXPECT_FALSE(k.levonEnabled());
        EXPECT_TRUE(k.hozzaadEnabled());
        EXPECT_FALSE(k.BitBtnlevonClick()) << "once per activation";
    } else if (c.action == Action::Hozzaad) {
        ASSERT_TRUE(k.BitbtnhozzaadClick());
        EXPECT_FALSE(k.hozzaadEnabled());
    }
    // The action itself adds no message.
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(stockRows(), c.stockAfter);
    EXPECT_EQ(keszet(), c.keszetAfter);
}

// Each instance is named after its case's name field.
INSTANTIATE_TEST_SUITE_P(Cases, Keeping, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

class KeepingList : public stocktest::StockTest {};

// Before Levon, list 1 holds rows whose stock covers the order: A (10≥3) and B (6≥5), but not C
// (1<2). After Levon, A has 7, B has 1 and C has 0, so only A covers its order again. List 2 shows
// the shortages B and C, and list 0 shows every row. The label cimke follows the choice.
TEST_F(KeepingList, AvailableAfterLevonListsRowsWhoseRemainingStockCoversTheOrderAgain) {
    parts({{"A", 10}, {"B", 10}, {"C", 10}});
    stock({{"A", 10}, {"B", 6}, {"C", 1}});
    order({{"A", 3}, {"B", 5}, {"C", 2}});
    stock::StockKeeping k(*dm, *rules, messages);
    ASSERT_TRUE(k.FormActivate(0));
    store::Table& list = dm->Tblkeszlet2;
    k.RgpkeszletClick(1);
    EXPECT_EQ(listed(list, "BSNR"), (std::vector<std::string>{"A", "B"})) << "before: 10, 6";
    ASSERT_TRUE(k.BitBtnlevonClick());
    EXPECT_EQ(listed(list, "BSNR"), (std::vector<std::string>{"A"})) << "7 covers 3, 1 not 5";
    EXPECT_EQ(k.cimke(), "Rendelkezésre álló készlet");
    k.RgpkeszletClick(2);
    EXPECT_EQ(listed(list, "BSNR"), (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(k.cimke(), "Hiány");
    k.RgpkeszletClick(0);
    EXPECT_EQ(listed(list, "BSNR"), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(k.cimke(), "Raktárkészlet");
    // the live stock column next to the figure the booking wrote
    EXPECT_EQ(list.rowValue(0, list.fieldByName("keszlet").index()), store::Value(int64_t{7}));
}

TEST_F(KeepingList, ActivationEnablesBothButtonsAgainAndKeepsTheViewFilter) {
    parts({{"A", 10}});
    stock({{"A", 10}, {"Z", 0}});
    order({{"A", 3}});
    // RDPrakt2 1 makes the stock view hide counts of 0, so Z is filtered out. That filter must
    // survive reactivation.
    rules->state.RDPrakt2 = 1; // the stock view lists counts above 0
    dm->Tblkeszlet.open();
    dm->Tblkeszlet.setFiltered(true);
    stock::StockKeeping k(*dm, *rules, messages);
    ASSERT_TRUE(k.FormActivate(0));
    ASSERT_TRUE(k.BitBtnlevonClick());
    ASSERT_TRUE(k.BitbtnhozzaadClick());
    // Hozzáad puts back what Levon took out, so the stock ends as it started.
    EXPECT_EQ(stockRows(), (Counts{{"A", 10}, {"Z", 0}}));
    // Reactivation, here in receiving mode, enables both buttons again.
    ASSERT_TRUE(k.FormActivate(1));
    EXPECT_TRUE(k.levonEnabled());
    EXPECT_TRUE(k.hozzaadEnabled());
    EXPECT_TRUE(dm->Tblkeszlet.filtered());
    EXPECT_EQ(listed(dm->Tblkeszlet, "Bsnr"), (std::vector<std::string>{"A"}));
}

// A booking that fails part of the way leaves the stock, the order's Keszet and the table
// files as they were, says so, and can be tried again.
struct Broken {
    const char* name;
    Action action;
    int failingPost; // of the stock handle; 0: none (the count overflows instead)
};

// Each Broken case injects one fault and checks that nothing changed, both in the handles and on
// disk.
class Interrupted : public stocktest::StockTest, public ::testing::WithParamInterface<Broken> {};

TEST_P(Interrupted, LeavesEverythingAsItWas) {
    const Broken& b = GetParam();
    parts({{"A", 10}, {"B", 10}, {"C", 10}, {"D", 10}});
    // In the overflow case C holds 2147483000, and Hozzáad adds the ordered 2000. The sum,
    // 2147485000, passes 2147483647, the largest 32-bit signed value, and the message names C. In
    // the other cases C holds 8.
    const int64_t big = b.failingPost == 0 ? 2147483000 : 8;
    // For Action::None there are no stock rows, so activation must create four of them and fails
    // at the third. In the other cases activation first runs cleanly and gives D its row.
    if (b.action != Action::None) {
        stock({{"A", 10}, {"B", 6}, {"C", big}});
    }
    order({{"A", 3}, {"B", 5}, {"C", 2000}, {"D", 1}});
    stock::StockKeeping k(*dm, *rules, messages);
    if (b.action != Action::None) {
        ASSERT_TRUE(k.FormActivate(0));
    }
    // This snapshot is the state that the failed booking must leave in place.
    const Counts stockBefore = stockRows();
    const Counts keszetBefore = keszet();
    if (b.failingPost > 0) {
        // The post numbered failingPost on Tblkeszlet is made to fail.
        failPost(dm->Tblkeszlet, b.failingPost);
    }
    bool ok = true;
    switch (b.action) {
    case Action::None:
        ok = k.FormActivate(0); // four new stock rows
        break;
    case Action::Levon:
        ok = k.BitBtnlevonClick();
        // A failed Levon leaves its button enabled so that it can be tried again.
        EXPECT_TRUE(k.levonEnabled()) << "nothing was taken out";
        break;
    case Action::Hozzaad:
        ok = k.BitbtnhozzaadClick();
        EXPECT_TRUE(k.hozzaadEnabled());
        break;
    }
    EXPECT_FALSE(ok);
    const auto texts = shown();
    ASSERT_EQ(texts.size(), 1u);
    // rfind at position 0 checks that the message begins with this sentence.
    EXPECT_EQ(texts[0].rfind("A könyvelés nem sikerült, a készlet és az összesítő változatlan "
                             "maradt.",
                             0),
              0u)
        << texts[0];
    if (b.failingPost == 0) {
        EXPECT_NE(texts[0].find("C darabszáma túl nagy"), std::string::npos) << texts[0];
    }
    EXPECT_EQ(stockRows(), stockBefore);
    EXPECT_EQ(keszet(), keszetBefore);
    // Clearing the fault hook lets the closing and the retry below post normally.
    dm->Tblkeszlet.beforePost = nullptr;

    // the files too: a second program sees what was there
    for (store::Table* t : dm->handles()) {
        t->close();
    }
    store::Session other;
    other.setAlias("diploma", dir / "adatok");
    store::Table check(other);
    check.setAlias("diploma");
    check.setTableName("keszlet.DB");
    check.open();
    EXPECT_EQ(check.recordCount(), static_cast<int>(stockBefore.size()));
    check.close();

    // and the booking goes through once the fault is gone
    if (b.failingPost > 0 && b.action == Action::Levon) {
        stock::StockKeeping again(*dm, *rules, messages);
        ASSERT_TRUE(again.FormActivate(0));
        ASSERT_TRUE(again.BitBtnlevonClick());
        EXPECT_EQ(stockRows(), (Counts{{"A", 7}, {"B", 1}, {"C", 0}, {"D", 0}}));
    }
}

const Broken kBroken[] = {
    {"ActivationFailingAtTheThirdNewStockRow", Action::None, 3},
    {"LevonFailingAtTheSecondStockWrite", Action::Levon, 2},
    {"LevonFailingAtTheLastStockWrite", Action::Levon, 3},
    {"HozzaadFailingAtTheSecondStockWrite", Action::Hozzaad, 2},
    {"HozzaadBeyondTheLargestCount", Action::Hozzaad, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, Interrupted, ::testing::ValuesIn(kBroken),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
