/*
 * Appends three saved orders for the demo customers to the order heads (Rkapcs.db) and order lines
 * (rendeles.db) of an installation. The code first gathers the part numbers named by the master
 * data's modules. It then posts each head, reads its Rszam back and posts lines that carry that
 * number. A line's part is either one of the customer's fixed-price parts or a random draw from
 * the gathered list, and a part appears at most once per order. Both tables are opened and closed
 * within the one call.
 */
#include "setup/demo_orders.h"

#include "store/engine/table.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace setup::demo {

namespace fs = std::filesystem;

namespace {

// lines is the count of distinct parts at which filling stops. If the fixed-price parts alone
// reach or pass that count, they are all kept and no random part is drawn.
struct OrderSpec {
    const char* customer;
    store::Date date;
    bool prof; // false: its parts were changed to another profile before saving
    int lines;
    bool fixedPriceParts; // the customer's fixed-price parts come first
};

} // namespace

void writeMoreSavedOrders(store::Session& s, const fs::path& dir, const Master& m) {
    // parts the collection produces
    std::vector<std::string> used;
    for (const Module& mod : m.modules) {
        if (mod.code[0] == '9') {
            continue; // the benchmark modules
        }
        for (const ModRow& r : mod.rows) {
            // Rows with "-" carry no part. The linear search keeps first-seen order, and that
            // order decides which part each random index below picks.
            if (r.bsnr != "-" && std::find(used.begin(), used.end(), r.bsnr) == used.end()) {
                used.push_back(r.bsnr);
            }
        }
    }
    // With no parts, the fill loop could never reach its line count. So nothing is written, and
    // the tables are not even opened.
    if (used.empty()) {
        return;
    }
    // the part numbers a customer's fixed prices name (given by part or by carton code)
    auto fixedPriceParts = [&m](const std::string& customer) {
        std::vector<std::string> out;
        for (const SavedConditions& c : buildSavedConditions(m)) {
            if (c.customer != customer) {
                continue;
            }
            for (const auto& [code, price] : c.fixedPrices) {
                for (const Part& p : m.parts) {
                    if ((p.bsnr == code || p.bsnr2 == code) &&
                        std::find(out.begin(), out.end(), p.bsnr) == out.end()) {
                        out.push_back(p.bsnr);
                    }
                }
            }
        }
        return out;
    };

    const OrderSpec specs[] = {{"1002", {2025, 10, 6}, true, 8, true},
                               {"1003", {2025, 11, 17}, false, 6, false},
                               {"1002", {2026, 1, 12}, true, 5, false}};
    Rng rng(20251006); // its own sequence: the rest of the installation is not disturbed
    const fs::path data = dir / "adatok";
    store::Table head(s, "Rkapcs");
    head.setTableName(s.resolveTable("", (data / "Rkapcs.db").string()).string());
    store::Table lines(s, "rendeles");
    lines.setTableName(s.resolveTable("", (data / "rendeles.db").string()).string());
    head.open();
    lines.open();
    {
        store::ControlsDisabled groupedHeads(head);
        store::ControlsDisabled groupedLines(lines);
        for (const OrderSpec& o : specs) {
            head.append();
            head.fieldByName("Vevokod").setAsString(o.customer);
            head.fieldByName("Datum").setAsDate(o.date);
            head.fieldByName("Prof").setAsBoolean(o.prof);
            head.post();
            // The number the head holds after post goes into every line of this order, which is
            // what ties the lines to their head.
            const int64_t rszam = head.fieldByName("Rszam").asInteger();
            std::set<std::string> taken;
            auto addLine = [&](const std::string& bsnr) {
                // A part already on this order adds no line. The while loop below therefore counts
                // distinct parts only, and the gathered list must offer at least o.lines of them.
                if (!taken.insert(bsnr).second) {
                    return;
                }
                lines.append();
                lines.fieldByName("Rszam").setAsInteger(rszam);
                lines.fieldByName("BSNR").setAsString(bsnr);
                lines.fieldByName("Darab").setAsInteger(1 + rng.below(16));
                lines.post();
            };
            if (o.fixedPriceParts) {
                for (const std::string& b : fixedPriceParts(o.customer)) {
                    addLine(b);
                }
            }
            // For the second order (1003, 6 lines, no fixed-price parts), drawing continues until
            // six different parts are on it. A draw that repeats a part is simply lost.
            while (static_cast<int>(taken.size()) < o.lines) {
                addLine(used[static_cast<size_t>(rng.below(static_cast<int>(used.size())))]);
            }
        }
    }
    lines.close();
    head.close();
}

} // namespace setup::demo
