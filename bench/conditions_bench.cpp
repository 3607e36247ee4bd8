// Loading a customer's conditions and 5 000 fixed prices on the large installation (100 000
// price-list parts), as "Beolvas" does it for an opened order: every customer price zeroed,
// every discount zeroed, the conditions workbook copied into the staging table and applied by
// group code to the group and its mirror, the fixed-price workbook read into K005.db and
// applied by part number and by carton code. Against raw SQLite doing the same updates (zero
// Fpreis, set Rab by code for g and -g, set Fpreis by BSNR and by BSNR2) in one transaction
// on a copy of the same tables. Both work on copies of the installation's data folder.
#include "bench_support.h"
#include "pricing/conditions.h"
#include "store/catalogue/catalogue.h"
#include "store/sheet/workbook.h"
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

constexpr int kFixedPrices = 5000;
const char* const kCustomer = "9001";

using bench::QuietMessages;

// The data folder copied once, the customer's two workbooks written beside it.
struct Copy {
    fs::path dir = fs::temp_directory_path() / "dirurar-bench-conditions";
    std::vector<std::pair<int, double>> discounts;           // group, percent
    std::vector<std::pair<std::string, double>> fixedPrices; // code, price
    int parts = 0;

    Copy() {
        const fs::path from = bench::largeInstallation();
        std::error_code ec;
        fs::remove_all(dir, ec);
        for (const char* sub : {"adatok", "preis", "Rabat", "text", "raw"}) {
            fs::create_directories(dir / sub);
        }
        for (const auto& e : fs::directory_iterator(from / "adatok")) {
            if (e.is_regular_file() && e.path().extension() != ".lck") {
                fs::copy_file(e.path(), dir / "adatok" / e.path().filename());
            }
        }
        sqlite3* db = nullptr;
        sqlite3_open((dir / "adatok" / "arlista.db").c_str(), &db);
        sqlite3_stmt* st = nullptr;
        // every twentieth part: half of them by part number, half by carton code
        sqlite3_prepare_v2(db, "SELECT BSNR, BSNR2, PREIS FROM arlista ORDER BY BSNR", -1, &st,
                           nullptr);
        int i = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++parts;
            if (i++ % 20 != 0 || static_cast<int>(fixedPrices.size()) >= kFixedPrices) {
                continue;
            }
            const int column = fixedPrices.size() % 2 == 0 ? 0 : 1;
            fixedPrices.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, column)),
                                     sqlite3_column_double(st, 2) * 0.7);
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        sqlite3_open((dir / "adatok" / "rabat.db").c_str(), &db);
        sqlite3_prepare_v2(db, "SELECT PG FROM rabat WHERE PG > 0 ORDER BY PG", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const int g = sqlite3_column_int(st, 0);
            discounts.emplace_back(g, 10 + g % 25);
        }
        sqlite3_finalize(st);
        // every group gets its mirror, as the discount window keeps them
        sqlite3_exec(db,
                     "INSERT INTO rabat (PG, Rab, Neve, alias) SELECT -PG, Rab, Neve, alias "
                     "FROM rabat WHERE PG > 0 AND -PG NOT IN (SELECT PG FROM rabat)",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);

        using namespace store::sheet;
        {
            Workbook book;
            Sheet& s = book.addSheet("rabat");
            s.setValue(1, 1, CellValue::text("PG"));
            s.setValue(1, 2, CellValue::text("rab"));
            int r = 2;
            for (const auto& [g, rab] : discounts) {
                s.setValue(r, 1, CellValue::number(g));
                s.setValue(r, 2, CellValue::number(rab));
                ++r;
            }
            book.save(dir / "Rabat" / (std::string(kCustomer) + ".xls"));
        }
        {
            Workbook book;
            Sheet& s = book.addSheet("Fix árak");
            s.setValue(1, 1, CellValue::text("Cikkszám"));
            s.setValue(1, 2, CellValue::text("Ár"));
            int r = 2;
            for (const auto& [code, price] : fixedPrices) {
                s.setValue(r, 1, CellValue::text(code));
                s.setValue(r, 2, CellValue::number(price));
                ++r;
            }
            book.save(dir / "Rabat" / (std::string(kCustomer) + "f.xls"));
        }
        // the reference's own copy of the two tables
        for (const char* t : {"arlista.db", "rabat.db"}) {
            fs::copy_file(dir / "adatok" / t, dir / "raw" / t);
        }
    }
    ~Copy() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Copy& copy() {
    static Copy c;
    return c;
}

void BM_LoadConditions_Engine(benchmark::State& state) {
    Copy& c = copy();
    store::Session session;
    for (const char* a : {"diploma", "data", "kulso"}) {
        session.setAlias(a, c.dir / "adatok");
    }
    session.setAlias("preis", c.dir / "preis");
    store::TDM dm(session);
    QuietMessages messages;
    pricing::Conditions conditions(dm, messages);
    conditions.folders = [&c] { return pricing::ConditionFolders{c.dir, c.dir / "preis"}; };
    // the program has the price list and the discount groups open from its start
    dm.Tblarlista.open();
    dm.tblrabat.open();
    int fixedRows = 0;
    for (auto _ : state) {
        if (!conditions.load({kCustomer, "Mérő Kft."}, true)) {
            state.SkipWithError("the conditions were not loaded");
            break;
        }
        fixedRows = dm.TblK005.recordCount();
    }
    state.counters["fixed prices"] = fixedRows;
    state.counters["parts"] = c.parts;
    for (store::Table* t : dm.handles()) {
        t->close();
    }
}

void BM_LoadConditions_RawSQLite(benchmark::State& state) {
    Copy& c = copy();
    sqlite3* db = nullptr;
    sqlite3_open((c.dir / "raw" / "arlista.db").c_str(), &db);
    sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    const std::string attach = "ATTACH '" + (c.dir / "raw" / "rabat.db").string() + "' AS r";
    sqlite3_exec(db, attach.c_str(), nullptr, nullptr, nullptr);
    // the engine keeps its indexes in memory; the reference gets them in the file
    sqlite3_exec(db,
                 "CREATE INDEX IF NOT EXISTS raw_bsnr ON arlista (BSNR);"
                 "CREATE INDEX IF NOT EXISTS raw_bsnr2 ON arlista (BSNR2);"
                 "CREATE INDEX IF NOT EXISTS raw_fpreis ON arlista (Fpreis);"
                 "CREATE INDEX IF NOT EXISTS r.raw_pg ON rabat (PG);",
                 nullptr, nullptr, nullptr);
    auto prepare = [&](const char* sql) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        return st;
    };
    sqlite3_stmt* rab = prepare("UPDATE r.rabat SET Rab = ? WHERE PG = ?");
    sqlite3_stmt* byCode = prepare("UPDATE arlista SET Fpreis = ? WHERE BSNR = ?");
    sqlite3_stmt* byCarton = prepare("UPDATE arlista SET Fpreis = ? WHERE BSNR2 = ?");
    int fixed = 0;
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "UPDATE arlista SET Fpreis = 0 WHERE Fpreis <> 0", nullptr, nullptr,
                     nullptr);
        sqlite3_exec(db, "UPDATE r.rabat SET Rab = 0 WHERE Rab <> 0", nullptr, nullptr, nullptr);
        for (const auto& [g, d] : c.discounts) {
            for (int code : {g, -g}) {
                sqlite3_bind_double(rab, 1, d);
                sqlite3_bind_int(rab, 2, code);
                sqlite3_step(rab);
                sqlite3_reset(rab);
            }
        }
        for (sqlite3_stmt* st : {byCode, byCarton}) {
            for (const auto& [code, price] : c.fixedPrices) {
                sqlite3_bind_double(st, 1, price);
                sqlite3_bind_text(st, 2, code.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_step(st);
                sqlite3_reset(st);
            }
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        sqlite3_stmt* count = prepare("SELECT count(*) FROM arlista WHERE Fpreis <> 0");
        sqlite3_step(count);
        fixed = sqlite3_column_int(count, 0);
        sqlite3_finalize(count);
        state.ResumeTiming();
    }
    for (sqlite3_stmt* st : {rab, byCode, byCarton}) {
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    state.counters["parts priced"] = fixed;
}

// Prints the two times side by side with their ratio once both have run.
class SideBySide : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (!r.error_occurred) {
                times_[r.benchmark_name()] = r.GetAdjustedRealTime();
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        double engine = 0, raw = 0;
        for (const auto& [name, t] : times_) {
            (name.find("Engine") != std::string::npos ? engine : raw) = t;
        }
        if (engine > 0 && raw > 0) {
            std::printf("\nloading the conditions: engine %.1f ms, raw SQLite %.1f ms, "
                        "engine / raw = %.2f (target: within 3)\n",
                        engine, raw, engine / raw);
        }
    }

private:
    std::map<std::string, double> times_;
};

} // namespace

BENCHMARK(BM_LoadConditions_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadConditions_RawSQLite)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    SideBySide reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
