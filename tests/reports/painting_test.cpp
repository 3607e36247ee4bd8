// Painting the laid-out pages: the platform's fonts, the PDF of the order summary read back
// as text, printing through a printer, and the preview window.
#include "pdf_support.h"
#include "report_support.h"
#include "reports/layouts/lists.h"
#include "reports/order_summary_pdf.h"
#include "reports/painter.h"
#include "reports/preview.h"
#include "reports/printing.h"
#include "store/format/format.h"

#include <QFontInfo>
#include <QImage>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>

using namespace reports;
using namespace reports::engine;
using reportsupport::add;
using reportsupport::lineWith;

namespace {

using reportsupport::kParts;

// Every painting test starts with the settings for 400 and the shared parts.
class PaintingTest : public reportsupport::ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        settings(400);
        parts(kParts);
    }

    // Three priced rows come first; each filler row gets a code "9" followed by 10000 + i (910000,
    // 910001, …). Fifty of them fill two pages and eighty fill three.
    void order(int extraRows = 0) {
        auto& r = dm->Tblreszossz;
        r.open();
        add(r, {{"BSNR", "530612"}, {"Darab", 4}});
        add(r, {{"BSNR", "201455"}, {"Darab", 2}});
        add(r, {{"BSNR", "400101"}, {"Darab", 3}});
        // Controls are held only while the filler rows are added, and the hold ends with this
        // scope.
        store::ControlsDisabled hold(r);
        for (int i = 0; i < extraRows; ++i) {
            add(r, {{"BSNR", "9" + std::to_string(10000 + i)}, {"Darab", 1}});
        }
        priceRows(r, 400);
    }

    // The rate of 400 matches the one the rows were priced with, and the install date prints as
    // "2025.01.15.".
    OrderSummaryOptions options() {
        OrderSummaryOptions o;
        o.settings = &dm->Tbltarol;
        o.exchangeRate = 400;
        o.installDate = store::Date{2025, 1, 15};
        o.footer = {"Demó Vasalat Kft. – 1117 Budapest, Példa utca 12."};
        o.customer = {"Minta Bt.", "Árajánlat", "R-2026/17", {"Szállítás csütörtökön."}};
        return o;
    }

    // sizeText(1230, 1480) prints as "1230 x 1480 mm" and quantityText(2) as "2 db", as the PDF
    // test expects.
    WindowDescription window() {
        WindowDescription w;
        w.type = "Bukó-nyíló ablak, Normal";
        w.size = WindowDescription::sizeText(1230, 1480);
        w.material = "Műanyag - Rehau 730";
        w.opening = "Jobb";
        w.colour = "Fehér";
        w.quantity = WindowDescription::quantityText(2);
        return w;
    }
};

} // namespace

TEST(PlatformFonts, ReportFontsHaveMetricCompatibleFaces) {
    for (const char* family : {kArial, kArialNarrow}) {
        SCOPED_TRACE(family);
        // The face is either the family asked for or a Liberation Sans face put in its place.
        const QString face = platformFamily(family);
        EXPECT_TRUE(face == QString::fromUtf8(family) ||
                    face.startsWith(QStringLiteral("Liberation Sans")))
            << face.toStdString();
        QFont f(face);
        // QFontInfo reports the face actually resolved, so a missing font would give another
        // family here.
        EXPECT_EQ(QFontInfo(f).family(), face); // the face is really there
    }
    QtFontMetrics m;
    const Font arial{kArial, 10};
    const Font narrow{kArialNarrow, 10};
    // Arial 10 pt: about 0.55 em a letter, 1.15 em a line (an em is 13.33 units)
    const double w = m.textWidth(arial, "Megnevezés");
    EXPECT_GT(w, 60);
    EXPECT_LT(w, 80);
    EXPECT_LT(m.textWidth(narrow, "Megnevezés"), 0.9 * w);
    EXPECT_GT(m.textWidth(Font{kArial, 10, true}, "Megnevezés"), w);
    EXPECT_NEAR(m.lineHeight(arial), 15.3, 1.0);
    // Doubling the size doubles the width to within half a unit, since unhinted metrics scale
    // linearly.
    EXPECT_NEAR(m.textWidth(Font{kArial, 20}, "Megnevezés"), 2 * w, 0.5); // unhinted: linear
}

TEST_F(PaintingTest, OrderSummaryPdfHoldsTheLaidOutTexts) {
    if (!reportsupport::havePoppler()) {
        GTEST_SKIP() << "pdftotext and pdfinfo (poppler-utils) are not installed";
    }
    order();
    const auto pdf = dir / "ajanlat.pdf";
    std::string error;
    ASSERT_EQ(printOrderSummaryPdf(dm->Tblreszossz, window(), pdf, options(), &error),
              PdfResult::Written)
        << error;
    const auto info = reportsupport::pdfInfo(pdf);
    ASSERT_TRUE(info);
    // The spaces inside "Pages:" match pdfinfo's column alignment; one A4 page with the report's
    // title is expected.
    EXPECT_NE(info->find("Pages:           1"), std::string::npos) << *info;
    EXPECT_NE(info->find("(A4)"), std::string::npos) << *info;
    EXPECT_NE(info->find("Dirurar összesítő"), std::string::npos) << *info;

    const auto text = reportsupport::pdfText(pdf);
    ASSERT_TRUE(text);
    // Both sides are squeezed, so the layout's runs of blanks do not decide the match.
    for (const char* s : {"Verzió: 25.12.1",
                          "Installálás:",
                          "2025.01.15.",
                          "Alkatrész lista",
                          "Árajánlat",
                          "Megrendelő:",
                          "Minta Bt.",
                          "R-2026/17",
                          "Bukó-nyíló ablak, Normal",
                          "1230 x 1480 mm",
                          "Műanyag - Rehau 730",
                          "2 db",
                          "Árfolyam:",
                          "Ár (Euro)",
                          "Ár/db(Ft)",
                          "16 400",
                          "+ Áfa",
                          "2,32",
                          "Szállítás csütörtökön.",
                          "Demó Vasalat Kft. – 1117 Budapest",
                          "A megadott árak nettó árak,  Áfa-t nem tartalmaznak!"}) {
        // pdftotext puts one blank where the page has several
        EXPECT_NE(reportsupport::squeeze(*text).find(reportsupport::squeeze(s)), std::string::npos)
            << s << "\n"
            << *text;
    }
    // each row on one line, its columns in their order
    struct Row {
        // Each row is located by its name cell (index 1), then its cells must be found left to
        // right in that line; the totals 11 840 + 1 440 + 3 120 give the 16 400 checked above.
        std::vector<std::string> cells;
    } rows[] = {{{"1", "Olló 600 mm", "201455", "2", "29,60", "5 920", "11 840"}},
                {{"2", "Csavar 4x35", "100", "400101", "3", "3,60", "1 440"}},
                {{"3", "Gombás zárólemez jobb", "530612", "4", "7,80", "780", "3 120"}}};
    size_t lastLine = 0;
    // For the first row, 5 920 Ft a piece times 2 pieces is the 11 840 total.
    for (const Row& r : rows) {
        const std::string line = lineWith(*text, r.cells[1]);
        SCOPED_TRACE(line);
        size_t at = 0;
        for (const std::string& c : r.cells) {
            const size_t found = line.find(c, at);
            ASSERT_NE(found, std::string::npos) << c;
            at = found + c.size();
        }
        const size_t pos = text->find(line);
        // Each row's line must appear further down the text than the one before.
        EXPECT_GT(pos, lastLine); // the rows in order down the page
        lastLine = pos;
    }
    EXPECT_LT(text->find("Alkatrész lista"), text->find("Megnevezés"));
    EXPECT_LT(text->find("16 400"), text->find("A megadott árak"));
}

TEST_F(PaintingTest, EmptySummaryWritesNoFileAndFailuresAreReported) {
    // The open but empty table gives Empty, and no file is created.
    dm->Tblreszossz.open();
    const auto pdf = dir / "ures.pdf";
    std::string error;
    EXPECT_EQ(printOrderSummaryPdf(dm->Tblreszossz, window(), pdf, options(), &error),
              PdfResult::Empty);
    EXPECT_FALSE(std::filesystem::exists(pdf));

    order();
    // A directory that does not exist fails, and the error names the path.
    EXPECT_EQ(
        printOrderSummaryPdf(dm->Tblreszossz, window(), dir / "nincs" / "x.pdf", options(), &error),
        PdfResult::Failed);
    EXPECT_NE(error.find("nincs"), std::string::npos) << error;

    // an existing file is kept when the layout fails
    std::filesystem::create_directories(dir / "out");
    const auto kept = dir / "out" / "regi.pdf";
    ASSERT_TRUE(store::fmt::writeTextFile(kept, {"régi"}));
    // Romanian text together with a closed table makes the layout fail after the target file
    // already exists.
    OrderSummaryOptions bad = options();
    bad.language = Language::Roman;
    dm->Tblreszossz.close();
    EXPECT_EQ(printOrderSummaryPdf(dm->Tblreszossz, window(), kept, bad, &error),
              PdfResult::Failed);
    // Six bytes is the size the file was written with, so the failed run did not touch it.
    EXPECT_EQ(std::filesystem::file_size(kept), 6u);
}

TEST_F(PaintingTest, PrinterPrintsThePagesOfItsRange) {
    if (!reportsupport::havePoppler()) {
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    }
    // Fifty filler rows give a two-page report.
    order(50); // two pages
    TFrmqrosszesit frm;
    frm.bind(dm->Tblreszossz);
    ReportPrinter rp(frm.QRposszesit);
    QPrinter& p = rp.printer();
    // The printer is set up for the full page on A4.
    EXPECT_TRUE(p.fullPage());
    EXPECT_EQ(p.pageLayout().pageSize().id(), QPageSize::A4);

    const auto all = dir / "all.pdf";
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(QString::fromStdString(all.string()));
    ASSERT_TRUE(rp.print(nullptr, false));
    auto info = reportsupport::pdfInfo(all);
    ASSERT_TRUE(info);
    EXPECT_NE(info->find("Pages:           2"), std::string::npos) << *info;

    const auto second = dir / "second.pdf";
    p.setOutputFileName(QString::fromStdString(second.string()));
    // Printing pages 2 to 2 gives a file whose footer reads "Lap: 2" and which lacks the first
    // page's title block.
    p.setPrintRange(QPrinter::PageRange);
    p.setFromTo(2, 2);
    ASSERT_TRUE(rp.print(nullptr, false));
    const auto text = reportsupport::pdfText(second);
    ASSERT_TRUE(text);
    const std::string footer = reportsupport::squeeze(lineWith(*text, "Lap:"));
    ASSERT_NE(footer.find("Lap:"), std::string::npos) << *text;
    EXPECT_EQ(footer.substr(footer.find("Lap:")), "Lap: 2");
    EXPECT_EQ(text->find("Árfolyam:"), std::string::npos); // the title is on page 1 only

    // an empty summary prints nothing
    dm->Tblreszossz.emptyTable();
    EXPECT_FALSE(rp.print(nullptr, false));
    EXPECT_FALSE(rp.preview(nullptr));
}

TEST(PreviewGeometry, OpensWithinTheScreenAtTheSizeLeftLastTime) {
    const QRect screen(0, 0, 1024, 768);
    struct Case {
        QSize wanted;
        QSize expected;
    };
    // On a 1024 × 768 screen the largest size is 992 × 736, 32 less each way, and the smallest is
    // 200 × 200; a size in between is kept, and every result is centred.
    const Case cases[] = {{QSize(), QSize(900, 736)},           // the design size, made to fit
                          {QSize(900, 1000), QSize(900, 736)},  // taller than the screen
                          {QSize(700, 500), QSize(700, 500)},   // what the user left
                          {QSize(3000, 3000), QSize(992, 736)}, // a larger screen's size
                          {QSize(50, 40), QSize(200, 200)}};
    for (const Case& c : cases) {
        const QRect r = reports::previewGeometry(screen, c.wanted);
        EXPECT_TRUE(screen.contains(r)) << c.wanted.width() << "x" << c.wanted.height();
        EXPECT_EQ(r.size(), c.expected) << c.wanted.width() << "x" << c.wanted.height();
        EXPECT_EQ(r.center(), screen.center());
    }
    // with a screen whose available area starts below a panel
    const QRect below(0, 30, 1280, 994);
    EXPECT_TRUE(below.contains(reports::previewGeometry(below, QSize(900, 1000))));
}

TEST_F(PaintingTest, PreviewWindowNavigatesZoomsAndPaints) {
    // Eighty filler rows give three pages; currentPage counts from 0 while the label counts from
    // 1.
    order(80); // three pages
    TFrmqrosszesit frm;
    frm.bind(dm->Tblreszossz);
    frm.setFooterLines({"Lábjegyzet"});
    Document doc = layoutWithPlatformFonts(frm.QRposszesit);
    ASSERT_EQ(doc.pages.size(), 3u);
    PreviewWindow w(std::move(doc));
    // it opens inside its screen showing whole pages
    const QRect available = w.screen()->availableGeometry();
    EXPECT_TRUE(available.contains(w.geometry()));
    w.show();
    {
        const QSize area = w.findChild<QScrollArea*>()->viewport()->size();
        // Whole pages at opening: the page fits the scroll area's viewport, with one pixel allowed
        // for rounding.
        EXPECT_LE(w.pageView()->height(), area.height() + 1);
        EXPECT_LE(w.pageView()->width(), area.width() + 1);
    }
    w.resize(800, 900);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Dirurar összesítő"));
    EXPECT_EQ(w.pageLabelText(), QStringLiteral("Lap: 1 / 3"));
    auto button = [&](const char* tip) {
        for (QPushButton* b : w.findChildren<QPushButton*>()) {
            if (b->toolTip() == QString::fromUtf8(tip)) {
                return b;
            }
        }
        return static_cast<QPushButton*>(nullptr);
    };
    ASSERT_NE(button("Következő oldal"), nullptr);
    EXPECT_FALSE(button("Előző oldal")->isEnabled());
    button("Következő oldal")->click();
    EXPECT_EQ(w.currentPage(), 1);
    EXPECT_EQ(w.pageLabelText(), QStringLiteral("Lap: 2 / 3"));
    button("Utolsó oldal")->click();
    EXPECT_EQ(w.pageLabelText(), QStringLiteral("Lap: 3 / 3"));
    EXPECT_FALSE(button("Következő oldal")->isEnabled());
    button("Első oldal")->click();
    EXPECT_EQ(w.currentPage(), 0);

    // 100 %: the paper's size on the screen; 200 % doubles it
    w.setZoomPercent(100);
    const int dpi = w.pageView()->logicalDpiX();
    const QSize at100 = w.pageView()->size();
    // The view is 24 pixels wider than the paper (12 on each side), so at 100 % the rest is 210 mm
    // ÷ 25.4 × dpi; at 200 % it doubles.
    EXPECT_NEAR(at100.width() - 24, 210 / 25.4 * dpi, 2);
    w.setZoomPercent(200);
    EXPECT_NEAR(w.pageView()->width() - 24, 2 * (at100.width() - 24), 2);
    w.fitWholePage();
    const QSize area = w.findChild<QScrollArea*>()->viewport()->size();
    EXPECT_LE(w.pageView()->height(), area.height() + 1);

    // the page is painted: dark text pixels inside the paper, the print action is offered
    w.setZoomPercent(100);
    const QImage img = w.pageView()->grab().toImage();
    int dark = 0;
    // The 12-pixel border is skipped and every second pixel is sampled; more than 200 dark samples
    // show that text was painted.
    for (int y = 12; y < img.height() - 12; y += 2) {
        for (int x = 12; x < img.width() - 12; x += 2) {
            dark += qGray(img.pixel(x, y)) < 100 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 200);
    QPushButton* print = nullptr;
    for (QPushButton* b : w.findChildren<QPushButton*>()) {
        if (b->text() == QStringLiteral("Nyomtatás")) {
            print = b;
        }
    }
    ASSERT_NE(print, nullptr);
    // The print button stays hidden until a print action is set, and then each click calls that
    // action once.
    EXPECT_TRUE(print->isHidden()); // offered only with a print action
    int printed = 0;
    w.setPrintAction([&] { ++printed; });
    EXPECT_FALSE(print->isHidden());
    print->click();
    EXPECT_EQ(printed, 1);
}
