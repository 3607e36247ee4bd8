/*
 * Keeps the state that one session shares across its tables: the aliases, which map names to
 * folders or to server locations, the back ends that store tables, and a registry of the tables
 * now open. tableKey turns a table path into a key so that two spellings of one table share one
 * SharedTable. acquire and release hand out holds on that object, and the registry holds it only
 * weakly, so a table lives as long as some user keeps a pointer to it. Creating, deleting and
 * copying a table go through the back end picked for its path and are refused while the target is
 * open in this session.
 */
#include "store/engine/session.h"

#include "store/engine/errors.h"
#include "store/engine/pg_backend.h"
#include "store/engine/shared_table.h"
#include "store/engine/table_file.h"

#include <algorithm>
#include <fstream>

namespace store {

namespace fs = std::filesystem;

namespace {

// The location of a table kept on a server: its path without the file name.
std::string serverLocationOf(const fs::path& table) {
    const std::string s = table.string();
    const auto slash = s.rfind('/');
    return slash == std::string::npos ? s : s.substr(0, slash);
}

} // namespace

std::string tableKey(const fs::path& file) {
    if (isServerLocation(file.string())) {
        // one table of a server, whatever the case of its name
        return serverLocationOf(file) + "/" + lowerAscii(file.filename().string());
    }
    std::error_code ec;
    fs::path p = fs::weakly_canonical(file, ec);
    if (ec) {
        p = fs::absolute(file);
    }
    return p.lexically_normal().string();
}

Session::Session() = default;
Session::~Session() = default;

// One session for the whole program, made on first use; a function-local static is initialised
// only once, even with several threads.
Session& Session::global() {
    static Session s;
    return s;
}

static std::string trim(std::string s) {
    const char* ws = " \t\r\n";
    const auto b = s.find_first_not_of(ws);
    if (b == std::string::npos) {
        return {};
    }
    const auto e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

// Reads lines of the form name=value. Blank lines, lines starting with #, ; or [, lines without
// '=' and entries with an empty name or value are skipped. A relative folder is taken from the
// alias file's own folder, and a later line with the same name replaces the earlier one.
void Session::loadAliases(const fs::path& iniFile) {
    std::ifstream in(iniFile);
    if (!in) {
        throw EngineError(errc::Io, "cannot read the alias file " + iniFile.string());
    }
    const fs::path base = fs::absolute(iniFile).parent_path();
    std::string line;
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == '#' || line[0] == ';' || line[0] == '[') {
            continue;
        }
        const auto eq = line.find('=');
        if (eq == std::string::npos) {
            continue;
        }
        std::string name = trim(line.substr(0, eq));
        std::string value = trim(line.substr(eq + 1));
        if (value.size() >= 5 && equalsNoCase(value.substr(0, 5), "PATH=")) {
            value = trim(value.substr(5)); // "diploma=PATH=..." is accepted too
        }
        if (name.empty() || value.empty()) {
            continue;
        }
        if (isServerLocation(value)) {
            std::string schema = "public";
            if (const auto at = value.find("schema="); at != std::string::npos) {
                const auto end = value.find('&', at);
                schema = value.substr(at + 7, end == std::string::npos ? end : end - (at + 7));
            }
            setServerAlias(name, value, base / schema);
            continue;
        }
        fs::path dir(value);
        if (dir.is_relative()) {
            dir = base / dir;
        }
        setAlias(name, dir);
    }
}

// Example: 'data/' keeps an empty last part after normalising, and the loop trims it to 'data'.
// Setting a folder alias drops any server entry of the same name.
void Session::setAlias(const std::string& name, const fs::path& dir) {
    fs::path d = dir.lexically_normal();
    // no trailing separator: the directory name is the last part of the path
    while (d.has_relative_path() && d.filename().empty()) {
        d = d.parent_path();
    }
    aliases_[lowerAscii(name)] = d;
    servers_.erase(lowerAscii(name));
}

// Trailing slashes are cut so that serverLocationOf, given a table path built on this location,
// returns the same text. aliases_ holds the location too, so aliasPath and hasAlias answer for
// server aliases as well.
void Session::setServerAlias(const std::string& name, const std::string& location,
                             const fs::path& folder) {
    std::string loc = location;
    while (!loc.empty() && loc.back() == '/') {
        loc.pop_back();
    }
    aliases_[lowerAscii(name)] = fs::path(loc);
    servers_[lowerAscii(name)] = Server{loc, folder.lexically_normal()};
}

bool Session::isServerAlias(std::string_view name) const {
    return servers_.count(lowerAscii(name)) > 0;
}

bool Session::hasAlias(std::string_view name) const {
    return aliases_.count(lowerAscii(name)) > 0;
}

std::vector<std::string> Session::aliasNames() const {
    std::vector<std::string> out;
    for (const auto& [k, v] : aliases_) {
        out.push_back(k);
    }
    return out;
}

fs::path Session::aliasPath(std::string_view name) const {
    auto it = aliases_.find(lowerAscii(name));
    if (it == aliases_.end()) {
        throw EngineError(errc::NoSuchAlias, "Unknown database: " + std::string(name));
    }
    return it->second;
}

// A server alias answers with its folder and its location, a folder alias with its folder only; an
// unknown name throws through aliasPath.
std::vector<std::string> Session::aliasParams(std::string_view name) const {
    if (auto it = servers_.find(lowerAscii(name)); it != servers_.end()) {
        return {"PATH=" + it->second.folder.string(), "SERVER=" + it->second.location};
    }
    return {"PATH=" + aliasPath(name).string()};
}

// Replaces the whole list. Names without an extension get .db and are stored in lower case, the
// form isDeskTable compares against.
void Session::keepOnDesk(const std::vector<std::string>& tables) {
    deskTables_.clear();
    for (const auto& t : tables) {
        fs::path p(t);
        if (!p.has_extension()) {
            p += ".db";
        }
        deskTables_.push_back(lowerAscii(p.string()));
    }
}

bool Session::isDeskTable(std::string_view table) const {
    fs::path p{std::string(table)};
    if (!p.has_extension()) {
        p += ".db";
    }
    const std::string wanted = lowerAscii(p.filename().string());
    return std::find(deskTables_.begin(), deskTables_.end(), wanted) != deskTables_.end();
}

// With no alias, the table's own folder is used, or the current folder if the name has none; a
// missing extension becomes .db. On a server, the table is the location plus '/' plus the name,
// unless the alias has a folder and the table is on the desk list, in which case it is looked for
// in that folder.
fs::path Session::resolveTable(std::string_view alias, std::string_view table) const {
    fs::path t{std::string(table)};
    fs::path folder;
    if (alias.empty()) {
        folder = t.parent_path();
        t = t.filename();
        if (folder.empty()) {
            folder = fs::current_path();
        }
    } else {
        folder = aliasPath(alias);
    }
    if (!t.has_extension()) {
        t += ".db";
    }
    if (isServerLocation(folder.string())) {
        const auto server = alias.empty() ? servers_.end() : servers_.find(lowerAscii(alias));
        if (server == servers_.end() || server->second.folder.empty() || !isDeskTable(t.string())) {
            return fs::path(folder.string() + "/" + t.string()); // the server matches the name
        }
        folder = server->second.folder; // a desk's own table: a file in the desk's folder
    }
    // A file under the exact name wins; otherwise the folder is searched for a name equal in lower
    // case, so 'orders.db' finds 'ORDERS.DB'. With no match, or a folder that cannot be read, the
    // exact path is returned.
    fs::path exact = folder / t;
    if (fs::exists(exact)) {
        return exact;
    }
    std::error_code ec;
    const std::string wanted = lowerAscii(t.string());
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        if (lowerAscii(e.path().filename().string()) == wanted) {
            return e.path();
        }
    }
    return exact;
}

// Files share the one folder back end, while each server location gets its own, made for its first
// table and kept in backends_ for later calls.
StorageBackend& Session::backendFor(const fs::path& table) const {
    if (!isServerLocation(table.string())) {
        return fileBackend();
    }
    const std::string loc = serverLocationOf(table);
    auto& b = backends_[loc];
    if (!b) {
        b = makePgBackend(loc);
    }
    return *b;
}

// The registry holds weak pointers, so a table that no one uses any more comes back as null.
std::shared_ptr<SharedTable> Session::findOpen(const fs::path& file) const {
    auto it = open_.find(tableKey(file));
    return it == open_.end() ? nullptr : it->second.lock();
}

// Reuses the SharedTable alive under the same key, or makes one for that key, so every user of one
// table shares one object. The hold is taken before the entry is stored, so a throwing hold leaves
// the registry as it was. Each acquire is paired with a release of the same flag, as copyTable and
// Query::openStore do.
std::shared_ptr<SharedTable> Session::acquire(const fs::path& file, bool exclusive) {
    const std::string key = tableKey(file);
    std::shared_ptr<SharedTable> t;
    if (auto it = open_.find(key); it != open_.end()) {
        t = it->second.lock();
    }
    if (!t) {
        t = std::make_shared<SharedTable>(*this, fs::path(key));
    }
    t->hold(exclusive);
    open_[key] = t;
    return t;
}

// Gives back the hold, then sweeps registry entries whose tables are gone. The caller's pointer
// still keeps t alive, so its own entry stays until the last pointer is dropped and a later
// release sweeps it.
void Session::release(const std::shared_ptr<SharedTable>& t, bool exclusive) {
    if (t) {
        t->unhold(exclusive);
    }
    for (auto it = open_.begin(); it != open_.end();) {
        it = it->second.expired() ? open_.erase(it) : std::next(it);
    }
}

// A table open in this session cannot be created over; the back end picked by the path does the
// work.
void Session::createTable(const fs::path& file, const TableSchema& schema) {
    if (findOpen(file)) {
        throw EngineError(errc::TableBusy, "Table is open: " + file.string());
    }
    backendFor(file).create(file, schema);
}

namespace {

// Holds a server table alone for its deletion or replacement: refused while another desk has
// it open. Table files keep their own way (another program's exclusive open).
std::unique_ptr<TableLock> holdAlone(StorageBackend& backend, const fs::path& table) {
    // Folder back ends and tables not yet on the server need no lock, so null is returned. The
    // lock goes to the caller, which keeps it until the deletion or copy is done.
    if (backend.isFolder() || !backend.exists(table)) {
        return nullptr;
    }
    auto lock = backend.lock(table);
    if (!lock->set(TableLock::Mode::Exclusive)) {
        throw EngineError(errc::TableBusy, "Table is busy: " + table.filename().string() +
                                               " is open at another workstation");
    }
    return lock;
}

} // namespace

void Session::deleteTable(const fs::path& file) {
    if (auto t = findOpen(file)) {
        throw EngineError(errc::TableBusy, "Table is open: " + file.string());
    }
    // alone holds the exclusive lock until deleteTable returns, so the removal happens while no
    // other desk can open the table.
    auto alone = holdAlone(backendFor(file), file);
    backendFor(file).remove(file);
}

// The source is flushed so that pending writes are part of the copy, read while held shared, and
// released before the target is touched; the target is then held alone and written with all its
// rows in one call.
void Session::copyTable(const fs::path& from, const fs::path& to) {
    if (findOpen(to)) {
        throw EngineError(errc::TableBusy, "Table is open: " + to.string());
    }
    TableSchema schema;
    std::vector<Row> rows;
    {
        auto src = acquire(from, false);
        struct Release {
            Session& s;
            std::shared_ptr<SharedTable>& t;
            ~Release() { s.release(t, false); }
        } release{*this, src};
        src->flush();
        schema = src->schema();
        rows.reserve(src->liveCount());
        for (uint32_t slot = 0; slot < src->slotCount(); ++slot) {
            if (src->live(slot)) {
                rows.push_back(src->row(slot));
            }
        }
    }
    auto alone = holdAlone(backendFor(to), to);
    backendFor(to).createWithRows(to, schema, rows);
}

// The dummy name x.db only lets backendFor pick the back end from the place's form, a server
// location or a folder.
std::vector<fs::path> Session::tablesOf(const fs::path& place) const {
    return backendFor(place / "x.db").tables(place);
}

// Writes out pending changes of every table still alive; Query::openStore calls this so that its
// statement sees them.
void Session::flushAll() {
    for (auto& [k, w] : open_) {
        if (auto t = w.lock()) {
            t->flush();
        }
    }
}

void Session::declareReference(Reference r) {
    references_.push_back(std::move(r));
}

} // namespace store
