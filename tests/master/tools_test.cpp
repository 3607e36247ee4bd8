// The copy and sort tools: a set copied to another hinge kind and material collects the same
// parts there, a module's rows copied into an empty module, the types renumbered; and the print
// selections' set-up of the module and set lists.
#include "master/report_selection.h"
#include "master/tools.h"
#include "master_fixture.h"

using mastertest::MasterTest;
using store::Value;

namespace {

class ToolsTest : public MasterTest {
protected:
    // Type 5 with a set of two modules: hinges by width, a lock independent of the size.
    void typeFive() {
        type(1, 5, "Bukó-nyíló");
        moduleName("OL01", "Olló");
        moduleName("ZR01", "Zár");
        setRow(5, "OL01", 1);
        setRow(5, "ZR01", 0, 2);
        moduleRow("OL01", "OLLO-S", 300, 799);
        moduleRow("OL01", "OLLO-L", 800, 1600);
        moduleRow("ZR01", "ZAR-1");
    }
    // The collection as the set command runs it: the sets linked to the settings record again.
    std::map<std::string, int64_t> collected(int hinge, int material, int width) {
        dm->Tblgarnitur.setMasterSource(&dm->Tbltarol, "vezkod");
        calc::Window w = window(5, width, 1200);
        w.hinge = hinge;
        w.material = material;
        EXPECT_TRUE(collect(w));
        return partial();
    }
};

} // namespace

TEST_F(ToolsTest, ACopiedSetCollectsTheSamePartsUnderItsNewCode) {
    typeFive();
    const auto normal = collected(0, 0, 700);
    ASSERT_EQ(normal, (std::map<std::string, int64_t>{{"OLLO-S", 1}, {"ZAR-1", 2}}));

    master::Maintenance::prepareOpening(*dm);
    maintenance->FormActivate();
    master::SetCopy copy(*dm, *rules, messages);
    setTarolo("Kod", Value(5));
    copy.FormActivate();
    EXPECT_EQ(dm->Tbltarol.fieldByName("Vezkod").asInteger(), 1); // the target starts at type 1
    setTarolo("Vezkod", Value(5));
    messages.answerOk();
    EXPECT_EQ(copy.copy(0, 0, 2, 1), master::SetCopy::Result::Copied);
    EXPECT_EQ(shown(), std::vector<std::string>{"Garnitura létrehozható?"});
    EXPECT_EQ(rowsOf("garnitura.DB"),
              (std::vector<std::string>{"5|OL01|1|1|1", "5|ZR01|0|2|1", "1205|OL01|1|1|1",
                                        "1205|ZR01|0|2|1"}));
    // the maintenance dialog shows the source set again
    EXPECT_EQ(maintenance->Aktgarkod(), 5);
    EXPECT_EQ(dm->Tblgarnitur.recordCount(), 2);

    // copying again, onto itself, or giving up at the question changes nothing
    struct Case {
        int hinge, material;
        bool answer;
        master::SetCopy::Result result;
        const char* said;
    } cases[] = {
        {2, 1, false, master::SetCopy::Result::Exists, "A garnitura már létezik"},
        {0, 0, false, master::SetCopy::Result::Same, "A másolandó és cél\r garnitura megegyezik"},
        {1, 0, false, master::SetCopy::Result::Cancelled, "Garnitura létrehozható?"}};
    for (const auto& c : cases) {
        if (c.result == master::SetCopy::Result::Cancelled) {
            messages.answerCancel();
        }
        EXPECT_EQ(copy.copy(0, 0, c.hinge, c.material), c.result);
        EXPECT_EQ(shown(), std::vector<std::string>{c.said});
        EXPECT_EQ(rowsOf("garnitura.DB").size(), 4u);
        EXPECT_EQ(maintenance->Aktgarkod(), 5);
    }
    copy.FormClose();
    maintenance->FormClose(nullptr);
    master::Maintenance::afterClosing(*dm);

    // the copy is a working set: the wooden window with hidden hinges gets the same parts
    EXPECT_EQ(collected(2, 1, 700), normal);
    EXPECT_EQ(collected(2, 1, 1000), (std::map<std::string, int64_t>{{"OLLO-L", 1}, {"ZAR-1", 2}}));
    // a hinge kind and material without a set collects nothing
    EXPECT_TRUE(collected(1, 1, 700).empty());
}

TEST_F(ToolsTest, AModuleIsCopiedOnlyIntoAnEmptyModule) {
    moduleName("OL01", "Olló");
    moduleName("OL02", "Olló 2");
    moduleRow("OL01", "P-1", 0, 500, 1, 2, 3, "T-1");
    moduleRow("OL01", "P-2", 501, 900);
    moduleRow("OL02", "X-1");
    setTarolo("Modulkod", Value("OL01"));
    setTarolo("Nev", Value("OL01"));
    EXPECT_EQ(master::copyModule(*dm, messages), master::ModuleCopyResult::Same);
    EXPECT_EQ(shown(), std::vector<std::string>{"A másolamdó és cél modul megegyezik!"});

    // a target with a single part row is refused; once the row is gone the copy goes
    setTarolo("Nev", Value("OL02"));
    EXPECT_EQ(master::copyModule(*dm, messages), master::ModuleCopyResult::TargetHasRows);
    EXPECT_EQ(shown(), std::vector<std::string>{
                           "A cél modul már tartalmaz adatokat!\rMásolás elött kérem törölni!"});
    EXPECT_EQ(rowsOf("modul.DB").size(), 3u);
    store::Table& parts = dm->Tblmodulkarb;
    parts.setMasterSource(nullptr, "");
    parts.open();
    ASSERT_TRUE(parts.locate("Modulkod", Value("OL02")));
    rules->state.torlesreRakerdez = false;
    parts.deleteRecord();
    parts.setMasterSource(&dm->Tbltarol, "Modulkod");
    EXPECT_EQ(master::copyModule(*dm, messages), master::ModuleCopyResult::Copied);
    EXPECT_EQ(rowsOf("modul.DB"),
              (std::vector<std::string>{"OL01|P-1|0|500|1|2|3|T-1", "OL01|P-2|501|900|0|0|1|P-2",
                                        "OL02|P-1|0|500|1|2|3|T-1", "OL02|P-2|501|900|0|0|1|P-2"}));
    // the view still shows the source module
    EXPECT_EQ(parts.recordCount(), 2);
    EXPECT_EQ(parts.fieldByName("Modulkod").asString(), "OL01");
}

TEST_F(ToolsTest, TypesAreRenumberedInTheirOrder) {
    type(7, 30, "C");
    type(3, 10, "A");
    type(3, 20, "B");
    type(9, 40, "D");
    dm->tbltipus.setFiltered(false);
    struct Case {
        const char *start, *step;
        std::vector<std::string> order; // Sorsz|Tipuskod after the run
    } cases[] = {
        {"10", "0", {"10|10", "11|20", "12|30", "13|40"}},
        {"10", "5", {"10|10", "15|20", "20|30", "25|40"}},
        {"1", "-1", {"-2|40", "-1|30", "0|20", "1|10"}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(master::renumberTypes(*dm, messages, c.start, c.step));
        std::vector<std::string> got;
        for (const auto& r : rowsOf("tipus.DB")) {
            got.push_back(r.substr(0, r.find('|', r.find('|') + 1)));
        }
        EXPECT_EQ(got, c.order) << c.start << " " << c.step;
    }
    // an empty start value is no number: nothing is renumbered
    const auto before = rowsOf("tipus.DB");
    EXPECT_FALSE(master::renumberTypes(*dm, messages, "", "1"));
    EXPECT_EQ(shown(), std::vector<std::string>{"'' nem érvényes egész szám."});
    EXPECT_EQ(rowsOf("tipus.DB"), before);
}

TEST_F(ToolsTest, ThePrintSelectionsChooseTheRowsTheListsShow) {
    for (int code : {12, 112, 1112}) {
        setRow(code, "OL01", 0);
    }
    setTarolo("Kod", Value(12));
    // type 12 with "Ka-Line" and "Fa" prints set 1112
    EXPECT_EQ(master::prepareSetList(*dm, 1, 1), 1112);
    EXPECT_EQ(dm->Tbltarol.fieldByName("Vezkod").asInteger(), 1112);
    std::vector<int64_t> sets;
    for (dm->Tblgarnitur.first(); !dm->Tblgarnitur.eof(); dm->Tblgarnitur.next()) {
        sets.push_back(dm->Tblgarnitur.fieldByName("Garkod").asInteger());
    }
    EXPECT_EQ(sets, std::vector<int64_t>{1112});

    moduleRow("OL01", "P-1");
    moduleRow("ZL01", "Z-1");
    setTarolo("Modulkod", Value("ZL01"));
    EXPECT_TRUE(master::moduleListFiltered(*dm));
    master::prepareModuleList(*dm, false);
    EXPECT_FALSE(master::moduleListFiltered(*dm));
    EXPECT_EQ(dm->Tblmodulkarb.recordCount(), 2);
    master::prepareModuleList(*dm, true);
    EXPECT_EQ(dm->Tblmodulkarb.recordCount(), 1);
    master::prepareModuleList(*dm, false);
    master::restoreModuleLink(*dm);
    EXPECT_TRUE(master::moduleListFiltered(*dm));
}
