// The tables copied in when missing (the templates of "import", the delivered discount groups)
// on an installation whose data tables are on the server, and the setup tool's refusal of a
// schema the program could not find its data folder by.
#include "store/engine/errors.h"
#include "store/table_place.h"
#include "tests/server/server_fixture.h"

using namespace servertest;

namespace {

class ServerTemplatesTest : public ServerInstallation {};

} // namespace

// The shared tables go onto the server, a desk's own (the discount groups of its loaded
// conditions and their staging copy) into its own folder as table files.
TEST_F(ServerTemplatesTest, MissingTablesAreCopiedInWhereTheyAreKeptAndPresentOnesLeftAlone) {
    dm.reset();
    const fs::path import = dir / "import";
    const fs::path preis = dir / "preis";
    {
        store::Session files;
        fill(files, "", (import / "fix.db").string(), {"bsnr", "Fpreis"}, {{"K1", "9"}});
        files.createTable(preis / "rabat.db", store::catalogue::findTable("rabat.db")->schema);
        fill(files, "", (preis / "rabat.db").string(), {"PG", "Neve"}, {{"3", "Vasalat"}});
    }
    std::ofstream(import / "import.val") << "x";
    session.deleteTable(table("fix.db"));
    session.deleteTable(table("rabat.db"));
    session.deleteTable(table("rabatexc.db"));

    struct Case {
        fs::path fromFolder;
        const char* from;
        const char* to;
        bool copied;
    };
    const std::vector<Case> cases = {
        {import, "fix.db", "fix.db", true},         // a template onto the server
        {preis, "rabat.db", "rabat.db", true},      // a delivered table: the desk's own
        {data(), "rabat.db", "rabatexc.db", true},  // the desk's own, within its folder
        {import, "fix.db", "fix.db", false},        // there now: left alone
        {import, "import.db", "Import.DB", false},  // present on the server already
        {import, "nincs.db", "nincs.db", false},    // no source: nothing
        {import, "import.val", "import.val", true}, // a companion file: into the folder
    };
    for (const Case& c : cases) {
        EXPECT_EQ(store::copyTableIfMissing(session, c.fromFolder, c.from, data(), c.to), c.copied)
            << c.from << " -> " << c.to;
    }
    EXPECT_EQ(rowsOf(session, table("fix.db")), (Rows{{"K1", "9"}}));
    EXPECT_EQ(rowsOf(session, table("rabat.db")).at(0).at(0), "3");
    EXPECT_EQ(rowsOf(session, table("rabatexc.db")).at(0).at(0), "3");
    EXPECT_TRUE(fs::is_regular_file(data() / "import.val"));
    EXPECT_TRUE(store::isServerPlace(table("fix.db")));
    EXPECT_EQ(table("rabat.db").parent_path(), data());
    for (const auto& e : fs::directory_iterator(data())) {
        if (store::lowerAscii(e.path().extension().string()) == ".db") {
            EXPECT_TRUE(session.isDeskTable(e.path().filename().string()))
                << "only a desk's own tables are files in its data folder: " << e.path();
        }
    }
}

// The first desk puts its tables onto the server; a later desk finds them there and joins:
// nothing of its own demo data is copied over the workshop's, and it keeps only its own
// working tables as files.
TEST(ServerSetup, ALaterDeskJoinsTheWorkshopsTablesAndKeepsOnlyItsOwn) {
    ASSERT_NE(cluster(), nullptr);
    ASSERT_TRUE(cluster()->running()) << cluster()->error();
    const std::string server = freshDatabase();
    std::vector<fs::path> desks;
    for (const char* customer : {"V1", "V2"}) {
        const fs::path root = freshFolder("srvdesk");
        std::ofstream(root / "aliases.ini") << "diploma=adatok\ndata=adatok\n";
        fs::create_directories(root / "adatok");
        store::Session files;
        for (const char* t : {"vevo.db", "osszesit.db"}) {
            files.createTable(root / "adatok" / t, store::catalogue::findTable(t)->schema);
        }
        fill(files, "", (root / "adatok" / "vevo.db").string(), {"Vevokod", "Vevonev"},
             {{customer, "Ablakos"}});
        bool joined = true;
        setup::moveDataToServer(root, server, &joined);
        EXPECT_EQ(joined, customer != std::string("V1")) << customer;
        EXPECT_FALSE(fs::exists(root / "adatok" / "vevo.db"));
        EXPECT_TRUE(fs::exists(root / "adatok" / "osszesit.db")) << "the desk's own stays";
        desks.push_back(root);
    }
    for (const fs::path& root : desks) {
        store::Session desk;
        desk.loadAliases(root / "aliases.ini");
        const Rows rows = rowsOf(desk, desk.resolveTable("data", "vevo.db"));
        ASSERT_EQ(rows.size(), 1U) << root;
        EXPECT_EQ(rows[0][0], "V1") << "the first desk's data are the workshop's";
        fs::remove_all(root);
    }
}

TEST(ServerSetup, ASchemaOtherThanTheDataFoldersIsRefusedBeforeAnythingChanges) {
    ASSERT_NE(cluster(), nullptr);
    ASSERT_TRUE(cluster()->running()) << cluster()->error();
    const fs::path root = freshFolder("srvsetup");
    std::ofstream(root / "aliases.ini") << "diploma=adatok\ndata=adatok\n";
    fs::create_directories(root / "adatok");
    store::Session().createTable(root / "adatok" / "vevo.db",
                                 store::catalogue::findTable("vevo.db")->schema);
    EXPECT_THROW(setup::moveDataToServer(root, freshDatabase() + "&schema=muhely"),
                 store::EngineError);
    std::ifstream ini(root / "aliases.ini");
    const std::string aliases((std::istreambuf_iterator<char>(ini)), {});
    EXPECT_EQ(aliases, "diploma=adatok\ndata=adatok\n");
    EXPECT_TRUE(fs::exists(root / "adatok" / "vevo.db"));
    fs::remove_all(root);
}
