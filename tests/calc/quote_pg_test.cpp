// The quoting tool on an installation whose data tables are on a PostgreSQL server (made by
// dirurar-setup --server from the demo data) gives what it gives on the table files.
#include "setup/demo.h"
#include "setup/server.h"
#include "store/catalogue/catalogue.h"
#include "store/engine/session.h"
#include "tests/store/pg_server.h"
#include "tools/calc/quote.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

testsupport::PgServer* server = nullptr;

class ServerEnvironment : public ::testing::Environment {
public:
    void SetUp() override { server = new testsupport::PgServer(); }
    void TearDown() override {
        delete server;
        server = nullptr;
    }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new ServerEnvironment);

std::string quoteOf(const fs::path& install, std::vector<std::string> args) {
    args.insert(args.begin(), {"--install", install.string()});
    std::ostringstream out;
    std::ostringstream err;
    const int rc = quote::run(args, out, err);
    EXPECT_EQ(rc, 0) << err.str();
    return out.str();
}

} // namespace

TEST(QuoteOnServer, QuotesAndOrdersAsOnTheTableFiles) {
    ASSERT_NE(server, nullptr);
    ASSERT_TRUE(server->running()) << server->error();
    const fs::path root =
        fs::temp_directory_path() / ("dirurar-quotepg-" + std::to_string(getpid()));
    fs::remove_all(root);
    setup::createInstallation(root / "file", {});
    fs::copy(root / "file", root / "srv", fs::copy_options::recursive);
    // the location without a schema: the installation's data go to the schema "adatok"
    std::string location = server->location("x");
    location.resize(location.find("&schema="));
    const std::string used = setup::moveDataToServer(root / "srv", location);
    EXPECT_NE(used.find("schema=adatok"), std::string::npos);
    std::ifstream ini(root / "srv" / "aliases.ini");
    const std::string aliases((std::istreambuf_iterator<char>(ini)), {});
    EXPECT_NE(aliases.find("diploma=" + used), std::string::npos) << aliases;
    EXPECT_NE(aliases.find("data=" + used), std::string::npos) << aliases;
    EXPECT_NE(aliases.find("preis=preis"), std::string::npos) << aliases; // delivered files stay
    store::Session desk;
    store::catalogue::declareDeskTables(desk);
    for (const auto& e : fs::directory_iterator(root / "srv" / "adatok")) {
        if (e.path().extension() == ".db" || e.path().extension() == ".DB") {
            // the desk's own working tables stay; no stale copy of a moved table is left behind
            EXPECT_TRUE(desk.isDeskTable(e.path().filename().string())) << e.path();
        }
    }

    std::ofstream(root / "order.txt") << "--type 1 --width 800 --height 1200\n"
                                         "--type 2 --width 900 --height 1400 --count 2\n";
    const std::vector<std::vector<std::string>> runs = {
        {"--type", "1", "--width", "800", "--height", "1200", "--explain"},
        {"--order", (root / "order.txt").string()},
        {"--open", "1"},
    };
    for (const auto& args : runs) {
        const std::string onFiles = quoteOf(root / "file", args);
        EXPECT_GT(std::count(onFiles.begin(), onFiles.end(), '\n'), 2) << args[0];
        EXPECT_EQ(quoteOf(root / "srv", args), onFiles) << args[0];
    }
    fs::remove_all(root);
}
