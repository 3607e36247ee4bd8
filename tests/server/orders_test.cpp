// Two workstations on one server installation saving orders at the same moment, each through
// the program's own save of the order summary: every order gets its own number and keeps every
// line.
#include "orders/saved_orders.h"
#include "tests/server/server_fixture.h"

#include <fstream>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

using namespace servertest;

namespace {

constexpr int kOrders = 6; // orders saved by each workstation
constexpr int kLines = 5;  // lines of each order

class ServerOrdersTest : public ServerInstallation {
protected:
    void fillData(store::Session& s) override {
        fill(s, "diploma", "vevo.db", {"Vevokod", "Vevonev"},
             {{"V001", "Ablakos Kft."}, {"V002", "Ajtó és Társa"}});
    }

    // One workstation: a desk installation of its own on the server's data (its own order
    // summary among its own tables), the data module's handles as the program opens them;
    // saves kOrders orders and writes "number code" for each into `out`. Returns the exit
    // code of the process.
    int workstation(int seat, const fs::path& out, int go) {
        try {
            const fs::path desk = dir.string() + "-asztal" + std::to_string(seat);
            store::Session s;
            s.loadAliases(desk / "aliases.ini");
            store::TDM dm(s);
            dm.Tblvevo.open();
            if (!dm.Tblvevo.locate("Vevokod", store::Value(seat == 1 ? "V001" : "V002"))) {
                return 2;
            }
            store::ScriptedMessages said;
            orders::SavedOrders saved(dm, said);
            std::ofstream log(out);
            saved.save(); // nothing to save yet: opens the tables the save uses
            char start = 0;
            if (read(go, &start, 1) != 1) { // both start saving together
                return 4;
            }
            for (int o = 0; o < kOrders; ++o) {
                store::Table& sum = dm.tblkigyujt;
                store::openIfClosed(sum);
                sum.emptyTable();
                for (int l = 0; l < kLines; ++l) {
                    sum.append();
                    sum.fieldByName("BSNR").setAsString("S" + std::to_string(seat) + "-" +
                                                        std::to_string(o) + "-" +
                                                        std::to_string(l));
                    sum.fieldByName("Darab").setAsInteger(l + 1);
                    sum.post();
                }
                const auto r = saved.save();
                if (r.outcome != orders::SavedOrders::SaveOutcome::Created) {
                    return 3;
                }
                log << r.Rszam << " S" << seat << "-" << o << "\n" << std::flush;
            }
            return 0;
        } catch (const std::exception& x) {
            std::ofstream(out.string() + ".hiba") << x.what();
            return 1;
        }
    }

    void saveAtOnce();
};

} // namespace

void ServerOrdersTest::saveAtOnce() {
    dm.reset(); // the test process only looks
    for (int seat = 1; seat <= 2; ++seat) {
        const fs::path desk = dir.string() + "-asztal" + std::to_string(seat);
        fs::copy(dir, desk, fs::copy_options::recursive);
    }
    std::vector<pid_t> children;
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    for (int seat = 1; seat <= 2; ++seat) {
        const pid_t pid = fork();
        if (pid < 0) {
            FAIL() << "fork";
        }
        if (pid == 0) {
            _exit(workstation(seat, dir / ("mentett" + std::to_string(seat) + ".txt"), go[0]));
        }
        children.push_back(pid);
    }
    EXPECT_EQ(write(go[1], "go", 2), 2);
    close(go[0]);
    close(go[1]);
    for (size_t i = 0; i < children.size(); ++i) {
        int status = 0;
        EXPECT_EQ(waitpid(children[i], &status, 0), children[i]);
        const fs::path out = dir / ("mentett" + std::to_string(i + 1) + ".txt");
        std::ifstream why(out.string() + ".hiba");
        const std::string reason((std::istreambuf_iterator<char>(why)), {});
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "workstation " << i + 1 << ": " << status << " " << reason;
    }

    // every order its own number, under it exactly its own lines
    std::map<int, std::string> orderOf;
    for (int seat = 1; seat <= 2; ++seat) {
        std::ifstream in(dir / ("mentett" + std::to_string(seat) + ".txt"));
        int number = 0;
        std::string code;
        int count = 0;
        while (in >> number >> code) {
            EXPECT_TRUE(orderOf.emplace(number, code).second) << "number " << number << " twice";
            ++count;
        }
        EXPECT_EQ(count, kOrders) << "workstation " << seat;
    }
    std::map<int, std::multiset<std::string>> lines;
    for (const auto& r : rowsOf(session, table("rendeles.db"))) {
        lines[std::stoi(r.at(0))].insert(r.at(1));
    }
    EXPECT_EQ(lines.size(), orderOf.size());
    for (const auto& [number, code] : orderOf) {
        std::multiset<std::string> expected;
        for (int l = 0; l < kLines; ++l) {
            expected.insert(code + "-" + std::to_string(l));
        }
        EXPECT_EQ(lines[number], expected) << "order " << number;
    }
    const auto headers = rowsOf(session, table("Rkapcs.db"));
    EXPECT_EQ(headers.size(), orderOf.size());
    for (int seat = 1; seat <= 2; ++seat) {
        std::error_code ec;
        fs::remove_all(dir.string() + "-asztal" + std::to_string(seat), ec);
    }
}

// The save itself across desks: order numbers from the server's counter, the lines of each
// order written under its own number, each desk holding the order lines open as the data
// module opens them (exclusively: on a server that keeps out only the desk's own other
// handles), each collecting into its own order summary.
TEST_F(ServerOrdersTest, TwoWorkstationsSavingAtOnceGetTheirOwnNumbersAndKeepEveryLine) {
    saveAtOnce();
}
