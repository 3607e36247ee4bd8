/*
 * Declares every value under the settings key in one static table and moves the settings dialog's
 * choices between a Registry and the choice structs. The table drives writeMissingDefaults and
 * findSetting, while the other functions read or write fixed lists of names. All of them act on
 * whatever key the Registry has open, so the caller opens the settings key first, and each write
 * saves the file on its own.
 */
#include "store/settings/settings.h"

namespace store {

namespace {
using V = std::variant<int32_t, std::string>;
}

const std::vector<SettingDef>& settingsTable() {
    using T = SettingType;
    // Built once on first call, so the pointers findSetting returns stay valid for the rest of the
    // run.
    static const std::vector<SettingDef> t = {
        {"nyelv", T::Integer, V{0},
         "document language 0 Magyar, 1 Német, 2 Roman, 3 Szerb, 4 English"},
        {"language", T::String, std::nullopt, "the system's language code, written at every start"},
        {"update", T::Boolean, V{1}, "start-up update entry wanted"},
        {"rabnev", T::String, V{std::string()}, "customer whose discount conditions are loaded"},
        {"fokus", T::Integer, V{1},
         "initial search field: 0 article number, 1 part code, else name"},
        {"penz", T::Integer, V{0}, "article code shown: 0 BSNR, 1 BSNR2"},
        {"frissit", T::Boolean, V{0}, "written false whenever a delivered price list was read"},
        {"arlat", T::Boolean, V{0}, "prices visible in the search window and on the order summary"},
        {"pant", T::Integer, V{0}, "remembered hinge type"},
        {"szin", T::Integer, V{0}, "remembered colour"},
        {"anyag", T::Integer, V{0}, "remembered material"},
        {"nyitas", T::Integer, V{0}, "remembered opening direction"},
        {"eckband", T::Boolean, V{0}, "remembered corner hinge choice"},
        {"ts", T::Boolean, V{0}, "remembered 15 mm running rail choice"},
        {"suly", T::Integer, V{1}, "order summary column: 0 unit price, 1 weight"},
        {"exp", T::Integer, V{0}, "export target: 0 Excel, 1 Open Office"},
        {"rab", T::Integer, V{0}, "only its default is written"},
        {"sep", T::Integer, V{0}, "list separator of exported lists: 0 ';', 1 ','"},
        {"separator", T::String, V{std::string(",")},
         "decimal mark of forint amounts in spreadsheets"},
        {"vevo", T::Boolean, std::nullopt, "ask for and print the customer on the order summary"},
        {"naplo", T::Boolean, std::nullopt, "print the collection log after the order summary"},
        {"hebel", T::Boolean, std::nullopt, "collect handle modules for sliding-door sets"},
        {"rb1", T::Boolean, std::nullopt, "handle Ka-Line"},
        {"rb2", T::Boolean, std::nullopt, "handle Hoppe Tokyo"},
        {"kalk", T::Boolean, std::nullopt, "running price totals in the collection window"},
        {"oxal", T::Boolean, std::nullopt, "filter the window type list"},
        {"pauto", T::Boolean, std::nullopt, "switch the material automatically from the profile"},
        {"profil", T::Integer, std::nullopt, "current profile number"},
        {"form1", T::String, std::nullopt, "main window state at the last exit"},
        {"elonezetsz", T::Integer, std::nullopt, "width the print preview was last left at"},
        {"elonezetm", T::Integer, std::nullopt, "height the print preview was last left at"},
        {"inst", T::Date, std::nullopt, "date of the first start"},
        {"floppy", T::String, V{std::string()},
         "transfer folder of Másol/Beolvas (floppy); empty: dirurar-atvitel in the home folder"},
        {"telepites", T::String, std::nullopt,
         "the installation folder made at the first start (the user's data folder)"},
    };
    return t;
}

const SettingDef* findSetting(const std::string& name) {
    for (const auto& s : settingsTable()) {
        // Exact, case-sensitive comparison, unlike the registry's own lookups.
        if (name == s.name) {
            return &s;
        }
    }
    return nullptr;
}

void writeMissingDefaults(Registry& reg) {
    for (const auto& s : settingsTable()) {
        // Entries without a default stay missing, so reading them fails until the program writes
        // them.
        if (!s.defaultValue || reg.valueExists(s.name)) {
            continue;
        }
        // Boolean defaults are held as int32_t, so "update" is written as dword:1 and reads back
        // true; string defaults such as "separator" become sz values.
        if (const auto* i = std::get_if<int32_t>(&*s.defaultValue)) {
            reg.writeInteger(s.name, *i);
        } else {
            reg.writeString(s.name, std::get<std::string>(*s.defaultValue));
        }
    }
}

CollectionChoices readCollectionChoices(const Registry& reg) {
    // an unreadable value keeps the design state
    CollectionChoices c;
    // readInto for booleans goes through readInteger, so a value stored as text counts as
    // unreadable and the design state stays.
    readInto(reg, "hebel", c.kilincs);
    readInto(reg, "rb1", c.kaLine);
    readInto(reg, "rb2", c.hoppeTokyo);
    readInto(reg, "pauto", c.automatic);
    return c;
}

void writeChoices(Registry& reg, const SettingsChoices& c, int32_t profil, bool arlat) {
    // Seventeen writes, each saving the whole file; a failing save throws RegistryError and the
    // values after it are not written.
    reg.writeInteger("penz", c.penz);
    reg.writeBool("vevo", c.vevo);
    reg.writeInteger("profil", profil);
    reg.writeBool("pauto", c.pauto);
    reg.writeBool("update", c.update);
    reg.writeBool("naplo", c.naplo);
    reg.writeBool("hebel", c.hebel);
    reg.writeBool("rb1", c.rb1);
    reg.writeBool("rb2", c.rb2);
    reg.writeBool("kalk", c.kalk);
    reg.writeInteger("nyelv", c.nyelv);
    reg.writeInteger("exp", c.exp);
    reg.writeBool("oxal", c.oxal);
    reg.writeBool("arlat", arlat);
    reg.writeInteger("suly", c.suly);
    reg.writeInteger("sep", c.sep);
    reg.writeString("floppy", c.floppy);
}

void readStartChoices(const Registry& reg, SettingsChoices& c) {
    // suly, pauto and floppy are not read here and keep their prior values.
    c.penz = reg.readInteger("penz");
    c.exp = reg.readInteger("exp");
    c.vevo = reg.readBool("vevo");
    c.update = reg.readBool("update");
    c.naplo = reg.readBool("naplo");
    c.hebel = reg.readBool("hebel");
    c.rb1 = reg.readBool("rb1");
    c.rb2 = reg.readBool("rb2");
    c.kalk = reg.readBool("kalk");
    c.sep = reg.readInteger("sep");
    c.nyelv = reg.readInteger("nyelv");
    c.oxal = reg.readBool("oxal");
}

void reloadChoices(const Registry& reg, SettingsChoices& c) {
    readInto(reg, "penz", c.penz);
    readInto(reg, "vevo", c.vevo);
    readInto(reg, "naplo", c.naplo);
    readInto(reg, "hebel", c.hebel);
    readInto(reg, "rb1", c.rb1);
    readInto(reg, "rb2", c.rb2);
    readInto(reg, "kalk", c.kalk);
    readInto(reg, "oxal", c.oxal);
    readInto(reg, "nyelv", c.nyelv);
    readInto(reg, "update", c.update);
    // Read with readString, so a missing value clears the folder to empty, the default. Without an
    // open key this line throws, while the readInto calls above only skip.
    c.floppy = reg.readString("floppy");
}

CollectionChoices collectionChoices(const SettingsChoices& c) {
    // Positional: hebel to kilincs, rb1 to kaLine, rb2 to hoppeTokyo, pauto to automatic.
    return {c.hebel, c.rb1, c.rb2, c.pauto};
}

std::string listSeparator(int sep) {
    // Any value but 1 gives ";", so 0 and an out-of-range 2 both give ";".
    return sep == 1 ? "," : ";";
}

int materialForProfile(int32_t profil) {
    // Inclusive bounds: 61 gives 0, 62 and 68 give 1, 69 gives 0.
    return profil >= 62 && profil <= 68 ? 1 : 0;
}

} // namespace store
