// Every registry value of the program, declared once with its type and the default that is
// written when it is missing.
#pragma once

#include "store/settings/registry.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace store {

enum class SettingType { Integer, Boolean, String, Date };

struct SettingDef {
    const char* name;
    SettingType type;
    // the default written at start-up when the value is missing; none: never written so
    // (reading it before it was written fails, as a missing value does)
    std::optional<std::variant<int32_t, std::string>> defaultValue;
    const char* meaning;
};

// The values under "\vekkor".
const std::vector<SettingDef>& settingsTable();
const SettingDef* findSetting(const std::string& name);

constexpr const char* kSettingsKey = "\\vekkor";

// Writes the default of every missing value of the table into the open key. Booleans with a
// default are stored as integers, as they always were.
void writeMissingDefaults(Registry& reg);

// The settings dialog's choices the collection reads: "Kilincs" with its two handles and
// "Automatkus váltás". Values never written keep the dialog's design state ("Kilincs Hoppe
// Tokyo" on, the others off).
struct CollectionChoices {
    bool kilincs = false;   // "hebel"
    bool kaLine = false;    // "rb1"
    bool hoppeTokyo = true; // "rb2"
    bool automatic = false; // "pauto"
};
CollectionChoices readCollectionChoices(const Registry& reg);

// The options of the settings dialog "Alap beállítások" as values, in the state the dialog
// starts with. The apply step stores them; the main window's first activation and the dialog's
// cancel load them back.
struct SettingsChoices {
    int penz = 0;                 // "BSNR kód/ár": 0 "Alap" (BSNR), 1 "Karton\Valós ár" (BSNR2)
    int suly = 1;                 // order summary column: 0 "Egység ár", 1 "Súly"
    bool vevo = false;            // "Vevő megjelenítés"
    bool naplo = false;           // "Kigyűjtési napló"
    bool exportCartonCode = true; // "Tábla export Krt  kóddal" (never stored)
    bool update = true;           // "Frissítés engedélyezés"
    int nyelv = 0;                // document language 0..4
    bool hebel = false;           // "Kilincs"
    bool rb1 = false;             // "Kilincs Ka-Line"
    bool rb2 = true;              // "Kilincs Hoppe Tokyo"
    bool pauto = false;           // "Automatkus váltás"
    bool kalk = false;            // "Ár megjelenítés"
    int exp = 0;                  // export target: 0 "Excel", 1 "Open Office"
    int sep = 0;                  // list separator: 0 ";", 1 ","
    bool oxal = false;            // "Oxal szűrés"
    std::string floppy;           // the transfer folder in place of drive A: (empty: default)

    bool operator==(const SettingsChoices&) const = default;
};

// The apply step's writes: penz, vevo, profil, pauto, update, naplo, hebel, rb1, rb2, kalk,
// nyelv, exp, oxal, arlat, suly, sep, and the transfer folder "floppy".
void writeChoices(Registry& reg, const SettingsChoices& c, int32_t profil, bool arlat);
// The main window's first activation: penz, exp, vevo, update, naplo, hebel, rb1, rb2, kalk,
// sep, nyelv, oxal, in this order, each into its option as it is read. A missing value throws
// RegistryError and ends the reading there; the values read before it stay.
void readStartChoices(const Registry& reg, SettingsChoices& c);
// The dialog's cancel: penz, vevo, naplo, hebel, rb1, rb2, kalk, oxal, nyelv and update come
// back from the settings; a value that is missing or unreadable keeps the option as it is.
// suly, exp, sep and the carton-code export keep what the user set.
void reloadChoices(const Registry& reg, SettingsChoices& c);

// What the collection reads of the options.
CollectionChoices collectionChoices(const SettingsChoices& c);
// The list separator of exported lists: ";" or ",".
std::string listSeparator(int sep);
// The material the automatic switch chooses for a profile: 1 ("Fa") for the wooden profiles
// 62 to 68, otherwise 0 ("Műanyag").
int materialForProfile(int32_t profil);

} // namespace store
