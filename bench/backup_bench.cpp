// "Biztonsági mentés" and "Készlet/Rendelés" on a data folder holding 10 000 customers, 20 000
// saved orders with 200 000 order lines and 100 000 stock rows: the backup set copied into
// "rendel" and restored from it as the program does it (handles closed, each file copied beside
// its target, the set renamed into place, the restore keeping the replaced files aside, the
// handles opened again), against `cp` copying the same four files in one run, and against
// std::filesystem::copy_file copying them in this process.
#include "app/core/backup.h"
#include "bench_support.h"
#include "store/catalogue/catalogue.h"
#include "store/engine/table_file.h"
#include "store/tdm.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// These counts set the data size; the order lines come to kOrders × kLinesPerOrder = 200 000 rows.
constexpr int kCustomers = 10000;
constexpr int kOrders = 20000;
constexpr int kLinesPerOrder = 10;
constexpr int kStock = 100000;

// The four files that are copied, compared and recorded in filenev.db; the names are used exactly
// as written.
const std::vector<std::string> kSet = {"vevo.db", "Rkapcs.db", "rendeles.db", "keszlet.DB"};

// Zero-pads the number to seven digits after the prefix, so code("V", 42) gives "V0000042".
std::string code(const char* prefix, int i) {
    char b[32];
    std::snprintf(b, sizeof b, "%s%07d", prefix, i);
    return b;
}

// A row of the table's layout: the given values first, then something of each field's type.
store::Row row(const store::TableSchema& s, std::vector<store::Value> given) {
    // The given values fill the leading fields, and each remaining field gets a value of its type.
    // A text field gets up to 12 'x' characters, so a field of size 5 gets "xxxxx".
    store::Row r = std::move(given);
    for (size_t i = r.size(); i < s.fields.size(); ++i) {
        switch (s.fields[i].type) {
        case store::FieldType::Text:
            r.emplace_back(std::string(static_cast<size_t>(std::min(s.fields[i].size, 12)), 'x'));
            break;
        case store::FieldType::Float:
            r.emplace_back(1.0);
            break;
        case store::FieldType::Date:
            r.emplace_back(store::Date{2026, 12, 11});
            break;
        case store::FieldType::Bool:
            r.emplace_back(false);
            break;
        default:
            r.emplace_back(int64_t{1});
        }
    }
    return r;
}

// Creates the file with the catalogue's schema for that table, already holding the rows.
void make(const fs::path& dir, const char* table, const std::vector<store::Row>& rows) {
    const store::catalogue::TableEntry* e = store::catalogue::findTable(table);
    store::TableFile::createWithRows(dir / table, e->schema, rows);
}

struct Installation {
    // The installation is built once in a fixed temporary folder.
    fs::path dir = fs::temp_directory_path() / "dirurar-bench-backup";
    uintmax_t bytes = 0;

    Installation() {
        std::error_code ec;
        // Clears what an earlier run left behind; an error here is ignored.
        fs::remove_all(dir, ec);
        fs::create_directories(dir / "adatok");
        // Three aliases point at adatok, and preis points at its own folder.
        std::ofstream(dir / "aliases.ini")
            << "diploma=adatok\ndata=adatok\nkulso=adatok\npreis=preis\n";
        store::Session s;
        s.loadAliases(dir / "aliases.ini");
        // The catalogue creates its tables, then the four set files are removed so that make can
        // create them again with rows.
        store::catalogue::createMissingTables(s, dir);
        const fs::path data = dir / "adatok";
        for (const std::string& t : kSet) {
            fs::remove(data / t);
        }
        auto schema = [](const char* t) { return store::catalogue::findTable(t)->schema; };
        std::vector<store::Row> rows;
        const auto vevo = schema("vevo.db");
        for (int i = 0; i < kCustomers; ++i) {
            rows.push_back(row(vevo, {code("V", i), "Vevő " + std::to_string(i)}));
        }
        make(data, "vevo.db", rows);
        rows.clear();
        const auto rk = schema("Rkapcs.db");
        for (int i = 0; i < kOrders; ++i) {
            // Order i belongs to customer i % kCustomers and is numbered from 1, so each customer
            // gets two orders.
            rows.push_back(row(rk, {code("V", i % kCustomers), int64_t{i + 1}}));
        }
        make(data, "Rkapcs.db", rows);
        rows.clear();
        for (int i = 0; i < kOrders; ++i) {
            for (int j = 0; j < kLinesPerOrder; ++j) {
                rows.push_back(
                    {int64_t{i + 1}, code("P", (i * 7 + j * 13) % kStock), int64_t{j + 1}});
            }
        }
        make(data, "rendeles.db", rows);
        rows.clear();
        for (int i = 0; i < kStock; ++i) {
            // The stock quantity cycles through 0 to 49.
            rows.push_back({code("P", i), int64_t{i % 50}});
        }
        make(data, "keszlet.DB", rows);
        rows.clear();
        store::Table names(s);
        names.setAlias("diploma");
        names.setTableName("filenev.db");
        names.open();
        // Each name of the set becomes a row in filenev.db, which is reached through the "diploma"
        // alias.
        for (const std::string& t : kSet) {
            names.append();
            names.fieldByName("filenev").setAsString(t);
            names.post();
        }
        names.close();
        // The summed size feeds the MB counter and the summary line.
        for (const std::string& t : kSet) {
            bytes += fs::file_size(data / t);
        }
        // The target folder for the cp and copy_file runs.
        fs::create_directories(dir / "cp");
    }
};

// A function-local static, built by the first benchmark that asks for it and shared by the rest,
// so the setup falls outside every timed loop.
Installation& installation() {
    static Installation i;
    return i;
}

// The program's side: the session, the data module with the five handles open.
struct Program {
    store::Session session;
    store::TDM dm{session};
    store::ProgramValues values;
    bench::QuietMessages messages;

    // Opens the five handles, as the program has them open, so backup and restore must close and
    // reopen real handles.
    explicit Program(const fs::path& dir) {
        session.loadAliases(dir / "aliases.ini");
        values.folders = store::deriveFolders(session);
        for (store::Table* t :
             {&dm.Tblvevo, &dm.tblrkapcs, &dm.Tblmkapcs, &dm.Tblrendel, &dm.Tblkeszlet}) {
            t->open();
        }
    }
};

void BM_Backup_Program(benchmark::State& state) {
    Installation& inst = installation();
    Program p(inst.dir);
    for (auto _ : state) {
        // Each iteration is a full backup; a failure marks the run and stops it.
        if (!app::Mentesmasolas(p.dm, p.messages, p.values, app::CopyDirection::ToBackup)) {
            state.SkipWithError("the backup failed");
            break;
        }
    }
    state.counters["MB"] = static_cast<double>(inst.bytes) / 1e6;
}

void BM_Restore_Program(benchmark::State& state) {
    Installation& inst = installation();
    Program p(inst.dir);
    // One backup before the loop fills "rendel", so there is a set to restore from.
    app::Mentesmasolas(p.dm, p.messages, p.values, app::CopyDirection::ToBackup);
    for (auto _ : state) {
        if (!app::Mentesmasolas(p.dm, p.messages, p.values, app::CopyDirection::FromBackup)) {
            state.SkipWithError("the restore failed");
            break;
        }
    }
    // The customer count shows whether the restored table could be read.
    state.counters["customers"] = p.dm.Tblvevo.recordCount();
}

// The restore's file work alone: the set copied from "rendel" beside the data files and
// renamed into place, the replaced files moved aside.
void BM_Restore_Files(benchmark::State& state) {
    Installation& inst = installation();
    Program p(inst.dir);
    app::Mentesmasolas(p.dm, p.messages, p.values, app::CopyDirection::ToBackup);
    // The session is flushed and the handles are closed, so the files are complete and not held
    // open while only the copying is timed.
    p.dm.session().flushAll();
    for (store::Table* t :
         {&p.dm.Tblkeszlet, &p.dm.Tblrendel, &p.dm.Tblmkapcs, &p.dm.tblrkapcs, &p.dm.Tblvevo}) {
        t->close();
    }
    for (auto _ : state) {
        // A result that tests true is treated as a failure and ends the run.
        if (app::copyFileSet(app::backupFolder(p.values.folders), inst.dir / "adatok", kSet,
                             app::keptAsideFolder(p.values.folders))) {
            state.SkipWithError("the copy failed");
            break;
        }
    }
}

// The restore's other part: the five handles closed and opened again on the restored tables
// (the engine reads every row, as at the program's start).
void BM_Reopen_Handles(benchmark::State& state) {
    Installation& inst = installation();
    Program p(inst.dir);
    // Each iteration closes all five handles first and then opens all five again.
    store::Table* handles[] = {&p.dm.Tblvevo, &p.dm.tblrkapcs, &p.dm.Tblmkapcs, &p.dm.Tblrendel,
                               &p.dm.Tblkeszlet};
    for (auto _ : state) {
        for (store::Table* t : handles) {
            t->close();
        }
        for (store::Table* t : handles) {
            t->open();
        }
    }
    state.counters["order lines"] = p.dm.Tblrendel.recordCount();
}

void BM_Copy_cp(benchmark::State& state) {
    Installation& inst = installation();
    std::string cmd = "cp";
    for (const std::string& t : kSet) {
        // Each path is wrapped in single quotes, and the trailing "/" makes cp treat the target as
        // a folder.
        cmd += " '" + (inst.dir / "adatok" / t).string() + "'";
    }
    cmd += " '" + (inst.dir / "cp").string() + "/'";
    for (auto _ : state) {
        // A non-zero exit status ends the run.
        if (std::system(cmd.c_str()) != 0) {
            state.SkipWithError("cp failed");
            break;
        }
    }
}

void BM_Copy_copy_file(benchmark::State& state) {
    Installation& inst = installation();
    for (auto _ : state) {
        for (const std::string& t : kSet) {
            // Each iteration overwrites the copies that the previous iteration made.
            fs::copy_file(inst.dir / "adatok" / t, inst.dir / "cp" / t,
                          fs::copy_options::overwrite_existing);
        }
    }
}

class SideBySide : public benchmark::ConsoleReporter {
public:
    // Keeps the adjusted real time of each error-free run under its function name; with
    // Unit(kMillisecond) the value is in milliseconds.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (!r.error_occurred) {
                times_[r.run_name.function_name] = r.GetAdjustedRealTime();
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // operator[] gives 0 for a run that is missing or failed. The summary is printed only when
        // the cp run gave a time, and any other missing time prints as 0.
        const double cp = times_["BM_Copy_cp"];
        const double raw = times_["BM_Copy_copy_file"];
        const double backup = times_["BM_Backup_Program"];
        const double restore = times_["BM_Restore_Program"];
        const double files = times_["BM_Restore_Files"];
        const double reopen = times_["BM_Reopen_Handles"];
        if (cp > 0) {
            // Each time is divided by the cp time: a 150 ms backup against a 60 ms cp prints 2.50
            // x cp.
            std::printf("\n%d customers, %d orders with %d lines, %d stock rows (%.1f MB); "
                        "cp of the four files %.1f ms, copy_file %.1f ms\n"
                        "  backup           %7.1f ms = %5.2f x cp\n"
                        "  restore, files   %7.1f ms = %5.2f x cp\n"
                        "  restore, command %7.1f ms = %5.2f x cp, of which the five handles "
                        "reopened on the restored tables %.1f ms\n"
                        "  (target: within 2 x cp)\n",
                        kCustomers, kOrders, kOrders * kLinesPerOrder, kStock,
                        static_cast<double>(installation().bytes) / 1e6, cp, raw, backup,
                        backup / cp, files, files / cp, restore, restore / cp, reopen);
        }
    }

private:
    std::map<std::string, double> times_;
};

} // namespace

// The benchmarks run in the order they are registered, each reported in milliseconds.
BENCHMARK(BM_Copy_cp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Copy_copy_file)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Backup_Program)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Restore_Files)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Restore_Program)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reopen_Handles)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Passing the reporter in makes the side-by-side summary print after the console table.
    SideBySide reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
