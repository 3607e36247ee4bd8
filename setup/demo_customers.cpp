// The demo customers and the discount conditions saved for them.
#include "setup/demo_data.h"
#include "store/engine/value.h"
#include "store/format/format.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace setup::demo {

// ---------------------------------------------------------------- customers

std::vector<Customer> buildCustomers() {
    return {
        {"1001", "Hajdú Ablakgyártó Kft.", "4031", "Debrecen", "Balmazújvárosi út 14.",
         "52/412-318", "52/412-319"},
        {"1002", "Tisza Nyílászáró Bt.", "6728", "Szeged", "Kenyérgyári út 8.", "62/551-270",
         "62/551-271"},
        {"1003", "Mecsek Ablak Zrt.", "7630", "Pécs", "Hengermalom utca 3.", "72/236-114",
         "72/236-115"},
        {"1004", "Rába Fa-Ablak Kft.", "9027", "Győr", "Budai út 41.", "96/517-902", "96/517-903"},
        {"1005", "Avas Műanyag Ablak Kft.", "3527", "Miskolc", "József Attila utca 62.",
         "46/430-655", "46/430-656"},
        {"1006", "Hírös Ajtó-Ablak Kft.", "6000", "Kecskemét", "Kiskőrösi út 27.", "76/481-330",
         "76/481-331"},
        {"1007", "Nyírségi Nyílászáró Kft.", "4400", "Nyíregyháza", "Debreceni út 115.",
         "42/595-118", "42/595-119"},
        {"1008", "Vasi Asztalos Bt.", "9700", "Szombathely", "Szövő utca 19.", "94/312-064",
         "94/312-065"},
        {"1009", "Egri Ablakműhely Kft.", "3300", "Eger", "Kistályai út 9.", "36/515-287",
         "36/515-288"},
        {"1010", "Soproni Erkélyajtó Kft.", "9400", "Sopron", "Ipar körút 5.", "99/329-740",
         "99/329-741"}};
}

// ---------------------------------------------------------------- saved conditions

namespace {

// The groups as a save writes them: codes below 200 whose discount rounds to a whole percent
// other than 0.
std::vector<Group> worthSaving(std::vector<Group> groups) {
    std::erase_if(groups,
                  [](const Group& g) { return g.pg >= 200 || store::fmt::roundToInt(g.rab) == 0; });
    return groups;
}

// Parts that every window of set `garkod` collects, whatever its size, colour and opening.
std::vector<std::string> alwaysCollected(const Master& m, int garkod) {
    std::vector<std::string> out;
    for (const SetRow& s : m.sets) {
        if (s.garkod != garkod || s.getriebe != 1) {
            continue;
        }
        for (const Module& mod : m.modules) {
            if (mod.code != s.modul) {
                continue;
            }
            for (const ModRow& r : mod.rows) {
                if (r.bsnr != "-" && r.min == 0 && r.szin == 0 && r.nyit == 0 &&
                    std::find(out.begin(), out.end(), r.bsnr) == out.end()) {
                    out.push_back(r.bsnr);
                }
            }
        }
    }
    return out;
}

} // namespace

// Every customer but the last has saved conditions; 1001's are the ones the installation has
// loaded (its discounts and fixed prices), the others differ group by group. 1001 and 1002
// have fixed prices, each list naming one part by its carton code.
std::vector<SavedConditions> buildSavedConditions(const Master& m) {
    std::vector<SavedConditions> out;
    const std::vector<Customer> customers = buildCustomers();

    SavedConditions loaded{customers[0].kod, worthSaving(m.groups), {}};
    bool carton = true;
    for (const Part& p : m.parts) {
        if (p.fpreis != 0) {
            loaded.fixedPrices.emplace_back(carton ? p.bsnr2 : p.bsnr, p.fpreis);
            carton = false;
        }
    }
    out.push_back(loaded);

    for (size_t i = 1; i + 1 < customers.size(); ++i) {
        SavedConditions c;
        c.customer = customers[i].kod;
        std::vector<Group> groups = m.groups;
        for (Group& g : groups) {
            double rab = g.rab;
            switch (i) {
            case 1: // a large customer: five percent more everywhere
                rab = g.rab == 0 ? 0 : std::min(60.0, g.rab + 5);
                break;
            case 2: // a small one: less, and only on the fittings of windows
                rab = g.pg < 40 ? std::max(0.0, g.rab - 5) : 0;
                break;
            case 3: // wood windows: better on the wooden fittings and hinges
                rab = g.pg == 16 ? 38 : g.pg == 4 ? 33 : g.rab;
                break;
            default: {
                const int delta =
                    static_cast<int>((i * 7 + static_cast<size_t>(g.pg) * 3) % 11) - 5;
                rab = g.rab == 0 ? 0 : std::clamp(g.rab + delta + 0.5 * (g.pg % 2), 0.0, 60.0);
                break;
            }
            }
            g.rab = rab;
        }
        c.discounts = worthSaving(groups);
        if (i == 1) {
            // agreed prices, below the discounted list price, on two parts of every tilt-turn
            // window (Ka-Line, plastic), the second under its carton code
            const auto parts = alwaysCollected(m, m.types.front().code + 100);
            for (size_t k = 0; k < parts.size() && k < 2; ++k) {
                const Part& p = m.partOf(parts[k]);
                c.fixedPrices.emplace_back(k == 0 ? p.bsnr : p.bsnr2, round2(p.preis * 0.55));
            }
        }
        out.push_back(std::move(c));
    }
    return out;
}

} // namespace setup::demo
