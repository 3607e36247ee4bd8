// The price list's file exchange: the spreadsheet export of arlista.db to text\arlista.xls,
// the spreadsheet import of that workbook into the update folder preis for the price-list
// reading, the semicolon-separated export text\arlista.csv, the price refresh from
// text\ar.xls (with the optional product-group refresh and the difference file text\dif.csv)
// and the weight refresh from text\suly.xls. No window here: the maintenance dialog and the
// command-line tool both call these functions.
#pragma once

#include "store/messages.h"
#include "store/settings/program.h"
#include "store/tdm.h"

#include <filesystem>
#include <string>
#include <vector>

namespace pricing {

// ---- price refresh (text\ar.xls) ----
struct PriceRefreshOptions {
    bool groups = false; // "Á.csop frisités árral": the product group follows the workbook too
};

struct PriceRefreshResult {
    bool done = false; // false: the workbook was missing or the refresh failed (message shown)
    int found = 0;     // workbook rows whose part is in the price list
    int prices = 0;    // parts whose price changed
    int groups = 0;    // parts whose product group changed
    std::vector<std::string> changedParts; // BSNR of every repriced part, in workbook order
    std::filesystem::path difFile;         // text\dif.csv as written (empty when not written)
};

// Reads text\ar.xls (table "import": BSNR, ar[, grupp]) into preis\ar.db and refreshes the
// price list's prices (and groups, with options.groups) where they differ in the first four
// decimals; group 100 is never touched. Every change is written to text\dif.csv, and the
// partial summary is emptied and lists every repriced part with quantity 1. The changes are
// made in one transaction: a failure leaves the price list and the partial summary as they
// were. Shows the counters (or the failure) through `messages`.
PriceRefreshResult refreshPrices(store::TDM& dm, store::Messages& messages,
                                 const store::Folders& folders,
                                 const PriceRefreshOptions& options = {});

// ---- weight refresh (text\suly.xls) ----
struct WeightRefreshResult {
    bool done = false;
    int updated = 0; // price-list rows whose weight was set
};

// Reads text\suly.xls (table "import": BSNR, suly) into preis\suly.db and sets the weight of
// every price-list row found there by its part number, or else by its second part number,
// unless the weight given is 0. Shows "Frissitve N record!".
WeightRefreshResult refreshWeights(store::TDM& dm, store::Messages& messages,
                                   const store::Folders& folders);

// ---- semicolon-separated export (text\arlista.csv) ----
struct CsvExportOptions {
    // The product group the maintenance dialog filters the price list by; 0: no filter.
    int group = 0;
};

struct CsvExportResult {
    bool done = false;
    int rows = 0;
    std::filesystem::path file; // text\arlista.csv
};

// Writes every price-list row in view (of `options.group` when set) in the price list's
// current order: BSNR;BSNR2;ARTIKEL;BEZEICHN;Grupp;PREIS;Kpreis;PE;Kpe;Nemet;Szerb, Windows-1250,
// CR LF, no header.
CsvExportResult exportCsv(store::TDM& dm, store::Messages& messages, const store::Folders& folders,
                          const CsvExportOptions& options = {});

// ---- spreadsheet export and import (text\arlista.xls) ----
struct WorkbookExchangeResult {
    bool done = false;
    int rows = 0;
    std::filesystem::path file;
};

// Copies the price list into a new text\arlista.xls (sheet "arlista").
WorkbookExchangeResult exportWorkbook(store::TDM& dm, store::Messages& messages,
                                      const store::Folders& folders);

// Copies the sheet "arlista" of text\arlista.xls into preis\arlista.db, for the price-list
// reading; the live price list is not touched.
WorkbookExchangeResult importWorkbook(store::TDM& dm, store::Messages& messages,
                                      const store::Folders& folders);

} // namespace pricing
