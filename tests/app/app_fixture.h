// A small installation for the shell's logic tests: every table of the catalogue in a fresh
// program folder, the data module on it, the program values, and a message service that
// records what was shown and answers from a queue.
#pragma once

#include "store/catalogue/catalogue.h"
#include "store/messages.h"
#include "store/settings/program.h"
#include "store/tdm.h"
#include "tests/store/test_support.h"

#include <fstream>
#include <iterator>
#include <map>
#include <memory>

namespace apptest {

namespace fs = std::filesystem;
using Rows = std::vector<std::vector<std::string>>;

inline std::string bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SmallInstallation : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testsupport::freshDir("app");
        std::ofstream(dir / "aliases.ini")
            << "diploma=adatok\ndata=adatok\nkulso=adatok\npreis=preis\n";
        session.loadAliases(dir / "aliases.ini");
        store::catalogue::createMissingTables(session, dir);
        values.folders = store::deriveFolders(session);
        dm = std::make_unique<store::TDM>(session);
    }
    void TearDown() override {
        dm.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Appends rows to a table of the data folder, the fields given as text.
    void fill(const std::string& table, const std::vector<std::string>& fields, const Rows& rows) {
        store::Table t(session);
        t.setAlias("diploma");
        t.setTableName(table);
        t.open();
        for (const auto& r : rows) {
            t.append();
            for (size_t i = 0; i < fields.size(); ++i) {
                t.fieldByName(fields[i]).setAsString(r[i]);
            }
            t.post();
        }
        t.close();
    }

    // Every row of a table file, every field as text, in the primary order.
    Rows rows(const fs::path& file) {
        store::Table t(session);
        t.setTableName(file.string());
        t.open();
        Rows out;
        for (t.first(); !t.eof(); t.next()) {
            std::vector<std::string> r;
            for (int i = 0; i < t.fieldCount(); ++i) {
                r.push_back(t.field(i).asString());
            }
            out.push_back(r);
        }
        t.close();
        return out;
    }

    fs::path data() const { return dir / "adatok"; }

    fs::path dir;
    store::Session session;
    std::unique_ptr<store::TDM> dm;
    store::ProgramValues values;
    store::ScriptedMessages messages;
};

} // namespace apptest
