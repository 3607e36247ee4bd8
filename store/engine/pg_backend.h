// The tables of an alias kept on a PostgreSQL server: the alias names the server, the database
// and a schema ("postgresql://host/db?schema=name"; the password comes from the user's
// ~/.pgpass or the environment, never from the installation). Each table is a SQL table of the
// schema under its name in lower case, one column per field under the field's name, plus the
// row number "_rowid"; the table's description (fields, indexes), its change counter and its
// autoinc counters are kept in the schema's tables "_tables", "_fields", "_indexes" and
// "_autoinc". A table is held shared or exclusive by a session-level advisory lock, which the
// server releases when the holder's connection ends, however the program ends.
#pragma once

#include "store/engine/backend.h"

#include <memory>
#include <string>

namespace store {

// True for an alias value naming a server instead of a folder.
bool isServerLocation(std::string_view text);

// The back end of one server location ("postgresql://...?schema=name"). The connection is
// made at the first use; a server that cannot be reached is an EngineError with the server's
// own message.
std::unique_ptr<StorageBackend> makePgBackend(const std::string& location);

} // namespace store
