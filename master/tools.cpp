/*
 * Copies one set's rows under a new set code, copies one module's part rows to another module, and
 * renumbers the types' Sorsz. The copies work through a separate handle on the table file;
 * renumbering uses tbltipus directly. Each tool reads the source rows into memory first, then
 * appends or edits them with controls disabled. SetCopy keeps one types handle open from
 * FormActivate until FormClose. After a copy it sets Aktgarkod back to the source set and
 * refilters Tblgarnitur for the maintenance dialog.
 */
#include "master/tools.h"

#include "master/maintenance.h"
#include "store/format/format.h"

#include <optional>
#include <vector>

namespace master {

using store::Table;
using store::Value;

namespace {

// A new table handle on the data module's session with the alias "diploma", carrying none of the
// data module's filters or master links.
std::unique_ptr<Table> plainHandle(store::Session& session, const std::string& table,
                                   const std::string& name) {
    auto t = std::make_unique<Table>(session, name);
    t->setAlias("diploma");
    t->setTableName(table);
    return t;
}

// The current tarolo row's integer field, opening the table first if needed; 0 when tarolo has no
// rows.
int64_t taroloInt(store::TDM& dm, const char* field) {
    store::openIfClosed(dm.Tbltarol);
    return dm.Tbltarol.isEmpty() ? 0 : dm.Tbltarol.fieldByName(field).asInteger();
}

// The text counterpart; empty when tarolo has no rows.
std::string taroloText(store::TDM& dm, const char* field) {
    store::openIfClosed(dm.Tbltarol);
    return dm.Tbltarol.isEmpty() ? std::string() : dm.Tbltarol.fieldByName(field).asString();
}

} // namespace

// ---------------------------------------------------------------- set copy

SetCopy::SetCopy(store::TDM& dm, store::DataModuleRules& rules, store::Messages& messages)
    : dm_(dm), rules_(rules), messages_(messages),
      types_(plainHandle(dm.session(), "Tipus.db", "tblgmasol")) {}

SetCopy::~SetCopy() {
    types_->close();
}

void SetCopy::FormActivate() {
    store::openIfClosed(*types_);
    Table& tarolo = dm_.Tbltarol;
    store::openIfClosed(tarolo);
    // Only an existing row, or one being inserted, gets Vezkod 1; an empty table in Browse is left
    // alone.
    if (tarolo.isEmpty() && tarolo.state() == store::DataSetState::Browse) {
        return;
    }
    store::editIfBrowsing(tarolo);
    tarolo.fieldByName("Vezkod").setAsInteger(1);
    tarolo.post();
}

void SetCopy::FormClose() {
    types_->close();
}

SetCopy::Result SetCopy::copy(int sourceHinge, int sourceMaterial, int targetHinge,
                              int targetMaterial) {
    Table& tarolo = dm_.Tbltarol;
    store::openIfClosed(tarolo);
    // A pending tarolo edit is posted so that Kod and Vezkod are read as entered.
    if (tarolo.state() != store::DataSetState::Browse) {
        tarolo.post();
    }
    // Example: type 12 with hinge 1 and material 2 gives 12 + 100 + 2000 = 2112; the target uses
    // Vezkod in place of the type.
    const int32_t source = setCode(taroloInt(dm_, "Kod"), sourceHinge, sourceMaterial);
    const int32_t target = setCode(taroloInt(dm_, "Vezkod"), targetHinge, targetMaterial);
    Result result = Result::Copied;
    auto sets = plainHandle(dm_.session(), dm_.Tblgarnitur.tableName(), "Qgarn");
    sets->setIndexFieldNames("Garkod");
    sets->open();
    if (std::to_string(source) == std::to_string(target)) {
        messages_.showMessage("A másolandó és cél\r garnitura megegyezik");
        result = Result::Same;
    } else if (sets->findKey({Value(target)})) {
        messages_.showMessage("A garnitura már létezik");
        result = Result::Exists;
    } else {
        // the source rows in their order, read before anything is written
        struct SetRow {
            Value module, kind, count, gear;
        };
        std::vector<SetRow> rows;
        // findKey lands on the source set's first row in the Garkod index, and rows are read until
        // Garkod changes. A source without rows leaves the list empty; after confirmation the
        // result is Copied with nothing appended.
        if (sets->findKey({Value(source)})) {
            for (; !sets->eof() && sets->fieldByName("Garkod").asInteger() == source;
                 sets->next()) {
                rows.push_back(
                    {sets->fieldByName("Modulkod").value(), sets->fieldByName("Meretkod").value(),
                     sets->fieldByName("Darab").value(), sets->fieldByName("Getriebe").value()});
            }
        }
        if (!messages_.okCancel("Garnitura létrehozható?")) {
            result = Result::Cancelled;
        } else {
            store::ControlsDisabled grouped(*sets);
            for (const auto& r : rows) {
                sets->append();
                sets->fieldByName("Garkod").setAsInteger(target);
                sets->fieldByName("Modulkod").setValue(r.module);
                sets->fieldByName("Meretkod").setValue(r.kind);
                sets->fieldByName("Darab").setValue(r.count);
                sets->fieldByName("Getriebe").setValue(r.gear);
                sets->post();
            }
        }
    }
    sets->close();
    // the maintenance dialog shows the source set again
    rules_.state.Aktgarkod = source;
    Table& garn = dm_.Tblgarnitur;
    if (garn.active()) {
        if (garn.state() != store::DataSetState::Browse) {
            garn.cancel();
        }
        // A pending edit is dropped, the filter is switched on and run again for the new
        // Aktgarkod, and the cursor returns to the first row.
        garn.setFiltered(true);
        garn.refilter();
        garn.first();
    }
    return result;
}

// ---------------------------------------------------------------- module copy

ModuleCopyResult copyModule(store::TDM& dm, store::Messages& messages) {
    Table& tarolo = dm.Tbltarol;
    store::openIfClosed(tarolo);
    if (tarolo.state() != store::DataSetState::Browse) {
        tarolo.post();
    }
    // The target module comes from tarolo.Nev and the source from tarolo.Modulkod; equal values,
    // both empty included, stop the copy.
    const std::string target = taroloText(dm, "Nev");
    const std::string source = taroloText(dm, "Modulkod");
    if (target == source) {
        messages.showMessage("A másolamdó és cél modul megegyezik!");
        return ModuleCopyResult::Same;
    }
    auto parts = plainHandle(dm.session(), dm.Tblmodulkarb.tableName(), "Qmodul");
    parts->setIndexFieldNames("Modulkod");
    parts->open();
    // A target that already has any part row refuses the copy, so rows are never merged into a
    // module.
    if (parts->findKey({Value(target)})) {
        parts->close();
        messages.showMessage("A cél modul már tartalmaz adatokat!\rMásolás elött kérem törölni!");
        return ModuleCopyResult::TargetHasRows;
    }
    std::vector<std::vector<Value>> rows;
    static const char* const fields[] = {"BSNR",    "TSBSNR",    "Min",      "Max",
                                         "Szinkod", "Nyitaskod", "Mennyiseg"};
    // Source rows are collected until Modulkod changes, then appended under the target code with
    // the seven fields in the order of fields.
    if (parts->findKey({Value(source)})) {
        for (; !parts->eof() && parts->fieldByName("Modulkod").asString() == source;
             parts->next()) {
            std::vector<Value> r;
            for (const char* f : fields) {
                r.push_back(parts->fieldByName(f).value());
            }
            rows.push_back(std::move(r));
        }
    }
    {
        store::ControlsDisabled grouped(*parts);
        for (const auto& r : rows) {
            parts->append();
            parts->fieldByName("Modulkod").setAsString(target);
            for (size_t i = 0; i < std::size(fields); ++i) {
                parts->fieldByName(fields[i]).setValue(r[i]);
            }
            parts->post();
        }
    }
    parts->close();
    return ModuleCopyResult::Copied;
}

// ---------------------------------------------------------------- renumbering

bool renumberTypes(store::TDM& dm, store::Messages& messages, const std::string& start,
                   const std::string& step) {
    const auto from = store::fmt::parseInt32(start);
    if (!from) {
        messages.error("'" + start + "' nem érvényes egész szám.");
        return false;
    }
    auto by = store::fmt::parseInt32(step);
    if (!by) {
        messages.error("'" + step + "' nem érvényes egész szám.");
        return false;
    }
    // A step of 0 becomes 1 so the numbers stay distinct; a negative step is kept and the numbers
    // descend.
    if (*by == 0) {
        by = 1;
    }
    Table& types = dm.tbltipus;
    store::openIfClosed(types);
    if (types.state() != store::DataSetState::Browse) {
        types.post();
    }
    // the rows are collected first: the new numbers decide the table's order
    std::vector<store::Bookmark> rows;
    for (types.first(); !types.eof(); types.next()) {
        rows.push_back(types.bookmark());
    }
    {
        store::ControlsDisabled grouped(types);
        int64_t i = 0;
        for (store::Bookmark b : rows) {
            types.gotoBookmark(b);
            types.edit();
            // Example: start 10 and step 5 give 10, 15 and 20 to the first three rows in their
            // former order.
            types.fieldByName("Sorsz").setAsInteger(*from + i * *by);
            types.post();
            ++i;
        }
    }
    types.first();
    return true;
}

} // namespace master
