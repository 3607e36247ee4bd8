/*
 * Handles program updates. It reads the update settings file of the program folder, builds the
 * server addresses, warns when the program sits outside the expected parent folder, opens the
 * installer address and downloads the update description. It also keeps a one-shot autostart
 * desktop entry that runs the updater at the next log-in. The entry is written to a temporary file
 * and renamed into place, and the activation and leave functions decide from an allowed flag
 * whether it should exist.
 */
#include "app/core/update.h"

#include "app/core/shell.h"
#include "store/engine/schema.h"
#include "store/messages.h"
#include "store/settings/files.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace app {

namespace fs = std::filesystem;

namespace {

std::string trimmed(const std::string& s) {
    // Tabs and carriage returns count as blanks, so a file with CRLF line ends reads the same.
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) {
        return {};
    }
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

std::string envValue(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

fs::path homeFolder() {
    const std::string h = envValue("HOME");
    // Without HOME, the system's temporary folder stands in for the home folder.
    return h.empty() ? fs::temp_directory_path() : fs::path(h);
}

// The folder with one trailing separator, for comparing and showing.
std::string asFolder(fs::path p) {
    p = p.lexically_normal();
    std::string s = p.string();
    // "/opt/x//" normalizes to "/opt/x/", loses its separators here and gets one back as
    // "/opt/x/". The root stays "/".
    while (s.size() > 1 && s.back() == '/') {
        s.pop_back();
    }
    return s == "/" ? s : s + "/";
}

// "http://host" from "host", "host:port" or an address with its scheme.
std::string serverBase(const UpdateSettings& s) {
    std::string base = s.server;
    while (!base.empty() && base.back() == '/') {
        base.pop_back();
    }
    if (base.find("://") == std::string::npos) {
        base = "http://" + base;
    }
    return base;
}

// A desktop entry's Exec argument: quoted, with the characters the quoting reserves escaped,
// '%' doubled (field codes), then every backslash doubled for the string level.
std::string execArgument(const std::string& a) {
    std::string quoted = "\"";
    for (char c : a) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
        }
        if (c == '%') {
            quoted += '%';
        }
        quoted += c;
    }
    quoted += '"';
    // The input a"b% becomes "a\"b%%" after quoting, and "a\\"b%%" after the backslashes are
    // doubled.
    std::string out;
    for (char c : quoted) {
        if (c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------- settings

UpdateSettings readUpdateSettings(const std::string& Utvonal) {
    UpdateSettings s;
    std::ifstream in(store::findNoCase(programPath(Utvonal, ""), kUpdateIni));
    std::string line;
    // A missing file yields no lines and leaves every setting empty.
    while (std::getline(in, line)) {
        line = trimmed(line);
        // Section headers are skipped, not tracked, so a key counts in any section. A repeated key
        // keeps its last value.
        if (line.empty() || line[0] == '#' || line[0] == ';' || line[0] == '[') {
            continue;
        }
        const auto eq = line.find('=');
        if (eq == std::string::npos) {
            continue;
        }
        const std::string key = store::lowerAscii(trimmed(line.substr(0, eq)));
        const std::string value = trimmed(line.substr(eq + 1));
        if (key == "server") {
            s.server = value;
        } else if (key == "updater") {
            s.updater = value;
        } else if (key == "installdir") {
            s.installFolder = value;
        }
    }
    return s;
}

std::string installerAddress(const UpdateSettings& s) {
    return serverBase(s) + "/letoltes/duvevarad.exe";
}

std::string descriptionAddress(const UpdateSettings& s) {
    return serverBase(s) + "/letoltes/hun/updates.ini";
}

// ---------------------------------------------------------------- commands

std::optional<std::string> installLocationWarning(const std::string& Utvonal,
                                                  const UpdateSettings& s) {
    fs::path expected;
    // The expected parent folder is the installdir setting, else XDG_DATA_HOME, else
    // ~/.local/share.
    if (!s.installFolder.empty()) {
        expected = s.installFolder;
    } else if (const std::string x = envValue("XDG_DATA_HOME"); !x.empty()) {
        expected = x;
    } else {
        expected = homeFolder() / ".local" / "share";
    }
    // the folder that holds the program folder
    fs::path program = fs::path(Utvonal).lexically_normal();
    if (!program.has_filename()) {
        program = program.parent_path();
    }
    // Utvonal "/home/u/.local/share/dirurar/" first loses its trailing separator, and its parent
    // gives "/home/u/.local/share/". That equals the default expected folder, so there is no
    // warning. The comparison is on text only, without resolving links.
    const std::string P = asFolder(program.parent_path());
    if (P == asFolder(expected)) {
        return std::nullopt;
    }
    return "Figyelem a Dirurar program nem az alapértelmezett mappába lett telepítve!\rKérem "
           "telepítéskor  a \"" +
           P + "\" útvonalat megadni!";
}

bool Frissts1Click(store::Messages& messages, const std::string& Utvonal, const UpdateSettings& s,
                   const std::function<bool(const std::string&)>& openUrl) {
    if (s.server.empty()) {
        messages.showMessage(kNoServer);
        return false;
    }
    // The location warning is only informational; the installer address is opened anyway.
    if (auto w = installLocationWarning(Utvonal, s)) {
        messages.showMessage(*w);
    }
    if (openUrl) {
        openUrl(installerAddress(s)); // a browser that does not start is not reported
    }
    // True means the address was handed to openUrl, not that a browser opened it.
    return true;
}

bool Internetcontrolteszt1Click(store::Messages& messages, const std::string& Utvonal,
                                const UpdateSettings& s,
                                const std::function<bool(const fs::path&)>& openFile) {
    if (s.server.empty()) {
        messages.showMessage(kNoServer);
        return false;
    }
    const std::string url = descriptionAddress(s);
    const fs::path text = store::findNoCase(programPath(Utvonal, ""), "text");
    std::error_code ec;
    fs::create_directories(text, ec);
    // The text folder is made first because Letoltes writes its .part file beside the target.
    const fs::path file = store::findNoCase(text, "updata.txt");
    if (!Letoltes(url, file)) {
        messages.showMessage(kDownloadFailed + url);
        return false;
    }
    messages.showMessage(kDownloaded);
    if (openFile) {
        openFile(file);
    }
    return true;
}

// ---------------------------------------------------------------- the autostart entry

fs::path autostartFolder() {
    // The folder comes from DIRURAR_AUTOSTART itself, else beside the DIRURAR_SETTINGS file, else
    // under XDG_CONFIG_HOME, else under ~/.config.
    if (const std::string a = envValue("DIRURAR_AUTOSTART"); !a.empty()) {
        return a;
    }
    if (const std::string s = envValue("DIRURAR_SETTINGS"); !s.empty()) {
        return fs::path(s).parent_path() / "autostart";
    }
    if (const std::string x = envValue("XDG_CONFIG_HOME"); !x.empty()) {
        return fs::path(x) / "autostart";
    }
    return homeFolder() / ".config" / "autostart";
}

fs::path updateEntryFile(const fs::path& folder) {
    return folder / "dirurar-update.desktop";
}

std::string updateEntryText(const fs::path& entry, const std::string& updater) {
    // like a run-once entry: gone before the updater starts
    std::ostringstream t;
    // sh receives the entry path as $0 and the updater as $1. It deletes the entry, then replaces
    // itself with the updater run with /update, so the entry takes effect at one log-in only.
    t << "[Desktop Entry]\n"
      << "Type=Application\n"
      << "Name=Dirurar program Updates\n"
      << "Comment=Runs the Dirurar updater once, at this log-in\n"
      << "Exec=sh -c " << execArgument("rm -f \"$0\"; exec \"$1\" /update") << ' '
      << execArgument(entry.string()) << ' ' << execArgument(updater) << '\n'
      << "NoDisplay=true\n"
      << "Terminal=false\n"
      << "X-GNOME-Autostart-enabled=true\n";
    return t.str();
}

std::string updaterProgram(const std::string& Utvonal, const UpdateSettings& s) {
    if (!s.updater.empty()) {
        return s.updater;
    }
    // A relative Utvonal is made absolute against the current folder at the time of the call.
    return fs::absolute(programPath(Utvonal, "dirurar-update")).lexically_normal().string();
}

bool updaterAvailable(const std::string& updater) {
    std::error_code ec;
    if (updater.empty()) {
        return false;
    }
    // A name containing a slash is checked as a path. A bare name is searched for in each
    // non-empty PATH entry, and only a regular file counts.
    if (updater.find('/') != std::string::npos) {
        return fs::is_regular_file(updater, ec);
    }
    std::istringstream path(envValue("PATH"));
    std::string dir;
    while (std::getline(path, dir, ':')) {
        if (!dir.empty() && fs::is_regular_file(fs::path(dir) / updater, ec)) {
            return true;
        }
    }
    return false;
}

bool updateEntryExists(const fs::path& folder) {
    std::error_code ec;
    return fs::exists(updateEntryFile(folder), ec);
}

bool writeUpdateEntry(const fs::path& folder, const std::string& updater) {
    std::error_code ec;
    // Errors in making the folder are not reported here; the write below then fails and returns
    // false.
    fs::create_directories(folder, ec);
    const fs::path entry = updateEntryFile(folder);
    fs::path temp = entry;
    temp += ".tmp~";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << updateEntryText(entry, updater);
        out.flush();
        if (!out) {
            out.close();
            fs::remove(temp, ec);
            return false;
        }
    }
    // Writing a temporary file and renaming it means the desktop entry is either whole or absent.
    fs::rename(temp, entry, ec);
    if (ec) {
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

bool removeUpdateEntry(const fs::path& folder) {
    std::error_code ec;
    fs::remove(updateEntryFile(folder), ec);
    // std::filesystem::remove reports no error for a missing file, so an absent entry counts as
    // removed.
    return !ec;
}

void updateEntryAtActivation(bool allowed, const fs::path& folder, const std::string& updater) {
    // At activation the entry is always rewritten or removed, so a changed updater path is picked
    // up.
    if (allowed) {
        writeUpdateEntry(folder, updater);
    } else {
        removeUpdateEntry(folder);
    }
}

void updateEntryOnLeave(bool allowed, const fs::path& folder, const std::string& updater) {
    const bool there = updateEntryExists(folder);
    // On leaving, the file system is touched only when the entry's presence differs from allowed.
    if (allowed && !there) {
        writeUpdateEntry(folder, updater);
    } else if (!allowed && there) {
        removeUpdateEntry(folder);
    }
}

void removeOldTaskFile(const std::string& Utvonal) {
    std::error_code ec;
    const fs::path job =
        store::findNoCase(programPath(Utvonal, ""), "text/Dirurar program Updates.job");
    // Only a regular file is removed; anything else with that name is left alone.
    if (fs::is_regular_file(job, ec)) {
        fs::remove(job, ec);
    }
}

} // namespace app
