// The profile data sheets and the part conversion. The master data are written for the
// reference profile system "Rehau 730"; the reference table `converter` names each
// profile-dependent reference part, and every profile's data sheet (Profil.db, one row per
// profile and reference row) names the part that profile uses instead. Loading a profile copies
// its sheet into converter.ACTUAL; the conversion then swaps the reference parts of a summary
// for the profile's own.
#pragma once

#include "store/messages.h"
#include "store/rules/dm_rules.h"
#include "store/settings/registry.h"
#include "store/tdm.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace calc {

class Collection;

constexpr const char* kSheetMismatch = "Hiba az adatlapon!!";
constexpr const char* kProfileLoadFailed = "Hiba a profil betöltésnél!!";
constexpr const char* kReferenceProfile = "Rehau 730";

// Loads the current profile's data sheet (the rows of tarolo.Profil that tblprofildat shows, in
// their order) into the converter table (Tblprofil), pairing the rows by position from the
// first of each: each converter row's ACTUAL takes the sheet row's Bsnr. A pair whose row
// numbers differ is reported ("Hiba az adatlapon!!") and still copied; sheet rows beyond the
// converter's last row are reported and left out; converter rows beyond the sheet's last row keep
// their ACTUAL. Any failure is reported ("Hiba a profil betöltésnél!!"); false then.
bool loadProfileSheet(store::TDM& dm, store::Messages& messages);

// The loading after the profile sheets may have changed (the data sheet window and the
// maintenance dialog closed): the stored profile (setting "profil", when `settings` is given)
// becomes tarolo.Profil, its sheet is loaded into the converter with the converter's refresh
// suspended, and the sheet, the converter and the profile names are opened anew.
bool reloadStoredProfile(store::TDM& dm, store::Messages& messages,
                         const store::Registry* settings);

// Swaps the reference parts of a summary (keyed by BSNR) for the loaded profile's parts, row by
// row of the converter `conv` in its order. A converter row whose ACTUAL equals its REHAU, or
// whose sheet entry is not filled in ("*" or empty), is skipped. The quantity of a row already
// holding the profile's part is added to the reference part's row, which takes the profile's
// part number; without a reference row the profile's row stays as it was.
void convertSummary(store::Table& conv, store::Table& target);

// ---------------------------------------------------------------------------------------------

// The data sheet window's work ("Profil adatlap"): the current sheet is tblprofildat, the sheet
// of tarolo.Profil.
class ProfileSheets {
public:
    ProfileSheets(store::TDM& dm, store::Messages& messages);
    ~ProfileSheets();
    ProfileSheets(const ProfileSheets&) = delete;
    ProfileSheets& operator=(const ProfileSheets&) = delete;

    // Opened to look only (the main window's "Profil adatlap megtekint") or to edit (through
    // the password).
    bool Csakolvas = false;

    // The opening: profile 1 becomes the current one and its sheet is shown from its first row;
    // a sheet whose row count differs from the reference table's is reported.
    void open();
    // The closing: the stored profile ("profil") becomes the current one again.
    void close(const store::Registry* settings);

    // Shows another profile's sheet.
    void chooseProfile(int64_t profile);
    int64_t currentProfile();

    // "&Létrehoz": a new profile named `name` with one row per reference row, every part "*";
    // it becomes the current profile. The new profile's number; nothing when the name is empty.
    std::optional<int64_t> createProfile(const std::string& name);
    // "Töröl" of the names dialog: asks, then deletes the profile with its sheet; profile 1
    // becomes the current one. False when declined.
    bool deleteProfile(int64_t profile);
    // "Másol": the source profile's parts into the target's sheet, row by row, after asking.
    // Refuses a copy onto itself. True when copied.
    bool copyProfile(int64_t source, int64_t target);

    // "Profilfüggő alkatrészek" > "Keres": the profiles whose sheets use a part, and the
    // reference profile when the reference table names it. `blink` is called once per profile
    // searched.
    struct WhereUsed {
        std::vector<std::string> lines; // as the list shows them
        bool found = false;
    };
    WhereUsed whereUsed(const std::string& code, const std::function<void()>& blink = {});

    // "Import": Profil.db replaced by Profil1.db of the data folder (its first three fields as
    // Ind, Sorsz, Bsnr). A failing import leaves the sheets as they were.
    bool importSheets();

    // The part search "Keresés:": the price-list part whose order number is the nearest at or
    // after `text`; "Beszúr" writes its part number into the current sheet row.
    bool searchArticle(const std::string& text);
    std::string foundPart();
    std::string foundName();
    bool insertFoundPart();

    // the price list the search walks (ordered by ARTIKEL)
    store::Table& partSearch() { return *parts_; }

private:
    store::Table& names(); // the profile names, every one of them
    std::vector<int64_t> referenceRows();

    store::TDM& dm_;
    store::Messages& messages_;
    std::unique_ptr<store::Table> parts_;
    std::unique_ptr<store::Table> names_;
};

// ---------------------------------------------------------------------------------------------

// The profile change dialog's work ("Profil beállítás"): the profile chosen for the partial or
// the order summary, loaded and applied to the list.
class ProfileChange {
public:
    ProfileChange(store::TDM& dm, store::DataModuleRules& rules, store::Messages& messages);
    ~ProfileChange();
    ProfileChange(const ProfileChange&) = delete;
    ProfileChange& operator=(const ProfileChange&) = delete;

    bool Kigyujtesbol = false;        // opened from the collection window
    int Anyagindex = 0;               // the window material handed over by the caller
    int Elozoanyag = 0;               // the one seen at the previous opening
    int valtasTag = 1;                // 1: the chosen profile's sheet is loaded before the change
    Collection* collection = nullptr; // its Profilvaltva is set by a change

    // The preparation: the profile names offered are those of the material; when the material
    // differs from the previous opening's, the first profile offered becomes the current one.
    void prepare();
    // The activation: the settings record and the converter open.
    void activate();
    // A profile chosen in the list.
    void choose(int64_t profile);
    // The profiles offered, as (number, name), in the list's order.
    std::vector<std::pair<int64_t, std::string>> offered();

    // "&Váltás" for the list of `mode` (1 partial summary, 2 order summary): the choice stored
    // as "profil", the sheet loaded when needed, and, when opened from the collection window,
    // the list converted.
    void Valtas(int mode, store::Registry* settings);
    // "&Mégsem": no profile.
    void Megsem();
    // The closing: the profile names are offered as before the preparation.
    void close();

private:
    store::TDM& dm_;
    store::DataModuleRules& rules_;
    store::Messages& messages_;
    std::optional<bool> namesFiltered_; // the names' filter before the preparation
};

} // namespace calc
