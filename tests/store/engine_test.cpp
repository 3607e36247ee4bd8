/*
 * Exercises the storage engine through its handles: Hungarian collation and its sort keys, field
 * defaults and capacity, navigation and indexes, filters, lookup and calculated fields,
 * master-detail links, declared references, grouped writes with rollback, local SQL, alias files
 * and the conversion of a paradox file on its first change. PartsTest builds two small tables that
 * most tests start from: arlista with four parts added out of BSNR order, and rabat with two
 * groups. Several handles on one table share its live rows, so many tests check what a second
 * handle sees after the first writes.
 */
#include "store/engine/collate.h"
#include "store/engine/paradox.h"
#include "store/engine/query.h"
#include "store/engine/table_file.h"
#include "test_support.h"

#include <fstream>
#include <random>
#include <sqlite3.h>

using namespace store;
using testsupport::StoreTest;

namespace {

// Walks the handle from first to eof in its current index and filter and returns one field of each
// record as text; it leaves the cursor at eof, so callers reposition before reading the current
// record.
std::vector<std::string> column(Table& t, const std::string& field) {
    std::vector<std::string> out;
    for (t.first(); !t.eof(); t.next()) {
        out.push_back(t.fieldByName(field).asString());
    }
    return out;
}

class PartsTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // In each field entry the fourth value marks a required field and the fifth gives its
        // default, as the capacity test reads back; nev is the case-insensitive index on BEZEICHN.
        create("arlista",
               {{"BSNR", FieldType::Text, 15, true},
                {"BEZEICHN", FieldType::Text, 50, true, Value("Magyar")},
                {"PE", FieldType::Int32, 0, true, Value(1)},
                {"PREIS", FieldType::Float, 0, true, Value(0.0)},
                {"Grupp", FieldType::Int32}},
               {{"bsnrindex", {"BSNR"}, true}, {"nev", {"BEZEICHN"}, false, true}});
        create("rabat", {{"PG", FieldType::Int32}, {"alias", FieldType::Text, 3}},
               {{"PGindex", {"PG"}, true}});
        auto a = handle("arlista");
        a->open();
        // Rows go in as 300, 100, 200, 400 and the names mix case and accents, so the tests can
        // tell index order from insertion order.
        add(*a, {{"BSNR", "300"}, {"BEZEICHN", "Zsanér"}, {"PREIS", 2.5}, {"Grupp", 1}});
        add(*a, {{"BSNR", "100"}, {"BEZEICHN", "ablakkilincs"}, {"PREIS", 10.0}, {"Grupp", 2}});
        // Grupp 9 has no rabat row, which the lookup test relies on.
        add(*a, {{"BSNR", "200"}, {"BEZEICHN", "Csavar"}, {"PREIS", 0.25}, {"Grupp", 9}});
        add(*a, {{"BSNR", "400"}, {"BEZEICHN", "Ácskapocs"}, {"PREIS", 1.0}, {"Grupp", 1}});
        auto r = handle("rabat");
        r->open();
        add(*r, {{"PG", 1}, {"alias", "AB"}});
        add(*r, {{"PG", 2}, {"alias", "CD"}});
    }
};

} // namespace

TEST(Collate, HungarianAlphabet) {
    struct Case {
        const char* a;
        const char* b;
        int expected; // sign of collate(a, b)
        // True compares without regard to case.
        bool ci;
    };
    const Case cases[] = {
        {"cukor", "csak", -1, false},                          // cs is a letter after c
        {"ablak", "ács", -1, false},                           // a and á are one letter: "b" < "c"
        {"kor", "kór", -1, false},                             // same letters: the unaccented first
        {"ott", "öt", -1, false},                              // ö after o
        {"őz", "öz", 1, false},                                // ő after ö at the second level
        {"ütő", "uzsonna", 1, false},                          // ü after u
        {"zsák", "zuhany", 1, false},                          // zs after z
        {"kassza", "kasza", 1, false},                         // ssz = sz + sz
        {"nyúl", "nulla", 1, false},                           // ny after n
        {"Alma", "alma", 1, false},                            // case decides last, lower first
        {"Alma", "alma", 0, true},                             // ... and not at all without case
        {"ÁRVÍZ", "árvíz", 0, true},   {"12", "A", -1, false}, // digits before letters
        {" x", "0", -1, false},                                // blanks before digits
        {"čaša", "casa", 1, false}, // other accents sort with their letter
        {"abc", "abc", 0, false},
    };
    // Each case is checked in both argument orders, so collate must also be antisymmetric.
    for (const auto& c : cases) {
        const int r = collate(c.a, c.b, c.ci);
        // (r > 0) - (r < 0) reduces any result to -1, 0 or 1; for example r = -17 gives 0 - 1 =
        // -1.
        EXPECT_EQ((r > 0) - (r < 0), c.expected) << c.a << " vs " << c.b;
        const int back = collate(c.b, c.a, c.ci);
        EXPECT_EQ((back > 0) - (back < 0), -c.expected) << c.b << " vs " << c.a;
    }
}

TEST_F(PartsTest, FieldsDefaultsRequiredAndCapacity) {
    auto t = handle("arlista");
    t->open();
    EXPECT_EQ(t->fieldNames(),
              (std::vector<std::string>{"BSNR", "BEZEICHN", "PE", "PREIS", "Grupp"}));
    // append fills in the defaults at once, so BEZEICHN and PE read their defaults before anything
    // is set.
    t->append();
    EXPECT_EQ(t->fieldByName("BEZEICHN").asString(), "Magyar");
    EXPECT_EQ(t->fieldByName("pe").asInteger(), 1); // names match without case
    // a required field left empty refuses the post with the engine's code
    int code = 0;
    // The handler records the code and returns Fail, so post rethrows the EngineError and leaves
    // the record open for further edits.
    t->onPostError = [&](DataSet&, const EngineError& e) {
        code = e.code();
        return ErrorAction::Fail;
    };
    EXPECT_THROW(t->post(), EngineError);
    EXPECT_EQ(code, errc::RequiredField);
    EXPECT_EQ(t->state(), DataSetState::Insert); // left in insert state
    // a longer text is cut to the capacity, counted in characters
    t->fieldByName("BSNR").setAsString("ŐŐŐŐŐŐŐŐŐŐŐŐŐŐŐŐŐŐ");
    EXPECT_EQ(t->fieldByName("BSNR").asString(), "ŐŐŐŐŐŐŐŐŐŐŐŐŐŐŐ");
    // An integer field refuses text that is not a number instead of storing something.
    EXPECT_THROW(t->fieldByName("PE").setAsString("sok"), EngineError);
    // The decimal comma is accepted on input and given back by asString, so 12,5 reads as 12.5.
    t->fieldByName("PREIS").setAsString("12,5");
    t->post();
    EXPECT_DOUBLE_EQ(t->fieldByName("PREIS").asFloat(), 12.5);
    EXPECT_EQ(t->fieldByName("PREIS").asString(), "12,5");
}

TEST_F(PartsTest, NavigationOrdersAndBookmarks) {
    auto t = handle("arlista");
    t->open();
    // The primary index gives BSNR order 100, 200, 300, 400, not the order of insertion.
    EXPECT_EQ(column(*t, "BSNR"), (std::vector<std::string>{"100", "200", "300", "400"}));
    t->first();
    EXPECT_TRUE(t->bof());
    EXPECT_FALSE(t->eof());
    t->prior();
    EXPECT_TRUE(t->bof());
    EXPECT_EQ(t->recNo(), 1);
    // last reports eof while standing on record 4, so eof here does not mean the cursor left the
    // rows.
    t->last();
    EXPECT_TRUE(t->eof());
    EXPECT_EQ(t->recNo(), 4);
    EXPECT_EQ(t->recordCount(), 4);
    // recNo is 1-based: 2 is BSNR 200 in this order.
    t->setRecNo(2);
    const Bookmark b = t->bookmark();
    t->first();
    t->gotoBookmark(b);
    EXPECT_EQ(t->fieldByName("BSNR").asString(), "200");

    t->setIndexName("nev"); // case-insensitive, Hungarian order; the current record is kept
    EXPECT_EQ(t->fieldByName("BSNR").asString(), "200");
    // ablakkilincs precedes Ácskapocs because a and á are one letter and b < c; case plays no part
    // in this index.
    EXPECT_EQ(column(*t, "BEZEICHN"),
              (std::vector<std::string>{"ablakkilincs", "Ácskapocs", "Csavar", "Zsanér"}));
    // The case-insensitive index matches CSAVAR to Csavar.
    EXPECT_TRUE(t->findKey({Value("CSAVAR")}));
    EXPECT_EQ(t->fieldByName("BSNR").asString(), "200");
    EXPECT_FALSE(t->findKey({Value("csavarhúzó")}));
    EXPECT_EQ(t->fieldByName("BSNR").asString(), "200"); // not found: no move
    t->findNearest({Value("b")});
    EXPECT_EQ(t->fieldByName("BEZEICHN").asString(), "Csavar"); // "b" < "Cs" (c < cs)
    t->findNearest({Value("zsz")});                             // zs is the last letter
    // No key lies at or after zsz, so findNearest leaves the cursor at eof.
    EXPECT_TRUE(t->eof());

    t->setIndexFieldNames("BSNR");
    EXPECT_TRUE(t->findKey({Value("300")}));
    EXPECT_THROW(t->setIndexFieldNames("PREIS"), EngineError); // no such index
    EXPECT_THROW(t->addIndex("nev", "PREIS"), EngineError);    // an existing name fails
    t->addIndex("ar", "PREIS");
    t->setIndexName("ar");
    // The new index orders by PREIS: 0.25, 1.0, 2.5, 10.0 gives BSNR 200, 400, 300, 100.
    EXPECT_EQ(column(*t, "BSNR"), (std::vector<std::string>{"200", "400", "300", "100"}));
}

TEST_F(StoreTest, AnIndexBuiltOnOpeningOrdersAsTheLiveIndexDid) {
    // the rows of a reopened table are sorted afresh; that order must be the one the index
    // kept while the rows were posted one by one (nulls, numbers of either sign, texts whose
    // order the collation decides, repeats)
    create("vegyes", {{"N", FieldType::Float}, {"T", FieldType::Text, 20}, {"I", FieldType::Int32}},
           {{"nt", {"N", "T"}, false}, {"tci", {"T"}, false, true}, {"it", {"I", "T"}, false}});
    // Value() is null; the two zeros and the extreme magnitudes must sort alike whether rows are
    // inserted one by one or sorted at open.
    const std::vector<Value> numbers = {Value(),      Value(-2.5),    Value(-0.0), Value(0.0),
                                        Value(1e300), Value(-1e-300), Value(3.0),  Value(2.75)};
    const std::vector<Value> texts = {
        Value(),        Value("csak"), Value("cukor"), Value("Csak"), Value("kassza"),
        Value("kasza"), Value("öt"),   Value("12"),    Value("ótt"),  Value("")};
    const std::vector<Value> ints = {Value(), Value(-7), Value(0), Value(2147483647), Value(5)};
    // A fixed seed makes the 300 rows the same in every run, so a failure repeats.
    std::mt19937 rng(3);
    // Each walk opens a new handle; inside the block below it shares the live state of t, after it
    // the table is opened afresh.
    auto walk = [&](const char* index) {
        auto t = handle("vegyes");
        t->open();
        t->setIndexName(index);
        std::vector<std::string> out;
        for (t->first(); !t->eof(); t->next()) {
            out.push_back(t->fieldByName("N").asString() + "|" + t->fieldByName("T").asString() +
                          "|" + t->fieldByName("I").asString());
        }
        return out;
    };
    std::vector<std::vector<std::string>> live;
    {
        auto t = handle("vegyes");
        t->open();
        for (const char* ix : {"nt", "tci", "it"}) {
            EXPECT_TRUE(walk(ix).empty()); // the indexes exist before the first row
        }
        for (int k = 0; k < 300; ++k) {
            add(*t, {{"N", numbers[rng() % numbers.size()]},
                     {"T", texts[rng() % texts.size()]},
                     {"I", ints[rng() % ints.size()]}});
        }
        for (const char* ix : {"nt", "tci", "it"}) {
            live.push_back(walk(ix));
        }
    }
    size_t i = 0;
    for (const char* ix : {"nt", "tci", "it"}) {
        // live[i] lines up with ix because both loops visit nt, tci and it in the same order.
        EXPECT_EQ(walk(ix), live[i++]) << ix;
    }
}

TEST_F(PartsTest, AnEditKeepsEveryIndexInOrder) {
    auto t = handle("arlista");
    t->open();
    t->addIndex("ar", "PREIS");
    // Each edit finds its row through the BSNR index first, so the order left by the previous step
    // does not matter.
    auto edit = [&](const char* bsnr, const char* field, const Value& v) {
        t->setIndexFieldNames("BSNR");
        ASSERT_TRUE(t->findKey({Value(bsnr)}));
        t->edit();
        t->fieldByName(field).setValue(v);
        t->post();
    };
    // a field outside the index, then the key of one index, then of the primary one
    edit("200", "Grupp", Value(5));
    edit("300", "PREIS", Value(0.5));
    edit("100", "BEZEICHN", Value("Zár"));
    edit("400", "BSNR", Value("050"));
    t->setIndexName("ar");
    // PREIS of 300 is now 0.5, so the order is 0.25 (200), 0.5 (300), 1.0 (050, the renamed 400),
    // 10.0 (100).
    EXPECT_EQ(column(*t, "BSNR"), (std::vector<std::string>{"200", "300", "050", "100"}));
    t->setIndexName("nev");
    // Zár replaced ablakkilincs and sorts before Zsanér because z < zs.
    EXPECT_EQ(column(*t, "BEZEICHN"),
              (std::vector<std::string>{"Ácskapocs", "Csavar", "Zár", "Zsanér"}));
    EXPECT_TRUE(t->findKey({Value("zár")}));
    EXPECT_EQ(t->fieldByName("BSNR").asString(), "100");
    t->setIndexFieldNames("BSNR");
    // 050 sorts before 100 as text, and 400 is gone.
    EXPECT_EQ(column(*t, "BSNR"), (std::vector<std::string>{"050", "100", "200", "300"}));
    EXPECT_TRUE(t->findKey({Value("200")}));
    EXPECT_EQ(t->fieldByName("Grupp").asInteger(), 5);
}

TEST_F(PartsTest, FilterHidesRecordsFromNavigationAndSearch) {
    auto t = handle("arlista");
    t->open();
    int wanted = 1;
    // The filter reads wanted by reference, so a change of wanted takes effect at the next
    // refilter.
    t->onFilterRecord = [&](DataSet& d) { return d.fieldByName("Grupp").asInteger() == wanted; };
    t->setFiltered(true);
    // Only the Grupp 1 rows, 300 and 400, pass, still in BSNR order.
    EXPECT_EQ(column(*t, "BSNR"), (std::vector<std::string>{"300", "400"}));
    EXPECT_FALSE(t->findKey({Value("100")})); // hidden
    EXPECT_TRUE(t->findKey({Value("400")}));
    wanted = 77;
    t->refilter();
    // With no row passing, the handle is empty, bof and eof at once, and recordCount counts only
    // visible records.
    EXPECT_TRUE(t->isEmpty());
    EXPECT_TRUE(t->eof());
    EXPECT_TRUE(t->bof());
    EXPECT_EQ(t->recordCount(), 0);
    t->setFiltered(false);
    EXPECT_EQ(t->recordCount(), 4);
}

TEST_F(PartsTest, HandlesShareOneLiveState) {
    auto a = handle("arlista", "a");
    auto b = handle("arlista", "b");
    a->open();
    b->open();
    // b is positioned on 200 before a edits it, so b's current record is the edited one.
    ASSERT_TRUE(b->findKey({Value("200")}));
    ASSERT_TRUE(a->findKey({Value("200")}));
    a->edit();
    a->fieldByName("PREIS").setAsFloat(9.75);
    a->post();
    // b reads the posted price without any refresh, because both handles share one live state.
    EXPECT_DOUBLE_EQ(b->fieldByName("PREIS").asFloat(), 9.75);
    add(*a, {{"BSNR", "050"}, {"BEZEICHN", "Új"}});
    // b's count rises to 5 while its position stays put.
    EXPECT_EQ(b->recordCount(), 5);
    EXPECT_EQ(b->fieldByName("BSNR").asString(), "200"); // b stays where it was
    // The record a stands on is deleted, and b's count returns to 4.
    a->deleteRecord();
    EXPECT_EQ(b->recordCount(), 4);
}

TEST_F(PartsTest, MovingAwayPostsAndKeyViolationAborts) {
    auto t = handle("arlista", "Tblarlista");
    t->open();
    t->findKey({Value("100")});
    t->edit();
    t->fieldByName("PE").setAsInteger(5);
    t->next(); // posts
    EXPECT_EQ(t->state(), DataSetState::Browse);
    EXPECT_TRUE(t->findKey({Value("100")}));
    EXPECT_EQ(t->fieldByName("PE").asInteger(), 5);

    std::vector<std::string> said;
    // On a key violation the handler reports, cancels the insert and returns Abort, so post throws
    // Abort rather than EngineError; every other code returns Fail.
    t->onPostError = [&](DataSet& d, const EngineError& e) {
        if (e.code() == errc::KeyViolation) {
            said.push_back(d.name() + " Már létezik az alkatrész a listában!");
            d.cancel();
            return ErrorAction::Abort;
        }
        return ErrorAction::Fail;
    };
    t->append();
    t->fieldByName("BSNR").setAsString("300");
    EXPECT_THROW(t->post(), Abort);
    // d.name() is the handle name given at creation, Tblarlista.
    EXPECT_EQ(said, std::vector<std::string>{"Tblarlista Már létezik az alkatrész a listában!"});
    // The cancelled insert leaves the count at 4.
    EXPECT_EQ(t->recordCount(), 4);

    // an unchanged new record is dropped when the cursor moves on
    t->append();
    t->first();
    EXPECT_EQ(t->recordCount(), 4);
}

TEST_F(PartsTest, LookupAndCalculatedFieldsFollowTheirTables) {
    create("osszesit", {{"BSNR", FieldType::Text, 15}, {"Darab", FieldType::Int32, 0, false, 0}},
           {{"bsnrindex", {"BSNR"}, true}});
    auto s = handle("osszesit");
    // Megnevezes takes BEZEICHN from the arlista row whose BSNR matches this row's BSNR.
    s->addLookupField(
        {"Megnevezes", FieldType::Text, 50, {"BSNR"}, {{"", "arlista", {"BSNR"}, "BEZEICHN"}}});
    // WG chains two steps: BSNR to arlista's Grupp, then that Grupp to rabat's PG, whose alias is
    // shown.
    s->addLookupField({"WG",
                       FieldType::Text,
                       2,
                       {"BSNR"},
                       {{"", "arlista", {"BSNR"}, "Grupp"}, {"", "rabat", {"PG"}, "alias"}}});
    s->addCalcField({"ar", FieldType::Float, 0, ""});
    int calcs = 0;
    // The calc event sets ar to twice Darab; calcs counts its runs.
    s->onCalcFields = [&](DataSet& d) {
        ++calcs;
        d.fieldByName("ar").setAsFloat(d.fieldByName("Darab").asFloat() * 2.0);
    };
    s->open();
    add(*s, {{"BSNR", "100"}, {"Darab", 3}});
    add(*s, {{"BSNR", "200"}, {"Darab", 1}});
    add(*s, {{"BSNR", "999"}, {"Darab", 1}});
    s->first();
    EXPECT_EQ(s->fieldByName("Megnevezes").asString(), "ablakkilincs");
    // BSNR 100 has Grupp 2, which rabat maps to CD; ar is 3 × 2 = 6.
    EXPECT_EQ(s->fieldByName("WG").asString(), "CD");
    EXPECT_DOUBLE_EQ(s->fieldByName("ar").asFloat(), 6.0);
    s->next();
    EXPECT_EQ(s->fieldByName("WG").asString(), ""); // group 9 is not in rabat
    s->next();
    // 999 is not in arlista, so the lookup is null and reads as empty text.
    EXPECT_EQ(s->fieldByName("Megnevezes").asString(), ""); // no such part
    EXPECT_TRUE(s->fieldByName("Megnevezes").isNull());

    // a change of a looked-up table shows at once
    auto a = handle("arlista");
    a->open();
    a->findKey({Value("100")});
    a->edit();
    a->fieldByName("BEZEICHN").setAsString("Kilincs fehér");
    a->post();
    // rowValue reads stored row 0, the 100 row, without moving s, and already holds the new name.
    EXPECT_EQ(s->rowValue(0, s->fieldByName("Megnevezes").index()).textValue(), "Kilincs fehér");
    // ar stays 6 because Darab did not change.
    EXPECT_DOUBLE_EQ(s->rowValue(0, s->fieldByName("ar").index()).floatValue(), 6.0);
    EXPECT_THROW(s->fieldByName("ar").setAsFloat(1), EngineError); // only the calc event writes
    EXPECT_GT(calcs, 0);
}

TEST_F(PartsTest, DetailFollowsItsMaster) {
    create("garnitura",
           {{"Garkod", FieldType::Int32, 0, true}, {"Modulkod", FieldType::Text, 7, true}},
           {{"", {"Garkod", "Modulkod"}, true}});
    // tarolo has no index; Vezkod defaults to 1, so the empty record appended below links the
    // detail to Garkod 1.
    create("tarolo", {{"Kod", FieldType::Int32}, {"Vezkod", FieldType::Int32, 0, false, 1}});
    auto g = handle("garnitura");
    g->open();
    add(*g, {{"Garkod", 1}, {"Modulkod", "A"}});
    add(*g, {{"Garkod", 2}, {"Modulkod", "B"}});
    add(*g, {{"Garkod", 2}, {"Modulkod", "C"}});
    g->close();

    auto tarolo = handle("tarolo");
    tarolo->open();
    tarolo->append();
    tarolo->post();
    auto detail = handle("garnitura", "Tblgarnitur");
    detail->setIndexFieldNames("Garkod");
    // The detail shows only garnitura rows whose Garkod, its index field, equals the master's
    // Vezkod.
    detail->setMasterSource(tarolo.get(), "Vezkod");
    int scrolls = 0;
    detail->afterScroll = [&](DataSet&) { ++scrolls; };
    detail->open();
    // Vezkod 1 matches only the A row.
    EXPECT_EQ(column(*detail, "Modulkod"), std::vector<std::string>{"A"});
    tarolo->edit();
    tarolo->fieldByName("Vezkod").setAsInteger(2); // follows the change before the post
    EXPECT_EQ(column(*detail, "Modulkod"), (std::vector<std::string>{"B", "C"}));
    tarolo->post();
    // a change of another master field leaves the detail where it stands
    detail->last();
    tarolo->edit();
    tarolo->fieldByName("Kod").setAsInteger(7);
    // Kod is not the link field, so the detail stays on C.
    EXPECT_EQ(detail->fieldByName("Modulkod").asString(), "C");
    tarolo->post();
    detail->append(); // a new detail record takes the master's value
    detail->fieldByName("Modulkod").setAsString("D");
    detail->post();
    // D took Garkod 2 from Vezkod, so it shows with B and C.
    EXPECT_EQ(column(*detail, "Modulkod"), (std::vector<std::string>{"B", "C", "D"}));
    tarolo->edit();
    tarolo->fieldByName("Vezkod").setAsInteger(5);
    tarolo->post();
    // No row has Garkod 5, so the detail is empty and at eof.
    EXPECT_TRUE(detail->isEmpty());
    EXPECT_TRUE(detail->eof());
    EXPECT_GT(scrolls, 0);
    // unlinked and linked again while open
    detail->setMasterSource(nullptr, "");
    // Without a master all four rows show: A, B, C and D.
    EXPECT_EQ(detail->recordCount(), 4);
    detail->setMasterSource(tarolo.get(), "Vezkod");
    // Relinking applies Vezkod 5 again, so the detail is empty once more.
    EXPECT_TRUE(detail->isEmpty());
}

TEST_F(PartsTest, DeleteOfAReferencedRecordIsRefused) {
    create("vevo", {{"Vevokod", FieldType::Text, 8, true}}, {{"", {"Vevokod"}, true}});
    create("Rkapcs", {{"Vevokod", FieldType::Text, 8}, {"Rszam", FieldType::AutoInc}});
    // The declared reference ties Rkapcs.Vevokod to vevo.Vevokod, so a vevo row that Rkapcs rows
    // point to cannot be deleted.
    session.declareReference({"vevo", {"Vevokod"}, "Rkapcs", {"Vevokod"}});
    auto v = handle("vevo");
    v->open();
    add(*v, {{"Vevokod", "K1"}});
    add(*v, {{"Vevokod", "K2"}});
    auto r = handle("Rkapcs");
    r->open();
    add(*r, {{"Vevokod", "K1"}});
    add(*r, {{"Vevokod", "K1"}});
    r->last();
    EXPECT_EQ(r->fieldByName("Rszam").asInteger(), 2); // numbered on insert
    // An AutoInc field cannot be written by the program.
    EXPECT_THROW(r->fieldByName("Rszam").setAsInteger(7), EngineError);

    int code = 0;
    // Returning Abort makes deleteRecord throw Abort once the code is recorded.
    v->onDeleteError = [&](DataSet&, const EngineError& e) {
        code = e.code();
        return ErrorAction::Abort;
    };
    // K1 is the first row and has two Rkapcs rows.
    v->first();
    EXPECT_THROW(v->deleteRecord(), Abort);
    EXPECT_EQ(code, errc::DetailRecordsExist);
    EXPECT_EQ(v->recordCount(), 2);
    v->last();
    v->deleteRecord(); // K2 has no orders
    EXPECT_EQ(v->recordCount(), 1);

    // an autoinc number is never given twice, not even after the last record went away
    r->last();
    r->deleteRecord();
    add(*r, {{"Vevokod", "K1"}});
    r->last();
    // Rszam 2 was deleted; the new row gets 3, not 2 again.
    EXPECT_EQ(r->fieldByName("Rszam").asInteger(), 3);
}

TEST_F(PartsTest, SuspendedStretchCommitsOnceWhenResumed) {
    auto t = handle("arlista");
    t->open();
    // Counts rows as another reader sees them: on a server through a second session, otherwise by
    // opening the file read-only with sqlite3, so writes still held by the stretch are not
    // counted.
    auto countOnDisk = [&] {
        if (testsupport::tablesOnServer) {
            // what another seat reads from the server
            Session other;
            testsupport::placeAlias(other, "diploma", dir);
            Table o(other, "o");
            o.setAlias("diploma");
            o.setTableName("arlista.db");
            o.open();
            return o.recordCount();
        }
        sqlite3* db = nullptr;
        sqlite3_open_v2((dir / "arlista.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT count(*) FROM arlista", -1, &st, nullptr);
        sqlite3_step(st);
        const int n = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(db);
        return n;
    };
    int notified = 0;
    // The observer counts dataSetChanged calls, showing that bound controls are told once, at the
    // end of the stretch.
    struct Obs : DataSetObserver {
        int* n;
        void dataSetChanged(DataSet&) override { ++*n; }
    } obs;
    obs.n = &notified;
    t->addObserver(&obs);
    {
        // While the guard lives, writes are grouped and observers are not told; when it goes out
        // of scope the writes are committed and observers told once.
        ControlsDisabled guard(*t);
        EXPECT_TRUE(t->controlsDisabled());
        for (int i = 0; i < 50; ++i) {
            add(*t, {{"BSNR", "X" + std::to_string(i)}});
        }
        EXPECT_EQ(countOnDisk(), 4); // not yet committed
        EXPECT_EQ(notified, 0);      // bound controls were not told
    }
    // The 4 original rows plus the 50 added, committed when the guard ended.
    EXPECT_EQ(countOnDisk(), 54);
    EXPECT_EQ(notified, 1);
    t->removeObserver(&obs);
}

TEST_F(PartsTest, RollbackUndoesTheStretchForEveryHandle) {
    auto writer = handle("arlista");
    auto reader = handle("arlista");
    writer->open();
    reader->open();
    // reader stands on 300, which the stretch neither edits nor deletes, to show its position
    // survives the rollback.
    ASSERT_TRUE(reader->findKey({Value("300")}));
    {
        ControlsDisabled guard(*writer);
        ASSERT_TRUE(writer->findKey({Value("100")}));
        writer->edit();
        writer->fieldByName("PREIS").setAsFloat(99.0);
        writer->post();
        add(*writer, {{"BSNR", "500"}});
        ASSERT_TRUE(writer->findKey({Value("200")}));
        writer->deleteRecord();
        // 4 + 1 added − 1 deleted is 4, so this count alone does not show whether reader sees the
        // stretch.
        EXPECT_EQ(reader->recordCount(), 4);
        writer->edit();
        writer->fieldByName("PREIS").setAsFloat(7.0); // left unposted
        // The rollback also drops the unposted edit, returns true when there was something to undo
        // and leaves the handle in browse state.
        EXPECT_TRUE(writer->rollbackGroupedWrites());
        EXPECT_EQ(writer->state(), DataSetState::Browse);
        EXPECT_FALSE(writer->rollbackGroupedWrites()); // nothing pending any more
    }
    // the rows, the other handle's position and the file are as before the stretch
    EXPECT_EQ(column(*writer, "BSNR"), (std::vector<std::string>{"100", "200", "300", "400"}));
    EXPECT_EQ(reader->fieldByName("BSNR").asString(), "300");
    ASSERT_TRUE(writer->findKey({Value("100")}));
    EXPECT_EQ(writer->fieldByName("PREIS").asFloat(), 10.0);
    writer->close();
    reader->close();
    // With both handles closed, a fresh handle reads the stored table, which also has four rows.
    auto fresh = handle("arlista");
    fresh->open();
    EXPECT_EQ(fresh->recordCount(), 4);
    // outside a stretch there is nothing to undo
    EXPECT_THROW(fresh->rollbackGroupedWrites(), EngineError);
}

TEST_F(PartsTest, EmptyTableAndLocalSql) {
    Query q(session, "q1");
    q.setAlias("diploma");
    // Parameters are named with a colon in the SQL; setParam accepts the name with or without it.
    q.setSql(
        "select BSNR, BEZEICHN, PREIS * :szorzo as ertek from arlista "
        "inner join rabat on arlista.Grupp = rabat.PG where BEZEICHN like :minta order by BSNR");
    q.setParam(":szorzo", 2.0);
    q.setParam("minta", "%KAPOCS%"); // LIKE ignores case, accented letters too
    q.open();
    // Only Ácskapocs matches the pattern, and its Grupp 1 joins rabat's PG 1.
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName("BSNR").asString(), "400");
    EXPECT_EQ(q.fieldByName("BSNR").type(), FieldType::Text);
    // ertek is PREIS 1.0 × 2.0.
    EXPECT_DOUBLE_EQ(q.fieldByName("ertek").asFloat(), 2.0);
    // A query's result cannot be edited.
    EXPECT_THROW(q.edit(), EngineError);
    q.close();
    q.setSql("delete from arlista");
    // A delete statement is refused when the query opens.
    EXPECT_THROW(q.open(), EngineError);

    auto t = handle("arlista");
    t->emptyTable(); // on a closed handle
    t->open();
    EXPECT_TRUE(t->isEmpty());
}

TEST_F(StoreTest, AliasesAndTableFileNames) {
    std::filesystem::create_directories(dir / "prog" / "adatok");
    // Each line maps an alias to a folder; the relative folder is resolved against the ini file's
    // directory, as the PATH check below shows.
    std::ofstream(dir / "prog" / "aliases.ini") << "# demo\ndiploma=adatok\ndata = adatok\n";
    Session s;
    s.loadAliases(dir / "prog" / "aliases.ini");
    const auto params = s.aliasParams("diploma");
    ASSERT_FALSE(params.empty());
    EXPECT_EQ(params[0], "PATH=" + (dir / "prog" / "adatok").string());
    // the program cuts its folders from it: the last six characters are the data folder, the
    // rest after "PATH=" is the program directory with its separator
    EXPECT_EQ(params[0].substr(params[0].size() - 6), "adatok");
    // Start 5 skips PATH=, and size − 11 drops those 5 characters and the 6 of adatok, leaving the
    // program directory with its trailing separator.
    EXPECT_EQ(params[0].substr(5, params[0].size() - 11),
              (dir / "prog").string() + std::string(1, std::filesystem::path::preferred_separator));
    // An unknown alias throws.
    EXPECT_THROW(s.aliasParams("nincs"), EngineError);

    TableSchema sc;
    sc.tableName = "tipus";
    sc.fields = {{"Tipuskod", FieldType::Int32}};
    s.createTable(dir / "prog" / "adatok" / "tipus.DB", sc);
    Table t(s, "tbltipus");
    t.setAlias("diploma");
    t.setTableName("TIPUS.db"); // matched without regard to case
    t.open();
    EXPECT_TRUE(t.isEmpty());
    EXPECT_THROW(t.setTableName("x"), EngineError); // only while closed
    t.close();
    t.setTableName("missing.db");
    // Opening a table whose file does not exist throws.
    EXPECT_THROW(t.open(), EngineError);
}

TEST_F(StoreTest, ParadoxTableIsReadAndConvertedOnItsFirstChange) {
    if (testsupport::tablesOnServer) {
        GTEST_SKIP() << "about a Paradox file in the alias's folder; a server keeps none";
    }
    const std::vector<FieldDef> fields = {{"BSNR", FieldType::Text, 15},
                                          {"BEZEICHN", FieldType::Text, 50},
                                          {"PE", FieldType::Int16},
                                          {"PREIS", FieldType::Float}};
    const std::vector<Row> rows = {
        {Value("200"), Value("Kilincs fehér"), Value(1), Value(12.5)},
        {Value("100"), Value("Ablakszárny ÖŐÜŰ"), Value(10), Value(0.75)}};
    paradox::write(dir / "Arlista.db", fields, rows, 1, 1250);

    auto t = handle("Arlista", "tblfar");
    t->open();
    EXPECT_EQ(t->fieldNames(), (std::vector<std::string>{"BSNR", "BEZEICHN", "PE", "PREIS"}));
    EXPECT_EQ(column(*t, "BSNR"), (std::vector<std::string>{"100", "200"})); // keyed on BSNR
    ASSERT_TRUE(t->findKey({Value("200")}));
    EXPECT_EQ(t->fieldByName("BEZEICHN").asString(), "Kilincs fehér");
    // Reading alone leaves the file in paradox form.
    EXPECT_TRUE(paradox::looksLikeParadox(dir / "Arlista.db"));

    // The first change converts the file: it becomes a table file, and the paradox original is
    // kept under the .paradox suffix.
    t->edit();
    t->fieldByName("PREIS").setAsFloat(13.0);
    t->post();
    EXPECT_TRUE(TableFile::isTableFile(dir / "Arlista.db"));
    EXPECT_TRUE(paradox::looksLikeParadox(dir / "Arlista.db.paradox")); // the original, kept
    t->addIndex("BSNRindex", "BSNR", false, true); // a new primary index takes the old one's place
    t->close();

    auto again = handle("Arlista");
    again->open();
    ASSERT_TRUE(again->findKey({Value("200")}));
    EXPECT_DOUBLE_EQ(again->fieldByName("PREIS").asFloat(), 13.0);
    EXPECT_EQ(again->recordCount(), 2);
    // The new index replaced the primary one and survives a reopen.
    EXPECT_EQ(again->schema().primaryIndex()->name, "BSNRindex");
}

TEST(Collate, QuickPathAgreesWithTheFullOrder) {
    // texts made of the characters where the quick path must hand over: digraph letters,
    // accents, case, digits and blanks
    const std::vector<std::string> pieces = {"c", "s", "z", "d", "g", "y", "n", "a", "á", "o",
                                             "ö", "ő", "A", "S", "Z", "1", "9", " ", "-", "t"};
    std::mt19937 rng(11);
    auto text = [&] {
        std::string s;
        const int len = static_cast<int>(rng() % 6);
        for (int i = 0; i < len; ++i) {
            s += pieces[rng() % pieces.size()];
        }
        return s;
    };
    // 20000 random pairs of up to five pieces each are compared in both case modes; the first
    // mismatch stops the test and shows both texts.
    for (int k = 0; k < 20000; ++k) {
        const std::string a = text();
        const std::string b = text();
        for (bool ci : {false, true}) {
            // collate is the quick path and collateElements the full order; only the signs must
            // agree.
            const int fast = collate(a, b, ci);
            const int full = collateElements(a, b, ci);
            ASSERT_EQ((fast > 0) - (fast < 0), (full > 0) - (full < 0))
                << "'" << a << "' vs '" << b << "' ci=" << ci;
        }
    }
}

TEST(Collate, SortKeysOrderAsTheTextsDo) {
    // indexes are built by sorting these keys: byte order of the keys must be the collation's
    // order, equal keys exactly the texts collate() calls equal
    const std::vector<std::string> pieces = {
        "c", "s", "z", "d", "g", "y", "n", "a", "á",
        "o", "ö", "ő", "A", "S", "Z", "1", "9", " ",
        "-", "t", "ß", "€", "Č", "b", "E", "0", std::string(1, '\0')};
    std::mt19937 rng(5);
    auto text = [&] {
        std::string s;
        const int len = static_cast<int>(rng() % 7);
        for (int i = 0; i < len; ++i) {
            s += pieces[rng() % pieces.size()];
        }
        return s;
    };
    for (int k = 0; k < 20000; ++k) {
        const std::string a = text();
        const std::string b = text();
        for (bool ci : {false, true}) {
            std::string ka;
            std::string kb;
            appendCollationKey(ka, a, ci);
            appendCollationKey(kb, b, ci);
            // std::string::compare orders bytes as unsigned char, which is the order the keys must
            // encode.
            const int byKey = ka.compare(kb);
            const int byText = collate(a, b, ci);
            ASSERT_EQ((byKey > 0) - (byKey < 0), (byText > 0) - (byText < 0))
                << "'" << a << "' vs '" << b << "' ci=" << ci;
        }
    }
}
