// The invented window types and discount groups of the demo installation.
#include "setup/demo_data.h"
#include "store/engine/value.h"

#include <algorithm>

namespace setup::demo {

// ---------------------------------------------------------------- window types

bool in(int v, int lo, int hi) {
    // Inclusive at both ends, so in(23, 23, 27) and in(27, 23, 27) are both true; every range test
    // below relies on this.
    return v >= lo && v <= hi;
}

// True for codes 3, 23 to 27, 48, 49, 60 to 69 and 75 to 77. Among the types buildTypes adds,
// these are the lift-and-slide and sliding doors, the terrace doors and the entrance doors. The
// balcony doors 15 to 22 and the PSK types 71 to 73 are left out.
bool isThresholdType(int t) {
    return t == 3 || in(t, 23, 27) || t == 48 || t == 49 || in(t, 60, 69) || in(t, 75, 77);
}
// Codes are listed one by one rather than taken from the family. 28 (timber), 40, 41, 70 and 73
// are false although neighbouring codes are true, and 86 to 95 take in every Oxal and security
// type. materialsOf uses this to give three materials instead of two.
bool isAluminiumType(int t) {
    return in(t, 1, 4) || t == 8 || t == 9 || in(t, 13, 27) || t == 48 || t == 49 || t == 60 ||
           t == 71 || t == 72 || in(t, 75, 77) || in(t, 86, 95);
}

// The hinge variants data entry can reach for a type.
std::vector<int> hingesOf(int t) {
    // The tests run in order, so the forced set wins over the later ones. Code 60, the entrance
    // door with sill, is not in that set and gets all three variants, while 61 to 69 get only
    // variant 1. Example: 4 (bottom hung) gives {0, 1}, and 1 gives {0, 1, 2}.
    if (in(t, 24, 27) || in(t, 61, 69) || t == 75) {
        return {1}; // forced to Ka-Line
    }
    if (t == 4 || t == 5 || in(t, 50, 54)) {
        return {0, 1};
    }
    return {0, 1, 2};
}

// The materials (or sliding schemes of the threshold types) data entry can reach for a type.
std::vector<int> materialsOf(int t) {
    // Order matters here too: 23 is an aluminium type, but it is tested first and so gets five
    // entries. The doors 61 to 69 get the single entry 0. Example: 60 is aluminium and gives {0,
    // 1, 2}; 28 is not and gives {0, 1}.
    if (in(t, 61, 69)) {
        return {0};
    }
    if (t == 23) {
        return {0, 1, 2, 3, 4};
    }
    if (isAluminiumType(t)) {
        return {0, 1, 2};
    }
    return {0, 1};
}

// Each type is appended through add, and the vector is sorted by code only at the end, so a new
// add can go anywhere in the list. Codes must stay unique, because std::sort is not stable and
// nothing merges two entries with one code.
std::vector<TypeDef> buildTypes() {
    std::vector<TypeDef> t;
    // add fills a TypeDef from its arguments and passes each of the five names to checkLength with
    // 30. It returns a pointer to the stored element, so the caller can set twin, oxal or security
    // on it.
    auto add = [&](int code, Fam fam, std::string hu, std::string de, std::string sr,
                   std::string ro, std::string en, int szmin, int szmax, int mmin, int mmax,
                   int rudzar) {
        TypeDef d;
        d.code = code;
        d.fam = fam;
        d.hu = std::move(hu);
        d.de = std::move(de);
        d.sr = std::move(sr);
        d.ro = std::move(ro);
        d.en = std::move(en);
        d.szmin = szmin;
        d.szmax = szmax;
        d.mmin = mmin;
        d.mmax = mmax;
        d.rudzar = rudzar;
        for (const std::string* s : {&d.hu, &d.de, &d.sr, &d.ro, &d.en}) {
            checkLength(*s, 30, "type name");
        }
        // The returned pointer is valid only until the next push_back, which may move the
        // elements. Every caller below is done with it before the next add, and that order has to
        // be kept.
        t.push_back(d);
        return &t.back();
    };
    using F = Fam;
    add(1, F::Window, "Bukó-nyíló ablak", "Dreh-Kipp-Fenster", "Okretno-nagibni prozor",
        "Fereastră oscilobatantă", "Tilt and turn window", 290, 1650, 300, 2400, 3);
    // The arrow sets twin on the element just stored, before any later add could move it.
    add(2, F::Window, "Kétszárnyú bukó-nyíló ablak", "Stulpfenster Dreh-Kipp",
        "Dvokrilni okretno-nagibni", "Fereastră cu două canaturi", "Double sash tilt-turn", 331,
        1600, 461, 2400, 3)
        ->twin = true;
    // 3 and 23 are the only Lift types whose last argument is 2; the sliding doors 24 to 27 pass
    // 0.
    add(3, F::Lift, "Emelő-toló ajtó", "Hebe-Schiebe-Tür", "Podizno-klizna vrata",
        "Uşă glisantă cu ridicare", "Lift and slide door", 700, 3300, 1500, 2800, 2);
    add(4, F::Tilt, "Bukó ablak", "Kippfenster", "Nagibni prozor", "Fereastră rabatabilă",
        "Bottom hung window", 300, 1650, 260, 1200, 1);
    add(8, F::Turn, "Nyíló ablak", "Drehfenster", "Okretni prozor", "Fereastră batantă",
        "Side hung window", 290, 1400, 300, 2400, 2);
    add(9, F::Window, "Bukó-nyíló ablak, kis méret", "Dreh-Kipp-Fenster, klein",
        "Okretno-nagibni, mali", "Fereastră oscilobat., mică", "Tilt-turn window, small", 230, 800,
        260, 900, 0);
    add(13, F::Window, "Bukó-nyíló ablak, alap", "Dreh-Kipp-Fenster, Basis",
        "Okretno-nagibni, osnovni", "Oscilobatantă, bază", "Tilt-turn window, basic", 290, 1400,
        300, 2000, 2);
    add(14, F::Window, "Kétszárnyú ablak, alap", "Stulpfenster, Basis", "Dvokrilni, osnovni",
        "Fereastră dublă, bază", "Double sash window, basic", 331, 1400, 461, 2000, 2)
        ->twin = true;
    // The five name arrays are index-aligned: entry i of each one is the same balcony door, added
    // below with code 15 + i.
    const char* balconyHu[8] = {"Erkélyajtó, egyszárnyú",       "Erkélyajtó, kétszárnyú",
                                "Erkélyajtó, bukó-nyíló",       "Erkélyajtó, nyíló",
                                "Erkélyajtó, felülvilágítóval", "Erkélyajtó, oldalvilágítóval",
                                "Erkélyajtó, akadálymentes",    "Erkélyajtó, kifelé nyíló"};
    const char* balconyDe[8] = {"Balkontür, einflügelig",  "Balkontür, zweiflügelig",
                                "Balkontür, Dreh-Kipp",    "Balkontür, Dreh",
                                "Balkontür mit Oberlicht", "Balkontür mit Seitenteil",
                                "Balkontür, barrierefrei", "Balkontür, nach außen"};
    const char* balconySr[8] = {"Balkonska vrata, jednokrilna", "Balkonska vrata, dvokrilna",
                                "Balkonska vrata, okr.-nag.",   "Balkonska vrata, okretna",
                                "Balk. vrata sa nadsvetlom",    "Balk. vrata sa bočnim poljem",
                                "Balk. vrata, bez praga",       "Balk. vrata, otvaranje van"};
    const char* balconyRo[8] = {"Uşă balcon, un canat",      "Uşă balcon, două canaturi",
                                "Uşă balcon, oscilobatantă", "Uşă balcon, batantă",
                                "Uşă balcon cu supralumină", "Uşă balcon cu parte laterală",
                                "Uşă balcon, fără prag",     "Uşă balcon, deschidere ext."};
    const char* balconyEn[8] = {"Balcony door, single",       "Balcony door, double",
                                "Balcony door, tilt-turn",    "Balcony door, side hung",
                                "Balcony door with transom",  "Balcony door with side light",
                                "Balcony door, barrier-free", "Balcony door, outward"};
    // Codes 15 to 22 share one size range and the last argument 3; only i == 1, the double door
    // with code 16, is marked twin.
    for (int i = 0; i < 8; ++i) {
        add(15 + i, F::Balcony, balconyHu[i], balconyDe[i], balconySr[i], balconyRo[i],
            balconyEn[i], 500, 1400, 1600, 2600, 3)
            ->twin = i == 1;
    }
    add(23, F::Lift, "Emelő-toló ajtó, nagy", "Hebe-Schiebe-Tür, groß",
        "Podizno-klizna vrata, velika", "Uşă glisantă ridic., mare", "Lift and slide door, large",
        900, 3300, 1800, 3000, 2);
    // The same index-aligned scheme is used for the four sliding doors, codes 24 to 27.
    const char* slideHu[4] = {"Toló ajtó, küszöbös", "Toló ajtó, kétszárnyú",
                              "Toló ajtó, fix mezővel", "Toló ajtó, sarok kivitel"};
    const char* slideDe[4] = {"Schiebetür mit Schwelle", "Schiebetür, zweiflügelig",
                              "Schiebetür mit Festfeld", "Schiebetür, Eckausführung"};
    const char* slideSr[4] = {"Klizna vrata sa pragom", "Klizna vrata, dvokrilna",
                              "Klizna vrata s fiks. poljem", "Klizna vrata, ugaona"};
    const char* slideRo[4] = {"Uşă glisantă cu prag", "Uşă glisantă, două canaturi",
                              "Uşă glisantă cu câmp fix", "Uşă glisantă de colţ"};
    const char* slideEn[4] = {"Sliding door with sill", "Sliding door, double",
                              "Sliding door with fixed pane", "Corner sliding door"};
    // These are Lift family types with the last argument 0 and no twin; hingesOf forces them to
    // variant 1, and isThresholdType counts them.
    for (int i = 0; i < 4; ++i) {
        add(24 + i, F::Lift, slideHu[i], slideDe[i], slideSr[i], slideRo[i], slideEn[i], 700, 2500,
            1500, 2600, 0);
    }
    add(28, F::Window, "Bukó-nyíló ablak, fa IV", "Dreh-Kipp-Fenster, Holz IV",
        "Okretno-nagibni, drvo IV", "Oscilobatantă, lemn IV", "Tilt-turn window, timber", 290, 1400,
        300, 2400, 2);
    add(40, F::Af, "Bukó-nyíló ablak, AF", "Dreh-Kipp-Fenster, AF", "Okretno-nagibni, AF",
        "Fereastră oscilobat., AF", "Tilt-turn window, AF", 230, 1650, 310, 2400, 3);
    add(41, F::Af, "Kétszárnyú ablak, AF", "Stulpfenster, AF", "Dvokrilni prozor, AF",
        "Fereastră dublă, AF", "Double sash window, AF", 330, 1650, 410, 2400, 3)
        ->twin = true;
    add(48, F::Terrace, "Teraszajtó", "Terrassentür", "Terasna vrata", "Uşă terasă", "Terrace door",
        600, 1300, 1800, 2500, 0);
    add(49, F::Terrace, "Teraszajtó, kétszárnyú", "Terrassentür, zweiflügelig",
        "Terasna vrata, dvokrilna", "Uşă terasă, două canaturi", "Terrace door, double", 600, 1300,
        1800, 2500, 0)
        ->twin = true;
    // 60 is added on its own. Unlike 61 to 69, it is not forced to hinge variant 1, and it counts
    // as an aluminium type.
    add(60, F::Door, "Bejárati ajtó, küszöbös", "Haustür mit Schwelle", "Ulazna vrata s pragom",
        "Uşă intrare cu prag", "Entrance door with sill", 800, 1300, 1900, 2500, 0);
    // Nine door names per array, added below as codes 61 to 69.
    const char* doorHu[9] = {"Bejárati ajtó, egyszárnyú",
                             "Bejárati ajtó, kétszárnyú",
                             "Mellékbejárati ajtó",
                             "Ajtó, többpontos zárral",
                             "Ajtó, motoros zárral",
                             "Ajtó, kifelé nyíló",
                             "Kétszárnyú ajtó, kifelé nyíló",
                             "Pánikajtó",
                             "Tűzgátló ajtó"};
    const char* doorDe[9] = {"Haustür, einflügelig",
                             "Haustür, zweiflügelig",
                             "Nebeneingangstür",
                             "Tür mit Mehrfachverriegelung",
                             "Tür mit Motorschloss",
                             "Tür, nach außen öffnend",
                             "Tür zweiflügelig, nach außen",
                             "Paniktür",
                             "Brandschutztür"};
    const char* doorSr[9] = {"Ulazna vrata, jednokrilna", "Ulazna vrata, dvokrilna",
                             "Sporedna ulazna vrata",     "Vrata s višetač. bravom",
                             "Vrata s motornom bravom",   "Vrata, otvaranje van",
                             "Dvokrilna vrata, van",      "Panik vrata",
                             "Protivpožarna vrata"};
    const char* doorRo[9] = {"Uşă intrare, un canat",
                             "Uşă intrare, două canaturi",
                             "Uşă intrare secundară",
                             "Uşă cu închidere multiplă",
                             "Uşă cu broască motorizată",
                             "Uşă, deschidere exterioară",
                             "Uşă dublă, deschidere ext.",
                             "Uşă antipanică",
                             "Uşă antifoc"};
    const char* doorEn[9] = {"Entrance door, single",
                             "Entrance door, double",
                             "Side entrance door",
                             "Door with multipoint lock",
                             "Door with motor lock",
                             "Door, outward opening",
                             "Double door, outward",
                             "Panic door",
                             "Fire door"};
    // i == 1 and i == 6 are the two double doors, codes 62 and 67, and they are the only twins of
    // this run.
    for (int i = 0; i < 9; ++i) {
        add(61 + i, F::Door, doorHu[i], doorDe[i], doorSr[i], doorRo[i], doorEn[i], 700, 1300, 1800,
            2600, 0)
            ->twin = i == 1 || i == 6;
    }
    add(70, F::Slant, "Ferde ablak", "Schrägfenster", "Kosi prozor", "Fereastră trapezoidală",
        "Raked window", 300, 1300, 400, 2300, 2);
    add(71, F::Psk, "Toló-bukó ajtó (PSK)", "Parallel-Schiebe-Kipp-Tür",
        "Klizno-nagibna vrata (PSK)", "Uşă glisant-rabatabilă", "Tilt and slide door", 700, 2000,
        1000, 2400, 3);
    add(72, F::Psk, "Toló-bukó ajtó, kényszervez.", "PSK-Tür, Zwangssteuerung",
        "PSK vrata, prinudna", "Uşă PSK, comandă forţată", "Tilt-slide door, forced", 700, 2000,
        1000, 2400, 3);
    add(73, F::Psk, "Toló-bukó ablak (PSK)", "Parallel-Schiebe-Kipp-Fenst.",
        "Klizno-nagibni prozor", "Fereastră glisant-rabatabilă", "Tilt and slide window", 600, 1600,
        600, 1800, 2);
    add(75, F::Terrace, "Teraszajtó, bukó-nyíló", "Terrassentür, Dreh-Kipp",
        "Terasna vrata, okr.-nag.", "Uşă terasă, oscilobatantă", "Terrace door, tilt-turn", 600,
        1300, 1800, 2500, 0);
    add(76, F::Terrace, "Teraszajtó, akadálymentes", "Terrassentür, barrierefrei",
        "Terasna vrata, bez praga", "Uşă terasă, fără prag", "Terrace door, barrier-free", 600,
        1300, 1800, 2500, 0);
    add(77, F::Terrace, "Teraszajtó kétsz., akadálym.", "Terrassentür 2fl. barrierefrei",
        "Terasna vrata 2kr., bez praga", "Uşă terasă dublă, fără prag",
        "Double terrace door, no sill", 600, 1300, 1800, 2500, 0)
        ->twin = true;
    // One row of the Oxal table, holding only the values that differ between its seven types; the
    // loop below supplies the rest.
    struct Ox {
        int code;
        Fam fam;
        bool twin;
        const char *hu, *de, *sr, *ro, *en;
        int szmax, mmin, mmax;
    };
    const Ox oxal[7] = {
        {86, F::Window, false, "Oxal bukó-nyíló ablak", "Oxal Dreh-Kipp-Fenster",
         "Oxal okretno-nagibni prozor", "Oxal fereastră oscilobatantă", "Oxal tilt-turn window",
         1400, 350, 2400},
        {87, F::Window, true, "Oxal kétszárnyú ablak", "Oxal Stulpfenster", "Oxal dvokrilni prozor",
         "Oxal fereastră dublă", "Oxal double sash window", 1400, 461, 2400},
        {88, F::Turn, false, "Oxal nyíló ablak", "Oxal Drehfenster", "Oxal okretni prozor",
         "Oxal fereastră batantă", "Oxal side hung window", 1400, 350, 2400},
        {89, F::Tilt, false, "Oxal bukó ablak", "Oxal Kippfenster", "Oxal nagibni prozor",
         "Oxal fereastră rabatabilă", "Oxal bottom hung window", 1650, 260, 1200},
        {90, F::Balcony, false, "Oxal erkélyajtó", "Oxal Balkontür", "Oxal balkonska vrata",
         "Oxal uşă balcon", "Oxal balcony door", 1400, 1600, 2600},
        {91, F::Balcony, true, "Oxal kétszárnyú erkélyajtó", "Oxal Stulp-Balkontür",
         "Oxal dvokrilna balk. vrata", "Oxal uşă balcon dublă", "Oxal double balcony door", 1400,
         1600, 2600},
        {92, F::Window, false, "Oxal bukó-nyíló ablak, nagy", "Oxal Dreh-Kipp-Fenster, groß",
         "Oxal okr.-nag. prozor, veliki", "Oxal oscilobatantă, mare",
         "Oxal tilt-turn window, large", 1650, 480, 2800},
    };
    // The smallest width comes from the family: 500 for the two balcony doors 90 and 91, and 350
    // for the others. The last argument is 2 for every row, and every row is marked oxal. d is
    // used before the next add, as add requires.
    for (const Ox& o : oxal) {
        TypeDef* d = add(o.code, o.fam, o.hu, o.de, o.sr, o.ro, o.en,
                         o.fam == F::Balcony ? 500 : 350, o.szmax, o.mmin, o.mmax, 2);
        d->twin = o.twin;
        d->oxal = true;
    }
    // 93 and 94 differ only in their names and in security level 1 or 2; 95 also sets the twin
    // flag.
    add(93, F::Window, "Biztonsági ablak RC1", "Sicherheitsfenster RC1", "Sigurnosni prozor RC1",
        "Fereastră de siguranţă RC1", "Security window RC1", 355, 1400, 480, 2200, 3)
        ->security = 1;
    add(94, F::Window, "Biztonsági ablak RC2", "Sicherheitsfenster RC2", "Sigurnosni prozor RC2",
        "Fereastră de siguranţă RC2", "Security window RC2", 355, 1400, 480, 2200, 3)
        ->security = 2;
    // rc2 is held across two assignments, which is sound here because no add runs in between.
    TypeDef* rc2 = add(95, F::Window, "Kétszárnyú bizt. ablak RC2", "Stulp-Sicherheitsfenster RC2",
                       "Dvokrilni sig. prozor RC2", "Fereastră dublă sig. RC2",
                       "Double security window RC2", 355, 1400, 480, 2200, 3);
    rc2->security = 2;
    rc2->twin = true;
    // The adds above already come in ascending code order, so the sort matters only when a type is
    // inserted out of place. Because the codes are unique, the sort's lack of stability cannot
    // change the result.
    std::sort(t.begin(), t.end(),
              [](const TypeDef& a, const TypeDef& b) { return a.code < b.code; });
    return t;
}

// ---------------------------------------------------------------- discount groups

std::vector<Group> buildGroups() {
    // Listed in ascending order of the first value. deliveredOnlyGroups reuses none of these first
    // values.
    return {{1, 32, "Hajtóművek", 1},
            {2, 32, "Ollók", 1},
            {4, 30, "Pántok", 1},
            {5, 35, "Zárólemezek", 1},
            {6, 32, "Középzárak", 1},
            {7, 30, "Sarokátfordítók", 1},
            {8, 25, "Kiegészítők", 1},
            {14, 28, "Ka-Line pántok", 1},
            {15, 26, "Rejtett vasalat", 1},
            {16, 30, "Fa vasalat", 1},
            {17, 22, "LM vasalat", 3},
            {18, 30, "Bukó vasalat", 1},
            {19, 20, "Ferde ablak", 1},
            {20, 25, "Ajtózárak", 55},
            {23, 25, "Ajtópántok", 1},
            {24, 18, "Küszöbök", 55},
            {38, 20, "Emelő-toló", 55},
            {40, 22, "PSK vasalat", 40},
            {44, 24, "Oxal", 44},
            {56, 22, "PSK 160", 2},
            {60, 15, "Kilincsek", 51},
            {61, 15, "Ka-Line kilincsek", 51},
            {62, 15, "Tokyo kilincsek", 51},
            {63, 20, "Zárbetétek", 51},
            {80, 20, "Oxal kiegészítők", 44},
            {81, 18, "Biztonsági vasalat", 1},
            {90, 10, "Csavarok", 43},
            {91, 12, "Tömítések", 43},
            {92, 5, "Szerszámok, sablonok", 43},
            {93, 10, "Pótalkatrészek", 1},
            {94, 5, "Kenőanyagok", 1},
            {99, 0, "Egyéb", 1},
            {100, 0, "Fix ár", 1}};
}

// Groups that only the delivered list knows.
std::vector<Group> deliveredOnlyGroups() {
    // Their first values, 57 and 95, are absent from buildGroups. Their last values, 40 and 1, are
    // both used there already.
    return {{57, 20, "PSK kiegészítők", 40}, {95, 12, "Akciós termékek", 1}};
}

// Pads to at least two digits: 7 gives "07", 12 gives "12" and 123 stays "123".
std::string twoDigits(int v) {
    return (v < 10 ? "0" : "") + std::to_string(v);
}

} // namespace setup::demo
