/*
 * Runs one reading SQL statement of a Query against a private in-memory SQLite database and turns
 * its whole result into a SharedTable of rows held in memory. Before the statement is prepared,
 * each word of its text that names an existing table of the alias is made reachable under that
 * name. A table file is attached read-only and shown through a temporary view, while a Paradox
 * table or a server table is copied row by row into a temporary table. The field descriptions
 * gathered on the way give the result's columns their types; a column without one takes the kind
 * of its first non-null value. The alias and the text can be changed only while the query is
 * closed.
 */
#include "store/engine/query.h"

#include "store/engine/collate.h"
#include "store/engine/paradox.h"
#include "store/engine/pg_backend.h"
#include "store/engine/session.h"
#include "store/engine/shared_table.h"
#include "store/engine/table_file.h"
#include "store/format/format.h"

#include <cctype>
#include <functional>
#include <set>
#include <sqlite3.h>

namespace store {

namespace fs = std::filesystem;

Query::Query(Session& session, std::string name) : DataSet(session, std::move(name)) {}

// close may throw, and a destructor must not let an exception escape, so any failure is swallowed
// here.
Query::~Query() {
    try {
        close();
    } catch (...) {
        // nothing to release that could fail
    }
}

void Query::setAlias(std::string alias) {
    if (active()) {
        throw EngineError(errc::BadState, name_ + ": Cannot change the alias of an open query");
    }
    alias_ = std::move(alias);
}

void Query::setSql(std::string sql) {
    if (active()) {
        throw EngineError(errc::BadState, name_ + ": Cannot change the text of an open query");
    }
    sql_ = std::move(sql);
}

// Parameters are keyed without a leading colon and in lower ASCII case, so ':Year', 'year' and
// 'YEAR' set the same entry, which openStore looks up the same way; a later call replaces the
// earlier value, and unlike the alias and the text this may be done while the query is open.
void Query::setParam(const std::string& name, const Value& value) {
    std::string key = name;
    if (!key.empty() && key[0] == ':') {
        key.erase(0, 1);
    }
    params_[lowerAscii(key)] = value;
}

namespace {

// Owns the in-memory connection for the length of openStore and closes it on every way out, a
// throw included.
struct Db {
    sqlite3* db = nullptr;
    ~Db() { sqlite3_close_v2(db); }
};

// Finalizes its statement on scope exit; sqlite3_finalize accepts a null pointer, so a failed
// prepare needs no extra care.
struct Stmt {
    sqlite3_stmt* st = nullptr;
    ~Stmt() { sqlite3_finalize(st); }
};

// LIKE that ignores case for Hungarian letters too, with % and _.
bool likeMatch(std::string_view pat, std::string_view text) {
    // work on code points
    auto decode = [](std::string_view s) {
        // Decodes UTF-8 by hand: the lead byte gives the length (4, 3 or 2) and its payload bits,
        // and each continuation byte adds six more bits; a sequence that would run past the end is
        // taken as one byte. Example: 'é' (C3 A9) gives length 2 and (0x03 << 6) | 0x29 = 0xE9.
        std::u32string out;
        for (size_t i = 0; i < s.size();) {
            const auto c = static_cast<unsigned char>(s[i]);
            char32_t cp = c;
            size_t len = 1;
            if (c >= 0xF0 && i + 3 < s.size() + 0) {
                len = 4;
                cp = c & 0x07;
            } else if (c >= 0xE0) {
                len = 3;
                cp = c & 0x0F;
            } else if (c >= 0xC0) {
                len = 2;
                cp = c & 0x1F;
            }
            if (i + len > s.size()) {
                len = 1;
                cp = c;
            } else {
                for (size_t k = 1; k < len; ++k) {
                    cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
                }
            }
            out += cp;
            i += len;
        }
        return out;
    };
    // Both sides are upper-cased by the Hungarian rules before decoding, which is what makes the
    // match ignore case.
    const std::u32string p = decode(fmt::upperHu(pat));
    const std::u32string t = decode(fmt::upperHu(text));
    // iterative wildcard match with backtracking on the last %
    size_t pi = 0;
    size_t ti = 0;
    size_t star = std::u32string::npos;
    size_t mark = 0;
    while (ti < t.size()) {
        if (pi < p.size() && (p[pi] == U'_' || p[pi] == t[ti])) {
            ++pi;
            ++ti;
        } else if (pi < p.size() && p[pi] == U'%') {
            star = pi++;
            mark = ti;
        } else if (star != std::u32string::npos) {
            pi = star + 1;
            ti = ++mark;
        } else {
            return false;
        }
    }
    // With the text used up, trailing % signs match the empty rest; anything else left in the
    // pattern means no match, so 'AB%' matches 'AB' but 'AB_' does not.
    while (pi < p.size() && p[pi] == U'%') {
        ++pi;
    }
    return pi == p.size();
}

// SQLite calls like(pattern, text) for 'text LIKE pattern', so argv[0] is the pattern. A null on
// either side yields NULL, as SQL's LIKE does.
void likeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const auto* pat = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const auto* txt = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    if (!pat || !txt || argc > 2) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int(ctx, likeMatch(pat, txt) ? 1 : 0);
}

// SQLite hands over the byte lengths and the strings are not null-terminated, hence the sized
// views. The user-data pointer is only tested for null: HU_CI is registered with a non-null
// pointer and passes true as collate's last argument, HU passes false.
int huCollation(void* ci, int la, const void* a, int lb, const void* b) {
    return collate(std::string_view(static_cast<const char*>(a), static_cast<size_t>(la)),
                   std::string_view(static_cast<const char*>(b), static_cast<size_t>(lb)),
                   ci != nullptr);
}

// Collects every word of the SQL text that could name a table, keywords and column names included,
// without parsing. Single-quoted literals are skipped, with '' read as a quote inside them. A
// double-quoted name is taken between its quotes as written, and a bare word is a letter or
// underscore followed by letters, digits and underscores. An unclosed double quote ends the scan.
// Example: SELECT "Név" FROM orders WHERE x='it''s' gives SELECT, Név, FROM, orders, WHERE and x.
std::vector<std::string> identifiers(const std::string& sql) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        if (c == '\'') { // string literal
            ++i;
            while (i < sql.size() &&
                   !(sql[i] == '\'' && (i + 1 >= sql.size() || sql[i + 1] != '\''))) {
                i += sql[i] == '\'' ? 2 : 1;
            }
            ++i;
        } else if (c == '"') {
            const size_t e = sql.find('"', i + 1);
            if (e == std::string::npos) {
                break;
            }
            out.push_back(sql.substr(i + 1, e - i - 1));
            i = e + 1;
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            size_t e = i;
            while (e < sql.size() &&
                   (std::isalnum(static_cast<unsigned char>(sql[e])) || sql[e] == '_')) {
                ++e;
            }
            out.push_back(sql.substr(i, e - i));
            i = e;
        } else {
            ++i;
        }
    }
    return out;
}

// Binds a value to a statement's parameter `p`: null, text or number; a date (kept as its
// day number) as ISO text when `asDate`.
void bindValue(sqlite3_stmt* st, int p, const Value& v, bool asDate) {
    if (v.isNull()) {
        sqlite3_bind_null(st, p);
    } else if (v.isText()) {
        // SQLITE_TRANSIENT makes SQLite copy the text, which is needed here because the string it
        // points to is a temporary.
        sqlite3_bind_text(st, p, v.textValue().c_str(), -1, SQLITE_TRANSIENT);
    } else if (v.isFloat()) {
        sqlite3_bind_double(st, p, v.floatValue());
    } else if (asDate) {
        const std::string iso = Date::fromDays(v.intValue()).iso();
        sqlite3_bind_text(st, p, iso.c_str(), -1, SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_int64(st, p, v.intValue());
    }
}

// SQLITE_DONE and SQLITE_ROW are success codes of sqlite3_step, so one check serves prepare, exec
// and step; any other code becomes an EngineError that carries SQLite's message.
void check(int rc, sqlite3* db, const std::string& what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        throw EngineError(errc::Sql, what + ": " + sqlite3_errmsg(db));
    }
}

// Fills the temporary table `name` with rows handed to `put` by `rows`: a table read whole
// (a Paradox table, a table on a database server). `typed` gives the columns the types of the
// table files' columns, so that values compare as they do there.
void copyIntoTemp(sqlite3* db, const std::string& name, const std::vector<FieldDef>& fields,
                  bool typed,
                  const std::function<void(const std::function<void(const Row&)>&)>& rows) {
    // With typed set, Float becomes REAL, Text and Date become TEXT, and every other type becomes
    // INTEGER; without it the columns have no declared type, so each value keeps the kind it was
    // bound with.
    std::string cols;
    for (const auto& f : fields) {
        cols += (cols.empty() ? "" : ",") + quoteIdent(f.name);
        if (typed) {
            cols += f.type == FieldType::Float
                        ? " REAL"
                        : (f.type == FieldType::Text || f.type == FieldType::Date ? " TEXT"
                                                                                  : " INTEGER");
        }
    }
    // A temporary table belongs to this connection alone and goes away when the in-memory database
    // is closed.
    const std::string create = "CREATE TEMP TABLE " + quoteIdent(name) + "(" + cols + ")";
    check(sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr), db, "copy");
    // One ? per field, so three fields give VALUES(?,?,?); the single prepared statement is
    // stepped and reset for every row.
    std::string ins = "INSERT INTO temp." + quoteIdent(name) + " VALUES(";
    for (size_t i = 0; i < fields.size(); ++i) {
        ins += i ? ",?" : "?";
    }
    ins += ")";
    Stmt st;
    check(sqlite3_prepare_v2(db, ins.c_str(), -1, &st.st, nullptr), db, "copy");
    rows([&](const Row& r) {
        for (size_t i = 0; i < fields.size(); ++i) {
            // A row shorter than the field list is padded with nulls, and values beyond the field
            // list are not bound.
            bindValue(st.st, static_cast<int>(i) + 1, i < r.size() ? r[i] : Value(),
                      fields[i].type == FieldType::Date);
        }
        check(sqlite3_step(st.st), db, "copy");
        sqlite3_reset(st.st);
    });
}

} // namespace

// Builds the query's result in full: it sets up the connection, makes each table named in the text
// reachable, runs the statement and reads every row into memory. It throws EngineError for an
// empty text, an SQL error, a writing statement, more than one statement, or a parameter without a
// value.
std::shared_ptr<SharedTable> Query::openStore() {
    if (sql_.empty()) {
        throw EngineError(errc::Sql, name_ + ": no SQL statement");
    }
    const fs::path folder = session_.aliasPath(alias_);
    session_.flushAll(); // grouped writes still pending become visible to the statement

    Db db;
    // The database lives only in memory, so nothing of it outlives the call.
    if (sqlite3_open_v2(":memory:", &db.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr) !=
        SQLITE_OK) {
        throw EngineError(errc::Sql, "cannot start a query");
    }
    // At most ten databases can be attached, which bounds the number of table files one statement
    // can read; an eleventh ATTACH fails and ends the query with 'cannot read table'.
    sqlite3_limit(db.db, SQLITE_LIMIT_ATTACHED, 10);
    // Registering like with two arguments replaces SQLite's own, so every LIKE in the statement
    // goes through likeMatch.
    sqlite3_create_function(db.db, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                            likeFunction, nullptr, nullptr);
    // The statement can then use COLLATE HU and COLLATE HU_CI; the pointer 1 only marks the second
    // one as non-null for huCollation.
    sqlite3_create_collation(db.db, "HU", SQLITE_UTF8, nullptr, huCollation);
    sqlite3_create_collation(db.db, "HU_CI", SQLITE_UTF8, reinterpret_cast<void*>(1), huCollation);

    // field descriptions of the attached tables, for the result's field types
    std::map<std::string, std::map<std::string, FieldDef>> described; // schema -> field -> def
    // Each identifier is handled once, compared in lower case, so a table named twice, or in two
    // cases, is attached or copied only once.
    std::set<std::string> done;
    int attached = 0;
    // Every word is tried as a table name; a word with no table behind it, such as a keyword or a
    // column, is passed over.
    for (const auto& ident : identifiers(sql_)) {
        const std::string key = lowerAscii(ident);
        if (done.count(key)) {
            continue;
        }
        done.insert(key);
        fs::path file = session_.resolveTable(alias_, ident);
        // A server alias resolves to a location text instead of a file, so its table is read
        // through the session like any open table and copied into a temporary table.
        if (isServerLocation(file.string())) {
            // a table on a database server: its rows as the engine holds them
            if (!session_.backendFor(file).exists(file)) {
                continue;
            }
            // The table is held shared for the copy, and the Release guard gives the hold back on
            // every way out of this block, a throw from copyIntoTemp included.
            auto table = session_.acquire(file, false);
            struct Release {
                Session& s;
                std::shared_ptr<SharedTable>& t;
                ~Release() { s.release(t, false); }
            } release{session_, table};
            // The copy lives in schema temp, which is the database name SQLite reports for its
            // columns, so its field descriptions are filed under temp.
            auto& defs = described["temp"];
            for (const auto& f : table->schema().fields) {
                defs[lowerAscii(f.name)] = f;
            }
            copyIntoTemp(db.db, ident, table->schema().fields, true,
                         [&](const std::function<void(const Row&)>& put) {
                             // Only live slots are copied; the slots of deleted rows are skipped.
                             for (uint32_t slot = 0; slot < table->slotCount(); ++slot) {
                                 if (table->live(slot)) {
                                     put(table->row(slot));
                                 }
                             }
                         });
            continue;
        }
        std::error_code ec;
        // A name with no regular file behind it is not treated as a table of the alias.
        if (!fs::is_regular_file(file, ec)) {
            continue;
        }
        // Schemas are named t1, t2 and so on. The counter goes up for each existing file met, even
        // one that is later copied or skipped, so the numbers may have gaps.
        const std::string schemaName = "t" + std::to_string(++attached);
        std::map<std::string, FieldDef> defs;
        if (TableFile::isTableFile(file)) {
            // The table file is opened only to read its field descriptions and inner table name,
            // and it is closed again before SQLite attaches it.
            auto tf = TableFile::open(file);
            const std::string inner = tf->schema().tableName;
            for (const auto& f : tf->schema().fields) {
                defs[lowerAscii(f.name)] = f;
            }
            tf.reset();
            Stmt at;
            // The file name and the schema name go in as bound parameters, so a path with quotes
            // needs no escaping; because the connection was opened with SQLITE_OPEN_URI,
            // 'file:...?mode=ro' opens the file read-only.
            check(sqlite3_prepare_v2(db.db, "ATTACH ? AS ?", -1, &at.st, nullptr), db.db, "attach");
            const std::string uri = "file:" + file.string() + "?mode=ro";
            sqlite3_bind_text(at.st, 1, uri.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(at.st, 2, schemaName.c_str(), -1, SQLITE_TRANSIENT);
            check(sqlite3_step(at.st), db.db, "cannot read table " + ident);
            // The view gives the table the name used in the statement. SQLite reports a view's
            // columns by their origin table, which is why the descriptions are filed under the
            // schema name t1, t2 and so on.
            const std::string view = "CREATE TEMP VIEW " + quoteIdent(ident) +
                                     " AS SELECT * FROM " + schemaName + "." + quoteIdent(inner);
            check(sqlite3_exec(db.db, view.c_str(), nullptr, nullptr, nullptr), db.db, "view");
        } else if (paradox::looksLikeParadox(file)) {
            // A Paradox table is read whole into memory and copied untyped, so each value keeps
            // the kind it was bound with; dates still go in as ISO text.
            paradox::Table px = paradox::read(file);
            for (const auto& f : px.fields) {
                defs[lowerAscii(f.name)] = f;
            }
            copyIntoTemp(db.db, ident, px.fields, false,
                         [&](const std::function<void(const Row&)>& put) {
                             for (const auto& r : px.rows) {
                                 put(r);
                             }
                         });
            // insert keeps an entry that already exists, so a field name already described under
            // temp keeps its earlier description.
            described["temp"].insert(defs.begin(), defs.end());
            continue;
        } else {
            continue;
        }
        described[schemaName] = std::move(defs);
    }

    Stmt st;
    const char* tail = nullptr;
    // tail points just past the first statement; only whitespace and semicolons may follow it.
    if (sqlite3_prepare_v2(db.db, sql_.c_str(), -1, &st.st, &tail) != SQLITE_OK) {
        throw EngineError(errc::Sql, name_ + ": " + sqlite3_errmsg(db.db));
    }
    // A text holding only whitespace or comments prepares to a null statement and is refused here
    // too; sqlite3_stmt_readonly refuses statements that write.
    if (!st.st || !sqlite3_stmt_readonly(st.st)) {
        throw EngineError(errc::Sql, name_ + ": only reading statements are allowed");
    }
    for (; tail && *tail; ++tail) {
        if (!std::isspace(static_cast<unsigned char>(*tail)) && *tail != ';') {
            throw EngineError(errc::Sql, name_ + ": one statement at a time");
        }
    }
    // Parameters are matched by name without their first character (the : of :name, for instance)
    // and in lower case, as setParam stores them. A bare ? has no name and looks up the empty key.
    const int nparams = sqlite3_bind_parameter_count(st.st);
    for (int p = 1; p <= nparams; ++p) {
        const char* pname = sqlite3_bind_parameter_name(st.st, p);
        std::string key = pname ? pname + 1 : "";
        auto it = params_.find(lowerAscii(key));
        if (it == params_.end()) {
            throw EngineError(errc::Sql, name_ + ": no value for parameter " +
                                             std::string(pname ? pname : "?"));
        }
        bindValue(st.st, p, it->second, false);
    }

    // Each field starts as Text of size 255. A column traced back to a described table column
    // takes that field's type and size, with AutoInc turned into Int32.
    const int ncol = sqlite3_column_count(st.st);
    TableSchema schema;
    schema.tableName = name_.empty() ? "query" : name_;
    // typed[c] marks a column whose type is settled; a column that is not settled takes the kind
    // of its first non-null value while the rows are read.
    std::vector<bool> typed(static_cast<size_t>(ncol), false);
    for (int c = 0; c < ncol; ++c) {
        FieldDef f;
        f.name = sqlite3_column_name(st.st, c);
        f.type = FieldType::Text;
        f.size = 255;
        // SQLite reports these two only for a column taken straight from a table column; for an
        // expression both are null and the field stays Text.
        const char* dbName = sqlite3_column_database_name(st.st, c);
        const char* origin = sqlite3_column_origin_name(st.st, c);
        if (dbName && origin) {
            auto s = described.find(dbName);
            if (s != described.end()) {
                auto d = s->second.find(lowerAscii(origin));
                if (d != s->second.end()) {
                    f.type =
                        d->second.type == FieldType::AutoInc ? FieldType::Int32 : d->second.type;
                    f.size = d->second.size;
                    typed[static_cast<size_t>(c)] = true;
                }
            }
        }
        // a name used twice gets a number, so that every field can be reached by name
        std::string base = f.name;
        // Example: two columns named id become id and id_1, and a third becomes id_2.
        for (int k = 1; schema.fieldIndex(f.name) >= 0; ++k) {
            f.name = base + "_" + std::to_string(k);
        }
        schema.fields.push_back(f);
    }
    std::vector<Row> rows;
    int rc = 0;
    while ((rc = sqlite3_step(st.st)) == SQLITE_ROW) {
        Row r;
        r.reserve(static_cast<size_t>(ncol));
        for (int c = 0; c < ncol; ++c) {
            auto& fd = schema.fields[static_cast<size_t>(c)];
            switch (sqlite3_column_type(st.st, c)) {
            case SQLITE_NULL:
                r.emplace_back();
                break;
            // An integer settles an open column as Int32. In a Float column it is stored as a
            // double, and in a Text column as its decimal text, so 42 becomes "42".
            case SQLITE_INTEGER:
                if (!typed[static_cast<size_t>(c)]) {
                    fd.type = FieldType::Int32;
                    fd.size = 0;
                    typed[static_cast<size_t>(c)] = true;
                }
                if (fd.type == FieldType::Float) {
                    r.emplace_back(static_cast<double>(sqlite3_column_int64(st.st, c)));
                } else if (fd.type == FieldType::Text) {
                    r.emplace_back(std::to_string(sqlite3_column_int64(st.st, c)));
                } else {
                    r.emplace_back(sqlite3_column_int64(st.st, c));
                }
                break;
            case SQLITE_FLOAT:
                // A float settles an open column, or turns an integer column, into Float; the
                // value itself always goes in as a double.
                if (!typed[static_cast<size_t>(c)] || isIntegerType(fd.type)) {
                    fd.type = FieldType::Float;
                    fd.size = 0;
                    typed[static_cast<size_t>(c)] = true;
                }
                r.emplace_back(sqlite3_column_double(st.st, c));
                break;
            // Text and blobs: a Date column parses ISO text back into a date, and text that is not
            // a valid date gives null. Any other column is settled as it stands, so an open column
            // that meets text first stays Text.
            default: {
                std::string text(reinterpret_cast<const char*>(sqlite3_column_text(st.st, c)),
                                 static_cast<size_t>(sqlite3_column_bytes(st.st, c)));
                if (fd.type == FieldType::Date) {
                    auto d = Date::fromIso(text);
                    r.push_back(d ? Value(*d) : Value());
                } else {
                    typed[static_cast<size_t>(c)] = true;
                    r.emplace_back(std::move(text));
                }
            }
            }
        }
        rows.push_back(std::move(r));
    }
    if (rc != SQLITE_DONE) {
        throw EngineError(errc::Sql, name_ + ": " + sqlite3_errmsg(db.db));
    }
    // a column whose kind changed while reading: bring the values of earlier rows along
    for (auto& r : rows) {
        for (size_t c = 0; c < schema.fields.size(); ++c) {
            const auto& fd = schema.fields[c];
            if (fd.type == FieldType::Float && r[c].isInt()) {
                r[c] = Value(static_cast<double>(r[c].intValue()));
            }
        }
    }
    // The SharedTable is built from the rows in memory, not from a file, so the result is a
    // snapshot taken at this call.
    return std::make_shared<SharedTable>(session_, std::move(schema), std::move(rows));
}

} // namespace store
