/*
 * Resolves a relative path under a folder part by part, letting each part match an existing entry
 * in any letter case. parts splits the text into names, and matches lists the entries of one
 * folder that fit a name. findNoCase walks the parts through matches, and existsNoCase and
 * removeNoCase build on findNoCase.
 */
#include "store/settings/files.h"

#include "store/engine/schema.h"

#include <system_error>
#include <vector>

namespace store {

namespace fs = std::filesystem;

namespace {

// Both separators split. Empty names (from "a//b" or a leading "\") and "." are dropped, so
// "\text\.\rabat.xls" gives text, rabat.xls; ".." stays as a name.
std::vector<std::string> parts(const std::string& relative) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : relative) {
        if (c == '\\' || c == '/') {
            if (!cur.empty() && cur != ".") {
                out.push_back(cur);
            }
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty() && cur != ".") {
        out.push_back(cur);
    }
    return out;
}

// The entries of `dir` named `name` without regard to case, the exact spelling first.
std::vector<fs::path> matches(const fs::path& dir, const std::string& name) {
    std::vector<fs::path> out;
    std::error_code ec;
    if (fs::exists(dir / name, ec)) {
        out.push_back(dir / name);
    }
    // A missing or unreadable folder sets ec and the loop runs no times, so the result is then
    // empty or holds only the exact spelling.
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        const std::string n = e.path().filename().string();
        if (n != name && equalsNoCase(n, name)) {
            out.push_back(e.path());
        }
    }
    return out;
}

} // namespace

fs::path findNoCase(const fs::path& dir, const std::string& relative) {
    fs::path at = dir;
    bool found = true;
    for (const std::string& p : parts(relative)) {
        // Once a part is missing, the rest is appended as written, since nothing below a missing
        // entry can be matched.
        if (found) {
            const auto m = matches(at, p);
            if (!m.empty()) {
                // With several spellings the exact one wins, else the first the directory listing
                // returned.
                at = m.front();
                continue;
            }
            found = false;
        }
        at /= p;
    }
    return at;
}

bool existsNoCase(const fs::path& dir, const std::string& relative) {
    std::error_code ec;
    return fs::exists(findNoCase(dir, relative), ec);
}

bool removeNoCase(const fs::path& dir, const std::string& relative) {
    const auto p = parts(relative);
    // An empty path removes nothing and counts as success.
    if (p.empty()) {
        return true;
    }
    std::string folder;
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        folder += p[i] + "/";
    }
    const fs::path where = findNoCase(dir, folder);
    bool ok = true;
    // Every spelling of the last part in that folder is removed and folders are skipped; a missing
    // folder gives no matches, so the result is then true.
    for (const fs::path& f : matches(where, p.back())) {
        std::error_code ec;
        if (fs::is_directory(f, ec)) {
            continue;
        }
        fs::remove(f, ec);
        ok = ok && !ec;
    }
    return ok;
}

} // namespace store
