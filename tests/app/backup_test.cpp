// Backup, restore and the summary repair on a small installation: the customers, order headers,
// order lines and stock copied to "rendel" and back as a whole set, the questions by language,
// a backup and a restore that fail half-way, and the summaries rebuilt from "ment".
#include "app/core/backup.h"
#include "tests/app/app_fixture.h"

using namespace app;
namespace fs = std::filesystem;
using apptest::bytes;
using apptest::Rows;

namespace {

// The fixture fills the customers, order headers, order lines and stock of the data folder. It
// also fills filenev.db, the list of files a backup copies. userData snapshots those four tables
// as a map from file name to rows, so a whole set is compared with one ==.
class BackupTest : public apptest::SmallInstallation {
protected:
    void SetUp() override {
        SmallInstallation::SetUp();
        fill("vevo.db", {"Vevokod", "Vevonev", "Varos"},
             {{"V001", "Ablakos Kft.", "Budapest"},
              {"V002", "Ajtó és Társa", "Győr"},
              {"V003", "Nyílászáró Bt.", "Pécs"}});
        fill("Rkapcs.db", {"Vevokod"}, {{"V001"}, {"V002"}, {"V002"}}); // Rszam 1, 2, 3
        // Four order lines over three orders: order 1 has two lines.
        fill("rendeles.db", {"Rszam", "BSNR", "Darab"},
             {{"1", "K100", "4"}, {"1", "K200", "2"}, {"2", "K100", "10"}, {"3", "Z9", "1"}});
        // The upper-case extension checks that table names are matched without regard to case.
        fill("keszlet.DB", {"Bsnr", "Darab"}, {{"K100", "40"}, {"K200", "0"}, {"Z9", "7"}});
        // blanks around a name, and a companion file this engine does not make
        fill("filenev.db", {"filenev"},
             {{"  vevo.db "}, {"Rkapcs.db"}, {"rendeles.db"}, {"keszlet.DB"}, {"vevo.PX"}});
    }

    std::map<std::string, Rows> userData(const fs::path& folder) {
        std::map<std::string, Rows> all;
        for (const char* t : {"vevo.db", "Rkapcs.db", "rendeles.db", "keszlet.DB"}) {
            all[t] = rows(folder / t);
        }
        return all;
    }

    // The handles as the running program holds them: open, on a row that is not the first.
    void openHandles() {
        // Tblmkapcs is opened too, although its rows are not part of userData.
        for (store::Table* t :
             {&dm->Tblvevo, &dm->tblrkapcs, &dm->Tblmkapcs, &dm->Tblrendel, &dm->Tblkeszlet}) {
            t->open();
        }
        ASSERT_TRUE(dm->Tblvevo.locate("Vevokod", store::Value("V002")));
        ASSERT_TRUE(dm->Tblkeszlet.locate("Bsnr", store::Value("Z9")));
    }

    // Changes the data as a day's work would.
    void work() {
        // The first stock row (K100, 40) becomes 1, and a fourth customer V004 is added. This is
        // why later counts are 3 after a restore and 4 after undoing it.
        dm->Tblkeszlet.first();
        dm->Tblkeszlet.edit();
        dm->Tblkeszlet.fieldByName("Darab").setAsInteger(1);
        dm->Tblkeszlet.post();
        dm->Tblvevo.append();
        dm->Tblvevo.fieldByName("Vevokod").setAsString("V004");
        dm->Tblvevo.fieldByName("Vevonev").setAsString("Új vevő");
        dm->Tblvevo.post();
        // Moves back to V002, so the handles are again off the first row.
        ASSERT_TRUE(dm->Tblvevo.locate("Vevokod", store::Value("V002")));
    }

    fs::path rendel() const { return dir / "rendel"; }
};

} // namespace

// The flow is a backup, a day's work, a restore, and then a restore from the kept-aside folder
// that undoes the first restore.
TEST_F(BackupTest, BackupAndRestoreBringBackCustomersOrdersAndStockRowByRow) {
    openHandles();
    const auto saved = userData(data());
    ASSERT_EQ(saved.at("rendeles.db").size(), 4U);

    // Ment1Click asks one question, so exactly one yes is queued.
    messages.answerYes();
    ASSERT_TRUE(Ment1Click(*dm, messages, values));
    EXPECT_EQ(messages.shown().size(), 1U) << "the question, nothing else";
    EXPECT_EQ(userData(rendel()), saved);
    // The list holds "  vevo.db " with blanks, and the copy in rendel has the trimmed name.
    // vevo.PX is on the list but not in the data folder, and nothing of that name appears.
    EXPECT_TRUE(fs::exists(rendel() / "vevo.db")) << "copied under the trimmed name";
    EXPECT_FALSE(fs::exists(rendel() / "vevo.PX"));
    // the handles are open again on the rows they were on
    EXPECT_EQ(dm->Tblvevo.fieldByName("Vevokod").asString(), "V002");
    EXPECT_EQ(dm->Tblkeszlet.fieldByName("Bsnr").asString(), "Z9");
    EXPECT_TRUE(dm->Tblrendel.active());

    work();
    const auto worked = userData(data());
    // Ensures the work really changed the data, so that the restore compared below is not
    // trivially equal.
    ASSERT_NE(worked, saved);

    messages.answerYes();
    ASSERT_TRUE(KszletRendels1Click(*dm, messages, values));
    EXPECT_EQ(userData(data()), saved);
    EXPECT_EQ(dm->Tblvevo.recordCount(), 3) << "the handles see the restored rows";
    EXPECT_EQ(dm->Tblvevo.fieldByName("Vevokod").asString(), "V002");
    // the files the restore replaced are kept, and a restore from them undoes it
    EXPECT_EQ(userData(keptAsideFolder(values.folders)), worked);
    // Restoring from the kept-aside folder puts back the worked data with its fourth customer.
    ASSERT_TRUE(Mentesmasolas(*dm, messages, values, CopyDirection::FromBackup,
                              keptAsideFolder(values.folders)));
    EXPECT_EQ(userData(data()), worked);
    EXPECT_EQ(dm->Tblvevo.recordCount(), 4);
    EXPECT_EQ(userData(rendel()), saved) << "the backup itself is not touched by a restore";
    // Only the two yes/no questions were shown.
    EXPECT_EQ(messages.count(), 2U) << ::testing::PrintToString(messages.texts());
    // Temporary names carry a "~", as the ".uj~" suffix of copyTableAnywhere does, so any "~" name
    // here was left by an unfinished copy.
    for (const auto& e : fs::directory_iterator(data())) {
        const std::string n = e.path().filename().string();
        EXPECT_EQ(n.find('~'), std::string::npos) << n << " left behind";
    }
}

TEST_F(BackupTest, ClosingWithSavingOverwritesTheLastBackupWithoutAsking) {
    openHandles();
    ASSERT_TRUE(Mentesmasolas(*dm, messages, values, CopyDirection::ToBackup));
    work();
    ASSERT_TRUE(Mentesmasolas(*dm, messages, values, CopyDirection::ToBackup));
    EXPECT_EQ(userData(rendel()), userData(data()));
    EXPECT_EQ(messages.count(), 0U) << "ScriptedMessages would have thrown on a question";
}

// Every language index from 0 to 4 is tried, with a no queued for each of the three questions, so
// none of the three actions goes ahead. Indexes 0 to 3 give the same Hungarian texts, and index 4
// gives the English ones.
TEST_F(BackupTest, QuestionsFollowTheDocumentLanguageAndNoChangesNothing) {
    const std::string enBackup = "Last save overwrites!\rSure it overwrites?\r\rSaved  "
                                 "tables:\r           Customer master\r           Ordes\r    "
                                 "       Stock";
    const std::string huRestore = "Az elözö mentés visszaállítása!\rBiztosan "
                                  "visszaállítja?\r\rVisszaállított táblák:\r           Vevö "
                                  "törzs\r           Rendelések\r           Raktárkészlet";
    const std::string enRepair = "Summary tables in case of error message \rcan be recovered, "
                                 "but their contents are lost!\r\rPress the yes button to reset!";
    for (int lang = 0; lang <= 4; ++lang) {
        values.Nyelvindex = lang;
        messages.clear();
        for (int i = 0; i < 3; ++i) {
            messages.answerNo();
        }
        EXPECT_FALSE(Ment1Click(*dm, messages, values));
        EXPECT_FALSE(KszletRendels1Click(*dm, messages, values));
        EXPECT_FALSE(Filejavts1Click(*dm, messages, values));
        ASSERT_EQ(messages.count(), 3U);
        EXPECT_EQ(messages.texts()[0], backupQuestion(lang));
        EXPECT_EQ(messages.texts()[1], restoreQuestion(lang));
        EXPECT_EQ(messages.texts()[2], repairQuestion(lang));
        EXPECT_EQ(messages.texts()[0] == enBackup, lang == 4) << lang;
        EXPECT_EQ(messages.texts()[1] == huRestore, lang < 4) << lang;
        EXPECT_EQ(messages.texts()[2] == enRepair, lang == 4) << lang;
        EXPECT_EQ(messages.texts()[0].rfind("Az utolsó mentés felülíródik!", 0) == 0, lang < 4);
    }
    // After fifteen answers of no, the backup folder still has no customer table.
    EXPECT_FALSE(fs::exists(rendel() / "vevo.db")) << "No copies nothing";
}

TEST_F(BackupTest, BackupFailingHalfWayLeavesThePreviousBackupWhole) {
    openHandles();
    // The first backup succeeds and is snapshotted byte for byte, so any partial write by the
    // failing second backup would show.
    ASSERT_TRUE(Mentesmasolas(*dm, messages, values, CopyDirection::ToBackup));
    std::map<std::string, std::string> before;
    for (const auto& e : fs::directory_iterator(rendel())) {
        before[e.path().filename().string()] = bytes(e.path());
    }
    work();
    // a listed file that cannot be read, between the others
    fs::create_directories(data() / "jegyzet.txt");
    fill("filenev.db", {"filenev"}, {{"jegyzet.txt"}, {"zz_utolso.db"}});
    std::ofstream(data() / "zz_utolso.db") << "after the unreadable one";

    EXPECT_FALSE(Mentesmasolas(*dm, messages, values, CopyDirection::ToBackup));
    ASSERT_EQ(messages.count(), 1U);
    EXPECT_EQ(messages.texts()[0].rfind("A mentés nem sikerült!", 0), 0U);
    EXPECT_NE(messages.texts()[0].find("jegyzet.txt"), std::string::npos);
    EXPECT_NE(messages.texts()[0].find("Az előző mentés változatlan maradt."), std::string::npos);
    std::map<std::string, std::string> after;
    for (const auto& e : fs::directory_iterator(rendel())) {
        after[e.path().filename().string()] = bytes(e.path());
    }
    // The failed backup must leave rendel exactly as it was.
    EXPECT_EQ(after, before) << "nothing new, nothing half-written, no temporary file";
    EXPECT_TRUE(dm->Tblvevo.active()) << "the handles are open again";
    // The handles reopen on the worked data, which holds four customers.
    EXPECT_EQ(dm->Tblvevo.recordCount(), 4);

    // the same in English, and the same for a restore: the data stay as they are
    values.Nyelvindex = 4;
    messages.clear();
    const auto data_before = userData(data());
    // Restoring from the data folder itself meets the same unreadable jegyzet.txt, so it fails
    // with the English message and the data are unchanged.
    EXPECT_FALSE(Mentesmasolas(*dm, messages, values, CopyDirection::FromBackup, data()));
    ASSERT_EQ(messages.count(), 1U);
    EXPECT_EQ(messages.texts()[0].rfind("The restore failed!", 0), 0U);
    EXPECT_EQ(userData(data()), data_before);
}

TEST_F(BackupTest, RestoreRefusesTablesStillHeldAndTakesBackFilesThatAreNoTables) {
    openHandles();
    ASSERT_TRUE(Mentesmasolas(*dm, messages, values, CopyDirection::ToBackup));
    work();
    const auto worked = userData(data());

    // a window of the program still holds the stock
    {
        // A second handle on the stock table makes a restore refuse, and the message names
        // keszlet.DB.
        store::Table other(session);
        other.setAlias("diploma");
        other.setTableName("keszlet.DB");
        other.open();
        EXPECT_FALSE(Mentesmasolas(*dm, messages, values, CopyDirection::FromBackup));
        ASSERT_EQ(messages.count(), 1U);
        EXPECT_NE(messages.texts()[0].find("A táblát egy másik program használja."),
                  std::string::npos);
        EXPECT_NE(messages.texts()[0].find("keszlet.DB"), std::string::npos);
        other.close();
    }
    EXPECT_EQ(userData(data()), worked);

    // a backup whose customer file is no table: what it replaced comes back
    std::ofstream(rendel() / "vevo.db", std::ios::trunc) << "nem tábla";
    messages.clear();
    EXPECT_FALSE(Mentesmasolas(*dm, messages, values, CopyDirection::FromBackup));
    ASSERT_EQ(messages.count(), 1U);
    EXPECT_EQ(messages.texts()[0].rfind("A visszaállított táblák nem nyithatók meg:", 0), 0U);
    EXPECT_EQ(userData(data()), worked);
    EXPECT_TRUE(dm->Tblvevo.active());
    EXPECT_EQ(dm->Tblvevo.recordCount(), 4);
}

TEST_F(BackupTest, FileSetRefusesNamesOutsideItsFolder) {
    fs::create_directories(dir / "a");
    std::ofstream(dir / "a" / "x.db") << "x";
    // Each set lists a valid x.db before a bad name. The result names the bad file, and x.db is
    // not copied either, so the set is checked before anything is written.
    for (const char* bad : {"../x.db", "sub/x.db", "..", "C:x.db"}) {
        const auto f = copyFileSet(dir / "a", dir / "b", {"x.db", bad});
        ASSERT_TRUE(f.has_value()) << bad;
        EXPECT_EQ(f->file, bad);
        EXPECT_FALSE(fs::exists(dir / "b" / "x.db")) << "nothing of the set is copied";
    }
    SetCopy done;
    // An empty result means no name failed. X.DB and x.db count as one name, so only the first
    // spelling is copied, under that spelling. nincs.db does not exist and is reported as skipped.
    EXPECT_FALSE(copyFileSet(dir / "a", dir / "b", {"X.DB", "x.db", "nincs.db"}, {}, &done));
    EXPECT_EQ(done.copied, std::vector<std::string>{"X.DB"}) << "a name counts once";
    EXPECT_EQ(done.skipped, std::vector<std::string>{"nincs.db"});
    EXPECT_EQ(bytes(dir / "b" / "X.DB"), "x");
}

// Checks the summary repair. Three summary tables hold rows and are open, with the stock view,
// before the repair.
TEST_F(BackupTest, RepairLeavesThreeEmptyTablesKeyedByPartCode) {
    fill("reszosszesit.db", {"BSNR", "Darab"}, {{"K100", "2"}});
    fill("osszesit.db", {"BSNR", "Darab"}, {{"K100", "2"}, {"K200", "1"}});
    fill("naplo.db", {"Tpus"}, {{"Bukó-nyíló"}});
    for (store::Table* t : {&dm->Tblreszossz, &dm->tblkigyujt, &dm->tblnaplo, &dm->Tblkeszlet2}) {
        t->open();
    }
    // one pristine copy is missing: that table is made from its layout
    fs::remove(dir / "ment" / "naplo.db");

    messages.answerYes();
    ASSERT_TRUE(Filejavts1Click(*dm, messages, values));
    EXPECT_EQ(messages.count(), 1U) << ::testing::PrintToString(messages.texts());
    for (store::Table* t : {&dm->Tblreszossz, &dm->tblkigyujt, &dm->tblnaplo}) {
        ASSERT_TRUE(t->active()) << t->name();
        EXPECT_TRUE(t->isEmpty()) << t->name();
    }
    // Both summary tables come back keyed by bsnrindex on BSNR alone.
    for (store::Table* t : {&dm->Tblreszossz, &dm->tblkigyujt}) {
        const store::IndexDef* key = t->schema().primaryIndex();
        ASSERT_NE(key, nullptr) << t->name();
        EXPECT_EQ(key->name, "bsnrindex");
        EXPECT_EQ(key->fields, std::vector<std::string>{"BSNR"});
    }
    EXPECT_TRUE(dm->Tblkeszlet2.active()) << "the stock view is open again";
    EXPECT_TRUE(dm->Tblkeszlet2.isEmpty());
}
