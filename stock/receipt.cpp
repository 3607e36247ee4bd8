/*
 * Checks, imports and copies a supplier's delivery list for the goods receipt dialog. The check
 * fills the scratch table control.db from the price list, then aligns each part number in column A
 * of the workbook and marks it. The import runs that check first and appends the known lines to
 * Tblmanual. The copy adds the list to Tblreszossz, or subtracts it, through one Booking that is
 * committed whole or undone. The import_, copy_ and check_ flags back the buttons' enabled states,
 * and notify() tells the window whenever they or the error list change.
 */
#include "stock/receipt.h"

#include "stock/booking.h"
#include "stock/codes.h"
#include "store/catalogue/catalogue.h"
#include "store/format/format.h"
#include "store/settings/files.h"
#include "store/settings/program.h"
#include "store/sheet/application.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace stock {

namespace fs = std::filesystem;
using store::Value;
using store::sheet::Application;
using store::sheet::CellKind;
using store::sheet::CellValue;

namespace {

constexpr const char* kMissingWorkbook = "Manual.xls nem létezk";
constexpr const char* kBadFormat = "Hibás adatformátum";
constexpr const char* kAborted = "A művelet meg lett szakítva!";

// The text of a cell of the active sheet, the cell becoming the active one.
std::string cellText(Application& app, const char* column, int row) {
    // Selecting the cell makes it the active one, so a failure reported afterwards through
    // activeValue names the cell that was being read.
    app.range(std::string(column) + std::to_string(row)).select();
    return store::fmt::trim(app.activeCell().value().plainText());
}

// The quantity in column B of a delivery line: a whole number, as a number or as a text.
int64_t quantity(Application& app, int row) {
    app.range("B" + std::to_string(row)).select();
    const CellValue v = app.activeCell().value();
    // A number cell must be whole and within the int32 range: 12.0 gives 12, while 12.5 or NaN
    // falls through to the throw.
    if (v.kind() == CellKind::Number) {
        const double d = v.number();
        if (std::isfinite(d) && d == std::floor(d) && d >= std::numeric_limits<int32_t>::min() &&
            d <= std::numeric_limits<int32_t>::max()) {
            return static_cast<int64_t>(d);
        }
    } else if (v.kind() == CellKind::Text) {
        // A text cell such as "7" is parsed as an int32; text that does not parse falls through to
        // the throw.
        if (const auto n = store::fmt::parseInt32(v.text())) {
            return *n;
        }
    }
    // brnimpClick catches this as a bad format and shows it with the value of column B, which is
    // still the active cell.
    throw std::invalid_argument("not a quantity");
}

// The active cell's value for a message; empty when there is none.
std::string activeValue(Application& app) {
    // This is called from inside catch handlers, where the application may itself be failing, so
    // an error here gives an empty value and the message is still shown.
    try {
        return app.activeCell().value().plainText();
    } catch (const std::exception&) {
        return {};
    }
}

// Each line is put on its own line after the head: "H" with {"A","B"} gives "H\rA\rB".
std::string listed(const std::string& head, const std::vector<std::string>& lines) {
    std::string text = head;
    for (const auto& l : lines) {
        text += "\r" + l;
    }
    return text;
}

// Keeps the order in which items were first seen, so a part that recurs in the list is named only
// once in a warning.
void addOnce(std::vector<std::string>& list, const std::string& item) {
    for (const auto& l : list) {
        if (l == item) {
            return;
        }
    }
    list.push_back(item);
}

} // namespace

// "04" gives 4 and "01 Zol" gives 1. "-" is too short and "ab" does not parse, so both give 100,
// which BtnmasolClick treats as no filter.
int groupFilter(const std::string& choice) {
    if (choice.size() >= 2) {
        if (const auto n = store::fmt::parseInt32(choice.substr(0, 2))) {
            return *n;
        }
    }
    return 100;
}

// Both tables open under the "diploma" alias. control.db is exclusive and indexed by BSNR2, so its
// findKey searches by shortened code.
GoodsReceipt::GoodsReceipt(store::TDM& dm, store::Messages& messages)
    : dm_(dm), messages_(messages), priceList_(dm.session(), "arlista"),
      control_(dm.session(), "Tblcontrol") {
    priceList_.setAlias("diploma");
    priceList_.setTableName("arlista.db");
    control_.setAlias("diploma");
    control_.setTableName("control.db");
    control_.setExclusive(true);
    control_.setIndexName("BSNR2");
}

GoodsReceipt::~GoodsReceipt() {
    // Exceptions are swallowed because a destructor must not throw.
    try {
        control_.close();
        priceList_.close();
    } catch (...) {
        // closing commits nothing of its own
    }
}

fs::path GoodsReceipt::program() {
    // The window's folder is used only when the callback is set and returns a non-empty path;
    // otherwise the folder comes from the session's aliases.
    if (programDir) {
        if (fs::path p = programDir(); !p.empty()) {
            return p;
        }
    }
    return fs::path(store::deriveFolders(dm_.session()).Utvonal);
}

fs::path GoodsReceipt::workbookFile() {
    return store::findNoCase(program(), "text\\manual.xls");
}

std::string GoodsReceipt::recordCountText() {
    int n = 0;
    // Failures are reported through messages_, and the count stays 0 when the table is closed or
    // cannot be read.
    store::guarded(messages_, [&] {
        if (dm_.Tblmanual.active()) {
            n = dm_.Tblmanual.recordCount();
        }
    });
    return "Recordok száma: " + std::to_string(n);
}

void GoodsReceipt::notify() {
    if (stateChanged) {
        stateChanged();
    }
}

void GoodsReceipt::showProgress(int percent) {
    if (progress) {
        progress(percent);
    }
}

std::optional<GoodsReceipt::Part> GoodsReceipt::part(const std::string& bsnr) {
    // An empty number is not looked up at all; the price list is opened on demand and searched on
    // its key.
    if (bsnr.empty()) {
        return std::nullopt;
    }
    store::openIfClosed(priceList_);
    if (!priceList_.findKey({Value(bsnr)})) {
        return std::nullopt;
    }
    Part p;
    p.bsnr = priceList_.fieldByName("BSNR").asString();
    p.bsnr2 = priceList_.fieldByName("BSNR2").asString();
    p.pe = priceList_.fieldByName("PE").asInteger();
    p.kpe = priceList_.fieldByName("Kpe").asInteger();
    return p;
}

// ---------------------------------------------------------------- activation, list

void GoodsReceipt::FormActivate() {
    // Opening failures are reported, but the flags are still reset and the window notified.
    store::guarded(messages_, [this] {
        store::openIfClosed(dm_.Tblmanual);
        store::openIfClosed(priceList_);
    });
    import_ = true;
    copy_ = true;
    check_ = true;
    errors_.clear();
    // -1 hides the progress bar.
    showProgress(-1);
    notify();
}

bool GoodsReceipt::BtntorolClick() {
    if (!messages_.yesNo("Biztos törölni akarja?")) {
        return false;
    }
    const bool ok = store::guarded(messages_, [this] {
        store::Table& t = dm_.Tblmanual;
        store::openIfClosed(t);
        // A pending edit is cancelled first so an unposted row is not written after the table has
        // been emptied.
        if (t.state() != store::DataSetState::Browse) {
            t.cancel();
        }
        t.emptyTable();
    });
    notify();
    return ok;
}

bool GoodsReceipt::saveErrors(const fs::path& file) {
    std::string error;
    if (!store::fmt::writeTextFile(file, errors_, &error)) {
        messages_.error(error);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- the check

void GoodsReceipt::fillControl() {
    if (!control_.exists()) {
        // an installation from before the goods receipt: the scratch table is made here
        const auto* entry = store::catalogue::findTable("control.db");
        // The table is created from the catalogue's schema for control.db.
        control_.createTable(entry->schema);
    }
    store::openIfClosed(control_);
    // Emptied on every check so that rows from an earlier run cannot make a shortened code look
    // ambiguous.
    control_.emptyTable();
    store::openIfClosed(priceList_);
    store::ControlsDisabled grouped(control_);
    store::Field& bsnr = priceList_.fieldByName("BSNR");
    store::Field& shortened = control_.fieldByName("BSNR2");
    store::Field& full = control_.fieldByName("BSNR");
    // Writes one control row per price-list row, holding the shortened code and the full number.
    // On the BSNR2 index, numbers that share a shortened code end up next to each other, and
    // alignedNumber relies on that.
    for (priceList_.first(); !priceList_.eof(); priceList_.next()) {
        const std::string b = bsnr.asString();
        control_.append();
        shortened.setAsString(shortCode(b));
        full.setAsString(b);
        control_.post();
    }
}

void GoodsReceipt::emptyControl() {
    try {
        // The table is emptied and closed only when it is open; fillControl reopens and refills it
        // on the next check.
        if (control_.active()) {
            control_.emptyTable();
            control_.close();
        }
    } catch (const std::exception&) {
        // a scratch table: it is emptied again before the next check
    }
}

std::optional<std::string> GoodsReceipt::alignedNumber(const std::string& code) {
    // Example: a code found in the price list is returned unchanged. Otherwise its shortened code
    // is looked up in control.db.
    if (part(code)) {
        return code; // a number of the price list stays as it is
    }
    const std::string s = shortCode(code);
    if (s.empty() || !control_.active() || !control_.findKey({Value(s)})) {
        return std::nullopt;
    }
    const std::string full = control_.fieldByName("BSNR").asString();
    // Stepping to the next row on the BSNR2 index shows whether a second price-list number shares
    // the shortened code.
    control_.next();
    if (!control_.eof() && control_.fieldByName("BSNR2").asString() == s) {
        return std::nullopt; // several price-list numbers shorten to it: none is taken
    }
    return full;
}

bool GoodsReceipt::BtnellenorClick() {
    return ellenoriz(true);
}

bool GoodsReceipt::ellenoriz(bool button) {
    // A button press disables the check button while it runs and collects the unknown codes into
    // errors_. The import's call does neither, because the import lists its own misses.
    if (button) {
        check_ = false;
        notify();
    }
    errors_.clear();
    const fs::path file = workbookFile();
    std::error_code ec;
    // The check stops here without starting the spreadsheet application.
    if (!fs::is_regular_file(file, ec)) {
        messages_.showMessage(kMissingWorkbook);
        check_ = true;
        notify();
        return false;
    }
    Application app({}, desktop);
    try {
        fillControl();
        app.setVisible(true);
        app.open(file);
        // Row 1 is skipped, and the walk stops at the first row whose column A is empty.
        int row = 2;
        std::string code = cellText(app, "A", row);
        cellText(app, "C", row);
        while (!code.empty()) {
            const std::optional<std::string> full = alignedNumber(code);
            app.range("A" + std::to_string(row)).select();
            store::sheet::Range cell = app.activeCell();
            if (full) {
                // Known codes are overwritten with their aligned number, so the import that
                // follows finds them directly in the price list.
                cell.setValue(CellValue::text(*full));
                cell.font().setBold(false);
                cell.font().setColor(kKnownColour);
            } else {
                cell.font().setBold(true);
                cell.font().setColor(kUnknownColour);
                if (button) {
                    // The shortened code is listed, not the code as written in the workbook.
                    errors_.push_back(shortCode(code));
                }
            }
            ++row;
            code = cellText(app, "A", row);
        }
        showProgress(100);
        emptyControl();
        // Alerts are turned off so that saving over the opened file does not stop at a prompt.
        app.setDisplayAlerts(false);
        // saved over the file that was opened, whatever the letter case of its name
        app.activeWorkbook().saveAs(file);
        app.quit();
    } catch (const std::exception&) {
        if (button) {
            messages_.showMessage(kBadFormat);
        }
        // The active cell is the one last selected, which shows the user where reading stopped.
        messages_.showMessage(std::string(kBadFormat) + ":  " + activeValue(app) + "\r" + kAborted);
        app.quit();
        emptyControl();
        // check_ is re-enabled on every path out of the check, the failing one included.
        check_ = true;
        notify();
        return false;
    }
    check_ = true;
    notify();
    messages_.showMessage("Ellenőrzés befejeződött!");
    return true;
}

// ---------------------------------------------------------------- the import

bool GoodsReceipt::brnimpClick() {
    // import_ is cleared after a successful import, so the import works once until FormActivate
    // sets it again.
    if (!import_) {
        return false;
    }
    errors_.clear();
    notify();
    std::error_code ec;
    if (!fs::is_regular_file(workbookFile(), ec)) {
        messages_.showMessage(kMissingWorkbook);
        return false;
    }
    // The check rewrites the workbook's column A with aligned numbers; when it fails, nothing is
    // imported.
    if (!ellenoriz(false)) {
        return false; // the numbers were not aligned: nothing is imported
    }
    Application app({}, desktop);
    store::Table& list = dm_.Tblmanual;
    try {
        app.setVisible(true);
        // The workbook is opened again because the check quit the application after saving.
        app.open(workbookFile());
        store::openIfClosed(list);
        // Any pending edit of the list is posted before new rows are appended.
        if (list.state() != store::DataSetState::Browse) {
            list.post();
        }
        store::ControlsDisabled grouped(list);
        int row = 2;
        std::string code = cellText(app, "A", row);
        std::string unitCode = cellText(app, "C", row);
        while (!code.empty()) {
            const Unit unit = unitOf(unitCode);
            // A code that is still unknown after alignment is listed as it stands in the workbook.
            if (const auto found = part(code); !found) {
                errors_.push_back(code);
            } else {
                const std::string number =
                    numberForUnit(unit, found->bsnr, found->bsnr2, found->pe, found->kpe);
                // pieces of a part without a piece-wise number are booked as its packages
                const bool asPackages =
                    unit == Unit::Pieces && lacksPieceNumber(found->pe, found->kpe);
                if (asPackages) {
                    messages_.showMessage(code + "\rAlkatrész nem rendelkezik darabos "
                                                 "cikkxzámmal!");
                }
                // A line is appended only when the number chosen for its unit is itself in the
                // price list; otherwise it is passed over without a message.
                if (const auto target = part(number)) {
                    int64_t db = quantity(app, row);
                    if (asPackages) {
                        // This is integer division: 25 pieces with Kpe 10 give 2 packages, and the
                        // remainder is dropped.
                        db /= target->kpe; // equal to PE and above 2
                    }
                    list.append();
                    list.fieldByName("BSNR").setAsString(number);
                    list.fieldByName("Db").setAsInteger(db);
                    list.post();
                }
            }
            ++row;
            code = cellText(app, "A", row);
            unitCode = cellText(app, "C", row);
        }
    } catch (const store::Abort&) {
        // Rows already posted stay in the list; the rule that threw has already told the user why.
        app.quit(); // a rule refused a line and said why
        notify();
        return false;
    } catch (const std::exception&) {
        messages_.showMessage(std::string(kBadFormat) + ":  " + activeValue(app) + "\r" + kAborted);
        store::guarded(messages_, [&] {
            // Only the pending row is cancelled; rows posted before the failure stay in the list.
            if (list.active() && list.state() != store::DataSetState::Browse) {
                list.cancel();
            }
        });
        app.quit();
        notify();
        return false;
    }
    showProgress(100);
    import_ = false;
    notify();
    messages_.showMessage("Importálás sikeresen befejeződött!");
    app.quit();
    return true;
}

// ---------------------------------------------------------------- the copy

bool GoodsReceipt::BtnmasolClick() {
    if (!copy_) {
        return false;
    }
    // The copy button stays disabled until the copy ends, and copy_ is restored on every path
    // below.
    copy_ = false;
    notify();
    showProgress(0);
    store::Table& list = dm_.Tblmanual;
    store::Table& partial = dm_.Tblreszossz;
    // When opening the tables or posting a pending edit fails, ready is false, nothing is copied,
    // and the flags are still restored.
    const bool ready = store::guarded(messages_, [&] {
        store::openIfClosed(list);
        store::openIfClosed(partial);
        for (store::Table* t : {&list, &partial}) {
            if (t->state() != store::DataSetState::Browse) {
                t->post();
            }
        }
    });
    bool ok = false;
    std::vector<std::string> zeroUnit, unknown;
    if (ready) {
        // rggrupp chooses which combo box's group applies; 100 lets every row through.
        const int filter = groupFilter(rggrupp == 0 ? cbpg : cbwg);
        const auto inPriceList = [this](const std::string& n) { return part(n).has_value(); };
        // The booking records every change to the partial summary, so undo() can restore it.
        Booking booking({&partial});
        try {
            store::ControlsDisabled still(list);
            const int n = list.recordCount();
            int done = 0;
            for (list.first(); !list.eof(); list.next()) {
                ++done;
                const std::string bsnr = list.fieldByName("BSNR").asString();
                if (filter != 100) {
                    store::Field& g = list.fieldByName(rggrupp == 0 ? "PG" : "wg");
                    // The group field is compared as a number: a PG of 4 matches the choice "04".
                    // Rows filtered out still advance the progress.
                    if (g.isNull() || g.asFloat() != filter) {
                        showProgress(done * 100 / n);
                        continue;
                    }
                }
                store::Field& pe = list.fieldByName("pe");
                if (pe.isNull()) {
                    addOnce(unknown, bsnr); // the part left the price list since
                    continue;
                }
                const int64_t PE = pe.asInteger();
                const int64_t KPE = list.fieldByName("Kpe").asInteger();
                const std::string bsnr2 = list.fieldByName("BSNR2").asString();
                std::string number = bsnr;
                int64_t divisor = 1;
                // "Karton" takes the number with the larger unit. With PE 1 and Kpe 10 it takes
                // BSNR2, and Db is not divided.
                if (Rgpmennyiseg == 1) {
                    number = KPE < PE ? bsnr : bsnr2; // the number with the larger unit
                } else if (Rgpmennyiseg == 0) {
                    // the number with the smaller unit, the pieces counted in its packages
                    number = PE < KPE ? bsnr : bsnr2;
                    divisor = PE < KPE ? PE : KPE;
                    if (divisor <= 0) {
                        addOnce(zeroUnit, bsnr);
                        continue;
                    }
                }
                if (CBoxal) {
                    // The price-list lookup is handed over so that the conversion can test
                    // candidate numbers against the price list.
                    number = oxalConvert(number, inPriceList);
                }
                // Division truncates, and for "Minus" the sign is flipped afterwards: Db 7 with
                // divisor 5 gives 1, or -1.
                int64_t qty = list.fieldByName("Db").asInteger() / divisor;
                if (Rgplevon == 1) {
                    qty = -qty;
                }
                // An existing row of the partial summary is updated through the booking, which
                // keeps the old Darab for undo; a missing row is appended.
                if (partial.findKey({Value(number)})) {
                    const int64_t before = partial.fieldByName("Darab").asInteger();
                    booking.setInteger(partial, "Darab", stockCount(before + qty, number));
                } else {
                    booking.append(partial, {{"BSNR", Value(number)},
                                             {"Darab", Value(int64_t{stockCount(qty, number)})}});
                }
                showProgress(done * 100 / n);
            }
            // Nothing is committed until every row of the list has gone through.
            booking.commit();
            ok = true;
        } catch (const store::Abort&) {
            // The rule that threw has already told the user, so the undo runs without another
            // message.
            booking.undo();
        } catch (const std::exception& e) {
            std::string error;
            // undo reports whether the partial summary was fully restored, and the message says
            // which.
            const bool restored = booking.undo(&error);
            messages_.error((restored ? "A másolás nem sikerült, a részösszesítő változatlan "
                                        "maradt.\r"
                                      : "A másolás nem sikerült, és a részösszesítő nem "
                                        "állítható vissza teljesen!\r") +
                            std::string(e.what()));
        }
    }
    store::guarded(messages_, [&] {
        // The partial summary is moved back to its first row for the window's view.
        if (partial.active()) {
            partial.first();
        }
    });
    showProgress(-1);
    copy_ = true;
    notify();
    // The skipped rows are listed only after a committed copy; a failed copy reports just its
    // failure.
    if (ok && !unknown.empty()) {
        messages_.warning(
            listed("Ezek a cikkszámok nincsenek az árlistában, a soruk kimaradt:", unknown));
    }
    if (ok && !zeroUnit.empty()) {
        messages_.warning(listed("A csomagolási egység 0, ezek a sorok kimaradtak:", zeroUnit));
    }
    return ok;
}

} // namespace stock
