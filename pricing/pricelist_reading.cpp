/*
 * Reads a delivered price list into the local one, in two steps that run() keeps in a fixed order:
 * first the discount groups from rabat.db, then the parts from arlista.db. PriceListReader sends
 * every write through a Sink. TableSink writes into the shared tables, while DryRunSink drops the
 * writes and hands out slots of its own, so preview() works out the same change list without
 * touching the tables. readList pairs each delivered row with a local one by its cleaned part
 * number. It applies only the fields picked in choices, adds the new parts, can mark parts missing
 * from the delivery by negating their group, and records every change in ReadingResult. The
 * preview helpers turn that change list into counted CSV lines.
 */
#include "pricing/pricelist_reading.h"

#include "store/engine/shared_table.h"
#include "store/format/format.h"
#include "store/settings/files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

namespace pricing {

namespace fs = std::filesystem;
using store::Row;
using store::Value;

// Twelve choices, each with a control name, a label, a short key and a pointer to its
// RefreshChoices member, so callers can walk the choices in one loop.
const std::array<ChoiceInfo, 12>& refreshChoiceList() {
    static const std::array<ChoiceInfo, 12> list = {{
        {"Cbm", "Név (Magyar)", "magyar", &RefreshChoices::Cbm},
        {"Cbn", "Név (Német)", "nemet", &RefreshChoices::Cbn},
        {"cbs", "Név (Szerb)", "szerb", &RefreshChoices::cbs},
        {"cbr", "Roman", "roman", &RefreshChoices::cbr},
        {"cbpe", "Csomagolási egys.", "pe", &RefreshChoices::cbpe},
        {"cbar", "Ár", "ar", &RefreshChoices::cbar},
        {"Cbfix", "Fix ár", "fix", &RefreshChoices::Cbfix},
        {"Cbsuly", "Súly", "suly", &RefreshChoices::Cbsuly},
        {"Cbacs", "Áru csoport", "acs", &RefreshChoices::Cbacs},
        {"Cbfpreis", "Vevő ár", "vevoar", &RefreshChoices::Cbfpreis},
        {"Cbujcikk", "Új cikk beolvasás", "ujcikk", &RefreshChoices::Cbujcikk},
        {"Cbstatus", "Eladási státusz", "status", &RefreshChoices::Cbstatus},
    }};
    return list;
}

// Examples: "  *AB1 " becomes "AB1" and "*AB" becomes "AB". "*A" keeps its star, because only
// codes longer than two characters lose a leading '*'.
std::string deliveredCode(std::string_view raw) {
    std::string code = store::fmt::trim(raw);
    if (code.size() > 2 && code.front() == '*') {
        code.erase(0, 1);
    }
    return code;
}

// Allows 0–43, 45–99 and 101–200. Group 44, group 100, anything above 200 and every negative group
// fall outside, so a part already marked with a negative group is never marked again.
bool markableGroup(int64_t g) {
    return (g >= 0 && g <= 43) || (g >= 45 && g <= 99) || (g >= 101 && g <= 200);
}

// A value outside the enum falls through to an empty string.
const char* changeKindText(ChangeKind kind) {
    switch (kind) {
    case ChangeKind::NewPart:
        return "Új cikk";
    case ChangeKind::Code:
        return "Cikkszám";
    case ChangeKind::Name:
        return "Név";
    case ChangeKind::Packing:
        return "Csomagolási egység";
    case ChangeKind::Price:
        return "Ár";
    case ChangeKind::Weight:
        return "Súly";
    case ChangeKind::Group:
        return "Áru csoport";
    case ChangeKind::CustomerPrice:
        return "Vevő ár";
    case ChangeKind::NotSold:
        return "Nem forgalmazott";
    case ChangeKind::NewGroup:
        return "Új engedménycsoport";
    }
    return "";
}

// The counts are indexed by the enum's value, which holds only while every ChangeKind is below
// kChangeKindCount.
std::array<int, kChangeKindCount> ReadingResult::counts() const {
    std::array<int, kChangeKindCount> c{};
    for (const auto& ch : changes) {
        ++c[static_cast<size_t>(ch.kind)];
    }
    return c;
}

namespace {

// The fields of the price list the reading reads and writes.
enum Col {
    // The order of Col must match kColNames, and readList compares every column from BSNR2 to the
    // end.
    BSNR,
    BSNR2,
    ARTIKEL,
    BEZEICHN,
    Nemet,
    Szerb,
    ROMAN,
    PE,
    Kpe,
    PREIS,
    Epreis,
    Kpreis,
    Grupp,
    Fpreis,
    ColCount
};
constexpr std::array<const char*, ColCount> kColNames = {
    "BSNR", "BSNR2", "ARTIKEL", "BEZEICHN", "Nemet",  "Szerb", "ROMAN",
    "PE",   "Kpe",   "PREIS",   "Epreis",   "Kpreis", "Grupp", "Fpreis"};

// Maps each Col to its field index in the schema. A missing field throws with `what` naming the
// table, before any row is read or written.
std::array<int, ColCount> columnsOf(const store::TableSchema& schema, const std::string& what) {
    std::array<int, ColCount> c{};
    for (size_t i = 0; i < ColCount; ++i) {
        c[i] = schema.fieldIndex(kColNames[i]);
        if (c[i] < 0) {
            throw std::runtime_error(what + ": hiányzik a(z) " + kColNames[i] + " mező");
        }
    }
    return c;
}

// null becomes empty text, an integer becomes its decimal digits and any other value goes through
// formatGeneral.
std::string textOf(const Value& v) {
    if (v.isNull()) {
        return {};
    }
    if (v.isText()) {
        return v.textValue();
    }
    if (v.isInt()) {
        return std::to_string(v.intValue());
    }
    return store::fmt::formatGeneral(v.floatValue());
}

// Floats are truncated toward zero, so 12.9 gives 12 and -3.7 gives -3. Text and null give 0.
int64_t intOf(const Value& v) {
    if (v.isInt()) {
        return v.intValue();
    }
    if (v.isFloat()) {
        return static_cast<int64_t>(v.floatValue());
    }
    return 0;
}

// A delivered row: the code it stands for and its values, already trimmed.
struct Delivered {
    Value rawKey; // BSNR as delivered: the reading goes in its order
    // The trimmed key with any leading star removed by deliveredCode. It is matched against the
    // local part numbers.
    std::string code;
    std::array<Value, ColCount> v;
};

std::string firstChars(const std::string& s, int n) {
    return store::cutToChars(s, n);
}

} // namespace

// ---- the sinks: where the changes computed by the reading go ----

class PriceListReader::Sink {
public:
    virtual ~Sink() = default;
    virtual void update(uint32_t slot, const Row& row) = 0;
    // returns the slot the row got (or stands for)
    virtual uint32_t append(const Row& row) = 0;
    virtual void appendGroup(const Row& row) = 0;
    // false only for the dry run. It decides whether group writes are grouped and rolled back, and
    // whether the file of added parts is written.
    virtual bool writes() const = 0;
};

class PriceListReader::TableSink : public PriceListReader::Sink {
public:
    // Either pointer may be null when only the other table is used: Rabatfrissites passes no parts
    // table and Arlistabeolvasas passes no groups table.
    TableSink(store::SharedTable* parts, store::SharedTable* groups)
        : parts_(parts), groups_(groups) {}
    void update(uint32_t slot, const Row& row) override { parts_->update(slot, row); }
    uint32_t append(const Row& row) override { return parts_->insert(row); }
    void appendGroup(const Row& row) override { groups_->insert(row); }
    bool writes() const override { return true; }

private:
    store::SharedTable* parts_;
    store::SharedTable* groups_;
};

class PriceListReader::DryRunSink : public PriceListReader::Sink {
public:
    void update(uint32_t, const Row&) override {}
    // Hands out slots counted up from 0x80000000, one per appended row, so that where and made
    // give each new part its own key.
    uint32_t append(const Row&) override { return 0x80000000u + next_++; }
    void appendGroup(const Row&) override {}
    bool writes() const override { return false; }

private:
    uint32_t next_ = 0;
};

PriceListReader::PriceListReader(store::Session& session, store::Table& local, store::Table& groups,
                                 store::Messages& messages, ReadingPaths paths)
    : session_(session), local_(local), groups_(groups), messages_(messages),
      paths_(std::move(paths)) {}

namespace {

// Opens a delivered table of the folder (read only, as the program reads it).
std::unique_ptr<store::Table> deliveredTable(store::Session& session, const fs::path& preis,
                                             const char* name, bool exclusive) {
    // A missing file throws with its path. readList opens arlista.db exclusive, and mergeGroups
    // opens rabat.db shared.
    const fs::path file = store::findNoCase(preis, name);
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        throw std::runtime_error("A szállított tábla nem található: " + file.string());
    }
    auto t = std::make_unique<store::Table>(session, name);
    t->setTableName(file.string());
    t->setExclusive(exclusive);
    t->open();
    return t;
}

// Closes a handle when it was opened here.
struct OpenedHere {
    store::Table& t;
    bool opened = false;
    // Opens the handle only when it is closed. The destructor closes it only in that case and
    // swallows any error.
    explicit OpenedHere(store::Table& table) : t(table) {
        if (!t.active()) {
            t.open();
            opened = true;
        }
    }
    ~OpenedHere() {
        if (opened) {
            try {
                t.close();
            } catch (...) {
                // closing a handle that was only read
            }
        }
    }
    OpenedHere(const OpenedHere&) = delete;
    OpenedHere& operator=(const OpenedHere&) = delete;
};

} // namespace

void PriceListReader::mergeGroups(Sink& sink, ReadingResult& result) {
    auto delivered = deliveredTable(session_, paths_.preis, "rabat.db", false);
    store::SharedTable* from = delivered->store();
    const store::TableSchema& fs_ = from->schema();
    // Only PG is required on both sides. Neve and Rab are copied when both tables have them.
    const int dPG = fs_.fieldIndex("PG"), dNeve = fs_.fieldIndex("Neve"),
              dRab = fs_.fieldIndex("Rab");
    if (dPG < 0) {
        throw std::runtime_error("rabat.db: hiányzik a PG mező");
    }
    OpenedHere open(groups_);
    // the discount window's cursor shows every group while it is merged into
    const bool wasFiltered = groups_.filtered();
    groups_.setFiltered(false);
    store::SharedTable* to = groups_.store();
    const store::TableSchema& ts = to->schema();
    const int lPG = ts.fieldIndex("PG"), lNeve = ts.fieldIndex("Neve"), lRab = ts.fieldIndex("Rab");
    if (lPG < 0) {
        throw std::runtime_error("rabat.db: hiányzik a PG mező");
    }
    // have starts with the groups already in the local table and grows as rows are added, so a PG
    // that appears twice in rabat.db is added once.
    std::unordered_set<int64_t> have;
    for (uint32_t s = 0; s < to->slotCount(); ++s) {
        if (to->live(s) && !to->row(s)[static_cast<size_t>(lPG)].isNull()) {
            have.insert(intOf(to->row(s)[static_cast<size_t>(lPG)]));
        }
    }
    std::vector<uint32_t> order;
    for (uint32_t s = 0; s < from->slotCount(); ++s) {
        if (from->live(s)) {
            order.push_back(s);
        }
    }
    // The groups handle's writes are grouped only when the sink writes.
    std::optional<store::ControlsDisabled> group;
    if (sink.writes()) {
        group.emplace(groups_);
    }
    try {
        for (uint32_t s : order) {
            const Row& r = from->row(s);
            const Value& pg = r[static_cast<size_t>(dPG)];
            if (pg.isNull() || have.count(intOf(pg)) > 0) {
                continue; // existing groups are never changed
            }
            Row row(ts.fields.size());
            // Each value is coerced to the local field's type. Neve is trimmed and sized to its
            // field.
            row[static_cast<size_t>(lPG)] =
                store::coerce(pg, ts.fields[static_cast<size_t>(lPG)].type, 0);
            if (lNeve >= 0 && dNeve >= 0) {
                const auto& f = ts.fields[static_cast<size_t>(lNeve)];
                row[static_cast<size_t>(lNeve)] = store::coerce(
                    Value(store::fmt::trim(textOf(r[static_cast<size_t>(dNeve)]))), f.type, f.size);
            }
            if (lRab >= 0 && dRab >= 0) {
                row[static_cast<size_t>(lRab)] = store::coerce(
                    r[static_cast<size_t>(dRab)], ts.fields[static_cast<size_t>(lRab)].type, 0);
            }
            sink.appendGroup(row);
            have.insert(intOf(pg));
            ++result.groupsAdded;
            // The change is keyed by the PG number, and its new value is the group's name when the
            // local table has Neve.
            result.changes.push_back({ChangeKind::NewGroup, std::to_string(intOf(pg)), "", Value(),
                                      lNeve >= 0 ? row[static_cast<size_t>(lNeve)] : Value()});
        }
    } catch (...) {
        // A writing sink's grouped writes are rolled back. Both exit paths restore the cursor's
        // filter.
        if (sink.writes()) {
            groups_.rollbackGroupedWrites();
        }
        groups_.setFiltered(wasFiltered);
        throw;
    }
    groups_.setFiltered(wasFiltered);
}

// A failure here is contained: the change list and groupsAdded go back to their earlier values,
// groupMergeFailed is set, a message is shown and nothing is rethrown.
void PriceListReader::Rabatfrissites(ReadingResult& result) {
    const size_t before = result.changes.size();
    const int added = result.groupsAdded;
    try {
        OpenedHere open(groups_);
        // No parts table is needed, because mergeGroups calls only appendGroup.
        TableSink real(nullptr, groups_.store());
        mergeGroups(real, result);
    } catch (const std::exception&) {
        result.changes.resize(before);
        result.groupsAdded = added;
        result.groupMergeFailed = true;
        messages_.showMessage("Hiba az termék kód adatbázis frissítésnél");
    }
}

void PriceListReader::readList(Sink& sink, ReadingResult& result) {
    // ---- the delivered list, in the order of its part numbers ----
    auto far = deliveredTable(session_, paths_.preis, "arlista.db", true);
    store::SharedTable* from = far->store();
    const auto dcol = columnsOf(from->schema(), "arlista.db (preis)");
    std::vector<Delivered> rows;
    rows.reserve(from->liveCount());
    std::unordered_set<std::string> deliveredKeys; // trimmed part numbers as delivered
    for (uint32_t s = 0; s < from->slotCount(); ++s) {
        if (!from->live(s)) {
            continue;
        }
        const Row& r = from->row(s);
        Delivered d;
        d.rawKey = r[static_cast<size_t>(dcol[BSNR])];
        for (size_t i = 0; i < ColCount; ++i) {
            d.v[i] = r[static_cast<size_t>(dcol[i])];
        }
        const std::string raw = store::fmt::trim(textOf(d.rawKey));
        d.code = deliveredCode(raw);
        // deliveredKeys keeps the trimmed key with its star, so the status pass checks both code
        // and "*" + code.
        deliveredKeys.insert(raw);
        rows.push_back(std::move(d));
    }
    // The sort is stable, so delivered rows with equal keys keep their slot order.
    std::stable_sort(rows.begin(), rows.end(), [](const Delivered& a, const Delivered& b) {
        return store::compareValues(a.rawKey, b.rawKey, false) < 0;
    });
    far->close();
    far.reset();

    // ---- the local list ----
    OpenedHere open(local_);
    store::SharedTable* st = local_.store();
    const store::TableSchema& ls = st->schema();
    const auto lcol = columnsOf(ls, "arlista.db");
    auto field = [&](int c) -> const store::FieldDef& {
        return ls.fields[static_cast<size_t>(lcol[static_cast<size_t>(c)])];
    };
    // the local rows in code order, and where each code is
    std::vector<uint32_t> localOrder;
    localOrder.reserve(st->liveCount());
    // The primary index order is used when there is one, otherwise the slot order. That order also
    // drives the status pass.
    if (const store::IndexDef* pi = ls.primaryIndex()) {
        for (uint32_t s : st->index(*pi).set()) {
            localOrder.push_back(s);
        }
    } else {
        for (uint32_t s = 0; s < st->slotCount(); ++s) {
            if (st->live(s)) {
                localOrder.push_back(s);
            }
        }
    }
    std::unordered_map<std::string, uint32_t> where;
    where.reserve(localOrder.size() * 2);
    // where maps the local BSNR text to its slot, and emplace keeps the first slot when a number
    // repeats.
    for (uint32_t s : localOrder) {
        where.emplace(textOf(st->row(s)[static_cast<size_t>(lcol[BSNR])]), s);
    }
    // rows as the reading has made them so far (the dry run keeps its writes here alone)
    std::unordered_map<uint32_t, Row> made;
    // A row already rewritten is read from made, so a later delivered row with the same code is
    // compared against that rewritten row.
    auto current = [&](uint32_t slot) -> const Row& {
        auto it = made.find(slot);
        return it != made.end() ? it->second : st->row(slot);
    };

    // Example: 500 delivered rows plus 800 local rows under Cbstatus gives 1300 steps, so step 13
    // shows 1%.
    const int total = static_cast<int>(rows.size()) +
                      (choices.Cbstatus ? static_cast<int>(localOrder.size()) : 0);
    int counter = 0;
    int shown = -1;
    // progress is called when the percentage changes and on every hundredth step, with text set
    // only on those hundredth steps.
    auto step = [&] {
        ++counter;
        const int percent =
            total > 0 ? static_cast<int>(static_cast<int64_t>(counter) * 100 / total) : 100;
        const bool text = counter % 100 == 0;
        if (progress && (percent != shown || text)) {
            progress(percent, text);
        }
        shown = percent;
    };
    if (progress) {
        progress(0, true);
        shown = 0;
    }
    result.delivered = static_cast<int>(rows.size());
    std::vector<std::string> kieg;
    // A fixed-price part takes the delivered price and group only when both Ár and Fix ár are
    // chosen.
    const bool fix = choices.cbar && choices.Cbfix;

    for (const Delivered& d : rows) {
        auto set = [&](Row& row, int c, const Value& v) {
            const auto& f = field(c);
            row[static_cast<size_t>(lcol[static_cast<size_t>(c)])] =
                store::coerce(v, f.type, f.size);
        };
        auto text = [&](int c) {
            return Value(store::fmt::trim(textOf(d.v[static_cast<size_t>(c)])));
        };
        auto it = where.find(d.code);
        if (it != where.end()) {
            const uint32_t slot = it->second;
            const Row& old = current(slot);
            Row row = old;
            const int64_t g = intOf(old[static_cast<size_t>(lcol[Grupp])]);
            // an empty delivered value leaves a field that must hold one as it was
            auto put = [&](int c, const Value& v) {
                const auto& f = field(c);
                const Value nv = store::coerce(v, f.type, f.size);
                if (nv.isNull() && f.required) {
                    return;
                }
                row[static_cast<size_t>(lcol[static_cast<size_t>(c)])] = nv;
            };
            put(BSNR2, text(BSNR2));
            // BSNR2 and ARTIKEL are refreshed whatever the choices say. ARTIKEL is cut to 80
            // characters and then trimmed.
            put(ARTIKEL, Value(store::fmt::trim(firstChars(textOf(d.v[ARTIKEL]), 80))));
            if (choices.Cbm)
                put(BEZEICHN, text(BEZEICHN));
            if (choices.Cbn)
                put(Nemet, text(Nemet));
            if (choices.cbs)
                put(Szerb, text(Szerb));
            if (choices.cbr)
                put(ROMAN, text(ROMAN));
            if (choices.cbpe) {
                put(PE, d.v[PE]);
                put(Kpe, d.v[Kpe]);
            }
            // Outside the fixed group, the price and the group follow their own choices. Inside
            // it, fix brings in the group along with both prices, even without Cbacs.
            if (g != kFixedPriceGroup) {
                if (choices.cbar) {
                    put(PREIS, d.v[PREIS]);
                    put(Epreis, d.v[Epreis]);
                }
                if (choices.Cbacs)
                    put(Grupp, d.v[Grupp]);
            } else if (fix) {
                put(PREIS, d.v[PREIS]);
                put(Epreis, d.v[Epreis]);
                put(Grupp, d.v[Grupp]);
            }
            if (choices.Cbsuly)
                put(Kpreis, d.v[Kpreis]);
            if (choices.Cbfpreis)
                put(Fpreis, d.v[Fpreis]);
            bool changed = false;
            // BSNR is never compared. BSNR2 and ARTIKEL changes fall to the default kind, Code.
            for (int c = BSNR2; c < ColCount; ++c) {
                const size_t i = static_cast<size_t>(lcol[static_cast<size_t>(c)]);
                if (row[i] == old[i]) {
                    continue;
                }
                changed = true;
                ChangeKind k = ChangeKind::Code;
                switch (c) {
                case BEZEICHN:
                case Nemet:
                case Szerb:
                case ROMAN:
                    k = ChangeKind::Name;
                    break;
                case PE:
                case Kpe:
                    k = ChangeKind::Packing;
                    break;
                case PREIS:
                case Epreis:
                    k = ChangeKind::Price;
                    break;
                case Kpreis:
                    k = ChangeKind::Weight;
                    break;
                case Grupp:
                    k = ChangeKind::Group;
                    break;
                case Fpreis:
                    k = ChangeKind::CustomerPrice;
                    break;
                default:
                    break;
                }
                result.changes.push_back({k, d.code, ls.fields[i].name, old[i], row[i]});
            }
            // A row whose values all match the old ones is not written and not counted.
            if (changed) {
                sink.update(slot, row);
                made[slot] = std::move(row);
                ++result.updated;
            }
        } else if (choices.Cbujcikk) {
            // A new part starts from every field's default value.
            Row row(ls.fields.size());
            for (size_t i = 0; i < ls.fields.size(); ++i) {
                row[i] = ls.fields[i].defaultValue;
            }
            auto put = [&](int c, const Value& v) {
                const auto& f = field(c);
                const Value nv = store::coerce(v, f.type, f.size);
                if (nv.isNull() && f.required && !f.defaultValue.isNull()) {
                    return; // the field's default stands for an empty delivered value
                }
                row[static_cast<size_t>(lcol[static_cast<size_t>(c)])] = nv;
            };
            set(row, BSNR, Value(d.code));
            // BSNR2 and ARTIKEL lose a leading star the same way the part number does.
            put(BSNR2, Value(deliveredCode(textOf(d.v[BSNR2]))));
            put(ARTIKEL, Value(deliveredCode(textOf(d.v[ARTIKEL]))));
            for (int c : {BEZEICHN, Nemet, Szerb, ROMAN}) {
                put(c, text(c));
            }
            for (int c : {PE, Kpe, PREIS, Epreis, Kpreis, Grupp, Fpreis}) {
                put(c, d.v[static_cast<size_t>(c)]);
            }
            // where learns the slot, so a later delivered row with the same code updates this part
            // instead of adding it again.
            const uint32_t slot = sink.append(row);
            where.emplace(d.code, slot);
            // Each line of the added-parts file holds the raw key and the trimmed Hungarian name,
            // separated by ';'.
            kieg.push_back(store::fmt::trim(textOf(d.rawKey)) + ";" +
                           store::fmt::trim(textOf(d.v[BEZEICHN])));
            result.changes.push_back({ChangeKind::NewPart, d.code, "", Value(),
                                      row[static_cast<size_t>(lcol[BEZEICHN])]});
            made[slot] = std::move(row);
            ++result.added;
        }
        step();
    }

    // ---- parts the delivery no longer holds ----
    if (choices.Cbstatus) {
        // Only the local rows that existed before the reading are walked. current() makes a group
        // set by the reading count.
        for (uint32_t slot : localOrder) {
            const Row& old = current(slot);
            const std::string code = store::fmt::trim(textOf(old[static_cast<size_t>(lcol[BSNR])]));
            const size_t gi = static_cast<size_t>(lcol[Grupp]);
            const int64_t g = intOf(old[gi]);
            // A part is marked by negating its group, so group 12 becomes -12. It must have a
            // non-null, non-zero, markable group, and neither its code nor its starred code may be
            // among the delivered keys.
            if (!old[gi].isNull() && g != 0 && markableGroup(g) && deliveredKeys.count(code) == 0 &&
                deliveredKeys.count("*" + code) == 0) {
                Row row = old;
                row[gi] = store::coerce(Value(-g), ls.fields[gi].type, 0);
                result.changes.push_back(
                    {ChangeKind::NotSold, code, ls.fields[gi].name, old[gi], row[gi]});
                sink.update(slot, row);
                made[slot] = std::move(row);
                ++result.marked;
            }
            step();
        }
    }

    // ---- the list of added parts, renamed in only now that everything is read ----
    if (sink.writes()) {
        std::string error;
        // The file is written only after every row has been processed. A failure throws, and
        // Arlistabeolvasas then rolls back all the list's writes.
        if (!store::fmt::writeTextFile(paths_.kieg, kieg, &error)) {
            throw std::runtime_error(error);
        }
    }
}

void PriceListReader::Arlistabeolvasas(ReadingResult& result) {
    // releaseHandles runs first, and Reopen calls reopenHandles when the function is left, on both
    // success and failure.
    if (releaseHandles) {
        releaseHandles();
    }
    struct Reopen {
        std::function<void()>& fn;
        ~Reopen() {
            if (fn) {
                try {
                    fn();
                } catch (...) {
                    // a handle that cannot be opened again tells so when it is next used
                }
            }
        }
    } reopen{reopenHandles};
    OpenedHere open(local_);
    // The snapshot lets a failed reading hand back the counters and changes it had before.
    const ReadingResult before = result;
    {
        // The list's writes are grouped for the whole reading. A failure restores the result,
        // rolls the writes back and rethrows.
        store::ControlsDisabled group(local_);
        try {
            TableSink sink(local_.store(), nullptr);
            readList(sink, result);
        } catch (...) {
            result = before;
            local_.rollbackGroupedWrites();
            throw;
        }
    }
    local_.refresh();
}

// A failed group merge is reported inside Rabatfrissites and the list is still read. An Abort ends
// the run without a message, and other errors are shown through error().
bool PriceListReader::run(ReadingResult& result) {
    Rabatfrissites(result);
    try {
        Arlistabeolvasas(result);
    } catch (const store::Abort&) {
        return false;
    } catch (const std::exception& e) {
        messages_.error(e.what());
        return false;
    }
    return true;
}

// Neither step writes in the preview. A failed group merge only sets the flag, while errors from
// readList reach the caller.
ReadingResult PriceListReader::preview() {
    ReadingResult result;
    DryRunSink sink;
    try {
        OpenedHere open(groups_);
        mergeGroups(sink, result);
    } catch (const std::exception&) {
        result.changes.clear();
        result.groupsAdded = 0;
        result.groupMergeFailed = true;
    }
    readList(sink, result);
    return result;
}

// ---- the preview as text ----

std::string priceChangePercent(const PriceListChange& c) {
    // A percentage is given only for price changes with float values on both sides and a non-zero
    // old price. For example, 10.0 to 12.5 gives 25.00.
    if (c.kind != ChangeKind::Price || !c.before.isFloat() || !c.after.isFloat()) {
        return {};
    }
    const double o = c.before.floatValue();
    if (o == 0) {
        return {};
    }
    return store::fmt::formatMask((c.after.floatValue() / o - 1) * 100, "0.00");
}

namespace {
std::string valueText(const Value& v) {
    if (v.isFloat()) {
        return store::fmt::formatGeneral(v.floatValue());
    }
    return textOf(v);
}
} // namespace

std::vector<std::string> previewCells(const PriceListChange& c) {
    return {changeKindText(c.kind), c.key, c.field, valueText(c.before), valueText(c.after),
            priceChangePercent(c)};
}

// The output starts with one count line per kind in enum order, then the header, then one line per
// change in the order the changes were recorded.
std::vector<std::string> previewLines(const ReadingResult& result) {
    std::vector<std::string> out;
    const auto counts = result.counts();
    for (int k = 0; k < kChangeKindCount; ++k) {
        out.push_back(store::fmt::joinCsvLine({changeKindText(static_cast<ChangeKind>(k)),
                                               std::to_string(counts[static_cast<size_t>(k)])}));
    }
    out.push_back(store::fmt::joinCsvLine({"Változás", "Cikkszám", "Mező", "Régi", "Új", "%"}));
    for (const auto& c : result.changes) {
        out.push_back(store::fmt::joinCsvLine(previewCells(c)));
    }
    return out;
}

bool writePreviewCsv(const ReadingResult& result, const fs::path& file, std::string* error) {
    return store::fmt::writeTextFile(file, previewLines(result), error);
}

// A delivered list counts as waiting only when both the marker file and arlista.db are present,
// whatever the case of their names.
bool deliveredListWaiting(const fs::path& preis) {
    return store::existsNoCase(preis, "friss.txt") && store::existsNoCase(preis, "arlista.db");
}

void removeDeliveredMarker(const fs::path& preis) {
    store::removeNoCase(preis, "friss.txt");
}

} // namespace pricing
