// "&Levon" of a 5 000-row order against a stock of 100 000 parts on the large installation: for
// every order row the stock row is found, lowered (never below 0) and its new count written
// into the order row's Keszet, all in one booking. Against raw SQLite doing the same look-ups
// and updates (walk the order, find the stock row by part number, update it and the order row)
// in one transaction on copies of the same two tables. Between runs both are set back to the
// same counts, outside the timing.
#include "bench_support.h"
#include "stock/keeping.h"
#include "store/catalogue/catalogue.h"
#include "store/rules/dm_rules.h"
#include "store/tdm.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// kStock caps how many parts are read from the price list, and kOrder is the order length wanted.
// The order takes every step-th stock part, with step = parts read / kOrder. With 100 000 parts,
// step is 20, so the order uses parts 0, 20, …, 99 980.
constexpr int kStock = 100000;
constexpr int kOrder = 5000;

using bench::QuietMessages;

// The data folder copied once, its stock and order summary filled.
struct Copy {
    // The folder is removed and rebuilt by the constructor, so each process starts from a fresh
    // copy of the installation's data.
    fs::path dir = fs::temp_directory_path() / "dirurar-bench-stock";
    // Filled in the price list's table order. The stock table gets exactly one row per entry here.
    std::vector<std::string> stockParts;                  // one stock row each
    std::vector<std::pair<std::string, int>> order;       // part, ordered
    // Each benchmark iteration writes these counts back into stock before the timed part, so every
    // run starts from the same figures.
    std::vector<std::pair<std::string, int>> startCounts; // the order parts' stock at the start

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
        store::Session session;
        session.setAlias("diploma", dir / "adatok");
        store::Table parts(session, "arlista");
        parts.setAlias("diploma");
        parts.setTableName("arlista.db");
        parts.open();
        // Stops at the end of the price list or at kStock parts, whichever comes first. A smaller
        // price list gives fewer stock rows and, through step, wider gaps between order parts.
        for (parts.first(); !parts.eof() && static_cast<int>(stockParts.size()) < kStock;
             parts.next()) {
            stockParts.push_back(parts.fieldByName("BSNR").asString());
        }
        parts.close();
        const int step = static_cast<int>(stockParts.size()) / kOrder;
        for (int i = 0; i < kOrder && i * step < static_cast<int>(stockParts.size()); ++i) {
            const std::string& b = stockParts[static_cast<size_t>(i * step)];
            // The ordered amount cycles through 1..20 and the start count through 50..149, so the
            // stock never reaches the zero floor. For example, i = 25 orders 6 against 75, leaving
            // 69.
            order.emplace_back(b, 1 + i % 20);
            startCounts.emplace_back(b, 50 + i % 100);
        }
        // The map gives each order part its start count while stock is filled. Every other part
        // gets i % 200.
        std::map<std::string, int> start(startCounts.begin(), startCounts.end());
        // keszlet.DB is emptied and refilled with one row per read part, in stockParts order.
        fill(session, "keszlet.DB", [&](store::Table& t) {
            for (size_t i = 0; i < stockParts.size(); ++i) {
                const auto it = start.find(stockParts[i]);
                t.append();
                t.fieldByName("Bsnr").setAsString(stockParts[i]);
                t.fieldByName("Darab").setAsInteger(it != start.end() ? it->second
                                                                      : static_cast<int>(i % 200));
                t.post();
            }
        });
        // The order summary gets one row per order part, with Keszet 0 until the booking writes
        // the new stock count.
        fill(session, "osszesit.db", [&](store::Table& t) {
            for (const auto& [b, n] : order) {
                t.append();
                t.fieldByName("BSNR").setAsString(b);
                t.fieldByName("Darab").setAsInteger(n);
                t.fieldByName("Keszet").setAsInteger(0);
                t.post();
            }
        });
        // the reference's own copy of the two tables
        for (const char* t : {"keszlet.DB", "osszesit.db"}) {
            // Copied only after both fills, so the raw reference starts with the same rows and
            // counts as the engine's tables.
            fs::copy_file(dir / "adatok" / t, dir / "raw" / t);
        }
    }
    // copy() holds the only instance in a function-local static, so this removal runs at program
    // exit, after both benchmarks.
    ~Copy() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Opens the table under the "diploma" alias, empties it and lets rows append through the same
    // handle. All of this happens inside one ControlsDisabled scope, which ends before the handle
    // is closed.
    template <class Fn> static void fill(store::Session& s, const char* table, Fn rows) {
        store::Table t(s, table);
        t.setAlias("diploma");
        t.setTableName(table);
        t.open();
        {
            store::ControlsDisabled grouped(t);
            t.emptyTable();
            rows(t);
        }
        t.close();
    }
};

// Built on the first call and shared by both benchmarks, so the costly copy happens once and
// outside any timed loop.
Copy& copy() {
    static Copy c;
    return c;
}

void BM_Levon_Engine(benchmark::State& state) {
    Copy& c = copy();
    store::Session session;
    // All three aliases point at the same copied data folder. Only "preis" gets its own, empty
    // folder.
    for (const char* a : {"diploma", "data", "kulso"}) {
        session.setAlias(a, c.dir / "adatok");
    }
    session.setAlias("preis", c.dir / "preis");
    store::TDM dm(session);
    QuietMessages messages;
    store::DataModuleRules rules(dm, messages);
    stock::StockKeeping keeping(dm, rules, messages);
    // the collection window has the order summary open, the stock view the stock
    dm.tblkigyujt.open();
    dm.Tblkeszlet.open();
    int64_t left = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            // Under paused timing, each order part's stock row is found by key and set back to its
            // start count, inside one ControlsDisabled scope.
            store::ControlsDisabled grouped(dm.Tblkeszlet);
            for (const auto& [b, n] : c.startCounts) {
                dm.Tblkeszlet.findKey({store::Value(b)});
                dm.Tblkeszlet.edit();
                dm.Tblkeszlet.fieldByName("Darab").setAsInteger(n);
                dm.Tblkeszlet.post();
            }
        }
        keeping.FormActivate(1); // receiving: the Keszet of every row, nothing opened
        state.ResumeTiming();
        // On failure the run is marked as an error and the loop left. SideBySide then ignores this
        // run, so no ratio is printed.
        if (!keeping.BitBtnlevonClick()) {
            state.SkipWithError("the order was not taken out of stock");
            break;
        }
        state.PauseTiming();
        left = 0;
        // Summing Keszet while paused gives the "stock left" counter. It should equal the raw
        // benchmark's sum when both apply the same floor-at-zero rule.
        for (dm.tblkigyujt.first(); !dm.tblkigyujt.eof(); dm.tblkigyujt.next()) {
            left += dm.tblkigyujt.fieldByName("Keszet").asInteger();
        }
        state.ResumeTiming();
    }
    state.counters["order rows"] = static_cast<double>(c.order.size());
    state.counters["stock rows"] = static_cast<double>(c.stockParts.size());
    state.counters["stock left"] = static_cast<double>(left);
    // Every handle the data module lists is closed before dm goes out of scope.
    for (store::Table* t : dm.handles()) {
        t->close();
    }
}

void BM_Levon_RawSQLite(benchmark::State& state) {
    Copy& c = copy();
    sqlite3* db = nullptr;
    // The raw reference works on its own copies, with keszlet attached as k. Journal mode DELETE
    // and synchronous FULL on both files make each COMMIT reach the disk.
    sqlite3_open((c.dir / "raw" / "osszesit.db").c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL", nullptr, nullptr,
                 nullptr);
    const std::string attach = "ATTACH '" + (c.dir / "raw" / "keszlet.DB").string() + "' AS k";
    sqlite3_exec(db, attach.c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA k.journal_mode=DELETE; PRAGMA k.synchronous=FULL", nullptr, nullptr,
                 nullptr);
    // the engine keeps its part number indexes in memory; the reference gets them in the files
    sqlite3_exec(db,
                 "CREATE INDEX IF NOT EXISTS raw_bsnr ON osszesit (BSNR);"
                 "CREATE INDEX IF NOT EXISTS k.raw_bsnr ON keszlet (Bsnr);",
                 nullptr, nullptr, nullptr);
    auto prepare = [&](const char* sql) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        return st;
    };
    sqlite3_stmt* reset = prepare("UPDATE k.keszlet SET Darab = ? WHERE Bsnr = ?");
    sqlite3_stmt* walk = prepare("SELECT rowid, BSNR, Darab FROM osszesit ORDER BY BSNR");
    sqlite3_stmt* find = prepare("SELECT rowid, Darab FROM k.keszlet WHERE Bsnr = ?");
    sqlite3_stmt* lower = prepare("UPDATE k.keszlet SET Darab = ? WHERE rowid = ?");
    sqlite3_stmt* keszet = prepare("UPDATE osszesit SET Keszet = ? WHERE rowid = ?");
    int64_t left = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The start counts are written back in their own transaction, paused, so only the booking
        // transaction below is timed.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (const auto& [b, n] : c.startCounts) {
            sqlite3_bind_int(reset, 1, n);
            sqlite3_bind_text(reset, 2, b.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(reset);
            sqlite3_reset(reset);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        state.ResumeTiming();
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        // Each order row is looked up in stock and lowered with a floor at zero. Ordered 6 against
        // 75 gives 69; ordered 80 against 50 gives 0. When no stock row matches, after stays 0 and
        // that 0 is written as Keszet.
        while (sqlite3_step(walk) == SQLITE_ROW) {
            const sqlite3_int64 row = sqlite3_column_int64(walk, 0);
            const int ordered = sqlite3_column_int(walk, 2);
            sqlite3_bind_text(find, 1, reinterpret_cast<const char*>(sqlite3_column_text(walk, 1)),
                              -1, SQLITE_TRANSIENT);
            int after = 0;
            if (sqlite3_step(find) == SQLITE_ROW) {
                const sqlite3_int64 stockRow = sqlite3_column_int64(find, 0);
                const int before = sqlite3_column_int(find, 1);
                after = ordered < before ? before - ordered : 0;
                // find is reset before lower steps, so the read on k.keszlet is finished before
                // the same table is updated.
                sqlite3_reset(find);
                sqlite3_bind_int(lower, 1, after);
                sqlite3_bind_int64(lower, 2, stockRow);
                sqlite3_step(lower);
                sqlite3_reset(lower);
            } else {
                sqlite3_reset(find);
            }
            sqlite3_bind_int(keszet, 1, after);
            sqlite3_bind_int64(keszet, 2, row);
            sqlite3_step(keszet);
            sqlite3_reset(keszet);
        }
        // Rewinds the walk so the next iteration reads the order from its first row again.
        sqlite3_reset(walk);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        // The sum is prepared and finalized while paused, so checking the result costs nothing in
        // the timing.
        sqlite3_stmt* sum = prepare("SELECT sum(Keszet) FROM osszesit");
        sqlite3_step(sum);
        left = sqlite3_column_int64(sum, 0);
        sqlite3_finalize(sum);
        state.ResumeTiming();
    }
    for (sqlite3_stmt* st : {reset, walk, find, lower, keszet}) {
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    state.counters["order rows"] = static_cast<double>(c.order.size());
    state.counters["stock left"] = static_cast<double>(left);
}

// Prints the two times side by side with their ratio once both have run.
class SideBySide : public benchmark::ConsoleReporter {
public:
    // Keeps the adjusted real time of each run that has no error, keyed by benchmark name. A later
    // run with the same name replaces an earlier one.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (!r.error_occurred) {
                times_[r.benchmark_name()] = r.GetAdjustedRealTime();
            }
        }
    }
    // Names containing "Engine" count as the engine time and all others as raw. The ratio is
    // printed only when both are positive, that is, when both benchmarks ran without error.
    // Example: engine 300 ms and raw 120 ms print 2.50.
    void Finalize() override {
        ConsoleReporter::Finalize();
        double engine = 0, raw = 0;
        for (const auto& [name, t] : times_) {
            (name.find("Engine") != std::string::npos ? engine : raw) = t;
        }
        if (engine > 0 && raw > 0) {
            std::printf("\n&Levon of %d order rows against %d stock rows: engine %.1f ms, raw "
                        "SQLite %.1f ms, engine / raw = %.2f (target: within 3)\n",
                        kOrder, kStock, engine, raw, engine / raw);
        }
    }

private:
    std::map<std::string, double> times_;
};

} // namespace

// Both are reported in milliseconds, which matches the "ms" in the summary SideBySide prints.
BENCHMARK(BM_Levon_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Levon_RawSQLite)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    SideBySide reporter;
    // The custom reporter replaces the default console output while still printing it through its
    // base class.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
