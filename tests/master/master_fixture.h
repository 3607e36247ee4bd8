// A working-table folder with the data module, its rules and the collection (the calculation's
// fixture), the maintenance logic on it, and small helpers for types, module names, profiles and
// the import tables of the data folder.
#pragma once

#include "../calc/calc_fixture.h"
#include "calc/profiles.h"
#include "master/maintenance.h"
#include "store/catalogue/catalogue.h"

#include <memory>
#include <string>
#include <vector>

namespace mastertest {

using store::Value;
using Row = std::vector<std::pair<const char*, Value>>;

class MasterTest : public calctest::CalcTest {
protected:
    void SetUp() override {
        CalcTest::SetUp();
        maintenance = std::make_unique<master::Maintenance>(*dm, *rules, messages);
    }
    void TearDown() override {
        maintenance.reset();
        CalcTest::TearDown();
    }

    void type(int sorsz, int code, const char* name) {
        addTo("tipus.DB", {{"Sorsz", sorsz},
                           {"Tipuskod", code},
                           {"Megnevezes", name},
                           {"Szmin", 300},
                           {"Szmax", 1600},
                           {"Mmin", 300},
                           {"Mmax", 2400},
                           {"Rudzar", 2}});
    }
    void moduleName(const char* code, const char* name, const char* german = "-") {
        addTo("modulnev.db", {{"Modulkod", code}, {"Modulnev", name}, {"ModulnevD", german}});
    }
    void reference(int sorsz, const char* rehau, const char* actual = nullptr) {
        addTo("converter.DB", {{"Sorsz", sorsz},
                               {"REHAU", rehau},
                               {"ACTUAL", actual ? actual : rehau},
                               {"Megnevezes", rehau},
                               {"Nemet", rehau},
                               {"Szerb", rehau}});
    }
    int64_t profile(const char* name) {
        store::Table t(session, "profilnev");
        t.setAlias("diploma");
        t.setTableName("profilnev.DB");
        t.open();
        t.append();
        t.fieldByName("Nev").setAsString(name);
        t.post();
        const int64_t n = t.fieldByName("Sorsz").asInteger();
        t.close();
        return n;
    }
    void sheetRow(int64_t ind, int sorsz, const char* bsnr) {
        addTo("Profil.db", {{"Ind", ind}, {"Sorsz", sorsz}, {"Bsnr", bsnr}});
    }
    // A table of the data folder made as the workbook import makes it (the live table's fields,
    // none of them required, no index) and filled with rows.
    void importTable(const char* file, const std::vector<Row>& rows) {
        const store::catalogue::TableEntry* e = store::catalogue::findTable(file);
        ASSERT_NE(e, nullptr) << file;
        store::TableSchema schema = e->schema;
        for (auto& f : schema.fields) {
            f.required = false;
        }
        session.createTable(session.resolveTable("diploma", file), schema);
        for (const auto& r : rows) {
            addTo(file, r);
        }
    }
    // Every row of a table of the data folder, as text, in its primary order.
    std::vector<std::string> rowsOf(const char* table) {
        store::Table t(session, "olvas");
        t.setAlias("diploma");
        t.setTableName(table);
        t.open();
        std::vector<std::string> out;
        for (t.first(); !t.eof(); t.next()) {
            std::string line;
            for (int i = 0; i < t.fieldCount(); ++i) {
                line += (i ? "|" : "") + t.field(i).asString();
            }
            out.push_back(line);
        }
        t.close();
        return out;
    }
    std::vector<std::string> shown() {
        auto t = messages.texts();
        messages.clear();
        return t;
    }

    std::unique_ptr<master::Maintenance> maintenance;
};

} // namespace mastertest
