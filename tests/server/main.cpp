// The tests of the operations that copy whole tables, and of the tools, on an installation whose
// tables are on a PostgreSQL server: one throwaway cluster for the whole program. The windows
// run on Qt's offscreen platform.
#include "tests/server/server_fixture.h"

#include <QApplication>
#include <atomic>
#include <iterator>
#include <libpq-fe.h>
#include <random>
#include <unistd.h>

namespace servertest {

namespace {
// The cluster shared by every test. main() creates it before RUN_ALL_TESTS and deletes it
// afterwards, so it is null outside that window.
testsupport::PgServer* server = nullptr;
} // namespace

testsupport::PgServer* cluster() {
    return server;
}

namespace {

std::string hostOf(const std::string& location) {
    const auto at = location.find("host=") + 5;
    return location.substr(at, location.find('&', at) - at);
}

// Runs one statement as postgres on the maintenance database over the cluster's host. Any result
// other than PGRES_COMMAND_OK throws, so a statement that returns rows also counts as a failure.
void exec(const std::string& sql) {
    const std::string conninfo =
        "host=" + hostOf(server->location("x")) + " user=postgres dbname=postgres";
    PGconn* c = PQconnectdb(conninfo.c_str());
    if (PQstatus(c) != CONNECTION_OK) {
        // The message belongs to the connection, so it is copied before PQfinish frees it.
        const std::string why = PQerrorMessage(c);
        PQfinish(c);
        throw std::runtime_error("cannot reach the test cluster: " + why);
    }
    PGresult* r = PQexec(c, sql.c_str());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    const std::string why = PQerrorMessage(c);
    PQclear(r);
    PQfinish(c);
    if (!ok) {
        throw std::runtime_error(sql + ": " + why);
    }
}

// The location of a database of the cluster, without a schema.
std::string databaseLocation(const std::string& name) {
    std::string base = server->location("x");
    base.resize(base.find("&schema="));
    return "postgresql:///" + name + base.substr(base.find('?'));
}

std::string newDatabaseName() {
    static std::atomic<int> counter{0};
    // The pid keeps names apart across test programs sharing one cluster, and the counter keeps
    // them apart within one program. The leading "t" makes the name a valid unquoted identifier.
    return "t" + std::to_string(getpid()) + "_" + std::to_string(++counter);
}

// The installation every test starts from, made once: every table of the catalogue created
// on files and moved onto the database "<template>" by the setup tool's server path.
struct Template {
    fs::path dir;
    std::string database;
};

const Template& installationTemplate() {
    // The lambda runs only on the first call, and later tests reuse its result. The inner block
    // ends the file session before the tables are moved.
    static const Template t = [] {
        Template made{freshFolder("srvtemplate"), newDatabaseName()};
        std::ofstream(made.dir / "aliases.ini")
            << "diploma=adatok\ndata=adatok\nkulso=adatok\npreis=preis\n";
        {
            store::Session files;
            files.loadAliases(made.dir / "aliases.ini");
            store::catalogue::createMissingTables(files, made.dir);
        }
        fs::create_directories(made.dir / "text");
        fs::create_directories(made.dir / "rendel");
        // The database must exist before moveDataToServer is given its location.
        exec("CREATE DATABASE " + made.database);
        setup::moveDataToServer(made.dir, databaseLocation(made.database));
        return made;
    }();
    return t;
}

} // namespace

std::string freshDatabase() {
    const std::string name = newDatabaseName();
    exec("CREATE DATABASE " + name);
    return databaseLocation(name);
}

fs::path freshFolder(const std::string& tag) {
    // Seeded once per process, so each folder gets a new random suffix.
    static std::mt19937_64 rng{std::random_device{}()};
    const fs::path dir =
        fs::temp_directory_path() / ("dirurar-" + tag + "-" + std::to_string(rng()));
    fs::create_directories(dir);
    return dir;
}

void fill(store::Session& session, const std::string& alias, const std::string& table,
          const std::vector<std::string>& fields, const Rows& rows) {
    store::Table t(session);
    t.setAlias(alias);
    t.setTableName(table);
    t.open();
    for (const auto& r : rows) {
        t.append();
        // Fields are matched by position, so each row needs at least fields.size() entries.
        for (size_t i = 0; i < fields.size(); ++i) {
            t.fieldByName(fields[i]).setAsString(r[i]);
        }
        t.post();
    }
    t.close();
}

Rows rowsOf(store::Session& session, const fs::path& table) {
    store::Table t(session);
    // Opened by name alone, without an alias, so a file path or a resolved server table both work.
    t.setTableName(table.string());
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

void ServerInstallation::SetUp() {
    ASSERT_NE(server, nullptr);
    ASSERT_TRUE(server->running()) << server->error();
    const Template& base = installationTemplate();
    dir = freshFolder("srvinst");
    fs::copy(base.dir, dir, fs::copy_options::recursive);
    // a copy of the template database: the same tables, in a moment
    const std::string name = newDatabaseName();
    // Cloning the template database is a single statement, instead of moving every table again for
    // each test.
    exec("CREATE DATABASE " + name + " TEMPLATE " + base.database);
    std::ifstream in(dir / "aliases.ini");
    std::string ini((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    // The "///" and "?" around the name make only the whole template name match. For example, with
    // the template "t5_1" and the clone "t5_10", the result "///t5_10?" does not match "///t5_1?"
    // again, so the loop ends.
    for (auto at = ini.find("///" + base.database + "?"); at != std::string::npos;
         at = ini.find("///" + base.database + "?")) {
        ini.replace(at + 3, base.database.size(), name);
    }
    std::ofstream(dir / "aliases.ini", std::ios::trunc) << ini;
    location = databaseLocation(name) + "&schema=adatok";
    session.loadAliases(dir / "aliases.ini");
    ASSERT_TRUE(session.isServerAlias("diploma"));
    ASSERT_EQ(session.aliasPath("data").string(), location);
    // The rows are written before the data module is built and before the folders are derived.
    fillData(session);
    values.folders = store::deriveFolders(session);
    dm = std::make_unique<store::TDM>(session);
}

void ServerInstallation::TearDown() {
    // The data module goes first, while its folder still exists. Passing an error_code stops a
    // failed removal from throwing.
    dm.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
}

} // namespace servertest

int main(int argc, char** argv) {
    // Offscreen is only the default; a platform the caller already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv); // the field value tool's window
    ::testing::InitGoogleTest(&argc, argv);
    servertest::server = new testsupport::PgServer();
    const int rc = RUN_ALL_TESTS();
    delete servertest::server;
    servertest::server = nullptr;
    return rc;
}
