// Backup, restore and the summary repair on an installation whose data tables are on the
// server: the backup is a folder of table files any seat can read, the restore brings the rows
// back onto the server as a whole set or not at all, and the repair puts the pristine tables
// onto the server.
#include "app/core/backup.h"
#include "store/table_place.h"
#include "tests/server/server_fixture.h"

#include <map>

using namespace app;
using namespace servertest;

namespace {

class ServerBackupTest : public ServerInstallation {
protected:
    void fillData(store::Session& files) override {
        fill(files, "diploma", "vevo.db", {"Vevokod", "Vevonev", "Varos"},
             {{"V001", "Ablakos Kft.", "Budapest"}, {"V002", "Ajtó és Társa", "Győr"}});
        fill(files, "diploma", "Rkapcs.db", {"Vevokod"}, {{"V001"}, {"V002"}});
        fill(files, "diploma", "rendeles.db", {"Rszam", "BSNR", "Darab"},
             {{"1", "K100", "4"}, {"2", "K200", "2"}, {"2", "Z9", "1"}});
        fill(files, "diploma", "keszlet.DB", {"Bsnr", "Darab"}, {{"K100", "40"}, {"Z9", "7"}});
        // a companion file the server has no use for
        fill(files, "diploma", "filenev.db", {"filenev"},
             {{" vevo.db"}, {"Rkapcs.db"}, {"rendeles.db"}, {"keszlet.DB"}, {"vevo.PX"}});
    }

    static constexpr const char* kTables[] = {"vevo.db", "Rkapcs.db", "rendeles.db", "keszlet.DB"};

    std::map<std::string, Rows> onServer() {
        std::map<std::string, Rows> all;
        for (const char* t : kTables) {
            all[t] = rowsOf(session, table(t));
        }
        return all;
    }
    // The table files of a folder, read by a session that knows no server.
    std::map<std::string, Rows> filesIn(const fs::path& folder) {
        store::Session plain;
        std::map<std::string, Rows> all;
        for (const char* t : kTables) {
            all[t] = rowsOf(plain, folder / t);
        }
        return all;
    }

    void openHandles() {
        for (store::Table* t :
             {&dm->Tblvevo, &dm->tblrkapcs, &dm->Tblmkapcs, &dm->Tblrendel, &dm->Tblkeszlet}) {
            t->open();
        }
        ASSERT_TRUE(dm->Tblvevo.locate("Vevokod", store::Value("V002")));
    }

    void work() {
        dm->Tblkeszlet.first();
        dm->Tblkeszlet.edit();
        dm->Tblkeszlet.fieldByName("Darab").setAsInteger(1);
        dm->Tblkeszlet.post();
        dm->Tblvevo.append();
        dm->Tblvevo.fieldByName("Vevokod").setAsString("V004");
        dm->Tblvevo.fieldByName("Vevonev").setAsString("Új vevő");
        dm->Tblvevo.post();
        ASSERT_TRUE(dm->Tblvevo.locate("Vevokod", store::Value("V002")));
    }

    fs::path rendel() const { return dir / "rendel"; }

    // Nothing but the installation's own files in a folder: no temporary copy left behind.
    void expectNoLeftovers(const fs::path& folder) {
        for (const auto& e : fs::directory_iterator(folder)) {
            const std::string n = e.path().filename().string();
            EXPECT_EQ(n.find('~'), std::string::npos) << n << " left behind";
        }
    }
};

} // namespace

TEST_F(ServerBackupTest, BackupIsAFolderOfTableFilesAndRestoreBringsTheRowsBackOntoTheServer) {
    openHandles();
    const auto saved = onServer();
    ASSERT_EQ(saved.at("rendeles.db").size(), 3U);

    messages.answerYes();
    ASSERT_TRUE(Ment1Click(*dm, messages, values));
    EXPECT_EQ(messages.count(), 1U) << ::testing::PrintToString(messages.texts());
    EXPECT_EQ(filesIn(rendel()), saved);
    EXPECT_FALSE(fs::exists(rendel() / "vevo.PX")) << "companion files stay as they are";
    EXPECT_EQ(dm->Tblvevo.fieldByName("Vevokod").asString(), "V002");
    expectNoLeftovers(rendel());

    work();
    const auto worked = onServer();
    ASSERT_NE(worked, saved);

    messages.answerYes();
    ASSERT_TRUE(KszletRendels1Click(*dm, messages, values));
    EXPECT_EQ(onServer(), saved);
    EXPECT_EQ(dm->Tblvevo.recordCount(), 2) << "the handles see the restored rows";
    EXPECT_EQ(dm->Tblvevo.fieldByName("Vevokod").asString(), "V002");
    // the replaced tables are kept as table files, and a restore from them undoes it
    EXPECT_EQ(filesIn(keptAsideFolder(values.folders)), worked);
    ASSERT_TRUE(Mentesmasolas(*dm, messages, values, CopyDirection::FromBackup,
                              keptAsideFolder(values.folders)));
    EXPECT_EQ(onServer(), worked);
    EXPECT_EQ(dm->Tblvevo.recordCount(), 3);
    EXPECT_EQ(filesIn(rendel()), saved) << "the backup itself is not touched by a restore";
    EXPECT_EQ(messages.count(), 2U) << ::testing::PrintToString(messages.texts());
    expectNoLeftovers(data());
    for (const auto& e : fs::directory_iterator(data())) {
        if (store::lowerAscii(e.path().extension().string()) == ".db") {
            EXPECT_TRUE(session.isDeskTable(e.path().filename().string()))
                << "only a desk's own tables are files in its data folder: " << e.path();
        }
    }

    // the order numbers go on after the restored ones
    dm->tblrkapcs.append();
    dm->tblrkapcs.fieldByName("Vevokod").setAsString("V001");
    dm->tblrkapcs.post();
    EXPECT_GE(dm->tblrkapcs.fieldByName("Rszam").asInteger(), 3);
}

TEST_F(ServerBackupTest, RestoreFailingHalfWayLeavesTheServerTablesAsTheyWere) {
    openHandles();
    ASSERT_TRUE(Mentesmasolas(*dm, messages, values, CopyDirection::ToBackup));
    work();
    const auto worked = onServer();

    // the customers come back whole, the order lines are no table: nothing may change
    std::ofstream(rendel() / "rendeles.db", std::ios::trunc) << "nem tábla";
    EXPECT_FALSE(Mentesmasolas(*dm, messages, values, CopyDirection::FromBackup));
    ASSERT_EQ(messages.count(), 1U);
    EXPECT_EQ(messages.texts()[0].rfind("A visszaállítás nem sikerült!", 0), 0U)
        << messages.texts()[0];
    EXPECT_NE(messages.texts()[0].find("rendeles.db"), std::string::npos);
    EXPECT_NE(messages.texts()[0].find("Az adatok változatlanok maradtak."), std::string::npos);
    EXPECT_EQ(onServer(), worked);
    EXPECT_TRUE(dm->Tblvevo.active()) << "the handles are open again";
    EXPECT_EQ(dm->Tblvevo.recordCount(), 3);
    EXPECT_EQ(dm->Tblvevo.fieldByName("Vevokod").asString(), "V002");
}

TEST_F(ServerBackupTest, RestoreRefusesATableAnotherSeatHolds) {
    openHandles();
    ASSERT_TRUE(Mentesmasolas(*dm, messages, values, CopyDirection::ToBackup));
    work();
    const auto worked = onServer();
    {
        // another seat (its own connection) shows the customers
        store::Session seat;
        seat.loadAliases(dir / "aliases.ini");
        store::Table other(seat);
        other.setAlias("diploma");
        other.setTableName("vevo.db");
        other.open();
        EXPECT_FALSE(Mentesmasolas(*dm, messages, values, CopyDirection::FromBackup));
        ASSERT_EQ(messages.count(), 1U);
        EXPECT_NE(messages.texts()[0].find("A táblát egy másik program használja."),
                  std::string::npos)
            << messages.texts()[0];
        other.close();
    }
    EXPECT_EQ(onServer(), worked);
    messages.clear();
    EXPECT_TRUE(Mentesmasolas(*dm, messages, values, CopyDirection::FromBackup))
        << ::testing::PrintToString(messages.texts());
    EXPECT_NE(onServer(), worked);
}

TEST_F(ServerBackupTest, ServerOutOfReachIsAMessageAndNoBackup) {
    store::Session away;
    std::ofstream(dir / "tavoli.ini")
        << "diploma=postgresql:///nincs?host=" << (dir / "nincs-szerver").string()
        << "&schema=adatok\ndata=postgresql:///nincs?host=" << (dir / "nincs-szerver").string()
        << "&schema=adatok\n";
    away.loadAliases(dir / "tavoli.ini");
    store::TDM awayDm(away);
    store::ProgramValues awayValues;
    awayValues.folders = store::deriveFolders(away);
    // the backup set's own table cannot be read: told, nothing written
    EXPECT_FALSE(Mentesmasolas(awayDm, messages, awayValues, CopyDirection::ToBackup));
    EXPECT_EQ(messages.count(), 1U);
    messages.clear();
    EXPECT_FALSE(Mentesmasolas(awayDm, messages, awayValues, CopyDirection::FromBackup));
    EXPECT_EQ(messages.count(), 1U);
    EXPECT_FALSE(fs::exists(rendel() / "vevo.db"));
}

// The summaries and the log are the desk's own: repaired as table files of its data folder.
TEST_F(ServerBackupTest, RepairPutsThePristineTablesIntoTheDesksFolder) {
    for (store::Table* t : {&dm->Tblreszossz, &dm->tblkigyujt, &dm->tblnaplo}) {
        t->open();
    }
    dm->tblkigyujt.append();
    dm->tblkigyujt.fieldByName("BSNR").setAsString("K100");
    dm->tblkigyujt.post();
    dm->tblnaplo.append();
    dm->tblnaplo.fieldByName("Tpus").setAsString("Bukó-nyíló");
    dm->tblnaplo.post();
    // one pristine copy is missing: that table is made from its layout
    fs::remove(dir / "ment" / "naplo.db");

    Osszesitojavitas(*dm, messages, values.folders);
    EXPECT_EQ(messages.count(), 0U) << ::testing::PrintToString(messages.texts());
    for (store::Table* t : {&dm->Tblreszossz, &dm->tblkigyujt, &dm->tblnaplo}) {
        ASSERT_TRUE(t->active()) << t->name();
        EXPECT_TRUE(t->isEmpty()) << t->name();
        EXPECT_EQ(fs::path(t->filePath()).parent_path(), data()) << t->filePath();
    }
    for (store::Table* t : {&dm->Tblreszossz, &dm->tblkigyujt}) {
        const store::IndexDef* key = t->schema().primaryIndex();
        ASSERT_NE(key, nullptr) << t->name();
        EXPECT_EQ(key->name, "bsnrindex");
    }
    EXPECT_TRUE(rowsOf(session, table("osszesit.db")).empty()) << "another seat sees it empty";
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        EXPECT_EQ(e.path().string().find("postgresql"), std::string::npos) << e.path();
    }
}

// Another desk's working lists are its own: one desk's repair leaves them alone.
TEST_F(ServerBackupTest, RepairOfOneDeskLeavesAnotherDesksListsAlone) {
    const fs::path desk2 = dir.string() + "-asztal2";
    fs::copy(dir, desk2, fs::copy_options::recursive);
    store::Session seat;
    seat.loadAliases(desk2 / "aliases.ini");
    store::catalogue::declareDeskTables(seat);
    fill(seat, "diploma", "osszesit.db", {"BSNR", "Darab"}, {{"K100", "3"}});
    store::Table other(seat);
    other.setAlias("diploma");
    other.setTableName("osszesit.db");
    other.setExclusive(true);
    other.open();

    Osszesitojavitas(*dm, messages, values.folders);
    EXPECT_EQ(messages.count(), 0U) << ::testing::PrintToString(messages.texts());
    EXPECT_EQ(other.recordCount(), 1);
    EXPECT_TRUE(dm->tblkigyujt.active() && dm->tblkigyujt.isEmpty());
    other.close();
    EXPECT_EQ(rowsOf(seat, seat.resolveTable("diploma", "osszesit.db")).size(), 1U);
    std::error_code ec;
    fs::remove_all(desk2, ec);
}
