/*
 * Drives a stock dialog over the order summary (tblkigyujt) and the stock table (Tblkeszlet), with
 * Tblkeszlet2 as its list. Every action goes through `book`, which opens both tables, posts
 * pending grid edits and lifts the stock filter. It then runs the steps in one Booking over both
 * tables, commits or undoes it, and restores the filter and the list. FormActivate sets the mode,
 * re-arms the take-out and add-in buttons, and books the stock rows. The steps find stock rows by
 * part number with findKey, which leaves the found row as the stock table's current record.
 */
#include "stock/keeping.h"

#include "stock/booking.h"
#include "store/engine/table.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace stock {

namespace {

using store::Value;

// A null field counts as 0.
int64_t intOf(store::Field& f) {
    return f.isNull() ? 0 : f.asInteger();
}

} // namespace

StockKeeping::StockKeeping(store::TDM& dm, store::DataModuleRules& rules, store::Messages& messages)
    : dm_(dm), rules_(rules), messages_(messages) {}

// An availability index outside 0..2 falls back to the first title.
std::string StockKeeping::cimke() const {
    const int i = availability();
    return kAvailabilityTitles[static_cast<size_t>(i >= 0 && i < 3 ? i : 0)];
}

bool StockKeeping::FormActivate(int mode) {
    // Mode 1 means receiving; any other value means picking.
    mode_ = mode == 1 ? Mode::Receiving : Mode::Picking;
    levon_ = true;
    hozzaad_ = true;
    const bool picking = mode_ == Mode::Picking;
    refused_.clear();
    const bool ok = book([&](Booking& b) {
        newStockRows(b);
        if (picking) {
            openPackages(b);
            writeKeszet(b);
        }
    });
    // The warning about packages that were not opened is shown only when the booking succeeded.
    if (ok && !refused_.empty()) {
        std::string text = "A csomag nem bontható, mert a csomag cikkszáma nincs az árlistában "
                           "vagy a csomagolási egysége 0:";
        for (const auto& r : refused_) {
            text += "\r" + r;
        }
        messages_.warning(text);
    }
    // The list follows the order summary whether or not the booking succeeded. Errors here are
    // reported through `messages_` by `guarded`.
    store::guarded(messages_, [this] {
        followOrderSummary();
        refreshList();
    });
    return ok;
}

bool StockKeeping::BitBtnlevonClick() {
    if (!levon_) {
        return false;
    }
    // The flag is cleared before booking, so another click does nothing after a successful
    // take-out until FormActivate re-arms it.
    levon_ = false;
    const bool ok = book([this](Booking& b) { takeOut(b); });
    if (!ok) {
        levon_ = true; // nothing was taken out: it can be tried again
    }
    return ok;
}

bool StockKeeping::BitbtnhozzaadClick() {
    if (!hozzaad_) {
        return false;
    }
    hozzaad_ = false;
    const bool ok = book([this](Booking& b) { addIn(b); });
    if (!ok) {
        hozzaad_ = true;
    }
    return ok;
}

void StockKeeping::RgpkeszletClick(int index) {
    rules_.state.Rgpkeszlet = index;
    store::guarded(messages_, [this] { refreshList(); });
}

// ---------------------------------------------------------------- the booking

bool StockKeeping::book(const std::function<void(Booking&)>& steps) {
    store::Table& order = dm_.tblkigyujt;
    store::Table& stock = dm_.Tblkeszlet;
    bool wasFiltered = false;
    bool ok = false;
    // When opening or posting fails, `guarded` reports it and returns false. The booking is then
    // skipped and the filter is left untouched.
    const bool ready = store::guarded(messages_, [&] {
        store::openIfClosed(order);
        store::openIfClosed(stock);
        for (store::Table* t : {&order, &stock}) {
            if (t->state() != store::DataSetState::Browse) {
                t->post(); // a change typed into a grid is kept first
            }
        }
        wasFiltered = stock.filtered();
        stock.setFiltered(false); // the stock view's filter hides no row from the booking
    });
    if (!ready) {
        return false;
    }
    {
        // the list of this dialog shows the same rows: it follows once, at the end
        std::optional<store::ControlsDisabled> list;
        // The guard is made only for an open list and lives until this block ends, after the
        // commit or the undo.
        if (dm_.Tblkeszlet2.active()) {
            list.emplace(dm_.Tblkeszlet2);
        }
        // The Booking is destroyed at the end of this block; by then it has been committed or
        // undone, so its destructor has nothing left to do.
        Booking booking({&order, &stock});
        try {
            steps(booking);
            booking.commit();
            ok = true;
        } catch (const store::Abort&) {
            // a rule refused a write and told the user why
            std::string error;
            // After an Abort the user has already been told why, so a message appears only when
            // the undo itself fails.
            if (!booking.undo(&error)) {
                messages_.error("A könyvelés megszakadt, és a korábbi készlet nem állítható "
                                "vissza teljesen!\r" +
                                error);
            }
        } catch (const std::exception& e) {
            std::string error;
            if (booking.undo(&error)) {
                messages_.error("A könyvelés nem sikerült, a készlet és az összesítő "
                                "változatlan maradt.\r" +
                                std::string(e.what()));
            } else {
                messages_.error("A könyvelés megszakadt, és a korábbi készlet nem állítható "
                                "vissza teljesen!\r" +
                                std::string(e.what()) + "\r" + error);
            }
        }
    }
    // Runs after success and after failure alike, restoring the filter read before the booking.
    store::guarded(messages_, [&] {
        stock.setFiltered(wasFiltered);
        order.first();
        refreshList();
    });
    return ok;
}

bool StockKeeping::findStock(const std::string& bsnr) {
    return dm_.Tblkeszlet.findKey({Value(bsnr)});
}

// Every order part gets a stock figure (0 when it had none); Keszet shows it.
void StockKeeping::newStockRows(Booking& b) {
    store::Table& order = dm_.tblkigyujt;
    store::Table& stock = dm_.Tblkeszlet;
    store::Field& bsnrField = order.fieldByName("BSNR");
    // A part without a stock row gets one with 0. The append makes that row current, so Keszet
    // below reads the new row's Darab.
    for (order.first(); !order.eof(); order.next()) {
        const std::string bsnr = bsnrField.asString();
        if (bsnr.empty()) {
            continue; // a row without a part number has nothing in stock
        }
        if (!findStock(bsnr)) {
            b.append(stock, {{"Bsnr", Value(bsnr)}, {"Darab", Value(int64_t{0})}});
        } else if (stock.fieldByName("Darab").isNull()) {
            b.setInteger(stock, "Darab", 0);
        }
        b.setInteger(order, "Keszet", intOf(stock.fieldByName("Darab")));
    }
}

// Missing single pieces are covered by opening packages of the part's package number.
void StockKeeping::openPackages(Booking& b) {
    store::Table& order = dm_.tblkigyujt;
    store::Table& stock = dm_.Tblkeszlet;
    refused_.clear();
    for (order.first(); !order.eof(); order.next()) {
        const int64_t ordered = intOf(order.fieldByName("Darab"));
        const int64_t inStock = intOf(order.fieldByName("Keszet"));
        store::Field& pe = order.fieldByName("pe");
        // Only order rows with fewer in stock than ordered and with pe exactly 1 are considered.
        if (inStock >= ordered || pe.isNull() || pe.asInteger() != 1) {
            continue;
        }
        const std::string bsnr = order.fieldByName("BSNR").asString();
        const std::string package = order.fieldByName("BSNR2").asString();
        if (package.empty() || package == bsnr || !findStock(package)) {
            continue; // no package of its own in stock
        }
        store::Field& cse = stock.fieldByName("cse");
        if (cse.isNull() || cse.asInteger() <= 0) {
            // no pieces per package to count with: the row is left as it is
            const std::string line = bsnr + " (" + package + ")";
            if (std::find(refused_.begin(), refused_.end(), line) == refused_.end()) {
                refused_.push_back(line);
            }
            continue;
        }
        // Example: ordered 25 and in stock 3 leave 22 missing. With 10 pieces per package that
        // needs 3 packages; with only 2 packages in stock, 2 are opened, the package row drops to
        // 0 and the piece row gains 20.
        const int64_t perPackage = cse.asInteger();
        const int64_t packages = intOf(stock.fieldByName("Darab"));
        if (packages <= 0) {
            continue;
        }
        const int64_t missing = ordered - inStock;
        const int64_t opened = std::min(packages, (missing + perPackage - 1) / perPackage);
        b.setInteger(stock, "Darab", packages - opened);
        // findStock moves the stock table to the piece row, or the append makes a new 0 row
        // current, so the Darab read next belongs to the single piece. Keszet is not changed here;
        // writeKeszet rewrites it afterwards.
        if (!findStock(bsnr)) {
            b.append(stock, {{"Bsnr", Value(bsnr)}, {"Darab", Value(int64_t{0})}});
        }
        b.setInteger(stock, "Darab",
                     stockCount(intOf(stock.fieldByName("Darab")) + opened * perPackage, bsnr));
    }
}

// After packages were opened the piece counts differ from the Keszet written by newStockRows, so
// it is copied again for each part with a stock row.
void StockKeeping::writeKeszet(Booking& b) {
    store::Table& order = dm_.tblkigyujt;
    for (order.first(); !order.eof(); order.next()) {
        const std::string bsnr = order.fieldByName("BSNR").asString();
        if (!bsnr.empty() && findStock(bsnr)) {
            b.setInteger(order, "Keszet", intOf(dm_.Tblkeszlet.fieldByName("Darab")));
        }
    }
}

void StockKeeping::takeOut(Booking& b) {
    store::Table& order = dm_.tblkigyujt;
    store::Table& stock = dm_.Tblkeszlet;
    for (order.first(); !order.eof(); order.next()) {
        const std::string bsnr = order.fieldByName("BSNR").asString();
        if (bsnr.empty()) {
            continue;
        }
        const int64_t ordered = intOf(order.fieldByName("Darab"));
        const bool found = findStock(bsnr);
        const int64_t before = found ? intOf(stock.fieldByName("Darab")) : 0;
        // the stock never goes below zero
        const int32_t after = stockCount(ordered < before ? before - ordered : 0, bsnr);
        if (found) {
            b.setInteger(stock, "Darab", after);
        } else {
            // A part without a stock row gets one holding `after`, which is 0 here because
            // `before` was 0.
            b.append(stock, {{"Bsnr", Value(bsnr)}, {"Darab", Value(int64_t{after})}});
        }
        b.setInteger(order, "Keszet", after);
    }
}

void StockKeeping::addIn(Booking& b) {
    store::Table& order = dm_.tblkigyujt;
    store::Table& stock = dm_.Tblkeszlet;
    for (order.first(); !order.eof(); order.next()) {
        const std::string bsnr = order.fieldByName("BSNR").asString();
        if (bsnr.empty()) {
            continue;
        }
        const int64_t ordered = intOf(order.fieldByName("Darab"));
        const bool found = findStock(bsnr);
        const int64_t before = found ? intOf(stock.fieldByName("Darab")) : 0;
        // Example: 2 000 000 000 in stock plus 2 000 000 000 ordered does not fit in 32 bits.
        // stockCount throws, and book undoes the whole booking.
        const int32_t after = stockCount(before + ordered, bsnr);
        if (found) {
            b.setInteger(stock, "Darab", after);
        } else {
            b.append(stock, {{"Bsnr", Value(bsnr)}, {"Darab", Value(int64_t{after})}});
        }
        b.setInteger(order, "Keszet", after);
    }
}

// ---------------------------------------------------------------- the list

// The list shows the order summary the collection window works on.
void StockKeeping::followOrderSummary() {
    store::Table& list = dm_.Tblkeszlet2;
    const store::Table& order = dm_.tblkigyujt;
    // The list is reopened on the order summary's alias and table only when the two file paths
    // differ after lexical normalisation.
    if (list.filePath().lexically_normal() != order.filePath().lexically_normal()) {
        list.close();
        list.setAlias(order.alias());
        list.setTableName(order.tableName());
    }
    store::openIfClosed(list);
    list.setFiltered(true);
}

void StockKeeping::refreshList() {
    store::Table& list = dm_.Tblkeszlet2;
    // A closed list is left alone; an open one is filtered again and moved to its first row.
    if (!list.active()) {
        return;
    }
    list.refilter();
    list.first();
}

} // namespace stock
