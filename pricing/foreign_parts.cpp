/*
 * Moves the hand-kept foreign part list between a workbook, its own table and the price list.
 * Import copies the sheet into a work table under preis, then writes every work row into the list
 * by trimmed Bsnr. Export copies the list's table file into text\import.xls. Merge writes every
 * list row into arlista.db by BSNR. Each row-by-row loop runs inside inOneTransaction, so its
 * writes are grouped and rolled back together on a throw. store::guarded turns a throw into a
 * false result reported through messages_. Folder and file names are matched case-insensitively
 * under the program path.
 */
#include "pricing/foreign_parts.h"

#include "store/format/format.h"
#include "store/settings/files.h"
#include "store/sheet/copy_engine.h"
#include "store/table_place.h"

#include <filesystem>

namespace pricing {

namespace fs = std::filesystem;
using store::Table;
using store::Value;

namespace {

// Used for the name columns and, on import, for the code, so spaces padding a value are dropped
// before a lookup or a write.
std::string trimmedText(Table& t, const char* field) {
    return store::fmt::trim(t.fieldByName(field).asString());
}

// Runs `fn` with the writes to `t` grouped; a failure rolls them back and passes on.
template <class Fn> void inOneTransaction(Table& t, Fn&& fn) {
    // Controls stay disabled for the whole of fn and are re-enabled on both paths. A failing
    // rollback is swallowed so that the exception passed on is the one fn threw.
    t.disableControls();
    try {
        fn();
    } catch (...) {
        try {
            t.rollbackGroupedWrites();
        } catch (...) { // reported by the caller
        }
        t.enableControls();
        throw;
    }
    t.enableControls();
}

} // namespace

ForeignParts::ForeignParts(store::TDM& dm, store::Messages& messages)
    : dm_(dm), messages_(messages) {}

// Closes the import work table and makes sure the list itself is open.
void ForeignParts::activate() {
    dm_.tblfimport.close();
    store::openIfClosed(dm_.Tblimport);
}

int ForeignParts::merge() {
    Table& list = dm_.Tblimport;
    int merged = 0;
    // a handle of its own: the maintenance grid's filter must not hide a part being replaced
    Table arl(dm_.session(), "idegen");
    // The handle is local: it is set up here, is closed on both paths below, and shares no index
    // or position with dm_.Tblarlista.
    arl.setAlias("diploma");
    arl.setTableName("arlista.db");
    const bool ok = store::guarded(messages_, [&] {
        store::openIfClosed(list);
        // A list row still being edited is posted first, so the merge reads what the user typed.
        if (list.state() != store::DataSetState::Browse) {
            list.post();
        }
        arl.open();
        // findKey searches this index, so the index must be set before the loop.
        arl.setIndexFieldNames("BSNR");
        inOneTransaction(arl, [&] {
            for (list.first(); !list.eof(); list.next()) {
                const std::string bsnr = list.fieldByName("Bsnr").asString();
                // A known code puts the existing part into edit; an unknown one appends a part,
                // and BSNR is written only then. Every other column is overwritten with the list's
                // value, even an empty or zero one.
                if (arl.findKey({Value(bsnr)})) {
                    arl.edit();
                } else {
                    arl.append();
                    arl.fieldByName("BSNR").setAsString(bsnr);
                }
                arl.fieldByName("BSNR2").setAsString(list.fieldByName("bsnr2").asString());
                arl.fieldByName("ARTIKEL").setAsString(list.fieldByName("artikel").asString());
                // The two tables name some columns differently: Megnevezes goes to BEZEICHN and
                // rabatt goes to Grupp.
                arl.fieldByName("BEZEICHN").setAsString(trimmedText(list, "Megnevezes"));
                arl.fieldByName("Nemet").setAsString(trimmedText(list, "Nemet"));
                arl.fieldByName("Szerb").setAsString(trimmedText(list, "Szerb"));
                arl.fieldByName("PE").setAsInteger(list.fieldByName("pe").asInteger());
                arl.fieldByName("Kpe").setAsInteger(list.fieldByName("kpe").asInteger());
                arl.fieldByName("PREIS").setAsFloat(list.fieldByName("preis").asFloat());
                arl.fieldByName("Kpreis").setAsFloat(list.fieldByName("kpreis").asFloat());
                arl.fieldByName("Grupp").setAsInteger(list.fieldByName("rabatt").asInteger());
                arl.post();
                // Updated and appended parts count alike: 5 list rows of which 2 are new give 5.
                ++merged;
            }
        });
        arl.close();
        list.close();
    });
    // The handle is still open here only when the guarded block threw before its own close.
    if (arl.active()) {
        arl.close();
    }
    // The data module's price list is refreshed only after a successful merge, so its grid shows
    // the new parts. A failing refresh is reported but leaves the returned count as it is.
    if (ok && dm_.Tblarlista.active()) {
        store::guarded(messages_, [this] { dm_.Tblarlista.refresh(); });
    }
    return ok ? merged : -1;
}

bool ForeignParts::exportWorkbook(const store::Folders& folders) {
    const bool ok = store::guarded(messages_, [&] {
        // Finds or creates the text folder and removes any earlier import.xls under any letter
        // case. It then flushes the session, so the Import.DB read from the data folder holds
        // every posted row.
        const fs::path root = store::programPath(folders.Utvonal, "");
        const fs::path text = store::findNoCase(root, "text");
        fs::create_directories(text);
        store::removeNoCase(text, "import.xls");
        dm_.session().flushAll();
        const fs::path data = store::findNoCase(root, folders.Adatmappa);
        store::sheet::copyTableToSheet(dm_.session(),
                                       store::tableIn(dm_.session(), data, "Import.DB"),
                                       text / "import.xls", "import");
    });
    // One of the two messages is shown whichever way the export went.
    messages_.showMessage(ok ? "Az exportálás sikeresen befejeződött!\rExport process Complete!"
                             : "Hiba az exportálásban!\rIsmételje meg újra!");
    return ok;
}

int ForeignParts::importWorkbook(const store::Folders& folders) {
    // The paths are resolved before anything is removed. The work table is always preis\import.db,
    // while the workbook is matched case-insensitively inside text.
    const fs::path root = store::programPath(folders.Utvonal, "");
    const fs::path preis = store::findNoCase(root, "preis");
    const fs::path workbook = store::findNoCase(store::findNoCase(root, "text"), "import.xls");
    const fs::path work = preis / "import.db";
    store::Session& session = dm_.session();
    bool read = false;
    try {
        fs::create_directories(preis);
        // The work table is closed before its old file and the companion import.px are removed,
        // and the sheet is then copied into a fresh import.db.
        dm_.tblfimport.close();
        const fs::path old = store::findNoCase(preis, "import.db");
        if (fs::exists(old)) {
            session.deleteTable(old);
        }
        store::removeNoCase(preis, "import.px");
        store::sheet::copySheetToTable(session, workbook, "import", work);
        read = true;
    } catch (const std::exception&) {
        messages_.showMessage(
            "Hiba az importálásban!\rKérem ellenőrizze a file elérési útvonalát!!");
    }
    // A work file still missing after a copy that did not throw is refused the same way, with -1.
    if (!read || !fs::exists(work)) {
        messages_.showMessage("Impot.db men létezik!");
        return -1;
    }
    int rows = 0;
    Table& list = dm_.Tblimport;
    const bool ok = store::guarded(messages_, [&] {
        // A local handle opens the freshly written work table by its full path.
        Table in(session, "tblfimport");
        in.setTableName(work.string());
        in.open();
        store::openIfClosed(list);
        if (list.state() != store::DataSetState::Browse) {
            list.post();
        }
        inOneTransaction(list, [&] {
            for (in.first(); !in.eof(); in.next()) {
                const std::string bsnr = trimmedText(in, "Bsnr");
                // Rows are matched by the trimmed code through locate, so the list needs no index
                // set. A match is overwritten column by column; otherwise a row is appended.
                if (list.locate("Bsnr", Value(bsnr))) {
                    list.edit();
                } else {
                    list.append();
                    list.fieldByName("Bsnr").setAsString(bsnr);
                }
                for (const char* f : {"bsnr2", "artikel", "Megnevezes", "Nemet", "Szerb"}) {
                    list.fieldByName(f).setAsString(trimmedText(in, f));
                }
                for (const char* f : {"pe", "kpe", "rabatt"}) {
                    list.fieldByName(f).setAsInteger(in.fieldByName(f).asInteger());
                }
                for (const char* f : {"preis", "kpreis"}) {
                    list.fieldByName(f).setAsFloat(in.fieldByName(f).asFloat());
                }
                list.post();
                // Every work-table row counts, whether it overwrote a list row or added one.
                ++rows;
            }
        });
        in.close();
    });
    if (!ok) {
        return -1;
    }
    messages_.showMessage("Az importálás  sikeresen befejeződött!");
    return rows;
}

bool ForeignParts::clear() {
    // A No answer leaves the table untouched and returns false.
    if (!messages_.yesNo("Biztos törölni akarja?")) {
        return false;
    }
    return store::guarded(messages_, [this] {
        store::openIfClosed(dm_.Tblimport);
        dm_.Tblimport.emptyTable();
    });
}

} // namespace pricing
