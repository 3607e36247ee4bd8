// An installation whose data tables are on a PostgreSQL server, for the tests of the operations
// that copy whole tables: a throwaway cluster started once for the test program (main.cpp), an
// installation with every table of the catalogue made on files and moved onto the server by the
// setup tool's server path once, and for each test a copy of it with a database of its own, the
// data module on it, and a message service that records what was shown.
#pragma once

#include "setup/server.h"
#include "store/catalogue/catalogue.h"
#include "store/engine/table.h"
#include "store/messages.h"
#include "store/settings/program.h"
#include "store/tdm.h"
#include "tests/store/pg_server.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace servertest {

namespace fs = std::filesystem;
using Rows = std::vector<std::vector<std::string>>;

// The cluster of the test program; null when main() has not started it.
testsupport::PgServer* cluster();
// A new empty database on the cluster; its location without a schema ("postgresql:///name?...").
std::string freshDatabase();
// A fresh temporary folder.
fs::path freshFolder(const std::string& tag);

// Appends rows to a table, the fields given as text.
void fill(store::Session& session, const std::string& alias, const std::string& table,
          const std::vector<std::string>& fields, const Rows& rows);
// Every row of a table (a file path or a server table), every field as text, in the primary
// order.
Rows rowsOf(store::Session& session, const fs::path& table);

class ServerInstallation : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The test's data, written onto the server before the data module is made.
    virtual void fillData(store::Session&) {}

    fs::path data() const { return dir / "adatok"; }
    // A table of the data folder where the installation keeps it (on the server).
    fs::path table(const std::string& name) const { return session.resolveTable("diploma", name); }

    fs::path dir;
    std::string location; // the aliases' server location
    store::Session session;
    std::unique_ptr<store::TDM> dm;
    store::ProgramValues values;
    store::ScriptedMessages messages;
};

} // namespace servertest
