// A booking over whole lists: every write to the tables it covers goes into one transaction
// per table, and each changed or added record is noted with what it held before, so that a
// booking that fails part of the way leaves every record as it was.
#pragma once

#include "store/engine/table.h"

#include <memory>
#include <string>
#include <vector>

namespace stock {

class Booking {
public:
    // The tables the booking writes to; their refresh stays suspended (their writes grouped)
    // until the booking is committed or undone. Each must be open.
    explicit Booking(std::vector<store::Table*> tables);
    // A booking neither committed nor undone is undone.
    ~Booking();
    Booking(const Booking&) = delete;
    Booking& operator=(const Booking&) = delete;

    // Sets an integer field of the current record of `t` and posts it, noting the old value
    // first. Nothing is written when the value is already there.
    void setInteger(store::Table& t, const std::string& field, int64_t value);
    // Appends a record with these text and integer values and posts it; it is removed again
    // when the booking is undone. The new record is the current one.
    void append(store::Table& t, const std::vector<std::pair<std::string, store::Value>>& values);

    // Deletes the current record of `t`; it comes back when the booking is undone.
    void remove(store::Table& t);

    // The writes stay; the grouped transactions are committed.
    void commit();
    // Every noted record gets its old values back (added records are removed), newest first.
    // Returns false when some record could not be restored (`error` says why).
    bool undo(std::string* error = nullptr);

    int changes() const { return static_cast<int>(journal_.size()); }

private:
    struct Entry {
        store::Table* table;
        store::Bookmark record;
        enum Kind { Changed, Added, Removed } kind;
        store::Row before; // the whole record as it was (empty for an added one)
    };
    void resume();

    std::vector<store::Table*> tables_;
    std::vector<Entry> journal_;
    bool open_ = true;
};

// The stock figure of a number: a 32-bit count. Throws std::range_error naming the part when
// the result of a booking would not fit.
int32_t stockCount(int64_t value, const std::string& bsnr);

} // namespace stock
