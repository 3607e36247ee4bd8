/*
 * Builds the order-export options from the user's settings file, writes a listed order as a
 * delimited file or as a workbook, and holds the installation's own saved-order tables.
 * exportOptions starts from the defaults of OrderExportOptions and overrides them with whatever
 * the settings key holds. exportFileAccepted and writeExport both decide by the lowercased
 * extension, so a name accepted as ".XLS" is also written as a workbook. writeExport always
 * produces the delimited lines first; a workbook is built from those lines after they are written
 * to a scratch file. InstallationOrders loads the installation's aliases into its own session
 * before it builds a data module on that session, and it closes every handle of that module when
 * destroyed.
 */
#include "tools/calc/order_io.h"

#include "reports/order_summary_pdf.h"
#include "store/format/format.h"
#include "store/settings/registry.h"
#include "store/settings/settings.h"
#include "store/sheet/desktop.h"

#include <ostream>

namespace quote {

namespace fs = std::filesystem;

namespace {

// The tool shows nothing on the desktop and mails nothing.
class NoDesktop : public store::sheet::Desktop {
public:
    // Reports success without showing anything, so a workbook build that asks to open its result
    // carries on.
    bool openDocument(const fs::path&) override { return true; }
    void composeMail(const fs::path&, const std::string&,
                     const std::vector<std::string>&) override {}
};

// Only ASCII capitals are lowered, so ".CSV" becomes ".csv". A file with no extension yields an
// empty string, which neither caller accepts as ".csv" or ".xls".
std::string lowerExtension(const fs::path& file) {
    std::string e = file.extension().string();
    for (char& c : e) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return e;
}

} // namespace

orders::OrderExportOptions exportOptions(int Nyelvindex, double Arfolyam) {
    orders::OrderExportOptions o;
    o.language = Nyelvindex;
    o.version = reports::kVersionLabel;
    try {
        store::Registry reg(store::Registry::defaultFile());
        if (reg.openKey(store::kSettingsKey, false)) {
            if (reg.valueExists("sep")) {
                // The stored value is an integer code; store::listSeparator turns it into text,
                // and only that text's first character becomes the separator.
                o.listSeparator = store::listSeparator(reg.readInteger("sep")).front();
            }
            if (reg.valueExists("separator")) {
                const std::string mark = reg.readString("separator");
                // An empty stored mark keeps the default decimal mark.
                if (!mark.empty()) {
                    o.Tizedesjel = mark;
                }
            }
        }
    } catch (const std::exception&) {
        // an unreadable settings file leaves the design state
    }
    // This runs after the decimal mark is settled because the forint format is built with it.
    o.forintFormat = store::fmt::forintFormats(Arfolyam, o.Tizedesjel).spreadsheet;
    return o;
}

bool exportFileAccepted(const fs::path& file) {
    const std::string e = lowerExtension(file);
    return e == ".csv" || e == ".xls";
}

int writeExport(const fs::path& file, store::DataSet& list, orders::ExportList which,
                const orders::OrderExportOptions& options, const fs::path& scratch,
                std::ostream& err) {
    const std::vector<std::string> lines = orders::orderExportLines(list, which, options);
    std::string error;
    if (lowerExtension(file) == ".csv") {
        if (!store::fmt::writeTextFile(file, lines, &error)) {
            err << "dirurar-calc: az export nem írható: " << error << '\n';
            return 1;
        }
        return 0;
    }
    // For a workbook, the lines go first to Exelexp.csv in the scratch folder, and that file is
    // overwritten on every call; the workbook is then built from this file.
    const fs::path csv = scratch / "Exelexp.csv";
    if (!store::fmt::writeTextFile(csv, lines, &error)) {
        err << "dirurar-calc: az export nem írható: " << error << '\n';
        return 1;
    }
    NoDesktop desktop;
    try {
        std::error_code ec;
        // An existing target is removed before the build. A failed removal is ignored through ec.
        fs::remove(file, ec);
        // The row count passed is one less than the number of lines written, so 6 lines give 5.
        // NoDesktop is passed so that nothing is opened or mailed.
        orders::buildOrderWorkbook(csv, file, static_cast<int>(lines.size()) - 1, options, false,
                                   &desktop);
    } catch (const std::exception& e) {
        err << "dirurar-calc: a munkafüzet nem készült el: " << e.what() << '\n';
        return 1;
    }
    return 0;
}

InstallationOrders::InstallationOrders(const fs::path& install) {
    session_.loadAliases(install / "aliases.ini");
    // The data module is built only after the aliases are loaded, because it works on session_.
    // session_ is declared before dm_, so the session outlives the module.
    dm_ = std::make_unique<store::TDM>(session_);
}

InstallationOrders::~InstallationOrders() {
    // Each handle is closed in turn. A failure is swallowed so the destructor never throws, and
    // the remaining handles are still closed.
    for (store::Table* t : dm_->handles()) {
        try {
            t->close();
        } catch (...) {
            // closing what could be opened
        }
    }
}

} // namespace quote
