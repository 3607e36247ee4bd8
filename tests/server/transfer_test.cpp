// The floppy transfer on an installation whose working lists are on the server: copied out as
// table files any workstation reads, read back onto the server, and a folder holding something
// that is no table changes nothing of it.
#include "orders/transfer.h"
#include "tests/server/server_fixture.h"

using namespace servertest;
using orders::Transfer;

namespace {

using Quantities = std::vector<std::pair<std::string, int>>;

class ServerTransferTest : public ServerInstallation {
protected:
    void SetUp() override {
        ServerInstallation::SetUp();
        folder = dir / "atvitel";
        fs::create_directories(folder);
        put(dm->Tblreszossz, {{"P1", 4}, {"P3", 1}});
        put(dm->tblkigyujt, {{"P2", 6}, {"P4", 2}});
        store::openIfClosed(dm->tblnaplo);
        dm->tblnaplo.append();
        dm->tblnaplo.fieldByName("Tpus").setAsString("Bukó-nyíló ablak");
        dm->tblnaplo.post();
    }
    void put(store::Table& t, const Quantities& rows) {
        store::openIfClosed(t);
        t.emptyTable();
        for (const auto& [bsnr, n] : rows) {
            t.append();
            t.fieldByName("BSNR").setAsString(bsnr);
            t.fieldByName("Darab").setAsInteger(n);
            t.post();
        }
    }
    static Quantities quantities(store::Session& s, const fs::path& table) {
        Quantities out;
        for (const auto& r : rowsOf(s, table)) {
            out.emplace_back(r.at(0), std::stoi(r.at(1)));
        }
        return out;
    }
    Transfer::Outcome run(bool out) {
        messages.clear();
        Transfer t(*dm, messages);
        t.progress = [this](int done, int total) { steps.emplace_back(done, total); };
        return t.run(out, folder);
    }

    fs::path folder;
    std::vector<std::pair<int, int>> steps;
};

} // namespace

TEST_F(ServerTransferTest, CopyOutGivesTableFilesAndReadingBackRestoresTheServerLists) {
    ASSERT_EQ(rowsOf(session, table("osszesit.db")).at(0).at(0), "P2") << "BSNR comes first";
    EXPECT_EQ(run(true), Transfer::Outcome::Done) << ::testing::PrintToString(messages.texts());
    EXPECT_EQ(messages.count(), 0U);
    EXPECT_EQ(steps.back(), (std::pair<int, int>{3, 3}));
    store::Session plain; // a workstation with table files only
    EXPECT_EQ(quantities(plain, folder / "reszosszesit.db"), (Quantities{{"P1", 4}, {"P3", 1}}));
    EXPECT_EQ(quantities(plain, folder / "osszesit.db"), (Quantities{{"P2", 6}, {"P4", 2}}));
    EXPECT_EQ(rowsOf(plain, folder / "naplo.db").size(), 1U);
    EXPECT_TRUE(dm->Tblreszossz.active() && dm->tblkigyujt.active() && dm->tblnaplo.active());

    // the lists changed after the copy, then read in from the folder
    put(dm->Tblreszossz, {{"P2", 9}});
    dm->tblkigyujt.emptyTable();
    dm->tblnaplo.emptyTable();
    EXPECT_EQ(run(false), Transfer::Outcome::Done) << ::testing::PrintToString(messages.texts());
    EXPECT_EQ(quantities(session, table("reszosszesit.db")), (Quantities{{"P1", 4}, {"P3", 1}}));
    EXPECT_EQ(quantities(session, table("osszesit.db")), (Quantities{{"P2", 6}, {"P4", 2}}));
    EXPECT_EQ(rowsOf(session, table("naplo.db")).size(), 1U);
    EXPECT_EQ(dm->tblkigyujt.recordCount(), 2) << "the handle is open on the rows read in";
    for (const auto& e : fs::directory_iterator(data())) {
        EXPECT_NE(e.path().extension(), ".db") << "nothing written into the data folder";
    }
}

TEST_F(ServerTransferTest, WhatIsNoTableOrMissingLeavesThatServerListAsItWas) {
    ASSERT_EQ(run(true), Transfer::Outcome::Done);
    std::ofstream(folder / "osszesit.db", std::ios::binary | std::ios::trunc) << "nem tábla";
    fs::remove(folder / "naplo.db");
    put(dm->tblkigyujt, {{"P3", 8}});
    put(dm->Tblreszossz, {{"P5", 5}});

    EXPECT_EQ(run(false), Transfer::Outcome::CopyFailed);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{orders::kCopyError});
    EXPECT_EQ(steps.back(), (std::pair<int, int>{3, 3})) << "every list is tried";
    EXPECT_EQ(quantities(session, table("osszesit.db")), (Quantities{{"P3", 8}}));
    EXPECT_EQ(rowsOf(session, table("naplo.db")).size(), 1U);
    EXPECT_EQ(quantities(session, table("reszosszesit.db")), (Quantities{{"P1", 4}, {"P3", 1}}))
        << "the whole table file is read in";
    EXPECT_TRUE(dm->tblkigyujt.active() && dm->tblnaplo.active());
}

TEST_F(ServerTransferTest, ReadingInWhileAnotherWorkstationShowsAListChangesNothing) {
    ASSERT_EQ(run(true), Transfer::Outcome::Done);
    put(dm->tblkigyujt, {{"P3", 8}});
    dm->tblnaplo.close(); // the log is another workstation's now
    store::Session seat;
    seat.loadAliases(dir / "aliases.ini");
    store::Table other(seat);
    other.setAlias("diploma");
    other.setTableName("naplo.db");
    other.open();

    EXPECT_EQ(run(false), Transfer::Outcome::Failed);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{orders::kTransferError});
    EXPECT_EQ(other.recordCount(), 1);
    other.close();
    EXPECT_EQ(quantities(session, table("osszesit.db")), (Quantities{{"P3", 8}}));
    EXPECT_TRUE(dm->tblkigyujt.active()) << "the lists are open again";
    EXPECT_EQ(rowsOf(session, table("naplo.db")).size(), 1U);
}
