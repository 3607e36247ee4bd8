// Where the tables are kept. A storage back end stores the rows and the description of each
// table of an alias and gives the engine what the files gave it: durable writes, transactions
// for a suspended stretch, a change counter that tells of another program's writes, autoinc
// numbers that are never handed out twice, and a lock that holds a table shared or exclusive
// across programs. Everything above it (the shared in-memory rows and indexes, collation,
// filters, master and detail, events, error codes) is one piece of code for every back end.
#pragma once

#include "store/engine/schema.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace store {

// One stored table, open.
class TableStore {
public:
    virtual ~TableStore() = default;

    virtual const TableSchema& schema() const = 0;
    // About how many rows the table holds (for reserving room before loadRows).
    virtual size_t sizeHint() = 0;
    virtual void loadRows(const std::function<void(int64_t rowid, Row&& row)>& sink) = 0;

    // Writes; each is one atomic, durable change unless a transaction is open.
    virtual int64_t insert(const Row& row) = 0; // returns the new rowid
    virtual void update(int64_t rowid, const Row& row) = 0;
    virtual void remove(int64_t rowid) = 0;
    virtual void removeAll() = 0;
    virtual void addIndex(const IndexDef& index) = 0;

    // Next value of an autoinc field, at least `atLeast`; never handed out twice, whoever
    // asks.
    virtual int64_t takeAutoInc(int fieldIndex, int64_t atLeast) = 0;

    virtual void begin() = 0;
    virtual void commit() = 0;
    // Undoes every write of the open transaction.
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;
    // Changes when another connection (another program) committed a change of the table.
    virtual int64_t dataVersion() = 0;

    // Groups the statements of one write when no transaction is open: committed by done(),
    // rolled back when left without it.
    struct Tx {
        TableStore& f;
        bool own;
        explicit Tx(TableStore& store) : f(store), own(!store.inTransaction()) {
            if (own) {
                f.begin();
            }
        }
        void done() {
            if (own) {
                own = false;
                f.commit();
            }
        }
        ~Tx() {
            if (own) {
                try {
                    f.rollback();
                } catch (...) {
                    // the write failed already; its error is the one reported
                }
            }
        }
        Tx(const Tx&) = delete;
        Tx& operator=(const Tx&) = delete;
    };
};

// A lock on one table held by this program, shared or exclusive, never blocking; released
// when the program ends, however it ends.
class TableLock {
public:
    enum class Mode { None, Shared, Exclusive };
    virtual ~TableLock() = default;
    // Changes the held mode; false when another program holds a conflicting lock (the mode
    // held before is kept then).
    virtual bool set(Mode mode) = 0;
    virtual Mode mode() const = 0;
};

// The tables of one place (a folder of table files, a schema on a database server), each
// named by its path: the place followed by the table's file name.
class StorageBackend {
public:
    virtual ~StorageBackend() = default;

    // True for a folder of files (which may hold Paradox tables as well).
    virtual bool isFolder() const = 0;
    virtual bool exists(const std::filesystem::path& table) = 0;
    virtual std::unique_ptr<TableStore> open(const std::filesystem::path& table) = 0;
    // Creates an empty table; fails when it exists.
    virtual void create(const std::filesystem::path& table, const TableSchema& schema) = 0;
    // Creates the table with its rows at once, replacing one that exists only when complete.
    virtual void createWithRows(const std::filesystem::path& table, const TableSchema& schema,
                                const std::vector<Row>& rows) = 0;
    virtual void remove(const std::filesystem::path& table) = 0;
    virtual std::unique_ptr<TableLock> lock(const std::filesystem::path& table) = 0;
    // The paths of the tables kept in `place`.
    virtual std::vector<std::filesystem::path> tables(const std::filesystem::path& place) = 0;
};

// Table files in folders: SQLite files, one per table, with an operating-system lock file
// beside each.
StorageBackend& fileBackend();

} // namespace store
