// The part search by name prefix on the large installation (100 000 price-list parts): each
// keystroke in the name field moves the price list to the nearest name of the typed prefix and
// shows the record number, as the search window does it. Against raw SQLite answering the same
// prefixes with the indexed query (the first name not less than the prefix, without regard to
// case) on a copy of the same table. Target: well under 16 ms a keystroke.
#include "bench_support.h"
#include "pricing/part_search.h"
#include "store/tdm.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The data folder's price list and discount groups copied once, and the keystrokes: every
// prefix of one in every 500 names, up to six characters.
struct Copy {
    fs::path dir = fs::temp_directory_path() / "dirurar-bench-partsearch";
    std::vector<std::string> keystrokes;

    Copy() {
        const fs::path from = bench::largeInstallation();
        std::error_code ec;
        fs::remove_all(dir, ec);
        for (const char* sub : {"adatok", "preis", "raw"}) {
            fs::create_directories(dir / sub);
        }
        for (const auto& e : fs::directory_iterator(from / "adatok")) {
            if (e.is_regular_file() && e.path().extension() != ".lck") {
                fs::copy_file(e.path(), dir / "adatok" / e.path().filename());
            }
        }
        fs::copy_file(dir / "adatok" / "arlista.db", dir / "raw" / "arlista.db");
        sqlite3* db = nullptr;
        sqlite3_open((dir / "raw" / "arlista.db").c_str(), &db);
        sqlite3_exec(db, "CREATE INDEX IF NOT EXISTS raw_name ON arlista (BEZEICHN COLLATE NOCASE)",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT BEZEICHN FROM arlista", -1, &st, nullptr);
        int i = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            if (i++ % 500 != 0) {
                continue;
            }
            const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            for (size_t n = 1; n <= name.size() && n <= 6; ++n) {
                keystrokes.push_back(name.substr(0, n));
            }
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
};

Copy& copy() {
    static Copy c;
    return c;
}

void BM_NameSearchKeystroke(benchmark::State& state) {
    Copy& c = copy();
    store::Session session;
    for (const char* a : {"diploma", "data", "kulso"}) {
        session.setAlias(a, c.dir / "adatok");
    }
    session.setAlias("preis", c.dir / "preis");
    bench::QuietMessages messages;
    store::TDM dm(session);
    pricing::PartSearch search(dm, messages);
    search.orderBy(pricing::SearchField::Name, 0);
    int64_t strokes = 0;
    int64_t positions = 0;
    for (auto _ : state) {
        for (const std::string& k : c.keystrokes) {
            search.seek(k);
            positions += search.recordNumber();
            ++strokes;
        }
    }
    benchmark::DoNotOptimize(positions);
    state.SetItemsProcessed(strokes);
    state.counters["keystrokes"] = static_cast<double>(c.keystrokes.size());
    state.counters["us/keystroke"] = benchmark::Counter(
        static_cast<double>(strokes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["parts"] = search.recordCount();
}

// Entering the name field after the code field: the price list ordered by name again.
void BM_EnterNameField(benchmark::State& state) {
    Copy& c = copy();
    store::Session session;
    for (const char* a : {"diploma", "data", "kulso"}) {
        session.setAlias(a, c.dir / "adatok");
    }
    session.setAlias("preis", c.dir / "preis");
    bench::QuietMessages messages;
    store::TDM dm(session);
    pricing::PartSearch search(dm, messages);
    search.orderBy(pricing::SearchField::Code, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(search.orderBy(pricing::SearchField::Name, 0));
        state.PauseTiming();
        search.orderBy(pricing::SearchField::Code, 0);
        state.ResumeTiming();
    }
}

void BM_RawSqliteNamePrefix(benchmark::State& state) {
    Copy& c = copy();
    sqlite3* db = nullptr;
    sqlite3_open((c.dir / "raw" / "arlista.db").c_str(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT rowid FROM arlista WHERE BEZEICHN >= ?1 COLLATE NOCASE "
                       "ORDER BY BEZEICHN COLLATE NOCASE LIMIT 1",
                       -1, &st, nullptr);
    int64_t strokes = 0;
    int64_t found = 0;
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (const std::string& k : c.keystrokes) {
            sqlite3_bind_text(st, 1, k.c_str(), static_cast<int>(k.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) {
                found += sqlite3_column_int64(st, 0);
            }
            sqlite3_reset(st);
            ++strokes;
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    benchmark::DoNotOptimize(found);
    sqlite3_finalize(st);
    sqlite3_close(db);
    state.SetItemsProcessed(strokes);
    state.counters["us/keystroke"] = benchmark::Counter(
        static_cast<double>(strokes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_NameSearchKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnterNameField)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSqliteNamePrefix)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
