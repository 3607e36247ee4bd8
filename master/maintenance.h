// The master data maintenance without its window: what the maintenance dialog "Karbantartás"
// does with the sets, modules, module names, window types, the price list and the profile
// reference table. The dialog holds the controls and calls these operations; the data module's
// rules read the dialog's state (the set code being edited, the group entry, "Törlésre
// rákérdez") from DataModuleRules::state, which this class keeps.
#pragma once

#include "store/messages.h"
#include "store/rules/dm_rules.h"
#include "store/settings/registry.h"
#include "store/tdm.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace master {

// ---- the lists of the set tab ----
// Hinge kinds and materials; the set code takes the entry's position.
const std::vector<std::string>& hingeKinds(); // "Normál", "Ka-Line", "Rejtett"
const std::vector<std::string>& materials();  // "Műanyag", "Fa", "LM", "E séma", "L séma"
// Size dependency kinds; Meretkod is the position.
const std::vector<std::string>& sizeDependencies();
// Gear variants ("01  Mind", "05  23/15", ...); Getriebe is the number of the first two
// characters.
const std::vector<std::string>& gearVariants();

// Garkod = type code + 100 × hinge kind + 1000 × material.
int32_t setCode(int64_t type, int hinge, int material);
// What the size dependency list shows for a Meretkod: its entry, empty past the list.
std::string sizeDependencyText(int64_t meretkod);
// What the gear variant list shows for a Getriebe written with two digits ("05"): the entry
// starting with them, or the two digits alone when none does.
std::string gearText(const std::string& twoDigits);
std::string gearText(int64_t getriebe);
// The Getriebe of a gear entry; nothing when its first two characters are not a number.
std::optional<int32_t> gearValue(std::string_view entry);

// The key rule of the set, module and group fields: besides Enter, only backspace, blank, "-",
// the digits and the capital letters A to Z are taken.
bool keyAccepted(char32_t c);

// The drawing rule of the price list grid: in the columns ARTIKEL, BSNR, BSNR2 and BEZEICHN a
// part of a negative group is written in red and a part of group 44 gets the input fields'
// background.
enum class CellLook { Normal, Red, InputBackground };
CellLook priceCellLook(std::string_view field, int64_t grupp);
// The input fields' colour as red, green, blue (the stored colour value 14273723).
constexpr unsigned kInputColourR = 0xBB, kInputColourG = 0xCC, kInputColourB = 0xD9;

// The messages of the imports.
constexpr const char* kImportDone = "Az importálás sikeresen befejeződött!";
constexpr const char* kImportFailed = "Hiba az importálásban!";

class Maintenance {
public:
    Maintenance(store::TDM& dm, store::DataModuleRules& rules, store::Messages& messages);
    ~Maintenance();
    Maintenance(const Maintenance&) = delete;
    Maintenance& operator=(const Maintenance&) = delete;

    // The settings dialog's apply step with its form choice on the first entry, run when the
    // dialog closes; unset: skipped.
    std::function<void()> applySettings;

    // ---- the frame ----
    // What the main window does before the password is asked: the sets are unlinked from the
    // settings record (the whole table reachable) and the module part rows are opened.
    static void prepareOpening(store::TDM& dm);
    // ... and after the dialog: the module part rows are closed.
    static void afterClosing(store::TDM& dm);
    // The activation: every type is listed, the price list unfiltered, the set code computed
    // from the current type with the given hinge kind and material, and the sets filtered to it.
    void FormActivate(int hinge = 0, int material = 0);
    // The closing: the type filter back, the sets unfiltered, the stored profile (setting
    // "profil" of `settings`) loaded into the converter, the settings applied.
    void FormClose(const store::Registry* settings);
    int Aktgarkod() const { return rules_.state.Aktgarkod; }

    // ---- "&Garnitur" ----
    // The set chosen by type, hinge kind and material; its rows shown from the first.
    void Change(int64_t type, int hinge, int material);
    // "&Hozzáad": a new row of the current set (its module still to be chosen).
    void BtnInsertClick();
    // The current set row's size dependency and gear variant.
    void Cmbm_fuggChange(int position);
    // False when the entry does not start with a number (reported; Getriebe unchanged).
    bool cmbgetriebeChange(const std::string& entry);
    // The module names in order of name or of code (the search boxes).
    void orderModuleNames(bool byName);
    // The search boxes of the set row: the nearest module name (or code) at or after `text`;
    // its code goes into the current set row. The code found; empty when there is no set row.
    std::string EmodulneveChange(const std::string& text);
    // "Import": the sets replaced by garnitur1.DB.
    bool BtngimpClick();

    // ---- "&Modul" ----
    // The current module (tarolo.Modulkod), whose part rows Tblmodulkarb shows.
    void chooseModule(const std::string& code);
    // The module search boxes: the nearest module at or after `text` becomes the current one.
    std::string ekeresChange(const std::string& text);
    // Leaving the part number of a part row not filled in yet (Min empty): the part number in
    // capitals, the same as alternative part number, Min and Max 0.
    void DBEBSNRExit();
    // "BSNR (OK)" (`field` "BSNR") and "TSBSNR (OK)" ("TSBSNR"): the price-list part found by
    // the search into the part row, asking first when the field is filled. True when copied.
    bool BtnElfogadClick(const std::string& field);
    // "&Hozzáad" and "&Töröl" of the part rows.
    void BtnInsertAlkClick();
    bool BtnTorolAlkClick();
    // "Import": the module part rows replaced by modul1.DB.
    bool BitBtn19Click();

    // The price-list search fields: the order (BSNR, ARTIKEL or BEZEICHN) and the nearest part.
    void orderPriceList(const std::string& field);
    void EChange(const std::string& text);

    // ---- "Modul&név" ----
    // "Rendezés": 0 by code, 1 by name.
    void Rgprend(int index);
    // "Import": modulnev1.DB merged into the module names by code.
    bool BitBtn18Click();

    // ---- "Típus" ----
    // "Import": the types replaced by tipus1.DB (its first eleven fields; Angol stays empty).
    bool ImportClick();

    // ---- "&Törzsadat" ----
    // The group entry the price list's filter reads.
    void setGroupEntry(const std::string& EACSOP) { rules_.state.EACSOP = EACSOP; }
    const std::string& groupEntry() const { return rules_.state.EACSOP; }
    // The filter on (either "Szűrés" box ticked) or off; the status text of the rows in view.
    std::string refreshFilter(bool on);
    std::string recordCountText();
    // The group number of an alias ("0" when no group has it).
    std::string groupOfAlias(const std::string& alias);
    // "Törlésre rákérdez".
    void setAskBeforeDelete(bool on) { rules_.state.torlesreRakerdez = on; }
    bool askBeforeDelete() const { return rules_.state.torlesreRakerdez; }
    // "Törés": the parts of the group in the group entry that nothing refers to are deleted
    // through the delete guard. The number deleted; nothing when the user declined at the start.
    std::optional<int> btnarcstorlClick();
    // "Ár control": the counts of corrected prices and second prices; the corrected parts are
    // listed in the partial summary with their running numbers.
    std::pair<int, int> BtncontrolClick();

    // ---- "Profil" ----
    // "&Új alkatrész": a new reference row numbered after the last; when it is posted every
    // profile gets a sheet row with the part `uj`.
    void btnujClick(const std::string& uj);
    // "&Alkatrész törése": after asking, the reference row and its sheet rows.
    bool BtnalktorolClick();

private:
    bool importReplacing(const std::string& source, const std::string& target,
                         const std::function<void(store::Table&, const std::vector<store::Value>&,
                                                  const std::vector<std::string>&)>& copyRow);

    store::TDM& dm_;
    store::DataModuleRules& rules_;
    store::Messages& messages_;
    bool boundCancel_ = false;
};

} // namespace master
