/*
 * Keeps the rows of one open table in memory and applies every change to the store and to that
 * copy together. Rows live in slots (file rowid, values, live flag) that are never reused,
 * `byRowid_` maps rowids to slots, each OrderedIndex is a set of slot numbers ordered by column
 * values, and hash indexes are rebuilt on demand when the version has moved. `hold` and `unhold`
 * count the handles, set the lock, and load rows on the first hold. Every write goes through
 * `ensureWritable`, writes the store, updates slots and indexes, calls `bump` and then tells the
 * listeners. A group keeps its transaction open until the outermost `endGroup`.
 */
#include "store/engine/shared_table.h"

#include "store/engine/collate.h"
#include "store/engine/errors.h"
#include "store/engine/paradox.h"
#include "store/engine/session.h"
#include "store/engine/table_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace store {

namespace fs = std::filesystem;

// Three-way order used by indexes and key checks: nulls first, then numbers, then texts. Two
// integers compare exactly, and an integer against a float compares as doubles, so Int 3 against
// Float 2.5 gives 3.0 > 2.5, that is 1.
int compareValues(const Value& a, const Value& b, bool caseInsensitive) {
    if (a.isNull() || b.isNull()) {
        // Two nulls are equal; otherwise the null side is the smaller.
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    }
    if (a.isText() && b.isText()) {
        return collate(a.textValue(), b.textValue(), caseInsensitive);
    }
    if (a.isText() != b.isText()) {
        return a.isText() ? 1 : -1; // numbers before texts
    }
    if (a.isInt() && b.isInt()) {
        const int64_t x = a.intValue();
        const int64_t y = b.intValue();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const double x = a.isInt() ? static_cast<double>(a.intValue()) : a.floatValue();
    const double y = b.isInt() ? static_cast<double>(b.intValue()) : b.floatValue();
    return x < y ? -1 : (x > y ? 1 : 0);
}

// ---------------------------------------------------------------- OrderedIndex

int OrderedIndex::Cmp::keyCompare(uint32_t a, uint32_t b) const {
    // Compares two slots column by column, in index order; the first column that differs decides,
    // and 0 means equal on every column.
    const Row& ra = table->row(a);
    const Row& rb = table->row(b);
    for (int c : columns) {
        const int r =
            compareValues(ra[static_cast<size_t>(c)], rb[static_cast<size_t>(c)], caseInsensitive);
        if (r != 0) {
            return r;
        }
    }
    return 0;
}

int OrderedIndex::Cmp::probeCompare(uint32_t a, const KeyProbe& p) const {
    const Row& ra = table->row(a);
    // A probe may hold fewer values than the index has columns, and only that prefix is compared.
    // A probe ("Lee") on an index over (name, city) therefore compares 0 with every row named Lee,
    // which makes prefix searches possible.
    const size_t n = std::min(p.count, columns.size());
    for (size_t i = 0; i < n; ++i) {
        const int r =
            compareValues(ra[static_cast<size_t>(columns[i])], p.values[i], caseInsensitive);
        if (r != 0) {
            return r;
        }
    }
    return 0;
}

// Rows with equal keys are ordered by slot number, so each is a distinct set element and the set
// order is total.
bool OrderedIndex::Cmp::operator()(uint32_t a, uint32_t b) const {
    const int r = keyCompare(a, b);
    return r != 0 ? r < 0 : a < b;
}

OrderedIndex::OrderedIndex(const SharedTable& table, IndexDef def, std::vector<int> columns)
    : def_(std::move(def)), cmp_{&table, std::move(columns), def_.caseInsensitive}, set_(cmp_) {}

namespace {

// Appends a value's sort key: keys compared byte by byte order the values as compareValues()
// does. False when the value has no such key (a number a double cannot hold exactly).
bool appendSortKey(std::string& out, const Value& v, bool caseInsensitive) {
    // Tag bytes 01 (null), 02 (number) and 03 (text) rank the value kinds in the same way
    // compareValues does before any content is compared.
    if (v.isNull()) {
        out += '\x01';
        return true;
    }
    if (v.isText()) {
        out += '\x03';
        appendCollationKey(out, v.textValue(), caseInsensitive);
        return true;
    }
    double d = 0;
    if (v.isInt()) {
        const int64_t i = v.intValue();
        // Integers beyond ±2^53 are refused, because a double could not tell neighbouring values
        // apart and the byte order would differ from the exact integer comparison.
        if (i > (int64_t{1} << 53) || i < -(int64_t{1} << 53)) {
            return false;
        }
        d = static_cast<double>(i);
    } else {
        d = v.floatValue();
        // NaN has no place in the order, so it has no key.
        if (std::isnan(d)) {
            return false;
        }
    }
    if (d == 0) {
        d = 0; // -0 and 0 are equal
    }
    // Maps the double to bits whose unsigned order is numeric order. A negative has every bit
    // flipped, so a larger magnitude sorts lower; a positive gets its sign bit set, so it sorts
    // above every negative. For example 1.0 (0x3FF0…) becomes 0xBFF0… and -1.0 (0xBFF0…) becomes
    // 0x400F….
    uint64_t bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    bits = (bits >> 63) != 0 ? ~bits : bits | (uint64_t{1} << 63);
    out += '\x02';
    // Written most significant byte first, so memcmp over the eight bytes follows the order of the
    // numbers.
    for (int shift = 56; shift >= 0; shift -= 8) {
        out += static_cast<char>((bits >> shift) & 0xFF);
    }
    return true;
}

} // namespace

void OrderedIndex::sortSlots(const Cmp& cmp, std::vector<uint32_t>& slots) {
    // The keys of each row are worked out once and compared as bytes, instead of collating
    // the texts of two rows at each of the n log n comparisons of a sort.
    std::string keys;
    // A guess of about 24 key bytes per row, to limit reallocations.
    keys.reserve(slots.size() * 24);
    struct Entry {
        uint32_t offset;
        uint32_t length;
        uint32_t slot;
    };
    std::vector<Entry> entries;
    entries.reserve(slots.size());
    for (uint32_t s : slots) {
        const size_t start = keys.size();
        const Row& r = cmp.table->row(s);
        for (int c : cmp.columns) {
            if (!appendSortKey(keys, r[static_cast<size_t>(c)], cmp.caseInsensitive)) {
                // One value without a byte key sends the whole vector to the comparator sort,
                // which gives the same order, only more slowly.
                std::sort(slots.begin(), slots.end(), cmp);
                return;
            }
        }
        // Offsets and lengths are stored as 32 bits, so a key buffer over 4 GiB also falls back to
        // the comparator sort.
        if (keys.size() > 0xFFFFFFFFu) {
            std::sort(slots.begin(), slots.end(), cmp);
            return;
        }
        entries.push_back(
            Entry{static_cast<uint32_t>(start), static_cast<uint32_t>(keys.size() - start), s});
    }
    const char* base = keys.data();
    // Compares the common prefix first; when one key is a prefix of the other the shorter sorts
    // first, and equal keys go by slot, as in Cmp::operator().
    std::sort(entries.begin(), entries.end(), [base](const Entry& a, const Entry& b) {
        const int r = std::memcmp(base + a.offset, base + b.offset, std::min(a.length, b.length));
        if (r != 0) {
            return r < 0;
        }
        if (a.length != b.length) {
            return a.length < b.length;
        }
        return a.slot < b.slot;
    });
    // Writes the sorted order back into the caller's vector.
    for (size_t i = 0; i < entries.size(); ++i) {
        slots[i] = entries[i].slot;
    }
}

void OrderedIndex::fill(std::vector<uint32_t> liveSlots) {
    // A fresh set copies cmp_ as it is now, so columns changed by rebuild take effect only through
    // this reset.
    set_ = Set(cmp_);
    sortSlots(cmp_, liveSlots);
    for (uint32_t s : liveSlots) {
        // The slots arrive already sorted, so each belongs at the end and the end hint spares a
        // search for its place.
        set_.insert(set_.end(), s);
    }
}

// Used after a reload: the index object stays where it is for the handles that point at it, while
// its columns and content are replaced.
void OrderedIndex::rebuild(std::vector<int> columns, std::vector<uint32_t> liveSlots) {
    cmp_.columns = std::move(columns);
    fill(std::move(liveSlots));
}

// The same total order as the set (key, then slot), given as a three-way result.
int OrderedIndex::compareSlots(uint32_t a, uint32_t b) const {
    const int r = cmp_.keyCompare(a, b);
    return r != 0 ? r : (a < b ? -1 : (a > b ? 1 : 0));
}

// Prefix comparison without the slot tie-break, so every row of a key compares 0 and lower_bound
// finds the first of them.
int OrderedIndex::compareToProbe(uint32_t slot, const KeyProbe& p) const {
    return cmp_.probeCompare(slot, p);
}

// ---------------------------------------------------------------- SharedTable

SharedTable::SharedTable(Session& session, fs::path file)
    : session_(session), path_(std::move(file)), backend_(&session.backendFor(path_)) {
    // A table file gets its back end and lock here; no rows are read until the first hold.
    lock_ = backend_->lock(path_);
}

// An in-memory table built from given rows, with rowids 1, 2, … in row order. It has no lock and
// no file, so hold only counts handles and ensureWritable refuses every write.
SharedTable::SharedTable(Session& session, TableSchema schema, std::vector<Row> rows)
    : session_(session), schema_(std::move(schema)), readOnly_(true) {
    slots_.reserve(rows.size());
    for (auto& r : rows) {
        const auto slot = static_cast<uint32_t>(slots_.size());
        byRowid_.emplace(slot + 1, slot);
        slots_.push_back(Slot{slot + 1, std::move(r), true});
    }
    liveCount_ = slots_.size();
}

// Commits a group still pending when the last reference goes; errors are caught because a
// destructor must not throw.
SharedTable::~SharedTable() {
    try {
        if (file_ && file_->inTransaction()) {
            file_->commit();
        }
    } catch (...) {
        // a commit that fails while closing leaves the file as it was before the group
    }
}

// kNoSlot when the rowid is not loaded or its row was deleted.
uint32_t SharedTable::slotOfRowid(int64_t rowid) const {
    auto it = byRowid_.find(rowid);
    return it == byRowid_.end() ? kNoSlot : it->second;
}

// `first` is taken before this holder is counted; it decides whether rows must be loaded.
void SharedTable::hold(bool exclusive) {
    const bool first = sharedHolders_ + exclusiveHolders_ == 0;
    if (lock_) {
        // Table files: an exclusive open keeps every other program out. On a server several
        // desks work on one table at once (each write its own transaction, another desk's
        // changes read at the next read); what would pull the table from under another desk,
        // emptying or restructuring it, waits for a moment when no other desk has it open
        // (WholeTable below).
        const bool wantExclusive = backend_->isFolder() && (exclusive || exclusiveHolders_ > 0);
        // The lock is set on every hold, not only the first, so an exclusive open raises the lock
        // held by earlier shared handles.
        if (!lock_->set(wantExclusive ? TableLock::Mode::Exclusive : TableLock::Mode::Shared)) {
            throw EngineError(errc::TableBusy, "Table is busy: " + path_.filename().string() +
                                                   " is opened exclusively by another program");
        }
    }
    (exclusive ? exclusiveHolders_ : sharedHolders_)++;
    if (!first && lock_ && !backend_->isFolder()) {
        // a handle opened on a server table this program holds already starts on the table's
        // current rows: another desk may have changed it since it was read
        try {
            reloadIfChanged();
        } catch (...) {
            (exclusive ? exclusiveHolders_ : sharedHolders_)--;
            throw;
        }
    }
    // A first open that cannot load undoes its count and drops the lock, leaving the table as
    // unheld as before.
    if (first && lock_) {
        try {
            load();
        } catch (...) {
            (exclusive ? exclusiveHolders_ : sharedHolders_)--;
            lock_->set(TableLock::Mode::None);
            throw;
        }
    }
}

// The last handle commits pending writes, closes the file and drops the lock. The slots stay in
// memory until the next first hold reloads them.
void SharedTable::unhold(bool exclusive) {
    (exclusive ? exclusiveHolders_ : sharedHolders_)--;
    if (!lock_) {
        return;
    }
    if (sharedHolders_ + exclusiveHolders_ == 0) {
        if (file_ && file_->inTransaction()) {
            file_->commit();
        }
        file_.reset();
        lock_->set(TableLock::Mode::None);
    } else if (exclusiveHolders_ == 0 && backend_->isFolder()) {
        lock_->set(TableLock::Mode::Shared);
    }
}

// While it lives, no other program has the table open: on a server the lock is raised to
// exclusive for the change of the table as a whole (refused with the busy error while another
// desk has it open) and lowered again after it. A table file held exclusively needs nothing.
class SharedTable::WholeTable {
public:
    explicit WholeTable(SharedTable& t) : t_(t) {
        // Acts only on a server table whose lock is shared; a table file, or a table with no lock,
        // is left as it is.
        if (!t_.lock_ || t_.lock_->mode() != TableLock::Mode::Shared || t_.backend_->isFolder()) {
            return;
        }
        if (!t_.lock_->set(TableLock::Mode::Exclusive)) {
            throw EngineError(errc::TableBusy, "Table is busy: " + t_.path_.filename().string() +
                                                   " is open at another workstation");
        }
        // Only a lock this object raised is lowered by the destructor.
        raised_ = true;
    }
    ~WholeTable() {
        if (raised_) {
            try {
                t_.lock_->set(TableLock::Mode::Shared);
            } catch (...) {
                // the server drops the lock with the connection
            }
        }
    }
    WholeTable(const WholeTable&) = delete;
    WholeTable& operator=(const WholeTable&) = delete;

private:
    SharedTable& t_;
    bool raised_ = false;
};

// Replaces every slot, index content and cached value with what the store holds now; rowids come
// from the file.
void SharedTable::load() {
    if (!backend_->exists(path_)) {
        throw EngineError(errc::NoSuchTable, "Table does not exist: " + path_.string());
    }
    slots_.clear();
    byRowid_.clear();
    liveCount_ = 0;
    // Server tables and the engine's own table files are read through the back end; any other file
    // in a folder must be a Paradox table.
    if (!backend_->isFolder() || TableFile::isTableFile(path_)) {
        paradoxSource_ = false;
        file_ = backend_->open(path_);
        schema_ = file_->schema();
        const size_t expected = file_->sizeHint();
        slots_.reserve(expected);
        byRowid_.reserve(expected);
        // Slots follow the order in which the file delivers its rows, each keyed by its file
        // rowid.
        file_->loadRows([this](int64_t rowid, Row&& r) {
            const auto slot = static_cast<uint32_t>(slots_.size());
            byRowid_.emplace(rowid, slot);
            slots_.push_back(Slot{rowid, std::move(r), true});
        });
        // Recorded so a later change of the store by another program can be seen by
        // reloadIfChanged and ensureWritable.
        dataVersion_ = file_->dataVersion();
    } else if (paradox::looksLikeParadox(path_)) {
        loadParadox();
    } else {
        throw EngineError(errc::Corrupt, path_.filename().string() + " is not a table");
    }
    liveCount_ = slots_.size();
    resetIndexes();
    bump();
}

// Reads the whole Paradox file. With no file_ the table stays unwritable until ensureWritable
// converts it.
void SharedTable::loadParadox() {
    paradox::Table px = paradox::read(path_);
    paradoxSource_ = true;
    file_.reset();
    schema_ = TableSchema{};
    schema_.tableName = path_.stem().string();
    schema_.fields = std::move(px.fields);
    // The first keyFieldCount fields form the primary index, capped at the number of fields
    // present.
    if (px.keyFieldCount > 0) {
        IndexDef pk;
        pk.name = "Primary";
        pk.primary = true;
        for (int i = 0; i < px.keyFieldCount && i < static_cast<int>(schema_.fields.size()); ++i) {
            pk.fields.push_back(schema_.fields[static_cast<size_t>(i)].name);
        }
        schema_.indexes.push_back(std::move(pk));
    }
    slots_.reserve(px.rows.size());
    for (auto& r : px.rows) {
        // Each row is padded or cut to the field count, and rowids are 1, 2, … in file order.
        r.resize(schema_.fields.size());
        const auto slot = static_cast<uint32_t>(slots_.size());
        byRowid_.emplace(slot + 1, slot);
        slots_.push_back(Slot{slot + 1, std::move(r), true});
    }
}

void SharedTable::resetIndexes() {
    // The autoinc maxima and hash indexes are dropped and computed again when next asked for.
    autoMax_.clear();
    hashes_.clear();
    // Index objects stay where they are (handles point at them); their content is rebuilt.
    std::vector<uint32_t> liveSlots;
    liveSlots.reserve(liveCount_);
    for (uint32_t s = 0; s < slots_.size(); ++s) {
        if (slots_[s].live) {
            liveSlots.push_back(s);
        }
    }
    for (auto& ix : indexes_) {
        std::vector<int> cols;
        bool ok = true;
        for (const auto& f : ix->def().fields) {
            const int c = schema_.fieldIndex(f);
            ok = ok && c >= 0;
            cols.push_back(c < 0 ? 0 : c);
        }
        // An index naming a field the reloaded schema lacks gets no columns and no slots, so it
        // stays valid but empty.
        ix->rebuild(ok ? cols : std::vector<int>{}, ok ? liveSlots : std::vector<uint32_t>{});
    }
    // index() returns an existing index of the same name and fields, so this only adds the unique
    // indexes not yet built.
    for (const auto& ix : schema_.indexes) {
        if (ix.isUnique()) {
            index(ix); // uniqueness is checked on every write
        }
    }
}

// False while no file is open, while a transaction is pending, or while the store's version equals
// the one last read; otherwise reloads and tells the listeners before and after.
bool SharedTable::reloadIfChanged() {
    if (!file_ || file_->inTransaction()) {
        return false;
    }
    const int64_t v = file_->dataVersion();
    if (v == dataVersion_) {
        return false;
    }
    // The listeners are iterated over a copy, so one that adds or removes listeners while notified
    // does not disturb the loop.
    for (auto* l : std::vector<TableListener*>(listeners_)) {
        l->tableAboutToReload();
    }
    load();
    for (auto* l : std::vector<TableListener*>(listeners_)) {
        l->tableReset();
    }
    return true;
}

// Throws NoSuchField for a field the schema lacks; the columns keep the order of the definition.
std::vector<int> SharedTable::columnsOf(const IndexDef& def) const {
    std::vector<int> cols;
    for (const auto& f : def.fields) {
        const int c = schema_.fieldIndex(f);
        if (c < 0) {
            throw EngineError(errc::NoSuchField, "Index " + def.name + ": no field " + f);
        }
        cols.push_back(c);
    }
    return cols;
}

// Matches by name without case and by an identical field list. A new index is filled from the live
// slots, and the reference stays valid because indexes_ holds pointers.
OrderedIndex& SharedTable::index(const IndexDef& def) {
    for (auto& ix : indexes_) {
        if (equalsNoCase(ix->def().name, def.name) && ix->def().fields == def.fields) {
            return *ix;
        }
    }
    auto ix = std::make_unique<OrderedIndex>(*this, def, columnsOf(def));
    std::vector<uint32_t> order;
    order.reserve(liveCount_);
    for (uint32_t s = 0; s < slots_.size(); ++s) {
        if (slots_[s].live) {
            order.push_back(s);
        }
    }
    ix->fill(std::move(order));
    indexes_.push_back(std::move(ix));
    return *indexes_.back();
}

static void appendHashPart(std::string& k, const Value& v) {
    {
        // Each part gets a type tag and ends with a NUL, so parts of a compound key cannot run
        // together.
        if (v.isNull()) {
            k += '\x01';
        } else if (v.isText()) {
            k += '\x02';
            k += v.textValue();
        } else if (v.isInt()) {
            k += '\x03';
            k += std::to_string(v.intValue());
        } else {
            const double d = v.floatValue();
            // An integral float below 9e15 is encoded like an integer, so 3.0 and 3 give the same
            // key, as they compare equal in compareValues. Other floats use 17 digits, which
            // round-trip a double.
            if (d == std::floor(d) && std::fabs(d) < 9e15) {
                k += '\x03';
                k += std::to_string(static_cast<int64_t>(d));
            } else {
                char buf[40];
                std::snprintf(buf, sizeof buf, "\x04%.17g", d);
                k += buf;
            }
        }
        k += '\0';
    }
}

// Concatenates the parts of the given columns, in order.
static std::string hashKey(const Row& row, const std::vector<int>& columns) {
    std::string k;
    for (int c : columns) {
        appendHashPart(k, row[static_cast<size_t>(c)]);
    }
    return k;
}

// Returns one row whose key equals `key` exactly, text compared with case, or kNoSlot.
uint32_t SharedTable::findExact(const std::vector<int>& columns, const std::vector<Value>& key) {
    // an index on exactly these columns, compared case-sensitively, answers directly
    for (auto& ix : indexes_) {
        // Only an index on exactly these columns that compares with case can answer; lower_bound
        // gives the first row in index order with that key.
        if (ix->columns() == columns && !ix->caseInsensitive()) {
            KeyProbe p{key.data(), key.size()};
            auto it = ix->set().lower_bound(p);
            if (it != ix->set().end() && ix->compareToProbe(*it, p) == 0) {
                const Row& r = slots_[*it].values;
                bool same = true;
                for (size_t i = 0; i < columns.size() && same; ++i) {
                    same = compareValues(r[static_cast<size_t>(columns[i])], key[i], false) == 0;
                }
                if (same) {
                    return *it;
                }
            }
            // An index that fits but holds no match answers kNoSlot without trying the hash index.
            return kNoSlot;
        }
    }
    // Otherwise the answer comes from a hash index on these columns.
    return findHashed(columns, key);
}

uint32_t SharedTable::findHashed(int column, const Value& key) {
    HashIndex& h = hashIndex({column});
    std::string k;
    appendHashPart(k, key);
    auto it = h.map.find(k);
    return it == h.map.end() ? kNoSlot : it->second;
}

// Encodes only as many values as there are both columns and key values.
uint32_t SharedTable::findHashed(const std::vector<int>& columns, const std::vector<Value>& key) {
    HashIndex& h = hashIndex(columns);
    std::string k;
    for (size_t i = 0; i < columns.size() && i < key.size(); ++i) {
        appendHashPart(k, key[i]);
    }
    auto it = h.map.find(k);
    return it == h.map.end() ? kNoSlot : it->second;
}

// Finds or creates the hash index for this column list. The version ~0 never equals version_, so a
// new one is filled at once.
SharedTable::HashIndex& SharedTable::hashIndex(const std::vector<int>& columns) {
    HashIndex* h = nullptr;
    for (auto& x : hashes_) {
        if (x.columns == columns) {
            h = &x;
        }
    }
    if (!h) {
        hashes_.push_back(HashIndex{columns, ~0ULL, {}});
        h = &hashes_.back();
    }
    // Any write bumps version_, so after a change the next lookup rebuilds the whole map from the
    // live slots.
    if (h->version != version_) {
        h->map.clear();
        h->map.reserve(liveCount_);
        for (uint32_t s = 0; s < slots_.size(); ++s) {
            if (slots_[s].live) {
                // emplace keeps an existing entry, so with repeated keys the lowest slot is the
                // one found.
                h->map.emplace(hashKey(slots_[s].values, columns), s); // first one wins
            }
        }
        h->version = version_;
    }
    return *h;
}

// -1 marks a column whose maximum is not yet known. The scan takes the largest live integer, and
// at least 0: values 4, 9 and null give 9.
int64_t SharedTable::autoIncMax(size_t column) {
    if (autoMax_.size() != schema_.fields.size()) {
        autoMax_.assign(schema_.fields.size(), -1);
    }
    if (autoMax_[column] < 0) {
        int64_t m = 0;
        for (const auto& s : slots_) {
            if (s.live && s.values[column].isInt()) {
                m = std::max(m, s.values[column].intValue());
            }
        }
        autoMax_[column] = m;
    }
    return autoMax_[column];
}

// version_ invalidates the hash indexes; the session counter makes calculated values be computed
// again.
void SharedTable::bump() {
    ++version_;
    session_.noteChange();
}

// Adds a slot to every ordered index; each set places it by the slot's current values.
void SharedTable::indexInsert(uint32_t slot) {
    for (auto& ix : indexes_) {
        ix->set().insert(slot);
    }
}

// Removes a slot from every ordered index. The slot's values must still be the ones it was sorted
// by, or the search misses it.
void SharedTable::indexErase(uint32_t slot) {
    for (auto& ix : indexes_) {
        ix->set().erase(slot);
    }
}

// Only indexes that are unique and still in the schema with the same fields are checked. `places`
// gets one iterator per index, in indexes_ order, which insert relies on.
void SharedTable::checkUnique(const Row& row, uint32_t self,
                              std::vector<OrderedIndex::Set::const_iterator>* places) const {
    if (places) {
        places->clear();
    }
    std::vector<Value> key;
    for (const auto& ix : indexes_) {
        const IndexDef* current = schema_.findIndex(ix->def().name);
        const bool checked = ix->def().isUnique() && current && current->fields == ix->def().fields;
        key.clear();
        for (int c : ix->columns()) {
            key.push_back(row[static_cast<size_t>(c)]);
        }
        const KeyProbe p{key.data(), key.size()};
        if (!checked) {
            // an index the table no longer has, or one that allows repeats: the new row goes
            // after the rows of its key
            if (places) {
                places->push_back(ix->set().upper_bound(p));
            }
            continue;
        }
        auto it = ix->set().lower_bound(p);
        if (places) {
            places->push_back(it);
        }
        // Every row with the same key other than `self` is a violation, so an update that keeps
        // its own key passes: slot 7 rewritten with its old key finds only slot 7.
        for (; it != ix->set().end() && ix->compareToProbe(*it, p) == 0; ++it) {
            if (*it != self) {
                throw EngineError(errc::KeyViolation, "Key violation in " +
                                                          path_.filename().string() + " (index " +
                                                          ix->def().name + ")");
            }
        }
    }
}

// Refuses read-only tables, converts a Paradox source on its first change, reloads changes made by
// another program and opens the group's transaction.
void SharedTable::ensureWritable() {
    if (readOnly_) {
        throw EngineError(errc::ReadOnly, "The table is read-only");
    }
    if (paradoxSource_) {
        // A Paradox table is converted to the engine's own format on its first change; the
        // original file is kept beside it.
        std::vector<Row> rows;
        rows.reserve(liveCount_);
        for (const auto& s : slots_) {
            rows.push_back(s.values);
        }
        fs::path keep = path_;
        keep += ".paradox";
        std::error_code ec;
        fs::copy_file(path_, keep, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            throw EngineError(errc::Io, "cannot keep the original of " + path_.string() + ": " +
                                            ec.message());
        }
        backend_->createWithRows(path_, schema_, rows);
        file_ = backend_->open(path_);
        paradoxSource_ = false;
        // rowids of the new file follow the slot order
        byRowid_.clear();
        for (uint32_t s = 0; s < slots_.size(); ++s) {
            slots_[s].rowid = s + 1;
            byRowid_.emplace(s + 1, s);
        }
        dataVersion_ = file_->dataVersion();
    }
    if (!file_) {
        throw EngineError(errc::NotOpen, "The table is not open");
    }
    if (!file_->inTransaction() && file_->dataVersion() != dataVersion_) {
        // another program changed the file: work on its current rows
        reloadIfChanged();
    }
    // Opened only when a group is active; outside a group each write stands on its own.
    openTransactionIfGrouped();
}

void SharedTable::openTransactionIfGrouped() {
    if (groupDepth_ > 0 && file_ && !file_->inTransaction()) {
        file_->begin();
    }
}

uint32_t SharedTable::insert(Row row) {
    ensureWritable();
    // Missing trailing values become nulls; extra values are cut off.
    row.resize(schema_.fields.size());
    std::vector<OrderedIndex::Set::const_iterator> places;
    // Keys are checked before anything is written, so a violation leaves store and memory
    // untouched.
    checkUnique(row, kNoSlot, &places);
    // a row that takes autoinc numbers is written together with the counters; any other is
    // one statement
    std::optional<TableStore::Tx> tx;
    if (std::any_of(schema_.fields.begin(), schema_.fields.end(),
                    [](const FieldDef& f) { return f.type == FieldType::AutoInc; })) {
        tx.emplace(*file_);
    }
    for (size_t i = 0; i < schema_.fields.size(); ++i) {
        if (schema_.fields[i].type == FieldType::AutoInc) {
            // A null autoinc field takes its value from takeAutoInc, given one more than the
            // largest value in memory: with a maximum of 9 the call gets 10. An explicit value of
            // 15 still calls it with 16, so the counter moves past it.
            const int64_t maxSeen = autoIncMax(i);
            if (row[i].isNull()) {
                row[i] = Value(file_->takeAutoInc(static_cast<int>(i), maxSeen + 1));
            } else {
                file_->takeAutoInc(static_cast<int>(i), std::max(maxSeen, row[i].intValue()) + 1);
            }
        }
    }
    const int64_t rowid = file_->insert(row);
    if (tx) {
        tx->done();
    }
    // Keeps the cached maxima current, so the next autoinc needs no scan.
    for (size_t i = 0; i < autoMax_.size(); ++i) {
        if (autoMax_[i] >= 0 && row[i].isInt()) {
            autoMax_[i] = std::max(autoMax_[i], row[i].intValue());
        }
    }
    // New rows always take a fresh slot at the end; deleted slots are never reused.
    const auto slot = static_cast<uint32_t>(slots_.size());
    slots_.push_back(Slot{rowid, std::move(row), true});
    byRowid_.emplace(rowid, slot);
    ++liveCount_;
    // the searches of the key check told where the row goes in each index
    for (size_t i = 0; i < indexes_.size(); ++i) {
        // Each iterator came from checkUnique's search in the same index, so the insert needs no
        // second search.
        indexes_[i]->set().insert(places[i], slot);
    }
    bump();
    for (auto* l : std::vector<TableListener*>(listeners_)) {
        l->rowInserted(slot);
    }
    return slot;
}

void SharedTable::update(uint32_t slot, Row row) {
    ensureWritable();
    row.resize(schema_.fields.size());
    // Checked after ensureWritable, on the slot array as it then stands.
    if (slot >= slots_.size() || !slots_[slot].live) {
        throw EngineError(errc::BadState, "Record has been deleted");
    }
    checkUnique(row, slot, nullptr);
    // The store is written first, so a failing write leaves memory unchanged.
    file_->update(slots_[slot].rowid, row);
    // only the indexes whose key changes move the row (a price edited in a list indexed by part
    // number and name leaves both indexes as they are)
    std::vector<OrderedIndex*> moved;
    const Row& old = slots_[slot].values;
    for (auto& ix : indexes_) {
        for (int c : ix->columns()) {
            const auto col = static_cast<size_t>(c);
            // An index whose columns are all unchanged keeps the row where it is.
            if (!(old[col] == row[col])) {
                moved.push_back(ix.get());
                break;
            }
        }
    }
    // Erased while the old values are still in place, because the set's comparator reads the
    // slot's values and would search by the new key otherwise.
    for (OrderedIndex* ix : moved) {
        ix->set().erase(slot);
    }
    Row before = std::move(slots_[slot].values);
    slots_[slot].values = std::move(row);
    for (OrderedIndex* ix : moved) {
        ix->set().insert(slot);
    }
    bump();
    for (auto* l : std::vector<TableListener*>(listeners_)) {
        l->rowUpdated(slot, before);
    }
}

void SharedTable::checkReferences(uint32_t slot) {
    // Parents match by file stem without case; a reference naming a field this table lacks, or a
    // key of nulls only, is skipped.
    const std::string me = lowerAscii(path_.stem().string());
    for (const auto& ref : session_.references()) {
        if (lowerAscii(ref.parentTable) != me) {
            continue;
        }
        std::vector<Value> key;
        for (const auto& f : ref.parentFields) {
            const int c = schema_.fieldIndex(f);
            if (c < 0) {
                key.clear();
                break;
            }
            key.push_back(slots_[slot].values[static_cast<size_t>(c)]);
        }
        if (key.empty() ||
            std::all_of(key.begin(), key.end(), [](const Value& v) { return v.isNull(); })) {
            continue;
        }
        // The child table is looked up beside this table; the empty alias makes the name a path.
        const fs::path childFile =
            session_.resolveTable("", (path_.parent_path() / (ref.childTable)).string());
        if (!session_.backendFor(childFile).exists(childFile)) {
            continue;
        }
        // The child is held shared only for this check; the guard releases it on each exit,
        // including `continue` and a throw.
        auto child = session_.acquire(childFile, false);
        struct Release {
            Session& s;
            std::shared_ptr<SharedTable>& t;
            ~Release() { s.release(t, false); }
        } release{session_, child};
        std::vector<int> cols;
        for (const auto& f : ref.childFields) {
            const int c = child->schema().fieldIndex(f);
            if (c < 0) {
                cols.clear();
                break;
            }
            cols.push_back(c);
        }
        if (cols.empty()) {
            continue;
        }
        // Each value is coerced to the child field's type; a value that cannot be coerced becomes
        // null.
        std::vector<Value> typed;
        for (size_t i = 0; i < cols.size(); ++i) {
            const auto& fd = child->schema().fields[static_cast<size_t>(cols[i])];
            try {
                typed.push_back(coerce(key[i], fd.type, fd.size));
            } catch (const EngineError&) {
                typed.emplace_back();
            }
        }
        // One matching child row is enough to refuse the delete.
        if (child->findExact(cols, typed) != kNoSlot) {
            throw EngineError(errc::DetailRecordsExist,
                              "Master has detail records. Cannot delete or modify (" +
                                  ref.childTable + ")");
        }
    }
}

// References are checked before the store is touched. The slot stays with live cleared, so other
// slot numbers keep their meaning.
void SharedTable::remove(uint32_t slot) {
    ensureWritable();
    if (slot >= slots_.size() || !slots_[slot].live) {
        throw EngineError(errc::BadState, "Record has been deleted");
    }
    checkReferences(slot);
    file_->remove(slots_[slot].rowid);
    // Taken out of the indexes while its values are still present, which the comparator needs to
    // find it.
    indexErase(slot);
    slots_[slot].live = false;
    byRowid_.erase(slots_[slot].rowid);
    --liveCount_;
    bump();
    for (auto* l : std::vector<TableListener*>(listeners_)) {
        l->rowDeleted(slot);
    }
}

void SharedTable::clear() {
    ensureWritable();
    // Declared after ensureWritable so the raised lock lasts until the end of this method.
    WholeTable alone(*this);
    file_->removeAll();
    slots_.clear();
    byRowid_.clear();
    liveCount_ = 0;
    resetIndexes();
    bump();
    for (auto* l : std::vector<TableListener*>(listeners_)) {
        l->tableReset();
    }
}

// A name is required unless the index is primary. A name in use is refused, except that a new
// primary replaces the old one.
void SharedTable::addIndex(IndexDef def) {
    if (def.name.empty() && !def.primary) {
        throw EngineError(errc::BadState, "An index needs a name");
    }
    for (const auto& ix : schema_.indexes) {
        if (!def.name.empty() && equalsNoCase(ix.name, def.name) && !(def.primary && ix.primary)) {
            throw EngineError(errc::IndexExists, "Index already exists: " + def.name);
        }
    }
    if (def.primary) {
        def.unique = true;
    }
    // the new index must hold for the rows already there
    if (def.isUnique()) {
        // A scratch index over the live rows: in sorted order two neighbours with equal keys, such
        // as codes 5, 5, 8, prove a repeat.
        OrderedIndex check(*this, def, columnsOf(def));
        for (uint32_t s = 0; s < slots_.size(); ++s) {
            if (slots_[s].live) {
                check.set().insert(s);
            }
        }
        const auto& set = check.set();
        for (auto it = set.begin(); it != set.end(); ++it) {
            auto nx = std::next(it);
            if (nx != set.end() && set.key_comp().keyCompare(*it, *nx) == 0) {
                throw EngineError(errc::KeyViolation, "Key violation: the rows of " +
                                                          path_.filename().string() +
                                                          " repeat the key of " + def.name);
            }
        }
    }
    ensureWritable();
    WholeTable alone(*this);
    TableSchema next = schema_;
    // Replacing a primary index rewrites the whole table: the pending transaction is committed,
    // the file closed and created again with the new index first, and the rows reloaded, which
    // renumbers the slots.
    if (def.primary) {
        // a table has one primary index: a new one takes the place of the old
        auto old = std::find_if(next.indexes.begin(), next.indexes.end(),
                                [](const IndexDef& ix) { return ix.primary; });
        if (old != next.indexes.end()) {
            next.indexes.erase(old);
            std::vector<Row> rows;
            for (const auto& s : slots_) {
                if (s.live) {
                    rows.push_back(s.values);
                }
            }
            next.indexes.insert(next.indexes.begin(), def);
            if (file_->inTransaction()) {
                file_->commit();
            }
            file_.reset();
            backend_->createWithRows(path_, next, rows);
            load();
            // A group in progress gets a new transaction on the new file.
            openTransactionIfGrouped();
            for (auto* l : std::vector<TableListener*>(listeners_)) {
                l->tableReset();
            }
            return;
        }
    }
    // Any other index is added to the file and the schema read back from it; unique ones get an
    // in-memory index for the key checks.
    file_->addIndex(def);
    schema_ = file_->schema();
    if (def.isUnique()) {
        index(def);
    }
    bump();
}

void SharedTable::beginGroup() {
    // Groups nest by count; the transaction is opened lazily by openTransactionIfGrouped.
    if (groupDepth_++ == 0) {
        // the transaction opens with the first write of the stretch
    }
}

void SharedTable::endGroup() {
    // Only the outermost end commits; an end without a begin does nothing.
    if (groupDepth_ > 0 && --groupDepth_ == 0) {
        flush();
    }
}

// On a failed commit the transaction is rolled back and the rows reloaded, so the handles match
// the store, and the error is passed on.
void SharedTable::flush() {
    if (file_ && file_->inTransaction()) {
        try {
            file_->commit();
        } catch (...) {
            // the stretch did not reach the store: every handle shows what the store holds
            if (file_->inTransaction()) {
                file_->rollback();
            }
            for (auto* l : std::vector<TableListener*>(listeners_)) {
                l->tableAboutToReload();
            }
            load();
            for (auto* l : std::vector<TableListener*>(listeners_)) {
                l->tableReset();
            }
            throw;
        }
        // Taken after the commit, so this table's own writes are not later taken for another
        // program's change.
        dataVersion_ = file_->dataVersion();
    }
}

// Memory still holds the undone writes, so the rows are reloaded from the store; false when there
// was nothing to undo.
bool SharedTable::rollback() {
    if (!file_ || !file_->inTransaction()) {
        return false;
    }
    file_->rollback();
    for (auto* l : std::vector<TableListener*>(listeners_)) {
        l->tableAboutToReload();
    }
    load();
    for (auto* l : std::vector<TableListener*>(listeners_)) {
        l->tableReset();
    }
    return true;
}

// The listeners are not owned; a listener added twice is told twice, and removeListener removes
// every copy.
void SharedTable::addListener(TableListener* l) {
    listeners_.push_back(l);
}

void SharedTable::removeListener(TableListener* l) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), l), listeners_.end());
}

} // namespace store
