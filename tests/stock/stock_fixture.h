// A program folder with the working tables, the data module and its rules, and helpers that put
// parts, stock rows, order rows and delivery lines in and read them back through handles of
// their own.
#pragma once

#include "../store/test_support.h"
#include "store/catalogue/catalogue.h"
#include "store/messages.h"
#include "store/rules/dm_rules.h"
#include "store/sheet/workbook.h"
#include "store/tdm.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace stocktest {

// A price-list part: number, packing unit, second number and its unit, discount group.
struct PartDef {
    std::string bsnr;
    int pe = 1;
    std::string bsnr2; // empty: the part's own number
    int kpe = 1;
    int grupp = 0;

    PartDef(std::string b, int p = 1, std::string b2 = {}, int k = 1, int g = 0)
        : bsnr(std::move(b)), pe(p), bsnr2(std::move(b2)), kpe(k), grupp(g) {}
};

// What a count field holds: nothing (no row), empty, or a number.
using Count = std::optional<std::optional<int64_t>>;
inline const Count kNoRow = std::nullopt;
inline Count count(int64_t n) {
    return std::optional<int64_t>(n);
}
inline const Count kEmpty = std::optional<int64_t>();

// The empty tables of a program folder, made once for the test program and copied into each
// test's folder.
class EmptyTables {
public:
    static const std::filesystem::path& folder() {
        static EmptyTables made;
        return made.dir_;
    }
    ~EmptyTables() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

private:
    EmptyTables() : dir_(testsupport::freshDir("stock-tables")) {
        store::Session s;
        store::catalogue::createMissingTables(s, dir_);
    }
    std::filesystem::path dir_;
};

inline void copyFolder(const std::filesystem::path& from, const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    for (const auto& e : fs::recursive_directory_iterator(from)) {
        const fs::path target = to / fs::relative(e.path(), from);
        if (e.is_directory()) {
            fs::create_directories(target);
        } else if (e.path().extension() != ".lck") {
            fs::copy_file(e.path(), target, fs::copy_options::overwrite_existing);
        }
    }
}

class StockTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testsupport::freshDir("stock");
        copyFolder(EmptyTables::folder(), dir);
        for (const char* a : {"diploma", "data", "kulso"}) {
            session.setAlias(a, dir / "adatok");
        }
        session.setAlias("preis", dir / "preis");
        std::filesystem::create_directories(dir / "text");
        dm = std::make_unique<store::TDM>(session);
        rules = std::make_unique<store::DataModuleRules>(*dm, messages);
    }
    void TearDown() override {
        rules.reset();
        for (store::Table* t : dm->handles()) {
            t->close();
        }
        dm.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Appends rows to a table file through a handle of its own.
    void addRows(const char* table, const std::vector<std::string>& fields,
                 const std::vector<std::vector<store::Value>>& rows) {
        store::Table t(session);
        t.setAlias("diploma");
        t.setTableName(table);
        t.open();
        for (const auto& r : rows) {
            t.append();
            for (size_t i = 0; i < fields.size(); ++i) {
                if (!r[i].isNull()) {
                    t.fieldByName(fields[i]).setValue(r[i]);
                }
            }
            t.post();
        }
        t.close();
    }
    void parts(const std::vector<PartDef>& list) {
        std::vector<std::vector<store::Value>> rows;
        for (const auto& p : list) {
            rows.push_back({p.bsnr, p.pe, p.bsnr2.empty() ? p.bsnr : p.bsnr2, p.kpe, p.grupp});
        }
        addRows("arlista.db", {"BSNR", "PE", "BSNR2", "Kpe", "Grupp"}, rows);
    }
    // Stock rows; an empty count is stored as an empty field.
    void stock(const std::vector<std::pair<std::string, std::optional<int64_t>>>& rows) {
        std::vector<std::vector<store::Value>> r;
        for (const auto& [b, n] : rows) {
            r.push_back({b, n ? store::Value(*n) : store::Value()});
        }
        addRows("keszlet.DB", {"Bsnr", "Darab"}, r);
    }
    // Order summary rows with Keszet 0, as the collection adds them.
    void order(const std::vector<std::pair<std::string, int64_t>>& rows) {
        std::vector<std::vector<store::Value>> r;
        for (const auto& [b, n] : rows) {
            r.push_back({b, n, int64_t{0}});
        }
        addRows("osszesit.db", {"BSNR", "Darab", "Keszet"}, r);
    }

    // Every row of a table: key -> count, read through a fresh handle.
    std::map<std::string, std::optional<int64_t>> rowsOf(const char* table, const char* key,
                                                         const char* field) {
        store::Table t(session);
        t.setAlias("diploma");
        t.setTableName(table);
        t.open();
        std::map<std::string, std::optional<int64_t>> out;
        for (t.first(); !t.eof(); t.next()) {
            store::Field& f = t.fieldByName(field);
            out[t.fieldByName(key).asString()] =
                f.isNull() ? std::nullopt : std::optional<int64_t>(f.asInteger());
        }
        t.close();
        return out;
    }
    std::map<std::string, std::optional<int64_t>> stockRows() {
        return rowsOf("keszlet.DB", "Bsnr", "Darab");
    }
    std::map<std::string, std::optional<int64_t>> keszet() {
        return rowsOf("osszesit.db", "BSNR", "Keszet");
    }
    std::map<std::string, std::optional<int64_t>> partialRows() {
        return rowsOf("reszosszesit.db", "BSNR", "Darab");
    }
    // The visible rows of a handle, by one field.
    static std::vector<std::string> listed(store::Table& t, const char* field) {
        std::vector<std::string> out;
        for (int r = 0; r < t.rowCount(); ++r) {
            const store::Value v = t.rowValue(r, t.fieldByName(field).index());
            out.push_back(v.isText() ? v.textValue() : std::string());
        }
        return out;
    }

    // Makes the `n`-th post through `t` (from 1) fail as a write error of the table would.
    static void failPost(store::Table& t, int n) {
        auto seen = std::make_shared<int>(0);
        t.beforePost = [seen, n](store::DataSet&) {
            if (++*seen == n) {
                throw store::EngineError(store::errc::Io, "disk I/O error");
            }
        };
    }

    // A workbook with one sheet; rows from row 1, cells as given (empty: none).
    static void writeBook(const std::filesystem::path& file,
                          const std::vector<std::vector<store::sheet::CellValue>>& rows) {
        store::sheet::Workbook book;
        store::sheet::Sheet& s = book.addSheet("Munka1");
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

    // The texts shown since the last call.
    std::vector<std::string> shown() {
        auto t = messages.texts();
        messages.clear();
        return t;
    }

    std::filesystem::path dir;
    store::Session session;
    store::ScriptedMessages messages;
    std::unique_ptr<store::TDM> dm;
    std::unique_ptr<store::DataModuleRules> rules;
};

} // namespace stocktest
