/*
 * Drives the part search over the data module's price list and writes the chosen part into one of
 * two summaries. keresmod, set by prepareFromList or by the caller, selects the target: Order
 * writes into tblkigyujt, the other modes into Tblreszossz, and LookUp writes nothing. orderBy
 * switches the price list's index, seek moves within that index, and current reads the row the
 * list stands on. ok or cancel ends the search. searchCellLook separately maps a part's group to
 * the look of its cells.
 */
#include "pricing/part_search.h"

#include "store/format/format.h"
#include "store/settings/registry.h"

namespace pricing {

using store::Table;
using store::Value;

// Index 2 maps to ROMAN. An index outside 0 to 3 gives an empty name, which orderBy treats as no
// reordering.
std::string nameFieldOf(int Nyelvindex) {
    switch (Nyelvindex) {
    case 0:
        return "BEZEICHN";
    case 1:
        return "Nemet";
    case 2:
        return "ROMAN";
    case 3:
        return "Szerb";
    default:
        return {};
    }
}

PartSearch::PartSearch(store::TDM& dm, store::Messages& messages) : dm_(dm), messages_(messages) {}

Table& PartSearch::target() {
    return keresmod == SearchMode::Order ? dm_.tblkigyujt : dm_.Tblreszossz;
}

bool PartSearch::prepareFromList(SearchMode mode, bool insert) {
    keresmod = mode;
    return store::guarded(messages_, [&] {
        Table& list = target();
        store::openIfClosed(list);
        // Only a browsing list is switched: a new row is inserted on request, otherwise the
        // current row is edited unless the list is empty. A list already in edit or insert stays
        // as it is.
        if (list.state() == store::DataSetState::Browse) {
            if (insert) {
                list.insert();
            } else if (!list.isEmpty()) {
                list.edit();
            }
        }
        startCode = list.fieldByName("BSNR").asString();
        // The order number is read only when the list has a rendelesszam field; otherwise it is
        // empty.
        store::Field* order = list.findField("rendelesszam");
        startOrder = order ? order->asString() : std::string();
        // Ujsor is cleared only in Partial mode.
        if (mode == SearchMode::Partial) {
            dm_.Ujsor = false;
        }
    });
}

SearchField PartSearch::preferredField(store::Registry* reg) {
    int32_t v = 1;
    if (reg && reg->valueExists("fokus")) {
        try {
            v = reg->readInteger("fokus");
        } catch (const std::exception&) {
            v = 1;
        }
    }
    // A registry value of 0 gives the order number and 2 gives the name. 1, any other number, an
    // absent value or a failed read gives the article code.
    return v == 0 ? SearchField::OrderNumber : v == 2 ? SearchField::Name : SearchField::Code;
}

void PartSearch::setPreferredField(store::Registry* reg, SearchField f) {
    if (!reg) {
        return;
    }
    try {
        // Written as the enum's number, which matches what preferredField reads.
        reg->writeInteger("fokus", static_cast<int32_t>(f));
    } catch (const std::exception&) { // the choice holds for this run only
    }
}

std::string PartSearch::orderBy(SearchField f, int Nyelvindex) {
    Table& arl = dm_.Tblarlista;
    store::openIfClosed(arl);
    std::string field;
    switch (f) {
    case SearchField::Code:
        field = "BSNR";
        break;
    case SearchField::OrderNumber:
        field = "ARTIKEL";
        break;
    case SearchField::Name:
        field = nameFieldOf(Nyelvindex);
        break;
    }
    if (field.empty()) {
        return {};
    }
    // The index is switched only when it differs, ignoring case, so an index already set under
    // another letter case is left alone.
    if (!store::equalsNoCase(arl.indexFieldNames(), field)) {
        arl.setIndexFieldNames(field);
    }
    return current(field.c_str());
}

void PartSearch::seek(const std::string& text) {
    Table& arl = dm_.Tblarlista;
    store::openIfClosed(arl);
    // findNearest searches by the index orderBy last set.
    arl.findNearest({Value(text)});
}

std::string PartSearch::current(const char* field) const {
    Table& arl = dm_.Tblarlista;
    if (!arl.active() || arl.isEmpty()) {
        return {};
    }
    return arl.fieldByName(field).asString();
}

int PartSearch::recordCount() const {
    return dm_.Tblarlista.active() ? dm_.Tblarlista.recordCount() : 0;
}

int PartSearch::recordNumber() const {
    return dm_.Tblarlista.active() ? dm_.Tblarlista.recNo() : 0;
}

std::string PartSearch::ok(bool secondCode) {
    const std::string code = current("BSNR");
    // A look-up only reports the code and leaves both summaries alone.
    if (keresmod == SearchMode::LookUp) {
        return code;
    }
    const std::string written = secondCode ? current("BSNR2") : code;
    // An empty code writes nothing and cancels pending edits instead, e.g. when the carton code is
    // asked for and the part has no BSNR2.
    if (written.empty()) {
        cancel();
        return code;
    }
    Table& list = target();
    store::openIfClosed(list);
    if (list.state() == store::DataSetState::Browse) {
        // A browsing list gets a row to write into: a new row when it is empty, otherwise its
        // current row in edit.
        if (list.isEmpty()) {
            list.insert();
        } else {
            list.edit();
        }
    }
    list.fieldByName("BSNR").setAsString(written);
    store::Field& darab = list.fieldByName("Darab");
    // A quantity of 1 or more is kept; a null, zero or negative quantity becomes 1.
    if (darab.isNull() || darab.asInteger() < 1) {
        darab.setAsInteger(1);
    }
    if (keresmod == SearchMode::Order) {
        if (store::Field* keszet = list.findField("Keszet")) {
            keszet->setAsInteger(0);
        }
    }
    list.post();
    return code;
}

void PartSearch::cancel() {
    for (Table* t : {&dm_.Tblreszossz, &dm_.tblkigyujt}) {
        if (t->active() && t->state() != store::DataSetState::Browse) {
            t->cancel();
        }
    }
}

} // namespace pricing

namespace pricing {

SearchCellLook searchCellLook(std::string_view field, int64_t grupp) {
    // Field names are compared case-insensitively.
    const auto among = [&](std::initializer_list<std::string_view> fields) {
        for (std::string_view f : fields) {
            if (store::equalsNoCase(f, field)) {
                return true;
            }
        }
        return false;
    };
    if (grupp < 0) {
        return among({"BSNR", "ARTIKEL", "BEZEICHN", "BSNR2"}) ? SearchCellLook::Red
                                                               : SearchCellLook::Normal;
    }
    // A negative group is tested first. Groups 44 and 100 colour different column sets: Nemet is
    // coloured in group 44 but Normal in group 100.
    if (grupp == 44) {
        return among({"BSNR", "ARTIKEL", "BEZEICHN", "BSNR2", "ROMAN", "Nemet", "Szerb"})
                   ? SearchCellLook::InputBackground
                   : SearchCellLook::Normal;
    }
    if (grupp == 100) {
        return among({"BSNR", "ARTIKEL", "BSNR2", "BEZEICHN"}) ? SearchCellLook::Yellow
                                                               : SearchCellLook::Normal;
    }
    return SearchCellLook::Normal;
}

} // namespace pricing
