#include "store/engine/pg_backend.h"

#include "store/engine/errors.h"
#include "store/engine/table_file.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <libpq-fe.h>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

namespace store {

namespace fs = std::filesystem;

bool isServerLocation(std::string_view text) {
    auto starts = [&](std::string_view p) {
        return text.size() >= p.size() && equalsNoCase(text.substr(0, p.size()), p);
    };
    return starts("postgresql:") || starts("postgres:");
}

namespace {

using Param = std::optional<std::string>;

// The connection string without the schema parameter, and the schema.
struct Location {
    std::string conninfo;
    std::string schema;
};

Location parseLocation(const std::string& location) {
    Location loc;
    const auto q = location.find('?');
    loc.conninfo = location.substr(0, q);
    std::string kept;
    if (q != std::string::npos) {
        size_t i = q + 1;
        while (i <= location.size()) {
            size_t amp = location.find('&', i);
            if (amp == std::string::npos) {
                amp = location.size();
            }
            const std::string part = location.substr(i, amp - i);
            if (part.rfind("schema=", 0) == 0) {
                loc.schema = part.substr(7);
            } else if (!part.empty()) {
                kept += (kept.empty() ? "?" : "&") + part;
            }
            i = amp + 1;
        }
    }
    loc.conninfo += kept;
    if (loc.schema.empty()) {
        loc.schema = "public";
    }
    return loc;
}

// The location and the SQL name (the file name's stem in lower case) of a table path.
std::pair<std::string, std::string> splitTablePath(const fs::path& table) {
    const std::string s = table.string();
    const auto slash = s.rfind('/');
    std::string file = slash == std::string::npos ? s : s.substr(slash + 1);
    const auto dot = file.rfind('.');
    if (dot != std::string::npos && dot > 0) {
        file.resize(dot);
    }
    return {slash == std::string::npos ? std::string() : s.substr(0, slash), lowerAscii(file)};
}

// A location shown in messages: without a password.
std::string shown(const std::string& location) {
    std::string s = location;
    const auto at = s.find('@');
    const auto scheme = s.find("://");
    if (at != std::string::npos && scheme != std::string::npos && at > scheme) {
        const auto colon = s.find(':', scheme + 3);
        if (colon != std::string::npos && colon < at) {
            s.replace(colon + 1, at - colon - 1, "***");
        }
    }
    return s;
}

class Result {
public:
    explicit Result(PGresult* r) : r_(r) {}
    ~Result() { PQclear(r_); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    PGresult* get() const { return r_; }
    int rows() const { return PQntuples(r_); }
    bool isNull(int row, int col) const { return PQgetisnull(r_, row, col) != 0; }
    std::string_view text(int row, int col) const {
        return {PQgetvalue(r_, row, col), static_cast<size_t>(PQgetlength(r_, row, col))};
    }
    int64_t integer(int row, int col) const {
        int64_t v = 0;
        const auto t = text(row, col);
        std::from_chars(t.data(), t.data() + t.size(), v);
        return v;
    }

private:
    PGresult* r_;
};

class Conn {
public:
    explicit Conn(const std::string& location) : location_(location) {
        const Location loc = parseLocation(location);
        c_ = PQconnectdb(loc.conninfo.c_str());
        if (PQstatus(c_) != CONNECTION_OK) {
            const std::string msg = PQerrorMessage(c_);
            PQfinish(c_);
            c_ = nullptr;
            throw EngineError(errc::Io, "cannot connect to the database server " + shown(location) +
                                            ": " + msg);
        }
        exec("SET client_min_messages = warning; SET DateStyle = ISO; "
             "SET extra_float_digits = 3");
    }
    ~Conn() { PQfinish(c_); }
    Conn(const Conn&) = delete;
    Conn& operator=(const Conn&) = delete;

    PGconn* get() const { return c_; }

    std::unique_ptr<Result> exec(const std::string& sql) {
        return check(PQexec(c_, sql.c_str()), sql);
    }
    std::unique_ptr<Result> exec(const std::string& sql, const std::vector<Param>& params) {
        std::vector<const char*> values;
        values.reserve(params.size());
        for (const auto& p : params) {
            values.push_back(p ? p->c_str() : nullptr);
        }
        return check(PQexecParams(c_, sql.c_str(), static_cast<int>(values.size()), nullptr,
                                  values.data(), nullptr, nullptr, 0),
                     sql);
    }
    void prepare(const std::string& name, const std::string& sql, int params) {
        check(PQprepare(c_, name.c_str(), sql.c_str(), params, nullptr), sql);
        prepared_.insert(name);
    }
    // Prepares the statement unless this connection has it already.
    void ensure(const std::string& name, const std::string& sql, int params) {
        if (!prepared_.count(name)) {
            prepare(name, sql, params);
        }
    }
    // Drops the prepared statements whose names start with `prefix`.
    void forget(const std::string& prefix) {
        std::string sql;
        for (auto it = prepared_.lower_bound(prefix);
             it != prepared_.end() && it->compare(0, prefix.size(), prefix) == 0;) {
            sql += "DEALLOCATE " + *it + ";";
            it = prepared_.erase(it);
        }
        if (!sql.empty() && PQstatus(c_) == CONNECTION_OK) {
            PQclear(PQexec(c_, sql.c_str()));
        }
    }
    bool healthy() const {
        return PQstatus(c_) == CONNECTION_OK && PQtransactionStatus(c_) == PQTRANS_IDLE;
    }
    std::unique_ptr<Result> run(const std::string& name, const std::vector<Param>& params) {
        std::vector<const char*> values;
        values.reserve(params.size());
        for (const auto& p : params) {
            values.push_back(p ? p->c_str() : nullptr);
        }
        return check(PQexecPrepared(c_, name.c_str(), static_cast<int>(values.size()),
                                    values.data(), nullptr, nullptr, 0),
                     name);
    }

    // A failed statement as the engine's error: a repeated unique key is a key violation, an
    // empty required column an empty required field.
    std::unique_ptr<Result> check(PGresult* r, const std::string& what) {
        auto res = std::make_unique<Result>(r);
        const auto st = PQresultStatus(r);
        if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK || st == PGRES_COPY_IN) {
            return res;
        }
        const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        const std::string msg = r ? PQresultErrorMessage(r) : PQerrorMessage(c_);
        const std::string code = state ? state : "";
        if (code == "23505") {
            throw EngineError(errc::KeyViolation, "Key violation: " + msg);
        }
        if (code == "23502") {
            throw EngineError(errc::RequiredField, "Field value required: " + msg);
        }
        if (PQstatus(c_) != CONNECTION_OK) {
            throw EngineError(errc::Io, "the connection to the database server " +
                                            shown(location_) + " was lost: " + msg);
        }
        (void)what;
        throw EngineError(errc::Io, "database server: " + msg);
    }

private:
    std::string location_;
    PGconn* c_ = nullptr;
    std::set<std::string> prepared_;
};

// The connections of one seat to one server location: one shared by every table for reading,
// single writes and the locks, and one of its own for each transaction (a suspended stretch
// is one transaction per table), kept for the next one when it ends.
class ConnPool {
public:
    explicit ConnPool(std::string location) : location_(std::move(location)) {}

    const std::string& location() const { return location_; }
    std::shared_ptr<Conn> shared() {
        if (!shared_) {
            shared_ = std::make_shared<Conn>(location_);
        }
        return shared_;
    }
    std::shared_ptr<Conn> lease() {
        if (!idle_.empty()) {
            auto c = std::move(idle_.back());
            idle_.pop_back();
            return c;
        }
        return std::make_shared<Conn>(location_);
    }
    void giveBack(std::shared_ptr<Conn> c) {
        if (c && c->healthy() && idle_.size() < 4) {
            idle_.push_back(std::move(c));
        }
    }
    // Drops the prepared statements of a closed table everywhere.
    void forget(const std::string& prefix) {
        if (shared_) {
            shared_->forget(prefix);
        }
        for (auto& c : idle_) {
            c->forget(prefix);
        }
    }

private:
    std::string location_;
    std::shared_ptr<Conn> shared_;
    std::vector<std::shared_ptr<Conn>> idle_;
};

std::string sqlType(FieldType t) {
    switch (t) {
    case FieldType::Text:
        return "text";
    case FieldType::Float:
        return "double precision";
    case FieldType::Date:
        return "date";
    case FieldType::AutoInc:
        return "bigint";
    default:
        return "integer";
    }
}

Param toParam(const Value& v, FieldType type) {
    if (v.isNull()) {
        return std::nullopt;
    }
    if (v.isText()) {
        return v.textValue();
    }
    if (v.isFloat()) {
        char buf[40];
        auto r = std::to_chars(buf, buf + sizeof buf, v.floatValue());
        return std::string(buf, r.ptr);
    }
    if (type == FieldType::Date) {
        return Date::fromDays(v.intValue()).iso();
    }
    return std::to_string(v.intValue());
}

Value fromText(std::string_view t, FieldType type) {
    switch (type) {
    case FieldType::Text:
        return Value(std::string(t));
    case FieldType::Float: {
        double d = 0;
        std::from_chars(t.data(), t.data() + t.size(), d);
        return Value(d);
    }
    case FieldType::Date:
        if (auto d = Date::fromIso(t)) {
            return Value(*d);
        }
        return {};
    default: {
        int64_t v = 0;
        std::from_chars(t.data(), t.data() + t.size(), v);
        return Value(v);
    }
    }
}

std::string joinFields(const std::vector<std::string>& f) {
    std::string s;
    for (const auto& x : f) {
        s += (s.empty() ? "" : ";") + x;
    }
    return s;
}

std::string copyEscape(std::string_view t) {
    std::string out;
    out.reserve(t.size());
    for (char c : t) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Reads a table's description from the schema's catalogue; false when there is no such table.
bool readDescription(Conn& c, const std::string& q, const std::string& tbl, TableSchema& schema) {
    auto r = c.exec("SELECT name FROM " + q + "._tables WHERE tbl=$1", {tbl});
    if (r->rows() == 0) {
        return false;
    }
    schema = TableSchema{};
    schema.tableName = std::string(r->text(0, 0));
    r = c.exec("SELECT name, type, size, required, defval FROM " + q +
                   "._fields WHERE tbl=$1 ORDER BY ord",
               {tbl});
    for (int i = 0; i < r->rows(); ++i) {
        FieldDef f;
        f.name = std::string(r->text(i, 0));
        const auto type = fieldTypeFromName(r->text(i, 1));
        if (!type) {
            throw EngineError(errc::Corrupt, tbl + ": unknown type of " + f.name);
        }
        f.type = *type;
        f.size = static_cast<int>(r->integer(i, 2));
        f.required = r->integer(i, 3) != 0;
        if (!r->isNull(i, 4)) {
            f.defaultValue = fromText(r->text(i, 4), f.type);
        }
        schema.fields.push_back(std::move(f));
    }
    r = c.exec("SELECT name, fields, is_primary, case_insensitive, is_unique FROM " + q +
                   "._indexes WHERE tbl=$1 ORDER BY ord",
               {tbl});
    for (int i = 0; i < r->rows(); ++i) {
        IndexDef ix;
        ix.name = std::string(r->text(i, 0));
        ix.fields = splitFieldList(r->text(i, 1));
        ix.primary = r->integer(i, 2) != 0;
        ix.caseInsensitive = r->integer(i, 3) != 0;
        ix.unique = r->integer(i, 4) != 0;
        schema.indexes.push_back(std::move(ix));
    }
    return true;
}

void insertIndexRow(Conn& c, const std::string& q, const std::string& tbl, const IndexDef& ix) {
    c.exec("INSERT INTO " + q + "._indexes VALUES($1, (SELECT coalesce(max(ord), -1) + 1 FROM " +
               q + "._indexes WHERE tbl=$1), $2, $3, $4, $5, $6)",
           {tbl, ix.name, joinFields(ix.fields), std::to_string(ix.primary ? 1 : 0),
            std::to_string(ix.caseInsensitive ? 1 : 0), std::to_string(ix.unique ? 1 : 0)});
}

// The server keeps repeated keys out too (between seats) where its equality is the engine's:
// unique indexes compared with case.
std::string uniqueIndexSql(const std::string& q, const std::string& tbl, const IndexDef& ix,
                           int ord) {
    if (!ix.isUnique() || ix.caseInsensitive) {
        return {};
    }
    std::string cols;
    for (const auto& f : ix.fields) {
        cols += (cols.empty() ? "" : ", ") + quoteIdent(f);
    }
    return "CREATE UNIQUE INDEX " + quoteIdent(tbl + "_u" + std::to_string(ord)) + " ON " + q +
           "." + quoteIdent(tbl) + " (" + cols + ");";
}

void createUniqueIndex(Conn& c, const std::string& q, const std::string& tbl, const IndexDef& ix,
                       int ord) {
    const std::string sql = uniqueIndexSql(q, tbl, ix, ord);
    if (!sql.empty()) {
        c.exec(sql);
    }
}

class PgStore : public TableStore {
public:
    PgStore(std::shared_ptr<ConnPool> pool, const std::string& tbl)
        : pool_(std::move(pool)), tbl_(tbl),
          q_(quoteIdent(parseLocation(pool_->location()).schema)), qt_(q_ + "." + quoteIdent(tbl)),
          prefix_("t" + std::to_string(++storeCount) + "_") {
        if (!readDescription(conn(), q_, tbl_, schema_)) {
            throw EngineError(errc::NoSuchTable, "Table does not exist: " + tbl_);
        }
        std::string cols;
        std::string params;
        std::string sets;
        const size_t n = schema_.fields.size();
        for (size_t i = 0; i < n; ++i) {
            const std::string p = "$" + std::to_string(i + 1);
            cols += (i ? ", " : "") + quoteIdent(schema_.fields[i].name);
            params += (i ? ", " : "") + p + "::" + sqlType(schema_.fields[i].type);
            sets += (i ? ", " : "") + quoteIdent(schema_.fields[i].name) + " = " + p +
                    "::" + sqlType(schema_.fields[i].type);
        }
        const std::string bump = "v AS (UPDATE " + q_ + "._tables SET version = version + 1 " +
                                 "WHERE tbl = " + literal(tbl_) + " RETURNING version)";
        const std::string id = "$" + std::to_string(n + 1);
        // outside a transaction a write bumps the change counter in the same statement; inside
        // one the commit bumps it once
        for (const bool withBump : {true, false}) {
            const std::string tail =
                withBump ? ", " + bump + " SELECT r._rowid FROM r, v" : " SELECT r._rowid FROM r";
            const std::string countTail =
                withBump ? ", " + bump + " SELECT count(*) FROM r, v" : " SELECT count(*) FROM r";
            const std::string suffix = withBump ? "" : "_nb";
            statement("ins" + suffix,
                      "WITH r AS (INSERT INTO " + qt_ + " (" + cols + ") VALUES (" + params +
                          ") RETURNING _rowid)" + tail,
                      n);
            statement("upd" + suffix,
                      "WITH r AS (UPDATE " + qt_ + " SET " + sets + " WHERE _rowid = " + id +
                          "::bigint RETURNING 1)" + countTail,
                      n + 1);
            statement("del" + suffix,
                      "WITH r AS (DELETE FROM " + qt_ + " WHERE _rowid = $1::bigint RETURNING 1)" +
                          countTail,
                      1);
        }
        statement("ver", "SELECT version FROM " + q_ + "._tables WHERE tbl = $1", 1);
        // the writes of a transaction sent together: the row number comes with a new row
        std::string rowidParams;
        for (size_t i = 0; i < n; ++i) {
            rowidParams += ", $" + std::to_string(i + 2) + "::" + sqlType(schema_.fields[i].type);
        }
        statement("ins_q",
                  "INSERT INTO " + qt_ + " (_rowid" + (n ? ", " : "") + cols +
                      ") VALUES ($1::bigint" + rowidParams + ")",
                  n + 1);
        statement("upd_q", "UPDATE " + qt_ + " SET " + sets + " WHERE _rowid = " + id + "::bigint",
                  n + 1);
        statement("del_many", "DELETE FROM " + qt_ + " WHERE _rowid = ANY($1::bigint[])", 1);
        selectCols_ = cols;
        // many changes at once: one statement over arrays of the new values
        std::string unnest = "$1::bigint[]";
        std::string names = "_rowid";
        std::string setFrom;
        for (size_t i = 0; i < n; ++i) {
            const std::string col = quoteIdent(schema_.fields[i].name);
            unnest += ", $" + std::to_string(i + 2) + "::" + sqlType(schema_.fields[i].type) + "[]";
            names += ", " + col;
            setFrom += (i ? ", " : "") + col + " = v." + col;
        }
        if (n > 0) {
            statement("upd_many",
                      "UPDATE " + qt_ + " AS t SET " + setFrom + " FROM unnest(" + unnest +
                          ") AS v(" + names + ") WHERE t._rowid = v._rowid",
                      n + 1);
        }
    }

    const TableSchema& schema() const override { return schema_; }

    size_t sizeHint() override {
        auto r = conn().exec("SELECT greatest(reltuples, 0)::bigint FROM pg_class WHERE oid = "
                             "to_regclass($1)",
                             {qt_});
        return r->rows() ? static_cast<size_t>(std::min<int64_t>(r->integer(0, 0), 1 << 24)) : 0;
    }

    void loadRows(const std::function<void(int64_t, Row&&)>& sink) override {
        sendPending();
        auto r = conn().exec("SELECT _rowid" + std::string(selectCols_.empty() ? "" : ", ") +
                             selectCols_ + " FROM " + qt_ + " ORDER BY _rowid");
        const int n = static_cast<int>(schema_.fields.size());
        for (int i = 0; i < r->rows(); ++i) {
            Row row;
            row.reserve(static_cast<size_t>(n));
            for (int c = 0; c < n; ++c) {
                row.push_back(
                    r->isNull(i, c + 1)
                        ? Value()
                        : fromText(r->text(i, c + 1), schema_.fields[static_cast<size_t>(c)].type));
            }
            sink(r->integer(i, 0), std::move(row));
        }
    }

    // Inside a transaction the writes wait in memory and go to the server together before the
    // next statement of the transaction that reads the table, and at the commit: a few round
    // trips for a stretch of writes instead of one per write. A change or delete of a row that
    // is still waiting changes or drops the waiting row; what goes to the server are the
    // deletes of stored rows (one statement), then the changes of stored rows in their order
    // (statements sent without waiting for each answer), then the new rows (by COPY when there
    // are many). The order keeps what the server's unique indexes see free of repeats, as the
    // engine checked every write against all rows in its order; the new rows take their row
    // numbers from the table's sequence, reserved in blocks. What the server still refuses (a
    // key another seat committed meanwhile) fails the transaction, reported at the latest by
    // the commit.
    int64_t insert(const Row& row) override {
        if (!inTx_) {
            return write("ins", params(row))->integer(0, 0);
        }
        const int64_t rowid = takeRowid();
        std::vector<Param> p;
        p.reserve(schema_.fields.size() + 1);
        p.push_back(std::to_string(rowid));
        for (size_t i = 0; i < schema_.fields.size(); ++i) {
            p.push_back(i < row.size() ? toParam(row[i], schema_.fields[i].type) : std::nullopt);
        }
        insertAt_[rowid] = newRows_.size();
        newRows_.push_back(std::move(p));
        waiting();
        return rowid;
    }

    void update(int64_t rowid, const Row& row) override {
        auto p = params(row);
        if (!inTx_) {
            p.push_back(std::to_string(rowid));
            write("upd", p);
        } else if (auto it = insertAt_.find(rowid); it != insertAt_.end()) {
            auto& waitingRow = newRows_[it->second];
            std::move(p.begin(), p.end(), waitingRow.begin() + 1);
        } else {
            p.push_back(std::to_string(rowid));
            changes_.push_back(std::move(p));
            waiting();
        }
    }

    void remove(int64_t rowid) override {
        if (!inTx_) {
            write("del", {std::to_string(rowid)});
        } else if (auto it = insertAt_.find(rowid); it != insertAt_.end()) {
            newRows_[it->second].clear(); // dropped
            insertAt_.erase(it);
        } else {
            deletes_.push_back(rowid);
            waiting();
        }
    }

    void removeAll() override {
        sendPending();
        Tx tx(*this);
        conn().exec("DELETE FROM " + qt_);
        bump();
        tx.done();
    }

    void addIndex(const IndexDef& ix) override {
        sendPending();
        Tx tx(*this);
        insertIndexRow(conn(), q_, tbl_, ix);
        createUniqueIndex(conn(), q_, tbl_, ix, static_cast<int>(schema_.indexes.size()));
        bump();
        tx.done();
        schema_.indexes.push_back(ix);
    }

    int64_t takeAutoInc(int fieldIndex, int64_t atLeast) override {
        auto r = conn().exec("INSERT INTO " + q_ +
                                 "._autoinc VALUES ($1, $2::integer, $3::bigint + 1) ON CONFLICT "
                                 "(tbl, field) DO UPDATE SET next = greatest(" +
                                 q_ + "._autoinc.next, EXCLUDED.next - 1) + 1 RETURNING next - 1",
                             {tbl_, std::to_string(fieldIndex), std::to_string(atLeast)});
        return r->integer(0, 0);
    }

    void begin() override {
        if (!inTx_) {
            lease_ = pool_->lease();
            try {
                lease_->exec("BEGIN");
            } catch (...) {
                lease_.reset();
                throw;
            }
            inTx_ = true;
            changedInTx_ = false;
            bumpsAtBegin_ = ownBumps_;
        }
    }
    void commit() override {
        if (!inTx_) {
            return;
        }
        struct GiveBack {
            PgStore& s;
            ~GiveBack() {
                s.inTx_ = false;
                s.pool_->giveBack(std::move(s.lease_));
                s.lease_.reset();
            }
        } giveBack{*this};
        try {
            sendPending();
        } catch (...) {
            ownBumps_ = bumpsAtBegin_;
            PQclear(PQexec(lease_->get(), "ROLLBACK"));
            throw;
        }
        if (PQtransactionStatus(lease_->get()) == PQTRANS_INERROR) {
            // a write of the transaction failed: the server would answer the commit with a
            // rollback, and none of the transaction's writes is kept
            ownBumps_ = bumpsAtBegin_;
            PQclear(PQexec(lease_->get(), "ROLLBACK"));
            throw EngineError(errc::Io, tbl_ + ": a write of the grouped changes failed, "
                                               "none of them was saved");
        }
        try {
            if (changedInTx_) {
                // the change counter moves with the commit (one round trip for both): its row
                // is locked only for the moment of the commit, not for the whole stretch
                lease_->exec("UPDATE " + q_ + "._tables SET version = version + 1 WHERE tbl = " +
                             literal(tbl_) + "; COMMIT");
                ++ownBumps_;
            } else {
                lease_->exec("COMMIT");
            }
        } catch (...) {
            ownBumps_ = bumpsAtBegin_;
            PQclear(PQexec(lease_->get(), "ROLLBACK"));
            throw;
        }
    }
    void rollback() override {
        clearPending();
        try {
            finishCopy();
        } catch (const EngineError&) {
            // the rows are undone anyway
        }
        if (inTx_) {
            ownBumps_ = bumpsAtBegin_;
            auto c = std::move(lease_);
            lease_.reset();
            inTx_ = false;
            c->exec("ROLLBACK");
            pool_->giveBack(std::move(c));
        }
    }
    bool inTransaction() const override { return inTx_; }

    // The table's change counter without this connection's own changes: it moves only when
    // another seat changed the table.
    int64_t dataVersion() override {
        auto r = run("ver", {tbl_});
        return (r->rows() ? r->integer(0, 0) : -1) - ownBumps_;
    }

    ~PgStore() override {
        if (inTx_) {
            try {
                commit();
            } catch (...) {
                // the commit failed: the server kept nothing of the transaction
            }
        }
        pool_->forget(prefix_);
    }

private:
    inline static int storeCount = 0;

    // The connection of the open transaction, else the seat's shared one; ready for the next
    // statement.
    Conn& conn() {
        finishCopy();
        return lease_ ? *lease_ : *pool_->shared();
    }
    void statement(const std::string& name, std::string sql, size_t params) {
        statements_[name] = {std::move(sql), static_cast<int>(params)};
    }
    // Prepares the statement on the connection that runs it, at its first use there.
    const std::string& prepared(Conn& c, const std::string& name) {
        const auto& st = statements_.at(name);
        auto& full = fullNames_[name];
        if (full.empty()) {
            full = prefix_ + name;
        }
        c.ensure(full, st.first, st.second);
        return full;
    }
    std::unique_ptr<Result> run(const std::string& name, const std::vector<Param>& p) {
        Conn& c = conn();
        return c.run(prepared(c, name), p);
    }
    static std::string literal(const std::string& s) {
        std::string out = "'";
        for (char c : s) {
            out += c;
            if (c == '\'') {
                out += '\'';
            }
        }
        return out + "'";
    }
    std::vector<Param> params(const Row& row) const {
        std::vector<Param> p;
        p.reserve(schema_.fields.size());
        for (size_t i = 0; i < schema_.fields.size(); ++i) {
            p.push_back(i < row.size() ? toParam(row[i], schema_.fields[i].type) : std::nullopt);
        }
        return p;
    }
    // Moves the table's change counter: at once outside a transaction, with the commit inside.
    void bump() {
        if (inTx_) {
            changedInTx_ = true;
        } else {
            bumpNow();
        }
    }
    void bumpNow() {
        conn().exec("UPDATE " + q_ + "._tables SET version = version + 1 WHERE tbl = $1", {tbl_});
        ++ownBumps_;
    }
    // Runs a write statement: outside a transaction the one that bumps the change counter as
    // well, inside one the plain statement (the commit bumps the counter).
    std::unique_ptr<Result> write(const std::string& base, const std::vector<Param>& p) {
        if (inTx_) {
            changedInTx_ = true;
            return run(base + "_nb", p);
        }
        auto r = run(base, p);
        ++ownBumps_;
        return r;
    }

    // A row number of the table's sequence, reserved in blocks that grow while a stretch
    // goes on (numbers left unused are simply never used: the sequence hands out each once).
    int64_t takeRowid() {
        if (rowids_.empty()) {
            // the sequence is no part of any transaction: asked over the shared connection, so
            // that rows still being stored over the transaction's one are not waited for
            Conn& shared = *pool_->shared();
            if (sequence_.empty()) {
                auto r = shared.exec("SELECT pg_get_serial_sequence($1, '_rowid')", {qt_});
                sequence_ = std::string(r->text(0, 0));
            }
            auto r =
                shared.exec("SELECT nextval($1::regclass) FROM generate_series(1, $2::integer)",
                            {sequence_, std::to_string(rowidBlock_)});
            for (int i = r->rows() - 1; i >= 0; --i) {
                rowids_.push_back(r->integer(i, 0));
            }
            rowidBlock_ = std::min(rowidBlock_ * 4, kPendingLimit);
        }
        const int64_t id = rowids_.back();
        rowids_.pop_back();
        return id;
    }

    bool anyPending() const { return !deletes_.empty() || !changes_.empty() || !newRows_.empty(); }
    void clearPending() {
        deletes_.clear();
        changes_.clear();
        newRows_.clear();
        insertAt_.clear();
    }
    void waiting() {
        changedInTx_ = true;
        if (deletes_.size() + changes_.size() + newRows_.size() >=
            static_cast<size_t>(kPendingLimit)) {
            sendPending(false);
        }
    }

    // Sends the writes waiting in memory. Unless `wait`, the answer to many new rows is read at
    // the next use of the connection, so that the server stores them while the program
    // prepares the next ones.
    void sendPending(bool wait = true) {
        if (!anyPending()) {
            if (wait) {
                finishCopy();
            }
            return;
        }
        std::vector<int64_t> deletes;
        std::vector<std::vector<Param>> changes;
        std::vector<std::vector<Param>> rows;
        deletes.swap(deletes_);
        changes.swap(changes_);
        rows.swap(newRows_);
        insertAt_.clear();
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [](const std::vector<Param>& r) { return r.empty(); }),
                   rows.end());
        std::optional<EngineError> failed;
        if (!deletes.empty()) {
            std::string ids = "{";
            for (const int64_t id : deletes) {
                ids += (ids.size() > 1 ? "," : "") + std::to_string(id);
            }
            try {
                run("del_many", {ids + "}"});
            } catch (const EngineError& e) {
                failed = e;
            }
        }
        if (!failed && !changes.empty() &&
            (changes.size() < kCopyRun || schema_.fields.empty() || !updateAtOnce(changes))) {
            pipeline("upd_q", changes, failed);
        }
        if (!failed && !rows.empty()) {
            if (rows.size() >= kCopyRun) {
                copyInserts(rows, failed, !wait);
            } else {
                pipeline("ins_q", rows, failed);
            }
        }
        if (failed) {
            throw *failed;
        }
        if (wait) {
            finishCopy();
        }
    }

    // The changes of stored rows as one statement, each row's last change; false when the
    // server refused it (it is undone then, and the changes go one by one: a key that moves
    // from row to row within the batch is a repeat for a statement that changes them at once).
    bool updateAtOnce(const std::vector<std::vector<Param>>& changes) {
        const size_t n = schema_.fields.size();
        std::unordered_map<std::string, size_t> last; // row number -> its last change
        for (size_t k = 0; k < changes.size(); ++k) {
            last[*changes[k][n]] = k;
        }
        std::vector<std::string> arrays(n + 1, "{");
        for (size_t k = 0; k < changes.size(); ++k) {
            if (last[*changes[k][n]] != k) {
                continue;
            }
            const bool first = arrays[0].size() == 1;
            arrays[0] += (first ? "" : ",") + *changes[k][n];
            for (size_t c = 0; c < n; ++c) {
                auto& a = arrays[c + 1];
                a += first ? "" : ",";
                const Param& v = changes[k][c];
                if (!v) {
                    a += "NULL";
                    continue;
                }
                a += '"';
                for (char ch : *v) {
                    if (ch == '"' || ch == '\\') {
                        a += '\\';
                    }
                    a += ch;
                }
                a += '"';
            }
        }
        std::vector<Param> params;
        for (auto& a : arrays) {
            params.emplace_back(a + "}");
        }
        Conn& on = conn();
        on.exec("SAVEPOINT dirurar_changes");
        try {
            run("upd_many", params);
        } catch (const EngineError&) {
            on.exec("ROLLBACK TO SAVEPOINT dirurar_changes");
            return false;
        }
        on.exec("RELEASE SAVEPOINT dirurar_changes");
        return true;
    }

    // Reads the answer to rows sent without waiting for it.
    void finishCopy() {
        if (!copyInFlight_) {
            return;
        }
        copyInFlight_ = false;
        Conn& on = lease_ ? *lease_ : *pool_->shared();
        std::optional<EngineError> failed;
        try {
            on.check(PQgetResult(on.get()), "COPY");
        } catch (const EngineError& e) {
            failed = e;
        }
        while (PGresult* extra = PQgetResult(on.get())) {
            PQclear(extra);
        }
        if (failed) {
            throw *failed;
        }
    }

    void copyInserts(const std::vector<std::vector<Param>>& rows,
                     std::optional<EngineError>& failed, bool deferAnswer) {
        Conn& on = conn();
        std::string data;
        for (const auto& p : rows) {
            for (size_t c = 0; c < p.size(); ++c) {
                data += c ? "\t" : "";
                data += p[c] ? copyEscape(*p[c]) : "\\N";
            }
            data += '\n';
        }
        try {
            on.exec("COPY " + qt_ + " (_rowid" + (selectCols_.empty() ? "" : ", ") + selectCols_ +
                    ") FROM STDIN");
            PQputCopyData(on.get(), data.data(), static_cast<int>(data.size()));
            PQputCopyEnd(on.get(), nullptr);
            if (deferAnswer) {
                copyInFlight_ = true;
                return;
            }
            on.check(PQgetResult(on.get()), "COPY");
        } catch (const EngineError& e) {
            failed = e;
        }
        while (PGresult* extra = PQgetResult(on.get())) {
            PQclear(extra);
        }
    }

    // Runs the statement once for each parameter list, sent without waiting for each answer
    // (a bounded number per answer); the first error is kept (the server skips the rest).
    void pipeline(const std::string& statement, const std::vector<std::vector<Param>>& lists,
                  std::optional<EngineError>& failed) {
        for (size_t from = 0; from < lists.size() && !failed; from += kPipelineSegment) {
            segment(statement, lists, from, std::min(lists.size(), from + kPipelineSegment),
                    failed);
        }
    }
    void segment(const std::string& statement, const std::vector<std::vector<Param>>& lists,
                 size_t from, size_t to, std::optional<EngineError>& failed) {
        Conn& on = conn();
        const std::string& name = prepared(on, statement);
        PGconn* c = on.get();
        if (PQenterPipelineMode(c) != 1) {
            failed = EngineError(errc::Io, "database server: " + std::string(PQerrorMessage(c)));
            return;
        }
        size_t sent = 0;
        std::vector<const char*> values;
        for (size_t k = from; k < to; ++k) {
            values.clear();
            for (const auto& p : lists[k]) {
                values.push_back(p ? p->c_str() : nullptr);
            }
            if (PQsendQueryPrepared(c, name.c_str(), static_cast<int>(values.size()), values.data(),
                                    nullptr, nullptr, 0) != 1) {
                break;
            }
            ++sent;
        }
        PQpipelineSync(c);
        for (;;) {
            PGresult* r = PQgetResult(c);
            if (!r) {
                if (PQstatus(c) == CONNECTION_BAD) {
                    break;
                }
                continue; // the end of one statement's answer
            }
            const auto st = PQresultStatus(r);
            if (st == PGRES_PIPELINE_SYNC) {
                PQclear(r);
                break;
            }
            if (st == PGRES_FATAL_ERROR && !failed) {
                try {
                    conn().check(r, "grouped write");
                } catch (const EngineError& e) {
                    failed = e;
                }
            } else {
                PQclear(r);
            }
        }
        PQexitPipelineMode(c);
        if (!failed && sent < to - from) {
            failed = EngineError(errc::Io, "database server: " + std::string(PQerrorMessage(c)));
        }
    }

    static constexpr size_t kCopyRun = 32;
    static constexpr size_t kPipelineSegment = 500;
    static constexpr int kPendingLimit = 8192;

    std::shared_ptr<ConnPool> pool_;
    std::shared_ptr<Conn> lease_; // the connection of the open transaction
    std::string tbl_;
    std::string q_;  // the schema, quoted
    std::string qt_; // the table, qualified and quoted
    std::string selectCols_;
    TableSchema schema_;
    bool inTx_ = false;
    int64_t ownBumps_ = 0;
    int64_t bumpsAtBegin_ = 0;
    bool changedInTx_ = false;
    std::string sequence_;
    std::vector<int64_t> rowids_; // reserved, handed out from the back
    int rowidBlock_ = 64;
    // the writes of the open transaction not sent yet: deletes and changes of stored rows, new
    // rows (a dropped one left empty) and where each new row waits, by row number
    std::vector<int64_t> deletes_;
    std::vector<std::vector<Param>> changes_;
    std::vector<std::vector<Param>> newRows_;
    std::unordered_map<int64_t, size_t> insertAt_;
    bool copyInFlight_ = false; // rows sent, the server's answer not read yet
    std::string prefix_;        // of the names of this table's prepared statements
    std::map<std::string, std::pair<std::string, int>> statements_; // name -> SQL, parameters
    std::map<std::string, std::string> fullNames_;
};

class PgLock : public TableLock {
public:
    PgLock(std::shared_ptr<Conn> conn, std::string key) : conn_(std::move(conn)), key_(key) {}
    ~PgLock() override {
        try {
            set(Mode::None);
        } catch (...) {
            // the server drops the lock with the connection
        }
    }
    bool set(Mode mode) override {
        if (mode == mode_) {
            return true;
        }
        if (mode != Mode::None) {
            const char* fn =
                mode == Mode::Exclusive ? "pg_try_advisory_lock" : "pg_try_advisory_lock_shared";
            auto r = conn_->exec(std::string("SELECT ") + fn + "(hashtextextended($1, 0))", {key_});
            if (r->text(0, 0) != "t") {
                return false;
            }
        }
        if (mode_ != Mode::None) {
            const char* fn =
                mode_ == Mode::Exclusive ? "pg_advisory_unlock" : "pg_advisory_unlock_shared";
            conn_->exec(std::string("SELECT ") + fn + "(hashtextextended($1, 0))", {key_});
        }
        mode_ = mode;
        return true;
    }
    Mode mode() const override { return mode_; }

private:
    std::shared_ptr<Conn> conn_;
    std::string key_;
    Mode mode_ = Mode::None;
};

class PgBackend : public StorageBackend {
public:
    explicit PgBackend(std::string location)
        : location_(std::move(location)), q_(quoteIdent(parseLocation(location_).schema)),
          pool_(std::make_shared<ConnPool>(location_)) {}

    bool isFolder() const override { return false; }

    bool exists(const fs::path& table) override {
        auto r = control().exec("SELECT 1 FROM " + q_ + "._tables WHERE tbl=$1", {name(table)});
        return r->rows() > 0;
    }

    std::unique_ptr<TableStore> open(const fs::path& table) override {
        control();
        return std::make_unique<PgStore>(pool_, name(table));
    }

    void create(const fs::path& table, const TableSchema& schema) override {
        if (exists(table)) {
            throw EngineError(errc::Io, "table " + table.string() + " already exists");
        }
        createWithRows(table, schema, {});
    }

    void createWithRows(const fs::path& table, const TableSchema& schema,
                        const std::vector<Row>& rows) override {
        if (schema.tableName.empty() || schema.tableName[0] == '_') {
            throw EngineError(errc::Io, table.string() + ": invalid table name");
        }
        for (const auto& ix : schema.indexes) {
            for (const auto& f : ix.fields) {
                if (schema.fieldIndex(f) < 0) {
                    throw EngineError(errc::NoSuchField, table.string() + ": index " + ix.name +
                                                             " names unknown field " + f);
                }
            }
        }
        Conn& c = control();
        const std::string tbl = name(table);
        const std::string qt = q_ + "." + quoteIdent(tbl);
        // a few round trips whatever the table's size: statements go together where they can
        std::string cols;
        std::string names;
        for (size_t i = 0; i < schema.fields.size(); ++i) {
            const auto& f = schema.fields[i];
            cols += ", " + quoteIdent(f.name) + " " + sqlType(f.type);
            names += (i ? ", " : "") + quoteIdent(f.name);
        }
        try {
            c.exec("BEGIN; DROP TABLE IF EXISTS " + qt + "; CREATE TABLE " + qt +
                   " (_rowid bigserial PRIMARY KEY" + cols + ")");
            // the description: the catalogue rows of an earlier table of the name replaced
            std::vector<Param> p = {tbl};
            std::string fieldRows;
            for (size_t i = 0; i < schema.fields.size(); ++i) {
                const auto& f = schema.fields[i];
                const size_t at = p.size();
                fieldRows += std::string(i ? ", " : "") + "($1, " + std::to_string(i) + ", $" +
                             std::to_string(at + 1) + ", $" + std::to_string(at + 2) + ", " +
                             std::to_string(f.size) + ", " + (f.required ? "1" : "0") + ", $" +
                             std::to_string(at + 3) + ")";
                p.push_back(f.name);
                p.push_back(std::string(fieldTypeName(f.type)));
                p.push_back(toParam(f.defaultValue, f.type));
            }
            std::string indexRows;
            for (size_t i = 0; i < schema.indexes.size(); ++i) {
                const auto& ix = schema.indexes[i];
                const size_t at = p.size();
                indexRows += std::string(i ? ", " : "") + "($1, " + std::to_string(i) + ", $" +
                             std::to_string(at + 1) + ", $" + std::to_string(at + 2) + ", " +
                             (ix.primary ? "1" : "0") + ", " + (ix.caseInsensitive ? "1" : "0") +
                             ", " + (ix.unique ? "1" : "0") + ")";
                p.push_back(ix.name);
                p.push_back(joinFields(ix.fields));
            }
            // (one statement does not see its own deletes: the new rows come after them)
            c.exec("WITH f AS (DELETE FROM " + q_ + "._fields WHERE tbl = $1), i AS (DELETE FROM " +
                       q_ + "._indexes WHERE tbl = $1), a AS (DELETE FROM " + q_ +
                       "._autoinc WHERE tbl = $1) INSERT INTO " + q_ +
                       "._tables VALUES ($1, $2, 0) ON CONFLICT (tbl) DO UPDATE SET name = "
                       "EXCLUDED.name, version = " +
                       q_ + "._tables.version + 1",
                   {tbl, schema.tableName});
            std::string sql;
            if (!fieldRows.empty()) {
                sql = "INSERT INTO " + q_ + "._fields VALUES " + fieldRows;
            }
            if (!indexRows.empty()) {
                sql = (sql.empty() ? "" : "WITH nf AS (" + sql + ") ") + "INSERT INTO " + q_ +
                      "._indexes VALUES " + indexRows;
            }
            if (!sql.empty()) {
                c.exec(sql, p);
            }
            if (!rows.empty()) {
                copyRows(c, qt, names, schema, rows);
            }
            std::string finish;
            for (size_t i = 0; i < schema.indexes.size(); ++i) {
                finish += uniqueIndexSql(q_, tbl, schema.indexes[i], static_cast<int>(i));
            }
            c.exec(finish + "COMMIT");
        } catch (...) {
            PQclear(PQexec(c.get(), "ROLLBACK"));
            throw;
        }
    }

    void remove(const fs::path& table) override {
        Conn& c = control();
        const std::string tbl = name(table);
        c.exec("BEGIN");
        try {
            c.exec("DROP TABLE IF EXISTS " + q_ + "." + quoteIdent(tbl));
            for (const char* cat : {"_tables", "_fields", "_indexes", "_autoinc"}) {
                c.exec("DELETE FROM " + q_ + "." + cat + " WHERE tbl=$1", {tbl});
            }
            c.exec("COMMIT");
        } catch (...) {
            PQclear(PQexec(c.get(), "ROLLBACK"));
            throw;
        }
    }

    std::vector<fs::path> tables(const fs::path&) override {
        auto r = control().exec("SELECT tbl FROM " + q_ + "._tables ORDER BY tbl");
        std::vector<fs::path> out;
        for (int i = 0; i < r->rows(); ++i) {
            out.emplace_back(location_ + "/" + std::string(r->text(i, 0)) + ".db");
        }
        return out;
    }

    std::unique_ptr<TableLock> lock(const fs::path& table) override {
        control();
        return std::make_unique<PgLock>(pool_->shared(),
                                        parseLocation(location_).schema + "." + name(table));
    }

private:
    static std::string name(const fs::path& table) { return splitTablePath(table).second; }

    // The seat's shared connection (descriptions, creating and dropping tables, the locks),
    // with the schema's catalogue made at the first use.
    Conn& control() {
        Conn& c = *pool_->shared();
        if (!ready_) {
            c.exec("CREATE SCHEMA IF NOT EXISTS " + q_ + "; CREATE TABLE IF NOT EXISTS " + q_ +
                   "._tables (tbl text PRIMARY KEY, name text NOT NULL, version bigint NOT "
                   "NULL); CREATE TABLE IF NOT EXISTS " +
                   q_ +
                   "._fields (tbl text, ord integer, name text NOT NULL, type text NOT NULL, "
                   "size integer NOT NULL, required integer NOT NULL, defval text, PRIMARY "
                   "KEY (tbl, ord)); CREATE TABLE IF NOT EXISTS " +
                   q_ +
                   "._indexes (tbl text, ord integer, name text NOT NULL, fields text NOT "
                   "NULL, is_primary integer NOT NULL, case_insensitive integer NOT NULL, "
                   "is_unique integer NOT NULL, PRIMARY KEY (tbl, ord)); CREATE TABLE IF NOT "
                   "EXISTS " +
                   q_ +
                   "._autoinc (tbl text, field integer, next bigint NOT NULL, PRIMARY KEY "
                   "(tbl, field))");
            ready_ = true;
        }
        return c;
    }

    static void copyRows(Conn& c, const std::string& qt, const std::string& names,
                         const TableSchema& schema, const std::vector<Row>& rows) {
        c.exec("COPY " + qt + " (" + names + ") FROM STDIN");
        std::string buf;
        for (const auto& r : rows) {
            for (size_t i = 0; i < schema.fields.size(); ++i) {
                buf += i ? "\t" : "";
                const Param p = toParam(i < r.size() ? r[i] : Value(), schema.fields[i].type);
                buf += p ? copyEscape(*p) : "\\N";
            }
            buf += '\n';
            if (buf.size() > (1u << 20)) {
                PQputCopyData(c.get(), buf.data(), static_cast<int>(buf.size()));
                buf.clear();
            }
        }
        if (!buf.empty()) {
            PQputCopyData(c.get(), buf.data(), static_cast<int>(buf.size()));
        }
        PQputCopyEnd(c.get(), nullptr);
        c.check(PQgetResult(c.get()), "COPY");
        while (PGresult* extra = PQgetResult(c.get())) {
            PQclear(extra);
        }
    }

    std::string location_;
    std::string q_;
    std::shared_ptr<ConnPool> pool_;
    bool ready_ = false;
};

} // namespace

std::unique_ptr<StorageBackend> makePgBackend(const std::string& location) {
    return std::make_unique<PgBackend>(location);
}

} // namespace store
