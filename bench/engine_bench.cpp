// The table engine against raw SQLite doing the same work on the same rows, on the large
// installation (dirurar-setup --large). The installation is made once in the temporary folder
// (or taken from DIRURAR_BENCH_INSTALL).
//
//   engine_bench                 the timings
//   engine_bench --memory        peak memory of a process holding the large price list open
#include "bench_support.h"
#include "store/engine/session.h"
#include "store/engine/table.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sqlite3.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace store;

namespace {

// Every path in this file is built from this one location, so the engine's aliases.ini and the raw
// SQLite files always refer to the same installation.
fs::path installation() {
    return bench::largeInstallation();
}

// The raw SQLite references open this file directly, while the engine benchmarks reach their table
// through the session's aliases.
fs::path priceList() {
    return installation() / "adatok" / "arlista.db";
}

// Holds one SQLite connection for the lifetime of the object. sqlite3_close_v2 in the destructor
// defers the actual close while any statement is still unfinalized.
struct Raw {
    sqlite3* db = nullptr;
    explicit Raw(const fs::path& f, int flags = SQLITE_OPEN_READWRITE) {
        // Without SQLITE_OPEN_CREATE a missing file does not open. Callers pass READONLY for the
        // read benchmarks and READWRITE | CREATE when a fresh file has to be made.
        sqlite3_open_v2(f.c_str(), &db, flags, nullptr);
    }
    ~Raw() { sqlite3_close_v2(db); }
    void exec(const char* sql) const { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
};

// The part numbers of the price list, in file order.
const std::vector<std::string>& partNumbers() {
    // The lambda runs once, on the first call; later calls return the same vector. These keys feed
    // both the row counter and the lookup probes.
    static const std::vector<std::string> parts = [] {
        std::vector<std::string> p;
        Raw r(priceList(), SQLITE_OPEN_READONLY);
        sqlite3_stmt* st = nullptr;
        // There is no ORDER BY, so the keys come back in SQLite's own scan order rather than
        // sorted.
        sqlite3_prepare_v2(r.db, "SELECT BSNR FROM arlista", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            // sqlite3_column_text returns unsigned bytes that stay valid only until the next step,
            // so each key is copied into its own std::string.
            p.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        }
        sqlite3_finalize(st);
        return p;
    }();
    return parts;
}

// Returns a handle that is not yet open, addressed by the alias "diploma" and the file name; the
// caller opens and closes it.
std::unique_ptr<Table> priceHandle(Session& s) {
    auto t = std::make_unique<Table>(s, "Tblarlista");
    t->setAlias("diploma");
    t->setTableName("arlista.db");
    return t;
}

// Each engine benchmark calls this on a fresh Session before it opens the price-list handle.
void setAliases(Session& s) {
    s.loadAliases(installation() / "aliases.ini");
}

// ---------------------------------------------------------------- opening

void BM_OpenPriceList_Engine(benchmark::State& state) {
    // A new session and handle are made on every pass, so loading the aliases, opening, counting
    // and closing are all timed together.
    for (auto _ : state) {
        Session s;
        setAliases(s);
        auto t = priceHandle(s);
        t->open();
        benchmark::DoNotOptimize(t->recordCount());
        t->close();
    }
    // partNumbers() is first called here, after the loop, so reading the keys through raw SQLite
    // is never part of the timing.
    state.counters["rows"] = static_cast<double>(partNumbers().size());
}

// raw SQLite reading every row and column, as the engine does when it opens a table
void BM_OpenPriceList_RawSQLite(benchmark::State& state) {
    for (auto _ : state) {
        Raw r(priceList(), SQLITE_OPEN_READONLY);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(r.db, "SELECT * FROM arlista ORDER BY BSNR", -1, &st, nullptr);
        int64_t n = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            // Every column is fetched as text, which makes SQLite convert numeric columns on each
            // row.
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            }
            ++n;
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(n);
    }
}

// ---------------------------------------------------------------- find-key by BSNR

std::vector<std::string> probes() {
    // The fixed seed 7 makes both lookup benchmarks probe the same 1000 keys in the same order.
    // Picks are drawn with replacement, so a key can repeat; with 100 000 parts each index is
    // rng() % 100000.
    std::mt19937 rng(7);
    const auto& parts = partNumbers();
    std::vector<std::string> p;
    for (int i = 0; i < 1000; ++i) {
        p.push_back(parts[rng() % parts.size()]);
    }
    return p;
}

// The handle is opened once, outside the loop, so only the lookups are timed.
void BM_FindKey_Engine(benchmark::State& state) {
    Session s;
    setAliases(s);
    auto t = priceHandle(s);
    t->open();
    const auto keys = probes();
    for (auto _ : state) {
        for (const auto& k : keys) {
            benchmark::DoNotOptimize(t->findKey({Value(k)}));
            // PREIS is read from whatever record the handle is on after findKey, which mirrors the
            // raw side's SELECT PREIS.
            benchmark::DoNotOptimize(t->fieldByName("PREIS").asFloat());
        }
    }
    // Items are iterations × 1000 probes, so the report shows lookups per second.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
}

// raw SQLite with an index on BSNR (in a copy of the file, so the installation stays as it is)
void BM_FindKey_RawSQLite(benchmark::State& state) {
    const fs::path copy = fs::temp_directory_path() / "dirurar-bench-findkey.db";
    fs::copy_file(priceList(), copy, fs::copy_options::overwrite_existing);
    Raw r(copy);
    // IF NOT EXISTS turns this into a no-op when the copied file already carries the index.
    r.exec("CREATE INDEX IF NOT EXISTS bsnr_ix ON arlista(BSNR)");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(r.db, "SELECT PREIS FROM arlista WHERE BSNR=?", -1, &st, nullptr);
    const auto keys = probes();
    for (auto _ : state) {
        for (const auto& k : keys) {
            // SQLITE_STATIC is enough here because k lives in keys and stays unchanged until
            // sqlite3_reset below.
            sqlite3_bind_text(st, 1, k.c_str(), -1, SQLITE_STATIC);
            // A key that is not found gives SQLITE_DONE, and the statement is still reset below.
            if (sqlite3_step(st) == SQLITE_ROW) {
                benchmark::DoNotOptimize(sqlite3_column_double(st, 0));
            }
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(st);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
}

// ---------------------------------------------------------------- filtered walk

void BM_FilteredWalk_Engine(benchmark::State& state) {
    Session s;
    setAliases(s);
    auto t = priceHandle(s);
    t->open();
    Field& grupp = t->fieldByName("Grupp");
    // The filter keeps rows whose Grupp is divisible by 3, the same test as the raw WHERE. C++ and
    // SQLite both truncate % toward zero, so Grupp -6 passes on both sides and 7 fails on both.
    t->onFilterRecord = [&](DataSet&) { return grupp.asInteger() % 3 == 0; };
    for (auto _ : state) {
        t->setFiltered(false);
        t->setFiltered(true); // the visible records are worked out afresh
        int64_t n = 0;
        // The field is looked up by name inside the loop, so that lookup is counted once per
        // iteration.
        Field& bsnr = t->fieldByName("BSNR");
        for (t->first(); !t->eof(); t->next()) {
            benchmark::DoNotOptimize(bsnr.asString());
            ++n;
        }
        benchmark::DoNotOptimize(n);
    }
}

void BM_FilteredWalk_RawSQLite(benchmark::State& state) {
    Raw r(priceList(), SQLITE_OPEN_READONLY);
    sqlite3_stmt* st = nullptr;
    // The statement is prepared once; each iteration only steps through its rows and resets it.
    sqlite3_prepare_v2(r.db, "SELECT BSNR FROM arlista WHERE Grupp % 3 = 0 ORDER BY BSNR", -1, &st,
                       nullptr);
    for (auto _ : state) {
        int64_t n = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            benchmark::DoNotOptimize(
                std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
            ++n;
        }
        // The reset rewinds the statement so the next iteration runs the query again from its
        // first row.
        sqlite3_reset(st);
        benchmark::DoNotOptimize(n);
    }
    sqlite3_finalize(st);
}

// ---------------------------------------------------------------- appending 100 000 rows

struct Source {
    std::vector<FieldDef> fields;
    std::vector<Row> rows;
};

const Source& sourceRows() {
    // The rows are built once and read through the engine, so both append benchmarks insert
    // identical values with the types the engine gives them.
    static const Source src = [] {
        Source s;
        Session ses;
        setAliases(ses);
        auto t = priceHandle(ses);
        t->open();
        s.fields = t->schema().fields;
        for (t->first(); !t->eof(); t->next()) {
            Row r;
            // Row slot i holds field(i), in the order of schema().fields; both append loops index
            // the row by that position.
            for (int i = 0; i < t->fieldCount(); ++i) {
                r.push_back(t->field(i).value());
            }
            s.rows.push_back(std::move(r));
        }
        return s;
    }();
    return src;
}

// The folder is removed (errors ignored) and made again, so every append round starts with an
// empty directory.
fs::path emptyTableDir() {
    fs::path d = fs::temp_directory_path() / "dirurar-bench-append";
    std::error_code ec;
    fs::remove_all(d, ec);
    fs::create_directories(d);
    return d;
}

void BM_Append100k_Engine(benchmark::State& state) {
    const Source& src = sourceRows();
    for (auto _ : state) {
        // Setting up the folder, session, schema, table file and handle all happens while timing
        // is paused.
        state.PauseTiming();
        const fs::path d = emptyTableDir();
        Session s;
        s.setAlias("bench", d);
        TableSchema sc;
        sc.tableName = "arlista";
        sc.fields = src.fields;
        // The engine table gets a unique index on BSNR; the raw table below is created with none.
        sc.indexes = {IndexDef{"Primary", {"BSNR"}, true}};
        s.createTable(d / "arlista.db", sc);
        Table t(s, "t");
        t.setAlias("bench");
        t.setTableName("arlista.db");
        t.open();
        state.ResumeTiming();
        {
            // The guard covers the whole append loop and is released at the closing brace, while
            // timing is still running.
            ControlsDisabled stretch(t);
            const int n = static_cast<int>(src.fields.size());
            for (const auto& r : src.rows) {
                t.append();
                for (int i = 0; i < n; ++i) {
                    t.field(i).setValue(r[static_cast<size_t>(i)]);
                }
                t.post();
            }
        }
        // Closing the table is left out of the timing.
        state.PauseTiming();
        t.close();
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(src.rows.size());
}

void BM_Append100k_RawSQLite(benchmark::State& state) {
    const Source& src = sourceRows();
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path d = emptyTableDir();
        Raw r(d / "arlista.db", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        std::string cols;
        std::string qs;
        for (const auto& f : src.fields) {
            // Double-quoted names stay valid identifiers whatever the field names are. For fields
            // A and B this builds cols "A","B" and qs ?,?. No column types are declared, so each
            // column stores the bound value as given.
            cols += (cols.empty() ? "" : ",") + std::string("\"") + f.name + "\"";
            qs += qs.empty() ? "?" : ",?";
        }
        r.exec(("CREATE TABLE arlista(" + cols + ")").c_str());
        state.ResumeTiming();
        // All 100 000 inserts go into a single transaction, and preparing the INSERT is inside the
        // timed part.
        r.exec("BEGIN");
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(r.db, ("INSERT INTO arlista VALUES(" + qs + ")").c_str(), -1, &st,
                           nullptr);
        for (const auto& row : src.rows) {
            for (size_t i = 0; i < row.size(); ++i) {
                const Value& v = row[i];
                const int p = static_cast<int>(i) + 1;
                // A binder is chosen by the Value's kind; any kind other than null, text or float
                // is bound through intValue as a 64-bit integer.
                if (v.isNull()) {
                    sqlite3_bind_null(st, p);
                } else if (v.isText()) {
                    // SQLITE_TRANSIENT makes SQLite take its own copy of the text at bind time.
                    sqlite3_bind_text(st, p, v.textValue().c_str(), -1, SQLITE_TRANSIENT);
                } else if (v.isFloat()) {
                    sqlite3_bind_double(st, p, v.floatValue());
                } else {
                    sqlite3_bind_int64(st, p, v.intValue());
                }
            }
            // Bindings survive the reset, and every parameter is bound again for the next row.
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        r.exec("COMMIT");
    }
    state.counters["rows"] = static_cast<double>(src.rows.size());
}

// Returns the process's peak resident size in kB from VmHWM. A line such as "VmHWM:\t 12345 kB"
// gives substr(6) = "\t 12345 kB", and stol skips the whitespace and stops at the space, returning
// 12345. If the line is absent the result is -1.
long peakKilobytes() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

} // namespace

// MinTime(2.0) keeps repeating the open until at least two seconds have been spent on it.
BENCHMARK(BM_OpenPriceList_Engine)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OpenPriceList_RawSQLite)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FindKey_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindKey_RawSQLite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FilteredWalk_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilteredWalk_RawSQLite)->Unit(benchmark::kMillisecond);
// The count is fixed at 3 because each round rebuilds a table of every price-list row.
BENCHMARK(BM_Append100k_Engine)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Append100k_RawSQLite)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    // The flag is only recognised as the first argument. It is handled before
    // benchmark::Initialize and returns without running any benchmark.
    if (argc > 1 && std::strcmp(argv[1], "--memory") == 0) {
        // the installation is made (when missing) by another process, so that only the
        // opening of the price list counts here
        if (const pid_t pid = fork(); pid == 0) {
            installation();
            // _exit ends the child at once, without running atexit handlers or static destructors
            // on the copy of the parent's state.
            _exit(0);
        } else {
            int status = 0;
            // The parent blocks until the child has finished, so the installation exists before
            // its aliases are read.
            waitpid(pid, &status, 0);
        }
        // The baseline is taken before the session or the handle exists.
        const long before = peakKilobytes();
        Session s;
        setAliases(s);
        auto t = priceHandle(s);
        t->open();
        // The handle is moved to its last record before the peak is read, so reaching the end of
        // the table counts toward the figure.
        t->last();
        std::printf("price list rows: %d\npeak memory before opening: %.1f MB\n"
                    "peak memory with the price list open: %.1f MB (target: under 200 MB)\n",
                    t->recordCount(), before / 1024.0, peakKilobytes() / 1024.0);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    installation(); // made (when missing) before any timing starts
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
