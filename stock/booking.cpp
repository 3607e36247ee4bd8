/*
 * Keeps an undo journal for writes to a fixed set of tables. The constructor suspends the controls
 * of every table. Each write method notes what the record held, or the row id of an added record,
 * and then does the write through the Table. commit or undo ends the booking once: `open_` turns
 * false, and `resume` enables the controls again. undo goes through the journal newest first and
 * writes straight into each table's SharedTable store. The destructor undoes a booking still open,
 * so one left by an exception is rolled back.
 */
#include "stock/booking.h"

#include "store/engine/shared_table.h"

#include <exception>
#include <limits>
#include <stdexcept>

namespace stock {

Booking::Booking(std::vector<store::Table*> tables) : tables_(std::move(tables)) {
    for (store::Table* t : tables_) {
        t->disableControls();
    }
}

Booking::~Booking() {
    if (open_) {
        undo();
    }
}

// When the field already holds the value, no journal entry is made and nothing is written. A null
// field is always written, even with 0.
void Booking::setInteger(store::Table& t, const std::string& field, int64_t value) {
    store::Field& f = t.fieldByName(field);
    if (!f.isNull() && f.asInteger() == value) {
        return;
    }
    // A bookmark of 0 means there is no current record. It is checked before anything is
    // journaled, so a failed call leaves no entry behind.
    const store::Bookmark record = t.bookmark();
    if (record == 0) {
        throw store::EngineError(store::errc::EmptyDataSet, t.name() + ": no current record");
    }
    store::SharedTable* s = t.store();
    // The whole row is taken from the store by its row id before the edit starts, so undo can put
    // back every field and not only this one.
    journal_.push_back(Entry{&t, record, Entry::Changed, s->row(s->slotOfRowid(record))});
    t.edit();
    f.setAsInteger(value);
    t.post();
}

void Booking::append(store::Table& t,
                     const std::vector<std::pair<std::string, store::Value>>& values) {
    store::SharedTable* s = t.store();
    // The slot count before the append is the slot number the catch below looks at, to find a row
    // the store took before the post failed.
    const size_t slots = s->slotCount();
    try {
        t.append();
        for (const auto& [field, value] : values) {
            t.fieldByName(field).setValue(value);
        }
        t.post();
    } catch (...) {
        // a record written before the failure (an event after the write failed) is noted too
        if (s->slotCount() > slots && s->live(static_cast<uint32_t>(slots))) {
            journal_.push_back(Entry{&t, s->rowid(static_cast<uint32_t>(slots)), Entry::Added, {}});
        }
        throw;
    }
    // After a successful post the table's bookmark is the new record's row id, which undo looks up
    // to remove it.
    journal_.push_back(Entry{&t, t.bookmark(), Entry::Added, {}});
}

void Booking::remove(store::Table& t) {
    if (t.bookmark() == 0) {
        throw store::EngineError(store::errc::EmptyDataSet, t.name() + ": no current record");
    }
    store::SharedTable* s = t.store();
    const uint32_t slot = s->slotOfRowid(t.bookmark());
    // The record stays 0 for a removed entry: undo inserts the saved row again and never looks it
    // up by its old id.
    Entry e{&t, 0, Entry::Removed, s->row(slot)};
    try {
        t.deleteRecord();
    } catch (...) {
        if (!s->live(slot)) {
            journal_.push_back(std::move(e)); // gone before an event after it failed
        }
        throw;
    }
    // noted once gone: its row id may be given to a record added later
    journal_.push_back(std::move(e));
}

// Keeps the writes and only resumes the tables. A second call, or a call after undo, does nothing.
void Booking::commit() {
    if (open_) {
        open_ = false;
        resume();
    }
}

bool Booking::undo(std::string* error) {
    // A booking already committed or undone reports success and changes nothing.
    if (!open_) {
        return true;
    }
    open_ = false;
    bool restored = true;
    auto note = [&](const std::string& what) {
        restored = false;
        if (error && error->empty()) {
            *error = what;
        }
    };
    // Any table still editing or inserting is cancelled first, so the store writes below do not
    // meet a half-written record.
    for (store::Table* t : tables_) {
        try {
            if (t->active() && t->state() != store::DataSetState::Browse) {
                t->cancel();
            }
        } catch (const std::exception& e) {
            note(e.what());
        }
    }
    // straight into the tables: the old values come back as they were, without the rules
    // that a new edit would run
    for (auto it = journal_.rbegin(); it != journal_.rend(); ++it) {
        try {
            store::SharedTable* s = it->table->store();
            if (!s) {
                note("the table was closed");
                continue;
            }
            const uint32_t slot =
                it->kind == Entry::Removed ? store::kNoSlot : s->slotOfRowid(it->record);
            const bool live = slot != store::kNoSlot && s->live(slot);
            switch (it->kind) {
            // An added record that is already gone counts as restored. A changed record that is
            // gone cannot get its values back and is noted.
            case Entry::Added:
                if (live) {
                    s->remove(slot);
                }
                break;
            case Entry::Changed:
                if (live) {
                    s->update(slot, it->before);
                } else {
                    note("a changed record is gone");
                }
                break;
            case Entry::Removed:
                s->insert(it->before);
                break;
            }
        } catch (const std::exception& e) {
            note(e.what());
        }
    }
    // The journal is emptied even when some entries failed. Because `open_` is false, a later undo
    // returns true.
    journal_.clear();
    try {
        resume();
    } catch (const std::exception& e) {
        note(e.what());
    }
    return restored;
}

// Every table's controls are enabled, and only then is the first error thrown again.
void Booking::resume() {
    // every table resumes, also when the commit of another one failed
    std::exception_ptr failed;
    for (store::Table* t : tables_) {
        try {
            t->enableControls();
        } catch (...) {
            if (!failed) {
                failed = std::current_exception();
            }
        }
    }
    if (failed) {
        std::rethrow_exception(failed);
    }
}

// Example: 3 000 000 000 is above the 32-bit maximum of 2 147 483 647 and throws; 2 147 483 647
// itself passes.
int32_t stockCount(int64_t value, const std::string& bsnr) {
    if (value > std::numeric_limits<int32_t>::max() ||
        value < std::numeric_limits<int32_t>::min()) {
        throw std::range_error("A(z) " + bsnr + " darabszáma túl nagy lenne (" +
                               std::to_string(value) + ").");
    }
    return static_cast<int32_t>(value);
}

} // namespace stock
