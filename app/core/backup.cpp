/*
 * Backs up and restores the set of data files listed in the file-name table, moving them between
 * the data folder and the backup folder, and repairs the summary tables. A plain folder goes
 * through copyFileSet, which first copies every file beside its target and only then swaps the
 * copies in, rolling the swaps back on failure. A data folder on a database server goes through
 * the engine instead, via backupFromServer and restoreToServer. Mentesmasolas chooses the route;
 * for a restore it closes the open handles first and reopens them on their rows afterwards,
 * putting the replaced files back if the restored tables cannot be opened.
 */
#include "app/core/backup.h"

#include "app/core/shell.h"
#include "store/catalogue/catalogue.h"
#include "store/engine/file_lock.h"
#include "store/engine/table.h"
#include "store/engine/table_file.h"
#include "store/messages.h"
#include "store/settings/files.h"
#include "store/table_place.h"
#include "store/tdm.h"

#include <algorithm>
#include <memory>
#include <set>

namespace app {

namespace fs = std::filesystem;

namespace {

// Language index 4 selects the English texts; any other index gives the Hungarian ones.
bool english(int Nyelvindex) {
    return Nyelvindex == 4;
}

// Strips spaces and tabs from both ends, e.g. "  a.db " becomes "a.db"; a string made only of
// those characters gives an empty result.
std::string trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) {
        return {};
    }
    const auto e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// Accepts only a bare name with no folder part or drive, so a listed name cannot reach outside the
// folder it is joined to; empty, "." and ".." are refused.
bool plainFileName(const std::string& n) {
    return !n.empty() && n != "." && n != ".." && n.find('/') == std::string::npos &&
           n.find('\\') == std::string::npos && n.find(':') == std::string::npos;
}

// Appends to the whole name and keeps the extension inside it, e.g. "vevo.db" with ".uj~" becomes
// "vevo.db.uj~".
fs::path withSuffix(const fs::path& p, const char* suffix) {
    fs::path r = p;
    r += suffix;
    return r;
}

// Beside its target while being copied, and the target while it is being replaced.
constexpr const char* kNewSuffix = ".uj~";
constexpr const char* kOldSuffix = ".regi~";

// One file of the set during the copy. `temp` holds the new copy and `old` the target moved aside;
// `hadTarget` says whether there was a target to move, and `replaced` says whether the new copy
// has taken its place, which rollBack reads.
struct Item {
    std::string name;
    fs::path source, target, temp, old;
    bool hadTarget = false;
    bool replaced = false;
};

// Puts back what the replacing step changed, newest first.
void rollBack(std::vector<Item>& items) {
    std::error_code ec;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        // Only items whose temporary copy already became the target are undone; the others still
        // have their target in place.
        if (!it->replaced) {
            continue;
        }
        // A target that existed comes back from where it was moved; a file that is new to the
        // folder is deleted.
        if (it->hadTarget) {
            fs::rename(it->old, it->target, ec);
        } else {
            fs::remove(it->target, ec);
        }
        it->replaced = false;
    }
}

// Deletes every temporary copy and ignores errors; an item already renamed has no temporary copy
// left to remove.
void removeTemps(const std::vector<Item>& items) {
    std::error_code ec;
    for (const Item& it : items) {
        fs::remove(it.temp, ec);
    }
}

// Moves a file, copying it when it cannot be renamed there (another file system); the
// original then stays until it is replaced.
bool moveAside(const fs::path& from, const fs::path& to, std::error_code& ec) {
    fs::rename(from, to, ec);
    if (!ec) {
        return true;
    }
    // A failed rename is retried as a copy that overwrites `to`. Only when that copy fails too is
    // false returned, with `ec` still holding the rename's error for the caller's message.
    std::error_code copyEc;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, copyEc);
    if (copyEc) {
        return false;
    }
    ec.clear();
    return true;
}

} // namespace

// ---------------------------------------------------------------- texts

std::string backupQuestion(int Nyelvindex) {
    if (english(Nyelvindex)) {
        return "Last save overwrites!\rSure it overwrites?\r\rSaved  tables:\r           Customer "
               "master\r           Ordes\r           Stock";
    }
    return "Az utolsó mentés felülíródik!\rBiztosan felülírja?\r\rMentett táblák:\r           "
           "Vevö törzs\r           Rendelések\r           Raktárkészlet";
}

std::string restoreQuestion(int Nyelvindex) {
    if (english(Nyelvindex)) {
        return "Restore the previous backup!\rAre you sure you want to restore "
               "it?\r\rVisszaállított táblák:\r           Customer master\r            "
               "Ordes\r           Stock";
    }
    return "Az elözö mentés visszaállítása!\rBiztosan visszaállítja?\r\rVisszaállított "
           "táblák:\r           Vevö törzs\r           Rendelések\r           Raktárkészlet";
}

std::string repairQuestion(int Nyelvindex) {
    if (english(Nyelvindex)) {
        return "Summary tables in case of error message \rcan be recovered, but their contents "
               "are lost!\r\rPress the yes button to reset!";
    }
    return "Összesítő táblák hiba üzenet esetén \rhelyreállíthatók, de tartalmuk "
           "elveszik!\r\rHelyreállításhoz nyomja meg az igen gombot!";
}

namespace {

// Builds the failure message from a heading for the direction, then the file and reason of the
// failure, then a closing line saying what stayed unchanged. Parts are separated by "\r", doubled
// for an empty line.
std::string failureText(int Nyelvindex, CopyDirection d, const CopyFailure& f) {
    const bool en = english(Nyelvindex);
    std::string head;
    std::string tail;
    if (d == CopyDirection::ToBackup) {
        head = en ? "The backup failed!" : "A mentés nem sikerült!";
        tail = en ? "The previous backup is unchanged." : "Az előző mentés változatlan maradt.";
    } else {
        head = en ? "The restore failed!" : "A visszaállítás nem sikerült!";
        tail = en ? "The data are unchanged." : "Az adatok változatlanok maradtak.";
    }
    return head + "\r\r" + f.file + "\r" + f.reason + "\r\r" + tail;
}

std::string inUseText(int Nyelvindex) {
    return english(Nyelvindex) ? "The table is in use by another program."
                               : "A táblát egy másik program használja.";
}

} // namespace

// ---------------------------------------------------------------- folders and the set

fs::path dataFolder(const store::Folders& f) {
    // Folders are found under the program path without regard to letter case. The data folder uses
    // the configured name, the backup lives in "rendel", and the files replaced by a restore go to
    // its "elozo" subfolder.
    return store::findNoCase(programPath(f.Utvonal, ""), f.Adatmappa);
}

fs::path backupFolder(const store::Folders& f) {
    return store::findNoCase(programPath(f.Utvonal, ""), "rendel");
}

fs::path keptAsideFolder(const store::Folders& f) {
    return store::findNoCase(backupFolder(f), "elozo");
}

// Returns the non-empty, trimmed "filenev" values in table order. The table is closed again only
// if this function opened it, on the exception path as well as the normal one.
std::vector<std::string> backupSetNames(store::TDM& dm) {
    store::Table& t = dm.tblfilenev;
    const bool wasOpen = t.active();
    store::openIfClosed(t);
    std::vector<std::string> names;
    try {
        for (t.first(); !t.eof(); t.next()) {
            std::string n = trimmed(t.fieldByName("filenev").asString());
            if (!n.empty()) {
                names.push_back(std::move(n));
            }
        }
    } catch (...) {
        if (!wasOpen) {
            t.close();
        }
        throw;
    }
    if (!wasOpen) {
        t.close();
    }
    return names;
}

// ---------------------------------------------------------------- copying a set

std::optional<CopyFailure> copyFileSet(const fs::path& from, const fs::path& to,
                                       const std::vector<std::string>& names,
                                       const std::optional<fs::path>& keepAside, SetCopy* result) {
    // The target folder is created when missing; if it still is not a folder, the call fails
    // naming it and touches nothing else.
    std::error_code ec;
    fs::create_directories(to, ec);
    if (!fs::is_directory(to, ec)) {
        return CopyFailure{to.string(), ec ? ec.message() : "not a folder"};
    }
    SetCopy local;
    // The caller's result is used when one is given, a local one otherwise; it is reset so that
    // `copied` and `skipped` describe this call only.
    SetCopy& out = result ? *result : local;
    out = {};

    // 1: every file of the set copied beside its target
    std::vector<Item> items;
    // Names are compared in lower case, so "Vevo.db" listed after "vevo.db" is copied only once.
    std::set<std::string> seen;
    for (const std::string& name : names) {
        // A name with a folder part fails the whole set before any target is touched; the
        // temporary copies made so far are removed.
        if (!plainFileName(name)) {
            removeTemps(items);
            return CopyFailure{name, "not a plain file name"};
        }
        if (!seen.insert(store::lowerAscii(name)).second) {
            continue;
        }
        Item it;
        it.name = name;
        it.source = store::findNoCase(from, name);
        // A file missing from the source is only reported in `skipped`, and its target stays as it
        // was.
        if (!fs::exists(it.source, ec)) {
            out.skipped.push_back(name);
            continue;
        }
        it.target = store::findNoCase(to, name);
        it.temp = withSuffix(it.target, kNewSuffix);
        if (!fs::is_regular_file(it.source, ec)) {
            removeTemps(items);
            return CopyFailure{it.source.string(), ec ? ec.message() : "not a readable file"};
        }
        fs::copy_file(it.source, it.temp, fs::copy_options::overwrite_existing, ec);
        std::error_code sizeEc;
        // Each copy is checked by size, and a mismatch counts as an I/O error; `sizeEc` collects
        // an error from either size query.
        if (!ec && fs::file_size(it.temp, sizeEc) != fs::file_size(it.source, sizeEc)) {
            ec = std::make_error_code(std::errc::io_error);
        }
        if (ec || sizeEc) {
            const std::string why = (ec ? ec : sizeEc).message();
            // `sizeEc` is reused here only to swallow the removal's error; the reason was saved in
            // `why` beforehand.
            fs::remove(it.temp, sizeEc);
            removeTemps(items);
            return CopyFailure{it.source.string(), why};
        }
        items.push_back(std::move(it));
    }

    // 2: the folder that receives the replaced files gives up its earlier ones
    if (keepAside) {
        fs::create_directories(*keepAside, ec);
        if (!fs::is_directory(*keepAside, ec)) {
            removeTemps(items);
            return CopyFailure{keepAside->string(), ec ? ec.message() : "not a folder"};
        }
        for (const std::string& name : names) {
            if (plainFileName(name)) {
                store::removeNoCase(*keepAside, name);
            }
        }
    }

    // 3: the targets replaced, one rename each
    for (Item& it : items) {
        // Each target is moved to `old` before its temporary copy is renamed over it, so each name
        // switches to the new file in one rename. A failure undoes every earlier item in reverse
        // order and drops all temporary copies.
        it.hadTarget = fs::exists(it.target, ec);
        if (it.hadTarget) {
            it.old =
                keepAside ? *keepAside / it.target.filename() : withSuffix(it.target, kOldSuffix);
            if (!moveAside(it.target, it.old, ec)) {
                const CopyFailure f{it.target.string(), ec.message()};
                rollBack(items);
                removeTemps(items);
                return f;
            }
        }
        fs::rename(it.temp, it.target, ec);
        if (ec) {
            const CopyFailure f{it.target.string(), ec.message()};
            std::error_code back;
            // If the failed rename left no target, the moved-aside original is put back here,
            // because this item is not yet marked replaced and rollBack would skip it.
            if (it.hadTarget && !fs::exists(it.target, back)) {
                fs::rename(it.old, it.target, back);
            }
            rollBack(items);
            removeTemps(items);
            return f;
        }
        it.replaced = true;
        out.copied.push_back(it.name);
    }
    // Without a keep-aside folder the ".regi~" files are deleted once every target is in; with one
    // they stay there as the previous set.
    if (!keepAside) {
        for (const Item& it : items) {
            if (it.hadTarget) {
                fs::remove(it.old, ec);
            }
        }
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- backup and restore

namespace {

// A handle closed around the copy, opened again on the row it was on.
struct Closed {
    store::Table* table;
    std::vector<std::string> keyFields;
    // Holds the primary-index fields and their values for the current row. Both stay empty for an
    // empty table or one without a primary index, and then no row is sought on reopening.
    std::vector<store::Value> key;
};

// Covers only the customer, order and stock handles that are open. Pending edits are posted first
// so they are written before the file is replaced.
std::vector<Closed> closeHandles(store::TDM& dm) {
    std::vector<Closed> closed;
    for (store::Table* t : {&dm.Tblvevo, &dm.tblrkapcs, &dm.Tblmkapcs, &dm.Tblrendel,
                            &dm.Tblkeszlet, &dm.Tblkeszlet2}) {
        if (!t->active()) {
            continue;
        }
        if (t->state() != store::DataSetState::Browse) {
            t->post(); // what is being typed is kept
        }
        Closed c{t, {}, {}};
        if (!t->isEmpty()) {
            if (const store::IndexDef* ix = t->schema().primaryIndex()) {
                for (const std::string& f : ix->fields) {
                    c.keyFields.push_back(f);
                    c.key.push_back(t->fieldByName(f).value());
                }
            }
        }
        closed.push_back(std::move(c));
    }
    // the details first, their masters after them
    for (auto it = closed.rbegin(); it != closed.rend(); ++it) {
        it->table->close();
    }
    return closed;
}

// Opens the handles again; throws the first failure after trying every one.
void reopenHandles(const std::vector<Closed>& closed) {
    // Carries on after a failure so that every handle gets its chance to open; only the first
    // exception is rethrown.
    std::exception_ptr first;
    for (const Closed& c : closed) {
        try {
            c.table->open();
            if (!c.key.empty()) {
                // Returns to the row saved by closeHandles by locating its key values.
                c.table->locate(c.keyFields, c.key);
            }
        } catch (...) {
            if (!first) {
                first = std::current_exception();
            }
        }
    }
    if (first) {
        std::rethrow_exception(first);
    }
}

// Closes the handles in reverse order and ignores failures; used after reopening has failed.
void closeQuietly(const std::vector<Closed>& closed) {
    for (auto it = closed.rbegin(); it != closed.rend(); ++it) {
        try {
            it->table->close();
        } catch (...) {
            // closed as far as it goes
        }
    }
}

// A table file of the set that a handle of this program or another program still holds.
std::optional<CopyFailure> heldTable(store::Session& session, const fs::path& folder,
                                     const std::vector<std::string>& names, int Nyelvindex) {
    std::error_code ec;
    for (const std::string& name : names) {
        if (!plainFileName(name)) {
            continue;
        }
        const fs::path file = store::findNoCase(folder, name);
        // Only existing engine table files are checked; companion files and missing names are
        // passed over.
        if (!fs::is_regular_file(file, ec) || !store::TableFile::isTableFile(file)) {
            continue;
        }
        // A table counts as held when this session has it open, or when the exclusive lock on its
        // ".lck" file cannot be set. The lock object lives only for this check.
        bool held = session.findOpen(file) != nullptr;
        if (!held) {
            try {
                store::FileLock lock(fs::path(store::tableKey(file) + ".lck"));
                held = !lock.set(store::FileLock::Mode::Exclusive);
            } catch (const std::exception& x) {
                return CopyFailure{file.string(), x.what()}; // the folder cannot be written
            }
        }
        if (held) {
            return CopyFailure{file.string(), inUseText(Nyelvindex)};
        }
    }
    return std::nullopt;
}

// ---- a data folder whose tables are kept on a database server ----
// The tables of the set go through the engine, each into or out of a table file; the set's
// other files (companions the server has no use for) stay as they are.

// The set's table names, each once, as listed.
std::vector<std::string> tableNames(const std::vector<std::string>& names) {
    // Keeps the plain names the engine takes for tables, dropping repeats without regard to case.
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (const std::string& name : names) {
        if (plainFileName(name) && store::isTableName(name) &&
            seen.insert(store::lowerAscii(name)).second) {
            out.push_back(name);
        }
    }
    return out;
}

// A backup: every table of the set that the server holds is written as a table file into a
// folder beside the backup, and the files then replace the backup as one set.
std::optional<CopyFailure> backupFromServer(store::Session& session, const fs::path& data,
                                            const fs::path& backup,
                                            const std::vector<std::string>& names) {
    // Tables are first written into a staging folder inside the backup folder, which is cleared
    // before and after, so that copyFileSet can then swap them into the backup as one set.
    const fs::path staging = backup / ".mentes~";
    std::error_code ec;
    fs::remove_all(staging, ec);
    fs::create_directories(staging, ec);
    if (!fs::is_directory(staging, ec)) {
        return CopyFailure{staging.string(), ec ? ec.message() : "not a folder"};
    }
    std::vector<std::string> written;
    for (const std::string& name : tableNames(names)) {
        const fs::path table = store::tableIn(session, data, name);
        try {
            // A table absent on the server is left out of `written`, so its old backup file stays.
            if (!store::tableExists(session, table)) {
                continue; // the target is left as it is
            }
            session.copyTable(table, staging / name);
        } catch (const std::exception& x) {
            fs::remove_all(staging, ec);
            return CopyFailure{table.string(), x.what()};
        }
        written.push_back(name);
    }
    // copyFileSet runs without a keep-aside folder here, so the backup's previous files are
    // deleted once all of them are replaced.
    auto failure = copyFileSet(staging, backup, written);
    fs::remove_all(staging, ec);
    return failure;
}

// A restore: the table files of the set found in `from` replace the server's tables. Each
// table is held exclusively across programs meanwhile; the tables replaced are first written
// as table files into `keepAside` (or a temporary folder), and when one copy fails the tables
// already replaced get their old rows back, so the server ends with the whole set or as it
// was.
std::optional<CopyFailure> restoreToServer(store::Session& session, const fs::path& data,
                                           const fs::path& from,
                                           const std::vector<std::string>& names,
                                           const std::optional<fs::path>& keepAside,
                                           int Nyelvindex) {
    // One table to restore: the file it comes from, the server table, and the file its old rows
    // were saved to; `hadTable` says whether the server already had the table.
    struct Entry {
        std::string name;
        fs::path source, table, old;
        bool hadTable = false;
    };
    // Removes its folder when the function returns by any path; an empty path means there is
    // nothing to remove.
    struct RemoveTemp {
        fs::path dir;
        ~RemoveTemp() {
            std::error_code ignored;
            if (!dir.empty()) {
                fs::remove_all(dir, ignored);
            }
        }
    };
    std::error_code ec;
    // restoring from the folder that receives the replaced tables: the files to restore are
    // set apart first, as that folder is emptied of these names
    fs::path source = from;
    RemoveTemp removeSources{};
    // When the restore reads from the keep-aside folder itself, its files are first copied to a
    // temporary folder under the data folder, because a later step empties that folder of the
    // set's names before saving the current tables there.
    if (keepAside && fs::equivalent(from, *keepAside, ec)) {
        source = data / ".vissza~";
        removeSources.dir = source;
        fs::remove_all(source, ec);
        fs::create_directories(source, ec);
        for (const std::string& name : tableNames(names)) {
            const fs::path file = store::findNoCase(from, name);
            if (fs::is_regular_file(file, ec)) {
                fs::copy_file(file, source / file.filename(), ec);
                if (ec) {
                    return CopyFailure{file.string(), ec.message()};
                }
            }
        }
    }
    std::vector<Entry> entries;
    for (const std::string& name : tableNames(names)) {
        Entry e{name, store::findNoCase(source, name), store::tableIn(session, data, name), {}};
        // Only tables with a file in the source take part; the others stay on the server
        // unchanged.
        if (fs::is_regular_file(e.source, ec)) {
            entries.push_back(std::move(e));
        }
    }
    // no other handle, here or in another program, may hold them
    std::vector<std::unique_ptr<store::TableLock>> locks;
    // Every table is checked and locked before any is changed. A table open in this session, or
    // one whose exclusive lock is refused, stops the restore with the in-use text. The lock
    // objects are kept in `locks` until the function returns.
    for (Entry& e : entries) {
        if (session.findOpen(e.table)) {
            return CopyFailure{e.table.string(), inUseText(Nyelvindex)};
        }
        try {
            auto lock = session.backendFor(e.table).lock(e.table);
            if (!lock->set(store::TableLock::Mode::Exclusive)) {
                return CopyFailure{e.table.string(), inUseText(Nyelvindex)};
            }
            locks.push_back(std::move(lock));
            e.hadTable = store::tableExists(session, e.table);
        } catch (const std::exception& x) {
            return CopyFailure{e.table.string(), x.what()};
        }
    }

    // the tables replaced, as table files
    const fs::path kept = keepAside ? *keepAside : data / ".regi~";
    RemoveTemp removeTemp{keepAside ? fs::path() : kept};
    if (!keepAside) {
        fs::remove_all(kept, ec);
    }
    fs::create_directories(kept, ec);
    if (!fs::is_directory(kept, ec)) {
        return CopyFailure{kept.string(), ec ? ec.message() : "not a folder"};
    }
    for (const std::string& name : names) {
        if (plainFileName(name) && store::isTableName(name)) {
            store::removeNoCase(kept, name);
        }
    }
    // A failure while saving the old tables stops the restore before any table is replaced.
    for (Entry& e : entries) {
        if (!e.hadTable) {
            continue;
        }
        e.old = kept / e.name;
        try {
            session.copyTable(e.table, e.old);
        } catch (const std::exception& x) {
            return CopyFailure{e.table.string(), x.what()};
        }
    }

    // the tables replaced one by one; a failure puts back the ones replaced before it
    for (size_t i = 0; i < entries.size(); ++i) {
        try {
            session.copyTable(entries[i].source, entries[i].table);
        } catch (const std::exception& x) {
            for (size_t j = i; j-- > 0;) {
                try {
                    if (entries[j].hadTable) {
                        session.copyTable(entries[j].old, entries[j].table);
                    } else {
                        session.deleteTable(entries[j].table);
                    }
                } catch (...) {
                    // the table replaced is still in the folder of the replaced ones
                }
            }
            return CopyFailure{entries[i].source.string(), x.what()};
        }
    }
    return std::nullopt;
}

} // namespace

bool Mentesmasolas(store::TDM& dm, store::Messages& messages, const store::ProgramValues& values,
                   CopyDirection direction, const fs::path& source) {
    const int lang = values.Nyelvindex;
    std::vector<std::string> names;
    // The set's names are read first; an error there is shown through `guarded` and the call
    // returns false.
    if (!store::guarded(messages, [&] { names = backupSetNames(dm); })) {
        return false;
    }
    const fs::path data = dataFolder(values.folders);
    const fs::path backup = backupFolder(values.folders);
    std::error_code ec;
    // The backup folder is created when missing; an error is not checked here, as the copy reports
    // a folder it cannot use.
    fs::create_directories(backup, ec);

    if (direction == CopyDirection::ToBackup) {
        // every table file holds all its rows once the pending writes are committed, so the
        // handles stay open on their rows while the files are read
        dm.session().flushAll();
        // The data folder's place decides the route: on a server the tables go through the engine,
        // otherwise the files are copied.
        const bool server = store::isServerPlace(store::tablePlace(dm.session(), data));
        if (const auto failure = server ? backupFromServer(dm.session(), data, backup, names)
                                        : copyFileSet(data, backup, names)) {
            messages.showMessage(failureText(lang, direction, *failure));
            return false;
        }
        return true;
    }

    // a restore replaces the files: no handle may hold them
    std::vector<Closed> closed;
    if (!store::guarded(messages, [&] { closed = closeHandles(dm); })) {
        return false;
    }
    dm.session().flushAll();
    auto reopen = [&] { return store::guarded(messages, [&] { reopenHandles(closed); }); };
    // An empty `source` means the backup folder.
    const fs::path from = source.empty() ? backup : source;
    const bool server = store::isServerPlace(store::tablePlace(dm.session(), data));
    std::optional<CopyFailure> failure;
    if (server) {
        failure =
            restoreToServer(dm.session(), data, from, names, keptAsideFolder(values.folders), lang);
    } else {
        // For a file folder, a table still held by any program stops the restore before any file
        // is copied.
        failure = heldTable(dm.session(), data, names, lang);
        if (!failure) {
            failure = copyFileSet(from, data, names, keptAsideFolder(values.folders));
        }
    }
    // A failed copy left the data as they were, so the handles are reopened on their rows and
    // false is returned.
    if (failure) {
        messages.showMessage(failureText(lang, direction, *failure));
        reopen();
        return false;
    }
    try {
        reopenHandles(closed);
        return true;
    } catch (const std::exception& x) {
        // what came back is no table: the files it replaced go back in
        closeQuietly(closed);
        const fs::path kept = keptAsideFolder(values.folders);
        // The undo reads from the keep-aside folder. The file route also names that folder as the
        // keep-aside target; copyFileSet has copied every source to a temporary file before it
        // clears that folder of the set's names.
        const auto undo = server
                              ? restoreToServer(dm.session(), data, kept, names, std::nullopt, lang)
                              : copyFileSet(kept, data, names, kept);
        const bool en = english(lang);
        std::string text = (en ? "The restored tables cannot be opened:"
                               : "A visszaállított táblák nem nyithatók meg:") +
                           std::string("\r") + x.what() + "\r\r";
        // A failed undo leaves the replaced files in the keep-aside folder, and the message names
        // that folder.
        if (undo) {
            text += (en ? "The replaced files are kept in " : "A lecserélt fájlok helye: ") +
                    kept.string();
        } else {
            text += en ? "The data are as they were before the restore."
                       : "Az adatok a visszaállítás előtti állapotban vannak.";
        }
        messages.showMessage(text);
        reopen();
        return false;
    }
}

// Asks first; "No" leaves everything untouched and returns false.
bool Ment1Click(store::TDM& dm, store::Messages& messages, const store::ProgramValues& values) {
    if (!messages.yesNo(backupQuestion(values.Nyelvindex))) {
        return false;
    }
    return Mentesmasolas(dm, messages, values, CopyDirection::ToBackup);
}

bool KszletRendels1Click(store::TDM& dm, store::Messages& messages,
                         const store::ProgramValues& values) {
    if (!messages.yesNo(restoreQuestion(values.Nyelvindex))) {
        return false;
    }
    return Mentesmasolas(dm, messages, values, CopyDirection::FromBackup);
}

// ---------------------------------------------------------------- summary repair

void Osszesitojavitas(store::TDM& dm, store::Messages& messages, const store::Folders& folders) {
    // The stock view handle is closed during the repair and reopened at the end only if it was
    // open before.
    const bool stockView = dm.Tblkeszlet2.active();
    if (stockView) {
        dm.Tblkeszlet2.close();
    }
    // Pristine copies of the summary tables are looked for in the "ment" folder under the program
    // path.
    const fs::path ment = store::findNoCase(programPath(folders.Utvonal, ""), "ment");
    struct Work {
        store::Table* table;
        const char* pristine;
        bool keyed;
    };
    // Each summary table, its pristine file, and whether it gets the BSNR index.
    const Work work[] = {{&dm.Tblreszossz, "reszosszesit.db", true},
                         {&dm.tblkigyujt, "osszesit.db", true},
                         {&dm.tblnaplo, "naplo.db", false}};
    for (const Work& w : work) {
        w.table->close();
    }
    for (const Work& w : work) {
        // Each table is repaired inside its own guarded call, so a failure on one is shown and the
        // next one is still tried.
        store::guarded(messages, [&] {
            // the table the handle opens, wherever its alias puts it
            const fs::path target = w.table->filePath();
            const fs::path copy = store::findNoCase(ment, w.pristine);
            std::error_code ec;
            // When there is no copy, or the copy fails, the target is deleted and built anew from
            // the catalogue's layout; a layout missing from the catalogue throws.
            const bool copied = fs::exists(copy, ec) && Filemasolas(copy, target);
            if (!copied) {
                // no pristine copy: the table is made anew from its layout
                const store::catalogue::TableEntry* e =
                    store::catalogue::findTable(w.pristine, "ment");
                if (!e) {
                    throw store::EngineError(store::errc::NoSuchTable,
                                             "no pristine copy of " + std::string(w.pristine));
                }
                dm.session().deleteTable(target);
                dm.session().createTable(target, e->schema);
            }
            w.table->open();
            // The table is emptied even after a copy, so the contents are lost whenever this step
            // is reached, as the question warns.
            w.table->emptyTable();
            if (w.keyed) {
                try {
                    // An index that already exists is accepted; any other engine error leaves the
                    // guarded call.
                    w.table->addIndex("bsnrindex", "BSNR", false, true);
                } catch (const store::EngineError& x) {
                    if (x.code() != store::errc::IndexExists) {
                        throw;
                    }
                }
            }
        });
    }
    if (stockView) {
        store::guarded(messages, [&] { dm.Tblkeszlet2.open(); });
    }
}

bool Filejavts1Click(store::TDM& dm, store::Messages& messages,
                     const store::ProgramValues& values) {
    if (!messages.yesNo(repairQuestion(values.Nyelvindex))) {
        return false;
    }
    Osszesitojavitas(dm, messages, values.folders);
    return true;
}

// ---------------------------------------------------------------- grid layouts

void removeLayoutFiles(const store::LayoutFiles& files) {
    // Each non-empty layout file path is deleted; a missing file or any other error is ignored.
    std::error_code ec;
    for (const std::string* f :
         {&files.RacsoFajl, &files.RacsrFajl, &files.DracsrFajl, &files.DracsoFajl}) {
        if (!f->empty()) {
            fs::remove(*f, ec);
        }
    }
}

} // namespace app
