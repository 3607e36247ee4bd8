// Saved orders without a window: filing the order summary under a customer, reopening it into
// the partial summary at the customer's prices, overwriting it, "Mentés másként", deleting it
// with its lines, the article code alignment and the export of every saved order.
#include "orders_fixture.h"
#include "store/format/format.h"

namespace orderstest {
namespace {

using orders::SavedOrders;
using Outcome = SavedOrders::SaveOutcome;

class SavedOrdersTest : public OrdersTest {};

TEST_F(SavedOrdersTest, ReopenedOrderEqualsTheSavedOneAtItsCustomersPrices) {
    conditionsOf("1002", {{1, 20}, {2, 10}});
    ASSERT_TRUE(conditions->load({"1002", "Tisza Nyílászáró Bt."}, true));
    fill(dm->tblkigyujt, {{"P1", 23}, {"P2", 3}, {"P3", 5}});
    chooseCustomer("1002");
    setTarolo("Konv", false);
    shown();

    const SavedOrders::SaveResult r = saved->save();
    EXPECT_EQ(r.outcome, Outcome::Created);
    EXPECT_EQ(r.Rszam, 1);
    EXPECT_EQ(r.customerName, "Tisza Nyílászáró Bt.");
    EXPECT_EQ(shown(), std::vector<std::string>{"A rendelés száma: 1"});
    EXPECT_EQ(headers(), (std::map<int64_t, std::string>{{1, "1002"}}));
    EXPECT_EQ(linesOf(1), (Quantities{{"P1", 23}, {"P2", 3}, {"P3", 5}}));
    dm->Tblmkapcs.open();
    ASSERT_TRUE(dm->Tblmkapcs.locate("Rszam", store::Value(1)));
    EXPECT_EQ(dm->Tblmkapcs.fieldByName("Datum").asDate(), (store::Date{2026, 3, 14}));
    EXPECT_FALSE(dm->Tblmkapcs.fieldByName("Prof").asBoolean()); // Konv at the moment of saving
    // the customer's factors went into the settings record, its handle factor not into the
    // general discount, which would reprice every row
    EXPECT_EQ(dm->Tbltarol.fieldByName("ZOL").asFloat(), 2.5);
    EXPECT_EQ(dm->Tbltarol.fieldByName("Grupp2").asFloat(), 6.0);
    EXPECT_EQ(dm->Tbltarol.fieldByName("Grupp1").asFloat(), 0.0);
    const auto saved_prices = pricesOf(dm->tblkigyujt);

    // another customer's conditions in force, the order summary gone, then the order opened
    ASSERT_TRUE(conditions->BitBtn2Click());
    dm->tblkigyujt.emptyTable();
    setTarolo("KR", true);
    dm->Tblmkapcs.first();
    const SavedOrders::OpenResult o = saved->open(1);
    ASSERT_TRUE(o.opened);
    EXPECT_EQ(o.lines, 3);
    EXPECT_EQ(o.header.name, "Tisza Nyílászáró Bt.");
    EXPECT_EQ(quantities(dm->Tblreszossz), (Quantities{{"P1", 23}, {"P2", 3}, {"P3", 5}}));
    EXPECT_EQ(pricesOf(dm->Tblreszossz), saved_prices);
    EXPECT_NE(saved_prices.at("P3")[0], 60.0); // the discount is in them: 5 x 12 less 10 %
    EXPECT_TRUE(saved->megnyitott);
    EXPECT_EQ(saved->opened()->Rszam, 1);
    EXPECT_EQ(openedMarks, 1);
    EXPECT_FALSE(dm->rendelesbetoltes);
    // saved after a profile change of the order: the opened rows are not offered another one
    EXPECT_FALSE(dm->Tbltarol.fieldByName("KR").asBoolean());
    EXPECT_EQ(shown(),
              std::vector<std::string>{"Tisza Nyílászáró Bt. vevőhöz nincs fix ár beállítva!"});
}

TEST_F(SavedOrdersTest, OverwriteAfterOpeningAndSaveAsAfterOpening) {
    chooseCustomer("1001");
    fill(dm->tblkigyujt, {{"P1", 1}, {"P2", 2}});
    ASSERT_EQ(saved->save().Rszam, 1);
    // two saves in a row file two orders with consecutive numbers
    ASSERT_EQ(saved->save().Rszam, 2);
    EXPECT_EQ(linesOf(2), linesOf(1));

    ASSERT_TRUE(saved->open(1).opened);
    fill(dm->tblkigyujt, {{"P3", 7}});
    messages.answerNo();
    EXPECT_EQ(saved->save().outcome, Outcome::NotConfirmed);
    shown();
    EXPECT_TRUE(saved->megnyitott);
    EXPECT_EQ(linesOf(1), (Quantities{{"P1", 1}, {"P2", 2}}));

    messages.answerYes();
    const SavedOrders::SaveResult r = saved->save();
    EXPECT_EQ(r.outcome, Outcome::Overwritten);
    EXPECT_EQ(r.Rszam, 1);
    EXPECT_EQ(shown(), std::vector<std::string>{"Az eredeti megrendelés\rfelülírható?"});
    EXPECT_EQ(linesOf(1), (Quantities{{"P3", 7}}));
    EXPECT_EQ(headers().size(), 2u); // no new header, number and date kept
    EXPECT_FALSE(saved->megnyitott);
    EXPECT_EQ(saved->save().Rszam, 3); // the next save files a new order

    ASSERT_TRUE(saved->open(2).opened);
    saved->saveAs();
    fill(dm->tblkigyujt, {{"P4", 9}});
    const SavedOrders::SaveResult n = saved->save();
    EXPECT_EQ(n.outcome, Outcome::Created);
    EXPECT_EQ(n.Rszam, 4);
    EXPECT_EQ(linesOf(2), (Quantities{{"P1", 1}, {"P2", 2}})); // the opened order unchanged
    EXPECT_EQ(linesOf(4), (Quantities{{"P4", 9}}));
}

TEST_F(SavedOrdersTest, NothingIsFiledWithoutCustomerOrRows) {
    // an empty order summary: no header, no number, the factors still taken
    chooseCustomer("1002");
    dm->tblkigyujt.emptyTable();
    shown();
    EXPECT_EQ(saved->save().outcome, Outcome::NothingToSave);
    EXPECT_TRUE(shown().empty());
    EXPECT_TRUE(headers().empty());
    EXPECT_EQ(dm->Tbltarol.fieldByName("ZOL").asFloat(), 2.5);

    // no customer at all
    rules->state.torlesreRakerdez = false;
    for (dm->Tblvevo.first(); !dm->Tblvevo.isEmpty();) {
        dm->Tblvevo.deleteRecord();
    }
    fill(dm->tblkigyujt, {{"P1", 1}});
    EXPECT_EQ(saved->save().outcome, Outcome::NoCustomer);
    EXPECT_EQ(shown(), std::vector<std::string>{"Nincs vevő kiválasztva!"});
    EXPECT_TRUE(headers().empty());
}

TEST_F(SavedOrdersTest, DeleteTakesTheOrderWithItsLines) {
    chooseCustomer("1001");
    fill(dm->tblkigyujt, {{"P1", 1}, {"P2", 2}});
    saved->save();
    fill(dm->tblkigyujt, {{"P3", 3}});
    saved->save();
    ASSERT_TRUE(saved->open(1).opened);
    dm->Tblmkapcs.open();
    ASSERT_TRUE(dm->Tblmkapcs.locate("Rszam", store::Value(1)));

    messages.answerNo();
    EXPECT_FALSE(saved->remove());
    EXPECT_EQ(headers().size(), 2u);
    EXPECT_TRUE(saved->megnyitott);

    messages.answerYes();
    EXPECT_TRUE(saved->remove());
    EXPECT_EQ(headers(), (std::map<int64_t, std::string>{{2, "1001"}}));
    EXPECT_TRUE(linesOf(1).empty());
    EXPECT_EQ(linesOf(2), (Quantities{{"P3", 3}}));
    EXPECT_FALSE(saved->megnyitott);
    EXPECT_FALSE(saved->opened().has_value());
}

// A saved order with the codes of an older price list.
class AlignmentTest : public OrdersTest {
protected:
    void SetUp() override {
        OrdersTest::SetUp();
        for (const char* code : {"12345678B", "22222222B", "22222222C", "33333333A", "33333333B",
                                 "44444444B", "1234567"}) {
            fullPart(code, 1, 1, 1, 1, code, 0.1, 0, code, code, code);
        }
        chooseCustomer("1001");
        saved->loadConditions = nullptr;
    }
    int32_t saveLines(const Quantities& lines) {
        fill(dm->tblkigyujt, lines);
        const int32_t r = saved->save().Rszam;
        shown();
        return r;
    }
};

TEST_F(AlignmentTest, StemsBecomeTheCurrentCodes) {
    const int32_t r = saveLines({{"12345678A", 1}, // last character changed
                                 {"22222222A", 2}, // two newer editions: the newest
                                 {"33333333A", 3}, // still delivered: kept
                                 {"44444444A", 4}, // its current code is in the order too
                                 {"44444444B", 5}});
    EXPECT_TRUE(saved->alignCodes(r).empty());
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(linesOf(r),
              (Quantities{{"12345678B", 1}, {"22222222C", 2}, {"33333333A", 3}, {"44444444B", 9}}));
}

TEST_F(AlignmentTest, ALineWhosePartLeftThePriceListIsReportedOnceAndDropped) {
    // seven characters or fewer match whole; the lines after the missing one are aligned
    const int32_t r = saveLines({{"1234568", 2}, {"12345678A", 1}, {"P1", 3}});
    dm->tblkigyujt.emptyTable();
    dm->Tblmkapcs.open();
    for (const bool deleteIt : {false, true}) {
        SCOPED_TRACE(deleteIt ? "deleted" : "kept");
        deleteIt ? messages.answerYes() : messages.answerNo();
        const SavedOrders::OpenResult o = saved->open(r);
        ASSERT_TRUE(o.opened);
        EXPECT_EQ(o.dropped, std::vector<std::string>{"1234568"});
        prices->removeUnpriceable();
        EXPECT_EQ(shown(), (std::vector<std::string>{"Cikkszám hibás: 1234568",
                                                     "Biztosan törölni akarja?"}));
        EXPECT_EQ(quantities(dm->Tblreszossz), (Quantities{{"12345678B", 1}, {"P1", 3}}));
        EXPECT_TRUE(badParts.empty());
        EXPECT_EQ(linesOf(r).count("1234568"), deleteIt ? 0u : 1u);
        EXPECT_EQ(linesOf(r).count("12345678B"), 1u);
    }
    // once deleted, opening it again asks nothing
    saved->open(r);
    EXPECT_TRUE(shown().empty());
}

TEST_F(SavedOrdersTest, ExportWritesEveryOrderByHeaderOrOneCustomers) {
    const fs::path file = orders::savedOrdersExportFile(dir.string() + "/");
    EXPECT_EQ(file, dir / "text" / "Rendeles_db_exp.csv");
    // no saved order: the title alone
    ASSERT_TRUE(saved->exportAll(file));
    EXPECT_EQ(fileBytes(file),
              "Vev\xf5 sz.;Vev\xf5 neve;R.sz\xe1m;Megnevez\xe9s;Rendel\xe9si sz\xe1m;Cs.E.;"
              "BSNR;db;B.\xe1r(Euro);S\xfaly(Kg);D\xe1tum;\xc1.csop\r\n");

    chooseCustomer("1002");
    fill(dm->tblkigyujt, {{"P2", 3}, {"GONE", 1}});
    saved->save();
    chooseCustomer("1001");
    fill(dm->tblkigyujt, {{"P1", 2}});
    saved->save();
    shown();
    store::Table& h = dm->Tblmkapcs;
    h.open();
    h.setFiltered(false);
    ASSERT_TRUE(saved->exportAll(file));
    const auto lines = store::fmt::readCp1250Lines(file);
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(*lines, (std::vector<std::string>{
                          orders::kOrdersExportTitle,
                          "1001;Ablakos Kft.;2;Kilincs fehér;A-P1;1;P1;2;3;0,125;2026.03.14.;1",
                          // the article that left the price list: no name, price or weight
                          "1002;Tisza Nyílászáró Bt.;1;;;;GONE;1;;;2026.03.14.;",
                          "1002;Tisza Nyílászáró Bt.;1;Zárszerkezet ő;A-P2;2;P2;3;1,5;0,5;"
                          "2026.03.14.;1"}));

    // "Szűrés": only the customer of the settings record
    setTarolo("Vevo", "1002");
    h.setFiltered(true);
    ASSERT_TRUE(saved->exportAll(file));
    EXPECT_EQ(store::fmt::readCp1250Lines(file)->size(), 3u);

    // the file cannot be written
    fs::remove(file);
    fs::create_directories(file);
    EXPECT_FALSE(saved->exportAll(file));
    EXPECT_EQ(shown(), std::vector<std::string>{"A file már nyitott!\r        Kérem zárja be!"});
}

} // namespace
} // namespace orderstest
