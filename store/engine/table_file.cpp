/*
 * Keeps one table per SQLite file: the static create paths validate a schema and build the
 * description tables and the data table inside one transaction in a ".new" file, which is then
 * renamed into place. open reads that description back into schema_ and prepares the insert,
 * update, delete and data_version statements once. Later writes reuse those statements through
 * bindRow and step, which reset and unbind them after each run. begin, commit and rollback track
 * one flag that the destructor checks before closing. fileBackend exposes these operations as a
 * StorageBackend over a folder of ".db" files, each locked through a ".lck" file beside it.
 */
#include "store/engine/table_file.h"

#include "store/engine/errors.h"
#include "store/engine/file_lock.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sqlite3.h>

namespace store {

namespace fs = std::filesystem;

// Wraps the name in double quotes and doubles any quote inside it, so a"b becomes "a""b" and can
// be used as an SQL identifier.
std::string quoteIdent(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') {
            out += '"';
        }
        out += c;
    }
    out += '"';
    return out;
}

namespace {

// Int16, Int32, AutoInc and Bool all reach the default and get INTEGER columns; dates get TEXT
// columns because bindValue writes them as ISO text.
const char* sqlType(FieldType t) {
    switch (t) {
    case FieldType::Text:
    case FieldType::Date:
        return "TEXT";
    case FieldType::Float:
        return "REAL";
    default:
        return "INTEGER";
    }
}

// Joins index field names with ';', so {"a","b"} gives "a;b" and an empty list gives an empty
// string; readSchema splits the stored text back with splitFieldList.
std::string joinFields(const std::vector<std::string>& f) {
    std::string s;
    for (const auto& x : f) {
        if (!s.empty()) {
            s += ';';
        }
        s += x;
    }
    return s;
}

// Bound in place of the values a row lacks, so a row shorter than the field list stores null in
// its trailing columns.
const Value kNull;

// Texts are bound without a copy: every statement is stepped while its row is alive, and
// every parameter is bound again before the next step.
void bindValue(sqlite3_stmt* st, int param, const Value& v, FieldType type) {
    if (v.isNull()) {
        sqlite3_bind_null(st, param);
    } else if (v.isText()) {
        sqlite3_bind_text(st, param, v.textValue().data(), static_cast<int>(v.textValue().size()),
                          SQLITE_STATIC);
    } else if (v.isFloat()) {
        sqlite3_bind_double(st, param, v.floatValue());
    } else if (type == FieldType::Date) {
        const std::string iso = Date::fromDays(v.intValue()).iso();
        sqlite3_bind_text(st, param, iso.data(), static_cast<int>(iso.size()), SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_int64(st, param, v.intValue());
    }
}

// Turns a stored column back into the Value a field of the given type holds; SQL NULL is null for
// every type.
Value columnValue(sqlite3_stmt* st, int col, FieldType type) {
    const int kind = sqlite3_column_type(st, col);
    if (kind == SQLITE_NULL) {
        return {};
    }
    switch (type) {
    case FieldType::Text: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
        const int n = sqlite3_column_bytes(st, col);
        return Value(std::string(p, static_cast<size_t>(n)));
    }
    case FieldType::Float:
        return Value(sqlite3_column_double(st, col));
    case FieldType::Date:
        // Dates are normally stored as ISO text and come back as Date values; text that does not
        // parse becomes null, and an integer date is returned as its day count.
        if (kind == SQLITE_TEXT) {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
            if (auto d = Date::fromIso(p ? p : "")) {
                return Value(*d);
            }
            return {};
        }
        return Value(sqlite3_column_int64(st, col));
    default:
        return Value(sqlite3_column_int64(st, col));
    }
}

// Any value of a plain SQL column, for defaults.
Value anyColumnValue(sqlite3_stmt* st, int col) {
    // Only integer, float and text columns give a value; NULL and blob columns both give null.
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_INTEGER:
        return Value(sqlite3_column_int64(st, col));
    case SQLITE_FLOAT:
        return Value(sqlite3_column_double(st, col));
    case SQLITE_TEXT:
        return Value(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, col))));
    default:
        return {};
    }
}

// On failure SQLite may still return a handle that must be closed; a null handle leaves no error
// message, so "out of memory" is reported instead.
sqlite3* openDb(const fs::path& file, int flags) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.string().c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw EngineError(errc::Io, "cannot open table file " + file.string() + ": " + msg);
    }
    // Waits up to 5000 ms for a lock held by another connection before a statement fails as busy.
    sqlite3_busy_timeout(db, 5000);
    sqlite3_extended_result_codes(db, 1);
    return db;
}

// sqlite3_exec can run several ';'-separated statements; its error text is copied before it is
// freed.
void execOn(sqlite3* db, const char* sql, const fs::path& file) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : "error";
        sqlite3_free(err);
        throw EngineError(errc::Io, file.string() + ": " + msg);
    }
}

// Writes _meta, _fields and _indexes before the data table; the column list is built in the same
// loop that writes the field rows, so column order equals ord order.
void writeSchema(sqlite3* db, const TableSchema& schema, const fs::path& file) {
    execOn(db,
           "CREATE TABLE _meta(key TEXT PRIMARY KEY, value);"
           "CREATE TABLE _fields(ord INTEGER PRIMARY KEY, name TEXT NOT NULL, type TEXT NOT "
           "NULL, size INTEGER NOT NULL, required INTEGER NOT NULL, defval);"
           "CREATE TABLE _indexes(ord INTEGER PRIMARY KEY, name TEXT NOT NULL, fields TEXT NOT "
           "NULL, is_primary INTEGER NOT NULL, case_insensitive INTEGER NOT NULL, is_unique "
           "INTEGER NOT NULL);",
           file);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO _meta VALUES('format','dirurar table 1'),('table',?)", -1,
                       &st, nullptr);
    sqlite3_bind_text(st, 1, schema.tableName.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_finalize(st);

    sqlite3_prepare_v2(db, "INSERT INTO _fields VALUES(?,?,?,?,?,?)", -1, &st, nullptr);
    std::string cols;
    for (size_t i = 0; i < schema.fields.size(); ++i) {
        const auto& f = schema.fields[i];
        sqlite3_bind_int64(st, 1, static_cast<int64_t>(i));
        sqlite3_bind_text(st, 2, f.name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, fieldTypeName(f.type).data(),
                          static_cast<int>(fieldTypeName(f.type).size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 4, f.size);
        sqlite3_bind_int(st, 5, f.required ? 1 : 0);
        bindValue(st, 6, f.defaultValue, f.type);
        // A failed step finalizes the statement before throwing so the handle is not leaked.
        if (sqlite3_step(st) != SQLITE_DONE) {
            sqlite3_finalize(st);
            throw EngineError(errc::Io, file.string() + ": duplicate field " + f.name);
        }
        sqlite3_reset(st);
        if (!cols.empty()) {
            cols += ", ";
        }
        cols += quoteIdent(f.name) + " " + sqlType(f.type);
    }
    sqlite3_finalize(st);

    sqlite3_prepare_v2(db, "INSERT INTO _indexes VALUES(?,?,?,?,?,?)", -1, &st, nullptr);
    for (size_t i = 0; i < schema.indexes.size(); ++i) {
        const auto& ix = schema.indexes[i];
        sqlite3_bind_int64(st, 1, static_cast<int64_t>(i));
        sqlite3_bind_text(st, 2, ix.name.c_str(), -1, SQLITE_TRANSIENT);
        const std::string fl = joinFields(ix.fields);
        sqlite3_bind_text(st, 3, fl.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 4, ix.primary ? 1 : 0);
        sqlite3_bind_int(st, 5, ix.caseInsensitive ? 1 : 0);
        sqlite3_bind_int(st, 6, ix.unique ? 1 : 0);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    // The data table is created last with columns in field order, which the positional
    // VALUES(?,...) statements rely on.
    const std::string create = "CREATE TABLE " + quoteIdent(schema.tableName) + "(" + cols + ")";
    execOn(db, create.c_str(), file);
}

// A leading '_' is refused so the data table can never share a name with _meta, _fields or
// _indexes; every index field must name an existing field.
void validateSchema(const TableSchema& schema, const fs::path& file) {
    if (schema.tableName.empty() || schema.tableName[0] == '_') {
        throw EngineError(errc::Io, file.string() + ": invalid table name");
    }
    for (const auto& ix : schema.indexes) {
        for (const auto& f : ix.fields) {
            if (schema.fieldIndex(f) < 0) {
                throw EngineError(errc::NoSuchField, file.string() + ": index " + ix.name +
                                                         " names unknown field " + f);
            }
        }
    }
}

} // namespace

// An open transaction is committed, not rolled back, when the object is destroyed; the statements
// are finalized before sqlite3_close_v2.
TableFile::~TableFile() {
    if (db_) {
        if (inTransaction_) {
            sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        }
        sqlite3_finalize(insert_);
        sqlite3_finalize(update_);
        sqlite3_finalize(delete_);
        sqlite3_finalize(dataVersion_);
        sqlite3_close_v2(db_);
    }
}

// Only create refuses an existing file; createWithRows replaces whatever is at the path.
void TableFile::create(const fs::path& file, const TableSchema& schema) {
    if (fs::exists(file)) {
        throw EngineError(errc::Io, "table " + file.string() + " already exists");
    }
    createWithRows(file, schema, {});
}

void TableFile::createWithRows(const fs::path& file, const TableSchema& schema,
                               const std::vector<Row>& rows) {
    // Validation runs before any file is touched, and a leftover ".new" file from an earlier
    // attempt is removed first.
    validateSchema(schema, file);
    fs::path tmp = file;
    tmp += ".new";
    std::error_code ec;
    fs::remove(tmp, ec);
    {
        sqlite3* db = openDb(tmp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        try {
            // The whole file is built inside one transaction, so COMMIT is the only point where
            // its content becomes complete.
            execOn(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; BEGIN", tmp);
            writeSchema(db, schema, tmp);
            if (!rows.empty()) {
                std::string sql = "INSERT INTO " + quoteIdent(schema.tableName) + " VALUES(";
                for (size_t i = 0; i < schema.fields.size(); ++i) {
                    // For three fields this builds "?,?,?".
                    sql += i ? ",?" : "?";
                }
                sql += ")";
                sqlite3_stmt* st = nullptr;
                sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
                for (const auto& r : rows) {
                    for (size_t i = 0; i < schema.fields.size(); ++i) {
                        bindValue(st, static_cast<int>(i) + 1, i < r.size() ? r[i] : kNull,
                                  schema.fields[i].type);
                    }
                    const int rc = sqlite3_step(st);
                    sqlite3_reset(st);
                    if (rc != SQLITE_DONE) {
                        sqlite3_finalize(st);
                        throw EngineError(errc::Io, tmp.string() + ": " + sqlite3_errmsg(db));
                    }
                }
                sqlite3_finalize(st);
            }
            execOn(db, "COMMIT", tmp);
        } catch (...) {
            sqlite3_close_v2(db);
            fs::remove(tmp, ec);
            throw;
        }
        sqlite3_close_v2(db);
    }
    // The rename happens after the inner scope has closed the connection; if it fails the
    // temporary file is removed, and that remove overload throws on its own error.
    fs::rename(tmp, file, ec);
    if (ec) {
        fs::remove(tmp);
        throw EngineError(errc::Io, "cannot write " + file.string() + ": " + ec.message());
    }
}

// Compares the first 16 bytes with the SQLite header string including its terminating NUL; a file
// shorter than 16 bytes gives false.
bool TableFile::isTableFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char head[16] = {};
    in.read(head, sizeof head);
    return in.gcount() == 16 && std::memcmp(head, "SQLite format 3", 16) == 0;
}

// Without SQLITE_OPEN_CREATE a missing file fails to open; if readSchema throws, the unique_ptr
// destroys the half-built object and its destructor closes the handle.
std::unique_ptr<TableFile> TableFile::open(const fs::path& file) {
    std::unique_ptr<TableFile> t(new TableFile());
    t->path_ = file;
    // a table file is used by one thread: no locking inside SQLite
    t->db_ = openDb(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
    t->exec("PRAGMA journal_mode=DELETE");
    t->exec("PRAGMA synchronous=FULL");
    t->readSchema();
    return t;
}

// Appends SQLite's most recent error message for db_ to the given context and always throws.
void TableFile::fail(const std::string& what, int code) const {
    throw EngineError(code, path_.filename().string() + ": " + what + ": " + sqlite3_errmsg(db_));
}

void TableFile::exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : "error";
        sqlite3_free(err);
        throw EngineError(errc::Io, path_.filename().string() + ": " + msg);
    }
}

// A prepare error is reported as Corrupt, because the SQL is built from the stored schema.
sqlite3_stmt* TableFile::prepare(const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        fail("cannot prepare", errc::Corrupt);
    }
    return st;
}

// The statement is reset and unbound before the result is checked, so it stays reusable even after
// a failure; SQLITE_ROW counts as success.
void TableFile::step(sqlite3_stmt* st, const char* what) {
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st); // no parameter keeps pointing at a row that goes away
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        fail(what, errc::Io);
    }
}

void TableFile::readSchema() {
    sqlite3_stmt* st = nullptr;
    // A failed prepare here means there is no _meta table, so the file is rejected as not a table
    // file.
    if (sqlite3_prepare_v2(db_, "SELECT value FROM _meta WHERE key='table'", -1, &st, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(st);
        throw EngineError(errc::Corrupt, path_.string() + " is not a table file");
    }
    if (sqlite3_step(st) == SQLITE_ROW) {
        schema_.tableName = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
    sqlite3_finalize(st);
    if (schema_.tableName.empty()) {
        throw EngineError(errc::Corrupt, path_.string() + " names no table");
    }
    // Fields are read in ord order, so field i corresponds to data column i.
    st = prepare("SELECT name, type, size, required, defval FROM _fields ORDER BY ord");
    while (sqlite3_step(st) == SQLITE_ROW) {
        FieldDef f;
        f.name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        auto type = fieldTypeFromName(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        if (!type) {
            sqlite3_finalize(st);
            throw EngineError(errc::Corrupt, path_.string() + ": unknown type of " + f.name);
        }
        f.type = *type;
        f.size = sqlite3_column_int(st, 2);
        f.required = sqlite3_column_int(st, 3) != 0;
        f.defaultValue = anyColumnValue(st, 4);
        // Date defaults are stored as ISO text and turned back into Date values; text that does
        // not parse becomes a null default.
        if (f.type == FieldType::Date && f.defaultValue.isText()) {
            auto d = Date::fromIso(f.defaultValue.textValue());
            f.defaultValue = d ? Value(*d) : Value();
        }
        schema_.fields.push_back(std::move(f));
    }
    sqlite3_finalize(st);
    st = prepare("SELECT name, fields, is_primary, case_insensitive, is_unique FROM _indexes "
                 "ORDER BY ord");
    while (sqlite3_step(st) == SQLITE_ROW) {
        IndexDef ix;
        ix.name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        ix.fields = splitFieldList(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        ix.primary = sqlite3_column_int(st, 2) != 0;
        ix.caseInsensitive = sqlite3_column_int(st, 3) != 0;
        ix.unique = sqlite3_column_int(st, 4) != 0;
        schema_.indexes.push_back(std::move(ix));
    }
    sqlite3_finalize(st);

    // Insert uses parameters 1..n in field order; update uses 1..n for the fields and n+1 for the
    // rowid, so with fields a and b it reads UPDATE "t" SET "a"=?, "b"=? WHERE rowid=?.
    const std::string t = quoteIdent(schema_.tableName);
    std::string ins = "INSERT INTO " + t + " VALUES(";
    std::string upd = "UPDATE " + t + " SET ";
    for (size_t i = 0; i < schema_.fields.size(); ++i) {
        ins += i ? ",?" : "?";
        upd += (i ? ", " : "") + quoteIdent(schema_.fields[i].name) + "=?";
    }
    ins += ")";
    upd += " WHERE rowid=?";
    insert_ = prepare(ins);
    update_ = prepare(upd);
    delete_ = prepare("DELETE FROM " + t + " WHERE rowid=?");
    dataVersion_ = prepare("PRAGMA data_version");
}

// Column 0 is the rowid and field i is column i+1; rows reach the sink one by one in rowid order
// and are moved into it.
void TableFile::loadRows(const std::function<void(int64_t, Row&&)>& sink) {
    std::string sql = "SELECT rowid";
    for (const auto& f : schema_.fields) {
        sql += ", " + quoteIdent(f.name);
    }
    sql += " FROM " + quoteIdent(schema_.tableName) + " ORDER BY rowid";
    sqlite3_stmt* st = prepare(sql);
    int rc = 0;
    const int n = static_cast<int>(schema_.fields.size());
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        Row row;
        row.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            row.push_back(columnValue(st, i + 1, schema_.fields[static_cast<size_t>(i)].type));
        }
        sink(sqlite3_column_int64(st, 0), std::move(row));
    }
    sqlite3_finalize(st);
    // The last step result tells a finished scan from a read error; the statement is finalized
    // first, so fail leaks nothing.
    if (rc != SQLITE_DONE) {
        fail("cannot read rows", errc::Corrupt);
    }
}

// Uses the largest rowid rather than a count, so deleted rows can make the hint larger; an empty
// table gives NULL, read as 0, and the result is clamped to at most 16777216.
size_t TableFile::sizeHint() {
    sqlite3_stmt* st = prepare("SELECT max(rowid) FROM " + quoteIdent(schema_.tableName));
    int64_t n = 0;
    if (sqlite3_step(st) == SQLITE_ROW) {
        n = sqlite3_column_int64(st, 0);
    }
    sqlite3_finalize(st);
    return static_cast<size_t>(std::clamp<int64_t>(n, 0, 1 << 24));
}

// Parameters start at firstParam, and missing trailing values bind kNull.
void TableFile::bindRow(sqlite3_stmt* st, const Row& row, int firstParam) {
    for (size_t i = 0; i < schema_.fields.size(); ++i) {
        bindValue(st, firstParam + static_cast<int>(i), i < row.size() ? row[i] : kNull,
                  schema_.fields[i].type);
    }
}

// The counter is kept in _meta under "autoinc.<fieldIndex>", and an absent key starts at 1. If the
// stored value is 5 and atLeast is 9, the call returns 9 and stores 10.
int64_t TableFile::takeAutoInc(int fieldIndex, int64_t atLeast) {
    const std::string key = "autoinc." + std::to_string(fieldIndex);
    sqlite3_stmt* st = prepare("SELECT value FROM _meta WHERE key=?");
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    int64_t next = 1;
    if (sqlite3_step(st) == SQLITE_ROW) {
        next = sqlite3_column_int64(st, 0);
    }
    sqlite3_finalize(st);
    next = std::max(next, atLeast);
    st = prepare("INSERT OR REPLACE INTO _meta VALUES(?, ?)");
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(st, 2, next + 1);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        fail("cannot number the record", errc::Io);
    }
    return next;
}

// sqlite3_last_insert_rowid reports the rowid of this connection's latest insert, which here is
// the row just stepped.
int64_t TableFile::insert(const Row& row) {
    bindRow(insert_, row, 1);
    step(insert_, "cannot insert");
    return sqlite3_last_insert_rowid(db_);
}

void TableFile::update(int64_t rowid, const Row& row) {
    bindRow(update_, row, 1);
    // The rowid must be bound after the row values, as parameter n+1, because step clears every
    // binding after each run.
    sqlite3_bind_int64(update_, static_cast<int>(schema_.fields.size()) + 1, rowid);
    step(update_, "cannot update");
}

void TableFile::remove(int64_t rowid) {
    sqlite3_bind_int64(delete_, 1, rowid);
    step(delete_, "cannot delete");
}

// Deletes only the data rows; the autoinc counters in _meta keep their values.
void TableFile::removeAll() {
    const std::string sql = "DELETE FROM " + quoteIdent(schema_.tableName);
    exec(sql.c_str());
}

void TableFile::addIndex(const IndexDef& ix) {
    Tx tx(*this);
    // The new ord is one past the current maximum, or 0 when there are no indexes yet.
    sqlite3_stmt* st = prepare("INSERT INTO _indexes VALUES((SELECT coalesce(max(ord),-1)+1 FROM "
                               "_indexes),?,?,?,?,?)");
    sqlite3_bind_text(st, 1, ix.name.c_str(), -1, SQLITE_TRANSIENT);
    const std::string fl = joinFields(ix.fields);
    sqlite3_bind_text(st, 2, fl.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 3, ix.primary ? 1 : 0);
    sqlite3_bind_int(st, 4, ix.caseInsensitive ? 1 : 0);
    sqlite3_bind_int(st, 5, ix.unique ? 1 : 0);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        fail("cannot add index", errc::Io);
    }
    tx.done();
    // The in-memory schema is changed only after the stored row has been written.
    schema_.indexes.push_back(ix);
}

// BEGIN IMMEDIATE takes the write lock at the start. Calls do not nest: a second begin is a no-op,
// and the first commit or rollback ends the transaction.
void TableFile::begin() {
    if (!inTransaction_) {
        exec("BEGIN IMMEDIATE");
        inTransaction_ = true;
    }
}

void TableFile::commit() {
    if (inTransaction_) {
        // The flag is cleared before COMMIT runs, so if COMMIT throws, the object no longer
        // reports an open transaction.
        inTransaction_ = false;
        exec("COMMIT");
    }
}

void TableFile::rollback() {
    if (inTransaction_) {
        inTransaction_ = false;
        exec("ROLLBACK");
    }
}

int64_t TableFile::dataVersion() {
    int64_t v = 0;
    if (sqlite3_step(dataVersion_) == SQLITE_ROW) {
        v = sqlite3_column_int64(dataVersion_, 0);
    }
    sqlite3_reset(dataVersion_);
    return v;
}

namespace {

class FileBackend : public StorageBackend {
public:
    // Tables are separate files in one folder, and a table exists exactly when its file does.
    bool isFolder() const override { return true; }
    bool exists(const fs::path& table) override { return fs::exists(table); }
    std::unique_ptr<TableStore> open(const fs::path& table) override {
        return TableFile::open(table);
    }
    void create(const fs::path& table, const TableSchema& schema) override {
        TableFile::create(table, schema);
    }
    void createWithRows(const fs::path& table, const TableSchema& schema,
                        const std::vector<Row>& rows) override {
        TableFile::createWithRows(table, schema, rows);
    }
    void remove(const fs::path& table) override {
        std::error_code ec;
        fs::remove(table, ec);
        if (ec) {
            throw EngineError(errc::Io, "cannot delete " + table.string() + ": " + ec.message());
        }
    }
    std::vector<fs::path> tables(const fs::path& place) override {
        // table files in the engine's own format and Paradox tables
        std::vector<fs::path> out;
        std::error_code ec;
        // An unreadable folder sets ec and gives an empty list rather than an error.
        for (const auto& e : fs::directory_iterator(place, ec)) {
            // The extension is compared in lower case, so ".DB" files are listed too; the result
            // is sorted to give a stable order.
            const std::string ext = lowerAscii(e.path().extension().string());
            if (e.is_regular_file(ec) && ext == ".db") {
                out.push_back(e.path());
            }
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    std::unique_ptr<TableLock> lock(const fs::path& table) override {
        // The lock file sits beside the table file, with ".lck" appended to the full table path.
        fs::path lockPath = table;
        lockPath += ".lck";
        return std::make_unique<FileLock>(lockPath);
    }
};

} // namespace

StorageBackend& fileBackend() {
    // A function-local static gives one shared backend, created on first call.
    static FileBackend backend;
    return backend;
}

} // namespace store
