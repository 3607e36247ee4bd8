// The price-list tool and the field value tool on an installation whose data tables are on the
// server: both work on the server's tables as they do on the table files.
#include "atiras/TFrmatir.h"
#include "store/catalogue/catalogue.h"
#include "tests/server/server_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <array>
#include <cstdio>
#include <sys/wait.h>

using namespace servertest;

namespace {

// Result of one tool run. status stays -1 unless the child exited normally, and out holds its
// stdout and stderr together.
struct ToolRun {
    int status = -1;
    std::string out;
};

class ServerToolsTest : public ServerInstallation {
protected:
    // Seeds the server tables for each test. The price list holds one part, P1, priced 2. Of the
    // three customers, V001 and V003 share the name ABLAKOS, which the field value test depends
    // on.
    void fillData(store::Session& s) override {
        fill(s, "diploma", "arlista.db", {"BSNR", "BSNR2", "ARTIKEL", "BEZEICHN", "PREIS", "Grupp"},
             {{"P1", "P1", "P1", "Kilincs", "2", "3"}});
        fill(s, "diploma", "vevo.db", {"Vevokod", "Vevonev"},
             {{"V001", "ABLAKOS"}, {"V002", "AJTÓ"}, {"V003", "ABLAKOS"}});
    }

    ToolRun pricelist(const std::string& args) {
        // The installation folder is single-quoted for the shell, and stderr is merged into the
        // pipe, so any failure text from the tool shows up in the assertion messages.
        const std::string cmd = std::string(DIRURAR_PRICELIST_TOOL) + " --install '" +
                                dir.string() + "' " + args + " 2>&1";
        ToolRun r;
        FILE* p = popen(cmd.c_str(), "r");
        std::array<char, 4096> buf{};
        size_t n = 0;
        // The pipe is read to end of file before pclose, so the child cannot block on a full pipe
        // and none of its output is lost.
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) {
            r.out.append(buf.data(), n);
        }
        const int st = pclose(p);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        return r;
    }

    // Reads a part's price through the fixture's server session. An unknown part gives -1, which
    // matches no expected price.
    double price(const char* bsnr) {
        store::Table t(session);
        t.setTableName(table("arlista.db").string());
        t.open();
        return t.locate("BSNR", store::Value(bsnr)) ? t.fieldByName("PREIS").asFloat() : -1;
    }
};

// Texts of all list entries, in list order.
QStringList items(QListWidget* l) {
    QStringList out;
    for (int i = 0; i < l->count(); ++i) {
        out << l->item(i)->text();
    }
    return out;
}

} // namespace

TEST_F(ServerToolsTest, PriceListToolReadsTheDeliveredListIntoTheServerTables) {
    dm.reset();
    {
        store::Session files; // the delivered list is a folder of table files
        // The delivery gives P1 a new price, 2.5 instead of the seeded 2. It lists P2 with a
        // leading star, which the read has to strip, as the price("P2") check shows.
        fill(files, "", (dir / "preis" / "Arlista.db").string(),
             {"BSNR", "BSNR2", "ARTIKEL", "BEZEICHN", "PREIS", "Grupp"},
             {{"P1", "P1", "P1", "Kilincs", "2.5", "3"}, {"*P2", "P2", "P2", "Zár", "4", "3"}});
        // An empty discount table with the catalogue schema, placed next to the delivered list.
        files.createTable(dir / "preis" / "rabat.db",
                          store::catalogue::findTable("rabat.db")->schema);
    }
    // A marker file that a successful read has to remove.
    std::ofstream(dir / "preis" / "friss.txt") << "x";

    ToolRun r = pricelist("read");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_DOUBLE_EQ(price("P1"), 2.5);
    EXPECT_DOUBLE_EQ(price("P2"), 4.0);
    EXPECT_FALSE(fs::exists(dir / "preis" / "friss.txt"));
    // A 10 percent raise turns 2.5 into 2.75.
    r = pricelist("raise 10");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_DOUBLE_EQ(price("P1"), 2.75);
    // The tools must not leave file copies of server tables in the data folder. Every .db file
    // there has to be one of the desk's own tables.
    for (const auto& e : fs::directory_iterator(data())) {
        if (store::lowerAscii(e.path().extension().string()) == ".db") {
            EXPECT_TRUE(session.isDeskTable(e.path().filename().string()))
                << "only a desk's own tables are files in its data folder: " << e.path();
        }
    }

    // another desk working in the price list (through an exclusive handle, as the price-list
    // windows open it) does not stop the raise, and reads the new prices at its next read
    store::Table held(session, "masik");
    held.setTableName(table("arlista.db").string());
    held.setExclusive(true);
    held.open();
    // The second raise works on top of the first: 2.75 becomes 3.025. That is why the check is for
    // more than 3.0 rather than an exact value.
    r = pricelist("raise 10");
    EXPECT_EQ(r.status, 0) << r.out;
    // refresh makes the held handle read again, so its P1 row must equal what the tool wrote.
    held.refresh();
    ASSERT_TRUE(held.locate("BSNR", store::Value("P1")));
    EXPECT_GT(price("P1"), 3.0);
    EXPECT_DOUBLE_EQ(held.fieldByName("PREIS").asFloat(), price("P1"));
    held.close();
}

TEST_F(ServerToolsTest, FieldValueToolListsAndChangesTheServerTables) {
    dm.reset();
    store::Session own;
    // The window works through its own session, and showing it must raise no messages.
    atiras::TFrmatir w(own, messages, dir);
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(messages.count(), 0U) << ::testing::PrintToString(messages.texts());

    // the data folder lists the tables the server keeps for it
    w.DirectoryListBox1->setDirectory(data());
    const QStringList listed = items(w.FileListBox1);
    EXPECT_TRUE(listed.contains("vevo.db")) << listed.join(' ').toStdString();
    EXPECT_TRUE(listed.contains("arlista.db"));
    const auto found = w.FileListBox1->findItems("vevo.db", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    // Selecting the entry opens that table in the window's Table1.
    w.FileListBox1->setCurrentItem(found[0]);
    ASSERT_TRUE(w.Table1.active());

    // The field, the old value and the new value for the replacement.
    w.Edit3->setText("Vevonev");
    w.Edit1->setText("ABLAKOS");
    w.Edit2->setText("ABLAK ÉS TSA");
    w.CheckBox1->setChecked(false);
    w.csere->click();
    // The only message is the count of changed rows. It is two, because two of the three customers
    // held ABLAKOS.
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"2"});
    // Table1 is closed before the rows are read back through the fixture session.
    w.Table1.close();
    std::vector<std::string> names;
    for (const auto& r : rowsOf(session, table("vevo.db"))) {
        names.push_back(r.at(1));
    }
    // Both ABLAKOS rows are replaced, and AJTÓ stays as it was.
    EXPECT_EQ(names, (std::vector<std::string>{"ABLAK ÉS TSA", "AJTÓ", "ABLAK ÉS TSA"}));
}
