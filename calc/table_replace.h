// Replacing the rows of a master table as one change: the imports of the master data and of the
// profile data sheets either take the table over whole or leave it exactly as it was. The rows
// before the change are kept aside; when the new rows cannot all be written (a duplicate key, an
// empty required field, a write that fails) the table gets them back, and the whole stretch is
// one transaction of the table file.
#pragma once

#include "store/engine/session.h"
#include "store/engine/table.h"

#include <functional>
#include <string>

namespace calc {

// Runs `change` on a handle of its own on the table (`alias`, `table`), after emptying the table
// when `emptyFirst`. When `change` throws, the table's rows are put back as they were before and
// the error is passed on. The table must have no automatically numbered field.
void changeTableAtOnce(store::Session& session, const std::string& alias, const std::string& table,
                       bool emptyFirst, const std::function<void(store::Table& target)>& change);

// Every row of a table, in its primary order, for an import to read before it changes anything.
// Throws when the table cannot be opened.
struct SourceRows {
    std::vector<std::string> fields; // the table's field names, in their stored order
    std::vector<std::vector<store::Value>> rows;
    // the position of a field (without regard to case); -1 when the table has none
    int column(std::string_view name) const;
};
SourceRows readAllRows(store::Session& session, const std::string& alias, const std::string& table);

} // namespace calc
