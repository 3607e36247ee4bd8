// The table engine on the large installation with its price list in a table file and on a
// PostgreSQL server, side by side in one run: opening the price list, find-key, appending
// 100 000 rows in a suspended stretch, and the collection's "&Összesít" of a 2 000-row partial
// summary into a 5 000-row order summary. The server is a throwaway cluster on a Unix socket
// started for the run (as in the engine's server tests); the data tables are copied onto it
// through the engine before any timing.
#include "bench_support.h"
#include "calc/collection.h"
#include "calc/order_lists.h"
#include "store/engine/session.h"
#include "store/engine/table.h"
#include "store/rules/dm_rules.h"
#include "store/tdm.h"
#include "tests/store/pg_server.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <random>

namespace fs = std::filesystem;
using namespace store;

namespace {

// Set in main only while the throwaway cluster is running. seat with Server dereferences it, so it
// must be set before any benchmark runs.
testsupport::PgServer* server = nullptr;

// The enum values are the benchmark arguments, read back through state.range(0).
enum Place { File = 0, Server = 1 };

void seat(Session& s, int place) {
    if (place == File) {
        s.setAlias("bench", bench::largeInstallation() / "adatok");
    } else {
        s.setServerAlias("bench", server->location("bench"));
    }
}

// Returns an unopened handle. Callers choose when to open it, so opening can be timed separately.
std::unique_ptr<Table> priceHandle(Session& s) {
    auto t = std::make_unique<Table>(s, "Tblarlista");
    t->setAlias("bench");
    t->setTableName("arlista.db");
    return t;
}

// A fresh session per iteration puts session setup into the measured opening. Closing is paused
// out of the timing.
void BM_OpenPriceList(benchmark::State& state) {
    for (auto _ : state) {
        Session s;
        seat(s, static_cast<int>(state.range(0)));
        auto t = priceHandle(s);
        t->open();
        benchmark::DoNotOptimize(t->recordCount());
        state.PauseTiming();
        t->close();
        state.ResumeTiming();
    }
    state.SetLabel(state.range(0) == File ? "table file" : "server");
}

void BM_FindKey(benchmark::State& state) {
    Session s;
    seat(s, static_cast<int>(state.range(0)));
    auto t = priceHandle(s);
    t->open();
    std::vector<std::string> keys;
    // A full scan collects every part number before timing.
    for (t->first(); !t->eof(); t->next()) {
        keys.push_back(t->fieldByName("BSNR").asString());
    }
    // Fixed seed 7: both places probe the same 1000 positions of their scanned key list.
    std::mt19937 rng(7);
    std::vector<std::string> probes;
    for (int i = 0; i < 1000; ++i) {
        probes.push_back(keys[rng() % keys.size()]);
    }
    for (auto _ : state) {
        for (const auto& k : probes) {
            benchmark::DoNotOptimize(t->findKey({Value(k)}));
        }
    }
    // One item per probe, 1000 per iteration.
    state.SetItemsProcessed(state.iterations() * 1000);
    state.SetLabel(state.range(0) == File ? "table file" : "server");
}

void BM_Append100k(benchmark::State& state) {
    const int place = static_cast<int>(state.range(0));
    // The rows come from the table file once, outside timing, so both places append identical
    // data.
    std::vector<Row> rows;
    TableSchema schema;
    {
        Session s;
        seat(s, File);
        auto t = priceHandle(s);
        t->open();
        schema = t->schema();
        for (t->first(); !t->eof(); t->next()) {
            Row r;
            for (int i = 0; i < t->fieldCount(); ++i) {
                r.push_back(t->field(i).value());
            }
            rows.push_back(std::move(r));
        }
    }
    // The target table copies the price list's columns under another name, with only the Primary
    // index on BSNR.
    schema.tableName = "hozzafuz";
    schema.indexes = {IndexDef{"Primary", {"BSNR"}, true}};
    const fs::path dir = fs::temp_directory_path() / "dirurar-server-bench-append";
    for (auto _ : state) {
        // Untimed setup per iteration: an empty folder, and a fresh target table. The server table
        // survives the folder removal, so it is deleted explicitly when it exists.
        state.PauseTiming();
        fs::remove_all(dir);
        fs::create_directories(dir);
        Session s;
        if (place == File) {
            s.setAlias("cel", dir);
        } else {
            s.setServerAlias("cel", server->location("cel"));
        }
        const fs::path target = s.resolveTable("cel", "hozzafuz.db");
        if (s.backendFor(target).exists(target)) {
            s.deleteTable(target);
        }
        s.createTable(target, schema);
        Table t(s, "t");
        t.setAlias("cel");
        t.setTableName("hozzafuz.db");
        t.open();
        state.ResumeTiming();
        {
            // The appends and posts run inside the suspended stretch, and ending the stretch is
            // timed with them.
            ControlsDisabled stretch(t);
            for (const auto& r : rows) {
                t.append();
                for (size_t i = 0; i < r.size(); ++i) {
                    t.field(static_cast<int>(i)).setValue(r[i]);
                }
                t.post();
            }
        }
        // Closing is excluded from the timing.
        state.PauseTiming();
        t.close();
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows.size());
    state.SetLabel(place == File ? "table file" : "server");
}

// The collection's lists on a copy of the large installation's data tables (a folder of table
// files, or a schema of the server): the order summary takes the price list's first 5 000
// parts; the partial summary 1 000 of them (every fifth taking its row down to 0) and 1 000
// parts the order does not have yet.
struct Lists {
    Session session;
    bench::QuietMessages messages;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<DataModuleRules> rules;
    std::unique_ptr<calc::Collection> collection;
    std::unique_ptr<calc::OrderLists> lists;
    // Pairs of part number and Darab written by fill.
    std::vector<std::pair<std::string, int>> order, partial;

    static fs::path folder() { return fs::temp_directory_path() / "dirurar-server-bench-lists"; }

    // All three data aliases point to the same folder, or to the server schema "lists" with the
    // folder passed alongside. preis stays on the installation's table files.
    explicit Lists(int place) {
        for (const char* a : {"diploma", "data", "kulso"}) {
            if (place == File) {
                session.setAlias(a, folder());
            } else {
                session.setServerAlias(a, server->location("lists"), folder());
            }
        }
        session.setAlias("preis", bench::largeInstallation() / "preis");
        // Built in dependency order. The destructor resets them in reverse before closing the
        // handles.
        dm = std::make_unique<TDM>(session);
        rules = std::make_unique<DataModuleRules>(*dm, messages);
        collection = std::make_unique<calc::Collection>(*dm, *rules, messages);
        lists = std::make_unique<calc::OrderLists>(*dm, *collection, messages);
        std::vector<std::string> parts;
        {
            auto t = std::make_unique<Table>(session, "p");
            t->setAlias("diploma");
            t->setTableName("arlista.db");
            t->open();
            // At most 6000 parts are read, and the indices below reach 5999.
            for (t->first(); !t->eof() && parts.size() < 6000; t->next()) {
                parts.push_back(t->fieldByName("BSNR").asString());
            }
        }
        // Order quantities cycle 1 to 9: part 0 gets 1, part 8 gets 9, part 9 gets 1 again.
        for (int i = 0; i < 5000; ++i) {
            order.emplace_back(parts[static_cast<size_t>(i)], 1 + i % 9);
        }
        // Parts 4000–4999 overlap the order. Every fifth gets minus its order quantity: part 4000
        // had 1 + 4000 % 9 = 5 and gets -5, reaching 0. The others add 2, and parts 5000–5999 are
        // new with 3.
        for (int i = 0; i < 1000; ++i) {
            const int o = 4000 + i;
            partial.emplace_back(parts[static_cast<size_t>(o)], i % 5 == 0 ? -(1 + o % 9) : 2);
            partial.emplace_back(parts[static_cast<size_t>(5000 + i)], 3);
        }
        Table& tarolo = dm->Tbltarol;
        tarolo.open();
        // An empty container table gets one row, with each required null field set to 0 so the
        // post can succeed.
        if (tarolo.isEmpty()) {
            tarolo.append();
            for (int i = 0; i < tarolo.fieldCount(); ++i) {
                if (tarolo.field(i).required() && tarolo.field(i).isNull()) {
                    tarolo.field(i).setAsFloat(0);
                }
            }
            tarolo.post();
        }
        dm->Tblreszossz.open();
        dm->tblkigyujt.open();
    }
    ~Lists() {
        lists.reset();
        collection.reset();
        rules.reset();
        for (Table* t : dm->handles()) {
            t->close();
        }
    }
    // Empties and refills the table inside one suspended stretch.
    static void fill(Table& t, const std::vector<std::pair<std::string, int>>& rows) {
        ControlsDisabled grouped(t);
        t.emptyTable();
        for (const auto& [bsnr, n] : rows) {
            t.append();
            t.fieldByName("BSNR").setAsString(bsnr);
            t.fieldByName("Darab").setAsInteger(n);
            t.post();
        }
    }
};

void BM_Osszesit2000Into5000(benchmark::State& state) {
    const int place = static_cast<int>(state.range(0));
    Lists l(place);
    int after = 0;
    for (auto _ : state) {
        // Both lists are refilled untimed, so every run starts from the same 5000 order rows and
        // 2000 partial rows.
        state.PauseTiming();
        Lists::fill(l.dm->tblkigyujt, l.order);
        Lists::fill(l.dm->Tblreszossz, l.partial);
        state.ResumeTiming();
        l.lists->Osszesit(std::nullopt);
        after = l.dm->tblkigyujt.recordCount();
    }
    state.counters["order rows after"] = after;
    state.SetLabel(place == File ? "table file" : "server");
}

} // namespace

// Each benchmark runs once per place. Append and the summary use fixed iteration counts, since
// each iteration rebuilds its tables.
BENCHMARK(BM_OpenPriceList)->Arg(File)->Arg(Server)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FindKey)->Arg(File)->Arg(Server)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Append100k)->Arg(File)->Arg(Server)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Osszesit2000Into5000)
    ->Arg(File)
    ->Arg(Server)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::largeInstallation();
    testsupport::PgServer pg;
    // Without a running cluster nothing is benchmarked, and the program exits with 1.
    if (!pg.running()) {
        std::fprintf(stderr, "server_bench: %s\n", pg.error().c_str());
        return 1;
    }
    server = &pg;
    {
        Session s;
        seat(s, File);
        const fs::path from = s.resolveTable("bench", "arlista.db");
        Session onServer;
        seat(onServer, Server);
        std::fprintf(stderr, "copying the price list onto the server ...\n");
        // The price list goes onto the server under the same alias and name, so seat(Server) finds
        // it.
        onServer.copyTable(from, onServer.resolveTable("bench", "arlista.db"));
        // the data tables for the lists: a folder of table files and a schema of the server
        std::fprintf(stderr, "copying the data tables into a folder and onto the server ...\n");
        std::error_code ec;
        fs::remove_all(Lists::folder(), ec);
        fs::create_directories(Lists::folder());
        Session lists;
        lists.setServerAlias("lists", server->location("lists"));
        const fs::path data = bench::largeInstallation() / "adatok";
        for (const fs::path& file : lists.tablesOf(data)) {
            // File names are lower-cased for both targets, matching the lower-case names the
            // handles open, such as "arlista.db".
            const std::string name = lowerAscii(file.filename().string());
            lists.copyTable(file, Lists::folder() / name);
            lists.copyTable(file, lists.aliasPath("lists") / name);
        }
    }
    std::printf("target: the server within 3 x of the table file for each\n");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Cleared before pg goes out of scope at the end of main.
    server = nullptr;
    std::error_code ec;
    fs::remove_all(Lists::folder(), ec);
    return 0;
}
