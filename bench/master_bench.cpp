// The maintenance dialog on the large installation's price list (100 000 parts), as the maker
// meets it: the dialog opens on "&Törzsadat" and paints its first page, then the group filter
// ("Szűrés" with a group number) narrows the grid to one group and paints it again. The price
// list is open already and the dialog made, as they are in the program from its start; each
// opening reopens the module rows the dialog edits (the password's OK does). The filter against
// raw SQLite answering the same question on the same file: the group's rows, every column, in
// part number order.
#include "bench_support.h"
#include "master/maintenance.h"
#include "master/windows/TPDlkarbantart.h"
#include "store/rules/dm_rules.h"
#include "store/tdm.h"
#include "ui/dbgrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <sqlite3.h>

namespace fs = std::filesystem;

namespace {

// A group of the large price list with many parts: the most common one.
int commonGroup(const fs::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT Grupp FROM arlista GROUP BY Grupp ORDER BY count(*) DESC LIMIT 1",
                       -1, &st, nullptr);
    int group = 0;
    if (sqlite3_step(st) == SQLITE_ROW) {
        group = sqlite3_column_int(st, 0);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return group;
}

struct Desk {
    store::Session session;
    std::unique_ptr<store::TDM> dm;
    bench::QuietMessages messages;
    std::unique_ptr<store::DataModuleRules> rules;
    std::unique_ptr<master::TPDlkarbantart> dialog;
    int group = 0;

    Desk() {
        session.loadAliases(bench::largeInstallation() / "aliases.ini");
        dm = std::make_unique<store::TDM>(session);
        rules = std::make_unique<store::DataModuleRules>(*dm, messages);
        group = commonGroup(session.aliasPath("diploma") / "arlista.db");
    }
};

Desk& desk() {
    static Desk d;
    return d;
}

// Opens the dialog (on "&Törzsadat") as the password's OK does, and paints the grid; with
// `filter`, ticks the group filter and paints again. The rows in view at the end. The dialog is
// made once, as the program makes it at its start.
int openAndFilter(Desk& d, bool filter) {
    if (!d.dialog) {
        d.dialog = std::make_unique<master::TPDlkarbantart>(*d.dm, *d.rules, d.messages, nullptr);
    }
    master::TPDlkarbantart& dlg = *d.dialog;
    master::Maintenance::prepareOpening(*d.dm);
    dlg.show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(dlg.DBGridTorzs->grab());
    int rows = d.dm->Tblarlista.recordCount();
    if (filter) {
        dlg.EACSOP->setText(QString::number(d.group));
        dlg.Cbszures->click();
        benchmark::DoNotOptimize(dlg.DBGridTorzs->grab());
        rows = d.dm->Tblarlista.recordCount();
    }
    dlg.reject();
    master::Maintenance::afterClosing(*d.dm);
    return rows;
}

void BM_OpenTab_Engine(benchmark::State& state) {
    Desk& d = desk();
    store::openIfClosed(d.dm->Tblarlista);
    int rows = 0;
    for (auto _ : state) {
        rows = openAndFilter(d, false);
    }
    state.counters["rows"] = rows;
}

void BM_OpenTabAndFilter_Engine(benchmark::State& state) {
    Desk& d = desk();
    store::openIfClosed(d.dm->Tblarlista);
    int rows = 0;
    for (auto _ : state) {
        rows = openAndFilter(d, true);
    }
    state.counters["rows"] = rows;
}

// Every column of the rows, as the engine reads them.
int rawQuery(const char* sql, int group) {
    sqlite3* db = nullptr;
    sqlite3_open_v2((desk().session.aliasPath("diploma") / "arlista.db").c_str(), &db,
                    SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (group) {
        sqlite3_bind_int(st, 1, group);
    }
    int rows = 0;
    const int columns = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER:
                benchmark::DoNotOptimize(sqlite3_column_int64(st, c));
                break;
            case SQLITE_FLOAT:
                benchmark::DoNotOptimize(sqlite3_column_double(st, c));
                break;
            default:
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            }
        }
        ++rows;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

void BM_GroupRows_RawSQLite(benchmark::State& state) {
    int rows = 0;
    for (auto _ : state) {
        rows = rawQuery("SELECT * FROM arlista WHERE Grupp = ? ORDER BY BSNR", desk().group);
    }
    state.counters["rows"] = rows;
}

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
        const double open = times_["BM_OpenTab_Engine"];
        const double both = times_["BM_OpenTabAndFilter_Engine"];
        const double group = times_["BM_GroupRows_RawSQLite"];
        if (open > 0 && both > 0 && group > 0) {
            std::printf("\nthe dialog open on \"Törzsadat\", first page painted: %.1f ms "
                        "(target: under 100 ms)\n",
                        open);
            std::printf("the group filter on top of the open, painted: %.1f ms, raw SQLite "
                        "answering the group's query %.1f ms, ratio %.2f (target: within 3)\n",
                        both - open, group, (both - open) / group);
        }
    }

private:
    std::map<std::string, double> times_;
};

} // namespace

BENCHMARK(BM_OpenTab_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenTabAndFilter_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupRows_RawSQLite)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    SideBySide reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    desk().dialog.reset(); // before the application
    return 0;
}
