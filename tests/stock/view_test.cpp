// The stock view's commands: the count filter with its limits, the search, the copy into the
// partial summary from the current row on, and tidying the stock table.
#include "stock/view.h"
#include "stock_fixture.h"

#include <gtest/gtest.h>

namespace {

using Counts = std::map<std::string, std::optional<int64_t>>;
using Names = std::vector<std::string>;

// Every test starts from these six stock rows and an activated view, so the filter, search, copy
// and tidy cases all see the same counts.
class View : public stocktest::StockTest {
protected:
    void SetUp() override {
        StockTest::SetUp();
        // The counts cover a negative (A), a zero (B), positives (C, D, E) and an empty field (F).
        stock({{"A", -2}, {"B", 0}, {"C", 4}, {"D", 5}, {"E", 9}, {"F", std::nullopt}});
        view = std::make_unique<stock::StockView>(*dm, *rules, messages);
        // Activated as the window would be on showing, before any command is tried.
        view->FormActivate();
    }
    // Reads the rows the stock handle currently lets through, in their order.
    Names shownParts() { return listed(dm->Tblkeszlet, "Bsnr"); }
    std::unique_ptr<stock::StockView> view;
};

TEST_F(View, CountFilterWithItsLimits) {
    struct Case {
        int choice;
        const char* nagyobb;
        const char* kissebb;
        Names parts;
    };
    // Choice 1 keeps counts above nagyobb and choice 2 keeps counts below kissebb. An empty or
    // non-numeric limit is taken as 0, and an empty count acts as 0. So with kissebb "5", F passes
    // (0 < 5); with kissebb 0 it does not; with nagyobb "4" only D (5) and E (9) stay.
    const Case cases[] = {
        {0, "0", "0", {"A", "B", "C", "D", "E", "F"}},
        {2, "0", "5", {"A", "B", "C", "F"}}, // 0 to 4, the negative count and the empty one
        {2, "0", "", {"A"}},                 // an empty limit counts as 0: negative counts only
        {2, "0", "x", {"A"}},
        {1, "4", "0", {"D", "E"}},
        {1, "", "0", {"C", "D", "E"}},
    };
    for (const Case& c : cases) {
        // Both limits are typed before the choice is clicked, so each click filters with the
        // limits of its own case.
        view->EnagyobbChange(c.nagyobb);
        view->EkissebbChange(c.kissebb);
        view->RDPrakt2Click(c.choice);
        EXPECT_EQ(shownParts(), c.parts)
            << "choice " << c.choice << " limits '" << c.nagyobb << "' '" << c.kissebb << "'";
    }
}

TEST_F(View, SearchGoesToTheNearestPartNumber) {
    view->ERkeresChange("C");
    EXPECT_EQ(dm->Tblkeszlet.fieldByName("Bsnr").asString(), "C");
    // No part is "CX", so the cursor lands on the next number after it, D.
    view->ERkeresChange("CX");
    EXPECT_EQ(dm->Tblkeszlet.fieldByName("Bsnr").asString(), "D");
    // Past every number, the cursor rests on the last row, F.
    view->ERkeresChange("ZZZ");
    EXPECT_EQ(dm->Tblkeszlet.fieldByName("Bsnr").asString(), "F");
}

TEST_F(View, CopyFromTheThirdRowReplacesThePartialSummaryWithTheRestOfTheList) {
    // A row already in the partial summary shows whether the copy replaces it.
    addRows("reszosszesit.db", {"BSNR", "Darab"}, {{"X", 7}});
    view->RDPrakt2Click(1); // more than 0: C, D, E
    EXPECT_EQ(shownParts(), (Names{"C", "D", "E"}));
    // Back to the full list, so the third row is C.
    view->RDPrakt2Click(0);
    dm->Tblkeszlet.first();
    dm->Tblkeszlet.next();
    dm->Tblkeszlet.next(); // the third row: C

    messages.answerNo();
    // Declining the question leaves the partial summary untouched.
    EXPECT_FALSE(view->MasolasClick());
    EXPECT_EQ(partialRows(), (Counts{{"X", 7}}));

    messages.answerYes();
    ASSERT_TRUE(view->MasolasClick());
    // One question per click: the declined one and the accepted one.
    EXPECT_EQ(shown(), (Names{"A részösszesítő tartalma elvész!\rBiztos törölni akarja?",
                              "A részösszesítő tartalma elvész!\rBiztos törölni akarja?"}));
    // The copy runs from C to the end of the full list. X is gone, and F's empty count lands as 0.
    EXPECT_EQ(partialRows(), (Counts{{"C", 4}, {"D", 5}, {"E", 9}, {"F", 0}}));
    EXPECT_EQ(dm->Tblkeszlet.fieldByName("Bsnr").asString(), "C") << "the view stays on its row";
}

TEST_F(View, CopyThatFailsLeavesThePartialSummaryAsItWas) {
    addRows("reszosszesit.db", {"BSNR", "Darab"}, {{"X", 7}, {"Y", 1}});
    // Opened first, so the failure hook sits on the handle the copy posts through.
    dm->Tblreszossz.open();
    // The first row is written and the second fails, so an unchanged table shows the copy is
    // undone as a whole.
    failPost(dm->Tblreszossz, 2);
    messages.answerYes();
    EXPECT_FALSE(view->MasolasClick());
    const auto texts = shown();
    ASSERT_EQ(texts.size(), 2u);
    // The failure text only has to begin with this sentence; more may follow it.
    EXPECT_EQ(texts[1].rfind("A másolás nem sikerült, a részösszesítő változatlan maradt.", 0), 0u);
    dm->Tblreszossz.beforePost = nullptr;
    EXPECT_EQ(partialRows(), (Counts{{"X", 7}, {"Y", 1}}));
}

TEST_F(View, ZeroRowsOfTheListAreDeleted) {
    view->RDPrakt2Click(2);
    view->EkissebbChange("1"); // A, B, F listed
    // Of the three listed rows, only the zero (B) and the empty one (F) are deleted; A's negative
    // count stays.
    EXPECT_EQ(view->NullErtekClick(), 2);
    EXPECT_EQ(stockRows(), (Counts{{"A", -2}, {"C", 4}, {"D", 5}, {"E", 9}}));
    EXPECT_TRUE(shown().empty()) << "without asking";
}

TEST_F(View, WholeStockIsEmptiedOnlyWithThePassword) {
    messages.answerText("rossz");
    EXPECT_FALSE(view->TeljesKeszletClick());
    messages.answerInputCancelled();
    EXPECT_FALSE(view->TeljesKeszletClick());
    // A wrong answer and a cancelled input both get the prompt and then the same refusal.
    EXPECT_EQ(shown(), (Names{"Kérem adja meg a jelszót", "A jelszó hibás",
                              "Kérem adja meg a jelszót", "A jelszó hibás"}));
    EXPECT_EQ(stockRows().size(), 6u);
    messages.answerText("fenyol");
    // Only the expected password empties the stock table.
    EXPECT_TRUE(view->TeljesKeszletClick());
    EXPECT_EQ(messages.shown().at(0).caption, "Jelszó megadása törléshez");
    EXPECT_TRUE(stockRows().empty());
}

} // namespace
