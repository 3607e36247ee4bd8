/*
 * Checks the table catalogue against a fresh folder per test. The fixture asks the catalogue to
 * create the missing tables, places the aliases diploma, data and kulso on the folder's adatok
 * subfolder and preis on its preis subfolder. The tests then open every handle of the TDM data
 * module and read each field, check field positions and leading index fields that the program
 * reads by position or name, and confirm that a second round of table creation leaves a table with
 * rows untouched.
 */
#include "store/catalogue/catalogue.h"
#include "store/tdm.h"
#include "test_support.h"

using namespace store;

namespace {

class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testsupport::freshDir("catalogue");
        // Its result is ignored here; the last test expects it to be empty once every table
        // exists.
        catalogue::createMissingTables(session, dir);
        // All three aliases are placed on the same folder, so a table name opened through any of
        // them reaches the same data.
        for (const char* alias : {"diploma", "data", "kulso"}) {
            testsupport::placeAlias(session, alias, dir / "adatok");
        }
        testsupport::placeAlias(session, "preis", dir / "preis");
    }
    void TearDown() override {
        // The error_code overload keeps a failed removal from throwing during teardown.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
    Session session;
};

} // namespace

TEST_F(CatalogueTest, EveryHandleOpensWithItsFieldsLookupsAndIndexes) {
    TDM dm(session);
    EXPECT_EQ(dm.Rudzaropcio, 0);
    for (Table* t : dm.handles()) {
        EXPECT_FALSE(t->active()) << t->name(); // the data module opens nothing
    }
    // the settings record first: it is the master of three handles
    dm.Tbltarol.open();
    dm.Tbltarol.append();
    // Grupp1 and the eight fields after it are given 0 before the post, so none of them is null
    // when the other handles read the settings record.
    dm.Tbltarol.fieldByName("Grupp1").setAsFloat(0);
    for (const char* f : {"Grupp5", "QZR1", "QZR3", "QZR4", "QZR2", "QZR5", "Pant", "IP"}) {
        dm.Tbltarol.fieldByName(f).setAsFloat(0);
    }
    // The record is posted before any other handle opens, so the handles that follow it as master
    // find a current record.
    dm.Tbltarol.post();
    // Every handle is opened and each of its fields read, so a field, lookup or index that the
    // catalogue lacks throws here; SCOPED_TRACE names the table in any failure.
    for (Table* t : dm.handles()) {
        SCOPED_TRACE(t->name());
        ASSERT_NO_THROW(t->open());
        for (int i = 0; i < t->fieldCount(); ++i) {
            EXPECT_NO_THROW(t->field(i).value()) << t->field(i).name();
        }
    }
    for (Table* t : dm.handles()) {
        t->close();
    }
}

TEST_F(CatalogueTest, LayoutsThatTheProgramReadsByPositionOrName) {
    const auto* tarolo = catalogue::findTable("tarolo.DB");
    ASSERT_NE(tarolo, nullptr);
    // the module filter reads the 4th, 6th and 7th field of the settings record
    EXPECT_EQ(tarolo->schema.fields[3].name, "Meret");
    EXPECT_EQ(tarolo->schema.fields[5].name, "Szinkod");
    EXPECT_EQ(tarolo->schema.fields[6].name, "Nyitaskod");
    // The total of 30 pins the layout, so an added or removed field is noticed here too.
    EXPECT_EQ(tarolo->schema.fields.size(), 30u);

    struct Named {
        const char* table;
        const char* index;
        const char* field;
    };
    // Each entry names a table, one of its indexes and the field that must lead that index.
    const Named named[] = {{"reszosszesit.db", "bsnrindex", "BSNR"},
                           {"osszesit.db", "bsnrindex", "BSNR"},
                           {"arlista.db", "BSNR3", "BSNR2"},
                           {"rabat.db", "PGindex", "PG"},
                           {"modul.DB", "BSNR", "BSNR"},
                           {"modul.DB", "TBSNR", "TSBSNR"},
                           {"Profil.db", "BSNR1", "Bsnr"},
                           {"converter.DB", "rehau", "REHAU"}};
    for (const auto& n : named) {
        const auto* e = catalogue::findTable(n.table);
        ASSERT_NE(e, nullptr) << n.table;
        const IndexDef* ix = e->schema.findIndex(n.index);
        ASSERT_NE(ix, nullptr) << n.table << " " << n.index;
        // Only the first field of each index is checked; any further key fields are not.
        EXPECT_EQ(ix->fields.front(), n.field);
    }
    // the price list is switched between these orders
    const auto* arl = catalogue::findTable("arlista.db");
    for (const char* f : {"BSNR", "BSNR2", "ARTIKEL"}) {
        // Each field on its own must have an index that indexForFields finds from a one-field
        // list.
        EXPECT_NE(arl->schema.indexForFields({f}), nullptr) << f;
    }
}

TEST_F(CatalogueTest, CreatingTablesLeavesExistingOnesAlone) {
    // The handle reaches vevo.db through the diploma alias placed in SetUp.
    Table t(session, "t");
    t.setAlias("diploma");
    t.setTableName("vevo.db");
    t.open();
    t.append();
    t.fieldByName("Vevokod").setAsString("K1");
    t.fieldByName("Vevonev").setAsString("Ablakos Kft.");
    t.post();
    EXPECT_DOUBLE_EQ(t.fieldByName("Kilincs").asFloat(), 1.0); // defaults of the factors
    // The table is closed before the second creation round, and the one row still present
    // afterwards shows the round neither recreated nor emptied vevo.db.
    t.close();
    EXPECT_TRUE(catalogue::createMissingTables(session, dir).empty());
    t.open();
    EXPECT_EQ(t.recordCount(), 1);
}
