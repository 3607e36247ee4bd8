// The floppy transfer through the transfer folder: the round trip of the three working lists,
// an empty or missing folder, and a folder holding something that is no table.
#include "orders/transfer.h"
#include "orders_fixture.h"

#include <fstream>

namespace orderstest {
namespace {

using orders::Transfer;

class TransferTest : public OrdersTest {
protected:
    void SetUp() override {
        OrdersTest::SetUp();
        folder = dir / "atvitel";
        fs::create_directories(folder);
        fill(dm->Tblreszossz, {{"P1", 4}, {"P3", 1}});
        fill(dm->tblkigyujt, {{"P2", 6}, {"P4", 2}});
        add(dm->tblnaplo, {{"Tpus", "Bukó-nyíló ablak"}, {"Szel", 800}, {"Mag", 1200}});
    }
    Transfer::Outcome run(bool out) {
        shown();
        Transfer t(*dm, messages);
        t.progress = [this](int done, int total) { steps.emplace_back(done, total); };
        return t.run(out, folder);
    }
    std::vector<std::string> logTypes() {
        std::vector<std::string> out;
        store::openIfClosed(dm->tblnaplo);
        for (dm->tblnaplo.first(); !dm->tblnaplo.eof(); dm->tblnaplo.next()) {
            out.push_back(dm->tblnaplo.fieldByName("Tpus").asString());
        }
        return out;
    }

    fs::path folder;
    std::vector<std::pair<int, int>> steps;
};

TEST_F(TransferTest, CopyOutAndReadBackReproducesTheLists) {
    EXPECT_EQ(run(true), Transfer::Outcome::Done);
    EXPECT_TRUE(shown().empty());
    for (const char* f : {"reszosszesit.db", "osszesit.db", "naplo.db"}) {
        EXPECT_TRUE(fs::is_regular_file(folder / f)) << f;
    }
    EXPECT_EQ(steps.back(), (std::pair<int, int>{3, 3}));
    EXPECT_TRUE(dm->Tblreszossz.active() && dm->tblkigyujt.active() && dm->tblnaplo.active());

    // the lists of "another workstation": changed after the copy, then read in
    fill(dm->Tblreszossz, {{"P2", 9}});
    dm->tblkigyujt.emptyTable();
    dm->tblnaplo.emptyTable();
    EXPECT_EQ(run(false), Transfer::Outcome::Done);
    EXPECT_EQ(quantities(dm->Tblreszossz), (Quantities{{"P1", 4}, {"P3", 1}}));
    EXPECT_EQ(quantities(dm->tblkigyujt), (Quantities{{"P2", 6}, {"P4", 2}}));
    EXPECT_EQ(logTypes(), std::vector<std::string>{"Bukó-nyíló ablak"});
    // and the rows are priced as before
    ASSERT_TRUE(dm->tblkigyujt.locate("BSNR", store::Value("P2")));
    EXPECT_EQ(dm->tblkigyujt.fieldByName("ar").asFloat(), 2 * 6 * 1.5);
}

TEST_F(TransferTest, EmptyOrMissingFolderLeavesTheListsAlone) {
    // nothing to read in: the copy error once, after every file was tried
    EXPECT_EQ(run(false), Transfer::Outcome::CopyFailed);
    EXPECT_EQ(shown(), std::vector<std::string>{orders::kCopyError});
    EXPECT_EQ(steps.back(), (std::pair<int, int>{3, 3}));
    EXPECT_EQ(quantities(dm->tblkigyujt), (Quantities{{"P2", 6}, {"P4", 2}}));

    fs::remove_all(folder);
    for (bool out : {true, false}) {
        EXPECT_EQ(run(out), Transfer::Outcome::FolderMissing);
        const auto said = shown();
        ASSERT_EQ(said.size(), 1u);
        EXPECT_EQ(said[0].rfind("Az átviteli mappa nem található:\r" + folder.string(), 0), 0u)
            << said[0];
        EXPECT_TRUE(dm->tblkigyujt.active());
        EXPECT_EQ(quantities(dm->Tblreszossz), (Quantities{{"P1", 4}, {"P3", 1}}));
    }
    EXPECT_FALSE(fs::exists(folder));
    // the default folder is made when copying out
    Transfer t(*dm, messages);
    EXPECT_EQ(t.run(true, folder, true), Transfer::Outcome::Done);
    EXPECT_TRUE(fs::is_regular_file(folder / "osszesit.db"));
    EXPECT_EQ(orders::transferFolder("/media/floppy"), fs::path("/media/floppy"));
    EXPECT_EQ(orders::transferFolder("").filename(), "dirurar-atvitel");
}

TEST_F(TransferTest, WhatIsNoTableIsNotTakenIn) {
    ASSERT_EQ(run(true), Transfer::Outcome::Done);
    {
        std::ofstream broken(folder / "osszesit.db", std::ios::binary | std::ios::trunc);
        broken << "this is no table at all";
    }
    fill(dm->tblkigyujt, {{"P3", 8}});
    EXPECT_EQ(run(false), Transfer::Outcome::Failed);
    EXPECT_EQ(shown(), std::vector<std::string>{orders::kTransferError});
    // the lists that were there are back and open
    EXPECT_EQ(quantities(dm->tblkigyujt), (Quantities{{"P3", 8}}));
    EXPECT_EQ(quantities(dm->Tblreszossz), (Quantities{{"P1", 4}, {"P3", 1}}));
}

} // namespace
} // namespace orderstest
