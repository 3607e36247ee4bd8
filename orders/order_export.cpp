/*
 * Turns a collection list into a delimited file and, unless the settings choose "Open Office",
 * into a formatted spreadsheet workbook. exportOrder drives the steps: it posts any pending edit
 * and gets the lines from orderExportLines. It then writes them as the CSV and either opens that
 * file as a document or passes it to buildOrderWorkbook. buildOrderWorkbook reopens the CSV in the
 * spreadsheet application, formats it, adds a totals row, saves it as the .xls and deletes the
 * CSV. A mail failure is raised as MailFailed, apart from other errors, so the user is told where
 * the saved workbook is.
 */
#include "orders/order_export.h"

#include "store/engine/dataset.h"
#include "store/format/format.h"
#include "store/messages.h"
#include "store/settings/files.h"
#include "store/settings/program.h"
#include "store/sheet/application.h"
#include "store/sheet/csv.h"

#include <stdexcept>

namespace orders {

namespace fs = std::filesystem;
using store::Value;
namespace xl = store::sheet::xl;

namespace {

// The mail program could not take the workbook; the workbook itself was saved.
class MailFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The decimal mark the delimited file's numbers are written with: the program's own, or "."
// when the list separator is "," (so that a number stays one field).
char csvDecimalMark(char listSeparator) {
    // With a "," list separator and a program mark that is also ",", the file's numbers use ".";
    // with ";" the program's own mark is kept.
    return listSeparator == store::fmt::kDecimalMark ? '.' : store::fmt::kDecimalMark;
}

// A number format of the settings, given with Tizedesjel, as the application reading the file
// understands it.
std::string formatFor(std::string format, const OrderExportOptions& o) {
    // Only the first character of Tizedesjel is replaced, and only when the file uses "."; with
    // Tizedesjel "," the format "### ###,00" becomes "### ###.00".
    if (csvDecimalMark(o.listSeparator) == '.' && !o.Tizedesjel.empty()) {
        for (char& c : format) {
            if (c == o.Tizedesjel.front()) {
                c = '.';
            }
        }
    }
    return format;
}

std::string decimalMarkOf(const OrderExportOptions& o) {
    // An empty Tizedesjel falls back to ",".
    return csvDecimalMark(o.listSeparator) == '.' ? std::string(".")
                                                  : (o.Tizedesjel.empty() ? "," : o.Tizedesjel);
}

} // namespace

ExportList exportListOfTag(int tag) {
    // Every tag other than 1, including the mail tags, exports the order list.
    return tag == 1 ? ExportList::Partial : ExportList::Order;
}

bool mailTag(int tag) {
    // Tags 2 and 42 are not mail entries.
    return tag >= 3 && tag <= 41;
}

// The eleven titles follow the order of the fields in each row of orderExportLines; the empty
// fifth title heads the unit-word column. Languages 0, 1, 3 and any other value get Hungarian.
std::vector<std::string> exportTitles(int language) {
    switch (language) {
    case 2:
        return {"Denumire Produs", "UA",         "BSNR",          "Cantitate", "",
                "Greutate(kg)",    "Pret(Euro)", "Pret/Buc(Lei)", "Pret(Lei)", "WG",
                "Cantitate"};
    case 4:
        return {"Title",
                "Packaging unit",
                "BSNR",
                "Quantity",
                "",
                "Weight(kg)",
                "Price(Euro)",
                "Price/Pc(..)",
                "Price(..)",
                "Group",
                "Total num. of items"};
    default:
        return {"Megnevezés", "Cs.E.",     "BSNR",   "Mennyis.", "",       "Súly(kg)",
                "Ár(Euro)",   "Ár/db(Ft)", "Ár(Ft)", "Á.cs",     "Össz.db"};
    }
}

std::string unitWord(int language, ExportList list) {
    switch (language) {
    case 2:
        return "Buc";
    case 4:
        return list == ExportList::Partial ? "pc." : "Pc.";
    default:
        return "db";
    }
}

std::vector<std::string> orderExportLines(store::DataSet& list, ExportList which,
                                          const OrderExportOptions& options,
                                          const std::function<void(int)>& progress) {
    store::sheet::CsvWriter csv(
        store::sheet::CsvOptions{options.listSeparator, store::fmt::kDecimalMark});
    csv.addTextRow(exportTitles(options.language));
    // A field the list lacks gives -1, which the row lambda turns into a null value, so that
    // column is written empty instead of failing.
    auto column = [&list](const std::string& name) {
        store::Field* f = list.findField(name);
        return f != nullptr ? f->index() : -1;
    };
    const int name = column(store::languageBinding(options.language).nameField);
    const int pe = column("pe");
    const int kpe = column("Kpe");
    const int bsnr = column("BSNR");
    const int bsnr2 = column("BSNR2");
    const int darab = column("Darab");
    const int gew = column("gew");
    const int ar = column("ar");
    const int ear2 = column("ear2");
    const int ar2 = column("ar2");
    const int wg = column("WG");
    const std::string unit = unitWord(options.language, which);

    // An inactive list yields only the title line, and with n = 0 the progress division is never
    // reached.
    const int n = list.active() ? list.rowCount() : 0;
    for (int r = 0; r < n; ++r) {
        auto at = [&](int field) { return field >= 0 ? list.rowValue(r, field) : Value(); };
        const Value P = at(pe);
        const Value K = at(kpe);
        const Value D = at(darab);
        // A row is exported with its carton code when the setting is on and pe is below Kpe: pe 5
        // and Kpe 20 give BSNR2 and the unit word, while pe 20 and Kpe 20 give BSNR and an empty
        // unit field.
        const bool carton =
            options.cartonCode && P.isInt() && K.isInt() && P.intValue() < K.intValue();
        Value total;
        // The last field is pe times Darab, left empty unless both are whole numbers; pe 6 and
        // Darab 4 give 24.
        if (P.isInt() && D.isInt()) {
            total = Value(P.intValue() * D.intValue());
        }
        csv.addRow({at(name), P, carton ? at(bsnr2) : at(bsnr), D, carton ? Value(unit) : Value(),
                    at(gew), at(ar), at(ear2), at(ar2), at(wg), total});
        if (progress) {
            // The product is taken in 64 bits; after row 1 of 3 the callback gets 33, after the
            // last row 100.
            progress(static_cast<int>(static_cast<int64_t>(r + 1) * 100 / n));
        }
    }
    return csv.lines();
}

fs::path exportCsvFile(const std::string& Utvonal) {
    return store::findNoCase(Utvonal, "text") / "Exelexp.csv";
}

fs::path exportWorkbookFile(const std::string& Utvonal) {
    return store::findNoCase(Utvonal, "text") / "Exelexp.xls";
}

void buildOrderWorkbook(const fs::path& csv, const fs::path& workbook, int dataRows,
                        const OrderExportOptions& options, bool mail,
                        store::sheet::Desktop* desktop) {
    using namespace store::sheet;
    Application app(AppSettings{options.countryCode, options.listSeparator,
                                csvDecimalMark(options.listSeparator)},
                    desktop);
    try {
        app.open(csv);
        app.setVisible(true);
        app.rows(1).select();
        app.selection().font().setBold(true);
        app.selection().setNumberFormat("@");
        // The sum function's text depends on the application's country code; the formula below
        // appends the range and the closing parenthesis to it.
        const std::string sum = sumFunction(app.international(xl::CountryCode));
        const std::string amounts = "# ##0" + decimalMarkOf(options) + "00";
        // Columns 5 to 7 get the two-decimal amount format and columns 8 and 9 the forint format,
        // which is converted for "." files.
        for (int c : {5, 6, 7}) {
            app.columns(c).select();
            app.selection().setNumberFormat(amounts);
        }
        for (int c : {9, 8}) {
            app.columns(c).select();
            app.selection().setNumberFormat(formatFor(options.forintFormat, options));
        }
        app.columns(3).select();
        app.selection().setHorizontalAlignment(xl::Right);
        app.rows(1).select();
        app.selection().setVerticalAlignment(2);
        app.selection().setHorizontalAlignment(xl::Center);
        app.selection().setRowHeight(22);
        // the last data row is the last row written: a row whose name is empty does not end
        // the list early
        const int last = 1 + dataRows;
        app.cells(last, 1).select();
        app.activeCell().offset(1, 5).select();
        // The totals go one row below the last data row. With 10 data rows, last is 11: the first
        // offset goes from A11 to F12, then 1 to the right gives G12 and 2 more gives I12. So
        // weight, euro and forint are summed, and column H is skipped.
        for (int move : {0, 1, 2}) {
            if (move > 0) {
                app.activeCell().offset(0, move).select();
            }
            const std::string c = columnLetters(app.activeCell().column());
            if (dataRows > 0) {
                app.activeCell().setFormulaArray(sum + c + "2:" + c + std::to_string(last) + ")");
            } else {
                // no rows: a sum over "row 2 to row 1" would take in the title and itself
                app.activeCell().setValue(0.0);
            }
        }
        app.columns(10).select();
        app.selection().setHorizontalAlignment(xl::Center);
        for (int c = 1; c <= 8; ++c) {
            app.columns(c).entireColumn().autoFit();
        }
        app.rows(last + 1).select();
        app.selection().font().setBold(true);
        // A medium line is drawn under the last data row, across the totalled columns F to I.
        app.range("F" + std::to_string(last), "i" + std::to_string(last))
            .borders(xl::EdgeBottom)
            .setWeight(xl::Medium);
        // The country code goes to L1 and the version text to M1, beside the title row.
        app.cells(1, 12).setValue(static_cast<double>(app.international(xl::CountryCode)));
        app.cells(1, 13).setValue(CellValue::text(options.version));
        app.columns(11).entireColumn().autoFit();
        app.columns(11).select();
        app.selection().setNumberFormat("# ##0");
        app.columns(12).entireColumn().autoFit();
        app.columns(13).entireColumn().autoFit();
        app.range("A1", "A1").select();
        // The CSV is saved first; saveAs then writes the .xls over any earlier one.
        app.activeWorkbook().save();
        app.setDisplayAlerts(false); // the workbook of an earlier export is replaced
        app.activeWorkbook().saveAs(workbook, xl::Normal);
        std::error_code ec;
        // The delimited file is removed only after the workbook is saved; a failed removal is
        // ignored.
        fs::remove(csv, ec);
    } catch (...) {
        // Any failure up to this point closes the application and passes the error on to
        // exportOrder.
        app.quit();
        throw;
    }
    // A mail failure leaves the application open with the saved workbook shown; the workbook is
    // closed only after a successful hand-over.
    if (mail) {
        try {
            app.activeWorkbook().sendMail({}, kMailSubject);
        } catch (const std::exception& e) {
            throw MailFailed(e.what()); // the saved workbook is shown instead
        }
        app.activeWorkbook().close();
    }
}

ExportOutcome exportOrder(store::DataSet& list, int tag, const OrderExportOptions& options,
                          const std::string& Utvonal, store::Messages& messages,
                          store::sheet::Desktop* desktop,
                          const std::function<void(int)>& progress) {
    const bool english = options.language == 4;
    const ExportList which = exportListOfTag(tag);
    const bool mail = mailTag(tag);
    std::error_code ec;
    // The text folder is created when missing; errors are ignored here and surface when the file
    // is written.
    fs::create_directories(store::findNoCase(Utvonal, "text"), ec);
    const fs::path csv = exportCsvFile(Utvonal);
    const fs::path workbook = exportWorkbookFile(Utvonal);
    messages.showMessage((english ? "Export to:\r" : "Exportálási hely:\r") + workbook.string());

    // The earlier workbook is deleted first, so a failed run does not leave an old export that
    // looks current.
    fs::remove(workbook, ec);
    // A pending edit is posted so the rows read include it.
    if (list.active() && list.state() != store::DataSetState::Browse) {
        list.post();
    }
    const std::vector<std::string> lines = orderExportLines(list, which, options, progress);
    if (!store::fmt::writeTextFile(csv, lines)) {
        messages.showMessage(english ? kExportFileOpenEn : kExportFileOpen);
        return ExportOutcome::FileNotWritten;
    }
    // Setting 1 hands the CSV itself to the desktop, with no workbook built.
    if (options.exportProgram == 1) {
        (desktop != nullptr ? *desktop : store::sheet::systemDesktop()).openDocument(csv);
        return ExportOutcome::OpenedAsText;
    }
    try {
        // The title line is not counted as a data row, so the totals cover exactly the rows
        // written.
        buildOrderWorkbook(csv, workbook, static_cast<int>(lines.size()) - 1, options, mail,
                           desktop);
    } catch (const MailFailed&) {
        messages.showMessage(
            english ? "The mail program could not be started!\rThe workbook: " + workbook.string()
                    : "A levelezőprogram nem indítható el!\rA munkafüzet: " + workbook.string());
        return ExportOutcome::Failed;
    } catch (const std::exception&) {
        messages.showMessage(english ? kExportFailedEn : kExportFailed);
        return ExportOutcome::Failed;
    }
    return mail ? ExportOutcome::Mailed : ExportOutcome::Workbook;
}

} // namespace orders
