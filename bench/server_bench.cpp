// The table engine on the large installation with its price list in a table file and on a
// PostgreSQL server, side by side in one run: opening the price list, find-key, appending
// 100 000 rows in a suspended stretch. The server is a throwaway cluster on a Unix socket
// started for the run (as in the engine's server tests); the price list is copied onto it
// through the engine before any timing.
#include "bench_support.h"
#include "store/engine/session.h"
#include "store/engine/table.h"
#include "tests/store/pg_server.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <random>

namespace fs = std::filesystem;
using namespace store;

namespace {

testsupport::PgServer* server = nullptr;

enum Place { File = 0, Server = 1 };

void seat(Session& s, int place) {
    if (place == File) {
        s.setAlias("bench", bench::largeInstallation() / "adatok");
    } else {
        s.setServerAlias("bench", server->location("bench"));
    }
}

std::unique_ptr<Table> priceHandle(Session& s) {
    auto t = std::make_unique<Table>(s, "Tblarlista");
    t->setAlias("bench");
    t->setTableName("arlista.db");
    return t;
}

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
    for (t->first(); !t->eof(); t->next()) {
        keys.push_back(t->fieldByName("BSNR").asString());
    }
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
    state.SetItemsProcessed(state.iterations() * 1000);
    state.SetLabel(state.range(0) == File ? "table file" : "server");
}

void BM_Append100k(benchmark::State& state) {
    const int place = static_cast<int>(state.range(0));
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
    schema.tableName = "hozzafuz";
    schema.indexes = {IndexDef{"Primary", {"BSNR"}, true}};
    const fs::path dir = fs::temp_directory_path() / "dirurar-server-bench-append";
    for (auto _ : state) {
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
            ControlsDisabled stretch(t);
            for (const auto& r : rows) {
                t.append();
                for (size_t i = 0; i < r.size(); ++i) {
                    t.field(static_cast<int>(i)).setValue(r[i]);
                }
                t.post();
            }
        }
        state.PauseTiming();
        t.close();
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows.size());
    state.SetLabel(place == File ? "table file" : "server");
}

} // namespace

BENCHMARK(BM_OpenPriceList)->Arg(File)->Arg(Server)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FindKey)->Arg(File)->Arg(Server)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Append100k)->Arg(File)->Arg(Server)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::largeInstallation();
    testsupport::PgServer pg;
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
        onServer.copyTable(from, onServer.resolveTable("bench", "arlista.db"));
    }
    std::printf("target: the server within 3 x of the table file for each\n");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    server = nullptr;
    return 0;
}
