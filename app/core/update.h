// The program update: the update server named in update.ini beside aliases.ini, the installer
// opened in the desktop's browser, the update description downloaded to text\updata.txt, and
// the desktop autostart entry that runs the external updater once at the next log-in (it
// removes itself when it runs, so the program writes it again at every activation while
// updates are allowed). The updater and the installer are outside the program.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace store {
class Messages;
}

namespace app {

// ---- update.ini ----
// "name=value" lines ('#' or ';' starts a comment, "[...]" lines are ignored):
//   server    the update server, "host" or "host:port" (or with "http://" before it)
//   updater   the program the autostart entry runs with "/update"; default: "dirurar-update"
//             in the program folder
//   installdir  the folder the installer puts the program folder in; default: the user's
//             data folder ($XDG_DATA_HOME, else ~/.local/share)
struct UpdateSettings {
    std::string server;
    std::string updater;
    std::string installFolder;
};
inline constexpr const char* kUpdateIni = "update.ini";
// Reads update.ini of the program folder; a missing file leaves the server empty.
UpdateSettings readUpdateSettings(const std::string& Utvonal);

// The installer and the update description on the server ("http://host/letoltes/...").
std::string installerAddress(const UpdateSettings& s);
std::string descriptionAddress(const UpdateSettings& s);

// ---- texts ----
inline constexpr const char* kDownloaded = "Download succesful!";
inline constexpr const char* kDownloadFailed = "Error while downloading ";
inline constexpr const char* kNoServer =
    "A frissítési kiszolgáló nincs megadva!\rKérem adja meg a program mappájának update.ini "
    "fájljában (server=...)!";

// "Frissítés (Internet)...", step 1: the warning when the program folder's parent is not the
// folder the installer installs into; it names that parent with its trailing separator.
std::optional<std::string> installLocationWarning(const std::string& Utvonal,
                                                  const UpdateSettings& s);

// "Frissítés (Internet)...": the warning when due, then the installer address handed to
// `openUrl` (the desktop's browser). False, after telling so, when no server is set; the
// caller then keeps the program running, otherwise it ends it.
bool Frissts1Click(store::Messages& messages, const std::string& Utvonal, const UpdateSettings& s,
                   const std::function<bool(const std::string& url)>& openUrl);

// "Internet control teszt": the description downloaded into text\updata.txt, "Download
// succesful!" and the file handed to `openFile`, or "Error while downloading " and the
// address (a previous updata.txt stays). True when downloaded.
bool Internetcontrolteszt1Click(store::Messages& messages, const std::string& Utvonal,
                                const UpdateSettings& s,
                                const std::function<bool(const std::filesystem::path&)>& openFile);

// ---- the autostart entry ----
// The desktop's autostart folder: $DIRURAR_AUTOSTART; else, while $DIRURAR_SETTINGS moves the
// user's settings elsewhere, "autostart" beside that file; else $XDG_CONFIG_HOME/autostart or
// ~/.config/autostart.
std::filesystem::path autostartFolder();
// The entry in that folder.
std::filesystem::path updateEntryFile(const std::filesystem::path& folder);
// The entry's text: a desktop entry running `updater /update` after deleting itself.
std::string updateEntryText(const std::filesystem::path& entry, const std::string& updater);
// The updater the entry runs: the setting, or "dirurar-update" in the program folder.
std::string updaterProgram(const std::string& Utvonal, const UpdateSettings& s);

// The updater is there to be run: a file (a name without a folder is looked for on PATH).
bool updaterAvailable(const std::string& updater);

bool updateEntryExists(const std::filesystem::path& folder);
bool writeUpdateEntry(const std::filesystem::path& folder, const std::string& updater);
bool removeUpdateEntry(const std::filesystem::path& folder);

// At every activation of the main window: written when updates are allowed, removed when not.
// Failures are not reported.
void updateEntryAtActivation(bool allowed, const std::filesystem::path& folder,
                             const std::string& updater);
// On leaving "Frissítés engedélyezés": written when on and missing, removed when off and there.
void updateEntryOnLeave(bool allowed, const std::filesystem::path& folder,
                        const std::string& updater);

// The task file an older updater left in the program's text folder; deleted at every
// activation.
void removeOldTaskFile(const std::string& Utvonal);

} // namespace app
