// The customer's fixed prices: the list read from the customer's fixed-price workbook into
// K005.db and applied to the price list's customer price `Fpreis` (under the part number and
// under the carton code), and the zeroing of every customer price.
#pragma once

#include "store/messages.h"
#include "store/tdm.h"

#include <filesystem>
#include <string>
#include <vector>

namespace store::sheet {
class Desktop;
}

namespace pricing {

// One row of a fixed-price workbook: an article code (normal or carton code) and its price.
struct FixedPrice {
    std::string code;
    double price = 0;
};

// Reads a fixed-price workbook as the spreadsheet application is driven: the first sheet, from
// row 2 on, column A the code and column B the price, up to the first row whose column A is
// empty. A price cell may hold a number, a number typed as text ("12,5") or nothing (0).
// Throws std::runtime_error naming the row when a price is not a number, and SheetError when
// the workbook cannot be read.
std::vector<FixedPrice> readFixedPriceWorkbook(const std::filesystem::path& file,
                                               store::sheet::Desktop* desktop = nullptr);

class FixedPrices {
public:
    FixedPrices(store::TDM& dm, store::Messages& messages);

    // Where an application would show a workbook (never, as the reading quits it); null: the
    // desktop of this computer.
    store::sheet::Desktop* desktop = nullptr;

    // Sets every customer price of the price list to 0. False after "Fixár nullázási hiba".
    bool zero();

    // Loads the customer's fixed-price workbook into K005.db and applies it to the price list.
    // A missing workbook empties K005.db and shows "{conditionName} vevőhöz nincs fix ár
    // beállítva!". A workbook that cannot be read, or a list that cannot be applied, shows
    // "Hibás beolvasás!" and leaves K005.db empty and no fixed price set. False on either.
    bool load(const std::filesystem::path& workbook, const std::string& conditionName);

    // Sets the customer price of every part named in K005.db, by part number and by carton
    // code (every part whose BSNR2 is the code).
    void apply();

private:
    // The price-list handle the writes go through, opened for the call and closed again when
    // it was closed before.
    class Writer;

    store::TDM& dm_;
    store::Messages& messages_;
};

} // namespace pricing
