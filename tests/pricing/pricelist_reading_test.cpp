// Reading a delivered price list: the star rule, the choices, the fixed-price group, the
// sale-status marking, kieg.csv, the discount group merge, a reading that fails in the middle,
// the preview against what the reading then changes, and a list written by pxlib.
#include "pricing/pricelist_reading.h"
#include "pricing_fixture.h"
#include "store/catalogue/catalogue.h"
#include "store/format/format.h"

#include <gtest/gtest.h>
extern "C" {
#include <paradox.h> // pxlib: a delivered list as another program writes it
}

#include <algorithm>
#include <cstring>
#include <fstream>

namespace store {
// readable values in failure messages
inline void PrintTo(const Value& v, std::ostream* os) {
    *os << (v.isNull()   ? std::string("null")
            : v.isText() ? '"' + v.textValue() + '"'
            : v.isInt()  ? std::to_string(v.intValue())
                         : std::to_string(v.floatValue()));
}
} // namespace store

namespace {

namespace fs = std::filesystem;
using pricing::ChangeKind;
using pricing::PriceListChange;
using store::Value;

// One delivered row; the names default to "<code> hu/de/sr/ro".
struct DRow {
    std::string bsnr;
    // Defaults used when a case gives only the code: price 1 and group 1.
    double preis = 1;
    int grupp = 1;
    // An empty name makes deliver() build the names from the code.
    std::string name = {};
    // Kpe is delivered as ten times this value.
    int pe = 1;
};

// Fixture for reading a delivered price list. The delivery lives under the "preis" folder,
// kieg.csv under "text", and the delivered discount groups in preis/rabat.db.
class ReadingTest : public pricingtest::PricingTest {
protected:
    void SetUp() override {
        PricingTest::SetUp();
        preis = dir / "preis";
        kieg = dir / "text" / "kieg.csv";
        // the delivered discount groups
        const auto* rabat = store::catalogue::findTable("rabat.db");
        // Creates the delivered discount table empty from the catalogue's schema. Tests add groups
        // with deliverGroup or remove the file.
        session.createTable(preis / "rabat.db", rabat->schema);
    }

    // Writes the delivered list anew.
    void deliver(const std::vector<DRow>& rows) {
        // Replaces the delivered Arlista.db, creating it from the catalogue schema the first time.
        // For {"P1", 8, 5, "uj", 2} it writes names "uj hu", "uj de" and so on, BSNR2 "P1-2",
        // ARTIKEL "AP1", Kpe 20, Epreis 16, Fpreis 24 and Kpreis 0.5.
        store::Table t(session, "szallitott");
        t.setAlias("preis");
        t.setTableName("Arlista.db");
        if (!t.exists()) {
            t.createTable(store::catalogue::findTable("Arlista.db", "preis")->schema);
        }
        t.open();
        t.emptyTable();
        t.disableControls();
        for (const auto& r : rows) {
            const std::string n = r.name.empty() ? r.bsnr : r.name;
            // names made of blanks stand for names left empty
            auto name = [&](const char* suffix) {
                // A name made only of blanks, including the empty string, is written as it is
                // without the language suffix.
                return n.find_first_not_of(' ') == std::string::npos ? n : n + suffix;
            };
            add(t, {{"BSNR", r.bsnr},
                    {"BSNR2", r.bsnr + "-2"},
                    {"ARTIKEL", "A" + r.bsnr},
                    {"BEZEICHN", name(" hu")},
                    {"Nemet", name(" de")},
                    {"Szerb", name(" sr")},
                    {"ROMAN", name(" ro")},
                    {"PE", r.pe},
                    {"Kpe", r.pe * 10},
                    {"PREIS", r.preis},
                    {"Epreis", r.preis * 2},
                    {"Kpreis", 0.5},
                    {"Grupp", r.grupp},
                    {"Fpreis", r.preis * 3}});
        }
        t.enableControls(); // the rows are committed before the handle closes
        t.close();
    }
    void deliverGroup(int pg, double rab, const char* neve) {
        // No alias is set: the table is named by its full path in the preis folder.
        store::Table t(session);
        t.setTableName((preis / "rabat.db").string());
        add(t, {{"PG", pg}, {"Rab", rab}, {"Neve", neve}});
        t.close();
    }

    // The reader works through the data module's reading table and discount table, with the
    // delivery folder and the kieg.csv path.
    pricing::PriceListReader reader() {
        return pricing::PriceListReader(session, dm->Tblarlistabeolv, dm->tblrabat, messages,
                                        {preis, kieg});
    }
    // EXPECT_TRUE rather than ASSERT_TRUE, so the result is returned even when the run fails.
    pricing::ReadingResult read(const pricing::RefreshChoices& c = {}) {
        auto r = reader();
        r.choices = c;
        pricing::ReadingResult result;
        EXPECT_TRUE(r.run(result));
        return result;
    }

    // Every row of the local price list, field by field.
    using Snapshot = std::map<std::string, std::map<std::string, Value>>;
    // Captures every field of every local price-list row, keyed by BSNR. Snapshots taken before
    // and after an action compare whole tables.
    Snapshot snapshot() {
        store::Table t(session, "olvas");
        t.setAlias("diploma");
        t.setTableName("arlista.db");
        t.open();
        Snapshot s;
        for (t.first(); !t.eof(); t.next()) {
            auto& row = s[t.fieldByName("BSNR").asString()];
            for (int i = 0; i < t.fieldCount(); ++i) {
                row[t.field(i).name()] = t.field(i).value();
            }
        }
        t.close();
        return s;
    }
    Value get(const std::string& bsnr, const char* f) {
        const Snapshot s = snapshot();
        auto it = s.find(bsnr);
        // A missing part yields a marker text value rather than throwing from at(), so the
        // comparison fails with a readable value.
        return it == s.end() ? Value("<nincs>") : it->second.at(f);
    }
    std::vector<std::string> kiegLines() {
        auto lines = store::fmt::readCp1250Lines(kieg);
        // A missing file yields a one-line marker, distinct from an empty file's empty vector.
        return lines ? *lines : std::vector<std::string>{"<nincs fájl>"};
    }

    fs::path preis, kieg;
};

// Only one leading star is dropped, and only from a trimmed code of three or more characters. "*1"
// and "*" stay, "**5" becomes "*5", and "4*5" is untouched.
TEST(DeliveredCode, StarIsDroppedOnlyFromCodesLongerThanTwo) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"*12", "12"}, {"*1", "*1"},  {" *123  ", "123"}, {"12", "12"},
        {"*", "*"},    {"**5", "*5"}, {"", ""},           {"4*5", "4*5"},
    };
    for (const auto& [raw, code] : cases) {
        EXPECT_EQ(pricing::deliveredCode(raw), code) << raw;
    }
}

TEST_F(ReadingTest, StarredCodesAreReadAsTheirCodeAndShortOnesKeepTheStar) {
    part("12", 5, 3);
    // "*345" and "345" are the same part: added once, then updated
    deliver({{"*12", 7, 3}, {"*1", 2, 3}, {"*345", 9, 3}, {"345", 9, 3}});
    const auto result = read();
    EXPECT_EQ(get("12", "PREIS"), Value(7.0));
    EXPECT_EQ(get("*1", "PREIS"), Value(2.0));
    EXPECT_EQ(get("345", "PREIS"), Value(9.0));
    EXPECT_EQ(get("345", "BSNR2"), Value("345-2"));
    EXPECT_EQ(result.added, 2);
    // kieg.csv names the parts as delivered
    EXPECT_EQ(kiegLines().size(), 2u);
    // kieg.csv lists the added parts as code;Hungarian name, with the code as delivered.
    EXPECT_EQ(kiegLines()[0], "*1;*1 hu");
}

TEST_F(ReadingTest, SaleStatusMarksOnlyOrdinaryGroupsOfPartsMissingFromTheDelivery) {
    struct Case {
        const char* bsnr;
        int grupp;
        int after;
    };
    // Parts missing from the delivery get negated groups when the group is in 1..43, 45..99 or
    // 101..200. Groups 0, 44, 100, 201 and up, and groups already negative, stay. "*STAR7" counts
    // as STAR7 being delivered.
    const std::vector<Case> cases = {
        {"G12", 12, -12},   {"G0", 0, 0},        {"G43", 43, -43},
        {"G44", 44, 44},    {"G45", 45, -45},    {"G99", 99, -99},
        {"G100", 100, 100}, {"G101", 101, -101}, {"G200", 200, -200},
        {"G201", 201, 201}, {"NEG", -7, -7},     {"STAR7", 7, 7}, // delivered as "*STAR7"
        {"HERE", 12, 12},
    };
    for (const auto& c : cases) {
        part(c.bsnr, 1, c.grupp);
    }
    deliver({{"*STAR7", 1, 7}, {"HERE", 1, 12}});
    pricing::RefreshChoices c;
    // New parts and the group choice are off, so HERE keeps 12 and nothing is added.
    c.Cbujcikk = false;
    c.Cbacs = false;
    read(c);
    // G0 is in 0..43 too
    for (const auto& cs : cases) {
        // Negating 0 gives 0, so G0 looks unchanged although its group is in the marked range.
        const int expected = std::string(cs.bsnr) == "G0" ? 0 : cs.after;
        EXPECT_EQ(get(cs.bsnr, "Grupp"), Value(expected)) << cs.bsnr;
    }
    // a second reading leaves the negative groups alone
    read(c);
    EXPECT_EQ(get("G12", "Grupp"), Value(-12));
    EXPECT_EQ(get("G43", "Grupp"), Value(-43));
}

TEST_F(ReadingTest, EachChoiceTurnedOffKeepsItsFields) {
    struct Case {
        bool pricing::RefreshChoices::*member;
        std::vector<const char*> kept;
    };
    const std::vector<Case> cases = {
        {&pricing::RefreshChoices::Cbm, {"BEZEICHN"}},
        {&pricing::RefreshChoices::Cbn, {"Nemet"}},
        {&pricing::RefreshChoices::cbr, {"ROMAN"}},
        {&pricing::RefreshChoices::cbpe, {"PE", "Kpe"}},
        {&pricing::RefreshChoices::cbar, {"PREIS", "Epreis"}},
        {&pricing::RefreshChoices::Cbsuly, {"Kpreis"}},
        {&pricing::RefreshChoices::Cbacs, {"Grupp"}},
        {&pricing::RefreshChoices::Cbfpreis, {"Fpreis"}},
    };
    const std::vector<const char*> all = {"BEZEICHN", "Nemet",  "ROMAN",  "PE",    "Kpe",
                                          "PREIS",    "Epreis", "Kpreis", "Grupp", "Fpreis"};
    // The delivered P1 differs from the local one in every field listed, so a kept field shows as
    // equal and a taken-over field shows as different.
    deliver({{"P1", 8, 5, "uj", 2}});
    for (const auto& cs : cases) {
        // The local list is emptied and P1 re-added each round, so one case's reading does not
        // leak into the next.
        store::Table t(session);
        t.setAlias("diploma");
        t.setTableName("arlista.db");
        t.open();
        t.emptyTable();
        t.close();
        part("P1", 1, 3);
        const Snapshot before = snapshot();
        pricing::RefreshChoices c;
        c.*cs.member = false;
        read(c);
        const Snapshot after = snapshot();
        for (const char* f : all) {
            const bool kept = std::count_if(cs.kept.begin(), cs.kept.end(),
                                            [&](const char* k) { return std::string(k) == f; }) > 0;
            if (kept) {
                EXPECT_EQ(after.at("P1").at(f), before.at("P1").at(f)) << f;
            } else {
                EXPECT_NE(after.at("P1").at(f), before.at("P1").at(f)) << f;
            }
        }
        // the second number and the article number are always taken over; Szerb stays off
        EXPECT_EQ(after.at("P1").at("BSNR2"), Value("P1-2"));
        EXPECT_EQ(after.at("P1").at("ARTIKEL"), Value("AP1"));
        EXPECT_EQ(after.at("P1").at("Szerb"), before.at("P1").at("Szerb"));
    }
}

// Group 100 keeps its price and group under the defaults, where "Fix ár" is off. It also keeps
// them with Cbfix on but cbar off. With both on, price 9, Epreis 18 and group 12 are taken over.
TEST_F(ReadingTest, FixedPriceGroupTakesPricesAndGroupOnlyWithFixAr) {
    part("FIX", 4, 100);
    deliver({{"FIX", 9, 12}});
    read(); // "Ár" and "Áru csoport" on, "Fix ár" off
    EXPECT_EQ(get("FIX", "PREIS"), Value(4.0));
    EXPECT_EQ(get("FIX", "Grupp"), Value(100));
    pricing::RefreshChoices c;
    c.Cbfix = true;
    c.cbar = false; // "Fix ár" works only with "Ár"
    read(c);
    EXPECT_EQ(get("FIX", "PREIS"), Value(4.0));
    c.cbar = true;
    read(c);
    EXPECT_EQ(get("FIX", "PREIS"), Value(9.0));
    EXPECT_EQ(get("FIX", "Epreis"), Value(18.0));
    EXPECT_EQ(get("FIX", "Grupp"), Value(12));
}

// With new parts turned off, kieg.csv is still rewritten and left empty, replacing its old line.
// The empty local list gains no rows.
TEST_F(ReadingTest, WithoutNewPartsKiegCsvIsEmptyAndNothingIsAdded) {
    {
        std::ofstream old(kieg);
        old << "regi;sor\r\n";
    }
    deliver({{"UJ1", 1, 3}, {"UJ2", 1, 3}});
    pricing::RefreshChoices c;
    c.Cbujcikk = false;
    const auto result = read(c);
    EXPECT_EQ(result.added, 0);
    EXPECT_TRUE(fs::exists(kieg));
    EXPECT_EQ(fs::file_size(kieg), 0u);
    EXPECT_TRUE(snapshot().empty());
}

// P1 keeps its blank-free name and takes the price 2. The new part UJ gets the default "Magyar"
// instead of a blank name.
TEST_F(ReadingTest, EmptyDeliveredValuesNeverEmptyARequiredField) {
    part("P1", 1, 3);
    deliver({{"P1", 2, 3, " "}, {"UJ", 2, 3, " "}});
    read();
    // names made of blanks: the existing part keeps its names, the new one gets the defaults
    EXPECT_EQ(get("P1", "BEZEICHN"), Value("P1"));
    EXPECT_EQ(get("P1", "PREIS"), Value(2.0));
    EXPECT_EQ(get("UJ", "BEZEICHN"), Value("Magyar"));
}

TEST_F(ReadingTest, DiscountGroupsAreAddedButNeverChanged) {
    // The local group 5 keeps its 10 although the delivery says 99. Group 7 is new and is the one
    // added.
    group(5, 10);
    deliverGroup(5, 99, "mas");
    deliverGroup(7, 15, "uj");
    deliver({});
    const auto result = read();
    EXPECT_EQ(allDiscounts(), (std::map<int64_t, double>{{5, 10}, {7, 15}}));
    EXPECT_EQ(result.groupsAdded, 1);
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(ReadingTest, AMissingDeliveredGroupTableIsToldAndThePriceListIsStillRead) {
    // Without the delivered rabat.db, one message is shown and groupMergeFailed is set, but P1's
    // price still moves to 6.
    fs::remove(preis / "rabat.db");
    part("P1", 1, 3);
    deliver({{"P1", 6, 3}});
    const auto result = read();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, "Hiba az termék kód adatbázis frissítésnél");
    EXPECT_TRUE(result.groupMergeFailed);
    EXPECT_EQ(get("P1", "PREIS"), Value(6.0));
}

TEST_F(ReadingTest, AReadingThatFailsInTheMiddleLeavesThePriceListAndKiegCsvAsTheyWere) {
    {
        store::Table t(session);
        t.setAlias("diploma");
        t.setTableName("arlista.db");
        t.open();
        // ControlsDisabled holds for the whole block of 300 additions and ends with the block.
        store::ControlsDisabled group(t);
        for (int i = 0; i < 300; ++i) {
            const std::string b = "P" + std::to_string(1000 + i);
            add(t, {{"BSNR", b},
                    {"BSNR2", b},
                    {"ARTIKEL", b},
                    {"BEZEICHN", b},
                    {"PREIS", 1.0},
                    {"Grupp", 3}});
        }
    }
    {
        std::ofstream old(kieg, std::ios::binary);
        old << "regi;sor\r\n";
    }
    std::vector<DRow> rows;
    // 600 delivered rows: the 300 local parts with a new price and group, and 300 new parts.
    for (int i = 0; i < 600; ++i) {
        rows.push_back({"P" + std::to_string(1000 + i), 2, 4});
    }
    deliver(rows);
    const Snapshot before = snapshot();
    auto r = reader();
    int calls = 0;
    // The first progress report at 50 percent or more throws, in the middle of the run. The
    // counter keeps later reports in the same run from throwing again.
    r.progress = [&](int percent, bool) {
        if (percent >= 50 && ++calls == 1) {
            throw std::runtime_error("a lemez megtelt");
        }
    };
    pricing::ReadingResult result;
    // The run returns false and shows the exception's text. The price list and kieg.csv must equal
    // their state before the run.
    EXPECT_FALSE(r.run(result));
    ASSERT_FALSE(messages.shown().empty());
    EXPECT_EQ(messages.shown().back().text, "a lemez megtelt");
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(kiegLines(), std::vector<std::string>{"regi;sor"});
    // the handles go on working: the next reading goes through
    read();
    EXPECT_EQ(snapshot().size(), 600u);
}

TEST_F(ReadingTest, PreviewShowsRowForRowWhatTheReadingThenChanges) {
    part("SAME", 2, 3);
    part("PRICE", 1, 3);
    part("NAME", 2, 3);
    part("GONE", 2, 12);
    part("FIX", 5, 100);
    group(3, 1);
    deliverGroup(3, 2, "van");
    deliverGroup(9, 9, "uj");
    // Against the aligned local rows, PRICE changes PREIS and Epreis and NAME changes its names.
    // GONE is missing and is marked -12. FIX keeps its price because "Fix ár" is off by default.
    // "*NEW" is added. Discount group 9 is new while 3 stays.
    deliver({{"SAME", 2, 3, "SAME"},
             {"PRICE", 1.5, 3, "PRICE"},
             {"NAME", 2, 3, "Uj nev"},
             {"FIX", 7, 100},
             {"*NEW", 3, 8}});
    // the local rows as the delivery gives them, so that only the named differences remain
    for (const char* b : {"SAME", "PRICE", "NAME"}) {
        store::Table t(session);
        t.setAlias("diploma");
        t.setTableName("arlista.db");
        t.open();
        ASSERT_TRUE(t.locate("BSNR", Value(b)));
        t.edit();
        t.fieldByName("BSNR2").setAsString(std::string(b) + "-2");
        t.fieldByName("ARTIKEL").setAsString(std::string("A") + b);
        // Szerb is left as it is, since the reading never takes it over.
        for (auto [f, suffix] :
             {std::pair{"BEZEICHN", " hu"}, {"Nemet", " de"}, {"ROMAN", " ro"}}) {
            t.fieldByName(f).setAsString(std::string(b) + suffix);
        }
        t.fieldByName("Kpe").setAsInteger(10);
        t.fieldByName("Kpreis").setAsFloat(0.5);
        t.fieldByName("Epreis").setAsFloat(4);
        t.fieldByName("Fpreis").setAsFloat(6);
        t.post();
        t.close();
    }
    {
        std::ofstream old(kieg, std::ios::binary);
        old << "regi;sor\r\n";
    }
    const Snapshot before = snapshot();
    const auto groupsBefore = allDiscounts();
    auto r = reader();
    // preview() runs the same comparison as run() but must leave the table, the discount groups
    // and kieg.csv untouched.
    const pricing::ReadingResult preview = r.preview();
    // the preview changed nothing
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(allDiscounts(), groupsBefore);
    EXPECT_EQ(kiegLines(), std::vector<std::string>{"regi;sor"});

    pricing::ReadingResult done;
    ASSERT_TRUE(r.run(done));
    EXPECT_EQ(done.changes, preview.changes);

    // and the changes are exactly the difference of the tables
    const Snapshot after = snapshot();
    // A new row enters the difference once, with an empty field name and its BEZEICHN as the after
    // value. Other rows contribute one entry per changed field.
    std::vector<std::tuple<std::string, std::string, Value, Value>> diff, shown;
    for (const auto& [bsnr, row] : after) {
        auto it = before.find(bsnr);
        if (it == before.end()) {
            diff.emplace_back(bsnr, "", Value(), row.at("BEZEICHN"));
            continue;
        }
        for (const auto& [f, v] : row) {
            if (!(it->second.at(f) == v)) {
                diff.emplace_back(bsnr, f, it->second.at(f), v);
            }
        }
    }
    for (const auto& c : preview.changes) {
        // New discount groups change no price-list row, so they are left out of the comparison
        // with the table difference.
        if (c.kind != ChangeKind::NewGroup) {
            shown.emplace_back(c.key, c.field, c.before, c.after);
        }
    }
    // Both lists are sorted by code and field, so their order does not matter.
    std::sort(diff.begin(), diff.end(), [](const auto& a, const auto& b) {
        return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
    });
    std::sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) {
        return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
    });
    EXPECT_EQ(shown, diff);
    // what the kinds count
    const auto counts = preview.counts();
    EXPECT_EQ(counts[static_cast<size_t>(ChangeKind::NewPart)], 1);
    EXPECT_EQ(counts[static_cast<size_t>(ChangeKind::NotSold)], 1);
    EXPECT_EQ(counts[static_cast<size_t>(ChangeKind::NewGroup)], 1);
    EXPECT_EQ(counts[static_cast<size_t>(ChangeKind::Price)], 2); // PRICE: PREIS and Epreis
    EXPECT_EQ(get("GONE", "Grupp"), Value(-12));
    EXPECT_EQ(get("FIX", "PREIS"), Value(5.0));

    // the CSV of the preview: counts first, then the rows with the price change in percent
    const fs::path csv = dir / "text" / "valtozasok.csv";
    // The first line counts new parts. Each change row holds kind, code, field, before, after and
    // the change in percent with two decimals: (1.5 − 1) / 1 = 50,00.
    ASSERT_TRUE(pricing::writePreviewCsv(preview, csv));
    const auto lines = *store::fmt::readCp1250Lines(csv);
    EXPECT_EQ(lines[0], "Új cikk;1");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Ár;PRICE;PREIS;1;1,5;50,00"), lines.end());
}

TEST_F(ReadingTest, TheMarkerFileTellsWhetherAListWaits) {
    deliver({});
    // Only the FRISS.TXT marker in the delivery folder signals a waiting list, not the delivered
    // table.
    EXPECT_FALSE(pricing::deliveredListWaiting(preis));
    std::ofstream(preis / "FRISS.TXT") << "x";
    EXPECT_TRUE(pricing::deliveredListWaiting(preis));
    pricing::removeDeliveredMarker(preis);
    EXPECT_FALSE(pricing::deliveredListWaiting(preis));
}

// A delivered list as a Paradox table written by pxlib, with its lower-case field names.
TEST_F(ReadingTest, ReadsADeliveredParadoxTableWrittenByPxlib) {
    // The delivered table is removed so that the pxlib file written below is the one read.
    fs::remove(preis / "Arlista.db");
    struct F {
        const char* name;
        char type;
        int len;
    };
    // The fields are in record order. The seven alpha fields take 15 + 15 + 25 + 4 × 50 = 205
    // bytes, followed by two shorts, three doubles, a short and a double.
    const std::vector<F> spec = {
        {"BSNR", pxfAlpha, 15},     {"bsnr2", pxfAlpha, 15},  {"artikel", pxfAlpha, 25},
        {"bezeichn", pxfAlpha, 50}, {"nemet", pxfAlpha, 50},  {"szerb", pxfAlpha, 50},
        {"roman", pxfAlpha, 50},    {"pe", pxfShort, 2},      {"kpe", pxfShort, 2},
        {"preis", pxfNumber, 8},    {"epreis", pxfNumber, 8}, {"kpreis", pxfNumber, 8},
        {"grupp", pxfShort, 2},     {"fpreis", pxfNumber, 8},
    };
    const fs::path file = preis / "arlista.db";
    pxdoc_t* doc = PX_new();
    // The field array comes from pxlib's own allocator on the document.
    auto* pf = static_cast<pxfield_t*>(doc->malloc(doc, sizeof(pxfield_t) * spec.size(), "f"));
    for (size_t i = 0; i < spec.size(); ++i) {
        pf[i] = {PX_strdup(doc, spec[i].name), spec[i].type, spec[i].len, 0};
    }
    ASSERT_EQ(PX_create_file(doc, pf, static_cast<int>(spec.size()), file.string().c_str(),
                             pxfFileTypIndexDB),
              0);
    // The header's DOS code page tells the reader how to convert the alpha fields, and the row
    // names below are given in that code page.
    doc->px_head->px_doscodepage = 852;
    // One primary key field: the first, BSNR.
    PX_set_value(doc, "numprimkeys", 1);
    struct R {
        const char* bsnr;
        const char* name; // code page 852
        short grupp;
        double preis;
    };
    const std::vector<R> rows = {{"*4711", "Z\xA0r", 12, 12.5}, {"P1", "P\xA0nt", 3, 2.25}};
    // The record buffer takes pxlib's record size and is zeroed before each row.
    std::vector<char> rec(static_cast<size_t>(PX_get_recordsize(doc)));
    for (const auto& r : rows) {
        std::fill(rec.begin(), rec.end(), 0);
        char* d = rec.data();
        int off = 0;
        // Each call fills one alpha field at the current offset and moves past it, so the calls
        // must follow the spec's order.
        auto alpha = [&](int len, std::string s) {
            PX_put_data_alpha(doc, d + off, len, s.data());
            off += len;
        };
        alpha(15, r.bsnr);
        alpha(15, std::string(r.bsnr) + "B");
        alpha(25, "ART");
        alpha(50, r.name);
        alpha(50, "Band");
        alpha(50, "");
        alpha(50, "Balama");
        // pe and kpe are the shorts at 205 and 207. The doubles preis, epreis and kpreis follow at
        // 209, 217 and 225, grupp at 233 and fpreis at 235.
        PX_put_data_short(doc, d + off, 2, 1);
        PX_put_data_short(doc, d + off + 2, 2, 10);
        off += 4;
        PX_put_data_double(doc, d + off, 8, r.preis);
        PX_put_data_double(doc, d + off + 8, 8, r.preis * 2);
        PX_put_data_double(doc, d + off + 16, 8, 0.25);
        PX_put_data_short(doc, d + off + 24, 2, r.grupp);
        PX_put_data_double(doc, d + off + 26, 8, 0);
        ASSERT_GE(PX_put_record(doc, d), 0);
    }
    PX_close(doc);
    PX_delete(doc);

    part("P1", 1, 3);
    // "*4711" is read as the new part 4711 with BSNR2 "4711B". P1 takes 2.25 and Epreis 4.5.
    // kieg.csv gets one line, for the new part, with its code as delivered.
    const auto result = read();
    EXPECT_EQ(result.delivered, 2);
    EXPECT_EQ(get("4711", "BEZEICHN"), Value("Zár"));
    EXPECT_EQ(get("4711", "PREIS"), Value(12.5));
    EXPECT_EQ(get("4711", "Grupp"), Value(12));
    EXPECT_EQ(get("4711", "BSNR2"), Value("4711B"));
    EXPECT_EQ(get("P1", "PREIS"), Value(2.25));
    EXPECT_EQ(get("P1", "Epreis"), Value(4.5));
    EXPECT_EQ(kiegLines(), std::vector<std::string>{"*4711;Zár"});
}

} // namespace
