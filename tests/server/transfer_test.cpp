// The floppy transfer on a desk of an installation whose tables are on the server: the working
// lists are the desk's own table files, copied out and read back as on a file installation,
// and the server's tables are not touched.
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

TEST_F(ServerTransferTest, TheDesksOwnListsGoOutAndComeBackAsTableFiles) {
    fill(session, "data", "vevo.db", {"Vevokod", "Vevonev"}, {{"V1", "Ablakos"}});
    const Rows customers = rowsOf(session, table("vevo.db"));
    for (const char* list : {"reszosszesit.db", "osszesit.db", "naplo.db"}) {
        EXPECT_EQ(table(list).parent_path(), data()) << list;
    }
    EXPECT_EQ(run(true), Transfer::Outcome::Done) << ::testing::PrintToString(messages.texts());
    EXPECT_EQ(messages.count(), 0U);
    store::Session plain; // a workstation with table files only
    EXPECT_EQ(quantities(plain, folder / "reszosszesit.db"), (Quantities{{"P1", 4}, {"P3", 1}}));
    EXPECT_EQ(quantities(plain, folder / "osszesit.db"), (Quantities{{"P2", 6}, {"P4", 2}}));
    EXPECT_EQ(rowsOf(plain, folder / "naplo.db").size(), 1U);

    // the lists changed after the copy, then read in from the folder
    put(dm->Tblreszossz, {{"P2", 9}});
    dm->tblkigyujt.emptyTable();
    dm->tblnaplo.emptyTable();
    EXPECT_EQ(run(false), Transfer::Outcome::Done) << ::testing::PrintToString(messages.texts());
    EXPECT_EQ(quantities(session, table("reszosszesit.db")), (Quantities{{"P1", 4}, {"P3", 1}}));
    EXPECT_EQ(quantities(session, table("osszesit.db")), (Quantities{{"P2", 6}, {"P4", 2}}));
    EXPECT_EQ(rowsOf(session, table("naplo.db")).size(), 1U);
    EXPECT_EQ(dm->tblkigyujt.recordCount(), 2) << "the handle is open on the rows read in";
    EXPECT_EQ(rowsOf(session, table("vevo.db")), customers) << "the server's tables untouched";
}
