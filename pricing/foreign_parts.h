// The foreign part list Import.DB: parts that do not come from the fittings maker's price list,
// typed in by hand or read from text\import.xls, and merged into the price list. No window
// here: TFrmimport shows the list.
#pragma once

#include "store/messages.h"
#include "store/settings/program.h"
#include "store/tdm.h"

namespace pricing {

class ForeignParts {
public:
    ForeignParts(store::TDM& dm, store::Messages& messages);

    // The activation: the work table closed, the list opened.
    void activate();

    // "&Hozzáfüz": every list row overwrites the price-list part of its number, or is added as
    // a new part. The merge is one transaction: a row the price list refuses leaves the price
    // list as it was (the failure is shown). Returns the number of rows merged; -1 on failure.
    int merge();

    // "&Export excel": the list into a new text\import.xls (sheet "import").
    bool exportWorkbook(const store::Folders& folders);

    // "&Import excel": the sheet "import" of text\import.xls into preis\import.db, then every
    // row into the list (overwriting the row of the same number). Rows with a missing value
    // are refused as a whole: the list stays as it was. Returns the number of rows read; -1
    // on failure.
    int importWorkbook(const store::Folders& folders);

    // "&Töröl": after "Biztos törölni akarja?" the list is emptied. True when emptied.
    bool clear();

private:
    store::TDM& dm_;
    store::Messages& messages_;
};

} // namespace pricing
