// The customer register's export and import without a window: the export file's lines and
// code page, its formatting in the spreadsheet application, and the merge of an import
// workbook into the customer table, from workbooks of this program's writer and of LibreOffice.
#include "customers_fixture.h"
#include "orders/customers.h"
#include "store/format/format.h"
#include "tests/sheet/support.h"

#include <cstdlib>

using namespace orderstest;
using Strings = std::vector<std::string>;

namespace {

class CustomerExport : public CustomersTest {
protected:
    // Derived from Utvonal; the empty-register test pins it to text/Vevo_db_exp.csv.
    fs::path file() const { return orders::customerExportFile(folders.Utvonal); }
    // The progress pointer may be null; the lambda captures it and records only when it is set.
    bool run(std::vector<int>* progress = nullptr) {
        return orders::writeCustomerExport(dm->Tblvevo, file(), messages, [progress](int p) {
            if (progress != nullptr) {
                progress->push_back(p);
            }
        });
    }
};

TEST_F(CustomerExport, EmptyRegisterGivesTheTitleLine) {
    ASSERT_TRUE(run());
    EXPECT_EQ(file(), dir / "text" / "Vevo_db_exp.csv");
    // An empty register still writes the title line in Windows-1250, ending in CR LF, and shows no
    // message.
    EXPECT_EQ(readBytes(file()), store::fmt::utf8ToCp1250(orders::kExportTitle) + "\r\n");
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(CustomerExport, LinesFollowTheCursorsOrderingInWindows1250) {
    addCustomer({"20", "Zöld Kft", "Győr", "96123456", "", 0.75});
    addCustomer({"3", "Alma Bt", "Pécs", "", "72111222", 1});
    addCustomer({"100", "Kovács és Társa", "Eger", "", "", 1.5});
    store::Table& vevo = dm->Tblvevo;
    // After three appends the cursor is on customer 100, so VENDRA 0.125 lands on that line.
    vevo.edit();
    vevo.fieldByName("VENDRA").setAsFloat(0.125);
    vevo.post();

    // the code ordering first (codes are texts: "100" < "20" < "3"), then a search by name
    std::vector<int> progress;
    ASSERT_TRUE(run(&progress));
    // One 0 before the walk, then one value per customer: with 3 customers, 1*100/3, 2*100/3 and
    // 3*100/3 give 33, 66 and 100.
    EXPECT_EQ(progress, (std::vector<int>{0, 33, 66, 100}));
    auto lines = store::fmt::readCp1250Lines(file());
    ASSERT_TRUE(lines);
    // Fields are code; name; ; town; ; tel; fax; ZOL; VENDRA; with decimal commas, so 0.75 is
    // written as 0,75.
    EXPECT_EQ(*lines, (Strings{orders::kExportTitle, "100;Kovács és Társa;;Eger;;;;1,5;0,125;1",
                               "20;Zöld Kft;;Győr;;96123456;;0,75;1;1",
                               "3;Alma Bt;;Pécs;;;72111222;1;1;1"}));
    EXPECT_EQ(vevo.fieldByName("Vevokod").asString(), "100") << "back on the first customer";

    vevo.setIndexFieldNames("Vevonev");
    // The cursor now sits on the "Kovács" customer, yet the export below starts with Alma Bt: the
    // whole table is written in the active index's order, not from the cursor.
    vevo.findNearest({store::Value("Ko")});
    ASSERT_TRUE(run());
    const std::string bytes = readBytes(file());
    // Compared as raw bytes, which pins the Windows-1250 encoding of the accented letters and the
    // CR LF endings.
    EXPECT_EQ(bytes, store::fmt::utf8ToCp1250(orders::kExportTitle) + "\r\n" +
                         "3;Alma Bt;;P\xE9"
                         "cs;;;72111222;1;1;1\r\n" +
                         "100;Kov\xE1"
                         "cs \xE9s T\xE1rsa;;Eger;;;;1,5;0,125;1\r\n" +
                         "20;Z\xF6ld Kft;;Gy\xF5r;;96123456;;0,75;1;1\r\n");
}

TEST_F(CustomerExport, UnwritableFileIsReportedAndNothingIsWalked) {
    addCustomer({"1", "Egy", "", "", ""});
    // A directory at the file's path makes opening the file fail.
    fs::create_directories(file()); // a folder where the file should be
    std::vector<int> progress;
    EXPECT_FALSE(run(&progress));
    EXPECT_EQ(messages.texts(), Strings{"A file már nyitott!\r        Kérem zárja be!"});
    // Only the initial 0: the failure is reported before any customer is visited.
    EXPECT_EQ(progress, std::vector<int>{0});
}

TEST_F(CustomerExport, SpreadsheetApplicationFormatsAndShowsTheFile) {
    addCustomer({"20", "Zöld Kft", "Győr", "96123456", "", 0.75});
    ASSERT_TRUE(run());
    FakeDesktop desktop;
    // The converted workbook is what gets handed to the desktop, so the test reopens that path and
    // checks its formatting.
    ASSERT_TRUE(orders::formatCustomerExport(file(), &desktop));
    ASSERT_EQ(desktop.opened.size(), 1u);
    const auto book = store::sheet::Workbook::open(desktop.opened[0]);
    const store::sheet::Sheet& s = book.sheet(0);
    EXPECT_EQ(s.value(1, 2), CellValue::text("Vevő neve"));
    EXPECT_EQ(s.value(2, 2), CellValue::text("Zöld Kft"));
    EXPECT_TRUE(s.style(1, 1).bold);
    // Column 10 carries the "@" (text) number format.
    EXPECT_EQ(s.style(1, 10).numberFormat, "@");
    EXPECT_EQ(s.style(1, 3).vertical, store::sheet::VAlign::Center);
    EXPECT_FALSE(s.style(2, 1).bold);
    ASSERT_TRUE(s.rowHeight(1));
    EXPECT_DOUBLE_EQ(*s.rowHeight(1), 22);
    for (int c = 1; c <= 10; ++c) {
        EXPECT_TRUE(s.columnWidth(c)) << "column " << c << " fitted";
    }
    std::error_code ec;
    fs::remove(desktop.opened[0], ec);

    // the application cannot open the file: it quits, shows nothing and says nothing
    FakeDesktop none;
    // A missing CSV returns false and opens nothing.
    EXPECT_FALSE(orders::formatCustomerExport(dir / "text" / "nincs.csv", &none));
    EXPECT_TRUE(none.opened.empty());
}

// ---------------------------------------------------------------- import

class CustomerImport : public CustomersTest {
protected:
    // Reads the workbook from the "text" folder under folders.Utvonal and reports through
    // messages.
    orders::ImportResult run() { return orders::importCustomers(dm->Tblvevo, folders, messages); }
};

TEST_F(CustomerImport, UpdatesByNumericCodeAndAppendsNewOnesLeavingTheRestAlone) {
    addCustomer({"123", "Régi Név", "Budapest", "555111", "555222", 0.5});
    addCustomer({"200", "Marad Bt", "Eger", "777", "", 0.9});
    // The cursor is placed on 200 to check afterwards that the import puts it back.
    dm->Tblvevo.locate("Vevokod", store::Value("200"));
    // Code 123 is a number cell and "0456" a text cell, which is stored as code "456"; the number
    // postal code 6720 is stored as the text "6720".
    writeWorkbook({titles(),
                   {n(123), t("Új Név Kft"), t("Szeged"), n(6720), t("Fő utca 1.")},
                   {t("0456"), t("Második Bt"), t("Pécs"), t("7621"), t("Király u. 2")}});
    auto r = run();
    EXPECT_EQ(r.outcome, orders::ImportResult::Outcome::Merged);
    EXPECT_EQ(messages.texts(), Strings{"Importálás sikeresen befejeződött!"});
    EXPECT_EQ(r.updated, 1);
    EXPECT_EQ(r.appended, 1);
    // Two existing customers plus one appended give 3.
    EXPECT_EQ(customerCount(), 3);

    // the existing customer: name, town, postal code and street; telephone, fax, factors kept
    EXPECT_EQ(customerField("123", "Vevonev"), "Új Név Kft");
    EXPECT_EQ(customerField("123", "Varos"), "Szeged");
    EXPECT_EQ(customerField("123", "Isz"), "6720");
    EXPECT_EQ(customerField("123", "Utca"), "Fő utca 1.");
    EXPECT_EQ(customerField("123", "Tel"), "555111");
    EXPECT_EQ(customerField("123", "Fax"), "555222");
    EXPECT_EQ(customerField("123", "ZOL"), "0,5");
    // the new one: its code as the number's text, telephone and fax empty, factors 1
    EXPECT_EQ(customerField("456", "Vevonev"), "Második Bt");
    EXPECT_EQ(customerField("456", "Isz"), "7621");
    EXPECT_EQ(customerField("456", "Tel"), "");
    EXPECT_EQ(customerField("456", "Fax"), "");
    // Every listed factor of the appended customer starts at 1.
    for (const char* f : {"ZOL", "VENDRA", "LM", "PSK", "HS", "Kilincs", "QZR1", "QZR2", "QZR3",
                          "QZR4", "Oxal", "QZR5", "Pant", "IP"}) {
        EXPECT_EQ(customerField("456", f), "1") << f;
    }
    // untouched customer, and the cursor stays where it stood
    EXPECT_EQ(customerField("200", "Vevonev"), "Marad Bt");
    EXPECT_EQ(dm->Tblvevo.fieldByName("Vevokod").asString(), "200");

    // a second import replaces the staging table and finds both
    messages.clear();
    // The same workbook again: both codes now exist, so 2 are updated, none appended, and the
    // count stays 3.
    r = run();
    EXPECT_EQ(r.outcome, orders::ImportResult::Outcome::Merged);
    EXPECT_EQ(r.updated, 2);
    EXPECT_EQ(r.appended, 0);
    EXPECT_EQ(customerCount(), 3);
}

TEST_F(CustomerImport, RowsWithoutANumericCodeOrANameAreLeftOutAndNamedOnce) {
    addCustomer({"7", "Hét Kft", "Vác", "", ""});
    // Rows count from the title row as 1: "abc" is row 2, the empty row 4 is skipped without a
    // warning, 12.5 is row 5 (shown as "12,5"), and code 8 without a name is row 6; only 7 is
    // updated and 9 appended.
    writeWorkbook({titles(),
                   {t("abc"), t("Betűs kód"), t("Győr"), t(""), t("")},
                   {n(7), t("Hét és Fél Kft"), t("Vác"), t("2600"), t("Híd u. 3")},
                   {},
                   {n(12.5), t("Tört kód"), t(""), t(""), t("")},
                   {n(8), t(""), t("Eger"), t(""), t("")},
                   {n(9), t("Kilenc Bt"), t(""), t(""), t("")}});
    const auto r = run();
    EXPECT_EQ(r.outcome, orders::ImportResult::Outcome::Merged);
    EXPECT_EQ(r.updated, 1);
    EXPECT_EQ(r.appended, 1);
    ASSERT_EQ(messages.count(), 2u);
    EXPECT_EQ(messages.shown()[0].text, "Importálás sikeresen befejeződött!");
    EXPECT_EQ(messages.shown()[1].kind, store::ScriptedMessages::Kind::Warning);
    EXPECT_EQ(messages.shown()[1].text, "Az alábbi sorok kimaradtak az importálásból:\n"
                                        "2. sor: a vevőkód nem szám (\"abc\")\n"
                                        "5. sor: a vevőkód nem szám (\"12,5\")\n"
                                        "6. sor: hiányzik a vevő neve (8)");
    EXPECT_EQ(customerField("7", "Vevonev"), "Hét és Fél Kft");
    EXPECT_EQ(customerField("9", "Vevonev"), "Kilenc Bt");
    EXPECT_EQ(customerField("8", "Vevonev"), "<none>");
    // Customer 7 plus the appended 9; code 8 was never written.
    EXPECT_EQ(customerCount(), 2);
}

TEST(CustomerCodes, ReadAsNumbers) {
    using V = store::Value;
    struct Case {
        V cell;
        bool date;
        std::optional<std::string> code;
    };
    // Whole numbers, whole floats and trimmed digit text give a code with leading zeros dropped;
    // fractions, negatives, non-digits, an empty value, a value as large as 100000000 and any cell
    // flagged as a date give none.
    const Case cases[] = {
        {V(int64_t{123}), false, "123"},
        {V(123.0), false, "123"},
        {V(" 0123 "), false, "123"},
        {V("12a"), false, std::nullopt},
        {V(1.5), false, std::nullopt},
        {V(-4), false, std::nullopt},
        {V(int64_t{100000000}), false, std::nullopt},
        {V(), false, std::nullopt},
        {V(int64_t{45000}), true, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(orders::codeFromCell(c.cell, c.date), c.code);
    }
}

TEST_F(CustomerImport, MissingWorkbookChangesNothingAndItsNameIsMatchedWithoutCase) {
    addCustomer({"1", "Egy", "", "", ""});
    auto r = run();
    EXPECT_EQ(r.outcome, orders::ImportResult::Outcome::NoFile);
    EXPECT_EQ(messages.texts(), Strings{"Vevo.xls nem létezik!"});
    // No workbook, so no staging table vevo1.db is created.
    EXPECT_FALSE(fs::exists(dir / "adatok" / "vevo1.db"));

    messages.clear();
    // Saved as VEVO.XLS, so finding it shows the file name is matched without regard to case.
    writeWorkbook({titles(), {n(1), t("Egy Kft"), t(""), t(""), t("")}}, "import", "VEVO.XLS");
    r = run();
    EXPECT_EQ(r.outcome, orders::ImportResult::Outcome::Merged);
    EXPECT_EQ(customerField("1", "Vevonev"), "Egy Kft");
}

// The copy fails (no sheet or area "import", a damaged file) or the sheet lacks a column the
// merge reads: the user is told, nothing is merged, and a later import works again.
TEST_F(CustomerImport, FailedCopyOrMissingColumnsMergeNothing) {
    addCustomer({"1", "Egy", "Eger", "", ""});
    struct Case {
        const char* what;
        std::function<void()> prepare;
        orders::ImportResult::Outcome outcome;
        std::string message;
    };
    const Case cases[] = {
        {"no sheet import",
         [&] {
             writeWorkbook({titles(), {n(1), t("Más"), t(""), t(""), t("")}}, "Munka1");
         },
         orders::ImportResult::Outcome::CopyFailed, orders::kCheckPath},
        {"damaged file",
         [&] { std::ofstream(dir / "text" / "vevo.xls", std::ios::binary) << "not a workbook"; },
         orders::ImportResult::Outcome::CopyFailed, orders::kCheckPath},
        {"columns missing",
         [&] {
             writeWorkbook({{t("vevokod"), t("vevonev")}, {n(1), t("Más")}});
         },
         orders::ImportResult::Outcome::Refused,
         "Az import munkalapról hiányzik a következő oszlop: varos, isz, utca\n"
         "A vevők nem változtak."},
    };
    // Each case first runs a successful import of code 2, so a staging table exists before the
    // failure is provoked.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        // a staging table left by an earlier import does not survive a failed copy
        writeWorkbook({titles(), {n(2), t("Kettő"), t(""), t(""), t("")}});
        ASSERT_EQ(run().outcome, orders::ImportResult::Outcome::Merged);
        messages.clear();
        c.prepare();
        const auto r = run();
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(messages.texts(), Strings{c.message});
        // Every failing workbook renames customer 1 to "Más", so the unchanged "Egy" proves
        // nothing was merged.
        EXPECT_EQ(customerField("1", "Vevonev"), "Egy");
        if (c.outcome == orders::ImportResult::Outcome::CopyFailed) {
            // After a failed copy, the staging table from the earlier successful import is gone as
            // well.
            EXPECT_FALSE(fs::exists(dir / "adatok" / "vevo1.db"));
        }
    }
    // Customer 1 plus code 2, appended by the first successful run and only updated by the later
    // runs.
    EXPECT_EQ(customerCount(), 2);
}

// A workbook saved by LibreOffice: the area "import" is a named range on the second sheet
// below a note, the codes and postal codes are number cells.
const char* kLibreOfficeWorkbook = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet>
<table:table table:name="Leírás">
 <table:table-row><table:table-cell office:value-type="string"><text:p>Vevők átadása</text:p></table:table-cell></table:table-row>
</table:table>
<table:table table:name="Vevők">
 <table:table-row><table:table-cell office:value-type="string"><text:p>2026. márciusi lista</text:p></table:table-cell></table:table-row>
 <table:table-row>
  <table:table-cell office:value-type="string"><text:p>vevokod</text:p></table:table-cell>
  <table:table-cell office:value-type="string"><text:p>vevonev</text:p></table:table-cell>
  <table:table-cell office:value-type="string"><text:p>varos</text:p></table:table-cell>
  <table:table-cell office:value-type="string"><text:p>isz</text:p></table:table-cell>
  <table:table-cell office:value-type="string"><text:p>utca</text:p></table:table-cell>
 </table:table-row>
 <table:table-row>
  <table:table-cell office:value-type="float" office:value="123"/>
  <table:table-cell office:value-type="string"><text:p>Árvíztűrő Kft</text:p></table:table-cell>
  <table:table-cell office:value-type="string"><text:p>Szeged</text:p></table:table-cell>
  <table:table-cell office:value-type="float" office:value="6720"/>
  <table:table-cell office:value-type="string"><text:p>Fő utca 1.</text:p></table:table-cell>
 </table:table-row>
 <table:table-row>
  <table:table-cell office:value-type="float" office:value="456"/>
  <table:table-cell office:value-type="string"><text:p>Tükörfúró Bt</text:p></table:table-cell>
  <table:table-cell office:value-type="string"><text:p>Pécs</text:p></table:table-cell>
  <table:table-cell office:value-type="float" office:value="7621"/>
  <table:table-cell/>
 </table:table-row>
</table:table>
<table:named-expressions>
 <table:named-range table:name="import" table:base-cell-address="$Vevők.$A$2" table:cell-range-address="$Vevők.$A$2:.$E$4"/>
</table:named-expressions>
</office:spreadsheet></office:body></office:document>
)";

TEST_F(CustomerImport, WorkbookSavedByLibreOffice) {
    // Skips when soffice is not on the PATH.
    if (std::system("command -v soffice > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    }
    addCustomer({"123", "Régi Név", "Budapest", "555111", "555222", 0.5});
    const fs::path work = dir / "lo";
    fs::create_directories(work);
    sheettest::writeBytes(work / "vevo.fods", kLibreOfficeWorkbook);
    std::string log;
    // Converts the flat document to .xls inside the work folder, with a profile folder of its own;
    // the log is printed if the conversion fails.
    ASSERT_EQ(sheettest::soffice("xls", {work / "vevo.fods"}, work, work / "profile", &log), 0)
        << log;
    // Copied under the name the import looks for; the named range starts on row 2, below a note on
    // row 1, so its first row holds the titles.
    fs::copy_file(work / "vevo.xls", dir / "text" / "vevo.xls");

    const auto r = run();
    EXPECT_EQ(r.outcome, orders::ImportResult::Outcome::Merged);
    EXPECT_EQ(messages.texts(), Strings{"Importálás sikeresen befejeződött!"});
    EXPECT_EQ(r.updated, 1);
    EXPECT_EQ(r.appended, 1);
    EXPECT_EQ(customerField("123", "Vevonev"), "Árvíztűrő Kft");
    EXPECT_EQ(customerField("123", "Isz"), "6720");
    EXPECT_EQ(customerField("123", "Tel"), "555111");
    EXPECT_EQ(customerField("456", "Vevonev"), "Tükörfúró Bt");
    EXPECT_EQ(customerField("456", "Varos"), "Pécs");
    // The empty street cell of 456 gives an empty street.
    EXPECT_EQ(customerField("456", "Utca"), "");
    EXPECT_EQ(customerField("456", "LM"), "1");
}

} // namespace
