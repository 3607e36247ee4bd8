// dirurar-pricelist: the price list's updates from the command line, on the installation named
// by --install, through the same code as the program's dialogs.
//
//   dirurar-pricelist --install DIR read [--preview] [--no-CHOICE ...] [--CHOICE ...]
//   dirurar-pricelist --install DIR raise P | cut P | undo P
//   dirurar-pricelist --install DIR refresh-prices [--groups]
//   dirurar-pricelist --install DIR refresh-weights
//   dirurar-pricelist --install DIR export-csv
//
// Exit status: 0 done, 1 failed (the message on the error output; also when a table is held by
// a running program), 2 wrong arguments.
#include "pricing/price_change.h"
#include "pricing/pricelist_exchange.h"
#include "pricing/pricelist_reading.h"
#include "store/catalogue/catalogue.h"
#include "store/messages.h"
#include "store/settings/program.h"
#include "store/tdm.h"

#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Messages go to the error output, questions are answered No; an error marks the run failed.
class ConsoleMessages : public store::Messages {
public:
    // Plain messages and information only go to the error output; unlike warning and error they do
    // not mark the run failed.
    void showMessage(const std::string& t) override { say("", t); }
    void information(const std::string& t) override { say("", t); }
    // A warning counts as a failure, so main exits 1 even when the command itself reports that it
    // finished.
    void warning(const std::string& t) override {
        failed = true;
        say("figyelem: ", t);
    }
    void error(const std::string& t) override {
        failed = true;
        say("hiba: ", t);
    }
    // Every yes/no question is printed and answered No, so the calling code takes the path it
    // would take if the user declined.
    bool yesNo(const std::string& t) override {
        say("kérdés (nem): ", t);
        return false;
    }
    bool okCancel(const std::string& t) override {
        say("kérdés (mégse): ", t);
        return false;
    }
    // Input and password prompts return no value, as if the dialog had been cancelled; only the
    // prompt text is shown.
    std::optional<std::string> inputBox(const std::string&, const std::string& p,
                                        const std::string&) override {
        say("bevitel (mégse): ", p);
        return std::nullopt;
    }
    std::optional<std::string> passwordBox(const std::string&, const std::string& p) override {
        say("jelszó (mégse): ", p);
        return std::nullopt;
    }
    // Set only by warning and error; main reads it after the command to decide the exit status.
    bool failed = false;

private:
    // The text is taken by value so it can be flattened here: each CR or LF becomes a space, so
    // "a\r\nb" prints as "a  b" and every message stays on one line.
    static void say(const char* kind, std::string t) {
        for (char& c : t) {
            if (c == '\r' || c == '\n') {
                c = ' ';
            }
        }
        std::cerr << kind << t << '\n';
    }
};

// Always returns 2, so callers can write `return usage(...)` to exit with the wrong-arguments
// status; an empty reason prints only the help text.
int usage(const std::string& why) {
    if (!why.empty()) {
        std::cerr << "dirurar-pricelist: " << why << "\n";
    }
    std::cerr << "használat: dirurar-pricelist --install MAPPA PARANCS\n"
                 "  read [--preview] [--no-VÁLASZTÁS ...] [--VÁLASZTÁS ...]\n"
                 "        a preis mappa szállított árlistájának beolvasása; --preview: a\n"
                 "        változások CSV-ként, semmi sem változik\n"
                 "  raise P | cut P | undo P   árak emelése, csökkentése, visszaállítása P %-kal\n"
                 "  refresh-prices [--groups]  árfrissítés a text\\ar.xls alapján\n"
                 "  refresh-weights            súlyfrissítés a text\\suly.xls alapján\n"
                 "  export-csv                 text\\arlista.csv\n"
                 "VÁLASZTÁS (a frissítés ablak jelölői, kezdőállapotukkal):\n";
    // A default-constructed RefreshChoices supplies each choice's starting state, read through the
    // member pointer in the choice list.
    const pricing::RefreshChoices start;
    for (const auto& c : pricing::refreshChoiceList()) {
        std::cerr << "  " << c.option << " (" << c.caption << ", "
                  << (start.*(c.member) ? "be" : "ki") << ")\n";
    }
    return 2;
}

// Holds everything a command needs. The data module is built last, in the constructor body, after
// the session is fully set up.
struct Tool {
    store::Session session;
    ConsoleMessages messages;
    std::unique_ptr<store::TDM> dm;
    store::Folders folders;

    // Order matters: aliases are loaded before the folders are derived from the session, and the
    // reference and desk tables are declared before the data module is built on that session.
    explicit Tool(const fs::path& install) {
        session.loadAliases(install / "aliases.ini");
        folders = store::deriveFolders(session);
        if (folders.Utvonal.empty()) {
            // Appending an empty path leaves a trailing separator, so later joins with programPath
            // land inside the installation folder.
            folders.Utvonal = (fs::absolute(install) / "").string();
        }
        session.setNetDir(fs::absolute(install));
        store::catalogue::declareReferences(session);
        store::catalogue::declareDeskTables(session);
        dm = std::make_unique<store::TDM>(session);
    }

    // Arguments are applied left to right, so a later switch overrides an earlier one: "--no-X
    // --X" leaves X on. Any unrecognised argument stops with exit status 2.
    int read(const std::vector<std::string>& args) {
        pricing::RefreshChoices choices;
        bool preview = false;
        for (const std::string& a : args) {
            if (a == "--preview") {
                preview = true;
                continue;
            }
            // The loop over choices does not break on a match, so both the "--no-" and the plain
            // form are tested against every choice.
            bool known = false;
            for (const auto& c : pricing::refreshChoiceList()) {
                if (a == std::string("--no-") + c.option) {
                    choices.*(c.member) = false;
                    known = true;
                } else if (a == std::string("--") + c.option) {
                    choices.*(c.member) = true;
                    known = true;
                }
            }
            if (!known) {
                return usage("ismeretlen kapcsoló: " + a);
            }
        }
        const fs::path preis = store::programPath(folders.Utvonal, "preis");
        pricing::PriceListReader reader(
            session, dm->Tblarlistabeolv, dm->tblrabat, messages,
            {preis, store::programPath(folders.Utvonal, "text\\kieg.csv")});
        reader.choices = choices;
        // Preview prints the changes as CSV lines ending in CRLF and changes nothing; its 0 still
        // becomes 1 in main if a warning or error was reported.
        if (preview) {
            const pricing::ReadingResult r = reader.preview();
            for (const std::string& line : pricing::previewLines(r)) {
                std::cout << line << "\r\n";
            }
            return 0;
        }
        pricing::ReadingResult r;
        if (!reader.run(r)) {
            return 1;
        }
        // The delivered-list marker is removed only after a successful run, so a failed read
        // leaves it in place for another attempt.
        pricing::removeDeliveredMarker(preis);
        std::cout << "Szállított tételek: " << r.delivered << ", frissítve: " << r.updated
                  << ", új: " << r.added << ", nem forgalmazott: " << r.marked
                  << ", új engedménycsoport: " << r.groupsAdded << "\n";
        // The counts are printed even when merging the discount groups failed, but the run still
        // exits 1 in that case.
        return r.groupMergeFailed ? 1 : 0;
    }

    // Each refusal goes through messages.error, which also marks the run failed.
    int change(pricing::PriceChangeKind kind, const std::string& text) {
        const std::optional<double> p = pricing::parsePercent(text);
        if (!p) {
            messages.error(pricing::notANumberMessage(text));
            return 1;
        }
        if (const std::string refused = pricing::checkPriceChange(kind, *p); !refused.empty()) {
            messages.error(refused);
            return 1;
        }
        const double factor = pricing::priceChangeFactor(kind, *p);
        // held alone: a running program keeps the prices in memory
        store::Table arlista(session, "tblarlista");
        arlista.setAlias("diploma");
        arlista.setTableName("Arlista.DB");
        arlista.setExclusive(true);
        const int n = pricing::changePrices(arlista, kind, factor);
        // Closing releases the exclusive hold before the summary is printed.
        arlista.close();
        std::cout << "Szorzó: " << pricing::factorText(factor) << ", " << n << " tétel\n"
                  << pricing::priceChangeDoneMessage(kind) << "\n";
        return 0;
    }
};

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    fs::path install;
    // --install and its folder must be the first two arguments; any other placement is rejected
    // with status 2.
    if (args.size() >= 2 && args[0] == "--install") {
        install = args[1];
        args.erase(args.begin(), args.begin() + 2);
    } else {
        return usage("kötelező: --install MAPPA");
    }
    if (args.empty()) {
        return usage("hiányzik a parancs");
    }
    std::error_code ec;
    // The error-code overload does not throw: a folder that cannot be examined is treated as
    // having no aliases.ini.
    if (!fs::exists(install / "aliases.ini", ec)) {
        std::cerr << "hiba: nem telepítési mappa (nincs aliases.ini): " << install.string() << "\n";
        return 1;
    }
    const std::string cmd = args[0];
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    // Building Tool is inside the try, so engine errors raised while opening the installation are
    // reported too.
    try {
        Tool tool(install);
        int rc = 0;
        if (cmd == "read") {
            rc = tool.read(rest);
        } else if (cmd == "raise" || cmd == "cut" || cmd == "undo") {
            // A usage error here returns 2 at once, bypassing the failed-message check below.
            if (rest.size() != 1) {
                return usage(cmd + ": egy százalék kell");
            }
            const auto kind = cmd == "raise" ? pricing::PriceChangeKind::Raise
                              : cmd == "cut" ? pricing::PriceChangeKind::Cut
                                             : pricing::PriceChangeKind::Undo;
            rc = tool.change(kind, rest[0]);
        } else if (cmd == "refresh-prices") {
            pricing::PriceRefreshOptions o;
            for (const std::string& a : rest) {
                // Only --groups is accepted; repeating it has no further effect.
                if (a != "--groups") {
                    return usage("ismeretlen kapcsoló: " + a);
                }
                o.groups = true;
            }
            rc = pricing::refreshPrices(*tool.dm, tool.messages, tool.folders, o).done ? 0 : 1;
        } else if (cmd == "refresh-weights" && rest.empty()) {
            rc = pricing::refreshWeights(*tool.dm, tool.messages, tool.folders).done ? 0 : 1;
        } else if (cmd == "export-csv" && rest.empty()) {
            const auto r = pricing::exportCsv(*tool.dm, tool.messages, tool.folders);
            if (r.done) {
                std::cout << r.file.string() << ": " << r.rows << " sor\n";
            }
            rc = r.done ? 0 : 1;
        } else {
            return usage("ismeretlen parancs: " + cmd);
        }
        // Status 2 comes only from read's argument errors and is kept as it is.
        if (rc == 2) {
            return rc; // wrong arguments, told with the usage
        }
        // A warning or error reported during an otherwise successful command still turns the
        // result into 1.
        return rc != 0 || tool.messages.failed ? 1 : 0;
    } catch (const store::EngineError& e) {
        // A busy table gets the hint to close the running program first, followed by the engine's
        // own text.
        if (e.code() == store::errc::TableBusy) {
            std::cerr << "hiba: a táblát egy futó program használja, zárja be előbb: ";
        } else {
            std::cerr << "hiba: ";
        }
        std::cerr << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "hiba: " << e.what() << "\n";
        return 1;
    }
}
