// Where the programs (dirurar and atiras) find the installation they work on: the folder that
// holds aliases.ini.
#pragma once

#include "store/settings/registry.h"

#include <filesystem>
#include <optional>
#include <string>

namespace app {

enum class InstallationSource {
    Environment,   // the folder DIRURAR_HOME names
    CurrentFolder, // the current folder
    ProgramFolder, // the folder of the program file
    Remembered,    // the folder the settings remember (made at a first start)
    UserFolder,    // the user's own installation in the data folder
};

// The places looked at, in this order. An empty path is not looked at.
struct InstallationSearch {
    std::filesystem::path environment;
    std::filesystem::path currentFolder;
    std::filesystem::path programFile;
    std::filesystem::path remembered;
    std::filesystem::path userFolder;
};

struct FoundInstallation {
    std::filesystem::path folder; // absolute
    InstallationSource source = InstallationSource::Environment;
};

// `folder` without "." and ".." steps and without a trailing separator.
std::filesystem::path normalFolder(const std::filesystem::path& folder);

// The first place of `search` holding an aliases.ini; nullopt when none does.
std::optional<FoundInstallation> locateInstallation(const InstallationSearch& search);

// The places of this process: $DIRURAR_HOME, the current folder, the running program's file
// (`programFile` when the system does not tell it), the folder remembered in the settings file
// `settingsFile`, and userInstallationFolder().
InstallationSearch processSearch(const std::filesystem::path& programFile,
                                 const std::filesystem::path& settingsFile);

// The user's own installation: $XDG_DATA_HOME/dirurar, else ~/.local/share/dirurar.
std::filesystem::path userInstallationFolder();

// The settings value (under the program's key) that remembers the installation folder.
inline constexpr const char* kInstallationValue = "telepites";

// The remembered folder; empty when the settings name none or cannot be read.
std::filesystem::path rememberedInstallation(const std::filesystem::path& settingsFile);
// Remembers `folder` in the settings. Throws store::RegistryError when the file cannot be
// written.
void rememberInstallation(store::Registry& settings, const std::filesystem::path& folder);

} // namespace app
