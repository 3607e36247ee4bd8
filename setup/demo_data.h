// The demo installation's master data, built in several files: the invented fittings range
// (records, size bands, names in four languages) and the generator class that turns it into
// parts, modules and sets. Internal to the setup library.
#pragma once

#include "store/engine/value.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace setup::demo {

using store::Row;
using store::Value;

// ---------------------------------------------------------------- random numbers

// splitmix64: the same numbers on every platform and standard library.
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
    uint64_t next() {
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    bool chance(double p) { return unit() < p; }

private:
    uint64_t s_;
};

inline double round2(double v) {
    return std::round(v * 100.0) / 100.0;
}
inline double round3(double v) {
    return std::round(v * 1000.0) / 1000.0;
}

// ---------------------------------------------------------------- names

// A name in the four languages of the price list.
struct Names {
    std::string hu, de, sr, ro;
};

inline Names same(const std::string& s) {
    return {s, s, s, s};
}
inline Names operator+(const Names& a, const Names& b) {
    return {a.hu + " " + b.hu, a.de + " " + b.de, a.sr + " " + b.sr, a.ro + " " + b.ro};
}
inline Names operator+(const Names& a, const std::string& b) {
    return a + same(b);
}

const Names kOpening[4] = {{"", "", "", ""},
                           {"jobb", "rechts", "desno", "dreapta"},
                           {"bal", "links", "levo", "stânga"},
                           {"Eckband", "Eckband", "Eckband", "Eckband"}};
const Names kColour[5] = {{"", "", "", ""},
                          {"fehér", "weiß", "bela", "alb"},
                          {"barna", "braun", "braon", "maro"},
                          {"natúr/EV1", "natur/EV1", "natur/EV1", "natur/EV1"},
                          {"fekete", "schwarz", "crna", "negru"}};

inline void checkLength(const std::string& text, int size, const char* what) {
    if (store::charCount(text) > static_cast<size_t>(size)) {
        throw std::logic_error(std::string(what) + " longer than " + std::to_string(size) +
                               " characters: " + text);
    }
}

// ---------------------------------------------------------------- size bands

struct Band {
    int min = 0, max = 0;
    std::string label() const { return std::to_string(min) + "-" + std::to_string(max); }
};

// {a, b, c} -> [a, b], [b + 1, c]
inline std::vector<Band> bands(const std::vector<int>& edges) {
    std::vector<Band> out;
    for (size_t i = 1; i < edges.size(); ++i) {
        out.push_back({i == 1 ? edges[0] : edges[i - 1] + 1, edges[i]});
    }
    return out;
}

inline std::vector<int> steps(int first, int from, int to, int step) {
    std::vector<int> e{first};
    for (int v = from; v <= to; v += step) {
        e.push_back(v);
    }
    return e;
}

const std::vector<Band> kHeight =
    bands({250, 600, 800, 1050, 1300, 1550, 1800, 2050, 2400, 2800, 3000});
const std::vector<Band> kHeightLow =
    bands({150, 600, 800, 1050, 1300, 1550, 1800, 2050, 2400, 2800, 3000});
const std::vector<Band> kWidth = bands({200, 400, 600, 800, 1000, 1200, 1400, 1650, 2000});
const std::vector<Band> kDoorHeight = bands({1500, 1900, 2100, 2300, 2600, 3000});
const std::vector<Band> kDoorWidth = bands({500, 800, 1000, 1200, 1400});
const std::vector<Band> kLiftHeight = bands({1400, 1800, 2100, 2400, 2800, 3000});
const std::vector<Band> kLiftWidth = bands({600, 1500, 2500, 3300});
const std::vector<Band> kPskWidth = bands({600, 900, 1200, 1500, 1800, 2000});
const std::vector<Band> kRab = bands(steps(500, 1300, 20000, 1000));        // lock side / RAB
const std::vector<Band> kDifference = bands(steps(1, 1000, 20000, 1000));   // R - W, R - 2W
const std::vector<Band> kHalfDifference = bands(steps(1, 500, 10000, 500)); // (R - 2W) / 2
const std::vector<Band> kSlantEdge = bands({1, 600, 900, 1200, 1500, 2000, 3000});
const std::vector<Band> kDoubleWidth = bands({1200, 2500, 3500, 4500, 5500, 6600});
constexpr int kAny = 9999; // Max of the rows that apply to every size (Min = 0)

// ---------------------------------------------------------------- master data records

struct Part {
    std::string bsnr, artikel, hu, de, sr, ro, bsnr2;
    int pe = 1, kpe = 1, grupp = 0;
    double preis = 0, kpreis = 0, epreis = 0, fpreis = 0;
};

// How a new part is numbered and priced.
struct PartSpec {
    int family = 0;  // leading digits of the part number (3 digits: 6-digit numbers, 4: 7)
    std::string art; // order-number prefix
    int grupp = 0;
    double price = 1;  // euro per piece, before a little variation
    double weight = 0; // kg per piece
    int pe = 1, kpe = 1;
};

struct ModRow {
    std::string bsnr;
    int min = 0, max = kAny, szin = 0, nyit = 0, menny = 1;
    std::string ts; // empty: the same as bsnr
};

struct Module {
    std::string code, hu, de;
    std::vector<ModRow> rows;
};

struct SetRow {
    int garkod = 0;
    std::string modul;
    int kind = 0, darab = 1, getriebe = 1;
};

enum class Fam { Window, Tilt, Turn, Balcony, Lift, Terrace, Door, Slant, Psk, Af };

struct TypeDef {
    int code = 0;
    Fam fam = Fam::Window;
    bool twin = false; // two leaves (active and passive)
    bool oxal = false; // built with the Oxal range
    int security = 0;  // resistance class of the security windows
    std::string hu, de, sr, ro, en;
    int szmin = 0, szmax = 0, mmin = 0, mmax = 0, rudzar = 0;
};

struct Group {
    int pg = 0;
    double rab = 0;
    std::string neve;
    int wg = 0;
};

struct Customer {
    std::string kod, nev, isz, varos, utca, tel, fax;
};

// ---------------------------------------------------------------- profile-dependent parts

struct KeeperKind {
    Names names;
    double price;
};

inline const KeeperKind kKeepers[15] = {
    {{"Gombás zárólemez", "Pilzkopf-Schließstück", "Pečurkasti prihvatnik", "Opritor ciupercă"},
     1.9},
    {{"Bukó zárólemez", "Kippschließstück", "Nagibni prihvatnik", "Opritor rabatare"}, 2.4},
    {{"Középzár zárólemez", "Mittelverschl.-Schließstück", "Prihvatnik srednje brave",
      "Opritor închizător median"},
     2.1},
    {{"Ollócsapágy zárólemez", "Scherenlager-Schließstück", "Prihvatnik ležaja makaza",
      "Opritor lagăr foarfecă"},
     2.6},
    {{"Sarokpánt alátét", "Ecklager-Unterlage", "Podloška ugaone šarke", "Distanţier balama colţ"},
     0.9},
    {{"Stulp zárólemez", "Stulp-Schließstück", "Prihvatnik pasivnog krila", "Opritor canat pasiv"},
     2.8},
    {{"Ajtó zárólemez", "Tür-Schließblech", "Prihvatnik vrata", "Contraplacă uşă"}, 4.6},
    {{"Küszöb zárólemez", "Schwellen-Schließstück", "Prihvatnik praga", "Opritor prag"}, 3.2},
    {{"HS zárólemez", "HS-Schließstück", "HS prihvatnik", "Opritor HS"}, 5.4},
    {{"PSK zárólemez", "PSK-Schließstück", "PSK prihvatnik", "Opritor PSK"}, 4.9},
    {{"Biztonsági zárólemez", "Sicherheits-Schließstück", "Sigurnosni prihvatnik",
      "Opritor de siguranţă"},
     6.8},
    {{"Hibásműk.-gátló ellenlemez", "Fehlbedienungs-Auflaufstück", "Kontraploča blokatora",
      "Contraplacă blocator"},
     1.6},
    {{"Szárnyemelő ellenlemez", "Flügelheber-Auflaufstück", "Kontraploča podizača krila",
      "Contraplacă ridicător canat"},
     1.4},
    {{"Ferde ablak zárólemez", "Schrägfenster-Schließstück", "Prihvatnik kosog prozora",
      "Opritor fereastră trapez"},
     3.6},
    {{"Oxal zárólemez", "Oxal-Schließstück", "Oxal prihvatnik", "Opritor Oxal"}, 2.3},
};

enum Keeper {
    kMushroom,
    kTiltKeeper,
    kMidKeeper,
    kBearingKeeper,
    kShim,
    kStulpKeeper,
    kDoorKeeper,
    kSillKeeper,
    kLiftKeeper,
    kPskKeeper,
    kSecurityKeeper,
    kMisopPlate,
    kLifterPlate,
    kSlantKeeper,
    kOxalKeeper
};

// ---------------------------------------------------------------- window types and groups

bool in(int v, int lo, int hi);
bool isThresholdType(int t);
bool isAluminiumType(int t);
std::vector<int> hingesOf(int t);
std::vector<int> materialsOf(int t);
std::vector<TypeDef> buildTypes();
std::vector<Group> buildGroups();
// groups only the delivered price list knows
std::vector<Group> deliveredOnlyGroups();
std::string twoDigits(int v);

std::vector<Customer> buildCustomers();

// The help document of the installation.
void writeHelp(const std::filesystem::path& file);

// ---------------------------------------------------------------- the master data

class Master {
public:
    Master(unsigned seed, bool large);

    std::vector<TypeDef> types;
    std::vector<Group> groups;
    std::vector<Part> parts;
    std::vector<Module> modules;
    std::vector<SetRow> sets;
    struct Converter {
        int sorsz;
        std::string rehau;
        Names names;
    };
    std::vector<Converter> converter;
    struct Profile {
        int sorsz;
        std::string nev, shortName;
        bool wood;
    };
    std::vector<Profile> profiles;
    struct Sheet {
        int ind, sorsz;
        std::string bsnr;
    };
    std::vector<Sheet> sheets;
    std::vector<std::pair<std::string, std::string>> holz;
    std::vector<std::string> accessories; // parts no module uses
    std::string firstModule;

    const Part& partOf(const std::string& bsnr) const { return parts[partIndex_.at(bsnr)]; }
    Rng& rng() { return rng_; }

private:
    std::string part(const Names& n, const PartSpec& s);
    std::string module(const std::string& key, std::string code, int prefix, const char* hu,
                       const char* de, const std::function<std::vector<ModRow>()>& rows);

    // rows of one part per size band (per opening side when `sides`), optionally with the
    // 15 mm running-rail variant of each part
    std::vector<ModRow> graded(const std::vector<Band>& bs, const Names& stem, PartSpec spec,
                               double step, bool sides = false, const Names* rail = nullptr);
    // one part per colour (and per opening side when `sides`)
    std::vector<ModRow> coloured(const Names& stem, const PartSpec& spec, bool sides = false,
                                 int menny = 1);
    // one part per opening side; `eckband` adds the Eckband variant (opening code 3)
    std::vector<ModRow> sided(const Names& stem, const PartSpec& spec, bool eckband,
                              bool rightOnly = false, int menny = 1);
    std::vector<ModRow> single(const Names& name, const PartSpec& spec, int menny = 1,
                               const Names* rail = nullptr);

    // the profile-dependent parts (conversion list) of the reference profile
    std::string converterPart(int index, int side);
    std::vector<ModRow> converterRows(int index, const std::vector<std::pair<Band, int>>& bandQty);

    void buildConverterParts();
    void buildSets();
    void compose(const TypeDef& t, int hinge, int material);
    void buildProfiles();
    void buildAccessories();
    void buildLarge();

    // modules, created on first use
    std::string gear(int material);
    std::string stay(int hinge, int material, bool oxal);
    std::string bearing(int material);
    std::string cornerHinge(int hinge, int material);
    std::string cover(int hinge);
    std::string keepers(int material, bool oxal);
    std::string handle(bool lockable);

    Rng rng_;
    bool large_;
    std::map<std::string, std::string> partByName_;
    std::map<std::string, size_t> partIndex_;
    std::set<std::string> numbers_;
    std::map<std::string, std::string> moduleByKey_;
    std::map<int, int> moduleSeq_;
    std::set<std::string> moduleCodes_;
    std::map<int, std::set<std::string>> setModules_;
    std::vector<std::string> converterParts_; // 15 kinds x (right, left)
    int currentGarkod_ = 0;
    void add(const std::string& modul, int kind, int darab = 1, int getriebe = 1);
};

// The conditions saved for a demo customer: Rabat\{code}.xls with the group discounts worth
// saving, and Rabat\{code}f.xls when there are fixed prices (article or carton code, price).
struct SavedConditions {
    std::string customer;
    std::vector<Group> discounts;
    std::vector<std::pair<std::string, double>> fixedPrices;
};
std::vector<SavedConditions> buildSavedConditions(const Master& m);

} // namespace setup::demo
