// The maintenance logic without its window: the set being edited, the set and module rows, the
// module-name merge, the imports (replacing at once or not at all), the price-list filters, the
// group deletion and the price check, and the profile reference table.
#include "master_fixture.h"

#include <array>

using mastertest::MasterTest;
using store::Value;

namespace {

// The set codes of the rows the set handle shows.
std::vector<int64_t> shownSets(store::Table& sets) {
    std::vector<int64_t> out;
    for (sets.first(); !sets.eof(); sets.next()) {
        out.push_back(sets.fieldByName("Garkod").asInteger());
    }
    return out;
}

} // namespace

TEST_F(MasterTest, TheSetCodeFollowsTypeHingeAndMaterial) {
    for (int code : {12, 112, 1212, 4012}) {
        setRow(code, "OL01", 0);
    }
    struct Case {
        int type, hinge, material, code;
    } cases[] = {{12, 2, 1, 1212}, {12, 0, 0, 12}, {12, 1, 0, 112}, {12, 0, 4, 4012}};
    maintenance->FormActivate();
    for (const auto& c : cases) {
        maintenance->Change(c.type, c.hinge, c.material);
        EXPECT_EQ(maintenance->Aktgarkod(), c.code);
        EXPECT_EQ(shownSets(dm->Tblgarnitur), std::vector<int64_t>{c.code}) << c.code;
    }
    // the activation starts from the current type with the first hinge kind and material
    setTarolo("Kod", Value(12));
    maintenance->FormActivate();
    EXPECT_EQ(maintenance->Aktgarkod(), 12);
    // the closing lets the whole table through again
    maintenance->FormClose(nullptr);
    EXPECT_EQ(dm->Tblgarnitur.recordCount(), 4);
}

TEST_F(MasterTest, ListsOfTheSetTab) {
    EXPECT_EQ(master::sizeDependencies().size(), 16u);
    EXPECT_EQ(master::sizeDependencyText(12), "RB/Pótolló/-70");
    EXPECT_EQ(master::sizeDependencyText(16), ""); // past the list
    struct Gear {
        int64_t getriebe;
        const char* shown;
    } gears[] = {{5, "05  23/15"}, {3, "03"}, {1, "01  Mind"}, {14, "14  23-3/7"}, {12, "12"}};
    for (const auto& g : gears) {
        EXPECT_EQ(master::gearText(g.getriebe), g.shown) << g.getriebe;
    }
    EXPECT_EQ(master::gearValue("07  23/15-7"), 7);
    EXPECT_EQ(master::gearValue("xy  nincs"), std::nullopt);
    // the key rule of the set, module and group fields
    struct Key {
        char32_t c;
        bool taken;
    } keys[] = {{'a', false}, {'A', true}, {'Z', true},  {'-', true},   {' ', true},
                {'7', true},  {8, true},   {'.', false}, {U'É', false}, {'_', false}};
    for (const auto& k : keys) {
        EXPECT_EQ(master::keyAccepted(k.c), k.taken) << static_cast<uint32_t>(k.c);
    }
}

TEST_F(MasterTest, SetRowsAreWrittenThroughTheTabsControls) {
    moduleName("OL01", "Olló");
    moduleName("ZL01", "Zárólemez");
    setRow(1212, "OL01", 1, 1, 5);
    std::vector<std::string> gearsShown;
    rules->hooks.showGearVariant = [&](const std::string& g) {
        gearsShown.push_back(master::gearText(g));
    };
    maintenance->FormActivate();
    maintenance->Change(12, 2, 1);
    ASSERT_FALSE(gearsShown.empty());
    EXPECT_EQ(gearsShown.back(), "05  23/15");

    // a new row of the set: its module found by name, a size dependency and a gear variant
    maintenance->BtnInsertClick();
    maintenance->orderModuleNames(true);
    EXPECT_EQ(maintenance->EmodulneveChange("Zár"), "ZL01");
    maintenance->Cmbm_fuggChange(3);
    EXPECT_TRUE(maintenance->cmbgetriebeChange("10  3/7"));
    dm->Tblgarnitur.post();
    EXPECT_EQ(rowsOf("garnitura.DB"),
              (std::vector<std::string>{"1212|OL01|1|1|5", "1212|ZL01|3|1|10"}));
    // an entry that does not start with a number leaves the gear variant as it was
    dm->Tblgarnitur.last();
    EXPECT_FALSE(maintenance->cmbgetriebeChange("x1  rossz"));
    EXPECT_EQ(shown(), std::vector<std::string>{"'x1' nem érvényes egész szám."});
    EXPECT_EQ(dm->Tblgarnitur.fieldByName("Getriebe").asInteger(), 10);
}

TEST_F(MasterTest, AModuleCodeTypedAsAPrefixChoosesTheNextModule) {
    for (const char* code : {"OL01", "ZL01", "ZL10"}) {
        moduleName(code, code);
    }
    moduleRow("ZL10", "P-10");
    maintenance->FormActivate();
    maintenance->orderModuleNames(false);
    struct Case {
        const char* typed;
        const char* chosen;
    } cases[] = {{"ZL", "ZL01"}, {"ZL05", "ZL10"}, {"OL01", "OL01"}, {"ZZ", "ZL10"}, {"", "OL01"}};
    for (const auto& c : cases) {
        EXPECT_EQ(maintenance->ekeresChange(c.typed), c.chosen) << c.typed;
        EXPECT_EQ(dm->Tbltarol.fieldByName("Modulkod").asString(), c.chosen);
    }
    // the part rows follow the chosen module
    maintenance->ekeresChange("ZL1");
    EXPECT_EQ(dm->Tblmodulkarb.recordCount(), 1);
    EXPECT_EQ(dm->Tblmodulkarb.fieldByName("BSNR").asString(), "P-10");
}

TEST_F(MasterTest, LeavingTheNewPartNumberFillsBothNumbersOnce) {
    moduleName("OL01", "Olló");
    maintenance->FormActivate();
    maintenance->chooseModule("OL01");
    store::Table& parts = dm->Tblmodulkarb;
    maintenance->BtnInsertAlkClick();
    parts.fieldByName("BSNR").setAsString("abc-1");
    maintenance->DBEBSNRExit();
    EXPECT_EQ(parts.fieldByName("BSNR").asString(), "ABC-1");
    EXPECT_EQ(parts.fieldByName("TSBSNR").asString(), "ABC-1");
    EXPECT_EQ(parts.fieldByName("Min").asInteger(), 0);
    EXPECT_EQ(parts.fieldByName("Max").asInteger(), 0);
    parts.fieldByName("Max").setAsInteger(800);
    parts.post();
    // a row with its size range: leaving the number again changes nothing
    parts.edit();
    parts.fieldByName("BSNR").setAsString("xyz-2");
    maintenance->DBEBSNRExit();
    parts.post();
    EXPECT_EQ(rowsOf("modul.DB"), std::vector<std::string>{"OL01|xyz-2|0|800|0|0|1|ABC-1"});
}

TEST_F(MasterTest, TheFoundPartGoesIntoThePartRowAskingOverAFilledOne) {
    part("530612");
    part("201455");
    moduleName("OL01", "Olló");
    maintenance->FormActivate();
    maintenance->chooseModule("OL01");
    store::Table& parts = dm->Tblmodulkarb;
    maintenance->BtnInsertAlkClick();
    maintenance->orderPriceList("BSNR");
    maintenance->EChange("5306");
    // an empty part number: copied without a question
    EXPECT_TRUE(maintenance->BtnElfogadClick("BSNR"));
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_EQ(parts.fieldByName("BSNR").asString(), "530612");
    struct Case {
        bool ok;
        const char* after;
    } cases[] = {{false, "530612"}, {true, "201455"}};
    maintenance->EChange("2014");
    for (const auto& c : cases) {
        c.ok ? messages.answerOk() : messages.answerCancel();
        EXPECT_EQ(maintenance->BtnElfogadClick("BSNR"), c.ok);
        EXPECT_EQ(shown(), std::vector<std::string>{"Felül írja?"});
        EXPECT_EQ(parts.fieldByName("BSNR").asString(), c.after);
    }
    // "TSBSNR (OK)" fills the other number the same way
    EXPECT_TRUE(maintenance->BtnElfogadClick("TSBSNR"));
    EXPECT_EQ(parts.fieldByName("TSBSNR").asString(), "201455");
}

TEST_F(MasterTest, TheModuleNameImportMergesByCode) {
    moduleName("OL01", "Olló", "Schere");
    moduleName("ZL01", "Zárólemez", "Schließblech");
    importTable(
        "modulnev1.DB",
        {{{"Modulkod", "OL01"}, {"Modulnev", "Olló új"}, {"ModulnevD", "Schere neu"}},
         {{"Modulkod", "KP01"}, {"Modulnev", "Középzár"}, {"ModulnevD", "Mittelverschluss"}}});
    maintenance->FormActivate();
    maintenance->Rgprend(0);
    EXPECT_TRUE(maintenance->BitBtn18Click());
    EXPECT_EQ(shown(), std::vector<std::string>{master::kImportDone});
    EXPECT_EQ(rowsOf("modulnev.db"),
              (std::vector<std::string>{"KP01|Középzár|Mittelverschluss", "OL01|Olló új|Schere neu",
                                        "ZL01|Zárólemez|Schließblech"}));
    // the names are in order of name again
    EXPECT_EQ(dm->Tblmodulnev.indexFieldNames(), "Modulnev");
}

// Each import leaves its table exactly as it was when it cannot take the source over whole.
TEST_F(MasterTest, AFailingImportLeavesTheTableAsItWas) {
    type(1, 1, "Bukó-nyíló");
    type(2, 2, "Nyíló");
    setRow(1, "OL01", 1);
    moduleName("OL01", "Olló");
    moduleRow("OL01", "530612", 0, 900);
    maintenance->FormActivate();
    // a missing source table is a failure
    EXPECT_FALSE(maintenance->ImportClick());
    EXPECT_EQ(shown(), std::vector<std::string>{master::kImportFailed});
    struct Case {
        const char* name;
        const char* live;
        std::function<void()> source;
        std::function<bool()> import;
    } cases[] = {
        // the second row repeats the first one's key
        {"types", "tipus.DB",
         [&] {
             importTable("tipus1.DB", {{{"Sorsz", 5}, {"Tipuskod", 7}, {"Rudzar", 2}},
                                       {{"Sorsz", 5}, {"Tipuskod", 7}, {"Rudzar", 2}}});
         },
         [&] { return maintenance->ImportClick(); }},
        // an empty source would have emptied the sets
        {"sets", "garnitura.DB", [&] { importTable("garnitur1.DB", {}); },
         [&] { return maintenance->BtngimpClick(); }},
        // the last row has no module code
        {"modules", "modul.DB",
         [&] {
             importTable("modul1.DB", {{{"Modulkod", "ZL01"},
                                        {"BSNR", "1"},
                                        {"TSBSNR", "1"},
                                        {"Min", 0},
                                        {"Max", 1},
                                        {"Szinkod", 0},
                                        {"Nyitaskod", 0},
                                        {"Mennyiseg", 1}},
                                       {{"BSNR", "2"}, {"TSBSNR", "2"}, {"Min", 0}, {"Max", 1}}});
         },
         [&] { return maintenance->BitBtn19Click(); }},
        // a merge whose second row has no name: the first row's change is taken back too
        {"module names", "modulnev.db",
         [&] {
             importTable("modulnev1.DB",
                         {{{"Modulkod", "OL01"}, {"Modulnev", "Más"}, {"ModulnevD", "x"}},
                          {{"Modulkod", "UJ01"}, {"ModulnevD", "y"}}});
         },
         [&] { return maintenance->BitBtn18Click(); }},
    };
    for (auto& c : cases) {
        const auto before = rowsOf(c.live);
        c.source();
        EXPECT_FALSE(c.import()) << c.name;
        EXPECT_EQ(rowsOf(c.live), before) << c.name;
        std::vector<std::string> said{master::kImportFailed};
        if (std::string(c.live) == "modul.DB") {
            said.insert(said.begin(), "ok"); // the source was read
        }
        EXPECT_EQ(shown(), said) << c.name;
    }
}

TEST_F(MasterTest, TheTypeImportTakesElevenFieldsAndLeavesTheEnglishNameEmpty) {
    type(1, 1, "Bukó-nyíló");
    importTable("tipus1.DB", {{{"Sorsz", 3},
                               {"Tipuskod", 12},
                               {"Megnevezes", "Bukó"},
                               {"Szmin", 1},
                               {"Szmax", 2},
                               {"Mmin", 3},
                               {"Mmax", 4},
                               {"Nemet", "Kipp"},
                               {"Szerb", "Kip"},
                               {"Rudzar", 1},
                               {"Roman", "Basc"},
                               {"Angol", "Tilt"}}});
    maintenance->FormActivate();
    EXPECT_TRUE(maintenance->ImportClick());
    EXPECT_EQ(rowsOf("tipus.DB"), std::vector<std::string>{"3|12|Bukó|1|2|3|4|Kipp|Kip|1|Basc|"});
}

TEST_F(MasterTest, TheGroupAndAliasFilters) {
    group(5, 10);
    addTo("rabat.db", {{"PG", 7}, {"Rab", 5.0}, {"alias", "VAS"}});
    part("A-0", 1, 0);
    part("A-5", 1, 5);
    part("B-7", 1, 7);
    part("C-7", 1, 7);
    maintenance->FormActivate();
    // with both boxes cleared the list stays whole
    maintenance->setGroupEntry("7");
    EXPECT_EQ(maintenance->refreshFilter(false), "  Record szám: 4");
    EXPECT_EQ(maintenance->refreshFilter(true), "  Record szám: 2");
    struct Case {
        const char* alias;
        const char* group;
        int rows;
    } cases[] = {{"VAS", "7", 2}, {"A", "5", 1}, {"XYZ", "0", 1}};
    for (const auto& c : cases) {
        maintenance->setGroupEntry(maintenance->groupOfAlias(c.alias));
        EXPECT_EQ(maintenance->groupEntry(), c.group) << c.alias;
        maintenance->refreshFilter(true);
        EXPECT_EQ(dm->Tblarlista.recordCount(), c.rows) << c.alias;
    }
    // the unknown alias shows the parts of group 0
    EXPECT_EQ(dm->Tblarlista.fieldByName("BSNR").asString(), "A-0");
    // a group entry that is no number shows nothing
    maintenance->setGroupEntry("x");
    EXPECT_EQ(maintenance->refreshFilter(true), "  Record szám: 0");
}

TEST_F(MasterTest, TheGroupDeletionDeletesOnlyWhatNothingRefersTo) {
    for (const char* p : {"G-1", "G-2", "G-3", "G-4", "G-5", "G-6"}) {
        part(p, 1, 9);
    }
    part("H-1", 1, 8);
    moduleRow("OL01", "G-1", 0, 0, 0, 0, 1, "G-2"); // by part number and by alternative
    sheetRow(2, 1, "G-3");
    reference(1, "G-4");
    add(dm->Tblreszossz, {{"BSNR", "G-5"}, {"Darab", 1}}); // in the partial summary
    int usageChecks = 0;
    rules->hooks.partUsage = [&](const std::string& bsnr, bool) {
        ++usageChecks;
        std::array<bool, 6> used{};
        used[5] = bsnr == "G-5";
        return used;
    };
    maintenance->FormActivate();
    maintenance->setGroupEntry("9");

    // declined at the start: nothing is deleted and the list is as it was
    messages.answerNo();
    EXPECT_EQ(maintenance->btnarcstorlClick(), std::nullopt);
    EXPECT_FALSE(dm->Tblarlista.filtered());
    EXPECT_EQ(rowsOf("arlista.db").size(), 7u);

    // asked about each candidate: G-5 is refused by the guard, G-6 goes
    maintenance->setAskBeforeDelete(true);
    for (int i = 0; i < 3; ++i) {
        messages.answerYes();
    }
    EXPECT_EQ(maintenance->btnarcstorlClick(), 1);
    EXPECT_EQ(usageChecks, 2);
    EXPECT_EQ(messages.texts().back(), "1 record törölve!");
    messages.clear();
    std::vector<std::string> left;
    for (const auto& r : rowsOf("arlista.db")) {
        left.push_back(r.substr(0, 3));
    }
    EXPECT_EQ(left, (std::vector<std::string>{"G-1", "G-2", "G-3", "G-4", "G-5", "H-1"}));
    EXPECT_FALSE(dm->Tblarlista.filtered());
    EXPECT_TRUE(maintenance->askBeforeDelete());

    // a "No" to the guard's question ends the command there
    part("G-7", 1, 9);
    part("G-8", 1, 9);
    messages.answerYes(); // the command's question
    messages.answerNo();  // G-5 (the guard asks before it checks)
    EXPECT_EQ(maintenance->btnarcstorlClick(), 0);
    EXPECT_EQ(rowsOf("arlista.db").size(), 8u);
    messages.clear();

    // without the question every part nothing refers to goes; the summary protects no more
    maintenance->setAskBeforeDelete(false);
    messages.answerYes();
    EXPECT_EQ(maintenance->btnarcstorlClick(), 3);
    EXPECT_EQ(rowsOf("arlista.db").size(), 5u);
    EXPECT_TRUE(maintenance->askBeforeDelete()); // ticked again
}

TEST_F(MasterTest, AGroupWhosePartsAreAllInModulesLosesNothing) {
    part("M-1", 1, 4);
    part("M-2", 1, 4);
    moduleRow("OL01", "M-1");
    moduleRow("OL02", "M-2");
    maintenance->FormActivate();
    maintenance->setGroupEntry("4");
    messages.answerYes();
    EXPECT_EQ(maintenance->btnarcstorlClick(), 0);
    EXPECT_EQ(shown(), (std::vector<std::string>{"Biztos törölni akarja?", "0 record törölve!"}));
    EXPECT_EQ(rowsOf("arlista.db").size(), 2u);
}

TEST_F(MasterTest, ThePriceCheckRaisesTheLowerPriceOfThePackedNumber) {
    struct Case {
        const char* bsnr;
        int pe, kpe;
        double preis, epreis;
        double preisAfter, epreisAfter;
    } cases[] = {
        {"P-1", 1, 10, 2, 3, 3, 3}, // the piece price below the package price: raised
        {"P-2", 5, 5, 2, 3, 2, 3},  // equal units: left alone
        {"P-3", 10, 1, 4, 1, 4, 4}, // the second price below: raised
        {"P-4", 1, 10, 5, 3, 5, 3}, // already in order
        {"P-5", 1, 10, 1, 9, 9, 9},
    };
    for (const auto& c : cases) {
        addTo("arlista.db", {{"BSNR", c.bsnr},
                             {"BSNR2", c.bsnr},
                             {"ARTIKEL", c.bsnr},
                             {"BEZEICHN", c.bsnr},
                             {"PE", c.pe},
                             {"Kpe", c.kpe},
                             {"PREIS", c.preis},
                             {"Epreis", c.epreis}});
    }
    add(dm->Tblreszossz, {{"BSNR", "RÉGI"}, {"Darab", 4}});
    maintenance->FormActivate();
    EXPECT_EQ(maintenance->BtncontrolClick(), (std::pair<int, int>{2, 1}));
    EXPECT_EQ(shown(), std::vector<std::string>{"Ellenörzés végrehajtva\r Ár: 2\rEár: 1"});
    for (const auto& c : cases) {
        ASSERT_TRUE(dm->Tblarlista.locate("BSNR", Value(c.bsnr)));
        EXPECT_EQ(dm->Tblarlista.fieldByName("PREIS").asFloat(), c.preisAfter) << c.bsnr;
        EXPECT_EQ(dm->Tblarlista.fieldByName("Epreis").asFloat(), c.epreisAfter) << c.bsnr;
    }
    // the partial summary lists the corrected parts with each rule's running number
    EXPECT_EQ(partial(), (std::map<std::string, int64_t>{{"P-1", 1}, {"P-3", 1}, {"P-5", 2}}));
}

TEST_F(MasterTest, ANewReferencePartGetsARowInEverySheet) {
    reference(1, "R-1");
    const int64_t a = profile("Alfa");
    const int64_t b = profile("Béta");
    sheetRow(a, 1, "A-1");
    sheetRow(b, 1, "B-1");
    maintenance->FormActivate();
    maintenance->btnujClick("NINCS");
    store::Table& conv = dm->Tblprofil;
    for (const char* f : {"REHAU", "Megnevezes", "Nemet", "Szerb"}) {
        conv.fieldByName(f).setAsString("R-2");
    }
    conv.post();
    EXPECT_EQ(
        rowsOf("Profil.db"),
        (std::vector<std::string>{std::to_string(a) + "|1|A-1", std::to_string(a) + "|2|NINCS",
                                  std::to_string(b) + "|1|B-1", std::to_string(b) + "|2|NINCS"}));
    // a new row given up makes no rows later
    maintenance->btnujClick("*");
    conv.cancel();
    EXPECT_FALSE(dm->Ujsor);
    // deleting it asks, then takes its rows out of every sheet
    conv.last();
    messages.answerNo();
    EXPECT_FALSE(maintenance->BtnalktorolClick());
    messages.answerYes();
    EXPECT_TRUE(maintenance->BtnalktorolClick());
    EXPECT_EQ(rowsOf("Profil.db"), (std::vector<std::string>{std::to_string(a) + "|1|A-1",
                                                             std::to_string(b) + "|1|B-1"}));
    EXPECT_EQ(rowsOf("converter.DB").size(), 1u);
}
