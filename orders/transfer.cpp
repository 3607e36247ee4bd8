#include "orders/transfer.h"

#include "store/engine/session.h"
#include "store/engine/table.h"
#include "store/messages.h"
#include "store/settings/files.h"
#include "store/tdm.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>

namespace orders {

namespace fs = std::filesystem;

namespace {

std::string lower(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return s;
}

std::optional<std::string> readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return std::nullopt;
    }
    return bytes;
}

// Writes next to the target and renames over it: the target is whole or as it was.
bool writeFile(const fs::path& file, const std::string& bytes) {
    fs::path temp = file;
    temp += ".tmp~";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            return false;
        }
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            std::error_code ec;
            fs::remove(temp, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, file, ec);
    if (ec) {
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

// The files of a table in a folder: its ".db" file first (as named when missing), then the
// companion files that exist beside it; lock files belong to the running programs.
std::vector<fs::path> tableFiles(const fs::path& dir, const std::string& table) {
    std::vector<fs::path> out = {store::findNoCase(dir, table + ".db")};
    std::error_code ec;
    std::map<std::string, fs::path> companions;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        const fs::path p = e.path();
        const std::string ext = lower(p.extension().string());
        if (e.is_regular_file(ec) && lower(p.stem().string()) == table && ext != ".db" &&
            ext != ".lck" && ext != ".tmp~") {
            companions.emplace(lower(p.filename().string()), p);
        }
    }
    for (const auto& [name, p] : companions) {
        out.push_back(p);
    }
    return out;
}

bool writable(const fs::path& dir) {
    const fs::path probe = dir / ".dirurar-atvitel-proba";
    {
        std::ofstream out(probe, std::ios::binary | std::ios::trunc);
        if (!out) {
            return false;
        }
        out << "x";
        if (!out) {
            return false;
        }
    }
    std::error_code ec;
    fs::remove(probe, ec);
    return true;
}

} // namespace

fs::path transferFolder(const std::string& setting) {
    if (!setting.empty()) {
        return fs::path(setting);
    }
    const char* home = std::getenv("HOME");
#ifdef _WIN32
    if (home == nullptr) {
        home = std::getenv("USERPROFILE");
    }
#endif
    return (home != nullptr ? fs::path(home) : fs::current_path()) / "dirurar-atvitel";
}

const std::vector<std::string>& transferTables() {
    static const std::vector<std::string> t = {"reszosszesit", "osszesit", "naplo"};
    return t;
}

Transfer::Transfer(store::TDM& dm, store::Messages& messages) : dm_(dm), messages_(messages) {}

Transfer::Outcome Transfer::run(bool toFolder, const fs::path& folder, bool createFolder) {
    std::error_code ec;
    if (toFolder && createFolder && !fs::exists(folder, ec)) {
        fs::create_directories(folder, ec);
    }
    if (!fs::is_directory(folder, ec)) {
        messages_.showMessage("Az átviteli mappa nem található:\r" + folder.string() +
                              "\r\rKérem ellenőrizze a beállításokban megadott mappát!");
        return Outcome::FolderMissing;
    }
    if (toFolder && !writable(folder)) {
        messages_.showMessage("Az átviteli mappába nem lehet írni:\r" + folder.string() +
                              "\r\rKérem ellenőrizze a beállításokban megadott mappát!");
        return Outcome::NotWritable;
    }

    store::Session& session = dm_.session();
    // the folder of the lists: a desk's own tables, files even where the installation keeps
    // its other tables on a database server
    const fs::path data =
        session.resolveTable("diploma", transferTables().front() + ".db").parent_path();
    std::vector<store::Table*> lists = {&dm_.Tblreszossz, &dm_.tblkigyujt, &dm_.tblnaplo};
    const bool stockOpen = dm_.Tblkeszlet2.active();
    auto reopen = [&] {
        for (store::Table* t : lists) {
            store::openIfClosed(*t);
        }
        if (stockOpen) {
            store::openIfClosed(dm_.Tblkeszlet2);
        }
    };
    auto failed = [&] {
        messages_.showMessage(kTransferError);
        try {
            reopen();
        } catch (...) {
            // the lists stay closed; the next command that needs them says so
        }
        return Outcome::Failed;
    };

    // the lists are closed; what is being typed into them is kept
    try {
        for (store::Table* t :
             {&dm_.Tblreszossz, &dm_.tblkigyujt, &dm_.tblnaplo, &dm_.Tblkeszlet2}) {
            if (t->active() && t->state() != store::DataSetState::Browse) {
                t->post();
            }
        }
        for (store::Table* t :
             {&dm_.Tblkeszlet2, &dm_.tblnaplo, &dm_.tblkigyujt, &dm_.Tblreszossz}) {
            t->close();
        }
    } catch (const std::exception&) {
        return failed();
    }

    // the files, each source with its target
    std::vector<std::pair<fs::path, fs::path>> files;
    for (const std::string& table : transferTables()) {
        const fs::path from = toFolder ? data : folder;
        const fs::path to = toFolder ? folder : data;
        for (const fs::path& source : tableFiles(from, table)) {
            files.emplace_back(source, store::findNoCase(to, source.filename().string()));
        }
        if (session.findOpen(store::findNoCase(data, table + ".db"))) {
            return failed(); // another window still holds the list
        }
    }

    bool copyError = false;
    std::vector<std::pair<fs::path, std::optional<std::string>>> before; // reading in
    const int total = static_cast<int>(files.size());
    int done = 0;
    for (const auto& [source, target] : files) {
        const std::optional<std::string> bytes = readFile(source);
        if (!bytes) {
            copyError = true; // missing on the source side: the target stays as it is
        } else {
            if (!toFolder) {
                before.emplace_back(target, fs::exists(target, ec) ? readFile(target)
                                                                   : std::optional<std::string>());
            }
            if (!writeFile(target, *bytes)) {
                copyError = true;
            }
        }
        if (progress) {
            progress(++done, total);
        }
    }

    try {
        reopen();
    } catch (const std::exception&) {
        // what was read in is no table: the lists that were there come back
        for (store::Table* t :
             {&dm_.Tblkeszlet2, &dm_.tblnaplo, &dm_.tblkigyujt, &dm_.Tblreszossz}) {
            try {
                t->close();
            } catch (...) {
                // closed as far as it goes
            }
        }
        for (const auto& [target, bytes] : before) {
            if (bytes) {
                writeFile(target, *bytes);
            } else {
                fs::remove(target, ec);
            }
        }
        return failed();
    }
    if (copyError) {
        messages_.showMessage(kCopyError);
        return Outcome::CopyFailed;
    }
    return Outcome::Done;
}

} // namespace orders
