// Goods receipt with a delivery workbook written by LibreOffice itself (headless), not by this
// program's writer: the import aligns the numbers, and LibreOffice, reading the workbook back,
// shows the unknown number bold and blue and the known ones rewritten in black. soffice must be
// on PATH; the test runs it twice.
#include "../sheet/support.h"
#include "stock/receipt.h"
#include "stock_fixture.h"

#include <gtest/gtest.h>
#include <regex>

namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::pair<std::string, int64_t>>;

// A delivery list as LibreOffice saves it: a title row, a number with a wrong last character,
// one with a unit code in lower case, a number the price list does not know and a number typed
// as a number.
const char* kDelivery = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet>
<table:table table:name="Szállítólevél">
 <table:table-row>
  <table:table-cell office:value-type="string"><text:p>Cikkszám</text:p></table:table-cell>
  <table:table-cell office:value-type="string"><text:p>Mennyiség</text:p></table:table-cell>
  <table:table-cell office:value-type="string"><text:p>Egység</text:p></table:table-cell>
 </table:table-row>
 <table:table-row>
  <table:table-cell office:value-type="string"><text:p>123456789AX</text:p></table:table-cell>
  <table:table-cell office:value-type="float" office:value="2"/>
 </table:table-row>
 <table:table-row>
  <table:table-cell office:value-type="string"><text:p>K1</text:p></table:table-cell>
  <table:table-cell office:value-type="float" office:value="30"/>
  <table:table-cell office:value-type="string"><text:p>db</text:p></table:table-cell>
 </table:table-row>
 <table:table-row>
  <table:table-cell office:value-type="string"><text:p>ISMERETLEN1</text:p></table:table-cell>
  <table:table-cell office:value-type="float" office:value="4"/>
 </table:table-row>
 <table:table-row>
  <table:table-cell office:value-type="float" office:value="1234567"/>
  <table:table-cell office:value-type="float" office:value="5"/>
 </table:table-row>
</table:table>
</office:spreadsheet></office:body></office:document>
)";

// The text properties of the cell showing `text` in a flat OpenDocument spreadsheet: its
// automatic style's font weight and colour ("" when the style sets none).
struct Look {
    std::string weight;
    std::string colour;
};
Look lookOf(const std::string& fods, const std::string& text) {
    const std::regex cell("<table:table-cell([^>]*)>\\s*<text:p>" + text + "</text:p>");
    std::smatch m;
    if (!std::regex_search(fods, m, cell)) {
        ADD_FAILURE() << text << " is not in the workbook";
        return {};
    }
    const std::string attrs = m[1];
    std::smatch s;
    if (!std::regex_search(attrs, s, std::regex("table:style-name=\"([^\"]+)\""))) {
        return {};
    }
    const std::regex style("<style:style style:name=\"" + s[1].str() +
                           "\"[^>]*>([\\s\\S]*?)</style:style>");
    std::smatch st;
    if (!std::regex_search(fods, st, style)) {
        return {};
    }
    const std::string body = st[1];
    Look look;
    std::smatch p;
    if (std::regex_search(body, p, std::regex("fo:font-weight=\"([^\"]+)\""))) {
        look.weight = p[1];
    }
    if (std::regex_search(body, p, std::regex("fo:color=\"([^\"]+)\""))) {
        look.colour = p[1];
    }
    return look;
}

class LibreOfficeDelivery : public stocktest::StockTest {};

TEST_F(LibreOfficeDelivery, UnknownNumberIsMarkedAsLibreOfficeReadsItBack) {
    parts({{"123456789AB"}, {"K1", 10, "K2", 1}, {"K2", 1, "K1", 10}, {"1234567"}});
    const fs::path lo = dir / "lo";
    fs::create_directories(lo);
    std::string log;
    sheettest::writeBytes(lo / "manual.fods", kDelivery);
    ASSERT_EQ(sheettest::soffice("xls", {lo / "manual.fods"}, lo, dir / "profile", &log), 0) << log;
    fs::copy_file(lo / "manual.xls", dir / "text" / "manual.xls");

    stock::GoodsReceipt receipt(*dm, messages);
    receipt.programDir = [this] { return dir; };
    receipt.FormActivate();
    ASSERT_TRUE(receipt.brnimpClick()) << ::testing::PrintToString(messages.texts());
    EXPECT_EQ(receipt.errors(), std::vector<std::string>{"ISMERETLEN1"});
    store::Table list(session);
    list.setAlias("diploma");
    list.setTableName("manual.db");
    list.open();
    Rows rows;
    for (list.first(); !list.eof(); list.next()) {
        rows.emplace_back(list.fieldByName("BSNR").asString(), list.fieldByName("Db").asInteger());
    }
    list.close();
    EXPECT_EQ(rows, (Rows{{"123456789AB", 2}, {"K2", 30}, {"1234567", 5}}));

    // LibreOffice reads the workbook the check saved
    const fs::path back = dir / "back";
    fs::create_directories(back);
    ASSERT_EQ(
        sheettest::soffice("fods", {dir / "text" / "manual.xls"}, back, dir / "profile", &log), 0)
        << log;
    const std::string fods = sheettest::readBytes(back / "manual.fods");
    ASSERT_FALSE(fods.empty()) << log;
    const Look unknown = lookOf(fods, "ISMERETLEN1");
    EXPECT_EQ(unknown.weight, "bold");
    EXPECT_EQ(unknown.colour, "#0000ff");
    for (const char* known : {"123456789AB", "1234567"}) {
        const Look k = lookOf(fods, known);
        EXPECT_NE(k.weight, "bold") << known;
        EXPECT_TRUE(k.colour.empty() || k.colour == "#000000") << known << " " << k.colour;
    }
    EXPECT_EQ(fods.find("123456789AX"), std::string::npos) << "rewritten";
    EXPECT_NE(fods.find("Szállítólevél"), std::string::npos) << "the sheet keeps its name";
}

} // namespace
