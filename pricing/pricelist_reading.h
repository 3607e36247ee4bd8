// Reading a delivered price list ("preis\arlista.db") into the local price list: the choices of
// the refresh dialog, the merge of the delivered discount groups, the reading with its list of
// added parts ("text\kieg.csv") and the marking of parts no longer sold. The same code path
// computes a preview that changes nothing, so that what the preview shows is exactly what the
// reading then does.
#pragma once

#include "store/engine/table.h"
#include "store/messages.h"

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pricing {

// The boxes of the refresh dialog "Törzsadat frissítés", with their state at start.
struct RefreshChoices {
    bool Cbm = true;      // "Név (Magyar)": BEZEICHN
    bool Cbn = true;      // "Név (Német)": Nemet
    bool cbs = false;     // "Név (Szerb)": Szerb
    bool cbr = true;      // "Roman": ROMAN
    bool cbpe = true;     // "Csomagolási egys.": PE and Kpe
    bool cbar = true;     // "Ár": PREIS and Epreis outside the fixed-price group
    bool Cbfix = false;   // "Fix ár": PREIS, Epreis and Grupp of the fixed-price group
    bool Cbsuly = true;   // "Súly": Kpreis
    bool Cbacs = true;    // "Áru csoport": Grupp outside the fixed-price group
    bool Cbfpreis = true; // "Vevő ár": Fpreis
    bool Cbujcikk = true; // "Új cikk beolvasás": parts missing locally are added
    bool Cbstatus = true; // "Eladási státusz": local parts missing from the delivery are marked
};

// One box: its component name, caption, the option name of the command-line tool and the
// member it sets.
struct ChoiceInfo {
    const char* component;
    const char* caption;
    const char* option;
    bool RefreshChoices::*member;
};
const std::array<ChoiceInfo, 12>& refreshChoiceList();

// The goods group of parts with fixed prices.
inline constexpr int kFixedPriceGroup = 100;

// The code a delivered part number stands for: trimmed, and without a leading "*" when the
// trimmed text is longer than two characters ("*12" is 12, "*1" stays "*1").
std::string deliveredCode(std::string_view raw);
// Whether "Eladási státusz" turns the group of a part missing from the delivery negative:
// 0..43, 45..99 and 101..200.
bool markableGroup(int64_t grupp);

enum class ChangeKind {
    NewPart,       // a part added to the local list
    Code,          // second part number or article number
    Name,          // one of the four names
    Packing,       // PE or Kpe
    Price,         // PREIS or Epreis
    Weight,        // Kpreis
    Group,         // Grupp (by "Áru csoport" or "Fix ár")
    CustomerPrice, // Fpreis
    NotSold,       // Grupp turned negative: the part is no longer sold
    NewGroup,      // a discount group added to rabat.db
};
inline constexpr int kChangeKindCount = 10;
// The caption of a kind as the preview shows it.
const char* changeKindText(ChangeKind kind);

// One field of one row as the reading changes it. A new part or a new discount group is one
// change with the empty field name and its name as the new value.
struct PriceListChange {
    ChangeKind kind = ChangeKind::NewPart;
    std::string key;   // BSNR; for a discount group its PG
    std::string field; // the field of the local table
    store::Value before;
    store::Value after;

    bool operator==(const PriceListChange&) const = default;
};

struct ReadingResult {
    std::vector<PriceListChange> changes; // in the order they are made
    int delivered = 0;                    // rows of the delivered list
    int updated = 0;                      // existing parts written
    int added = 0;                        // parts added
    int marked = 0;                       // parts marked as no longer sold
    int groupsAdded = 0;                  // discount groups added
    bool groupMergeFailed = false; // "Hiba az termék kód adatbázis frissítésnél" was shown
    std::array<int, kChangeKindCount> counts() const;
};

// Where the reading finds and writes its files.
struct ReadingPaths {
    std::filesystem::path preis; // folder of the delivered arlista.db, rabat.db, friss.txt
    std::filesystem::path kieg;  // "text\kieg.csv"
};

// The progress of a reading: `percent` is the whole part of done / total × 100; `text` is true
// when the percentage text is to be rewritten (every 100 rows and at the start).
using ReadingProgress = std::function<void(int percent, bool text)>;

// The reading's work on the tables of one session. `local` is the exclusive reading handle on
// the local price list (the data module's Tblarlistabeolv), `groups` a handle on the local
// rabat.db. The delivered tables are opened through the folder of `paths.preis`.
class PriceListReader {
public:
    PriceListReader(store::Session& session, store::Table& local, store::Table& groups,
                    store::Messages& messages, ReadingPaths paths);

    RefreshChoices choices;
    ReadingProgress progress;
    // Called before the reading opens the local price list and after it closed it again: the
    // program closes every other handle it holds on the price list and opens them afterwards.
    std::function<void()> releaseHandles;
    std::function<void()> reopenHandles;

    // `Rabatfrissites`: the delivered discount groups missing locally are added (existing
    // groups are never changed), all or none. A failure shows "Hiba az termék kód adatbázis
    // frissítésnél" and changes nothing.
    void Rabatfrissites(ReadingResult& result);
    // `Arlistabeolvasas`: the delivered list read into the local one with the choices, as one
    // transaction: a failure anywhere leaves the price list as it was and kieg.csv untouched, is
    // shown to the user and rethrown. kieg.csv is written beside its place and renamed in when
    // the reading is complete.
    void Arlistabeolvasas(ReadingResult& result);
    // Both, in that order: what the program runs on OK of the refresh dialog. False when the
    // price list reading failed (the user was told).
    bool run(ReadingResult& result);

    // What `run` would change, computed by the same code without writing anything: no table,
    // no kieg.csv, no file removed. Throws when the delivered list cannot be read.
    ReadingResult preview();

private:
    class Sink;
    class TableSink;
    class DryRunSink;
    void mergeGroups(Sink& sink, ReadingResult& result);
    void readList(Sink& sink, ReadingResult& result);

    store::Session& session_;
    store::Table& local_;
    store::Table& groups_;
    store::Messages& messages_;
    ReadingPaths paths_;
};

// The preview as text lines: the counts per kind first, then one line per change (kind; part;
// field; old; new; % for prices), fields separated by ";".
std::vector<std::string> previewLines(const ReadingResult& result);
// Writes the preview as a CSV file (Windows-1250, CR LF). False with the reason in *error.
bool writePreviewCsv(const ReadingResult& result, const std::filesystem::path& file,
                     std::string* error = nullptr);
// One change as the preview's row shows it: kind, part, field, old, new, % for prices.
std::vector<std::string> previewCells(const PriceListChange& change);
// The percentage of a price change (new / old − 1) × 100; empty when not computable.
std::string priceChangePercent(const PriceListChange& change);

// Whether a delivered price list waits to be read: both "friss.txt" and "arlista.db" exist in
// the folder (names matched without regard to case).
bool deliveredListWaiting(const std::filesystem::path& preis);
// Removes "friss.txt" from the folder (matched without regard to case).
void removeDeliveredMarker(const std::filesystem::path& preis);

} // namespace pricing
