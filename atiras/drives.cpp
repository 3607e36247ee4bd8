/*
 * Holds the path helpers behind the field value window. It builds a drive list from the mount
 * points, finds a folder's drive by the longest component prefix, descends case-insensitively to a
 * start folder, and lists sub-folders and ".db" files sorted without regard to case. When a folder
 * belongs to a server alias in the session, the table list and table paths come from the session
 * instead of the file system.
 */
#include "atiras/drives.h"

#include "store/engine/schema.h"
#include "store/engine/session.h"
#include "store/table_place.h"

#include <algorithm>

namespace atiras {

namespace fs = std::filesystem;

// normal form without a trailing separator
static fs::path clean(const fs::path& p) {
    // For example, "/mnt/usb/" becomes "/mnt/usb", while "/" stays "/".
    fs::path n = p.lexically_normal();
    while (n.has_relative_path() && n.filename().empty()) {
        n = n.parent_path();
    }
    return n;
}

// Compares whole path components rather than characters, so "/mnt/usb2" is not under "/mnt/usb". A
// path equal to base counts as under it, and empty components of base are skipped.
static bool under(const fs::path& p, const fs::path& base) {
    auto b = base.begin();
    auto i = p.begin();
    for (; b != base.end(); ++b, ++i) {
        if (b->empty()) {
            continue; // a trailing separator
        }
        if (i == p.end() || *i != *b) {
            return false;
        }
    }
    return true;
}

std::vector<fs::path> driveRoots(const std::vector<fs::path>& mountPoints, const fs::path& home) {
    std::vector<fs::path> out;
    // Empty paths and repeats are dropped, and the first-seen order is kept.
    auto add = [&](const fs::path& p) {
        if (!p.empty() && std::find(out.begin(), out.end(), p) == out.end()) {
            out.push_back(p);
        }
    };
#ifdef _WIN32
    for (const auto& m : mountPoints) {
        add(clean(m));
    }
    add(clean(home));
#else
    // "/" always comes first. A mount point counts only when it lies below /media, /mnt or
    // /run/media and is not one of those folders itself: "/run/media/u/stick" is kept and "/boot"
    // is dropped. Home is added last unless it is already in the list.
    add("/");
    for (const auto& m : mountPoints) {
        const fs::path n = clean(m);
        if (n != "/media" && n != "/mnt" && n != "/run/media" &&
            (under(n, "/media") || under(n, "/mnt") || under(n, "/run/media"))) {
            add(n);
        }
    }
    add(clean(home));
#endif
    return out;
}

fs::path driveOf(const std::vector<fs::path>& drives, const fs::path& folder) {
    fs::path best;
    size_t bestLen = 0;
    for (const auto& d : drives) {
        // The length is counted in path components. For /home/u/adatok with the drives "/" (1
        // component) and "/home/u" (3 components: "/", "home", "u"), the longer "/home/u" wins.
        const auto len = static_cast<size_t>(std::distance(d.begin(), d.end()));
        if (under(clean(folder), d) && (best.empty() || len > bestLen)) {
            best = d;
            bestLen = len;
        }
    }
    return best;
}

static fs::path childNoCase(const fs::path& dir, const std::string& name) {
    std::error_code ec;
    // The exact name is tried first, then a case-insensitive scan. Errors reported through ec end
    // in an empty result.
    if (fs::is_directory(dir / name, ec)) {
        return dir / name;
    }
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (e.is_directory(ec) && store::equalsNoCase(e.path().filename().string(), name)) {
            return e.path();
        }
    }
    return {};
}

fs::path driveStartFolder(const fs::path& root) {
    fs::path p = root;
    // Every step must exist; if any one is missing, the result is the root, never a partial path.
    for (const char* part : {"Program files (X86)", "duvevarad", "adatok"}) {
        p = childNoCase(p, part);
        if (p.empty()) {
            return root;
        }
    }
    return p;
}

static std::vector<std::string> entries(const fs::path& dir, bool folders) {
    std::vector<std::string> out;
    std::error_code ec;
    // Folders that cannot be read are skipped, and any iteration error simply ends the loop with
    // what was gathered so far.
    for (fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code ec2;
        if (folders) {
            // Names starting with '.' are left out as hidden.
            if (it->is_directory(ec2) && !name.empty() && name[0] != '.') {
                out.push_back(name);
            }
        } else if (it->is_regular_file(ec2) && name.size() > 3 &&
                   store::equalsNoCase(name.substr(name.size() - 3), ".db")) {
            out.push_back(name);
        }
    }
    // Sorted case-insensitively, with ties broken by exact bytes, so "A.db" comes before "a.db"
    // and the order is deterministic.
    std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
        const std::string la = store::lowerAscii(a);
        const std::string lb = store::lowerAscii(b);
        return la != lb ? la < lb : a < b;
    });
    return out;
}

std::vector<std::string> subFolders(const fs::path& dir) {
    return entries(dir, true);
}

std::vector<std::string> tableFiles(const fs::path& dir) {
    return entries(dir, false);
}

std::vector<std::string> tableFiles(const store::Session& session, const fs::path& dir) {
    const fs::path place = store::tablePlace(session, dir);
    // A place that is not a server falls back to the folder listing.
    if (!store::isServerPlace(place)) {
        return tableFiles(dir);
    }
    std::vector<std::string> out;
    for (const fs::path& t : session.tablesOf(place)) {
        out.push_back(t.filename().string());
    }
    // The server's names are sorted by plain byte order, not case-insensitively as folder listings
    // are.
    std::sort(out.begin(), out.end());
    return out;
}

fs::path tablePath(const store::Session& session, const fs::path& dir, const std::string& name) {
    const fs::path place = store::tablePlace(session, dir);
    // Makes the same server test as tableFiles, so a listed name leads back to what it opens.
    return store::isServerPlace(place) ? store::tableIn(session, dir, name) : dir / name;
}

} // namespace atiras
