/*
 * Builds the order summary report in the constructor as bands of named elements at fixed
 * coordinates, then lets callers change those elements by name: the data sets and sum expressions,
 * header texts, footer lines, the language field, price visibility, the exchange-rate masks and
 * the fourth price column. Price visibility, the rate and the column choice all feed
 * updateUnitPriceColumn. Each of their setters calls it last, so the QRDBRendeles mask and colour
 * reflect the latest of all three. The window description block starts empty and hidden until
 * setWindow fills it.
 */
#include "reports/layouts/order_summary.h"

#include "reports/layouts/builder.h"
#include "store/format/format.h"
#include "store/settings/program.h"

#include <cctype>

namespace reports {

using namespace layouts;
using eng::Align;
using eng::BandKind;

namespace {

// The VAT label uses this string as both its element name and its text, so setPricesVisible can
// find it through the same constant.
constexpr const char* kVatLabel = "+ Áfa";

std::string lowerName(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        // The cast to unsigned char keeps bytes above 127, such as UTF-8 bytes of accented names,
        // valid for tolower; in the default C locale only ASCII letters change.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

} // namespace

std::string nameFieldOf(Language language) {
    // The language enum's integer value selects the binding, and the binding's nameField is the
    // column that holds part names in that language.
    return store::languageBinding(static_cast<int>(language)).nameField;
}

std::string WindowDescription::sizeText(int width, int height, std::optional<int> lockSide) {
    // For example, sizeText(1200, 1500, 900) gives "1200 x 1500 x 900 mm", and with no lockSide it
    // gives "1200 x 1500 mm".
    std::string s = std::to_string(width) + " x " + std::to_string(height);
    if (lockSide) {
        s += " x " + std::to_string(*lockSide);
    }
    return s + " mm";
}

std::string WindowDescription::quantityText(int quantity) {
    // The trailing space is part of the text: quantityText(3) gives "3 db ".
    return std::to_string(quantity) + " db ";
}

TFrmqrosszesit::TFrmqrosszesit() {
    eng::Report& r = QRposszesit;
    r.caption = Caption;
    // With printIfEmpty off, an empty summary produces no pages.
    r.printIfEmpty = false;

    // ---- page header: the order on the left, the collected window on the right ----
    eng::Band& ph = r.addBand(BandKind::PageHeader, 202);
    ph.add(label("qver", "", 8, 0, narrow(8)));
    ph.add(label("Installálás:", "Installálás:", 8, 12, narrow(8)));
    ph.add(label("Qinst", "", 56, 12, narrow(8)));
    ph.add(label("Alkatrész lista", "Alkatrész lista", 48, 36, arial(14, kBoldUnderline)));
    ph.add(label("lajanlat", "", 49, 62, arial(10, kBold)));
    ph.add(label("Megrendelő:", "Megrendelő:", 126, 120, arial(10, kBold)));
    ph.add(label("lvevo", "", 232, 120, arial(10), Align::Left, 262));
    ph.add(label("Rendelési szám: ", "Rendelési szám: ", 126, 140, arial(10, kBold)));
    ph.add(label("Qrszam", "", 232, 140, arial(10), Align::Left, 262));

    ph.add(picture("QRImage2", 530, 4, 105, 49));
    ph.add(label("Qtipus", "", 530, 56, narrow(8), Align::Left, 188));
    ph.add(label("Qszel", "", 552, 68, narrow(8), Align::Left, 166));
    ph.add(label("Qanyag", "", 530, 80, narrow(8), Align::Left, 188));
    ph.add(label("Qnyitas", "", 530, 92, narrow(8), Align::Left, 188));
    ph.add(label("Qszin", "", 532, 104, narrow(8), Align::Left, 52));
    ph.add(label("qdarab", "", 586, 104, narrow(8), Align::Left, 132));
    ph.add(bar("QRShape2", 500, 4, 3, 120, eng::kBlue));
    ph.add(bar("QRShape1", 500, 124, 150, 3, eng::kBlue));

    // ---- title: exchange rate and date ----
    eng::Band& title = r.addBand(BandKind::Title, 25);
    title.add(label("Árfolyam:", "Árfolyam:", 48, 6, arial(9)));
    // This field reads Arfolyam from a data set other than the detail's; bindSettings points it at
    // the settings table.
    title.add(foreignField("QRDBText2", "Arfolyam", 120, 6, 0, arial(9)));
    title.add(sysData("QRSysData2", eng::SysDataKind::Date, 624, 6, narrow(9)));

    // ---- column header ----
    eng::Band& ch = r.addBand(BandKind::ColumnHeader, 35);
    frame(ch, true, true);
    const eng::Font hf = arial(9, kBold);
    ch.add(label("Megnevezés", "Megnevezés", 60, 11, hf));
    ch.add(label("Cs.E.", "Cs.E.", 281, 11, hf));
    ch.add(label("BSNR", "BSNR", 324, 11, hf));
    ch.add(label("Mennyiség", "Mennyiség", 414, 11, hf, Align::Right));
    ch.add(label("Ár (Euro)", "Ár (Euro)", 486, 11, hf, Align::Center));
    ch.add(label("QRLabel2", "Ár/db(Ft)", 580, 11, hf));
    ch.add(label("Ár (Ft)", "Ár (Ft)", 668, 11, hf));

    // ---- one line per summary row ----
    eng::Band& d = r.addBand(BandKind::Detail, 20);
    const eng::Font df = narrow(9);
    d.add(sysData("QRSysData1", eng::SysDataKind::DetailNumber, -18, 3, df, Align::Right, 43));
    d.add(field("QRDBText1", "megnevezes", 40, 3, 200, df));
    d.add(field("QRDBText9", "pe", 282, 3, 28, df, Align::Right, "######"));
    d.add(field("QRDBText3", "BSNR", 324, 3, 86, df));
    d.add(field("QRDBText4", "Darab", 414, 3, 56, df, Align::Right, "### ###"));
    d.add(field("QRDBText5", "ar", 460, 3, 71, df, Align::Right, "### ##0.00"));
    d.add(field("QRDBRendeles", "ear2", 594, 3, 40, df, Align::Right, "# ### ###"));
    d.add(field("QRDBText6", "ar2", 638, 3, 79, df, Align::Right, "### ### ###"));

    // ---- totals ----
    eng::Band& sum = r.addBand(BandKind::Summary, 153);
    frame(sum, true, false);
    const eng::Font sf = arial(9, kBold);
    // The table name written here is a placeholder that bind replaces with the name of the data
    // set actually bound.
    sum.add(expression("QRExpr1", "SUM(tblkigyujt.ar)", 397, 6, 138, sf, Align::Right,
                       "## ### ###.##"));
    sum.add(
        expression("QRExpr2", "SUM(tblkigyujt.ar2)", 622, 6, 81, sf, Align::Right, "## ### ###"));
    sum.add(label(kVatLabel, kVatLabel, 688, 22, sf));
    sum.add(
        expression("QRExpr3", "SUM(tblkigyujt.gew)", 600, 38, 78, sf, Align::Right, "# ###.##"));
    sum.add(label("Kg", "Kg", 681, 38, sf));

    eng::Band& notes = r.addChild(sum, 40);
    notes.add(memo("qmemo", 8, 4, 700, 0, arial(10), true));

    // ---- page footer ----
    eng::Band& pf = r.addBand(BandKind::PageFooter, 104);
    frame(pf, true, false);
    pf.add(memo("QRMemo1", 25, 4, 551, 66, arial(8), false));
    pf.add(label("A megadott árak nettó árak,  Áfa-t nem tartalmaznak! ",
                 "A megadott árak nettó árak,  Áfa-t nem tartalmaznak! ", 16, 76, arial(8)));
    pf.add(label("Lap:", "Lap:", 615, 76, arial(10)));
    pf.add(sysData("QRSysData3", eng::SysDataKind::PageNumber, 655, 76, arial(10)));

    // The constructor ends with the window block empty and hidden and the prices visible.
    // setPricesVisible also runs updateUnitPriceColumn; rate_ is still unset then, so the unit
    // column gets "# ### ###".
    clearWindow();
    setPricesVisible(true);
}

void TFrmqrosszesit::bind(store::DataSet& summary) {
    QRposszesit.setDataSet(&summary);
    // The sums refer to the data set by its lowercased name: a summary named "TblKigyujt" gives
    // "SUM(tblkigyujt.ar)".
    const std::string h = lowerName(summary.name());
    QRposszesit.element("QRExpr1").expression = "SUM(" + h + ".ar)";
    QRposszesit.element("QRExpr2").expression = "SUM(" + h + ".ar2)";
    QRposszesit.element("QRExpr3").expression = "SUM(" + h + ".gew)";
}

void TFrmqrosszesit::bindSettings(store::DataSet& tarolo) {
    QRposszesit.element("QRDBText2").dataSet = &tarolo;
}

void TFrmqrosszesit::setVersion(const std::string& text) {
    QRposszesit.element("qver").text = text;
}

void TFrmqrosszesit::setInstallDate(const store::Date& date) {
    QRposszesit.element("Qinst").text = store::fmt::formatDate(date);
}

void TFrmqrosszesit::setFooterLines(std::vector<std::string> lines) {
    QRposszesit.element("QRMemo1").lines = std::move(lines);
}

bool TFrmqrosszesit::loadFooter(const std::filesystem::path& labj, std::string* error) {
    // On failure readCp1250Lines returns no lines and fills *error; the footer already set stays
    // unchanged.
    auto lines = store::fmt::readCp1250Lines(labj, error);
    if (!lines) {
        return false;
    }
    setFooterLines(std::move(*lines));
    return true;
}

void TFrmqrosszesit::setLanguage(Language language) {
    QRposszesit.element("QRDBText1").field = nameFieldOf(language);
}

void TFrmqrosszesit::setSecondCode(bool second) {
    // The second code column BSNR2 replaces BSNR in the same element, so the layout does not
    // change.
    QRposszesit.element("QRDBText3").field = second ? "BSNR2" : "BSNR";
}

void TFrmqrosszesit::setPricesVisible(bool visible) {
    pricesVisible_ = visible;
    // Prices are hidden by colour, not by disabling the elements, so every band keeps its layout
    // and its sums still compute.
    const eng::Color c = visible ? eng::Color::windowText() : eng::Color::tooltipBackground();
    // The VAT label is hidden together with the prices; the weight sum QRExpr3 stays visible.
    for (const char* n : {"QRDBText5", "QRDBText6", "QRExpr1", "QRExpr2", kVatLabel}) {
        QRposszesit.element(n).color = c;
    }
    updateUnitPriceColumn();
}

std::string TFrmqrosszesit::forintMask(double rate) {
    return store::fmt::forintFormats(rate, ",").display;
}

void TFrmqrosszesit::setExchangeRate(double rate) {
    rate_ = rate;
    // The forint total column takes the rate's mask directly; the unit column also depends on the
    // rate, so it is recomputed as well.
    QRposszesit.element("QRDBText6").mask = forintMask(rate);
    updateUnitPriceColumn();
}

void TFrmqrosszesit::setPriceColumn(PriceColumn column, Language language) {
    column_ = column;
    const bool unit = column == PriceColumn::UnitPrice;
    std::string caption;
    switch (language) {
    case Language::Roman:
        caption = unit ? "Pret/Buc(Lei)" : "Greutate(Kg)";
        break;
    case Language::English:
        caption = unit ? "Price/Pc(..)" : "Weight(Kg)";
        break;
    // Every other language, including Magyar, gets the Hungarian captions.
    default:
        caption = unit ? "Ár/db(Ft)" : "Súly(Kg)";
        break;
    }
    QRposszesit.element("QRLabel2").text = caption;
    // The same element shows either the unit price ear2 or the weight gew, so switching the column
    // changes only the caption, the field and, through updateUnitPriceColumn, the mask and colour.
    QRposszesit.element("QRDBRendeles").field = unit ? "ear2" : "gew";
    updateUnitPriceColumn();
}

// The unit price is a price like the others: it follows the price colour, and below a rate of
// 100 it keeps the decimals of the forint mask (with a whole-number mask a unit price under 1
// would print as nothing). The weight column is always shown, with three decimals.
void TFrmqrosszesit::updateUnitPriceColumn() {
    eng::Element& e = QRposszesit.element("QRDBRendeles");
    if (column_ == PriceColumn::Weight) {
        e.mask = "### ##0.000";
        e.color = eng::Color::windowText();
        return;
    }
    // For example, a rate of 4.9 takes forintMask(4.9), while a rate of 400 or no rate at all
    // gives "# ### ###".
    e.mask = rate_ && *rate_ <= 99 ? forintMask(*rate_) : "# ### ###";
    e.color = pricesVisible_ ? eng::Color::windowText() : eng::Color::tooltipBackground();
}

void TFrmqrosszesit::setWindow(const WindowDescription& w) {
    eng::Report& r = QRposszesit;
    r.element("Qtipus").text = w.type;
    r.element("Qszel").text = w.size;
    r.element("Qanyag").text = w.material;
    r.element("Qnyitas").text = w.opening;
    r.element("Qszin").text = w.colour;
    r.element("qdarab").text = w.quantity;
    // An empty picture path leaves the previously set picture in place.
    if (!w.picture.empty()) {
        setTypePicture(w.picture);
    }
    // Enabling the picture and both blue bars undoes clearWindow, which disabled them.
    for (const char* n : {"QRImage2", "QRShape1", "QRShape2"}) {
        r.element(n).enabled = true;
    }
}

void TFrmqrosszesit::setTypePicture(const std::filesystem::path& picture) {
    QRposszesit.element("QRImage2").picture = picture;
}

void TFrmqrosszesit::clearWindow() {
    eng::Report& r = QRposszesit;
    for (const char* n : {"Qtipus", "Qszel", "Qanyag", "Qnyitas", "Qszin", "qdarab"}) {
        r.element(n).text.clear();
    }
    for (const char* n : {"QRImage2", "QRShape1", "QRShape2"}) {
        r.element(n).enabled = false;
    }
}

void TFrmqrosszesit::setCustomer(const CustomerBlock& c) {
    eng::Report& r = QRposszesit;
    r.element("lvevo").text = c.customer;
    r.element("lajanlat").text = c.kind;
    r.element("Qrszam").text = c.orderNumber;
    r.element("qmemo").lines = c.notes;
}

void TFrmqrosszesit::clearCustomer() {
    // An empty block clears the customer, the kind, the order number and the notes memo together.
    setCustomer(CustomerBlock{});
}

} // namespace reports
