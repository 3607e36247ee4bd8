// The stock view: the stock table filtered by its count ("Összes", "Nagyobb mint", "Kissebb
// mint"), searched by part number, tidied (rows of 0, or the whole stock behind a password)
// and copied into the partial summary from the current row on. The stock view dialog feeds the
// user's commands in and shows Tblkeszlet.
#pragma once

#include "store/messages.h"
#include "store/rules/dm_rules.h"
#include "store/tdm.h"

#include <array>
#include <string>

namespace stock {

inline constexpr std::array<const char*, 3> kStockChoices = {"Összes", "Nagyobb mint",
                                                             "Kissebb mint"};

class StockView {
public:
    StockView(store::TDM& dm, store::DataModuleRules& rules, store::Messages& messages);

    // The activation: the stock open with the view's filter on.
    void FormActivate();
    // "Alkatrészek": every part (0), more than Enagyobb (1), less than Ekissebb (2).
    void RDPrakt2Click(int index);
    // A limit changed; a text that is not a number counts as 0.
    void EnagyobbChange(const std::string& text);
    void EkissebbChange(const std::string& text);
    // The nearest part number at or after the text.
    void ERkeresChange(const std::string& text);

    // "Null érték": every listed row whose count is 0 or empty is deleted. Returns how many.
    int NullErtekClick();
    // "Teljes készlet": the whole stock emptied when the password is right. True when emptied.
    bool TeljesKeszletClick();
    // "Másolás összesítöbe": after the question, the partial summary holds the listed stock
    // rows from the current one to the last. True when copied.
    bool MasolasClick();

    static constexpr const char* kStatus = "Raktár készlet megtekintése";
    static constexpr const char* kPassword = "fenyol";

private:
    void refilter();

    store::TDM& dm_;
    store::DataModuleRules& rules_;
    store::Messages& messages_;
};

} // namespace stock
