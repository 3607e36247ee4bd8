// The part search "Keresés\Ár": the price list browsed by article code, old order number or
// part name, and the chosen part written into the current row of the partial or the order
// summary. No window here: TFrmkeres shows it, the collection window and the main window open
// it through the shell.
#pragma once

#include "store/messages.h"
#include "store/tdm.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace store {
class Registry;
}

namespace pricing {

// The search fields, numbered as the registry value "fokus" holds them.
enum class SearchField { OrderNumber = 0, Code = 1, Name = 2 };

// Who opened the search (`keresmod`).
enum class SearchMode { Partial = 0, Order = 1, LookUp = 3 };

// The price-list field holding the part names of a language (0 Hungarian, 1 German, 2
// Romanian, 3 Serbian); empty for a language without its own names in the price list.
std::string nameFieldOf(int Nyelvindex);

class PartSearch {
public:
    PartSearch(store::TDM& dm, store::Messages& messages);

    // ---- what the caller hands over ----
    SearchMode keresmod = SearchMode::LookUp;
    std::string startCode;  // the starting article code
    std::string startOrder; // the starting old order number
    // remembered while searching: shown when the code or order number field is entered
    std::string rememberedCode;
    std::string rememberedOrder;

    // The collection window's "Beszúr" (insert) and "Változtat" on the partial (mode Partial)
    // or order summary (mode Order): the list's current row is put into edit (or a new row is
    // inserted), its code and order number are handed over. False when the list refused.
    bool prepareFromList(SearchMode mode, bool insert);

    // ---- the preferred search field ("fokus", default the article code) ----
    static SearchField preferredField(store::Registry* reg);
    // Written whenever the user picks another field; a registry that cannot be written is
    // ignored.
    static void setPreferredField(store::Registry* reg, SearchField f);

    // ---- searching ----
    // Orders the price list for a field (the name field by the language; with a language that
    // has no name field the order stays as it is). Returns the field's current value on the
    // price list's row (the name shown when the name field is entered).
    std::string orderBy(SearchField f, int Nyelvindex);
    // Moves the price list to the first row whose current order key is not less than `text`.
    void seek(const std::string& text);
    // The part the price list stands on; empty when there is none.
    std::string current(const char* field) const;
    int recordCount() const;
    int recordNumber() const;

    // ---- ending ----
    // "Ok": unless the search is a look-up, writes the current part's code (the carton code
    // with `secondCode`) into the target list's current row, sets the quantity of a new row to
    // 1 (and the order summary's stock mark to 0) and posts it. Returns the current part's
    // code for the clipboard.
    std::string ok(bool secondCode);
    // "Mégsem": any pending edit or insert of both summaries is cancelled.
    void cancel();

private:
    store::Table& target();

    store::TDM& dm_;
    store::Messages& messages_;
};

} // namespace pricing

namespace pricing {

// How the search grid draws a cell of a part of group `grupp`: a part of a negative group in
// red, of group 44 on the input fields' colour, of group 100 in black on yellow, each in the
// code and name columns only.
enum class SearchCellLook { Normal, Red, InputBackground, Yellow };
SearchCellLook searchCellLook(std::string_view field, int64_t grupp);

} // namespace pricing
