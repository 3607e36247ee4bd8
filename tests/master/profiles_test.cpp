// The profile data sheets and the profile change: loading a sheet into the reference table,
// converting the order summary and the partial summary, the materials' profiles, creating,
// copying, deleting and importing sheets, and the where-used search.
#include "master_fixture.h"

using mastertest::MasterTest;
using store::Value;

namespace {

class ProfilesTest : public MasterTest {
protected:
    void SetUp() override {
        MasterTest::SetUp();
        // the reference table and two profiles: the reference one and "Alfa"
        reference(1, "R-1");
        reference(2, "R-2");
        reference(3, "R-3");
        rehau = profile("Rehau 730");
        alfa = profile("Alfa");
        for (int i = 1; i <= 3; ++i) {
            sheetRow(rehau, i, ("R-" + std::to_string(i)).c_str());
        }
        sheetRow(alfa, 1, "A-1");
        sheetRow(alfa, 2, "R-2"); // the same part as the reference
        sheetRow(alfa, 3, "*");   // not filled in yet
        registry = std::make_unique<store::Registry>(dir / "registry.ini");
        registry->openKey("\\vekkor", true);
        registry->writeInteger("profil", static_cast<int32_t>(rehau));
    }
    std::map<std::string, std::string> actuals() {
        std::map<std::string, std::string> out;
        store::Table t(session, "conv");
        t.setAlias("diploma");
        t.setTableName("converter.DB");
        t.open();
        for (t.first(); !t.eof(); t.next()) {
            out[t.fieldByName("REHAU").asString()] = t.fieldByName("ACTUAL").asString();
        }
        t.close();
        return out;
    }
    calc::ProfileChange change() { return calc::ProfileChange(*dm, *rules, messages); }

    int64_t rehau = 0, alfa = 0;
    std::unique_ptr<store::Registry> registry;
};

} // namespace

TEST_F(ProfilesTest, TheOrderSummaryIsConvertedToTheChosenProfile) {
    // the reference part (2) and the profile's own part (3) end in one row of 5
    add(dm->tblkigyujt, {{"BSNR", "R-1"}, {"Darab", 2}});
    add(dm->tblkigyujt, {{"BSNR", "A-1"}, {"Darab", 3}});
    add(dm->tblkigyujt, {{"BSNR", "R-2"}, {"Darab", 4}});
    add(dm->tblkigyujt, {{"BSNR", "R-3"}, {"Darab", 1}});
    add(dm->Tblreszossz, {{"BSNR", "R-1"}, {"Darab", 7}});
    auto c = change();
    c.collection = collection.get();
    c.Kigyujtesbol = true;
    c.prepare();
    c.activate();
    c.choose(alfa);
    c.Valtas(2, registry.get());
    EXPECT_EQ(registry->readInteger("profil"), alfa);
    EXPECT_EQ(actuals(),
              (std::map<std::string, std::string>{{"R-1", "A-1"}, {"R-2", "R-2"}, {"R-3", "*"}}));
    EXPECT_TRUE(collection->Profilvaltva);
    // R-2 is the same part in both, R-3 has no part on the sheet yet: both stay
    EXPECT_EQ(order(), (std::map<std::string, int64_t>{{"A-1", 5}, {"R-2", 4}, {"R-3", 1}}));
    EXPECT_EQ(partial(), (std::map<std::string, int64_t>{{"R-1", 7}}));
    EXPECT_FALSE(dm->Tbltarol.fieldByName("Konv").asBoolean());
    EXPECT_EQ(c.valtasTag, 0);

    // back to the reference profile: its sheet is loaded again and swaps nothing, so the
    // converted list keeps the parts it has
    c.choose(rehau);
    c.Valtas(2, registry.get());
    EXPECT_EQ(actuals(),
              (std::map<std::string, std::string>{{"R-1", "R-1"}, {"R-2", "R-2"}, {"R-3", "R-3"}}));
    EXPECT_EQ(order(), (std::map<std::string, int64_t>{{"A-1", 5}, {"R-2", 4}, {"R-3", 1}}));
    // the partial summary the same way, once "Alfa" is loaded again
    c.choose(alfa);
    c.Valtas(1, registry.get());
    EXPECT_EQ(partial(), (std::map<std::string, int64_t>{{"A-1", 7}}));
    EXPECT_FALSE(dm->Tbltarol.fieldByName("KR").asBoolean());
    c.close();
    EXPECT_TRUE(messages.texts().empty());

    // "&Mégsem" leaves no profile chosen
    c.Megsem();
    EXPECT_EQ(dm->Tbltarol.fieldByName("Profil").asInteger(), 0);
}

TEST_F(ProfilesTest, TheWoodProfilesAndAChangeOfMaterial) {
    // profiles 62 to 65 are the wooden ones; numbers are never handed out twice, so the ones
    // below are taken and given back
    store::Table names(session, "n");
    names.setAlias("diploma");
    names.setTableName("profilnev.DB");
    names.open();
    for (int64_t n = 0; n < 63;) {
        names.append();
        names.fieldByName("Nev").setAsString("Fa");
        names.post();
        n = names.fieldByName("Sorsz").asInteger();
        if (n < 62) {
            names.deleteRecord();
        } else {
            names.edit();
            names.fieldByName("Nev").setAsString("Fa " + std::to_string(n));
            names.post();
        }
    }
    names.close();
    setTarolo("Profil", Value(alfa));
    auto c = change();
    auto offeredNumbers = [&] {
        std::vector<int64_t> out;
        for (const auto& [n, name] : c.offered()) {
            out.push_back(n);
        }
        return out;
    };
    // plastic at the first opening: the profile stays
    c.prepare();
    EXPECT_EQ(offeredNumbers(), (std::vector<int64_t>{alfa, rehau}));
    EXPECT_EQ(dm->Tbltarol.fieldByName("Profil").asInteger(), alfa);
    c.valtasTag = 0;
    // wood: only its profiles, and the first of them becomes the current one, to be loaded
    c.Anyagindex = 1;
    c.prepare();
    EXPECT_EQ(offeredNumbers(), (std::vector<int64_t>{62, 63}));
    EXPECT_EQ(dm->Tbltarol.fieldByName("Profil").asInteger(), 62);
    EXPECT_EQ(c.valtasTag, 1);
    // the same material again keeps the choice
    c.choose(63);
    dm->Tbltarol.post();
    c.prepare();
    EXPECT_EQ(dm->Tbltarol.fieldByName("Profil").asInteger(), 63);
    // closing offers the names as before
    const bool before = dm->Tblprofineve.filtered();
    c.close();
    EXPECT_EQ(dm->Tblprofineve.filtered(), before);
}

TEST_F(ProfilesTest, LoadingPairsTheRowsByPositionAndReportsAMismatch) {
    // a sheet with fewer rows leaves the other reference rows as they were
    const int64_t rovid = profile("Rövid");
    sheetRow(rovid, 1, "S-1");
    setTarolo("Profil", Value(rovid));
    EXPECT_TRUE(calc::loadProfileSheet(*dm, messages));
    EXPECT_EQ(actuals(),
              (std::map<std::string, std::string>{{"R-1", "S-1"}, {"R-2", "R-2"}, {"R-3", "R-3"}}));
    EXPECT_TRUE(messages.texts().empty());
    // a sheet whose row numbers do not match is reported row by row and still copied
    const int64_t elcsuszott = profile("Elcsúszott");
    sheetRow(elcsuszott, 2, "E-2");
    sheetRow(elcsuszott, 3, "E-3");
    setTarolo("Profil", Value(elcsuszott));
    EXPECT_TRUE(calc::loadProfileSheet(*dm, messages));
    EXPECT_EQ(shown(), (std::vector<std::string>{calc::kSheetMismatch, calc::kSheetMismatch}));
    EXPECT_EQ(actuals(),
              (std::map<std::string, std::string>{{"R-1", "E-2"}, {"R-2", "E-3"}, {"R-3", "R-3"}}));
    // the reload after the sheets were edited takes the stored profile
    EXPECT_TRUE(calc::reloadStoredProfile(*dm, messages, registry.get()));
    EXPECT_EQ(dm->Tbltarol.fieldByName("Profil").asInteger(), rehau);
    EXPECT_EQ(actuals(),
              (std::map<std::string, std::string>{{"R-1", "R-1"}, {"R-2", "R-2"}, {"R-3", "R-3"}}));
    EXPECT_TRUE(dm->tblprofildat.active());
    // no stored profile: the loading fails with its message
    registry->deleteValue("profil");
    EXPECT_FALSE(calc::reloadStoredProfile(*dm, messages, registry.get()));
    EXPECT_EQ(shown(), std::vector<std::string>{calc::kProfileLoadFailed});
}

TEST_F(ProfilesTest, SheetsAreCreatedCopiedAndDeleted) {
    calc::ProfileSheets sheets(*dm, messages);
    sheets.open();
    EXPECT_EQ(sheets.currentProfile(), 1);
    EXPECT_TRUE(messages.texts().empty());
    // a new profile: one row per reference row, every part "*", and it is the current one
    EXPECT_EQ(sheets.createProfile("  "), std::nullopt);
    const auto beta = sheets.createProfile("Béta");
    ASSERT_TRUE(beta);
    EXPECT_EQ(sheets.currentProfile(), *beta);
    const std::string b = std::to_string(*beta);
    auto sheetOf = [&](int64_t p) {
        std::vector<std::string> out;
        const std::string prefix = std::to_string(p) + "|";
        for (const auto& r : rowsOf("Profil.db")) {
            if (r.rfind(prefix, 0) == 0) {
                out.push_back(r.substr(prefix.size()));
            }
        }
        return out;
    };
    EXPECT_EQ(sheetOf(*beta), (std::vector<std::string>{"1|*", "2|*", "3|*"}));
    EXPECT_EQ(dm->tblprofildat.recordCount(), 3);

    // onto itself: refused, nothing changes
    EXPECT_FALSE(sheets.copyProfile(*beta, *beta));
    EXPECT_EQ(shown(), std::vector<std::string>{"A másolandó és cél\r profil megegyezik"});
    messages.answerCancel();
    EXPECT_FALSE(sheets.copyProfile(alfa, *beta));
    EXPECT_EQ(sheetOf(*beta), (std::vector<std::string>{"1|*", "2|*", "3|*"}));
    messages.answerOk();
    EXPECT_TRUE(sheets.copyProfile(alfa, *beta));
    EXPECT_EQ(sheetOf(*beta), (std::vector<std::string>{"1|A-1", "2|R-2", "3|*"}));
    messages.clear();

    // the part search writes the found part into the current row
    part("530612");
    addTo("arlista.db",
          {{"BSNR", "X-9"}, {"BSNR2", "X-9"}, {"ARTIKEL", "ZZ-100"}, {"BEZEICHN", "Zár"}});
    EXPECT_TRUE(sheets.searchArticle("ZZ"));
    EXPECT_EQ(sheets.foundPart(), "X-9");
    dm->tblprofildat.last();
    EXPECT_TRUE(sheets.insertFoundPart());
    dm->tblprofildat.post();
    EXPECT_EQ(sheetOf(*beta).back(), "3|X-9");
    // looking only, nothing is written
    sheets.Csakolvas = true;
    EXPECT_FALSE(sheets.insertFoundPart());
    sheets.Csakolvas = false;

    // deleting asks, then takes the sheet along; profile 1 is the current one again
    messages.answerNo();
    EXPECT_FALSE(sheets.deleteProfile(*beta));
    messages.answerYes();
    EXPECT_TRUE(sheets.deleteProfile(*beta));
    EXPECT_TRUE(sheetOf(*beta).empty());
    EXPECT_EQ(sheets.currentProfile(), 1);
    // the closing takes the stored profile
    sheets.close(registry.get());
    EXPECT_EQ(sheets.currentProfile(), rehau);
    (void)b;
}

TEST_F(ProfilesTest, TheSheetCountIsCheckedOnOpening) {
    // profile 1 is "Rehau 730" with three rows; a fourth reference row makes them differ
    reference(4, "R-4");
    calc::ProfileSheets sheets(*dm, messages);
    sheets.open();
    EXPECT_EQ(shown(), std::vector<std::string>{
                           "Proil betöltsi hiba!\rProfil record szám: 4\rReferencia tábla record "
                           "szám: 3"});
}

TEST_F(ProfilesTest, WhereIsAPartUsed) {
    part("A-1");
    part("R-2");
    part("P-9", 1, 1, 10, 1, "A-1"); // counted in the smaller unit under A-1
    part("N-0");
    calc::ProfileSheets sheets(*dm, messages);
    int blinks = 0;
    auto w = sheets.whereUsed(" A-1 ", [&] { ++blinks; });
    EXPECT_TRUE(w.found);
    EXPECT_EQ(w.lines, (std::vector<std::string>{
                           "A-1 -> A-1", "a következö profilokhoz használható!", "", "    Alfa"}));
    EXPECT_EQ(blinks, 2);
    EXPECT_EQ(sheets.whereUsed("R-2").lines.back(), "    Rehau 730");
    EXPECT_EQ(sheets.whereUsed("R-2").lines.size(), 6u); // both profiles and the reference
    EXPECT_EQ(sheets.whereUsed("P-9").lines.back(), "    Alfa");
    messages.clear();
    EXPECT_FALSE(sheets.whereUsed("N-0").found);
    EXPECT_EQ(shown(), std::vector<std::string>{"A megadott alkatrész nem profilfüggő\rvagy nem "
                                                "található a meglévő adatlapokon!"});
    EXPECT_TRUE(sheets.whereUsed("NINCS").lines.empty());
    EXPECT_EQ(shown(), std::vector<std::string>{"Megadott alkatrész nem létezik!  ->NINCS"});
}

TEST_F(ProfilesTest, TheSheetImportReplacesAllOrNothing) {
    calc::ProfileSheets sheets(*dm, messages);
    const auto before = rowsOf("Profil.db");
    // the second row repeats the first one's key: the sheets stay as they were
    importTable("Profil1.db", {{{"Ind", 1}, {"Sorsz", 1}, {"Bsnr", "U-1"}},
                               {{"Ind", 1}, {"Sorsz", 1}, {"Bsnr", "U-2"}}});
    EXPECT_FALSE(sheets.importSheets());
    EXPECT_EQ(shown(), std::vector<std::string>{"Hiba az inportálásban!"});
    EXPECT_EQ(rowsOf("Profil.db"), before);
    // a good one replaces them
    store::Table t(session, "p1");
    t.setAlias("diploma");
    t.setTableName("Profil1.db");
    t.open();
    t.last();
    t.edit();
    t.fieldByName("Sorsz").setAsInteger(2);
    t.post();
    t.close();
    EXPECT_TRUE(sheets.importSheets());
    EXPECT_EQ(shown(), std::vector<std::string>{master::kImportDone});
    EXPECT_EQ(rowsOf("Profil.db"), (std::vector<std::string>{"1|1|U-1", "1|2|U-2"}));
}
