/*
 * Implements the all-or-nothing replacement of a table's rows and the full read of a table.
 * `changeTableAtOnce` opens a handle of its own, copies every row's field values with `snapshot`,
 * then runs the caller's change inside a `ControlsDisabled` scope. When anything in that stretch
 * throws, `putBack` empties the table and appends the copied rows again before the error is passed
 * on. `readAllRows` reuses `snapshot` together with the field names, so an import can read its
 * source before it writes anything.
 */
#include "calc/table_replace.h"

#include <vector>

namespace calc {

namespace {

// Walks the table from its first row to eof, keeping each row's values by field position; the
// cursor is left at eof.
std::vector<std::vector<store::Value>> snapshot(store::Table& t) {
    std::vector<std::vector<store::Value>> rows;
    for (t.first(); !t.eof(); t.next()) {
        std::vector<store::Value> r;
        r.reserve(static_cast<size_t>(t.fieldCount()));
        for (int i = 0; i < t.fieldCount(); ++i) {
            r.push_back(t.field(i).value());
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

// A pending append or edit left by the failed change is cancelled first, so it is never posted.
// Each saved row is then appended with its values written back by field position.
void putBack(store::Table& t, const std::vector<std::vector<store::Value>>& rows) {
    if (t.state() != store::DataSetState::Browse) {
        t.cancel();
    }
    t.emptyTable();
    for (const auto& r : rows) {
        t.append();
        for (int i = 0; i < t.fieldCount(); ++i) {
            t.field(i).setValue(r[static_cast<size_t>(i)]);
        }
        t.post();
    }
}

} // namespace

void changeTableAtOnce(store::Session& session, const std::string& alias, const std::string& table,
                       bool emptyFirst, const std::function<void(store::Table& target)>& change) {
    store::Table t(session, table);
    t.setAlias(alias);
    t.setTableName(table);
    t.open();
    // Closes the handle on every way out, including a throwing change; an error from close is
    // swallowed so it cannot replace the error being passed on.
    struct Close {
        store::Table& t;
        ~Close() {
            try {
                t.close();
            } catch (...) {
            }
        }
    } closing{t};
    // Taken before the table is emptied, so a failure can bring back the original rows.
    const auto before = snapshot(t);
    // one transaction of the table file: committed when the refresh resumes
    store::ControlsDisabled grouped(t);
    try {
        if (emptyFirst) {
            t.emptyTable();
        }
        change(t);
        // The change may leave its last row unposted. Posting it inside the try means a failing
        // post also restores the table.
        if (t.state() != store::DataSetState::Browse) {
            t.post();
        }
    } catch (...) {
        putBack(t, before);
        throw;
    }
}

int SourceRows::column(std::string_view name) const {
    for (size_t i = 0; i < fields.size(); ++i) {
        if (store::equalsNoCase(fields[i], name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

SourceRows readAllRows(store::Session& session, const std::string& alias,
                       const std::string& table) {
    store::Table t(session, table);
    t.setAlias(alias);
    t.setTableName(table);
    t.open();
    SourceRows out;
    out.fields = t.fieldNames();
    out.rows = snapshot(t);
    t.close();
    return out;
}

} // namespace calc
