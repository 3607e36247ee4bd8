/*
 * Reads a customer's fixed-price workbook into K005.db and writes its prices into the price list's
 * Fpreis column. load reads the whole workbook first, then refills K005.db and calls apply. apply
 * reads K005.db back and sets Fpreis by part number, then by carton code. All writes to the price
 * list go through Writer, which opens the table for one call and afterwards restores its index and
 * closed state. zero clears every customer price and also serves as load's recovery after a
 * failure.
 */
#include "pricing/fixed_prices.h"

#include "store/format/format.h"
#include "store/sheet/application.h"

#include <stdexcept>
#include <system_error>

namespace pricing {

namespace fs = std::filesystem;
using store::Value;

namespace {

// The text a cell shows, in the program's conventions.
std::string cellText(const store::sheet::CellValue& v) {
    return v.kind() == store::sheet::CellKind::Text ? v.text() : v.plainText();
}

} // namespace

// The application is quit on both the normal and the throwing path. The code is trimmed, so a cell
// holding only spaces also ends the list.
std::vector<FixedPrice> readFixedPriceWorkbook(const fs::path& file,
                                               store::sheet::Desktop* desktop) {
    using namespace store::sheet;
    Application app(AppSettings{}, desktop);
    std::vector<FixedPrice> out;
    try {
        app.open(file);
        app.setVisible(false);
        app.activeWorkbook().activateSheet(0);
        for (int r = 2; r <= kMaxRows; ++r) {
            const std::string a = "A" + std::to_string(r);
            app.range(a, a).select();
            const std::string code = store::fmt::trim(cellText(app.activeCell().value()));
            if (code.empty()) {
                break;
            }
            const std::string b = "B" + std::to_string(r);
            app.range(b, b).select();
            const CellValue price = app.activeCell().value();
            FixedPrice f;
            f.code = code;
            if (price.kind() == CellKind::Number) {
                f.price = price.number();
            } else if (price.kind() == CellKind::Text) {
                const auto n = store::fmt::parseNumber(price.text());
                if (!n) {
                    throw std::runtime_error(std::to_string(r) +
                                             ". sor: az ár nem szám: " + price.text());
                }
                f.price = *n;
            } else if (!price.isEmpty()) {
                throw std::runtime_error(std::to_string(r) + ". sor: az ár nem szám");
            }
            out.push_back(std::move(f));
        }
    } catch (...) {
        app.quit();
        throw;
    }
    app.quit();
    return out;
}

class FixedPrices::Writer {
public:
    // wasOpen_ is taken before openIfClosed, so the destructor knows whether to close the table
    // again. The BSNR index is required for apply's findKey by part number.
    explicit Writer(store::TDM& dm) : t(dm.Tblarlistabeolv), wasOpen_(t.active()) {
        store::openIfClosed(t);
        t.setIndexFieldNames("BSNR");
        fpreis = &t.fieldByName("Fpreis");
    }
    // Cancels an unposted edit and restores the BSNR index, which apply switches to BSNR2. The
    // table is closed only if it was closed before. Errors are swallowed, since a destructor must
    // not throw.
    ~Writer() {
        try {
            if (t.state() != store::DataSetState::Browse) {
                t.cancel();
            }
            t.setIndexFieldNames("BSNR");
            if (!wasOpen_) {
                t.close();
            }
        } catch (...) {
            // the handle is left as it is; the next user opens it again
        }
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void set(double price) {
        // The write is skipped only when the value is equal and not null, so a null Fpreis is
        // written even when the target price is 0.
        if (fpreis->asFloat() == price && !fpreis->isNull()) {
            return;
        }
        t.edit();
        fpreis->setAsFloat(price);
        t.post();
    }

    store::Table& t;
    store::Field* fpreis = nullptr;

private:
    bool wasOpen_;
};

FixedPrices::FixedPrices(store::TDM& dm, store::Messages& messages)
    : dm_(dm), messages_(messages) {}

bool FixedPrices::zero() {
    try {
        Writer w(dm_);
        store::ControlsDisabled grouped(w.t);
        for (w.t.first(); !w.t.eof(); w.t.next()) {
            // Only rows that read as nonzero are written, which keeps the number of posts down.
            if (w.fpreis->asFloat() != 0) {
                w.set(0);
            }
        }
        return true;
    } catch (const std::exception&) {
        messages_.showMessage("Fixár nullázási hiba");
        return false;
    }
}

bool FixedPrices::load(const fs::path& workbook, const std::string& conditionName) {
    store::Table& k005 = dm_.TblK005;
    try {
        std::error_code ec;
        // A missing workbook empties K005.db but leaves every Fpreis untouched; neither zero nor
        // apply runs.
        if (!fs::exists(workbook, ec)) {
            store::openIfClosed(k005);
            k005.emptyTable();
            messages_.showMessage(conditionName + " vevőhöz nincs fix ár beállítva!");
            return false;
        }
        // the whole list is read before anything is written: a workbook that fails half way
        // leaves no half list behind
        const std::vector<FixedPrice> list = readFixedPriceWorkbook(workbook, desktop);
        store::openIfClosed(k005);
        // K005.db is emptied only after the workbook was read in full.
        k005.emptyTable();
        {
            store::ControlsDisabled grouped(k005);
            store::Field& bsnr = k005.fieldByName("BSNR");
            store::Field& price = k005.fieldByName("K005");
            for (const FixedPrice& f : list) {
                k005.append();
                bsnr.setAsString(f.code);
                price.setAsFloat(f.price);
                k005.post();
            }
        }
        apply();
        k005.first();
        return true;
    } catch (const std::exception&) {
        // Recovery cancels a half-made append, empties K005.db and zeroes every Fpreis, so no
        // partly applied list remains. Errors during recovery are ignored, and "Hibás beolvasás!"
        // is still shown.
        try {
            if (k005.active() && k005.state() != store::DataSetState::Browse) {
                k005.cancel();
            }
            store::openIfClosed(k005);
            k005.emptyTable();
            zero();
        } catch (const std::exception&) {
            // told below
        }
        messages_.showMessage("Hibás beolvasás!");
        return false;
    }
}

// K005.db is first copied into a vector. A non-text code becomes empty and is skipped; a price
// that is neither float nor int becomes 0.
void FixedPrices::apply() {
    store::Table& k005 = dm_.TblK005;
    store::openIfClosed(k005);
    std::vector<FixedPrice> list;
    {
        const int code = k005.fieldByName("BSNR").index();
        const int price = k005.fieldByName("K005").index();
        const int n = k005.rowCount();
        list.reserve(static_cast<size_t>(n));
        for (int r = 0; r < n; ++r) {
            const Value c = k005.rowValue(r, code);
            const Value p = k005.rowValue(r, price);
            list.push_back({c.isText() ? c.textValue() : std::string(),
                            p.isFloat() ? p.floatValue()
                            : p.isInt() ? static_cast<double>(p.intValue())
                                        : 0.0});
        }
    }
    Writer w(dm_);
    store::ControlsDisabled grouped(w.t);
    for (const FixedPrice& f : list) {
        if (!f.code.empty() && w.t.findKey({Value(f.code)})) {
            w.set(f.price);
        }
    }
    // carton codes: every part whose second part number is the code
    w.t.setIndexFieldNames("BSNR2");
    store::Field& bsnr2 = w.t.fieldByName("BSNR2");
    for (const FixedPrice& f : list) {
        if (f.code.empty() || !w.t.findKey({Value(f.code)})) {
            continue;
        }
        // findKey stops on the first part with that BSNR2, and the loop walks the following rows
        // while BSNR2 still matches. Carton "C1" with three parts sets all three. A code equal to
        // both a BSNR and a BSNR2 reaches set twice with the same price; the second time set skips
        // the write if the price is unchanged and not null.
        for (; !w.t.eof() && bsnr2.asString() == f.code; w.t.next()) {
            w.set(f.price);
        }
    }
    w.t.setIndexFieldNames("BSNR");
}

} // namespace pricing
