#include "orders/saved_orders.h"

#include "store/engine/table.h"
#include "store/format/format.h"
#include "store/messages.h"
#include "store/settings/files.h"
#include "store/sheet/application.h"
#include "store/sheet/csv.h"
#include "store/tdm.h"

#include <algorithm>

namespace orders {

namespace fs = std::filesystem;
using store::DataSetState;
using store::Table;
using store::Value;

namespace {

// Puts a record being edited into the table before its rows are read.
void postPending(store::DataSet& ds) {
    if (ds.active() && ds.state() != DataSetState::Browse) {
        ds.post();
    }
}

// Switches a handle's filter for as long as it lives; the state it found comes back.
class FilterSwitch {
public:
    FilterSwitch(store::DataSet& ds, bool on) : ds_(ds), was_(ds.filtered()) {
        if (was_ != on) {
            ds_.setFiltered(on);
        }
    }
    ~FilterSwitch() {
        if (ds_.active() && ds_.filtered() != was_) {
            try {
                ds_.setFiltered(was_);
            } catch (...) {
                // the handle keeps the state it has
            }
        }
    }
    FilterSwitch(const FilterSwitch&) = delete;
    FilterSwitch& operator=(const FilterSwitch&) = delete;

private:
    store::DataSet& ds_;
    bool was_;
};

// The customer's discount factors and the settings fields they go to; "IP" stays. The handle
// factor "Kilincs" stays too: its settings field Grupp1 is the general discount of every price
// ("Extra engedm."), which a save must not change behind the user's back.
const std::pair<const char*, const char*> kFactors[] = {
    {"ZOL", "ZOL"},   {"VENDRA", "VEND"}, {"LM", "LM"},     {"PSK", "Grupp2"},
    {"HS", "HS"},     {"Oxal", "Grupp4"}, {"QZR1", "QZR1"}, {"QZR2", "QZR2"},
    {"QZR3", "QZR3"}, {"QZR4", "QZR4"},   {"QZR5", "QZR5"}, {"Pant", "Pant"}};

std::string text(const Value& v) {
    return v.isText() ? v.textValue() : std::string();
}

} // namespace

// ---------------------------------------------------------------- files and codes

fs::path savedOrdersExportFile(const std::string& Utvonal) {
    return store::findNoCase(Utvonal, "text/Rendeles_db_exp.csv");
}

std::string codeStem(const std::string& code) {
    if (code.size() <= 7) {
        return code;
    }
    return code.substr(0, code.size() - 1);
}

OrderTables OrderTables::of(store::TDM& dm) {
    return OrderTables{dm.Tblvevo, dm.tblrkapcs, dm.Tblmkapcs, dm.Tblrendel};
}

// ---------------------------------------------------------------- the object

SavedOrders::SavedOrders(store::TDM& dm, store::Messages& messages)
    : SavedOrders(dm, OrderTables::of(dm), messages) {}

SavedOrders::SavedOrders(store::TDM& dm, OrderTables tables, store::Messages& messages)
    : dm_(dm), t_(tables), messages_(messages) {}

void SavedOrders::step(int done, int total) {
    if (progress && total > 0) {
        progress(static_cast<int>(static_cast<int64_t>(done) * 100 / total));
    }
}

void SavedOrders::openTables() {
    store::openIfClosed(dm_.Tbltarol);
    store::openIfClosed(t_.Tblrendel);
    store::openIfClosed(t_.Tblvevo);
}

std::optional<OrderHeader> SavedOrders::currentHeader() {
    Table& h = t_.Tblmkapcs;
    if (!h.active() || h.isEmpty()) {
        return std::nullopt;
    }
    OrderHeader o;
    o.Rszam = static_cast<int32_t>(h.fieldByName("Rszam").asInteger());
    o.Vevokod = h.fieldByName("Vevokod").asString();
    o.name = h.fieldByName("nev").asString();
    o.Datum = h.fieldByName("Datum").asDate();
    o.Prof = h.fieldByName("Prof").asBoolean();
    return o;
}

// ---------------------------------------------------------------- lines

std::vector<SavedOrders::Line> SavedOrders::readLines(int32_t Rszam) {
    Table& L = t_.Tblrendel;
    store::openIfClosed(L);
    FilterSwitch all(L, false);
    std::vector<Line> out;
    store::Field& rszam = L.fieldByName("Rszam");
    store::Field& bsnr = L.fieldByName("BSNR");
    store::Field& darab = L.fieldByName("Darab");
    for (L.findNearest({Value(Rszam)}); !L.eof() && !L.isEmpty() && rszam.asInteger() == Rszam;
         L.next()) {
        out.push_back({bsnr.asString(), static_cast<int32_t>(darab.asInteger())});
    }
    return out;
}

std::vector<std::pair<std::string, int32_t>> SavedOrders::lines(int32_t Rszam) {
    std::vector<std::pair<std::string, int32_t>> out;
    for (const Line& l : readLines(Rszam)) {
        out.emplace_back(l.BSNR, l.Darab);
    }
    return out;
}

void SavedOrders::deleteLines(int32_t Rszam) {
    Table& L = t_.Tblrendel;
    store::openIfClosed(L);
    FilterSwitch all(L, false);
    store::ControlsDisabled grouped(L);
    store::Field& rszam = L.fieldByName("Rszam");
    for (;;) {
        L.findNearest({Value(Rszam)});
        if (L.isEmpty() || L.eof() || rszam.asInteger() != Rszam) {
            break;
        }
        L.deleteRecord();
    }
}

void SavedOrders::writeLines(int32_t Rszam, const std::vector<Line>& lines) {
    Table& L = t_.Tblrendel;
    store::openIfClosed(L);
    FilterSwitch all(L, false);
    store::ControlsDisabled grouped(L);
    store::Field& rszam = L.fieldByName("Rszam");
    store::Field& bsnr = L.fieldByName("BSNR");
    store::Field& darab = L.fieldByName("Darab");
    const int n = static_cast<int>(lines.size());
    for (int i = 0; i < n; ++i) {
        L.append();
        rszam.setAsInteger(Rszam);
        bsnr.setAsString(lines[static_cast<size_t>(i)].BSNR);
        darab.setAsInteger(lines[static_cast<size_t>(i)].Darab);
        L.post();
        step(i + 1, n);
    }
}

// The rows of the order summary, in its current order, as lines of order `Rszam`; the summary
// goes back to its first row.
void SavedOrders::copyLines(int32_t Rszam) {
    Table& sum = dm_.tblkigyujt;
    store::openIfClosed(sum);
    postPending(sum);
    const int key = sum.fieldByName("BSNR").index();
    const int quantity = sum.fieldByName("Darab").index();
    std::vector<Line> rows;
    const int n = sum.rowCount();
    rows.reserve(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) {
        const Value b = sum.rowValue(r, key);
        const Value d = sum.rowValue(r, quantity);
        if (text(b).empty()) {
            continue; // a row without a part number is no order line
        }
        rows.push_back({b.textValue(), d.isInt() ? static_cast<int32_t>(d.intValue()) : 0});
    }
    step(0, 1);
    writeLines(Rszam, rows);
    megnyitott = false;
    sum.first();
}

// ---------------------------------------------------------------- save

void SavedOrders::copyFactors() {
    Table& vevo = t_.Tblvevo;
    Table& tarolo = dm_.Tbltarol;
    if (tarolo.isEmpty()) {
        return;
    }
    // in overwrite mode the factors are those of the opened order's customer
    const bool ofOpened = megnyitott && opened_.has_value();
    if (!ofOpened && vevo.isEmpty()) {
        return;
    }
    std::vector<std::pair<const char*, Value>> values;
    for (const auto& [from, to] : kFactors) {
        Value v = ofOpened ? vevo.lookup({"Vevokod"}, {Value(opened_->Vevokod)}, from)
                           : vevo.fieldByName(from).value();
        if (!v.isNull()) { // a factor never set leaves the setting as it is
            values.emplace_back(to, std::move(v));
        }
    }
    if (values.empty()) {
        return;
    }
    store::editIfBrowsing(tarolo);
    for (const auto& [field, v] : values) {
        tarolo.fieldByName(field).setValue(v);
    }
    tarolo.post();
}

int32_t SavedOrders::createHeader() {
    Table& head = t_.tblrkapcs;
    store::openIfClosed(head);
    head.append();
    head.fieldByName("Prof").setAsBoolean(dm_.Tbltarol.fieldByName("Konv").asBoolean());
    head.fieldByName("Vevokod").setValue(t_.Tblvevo.fieldByName("Vevokod").value());
    head.fieldByName("Datum").setAsDate(today ? today() : store::Date::today());
    head.post();
    return static_cast<int32_t>(head.fieldByName("Rszam").asInteger());
}

SavedOrders::SaveResult SavedOrders::save() {
    openTables();
    SaveResult result;
    if (t_.Tblvevo.isEmpty() && !megnyitott) {
        messages_.showMessage(kNoCustomer);
        result.outcome = SaveOutcome::NoCustomer;
        return result;
    }
    postPending(t_.Tblvevo);
    copyFactors();

    Table& sum = dm_.tblkigyujt;
    store::openIfClosed(sum);
    postPending(sum);
    if (!megnyitott) {
        if (sum.isEmpty()) {
            return result; // nothing is filed; the factors were still taken
        }
        const int32_t Rszam = createHeader();
        messages_.showMessage(kOrderNumber + std::to_string(Rszam));
        try {
            copyLines(Rszam);
        } catch (...) {
            // no half-saved order stays behind: its lines and header go again
            try {
                deleteLines(Rszam);
            } catch (...) {
                // the header below cannot go while lines refer to it
            }
            try {
                Table& head = t_.tblrkapcs;
                if (head.state() != DataSetState::Browse) {
                    head.cancel();
                }
                if (head.locate("Rszam", Value(Rszam))) {
                    head.deleteRecord();
                }
            } catch (...) {
                // what is left is reported by the failure itself
            }
            throw;
        }
        result.outcome = SaveOutcome::Created;
        result.Rszam = Rszam;
        result.customerName = t_.Tblvevo.fieldByName("Vevonev").asString();
        return result;
    }

    // overwrite the opened order
    if (!opened_) {
        megnyitott = false;
        return result;
    }
    if (!messages_.yesNo(kOverwriteQuestion)) {
        result.outcome = SaveOutcome::NotConfirmed;
        return result;
    }
    const int32_t Rszam = opened_->Rszam;
    const std::vector<Line> before = readLines(Rszam);
    deleteLines(Rszam);
    try {
        copyLines(Rszam);
    } catch (...) {
        // the order keeps the lines it had
        try {
            deleteLines(Rszam);
            writeLines(Rszam, before);
        } catch (...) {
            // what is left is reported by the failure itself
        }
        throw;
    }
    result.outcome = SaveOutcome::Overwritten;
    result.Rszam = Rszam;
    result.customerName = opened_->name;
    return result;
}

// ---------------------------------------------------------------- code alignment

std::vector<std::string> SavedOrders::alignCodes(int32_t Rszam) {
    std::vector<std::string> reported;
    Table prices(dm_.session(), "Tblarlistabeolv");
    try {
        prices.setAlias("diploma");
        prices.setTableName("arlista.db");
        prices.open();
        store::Field& code = prices.fieldByName("BSNR");
        // The code of the current price list for a saved code: the code itself when the price
        // list has it; otherwise, for a code of more than seven characters, the price-list code
        // of the same length that differs from it only in the last character (the greatest,
        // the newest edition, when there are several).
        auto current = [&](const std::string& saved) -> std::optional<std::string> {
            if (prices.findKey({Value(saved)})) {
                return saved;
            }
            if (saved.size() <= 7) {
                return std::nullopt; // short codes match whole
            }
            const std::string stem = codeStem(saved);
            std::optional<std::string> best;
            for (prices.findNearest({Value(stem)}); !prices.eof() && !prices.isEmpty();
                 prices.next()) {
                const std::string c = code.asString();
                if (c.compare(0, stem.size(), stem) != 0) {
                    break;
                }
                if (c.size() == saved.size()) {
                    best = c; // ascending: the last one is the greatest
                }
            }
            return best;
        };

        Table& L = t_.Tblrendel;
        store::openIfClosed(L);
        FilterSwitch all(L, false);
        store::Field& bsnr = L.fieldByName("BSNR");
        store::Field& darab = L.fieldByName("Darab");
        for (const Line& line : readLines(Rszam)) {
            const std::optional<std::string> now = current(line.BSNR);
            if (!now) {
                reported.push_back(line.BSNR);
                messages_.showMessage(kBadCode + codeStem(line.BSNR));
                if (messages_.yesNo(kDeleteLineQuestion) &&
                    L.findKey({Value(Rszam), Value(line.BSNR)})) {
                    L.deleteRecord();
                }
                continue; // the lines after it are aligned all the same
            }
            if (*now == line.BSNR || !L.findKey({Value(Rszam), Value(line.BSNR)})) {
                continue;
            }
            if (L.findKey({Value(Rszam), Value(*now)})) {
                // the order holds the current code already: the quantities go together
                L.edit();
                darab.setAsInteger(darab.asInteger() + line.Darab);
                L.post();
                if (L.findKey({Value(Rszam), Value(line.BSNR)})) {
                    L.deleteRecord();
                }
                continue;
            }
            L.findKey({Value(Rszam), Value(line.BSNR)});
            L.edit();
            bsnr.setAsString(*now);
            L.post();
        }
    } catch (...) {
        // a failure ends the alignment; the order opens with the codes it has
    }
    prices.close();
    return reported;
}

// ---------------------------------------------------------------- open

SavedOrders::OpenResult SavedOrders::open(int32_t Rszam) {
    Table& h = t_.Tblmkapcs;
    store::openIfClosed(h);
    if (!h.locate("Rszam", Value(Rszam))) {
        if (!h.filtered()) {
            return {};
        }
        h.setFiltered(false);
        if (!h.locate("Rszam", Value(Rszam))) {
            return {};
        }
    }
    return open();
}

SavedOrders::OpenResult SavedOrders::open() {
    OpenResult result;
    store::openIfClosed(t_.Tblmkapcs);
    const std::optional<OrderHeader> header = currentHeader();
    if (!header) {
        return result; // no order to open
    }
    result.header = *header;
    const int32_t Rszam = header->Rszam;

    result.dropped = alignCodes(Rszam);

    Table& partial = dm_.Tblreszossz;
    store::openIfClosed(partial);
    if (partial.state() != DataSetState::Browse) {
        partial.cancel();
    }
    partial.emptyTable();
    megnyitott = true;
    opened_ = header;
    if (orderOpened) {
        orderOpened();
    }
    openTables();
    dm_.rendelesbetoltes = true;
    struct Clear {
        bool& mark;
        ~Clear() { mark = false; }
    } clear{dm_.rendelesbetoltes};

    if (loadConditions) {
        loadConditions(*header);
    }
    // the order's parts were changed to another profile when it was saved after such a
    // change: the partial summary is not offered the profile change again
    Table& tarolo = dm_.Tbltarol;
    if (!tarolo.isEmpty() && tarolo.fieldByName("KR").asBoolean() != header->Prof) {
        store::editIfBrowsing(tarolo);
        tarolo.fieldByName("KR").setAsBoolean(header->Prof);
        tarolo.post();
    }

    // the lines, in code order; a code the price list does not know was reported above
    Table& L = t_.Tblrendel;
    {
        FilterSwitch all(L, false);
        store::ControlsDisabled grouped(partial);
        store::Field& rszam = L.fieldByName("Rszam");
        store::Field& bsnr = L.fieldByName("BSNR");
        store::Field& darab = L.fieldByName("Darab");
        store::Field& pBsnr = partial.fieldByName("BSNR");
        store::Field& pDarab = partial.fieldByName("Darab");
        int n = 0;
        for (L.findNearest({Value(Rszam)}); !L.eof() && !L.isEmpty() && rszam.asInteger() == Rszam;
             L.next()) {
            ++n;
        }
        int i = 0;
        for (L.findNearest({Value(Rszam)}); !L.eof() && !L.isEmpty() && rszam.asInteger() == Rszam;
             L.next()) {
            const std::string code = bsnr.asString();
            ++i;
            if (std::find(result.dropped.begin(), result.dropped.end(), code) ==
                result.dropped.end()) {
                partial.insert();
                pBsnr.setAsString(code);
                pDarab.setAsInteger(darab.asInteger());
                partial.post();
                ++result.lines;
            }
            step(i, n);
        }
    }
    L.setFiltered(true); // the line filter stays on, as after every opening
    partial.first();
    result.opened = true;
    return result;
}

// ---------------------------------------------------------------- delete

bool SavedOrders::remove() {
    Table& h = t_.Tblmkapcs;
    store::openIfClosed(h);
    const std::optional<OrderHeader> header = currentHeader();
    if (!header) {
        return false;
    }
    if (!messages_.yesNo(kDeleteOrderQuestion)) {
        return false;
    }
    megnyitott = false;
    if (opened_ && opened_->Rszam == header->Rszam) {
        opened_.reset();
    }
    deleteLines(header->Rszam);
    if (h.locate("Rszam", Value(header->Rszam))) {
        h.deleteRecord();
    }
    store::openIfClosed(t_.Tblrendel);
    t_.Tblrendel.setFiltered(true);
    return true;
}

// ---------------------------------------------------------------- export

std::vector<std::string> SavedOrders::exportLines() {
    std::vector<std::string> out = {kOrdersExportTitle};
    store::sheet::CsvWriter csv(store::sheet::CsvOptions{';', store::fmt::kDecimalMark});
    Table& h = t_.Tblmkapcs;
    Table& L = t_.Tblrendel;
    store::openIfClosed(h);
    store::openIfClosed(L);
    postPending(h);
    FilterSwitch all(L, false);
    const store::Bookmark at = h.isEmpty() ? 0 : h.bookmark();
    {
        store::ControlsDisabled still(h);
        store::ControlsDisabled quiet(L);
        static const char* const kLineFields[] = {"nev",   "artikel", "PE", "BSNR",
                                                  "Darab", "ar",      "kar"};
        std::vector<store::Field*> fields;
        for (const char* f : kLineFields) {
            fields.push_back(&L.fieldByName(f));
        }
        store::Field& grupp = L.fieldByName("grupp");
        store::Field& rszam = L.fieldByName("Rszam");
        for (h.first(); !h.eof() && !h.isEmpty(); h.next()) {
            const int32_t R = static_cast<int32_t>(h.fieldByName("Rszam").asInteger());
            const std::string date = store::fmt::formatDate(h.fieldByName("Datum").asDate());
            const Value code = h.fieldByName("Vevokod").value();
            const Value name = h.fieldByName("nev").value();
            step(0, 1);
            int n = 0;
            for (L.findNearest({Value(R)}); !L.eof() && !L.isEmpty() && rszam.asInteger() == R;
                 L.next()) {
                ++n;
            }
            int i = 0;
            for (L.findNearest({Value(R)}); !L.eof() && !L.isEmpty() && rszam.asInteger() == R;
                 L.next()) {
                std::vector<std::string> line = {csv.field(code), csv.field(name),
                                                 std::to_string(R)};
                for (store::Field* f : fields) {
                    line.push_back(csv.field(f->value()));
                }
                line.push_back(date);
                line.push_back(csv.field(grupp.value()));
                out.push_back(store::fmt::joinCsvLine(line, ';'));
                step(++i, n);
            }
        }
    }
    if (at != 0 && h.bookmarkValid(at)) {
        h.gotoBookmark(at);
    } else {
        h.first();
    }
    return out;
}

bool SavedOrders::exportAll(const fs::path& file) {
    const std::vector<std::string> out = exportLines();
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (!store::fmt::writeTextFile(file, out)) {
        messages_.showMessage("A file már nyitott!\r        Kérem zárja be!");
        step(0, 1);
        return false;
    }
    step(0, 1);
    return true;
}

bool showSavedOrdersExport(const fs::path& file, int exportProgram,
                           store::sheet::Desktop* desktop) {
    if (exportProgram == 1) {
        return (desktop != nullptr ? *desktop : store::sheet::systemDesktop()).openDocument(file);
    }
    return store::sheet::showExportedList(file, 12, desktop);
}

} // namespace orders
