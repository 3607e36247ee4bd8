// A program folder with the working tables, the data module, the prices and the discount
// conditions attached; the settings file, the customers the picker offers, a desktop that only
// records what it was handed, and helpers for groups, parts and workbooks.
#pragma once

#include "../calc/calc_fixture.h"
#include "pricing/conditions.h"
#include "store/settings/registry.h"
#include "store/sheet/desktop.h"
#include "store/sheet/workbook.h"

#include <deque>
#include <map>
#include <optional>

namespace pricingtest {

// Records each file it is asked to open and reports success without opening anything. Mail
// requests are ignored.
class RecordingDesktop : public store::sheet::Desktop {
public:
    bool openDocument(const std::filesystem::path& file) override {
        opened.push_back(file);
        return true;
    }
    void composeMail(const std::filesystem::path&, const std::string&,
                     const std::vector<std::string>&) override {}
    std::vector<std::filesystem::path> opened;
};

class PricingTest : public calctest::CalcTest {
protected:
    void SetUp() override {
        CalcTest::SetUp();
        // The text and preis subfolders are created before Conditions is built, because its
        // folders hook points at preis.
        for (const char* sub : {"text", "preis"}) {
            std::filesystem::create_directories(dir / sub);
        }
        registry = std::make_unique<store::Registry>(dir / "registry.ini");
        registry->openKey("\\vekkor", true);
        // Conditions is built on the data module and the message recorder, then wired to the
        // fixture's hooks by attach.
        conditions = std::make_unique<pricing::Conditions>(*dm, messages);
        attach(*conditions);
    }
    void TearDown() override {
        // Conditions is destroyed before the base teardown runs, so it never outlives what the
        // base releases.
        conditions.reset();
        CalcTest::TearDown();
    }

    // The hooks the shell and the window set.
    void attach(pricing::Conditions& c) {
        c.folders = [this] { return pricing::ConditionFolders{dir, dir / "preis"}; };
        c.registry = [this] { return registry.get(); };
        c.conditionsNameChanged = [this](const std::string& n) { namesShown.push_back(n); };
        c.pricesChanged = [this] { ++repriced; };
        // Returns the queued picks in order, so a queued nullopt is answered as nullopt. An empty
        // queue fails the test and returns nullopt.
        c.pickCustomer = [this]() -> std::optional<pricing::Customer> {
            if (picks.empty()) {
                ADD_FAILURE() << "the picker was not expected";
                return std::nullopt;
            }
            auto p = picks.front();
            picks.pop_front();
            return p;
        };
        // The desktop is a fixture member, so it outlives conditions, which TearDown resets first.
        c.desktop = &desktop;
    }

    // A group and its mirror.
    void groupWithMirror(int pg, double rab, const char* neve, const char* alias) {
        // The mirror row has the negated group number with the same discount: group 5 gives rows 5
        // and -5.
        addTo("rabat.db", {{"PG", pg}, {"Rab", rab}, {"Neve", neve}, {"alias", alias}});
        addTo("rabat.db", {{"PG", -pg}, {"Rab", rab}, {"Neve", neve}, {"alias", alias}});
    }
    // The discount of a group; nullopt when the row does not exist.
    std::optional<double> rab(int pg) {
        store::Table t(session, "olvas");
        t.setAlias("diploma");
        t.setTableName("rabat.db");
        t.open();
        std::optional<double> out;
        if (t.locate("PG", store::Value(pg))) {
            out = t.fieldByName("Rab").asFloat();
        }
        t.close();
        return out;
    }
    // Keyed by PG; if two rows share a group, the later one overwrites the earlier.
    std::map<int64_t, double> allDiscounts() {
        store::Table t(session, "olvas");
        t.setAlias("diploma");
        t.setTableName("rabat.db");
        t.open();
        std::map<int64_t, double> out;
        for (t.first(); !t.eof(); t.next()) {
            out[t.fieldByName("PG").asInteger()] = t.fieldByName("Rab").asFloat();
        }
        t.close();
        return out;
    }
    // Returns -1 when the part is absent, like price in the tool test.
    double fpreis(const char* bsnr) {
        store::Table t(session, "olvas");
        t.setAlias("diploma");
        t.setTableName("arlista.db");
        t.open();
        double v = -1;
        if (t.locate("BSNR", store::Value(bsnr))) {
            v = t.fieldByName("Fpreis").asFloat();
        }
        t.close();
        return v;
    }
    void setFpreis(const char* bsnr, double v) {
        store::Table t(session, "irás");
        t.setAlias("diploma");
        t.setTableName("arlista.db");
        t.open();
        // A failed ASSERT in this void helper returns only from the helper; the calling test goes
        // on.
        ASSERT_TRUE(t.locate("BSNR", store::Value(bsnr)));
        t.edit();
        t.fieldByName("Fpreis").setAsFloat(v);
        t.post();
        t.close();
    }
    // Opens TblK005 only if it is closed, then counts its rows.
    int k005Rows() {
        store::openIfClosed(dm->TblK005);
        return dm->TblK005.recordCount();
    }
    std::filesystem::path rabatDir() {
        // Called on every use; create_directories does nothing when the folder exists.
        std::filesystem::create_directories(dir / "Rabat");
        return dir / "Rabat";
    }

    // A workbook with one sheet; rows from row 1, cells as given (empty: none).
    static void writeBook(const std::filesystem::path& file, const std::string& sheet,
                          const std::vector<std::vector<store::sheet::CellValue>>& rows) {
        store::sheet::Workbook book;
        store::sheet::Sheet& s = book.addSheet(sheet);
        // Zero-based vector indices become 1-based cells, so rows[0][0] lands at row 1, column 1.
        // Empty values are skipped, leaving those cells unset.
        for (size_t r = 0; r < rows.size(); ++r) {
            for (size_t c = 0; c < rows[r].size(); ++c) {
                if (!rows[r][c].isEmpty()) {
                    s.setValue(static_cast<int>(r + 1), static_cast<int>(c + 1), rows[r][c]);
                }
            }
        }
        book.save(file);
    }
    static store::sheet::CellValue T(const char* s) { return store::sheet::CellValue::text(s); }
    static store::sheet::CellValue N(double v) { return store::sheet::CellValue::number(v); }

    // The texts shown since the last clear, then cleared.
    std::vector<std::string> shown() {
        // Each call returns only the texts since the previous call, because the recorder is
        // cleared.
        auto t = messages.texts();
        messages.clear();
        return t;
    }

    std::unique_ptr<store::Registry> registry;
    std::unique_ptr<pricing::Conditions> conditions;
    // Answers for pickCustomer, taken from the front.
    std::deque<std::optional<pricing::Customer>> picks;
    std::vector<std::string> namesShown;
    // Counts the calls to pricesChanged.
    int repriced = 0;
    RecordingDesktop desktop;
};

} // namespace pricingtest
