// A small installation for the customer register: the working tables with the data module and
// its rules, a "text" folder, and helpers to put customers, saved order headers and import
// workbooks in.
#pragma once

#include "store/catalogue/catalogue.h"
#include "store/rules/dm_rules.h"
#include "store/settings/program.h"
#include "store/sheet/desktop.h"
#include "store/sheet/workbook.h"
#include "store/tdm.h"
#include "tests/store/test_support.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orderstest {

namespace fs = std::filesystem;
using store::sheet::CellValue;

// Records what would be shown on the desktop instead of starting a program.
struct FakeDesktop : store::sheet::Desktop {
    // Files in the order openDocument received them.
    std::vector<fs::path> opened;
    bool openDocument(const fs::path& file) override {
        opened.push_back(file);
        return true;
    }
    // Mail requests are accepted and dropped.
    void composeMail(const fs::path&, const std::string&,
                     const std::vector<std::string>&) override {}
};

// One customer row; addCustomer leaves empty town, tel and fax unset, and zol defaults to 1.
struct Customer {
    std::string code, name, town, tel, fax;
    double zol = 1;
};

// Reads the whole file in binary mode, so CR LF endings and code-page bytes are compared
// unchanged.
inline std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class CustomersTest : public ::testing::Test {
protected:
    // A fresh folder per test; the aliases diploma, data and kulso share dir/adatok, preis gets
    // its own folder, and the export and import files live under "text".
    void SetUp() override {
        dir = testsupport::freshDir("orders");
        for (const char* a : {"diploma", "data", "kulso"}) {
            session.setAlias(a, dir / "adatok");
        }
        session.setAlias("preis", dir / "preis");
        store::catalogue::createMissingTables(session, dir);
        fs::create_directories(dir / "text");
        // The rules object is built on dm and messages, so dm must exist first.
        dm = std::make_unique<store::TDM>(session);
        rules = std::make_unique<store::DataModuleRules>(*dm, messages);
        // Utvonal ends in a slash and is used as a path prefix; both data folders point at
        // "adatok".
        folders.Utvonal = dir.string() + "/";
        folders.Adatmappa = "adatok";
        folders.Osszmappa = "adatok";
        // Opened last so tests can append to it and read its cursor.
        dm->Tblvevo.open();
    }
    void TearDown() override {
        // Teardown runs in reverse order: the rules go first because they refer to dm, then every
        // table is closed before dm is destroyed and the folder removed.
        rules.reset();
        for (store::Table* t : dm->handles()) {
            t->close();
        }
        dm.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    void addCustomer(const Customer& c) {
        store::Table& t = dm->Tblvevo;
        // After post the cursor stays on the new customer, which later edits rely on.
        t.append();
        t.fieldByName("Vevokod").setAsString(c.code);
        t.fieldByName("Vevonev").setAsString(c.name);
        if (!c.town.empty()) {
            t.fieldByName("Varos").setAsString(c.town);
        }
        if (!c.tel.empty()) {
            t.fieldByName("Tel").setAsString(c.tel);
        }
        if (!c.fax.empty()) {
            t.fieldByName("Fax").setAsString(c.fax);
        }
        t.fieldByName("ZOL").setAsFloat(c.zol);
        t.post();
    }
    // A saved order header of the customer.
    void addOrderHeader(const std::string& code) {
        // A table handle of its own, closed before returning, so the customer cursor is not moved.
        store::Table t(session, "rk");
        t.setAlias("diploma");
        t.setTableName("Rkapcs.db");
        t.open();
        t.append();
        t.fieldByName("Vevokod").setAsString(code);
        t.fieldByName("Datum").setAsDate(store::Date{2026, 3, 1});
        t.post();
        t.close();
    }
    // The field of the customer with that code; "<none>" when there is no such customer.
    std::string customerField(const std::string& code, const char* field) {
        // A separate handle keeps the lookup from moving Tblvevo's cursor, which some tests check.
        // Values come back as text, so a float of 0.5 reads "0,5".
        store::Table t(session, "check");
        t.setAlias("diploma");
        t.setTableName("vevo.db");
        t.open();
        std::string out = "<none>";
        if (t.locate("Vevokod", store::Value(code))) {
            out = t.fieldByName(field).asString();
        }
        t.close();
        return out;
    }
    int customerCount() { return dm->Tblvevo.recordCount(); }

    // A workbook with one sheet of these rows (row 1 first) saved as text/<file>.
    fs::path writeWorkbook(const std::vector<std::vector<CellValue>>& rows,
                           const std::string& sheet = "import",
                           const std::string& file = "vevo.xls") {
        // Cells are 1-based: rows[0][0] goes to row 1, column 1. A short row leaves its remaining
        // cells empty, and an empty row vector leaves a blank row.
        store::sheet::Workbook book;
        store::sheet::Sheet& s = book.addSheet(sheet);
        for (size_t r = 0; r < rows.size(); ++r) {
            for (size_t c = 0; c < rows[r].size(); ++c) {
                s.setValue(static_cast<int>(r + 1), static_cast<int>(c + 1), rows[r][c]);
            }
        }
        const fs::path path = dir / "text" / file;
        book.save(path);
        return path;
    }
    static CellValue t(const char* text) { return CellValue::text(text); }
    static CellValue n(double v) { return CellValue::number(v); }
    // The five lowercase column titles the merge reads, in their usual order.
    static std::vector<CellValue> titles() {
        return {t("vevokod"), t("vevonev"), t("varos"), t("isz"), t("utca")};
    }

    fs::path dir;
    store::Session session;
    store::ScriptedMessages messages;
    std::unique_ptr<store::TDM> dm;
    std::unique_ptr<store::DataModuleRules> rules;
    store::Folders folders;
};

} // namespace orderstest
