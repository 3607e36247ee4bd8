// The price change of the whole price list: the factor, the cut beyond the second decimal, a
// raise undone, the refused percentages.
#include "pricing/price_change.h"
#include "pricing_fixture.h"

#include <gtest/gtest.h>

namespace {

using pricing::PriceChangeKind;

TEST(PriceChange, NewPricesDropTheDigitsBeyondTheSecondDecimal) {
    struct Case {
        double price;
        PriceChangeKind kind;
        double percent;
        double expected;
    };
    // 1.99 × 1.1 = 2.189 becomes 2.18, so digits are dropped, not rounded. 2.30 × 1 comes out as
    // 229.999… cents in binary yet stays 2.30, so near-whole cents are kept. 3.33 × 0.67 = 2.2311
    // becomes 2.23. Undo divides by the factor: 2.18 / 1.1 = 1.9818… becomes 1.98.
    const std::vector<Case> cases = {
        {10.0, PriceChangeKind::Raise, 10, 11.0},
        {1.99, PriceChangeKind::Raise, 10, 2.18}, // 2.189
        {2.30, PriceChangeKind::Raise, 0, 2.30},  // 229.999… cents are 230
        {4.60, PriceChangeKind::Cut, 0, 4.60},
        {10.0, PriceChangeKind::Cut, 15, 8.5},
        {3.33, PriceChangeKind::Cut, 33, 2.23}, // 2.2311
        {11.0, PriceChangeKind::Undo, 10, 10.0},
        {2.18, PriceChangeKind::Undo, 10, 1.98}, // 1.9818…: a cent lower than before
        {0.0, PriceChangeKind::Raise, 50, 0.0},
    };
    for (const auto& c : cases) {
        const double f = pricing::priceChangeFactor(c.kind, c.percent);
        EXPECT_DOUBLE_EQ(pricing::changedPrice(c.price, c.kind, f), c.expected)
            << c.price << " " << c.percent;
    }
    // A cut of 20 gives 1 − 0.2 = 0.8. An undo of 20 gives 1 + 0.2 = 1.2, which changedPrice then
    // divides by.
    EXPECT_DOUBLE_EQ(pricing::priceChangeFactor(PriceChangeKind::Cut, 20), 0.8);
    EXPECT_DOUBLE_EQ(pricing::priceChangeFactor(PriceChangeKind::Undo, 20), 1.2);
    // The factor is shown with a decimal comma.
    EXPECT_EQ(pricing::factorText(1.1), "1,1");
}

TEST(PriceChange, PercentagesThatAreNoNumberOrWouldEmptyThePricesAreRefused) {
    // The percentage takes a decimal comma. Empty text and two commas give no value.
    EXPECT_EQ(pricing::parsePercent("12,5"), 12.5);
    EXPECT_FALSE(pricing::parsePercent(""));
    EXPECT_FALSE(pricing::parsePercent("1,2,3"));
    EXPECT_EQ(pricing::notANumberMessage("1,2,3"), "'1,2,3' nem érvényes szám.");
    // Cuts of 100 and 150 percent are refused with a message, since they would leave no price. A
    // cut of 99.5 and a raise of 300 pass with an empty message.
    EXPECT_NE(pricing::checkPriceChange(PriceChangeKind::Cut, 100), "");
    EXPECT_NE(pricing::checkPriceChange(PriceChangeKind::Cut, 150), "");
    EXPECT_EQ(pricing::checkPriceChange(PriceChangeKind::Cut, 99.5), "");
    EXPECT_EQ(pricing::checkPriceChange(PriceChangeKind::Raise, 300), "");
}

class PriceListChangeTest : public pricingtest::PricingTest {
protected:
    // Maps each code to its PREIS and Epreis, read through a separate handle.
    std::map<std::string, std::pair<double, double>> prices() {
        store::Table t(session, "olvas");
        t.setAlias("diploma");
        t.setTableName("arlista.db");
        t.open();
        std::map<std::string, std::pair<double, double>> out;
        for (t.first(); !t.eof(); t.next()) {
            out[t.fieldByName("BSNR").asString()] = {t.fieldByName("PREIS").asFloat(),
                                                     t.fieldByName("Epreis").asFloat()};
        }
        t.close();
        return out;
    }
    void setEpreisFor(const std::string& bsnr, double v) {
        store::Table t(session, "irás");
        t.setAlias("diploma");
        t.setTableName("arlista.db");
        t.open();
        ASSERT_TRUE(t.locate("BSNR", store::Value(bsnr)));
        t.edit();
        t.fieldByName("Epreis").setAsFloat(v);
        t.post();
        t.close();
    }
};

TEST_F(PriceListChangeTest, RaisingByTenPercentAndUndoingItReturnsEveryPriceWithinACent) {
    const std::vector<double> list = {0.01, 0.99, 1.99, 2.30, 4.60, 12.34, 99.99, 1234.56, 7};
    for (size_t i = 0; i < list.size(); ++i) {
        part(("P" + std::to_string(i)).c_str(), list[i]);
        // Epreis is set to twice PREIS so the same round trip is checked on the second price.
        setEpreisFor("P" + std::to_string(i), list[i] * 2);
    }
    const auto before = prices();
    // The handle is passed to changePrices without being opened and is closed at the end of the
    // test.
    store::Table t(session, "tblarlista");
    t.setAlias("diploma");
    t.setTableName("Arlista.DB");
    const double f = pricing::priceChangeFactor(PriceChangeKind::Raise, 10);
    // 0,01 × 1,1 stays 0,01: that row is not written
    EXPECT_EQ(pricing::changePrices(t, PriceChangeKind::Raise, f),
              static_cast<int>(list.size()) - 1);
    const auto raised = prices();
    // 0.99 × 1.1 = 1.089 becomes 1.08. The undo gives 1.08 / 1.1 = 0.9818… → 0.98, one cent below
    // the start.
    EXPECT_DOUBLE_EQ(raised.at("P1").first, 1.08); // 1.089
    pricing::changePrices(t, PriceChangeKind::Undo, f);
    const auto after = prices();
    for (const auto& [bsnr, p] : before) {
        EXPECT_NEAR(after.at(bsnr).first, p.first, 0.01 + 1e-9) << bsnr;
        EXPECT_NEAR(after.at(bsnr).second, p.second, 0.01 + 1e-9) << bsnr;
        // Because both steps drop digits, the round trip can only lose, never gain.
        EXPECT_LE(after.at(bsnr).first, p.first + 1e-9) << bsnr; // never above the old price
    }
    t.close();
}

} // namespace
