// The table engine of one process: the database aliases, the live tables, the referential
// links between tables and the change counter that calculated fields follow.
#pragma once

#include "store/engine/backend.h"
#include "store/engine/schema.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace store {

class SharedTable;
class StorageBackend;

// A record of `childTable` whose `childFields` equal the `parentFields` of a record of
// `parentTable` (both in the same folder) keeps that record from being deleted.
struct Reference {
    std::string parentTable; // table name without extension, matched without case
    std::vector<std::string> parentFields;
    std::string childTable;
    std::vector<std::string> childFields;
};

class Session {
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The session of the program.
    static Session& global();

    // ---- aliases ----
    // Reads "name=PATH" lines ('#' or ';' starts a comment, "[...]" section lines are
    // ignored); a relative PATH is taken from the folder of the file. Replaces nothing that
    // is not named in the file.
    void loadAliases(const std::filesystem::path& iniFile);
    void setAlias(const std::string& name, const std::filesystem::path& dir);
    // An alias whose tables are kept on a database server ("postgresql://host/db?schema=s").
    // `folder` holds the alias's other files; its path is the alias's PATH parameter (when
    // read from the alias file: the folder named as the schema beside the file).
    void setServerAlias(const std::string& name, const std::string& location,
                        const std::filesystem::path& folder = {});
    // True when the alias names a database server instead of a folder.
    bool isServerAlias(std::string_view name) const;
    bool hasAlias(std::string_view name) const;
    std::vector<std::string> aliasNames() const;
    // The alias's parameter list; the first entry is "PATH=" followed by the directory (for
    // a server alias its folder, followed by "SERVER=" and the location).
    std::vector<std::string> aliasParams(std::string_view name) const;
    std::filesystem::path aliasPath(std::string_view name) const;

    // The shared control directory of the engine; the program sets it before opening tables.
    void setNetDir(const std::filesystem::path& dir) { netDir_ = dir; }
    const std::filesystem::path& netDir() const { return netDir_; }

    // The file of a table: `table` in the alias's folder (an empty alias takes `table` as a
    // path), ".db" added when no extension is given, the existing file matched without
    // regard to case.
    // For an alias on a server the table is the server's, except a desk's own table (see
    // keepOnDesk), which is the table file in the alias's folder.
    std::filesystem::path resolveTable(std::string_view alias, std::string_view table) const;
    // The tables (file names, matched without regard to case) that each desk keeps as table
    // files in its own folder even where the alias names a server: its working lists,
    // settings record and scratch tables, which no other desk may see or change.
    void keepOnDesk(const std::vector<std::string>& tables);
    bool isDeskTable(std::string_view table) const;

    // ---- tables ----
    // The back end that keeps a table of the given path.
    StorageBackend& backendFor(const std::filesystem::path& table) const;
    std::shared_ptr<SharedTable> acquire(const std::filesystem::path& file, bool exclusive);
    void release(const std::shared_ptr<SharedTable>& t, bool exclusive);
    // The live state of a table when some handle has it open.
    std::shared_ptr<SharedTable> findOpen(const std::filesystem::path& file) const;
    // Creates an empty table file; fails when it exists.
    void createTable(const std::filesystem::path& file, const TableSchema& schema);
    // Deletes a table file (and its lock file); fails while the table is open.
    void deleteTable(const std::filesystem::path& file);
    // Copies a table whole, rows and description, from one place to another (a table file to
    // a server table and back, or between folders): the target is replaced when complete.
    // The source may be a Paradox table; fails while the target is open.
    void copyTable(const std::filesystem::path& from, const std::filesystem::path& to);
    // The tables of a place (an alias's folder or server location): their paths.
    std::vector<std::filesystem::path> tablesOf(const std::filesystem::path& place) const;
    // Commits every grouped write still pending.
    void flushAll();

    // ---- referential links ----
    void declareReference(Reference r);
    const std::vector<Reference>& references() const { return references_; }

    // ---- change counter ----
    // Increases with every change of any table; calculated values computed for an older
    // count are computed again when read.
    uint64_t changeCount() const { return changeCount_; }
    void noteChange() { ++changeCount_; }

private:
    std::map<std::string, std::filesystem::path> aliases_; // key: lower-case name
    struct Server {
        std::string location;
        std::filesystem::path folder;
    };
    std::map<std::string, Server> servers_; // by alias (lower case)
    mutable std::map<std::string, std::unique_ptr<StorageBackend>> backends_; // by location
    std::filesystem::path netDir_;
    std::map<std::string, std::weak_ptr<SharedTable>> open_; // key: normalised path
    std::vector<Reference> references_;
    std::vector<std::string> deskTables_; // lower case, with extension
    uint64_t changeCount_ = 1;
};

std::string tableKey(const std::filesystem::path& file);

} // namespace store
