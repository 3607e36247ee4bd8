/*
 * Computes percentage price changes and applies them to PREIS and Epreis of the shared price-list
 * store, row by row. The helpers parse and check the percentage and produce the factor and the
 * messages. changePrices walks the store's slots directly and writes back only the rows whose
 * prices changed. The whole walk runs inside a controls-disabled group that is rolled back on a
 * throw.
 */
#include "pricing/price_change.h"

#include "store/engine/shared_table.h"
#include "store/format/format.h"

#include <cmath>
#include <optional>

namespace pricing {

double priceChangeFactor(PriceChangeKind kind, double percent) {
    // An undo takes the raise factor and divides by it: raising 10 % gives 1.1, and undoing it
    // divides by 1.1.
    return kind == PriceChangeKind::Cut ? 1 - percent / 100 : 1 + percent / 100;
}

double changedPrice(double price, PriceChangeKind kind, double factor) {
    // Take 2.30 raised 10 %: 2.30 × 1.1 × 100 can come out just under 253, the nudge lifts it, and
    // trunc gives 2.53. The nudge follows the sign, so a negative price truncates toward zero the
    // same way. Truncation drops the fraction of a cent: 1.99 raised 10 % gives 2.18, and undoing
    // that gives 1.98.
    const double cents = (kind == PriceChangeKind::Undo ? price / factor : price * factor) * 100;
    // a millionth of a cent is noise of the binary fraction, never a price
    return std::trunc(cents + std::copysign(1e-6, cents)) / 100;
}

std::optional<double> parsePercent(std::string_view text) {
    return store::fmt::parseNumber(text);
}

std::string notANumberMessage(std::string_view text) {
    return "'" + std::string(text) + "' nem érvényes szám.";
}

std::string checkPriceChange(PriceChangeKind kind, double percent) {
    // The cut limit is checked before the sign, and 0 % passes both checks.
    if (kind == PriceChangeKind::Cut && percent >= 100) {
        return "Az árcsökkentés mértéke 100 %-nál kisebb legyen!";
    }
    if (percent < 0) {
        return "A százalék nem lehet negatív!";
    }
    return {};
}

std::string factorText(double factor) {
    return store::fmt::formatGeneral(factor);
}

const char* priceChangeDoneMessage(PriceChangeKind kind) {
    return kind == PriceChangeKind::Undo ? "Visszaállítás sikeresen megtörtént"
                                         : "Árváltoztatás sikeresen megtörtént";
}

int changePrices(store::Table& arlista, PriceChangeKind kind, double factor) {
    store::openIfClosed(arlista);
    store::SharedTable* st = arlista.store();
    const store::TableSchema& s = st->schema();
    // Field positions come from the store's schema; a column it lacks gives an index below 0,
    // which the loop skips.
    const int preis = s.fieldIndex("PREIS");
    const int epreis = s.fieldIndex("Epreis");
    int written = 0;
    store::ControlsDisabled group(arlista);
    try {
        const size_t n = st->slotCount();
        // Dead slots are skipped, and a null price is left alone.
        for (uint32_t slot = 0; slot < n; ++slot) {
            if (!st->live(slot)) {
                continue;
            }
            store::Row row = st->row(slot);
            bool changed = false;
            for (int c : {preis, epreis}) {
                if (c < 0) {
                    continue;
                }
                store::Value& v = row[static_cast<size_t>(c)];
                if (v.isNull()) {
                    continue;
                }
                const double old = v.isFloat() ? v.floatValue() : static_cast<double>(v.intValue());
                const store::Value nv(changedPrice(old, kind, factor));
                // A row is written and counted only when at least one of its prices changed value.
                if (!(nv == v)) {
                    v = nv;
                    changed = true;
                }
            }
            if (changed) {
                st->update(slot, std::move(row));
                ++written;
            }
        }
    } catch (...) {
        arlista.rollbackGroupedWrites();
        throw;
    }
    return written;
}

} // namespace pricing
