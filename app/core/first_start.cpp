/*
 * Decides at start between an installation that was found and a new one offered in the user's
 * folder, and builds that new one. chooseInstallation comes first. Only when it finds nothing does
 * the caller use offerText and createUserInstallation with the offered folder. Creation makes the
 * demo or the empty installation and then records the folder in the registry settings. Failures
 * come back as messages in CreationResult rather than as exceptions.
 */
#include "app/core/first_start.h"

#include "setup/demo.h"
#include "setup/empty.h"

namespace app {

namespace fs = std::filesystem;

StartChoice chooseInstallation(const InstallationSearch& search) {
    StartChoice c;
    c.found = locateInstallation(search);
    if (!c.found) {
        // offered is set only when nothing was found; otherwise it stays an empty path.
        c.offered = search.userFolder;
    }
    return c;
}

std::string offerText() {
    return "A program nem talált telepítést (aliases.ini fájlt) sem a DIRURAR_HOME mappában, "
           "sem a munkamappában, sem a program mappájában.\n\n"
           "Létrehozhatja a saját telepítését: üresen, amelybe a törzsadatokat és az árlistát "
           "importálja, vagy kipróbáláshoz a bemutató adatokkal.";
}

CreationResult createUserInstallation(const fs::path& folder, InstallationContent content,
                                      store::Registry& settings) {
    CreationResult r;
    // An empty or relative path is refused before anything on disk is touched.
    if (folder.empty() || !folder.is_absolute()) {
        r.message = "Adja meg a telepítés mappáját teljes elérési úttal.";
        return r;
    }
    std::error_code ec;
    if (fs::exists(folder, ec)) {
        if (!fs::is_directory(folder, ec)) {
            r.message = "A(z) " + folder.string() + " nem mappa. Válasszon másik helyet.";
            return r;
        }
        // When is_empty cannot read the folder it sets ec, and the folder is then refused as if it
        // were not empty. A folder that does not exist passes these checks.
        if (!fs::is_empty(folder, ec) || ec) {
            r.message = "A(z) " + folder.string() +
                        " mappa nem üres. A telepítésnek üres vagy új mappa kell.";
            return r;
        }
    }
    try {
        if (content == InstallationContent::Demo) {
            setup::createInstallation(folder);
        } else {
            setup::createEmptyInstallation(folder);
        }
    } catch (const std::exception& e) {
        r.message = "A telepítés létrehozása nem sikerült:\n" + std::string(e.what());
        return r;
    }
    // created is set before the settings are written, so a failure there still reports success,
    // with the message as a warning.
    r.created = true;
    try {
        rememberInstallation(settings, folder);
    } catch (const std::exception& e) {
        // the installation is there; the next start finds it again in the data folder when
        // it is the offered one
        r.message = "A telepítés elkészült, de a helye nem menthető a beállításokba:\n" +
                    std::string(e.what());
    }
    return r;
}

} // namespace app
