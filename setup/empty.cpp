/*
 * Creates a new installation in a folder. build makes the subfolders, writes the alias file, an
 * empty footer and the help document, has the catalogue create its missing tables through a
 * session, appends the settings record, and then writes the pictures. createEmptyInstallation
 * checks the target before building. When any step throws, it removes what was made and rethrows
 * as std::runtime_error with the folder named.
 */
#include "setup/empty.h"

#include "setup/demo.h"
#include "setup/demo_data.h"
#include "store/catalogue/catalogue.h"
#include "store/engine/session.h"
#include "store/engine/table.h"
#include "store/format/format.h"

#include <stdexcept>

namespace setup {

namespace fs = std::filesystem;

namespace {

// The settings record: no window type chosen yet, every required value at its default or 0.
void writeSettingsRecord(store::Session& session, const fs::path& dir) {
    store::Table t(session, "tarolo");
    t.setTableName(session.resolveTable("", (dir / "adatok" / "tarolo.DB").string()).string());
    t.setExclusive(true);
    t.open();
    t.append();
    // Only required fields that append left null are set, to 0 written as a float; every other
    // field keeps what append gave it.
    for (int i = 0; i < t.fieldCount(); ++i) {
        store::Field& f = t.field(i);
        if (f.required() && f.isNull()) {
            f.setAsFloat(0);
        }
    }
    t.fieldByName("Dt").setAsDate(store::Date::today());
    t.post();
    t.close();
}

void writeText(const fs::path& file, const std::vector<std::string>& lines) {
    std::string error;
    if (!store::fmt::writeTextFile(file, lines, &error)) {
        throw std::runtime_error(error);
    }
}

void build(const fs::path& dir) {
    for (const char* sub :
         {"adatok", "preis", "import", "ment", "rendel", "text", "Rabat", "icon", "help"}) {
        fs::create_directories(dir / sub);
    }
    writeText(dir / "aliases.ini",
              {"[aliases]", "diploma=adatok", "data=adatok", "kulso=adatok", "preis=preis"});
    writeText(dir / "adatok" / "labj.txt", {}); // the footer, written in the settings
    demo::writeHelp(dir / "help" / "dirurar.hlp");
    {
        store::Session session;
        store::catalogue::createMissingTables(session, dir);
        writeSettingsRecord(session, dir);
    }
    writePictures(dir, {});
}

} // namespace

void createEmptyInstallation(const fs::path& dir) {
    std::error_code ec;
    const bool existed = fs::exists(dir, ec);
    if (existed) {
        if (!fs::is_directory(dir, ec)) {
            throw std::runtime_error(dir.string() + " exists and is not a folder");
        }
        // An error while reading the folder also counts as not empty, so a folder that cannot be
        // listed is refused.
        if (!fs::is_empty(dir, ec) || ec) {
            throw std::runtime_error(
                dir.string() + " is not empty; the installation needs an empty or new folder");
        }
    }
    try {
        fs::create_directories(dir);
        build(dir);
    } catch (const std::exception& e) {
        std::error_code cleanup;
        // A folder that existed was empty before, so only its entries are removed and the folder
        // itself is kept; a folder made here is removed whole. Cleanup errors go to a separate
        // code and are ignored, so the reported error is the first failure.
        if (existed) {
            for (const auto& entry : fs::directory_iterator(dir, cleanup)) {
                fs::remove_all(entry.path(), cleanup);
            }
        } else {
            fs::remove_all(dir, cleanup);
        }
        throw std::runtime_error("creating the installation in " + dir.string() +
                                 " failed: " + e.what());
    }
}

} // namespace setup
