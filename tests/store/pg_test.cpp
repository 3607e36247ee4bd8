// The table engine with its tables on a PostgreSQL server: a throwaway cluster started for
// this program, one schema per test. Two sessions stand for two seats; forked children for
// two programs.
#include "store/engine/errors.h"
#include "store/engine/session.h"
#include "store/engine/table.h"
#include "tests/store/pg_server.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace store;
namespace fs = std::filesystem;

namespace {

testsupport::PgServer* server = nullptr;

class ServerEnvironment : public ::testing::Environment {
public:
    void SetUp() override { server = new testsupport::PgServer(); }
    void TearDown() override {
        delete server;
        server = nullptr;
    }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new ServerEnvironment);

class PgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(server, nullptr);
        ASSERT_TRUE(server->running()) << server->error();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        location = server->location(std::string("t_") + info->name());
        seat(a);
        seat(b);
        TableSchema s;
        s.tableName = "arlista";
        s.fields = {{"BSNR", FieldType::Text, 15, true},
                    {"BEZEICHN", FieldType::Text, 50, false, Value("Magyar")},
                    {"PREIS", FieldType::Float},
                    {"Datum", FieldType::Date},
                    {"Szam", FieldType::AutoInc}};
        s.indexes = {{"Primary", {"BSNR"}, true}, {"nev", {"BEZEICHN"}, false, true}};
        a.createTable(a.resolveTable("diploma", "Arlista.db"), s);
    }
    void seat(Session& s) const { s.setServerAlias("diploma", location); }

    static std::unique_ptr<Table> handle(Session& s, bool exclusive = false) {
        auto t = std::make_unique<Table>(s, "Tblarlista");
        t->setAlias("diploma");
        t->setTableName("arlista.db");
        t->setExclusive(exclusive);
        return t;
    }
    static void add(Table& t, const std::string& bsnr, const std::string& name, double price) {
        t.append();
        t.fieldByName("BSNR").setAsString(bsnr);
        if (!name.empty()) {
            t.fieldByName("BEZEICHN").setAsString(name);
        }
        t.fieldByName("PREIS").setAsFloat(price);
        t.post();
    }
    static std::vector<std::string> names(Table& t) {
        std::vector<std::string> out;
        for (t.first(); !t.eof(); t.next()) {
            out.push_back(t.fieldByName("BEZEICHN").asString());
        }
        return out;
    }

    std::string location;
    Session a;
    Session b;
};

} // namespace

TEST_F(PgTest, RowsDescriptionAndErrorsAsWithTableFiles) {
    {
        auto t = handle(a);
        t->open();
        add(*t, "300", "Zsanér", 2.5);
        add(*t, "100", "ablakkilincs", 10.0);
        add(*t, "200", "", 0.1); // the default name
        ASSERT_TRUE(t->findKey({Value("200")}));
        EXPECT_EQ(t->fieldByName("BEZEICHN").asString(), "Magyar");
        t->edit();
        t->fieldByName("BEZEICHN").setAsString("Csavar");
        t->fieldByName("Datum").setValue(Value(Date{2024, 2, 29}));
        t->post();
        // a repeated key and an empty required field: the engine's codes
        t->append();
        t->fieldByName("BSNR").setAsString("100");
        try {
            t->post();
            ADD_FAILURE() << "a repeated key was posted";
        } catch (const EngineError& e) {
            EXPECT_EQ(e.code(), errc::KeyViolation);
        }
        t->cancel();
        t->append();
        try {
            t->post();
            ADD_FAILURE() << "an empty required field was posted";
        } catch (const EngineError& e) {
            EXPECT_EQ(e.code(), errc::RequiredField);
        }
        t->cancel();
        ASSERT_TRUE(t->findKey({Value("300")}));
        t->deleteRecord();
    }
    // read again from the server: rows, values, the description and the Hungarian order
    Session c;
    seat(c);
    auto t = handle(c);
    t->open();
    EXPECT_EQ(t->recordCount(), 2);
    EXPECT_EQ(t->schema().fields.size(), 5u);
    EXPECT_EQ(t->schema().fields[1].defaultValue, Value("Magyar"));
    ASSERT_NE(t->schema().primaryIndex(), nullptr);
    t->setIndexName("nev");
    EXPECT_EQ(names(*t), (std::vector<std::string>{"ablakkilincs", "Csavar"}));
    ASSERT_TRUE(t->findKey({Value("CSAVAR")}));
    EXPECT_DOUBLE_EQ(t->fieldByName("PREIS").asFloat(), 0.1);
    EXPECT_EQ(t->fieldByName("Datum").value(), Value(Date{2024, 2, 29}));
    EXPECT_EQ(t->fieldByName("Szam").asInteger(), 3);

    // a psql user reads the same table by its columns
    const std::string conninfo = location.substr(0, location.find("&schema="));
    PGconn* pg = PQconnectdb(conninfo.c_str());
    ASSERT_EQ(PQstatus(pg), CONNECTION_OK) << PQerrorMessage(pg);
    PGresult* r =
        PQexec(pg, ("SELECT \"BSNR\", \"BEZEICHN\" FROM \"t_" +
                    std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                    "\".arlista ORDER BY \"BSNR\"")
                       .c_str());
    ASSERT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQresultErrorMessage(r);
    ASSERT_EQ(PQntuples(r), 2);
    EXPECT_STREQ(PQgetvalue(r, 1, 1), "Csavar");
    PQclear(r);
    PQfinish(pg);
}

// Several desks work on one server table at once, also through handles opened exclusively (an
// exclusive handle keeps out only the other handles of its own program); what takes the table
// as a whole (emptying, a new index, deleting or replacing it) waits until no other desk has
// it open, and a desk that dies lets go of it.
TEST_F(PgTest, DesksShareATableButNotItsWholeTableChanges) {
    const fs::path file = a.resolveTable("diploma", "arlista.db");
    const auto busy = [](auto&& change) {
        try {
            change();
            return false;
        } catch (const EngineError& e) {
            return e.code() == errc::TableBusy;
        }
    };
    {
        auto mine = handle(a, true);
        mine->open();
        add(*mine, "100", "Kilincs", 1.0);
        auto other = handle(b, true);
        ASSERT_NO_THROW(other->open());
        add(*other, "200", "Zsanér", 2.0);
        mine->refresh();
        EXPECT_EQ(mine->recordCount(), 2);

        EXPECT_TRUE(busy([&] { other->emptyTable(); }));
        EXPECT_TRUE(busy([&] { other->addIndex("ar", "PREIS", false, false); }));
        other->close();
        EXPECT_TRUE(busy([&] { b.deleteTable(file); }));
        EXPECT_TRUE(busy([&] { b.copyTable(file, file); }));
        EXPECT_EQ(mine->recordCount(), 2);
    }
    // a desk that holds the table and is killed lets the others have it whole
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        Session s;
        seat(s);
        auto t = handle(s, true);
        t->open();
        const char ok = 1;
        (void)!write(ready[1], &ok, 1);
        pause();
        _exit(0);
    }
    char got = 0;
    ASSERT_EQ(read(ready[0], &got, 1), 1);
    auto t = handle(a, true);
    t->open();
    EXPECT_TRUE(busy([&] { t->emptyTable(); }));
    EXPECT_EQ(t->recordCount(), 2);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    bool emptied = false;
    for (int i = 0; i < 100 && !emptied; ++i) {
        emptied = !busy([&] { t->emptyTable(); });
        if (!emptied) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    EXPECT_TRUE(emptied);
    EXPECT_EQ(t->recordCount(), 0);
    close(ready[0]);
    close(ready[1]);
}

// A desk's own tables stay table files in the alias's folder, one set per desk, while the
// others are the server's.
TEST_F(PgTest, ADesksOwnTablesAreFilesInItsFolder) {
    const fs::path desk1 =
        fs::temp_directory_path() / ("dirurar-desk1-" + std::to_string(getpid()));
    const fs::path desk2 =
        fs::temp_directory_path() / ("dirurar-desk2-" + std::to_string(getpid()));
    fs::create_directories(desk1);
    fs::create_directories(desk2);
    a.setServerAlias("diploma", location, desk1);
    b.setServerAlias("diploma", location, desk2);
    a.keepOnDesk({"osszesit.db"});
    b.keepOnDesk({"OSSZESIT.DB"});
    EXPECT_EQ(a.resolveTable("diploma", "Osszesit"), desk1 / "Osszesit.db");
    EXPECT_EQ(b.resolveTable("diploma", "osszesit.db"), desk2 / "osszesit.db");
    EXPECT_EQ(a.resolveTable("diploma", "arlista.db").string(), location + "/arlista.db");

    TableSchema s;
    s.tableName = "osszesit";
    s.fields = {{"BSNR", FieldType::Text, 15}, {"Darab", FieldType::Int32}};
    for (Session* desk : {&a, &b}) {
        desk->createTable(desk->resolveTable("diploma", "osszesit.db"), s);
    }
    for (auto [desk, code] : {std::pair{&a, "K1"}, std::pair{&b, "K2"}}) {
        Table t(*desk, "tblkigyujt");
        t.setAlias("diploma");
        t.setTableName("osszesit.db");
        t.setExclusive(true);
        t.open();
        t.emptyTable();
        t.append();
        t.fieldByName("BSNR").setAsString(code);
        t.post();
    }
    for (auto [desk, code] : {std::pair{&a, "K1"}, std::pair{&b, "K2"}}) {
        Table t(*desk, "tblkigyujt");
        t.setAlias("diploma");
        t.setTableName("osszesit.db");
        t.open();
        ASSERT_EQ(t.recordCount(), 1);
        EXPECT_EQ(t.fieldByName("BSNR").asString(), code);
    }
    EXPECT_TRUE(fs::exists(desk1 / "osszesit.db"));
    std::error_code ec;
    fs::remove_all(desk1, ec);
    fs::remove_all(desk2, ec);
}

TEST_F(PgTest, AnotherSeatsPostIsSeenAndNumbersAreNeverHandedOutTwice) {
    auto mine = handle(a);
    auto theirs = handle(b);
    mine->open();
    theirs->open();
    add(*mine, "100", "Kilincs", 1);
    theirs->refresh();
    EXPECT_EQ(theirs->recordCount(), 1);
    ASSERT_TRUE(theirs->findKey({Value("100")}));
    // both seats append, taking turns: every autoinc number once
    for (int i = 0; i < 5; ++i) {
        add(*mine, "a" + std::to_string(i), "", 1);
        add(*theirs, "b" + std::to_string(i), "", 1);
    }
    std::set<int64_t> numbers;
    mine->refresh();
    for (mine->first(); !mine->eof(); mine->next()) {
        numbers.insert(mine->fieldByName("Szam").asInteger());
    }
    EXPECT_EQ(mine->recordCount(), 11);
    EXPECT_EQ(numbers.size(), 11u);
    // a handle opened later on a table its program holds already reads the other seat's rows
    add(*theirs, "c", "", 1);
    auto another = handle(a);
    another->open();
    EXPECT_TRUE(another->findKey({Value("c")}));
    // a key the other seat posted meanwhile is refused by the server too
    add(*theirs, "200", "", 1);
    mine->append();
    mine->fieldByName("BSNR").setAsString("200");
    try {
        mine->post();
        ADD_FAILURE() << "a key of the other seat was posted again";
    } catch (const EngineError& e) {
        EXPECT_EQ(e.code(), errc::KeyViolation);
    }
}

TEST_F(PgTest, ASuspendedStretchIsOneTransaction) {
    auto mine = handle(a);
    auto theirs = handle(b);
    mine->open();
    theirs->open();
    {
        ControlsDisabled stretch(*mine);
        for (int i = 0; i < 50; ++i) {
            add(*mine, std::to_string(1000 + i), "", i);
        }
        theirs->refresh();
        EXPECT_EQ(theirs->recordCount(), 0); // nothing committed before the stretch ends
        EXPECT_TRUE(mine->rollbackGroupedWrites());
        EXPECT_EQ(mine->recordCount(), 0);
        add(*mine, "1", "", 1);
    }
    theirs->refresh();
    EXPECT_EQ(theirs->recordCount(), 1);
}

namespace {

// A log table without autoinc numbers (taking one holds the counter until the commit).
std::unique_ptr<Table> naplo(Session& s) {
    TableSchema sc;
    sc.tableName = "naplo";
    sc.fields = {{"Kod", FieldType::Text, 10, true},
                 {"Szoveg", FieldType::Text, 40},
                 {"Ertek", FieldType::Float},
                 {"Nap", FieldType::Date}};
    sc.indexes = {{"Primary", {"Kod"}, true}};
    const auto path = s.resolveTable("diploma", "naplo.db");
    if (!s.backendFor(path).exists(path)) {
        s.createTable(path, sc);
    }
    auto t = std::make_unique<Table>(s, "Tblnaplo");
    t->setAlias("diploma");
    t->setTableName("naplo.db");
    t->open();
    return t;
}

void addLog(Table& t, const std::string& kod, const std::string& text = {},
            const Value& ertek = Value(1.5)) {
    t.append();
    t.fieldByName("Kod").setAsString(kod);
    t.fieldByName("Szoveg").setAsString(text);
    t.fieldByName("Ertek").setValue(ertek);
    t.fieldByName("Nap").setValue(Value(Date{2025, 12, 31}));
    t.post();
}

} // namespace

TEST_F(PgTest, TheWritesOfAStretchReachTheServerWholeAndInOrder) {
    auto mine = naplo(a);
    auto theirs = naplo(b);
    auto setText = [&](const std::string& kod, const std::string& text) {
        ASSERT_TRUE(mine->findKey({Value(kod)}));
        mine->edit();
        mine->fieldByName("Szoveg").setAsString(text);
        mine->post();
    };
    auto remove = [&](const std::string& kod) {
        ASSERT_TRUE(mine->findKey({Value(kod)}));
        mine->deleteRecord();
    };
    {
        ControlsDisabled stretch(*mine);
        // long runs of new rows and single writes between them, changes and deletes of rows
        // that have not reached the server yet among them
        for (int i = 10; i < 60; ++i) {
            addLog(*mine, "K" + std::to_string(i), "t\tk\\N" + std::to_string(i), Value(i * 1.0));
        }
        addLog(*mine, "K1", "tab\there\\N", Value());
        addLog(*mine, "K2", "sor\nvége\r");
        addLog(*mine, "K3", "per\\jel");
        setText("K2", "sor\nvége\r!");
        setText("K10", "első");
        remove("K3");
        remove("K11");
        for (int i = 60; i < 100; ++i) {
            addLog(*mine, "K" + std::to_string(i), "", Value(i * 1.0));
        }
        setText("K60", "utolsó");
        theirs->refresh();
        EXPECT_EQ(theirs->recordCount(), 0);
    }
    theirs->refresh();
    ASSERT_EQ(theirs->recordCount(), 91);
    struct Expected {
        const char* kod;
        const char* text;
        bool nullValue;
    };
    const Expected rows[] = {{"K1", "tab\there\\N", true}, {"K2", "sor\nvége\r!", false},
                             {"K10", "első", false},       {"K12", "t\tk\\N12", false},
                             {"K60", "utolsó", false},     {"K99", "", false}};
    for (const auto& e : rows) {
        ASSERT_TRUE(theirs->findKey({Value(e.kod)})) << e.kod;
        EXPECT_EQ(theirs->fieldByName("Szoveg").asString(), e.text) << e.kod;
        EXPECT_EQ(theirs->fieldByName("Ertek").isNull(), e.nullValue) << e.kod;
        EXPECT_EQ(theirs->fieldByName("Nap").value(), Value(Date{2025, 12, 31})) << e.kod;
    }
    EXPECT_FALSE(theirs->findKey({Value("K3")}));
    EXPECT_FALSE(theirs->findKey({Value("K11")}));
    // the row numbers the stretch handed out are the server's: later changes find their rows
    setText("K99", "javítva");
    remove("K59");
    theirs->refresh();
    EXPECT_EQ(theirs->recordCount(), 90);
    ASSERT_TRUE(theirs->findKey({Value("K99")}));
    EXPECT_EQ(theirs->fieldByName("Szoveg").asString(), "javítva");
    EXPECT_FALSE(theirs->findKey({Value("K59")}));
    // keys freed and taken again within one stretch, by stored and by new rows
    {
        ControlsDisabled stretch(*mine);
        remove("K12");
        ASSERT_TRUE(mine->findKey({Value("K13")}));
        mine->edit();
        mine->fieldByName("Kod").setAsString("K12");
        mine->post();
        addLog(*mine, "K13", "új");
        setText("K13", "új, javítva");
        addLog(*mine, "K14x", "eldobva");
        remove("K14x");
        setText("K14", "megmaradt");
    }
    theirs->refresh();
    EXPECT_EQ(theirs->recordCount(), 90);
    for (const auto& [kod, text] : std::vector<std::pair<const char*, const char*>>{
             {"K12", "t\tk\\N13"}, {"K13", "új, javítva"}, {"K14", "megmaradt"}}) {
        ASSERT_TRUE(theirs->findKey({Value(kod)})) << kod;
        EXPECT_EQ(theirs->fieldByName("Szoveg").asString(), text) << kod;
    }
    EXPECT_FALSE(theirs->findKey({Value("K14x")}));
    // many changes of stored rows at once: values that need quoting, a row changed twice, keys
    // passed round between rows
    auto rekey = [&](const std::string& from, const std::string& to) {
        ASSERT_TRUE(mine->findKey({Value(from)}));
        mine->edit();
        mine->fieldByName("Kod").setAsString(to);
        mine->post();
    };
    {
        ControlsDisabled stretch(*mine);
        for (int i = 15; i < 55; ++i) {
            setText("K" + std::to_string(i), "{\"a\",b} \\" + std::to_string(i) + " NULL");
        }
        setText("K15", "");
        ASSERT_TRUE(mine->findKey({Value("K16")}));
        mine->edit();
        mine->fieldByName("Ertek").clear();
        mine->post();
        rekey("K20", "Kx");
        rekey("K21", "K20");
        rekey("Kx", "K21");
    }
    theirs->refresh();
    EXPECT_EQ(theirs->recordCount(), 90);
    struct Changed {
        const char* kod;
        std::string text;
        bool nullValue;
    };
    for (const auto& e : std::vector<Changed>{{"K15", "", false},
                                              {"K16", "{\"a\",b} \\16 NULL", true},
                                              {"K21", "{\"a\",b} \\20 NULL", false},
                                              {"K20", "{\"a\",b} \\21 NULL", false},
                                              {"K54", "{\"a\",b} \\54 NULL", false}}) {
        ASSERT_TRUE(theirs->findKey({Value(e.kod)})) << e.kod;
        EXPECT_EQ(theirs->fieldByName("Szoveg").asString(), e.text) << e.kod;
        EXPECT_EQ(theirs->fieldByName("Ertek").isNull(), e.nullValue) << e.kod;
    }
    EXPECT_FALSE(theirs->findKey({Value("Kx")}));
    // a stretch longer than what waits in memory at once
    {
        ControlsDisabled stretch(*mine);
        for (int i = 0; i < 10000; ++i) {
            addLog(*mine, "M" + std::to_string(i), "", Value(i * 1.0));
        }
    }
    theirs->refresh();
    EXPECT_EQ(theirs->recordCount(), 10090);
    for (const char* kod : {"M0", "M8191", "M8192", "M9999"}) {
        EXPECT_TRUE(theirs->findKey({Value(kod)})) << kod;
    }
}

TEST_F(PgTest, AKeyAnotherSeatCommittedDuringAStretchFailsTheWholeStretch) {
    auto mine = naplo(a);
    auto theirs = naplo(b);
    int code = 0;
    try {
        ControlsDisabled stretch(*mine);
        addLog(*mine, "A1");
        addLog(*theirs, "B1"); // the other seat is not held up by the open stretch
        addLog(*mine, "B1");   // not known here yet: the server refuses it
    } catch (const EngineError& e) {
        code = e.code();
        EXPECT_NE(std::string(e.what()).find("B1"), std::string::npos) << e.what();
    }
    EXPECT_EQ(code, errc::KeyViolation);
    // nothing of the stretch was kept, and the handle shows what the server holds
    EXPECT_EQ(mine->recordCount(), 1);
    EXPECT_FALSE(mine->findKey({Value("A1")}));
    addLog(*mine, "A1");
    theirs->refresh();
    EXPECT_EQ(theirs->recordCount(), 2);
    // the same in a long stretch whose first rows reach the server while it goes on
    code = 0;
    try {
        ControlsDisabled stretch(*mine);
        addLog(*mine, "C0");
        addLog(*theirs, "C1");
        for (int i = 1; i < 10000; ++i) {
            addLog(*mine, "C" + std::to_string(i));
        }
    } catch (const EngineError& e) {
        code = e.code();
    }
    EXPECT_EQ(code, errc::KeyViolation);
    EXPECT_EQ(mine->recordCount(), 3);
    EXPECT_FALSE(mine->findKey({Value("C0")}));
}

TEST_F(PgTest, ASeatTalksToTheServerOverOneConnectionAndOneMorePerStretch) {
    // the seat's connections carry a name of their own, so that they can be counted
    Session seatA;
    seatA.setServerAlias("diploma", location + "&application_name=dirurar_seat_a");
    const std::string conninfo = location.substr(0, location.find("&schema="));
    PGconn* pg = PQconnectdb(conninfo.c_str());
    ASSERT_EQ(PQstatus(pg), CONNECTION_OK) << PQerrorMessage(pg);
    auto connections = [&] {
        PGresult* r = PQexec(pg, "SELECT count(*) FROM pg_stat_activity WHERE application_name "
                                 "= 'dirurar_seat_a'");
        const int n = PQresultStatus(r) == PGRES_TUPLES_OK ? std::atoi(PQgetvalue(r, 0, 0)) : -1;
        PQclear(r);
        return n;
    };
    std::vector<std::unique_ptr<Table>> tables;
    tables.push_back(handle(seatA));
    tables.back()->open();
    tables.push_back(naplo(seatA));
    EXPECT_EQ(connections(), 1);
    auto theirs = naplo(b);
    {
        // a stretch on the price list, and a single post on the log meanwhile: the post is the
        // log's own and lasts at once, the stretch stays one transaction of its own
        ControlsDisabled stretch(*tables[0]);
        add(*tables[0], "100", "Kilincs", 1);
        addLog(*tables[1], "N1");
        theirs->refresh();
        EXPECT_EQ(theirs->recordCount(), 1);
        EXPECT_EQ(connections(), 2);
        EXPECT_TRUE(tables[0]->rollbackGroupedWrites());
    }
    {
        // two stretches at once, each a transaction: one undone, the other kept
        ControlsDisabled first(*tables[0]);
        ControlsDisabled second(*tables[1]);
        add(*tables[0], "200", "Zsanér", 1);
        addLog(*tables[1], "N2");
        EXPECT_EQ(connections(), 3);
        EXPECT_TRUE(tables[1]->rollbackGroupedWrites());
    }
    theirs->refresh();
    EXPECT_EQ(theirs->recordCount(), 1); // N1 only
    auto prices = handle(b);
    prices->open();
    EXPECT_EQ(prices->recordCount(), 1); // 200 only
    ASSERT_TRUE(prices->findKey({Value("200")}));
    tables.clear();
    PQfinish(pg);
}

TEST(PgServerless, AnUnreachableServerIsAClearError) {
    Session s;
    s.setServerAlias("diploma", "postgresql:///nincs?host=/nonexistent-dirurar&schema=x");
    Table t(s, "t");
    t.setAlias("diploma");
    t.setTableName("arlista.db");
    try {
        t.open();
        ADD_FAILURE() << "opened a table of a server that is not there";
    } catch (const EngineError& e) {
        EXPECT_NE(std::string(e.what()).find("cannot connect to the database server"),
                  std::string::npos)
            << e.what();
    }
}

TEST_F(PgTest, TablesCopyBetweenFilesAndTheServerWhole) {
    // a backup of a server installation is a folder of table files, and it goes back
    {
        auto t = handle(a);
        t->open();
        add(*t, "100", "Kilincs", 1.5);
        add(*t, "200", "Ácskapocs", 2.25);
    }
    const auto folder =
        std::filesystem::temp_directory_path() / ("dirurar-pgcopy-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto onServer = a.resolveTable("diploma", "arlista.db");
    a.copyTable(onServer, folder / "arlista.db");
    {
        Session files;
        files.setAlias("ment", folder);
        Table t(files, "t");
        t.setAlias("ment");
        t.setTableName("ARLISTA.DB");
        t.open();
        t.setIndexName("nev");
        EXPECT_EQ(names(t), (std::vector<std::string>{"Ácskapocs", "Kilincs"}));
        t.edit();
        t.fieldByName("BEZEICHN").setAsString("Kilincs (mentett)");
        t.post();
    }
    // back onto the server, replacing the table; the autoinc counter goes on from the rows
    a.copyTable(folder / "arlista.db", onServer);
    auto t = handle(b);
    t->open();
    t->setIndexName("nev");
    EXPECT_EQ(names(*t), (std::vector<std::string>{"Ácskapocs", "Kilincs (mentett)"}));
    EXPECT_EQ(t->schema().indexes.size(), 2u);
    add(*t, "300", "Új", 1);
    EXPECT_EQ(t->fieldByName("Szam").asInteger(), 3);
    const auto listed = a.tablesOf(a.aliasPath("diploma"));
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(tableKey(listed[0]), tableKey(onServer));
    // copying onto a table that is open is refused
    EXPECT_THROW(b.copyTable(folder / "arlista.db", onServer), EngineError);
    std::filesystem::remove_all(folder);
}

TEST(PgServerless, AServerAliasInTheAliasFile) {
    // the alias's PATH is the folder named as the schema beside the alias file, so the
    // program folder and the data folder name come out as for a folder alias
    const auto dir =
        std::filesystem::temp_directory_path() / ("dirurar-pgalias-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "aliases.ini")
        << "diploma=postgresql://szerver/muhely?schema=adatok\npreis=preis\n";
    Session s;
    s.loadAliases(dir / "aliases.ini");
    EXPECT_TRUE(s.isServerAlias("DIPLOMA"));
    EXPECT_FALSE(s.isServerAlias("preis"));
    const auto params = s.aliasParams("diploma");
    ASSERT_EQ(params.size(), 2u);
    EXPECT_EQ(params[0], "PATH=" + (dir / "adatok").string());
    EXPECT_EQ(params[1], "SERVER=postgresql://szerver/muhely?schema=adatok");
    // table names are matched without regard to case, as in a folder
    const auto t = s.resolveTable("diploma", "Tipus.DB");
    EXPECT_EQ(t.string(), "postgresql://szerver/muhely?schema=adatok/Tipus.DB");
    EXPECT_EQ(tableKey(t), tableKey(s.resolveTable("diploma", "tipus.db")));
    std::filesystem::remove_all(dir);
}
