// dirurar-calc with orders on the demo installation: an order exported and saved under a
// customer on the copy or in the installation itself, a saved order opened, re-quoted for a
// customer and exported, and the installation's order lines held by a running program.
#include "setup/demo.h"
#include "store/engine/table.h"
#include "store/format/format.h"
#include "store/sheet/workbook.h"
#include "tests/store/test_support.h"
#include "tools/calc/quote.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using Quantities = std::map<std::string, int64_t>;

// Suite fixture that runs the quote tool in-process against one demo installation shared by every
// test in the suite, so saved orders pile up between tests; each test compares against a snapshot
// it takes at its start instead of fixed order numbers.
class CalcToolOrders : public ::testing::Test {
protected:
    // Runs once per suite: a fresh folder, an installation under "inst", the settings variable
    // pointed at a settings.ini in that folder (the third argument 1 overwrites any inherited
    // value), and a two-line order file whose lines are written as sets of tool arguments.
    static void SetUpTestSuite() {
        dir_ = new fs::path(testsupport::freshDir("calc-orders"));
        setup::createInstallation(*dir_ / "inst", {});
        setenv("DIRURAR_SETTINGS", (*dir_ / "settings.ini").c_str(), 1);
        std::ofstream order(*dir_ / "order.txt");
        order << "--type 1 --width 800 --height 1200 --count 2\n"
              << "--type 1 --width 600 --height 900\n";
    }
    // The error_code overload keeps a failed removal from throwing during teardown; dir_ is
    // deleted only after the removal, which still needs the path.
    static void TearDownTestSuite() {
        std::error_code ec;
        fs::remove_all(*dir_, ec);
        delete dir_;
    }

    // Outcome of one tool run: the exit code and both captured streams.
    struct Result {
        int rc;
        std::string out, err;
        // Splits the captured output at newlines; the tests read the last element as the number
        // the order was saved under.
        std::vector<std::string> lines() const {
            std::vector<std::string> l;
            std::istringstream in(out);
            for (std::string s; std::getline(in, s);) {
                l.push_back(s);
            }
            return l;
        }
        // the printed list: part number -> quantity
        Quantities quantities() const {
            Quantities q;
            for (const std::string& l : lines()) {
                const size_t a = l.find(';');
                const size_t b = l.find(';', a + 1);
                const size_t c = l.find(';', b + 1);
                // A line counts only if it has a first and a third semicolon and is not the title
                // line starting "BSNR;"; the value is the third field, so "P1;x;23;y" gives
                // q["P1"] = 23. The trailing order number has no separators and is skipped, and a
                // repeated part number keeps its last quantity.
                if (a == std::string::npos || c == std::string::npos || l.rfind("BSNR;", 0) == 0) {
                    continue;
                }
                q[l.substr(0, a)] = std::stoll(l.substr(b + 1, c - b - 1));
            }
            return q;
        }
    };
    // Prepends --install so every call targets the suite's installation; output goes into string
    // streams, so nothing is spawned and both streams can be inspected.
    static Result run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--install", install().string()});
        std::ostringstream out, err;
        const int rc = quote::run(args, out, err);
        return {rc, out.str(), err.str()};
    }
    static fs::path install() { return *dir_ / "inst"; }
    static fs::path file(const char* name) { return *dir_ / name; }

    // The installation's saved orders: number -> customer, and one order's lines.
    static std::map<int64_t, std::string> headers() {
        // A new session on each call reads the tables as the tool left them on disk, with no
        // cursor state carried over from earlier reads.
        store::Session s;
        s.loadAliases(install() / "aliases.ini");
        store::Table t(s, "fejek");
        t.setAlias("diploma");
        t.setTableName("Rkapcs.db");
        t.open();
        std::map<int64_t, std::string> out;
        for (t.first(); !t.eof(); t.next()) {
            out[t.fieldByName("Rszam").asInteger()] = t.fieldByName("Vevokod").asString();
        }
        return out;
    }
    // Keeps only the rows of the given order number; a part number that occurs twice in that order
    // keeps its last quantity.
    static Quantities lines(int64_t rszam) {
        store::Session s;
        s.loadAliases(install() / "aliases.ini");
        store::Table t(s, "sorok");
        t.setAlias("diploma");
        t.setTableName("rendeles.db");
        t.open();
        Quantities out;
        for (t.first(); !t.eof(); t.next()) {
            if (t.fieldByName("Rszam").asInteger() == rszam) {
                out[t.fieldByName("BSNR").asString()] = t.fieldByName("Darab").asInteger();
            }
        }
        return out;
    }

    // Created in SetUpTestSuite and deleted in TearDownTestSuite; it is null outside that span, so
    // the static helpers are valid only while the suite runs.
    static fs::path* dir_;
};
fs::path* CalcToolOrders::dir_ = nullptr;

TEST_F(CalcToolOrders, OrderSavedOnTheCopyOrInTheInstallationAndOpenedAgain) {
    const auto before = headers();
    ASSERT_FALSE(before.empty());
    // The assertion above makes rbegin valid; with headers numbered up to 5, for example, the tool
    // is expected to hand out 6.
    const int64_t next = before.rbegin()->first + 1;

    // on the copy: the installation keeps its orders
    const Result copy = run({"--order", file("order.txt").string(), "--save", "1002"});
    ASSERT_EQ(copy.rc, 0) << copy.err;
    // Without --in-place the tool still prints the number the order would get, and no header is
    // added, so the in-place run below is expected to get the same number.
    EXPECT_EQ(copy.lines().back(), std::to_string(next));
    EXPECT_EQ(headers(), before);

    // in place: filed in the installation under the customer, with the printed rows
    const Result filed =
        run({"--order", file("order.txt").string(), "--save", "1002", "--in-place"});
    ASSERT_EQ(filed.rc, 0) << filed.err;
    EXPECT_EQ(filed.lines().back(), std::to_string(next));
    EXPECT_EQ(headers().at(next), "1002");
    const Quantities order = filed.quantities();
    // Requiring more than three rows from the two input lines keeps the comparison below from
    // passing on nearly empty maps.
    ASSERT_GT(order.size(), 3u);
    EXPECT_EQ(lines(next), order);

    // opened again: the same rows, and re-filed under another customer as a new order
    const Result opened = run({"--open", std::to_string(next), "--save", "1004", "--in-place"});
    ASSERT_EQ(opened.rc, 0) << opened.err;
    EXPECT_EQ(opened.quantities(), order);
    // Saving an opened order files a new header, next + 1, instead of overwriting order next.
    EXPECT_EQ(opened.lines().back(), std::to_string(next + 1));
    EXPECT_EQ(headers().at(next + 1), "1004");
    EXPECT_EQ(lines(next + 1), order);
}

TEST_F(CalcToolOrders, ExportAtTheCustomersPricesAsCsvAndWorkbook) {
    const fs::path plain = file("plain.csv");
    const fs::path priced = file("priced.csv");
    const fs::path book = file("priced.xls");
    // Exported without a customer, as the baseline whose prices must differ from the customer's.
    ASSERT_EQ(run({"--order", file("order.txt").string(), "--export", plain.string()}).rc, 0);
    const Result r = run(
        {"--order", file("order.txt").string(), "--customer", "1002", "--export", priced.string()});
    ASSERT_EQ(r.rc, 0) << r.err;
    ASSERT_EQ(run({"--order", file("order.txt").string(), "--customer", "1002", "--export",
                   book.string()})
                  .rc,
              0);

    const auto a = store::fmt::readCp1250Lines(plain);
    const auto b = store::fmt::readCp1250Lines(priced);
    ASSERT_TRUE(a && b);
    EXPECT_EQ((*b)[0], "Megnevezés;Cs.E.;BSNR;Mennyis.;;Súly(kg);Ár(Euro);Ár/db(Ft);Ár(Ft);Á.cs;"
                       "Össz.db");
    // The CSV holds the title line plus one line per row the tool printed.
    EXPECT_EQ(b->size(), r.quantities().size() + 1);
    EXPECT_NE(*a, *b); // the customer's conditions give other prices
    // the workbook: the same rows, their euro amounts summed under them
    const auto wb = store::sheet::Workbook::open(book);
    const store::sheet::Sheet& s = wb.sheet(0);
    // Row 1 of the sheet holds the titles, so data rows are 2..last and row last + 1 is the totals
    // row; with a five-line CSV, rows 2..5 are summed and compared with row 6. Column 7 is the
    // euro column, the seventh title.
    const int last = static_cast<int>(b->size());
    double euro = 0;
    for (int row = 2; row <= last; ++row) {
        euro += s.value(row, 7).number();
    }
    EXPECT_NEAR(s.value(last + 1, 7).number(), euro, 1e-9);
    EXPECT_EQ(s.value(1, 1).text(), "Megnevezés");

    // A .txt target, --in-place without --save, and --open combined with --type are refused with
    // code 2, which differs from the code 1 returned for a saved order that does not exist.
    EXPECT_EQ(run({"--order", file("order.txt").string(), "--export", "x.txt"}).rc, 2);
    EXPECT_EQ(run({"--type", "1", "--width", "800", "--height", "1200", "--in-place"}).rc, 2);
    EXPECT_EQ(run({"--open", "1", "--type", "1"}).rc, 2);
    const Result missing = run({"--open", "9999"});
    EXPECT_EQ(missing.rc, 1);
    EXPECT_NE(missing.err.find("nincs ilyen mentett rendelés: 9999"), std::string::npos);
}

TEST_F(CalcToolOrders, InstallationHeldByARunningProgramIsNotTouched) {
    const auto before = headers();
    store::Session program;
    program.loadAliases(install() / "aliases.ini");
    store::Table held(program, "Tblrendel");
    held.setAlias("diploma");
    held.setTableName("rendeles.db");
    // Only the lines table is held, exclusively, by a second session; the header table stays free.
    held.setExclusive(true);
    held.open();
    // The unchanged headers checked below show that the refused save wrote no header even though
    // only the lines were locked.
    const Result r = run({"--order", file("order.txt").string(), "--save", "1001", "--in-place"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("egy futó program kizárólagosan használja"), std::string::npos) << r.err;
    // Released before the remaining check so the held table does not outlive the test's
    // assertions.
    held.close();
    EXPECT_EQ(headers(), before); // no header without its lines
}

} // namespace
