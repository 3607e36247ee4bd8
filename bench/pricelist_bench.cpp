// The price list's updates on the large installation (100 000 parts): reading a delivered list
// of 100 000 rows that changes every price (two lists read in turn, so that every run changes
// every row), the preview of the same reading, and raising every price by 1 %. Against raw
// SQLite doing the same work in one transaction on its own copy of the tables: for the reading,
// one UPDATE by part number per delivered row with the columns the choices take over and the
// sale-status marking; for the raise, one UPDATE of both prices of every row.
#include "bench_support.h"
#include "pricing/price_change.h"
#include "pricing/pricelist_reading.h"
#include "store/tdm.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <sqlite3.h>
#include <string>

namespace fs = std::filesystem;

namespace {

using bench::QuietMessages;

// The data folder copied once, and two delivered lists: the price list with every price raised
// by 1 % (A) and as it is (B).
struct Copy {
    // The whole copy lives under one temporary folder, which the constructor clears first and the
    // destructor removes at exit.
    fs::path dir = fs::temp_directory_path() / "dirurar-bench-pricelist";
    // Row count of the raised list (A), reported by the reading benchmark as its "parts" counter.
    int parts = 0;

    // Leftovers of an earlier run are removed first: fs::copy_file throws when the target already
    // exists. The error_code overload keeps a missing folder from throwing.
    Copy() {
        const fs::path from = bench::largeInstallation();
        std::error_code ec;
        fs::remove_all(dir, ec);
        for (const char* sub : {"adatok", "preisA", "preisB", "text", "raw"}) {
            fs::create_directories(dir / sub);
        }
        // Lock files (.lck) of the installation are not copied, only the regular table files.
        for (const auto& e : fs::directory_iterator(from / "adatok")) {
            if (e.is_regular_file() && e.path().extension() != ".lck") {
                fs::copy_file(e.path(), dir / "adatok" / e.path().filename());
            }
        }
        // Each delivered list gets its own price list and discount groups, so changing list A
        // below leaves the data folder and list B as they are.
        for (const char* p : {"preisA", "preisB"}) {
            for (const char* t : {"arlista.db", "rabat.db"}) {
                fs::copy_file(dir / "adatok" / t, dir / p / t);
            }
        }
        // The raw SQLite reference works on its own copies, so its updates never touch the tables
        // the engine reads or writes.
        for (const char* t : {"arlista.db", "rabat.db"}) {
            fs::copy_file(dir / "adatok" / t, dir / "raw" / t);
        }
        sqlite3* db = nullptr;
        sqlite3_open((dir / "preisA" / "arlista.db").c_str(), &db);
        // Adding 0.01 after the 1 % makes every price differ, zero included: 0 becomes 0.01 and
        // 100 becomes 101.01.
        sqlite3_exec(
            db, "UPDATE arlista SET PREIS = PREIS * 1.01 + 0.01, Epreis = Epreis * 1.01 + 0.01",
            nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT count(*) FROM arlista", -1, &st, nullptr);
        sqlite3_step(st);
        parts = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    ~Copy() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// Function-local static: the copy is built on the first call, before any timing loop, and all
// benchmarks share it.
Copy& copy() {
    static Copy c;
    return c;
}

// The program's session on the copy, with the price list open as it is from the start.
struct Program {
    store::Session session;
    std::unique_ptr<store::TDM> dm;
    QuietMessages messages;

    explicit Program(const Copy& c) {
        for (const char* a : {"diploma", "data", "kulso"}) {
            session.setAlias(a, c.dir / "adatok");
        }
        // The aliases are set before the TDM is built from the session.
        session.setAlias("preis", c.dir / "preisA");
        dm = std::make_unique<store::TDM>(session);
        dm->Tblarlista.open();
        dm->tblrabat.open();
    }
    // Every handle the data module lists is closed, not only the two opened here.
    ~Program() {
        for (store::Table* t : dm->handles()) {
            t->close();
        }
    }
    // Builds a reader of list A or list B from its own folder, plus kieg.csv in the text folder.
    // The reader writes through Tblarlistabeolv and tblrabat.
    pricing::PriceListReader reader(const Copy& c, bool a) {
        return pricing::PriceListReader(
            session, dm->Tblarlistabeolv, dm->tblrabat, messages,
            {c.dir / (a ? "preisA" : "preisB"), c.dir / "text" / "kieg.csv"});
    }
};

void BM_Reading_Engine(benchmark::State& state) {
    Copy& c = copy();
    Program p(c);
    // The lists alternate: A raises the prices, and B brings them back. Each run therefore reads
    // the list that differs from what the previous run left.
    bool a = true;
    int changes = 0;
    for (auto _ : state) {
        pricing::PriceListReader r = p.reader(c, a);
        pricing::ReadingResult result;
        // After SkipWithError the loop must be left, so a failed reading stops the benchmark.
        if (!r.run(result)) {
            state.SkipWithError("the reading failed");
            break;
        }
        // Only the last run's change count survives into the counter.
        changes = static_cast<int>(result.changes.size());
        a = !a;
    }
    state.counters["parts"] = c.parts;
    state.counters["changes"] = changes;
}

void BM_Preview_Engine(benchmark::State& state) {
    Copy& c = copy();
    Program p(c);
    // the list that differs from the price list as the readings left it
    const bool a = !p.reader(c, true).preview().changes.empty();
    // The same list is previewed on every iteration, since a stays fixed.
    int changes = 0;
    for (auto _ : state) {
        const pricing::ReadingResult result = p.reader(c, a).preview();
        changes = static_cast<int>(result.changes.size());
    }
    state.counters["changes"] = changes;
}

void BM_Reading_RawSQLite(benchmark::State& state) {
    Copy& c = copy();
    sqlite3* db = nullptr;
    sqlite3_open((c.dir / "raw" / "arlista.db").c_str(), &db);
    // FULL makes the commit wait for the disk, so the reference pays the same durability cost as a
    // real write.
    sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    // the engine keeps its indexes in memory; the reference gets them in the file
    sqlite3_exec(db, "CREATE INDEX IF NOT EXISTS raw_bsnr ON arlista (BSNR)", nullptr, nullptr,
                 nullptr);
    // Prepared once outside the loop and rebound for every delivered row.
    sqlite3_stmt* up = nullptr;
    sqlite3_prepare_v2(db,
                       "UPDATE arlista SET BSNR2 = trim(?1), ARTIKEL = trim(substr(?2, 1, 80)), "
                       "BEZEICHN = trim(?3), Nemet = trim(?4), ROMAN = trim(?5), PE = ?6, "
                       "Kpe = ?7, PREIS = ?8, Epreis = ?9, Kpreis = ?10, Grupp = ?11, "
                       "Fpreis = ?12 WHERE BSNR = ?13",
                       -1, &up, nullptr);
    bool a = true;
    for (auto _ : state) {
        // The delivered list is attached as schema d and detached at the end of the iteration, so
        // the next run can attach the other file under the same name.
        const std::string attach =
            "ATTACH '" + (c.dir / (a ? "preisA" : "preisB") / "arlista.db").string() + "' AS d";
        sqlite3_exec(db, attach.c_str(), nullptr, nullptr, nullptr);
        // All updates and the marking run in one transaction, as the reference promises.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* rows = nullptr;
        // The select list is in parameter order, so column i binds to ?i+1. BSNR comes last to
        // match ?13 in the WHERE clause.
        sqlite3_prepare_v2(db,
                           "SELECT BSNR2, ARTIKEL, BEZEICHN, Nemet, ROMAN, PE, Kpe, PREIS, "
                           "Epreis, Kpreis, Grupp, Fpreis, BSNR FROM d.arlista ORDER BY BSNR",
                           -1, &rows, nullptr);
        while (sqlite3_step(rows) == SQLITE_ROW) {
            for (int i = 0; i < 13; ++i) {
                sqlite3_bind_value(up, i + 1, sqlite3_column_value(rows, i));
            }
            sqlite3_step(up);
            // The reset readies the statement for the next row. The next row's bindings overwrite
            // all 13 parameters.
            sqlite3_reset(up);
        }
        sqlite3_finalize(rows);
        // Sale-status marking: a part in groups 1–43, 45–99 or 101–200 that the delivered list
        // lacks, with or without a leading '*', gets its group negated. For example, group 12
        // becomes -12. Negative groups fall outside the ranges, so a row is never negated twice.
        sqlite3_exec(db,
                     "UPDATE arlista SET Grupp = -Grupp WHERE ((Grupp BETWEEN 1 AND 43) OR "
                     "(Grupp BETWEEN 45 AND 99) OR (Grupp BETWEEN 101 AND 200)) AND BSNR NOT IN "
                     "(SELECT BSNR FROM d.arlista) AND '*' || BSNR NOT IN (SELECT BSNR FROM "
                     "d.arlista)",
                     nullptr, nullptr, nullptr);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "DETACH d", nullptr, nullptr, nullptr);
        a = !a;
    }
    sqlite3_finalize(up);
    sqlite3_close(db);
}

void BM_Raise_Engine(benchmark::State& state) {
    Copy& c = copy();
    Program p(c);
    // The raise works on its own handle of Arlista.DB through the diploma alias, separate from the
    // data module's price list.
    store::Table arlista(p.session, "tblarlista");
    arlista.setAlias("diploma");
    arlista.setTableName("Arlista.DB");
    arlista.open();
    // The factor for a 1 % raise is computed once. Each iteration raises the already raised prices
    // again.
    const double f = pricing::priceChangeFactor(pricing::PriceChangeKind::Raise, 1);
    int written = 0;
    for (auto _ : state) {
        written = pricing::changePrices(arlista, pricing::PriceChangeKind::Raise, f);
    }
    arlista.close();
    state.counters["rows written"] = written;
}

void BM_Raise_RawSQLite(benchmark::State& state) {
    Copy& c = copy();
    sqlite3* db = nullptr;
    sqlite3_open((c.dir / "raw" / "arlista.db").c_str(), &db);
    sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        // Truncates to cents. 10.00 × 1.01 × 100 gives 1010, which yields 10.10. The 1e-6 keeps a
        // product such as 1009.9999999 from truncating to 1009.
        sqlite3_exec(db,
                     "UPDATE arlista SET PREIS = CAST(PREIS * 1.01 * 100 + 1e-6 AS INTEGER) / "
                     "100.0, Epreis = CAST(Epreis * 1.01 * 100 + 1e-6 AS INTEGER) / 100.0",
                     nullptr, nullptr, nullptr);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
}

// Prints each pair side by side with its ratio and target once all have run.
class SideBySide : public benchmark::ConsoleReporter {
public:
    // Keeps each successful run's real time in the report unit (ms here), keyed by name. A failed
    // run leaves no entry.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (!r.error_occurred) {
                times_[r.benchmark_name()] = r.GetAdjustedRealTime();
            }
        }
    }
    // Runs once after all benchmarks.
    void Finalize() override {
        ConsoleReporter::Finalize();
        // A benchmark that did not run (for example, filtered out) reads as 0.
        auto t = [&](const char* name) {
            auto it = times_.find(name);
            return it == times_.end() ? 0.0 : it->second;
        };
        auto line = [](const char* what, double a, const char* an, double b, const char* bn,
                       double target) {
            // A pair prints only when both sides ran. Engine 300 ms against raw 120 ms prints
            // ratio 2.50 beside a target of 3.
            if (a > 0 && b > 0) {
                std::printf("%s: %s %.1f ms, %s %.1f ms, ratio %.2f (target: within %.0f)\n", what,
                            an, a, bn, b, a / b, target);
            }
        };
        std::printf("\n");
        line("reading 100 000 delivered rows", t("BM_Reading_Engine"), "engine",
             t("BM_Reading_RawSQLite"), "raw SQLite", 3);
        line("preview of the same reading", t("BM_Preview_Engine"), "preview",
             t("BM_Reading_Engine"), "reading", 2);
        line("raising every price", t("BM_Raise_Engine"), "engine", t("BM_Raise_RawSQLite"),
             "raw SQLite", 3);
    }

private:
    std::map<std::string, double> times_;
};

} // namespace

BENCHMARK(BM_Reading_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reading_RawSQLite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Preview_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Raise_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Raise_RawSQLite)->Unit(benchmark::kMillisecond);

// A custom main replaces BENCHMARK_MAIN so the side-by-side reporter is used.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    SideBySide reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
