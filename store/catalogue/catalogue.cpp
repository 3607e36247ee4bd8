/*
 * Builds two fixed catalogues and answers lookups into them: the tables the program keeps on disk,
 * and the named handles through which those tables are opened. A table entry gives the file, its
 * folder, a schema of fields and indexes, and desk and import flags. A handle gives an alias, a
 * table, exclusivity, an index, declared fields, lookup chains into other tables and calculated
 * fields. Each list is built once, on the first call to tables() or handles(), and then stays in a
 * function-local static. findTable and findHandle search those lists, and applyDefinition copies a
 * handle into a Table. createMissingTables writes every non-import table that cannot be resolved
 * on disk, while declareReferences and declareDeskTables pass the delete constraints and the desk
 * table names to a Session.
 */
#include "store/catalogue/catalogue.h"

#include "store/engine/table.h"

#include <algorithm>

namespace store::catalogue {

namespace fs = std::filesystem;

namespace {

using FT = FieldType;

// Only text fields carry a size; the other helpers pass 0. `req` marks the field required, and
// `def` is its default, where an empty Value means no default.
FieldDef text(const char* name, int size, bool req = false, Value def = {}) {
    return FieldDef(name, FT::Text, size, req, std::move(def));
}
FieldDef i32(const char* name, bool req = false, Value def = {}) {
    return FieldDef(name, FT::Int32, 0, req, std::move(def));
}
FieldDef i16(const char* name, bool req = false, Value def = {}) {
    return FieldDef(name, FT::Int16, 0, req, std::move(def));
}
FieldDef flt(const char* name, bool req = false, Value def = {}) {
    return FieldDef(name, FT::Float, 0, req, std::move(def));
}
FieldDef boolean(const char* name, bool req = false, Value def = {}) {
    return FieldDef(name, FT::Bool, 0, req, std::move(def));
}
// Dates are never required and get no default; the two-argument FieldDef form is used.
FieldDef date(const char* name) {
    return FieldDef(name, FT::Date);
}
// Auto-increment fields take no default, so the table numbers the rows itself.
FieldDef autoinc(const char* name, bool req = false) {
    return FieldDef(name, FT::AutoInc, 0, req);
}

// caseInsensitive stays at IndexDef's default, so primary indexes are ordered as written.
IndexDef primary(const char* name, std::vector<std::string> fields) {
    IndexDef ix;
    ix.name = name;
    ix.fields = std::move(fields);
    ix.primary = true;
    return ix;
}
// primary stays at IndexDef's default, so this index never becomes the table's key.
IndexDef secondary(const char* name, std::vector<std::string> fields,
                   bool caseInsensitive = false) {
    IndexDef ix;
    ix.name = name;
    ix.fields = std::move(fields);
    ix.caseInsensitive = caseInsensitive;
    return ix;
}

// The table name is the file stem, so "tipus.DB" gives "tipus" and "Arlista.db" gives "Arlista".
// findTable accepts either the file name or this stem.
TableEntry table(const char* file, const char* folder, std::vector<FieldDef> fields,
                 std::vector<IndexDef> indexes = {}) {
    TableEntry e;
    e.file = file;
    e.folder = folder;
    e.schema.tableName = fs::path(file).stem().string();
    e.schema.fields = std::move(fields);
    e.schema.indexes = std::move(indexes);
    return e;
}

// ---- layouts shared by several tables ----

std::vector<FieldDef> priceListFields() {
    // One layout is shared by arlista.db in the data folder and Arlista.db in "preis", so a change
    // here reaches both. Text names default to a language letter or word, and prices default to
    // 0.0.
    return {text("BSNR", 15, true),
            text("ARTIKEL", 20, true, "Artikel"),
            text("BEZEICHN", 50, true, "Magyar"),
            i32("PE", true, 1),
            flt("PREIS", true, 0.0),
            text("BSNR2", 15, true),
            text("Nemet", 50, true, "D"),
            flt("Kpreis", true, 0.0),
            i32("Kpe", true, 1),
            text("Szerb", 50, true, "S"),
            i32("Grupp", true, 0),
            text("ROMAN", 50, true, "R"),
            flt("Epreis", true, 0.0),
            flt("Fpreis", true, 0.0)};
}

// Only the primary index name differs between callers: "Primary" for the data-folder price list
// and "BSNRindex" for the delivered one. The four name indexes ignore case, so a part search by
// name works in any capitalisation.
std::vector<IndexDef> priceListIndexes(const char* primaryName) {
    return {primary(primaryName, {"BSNR"}), secondary("BSNR2", {"BSNR2"}),
            secondary("ARTIKEL", {"ARTIKEL"}), secondary("BSNR3", {"BSNR2"}),
            // the part search orders by the name of the chosen language
            secondary("BEZEICHN", {"BEZEICHN"}, true), secondary("Nemet", {"Nemet"}, true),
            secondary("Szerb", {"Szerb"}, true), secondary("ROMAN", {"ROMAN"}, true)};
}

// Used by three tables: Import.DB (data folder), import.DB ("preis") and the import.db template.
// Here rabatt, pe and kpe are 16-bit, whereas the price list keeps its counts as Int32.
std::vector<FieldDef> importFields() {
    return {text("Bsnr", 15, true),    text("bsnr2", 15, true),
            text("artikel", 25, true), text("Megnevezes", 50, true),
            i16("rabatt", true),       i16("pe", true),
            i16("kpe", true),          flt("preis", true),
            flt("kpreis", true),       text("Nemet", 50, true),
            text("Szerb", 50, true)};
}

// Shared by rabat.db and rabatexc.db. PG is the key that every discount lookup in this file looks
// up.
std::vector<FieldDef> discountFields() {
    return {i32("PG"), flt("Rab", true, 0.0), text("Neve", 20), text("alias", 3)};
}

// With the stock column, a table gets Keszet after BSNR and Darab, as osszesit.db has; without it,
// a table has two fields, as reszosszesit.db has. Darab defaults to 0.
std::vector<FieldDef> summaryFields(bool withStock) {
    std::vector<FieldDef> f = {text("BSNR", 15), i32("Darab", false, 0)};
    if (withStock) {
        f.push_back(i32("Keszet"));
    }
    return f;
}

// The same thirteen columns are used for naplo.db in the data folder and its pristine copy in
// "ment".
std::vector<FieldDef> logFields() {
    return {text("Tpus", 30), i32("Szel"),        i32("Mag"),         i32("ERab"),
            i32("Darab"),     text("Anyag", 10),  text("Pant", 10),   text("Eckband", 10),
            text("Szin", 15), text("Nyitas", 10), text("Profil", 25), text("Ts", 5),
            text("Rzar", 12)};
}

// Order matters in three ways. findTable returns the first entry that matches. The import copies
// are taken from entries pushed earlier. The desk flags are set in a last pass, after every entry
// exists.
std::vector<TableEntry> buildTables() {
    std::vector<TableEntry> t;
    // ---- fittings master data ----
    t.push_back(
        table("tipus.DB", "diploma",
              {i32("Sorsz"), i32("Tipuskod"), text("Megnevezes", 30), i32("Szmin"), i32("Szmax"),
               i32("Mmin"), i32("Mmax"), text("Nemet", 30), text("Szerb", 30),
               i32("Rudzar", true, 2), text("Roman", 30), text("Angol", 30)},
              {primary("Primary", {"Sorsz", "Tipuskod"}), secondary("Tipuskod", {"Tipuskod"})}));
    // The key (Garkod, Modulkod) allows one row per module in each set.
    t.push_back(table("garnitura.DB", "diploma",
                      {i32("Garkod", true), text("Modulkod", 7, true), i32("Meretkod", true, 0),
                       i32("Darab", true, 1), i32("Getriebe", true, 1)},
                      {primary("Primary", {"Garkod", "Modulkod"})}));
    // The six-field key lets one module list the same part several times, for different size
    // ranges, colours and opening directions.
    t.push_back(
        table("modul.DB", "diploma",
              {text("Modulkod", 7, true, "--"), text("BSNR", 15), i32("Min", true),
               i32("Max", true), i32("Szinkod"), i32("Nyitaskod", true), i32("Mennyiseg", true, 1),
               text("TSBSNR", 15, true)},
              {primary("Primary", {"Modulkod", "BSNR", "Min", "Max", "Szinkod", "Nyitaskod"}),
               secondary("BSNR", {"BSNR"}), secondary("TBSNR", {"TSBSNR"})}));
    // Modulkod is the key that garnitura and modul refer to in references(), so a module name in
    // use cannot be deleted.
    t.push_back(
        table("modulnev.db", "diploma",
              {text("Modulkod", 7, true), text("Modulnev", 30, true), text("ModulnevD", 30, true)},
              {primary("Primary", {"Modulkod"}), secondary("Modulnev", {"Modulnev"}, true)}));
    t.push_back(table("szinnev.DB", "diploma",
                      {i32("Szinkod", true), text("Szinnev", 15), text("SzinnevD", 15)},
                      {primary("Primary", {"Szinkod"})}));
    t.push_back(table("nyitasirany.DB", "diploma", {i32("Nyitaskod"), text("Megnevezes", 20)},
                      {primary("Primary", {"Nyitaskod"})}));
    // No index is declared, so the table is kept in the order it is written.
    t.push_back(table("holz.DB", "diploma", {text("alt", 15), text("neu", 15)}));

    // ---- prices ----
    t.push_back(table("arlista.db", "diploma", priceListFields(), priceListIndexes("Primary")));
    t.push_back(table("rabat.db", "diploma", discountFields(),
                      {primary("PGindex", {"PG"}), secondary("alias", {"alias"})}));
    // The part number here is 24 characters wide, against 15 in the price list.
    t.push_back(table("K005.db", "diploma", {text("BSNR", 24), flt("K005", true, 0.0)}));
    t.push_back(table("Import.DB", "diploma", importFields(), {primary("Primary", {"Bsnr"})}));
    t.push_back(
        table("csoport.db", "diploma", {i32("PG"), i32("WG")}, {primary("Primary", {"PG"})}));
    // Same layout as rabat.db but only the PG key; it has no alias index.
    t.push_back(table("rabatexc.db", "diploma", discountFields(), {primary("PGindex", {"PG"})}));
    // Only a secondary index is given, so the table has no primary key.
    t.push_back(table("control.db", "diploma", {text("BSNR2", 15), text("BSNR", 15)},
                      {secondary("BSNR2", {"BSNR2"})}));

    // ---- working tables of the calculation ----
    t.push_back(table("tarolo.DB", "diploma",
                      {i32("Kod"),
                       text("Nev", 7),
                       i32("Vezkod", false, 1),
                       i32("Meret", false, 1),
                       text("Modulkod", 7),
                       i32("Szinkod", false, 1),
                       i32("Nyitaskod", false, 1),
                       flt("ZOL", true, 0.0),
                       flt("VEND", true, 0.0),
                       flt("LM", true, 0.0),
                       i32("Nyelv", true, 1),
                       boolean("KR", false, true),
                       boolean("Konv", false, true),
                       date("Dt"),
                       flt("Grupp1", true),
                       flt("Grupp2", true, 0.0),
                       flt("Grupp3", true, 0.0),
                       flt("Grupp4", true, 0.0),
                       i32("Profil"),
                       flt("Arfolyam", true, 260.0),
                       text("Vevo", 8),
                       flt("HS", true, 0.0),
                       flt("Grupp5", true),
                       flt("QZR1", true),
                       flt("QZR3", true),
                       flt("QZR4", true),
                       flt("QZR2", true),
                       flt("QZR5", true),
                       flt("Pant", true),
                       flt("IP", true)}));
    // A primary index on BSNR gives one summary row per part number.
    t.push_back(table("reszosszesit.db", "diploma", summaryFields(false),
                      {primary("bsnrindex", {"BSNR"})}));
    // The stock-aware summary also has one row per part number, and the stock handle Tblkeszlet2
    // reads it.
    t.push_back(
        table("osszesit.db", "diploma", summaryFields(true), {primary("bsnrindex", {"BSNR"})}));
    // No index: log rows stay in the order they were written.
    t.push_back(table("naplo.db", "diploma", logFields()));

    // ---- customers and orders ----
    std::vector<FieldDef> customer = {
        text("Vevokod", 8, true), text("Vevonev", 40, true), text("Isz", 8), text("Varos", 15),
        text("Utca", 30),         text("Tel", 15),           text("Fax", 15)};
    // Fourteen multiplier columns follow the seven address fields in this order. None is required,
    // and each defaults to 1.0.
    for (const char* f : {"ZOL", "VENDRA", "LM", "PSK", "HS", "Kilincs", "QZR1", "QZR2", "QZR3",
                          "QZR4", "Oxal", "QZR5", "Pant", "IP"}) {
        customer.push_back(flt(f, false, 1.0));
    }
    // Customers are keyed by code, and the name index ignores case.
    t.push_back(table("vevo.db", "diploma", customer,
                      {primary("Primary", {"Vevokod"}), secondary("Vevonev", {"Vevonev"}, true)}));
    // One order line per part per order, because of the key (Rszam, BSNR).
    t.push_back(table("rendeles.db", "diploma", {i32("Rszam"), text("BSNR", 15), i32("Darab")},
                      {primary("Primary", {"Rszam", "BSNR"})}));
    // Rszam auto-increments, so each order header gets its own number. rendeles rows then point to
    // it through references().
    t.push_back(table("Rkapcs.db", "diploma",
                      {text("Vevokod", 8), autoinc("Rszam"), date("Datum"), boolean("Prof")},
                      {primary("Primary", {"Rszam"}), secondary("Vevokod", {"Vevokod"})}));

    // ---- stock ----
    t.push_back(table("keszlet.DB", "diploma", {text("Bsnr", 15), i32("Darab")},
                      {primary("Primary", {"Bsnr"})}));
    // The part number is required, and the count defaults to 1. No index is declared.
    t.push_back(table("manual.db", "diploma", {text("BSNR", 15, true), i32("Db", true, 1)}));

    // ---- profiles ----
    t.push_back(
        table("converter.DB", "diploma",
              {i32("Sorsz", true), text("REHAU", 15, true), text("ACTUAL", 15),
               text("Megnevezes", 50, true), text("Nemet", 50, true), text("Szerb", 50, true)},
              {primary("Primary", {"Sorsz"}), secondary("rehau", {"REHAU"})}));
    // The key (Ind, Sorsz) allows one part per position within each profile.
    t.push_back(table("Profil.db", "diploma", {i32("Ind"), i32("Sorsz"), text("Bsnr", 15)},
                      {primary("Primary", {"Ind", "Sorsz"}), secondary("BSNR1", {"Bsnr"})}));
    // The profile number is generated by auto-increment and is required.
    t.push_back(table("profilnev.DB", "diploma", {autoinc("Sorsz", true), text("Nev", 25)},
                      {primary("Primary", {"Sorsz"}), secondary("Nev", {"Nev"}, true)}));

    // ---- other ----
    t.push_back(table("filenev.db", "diploma", {text("filenev", 40)}));

    // ---- the delivered price list and the foreign-part work table ----
    t.push_back(table("Arlista.db", "preis", priceListFields(), priceListIndexes("BSNRindex")));
    // Unlike Import.DB in the data folder, this one has no index.
    t.push_back(table("import.DB", "preis", importFields()));

    // ---- templates copied into the data folder when missing ----
    t.push_back(table("import.db", "import", importFields(), {primary("Primary", {"Bsnr"})}));
    // Template for fixed prices, keyed by part number.
    t.push_back(table("fix.db", "import", {text("bsnr", 15), flt("Fpreis", false, 0.0)},
                      {primary("bsnrindex", {"bsnr"})}));

    // ---- tables an import makes from a workbook, with the layout the program reads ----
    auto imported = [&](TableEntry e) {
        // importTable makes createMissingTables skip the entry, and the desk pass below counts it
        // as a desk table if its folder is "diploma". Indexes are dropped because an import writes
        // these tables from a workbook.
        e.importTable = true;
        e.schema.indexes.clear();
        t.push_back(std::move(e));
    };
    // Each pair copies an earlier live entry, keeping its folder and fields, under the new file
    // and stem; for example "modul.DB" becomes "modul1.DB" with table name "modul1". A live name
    // that has not been pushed yet is passed over without a copy.
    for (const auto& [live, copy] :
         std::vector<std::pair<const char*, const char*>>{{"modul.DB", "modul1.DB"},
                                                          {"modulnev.db", "modulnev1.DB"},
                                                          {"garnitura.DB", "garnitur1.DB"},
                                                          {"tipus.DB", "tipus1.DB"},
                                                          {"Profil.db", "Profil1.db"},
                                                          {"csoport.db", "csoport1.db"},
                                                          {"rabat.db", "rabat1.db"}}) {
        for (const auto& e : t) {
            // The file name is compared exactly, so the spelling and case must match the entry
            // above, for example "modulnev.db" and not "modulnev.DB".
            if (e.file == live) {
                // The copy is made before imported() pushes into t. The break straight after keeps
                // the loop from stepping an iterator that the push_back may have invalidated.
                TableEntry c = e;
                c.file = copy;
                c.schema.tableName = fs::path(copy).stem().string();
                imported(std::move(c));
                break;
            }
        }
    }
    // The customer import has its own five lowercase columns in a different order from vevo.db,
    // and none of them is required.
    imported(table("vevo1.db", "diploma",
                   {text("vevokod", 8), text("vevonev", 40), text("varos", 15), text("isz", 8),
                    text("utca", 30)}));
    // These tables live in "preis", so the desk pass never marks them.
    imported(table("ar.db", "preis", {text("BSNR", 15), flt("ar"), i32("grupp")}));
    imported(table("suly.db", "preis", {text("BSNR", 15), flt("suly")}));

    // ---- pristine copies of the working tables (no index: the repair adds it) ----
    t.push_back(table("osszesit.db", "ment", summaryFields(true)));
    // The pristine copies sit in "ment" and are never marked desk, so one name, such as
    // osszesit.db, exists in two folders that findTable tells apart.
    t.push_back(table("reszosszesit.db", "ment", summaryFields(false)));
    t.push_back(table("naplo.db", "ment", logFields()));

    // ---- what each desk keeps for itself ----
    static const std::vector<std::string> deskTables = {
        "tarolo.DB", "reszosszesit.db", "osszesit.db", "naplo.db", "rabat.db",
        "K005.db",   "rabatexc.db",     "control.db",  "manual.db"};
    // Only data-folder entries are decided here; entries in other folders keep TableEntry's
    // default desk flag. For example, "rabat.db" is in the list and becomes desk, "rabat1.db" is
    // an import and becomes desk, and "arlista.db" is not desk.
    for (auto& e : t) {
        if (e.folder == "diploma") {
            e.desk = e.importTable ||
                     std::find(deskTables.begin(), deskTables.end(), e.file) != deskTables.end();
        }
    }
    // Returned by value and kept by tables() in a static.
    return t;
}

// ---- handles ----

FieldDecl decl(const char* name) {
    // Only the name is set; required, defaults, formats and masks stay at FieldDecl's defaults.
    FieldDecl d;
    d.name = name;
    return d;
}
// The format string is stored as given, for example "### ###0.##" for the list price.
FieldDecl fmt(const char* name, const char* format) {
    FieldDecl d;
    d.name = name;
    d.displayFormat = format;
    return d;
}
// For example, a size of 15 gives the edit mask "upper:15".
FieldDecl upper(const char* name, int size) {
    FieldDecl d;
    d.name = name;
    d.editMask = "upper:" + std::to_string(size);
    return d;
}

// A lookup into a table of the data folder.
LookupDef look(const char* name, FT type, int size, const char* key, const char* table,
               const char* tableKey, const char* result) {
    // The one step reads the data-folder table: this handle's `key` field is matched against
    // `tableKey` there, and `result` is returned. Callers add further steps to continue the chain.
    LookupDef l;
    l.name = name;
    l.type = type;
    l.size = size;
    l.keyFields = {key};
    l.steps.push_back(LookupStep{"diploma", table, {tableKey}, result});
    return l;
}
LookupDef lookText(const char* name, int size, const char* key, const char* table,
                   const char* tableKey, const char* result) {
    // All text lookups go through look() with the Text type.
    return look(name, FT::Text, size, key, table, tableKey, result);
}
// the group label of a part: price list by part number, then the discount group's alias
LookupDef groupLabel(const char* name, const char* key) {
    // The result has size 2 and two steps, so the value found by the first step is the one looked
    // up as PG.
    LookupDef l = lookText(name, 2, key, "arlista.db", "BSNR", "Grupp");
    l.steps.push_back(LookupStep{"diploma", "rabat.db", {"PG"}, "alias"});
    return l;
}

// Every calculated field is a Float of size 0; only the name and display format vary.
CalcDef calc(const char* name, const char* format = "") {
    return CalcDef{name, FT::Float, 0, format};
}
// Euro amounts and weights have no format of their own in the tables; the grids show them as
// the printed order summary does.
constexpr const char* kEuro = "### ##0.00";
constexpr const char* kWeight = "### ##0.000";

// Filtering, index, master link, fields, lookups and calcs stay empty until the caller sets them.
HandleDef handle(const char* name, const char* source, const char* alias, const char* table,
                 bool exclusive) {
    HandleDef h;
    h.name = name;
    h.dataSource = source;
    h.alias = alias;
    h.table = table;
    h.exclusive = exclusive;
    return h;
}

// findHandle returns the first handle whose name matches exactly, so the names in this list must
// stay different from each other.
std::vector<HandleDef> buildHandles() {
    std::vector<HandleDef> hs;

    // The fitting types open exclusively and filtered.
    auto tipus = handle("tbltipus", "Dsrtipus", "diploma", "tipus.DB", true);
    tipus.filtered = true;
    hs.push_back(tipus);

    // A detail of the "Dsrtarol" data source, which is Tbltarol's source below: its rows follow
    // the current tarolo row, with Vezkod matched against Garkod.
    auto garn = handle("Tblgarnitur", "Dsrgarnitur", "diploma", "garnitura.DB", true);
    garn.indexFieldNames = "Garkod";
    garn.masterSource = "Dsrtarol";
    garn.masterFields = "Vezkod";
    // Gnev takes the set's name from tipus.DB by matching Garkod against Tipuskod.
    garn.lookups = {lookText("nev", 35, "Modulkod", "modulnev.db", "Modulkod", "Modulnev"),
                    lookText("Gnev", 30, "Garkod", "tipus.DB", "Tipuskod", "Megnevezes")};
    hs.push_back(garn);

    // The modules follow the current set row by Modulkod. No index is given, so an empty index
    // field list is applied.
    auto modul = handle("Tblmodul", "Dsrmodul", "diploma", "modul.DB", true);
    modul.masterSource = "Dsrgarnitur";
    modul.masterFields = "Modulkod";
    modul.lookups = {
        lookText("Nyitas", 20, "Nyitaskod", "nyitasirany.DB", "Nyitaskod", "Megnevezes"),
        lookText("Szin", 20, "Szinkod", "szinnev.DB", "Szinkod", "Szinnev"),
        lookText("modulnev", 40, "Modulkod", "modulnev.db", "Modulkod", "Modulnev"),
        lookText("Megnevezes", 20, "BSNR", "arlista.db", "BSNR", "BEZEICHN")};
    hs.push_back(modul);

    // A second handle on modul.DB, used for editing, follows the tarolo row by Modulkod and is
    // ordered by Modulkod.
    auto karb = handle("Tblmodulkarb", "Dsrmodulkarb", "diploma", "modul.DB", true);
    karb.indexFieldNames = "Modulkod";
    karb.masterSource = "Dsrtarol";
    karb.masterFields = "Modulkod";
    {
        // The eight declared fields cover the whole modul.DB layout. BSNR, Szinkod and Nyitaskod
        // are required here, and the two codes default to 0.
        FieldDecl bsnr = decl("BSNR");
        bsnr.required = true;
        FieldDecl szin = decl("Szinkod");
        szin.required = true;
        szin.defaultValue = Value(0);
        FieldDecl nyit = decl("Nyitaskod");
        nyit.required = true;
        nyit.defaultValue = Value(0);
        karb.fields = {decl("Modulkod"),  bsnr,          decl("Min"), decl("Max"), szin, nyit,
                       decl("Mennyiseg"), decl("TSBSNR")};
    }
    karb.lookups = {
        lookText("Megnevezes", 50, "BSNR", "arlista.db", "BSNR", "BEZEICHN"),
        lookText("szin", 20, "Szinkod", "szinnev.DB", "Szinkod", "Szinnev"),
        lookText("nyitas", 20, "Nyitaskod", "nyitasirany.DB", "Nyitaskod", "Megnevezes"),
        lookText("nemet", 50, "BSNR", "arlista.db", "BSNR", "Nemet"),
        lookText("szerb", 50, "BSNR", "arlista.db", "BSNR", "Szerb"),
        lookText("Mnev", 20, "Modulkod", "modulnev.db", "Modulkod", "Modulnev"),
        lookText("Artikel", 20, "BSNR", "arlista.db", "BSNR", "ARTIKEL"),
        lookText("Roman", 50, "BSNR", "arlista.db", "BSNR", "ROMAN")};
    hs.push_back(karb);

    // Plain access to modul.DB with no data source, opened non-exclusive.
    hs.push_back(handle("modul", "", "diploma", "modul.DB", false));

    auto mnev = handle("Tblmodulnev", "Dsrmodulnev", "diploma", "modulnev.db", true);
    mnev.indexFieldNames = "Modulnev";
    hs.push_back(mnev);

    hs.push_back(handle("Tblszin", "Dsrszin", "diploma", "szinnev.DB", false));
    hs.push_back(handle("Tblnyitas", "Dsrnyitas", "diploma", "nyitasirany.DB", false));
    hs.push_back(handle("tblholz", "", "diploma", "holz.DB", false));

    // The price list for browsing is opened non-exclusive. Prices get display formats, and the
    // discount group's rate, alias and name come from rabat.db by Grupp.
    auto arl = handle("Tblarlista", "Dsrarlista", "diploma", "arlista.db", false);
    arl.fields = {decl("BSNR"),
                  decl("ARTIKEL"),
                  decl("BEZEICHN"),
                  decl("PE"),
                  fmt("PREIS", "### ###0.##"),
                  decl("BSNR2"),
                  decl("Nemet"),
                  fmt("Kpreis", "###0.###"),
                  decl("Kpe"),
                  decl("Szerb"),
                  decl("Grupp"),
                  decl("ROMAN"),
                  fmt("Epreis", "### ###0.##"),
                  decl("Fpreis")};
    // wg is a Float because it carries rabat.Rab, the group's discount.
    arl.lookups = {look("wg", FT::Float, 0, "Grupp", "rabat.db", "PG", "Rab"),
                   lookText("kof", 3, "Grupp", "rabat.db", "PG", "alias"),
                   lookText("nev", 25, "Grupp", "rabat.db", "PG", "Neve")};
    arl.calcs = {calc("ar", "### ### ###")};
    hs.push_back(arl);

    // A second handle on arlista.db is opened exclusive and filtered, with BSNR and BSNR2
    // required.
    auto fix = handle("Tblfix", "dsrfix", "diploma", "arlista.db", true);
    {
        FieldDecl bsnr = decl("BSNR");
        bsnr.required = true;
        FieldDecl bsnr2 = decl("BSNR2");
        bsnr2.required = true;
        fix.fields = {bsnr,
                      decl("BEZEICHN"),
                      decl("Fpreis"),
                      bsnr2,
                      decl("ARTIKEL"),
                      decl("Nemet"),
                      decl("PREIS"),
                      decl("Kpreis"),
                      decl("PE"),
                      decl("Kpe"),
                      decl("Szerb"),
                      decl("Grupp"),
                      decl("ROMAN"),
                      fmt("Epreis", "### ###0,##")};
    }
    fix.filtered = true;
    hs.push_back(fix);

    // An exclusive price list handle ordered by BSNR, with no data source.
    auto beolv = handle("Tblarlistabeolv", "", "diploma", "arlista.db", true);
    beolv.indexFieldNames = "BSNR";
    hs.push_back(beolv);

    hs.push_back(handle("tblrabat", "", "diploma", "rabat.db", true));
    // A filtered, non-exclusive view of rabat.db, next to the exclusive tblrabat.
    auto qrabat = handle("Tblqrabat", "", "diploma", "rabat.db", false);
    qrabat.filtered = true;
    hs.push_back(qrabat);

    auto k005 = handle("TblK005", "DSRK005", "diploma", "K005.db", true);
    k005.fields = {decl("BSNR"), fmt("K005", "### ###0.##")};
    k005.lookups = {lookText("Megnevezes", 24, "BSNR", "arlista.db", "BSNR", "BEZEICHN")};
    hs.push_back(k005);

    // The part number columns get uppercase masks; the prices are shown with two decimals.
    auto imp = handle("Tblimport", "Dsrimport", "diploma", "Import.DB", true);
    imp.fields = {upper("Bsnr", 15),  upper("bsnr2", 15),   upper("artikel", 20),
                  decl("Megnevezes"), decl("rabatt"),       decl("pe"),
                  decl("kpe"),        fmt("preis", "#.00"), fmt("kpreis", "#.00"),
                  decl("Nemet"),      decl("Szerb")};
    hs.push_back(imp);

    // The "preis" alias points at the delivered price list and its import table.
    hs.push_back(handle("tblfar", "", "preis", "Arlista.db", true));
    hs.push_back(handle("tblfimport", "", "preis", "import.DB", false));

    // The master of Tblgarnitur, Tblmodulkarb and tblprofildat through its data source Dsrtarol.
    hs.push_back(handle("Tbltarol", "Dsrtarol", "diploma", "tarolo.DB", false));

    // `order` switches names and widths. For true, the results are Rendelesszam, kpe and widths
    // 45/45/45/50; for false, they are rendelesszam, Kpe and widths 50/35/35/35. Both lists end
    // with the WG group label.
    auto summaryLookups = [](bool order) {
        std::vector<LookupDef> l;
        l.push_back(lookText("BSNR2", 15, "BSNR", "arlista.db", "BSNR", "BSNR2"));
        l.push_back(lookText(order ? "Rendelesszam" : "rendelesszam", 20, "BSNR", "arlista.db",
                             "BSNR", "ARTIKEL"));
        l.push_back(
            lookText("Megnevezes", order ? 45 : 50, "BSNR", "arlista.db", "BSNR", "BEZEICHN"));
        l.push_back(look("pe", FT::Int32, 0, "BSNR", "arlista.db", "BSNR", "PE"));
        l.push_back(lookText("nemet", order ? 45 : 35, "BSNR", "arlista.db", "BSNR", "Nemet"));
        l.push_back(lookText("szerb", order ? 45 : 35, "BSNR", "arlista.db", "BSNR", "Szerb"));
        l.push_back(look(order ? "kpe" : "Kpe", FT::Int32, 0, "BSNR", "arlista.db", "BSNR", "Kpe"));
        l.push_back(lookText("roman", order ? 50 : 35, "BSNR", "arlista.db", "BSNR", "ROMAN"));
        l.push_back(groupLabel("WG", "BSNR"));
        return l;
    };
    // The partial summary uses an uppercase part number, the shared lookups and five calculated
    // columns.
    auto resz = handle("Tblreszossz", "Dsrreszossz", "diploma", "reszosszesit.db", true);
    resz.fields = {upper("BSNR", 15), decl("Darab")};
    resz.lookups = summaryLookups(false);
    resz.calcs = {calc("ar", kEuro), calc("ar2", "X ### ###"), calc("ear", kEuro),
                  calc("ear2", "### ### ##"), calc("gew", kWeight)};
    hs.push_back(resz);

    // No fields are declared, so only the lookups and the five calculated columns are added.
    auto kig = handle("tblkigyujt", "dsrkigyujt", "diploma", "osszesit.db", true);
    kig.lookups = summaryLookups(true);
    kig.calcs = {calc("ar", kEuro), calc("ar2", "# ### ###"), calc("ear", kEuro),
                 calc("ear2", "### ### ##"), calc("gew", kWeight)};
    hs.push_back(kig);

    // The summary is read under the "data" alias, non-exclusive and filtered.
    auto k2 = handle("Tblkeszlet2", "Dsrkeszlet2", "data", "osszesit.db", false);
    {
        // The grid shows seven characters of the part number; the field keeps the table's
        // capacity so that longer part numbers are still found in the price list and stock.
        FieldDecl bsnr = decl("BSNR");
        bsnr.displayWidth = 7;
        k2.fields = {bsnr, decl("Darab"), decl("Keszet")};
    }
    // keszlet reads the stock count for the row's part from keszlet.DB by matching BSNR against
    // Bsnr.
    k2.lookups = {lookText("Artikel", 50, "BSNR", "arlista.db", "BSNR", "ARTIKEL"),
                  lookText("Megnevezes", 50, "BSNR", "arlista.db", "BSNR", "BEZEICHN"),
                  look("keszlet", FT::Int32, 0, "BSNR", "keszlet.DB", "Bsnr", "Darab"),
                  look("pe", FT::Int32, 0, "BSNR", "arlista.db", "BSNR", "PE")};
    k2.filtered = true;
    hs.push_back(k2);

    hs.push_back(handle("tblnaplo", "dsrnaplo", "diploma", "naplo.db", true));

    hs.push_back(handle("Tblvevo", "DsrVevo", "diploma", "vevo.db", false));

    // Order lines ordered by Rszam; name, price, group and purchase price come from the price list
    // by BSNR.
    auto rendel = handle("Tblrendel", "Dsrrendel", "diploma", "rendeles.db", true);
    rendel.indexFieldNames = "Rszam";
    rendel.lookups = {lookText("nev", 50, "BSNR", "arlista.db", "BSNR", "BEZEICHN"),
                      lookText("artikel", 20, "BSNR", "arlista.db", "BSNR", "ARTIKEL"),
                      look("PE", FT::Int32, 0, "BSNR", "arlista.db", "BSNR", "PE"),
                      look("ar", FT::Float, 0, "BSNR", "arlista.db", "BSNR", "PREIS"),
                      look("grupp", FT::Int32, 0, "BSNR", "arlista.db", "BSNR", "Grupp"),
                      look("kar", FT::Float, 0, "BSNR", "arlista.db", "BSNR", "Kpreis")};
    rendel.filtered = true;
    hs.push_back(rendel);

    // Order headers follow the current customer in DsrVevo by Vevokod; Név shows that customer's
    // name.
    auto rk = handle("tblrkapcs", "DsrRkapcs", "diploma", "Rkapcs.db", false);
    rk.indexFieldNames = "Vevokod";
    rk.masterSource = "DsrVevo";
    rk.masterFields = "Vevokod";
    rk.lookups = {lookText("Név", 40, "Vevokod", "vevo.db", "Vevokod", "Vevonev")};
    hs.push_back(rk);

    // The same Rkapcs.db without a master link, so every order header is visible.
    auto mk = handle("Tblmkapcs", "Dsrmkapcs", "diploma", "Rkapcs.db", false);
    mk.indexFieldNames = "Vevokod";
    mk.lookups = {lookText("nev", 40, "Vevokod", "vevo.db", "Vevokod", "Vevonev")};
    hs.push_back(mk);

    // The stock table is exclusive, ordered by Bsnr and filtered. cse and pe both read the price
    // list's PE.
    auto stock = handle("Tblkeszlet", "Dsrkeszlet", "diploma", "keszlet.DB", true);
    stock.indexFieldNames = "Bsnr";
    stock.lookups = {lookText("artikel", 50, "Bsnr", "arlista.db", "BSNR", "ARTIKEL"),
                     lookText("megnevezes", 50, "Bsnr", "arlista.db", "BSNR", "BEZEICHN"),
                     look("cse", FT::Int32, 0, "Bsnr", "arlista.db", "BSNR", "PE"),
                     look("pe", FT::Int32, 0, "Bsnr", "arlista.db", "BSNR", "PE"),
                     look("Kpe", FT::Int32, 0, "Bsnr", "arlista.db", "BSNR", "Kpe")};
    stock.calcs = {calc("Ar", kEuro), calc("ar2", "# ##0"), calc("ear", kEuro),
                   calc("ear2", "# ##0")};
    stock.filtered = true;
    hs.push_back(stock);

    // Manual additions, with an uppercase part number and price-list details.
    auto manual = handle("Tblmanual", "Dsrmanual", "diploma", "manual.db", true);
    manual.fields = {upper("BSNR", 15), decl("Db")};
    manual.lookups = {lookText("Megnevezés", 40, "BSNR", "arlista.db", "BSNR", "BEZEICHN"),
                      look("pe", FT::Int32, 0, "BSNR", "arlista.db", "BSNR", "PE"),
                      look("Kpe", FT::Int32, 0, "BSNR", "arlista.db", "BSNR", "Kpe"),
                      lookText("BSNR2", 15, "BSNR", "arlista.db", "BSNR", "BSNR2"),
                      look("PG", FT::Int32, 0, "BSNR", "arlista.db", "BSNR", "Grupp"),
                      [] {
                          // the group discount of the part: its group, then the group's Rab
                          LookupDef l =
                              look("wg", FT::Float, 0, "BSNR", "arlista.db", "BSNR", "Grupp");
                          // The second step uses the first step's Grupp as PG, so wg is the
                          // group's discount rate.
                          l.steps.push_back(LookupStep{"diploma", "rabat.db", {"PG"}, "Rab"});
                          return l;
                      }()};
    hs.push_back(manual);

    // The profile converter's REHAU number is looked up as the price list's BSNR.
    auto prof = handle("Tblprofil", "Dsrprofil", "diploma", "converter.DB", false);
    prof.lookups = {lookText("artikel", 20, "REHAU", "arlista.db", "BSNR", "ARTIKEL")};
    hs.push_back(prof);

    // The index is chosen by name, and applyDefinition then uses it instead of index fields.
    // ACTUAL is required.
    auto conv = handle("tblconv", "dsrconv", "diploma", "converter.DB", false);
    conv.indexName = "rehau";
    {
        FieldDecl actual = decl("ACTUAL");
        actual.required = true;
        conv.fields = {decl("Sorsz"),      decl("REHAU"), actual,
                       decl("Megnevezes"), decl("Nemet"), decl("Szerb")};
    }
    hs.push_back(conv);

    // Profile parts follow tarolo's Profil by Ind, and their part number is entered in upper case.
    auto pdat = handle("tblprofildat", "Dsrprofildat", "diploma", "Profil.db", false);
    pdat.indexFieldNames = "Ind";
    pdat.masterSource = "Dsrtarol";
    pdat.masterFields = "Profil";
    pdat.fields = {decl("Ind"), decl("Sorsz"), upper("Bsnr", 15)};
    pdat.lookups = {lookText("neve", 50, "Sorsz", "converter.DB", "Sorsz", "Megnevezes"),
                    lookText("megn", 50, "Bsnr", "arlista.db", "BSNR", "Nemet"),
                    lookText("artikel", 50, "Sorsz", "converter.DB", "Sorsz", "REHAU"),
                    lookText("Artikel2", 25, "Bsnr", "arlista.db", "BSNR", "ARTIKEL")};
    // converter.artikel is itself the price list's order number of the REHAU part
    pdat.lookups[2].steps.push_back(LookupStep{"diploma", "arlista.db", {"BSNR"}, "ARTIKEL"});
    // lookups[2] now has two steps: converter REHAU by Sorsz, then that number's ARTIKEL in the
    // price list.
    hs.push_back(pdat);

    hs.push_back(handle("profil", "", "diploma", "Profil.db", true));

    // Profile names are ordered by Nev and filtered.
    auto pnev = handle("Tblprofineve", "DSRprofilnev", "diploma", "profilnev.DB", false);
    pnev.indexFieldNames = "Nev";
    pnev.filtered = true;
    hs.push_back(pnev);

    hs.push_back(handle("tblfilenev", "", "diploma", "filenev.db", false));
    return hs;
}

} // namespace

// Built on the first call. References and pointers into the list stay valid for the rest of the
// program.
const std::vector<TableEntry>& tables() {
    static const std::vector<TableEntry> t = buildTables();
    return t;
}

// The folder must match, so "osszesit.db" in "diploma" and in "ment" are told apart. The name may
// be the file or its stem: ("ARLISTA", "diploma") finds arlista.db, ("Arlista", "preis") finds the
// delivered list, and no match gives nullptr.
const TableEntry* findTable(std::string_view name, std::string_view folder) {
    for (const auto& e : tables()) {
        if (!equalsNoCase(e.folder, folder)) {
            continue;
        }
        if (equalsNoCase(e.file, name) || equalsNoCase(e.schema.tableName, name)) {
            return &e;
        }
    }
    return nullptr;
}

// Tables are named here by stem, such as "Rkapcs" for Rkapcs.db.
const std::vector<Reference>& references() {
    // A customer with saved orders, an order header with order lines, and a module name still
    // used by a set or a module part cannot be deleted.
    static const std::vector<Reference> r = {
        {"vevo", {"Vevokod"}, "Rkapcs", {"Vevokod"}},
        {"Rkapcs", {"Rszam"}, "rendeles", {"Rszam"}},
        {"modulnev", {"Modulkod"}, "garnitura", {"Modulkod"}},
        {"modulnev", {"Modulkod"}, "modul", {"Modulkod"}},
    };
    return r;
}

// References are declared in the order of the list.
void declareReferences(Session& session) {
    for (const auto& r : references()) {
        session.declareReference(r);
    }
}

// Desk names are passed as file names with extensions in a single call; the data-folder import
// copies such as "modul1.DB" are included.
void declareDeskTables(Session& session) {
    std::vector<std::string> names;
    for (const auto& e : tables()) {
        if (e.desk) {
            names.push_back(e.file);
        }
    }
    session.keepOnDesk(names);
}

const std::vector<HandleDef>& handles() {
    static const std::vector<HandleDef> h = buildHandles();
    return h;
}

// Exact comparison, first match, nullptr when no handle has that name.
const HandleDef* findHandle(std::string_view name) {
    for (const auto& h : handles()) {
        if (h.name == name) {
            return &h;
        }
    }
    return nullptr;
}

// A non-empty indexName wins; otherwise indexFieldNames is applied, even when it is empty. Fields
// are declared first, then lookups, then calcs, each in definition order.
void applyDefinition(Table& t, const HandleDef& def) {
    t.setAlias(def.alias);
    t.setTableName(def.table);
    t.setExclusive(def.exclusive);
    if (!def.indexName.empty()) {
        t.setIndexName(def.indexName);
    } else {
        t.setIndexFieldNames(def.indexFieldNames);
    }
    for (const auto& f : def.fields) {
        t.declareField(f);
    }
    for (const auto& l : def.lookups) {
        t.addLookupField(l);
    }
    for (const auto& c : def.calcs) {
        t.addCalcField(c);
    }
}

// Import tables are skipped. The "diploma" folder maps to the "adatok" subdirectory, and other
// folders keep their own names, so tarolo.DB goes to programDir/adatok/tarolo.DB and the "ment"
// copy of naplo.db to programDir/ment/naplo.db.
std::vector<fs::path> createMissingTables(Session& session, const fs::path& programDir) {
    std::vector<fs::path> made;
    for (const auto& e : tables()) {
        if (e.importTable) {
            continue;
        }
        const std::string sub = e.folder == "diploma" ? "adatok" : e.folder;
        const fs::path dir = programDir / sub;
        // Called for every entry; std::filesystem does nothing when the directory already exists
        // and throws when it cannot be made.
        fs::create_directories(dir);
        // Existence is tested on the path the session resolves, while creation below uses the
        // plain folder path.
        const fs::path file = session.resolveTable("", (dir / e.file).string());
        if (fs::exists(file)) {
            continue;
        }
        session.createTable(dir / e.file, e.schema);
        made.push_back(dir / e.file);
    }
    // Only the tables written in this call are returned, so an empty list means all were present.
    return made;
}

} // namespace store::catalogue
