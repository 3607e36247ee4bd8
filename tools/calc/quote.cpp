/*
 * Runs the dirurar-calc tool: it lists the hardware of one window, of the windows in an order
 * file, or of a saved order, using the program's own data-entry, collection and pricing code on a
 * temporary copy of the installation's tables. run validates the switches, reads and checks any
 * order file with the same parser, and then builds a Work. Work owns the copy, a session with that
 * copy's aliases, the data module, and the rules, collection, price and list objects that all
 * share the module and the console messages. The resulting list is printed as semicolon-separated
 * rows. It can also be printed to PDF, exported, and saved as a new order into the copy's saved
 * orders or, with --in-place, into the installation's. Exit code 2 means bad parameters or an
 * unknown customer; 1 means the work failed.
 */
#include "tools/calc/quote.h"

#include "app/core/shell.h"
#include "calc/collection.h"
#include "calc/description.h"
#include "calc/entry_model.h"
#include "calc/order_lists.h"
#include "calc/prices.h"
#include "pricing/conditions.h"
#include "reports/order_summary_pdf.h"
#include "store/catalogue/catalogue.h"
#include "store/engine/errors.h"
#include "store/format/format.h"
#include "store/rules/dm_rules.h"
#include "store/tdm.h"
#include "tools/calc/order_io.h"

#include <charconv>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace quote {

// run prints this on --help to the output, and after a parameter error to the error output,
// following the message.
const char* usage() {
    return "Használat: dirurar-calc --install DIR --type K --width W --height H [--rab R]\n"
           "           [--count Q] [--hinge 0|1|2] [--material 0-4] [--colour 0-3]\n"
           "           [--opening 0|1] [--eckband] [--rod3] [--rod15] [--rail15]\n"
           "           [--profile N] [--customer KÓD] [--explain] [--verbose] [--pdf FILE]\n"
           "       dirurar-calc --install DIR --order FILE [--customer KÓD] [--explain]\n"
           "           [--verbose] [--pdf FILE]\n"
           "       dirurar-calc --install DIR --open N [--customer KÓD] [--explain] [--pdf FILE]\n"
           "A fentiek mellé: [--export FILE] [--save KÓD] [--in-place]\n"
           "\n"
           "Egy ablak vasalatait gyűjti ki az adatbevitel szabályai szerint, a telepítés\n"
           "munkatábláinak másolatán (a telepítés nem változik), és kiírja a részösszesítőt\n"
           "(UTF-8, pontosvesszővel elválasztva, tizedesvesszővel).\n"
           "\n"
           "  --install DIR   a telepítés mappája (benne az aliases.ini)\n"
           "  --type K        ablaktípus kódja\n"
           "  --width W, --height H, --rab R   szélesség, magasság, zároldali magasság (mm)\n"
           "  --count Q       darabszám (alapértelmezés 1, lehet negatív)\n"
           "  --hinge         0 Normal, 1 Ka-Line (alapértelmezés), 2 Rejtett\n"
           "  --material      0 Műanyag, 1 Fa, 2 LM, 3-4 séma\n"
           "  --colour        0 Fehér, 1 Barna, 2 Natur/EV1, 3 Fekete\n"
           "  --opening       0 Jobb, 1 Bal\n"
           "  --eckband, --rod3, --rod15, --rail15   a megfelelő jelölőnégyzetek\n"
           "  --profile N     \"Automatkus váltás\" bekapcsolva az N. profillal\n"
           "  --verbose       az ablak adatai a gyűjtés előtt a hibakimenetre\n"
           "  --pdf FILE      ajánlat: a részösszesítő az összesítő nyomtatási képével PDF-be\n"
           "  --customer KÓD  a vevő mentett kondíciói és fix árai (Rabat\\KÓD.xls,\n"
           "                  Rabat\\KÓDf.xls) betöltve, ahogy egy rendelése megnyitásakor; ha\n"
           "                  nincs mentett kondíciója, engedmény nélkül számol (hibakimenet)\n"
           "  --explain       minden sor után egy \"# \" kezdetű sor: lista-, karton- vagy fix "
           "ár,\n"
           "                  csoport és engedménye, felár, extra engedmény, csomagolási egység,\n"
           "                  mennyiség, árfolyam\n"
           "  --order FILE    rendelés: a fájl minden nem üres sora egy ablak kapcsolói\n"
           "                  (--type ... --width ...); az ablakok egymás után kigyűjtve és\n"
           "                  összesítve, a kiírás az összesítő\n"
           "  --open N        az N. mentett rendelés megnyitva a részösszesítőbe, ahogy a\n"
           "                  Megnyitás teszi (cikkszám-igazítás, a rendelés vevőjének kondíciói;\n"
           "                  --customer ezután a megadott vevőé), ablakok helyett\n"
           "  --export FILE   a kiírt lista exportja, ahogy a kigyűjtés ablak exportálja: .csv\n"
           "                  végű FILE a text\\Exelexp.csv-vel azonos, .xls végű a formázott\n"
           "                  munkafüzet az összesítő sorral\n"
           "  --save KÓD      a kigyűjtés (vagy --open) után a lista az üres összesítőbe kerül,\n"
           "                  és új rendelésként mentődik a KÓD vevőhöz (\"Mentés\"); a kimenet\n"
           "                  utolsó sora az új rendelés száma\n"
           "  --in-place      --save és --open a telepítés mentett rendeléseivel (Rkapcs.db,\n"
           "                  rendeles.db) dolgozik, nem a másolatéval; a munkalisták ekkor is a\n"
           "                  másolaton vannak. Ha egy futó program kizárólagosan használja\n"
           "                  ezeket a táblákat, a kilépési kód 1.\n"
           "\n"
           "Kilépési kód: 0 kész, 1 az ablak nem gyűjthető ki vagy a munka nem sikerült,\n"
           "2 hibás paraméterek.\n";
}

namespace {

// An empty result means the text is not something parseInt32 accepts, whether because it is
// malformed or out of range.
std::optional<int> number(const std::string& s) {
    return store::fmt::parseInt32(s);
}

} // namespace

// Returns the first error message, or nothing when the switches are usable. Flags take no value;
// every other switch takes the following word as its value, and a repeated switch overwrites the
// earlier value. The checks after the loop treat a negative type, width or height as not given.
std::optional<std::string> parseArguments(const std::vector<std::string>& args, Options& o) {
    struct IntOption {
        const char* name;
        int* target;
        int min, max;
    };
    WindowOptions& w = o.window;
    int profile = 0;
    // Each integer switch has an inclusive range; "--hinge 3" is rejected because its maximum is
    // 2. --profile is first stored in a local and then copied into the optional w.profile, so only
    // a given --profile sets it, and never to 0.
    const IntOption ints[] = {
        {"--type", &w.type, 0, 9999},
        {"--width", &w.width, 0, 100000},
        {"--height", &w.height, 0, 100000},
        {"--rab", &w.rab, 0, 100000},
        {"--count", &w.count, -1000000, 1000000},
        {"--hinge", &w.hinge, 0, 2},
        {"--material", &w.material, 0, 4},
        {"--colour", &w.colour, 0, 3},
        {"--opening", &w.opening, 0, 1},
        {"--profile", &profile, 1, 1000000},
    };
    const std::map<std::string, bool*> flags = {
        {"--eckband", &w.eckband}, {"--rod3", &w.rod3},       {"--rod15", &w.rod15},
        {"--rail15", &w.rail15},   {"--verbose", &o.verbose}, {"--help", &o.help},
        {"--explain", &o.explain}, {"--in-place", &o.inPlace}};
    bool haveInstall = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (auto f = flags.find(a); f != flags.end()) {
            *f->second = true;
            continue;
        }
        // The missing-value check comes before the switch is recognized, so an unknown switch in
        // last place gets the combined "unknown or missing value" message.
        if (i + 1 >= args.size()) {
            return "a(z) " + a + " kapcsoló ismeretlen vagy hiányzik az értéke";
        }
        if (a == "--install") {
            o.install = args[++i];
            haveInstall = true;
            continue;
        }
        if (a == "--order") {
            o.order = fs::path(args[++i]);
            continue;
        }
        if (a == "--pdf") {
            o.pdf = fs::path(args[++i]);
            continue;
        }
        if (a == "--export") {
            o.exportFile = fs::path(args[++i]);
            if (!exportFileAccepted(*o.exportFile)) {
                return a + " értéke .csv vagy .xls végű fájl legyen: " + args[i];
            }
            continue;
        }
        if (a == "--save") {
            // The customer code must parse as a whole number, but it is kept as the text given.
            if (!number(args[++i])) {
                return a + " értéke hibás: " + args[i];
            }
            o.saveCustomer = args[i];
            continue;
        }
        if (a == "--open") {
            const auto v = number(args[++i]);
            // Saved orders are numbered from 1, so 0 and negative numbers are refused.
            if (!v || *v < 1) {
                return a + " értéke hibás: " + args[i];
            }
            o.openOrder = *v;
            continue;
        }
        if (a == "--customer") {
            // the conditions' workbooks are named by the code as a whole number
            if (!number(args[++i])) {
                return a + " értéke hibás: " + args[i];
            }
            o.customer = args[i];
            continue;
        }
        // Every entry is compared; the names are distinct, so at most one matches and the value is
        // consumed once.
        bool known = false;
        for (const auto& opt : ints) {
            if (a != opt.name) {
                continue;
            }
            known = true;
            const auto v = number(args[++i]);
            if (!v || *v < opt.min || *v > opt.max) {
                return a + " értéke hibás: " + args[i];
            }
            *opt.target = *v;
            if (opt.target == &profile) {
                w.profile = *v;
            }
        }
        if (!known) {
            return "ismeretlen kapcsoló: " + a;
        }
    }
    // --help succeeds before any requirement is checked, so "--help" alone does not need
    // --install.
    if (o.help) {
        return std::nullopt;
    }
    if (!haveInstall) {
        return "hiányzik: --install";
    }
    if (o.inPlace && !o.saveCustomer && !o.openOrder) {
        return "--in-place csak --save vagy --open mellett áll";
    }
    // Only type, width and height count as window switches here; other window switches such as
    // --count are accepted alongside --open and are not used.
    if (o.openOrder) {
        if (o.order || w.type >= 0 || w.width >= 0 || w.height >= 0) {
            return "--open mellett nincs ablak és --order";
        }
        return std::nullopt;
    }
    if (o.order) {
        if (w.type >= 0 || w.width >= 0 || w.height >= 0) {
            return "--order mellett az ablakok a fájlban állnak";
        }
        return std::nullopt;
    }
    if (w.type < 0 || w.width < 0 || w.height < 0) {
        return "kötelező: --type, --width és --height";
    }
    return std::nullopt;
}

namespace {

// Messages of the rules go to the error output; questions are answered No.
class ConsoleMessages : public store::Messages {
public:
    // Each message goes to the error output with a Hungarian kind label and is also kept in shown.
    // Questions return false and input boxes return nothing, so any rule that asks takes its No or
    // Cancel path.
    explicit ConsoleMessages(std::ostream& err) : err_(err) {}
    void showMessage(const std::string& t) override { say("üzenet", t); }
    void information(const std::string& t) override { say("információ", t); }
    void warning(const std::string& t) override { say("figyelem", t); }
    void error(const std::string& t) override { say("hiba", t); }
    bool yesNo(const std::string& t) override {
        say("kérdés (nem)", t);
        return false;
    }
    bool okCancel(const std::string& t) override {
        say("kérdés (mégse)", t);
        return false;
    }
    std::optional<std::string> inputBox(const std::string&, const std::string& p,
                                        const std::string&) override {
        say("bevitel (mégse)", p);
        return std::nullopt;
    }
    std::optional<std::string> passwordBox(const std::string&, const std::string& p) override {
        say("jelszó (mégse)", p);
        return std::nullopt;
    }
    std::vector<std::string> shown;

private:
    // t is taken by value: shown keeps the original text with its line breaks, while the stream
    // gets each message on a single line.
    void say(const char* kind, std::string t) {
        shown.push_back(t);
        for (char& c : t) {
            if (c == '\n' || c == '\r') {
                c = ' ';
            }
        }
        err_ << kind << ": " << t << '\n';
    }
    std::ostream& err_;
};

// A temporary copy of every folder the installation's aliases name; removed at the end.
class WorkingCopy {
public:
    // The root gets a random name, and its "text" subfolder is the scratch space for exports and
    // the bad-part list. Aliases naming the same source share one copy, keyed by the canonical
    // folder path, so two spellings of one folder are copied once. Copies are numbered by the map
    // size before insertion: the first source gets t0, the next new one t1.
    explicit WorkingCopy(const fs::path& install) {
        static std::mt19937_64 rng{std::random_device{}()};
        root_ = fs::temp_directory_path() / ("dirurar-calc-" + std::to_string(rng()));
        fs::create_directories(root_ / "text");
        store::Session probe;
        probe.loadAliases(install / "aliases.ini");
        std::map<fs::path, fs::path> copied;
        for (const std::string& alias : probe.aliasNames()) {
            const bool onServer = probe.isServerAlias(alias);
            const fs::path from =
                onServer ? probe.aliasPath(alias) : fs::weakly_canonical(probe.aliasPath(alias));
            auto [it, isNew] = copied.emplace(from, root_ / ("t" + std::to_string(copied.size())));
            if (isNew) {
                fs::create_directories(it->second);
                if (onServer) {
                    // the tables of a server alias are copied through the engine
                    for (const fs::path& table : probe.tablesOf(from)) {
                        probe.copyTable(table, it->second / table.filename());
                    }
                    // and its other files (the footer text) from its folder
                    const fs::path folder = probe.aliasParams(alias).front().substr(5);
                    std::error_code ec;
                    for (const auto& e : fs::directory_iterator(folder, ec)) {
                        if (e.is_regular_file() && !fs::exists(it->second / e.path().filename())) {
                            fs::copy_file(e.path(), it->second / e.path().filename());
                        }
                    }
                } else if (fs::is_directory(from)) {
                    for (const auto& e : fs::directory_iterator(from)) {
                        // the lock files belong to the running programs
                        if (e.is_regular_file() && e.path().extension() != ".lck") {
                            fs::copy_file(e.path(), it->second / e.path().filename());
                        }
                    }
                }
            }
            // Every alias is recorded, including ones whose folder was shared, so attach points
            // each alias name at its copy.
            aliases_.emplace_back(alias, it->second);
        }
    }
    ~WorkingCopy() {
        std::error_code ec;
        // The whole temporary tree is removed; a failure is ignored so destruction never throws.
        fs::remove_all(root_, ec);
    }
    WorkingCopy(const WorkingCopy&) = delete;
    WorkingCopy& operator=(const WorkingCopy&) = delete;

    // Every alias is set as a plain folder alias, so server aliases of the installation become
    // folder aliases of the copy.
    void attach(store::Session& s) const {
        for (const auto& [name, dir] : aliases_) {
            s.setAlias(name, dir);
        }
    }
    const fs::path& root() const { return root_; }

private:
    fs::path root_;
    std::vector<std::pair<std::string, fs::path>> aliases_;
};

// The defaults stand whenever the settings key or a value is missing.
struct Settings {
    calc::HandleSettings handles;
    int Nyelvindex = 0;
    bool weightColumn = false;            // "Súly" chosen for the printed column
    std::optional<store::Date> installed; // the date of the first start
};

// The user's settings as the settings dialog would have applied them.
Settings readSettings() {
    // Values read before an exception stay in s. A language of 7 is clamped to 4, and only "suly"
    // equal to 1 selects the weight column.
    Settings s;
    try {
        app::Registry reg(app::Registry::defaultFile());
        if (!reg.openKey(app::kSettingsKey, false)) {
            return s;
        }
        const app::CollectionChoices c = app::readCollectionChoices(reg);
        s.handles = {c.kilincs, c.kaLine, c.hoppeTokyo};
        if (reg.valueExists("nyelv")) {
            s.Nyelvindex = std::clamp(reg.readInteger("nyelv"), 0, 4);
        }
        if (reg.valueExists("suly")) {
            s.weightColumn = reg.readInteger("suly") == 1;
        }
        if (reg.valueExists("inst")) {
            s.installed = reg.readDate("inst");
        }
    } catch (const std::exception&) {
        // an unreadable settings file leaves the design state
    }
    return s;
}

// Null becomes an empty string; floats go through formatGeneral and integers through formatInt;
// anything else uses its text.
std::string text(const store::Value& v) {
    if (v.isNull()) {
        return {};
    }
    if (v.isFloat()) {
        return store::fmt::formatGeneral(v.floatValue());
    }
    if (v.isInt()) {
        return store::fmt::formatInt(v.intValue());
    }
    return v.textValue();
}

// A field is quoted only if it contains a semicolon, a double quote or a newline; inner quotes are
// doubled, so a"b becomes "a""b".
std::string csvField(const std::string& s) {
    if (s.find_first_of(";\"\n") == std::string::npos) {
        return s;
    }
    std::string q = "\"";
    for (char c : s) {
        q += c;
        if (c == '"') {
            q += '"';
        }
    }
    return q + "\"";
}

// The lambda keeps a reference to types, so the table must outlive it. Each lookup moves the types
// cursor, the same cursor that Work::typeName and collect also locate on.
calc::TypeSource typeSource(store::Table& types) {
    return [&types](int code) -> std::optional<calc::TypeRecord> {
        if (!types.locate("Tipuskod", store::Value(code))) {
            return std::nullopt;
        }
        calc::TypeRecord r;
        r.Tipuskod = code;
        r.Szmin = static_cast<int>(types.fieldByName("Szmin").asInteger());
        r.Szmax = static_cast<int>(types.fieldByName("Szmax").asInteger());
        r.Mmin = static_cast<int>(types.fieldByName("Mmin").asInteger());
        r.Mmax = static_cast<int>(types.fieldByName("Mmax").asInteger());
        r.Rudzar = static_cast<int>(types.fieldByName("Rudzar").asInteger());
        return r;
    };
}

// Fills data entry in as a user would: the type first, then the groups (material before the
// hinge variant, whose offer depends on it), the boxes and the sizes. A control that is
// hidden or disabled for the window ignores its option, as the user could not use it.
bool fillIn(calc::EntryModel& e, const WindowOptions& wo, std::string& refusal) {
    // The model is reset to the stored type and default remembered choices before activation, so
    // each window starts from the same state whatever the previous window chose.
    e.setStoredType(wo.type);
    e.preset(calc::RememberedChoices{});
    e.activate();
    e.chooseType(wo.type);
    e.leaveTypeList();
    // A group is clicked only when its option differs from what the model already shows. A refused
    // material click ends the entry with a refusal naming the material.
    if (e.controls().rgpanyag.itemIndex != wo.material) {
        if (!e.clickMaterial(wo.material)) {
            refusal =
                "az anyag (" + std::to_string(wo.material) + ") ennél a típusnál nem választható";
            return false;
        }
    }
    e.leaveMaterial();
    // Leaving the material can replace the type. That case is refused with the message data entry
    // gives for aluminium.
    if (e.materialReplacedType()) {
        refusal = "A kiválasztott típus alumíniumra nem alkalmazható";
        return false;
    }
    if (e.controls().rgptip.itemIndex != wo.hinge) {
        e.clickHinge(wo.hinge);
    }
    e.leaveHinge();
    if (e.controls().rgpszin.itemIndex != wo.colour) {
        e.clickColour(wo.colour);
    }
    if (e.controls().rgpnyitas.itemIndex != wo.opening) {
        e.clickOpening(wo.opening);
    }
    // The box switches can only tick a box; when a switch is absent, the box keeps whatever state
    // the model set.
    if (wo.rail15) {
        e.clickRail(true);
    }
    if (wo.rod3) {
        e.clickRod3(true);
    }
    if (wo.rod15) {
        e.clickRod15(true);
    }
    if (wo.eckband) {
        e.setEckband(true);
        e.leaveEckband();
    }
    // Sizes and quantity are entered as text, as the user would type them; --rab is entered even
    // when it was not given.
    e.setWidth(std::to_string(wo.width));
    e.setHeight(std::to_string(wo.height));
    e.setLockSide(std::to_string(wo.rab));
    e.setQuantity(std::to_string(wo.count));
    // Whether collection may start is decided by the model itself, and its reason is passed on as
    // given.
    if (!e.collectEnabled()) {
        refusal = e.refusal();
        return false;
    }
    return true;
}

// The summary printed with the order summary layout.
int printPdf(const fs::path& file, const fs::path& install, store::TDM& dm, store::Table& summary,
             const std::optional<reports::WindowDescription>& window, const Settings& settings,
             std::ostream& err) {
    // The settings row of the working copy supplies the exchange rate. The language index, clamped
    // to 0–4 by readSettings, is cast straight to the report language.
    reports::OrderSummaryOptions options;
    options.settings = &dm.Tbltarol;
    options.exchangeRate = dm.Tbltarol.fieldByName("Arfolyam").asFloat();
    options.language = static_cast<reports::Language>(settings.Nyelvindex);
    options.column =
        settings.weightColumn ? reports::PriceColumn::Weight : reports::PriceColumn::UnitPrice;
    options.installDate = settings.installed;
    // The footer is read as CP1250 lines from the installation's own adatok folder, not from the
    // copy; when that file is not read, the default footer is kept.
    if (auto footer = store::fmt::readCp1250Lines(install / "adatok" / "labj.txt")) {
        options.footer = *footer;
    }
    std::string error;
    switch (reports::printOrderSummaryPdf(summary, window, file, options, &error)) {
    case reports::PdfResult::Written:
        return 0;
    // An empty summary is reported, but it still returns 0, so it does not fail the run.
    case reports::PdfResult::Empty:
        err << "dirurar-calc: az összesítő üres, a PDF nem készült el\n";
        return 0;
    case reports::PdfResult::Failed:
        break;
    }
    err << "dirurar-calc: a PDF nem készült el: " << error << '\n';
    return 1;
}

// The working tables of one run and the objects the program attaches to them.
struct Work {
    // Members are initialized in declaration order: settings, copy, session, messages and then dm.
    // The comma expression runs attach() before dm is built, so the aliases and any missing tables
    // exist when the data module opens on the session.
    explicit Work(const fs::path& installation, std::ostream& e)
        : install(installation), err(e), copy(installation), messages(e), dm((attach(), session)),
          rules(dm, messages), collection(dm, rules, messages), prices(dm, messages),
          lists(dm, collection, messages), types(session, "tipusok"), parts_(session, "arak"),
          groups_(session, "csoportok"), badParts(copy.root() / "text" / "Bsnrhiba.txt") {
        parts_.setAlias("diploma");
        parts_.setTableName("arlista.db");
        groups_.setAlias("diploma");
        groups_.setTableName("rabat.db");
        // Each unpriceable part is added to Bsnrhiba.txt in the copy's text folder and echoed to
        // the error output.
        prices.logBadPart = [this](const std::string& line) {
            badParts.add(line);
            err << "hibás alkatrész: " << line << '\n';
        };
        types.setAlias("diploma");
        types.setTableName("tipus.DB");
        types.open();
        dm.Tbltarol.open();
        // The settings table must have a row; the cursor is put on its first row, which collect
        // later edits.
        if (dm.Tbltarol.isEmpty()) {
            throw std::runtime_error("a tarolo tábla üres");
        }
        dm.Tbltarol.first();
    }
    ~Work() {
        // The data module's handles are closed before the tool's own tables.
        for (store::Table* t : dm.handles()) {
            t->close();
        }
        types.close();
        parts_.close();
        groups_.close();
    }
    Work(const Work&) = delete;
    Work& operator=(const Work&) = delete;

    void attach() {
        copy.attach(session);
        store::catalogue::createMissingTables(session, copy.root());
    }

    // Data entry and "&Kigyűjt" for one window, then the collection window's activation.
    // False with the reason when data entry would not collect it.
    bool collect(const WindowOptions& wo, bool verbose, std::string& refusal) {
        store::Table& tarolo = dm.Tbltarol;
        // A record left in edit or insert is posted first, so edit() starts from browse.
        if (tarolo.state() != store::DataSetState::Browse) {
            tarolo.post();
        }
        tarolo.edit();
        tarolo.fieldByName("Kod").setAsInteger(wo.type);
        if (wo.profile) {
            tarolo.fieldByName("Profil").setAsInteger(*wo.profile);
        }
        tarolo.post();
        // A profile is loaded only when --profile was given; otherwise the stored profile is left
        // alone.
        if (wo.profile) {
            dm.Tblprofil.open();
            dm.tblprofildat.open();
            app::Profilbetoltes(dm, [this](const std::string& m) { messages.showMessage(m); });
        }
        // The type is checked before a model is built, so an unknown code is refused with its
        // number instead of by data entry.
        if (!types.locate("Tipuskod", store::Value(wo.type))) {
            refusal = "nincs ilyen ablaktípus: " + std::to_string(wo.type);
            return false;
        }
        const app::LanguageValues lang = app::languageValues(settings.Nyelvindex);
        // A new model is made for each window, which replaces the previous one; moveIntoOrder and
        // describe use the latest.
        entry = std::make_unique<calc::EntryModel>(typeSource(types), messages);
        entry->setLanguage(settings.Nyelvindex, lang.Kivitelfelirat, lang.Akadalyfelirat);
        if (!fillIn(*entry, wo, refusal)) {
            return false;
        }
        rules.state.materialIndex = entry->window().material;
        const calc::Window w = entry->window();
        dm.Rudzaropcio = entry->Rudzaropcio();
        if (verbose) {
            err << "window: Vezkod=" << calc::setCode(w) << " Kod=" << w.type
                << " hinge=" << w.hinge << " material=" << w.material << " colour=" << w.colour
                << " opening=" << w.opening << " W=" << w.width << " H=" << w.height
                << " R=" << w.lockSide << " Q=" << w.quantity << " eckband=" << (w.eckband ? 1 : 0)
                << " ts=" << (w.rail ? 1 : 0) << " Rudzaropcio=" << dm.Rudzaropcio << '\n';
        }
        // The collection flags are set as a fresh collection would set them, and any profile
        // change from an earlier window is cleared.
        collection.Ujkigyujtes = collection.Naplozando = collection.Konvertalando = true;
        collection.Profilvaltva = false;
        tarolo.edit();
        tarolo.fieldByName("KR").setAsBoolean(true);
        tarolo.post();
        // The click returning false is the only failure here, and it is reported as a quantity
        // that is not a whole number.
        if (!collection.bkivalasztClick(w, settings.handles)) {
            refusal = "a darabszám nem egész szám";
            return false;
        }
        collection.activate(w, wo.profile.has_value());
        // The partial list is settled right after activation, so the printed list has only priced
        // rows.
        settle(dm.Tblreszossz);
        return true;
    }

    // "&Összesít" of the window collected last, with its log record.
    void moveIntoOrder() {
        // The log record is built from the current model, so collect must have succeeded first.
        lists.Osszesit(calc::logRecord(*entry, typeName(), collection.Profilvaltva, profileName()));
        settle(dm.tblkigyujt);
    }

    // The order summary and the collection log emptied.
    void emptyOrder() {
        // Each table is opened if it is closed, then emptied.
        work_open(dm.tblkigyujt).emptyTable();
        work_open(dm.tblnaplo).emptyTable();
    }
    static store::Table& work_open(store::Table& t) {
        store::openIfClosed(t);
        return t;
    }

    // "&Mentés" of the listed order under customer `code`, always as a new order: a partial
    // summary goes into the emptied order summary first. The new number is the last line.
    int save(orders::SavedOrders& saved, const std::string& code, bool listIsOrder,
             std::ostream& out) {
        // A partial list (one window or an opened order) is first summed into an emptied order
        // summary, with no log record.
        if (!listIsOrder) {
            emptyOrder();
            lists.Osszesit(std::nullopt);
            settle(dm.tblkigyujt);
        }
        store::Table& customers = saved.tables().Tblvevo;
        store::openIfClosed(customers);
        bool found = false;
        // The customer is found by linear search with both codes trimmed, so " 12" matches "12".
        // The isEmpty guard ends the loop on an empty table.
        for (customers.first(); !customers.eof() && !customers.isEmpty(); customers.next()) {
            if (store::fmt::trim(customers.fieldByName("Vevokod").asString()) ==
                store::fmt::trim(code)) {
                found = true;
                break;
            }
        }
        if (!found) {
            err << "dirurar-calc: nincs ilyen vevő: " << code << '\n';
            return 2;
        }
        // The opened flag is cleared even after --open, so the save creates an order instead of
        // overwriting the opened one.
        saved.megnyitott = false;
        const orders::SavedOrders::SaveResult r = saved.save();
        // Any outcome other than Created is reported as an empty summary, with exit code 1.
        if (r.outcome != orders::SavedOrders::SaveOutcome::Created) {
            err << "dirurar-calc: az összesítő üres, nincs mit menteni\n";
            return 1;
        }
        out << r.Rszam << '\n';
        return 0;
    }

    // The window's block of the printed header.
    reports::WindowDescription describe() {
        calc::DescriptionInputs in;
        in.typeName = typeName();
        in.Profilvaltva = collection.Profilvaltva;
        in.profileName = profileName();
        // Pictures are taken from the installation's icon folder, not from the copy.
        in.pictureFolder = install / "icon";
        return calc::describeWindow(*entry, in);
    }

    // The type list's text for the window collected last.
    std::string typeName() {
        // The field read depends on the language index; an unknown type gives an empty name.
        if (!types.locate("Tipuskod", store::Value(entry->window().type))) {
            return {};
        }
        return types.fieldByName(app::languageValues(settings.Nyelvindex).typeListField).asString();
    }

    std::string profileName() {
        // A Profil of 0 means no profile and gives an empty name. The name table is opened and
        // closed on each call.
        const int64_t profile = dm.Tbltarol.fieldByName("Profil").asInteger();
        store::Table names(session, "profilnevek");
        names.setAlias("diploma");
        names.setTableName("profilnev.DB");
        names.open();
        std::string name;
        if (profile != 0 && names.locate("Sorsz", store::Value(profile))) {
            name = names.fieldByName("Nev").asString();
        }
        names.close();
        return name;
    }

    // The list as the collection window shows it: rows that cannot be priced are reported and
    // removed when first read.
    void settle(store::Table& list) {
        // Reading every row's "ar" value is what reports unpriceable rows, so it must come before
        // removeUnpriceable.
        const int ar = list.fieldByName("ar").index();
        for (int r = 0; r < list.rowCount(); ++r) {
            list.rowValue(r, ar);
        }
        prices.removeUnpriceable();
    }

    // The customer's saved conditions and fixed prices, loaded as opening one of the customer's
    // orders loads them. 2 when there is no such customer.
    int loadCustomer(const std::string& code) {
        // The customer is looked up in the copy's vevo.db with trimmed codes. An unknown code
        // returns 2, which run passes on as the exit code.
        store::Table customers(session, "vevok");
        customers.setAlias("diploma");
        customers.setTableName("vevo.db");
        customers.open();
        std::optional<std::string> name;
        for (customers.first(); !customers.eof(); customers.next()) {
            if (store::fmt::trim(customers.fieldByName("Vevokod").asString()) ==
                store::fmt::trim(code)) {
                name = customers.fieldByName("Vevonev").asString();
                break;
            }
        }
        customers.close();
        if (!name) {
            err << "dirurar-calc: nincs ilyen vevő: " << code << '\n';
            return 2;
        }
        pricing::Conditions conditions(dm, messages);
        // the workbooks are read where the installation keeps them; the staging table and every
        // table written are the working copy's
        conditions.folders = [this] {
            // Workbooks are looked for under the installation folder, while the staging folder is
            // the copy's "preis" alias.
            return pricing::ConditionFolders{install, session.aliasPath("preis")};
        };
        conditions.load({code, *name}, true);
        return 0;
    }

    // What the price of a row is made of: the inputs of its calculation, the price taken as
    // the calculation itself takes it.
    std::string explain(const std::string& bsnr, int64_t darab) {
        const auto part = prices.partPrice(bsnr);
        if (!part) {
            return bsnr + ": nem árazható";
        }
        const calc::PriceSettings s = prices.settings();
        const calc::PriceSettings neutral{0, 0, 1};
        // U is the unit price with the group discount set to zero under the neutral settings. If
        // the price with the discount differs from U, the discount counts; a zero discount counts
        // as applied too.
        calc::PartPrice undiscounted = *part;
        undiscounted.g = 0;
        const double U = calc::rowPrices(undiscounted, 1, 1, neutral).ear;
        const bool groupApplied = calc::rowPrices(*part, 1, 1, neutral).ear != U || part->g == 0;
        auto g = [](double v) { return store::fmt::formatGeneral(v); };
        std::string price;
        // The price is classified by exact equality. With Fpreis 12.5 and U 12.5 it is a fixed
        // price; with Kpe above PE and U equal to Epreis it is the carton price; otherwise it is
        // the list price.
        if (part->Fpreis != 0 && U == part->Fpreis) {
            price = "fix ár Fpreis " + g(U) + " EUR";
        } else if (part->Kpe > part->PE && U == part->Epreis) {
            price = "kartonár Epreis " + g(U) + " EUR (Kpe " + std::to_string(part->Kpe) +
                    " > PE " + std::to_string(part->PE) + ")";
        } else {
            price = "listaár PREIS " + g(U) + " EUR";
        }
        store::openIfClosed(parts_);
        store::openIfClosed(groups_);
        // The group comes from the price list by BSNR, and its name from the discount groups by
        // PG. A group with no name is shown by its number alone.
        const store::Value grupp = parts_.lookup({"BSNR"}, {store::Value(bsnr)}, "Grupp");
        const store::Value neve = groups_.lookup({"PG"}, {grupp}, "Neve");
        std::string group = "csoport " + text(grupp);
        if (!text(neve).empty()) {
            group += " (" + text(neve) + ")";
        }
        group += groupApplied ? " engedmény " + g(part->g) + " %"
                              : " engedménye " + g(part->g) + " % nem számít (fix ár)";
        return bsnr + ": " + price + "; " + group + "; felár Grupp5 " + g(s.Grupp5) +
               " %; extra engedmény Grupp1 " + g(s.Grupp1) + " %; csomagolási egység PE " +
               std::to_string(part->PE) + "; darab " + std::to_string(darab) + "; árfolyam " +
               g(s.Arfolyam) + " Ft/EUR";
    }

    void print(store::Table& list, std::ostream& out, bool explained) {
        // The order of these columns fixes the header below, and the first and third entries are
        // the BSNR and Darab read for --explain.
        const char* columns[] = {"BSNR", "Megnevezes", "Darab", "ear", "ar", "ear2", "ar2", "gew"};
        std::vector<int> index;
        for (const char* c : columns) {
            index.push_back(list.fieldByName(c).index());
        }
        out << "BSNR;Megnevezes;Darab;ear;ar;ear2;ar2;gew\n";
        for (int r = 0; r < list.rowCount(); ++r) {
            std::string line;
            for (size_t c = 0; c < index.size(); ++c) {
                if (c > 0) {
                    line += ';';
                }
                line += csvField(text(list.rowValue(r, index[c])));
            }
            out << line << '\n';
            if (explained) {
                const store::Value bsnr = list.rowValue(r, index[0]);
                const store::Value n = list.rowValue(r, index[2]);
                // The explanation line follows its row. A quantity that is not an integer is
                // explained as 0 pieces.
                out << "# " << explain(text(bsnr), n.isInt() ? n.intValue() : 0) << '\n';
            }
        }
    }

    fs::path install;
    std::ostream& err;
    // readSettings runs during construction, before the working copy is made.
    const Settings settings = readSettings();
    WorkingCopy copy;
    store::Session session;
    ConsoleMessages messages;
    store::TDM dm;
    store::DataModuleRules rules;
    calc::Collection collection;
    calc::Prices prices;
    calc::OrderLists lists;
    store::Table types;
    store::Table parts_, groups_; // the price list and the discount groups, for --explain
    app::BadPartList badParts;
    // The model stays null until collect builds one, and describe, typeName and moveIntoOrder
    // dereference it.
    std::unique_ptr<calc::EntryModel> entry;
};

// Splits on whitespace only; quotes are not honoured, so a value in an order file cannot contain
// spaces.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) {
        out.push_back(w);
    }
    return out;
}

} // namespace

// Parameter problems return 2 before anything is copied. Work is built inside the try, so a
// failure in the copy or in opening tables becomes exit code 1 with its message.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options o;
    if (const auto bad = parseArguments(args, o)) {
        err << "dirurar-calc: " << *bad << "\n\n" << usage();
        return 2;
    }
    if (o.help) {
        out << usage();
        return 0;
    }
    // The installation folder must contain aliases.ini, because both the working copy and
    // InstallationOrders load it.
    if (!fs::is_regular_file(o.install / "aliases.ini")) {
        err << "dirurar-calc: nincs telepítés itt (aliases.ini hiányzik): " << o.install.string()
            << '\n';
        return 2;
    }
    // the windows of an order file, read and checked before anything is collected
    std::vector<std::pair<int, WindowOptions>> windows;
    if (o.order) {
        std::ifstream in(*o.order);
        if (!in) {
            err << "dirurar-calc: a rendelés fájl nem olvasható: " << o.order->string() << '\n';
            return 2;
        }
        int lineNo = 0;
        // Every line is parsed with --install prepended, so the parser's required-install check
        // passes. Any switch that is not a window switch is refused with the line number, and all
        // lines are checked before anything is collected.
        for (std::string line; std::getline(in, line);) {
            ++lineNo;
            const auto w = words(line);
            if (w.empty()) {
                continue;
            }
            Options one;
            one.install = o.install;
            std::vector<std::string> withInstall = {"--install", o.install.string()};
            withInstall.insert(withInstall.end(), w.begin(), w.end());
            // --verbose on a line is accepted, but the run's own --verbose is what collect
            // receives.
            if (const auto bad = parseArguments(withInstall, one);
                bad || one.help || one.order || one.pdf || one.customer || one.explain ||
                one.exportFile || one.saveCustomer || one.openOrder || one.inPlace) {
                err << "dirurar-calc: " << o.order->string() << ", " << lineNo
                    << ". sor: " << (bad ? *bad : std::string("csak ablak-kapcsolók állhatnak itt"))
                    << '\n';
                return 2;
            }
            windows.emplace_back(lineNo, one.window);
        }
    }
    try {
        Work work(o.install, err);
        // the saved orders: the copy's, or with --in-place the installation's own
        std::unique_ptr<InstallationOrders> installation;
        if (o.inPlace) {
            // The installation's orders are opened only with --in-place; a busy table raises the
            // engine error handled below.
            installation = std::make_unique<InstallationOrders>(o.install);
        }
        orders::SavedOrders saved =
            installation ? orders::SavedOrders(work.dm, installation->tables(), work.messages)
                         : orders::SavedOrders(work.dm, work.messages);
        // Opening a saved order loads its customer's conditions through loadCustomer, and the load
        // succeeds only when that returns 0.
        saved.loadConditions = [&work](const orders::OrderHeader& h) {
            return work.loadCustomer(h.Vevokod) == 0;
        };

        // With --open, the given customer is loaded only after the order is opened, so it replaces
        // the order's own customer's conditions.
        if (o.customer && !o.openOrder) {
            if (const int rc = work.loadCustomer(*o.customer); rc != 0) {
                return rc;
            }
        }
        store::Table* list = &work.dm.Tblreszossz;
        orders::ExportList which = orders::ExportList::Partial;
        std::optional<reports::WindowDescription> window;
        if (o.openOrder) {
            if (!saved.open(*o.openOrder).opened) {
                err << "dirurar-calc: nincs ilyen mentett rendelés: " << *o.openOrder << '\n';
                return 1;
            }
            if (o.customer) {
                if (const int rc = work.loadCustomer(*o.customer); rc != 0) {
                    return rc;
                }
            }
            // The opened order's partial list is settled as after a collection.
            work.settle(work.dm.Tblreszossz);
        } else if (!o.order) {
            std::string refusal;
            if (!work.collect(o.window, o.verbose, refusal)) {
                err << "dirurar-calc: az ablak nem gyűjthető ki: " << refusal << '\n';
                return 1;
            }
            // Only a single collected window gets a window description in the PDF.
            window = work.describe();
        } else {
            // the order summary starts empty, as after the order summary's "&Töröl"
            work.emptyOrder();
            for (const auto& [lineNo, w] : windows) {
                std::string refusal;
                if (!work.collect(w, o.verbose, refusal)) {
                    err << "dirurar-calc: " << o.order->string() << ", " << lineNo
                        << ". sor: az ablak nem gyűjthető ki: " << refusal << '\n';
                    return 1;
                }
                work.moveIntoOrder();
            }
            // after "&Összesít" the print carries no window description
            list = &work.dm.tblkigyujt;
            which = orders::ExportList::Order;
        }
        work.print(*list, out, o.explain);
        // A failed PDF returns 1 before any export or save is done.
        if (o.pdf) {
            if (const int rc =
                    printPdf(*o.pdf, o.install, work.dm, *list, window, work.settings, err);
                rc != 0) {
                return rc;
            }
        }
        if (o.exportFile) {
            const orders::OrderExportOptions options = exportOptions(
                work.settings.Nyelvindex, work.dm.Tbltarol.fieldByName("Arfolyam").asFloat());
            // The scratch file goes into the copy's text folder, so the installation's text folder
            // is never written.
            if (const int rc = writeExport(*o.exportFile, *list, which, options,
                                           work.copy.root() / "text", err);
                rc != 0) {
                return rc;
            }
        }
        if (o.saveCustomer) {
            // The list is treated as the order only after an --order run; save's return value
            // becomes the exit code.
            return work.save(saved, *o.saveCustomer, list == &work.dm.tblkigyujt, out);
        }
        return 0;
    } catch (const store::EngineError& e) {
        // TableBusy gets its own message because with --in-place it means a running program holds
        // the saved orders.
        if (e.code() == store::errc::TableBusy) {
            err << "dirurar-calc: a telepítés mentett rendeléseit egy futó program kizárólagosan "
                   "használja; zárja be a rendelés ablakait vagy a programot, és próbálja újra ("
                << e.what() << ")\n";
            return 1;
        }
        err << "dirurar-calc: " << e.what() << '\n';
        return 1;
    } catch (const std::exception& e) {
        err << "dirurar-calc: " << e.what() << '\n';
        return 1;
    }
}

} // namespace quote
