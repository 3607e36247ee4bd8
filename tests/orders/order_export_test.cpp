// The order export of the collection window without the window: the delimited file byte for
// byte by language and separator, the carton code rule, the workbook with its totals row (read
// back by LibreOffice), the mail hand-off and the failures.
#include "../sheet/support.h"
#include "orders/order_export.h"
#include "orders_fixture.h"
#include "store/sheet/workbook.h"

namespace orderstest {
namespace {

using orders::ExportOutcome;
using orders::OrderExportOptions;

// Records what the desktop was handed; the mail program may be missing.
struct Desktop : store::sheet::Desktop {
    std::vector<fs::path> opened;
    struct Mail {
        fs::path attachment;
        std::string subject;
        size_t recipients;
    };
    std::vector<Mail> mails;
    bool mailWorks = true;
    bool openDocument(const fs::path& file) override {
        opened.push_back(file);
        return true;
    }
    void composeMail(const fs::path& attachment, const std::string& subject,
                     const std::vector<std::string>& recipients) override {
        if (!mailWorks) {
            throw store::sheet::SheetError("no mail program");
        }
        mails.push_back({attachment, subject, recipients.size()});
    }
};

class OrderExportTest : public OrdersTest {
protected:
    void SetUp() override {
        OrdersTest::SetUp();
        store::Table t(session, "csoport");
        t.setAlias("diploma");
        t.setTableName("rabat.db");
        t.open();
        ASSERT_TRUE(t.locate("PG", store::Value(1)));
        t.edit();
        t.fieldByName("Rab").setAsFloat(10);
        t.post();
        t.close();
        // P1 is packed by 1 in cartons of 10; P2 by 2, no carton
        fill(dm->tblkigyujt, {{"P1", 23}, {"P2", 3}});
        Utvonal = dir.string() + "/";
    }
    ExportOutcome run(int tag, const OrderExportOptions& o) {
        shown();
        return orders::exportOrder(tag == 1 ? dm->Tblreszossz : dm->tblkigyujt, tag, o, Utvonal,
                                   messages, &desktop);
    }
    static std::string bytes(const fs::path& p) { return sheettest::readBytes(p); }

    std::string Utvonal;
    Desktop desktop;
};

TEST_F(OrderExportTest, DelimitedFileByteForByteByLanguage) {
    const struct {
        int language;
        char separator;
        const char* expected;
    } cases[] = {
        {0, ',',
         "Megnevez\xe9s,Cs.E.,BSNR,Mennyis.,,S\xfaly(kg),\xc1r(Euro),\xc1r/db(Ft),\xc1r(Ft),"
         "\xc1.cs,\xd6ssz.db\r\n"
         "Kilincs feh\xe9r,1,P1K,23,db,2.875,51.75,675,15525,51,23\r\n"
         "Z\xe1rszerkezet \xf5,2,P2,3,,3,8.1,405,2430,51,6\r\n"},
        {2, ',',
         "Denumire Produs,UA,BSNR,Cantitate,,Greutate(kg),Pret(Euro),Pret/Buc(Lei),Pret(Lei),WG,"
         "Cantitate\r\n"
         "M\xe2ner alb,1,P1K,23,Buc,2.875,51.75,675,15525,51,23\r\n"
         "Broasc\xe3,2,P2,3,,3,8.1,405,2430,51,6\r\n"},
        {4, ',',
         "Title,Packaging unit,BSNR,Quantity,,Weight(kg),Price(Euro),Price/Pc(..),Price(..),Group,"
         "Total num. of items\r\n"
         "Griff wei\xdf,1,P1K,23,Pc.,2.875,51.75,675,15525,51,23\r\n"
         "Schloss,2,P2,3,,3,8.1,405,2430,51,6\r\n"},
        // German and Serbian take the Hungarian titles and unit; ";" keeps the decimal comma
        {1, ';',
         "Megnevez\xe9s;Cs.E.;BSNR;Mennyis.;;S\xfaly(kg);\xc1r(Euro);\xc1r/db(Ft);\xc1r(Ft);"
         "\xc1.cs;\xd6ssz.db\r\n"
         "Griff wei\xdf;1;P1K;23;db;2,875;51,75;675;15525;51;23\r\n"
         "Schloss;2;P2;3;;3;8,1;405;2430;51;6\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        OrderExportOptions o;
        o.language = c.language;
        o.listSeparator = c.separator;
        o.exportProgram = 1; // "Open Office": the file is handed over as it is
        EXPECT_EQ(run(0, o), ExportOutcome::OpenedAsText);
        const fs::path csv = dir / "text" / "Exelexp.csv";
        EXPECT_EQ(bytes(csv), c.expected);
        EXPECT_EQ(desktop.opened.back(), csv);
        EXPECT_EQ(shown(), std::vector<std::string>{
                               (c.language == 4 ? "Export to:\r" : "Exportálási hely:\r") +
                               (dir / "text" / "Exelexp.xls").string()});
    }
}

TEST_F(OrderExportTest, CartonCodeOnlyWhenAskedAndPackedSmallerThanTheCarton) {
    fill(dm->Tblreszossz, {{"P1", 7}, {"P3", 2}});
    const struct {
        bool option;
        int tag;
        int language;
        std::vector<std::string> codeAndUnit; // P1's columns 3 and 5
    } cases[] = {
        {true, 1, 4, {"P1K", "pc."}}, // the partial summary's English unit
        {true, 1, 0, {"P1K", "db"}},
        {false, 1, 0, {"P1", ""}},
    };
    for (const auto& c : cases) {
        OrderExportOptions o;
        o.cartonCode = c.option;
        o.language = c.language;
        const auto lines =
            orders::orderExportLines(dm->Tblreszossz, orders::exportListOfTag(c.tag), o);
        ASSERT_EQ(lines.size(), 3u);
        std::vector<std::string> f;
        std::stringstream in(lines[1]);
        for (std::string s; std::getline(in, s, ';');) {
            f.push_back(s);
        }
        ASSERT_GE(f.size(), 5u);
        EXPECT_EQ((std::vector<std::string>{f[2], f[4]}), c.codeAndUnit);
        // packed as its carton: no carton code
        EXPECT_NE(lines[2].find(";1;P3;2;;"), std::string::npos) << lines[2];
    }
    EXPECT_EQ(orders::exportListOfTag(1), orders::ExportList::Partial);
    for (int tag : {0, 3, 4}) {
        EXPECT_EQ(orders::exportListOfTag(tag), orders::ExportList::Order);
    }
    EXPECT_FALSE(orders::mailTag(1));
    EXPECT_TRUE(orders::mailTag(3));
    EXPECT_TRUE(orders::mailTag(41));
    EXPECT_FALSE(orders::mailTag(42));
}

TEST_F(OrderExportTest, WorkbookWithItsTotalsRowAsLibreOfficeReadsIt) {
    OrderExportOptions o;
    o.version = "Verzió: 25.12.1";
    o.forintFormat = "### ###";
    EXPECT_EQ(run(0, o), ExportOutcome::Workbook);
    const fs::path xls = dir / "text" / "Exelexp.xls";
    EXPECT_FALSE(fs::exists(dir / "text" / "Exelexp.csv"));
    EXPECT_EQ(desktop.opened, std::vector<fs::path>{xls}); // left open in the spreadsheet program

    // as written: bold text titles, the totals as array formulas under the last row
    const auto book = store::sheet::Workbook::open(xls);
    const store::sheet::Sheet& s = book.sheet(0);
    EXPECT_EQ(s.value(1, 12).number(), 36);
    EXPECT_EQ(s.value(1, 13).plainText(), "Verzió: 25.12.1");
    EXPECT_TRUE(s.style(1, 1).bold);
    EXPECT_EQ(s.value(4, 6).number(), 2.875 + 3);
    EXPECT_EQ(s.value(4, 7).number(), 51.75 + 8.1);
    EXPECT_EQ(s.value(4, 9).number(), 15525 + 2430);
    EXPECT_TRUE(s.value(4, 8).isEmpty()); // no total of the unit price

    if (std::system("command -v soffice > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    }
    std::string log;
    fs::create_directories(dir / "lo");
    ASSERT_EQ(
        sheettest::soffice(sheettest::kCsvAllSheets, {xls}, dir / "lo", dir / "profile", &log), 0)
        << log;
    const auto rows = sheettest::readCsv(dir / "lo" / "Exelexp-Exelexp.csv");
    ASSERT_GE(rows.size(), 4u);
    auto number = [](std::string v) {
        v.erase(std::remove(v.begin(), v.end(), ','), v.end());
        return std::stod(v);
    };
    for (size_t c : {5u, 6u, 8u}) {
        SCOPED_TRACE(c);
        ASSERT_GT(rows[3].size(), c);
        EXPECT_NEAR(number(rows[3][c]), number(rows[1][c]) + number(rows[2][c]), 0.011);
    }
    EXPECT_EQ(rows[1][0], "Kilincs fehér");
    EXPECT_EQ(rows[3][0], "");
    EXPECT_EQ(rows[3][7], ""); // no total of the unit price
}

TEST_F(OrderExportTest, MailSendsTheOrderSummaryWithItsSubject) {
    fill(dm->Tblreszossz, {{"P4", 1}});
    OrderExportOptions o;
    EXPECT_EQ(run(3, o), ExportOutcome::Mailed);
    ASSERT_EQ(desktop.mails.size(), 1u);
    EXPECT_EQ(desktop.mails[0].subject, "Megrendelés-Order");
    EXPECT_EQ(desktop.mails[0].recipients, 0u);
    EXPECT_EQ(desktop.mails[0].attachment, dir / "text" / "Exelexp.xls");
    EXPECT_TRUE(desktop.opened.empty()); // closed after mailing
    const auto book = store::sheet::Workbook::open(dir / "text" / "Exelexp.xls");
    EXPECT_EQ(book.sheet(0).value(2, 3).plainText(), "P1K"); // the order summary, not P4

    // no mail program: the workbook is saved and shown, and the user is told where it is
    desktop.mailWorks = false;
    EXPECT_EQ(run(4, o), ExportOutcome::Failed);
    EXPECT_EQ(shown().back(), "A levelezőprogram nem indítható el!\rA munkafüzet: " +
                                  (dir / "text" / "Exelexp.xls").string());
    EXPECT_EQ(desktop.opened.size(), 1u);
}

TEST_F(OrderExportTest, FileThatCannotBeWrittenIsToldAndNothingElseHappens) {
    fs::create_directories(dir / "text" / "Exelexp.csv"); // a folder in the file's place
    OrderExportOptions o;
    o.language = 4;
    EXPECT_EQ(run(0, o), ExportOutcome::FileNotWritten);
    EXPECT_EQ(shown().back(), "File already open!\r        Please close!");
    EXPECT_TRUE(desktop.opened.empty());
    EXPECT_FALSE(fs::exists(dir / "text" / "Exelexp.xls"));

    // an empty list: the titles alone, the totals right under them
    fs::remove(dir / "text" / "Exelexp.csv");
    dm->tblkigyujt.emptyTable();
    o.language = 0;
    EXPECT_EQ(run(0, o), ExportOutcome::Workbook);
    const auto book = store::sheet::Workbook::open(dir / "text" / "Exelexp.xls");
    EXPECT_EQ(book.sheet(0).value(2, 6).number(), 0);
    EXPECT_EQ(book.sheet(0).value(1, 1).text(), "Megnevezés");
}

} // namespace
} // namespace orderstest
