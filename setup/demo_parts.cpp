// Parts and modules of the demo range: numbering, prices, size grading, colours and sides.
#include "setup/demo_data.h"
#include "store/engine/value.h"

#include <algorithm>

namespace setup::demo {

// The build steps share rng_ and fill the same tables, so their order matters. buildProfiles reads
// converter, so it must follow buildConverterParts. buildProfiles and buildAccessories see only
// the modules and parts made by earlier steps. buildLarge reads sets, so it must come after
// buildSets. Moving any step also shifts every later random number and price.
Master::Master(unsigned seed, bool large) : rng_(seed), large_(large) {
    types = buildTypes();
    groups = buildGroups();
    buildConverterParts();
    buildSets();
    buildProfiles();
    buildAccessories();
    if (large_) {
        buildLarge();
    }
}

// Returns the part named n.hu, creating it on the first request; a later call with the same
// Hungarian name returns that part and ignores s. A new number is the family followed by a
// three-digit tail, so family 530 with tail 7 gives 530007. A number already taken is drawn again.
// After 20000 failed retries the family counts as full.
std::string Master::part(const Names& n, const PartSpec& s) {
    if (auto it = partByName_.find(n.hu); it != partByName_.end()) {
        return it->second;
    }
    for (const std::string* text : {&n.hu, &n.de, &n.sr, &n.ro}) {
        checkLength(*text, 50, "part name");
    }
    std::string bsnr;
    for (int attempt = 0;; ++attempt) {
        const int tail = rng_.below(1000);
        bsnr = std::to_string(s.family) +
               std::string(tail < 10    ? "00"
                           : tail < 100 ? "0"
                                        : "") +
               std::to_string(tail);
        if (numbers_.insert(bsnr).second) {
            break;
        }
        if (attempt > 20000) {
            throw std::logic_error("part family " + std::to_string(s.family) + " is full");
        }
    }
    Part p;
    p.bsnr = bsnr;
    // The article code uses the number's last five characters, so ZL with 530007 gives ZL-30007.
    // Numbers therefore need at least five characters.
    p.artikel = s.art + "-" + bsnr.substr(bsnr.size() - 5);
    p.hu = n.hu;
    p.de = n.de;
    p.sr = n.sr;
    p.ro = n.ro;
    // The carton code is 6, then zeros up to nine characters, then the number, so 530007 gives
    // 6000530007. This only works for numbers of at most nine characters.
    p.bsnr2 = "6" + std::string(9 - bsnr.size(), '0') + bsnr;
    p.pe = s.pe;
    p.kpe = s.kpe;
    p.grupp = s.grupp;
    p.preis = std::max(0.01, round2(s.price * (0.93 + 0.14 * rng_.unit())));
    p.kpreis = round3(std::max(0.001, s.weight * (0.95 + 0.1 * rng_.unit())));
    // A carton larger than the pack unit gets a carton price 12% under list, so 10.00 gives 8.80.
    if (p.kpe > p.pe) {
        p.epreis = std::max(0.01, round2(p.preis * 0.88));
    }
    // The index is taken before push_back, so it is the new part's position in parts.
    partIndex_[bsnr] = parts.size();
    parts.push_back(std::move(p));
    partByName_[n.hu] = bsnr;
    return bsnr;
}

// Returns the code registered under key and builds the module only on the first call. rows() runs
// only then, so the parts it creates are made once. An empty code is numbered per prefix: the
// first module of prefix 12 gets 1200001. A code used twice throws.
std::string Master::module(const std::string& key, std::string code, int prefix, const char* hu,
                           const char* de, const std::function<std::vector<ModRow>()>& rows) {
    if (auto it = moduleByKey_.find(key); it != moduleByKey_.end()) {
        return it->second;
    }
    checkLength(hu, 30, "module name");
    checkLength(de, 30, "module name");
    if (code.empty()) {
        const int seq = ++moduleSeq_[prefix];
        code = std::to_string(prefix * 100000 + seq);
    }
    checkLength(code, 7, "module code");
    if (!moduleCodes_.insert(code).second) {
        throw std::logic_error("module code used twice: " + code);
    }
    Module m;
    m.code = code;
    m.hu = hu;
    m.de = de;
    m.rows = rows();
    // A row counts as a repeat when its part, size band, colour and side all match; menny is not
    // compared.
    std::set<std::tuple<std::string, int, int, int, int>> keys;
    for (auto& r : m.rows) {
        if (r.ts.empty()) {
            r.ts = r.bsnr;
        }
        if (!keys.insert({r.bsnr, r.min, r.max, r.szin, r.nyit}).second) {
            throw std::logic_error("module " + code + " repeats a part row");
        }
    }
    modules.push_back(std::move(m));
    moduleByKey_[key] = code;
    return code;
}

// Builds one size band per entry of bs. Each band costs step more and weighs 18% more than the
// first, so base price 10 with step 2 gives 10, 12 and 14. With sides, each band yields rows for
// openings 1 and 2; otherwise it yields one row with side 0. A rail part, one family up and 12%
// dearer, goes into ts.
std::vector<ModRow> Master::graded(const std::vector<Band>& bs, const Names& stem, PartSpec spec,
                                   double step, bool sides, const Names* rail) {
    std::vector<ModRow> rows;
    const double base = spec.price;
    const double baseWeight = spec.weight;
    for (size_t i = 0; i < bs.size(); ++i) {
        spec.price = base + step * static_cast<double>(i);
        spec.weight = baseWeight * (1.0 + 0.18 * static_cast<double>(i));
        for (int side = sides ? 1 : 0; side <= (sides ? 2 : 0); ++side) {
            const Names n =
                side == 0 ? stem + bs[i].label() : stem + kOpening[side] + bs[i].label();
            ModRow r;
            r.bsnr = part(n, spec);
            r.min = bs[i].min;
            r.max = bs[i].max;
            r.nyit = side;
            if (rail != nullptr) {
                PartSpec ts = spec;
                ts.price *= 1.12;
                ts.family += 1;
                const Names tn =
                    side == 0 ? *rail + bs[i].label() : *rail + kOpening[side] + bs[i].label();
                r.ts = part(tn, ts);
            }
            rows.push_back(r);
        }
    }
    return rows;
}

std::vector<ModRow> Master::coloured(const Names& stem, const PartSpec& spec, bool sides,
                                     int menny) {
    std::vector<ModRow> rows;
    for (int c = 1; c <= 4; ++c) {
        PartSpec s = spec;
        s.price = spec.price * (c == 3 ? 1.25 : c == 4 ? 1.15 : c == 2 ? 1.08 : 1.0);
        // With sides, each of the four colours gets openings 1 to 3, giving 12 rows instead of 4.
        for (int side = sides ? 1 : 0; side <= (sides ? 3 : 0); ++side) {
            ModRow r;
            r.bsnr = part(side == 0 ? stem + kColour[c] : stem + kColour[c] + kOpening[side], s);
            r.szin = c;
            r.nyit = side;
            r.menny = menny;
            rows.push_back(r);
        }
    }
    return rows;
}

std::vector<ModRow> Master::sided(const Names& stem, const PartSpec& spec, bool eckband,
                                  bool rightOnly, int menny) {
    std::vector<ModRow> rows;
    for (int side : {1, 2, 3}) {
        // Opening 3 appears only with eckband and costs 20% more; rightOnly drops opening 2. With
        // both flags off, one row remains, opening 1.
        if ((side == 2 && rightOnly) || (side == 3 && !eckband)) {
            continue;
        }
        PartSpec s = spec;
        if (side == 3) {
            s.price *= 1.2;
        }
        ModRow r;
        r.bsnr = part(stem + kOpening[side], s);
        r.nyit = side;
        r.menny = menny;
        rows.push_back(r);
    }
    return rows;
}

std::vector<ModRow> Master::single(const Names& name, const PartSpec& spec, int menny,
                                   const Names* rail) {
    ModRow r;
    r.bsnr = part(name, spec);
    r.menny = menny;
    if (rail != nullptr) {
        PartSpec ts = spec;
        ts.family += 1;
        ts.price *= 1.1;
        r.ts = part(*rail, ts);
    }
    return {r};
}

// ---------------------------------------------------------------- profile-dependent parts

void Master::buildConverterParts() {
    // Makes thirty parts: each of the 15 keepers in opening 1, then opening 2. converter numbers
    // them 1 to 30 in this order, and converterPart relies on that order.
    int sorsz = 0;
    for (int k = 0; k < 15; ++k) {
        for (int side : {1, 2}) {
            PartSpec s{530, "ZL", k == kOxalKeeper ? 44 : 5, kKeepers[k].price, 0.045};
            s.kpe = 50;
            const Names n = kKeepers[k].names + kOpening[side];
            const std::string bsnr = part(n, s);
            converterParts_.push_back(bsnr);
            converter.push_back({++sorsz, bsnr, n});
        }
    }
}

// Side 2 picks the odd slot and any other side the even one, so index 3 with side 2 gives position
// 7.
std::string Master::converterPart(int index, int side) {
    return converterParts_[static_cast<size_t>(index * 2 + (side == 2 ? 1 : 0))];
}

// Rows come side 1 first, then side 2, one per band. A band with a quantity of zero or less gets
// the placeholder part "-" with menny 1.
std::vector<ModRow> Master::converterRows(int index,
                                          const std::vector<std::pair<Band, int>>& bandQty) {
    std::vector<ModRow> rows;
    for (int side : {1, 2}) {
        for (const auto& [band, qty] : bandQty) {
            ModRow r;
            r.bsnr = qty > 0 ? converterPart(index, side) : "-";
            r.min = band.min;
            r.max = band.max;
            r.nyit = side;
            r.menny = std::max(1, qty);
            rows.push_back(r);
        }
    }
    return rows;
}

} // namespace setup::demo
