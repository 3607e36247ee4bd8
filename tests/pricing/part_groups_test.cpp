// The part-group selection: the statement built from the three conditions, values bound as
// parameters (a quote in the value is just a character), the join with the product groups
// and the copy into the partial summary.
#include "pricing/part_groups.h"
#include "pricing_fixture.h"

#include <set>

namespace {

using pricing::GroupCondition;
using pricing::PartGroupSelection;
using pricingtest::PricingTest;

constexpr int kArtikel = 1, kBezeichn = 2, kGrupp = 6, kWg = 7;

class PartGroupsTest : public PricingTest {
protected:
    void SetUp() override {
        PricingTest::SetUp();
        addTo("csoport.db", {{"PG", 5}, {"WG", 50}});
        addTo("csoport.db", {{"PG", 6}, {"WG", 60}});
        entry("P1", "A-12", "Zár O'Brien", 5);
        entry("P2", "B-7", "Ablakzár", 6);
        entry("P3", "C-12", "Olló", 6);
        entry("P4", "D-12", "Pánt", 9); // group 9 is not a product group
    }
    void entry(const char* bsnr, const char* artikel, const char* name, int grupp) {
        addTo("arlista.db", {{"BSNR", bsnr},
                             {"BSNR2", bsnr},
                             {"ARTIKEL", artikel},
                             {"BEZEICHN", name},
                             {"Grupp", grupp}});
    }
    std::set<std::string> selected(PartGroupSelection& s) {
        std::set<std::string> out;
        for (s.q1.first(); !s.q1.eof(); s.q1.next()) {
            out.insert(s.q1.fieldByName("bsnr").asString());
        }
        return out;
    }
};

TEST_F(PartGroupsTest, StatementFromTheConditions) {
    const std::string base = "select bsnr,artikel,Bezeichn, nemet,szerb,grupp,wg from arlista "
                             "inner join csoport on arlista.grupp = csoport.pg ";
    struct Case {
        std::array<GroupCondition, 3> c;
        std::string where;
    };
    const std::vector<Case> cases = {
        {{}, ""},
        {{{{kArtikel, "Like", "%12%", ""}, {kBezeichn, "Like", "%zár%", "OR"}, {}}},
         "where (Artikel Like(:v1))OR(Bezeichn Like(:v2))"},
        // differing join words bracket the first two conditions together
        {{{{kArtikel, "Like", "%12%", ""},
           {kBezeichn, "Like", "%zár%", "OR"},
           {kGrupp, "=", "6", "AND"}}},
         "where ((Artikel Like(:v1))OR(Bezeichn Like(:v2)))AND(Grupp =(:v3))"},
        {{{{kArtikel, "Like", "%12%", ""},
           {kBezeichn, "Like", "%zár%", "OR"},
           {kGrupp, "=", "6", "OR"}}},
         "where (Artikel Like(:v1))OR(Bezeichn Like(:v2))OR(Grupp =(:v3))"},
        // the second without its join word is not used, and then neither is the third
        {{{{kArtikel, "Like", "%12%", ""}, {kBezeichn, "Like", "x", ""}, {kGrupp, "=", "6", "OR"}}},
         "where (Artikel Like(:v1))"},
        // an empty value leaves the condition out
        {{{{kArtikel, "Like", "", ""}, {}, {}}}, ""},
    };
    for (const Case& c : cases) {
        const auto q = pricing::buildGroupQuery(c.c);
        ASSERT_TRUE(q);
        EXPECT_EQ(base + c.where, q->sql);
        EXPECT_EQ(std::string::npos, q->sql.find('%')) << "values are bound, not written";
    }
    // refused: a group that is not a whole number, an operator not in the list
    EXPECT_FALSE(pricing::buildGroupQuery({{{kGrupp, "=", "5%", ""}, {}, {}}}));
    EXPECT_FALSE(pricing::buildGroupQuery({{{kWg, "=", "1,5", ""}, {}, {}}}));
    EXPECT_FALSE(pricing::buildGroupQuery({{{kArtikel, "; drop", "x", ""}, {}, {}}}));
}

TEST_F(PartGroupsTest, SelectionRunsOverThePriceListWithItsProductGroup) {
    PartGroupSelection s(*dm, messages);
    struct Case {
        std::array<GroupCondition, 3> c;
        std::set<std::string> bsnr;
    };
    const std::vector<Case> cases = {
        {{}, {"P1", "P2", "P3"}}, // P4's group is not a product group
        {{{{kArtikel, "Like", "%", ""}, {}, {}}}, {"P1", "P2", "P3"}},
        {{{{kBezeichn, "Like", "%O'Brien%", ""}, {}, {}}}, {"P1"}}, // a quote in the value
        {{{{kBezeichn, "Like", "x' or '1'='1", ""}, {}, {}}}, {}},
        {{{{kArtikel, "Like", "%12%", ""}, {kBezeichn, "Like", "%zár%", "OR"}, {}}},
         {"P1", "P2", "P3"}},
        {{{{kArtikel, "Like", "%12%", ""}, {kWg, "=", "60", "AND"}, {}}}, {"P3"}},
        {{{{kArtikel, "Not Like", "%12%", ""}, {}, {}}}, {"P2"}},
    };
    for (const Case& c : cases) {
        const int n = s.select(c.c);
        EXPECT_EQ(static_cast<int>(c.bsnr.size()), n);
        EXPECT_EQ(c.bsnr, selected(s));
    }
    EXPECT_TRUE(messages.texts().empty());
    EXPECT_EQ(-1, s.select({{{kGrupp, "=", "hat", ""}, {}, {}}}));
    EXPECT_EQ(std::vector<std::string>{pricing::kGroupSelectionFailed}, messages.texts());
}

TEST_F(PartGroupsTest, CopyIntoThePartialSummary) {
    add(dm->Tblreszossz, {{"BSNR", "REGI"}, {"Darab", 3}});
    PartGroupSelection s(*dm, messages);
    ASSERT_EQ(2, s.select({{{kGrupp, "=", "6", ""}, {}, {}}}));
    std::vector<int> steps;
    EXPECT_EQ(2, s.copyToPartial([&](int p) { steps.push_back(p); }));
    EXPECT_EQ((std::vector<int>{50, 100}), steps);
    EXPECT_EQ((std::map<std::string, int64_t>{{"P2", 1}, {"P3", 1}}), partial());
}

} // namespace
