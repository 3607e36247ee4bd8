/*
 * Finds the installation folder, the first of several candidate folders that holds an aliases.ini,
 * and stores the chosen one in the settings. processSearch gathers this process's candidates from
 * the environment, the current folder, the program's own file, the settings file and the user's
 * data folder. locateInstallation then checks them in that fixed order and returns the first hit
 * as a normalized absolute folder together with its source.
 */
#include "app/core/installation.h"

#include "store/settings/settings.h"

#include <cstdlib>

namespace app {

namespace fs = std::filesystem;

namespace {

// An unset variable gives an empty path, which locateInstallation skips as a place not to look at.
fs::path envPath(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr ? fs::path(v) : fs::path();
}

} // namespace

fs::path normalFolder(const fs::path& folder) {
    fs::path p = folder.lexically_normal();
    // lexically_normal keeps a trailing separator as an empty filename, so "/a/./b/" becomes
    // "/a/b/" and then "/a/b". The root "/" has no relative path and stays as it is.
    if (!p.has_filename() && p.has_relative_path()) {
        p = p.parent_path();
    }
    return p;
}

std::optional<FoundInstallation> locateInstallation(const InstallationSearch& search) {
    const std::pair<fs::path, InstallationSource> places[] = {
        {search.environment, InstallationSource::Environment},
        {search.currentFolder, InstallationSource::CurrentFolder},
        {search.programFile.empty() ? fs::path() : search.programFile.parent_path(),
         InstallationSource::ProgramFolder},
        {search.remembered, InstallationSource::Remembered},
        {search.userFolder, InstallationSource::UserFolder},
    };
    for (const auto& [folder, source] : places) {
        std::error_code ec;
        // An error during the check counts as no aliases.ini, so an unreadable folder is passed
        // over and the search goes on.
        if (folder.empty() || !fs::is_regular_file(folder / "aliases.ini", ec)) {
            continue;
        }
        fs::path absolute = fs::absolute(folder, ec);
        // When the absolute path cannot be built, the folder is returned as found rather than
        // dropped.
        if (ec) {
            absolute = folder;
        }
        return FoundInstallation{normalFolder(absolute), source};
    }
    return std::nullopt;
}

fs::path userInstallationFolder() {
    fs::path data = envPath("XDG_DATA_HOME");
    if (data.empty() || !data.is_absolute()) {
        // a relative XDG_DATA_HOME is to be ignored
        fs::path home = envPath("HOME");
        data = (home.empty() ? fs::path("/tmp") : home) / ".local" / "share";
    }
    return data / "dirurar";
}

fs::path rememberedInstallation(const fs::path& settingsFile) {
    try {
        store::Registry reg(settingsFile);
        // The second argument is false here and true in rememberInstallation. A missing key means
        // nothing is remembered.
        if (!reg.openKey(store::kSettingsKey, false)) {
            return {};
        }
        return fs::path(reg.readString(kInstallationValue));
    } catch (const std::exception&) {
        return {}; // an unreadable settings file remembers nothing
    }
}

void rememberInstallation(store::Registry& settings, const fs::path& folder) {
    if (!settings.openKey(store::kSettingsKey, true)) {
        throw store::RegistryError("the settings key cannot be opened in " +
                                   settings.file().string());
    }
    settings.writeString(kInstallationValue, folder.string());
}

InstallationSearch processSearch(const fs::path& programFile, const fs::path& settingsFile) {
    InstallationSearch s;
    s.environment = envPath("DIRURAR_HOME");
    std::error_code ec;
    s.currentFolder = fs::current_path(ec);
    // The system's record of the running executable is preferred. The caller's programFile is used
    // only when that record cannot be read.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    s.programFile = !ec && !self.empty() ? self : programFile;
    if (!s.programFile.empty()) {
        s.programFile = fs::absolute(s.programFile, ec);
    }
    s.remembered = rememberedInstallation(settingsFile);
    s.userFolder = userInstallationFolder();
    return s;
}

} // namespace app
