// Goods receipt: a supplier's delivery list in manual.db, typed in or imported from the
// workbook text\manual.xls, carried into the partial summary (from where the collection window
// moves it into the order summary and the stock keeping books it). Before an import the
// workbook's part numbers are aligned with the price list through control.db and the shortened
// codes; numbers the price list does not know are marked bold blue in the workbook and listed.
// The goods receipt dialog TFrmmanual feeds the user's commands in and shows the state kept
// here.
#pragma once

#include "store/engine/table.h"
#include "store/messages.h"
#include "store/tdm.h"

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace store::sheet {
class Application;
class Desktop;
} // namespace store::sheet

namespace stock {

// The choices of the dialog.
inline constexpr std::array<const char*, 3> kQuantityChoices = {"Darab", "Karton", "Kód szerint"};
inline constexpr std::array<const char*, 2> kFilterChoices = {"PG", "WG"};
inline constexpr std::array<const char*, 2> kChangeChoices = {"Plus", "Minus"};
inline constexpr std::array<const char*, 32> kProductGroups = {
    "-",  "01", "02", "04", "05", "06", "07", "08", "14", "15", "16", "17", "18", "19", "20", "23",
    "24", "38", "40", "56", "60", "61", "62", "63", "80", "81", "90", "91", "92", "93", "94", "99"};
inline constexpr std::array<const char*, 9> kGoodsGroups = {"-",       "01 Zol",     "02 PSK-160",
                                                            "03 LM",   "40 PSK Z",   "43 Sabl.",
                                                            "44 Oxal", "51 Kilincs", "55 FS,HS"};

// The colours the check marks the workbook's part numbers with (red + 256 green + 65536 blue).
inline constexpr int32_t kUnknownColour = 16711680; // blue
inline constexpr int32_t kKnownColour = 0;          // black

// The filter value of a group choice: its first two characters as a number; "-" (or anything
// that is not a number) means every row, 100.
int groupFilter(const std::string& choice);

class GoodsReceipt {
public:
    GoodsReceipt(store::TDM& dm, store::Messages& messages);
    ~GoodsReceipt();
    GoodsReceipt(const GoodsReceipt&) = delete;
    GoodsReceipt& operator=(const GoodsReceipt&) = delete;

    // ---- what the window and the shell provide (every one may stay unset) ----
    // The program folder ("text" is under it); unset or empty: derived from the aliases.
    std::function<std::filesystem::path()> programDir;
    // Where the spreadsheet application shows workbooks; null: the desktop of this computer.
    store::sheet::Desktop* desktop = nullptr;
    // The progress bar of the copy: a share in percent, -1 hides it.
    std::function<void(int percent)> progress;
    // The buttons' enabled states or the error list changed.
    std::function<void()> stateChanged;

    // ---- the choices ----
    int Rgpmennyiseg = 2; // 0 "Darab", 1 "Karton", 2 "Kód szerint"
    bool CBoxal = false;  // "Oxal TS átalak."
    int rggrupp = 0;      // 0 "PG", 1 "WG"
    std::string cbpg = "-";
    std::string cbwg = "-";
    int Rgplevon = 0; // 0 "Plus", 1 "Minus"

    // ---- state ----
    bool importEnabled() const { return import_; }
    bool copyEnabled() const { return copy_; }
    bool checkEnabled() const { return check_; }
    // "Part numbers that were not found".
    const std::vector<std::string>& errors() const { return errors_; }
    // "Recordok száma: " and the number of delivery lines.
    std::string recordCountText();
    // The workbook text\manual.xls, found without regard to letter case.
    std::filesystem::path workbookFile();

    // ---- operations ----
    // The activation: the list open, "Importálás" and "Másolás" enabled, the error list
    // cleared.
    void FormActivate();
    // "Ellenörzés": the workbook's part numbers aligned and the unknown ones marked and listed.
    bool BtnellenorClick();
    // "Importálás": the check, then every known delivery line appended to the list. Works once
    // per activation.
    bool brnimpClick();
    // "Másolás": the list (as filtered by the group choice) added to or subtracted from the
    // partial summary, all of it or, when a write fails, nothing.
    bool BtnmasolClick();
    // "&Töröl": the list emptied after the question.
    bool BtntorolClick();
    // "Hibajegyzék mentés": the error list written to the file, one line per number.
    bool saveErrors(const std::filesystem::path& file);

    // The number a delivery code stands for in the price list: the code itself when the price
    // list has it, otherwise the one price-list number with the same shortened code; nullopt
    // when there is none or more than one. control.db must be filled.
    std::optional<std::string> alignedNumber(const std::string& code);

private:
    struct Part {
        std::string bsnr, bsnr2;
        int64_t pe = 0, kpe = 0;
    };
    std::optional<Part> part(const std::string& bsnr);
    bool ellenoriz(bool button);
    void fillControl();
    void emptyControl();
    void notify();
    void showProgress(int percent);
    std::filesystem::path program();

    store::TDM& dm_;
    store::Messages& messages_;
    store::Table priceList_; // arlista.db by BSNR, unfiltered
    store::Table control_;   // control.db by BSNR2
    std::vector<std::string> errors_;
    bool import_ = true;
    bool copy_ = true;
    bool check_ = true;
};

} // namespace stock
