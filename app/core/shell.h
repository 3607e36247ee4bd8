// The program-wide values and services of the main window that need no window: the folders
// derived from the aliases, the background picture rule, the grid layout file names, the
// language-dependent captions, the bad part code list, the file copy, the download, the part
// usage check and the loading of the profile data sheet.
#pragma once

#include "store/engine/session.h"
#include "store/settings/program.h"
#include "store/settings/registry.h"
#include "store/settings/settings.h"

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace store {
class TDM;
}

namespace app {

// The settings store and the program values, under the names the shell has always used.
using store::CollectionChoices;
using store::Folders;
using store::LanguageValues;
using store::LayoutFiles;
using store::Registry;
using store::RegistryError;
using store::deriveFolders;
using store::languageValues;
using store::layoutFileNames;
using store::programPath;
using store::kSettingsKey;
using store::readCollectionChoices;
using store::writeMissingDefaults;
using store::settingsTable;
using store::findSetting;

using ShowMessage = std::function<void(const std::string&)>;

// ---- background ----
constexpr std::uintmax_t kBackgroundSize = 363625;
// Step 5 of the main window's creation: the picture to show, if any. hatter.jpg is shown
// only with exactly 363625 bytes; otherwise "ment\hatter.db" is copied over it (when present)
// and shown when the copy has that size.
std::optional<std::filesystem::path> chooseBackground(const std::string& Utvonal);

// ---- bad part code list ----
class BadPartList {
public:
    explicit BadPartList(std::filesystem::path file) : file_(std::move(file)) {}
    // Loads the file, or saves the empty list when there is none.
    void loadOrCreate();
    void add(const std::string& line); // appends and saves
    const std::vector<std::string>& lines() const { return lines_; }
    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
    std::vector<std::string> lines_;
};

// ---- services ----
// Copies the whole source over the target. Reports success; a failure leaves the target as it
// was (the copy goes to a temporary file first).
bool Filemasolas(const std::filesystem::path& source, const std::filesystem::path& target);
// Downloads the URL into the file; true when it arrived whole.
bool Letoltes(const std::string& url, const std::filesystem::path& file);

// The part usage check: where a part code is still used.
struct PartUsage {
    // Profiladat, Modul1, Converter, Modul2, Kigyüjt, Részossesítő
    std::array<bool, 6> Hasznalatjelzok{};
    std::string Uzenet; // the message that was shown, empty when none was
    bool used() const;
};
PartUsage Alkatreszhasznalat(store::TDM& dm, const std::string& bsnr, bool Torlesvizsgalat,
                             const ShowMessage& show);

// Loads the current profile's data sheet into the converter table, from the first row of each.
// A row whose number differs from the converter's (or a surplus row) is reported with
// `mismatch`, any failure with `failure`.
struct ProfileLoadMessages {
    std::string mismatch = "Hiba az adatlapon!!";
    std::string failure = "Hiba a profil betöltésnél!!";
};
void Profilbetoltes(store::TDM& dm, const ShowMessage& show, const ProfileLoadMessages& texts = {});

// The country code and language code of the user's locale (36 and "HUN" for Hungarian).
int localeCountryCode();
std::string localeLanguageCode();

} // namespace app
