// The demo installation. The master data is generated from a small description of an invented
// fittings range: families of parts graded by size, opening side and colour, modules made of
// them, and sets that put the modules together for every window type, hinge variant and
// material (or sliding scheme) that data entry can choose.
#include "setup/demo.h"

#include "setup/demo_data.h"
#include "setup/demo_orders.h"
#include "setup/demo_stock.h"
#include "store/catalogue/catalogue.h"
#include "store/engine/paradox.h"
#include "store/engine/session.h"
#include "store/engine/shared_table.h"
#include "store/engine/table.h"
#include "store/engine/table_file.h"
#include "store/format/format.h"
#include "store/sheet/copy_engine.h"
#include "store/sheet/workbook.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>

namespace setup {

namespace fs = std::filesystem;
using store::Row;
using store::Value;

namespace {

using namespace demo;

// ---------------------------------------------------------------- writing

// Appends rows through a handle, all of them in one transaction.
void fill(store::Session& session, const fs::path& file, const std::vector<std::string>& fields,
          const std::vector<Row>& rows) {
    // The handle takes its name from the file's stem; the session resolves the actual path, and
    // the table is opened exclusively while it is filled.
    store::Table t(session, file.stem().string());
    t.setTableName(session.resolveTable("", file.string()).string());
    t.setExclusive(true);
    t.open();
    // Field pointers are looked up once by name. Each row's values go to them by position, so
    // every row needs at least as many values as there are fields, in the same order.
    std::vector<store::Field*> f;
    for (const auto& name : fields) {
        f.push_back(&t.fieldByName(name));
    }
    {
        // The ControlsDisabled scope closes before close(), around all the appends and posts.
        store::ControlsDisabled grouped(t);
        for (const Row& r : rows) {
            t.append();
            for (size_t i = 0; i < f.size(); ++i) {
                // Null values are skipped, so the field keeps whatever value append gave the new
                // record.
                if (!r[i].isNull()) {
                    f[i]->setValue(r[i]);
                }
            }
            t.post();
        }
    }
    t.close();
}

// The order of the values matches kPriceFields one for one; the local price list and the delivered
// update both use this row shape.
Row priceRow(const Part& p) {
    return {p.bsnr,   p.artikel, p.hu, p.pe,    p.preis, p.bsnr2,  p.de,
            p.kpreis, p.kpe,     p.sr, p.grupp, p.ro,    p.epreis, p.fpreis};
}
const std::vector<std::string> kPriceFields = {"BSNR",  "ARTIKEL", "BEZEICHN", "PE",    "PREIS",
                                               "BSNR2", "Nemet",   "Kpreis",   "Kpe",   "Szerb",
                                               "Grupp", "ROMAN",   "Epreis",   "Fpreis"};

void writeText(const fs::path& file, const std::vector<std::string>& lines) {
    std::string error;
    if (!store::fmt::writeTextFile(file, lines, &error)) {
        throw std::runtime_error(error);
    }
}

void writeMasterTables(store::Session& s, const fs::path& dir, Master& m) {
    const fs::path data = dir / "adatok";
    {
        std::vector<Row> rows;
        // sorsz += 10 yields the new value, so the types are numbered 10, 20, 30 and so on in
        // their master order.
        int sorsz = 0;
        for (const TypeDef& t : m.types) {
            rows.push_back({sorsz += 10, t.code, t.hu, t.szmin, t.szmax, t.mmin, t.mmax, t.de, t.sr,
                            t.rudzar, t.ro, t.en});
        }
        fill(s, data / "tipus.DB",
             {"Sorsz", "Tipuskod", "Megnevezes", "Szmin", "Szmax", "Mmin", "Mmax", "Nemet", "Szerb",
              "Rudzar", "Roman", "Angol"},
             rows);
    }
    {
        std::vector<Row> rows;
        for (const SetRow& r : m.sets) {
            rows.push_back({r.garkod, r.modul, r.kind, r.darab, r.getriebe});
        }
        fill(s, data / "garnitura.DB", {"Garkod", "Modulkod", "Meretkod", "Darab", "Getriebe"},
             rows);
    }
    {
        std::vector<Row> names, rows;
        for (const Module& mod : m.modules) {
            names.push_back({mod.code, mod.hu, mod.de});
            for (const ModRow& r : mod.rows) {
                // Each part row carries its module's code first, which links modul.DB rows to the
                // name rows in modulnev.db.
                rows.push_back({mod.code, r.bsnr, r.min, r.max, r.szin, r.nyit, r.menny, r.ts});
            }
        }
        fill(s, data / "modulnev.db", {"Modulkod", "Modulnev", "ModulnevD"}, names);
        fill(s, data / "modul.DB",
             {"Modulkod", "BSNR", "Min", "Max", "Szinkod", "Nyitaskod", "Mennyiseg", "TSBSNR"},
             rows);
    }
    fill(s, data / "szinnev.DB", {"Szinkod", "Szinnev", "SzinnevD"},
         {{1, "Fehér", "Weiß"},
          {2, "Barna", "Braun"},
          {3, "Natúr/EV1", "Natur/EV1"},
          {4, "Fekete", "Schwarz"}});
    fill(s, data / "nyitasirany.DB", {"Nyitaskod", "Megnevezes"},
         {{1, "Jobb"}, {2, "Bal"}, {3, "Eckband"}});
    {
        std::vector<Row> rows;
        for (const auto& [alt, neu] : m.holz) {
            rows.push_back({alt, neu});
        }
        fill(s, data / "holz.DB", {"alt", "neu"}, rows);
    }
    {
        std::vector<Row> rows;
        rows.reserve(m.parts.size());
        for (const Part& p : m.parts) {
            rows.push_back(priceRow(p));
        }
        fill(s, data / "arlista.db", kPriceFields, rows);
    }
    {
        std::vector<Row> rabat, csoport;
        for (const Group& g : m.groups) {
            // The alias column stores the WG as twoDigits; the delivery and the saved conditions
            // write the same four columns in the same way.
            rabat.push_back({g.pg, g.rab, g.neve, twoDigits(g.wg)});
            csoport.push_back({g.pg, g.wg});
        }
        fill(s, data / "rabat.db", {"PG", "Rab", "Neve", "alias"}, rabat);
        fill(s, data / "csoport.db", {"PG", "WG"}, csoport);
    }
    {
        // the fixed-price list of the loaded customer: the parts with a customer price, one of
        // them under its carton code
        std::vector<Row> rows;
        // The first part with a customer price is listed under its second code, and every later
        // one under its own code. For example, parts A, B and C give A's bsnr2, then B, then C.
        bool carton = true;
        for (const Part& p : m.parts) {
            if (p.fpreis != 0) {
                rows.push_back({carton ? p.bsnr2 : p.bsnr, p.fpreis});
                carton = false;
            }
        }
        fill(s, data / "K005.db", {"BSNR", "K005"}, rows);
    }
    {
        std::vector<Row> conv;
        for (const auto& c : m.converter) {
            // The same code is written into both code columns of each converter row.
            conv.push_back({c.sorsz, c.rehau, c.rehau, c.names.hu, c.names.de, c.names.sr});
        }
        fill(s, data / "converter.DB", {"Sorsz", "REHAU", "ACTUAL", "Megnevezes", "Nemet", "Szerb"},
             conv);
        std::vector<Row> sheets;
        for (const auto& sh : m.sheets) {
            sheets.push_back({sh.ind, sh.sorsz, sh.bsnr});
        }
        fill(s, data / "Profil.db", {"Ind", "Sorsz", "Bsnr"}, sheets);
        // The profile numbers are the automatic numbers of the names table; the wood profiles
        // are numbered 62 to 65, so the rows are stored with their numbers.
        const fs::path names = s.resolveTable("", (data / "profilnev.DB").string());
        // The profile names go in through a shared table acquired directly rather than through
        // fill, with each sorsz given explicitly. On an exception the table is released before
        // rethrowing, and on success after the group ends, so it is never left held.
        auto table = s.acquire(names, true);
        try {
            table->beginGroup();
            for (const auto& p : m.profiles) {
                table->insert({Value(p.sorsz), Value(p.nev)});
            }
            table->endGroup();
        } catch (...) {
            s.release(table, true);
            throw;
        }
        s.release(table, true);
    }
}

void writeUserTables(store::Session& s, const fs::path& dir, Master& m) {
    const fs::path data = dir / "adatok";
    // The customers are built once; the first of them also becomes the customer in the settings
    // record.
    const auto customers = buildCustomers();
    {
        std::vector<Row> rows;
        for (const Customer& c : customers) {
            rows.push_back({c.kod, c.nev, c.isz, c.varos, c.utca, c.tel, c.fax});
        }
        fill(s, data / "vevo.db", {"Vevokod", "Vevonev", "Isz", "Varos", "Utca", "Tel", "Fax"},
             rows);
    }
    // parts the collection produces, for saved orders and stock
    std::vector<std::string> used;
    for (const Module& mod : m.modules) {
        // Modules whose code starts with '9' are skipped, so their parts never appear in orders or
        // stock.
        if (mod.code[0] == '9') {
            continue; // the benchmark modules
        }
        for (const ModRow& r : mod.rows) {
            // Rows with "-" name no part, and repeats are skipped, so used lists each part once in
            // first-seen order.
            if (r.bsnr != "-" && std::find(used.begin(), used.end(), r.bsnr) == used.end()) {
                used.push_back(r.bsnr);
            }
        }
    }
    // Orders and stock draw from the master's single generator in turn, so changing the number or
    // order of draws here changes every value drawn after it.
    Rng& rng = m.rng();
    {
        struct Order {
            const char* customer;
            store::Date date;
            bool prof;
            int lines;
        };
        const Order orders[4] = {{"1001", {2025, 3, 14}, false, 9},
                                 {"1001", {2025, 5, 2}, true, 12},
                                 {"1004", {2025, 6, 20}, false, 7},
                                 {"1007", {2025, 9, 9}, false, 11}};
        // The order heads go through an ordinary table handle because each head's Rszam has to be
        // read back after its post.
        store::Table head(s, "Rkapcs");
        head.setTableName(s.resolveTable("", (data / "Rkapcs.db").string()).string());
        head.open();
        std::vector<Row> lines;
        {
            store::ControlsDisabled grouped(head);
            for (const Order& o : orders) {
                head.append();
                head.fieldByName("Vevokod").setAsString(o.customer);
                head.fieldByName("Datum").setAsDate(o.date);
                head.fieldByName("Prof").setAsBoolean(o.prof);
                head.post();
                // Rszam is known only after post, and the order's lines use it to link to the
                // head.
                const int64_t rszam = head.fieldByName("Rszam").asInteger();
                std::set<std::string> taken;
                // Parts are drawn until o.lines distinct ones are taken; this ends only if used
                // holds at least that many parts (12 for the largest order).
                while (static_cast<int>(taken.size()) < o.lines) {
                    const std::string& b =
                        used[static_cast<size_t>(rng.below(static_cast<int>(used.size())))];
                    if (taken.insert(b).second) {
                        lines.push_back({rszam, b, 1 + rng.below(12)});
                    }
                }
            }
        }
        head.close();
        fill(s, data / "rendeles.db", {"Rszam", "BSNR", "Darab"}, lines);
    }
    {
        std::vector<Row> rows;
        std::set<std::string> taken;
        // The stock holds 25 distinct parts, so used needs at least 25 entries; about 15 % of them
        // get a quantity of 0.
        while (taken.size() < 25) {
            const std::string& b =
                used[static_cast<size_t>(rng.below(static_cast<int>(used.size())))];
            if (taken.insert(b).second) {
                rows.push_back({b, rng.chance(0.15) ? 0 : 1 + rng.below(120)});
            }
        }
        fill(s, data / "keszlet.DB", {"Bsnr", "Darab"}, rows);
    }
    // filenev.db lists the four user tables written above.
    fill(s, data / "filenev.db", {"filenev"},
         {{"vevo.db"}, {"Rkapcs.db"}, {"rendeles.db"}, {"keszlet.DB"}});
    {
        // the settings record: a tilt-and-turn window, Ka-Line, plastic, white, right
        const TypeDef& first = m.types.front();
        // The values match the 30 field names below by position. For example, Nev stays null,
        // Vezkod is the type code plus 100, Dt is the day of creation, Arfolyam is 400.0 and Vevo
        // is the first customer's code.
        Row r = {first.code,
                 Value(),
                 first.code + 100,
                 1,
                 m.firstModule,
                 1,
                 1,
                 0.0,
                 0.0,
                 0.0,
                 1,
                 true,
                 true,
                 store::Date::today(),
                 0.0,
                 0.0,
                 0.0,
                 0.0,
                 1,
                 400.0,
                 customers.front().kod,
                 0.0,
                 0.0,
                 0.0,
                 0.0,
                 0.0,
                 0.0,
                 0.0,
                 0.0,
                 0.0};
        fill(s, data / "tarolo.DB",
             {"Kod",       "Nev",      "Vezkod", "Meret",  "Modulkod", "Szinkod",
              "Nyitaskod", "ZOL",      "VEND",   "LM",     "Nyelv",    "KR",
              "Konv",      "Dt",       "Grupp1", "Grupp2", "Grupp3",   "Grupp4",
              "Profil",    "Arfolyam", "Vevo",   "HS",     "Grupp5",   "QZR1",
              "QZR3",      "QZR4",     "QZR2",   "QZR5",   "Pant",     "IP"},
             {r});
    }
}

// The delivered price-list update: a Paradox table with changed prices and weights, a few new
// parts, a few codes marked with a leading "*", and a few local parts no longer delivered.
void writeDelivery(store::Session& s, const fs::path& dir, Master& m) {
    const fs::path preis = dir / "preis";
    Rng& rng = m.rng();
    std::set<std::string> dropped;
    // The candidates are every seventh accessory from index 3 (3, 10, 17, …), at most five,
    // skipping any part with a customer price so that no dropped part is on the fixed-price list.
    for (size_t i = 3; i < m.accessories.size() && dropped.size() < 5; i += 7) {
        if (m.partOf(m.accessories[i]).fpreis == 0) {
            dropped.insert(m.accessories[i]);
        }
    }
    std::vector<Row> rows;
    rows.reserve(m.parts.size() + 20);
    int starred = 0;
    // Each remaining local part is copied and may be changed. A price rise applies the same factor
    // to preis and to a nonzero epreis, and kpreis is sometimes raised by 10 %.
    for (const Part& local : m.parts) {
        if (dropped.count(local.bsnr) != 0) {
            continue;
        }
        Part p = local;
        if (rng.chance(0.08)) {
            const double f = 1.02 + 0.05 * rng.unit();
            p.preis = round2(p.preis * f);
            if (p.epreis != 0) {
                p.epreis = round2(p.epreis * f);
            }
        }
        if (rng.chance(0.02)) {
            p.kpreis = round3(p.kpreis * 1.1);
        }
        // At most three codes get the leading "*".
        if (starred < 3 && rng.chance(0.01)) {
            p.bsnr = "*" + p.bsnr;
            ++starred;
        }
        rows.push_back(priceRow(p));
    }
    const Names news[12] = {
        {"PSK kocsi készlet 250 kg", "PSK-Laufwagenset 250 kg", "PSK set kolica 250 kg",
         "Set cărucioare PSK 250 kg"},
        {"PSK takaró Style/Soft 2,5 m", "PSK-Abdeckung Style/Soft 2,5 m", "PSK poklopac 2,5 m",
         "Capac PSK 2,5 m"},
        {"PSK vezetőgörgő", "PSK-Führungsrolle", "PSK vodeći točkić", "Rolă ghidaj PSK"},
        {"PSK ütközőbak", "PSK-Anschlagbock", "PSK graničnik", "Opritor PSK"},
        {"PSK rögzítő készlet", "PSK-Befestigungsset", "PSK set za pričvršćivanje",
         "Set fixare PSK"},
        {"PSK szigetelő elem", "PSK-Dämmelement", "PSK izolacioni element", "Element izolare PSK"},
        {"Ablakkilincs akciós, fehér", "Fenstergriff Aktion, weiß", "Ručka prozora akcija, bela",
         "Mâner fereastră promo, alb"},
        {"Ablakkilincs akciós, barna", "Fenstergriff Aktion, braun", "Ručka prozora akcija, braon",
         "Mâner fereastră promo, maro"},
        {"Kenőanyag spray 200 ml akció", "Schmierspray 200 ml Aktion", "Sprej 200 ml akcija",
         "Spray 200 ml promo"},
        {"Fúrósablon univerzális", "Universal-Bohrlehre", "Univerzalni šablon", "Şablon universal"},
        {"Szerelőkészlet erkélyajtóhoz", "Montageset Balkontür", "Montažni set balk. vrata",
         "Set montaj uşă balcon"},
        {"Résszellőző, automatikus", "Spaltlüfter, automatisch", "Ventilacioni otvor, automatski",
         "Aerisire automată"}};
    std::set<std::string> numbers;
    for (const Part& p : m.parts) {
        numbers.insert(p.bsnr);
    }
    for (int i = 0; i < 12; ++i) {
        std::string bsnr;
        // New numbers are "58" plus four digits, drawn again until unused; inserting them into
        // numbers also keeps the twelve new parts distinct from each other.
        do {
            bsnr = "58" + std::to_string(1000 + rng.below(9000));
        } while (!numbers.insert(bsnr).second);
        Part p;
        p.bsnr = bsnr;
        // The article drops the first character of the number: "581234" gives "NEW-81234".
        p.artikel = "NEW-" + bsnr.substr(1);
        p.hu = news[i].hu;
        p.de = news[i].de;
        p.sr = news[i].sr;
        p.ro = news[i].ro;
        // The second code pads the number to nine characters behind a leading 6: "581234" gives
        // "6" + "000" + "581234", that is "6000581234".
        p.bsnr2 = "6" + std::string(9 - bsnr.size(), '0') + bsnr;
        // The first six new parts go to group 57, the next three to 95 and the last three to 8.
        p.grupp = i < 6 ? 57 : i < 9 ? 95 : 8;
        p.preis = round2(3 + 40 * rng.unit());
        p.kpreis = round3(0.05 + rng.unit());
        rows.push_back(priceRow(p));
    }
    std::vector<store::FieldDef> fields =
        store::catalogue::findTable("Arlista.db", "preis")->schema.fields;
    // Every field is made optional and given no default, so the null values in the rows are
    // written as they are.
    for (auto& f : fields) {
        f.required = false;
        f.defaultValue = Value();
    }
    store::paradox::write(preis / "Arlista.db", fields, rows, 0, 1250);

    // the delivered discount groups, two of them new; a plain table without a key (the main
    // window keys the copy it takes into the data folder)
    store::TableSchema rabat = store::catalogue::findTable("rabat.db")->schema;
    // Without indexes the delivered table has no key, which the comment above relies on.
    rabat.indexes.clear();
    s.createTable(preis / "rabat.db", rabat);
    std::vector<Row> groups;
    for (const Group& g : m.groups) {
        groups.push_back({g.pg, g.rab, g.neve, twoDigits(g.wg)});
    }
    for (const Group& g : deliveredOnlyGroups()) {
        groups.push_back({g.pg, g.rab, g.neve, twoDigits(g.wg)});
    }
    fill(s, preis / "rabat.db", {"PG", "Rab", "Neve", "alias"}, groups);
    // a delivered list is waiting to be read
    writeText(preis / "friss.txt", {});
}

// The customers' saved conditions: Rabat\{code}.xls as the discount window's "Mentés vevőhöz"
// writes it (the copy of a rabatexc table), and the fixed-price lists Rabat\{code}f.xls as a
// user keeps them (first sheet, titles in row 1, code in A, price in B).
void writeSavedConditions(store::Session& s, const fs::path& dir, const Master& m) {
    const fs::path staging = dir / "text" / "rabatexc.db";
    // One staging table is reused for every customer: it is emptied, filled, copied to that
    // customer's sheet, and deleted once all customers are done.
    s.createTable(staging, store::catalogue::findTable("rabatexc.db")->schema);
    for (const SavedConditions& c : buildSavedConditions(m)) {
        {
            store::Table t(s, "rabatexc");
            t.setTableName(staging.string());
            t.open();
            // The staging table is emptied first so that each customer's sheet holds only that
            // customer's groups.
            t.emptyTable();
            t.close();
        }
        std::vector<Row> rows;
        for (const Group& g : c.discounts) {
            rows.push_back({g.pg, g.rab, g.neve, twoDigits(g.wg)});
        }
        fill(s, staging, {"PG", "Rab", "Neve", "alias"}, rows);
        store::sheet::copyTableToSheet(s, staging, dir / "Rabat" / (c.customer + ".xls"), "rabat");
        if (!c.fixedPrices.empty()) {
            store::sheet::Workbook book;
            store::sheet::Sheet& sheet = book.addSheet("Fix árak");
            sheet.setValue(1, 1, store::sheet::CellValue::text("Cikkszám"));
            sheet.setValue(1, 2, store::sheet::CellValue::text("Ár"));
            // The values start in row 2, under the titles in row 1, with the code in column 1 and
            // the price in column 2.
            int r = 2;
            for (const auto& [code, price] : c.fixedPrices) {
                sheet.setValue(r, 1, store::sheet::CellValue::text(code));
                sheet.setValue(r, 2, store::sheet::CellValue::number(price));
                ++r;
            }
            // Only customers with fixed prices get an f.xls file.
            book.save(dir / "Rabat" / (c.customer + "f.xls"));
        }
    }
    s.deleteTable(staging);
}

void writeTexts(const fs::path& dir) {
    // The alias file maps the database alias names to the installation's folders; four of them
    // point to adatok.
    writeText(dir / "aliases.ini",
              {"[aliases]", "diploma=adatok", "data=adatok", "kulso=adatok", "preis=preis"});
    // the footer of the printed order summary
    writeText(dir / "adatok" / "labj.txt",
              {"Demó Vasalat Kereskedelmi Kft.  –  1117 Budapest, Példa utca 12.",
               "Tel.: (1) 555-0142   Fax: (1) 555-0143   E-mail: rendeles@demo-vasalat.hu",
               "Bankszámla: 11700000-20000000-00000000   Adószám: 10000000-2-43",
               "Az árajánlat 30 napig érvényes. Szállítás a rendelés visszaigazolásától számítva 5 "
               "munkanap."});
    writeHelp(dir / "help" / "dirurar.hlp");
}

void removeLockFiles(const fs::path& dir) {
    std::vector<fs::path> locks;
    // The paths are collected first and removed afterwards, so no file is deleted while the
    // recursive iteration is still running.
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (e.is_regular_file() && e.path().extension() == ".lck") {
            locks.push_back(e.path());
        }
    }
    for (const auto& p : locks) {
        fs::remove(p);
    }
}

void build(const fs::path& dir, const Options& options) {
    Master m(options.seed, options.large);
    // The first set's module becomes the module of the settings record written in writeUserTables.
    m.firstModule = m.sets.front().modul;
    for (const char* sub :
         {"adatok", "preis", "import", "ment", "rendel", "text", "Rabat", "icon", "help"}) {
        fs::create_directories(dir / sub);
    }
    writeTexts(dir);
    {
        // The session lives only for the table writing and ends before the pictures are written
        // and the lock files are removed.
        store::Session session;
        store::catalogue::createMissingTables(session, dir);
        writeMasterTables(session, dir, m);
        writeUserTables(session, dir, m);
        writeDelivery(session, dir, m);
        writeSavedConditions(session, dir, m);
        writeMoreSavedOrders(session, dir, m);
        writeDemoStock(session, dir); // last: the stock follows every saved order
    }
    std::vector<int> codes;
    for (const TypeDef& t : m.types) {
        codes.push_back(t.code);
    }
    writePictures(dir, codes);
    removeLockFiles(dir);
}

} // namespace

void createInstallation(const fs::path& dir, const Options& options) {
    std::error_code ec;
    // Errors are only collected in ec; if existence cannot be checked, the path is treated as new.
    const bool existed = fs::exists(dir, ec);
    if (existed) {
        if (!fs::is_directory(dir, ec)) {
            throw std::runtime_error(dir.string() + " exists and is not a folder");
        }
        // A folder that is not empty, or whose emptiness cannot be checked, is refused before
        // anything is written.
        if (!fs::is_empty(dir, ec) || ec) {
            throw std::runtime_error(
                dir.string() + " is not empty; the installation needs an empty or new folder");
        }
    }
    try {
        fs::create_directories(dir);
        build(dir, options);
    } catch (const std::exception& e) {
        // leave the folder as it was found
        std::error_code cleanup;
        // A folder that existed before is emptied but kept, while one created here is removed
        // entirely. Cleanup errors are ignored, and the original failure is rethrown with the
        // folder's path.
        if (existed) {
            for (const auto& entry : fs::directory_iterator(dir, cleanup)) {
                fs::remove_all(entry.path(), cleanup);
            }
        } else {
            fs::remove_all(dir, cleanup);
        }
        throw std::runtime_error("creating the installation in " + dir.string() +
                                 " failed: " + e.what());
    }
}

std::vector<TableCount> countTables(const fs::path& dir) {
    std::vector<TableCount> out;
    for (const char* sub : {"adatok", "preis", "import", "ment"}) {
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(dir / sub)) {
            // The extension is compared in lowercase, so both ".DB" and ".db" files are counted.
            if (e.is_regular_file() && store::lowerAscii(e.path().extension().string()) == ".db") {
                files.push_back(e.path());
            }
        }
        // Sorting by path gives the same order on every run, whatever order the directory listing
        // returns.
        std::sort(files.begin(), files.end());
        for (const auto& f : files) {
            TableCount c;
            c.file = fs::path(sub) / f.filename();
            if (store::paradox::looksLikeParadox(f)) {
                c.rows = store::paradox::read(f).rows.size();
            } else if (store::TableFile::isTableFile(f)) {
                auto t = store::TableFile::open(f);
                // Rows are counted by streaming them through loadRows, one increment per row.
                t->loadRows([&c](int64_t, Row&&) { ++c.rows; });
            } else {
                continue; // the background picture's pristine copy
            }
            out.push_back(c);
        }
    }
    return out;
}

} // namespace setup
