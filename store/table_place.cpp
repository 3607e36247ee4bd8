/*
 * Decides where the tables of a folder are kept, and copies whole tables between those places.
 * isServerPlace and isTableName sort paths and names. serverAliasOf matches a folder to a server
 * alias by comparing normalised paths with each alias's first PATH= parameter. tablePlace and
 * tableIn use that match to send a folder's tables to the server. tableExists and
 * copyTableAnywhere then go through the session's engine for a server place, or the filesystem for
 * a file. copyTableIfMissing chains the lookups, the existence checks and the copy.
 */
#include "store/table_place.h"

#include "store/engine/backend.h"
#include "store/engine/errors.h"
#include "store/engine/pg_backend.h"
#include "store/engine/session.h"
#include "store/settings/files.h"

#include <fstream>
#include <optional>

namespace store {

namespace fs = std::filesystem;

namespace {

// Gives one spelling for two paths that name the same folder, so they compare equal.
// weakly_canonical falls back to the path as given when it fails. The loop then drops a trailing
// separator: "/srv/adatok/" normalises to a path with an empty filename, and parent_path gives
// "/srv/adatok". A root such as "/" has no relative path, so the loop stops there.
fs::path canonicalOrNormal(const fs::path& p) {
    std::error_code ec;
    fs::path c = fs::weakly_canonical(p, ec);
    if (ec) {
        c = p;
    }
    c = c.lexically_normal();
    while (c.has_relative_path() && c.filename().empty()) {
        c = c.parent_path();
    }
    return c;
}

} // namespace

bool isServerPlace(const fs::path& place) {
    return isServerLocation(place.string());
}

bool isTableName(std::string_view fileName) {
    // The comparison ignores case: "keszlet.DB" gives ".db" and counts as a table, while
    // "vevo.PX", or a name with no extension, does not.
    const std::string ext = lowerAscii(fs::path(std::string(fileName)).extension().string());
    return ext == ".db";
}

namespace {

// The server alias of the session whose folder `folder` is.
std::optional<std::string> serverAliasOf(const Session& session, const fs::path& folder) {
    const fs::path wanted = canonicalOrNormal(folder);
    for (const std::string& alias : session.aliasNames()) {
        if (!session.isServerAlias(alias)) {
            continue;
        }
        const auto params = session.aliasParams(alias);
        // Only the first parameter is looked at, and only when it starts with "PATH=". Aliases of
        // any other form are skipped.
        if (params.empty() || params[0].rfind("PATH=", 0) != 0) {
            continue;
        }
        // Drops the five characters of "PATH=", so "PATH=/srv/adatok" yields "/srv/adatok".
        const fs::path aliasFolder(params[0].substr(5));
        if (!aliasFolder.empty() && canonicalOrNormal(aliasFolder) == wanted) {
            return alias;
        }
    }
    return std::nullopt;
}

} // namespace

fs::path tablePlace(const Session& session, const fs::path& folder) {
    if (isServerPlace(folder)) {
        return folder;
    }
    const auto alias = serverAliasOf(session, folder);
    return alias ? session.aliasPath(*alias) : folder;
}

fs::path tableIn(const Session& session, const fs::path& folder, std::string_view fileName) {
    if (isTableName(fileName)) {
        if (isServerPlace(folder)) {
            // A server table is addressed by plain concatenation with the name in lower case, e.g.
            // "<server>/keszlet.db".
            return fs::path(folder.string() + "/" + lowerAscii(std::string(fileName)));
        }
        // the alias says where: the server's table, or a desk's own table as a file
        if (const auto alias = serverAliasOf(session, folder)) {
            return session.resolveTable(*alias, fileName);
        }
    }
    return findNoCase(folder, std::string(fileName));
}

bool tableExists(Session& session, const fs::path& table) {
    if (!isServerPlace(table)) {
        std::error_code ec;
        return fs::is_regular_file(table, ec);
    }
    return session.backendFor(table).exists(table);
}

void copyTableAnywhere(Session& session, const fs::path& from, const fs::path& to) {
    if (isServerPlace(from) || isServerPlace(to)) {
        session.copyTable(from, to);
        return;
    }
    // two files: the bytes, written beside the target and renamed over it
    fs::path temp = to;
    // The bytes are first written to "<target>.uj~", and the rename replaces the target only once
    // the copy has finished.
    temp += ".uj~";
    std::error_code ec;
    fs::copy_file(from, temp, fs::copy_options::overwrite_existing, ec);
    if (!ec) {
        fs::rename(temp, to, ec);
    }
    // This error may come from either the copy or the rename. The half-written temporary is
    // removed before the throw, so no "~" file is left behind.
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        throw EngineError(errc::Io, to.string() + ": " + ec.message());
    }
}

bool copyTableIfMissing(Session& session, const fs::path& fromFolder, std::string_view fromName,
                        const fs::path& toFolder, std::string_view toName) {
    const fs::path source = tableIn(session, fromFolder, fromName);
    fs::path target = tableIn(session, toFolder, toName);
    // A target already present is never overwritten, and a missing source is not an error; both
    // return false.
    if (tableExists(session, target) || !tableExists(session, source)) {
        return false;
    }
    if (!isServerPlace(target) && !fs::exists(target)) {
        // When the file path from tableIn does not exist, the target is rebuilt from toName as
        // given.
        target = toFolder / std::string(toName); // as the program spells it
    }
    // a table onto or off a server through the engine; between folders (and a companion file
    // that is no table) its bytes
    copyTableAnywhere(session, source, target);
    return true;
}

} // namespace store
