// The modules the sets share and the sets of every window type, hinge variant and material.
#include "setup/demo_data.h"
#include "store/engine/value.h"

#include <algorithm>

namespace setup::demo {

// ---------------------------------------------------------------- modules

const Names kGearFix{"Hajtómű fix", "Getriebe fest", "Kremon fiksni", "Cremon fix"};
const Names kGearFixTs{"Hajtómű fix TS15", "Getriebe fest TS15", "Kremon fiksni TS15",
                       "Cremon fix TS15"};

std::string Master::gear(int material) {
    if (material == 2) {
        return module("gearLM", "", 21, "LM hajtómű", "Alu-Getriebe", [this] {
            return graded(kHeight, {"LM hajtómű", "Alu-Getriebe", "Alu kremon", "Cremon aluminiu"},
                          {308, "LGT", 17, 14.5, 0.42}, 2.1);
        });
    }
    // Unlike the LM branch, the standard gear passes false and the address of kGearFixTs to
    // graded. Both are namespace-scope constants, so the pointer stays valid whenever the row
    // builder runs.
    return module("gear", "", 21, "Hajtómű fix", "Getriebe fest", [this] {
        return graded(kHeight, kGearFix, {208, "GF", 1, 8.9, 0.36}, 1.7, false, &kGearFixTs);
    });
}

// The stay is chosen by precedence. The oxal flag wins over everything, then material 2, and only
// then the hinge variant. So an Oxal LM window still gets stayOx, and an LM window with hinge 1
// gets stayLM, not stayK. Every branch passes true as graded's last argument, unlike the gear
// modules.
std::string Master::stay(int hinge, int material, bool oxal) {
    if (oxal) {
        return module("stayOx", "", 35, "Oxal olló", "Oxal-Schere", [this] {
            return graded(kWidth, {"Oxal olló", "Oxal-Schere", "Oxal makaze", "Foarfecă Oxal"},
                          {352, "OXS", 44, 9.8, 0.5}, 1.6, true);
        });
    }
    // This is reached only when oxal is false. Material 1 has no stay of its own, so wood falls
    // through to the hinge switch together with material 0.
    if (material == 2) {
        return module("stayLM", "", 22, "LM olló", "Alu-Schere", [this] {
            return graded(kWidth, {"LM olló", "Alu-Schere", "Alu makaze", "Foarfecă aluminiu"},
                          {322, "LSC", 17, 12.4, 0.55}, 1.9, true);
        });
    }
    // Only hinge 1 and hinge 2 have their own stays. The switch returns in every case, so control
    // never reaches the end of the function.
    switch (hinge) {
    case 1:
        return module("stayK", "", 22, "Olló Ka-Line", "Schere Ka-Line", [this] {
            return graded(kWidth,
                          {"Olló Ka-Line", "Schere Ka-Line", "Makaze Ka-Line", "Foarfecă Ka-Line"},
                          {223, "SK", 14, 8.6, 0.48}, 1.4, true);
        });
    case 2:
        return module("stayR", "", 22, "Rejtett olló", "Verdeckte Schere", [this] {
            return graded(
                kWidth, {"Rejtett olló", "Verdeckte Schere", "Skrivene makaze", "Foarfecă ascunsă"},
                {225, "SR", 15, 13.2, 0.62}, 2.0, true);
        });
    // Hinge 0 and any value other than 1 or 2 land here. This is why Terrace can pass h == 0 ? 0 :
    // 1 and still reach either stayN or stayK.
    default:
        return module("stayN", "", 22, "Olló", "Schere", [this] {
            return graded(kWidth, {"Olló", "Schere", "Makaze", "Foarfecă"},
                          {221, "SN", 2, 6.9, 0.44}, 1.2, true);
        });
    }
}

// The stay bearing: the opening code is 1, or 3 with Eckband.
std::string Master::bearing(int material) {
    // Materials are tested in the order 2, then 1, then everything else. For example, material 0
    // gives the module "bearing". All three variants pass true, true to sided, whereas the corner
    // hinges pass a single true. In this file, every module call either pairs a non-empty code
    // with 0 in the next argument or an empty code with a non-zero number; every bearing is of the
    // first kind.
    if (material == 2) {
        return module("bearingLM", "8800001", 0, "Ollócsapágy LM", "Scherenlager Alu", [this] {
            return sided(
                {"LM ollócsapágy", "Alu-Scherenlager", "Alu ležaj makaza", "Lagăr foarfecă alu"},
                {311, "LSL", 17, 4.9, 0.12}, true, true);
        });
    }
    if (material == 1) {
        return module("bearingWood", "8000005", 0, "Ollócsapágy fa", "Scherenlager Holz", [this] {
            return sided(
                {"Ollócsapágy fa", "Scherenlager Holz", "Ležaj makaza drvo", "Lagăr foarfecă lemn"},
                {261, "HSL", 16, 3.8, 0.11}, true, true);
        });
    }
    return module("bearing", "1000108", 0, "Ollócsapágy", "Scherenlager", [this] {
        return sided({"Ollócsapágy", "Scherenlager", "Ležaj makaza", "Lagăr foarfecă"},
                     {231, "SL", 4, 3.2, 0.1}, true, true);
    });
}

// The hinge variant is checked before the material. Hinge 1 gives the Ka-Line hinge for every
// material. Hinge 2 separates only LM from the rest. Only the remaining hinge values split into
// LM, wood and standard. So a wood set with hinge 2 gets hingeR, and a wood set with hinge 1 gets
// hingeK.
std::string Master::cornerHinge(int hinge, int material) {
    if (hinge == 1) {
        return module("hingeK", "5120009", 0, "Sarokpánt Ka-Line", "Ecklager Ka-Line", [this] {
            return sided({"Sarokpánt Ka-Line", "Ecklager Ka-Line", "Ugaona šarka Ka-Line",
                          "Balama colţ Ka-Line"},
                         {241, "EK", 14, 5.6, 0.16}, true);
        });
    }
    if (hinge == 2) {
        // Within hinge 2, only material 2 has a dedicated variant. Materials 0 and 1 share hingeR
        // below.
        if (material == 2) {
            return module("hingeRLM", "7000012", 0, "Rejtett sarokpánt LM",
                          "Verdecktes Ecklager Alu", [this] {
                              return sided({"Rejtett sarokpánt LM", "Verdecktes Ecklager Alu",
                                            "Skrivena ug. šarka alu", "Balama ascunsă alu"},
                                           {315, "LVE", 17, 14.2, 0.3}, true);
                          });
        }
        return module("hingeR", "7000021", 0, "Rejtett sarokpánt", "Verdecktes Ecklager", [this] {
            return sided({"Rejtett sarokpánt", "Verdecktes Ecklager", "Skrivena ugaona šarka",
                          "Balama colţ ascunsă"},
                         {251, "VE", 15, 11.8, 0.28}, true);
        });
    }
    // Reached only for hinge values other than 1 and 2. Here the material decides, with LM tested
    // before wood.
    if (material == 2) {
        return module("hingeLM", "8800000", 0, "Sarokpánt LM", "Ecklager Alu", [this] {
            return sided({"LM sarokpánt", "Alu-Ecklager", "Alu ugaona šarka", "Balama colţ alu"},
                         {312, "LEL", 17, 6.9, 0.2}, true);
        });
    }
    if (material == 1) {
        return module("hingeWood", "8000000", 0, "Sarokpánt fa", "Ecklager Holz", [this] {
            return sided({"Sarokpánt fa", "Ecklager Holz", "Ugaona šarka drvo", "Balama colţ lemn"},
                         {262, "HEL", 16, 4.4, 0.15}, true);
        });
    }
    return module("hinge", "0000008", 0, "Sarokpánt", "Ecklager", [this] {
        return sided({"Sarokpánt", "Ecklager", "Ugaona šarka", "Balama colţ"},
                     {232, "EL", 4, 3.9, 0.14}, true);
    });
}

// The cover depends on the hinge only, never on the material. So LM, wood and standard sets with
// the same hinge share one module string. This is allowed because add rejects repeats only within
// a single set. coverK is the only cover with an empty code and a non-zero number. The other two
// covers also pass true as coloured's last argument.
std::string Master::cover(int hinge) {
    if (hinge == 1) {
        return module("coverK", "", 23, "Pántfedő Ka-Line", "Bandabdeckung Ka-Line", [this] {
            return coloured({"Pántfedő Ka-Line", "Bandabdeckung Ka-Line", "Poklopac šarke Ka-Line",
                             "Capac balama Ka-Line"},
                            {242, "AK", 14, 2.2, 0.03});
        });
    }
    if (hinge == 2) {
        return module("coverR", "7000005", 0, "Rejtett pánt takaró", "Abdeckung verdeckt", [this] {
            return coloured({"Rejtett pánt takaró", "Abdeckung verdeckt", "Poklopac skrivene šarke",
                             "Capac balama ascunsă"},
                            {252, "AV", 15, 1.9, 0.02}, true);
        });
    }
    return module("cover", "0200003", 0, "Pántfedő szett", "Bandabdeckung Set", [this] {
        return coloured(
            {"Pántfedő szett", "Bandabdeckung Set", "Set poklopaca šarke", "Set capace balama"},
            {233, "AB", 4, 1.6, 0.03}, true);
    });
}

// byHeight holds four bands with quantities 2 to 5 and is copied by value into the Oxal and
// standard row builders. The Oxal test ignores material 1, so an Oxal wood set gets keeperWood.
// Because oxal is checked first, an Oxal LM set gets keeperOx, not keeperLM.
std::string Master::keepers(int material, bool oxal) {
    const std::vector<std::pair<Band, int>> byHeight = {
        {{250, 800}, 2}, {{801, 1400}, 3}, {{1401, 2000}, 4}, {{2001, 3000}, 5}};
    if (oxal && material != 1) {
        return module("keeperOx", "", 26, "Oxal zárólemezek", "Oxal-Schließstücke",
                      [this, byHeight] { return converterRows(kOxalKeeper, byHeight); });
    }
    // LM uses its own three bands, ending with 1401–3000 at quantity 4 instead of the separate
    // 2001–3000 band. A value of 2500 therefore gives 4 here, while the shared table gives 5.
    if (material == 2) {
        return module("keeperLM", "", 26, "LM zárólemezek", "Alu-Schließstücke", [this] {
            std::vector<ModRow> rows;
            for (const auto& [band, qty] : std::vector<std::pair<Band, int>>{
                     {{250, 800}, 2}, {{801, 1400}, 3}, {{1401, 3000}, 4}}) {
                ModRow r;
                // part is called once per band with identical arguments. Each row stores the
                // returned string in bsnr, next to its band limits and quantity.
                r.bsnr =
                    part({"LM zárólemez", "Alu-Schließstück", "Alu prihvatnik", "Opritor aluminiu"},
                         {313, "LZL", 17, 2.9, 0.05, 1, 25});
                r.min = band.min;
                r.max = band.max;
                r.menny = qty;
                rows.push_back(r);
            }
            return rows;
        });
    }
    // Wood builds its rows by hand: for opening side 1 and then side 2, four banded rows plus one
    // tilt row. That is ten rows in all, each carrying its side in nyit.
    if (material == 1) {
        return module("keeperWood", "", 26, "Zárólemezek fa", "Schließstücke Holz", [this] {
            std::vector<ModRow> rows;
            for (int side : {1, 2}) {
                for (const auto& [band, qty] : std::vector<std::pair<Band, int>>{
                         {{250, 800}, 2}, {{801, 1400}, 3}, {{1401, 2000}, 4}, {{2001, 3000}, 5}}) {
                    ModRow r;
                    // The side-specific name is the base Names joined with kOpening[side], so
                    // kOpening needs entries at indices 1 and 2.
                    r.bsnr = part(Names{"Zárólemez fa", "Schließstück Holz", "Prihvatnik drvo",
                                        "Opritor lemn"} +
                                      kOpening[side],
                                  {263, "HZL", 16, 1.7, 0.04, 1, 50});
                    r.min = band.min;
                    r.max = band.max;
                    r.nyit = side;
                    r.menny = qty;
                    rows.push_back(r);
                }
                // The tilt row sets only bsnr and nyit. Its min, max and menny keep whatever
                // defaults ModRow has, unlike the four banded rows before it.
                ModRow tilt;
                tilt.bsnr = part(Names{"Bukó zárólemez fa", "Kippschließstück Holz",
                                       "Nagibni prihvatnik drvo", "Opritor rabatare lemn"} +
                                     kOpening[side],
                                 {263, "HZL", 16, 2.2, 0.05, 1, 50});
                tilt.nyit = side;
                rows.push_back(tilt);
            }
            return rows;
        });
    }
    // The standard keeper is the only branch that uses kMushroom. It shares the four-band table
    // with the Oxal branch; only the converter table differs.
    return module("keeper", "", 26, "Zárólemezek", "Schließstücke",
                  [this, byHeight] { return converterRows(kMushroom, byHeight); });
}

// compose passes true only for Window and Af types with security 2 or higher. Tilt, Turn and Slant
// always pass false.
std::string Master::handle(bool lockable) {
    if (lockable) {
        return module("handleLock", "", 28, "Zárható ablakkilincs", "Abschließbarer Griff", [this] {
            return coloured({"Zárható ablakkilincs", "Abschließbarer Fenstergriff",
                             "Ručka prozora sa ključem", "Mâner fereastră cu cheie"},
                            {602, "FGS", 60, 14.8, 0.21});
        });
    }
    return module("handle", "", 28, "Ablakkilincs", "Fenstergriff", [this] {
        return coloured({"Ablakkilincs", "Fenstergriff", "Ručka prozora", "Mâner fereastră"},
                        {601, "FG", 60, 5.4, 0.18});
    });
}

// ---------------------------------------------------------------- sets

void Master::add(const std::string& modul, int kind, int darab, int getriebe) {
    // insert's second member is false when this set already holds the same module string. Throwing
    // before push_back keeps the duplicate out of sets. For example, adding keepers(0, false)
    // twice while currentGarkod_ is 1205 throws "set 1205 holds module … twice". Because
    // setModules_ is keyed by set, the same module may appear in any number of different sets.
    if (!setModules_[currentGarkod_].insert(modul).second) {
        throw std::logic_error("set " + std::to_string(currentGarkod_) + " holds module " + modul +
                               " twice");
    }
    // The row takes currentGarkod_ as it is at the moment of the call. So compose must assign it
    // before its first add, and every helper lambda relies on that assignment implicitly.
    sets.push_back({currentGarkod_, modul, kind, darab, getriebe});
}

void Master::buildSets() {
    // Three nested loops build every set: for each type, each material from materialsOf, and each
    // hinge from hingesOf, one compose call. sets therefore fills type by type, then material by
    // material, then hinge by hinge. A type with two materials and three hinges yields six sets.
    for (const TypeDef& t : types) {
        for (int m : materialsOf(t.code)) {
            for (int h : hingesOf(t.code)) {
                compose(t, h, m);
            }
        }
    }
}

void Master::compose(const TypeDef& t, int h, int m) {
    // The set code packs the type code, hinge and material in decimal. For example, code 5, hinge
    // 2 and material 1 give 5 + 200 + 1000 = 1205. Codes stay distinct only while t.code stays
    // below 100 and h below 10.
    currentGarkod_ = t.code + 100 * h + 1000 * m;
    // Everything below that tests `material` sees 0 for threshold types. schemeExtras and the Lift
    // table read m directly, so they see the scheme.
    const bool threshold = isThresholdType(t.code);
    // leaves is the darab that most per-leaf modules receive, so a twin type doubles those counts.
    // Modules added without it, such as comfort's, do not scale with twin.
    const int leaves = t.twin ? 2 : 1;
    const int material = threshold ? 0 : m; // a threshold type's "material" is its scheme

    // The gear of the active leaf with the rod-lock options: Getriebe 7 = "Rúdzár 3" not chosen, 11
    // = chosen, 13 = "Rúdzár 15mm" not chosen, 14 = chosen.
    auto gearAndRods = [&](int kind) {
        // Material 2 adds only the LM gear, with no option code. So LM sets carry none of the 7,
        // 11, 13 or 14 rod-lock alternatives.
        if (material == 2) {
            add(gear(2), kind, 1);
            return;
        }
        // The standard gear (option 7) and gear3 (option 11) are added side by side. Only the
        // rod-lock choice tells which one applies to a given set.
        add(gear(material), kind, 1, 7);
        add(module("gear3", "", 21, "Hajtómű, Rúdzár 3", "Getriebe, Stange 3",
                   [this] {
                       return graded(kHeight,
                                     {"Hajtómű rúdzár 3", "Getriebe Stange 3", "Kremon šipka 3",
                                      "Cremon tijă 3"},
                                     {211, "GR", 1, 11.4, 0.4}, 1.9);
                   }),
            kind, 1, 11);
        // The 15 mm rod modules exist only for material 0. rod15 takes the caller's kind, but rod7
        // is always added with kind 0.
        if (material == 0) {
            add(module("rod15", "", 21, "Rúdzár 15 mm kiegészítő", "Stange 15 mm Zusatz",
                       [this] {
                           const std::string p =
                               part({"Rúdzár 15 mm toldat", "Stange 15 mm Verlängerung",
                                     "Šipka 15 mm produžetak", "Tijă 15 mm prelungire"},
                                    {212, "RZ", 1, 3.6, 0.12});
                           // The rows split at 1200: 250–1200 gives 1 and 1201–3000 gives 2. For
                           // example, 1500 falls in the second row and gives 2. Both rows hold the
                           // same part string p.
                           return std::vector<ModRow>{{p, 250, 1200, 0, 0, 1, {}},
                                                      {p, 1201, 3000, 0, 0, 2, {}}};
                       }),
                kind, 1, 14);
            add(module("rod7", "", 21, "Rúdzár 7 mm csap", "Stange 7 mm Zapfen",
                       [this] {
                           return single({"Rúdzár 7 mm csap", "Stange 7 mm Zapfen",
                                          "Šipka 7 mm čep", "Tijă 7 mm bolţ"},
                                         {212, "RZ", 1, 0.8, 0.02, 1, 100}, 2);
                       }),
                0, 1, 13);
        }
    };
    // The corner drive is chosen by precedence: LM first, then the type's Oxal flag, then the
    // standard drive. All three use kind 0 and darab leaves, so a twin set counts two.
    auto corner = [&] {
        if (material == 2) {
            add(module("cornerLM", "", 24, "LM sarokátfordító", "Alu-Eckumlenkung",
                       [this] {
                           return single({"LM sarokátfordító", "Alu-Eckumlenkung",
                                          "Alu ugaoni prenosnik", "Colţar aluminiu"},
                                         {316, "LEU", 17, 6.2, 0.14});
                       }),
                0, leaves);
            return;
        }
        // Being static, rail outlives every call of compose. The row builder can take its address
        // without capturing it, because static locals are usable in a lambda as they are.
        static const Names rail{"Sarokátfordító TS15", "Eckumlenkung TS15", "Ugaoni prenosnik TS15",
                                "Colţar TS15"};
        if (t.oxal) {
            add(module("cornerOx", "", 35, "Oxal sarokátfordító", "Oxal-Eckumlenkung",
                       [this] {
                           return single({"Oxal sarokátfordító", "Oxal-Eckumlenkung",
                                          "Oxal ugaoni prenosnik", "Colţar Oxal"},
                                         {354, "OXE", 44, 4.6, 0.12}, 2);
                       }),
                0, leaves);
            return;
        }
        add(module("corner", "", 24, "Sarokátfordító", "Eckumlenkung",
                   [this] {
                       return single(
                           {"Sarokátfordító", "Eckumlenkung", "Ugaoni prenosnik", "Colţar"},
                           {243, "EU", 7, 3.4, 0.1}, 2, &rail);
                   }),
            0, leaves);
    };
    // Adds up to two modules, one per requested direction. For LM, the early return keeps the
    // generic midV and midH modules out. LM modules carry codes and use different bands.
    auto middleLocks = [&](bool vertical, bool horizontal) {
        if (material == 2) {
            if (vertical) {
                add(module("midLMV", "8800020", 0, "LM középzár függőleges",
                           "Alu-Mittelverschl. senkr.",
                           [this] {
                               const std::string p =
                                   part({"LM középzár", "Alu-Mittelverschluss", "Alu srednja brava",
                                         "Închizător median alu"},
                                        {317, "LMV", 17, 7.4, 0.18});
                               // The first row covers 250–800 and holds "-" instead of a part.
                               // Above that, 801–1600 gives 1 and 1601–3000 gives 2. For example,
                               // 1200 gives 1 LM middle lock.
                               return std::vector<ModRow>{{"-", 250, 800, 0, 0, 1, "-"},
                                                          {p, 801, 1600, 0, 0, 1, {}},
                                                          {p, 1601, 3000, 0, 0, 2, {}}};
                           }),
                    2, leaves);
            }
            if (horizontal) {
                add(module("midLMH", "8800018", 0, "LM középzár vízszintes",
                           "Alu-Mittelverschl. waagr.",
                           [this] {
                               const std::string p = part(
                                   {"LM középzár vízszintes", "Alu-Mittelverschluss waagr.",
                                    "Alu srednja brava vodoravna", "Închizător median alu oriz."},
                                   {317, "LMV", 17, 7.9, 0.19});
                               // The horizontal LM rows start at 200 and stop at 2000. Beyond
                               // that, no row covers the value, whereas the generic midH reaches
                               // 3300.
                               return std::vector<ModRow>{{"-", 200, 800, 0, 0, 1, "-"},
                                                          {p, 801, 1400, 0, 0, 1, {}},
                                                          {p, 1401, 2000, 0, 0, 2, {}}};
                           }),
                    1, leaves);
            }
            return;
        }
        if (vertical) {
            add(module("midV", "", 25, "Középzár függőleges", "Mittelverschluss senkrecht",
                       [this] {
                           const std::string p = part({"Középzár", "Mittelverschluss",
                                                       "Srednja brava", "Închizător median"},
                                                      {244, "MV", 6, 4.2, 0.16});
                           const std::string ts =
                               part({"Középzár TS15", "Mittelverschluss TS15", "Srednja brava TS15",
                                     "Închizător median TS15"},
                                    {245, "MVT", 6, 4.8, 0.17});
                           // Four bands: 250–800 has no part, 801–1400 gives 1, 1401–2000 gives 2
                           // and 2001–3000 gives 3. Every part row carries the TS15 variant ts in
                           // its last field. For example, 1800 gives 2.
                           return std::vector<ModRow>{{"-", 250, 800, 0, 0, 1, "-"},
                                                      {p, 801, 1400, 0, 0, 1, ts},
                                                      {p, 1401, 2000, 0, 0, 2, ts},
                                                      {p, 2001, 3000, 0, 0, 3, ts}};
                       }),
                2, leaves);
        }
        if (horizontal) {
            add(module("midH", "", 25, "Középzár vízszintes", "Mittelverschluss waagrecht",
                       [this] {
                           const std::string p =
                               part({"Középzár vízszintes", "Mittelverschluss waagrecht",
                                     "Srednja brava vodoravna", "Închizător median orizontal"},
                                    {246, "MH", 6, 4.5, 0.17});
                           // The rail string takes the place that "-" holds in the first vertical
                           // row, as the existing comment explains.
                           const std::string rail =
                               part({"Futósín toldat 15 mm", "Laufschiene Verlängerung 15 mm",
                                     "Produžetak šine 15 mm", "Prelungire şină 15 mm"},
                                    {247, "FT", 6, 1.9, 0.08});
                           // with the 15 mm running rail even a narrow leaf gets the extension
                           return std::vector<ModRow>{{"-", 200, 800, 0, 0, 1, rail},
                                                      {p, 801, 1400, 0, 0, 1, {}},
                                                      {p, 1401, 2000, 0, 0, 2, {}},
                                                      {p, 2001, 3300, 0, 0, 3, {}}};
                       }),
                1, leaves);
        }
    };
    // Only the Window and Af families call this helper. Every material gets keepers with kind 2
    // and darab leaves. The three extra keeper modules follow only for material 0 without Oxal.
    auto plasticKeepers = [&](bool tilt) {
        add(keepers(material, t.oxal), 2, leaves);
        if (material != 0 || t.oxal) {
            return;
        }
        // Every caller passes true, so plain non-Oxal window sets always get keeperTilt. Tilt sets
        // add the same key directly instead.
        if (tilt) {
            add(module("keeperTilt", "", 26, "Bukó zárólemez", "Kippschließstück",
                       [this] {
                           return converterRows(kTiltKeeper, {{{0, kAny}, 1}});
                       }),
                0, leaves);
        }
        add(module("keeperMid", "", 26, "Középzár zárólemez", "Mittelverschl.-Schließstück",
                   [this] {
                       // The first band, 250–800, carries quantity 0. 801–1400 gives 1 and
                       // 1401–3000 gives 2, so a value of 1000 gives one middle-lock keeper.
                       return converterRows(kMidKeeper,
                                            {{{250, 800}, 0}, {{801, 1400}, 1}, {{1401, 3000}, 2}});
                   }),
            2, leaves);
        add(module("keeperBearing", "", 26, "Ollócsapágy zárólemez", "Scherenlager-Schließstück",
                   [this] {
                       return converterRows(kBearingKeeper, {{{0, kAny}, 1}});
                   }),
            0, leaves);
    };
    // The corner hinge and its cover are always added, per leaf. The bearing is skipped for hinge
    // 2 even when requested. The shim is added only for hinge 0 with material 0. Every caller
    // passes true.
    auto hingeSide = [&](bool withBearing) {
        add(cornerHinge(h, material), 0, leaves);
        add(cover(h), 0, leaves);
        if (withBearing && h < 2) {
            add(bearing(material), 0, leaves);
        }
        if (h == 0 && material == 0) {
            add(module("shim", "", 26, "Sarokpánt alátét", "Ecklager-Unterlage",
                       [this] {
                           return converterRows(kShim, {{{0, kAny}, 1}});
                       }),
                0, leaves);
        }
    };
    // Skipped entirely for LM. The two modules are added with kind 0 and no darab, so unlike the
    // per-leaf modules their count does not follow leaves.
    auto comfort = [&] {
        if (material == 2) {
            return;
        }
        add(module("misop", "", 27, "Hibásműködés-gátló", "Fehlbedienungssperre",
                   [this] {
                       auto rows =
                           single({"Hibásműködés-gátló", "Fehlbedienungssperre",
                                   "Blokator pogrešnog rukovanja", "Blocator manevră greşită"},
                                  {271, "FB", 8, 2.9, 0.06});
                       // The converter rows are appended after the part rows from single, so a
                       // single module carries both the device and its plate.
                       for (auto& r : converterRows(kMisopPlate, {{{0, kAny}, 1}})) {
                           rows.push_back(r);
                       }
                       return rows;
                   }),
            0);
        add(module("lifter", "", 27, "Szárnyemelő", "Flügelheber",
                   [this] {
                       auto rows = single(
                           {"Szárnyemelő", "Flügelheber", "Podizač krila", "Ridicător canat"},
                           {272, "FH", 8, 2.1, 0.05});
                       for (auto& r : converterRows(kLifterPlate, {{{0, kAny}, 1}})) {
                           rows.push_back(r);
                       }
                       return rows;
                   }),
            0);
    };
    // The same screw module is added to every family's set, as the last add in each case.
    auto screws = [&] {
        add(module("screws", "", 27, "Csavarkészlet", "Schraubenset",
                   [this] {
                       return single({"Csavar 4,1x35 horganyzott", "Schraube 4,1x35 verzinkt",
                                      "Vijak 4,1x35 pocinkovan", "Şurub 4,1x35 zincat"},
                                     {901, "SCR", 90, 0.04, 0.004, 1, 500}, 24);
                   }),
            0, leaves);
    };
    // Only twin types get these modules. The gear and both bolts take no leaves count. The upper
    // and lower bolts use kinds 14 and 15.
    auto passiveLeaf = [&] {
        if (!t.twin) {
            return;
        }
        add(module("gearStulp", "", 21, "Stulp hajtómű", "Stulpgetriebe",
                   [this] {
                       return graded(kHeight,
                                     {"Stulp hajtómű", "Stulpgetriebe", "Kremon pasivnog krila",
                                      "Cremon canat pasiv"},
                                     {213, "GS", 1, 12.6, 0.45}, 2.0);
                   }),
            2);
        add(module("vrVso", "", 36, "Stulp felső retesz", "Stulp-Riegel oben",
                   [this] {
                       const Names n{"Stulp felső retesz", "Stulp-Riegel oben",
                                     "Gornja reza pasivnog krila", "Zăvor sus canat pasiv"};
                       // The two rows split at 500: 1–500 takes the part named with "300" and
                       // 501–1000 the one named with "800". The fourth value also differs, 3.1
                       // against 3.9.
                       return std::vector<ModRow>{
                           {part(n + "300", {214, "VR", 1, 3.1, 0.08}), 1, 500, 0, 0, 1, {}},
                           {part(n + "800", {214, "VR", 1, 3.9, 0.1}), 501, 1000, 0, 0, 1, {}}};
                   }),
            14);
        add(module("vrVsu", "", 36, "Stulp alsó retesz", "Stulp-Riegel unten",
                   [this] {
                       const Names n{"Stulp alsó retesz", "Stulp-Riegel unten",
                                     "Donja reza pasivnog krila", "Zăvor jos canat pasiv"};
                       return std::vector<ModRow>{
                           {part(n + "300", {214, "VR", 1, 3.0, 0.08}), 1, 500, 0, 0, 1, {}},
                           {part(n + "800", {214, "VR", 1, 3.7, 0.1}), 501, 1000, 0, 0, 1, {}}};
                   }),
            15);
        if (material == 0) {
            // The Stulp keeper exists only for material 0. Its three bands, 250–1200, 1201–2000
            // and 2001–3000, give 1, 2 and 3.
            add(module("keeperStulp", "", 26, "Stulp zárólemez", "Stulp-Schließstück",
                       [this] {
                           return converterRows(
                               kStulpKeeper,
                               {{{250, 1200}, 1}, {{1201, 2000}, 2}, {{2001, 3000}, 3}});
                       }),
                2);
        }
    };
    // the sill of the threshold doors, by hinge item: standard, barrier-free, C315
    auto sillOnly = [&] {
        // The four name tables are indexed by hinge, so threshold sets that call this need h
        // between 0 and 2. Because they are static, the row builder can use them without capturing
        // them. Only hh, a copy of h, is captured.
        static const char* hu[3] = {"Küszöb standard", "Küszöb akadálymentes", "Küszöb C315"};
        static const char* de[3] = {"Schwelle Standard", "Schwelle barrierefrei", "Schwelle C315"};
        static const char* sr[3] = {"Prag standard", "Prag bez barijera", "Prag C315"};
        static const char* ro[3] = {"Prag standard", "Prag fără barieră", "Prag C315"};
        // The key carries the hinge digit, so "sill0", "sill1" and "sill2" are distinct modules
        // across sets.
        add(module("sill" + std::to_string(h), "", 33, hu[h], de[h],
                   [this, hh = h] {
                       // Both the family number and the fourth value grow with the hinge. For
                       // example, h 2 gives 341 + 2 = 343 and 24 + 12 = 36.
                       return graded(kDoorWidth, {hu[hh], de[hh], sr[hh], ro[hh]},
                                     {341 + hh, "KS", 24, 24.0 + 6 * hh, 1.2}, 5.5);
                   }),
            1);
    };
    // Only Terrace calls this full version. Door code 60 calls sillOnly and adds rabRail by
    // itself, so the keeperSill module never lands in a Door set.
    auto sill = [&] {
        sillOnly();
        add(module("rabRail", "", 33, "Zárósín RAB szerint", "Schließleiste nach RAB",
                   [this] {
                       return graded(
                           kRab, {"Zárósín", "Schließleiste", "Zaporna letva", "Şină închidere"},
                           {1240, "ZS", 24, 6.5, 0.4}, 3.1);
                   }),
            3);
        add(module("keeperSill", "", 26, "Küszöb zárólemez", "Schwellen-Schließstück",
                   [this] {
                       return converterRows(kSillKeeper, {{{0, kAny}, 1}});
                   }),
            0, leaves);
    };
    auto schemeExtras = [&] {
        // C scheme with a transom, D scheme with a side light
        if (m == 1) {
            add(module("transom", "", 33, "Felülvilágító nyitó", "Oberlichtöffner",
                       [this] {
                           return graded(kWidth,
                                         {"Felülvilágító nyitó", "Oberlichtöffner",
                                          "Otvarač nadsvetla", "Deschizător supralumină"},
                                         {1250, "OL", 8, 21.0, 0.8}, 2.4);
                       }),
                1);
        } else if (m == 2) {
            add(module("sideJoin", "", 33, "Oldalfény csatlakozó", "Seitenteilverbinder",
                       [this] {
                           return graded(kDoorHeight,
                                         {"Oldalfény csatlakozó", "Seitenteilverbinder",
                                          "Spojnica bočnog polja", "Conector parte laterală"},
                                         {1251, "SV", 8, 7.5, 0.3}, 1.1);
                       }),
                2);
        }
    };
    // Door code 68 skips this helper in favour of the panic bar. Every other caller adds it with
    // darab leaves.
    auto doorHandle = [&] {
        add(module("handleDoor", "", 32, "Ajtókilincs garnitúra", "Türdrückergarnitur",
                   [this] {
                       return coloured({"Ajtókilincs garnitúra", "Türdrückergarnitur",
                                        "Garnitura kvake", "Garnitură mâner uşă"},
                                       {603, "TD", 60, 24.0, 0.9});
                   }),
            0, leaves);
    };

    switch (t.fam) {
    case Fam::Window:
    case Fam::Af:
        // Oxal sets other than LM get gearOx with option 7 and no rod-lock alternatives. An Oxal
        // LM set goes to gearAndRods, which for material 2 again adds only gear(2).
        if (t.oxal && material != 2) {
            add(module("gearOx", "", 35, "Oxal hajtómű", "Oxal-Getriebe",
                       [this] {
                           return graded(
                               kHeight,
                               {"Oxal hajtómű", "Oxal-Getriebe", "Oxal kremon", "Cremon Oxal"},
                               {351, "OXG", 44, 10.6, 0.38}, 1.8);
                       }),
                2, 1, 7);
        } else {
            gearAndRods(2);
        }
        corner();
        // The stay is added with kind 1 and no darab. It takes the type's Oxal flag, so stay's
        // precedence applies: Oxal over LM over hinge.
        add(stay(h, material, t.oxal), 1);
        // The Window and Af sequence is fixed: gear, corner, stay, hinge side, both middle locks,
        // keepers, comfort and passive leaf. Only the order of rows in sets follows this sequence.
        hingeSide(true);
        middleLocks(true, true);
        plasticKeepers(true);
        comfort();
        passiveLeaf();
        // The upper ZOL closing is added for hinge 2, except for LM. Its three bands, 1–400,
        // 401–1000 and 1001–2500, take parts named 230, 800 and 2000. It uses kind 11.
        if (h == 2 && material != 2) {
            add(module(
                    "vsoZol", "", 36, "Felső zárás ZOL", "Verschluss oben ZOL",
                    [this] {
                        const Names n{"Felső zárás ZOL", "Verschluss oben ZOL",
                                      "Gornje zaključavanje ZOL", "Închidere sus ZOL"};
                        return std::vector<ModRow>{
                            {part(n + "230", {215, "VZ", 15, 4.4, 0.1}), 1, 400, 0, 0, 1, {}},
                            {part(n + "800", {215, "VZ", 15, 5.2, 0.12}), 401, 1000, 0, 0, 1, {}},
                            {part(n + "2000", {215, "VZ", 15, 6.8, 0.15}),
                             1001,
                             2500,
                             0,
                             0,
                             1,
                             {}}};
                    }),
                11);
        }
        // Only the Af family adds these. afTop comes first with kind 7, then either afStulp (twin,
        // kind 9) or afVV (single leaf, kind 8).
        if (t.fam == Fam::Af) {
            add(module("afTop", "", 36, "AF felső zárás", "AF Verschluss oben",
                       [this] {
                           const Names n{"AF felső zárás", "AF Verschluss oben",
                                         "AF gornje zaključavanje", "AF închidere sus"};
                           // The first row spans 0 to kAny, so the closing pin applies at any
                           // size. The two banded rows stop at 900.
                           return std::vector<ModRow>{
                               {part({"AF zárócsap", "AF Schließzapfen", "AF zaporni čep",
                                      "AF bolţ închidere"},
                                     {216, "AF", 1, 0.9, 0.01}),
                                0,
                                kAny,
                                0,
                                0,
                                1,
                                {}},
                               {part(n + "230", {216, "AF", 1, 4.1, 0.1}), 1, 400, 0, 0, 1, {}},
                               {part(n + "600", {216, "AF", 1, 5.0, 0.12}), 401, 900, 0, 0, 1, {}}};
                       }),
                7);
            if (t.twin) {
                add(module("afStulp", "", 36, "AF alsó zárás Stulp", "AF Verschl. unten Stulp",
                           [this] {
                               const Names n{"AF alsó zárás Stulp", "AF Verschluss unten Stulp",
                                             "AF donje zaklj. pasivno", "AF închidere jos pasiv"};
                               std::vector<ModRow> rows;
                               const int values[4] = {200, 300, 600, 800};
                               const Band b[4] = {{1, 250}, {251, 450}, {451, 700}, {701, 900}};
                               // Each pass pairs values[i] with band b[i]. For example, i = 2
                               // names the part "…600", covers 451–700 and gives 3.8 + 1.2 = 5.0
                               // as the fourth value.
                               for (int i = 0; i < 4; ++i) {
                                   rows.push_back({part(n + std::to_string(values[i]),
                                                        {217, "AFS", 1, 3.8 + 0.6 * i, 0.1}),
                                                   b[i].min,
                                                   b[i].max,
                                                   0,
                                                   0,
                                                   1,
                                                   {}});
                               }
                               return rows;
                           }),
                    9);
            } else {
                add(module("afVV", "", 36, "AF alsó zárás V-V", "AF Verschluss unten V-V",
                           [this] {
                               const Names n{"AF alsó zárás V-V", "AF Verschluss unten V-V",
                                             "AF donje zaklj. V-V", "AF închidere jos V-V"};
                               std::vector<ModRow> rows;
                               const int values[4] = {100, 200, 600, 800};
                               const Band b[4] = {{1, 150}, {151, 400}, {401, 700}, {701, 900}};
                               // Same pattern with different numbers. For example, i = 1 names
                               // "…200", covers 151–400 and gives 3.6 + 0.5 = 4.1.
                               for (int i = 0; i < 4; ++i) {
                                   rows.push_back({part(n + std::to_string(values[i]),
                                                        {218, "AFV", 1, 3.6 + 0.5 * i, 0.1}),
                                                   b[i].min,
                                                   b[i].max,
                                                   0,
                                                   0,
                                                   1,
                                                   {}});
                               }
                               return rows;
                           }),
                    8);
            }
        }
        // Any security level above 0 adds three modules. The pins and the security keepers use the
        // same bands: 250–1000, 1001–1800 and 1801–3000, giving 4, 6 and 8. The extra locking
        // point carries option 10.
        if (t.security > 0) {
            add(module("rcPin", "", 37, "Biztonsági gombacsap", "Sicherheits-Pilzzapfen",
                       [this] {
                           const std::string p =
                               part({"Biztonsági gombacsap", "Sicherheits-Pilzzapfen",
                                     "Sigurnosni pečurkasti čep", "Bolţ ciupercă siguranţă"},
                                    {811, "SP", 81, 1.8, 0.02, 1, 100});
                           return std::vector<ModRow>{{p, 250, 1000, 0, 0, 4, {}},
                                                      {p, 1001, 1800, 0, 0, 6, {}},
                                                      {p, 1801, 3000, 0, 0, 8, {}}};
                       }),
                2, leaves);
            add(module("rcKeeper", "", 37, "Biztonsági zárólemezek", "Sicherheits-Schließstücke",
                       [this] {
                           return converterRows(
                               kSecurityKeeper,
                               {{{250, 1000}, 4}, {{1001, 1800}, 6}, {{1801, 3000}, 8}});
                       }),
                2, leaves);
            add(module("rcExtra", "", 37, "Kiegészítő zárópont", "Zusatzverriegelungspunkt",
                       [this] {
                           return single({"Kiegészítő zárópont", "Zusatzverriegelungspunkt",
                                          "Dodatna tačka zaključavanja",
                                          "Punct închidere suplimentar"},
                                         {812, "ZV", 81, 5.9, 0.09});
                       }),
                0, leaves, 10);
        }
        // Level 1 gets the security pins but still a plain handle. Only level 2 and above switch
        // to the lockable one.
        add(handle(t.security >= 2), 0);
        screws();
        break;

    // Tilt uses a fixed darab of 2 for stay, hinge, cover and keeperTilt, whatever the twin flag.
    // Hinge and cover are added directly rather than through hingeSide, so no bearing or shim is
    // added.
    case Fam::Tilt:
        add(module("vsu", "", 36, "Alsó zárás bukó", "Kippverschluss unten",
                   [this] {
                       const Names n{"Bukó zárás", "Kippverschluss", "Nagibno zaključavanje",
                                     "Închidere rabatare"};
                       return std::vector<ModRow>{
                           {part(n + "230", {219, "KV", 18, 5.1, 0.12}), 1, 400, 0, 0, 1, {}},
                           {part(n + "800", {219, "KV", 18, 6.3, 0.15}), 401, 900, 0, 0, 1, {}}};
                   }),
            13);
        add(module("tiltStay", "", 22, "Bukóolló", "Kippschere",
                   [this] {
                       return graded(
                           kWidth,
                           {"Bukóolló", "Kippschere", "Nagibne makaze", "Foarfecă rabatare"},
                           {226, "KS", 18, 5.2, 0.3}, 0.9);
                   }),
            1, 2);
        add(cornerHinge(h, material), 0, 2);
        add(cover(h), 0, 2);
        middleLocks(false, true);
        // Plain material-0 sets get keeperTilt. Any other material, or an Oxal type, gets
        // keepers(material, oxal) with kind 1; for an Oxal type other than wood that is keeperOx.
        if (material == 0 && !t.oxal) {
            add(module("keeperTilt", "", 26, "Bukó zárólemez", "Kippschließstück",
                       [this] {
                           return converterRows(kTiltKeeper, {{{0, kAny}, 1}});
                       }),
                0, 2);
        } else {
            add(keepers(material, t.oxal), 1);
        }
        add(handle(false), 0);
        screws();
        break;

    // Turn uses gearWide with kind 12, darab 1 and option 1, graded on kHeightLow. There is no
    // stay, comfort or passive leaf.
    case Fam::Turn:
        add(module("gearWide", "", 21, "Hajtómű pótolóval", "Getriebe mit Verlängerung",
                   [this] {
                       return graded(kHeightLow,
                                     {"Hajtómű pótolóval", "Getriebe mit Verlängerung",
                                      "Kremon s produžetkom", "Cremon cu prelungire"},
                                     {220, "GP", 1, 9.6, 0.38}, 1.8);
                   }),
            12, 1, 1);
        corner();
        hingeSide(true);
        middleLocks(true, false);
        add(keepers(material, t.oxal), 2);
        add(handle(false), 0);
        screws();
        break;

    // The braces give oxalHinges its own scope inside the switch. Without them, the declaration
    // would be jumped over by the later case labels.
    case Fam::Balcony: {
        // The family is 218 + 10 = 228. Terrace adds the same "gearDoor" module; this never
        // clashes, because each set is composed separately.
        add(module("gearDoor", "", 21, "Erkélyajtó hajtómű", "Balkontürgetriebe",
                   [this] {
                       return graded(kDoorHeight,
                                     {"Erkélyajtó hajtómű", "Balkontürgetriebe",
                                      "Kremon balkonskih vrata", "Cremon uşă balcon"},
                                     {218 + 10, "GB", 1, 16.4, 0.7}, 2.6);
                   }),
            2, leaves);
        corner();
        add(stay(h, material, t.oxal), 1);
        hingeSide(true);
        middleLocks(true, true);
        add(keepers(material, t.oxal), 2, leaves);
        // hinge options: neither box, "Pánt 27/48", "Pánt 17/48" (the boxes exclude each other)
        const bool oxalHinges = t.oxal;
        // The Oxal flag switches the key, the names, the family (355 instead of 234) and the
        // number after the family (44 instead of 23). So Oxal and plain balcony hinges stay
        // separate modules.
        add(module(oxalHinges ? "balconyHingeOx" : "balconyHinge", "", 23,
                   oxalHinges ? "Oxal erkélyajtó pánt" : "Erkélyajtó pánt",
                   oxalHinges ? "Oxal Balkontürband" : "Balkontürband",
                   [this, oxalHinges] {
                       const Names n =
                           oxalHinges ? Names{"Oxal erkélyajtó pánt", "Oxal Balkontürband",
                                              "Oxal šarka balk. vrata", "Balama uşă balcon Oxal"}
                                      : Names{"Erkélyajtó pánt", "Balkontürband",
                                              "Šarka balkonskih vrata", "Balama uşă balcon"};
                       return sided(n,
                                    {oxalHinges ? 355 : 234, "BB", oxalHinges ? 44 : 23, 7.8, 0.25},
                                    false, false, 3);
                   }),
            0, leaves, 5);
        // The options tie each hinge row to the comment above: 5 for neither box, 9 for "Pánt
        // 27/48" and 6 for "Pánt 17/48".
        add(module("hinge2748", "", 23, "Pánt 27/48", "Band 27/48",
                   [this] {
                       return sided({"Pánt 27/48", "Band 27/48", "Šarka 27/48", "Balama 27/48"},
                                    {235, "B27", 23, 9.1, 0.28}, false, false, 3);
                   }),
            0, leaves, 9);
        add(module("hinge1748", "", 23, "Pánt 17/48", "Band 17/48",
                   [this] {
                       return sided({"Pánt 17/48", "Band 17/48", "Šarka 17/48", "Balama 17/48"},
                                    {236, "B17", 23, 8.7, 0.27}, false, false, 3);
                   }),
            0, leaves, 6);
        passiveLeaf();
        // Balcony does not call sill(), so it adds the sill keeper directly, once per leaf.
        add(module("keeperSill", "", 26, "Küszöb zárólemez", "Schwellen-Schließstück",
                   [this] {
                       return converterRows(kSillKeeper, {{{0, kAny}, 1}});
                   }),
            0, leaves);
        doorHandle();
        screws();
        break;
    }

    // Terrace reduces the hinge to zero versus non-zero for stay, door hinge and cover. Material
    // is forced to 0 for stay, bearing and keepers, and the type's Oxal flag is ignored
    // throughout.
    case Fam::Terrace:
        add(module("gearDoor", "", 21, "Erkélyajtó hajtómű", "Balkontürgetriebe",
                   [this] {
                       return graded(kDoorHeight,
                                     {"Erkélyajtó hajtómű", "Balkontürgetriebe",
                                      "Kremon balkonskih vrata", "Cremon uşă balcon"},
                                     {218 + 10, "GB", 1, 16.4, 0.7}, 2.6);
                   }),
            2, leaves);
        corner();
        // h == 0 gives stayN. Hinges 1 and 2 both give stayK, because stay sees hinge 1 with
        // material 0 and no Oxal.
        add(stay(h == 0 ? 0 : 1, 0, false), 1);
        add(h == 0
                ? module("doorHinge0", "7990012", 0, "Ajtó sarokpánt", "Tür-Ecklager",
                         [this] {
                             return sided({"Ajtó sarokpánt", "Tür-Ecklager", "Ugaona šarka vrata",
                                           "Balama colţ uşă"},
                                          {237, "TE", 23, 8.8, 0.3}, true);
                         })
                : module("doorHinge1", "7990013", 0, "Ajtó sarokpánt Ka-Line",
                         "Tür-Ecklager Ka-Line",
                         [this] {
                             return sided({"Ajtó sarokpánt Ka-Line", "Tür-Ecklager Ka-Line",
                                           "Ugaona šarka vrata Ka-Line", "Balama colţ uşă Ka-Line"},
                                          {238, "TK", 23, 10.2, 0.32}, true);
                         }),
            0, leaves);
        add(cover(h == 0 ? 0 : 1), 0, leaves);
        // The bearing is added unconditionally with material 0, so every Terrace set gets
        // "bearing" per leaf, hinge 2 included.
        add(bearing(0), 0, leaves);
        middleLocks(true, false);
        add(keepers(0, false), 2, leaves);
        passiveLeaf();
        // sill() uses the real h for its name table, unlike the stay and cover above. schemeExtras
        // then reads m.
        sill();
        schemeExtras();
        doorHandle();
        screws();
        break;

    // The lock defaults to the multipoint lock (family 2010, value 48). Codes 65, 68, 69 and 63
    // replace the names, key, family and value together. For example, code 68 gives doorLockPanic,
    // 2012 and 142, and graded's last argument becomes 142 × 0.06 = 8.52.
    case Fam::Door: {
        const char* lockHu = "Többpontos ajtózár";
        const char* lockDe = "Mehrfachverriegelung";
        Names lockNames{"Többpontos ajtózár", "Mehrfachverriegelung", "Višetačkasta brava",
                        "Broască multipunct"};
        std::string key = "doorLock";
        int family = 2010;
        double price = 48;
        if (t.code == 65) {
            lockHu = "Motoros ajtózár";
            lockDe = "Motorschloss";
            lockNames = {"Motoros ajtózár", "Motorschloss", "Motorna brava", "Broască motorizată"};
            key = "doorLockMotor";
            family = 2011;
            price = 310;
        } else if (t.code == 68) {
            lockHu = "Pánikzár";
            lockDe = "Panikschloss";
            lockNames = {"Pánikzár", "Panikschloss", "Panik brava", "Broască antipanică"};
            key = "doorLockPanic";
            family = 2012;
            price = 142;
        } else if (t.code == 69) {
            lockHu = "Tűzgátló ajtózár";
            lockDe = "Brandschutzschloss";
            lockNames = {"Tűzgátló ajtózár", "Brandschutzschloss", "Protivpožarna brava",
                         "Broască antifoc"};
            key = "doorLockFire";
            family = 2013;
            price = 96;
        } else if (t.code == 63) {
            lockHu = "Ajtózár, egypontos";
            lockDe = "Türschloss, einfach";
            lockNames = {"Ajtózár egypontos", "Türschloss einfach", "Brava jednotačkasta",
                         "Broască un punct"};
            key = "doorLockSimple";
            family = 2014;
            price = 19;
        }
        // The row builder captures copies of lockNames, family and price, so it does not depend on
        // the case's locals. lockHu and lockDe go to module directly.
        add(module(key, "", 32, lockHu, lockDe,
                   [this, lockNames, family, price] {
                       return graded(kDoorHeight, lockNames, {family, "TS", 20, price, 1.6},
                                     price * 0.06);
                   }),
            2, leaves);
        // Every Door set uses the Ka-Line door hinge, whatever h is. There is no bearing, cover or
        // shim.
        add(module("doorHinge1", "7990013", 0, "Ajtó sarokpánt Ka-Line", "Tür-Ecklager Ka-Line",
                   [this] {
                       return sided({"Ajtó sarokpánt Ka-Line", "Tür-Ecklager Ka-Line",
                                     "Ugaona šarka vrata Ka-Line", "Balama colţ uşă Ka-Line"},
                                    {238, "TK", 23, 10.2, 0.32}, true);
                   }),
            0, leaves);
        add(module("doorBand", "", 32, "Ajtópánt 3D", "Türband 3D",
                   [this] {
                       return coloured(
                           {"Ajtópánt 3D", "Türband 3D", "Šarka vrata 3D", "Balama uşă 3D"},
                           {2015, "TB", 23, 11.5, 0.55}, false, 3);
                   }),
            0, leaves);
        // The motor lock, code 65, is the only door without a cylinder.
        if (t.code != 65) {
            add(module("cylinder", "", 32, "Zárbetét", "Profilzylinder",
                       [this] {
                           return single({"Zárbetét 30/35", "Profilzylinder 30/35",
                                          "Cilindar 30/35", "Cilindru 30/35"},
                                         {631, "ZY", 63, 12.9, 0.32});
                       }),
                0);
        }
        // The panic door takes the panic bar, with kind 1 and darab leaves, in place of the door
        // handle.
        if (t.code == 68) {
            add(module("panicBar", "", 32, "Pánikrúd", "Panikstange",
                       [this] {
                           return graded(
                               kDoorWidth,
                               {"Pánikrúd", "Panikstange", "Panik šipka", "Bară antipanică"},
                               {2016, "PS", 20, 58, 2.4}, 6);
                       }),
                1, leaves);
        } else {
            doorHandle();
        }
        add(module("doorSill", "", 32, "Ajtóküszöb", "Türschwelle",
                   [this] {
                       return graded(kDoorWidth,
                                     {"Ajtóküszöb", "Türschwelle", "Prag vrata", "Prag uşă"},
                                     {2017, "TSW", 24, 21, 1.5}, 4.2);
                   }),
            1);
        // The door keeper bands start at 1500: 1500–2100 gives 3 and 2101–3000 gives 4.
        add(module("keeperDoor", "", 26, "Ajtó zárólemezek", "Tür-Schließbleche",
                   [this] {
                       return converterRows(kDoorKeeper, {{{1500, 2100}, 3}, {{2101, 3000}, 4}});
                   }),
            2, leaves);
        add(module("rabRail", "", 33, "Zárósín RAB szerint", "Schließleiste nach RAB",
                   [this] {
                       return graded(
                           kRab, {"Zárósín", "Schließleiste", "Zaporna letva", "Şină închidere"},
                           {1240, "ZS", 24, 6.5, 0.4}, 3.1);
                   }),
            3);
        // Twin doors get one bolt for the passive leaf, with kind 2 and no leaves count.
        if (t.twin) {
            add(module("doorBolt", "", 32, "Reteszzár passzív szárny", "Treibriegel Standflügel",
                       [this] {
                           return graded(kDoorHeight, {"Reteszzár", "Treibriegel", "Reza", "Zăvor"},
                                         {2018, "TR", 20, 22, 0.9}, 1.8);
                       }),
                2);
        }
        // Only code 60 adds the threshold sill and the scheme extras. They use h and m as compose
        // received them.
        if (t.code == 60) {
            sillOnly();
            schemeExtras();
        }
        screws();
        break;
    }

    case Fam::Lift: {
        static const int sashesOf[5] = {1, 2, 2, 3, 4}; // schemes A, C, D, E, L
        // m indexes a five-entry table, so lift sets need m between 0 and 4. For example, scheme E
        // (m 3) gives 3 sashes, so 3 gears and 6 carriages.
        const int sashes = sashesOf[m];
        add(module("liftGear", "", 30, "HS hajtómű", "HS-Getriebe",
                   [this] {
                       return graded(kLiftHeight,
                                     {"HS hajtómű", "HS-Getriebe", "HS kremon", "Cremon HS"},
                                     {3010, "HSG", 38, 62, 2.2}, 9);
                   }),
            2, sashes);
        static const Names rail{"HS futókocsi TS15", "HS-Laufwagen TS15", "HS kolica TS15",
                                "Cărucior HS TS15"};
        add(module("liftCarriage", "", 30, "HS futókocsi", "HS-Laufwagen",
                   [this] {
                       return graded(kLiftWidth,
                                     {"HS futókocsi", "HS-Laufwagen", "HS kolica", "Cărucior HS"},
                                     {3020, "HSL", 38, 38, 1.1}, 14, false, &rail);
                   }),
            1, 2 * sashes);
        // threshold rail by hinge item: type 3 offers 78, 92 and 300, the others 68, 78 and 300
        static const int sillKinds[2][3] = {{68, 78, 300}, {78, 92, 300}};
        // Type 3 reads the second row. For example, type 3 with h 1 gets 92, while any other type
        // with h 1 gets 78. h must be between 0 and 2.
        const int sillKind = sillKinds[t.code == 3 ? 1 : 0][h];
        const std::string sk = std::to_string(sillKind);
        // The key carries the sill number, such as "liftSill92", so the three sill variants stay
        // separate modules.
        add(module("liftSill" + sk, "", 30, ("HS küszöbsín " + sk).c_str(),
                   ("HS-Schwellenschiene " + sk).c_str(),
                   [this, sk, sillKind, h, &t] {
                       // The family shifts by h and by 3 for type 3. For example, type 3 with h 1
                       // gives 3034, and the fourth value is 34 + 92 / 10.0 = 43.2.
                       return graded(
                           kRab,
                           Names{"HS küszöbsín", "HS-Schwellenschiene", "HS šina praga",
                                 "Şină prag HS"} +
                               sk,
                           {3030 + h + (t.code == 3 ? 3 : 0), "HSS", 24, 34 + sillKind / 10.0, 2.8},
                           11);
                   }),
            3);
        add(module("liftTop", "", 30, "HS felső vezetősín", "HS-Führungsschiene oben",
                   [this] {
                       return graded(kRab,
                                     {"HS felső vezetősín", "HS-Führungsschiene oben",
                                      "HS gornja vodilica", "Şină ghidaj sus HS"},
                                     {3040, "HSF", 38, 18, 1.6}, 6.5);
                   }),
            3);
        // The scheme decides the extra profile: A gets the fixed-field cover (kind 5), C the
        // middle cover (kind 6), D the extension on kHalfDifference (kind 10), and E and L the
        // lifting rod.
        switch (m) {
        case 0:
            add(module("liftCoverA", "", 30, "Fix mező takaró", "Festfeldabdeckung",
                       [this] {
                           return graded(kDifference,
                                         {"Fix mező takaró", "Festfeldabdeckung",
                                          "Poklopac fiksnog polja", "Capac câmp fix"},
                                         {3050, "HFA", 38, 9, 0.6}, 4.5);
                       }),
                5);
            break;
        case 1:
            add(module("liftCoverC", "", 30, "Középtakaró C séma", "Mittelabdeckung C-Schema",
                       [this] {
                           return graded(kDifference,
                                         {"Középtakaró", "Mittelabdeckung", "Srednji poklopac",
                                          "Capac median"},
                                         {3051, "HMC", 38, 10, 0.6}, 4.8);
                       }),
                6);
            break;
        case 2:
            add(module("liftCoverD", "", 30, "Toldóprofil D séma", "Verlängerung D-Schema",
                       [this] {
                           return graded(kHalfDifference,
                                         {"Toldóprofil", "Verlängerungsprofil", "Profil produžetka",
                                          "Profil prelungire"},
                                         {3052, "HVD", 38, 7, 0.4}, 2.2);
                       }),
                10);
            break;
        default:
            // Default catches m 3 and 4. darab is sashes / 2 with integer division, so E gives 3 /
            // 2 = 1 and L gives 4 / 2 = 2.
            add(module("liftRod", "", 30, "Emelőrúd E/L séma", "Hubstange E/L-Schema",
                       [this] {
                           return graded(
                               kDoubleWidth,
                               {"Emelőrúd", "Hubstange", "Podizna šipka", "Tijă ridicare"},
                               {3053, "HSR", 38, 26, 1.4}, 7);
                       }),
                4, sashes / 2);
            break;
        }
        // The keeper rows give 2 at any size, and darab multiplies that by the sash count.
        add(module("keeperLift", "", 26, "HS zárólemez", "HS-Schließstück",
                   [this] {
                       return converterRows(kLiftKeeper, {{{0, kAny}, 2}});
                   }),
            0, sashes);
        // Both handle modules, Ka-Line and Tokyo, are added to every lift set, each with darab
        // sashes.
        add(module("liftHandleK", "4000007", 0, "HS kilincs Ka-Line", "HS-Griff Ka-Line",
                   [this] {
                       return coloured({"HS kilincs Ka-Line", "HS-Griff Ka-Line",
                                        "HS ručka Ka-Line", "Mâner HS Ka-Line"},
                                       {611, "HGK", 61, 36, 0.6});
                   }),
            0, sashes);
        add(module("liftHandleT", "4200007", 0, "HS kilincs Tokyo", "HS-Griff Tokyo",
                   [this] {
                       return coloured({"HS kilincs Tokyo", "HS-Griff Tokyo", "HS ručka Tokyo",
                                        "Mâner HS Tokyo"},
                                       {621, "HGT", 62, 41, 0.65});
                   }),
            0, sashes);
        // The extra lock is per sash and carries option 11.
        add(module("liftExtra", "", 30, "Kiegészítő zár KH", "Zusatzverriegelung KH",
                   [this] {
                       return single({"Kiegészítő zár KH0130", "Zusatzverriegelung KH0130",
                                      "Dodatna brava KH0130", "Încuietoare supl. KH0130"},
                                     {3060, "KH", 38, 14.5, 0.4});
                   }),
            0, sashes, 11);
        screws();
        break;
    }

    case Fam::Psk: {
        static const char* railHu[2][3] = {
            {"PSK 160 sín", "PSK 100 sín", "PSK 160+ sín"},
            {"PSK 160 Forte sín", "PSK Serena 2.0 sín", "PSK Serena sín"}};
        static const char* railDe[2][3] = {
            {"PSK 160 Schiene", "PSK 100 Schiene", "PSK 160+ Schiene"},
            {"PSK 160 Forte Schiene", "PSK Serena 2.0 Schiene", "PSK Serena Schiene"}};
        // lm selects the rail table row: 1 for LM, 0 otherwise. h selects the column, so it must
        // be between 0 and 2.
        const int lm = material == 2 ? 1 : 0;
        const std::string hu = railHu[lm][h];
        const std::string de = railDe[lm][h];
        // The key joins lm and h, so for example LM with h 2 gives "pskRail12". The row builder
        // then gives family 561 + 10 + 2 = 573, the number 17 instead of 56, and a fourth value of
        // 28 + 8 = 36. The Serbian and Romanian names are numbered h + 1.
        add(module("pskRail" + std::to_string(lm) + std::to_string(h), "", 31, hu.c_str(),
                   de.c_str(),
                   [this, hu, de, lm, hh = h] {
                       return graded(kPskWidth,
                                     {hu, de, "PSK šina " + std::to_string(hh + 1),
                                      "Şină PSK " + std::to_string(hh + 1)},
                                     {561 + lm * 10 + hh, "PR", lm ? 17 : 56, 28.0 + 4 * hh, 1.9},
                                     4.4);
                   }),
            1);
        add(module("pskCarriage", "", 31, "PSK kocsi készlet", "PSK-Laufwagenset",
                   [this] {
                       return single({"PSK kocsi készlet", "PSK-Laufwagenset", "PSK set kolica",
                                      "Set cărucioare PSK"},
                                     {564, "PK", 56, 44, 1.3});
                   }),
            0, 2);
        // pskStay (option 7) and pskStay20 (option 11) are alternatives. Type 73 instead gets
        // pskStay with option 1 and no 2.0 variant.
        add(module("pskStay", "", 31, "PSK olló", "PSK-Schere",
                   [this] {
                       return graded(kHeight,
                                     {"PSK olló", "PSK-Schere", "PSK makaze", "Foarfecă PSK"},
                                     {401, "PO", 40, 16, 0.6}, 2.5);
                   }),
            2, 1, t.code == 73 ? 1 : 7);
        if (t.code != 73) {
            add(module("pskStay20", "", 31, "PSK olló 2.0", "PSK-Schere 2.0",
                       [this] {
                           return graded(kHeight,
                                         {"PSK olló 2.0", "PSK-Schere 2.0", "PSK makaze 2.0",
                                          "Foarfecă PSK 2.0"},
                                         {402, "PO2", 40, 19, 0.65}, 2.7);
                       }),
                2, 1, 11);
        }
        add(module("pskGear", "", 31, "PSK hajtómű", "PSK-Getriebe",
                   [this] {
                       return graded(kHeight,
                                     {"PSK hajtómű", "PSK-Getriebe", "PSK kremon", "Cremon PSK"},
                                     {403, "PG", 40, 21, 0.8}, 2.9);
                   }),
            2);
        static const Names coverRail{"PSK takaró Style/Soft", "PSK-Abdeckung Style/Soft",
                                     "PSK poklopac Style/Soft", "Capac PSK Style/Soft"};
        // The Style/Soft names are a static local, so the row builder can take their address
        // without capturing them.
        add(module("pskCover", "", 31, "PSK takaró", "PSK-Abdeckung",
                   [this] {
                       return graded(kPskWidth,
                                     {"PSK takaró", "PSK-Abdeckung", "PSK poklopac", "Capac PSK"},
                                     {404, "PT", 40, 6, 0.3}, 1.2, false, &coverRail);
                   }),
            1);
        add(module("keeperPsk", "", 26, "PSK zárólemez", "PSK-Schließstück",
                   [this] {
                       return converterRows(kPskKeeper, {{{0, kAny}, 2}});
                   }),
            0);
        // Both handle modules, Ka-Line and Tokyo, are added with no darab.
        add(module("pskHandleK", "4100007", 0, "PSK kilincs Ka-Line", "PSK-Griff Ka-Line",
                   [this] {
                       return coloured({"PSK kilincs Ka-Line", "PSK-Griff Ka-Line",
                                        "PSK ručka Ka-Line", "Mâner PSK Ka-Line"},
                                       {612, "PGK", 61, 29, 0.5});
                   }),
            0);
        add(module("pskHandleT", "4300007", 0, "PSK kilincs Tokyo", "PSK-Griff Tokyo",
                   [this] {
                       return coloured({"PSK kilincs Tokyo", "PSK-Griff Tokyo", "PSK ručka Tokyo",
                                        "Mâner PSK Tokyo"},
                                       {622, "PGT", 62, 33, 0.55});
                   }),
            0);
        screws();
        break;
    }

    case Fam::Slant:
        // Slant reuses gearAndRods with kind 3. So non-LM slant sets get the option-7 and
        // option-11 gears, and material 0 also gets the rod modules, with rod7 still kind 0.
        gearAndRods(3);
        add(module("slantShort", "0000002", 0, "Rövid hajtómű", "Kurzgetriebe",
                   [this] {
                       return graded(
                           bands({250, 500, 800}),
                           {"Rövid hajtómű", "Kurzgetriebe", "Kratki kremon", "Cremon scurt"},
                           {1910, "RG", 19, 7.2, 0.25}, 1.1);
                   }),
            3);
        add(module("slantMid", "6299999", 0, "Ferde középzár", "Schräg-Mittelverschluss",
                   [this] {
                       const std::string p = part({"Ferde középzár", "Schräg-Mittelverschluss",
                                                   "Kosa srednja brava", "Închizător median oblic"},
                                                  {1911, "FM", 19, 8.4, 0.2});
                       // No row covers values below 801. 801–1500 gives 1 and 1501–3000 gives 2.
                       return std::vector<ModRow>{{p, 801, 1500, 0, 0, 1, {}},
                                                  {p, 1501, 3000, 0, 0, 2, {}}};
                   }),
            3);
        add(module("slantCorner", "6299998", 0, "Ferde sarokátfordító", "Schräg-Eckumlenkung",
                   [this] {
                       return single({"Ferde sarokátfordító", "Schräg-Eckumlenkung",
                                      "Kosi ugaoni prenosnik", "Colţar oblic"},
                                     {1912, "FE", 19, 9.9, 0.16});
                   }),
            0);
        add(module("slantGuide", "6299995", 0, "Ferde átvezető", "Schrägumlenkung",
                   [this] {
                       return sided(
                           {"Ferde átvezető", "Schrägumlenkung", "Kosi prevodnik", "Ghidaj oblic"},
                           {1913, "FU", 19, 11.2, 0.18}, false);
                   }),
            0);
        add(module("slantKeeper", "6299996", 0, "Ferde ablak zárólemez", "Schrägfenster-Schließst.",
                   [this] {
                       return converterRows(kSlantKeeper, {{{0, kAny}, 2}});
                   }),
            0);
        // The stay is graded on kSlantEdge with kind 4, where the other families grade their stays
        // on kWidth with kind 1.
        add(module("slantStay", "", 34, "Ferde olló", "Schrägschere",
                   [this] {
                       return graded(
                           kSlantEdge,
                           {"Ferde olló", "Schrägschere", "Kose makaze", "Foarfecă oblică"},
                           {1914, "FO", 19, 14, 0.6}, 2.2);
                   }),
            4);
        // After the slant-specific parts, Slant adds the shared hinge side with its bearing rule,
        // only the horizontal middle lock, and the plain handle.
        hingeSide(true);
        middleLocks(false, true);
        add(handle(false), 0);
        screws();
        break;
    }
}

} // namespace setup::demo
