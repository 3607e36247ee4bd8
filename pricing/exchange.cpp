// The exchanges of the discount table with workbooks: the maker's alias-keyed list imported
// through text\krabat.xls and text\erabat.xls, and the export of the whole table.
#include "pricing/conditions.h"
#include "store/format/format.h"
#include "store/settings/files.h"
#include "store/sheet/application.h"
#include "store/sheet/copy_engine.h"

#include <map>
#include <set>
#include <system_error>
#include <vector>

namespace pricing {

namespace fs = std::filesystem;
using namespace store::sheet;
using store::Value;

namespace {

// Text cells give their text and every other kind its plain rendering, so a blank cell yields an
// empty string, which the reading loops take as the end of the list.
std::string cellText(const CellValue& v) {
    return v.kind() == CellKind::Text ? v.text() : v.plainText();
}

// The value of one cell, reached as the application is driven: the one-cell range selected,
// then the active cell.
CellValue readCell(Application& app, const char* column, int row) {
    // The value is reached only through the selection: the one-cell range is selected, which makes
    // that cell the active one, and then the active cell is read.
    const std::string at = column + std::to_string(row);
    app.range(at, at).select();
    return app.activeCell().value();
}

} // namespace

// Runs in three stages. First the filtered list is scanned for its group codes and an
// alias-to-code map. Then krabat.xls is rewritten in the spreadsheet application and saved as
// erabat.xls. Finally erabat.xls is read back and the discounts are written. Every failure returns
// before the final stage, so the discounts stay as they were.
Conditions::ImportResult Conditions::I1Click() {
    openList();
    // An unposted edit is posted first, so the scan below sees it.
    if (Tblrabat.state() != store::DataSetState::Browse) {
        Tblrabat.post();
    }
    setFiltered(true);
    byAlias_ = true;
    Tblrabat.setIndexFieldNames("alias");
    const ConditionFolders f = places();
    // The old erabat.xls is removed, so the existence check after saving reflects only this run's
    // save.
    store::removeNoCase(f.program, "text/erabat.xls");

    // the listed groups, in list order: the first of an alias wins
    std::map<std::string, int64_t> codeOfAlias;
    // Every listed code is kept, with or without an alias, because each of them is zeroed before
    // the imported discounts are written.
    std::set<int64_t> listed;
    {
        const int pg = Tblrabat.fieldByName("PG").index();
        const int alias = Tblrabat.fieldByName("alias").index();
        for (int r = 0; r < Tblrabat.rowCount(); ++r) {
            const Value code = Tblrabat.rowValue(r, pg);
            if (code.isNull()) {
                continue;
            }
            const Value a = Tblrabat.rowValue(r, alias);
            listed.insert(code.intValue());
            // Only text aliases are mapped, trimmed, and emplace keeps the first code seen. If
            // rows with codes 12 and 40 both carry " AB ", "AB" maps to whichever row comes first.
            if (a.isText()) {
                codeOfAlias.emplace(store::fmt::trim(a.textValue()), code.intValue());
            }
        }
    }

    // Nothing is changed before both workbooks were read: a missing or unreadable list leaves
    // the discounts as they were.
    const fs::path krabat = store::findNoCase(f.program, "text/krabat.xls");
    std::error_code ec;
    // The check takes an error_code, so an unreadable path counts as missing instead of throwing.
    if (!fs::exists(krabat, ec)) {
        messages_.showMessage("Krabat.xls nem létezik!");
        return ImportResult::MakersListMissing;
    }
    std::set<int> converted; // the rows whose alias named a listed group
    try {
        Application app(AppSettings{}, desktop);
        try {
            app.open(krabat);
            app.setVisible(true);
            // Row 1 is skipped. Reading stops at the first empty column A or at kMaxRows.
            for (int r = 2; r <= kMaxRows; ++r) {
                const std::string s = cellText(readCell(app, "A", r));
                if (s.empty()) {
                    break;
                }
                const std::string d = "D" + std::to_string(r);
                app.range(d, d).select();
                // a whole number from 1 to 100 is written as text, so that "01" stays "01"
                const auto whole = store::fmt::parseInt(s);
                // Column D keeps the alias as read, because column A may be overwritten below. A
                // whole number from 1 to 100 gets a leading apostrophe so the cell holds text:
                // "01" is written as "'01".
                app.activeCell().setValue(whole && *whole >= 1 && *whole <= 100 ? "'" + s : s);
                if (auto it = codeOfAlias.find(store::fmt::trim(s)); it != codeOfAlias.end()) {
                    const std::string a = "A" + std::to_string(r);
                    app.range(a, a).select();
                    // Column A receives the group code as a number. The row is remembered, because
                    // only converted rows are taken when erabat.xls is read back.
                    app.activeCell().setValue(static_cast<double>(it->second));
                    converted.insert(r);
                }
            }
            // Alerts are turned off so the save is not held up by a prompt.
            app.setDisplayAlerts(false);
            app.activeWorkbook().saveAs(store::findNoCase(f.program, "text") / "erabat",
                                        xl::Normal);
            app.quit();
        } catch (...) {
            app.quit();
            throw;
        }
    } catch (const std::exception&) {
        messages_.showMessage("Hiba az importálásban!");
        return ImportResult::Failed;
    }

    byAlias_ = false;
    Tblrabat.setIndexFieldNames("PG");
    const fs::path erabat = store::findNoCase(f.program, "text/erabat.xls");
    if (!fs::exists(erabat, ec)) {
        messages_.showMessage("erabat.xls nem létezik!");
        return ImportResult::ConvertedListMissing;
    }
    std::vector<std::pair<int64_t, double>> discounts;
    std::string refused;
    try {
        Application app(AppSettings{}, desktop);
        try {
            app.open(erabat);
            app.setVisible(true);
            for (int r = 2; r <= kMaxRows; ++r) {
                const CellValue a = readCell(app, "A", r);
                if (cellText(a).empty()) {
                    break;
                }
                // an alias that named no group stays in column A and is skipped
                if (converted.count(r) == 0 || a.kind() != CellKind::Number ||
                    listed.count(static_cast<int64_t>(a.number())) == 0) {
                    continue;
                }
                const CellValue c = readCell(app, "C", r);
                std::optional<double> rab;
                // A number is taken as is, an empty cell as 0 and text is parsed. Any other kind
                // leaves rab unset, so the row is refused.
                if (c.kind() == CellKind::Number) {
                    rab = c.number();
                } else if (c.isEmpty()) {
                    rab = 0.0;
                } else if (c.kind() == CellKind::Text) {
                    rab = store::fmt::parseNumber(c.text());
                }
                // Refused rows are collected as "4, 7". Only values above 100 or non-numbers are
                // refused; negative values pass.
                if (!rab || *rab > 100) {
                    refused += (refused.empty() ? "" : ", ") + std::to_string(r);
                    continue;
                }
                discounts.emplace_back(static_cast<int64_t>(a.number()), *rab);
            }
            app.quit();
        } catch (...) {
            app.quit();
            throw;
        }
    } catch (const std::exception&) {
        messages_.showMessage("Hiba az importálásban!");
        return ImportResult::Failed;
    }

    {
        store::ControlsDisabled quiet(Tblrabat);
        store::ControlsDisabled grouped(groups_);
        // All listed groups go to 0 first, so a group absent from the maker's list ends at 0. If a
        // code appears on two rows, the later row's discount stays.
        for (int64_t code : listed) {
            setDiscount(static_cast<int>(code), 0);
        }
        for (const auto& [code, rab] : discounts) {
            setDiscount(static_cast<int>(code), rab);
        }
    }
    // Lbnev is cleared, because the table no longer holds a loaded customer's conditions.
    setLbnev({});
    Tblrabat.first();
    if (!refused.empty()) {
        messages_.showMessage("Az engedmény nem szám vagy 100-nál nagyobb, kihagyott sorok: " +
                              refused);
    }
    messages_.showMessage("Importálás sikeresen befejeződött!");
    if (pricesChanged) {
        pricesChanged();
    }
    return ImportResult::Done;
}

// Posts pending edits and removes the previous export. It then flushes the session so the table
// file on disk has every write, copies rabat.db into sheet "rabat" of text\rabat.xls, and shows
// the result.
bool Conditions::BitBtn3Click() {
    openList();
    if (Tblrabat.state() != store::DataSetState::Browse) {
        Tblrabat.post();
    }
    const ConditionFolders f = places();
    store::removeNoCase(f.program, "text/rabat.xls");
    try {
        store::Session& s = dm_.session();
        s.flushAll();
        store::sheet::copyTableToSheet(s, s.resolveTable("diploma", "rabat.db"),
                                       store::findNoCase(f.program, "text") / "rabat.xls", "rabat");
    } catch (const std::exception&) {
        messages_.showMessage("Hiba az exportálásban!\r        Kérem ellenorizze létezik-e\r"
                              "..\\duvevarad\\text  könyvtár!");
        return false;
    }
    messages_.showMessage("Az exportálás sikeresen befejeződött!\rExport process Complete!");
    // The lookup ignores case, so "Rabat.xls" finds the "rabat.xls" just written.
    showExport(store::findNoCase(f.program, "text/Rabat.xls"));
    return true;
}

// Uses the callback when set, otherwise the settings value "exp", otherwise 0. A missing settings
// key or a read that throws std::exception also gives 0.
int Conditions::chosenExportTarget() {
    if (exportTarget) {
        return exportTarget();
    }
    store::Registry* reg = registry ? registry() : nullptr;
    try {
        if (reg != nullptr && reg->valueExists("exp")) {
            return reg->readInteger("exp");
        }
    } catch (const std::exception&) {
        // an unreadable value counts as the default
    }
    return 0;
}

void Conditions::showExport(const fs::path& file) {
    // Only 1 selects the "scalc" route. Every other value falls through to the spreadsheet export.
    if (chosenExportTarget() == 1) {
        if (startProgram) {
            startProgram("scalc", file.string());
        } else {
            (desktop != nullptr ? *desktop : systemDesktop()).openDocument(file);
        }
        return;
    }
    // formatted as the order export, then shown; a failing call ends the application silently
    store::sheet::showExportedList(file, 8, desktop);
}

} // namespace pricing
