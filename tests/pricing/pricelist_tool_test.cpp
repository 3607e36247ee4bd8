// dirurar-pricelist run as a program on a small installation: the preview as CSV changing
// nothing, a reading with a choice turned off, a raise and its undo, wrong arguments, and a
// table held exclusively by another program.
#include "pricing_fixture.h"
#include "store/catalogue/catalogue.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

struct ToolRun {
    int status = -1;
    std::string out;
};

class ToolTest : public pricingtest::PricingTest {
protected:
    void SetUp() override {
        PricingTest::SetUp();
        // Every alias the tests open is mapped for the tool: diploma, data and kulso go to the
        // adatok folder, and preis to preis. Without this file the tool run with --install could
        // not find the tables the fixture made.
        std::ofstream ini(dir / "aliases.ini");
        ini << "diploma=adatok\ndata=adatok\nkulso=adatok\npreis=preis\n";
    }

    // Runs the tool with the arguments after --install; the output and error output together.
    ToolRun tool(const std::string& args) {
        // The install path is wrapped in single quotes so that spaces in it survive the shell.
        // 2>&1 sends error messages into the same pipe, so the refusal checks can search r.out.
        const std::string cmd = std::string(DIRURAR_PRICELIST_TOOL) + " --install '" +
                                dir.string() + "' " + args + " 2>&1";
        ToolRun r;
        FILE* p = popen(cmd.c_str(), "r");
        std::array<char, 4096> buf{};
        size_t n = 0;
        // The pipe is read to its end before pclose. fread returns 0 only once the child has
        // closed its output.
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) {
            r.out.append(buf.data(), n);
        }
        const int st = pclose(p);
        // A run that ended by a signal gets -1. No case expects -1, so such a run always fails its
        // status check.
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        return r;
    }

    // Writes one row into the delivered Arlista.db under the preis alias, with BSNR, BSNR2 and
    // ARTIKEL all set to the same code. The table is closed before the tool process is started.
    void deliver(const char* bsnr, double preis, const char* name) {
        store::Table t(session);
        t.setAlias("preis");
        t.setTableName("Arlista.db");
        add(t, {{"BSNR", bsnr},
                {"BSNR2", bsnr},
                {"ARTIKEL", bsnr},
                {"BEZEICHN", name},
                {"PREIS", preis},
                {"Grupp", 3}});
        t.close();
    }
    // Reads from the working arlista.db under diploma. A missing part gives -1, so the double
    // checks fail instead of throwing.
    double price(const char* bsnr) {
        store::Table t(session);
        t.setAlias("diploma");
        t.setTableName("arlista.db");
        t.open();
        return t.locate("BSNR", store::Value(bsnr)) ? t.fieldByName("PREIS").asFloat() : -1;
    }
    std::string name(const char* bsnr) {
        store::Table t(session);
        t.setAlias("diploma");
        t.setTableName("arlista.db");
        t.open();
        return t.locate("BSNR", store::Value(bsnr)) ? t.fieldByName("BEZEICHN").asString() : "";
    }
};

TEST_F(ToolTest, PreviewPrintsTheChangesAndReadWritesThemWithTheChoices) {
    part("P1", 2, 3);
    deliver("P1", 2.5, "Új név");
    deliver("*P2", 4, "Zár");
    // An empty delivered rabat.db with the catalogue's schema, so the reading has discount groups
    // to take as well as the delivered list.
    session.createTable(dir / "preis" / "rabat.db",
                        store::catalogue::findTable("rabat.db")->schema);
    // A marker file: the preview must leave it in place, and a real reading removes it (checked
    // below).
    std::ofstream(dir / "preis" / "friss.txt") << "x";

    const ToolRun preview = tool("read --preview");
    ASSERT_EQ(preview.status, 0) << preview.out;
    // The CSV lines end in CRLF and use decimal commas. The one new part counted here is the
    // delivery coded *P2.
    EXPECT_NE(preview.out.find("Új cikk;1\r\n"), std::string::npos) << preview.out;
    // Price goes 2 to 2,5, so the percent column is (2.5 − 2) / 2 = 25,00.
    EXPECT_NE(preview.out.find("Ár;P1;PREIS;2;2,5;25,00\r\n"), std::string::npos) << preview.out;
    // The preview wrote nothing: the working price is still 2.
    EXPECT_DOUBLE_EQ(price("P1"), 2.0);
    EXPECT_TRUE(fs::exists(dir / "preis" / "friss.txt"));

    const ToolRun reading = tool("read --no-magyar");
    ASSERT_EQ(reading.status, 0) << reading.out;
    EXPECT_DOUBLE_EQ(price("P1"), 2.5);
    EXPECT_EQ(name("P1"), "P1"); // "Név (Magyar)" was off
    // The part delivered as "*P2" is found under P2 after the reading.
    EXPECT_DOUBLE_EQ(price("P2"), 4.0);
    EXPECT_FALSE(fs::exists(dir / "preis" / "friss.txt"));
}

// Undo divides by the factor rather than cutting by the percentage: 10 × 1.1 = 11, then 11 / 1.1 =
// 10. Cutting 10 % from 11 would give 9.9.
TEST_F(ToolTest, RaiseAndUndoAndWhatIsRefused) {
    part("P1", 10, 3);
    ToolRun r = tool("raise 10");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_DOUBLE_EQ(price("P1"), 11.0);
    r = tool("undo 10");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_DOUBLE_EQ(price("P1"), 10.0);

    struct Case {
        const char* args;
        int status;
        const char* says;
    };
    // Exit status 1 is a refused value or a failed reading; status 2 is an unknown switch or
    // command.
    const std::vector<Case> cases = {
        {"cut 100", 1, "100 %-nál kisebb"},
        {"raise abc", 1, "nem érvényes szám"},
        {"read --no-semmi", 2, "ismeretlen kapcsoló: --no-semmi"},
        {"nincs-ilyen", 2, "ismeretlen parancs"},
        {"read", 1, "hiba"}, // no delivered discount groups and no list: nothing to read
    };
    // With the delivered list gone, the last case has nothing to read.
    fs::remove(dir / "preis" / "Arlista.db");
    for (const Case& c : cases) {
        r = tool(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
    }
    // None of the refused runs touched the price.
    EXPECT_DOUBLE_EQ(price("P1"), 10.0);

    // the price list held alone by another program (this one)
    store::Table held(session, "masik");
    held.setAlias("diploma");
    held.setTableName("arlista.db");
    // This process holds the working list exclusively while the tool runs as a separate process.
    // The tool is expected to stop with status 1 and mention a running program.
    held.setExclusive(true);
    held.open();
    r = tool("raise 5");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("futó program"), std::string::npos) << r.out;
    held.close();
    // After the hold is released the price is still 10, so the refused raise wrote nothing.
    EXPECT_DOUBLE_EQ(price("P1"), 10.0);
}

} // namespace
