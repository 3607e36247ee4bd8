#include "setup/server.h"

#include "store/catalogue/catalogue.h"
#include "store/engine/errors.h"
#include "store/engine/pg_backend.h"
#include "store/engine/session.h"

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace setup {

std::string moveDataToServer(const fs::path& root, std::string location, bool* joined) {
    if (!store::isServerLocation(location)) {
        throw store::EngineError(store::errc::NoSuchAlias,
                                 "not a server location (postgresql://...): " + location);
    }
    if (location.find("schema=") == std::string::npos) {
        location += location.find('?') == std::string::npos ? "?schema=adatok" : "&schema=adatok";
    }
    // the alias file names the folder of a server alias after its schema, and the program
    // finds its data folder through it: any other schema would leave the installation's
    // other files behind, so it is refused before anything changes
    {
        const auto at = location.find("schema=") + 7;
        const std::string schema = location.substr(at, location.find('&', at) - at);
        if (schema != "adatok") {
            throw store::EngineError(store::errc::NoSuchAlias,
                                     "the schema of an installation's data must be \"adatok\" "
                                     "(the name of its data folder), not \"" +
                                         schema + "\": " + location);
        }
    }
    const fs::path ini = root / "aliases.ini";
    const fs::path data = fs::weakly_canonical(root / "adatok");
    store::Session session;
    session.loadAliases(ini);
    session.setServerAlias("szerver", location);
    store::catalogue::declareDeskTables(session);
    const fs::path place = session.aliasPath("szerver");
    const bool another = !session.tablesOf(place).empty();
    if (joined != nullptr) {
        *joined = another;
    }
    std::vector<fs::path> moved;
    for (const fs::path& file : session.tablesOf(data)) {
        if (session.isDeskTable(file.filename().string())) {
            continue; // each desk keeps its own
        }
        if (!another) {
            session.copyTable(file, place / store::lowerAscii(file.filename().string()));
        }
        moved.push_back(file);
    }
    // the aliases that named the data folder name the server now
    std::ifstream in(ini);
    std::ostringstream out;
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        if (eq != std::string::npos && line[0] != '[' && line[0] != '#' && line[0] != ';') {
            const std::string name = line.substr(0, eq);
            std::error_code ec;
            if (session.hasAlias(name) && !session.isServerAlias(name) &&
                fs::weakly_canonical(session.aliasPath(name), ec) == data) {
                line = name + "=" + location;
            }
        }
        out << line << "\n";
    }
    in.close();
    std::ofstream(ini, std::ios::trunc) << out.str();
    for (const fs::path& file : moved) {
        std::error_code ec;
        fs::remove(file, ec);
        fs::path lock = file;
        lock += ".lck";
        fs::remove(lock, ec);
    }
    return location;
}

} // namespace setup
