// Profiles with their data sheets, accessories and the benchmark installation's bulk.
#include "setup/demo_data.h"
#include "store/engine/value.h"

#include <algorithm>

namespace setup::demo {

// ---------------------------------------------------------------- profiles and accessories

void Master::buildProfiles() {
    // Profile 1 is the reference: its sheet rows use the converter parts themselves. For every
    // other profile, each converter part is replaced by a profile-specific part unless
    // rng_.chance(0.2) holds, in which case the reference part is kept. Wood profiles get family
    // 540, group 16 and 15% above the reference price. Other profiles get family 535, group 5 and
    // 5% above it. Group 44 stays 44. The appended short name, for example ", NL82", keeps part()
    // from merging parts of two profiles. Every profile gets one sheet row per converter row.
    profiles = {{1, "Rehau 730", "R730", false},   {2, "Alfa-Plast 76", "AP76", false},
                {3, "Nordline 82", "NL82", false}, {62, "Fa IV68", "IV68", true},
                {63, "Fa IV78", "IV78", true},     {64, "Fa IV92", "IV92", true},
                {65, "Fa IV110", "IV110", true}};
    for (const auto& p : profiles) {
        for (const auto& c : converter) {
            std::string bsnr = c.rehau;
            if (p.sorsz != 1 && !rng_.chance(0.2)) {
                // ref points into parts, which part() may grow. It is therefore read only while
                // building s and the names, before that call.
                const Part& ref = partOf(c.rehau);
                PartSpec s{p.wood ? 540 : 535, "ZP", ref.grupp == 44 ? 44 : (p.wood ? 16 : 5),
                           ref.preis * (p.wood ? 1.15 : 1.05), ref.kpreis};
                s.kpe = 50;
                const std::string tag = ", " + p.shortName;
                bsnr = part(
                    {c.names.hu + tag, c.names.de + tag, c.names.sr + tag, c.names.ro + tag}, s);
            }
            sheets.push_back({p.sorsz, c.sorsz, bsnr});
        }
    }
    // wood substitutions for the IV92 profile (profile 64)
    std::vector<std::string> woodParts;
    // Collects the parts of the modules registered as keeperWood, bearingWood and hingeWood,
    // leaving out placeholders and duplicates and keeping first-seen order. A key that was never
    // registered is skipped.
    for (const char* key : {"keeperWood", "bearingWood", "hingeWood"}) {
        auto it = moduleByKey_.find(key);
        if (it == moduleByKey_.end()) {
            continue;
        }
        for (const Module& m : modules) {
            if (m.code == it->second) {
                for (const ModRow& r : m.rows) {
                    if (r.bsnr != "-" &&
                        std::find(woodParts.begin(), woodParts.end(), r.bsnr) == woodParts.end()) {
                        woodParts.push_back(r.bsnr);
                    }
                }
            }
        }
    }
    // Each of these parts gets an IV92 variant: family 541, group 16, 10% dearer, with the same
    // carton unit. holz pairs the original part with its variant.
    for (const std::string& alt : woodParts) {
        const Part& ref = partOf(alt);
        PartSpec s{541, "HV", 16, ref.preis * 1.1, ref.kpreis};
        s.kpe = ref.kpe;
        const std::string neu =
            part({ref.hu + ", IV92", ref.de + ", IV92", ref.sr + ", IV92", ref.ro + ", IV92"}, s);
        holz.emplace_back(alt, neu);
    }
}

// Adds parts that are sold on their own. A name that already belongs to a part returns that part
// and is not listed, so accessories holds only parts created here. With all names new there are
// 64: 12 screws, 6 seals, 6 jigs, 2 lubricants, 8 spares, 16 cylinders, 6 handles and 8 others.
void Master::buildAccessories() {
    // parts no module uses (a name a module part already has is that part)
    auto acc = [&](const Names& n, PartSpec s) {
        const bool known = partByName_.count(n.hu) != 0;
        const std::string bsnr = part(n, s);
        if (!known) {
            accessories.push_back(bsnr);
        }
    };
    const char* screwSizes[6] = {"3,9x16", "3,9x25", "4,1x25", "4,1x45", "4,8x60", "4,8x80"};
    for (const char* size : screwSizes) {
        acc(Names{"Csavar", "Schraube", "Vijak", "Şurub"} + size +
                Names{"horganyzott", "verzinkt", "pocinkovan", "zincat"},
            {902, "SCR", 90, 0.03, 0.004, 100, 1000});
        acc(Names{"Csavar", "Schraube", "Vijak", "Şurub"} + size +
                Names{"rozsdamentes", "rostfrei", "nerđajući", "inox"},
            {903, "SCI", 90, 0.08, 0.004, 100, 1000});
    }
    // Seals come only in colours 1, 2 and 4, with two kinds in each colour.
    for (const Names& c : {kColour[1], kColour[2], kColour[4]}) {
        acc(Names{"Tömítés ütköző", "Anschlagdichtung", "Zaptivka naleganja", "Garnitură opritor"} +
                c + "100 m",
            {911, "DI", 91, 38, 2.1});
        acc(Names{"Tömítés üvegező", "Verglasungsdichtung", "Zaptivka stakla", "Garnitură geam"} +
                c + "200 m",
            {911, "DI", 91, 54, 3.8});
    }
    const Names jigs[6] = {
        {"Fúrósablon sarokpánthoz", "Bohrlehre für Ecklager", "Šablon za ugaonu šarku",
         "Şablon balama colţ"},
        {"Fúrósablon ollócsapágyhoz", "Bohrlehre für Scherenlager", "Šablon za ležaj makaza",
         "Şablon lagăr foarfecă"},
        {"Fúrósablon kilincshez", "Bohrlehre für Griff", "Šablon za ručku", "Şablon mâner"},
        {"Beállító sablon zárólemezhez", "Einstelllehre Schließstück", "Šablon za prihvatnik",
         "Şablon opritor"},
        {"Szerelőbak", "Montagebock", "Montažni nosač", "Suport montaj"},
        {"Préssablon hajtóműhöz", "Presslehre für Getriebe", "Šablon za kremon", "Şablon cremon"}};
    for (const Names& j : jigs) {
        acc(j, {921, "SB", 92, 85, 1.8});
    }
    acc({"Kenőanyag spray 400 ml", "Schmierspray 400 ml", "Sprej za podmazivanje 400 ml",
         "Spray lubrifiant 400 ml"},
        {941, "KA", 94, 7.9, 0.45});
    acc({"Kenőzsír 100 g", "Schmierfett 100 g", "Mast za podmazivanje 100 g", "Unsoare 100 g"},
        {941, "KA", 94, 4.6, 0.12});
    const Names spares[8] = {
        {"Gombacsap 8 mm", "Pilzzapfen 8 mm", "Pečurkasti čep 8 mm", "Bolţ ciupercă 8 mm"},
        {"Zárócsap állítható", "Verstellbarer Zapfen", "Podesivi čep", "Bolţ reglabil"},
        {"Ollókar rögzítő", "Scherenarm-Befestigung", "Učvršćivač kraka makaza",
         "Fixare braţ foarfecă"},
        {"Pántcsap", "Bandstift", "Osovina šarke", "Ax balama"},
        {"Takarósapka", "Abdeckkappe", "Zaštitna kapica", "Capac protecţie"},
        {"Rögzítő csap", "Befestigungsstift", "Pričvrsni čep", "Ştift fixare"},
        {"Hajtómű kapcsoló elem", "Getriebe-Kupplungsstück", "Spojni element kremona",
         "Element cuplare cremon"},
        {"Ütközőbak", "Anschlagbock", "Graničnik", "Opritor capăt"}};
    for (const Names& s : spares) {
        acc(s, {931, "PA", 93, 1.2, 0.02, 1, 20});
    }
    const char* cylinders[8] = {"30/30", "30/35", "30/40", "35/35",
                                "35/40", "40/40", "40/45", "45/45"};
    for (const char* c : cylinders) {
        acc(Names{"Zárbetét", "Profilzylinder", "Cilindar", "Cilindru"} + c,
            {632, "ZY", 63, 13.5, 0.3});
        acc(Names{"Biztonsági zárbetét", "Sicherheitszylinder", "Sigurnosni cilindar",
                  "Cilindru siguranţă"} +
                c,
            {633, "ZYS", 63, 34, 0.34});
    }
    const Names finishes[3] = {{"bronz", "bronze", "bronza", "bronz"},
                               {"ezüst", "silber", "srebrna", "argintiu"},
                               {"titán", "titan", "titan", "titan"}};
    for (const Names& f : finishes) {
        acc(Names{"Ablakkilincs", "Fenstergriff", "Ručka prozora", "Mâner fereastră"} + f,
            {604, "FG", 60, 7.9, 0.18});
        acc(Names{"Zárható ablakkilincs", "Abschließbarer Fenstergriff", "Ručka prozora sa ključem",
                  "Mâner fereastră cu cheie"} +
                f,
            {605, "FGS", 60, 17.5, 0.21});
    }
    const Names misc[8] = {
        {"Gyerekzár", "Kindersicherung", "Dečja brava", "Siguranţă copii"},
        {"Résszellőző", "Spaltlüfter", "Ventilacioni otvor", "Aerisire fantă"},
        {"Ablakfék", "Fensterbremse", "Kočnica prozora", "Frână fereastră"},
        {"Bukóhatároló", "Kippbegrenzer", "Ograničivač nagiba", "Limitator rabatare"},
        {"Nyitáskorlátozó", "Öffnungsbegrenzer", "Ograničivač otvaranja", "Limitator deschidere"},
        {"Ajtócsukó", "Türschließer", "Zatvarač vrata", "Amortizor uşă"},
        {"Ajtóütköző", "Türstopper", "Odbojnik vrata", "Opritor uşă"},
        {"Nyitásérzékelő", "Öffnungsmelder", "Senzor otvaranja", "Senzor deschidere"}};
    // The first four use family 821 and the rest 822. Prices climb by 3, from 6.5 up to 27.5.
    for (int i = 0; i < 8; ++i) {
        // the last four are sold at a fixed price (group 100)
        acc(misc[i], {821 + i / 4, "KG", i < 4 ? 8 : 100, 6.5 + 3 * i, 0.2});
    }
    // customer prices: the fixed-price list of the customer whose conditions are loaded
    for (size_t i = 0; i < accessories.size(); i += 9) {
        // Applies to accessories 0, 9, 18 and so on, each getting a fixed price of 80% of list, so
        // 10.00 gives 8.00. With 64 accessories, that is eight parts.
        Part& p = parts[partIndex_.at(accessories[i])];
        p.fpreis = round2(p.preis * 0.8);
    }
}

// The benchmark size: 100 000 more parts and 2 000 more modules of ten parts each, five of
// them added to every set.
void Master::buildLarge() {
    // Builds the bulk directly, without part() or module(). The new parts are not registered by
    // name or in numbers_, and the module codes skip the duplicate check. Stem and discount group
    // both follow i % 10, so part 23 takes stem 3 and group 5.
    static const Names stems[10] = {
        {"Hajtómű", "Getriebe", "Kremon", "Cremon"},
        {"Olló", "Schere", "Makaze", "Foarfecă"},
        {"Sarokpánt", "Ecklager", "Ugaona šarka", "Balama colţ"},
        {"Zárólemez", "Schließstück", "Prihvatnik", "Opritor"},
        {"Középzár", "Mittelverschluss", "Srednja brava", "Închizător median"},
        {"Sarokátfordító", "Eckumlenkung", "Ugaoni prenosnik", "Colţar"},
        {"Pántfedő", "Bandabdeckung", "Poklopac šarke", "Capac balama"},
        {"Kilincs", "Griff", "Ručka", "Mâner"},
        {"Futókocsi", "Laufwagen", "Kolica", "Cărucior"},
        {"Tömítés", "Dichtung", "Zaptivka", "Garnitură"}};
    static const int groupsOf[10] = {1, 2, 4, 5, 6, 7, 4, 60, 38, 91};
    const size_t first = parts.size();
    constexpr int kParts = 100000;
    // Reserving once keeps the 100000 push_backs from reallocating parts again and again.
    parts.reserve(first + kParts);
    for (int i = 0; i < kParts; ++i) {
        const Names& s = stems[i % 10];
        const std::string variant = "V" + std::to_string(10000 + i);
        Part p;
        // Numbers run from 10000000 to 10099999, eight digits, so they cannot meet the six-digit
        // numbers that part() forms from the three-digit families used here.
        p.bsnr = std::to_string(10000000 + i);
        // For i = 12345, the number is 10012345, the article X5-012345 and the carton code
        // 6010012345.
        p.artikel = "X" + std::to_string(i % 10) + "-" + p.bsnr.substr(2);
        p.hu = s.hu + " " + variant;
        p.de = s.de + " " + variant;
        p.sr = s.sr + " " + variant;
        p.ro = s.ro + " " + variant;
        p.bsnr2 = "6" + std::string(9 - p.bsnr.size(), '0') + p.bsnr;
        p.grupp = groupsOf[i % 10];
        p.preis = round2(0.5 + 60 * rng_.unit());
        p.kpreis = round3(0.01 + 1.5 * rng_.unit());
        // Every seventh part, starting with the first, gets carton unit 10 and a carton price 10%
        // under list.
        if (i % 7 == 0) {
            p.kpe = 10;
            p.epreis = round2(p.preis * 0.9);
        }
        partIndex_[p.bsnr] = parts.size();
        parts.push_back(std::move(p));
    }
    constexpr int kModules = 2000;
    std::vector<std::string> codes;
    for (int mi = 0; mi < kModules; ++mi) {
        Module m;
        m.code = std::to_string(9000001 + mi);
        m.hu = "Kiegészítő modul " + std::to_string(1000 + mi);
        m.de = "Zusatzmodul " + std::to_string(1000 + mi);
        // Module mi takes kHeight.size() consecutive bulk parts starting at first + mi times that
        // size, one per height band, with menny cycling 1, 2, 3. All modules together must not
        // need more than the 100000 parts added.
        for (size_t b = 0; b < kHeight.size(); ++b) {
            ModRow r;
            r.bsnr = parts[first + static_cast<size_t>(mi) * kHeight.size() + b].bsnr;
            r.ts = r.bsnr;
            r.min = kHeight[b].min;
            r.max = kHeight[b].max;
            r.menny = 1 + static_cast<int>(b % 3);
            m.rows.push_back(r);
        }
        codes.push_back(m.code);
        modules.push_back(std::move(m));
    }
    std::vector<int> garkods;
    for (const SetRow& r : sets) {
        // Set rows are reduced to their codes by comparing only neighbouring rows, so each set's
        // rows must be contiguous in sets. A set split in two would get its modules twice.
        if (garkods.empty() || garkods.back() != r.garkod) {
            garkods.push_back(r.garkod);
        }
    }
    size_t next = 0;
    // Codes are handed out round-robin, five per set. The first set gets modules 9000001 to
    // 9000005 and the second the next five, wrapping around after 2000.
    for (int g : garkods) {
        currentGarkod_ = g;
        for (int j = 0; j < 5; ++j) {
            add(codes[next++ % codes.size()], 2);
        }
    }
}

} // namespace setup::demo
