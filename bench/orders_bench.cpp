// A 5 000-row order on the large installation (100 000 price-list parts):
//  - saved under a customer and opened again ("&Mentés" then "&Megnyit": the header and 5 000
//    lines written, then the codes aligned with the price list and the lines copied into the
//    emptied partial summary), against raw SQLite doing the same inserts and reads in one
//    transaction each (target: within 3x);
//  - exported to the formatted workbook with its totals row (target: under 0.5 s);
//  - printed to PDF with the customer block (target: under 1 s in all), with the reading of the
//    rows' printed fields and the painting of the same pages timed beside it.
// Everything works on a copy of the installation's data folder.
#include "bench_support.h"
#include "calc/prices.h"
#include "orders/order_export.h"
#include "orders/saved_orders.h"
#include "reports/order_summary_pdf.h"
#include "reports/painter.h"
#include "store/format/format.h"
#include "store/rules/dm_rules.h"
#include "store/sheet/desktop.h"
#include "store/tdm.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// This is the number of order lines. It is also the count the reopened partial summary must hold
// and the figure printed with the targets.
constexpr int kRows = 5000;

using bench::QuietMessages;

// Stands in for the desktop: openDocument reports success without opening anything, and
// composeMail does nothing, so the export never hands its file to another program.
struct NoDesktop : store::sheet::Desktop {
    bool openDocument(const fs::path&) override { return true; }
    void composeMail(const fs::path&, const std::string&,
                     const std::vector<std::string>&) override {}
};

// The data folder copied once, the order's parts chosen from the price list.
struct Copy {
    // A fixed folder in the temporary directory, cleared when the copy is made and again when it
    // is destroyed.
    fs::path dir = fs::temp_directory_path() / "dirurar-bench-orders";
    std::vector<std::pair<std::string, int>> order; // part, quantity
    int parts = 0;

    // Every regular file of the installation's adatok folder except .lck files is copied. The
    // preis and text folders start empty, and text receives the workbook and PDF outputs.
    Copy() {
        const fs::path from = bench::largeInstallation();
        std::error_code ec;
        fs::remove_all(dir, ec);
        for (const char* sub : {"adatok", "preis", "text", "raw"}) {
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
        // Every twentieth part in BSNR order is chosen until 5000 are taken, while parts counts
        // every row. With 100 000 parts the picks are rows 0, 20, …, 99 980. Each quantity is 1 +
        // (picks so far % 37), so the first pick gets 1, the 37th gets 37 and the 38th gets 1
        // again.
        sqlite3_prepare_v2(db, "SELECT BSNR FROM arlista ORDER BY BSNR", -1, &st, nullptr);
        int i = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++parts;
            if (i++ % 20 == 0 && static_cast<int>(order.size()) < kRows) {
                order.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                                   1 + static_cast<int>(order.size() % 37));
            }
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        // the reference's own copy of the tables it works on
        for (const char* t : {"arlista.db", "Rkapcs.db", "rendeles.db", "reszosszesit.db"}) {
            fs::copy_file(dir / "adatok" / t, dir / "raw" / t);
        }
    }
    ~Copy() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// The copy is built on the first call and shared by the engine's Program and the raw benchmark; it
// is removed when statics are destroyed at exit.
Copy& copy() {
    static Copy c;
    return c;
}

// The program's data module on the copy, with its rules and prices, the order summary filled
// with the order and a customer chosen.
struct Program {
    store::Session session;
    std::unique_ptr<store::TDM> dm;
    QuietMessages messages;
    std::unique_ptr<store::DataModuleRules> rules;
    std::unique_ptr<calc::Prices> prices;

    // Three aliases point at the copied adatok folder and preis at its own folder. The rules and
    // prices objects are made after dm because both take it.
    Program() {
        Copy& c = copy();
        for (const char* a : {"diploma", "data", "kulso"}) {
            session.setAlias(a, c.dir / "adatok");
        }
        session.setAlias("preis", c.dir / "preis");
        dm = std::make_unique<store::TDM>(session);
        rules = std::make_unique<store::DataModuleRules>(*dm, messages);
        prices = std::make_unique<calc::Prices>(*dm, messages);
        // what the program has open from its start
        for (store::Table* t : {&dm->Tbltarol, &dm->Tblarlista, &dm->Tblreszossz, &dm->tblkigyujt,
                                &dm->tblnaplo, &dm->Tblvevo}) {
            t->open();
        }
        // The summary is emptied and refilled with only BSNR and Darab for each chosen part; its
        // other fields keep whatever append gives them.
        store::Table& k = dm->tblkigyujt;
        k.emptyTable();
        {
            store::ControlsDisabled grouped(k);
            for (const auto& [bsnr, n] : c.order) {
                k.append();
                k.fieldByName("BSNR").setAsString(bsnr);
                k.fieldByName("Darab").setAsInteger(n);
                k.post();
            }
        }
        // tblkigyujt is left on its first row, and Tblvevo's first record becomes the chosen
        // customer.
        k.first();
        dm->Tblvevo.first();
    }
    // prices and rules are released explicitly before the tables are closed; dm, declared before
    // them, is destroyed last.
    ~Program() {
        prices.reset();
        rules.reset();
        for (store::Table* t : dm->handles()) {
            t->close();
        }
    }
};

Program& program() {
    static Program p;
    return p;
}

// Only saving and then opening by the saved Rszam are timed; dm and the tables come from the
// shared Program.
void BM_SaveAndReopen_Engine(benchmark::State& state) {
    Program& p = program();
    orders::SavedOrders saved(*p.dm, p.messages);
    int lines = 0;
    for (auto _ : state) {
        const orders::SavedOrders::SaveResult r = saved.save();
        const orders::SavedOrders::OpenResult o = saved.open(r.Rszam);
        lines = p.dm->Tblreszossz.recordCount();
        // The round counts only if the order opened and the partial summary holds exactly kRows
        // lines; otherwise the benchmark stops with an error.
        if (!o.opened || lines != kRows) {
            state.SkipWithError("the order did not come back whole");
            break;
        }
        state.PauseTiming();
        // the next round files a fresh order into tables of the same size
        store::openIfClosed(p.dm->Tblmkapcs);
        p.dm->Tblmkapcs.setFiltered(false);
        // remove() below acts with Tblmkapcs unfiltered and positioned on the order just saved.
        p.dm->Tblmkapcs.locate("Rszam", store::Value(r.Rszam));
        // These messages answer yes to every question, so any confirmation the removal asks for is
        // accepted without a prompt.
        struct Yes : QuietMessages {
            bool yesNo(const std::string&) override { return true; }
        } yes;
        orders::SavedOrders remover(*p.dm, yes);
        remover.remove();
        saved.saveAs();
        state.ResumeTiming();
    }
    state.counters["lines"] = lines;
    state.counters["parts"] = copy().parts;
}

// Everything runs on one connection opened on rendeles.db; for "arlista" the loop attaches
// <dir>/raw/arlista.db as arlista_db.
void BM_SaveAndReopen_RawSQLite(benchmark::State& state) {
    Copy& c = copy();
    sqlite3* db = nullptr;
    sqlite3_open((c.dir / "raw" / "rendeles.db").c_str(), &db);
    sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    for (const char* t : {"arlista", "Rkapcs", "reszosszesit"}) {
        const std::string attach =
            "ATTACH '" + (c.dir / "raw" / (std::string(t) + ".db")).string() + "' AS " + t + "_db";
        sqlite3_exec(db, attach.c_str(), nullptr, nullptr, nullptr);
    }
    // the engine keeps its indexes in memory; the reference gets them in the files
    sqlite3_exec(db,
                 "CREATE INDEX IF NOT EXISTS raw_rszam ON rendeles (Rszam, BSNR);"
                 "CREATE INDEX IF NOT EXISTS arlista_db.raw_bsnr ON arlista (BSNR);",
                 nullptr, nullptr, nullptr);
    auto prepare = [&](const char* sql) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        return st;
    };
    // The next Rszam is computed inside the insert as the highest existing one plus 1, which is 1
    // on an empty table. The customer code, date and Prof are constants.
    sqlite3_stmt* head = prepare("INSERT INTO Rkapcs_db.Rkapcs (Vevokod, Rszam, Datum, Prof) "
                                 "VALUES ('1001', (SELECT coalesce(max(Rszam), 0) + 1 FROM "
                                 "Rkapcs_db.Rkapcs), '2026-03-14', 1)");
    sqlite3_stmt* line = prepare("INSERT INTO rendeles (Rszam, BSNR, Darab) VALUES (?, ?, ?)");
    sqlite3_stmt* read = prepare("SELECT BSNR, Darab FROM rendeles WHERE Rszam = ? ORDER BY BSNR");
    sqlite3_stmt* known = prepare("SELECT 1 FROM arlista_db.arlista WHERE BSNR = ?");
    sqlite3_stmt* partial =
        prepare("INSERT INTO reszosszesit_db.reszosszesit (BSNR, Darab) VALUES (?, ?)");
    int copied = 0;
    for (auto _ : state) {
        // save: the header and the lines
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_step(head);
        sqlite3_reset(head);
        const int64_t rszam = sqlite3_last_insert_rowid(db);
        // All 5000 line inserts share the save transaction opened above.
        for (const auto& [bsnr, n] : c.order) {
            sqlite3_bind_int64(line, 1, rszam);
            sqlite3_bind_text(line, 2, bsnr.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(line, 3, n);
            sqlite3_step(line);
            sqlite3_reset(line);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        // open: the lines read, each code looked up in the price list, the partial summary
        // emptied and filled
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "DELETE FROM reszosszesit_db.reszosszesit", nullptr, nullptr, nullptr);
        copied = 0;
        sqlite3_bind_int64(read, 1, rszam);
        // The lines come back in BSNR order; only codes found in the price list are copied, and
        // copied counts them.
        while (sqlite3_step(read) == SQLITE_ROW) {
            // The column text is fetched again for the second bind, and SQLITE_TRANSIENT makes
            // SQLite copy it each time.
            sqlite3_bind_text(known, 1, reinterpret_cast<const char*>(sqlite3_column_text(read, 0)),
                              -1, SQLITE_TRANSIENT);
            if (sqlite3_step(known) == SQLITE_ROW) {
                sqlite3_bind_text(partial, 1,
                                  reinterpret_cast<const char*>(sqlite3_column_text(read, 0)), -1,
                                  SQLITE_TRANSIENT);
                sqlite3_bind_int(partial, 2, sqlite3_column_int(read, 1));
                sqlite3_step(partial);
                sqlite3_reset(partial);
                ++copied;
            }
            // The lookup is reset whether or not it found the code, so it can be bound again.
            sqlite3_reset(known);
        }
        // The reset allows the next round to bind its own Rszam.
        sqlite3_reset(read);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        // With timing paused, this round's lines and header are deleted so every round inserts
        // into tables of the same size. The partial summary needs no cleanup because opening
        // empties it first.
        const std::string drop =
            "DELETE FROM rendeles WHERE Rszam = " + std::to_string(rszam) +
            "; DELETE FROM Rkapcs_db.Rkapcs WHERE Rszam = " + std::to_string(rszam);
        sqlite3_exec(db, drop.c_str(), nullptr, nullptr, nullptr);
        state.ResumeTiming();
    }
    for (sqlite3_stmt* st : {head, line, read, known, partial}) {
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    state.counters["lines"] = copied;
}

void BM_ExportWorkbook(benchmark::State& state) {
    Program& p = program();
    NoDesktop desktop;
    orders::OrderExportOptions options;
    options.version = reports::kVersionLabel;
    const fs::path csv = copy().dir / "text" / "Exelexp.csv";
    const fs::path xls = copy().dir / "text" / "Exelexp.xls";
    size_t lines = 0;
    for (auto _ : state) {
        p.session.noteChange(); // the prices are computed afresh, as after any change
        const auto text =
            orders::orderExportLines(p.dm->tblkigyujt, orders::ExportList::Order, options);
        // The text has one line more than the rows exported: the counter subtracts one, and the
        // row count passed to buildOrderWorkbook is size - 1, so 5001 lines give 5000 rows.
        lines = text.size();
        if (!store::fmt::writeTextFile(csv, text)) {
            state.SkipWithError("the delimited file was not written");
            break;
        }
        std::error_code ec;
        // The previous workbook is deleted so that the size read after the loop is that of the
        // file built in the last round.
        fs::remove(xls, ec);
        // The stub desktop is passed so that building the workbook opens nothing.
        orders::buildOrderWorkbook(csv, xls, static_cast<int>(text.size()) - 1, options, false,
                                   &desktop);
    }
    state.counters["rows"] = static_cast<double>(lines - 1);
    state.counters["kB"] = static_cast<double>(fs::file_size(xls)) / 1024.0;
}

// Both the one-step print and the split print take their settings from here: the Tbltarol table,
// the exchange rate from its current Arfolyam, and a fixed customer block with two note lines.
reports::OrderSummaryOptions pdfOptions(Program& p) {
    reports::OrderSummaryOptions o;
    o.settings = &p.dm->Tbltarol;
    o.exchangeRate = p.dm->Tbltarol.fieldByName("Arfolyam").asFloat();
    o.customer = {
        "Tisza Nyílászáró Bt.", "Megrendelés", "1042", {"Szállítás pénteken", "Két részletben"}};
    return o;
}

// Each round recomputes the prices and prints the whole PDF; any result other than Written stops
// the benchmark with the error text.
void BM_PrintPdf(benchmark::State& state) {
    Program& p = program();
    const fs::path pdf = copy().dir / "text" / "osszesito.pdf";
    const reports::OrderSummaryOptions options = pdfOptions(p);
    for (auto _ : state) {
        p.session.noteChange();
        std::string error;
        if (reports::printOrderSummaryPdf(p.dm->tblkigyujt, std::nullopt, pdf, options, &error) !=
            reports::PdfResult::Written) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    state.counters["kB"] = static_cast<double>(fs::file_size(pdf)) / 1024.0;
}

// The same print in its two steps: the pages laid out, then painted into the PDF.
struct Summary {
    reports::TFrmqrosszesit frm;
    // The form is bound exactly as the options of the one-step print describe, so both steps
    // render the same pages. pdfOptions always sets exchangeRate, so it holds a value here.
    explicit Summary(Program& p) {
        const reports::OrderSummaryOptions o = pdfOptions(p);
        frm.bind(p.dm->tblkigyujt);
        frm.bindSettings(*o.settings);
        frm.setExchangeRate(*o.exchangeRate);
        frm.setPriceColumn(o.column, o.language);
        frm.setCustomer(o.customer);
    }
};

void BM_PrintPdf_Layout(benchmark::State& state) {
    Summary s(program());
    size_t pages = 0;
    for (auto _ : state) {
        program().session.noteChange();
        // Only the layout is timed, after noteChange; the number of pages laid out is kept for the
        // counter.
        pages = reports::layoutWithPlatformFonts(s.frm.QRposszesit).pages.size();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = static_cast<double>(pages);
}

void BM_PrintPdf_Paint(benchmark::State& state) {
    Summary s(program());
    // The layout is done once before the loop, so each round only writes the same document to PDF.
    const auto doc = reports::layoutWithPlatformFonts(s.frm.QRposszesit);
    const fs::path pdf = copy().dir / "text" / "festett.pdf";
    for (auto _ : state) {
        std::string error;
        if (!reports::writePdf(doc, pdf, &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    state.counters["pages"] = static_cast<double>(doc.pages.size());
}

// What the layout cannot do without: every printed field of every row read once.
void BM_Reference_ReadPrintedFields(benchmark::State& state) {
    store::Table& k = program().dm->tblkigyujt;
    std::vector<int> fields;
    // The eight printed fields are resolved to positions once. The loop reads every row by
    // position and sums only float values so the reads are not discarded, calling noteChange
    // before each pass as the layout timing does.
    for (const char* f : {"Megnevezes", "pe", "BSNR", "Darab", "ar", "ear2", "ar2", "gew"}) {
        fields.push_back(k.fieldByName(f).index());
    }
    for (auto _ : state) {
        program().session.noteChange();
        double sum = 0;
        for (int r = 0; r < k.rowCount(); ++r) {
            for (int f : fields) {
                const store::Value v = k.rowValue(r, f);
                sum += v.isFloat() ? v.floatValue() : 0.0;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}

// Prints the figures against their targets once everything has run.
class Targets : public benchmark::ConsoleReporter {
public:
    // The times are kept per benchmark name in each run's unit, which is milliseconds for every
    // registration here.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (!r.error_occurred) {
                ms_[r.benchmark_name()] = r.GetAdjustedRealTime();
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // A benchmark that did not run or failed reads as 0, which skips its line; in the PDF
        // line, missing sub-times print as 0.0.
        auto at = [this](const char* name) {
            const auto it = ms_.find(name);
            return it == ms_.end() ? 0.0 : it->second;
        };
        const double engine = at("BM_SaveAndReopen_Engine");
        const double raw = at("BM_SaveAndReopen_RawSQLite");
        if (engine > 0 && raw > 0) {
            std::printf("\nsaving and reopening %d lines: engine %.1f ms, raw SQLite %.1f ms, "
                        "engine / raw = %.2f (target: within 3)\n",
                        kRows, engine, raw, engine / raw);
        }
        if (const double x = at("BM_ExportWorkbook"); x > 0) {
            std::printf("exporting %d rows to the workbook: %.1f ms (target: under 500 ms)\n",
                        kRows, x);
        }
        if (const double x = at("BM_PrintPdf"); x > 0) {
            std::printf("printing %d rows with the customer block to PDF: %.1f ms (target: under "
                        "1000 ms; layout %.1f ms, of which reading the printed fields %.1f ms; "
                        "painting %.1f ms)\n",
                        kRows, x, at("BM_PrintPdf_Layout"), at("BM_Reference_ReadPrintedFields"),
                        at("BM_PrintPdf_Paint"));
        }
    }

private:
    std::map<std::string, double> ms_;
};

} // namespace

// Benchmarks run in registration order: the printed-field reading, layout and painting come before
// the full PDF print.
BENCHMARK(BM_SaveAndReopen_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAndReopen_RawSQLite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportWorkbook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reference_ReadPrintedFields)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintPdf_Layout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintPdf_Paint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintPdf)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // The offscreen platform is chosen only when none is set, before QGuiApplication is built, so
    // fonts and painting work without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Targets reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
