// The demo installation's stock: for its saved orders it covers some parts, falls short of
// others and holds packages for single pieces, which picking opens; its delivery list has one
// number the price list does not know; the delivered price-list update keeps the packages.
#include "../store/test_support.h"
#include "setup/demo.h"
#include "stock/keeping.h"
#include "stock/receipt.h"
#include "store/engine/paradox.h"
#include "store/engine/table.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

namespace fs = std::filesystem;
using store::Value;

// Builds one demo installation for the whole suite and gives each test its own session, data
// module and rules over it. The tables are reached through the alias "diploma", which each session
// loads from the installation's aliases.ini.
class DemoStock : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The path lives in a static because the installation is created once and shared by every
        // test. "program" sits under a fresh directory so that teardown can remove that parent
        // with everything in it.
        dir_ = new fs::path(testsupport::freshDir("stock-demo") / "program");
        setup::createInstallation(*dir_);
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        // Errors go into ec instead of being thrown, so a failed removal does not fail the suite.
        fs::remove_all(dir_->parent_path(), ec);
        delete dir_;
    }
    void SetUp() override {
        session.loadAliases(*dir_ / "aliases.ini");
        dm = std::make_unique<store::TDM>(session);
        rules = std::make_unique<store::DataModuleRules>(*dm, messages);
    }
    // The rules are released before the data module they were built on, and every handle of the
    // module is closed before it is destroyed.
    void TearDown() override {
        rules.reset();
        for (store::Table* t : dm->handles()) {
            t->close();
        }
        dm.reset();
    }
    // Each call gives a new handle that is independent of the data module's own handles. The tests
    // close these handles before the code under test opens the same tables.
    std::unique_ptr<store::Table> table(const char* name) {
        auto t = std::make_unique<store::Table>(session);
        t->setAlias("diploma");
        t->setTableName(name);
        t->open();
        return t;
    }

    static fs::path* dir_;
    store::Session session;
    store::ScriptedMessages messages;
    std::unique_ptr<store::TDM> dm;
    std::unique_ptr<store::DataModuleRules> rules;
};

fs::path* DemoStock::dir_ = nullptr;

TEST_F(DemoStock, SavedOrdersMeetCoveredShortAndPackagedParts) {
    auto lines = table("rendeles.db");
    auto stock = table("keszlet.DB");
    auto prices = table("arlista.db");
    // Order lines are grouped by order number (Rszam), each stored as its part number and ordered
    // count.
    std::map<int64_t, std::vector<std::pair<std::string, int64_t>>> orders;
    for (lines->first(); !lines->eof(); lines->next()) {
        orders[lines->fieldByName("Rszam").asInteger()].emplace_back(
            lines->fieldByName("BSNR").asString(), lines->fieldByName("Darab").asInteger());
    }
    ASSERT_FALSE(orders.empty());
    // -1 marks a part with no stock row, which keeps it apart from a count of zero.
    const auto inStock = [&](const std::string& b) -> int64_t {
        return stock->findKey({Value(b)}) ? stock->fieldByName("Darab").asInteger() : -1;
    };
    int covered = 0, shortOf = 0, packaged = 0;
    int64_t packagedOrder = 0;
    for (const auto& [rszam, parts] : orders) {
        for (const auto& [bsnr, q] : parts) {
            const int64_t n = inStock(bsnr);
            ASSERT_GE(n, 0) << bsnr << " has no stock row";
            ASSERT_TRUE(prices->findKey({Value(bsnr)}));
            const std::string package = prices->fieldByName("BSNR2").asString();
            const bool single = prices->fieldByName("PE").asInteger() == 1;
            // A line is covered when stock alone meets it. Otherwise it counts as packaged only if
            // the part is sold singly (PE 1), its second number BSNR2 is in the price list and
            // that package has stock. Every other shortfall counts as short.
            if (n >= q) {
                ++covered;
            } else if (single && prices->findKey({Value(package)}) && inStock(package) > 0) {
                // findKey has moved the price-list cursor to the package row, so this PE is the
                // package's unit, which must be above 1.
                EXPECT_GT(prices->fieldByName("PE").asInteger(), 1) << package;
                ++packaged;
                // The last order with such a line is kept, so the picking below runs on an order
                // that needs a package opened.
                packagedOrder = rszam;
            } else {
                ++shortOf;
            }
        }
    }
    EXPECT_GT(covered, 0);
    EXPECT_GT(shortOf, 0);
    EXPECT_GT(packaged, 0);
    // These handles are closed before StockKeeping opens the same tables through the data module.
    lines->close();
    stock->close();
    prices->close();

    // that order picked: its packages are opened, nothing to report
    auto order = table("osszesit.db");
    // osszesit.db, the summary StockKeeping books from, is refilled with only the packaged order's
    // lines, each with Keszet 0.
    order->emptyTable();
    for (const auto& [bsnr, q] : orders[packagedOrder]) {
        order->append();
        order->fieldByName("BSNR").setAsString(bsnr);
        order->fieldByName("Darab").setAsInteger(q);
        order->fieldByName("Keszet").setAsInteger(0);
        order->post();
    }
    order->close();
    stock::StockKeeping keeping(*dm, *rules, messages);
    // Mode 0 is picking, the mode that opens packages. No message may appear, which means no
    // package was reported as impossible to open.
    ASSERT_TRUE(keeping.FormActivate(0));
    EXPECT_TRUE(messages.texts().empty());
    // Choice 2 lists the shortages in Tblkeszlet2. Once packages are opened, fewer lines than the
    // order has may remain short.
    keeping.RgpkeszletClick(2);
    EXPECT_LT(dm->Tblkeszlet2.recordCount(), static_cast<int>(orders[packagedOrder].size()))
        << "opened packages cover a shortage";
}

TEST_F(DemoStock, DeliveryListHasOneUnknownNumber) {
    stock::GoodsReceipt receipt(*dm, messages);
    // The receipt looks for its delivery workbook under the program directory, which here is the
    // demo installation.
    receipt.programDir = [] { return *dir_; };
    receipt.FormActivate();
    // The check finds exactly one number the price list lacks, and the later import reports that
    // same single number.
    ASSERT_TRUE(receipt.BtnellenorClick());
    EXPECT_EQ(receipt.errors().size(), 1u);
    ASSERT_TRUE(receipt.brnimpClick());
    EXPECT_EQ(receipt.errors().size(), 1u);
    EXPECT_GE(dm->Tblmanual.recordCount(), 5);
}

TEST_F(DemoStock, DeliveredPriceListKeepsThePackages) {
    // the pieces whose second number is a package part of the price list
    auto prices = table("arlista.db");
    // second maps each price-list number to its BSNR2, and packs holds the numbers whose unit PE
    // is above 1.
    std::map<std::string, std::string> second;
    std::set<std::string> packs;
    for (prices->first(); !prices->eof(); prices->next()) {
        const std::string b = prices->fieldByName("BSNR").asString();
        second[b] = prices->fieldByName("BSNR2").asString();
        if (prices->fieldByName("PE").asInteger() > 1) {
            packs.insert(b);
        }
    }
    prices->close();
    const store::paradox::Table delivery = store::paradox::read(*dir_ / "preis" / "Arlista.db");
    size_t bsnr = 0, bsnr2 = 0;
    // The BSNR and BSNR2 columns are located by name; a column that is not found leaves its index
    // at 0.
    for (size_t i = 0; i < delivery.fields.size(); ++i) {
        bsnr = delivery.fields[i].name == "BSNR" ? i : bsnr;
        bsnr2 = delivery.fields[i].name == "BSNR2" ? i : bsnr2;
    }
    std::map<std::string, std::string> delivered;
    for (const auto& r : delivery.rows) {
        if (r[bsnr].isText() && r[bsnr2].isText()) {
            delivered[r[bsnr].textValue()] = r[bsnr2].textValue();
        }
    }
    int pieces = 0;
    for (const auto& [piece, package] : second) {
        // Only pairs that point at each other count: the piece's second number is a package, and
        // the package's second number is the piece. Each such pair must appear the same way in the
        // delivered file.
        if (packs.count(package) == 0 || second[package] != piece) {
            continue;
        }
        ++pieces;
        EXPECT_EQ(delivered[piece], package) << piece;
        EXPECT_EQ(delivered[package], piece) << package;
    }
    // At least one such pair must exist; otherwise the loop would check nothing.
    EXPECT_GT(pieces, 0);
}

} // namespace
