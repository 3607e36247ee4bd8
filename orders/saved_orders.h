// Saved orders: the order summary filed under a customer (a header in Rkapcs.db with its
// automatic order number, one line per summary row in rendeles.db), reopened into the partial
// summary with its article codes brought in line with the current price list and its
// customer's conditions loaded, overwritten after reopening, deleted, and exported all together
// into text\Rendeles_db_exp.csv. No window here: the save and open dialogs call these.
#pragma once

#include "store/engine/value.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace store {
class Messages;
class TDM;
class Table;
} // namespace store

namespace store::sheet {
class Desktop;
}

namespace orders {

// ---- texts ----
inline constexpr const char* kNoCustomer = "Nincs vevő kiválasztva!";
inline constexpr const char* kOrderNumber = "A rendelés száma: ";
inline constexpr const char* kOverwriteQuestion = "Az eredeti megrendelés\rfelülírható?";
inline constexpr const char* kBadCode = "Cikkszám hibás: ";
inline constexpr const char* kDeleteLineQuestion = "Biztosan törölni akarja?";
inline constexpr const char* kDeleteOrderQuestion = "Biztos törölni akarja?";
inline constexpr const char* kOrdersExportTitle =
    "Vevő sz.;Vevő neve;R.szám;Megnevezés;Rendelési szám;Cs.E.;BSNR;db;B.ár(Euro);Súly(Kg);"
    "Dátum;Á.csop";

// The export file of every saved order: "text/Rendeles_db_exp.csv" of the installation (an
// existing spelling of the folder and file is kept).
std::filesystem::path savedOrdersExportFile(const std::string& Utvonal);

// The part of an article code that stays the same between price-list editions: codes of up to
// seven characters whole, longer ones without their last character.
std::string codeStem(const std::string& code);

// The handles saved orders are kept through: the customers, the header cursors for inserting
// and browsing, and the order lines. By default the data module's own.
struct OrderTables {
    store::Table& Tblvevo;
    store::Table& tblrkapcs;
    store::Table& Tblmkapcs;
    store::Table& Tblrendel;
    static OrderTables of(store::TDM& dm);
};

// An order header as the dialogs show it.
struct OrderHeader {
    int32_t Rszam = 0;
    std::string Vevokod;
    std::string name; // the customer's name
    store::Date Datum;
    bool Prof = true;
};

class SavedOrders {
public:
    // The lists (partial and order summary) and the settings record are the data module's; the
    // saved orders are kept through `tables`.
    SavedOrders(store::TDM& dm, store::Messages& messages);
    SavedOrders(store::TDM& dm, OrderTables tables, store::Messages& messages);

    // ---- what the dialogs and the shell provide (each may stay unset) ----
    // The whole part of i / n * 100 after line i of n of a save, an open or an export.
    std::function<void(int percent)> progress;
    // Loads the conditions saved for the customer of the order being opened, silently (the
    // discount window's "Beolvas" for an opened order). Called while the browsing cursor
    // stands on the order's header.
    std::function<bool(const OrderHeader& header)> loadConditions;
    // An order was opened into the partial summary: it is neither a fresh collection nor
    // waiting for the collection log (the collection window's marks).
    std::function<void()> orderOpened;
    // The date a new order is filed under; unset: today.
    std::function<store::Date()> today;

    // ---- state ----
    // An opened order is overwritten by the next save, until it is deleted, "Mentés másként"
    // is pressed or a save completes.
    bool megnyitott = false;
    // The order opened last (the save dialog's order number and customer).
    const std::optional<OrderHeader>& opened() const { return opened_; }

    // ---- save ("&Mentés") ----
    enum class SaveOutcome {
        NoCustomer,    // no customer to save under; nothing saved
        NothingToSave, // the order summary is empty and no order is opened
        Created,       // a new order was filed
        Overwritten,   // the opened order's lines were replaced
        NotConfirmed,  // the overwrite was answered No; nothing saved
    };
    struct SaveResult {
        SaveOutcome outcome = SaveOutcome::NothingToSave;
        int32_t Rszam = 0;        // the number the lines were saved under
        std::string customerName; // the customer saved under
    };
    // The current customer's discount factors go into the settings record (in overwrite mode
    // those of the opened order's customer), then the order summary is filed as a new order
    // under the current customer, or, while an order is opened, replaces that order's lines
    // after the confirmation. A failure part way undoes what was written and is thrown.
    SaveResult save();
    // "Mentés másként": the next save files a new order.
    void saveAs() { megnyitott = false; }

    // ---- open ("&Megnyit") ----
    struct OpenResult {
        bool opened = false;
        OrderHeader header;
        int lines = 0;                    // lines copied into the partial summary
        std::vector<std::string> dropped; // codes not in the price list, left out
    };
    // Opens the order whose header the browsing cursor stands on; nothing when there is none.
    OpenResult open();
    // Opens the order with this number (the browsing cursor is moved onto its header, with the
    // header filter switched off when it hides it). Nothing when there is no such order.
    OpenResult open(int32_t Rszam);

    // The article codes of the order's lines brought in line with the current price list; a
    // code the price list no longer knows is reported and, when the user agrees, its line is
    // deleted. Returns the codes reported.
    std::vector<std::string> alignCodes(int32_t Rszam);

    // ---- delete ("&Töröl") ----
    // Deletes the order whose header the browsing cursor stands on, after "Biztos törölni
    // akarja?". False when there is none or the answer was No.
    bool remove();

    // ---- export ("Excel-exp") ----
    // The lines of every header the browsing cursor shows (all orders, or one customer's while
    // its filter is on), title first. The cursor stays on its header.
    std::vector<std::string> exportLines();
    // Writes them to `file`; when it cannot be written the user is told and false comes back.
    bool exportAll(const std::filesystem::path& file);

    // ---- helpers the dialogs use ----
    OrderTables& tables() { return t_; }
    // The header the browsing cursor stands on; nothing when it shows none.
    std::optional<OrderHeader> currentHeader();
    // The lines of an order, in code order: code and quantity.
    std::vector<std::pair<std::string, int32_t>> lines(int32_t Rszam);

private:
    struct Line {
        std::string BSNR;
        int32_t Darab = 0;
    };
    void step(int done, int total);
    void copyFactors();
    int32_t createHeader();
    void copyLines(int32_t Rszam);
    void deleteLines(int32_t Rszam);
    std::vector<Line> readLines(int32_t Rszam);
    void writeLines(int32_t Rszam, const std::vector<Line>& lines);
    void openTables();

    store::TDM& dm_;
    OrderTables t_;
    store::Messages& messages_;
    std::optional<OrderHeader> opened_;
};

// Opens the export in the spreadsheet program chosen in the settings: 1 ("Open Office") hands
// the file to the desktop as it is, anything else formats it in the spreadsheet application
// (row 1 bold text 22 points high, twelve columns fitted) and shows it. False when it could not
// be shown.
bool showSavedOrdersExport(const std::filesystem::path& file, int exportProgram,
                           store::sheet::Desktop* desktop);

} // namespace orders
