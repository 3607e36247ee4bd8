// The settings dialog on the demo installation: what the apply step stores is what the next
// start restores; the automatic material switch; language, article code and forint format
// reaching the collection window's grids and the printed order summary; cancel.
#include "app/TFrmbeallit.h"
#include "app/TFrmvasalatok.h"
#include "app/help_window.h"
#include "app/qt_language.h"
#include "app/startup.h"
#include "calc/windows/TFrmkigyujt.h"
#include "calc/windows/Tfrmkival.h"
#include "reports/painter.h"
#include "setup/demo.h"
#include "store/format/format.h"
#include "store/tdm.h"
#include "tests/store/test_support.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/dblookup.h"
#include "ui/qt_messages.h"
#include "ui/radio_group.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QUrl>
#include <algorithm>
#include <map>

namespace fs = std::filesystem;

namespace {

// One demo installation for the whole file; every test starts with fresh settings and fresh
// working tables (a copy of the installation).
class SettingsTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test, so the demo is built a single time; SetUp copies it
    // for each test, and the price list file removed here is therefore absent from every copy.
    static void SetUpTestSuite() {
        demo_ = testsupport::freshDir("settings-demo");
        setup::createInstallation(demo_, {});
        // the demo's delivered price list would be offered at every later start
        fs::remove(demo_ / "preis" / "friss.txt");
    }
    // The error_code overload keeps a failed removal from throwing during teardown.
    static void TearDownTestSuite() {
        std::error_code ec;
        fs::remove_all(demo_, ec);
    }
    // Each test gets its own copy of the demo installation. overwrite_existing lets the recursive
    // copy land on whatever freshDir left in the directory.
    void SetUp() override {
        dir = testsupport::freshDir("settings");
        fs::copy(demo_, dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // The settings file is pointed into the copy, so whatever an apply step stores lives in
        // the copy and is removed with it by TearDown. The third argument 1 overwrites a value
        // left by an earlier test.
        setenv("DIRURAR_SETTINGS", (dir / "cfg" / "registry.ini").c_str(), 1);
    }
    void TearDown() override {
        // Unset before the directory goes, so nothing left in the environment names a removed
        // file.
        unsetenv("DIRURAR_SETTINGS");
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // A program started on the installation, its first activation done.
    struct Program {
        // Members are built in declaration order, so session must stay above startup: startup is
        // constructed with a reference to it.
        store::Session session;
        app::Startup startup{session};
        // Every message the main window raises, in order; the tests expect it empty after a normal
        // start.
        std::vector<std::string> shown;
        // Aliases come from the copy before run(). The sink is installed before activate(), so
        // messages raised by the first activation are also recorded in shown.
        explicit Program(const fs::path& dir) {
            session.loadAliases(dir / "aliases.ini");
            startup.run(false);
            main().messageSink = [this](const std::string& m) { shown.push_back(m); };
            main().activate();
        }
        // These accessors dereference startup's pointers without a check; they are valid only
        // after the constructor's run().
        app::TFrmvasalatok& main() { return *startup.mainWindow(); }
        app::TFrmbeallit& settings() { return *main().settingsDialog(); }
        store::TDM& dm() { return *startup.dataModule(); }
        calc::TFrmkigyujt& lists() { return *startup.collectionWindow(); }
    };

    // Selects a profile by its key, not by its position in the list.
    static void chooseProfile(app::TFrmbeallit& d, int64_t profil) {
        ui::DBLookupComboBox* list = d.DBLookupComboBox2;
        for (size_t i = 0; i < list->keys().size(); ++i) {
            if (list->keys()[i].intValue() == profil) {
                list->setCurrentIndex(static_cast<int>(i));
                // QComboBox::setCurrentIndex does not emit activated(), which Qt reserves for user
                // choices; emitting it here runs the dialog's reaction to a user pick.
                emit list->activated(static_cast<int>(i));
                return;
            }
        }
        // FAIL() returns only from this void helper; the calling test carries on with the failure
        // recorded.
        FAIL() << "no profile " << profil;
    }

    // With shownOnly false, hidden columns are listed too. Names are lower-cased, so callers
    // compare against lower-case literals.
    static std::vector<std::string> fieldsOf(ui::DBGrid* grid, bool shownOnly) {
        std::vector<std::string> out;
        for (const auto& c : grid->columns()) {
            if (!shownOnly || c.visible) {
                out.push_back(store::lowerAscii(c.field));
            }
        }
        return out;
    }
    static bool has(const std::vector<std::string>& v, const char* s) {
        return std::find(v.begin(), v.end(), s) != v.end();
    }

    // Appends rows to tblkigyujt, each copying the BSNR of a price-list part priced at least 20
    // and ordering 3 pieces. It stops after the requested count or at the end of the list,
    // whichever comes first; fewer qualifying parts mean fewer rows without any error.
    static void addOrderRows(store::TDM& dm, int rows) {
        store::Table& parts = dm.Tblarlista;
        store::openIfClosed(parts);
        store::Table& order = dm.tblkigyujt;
        store::openIfClosed(order);
        int added = 0;
        for (parts.first(); !parts.eof() && added < rows; parts.next()) {
            if (parts.fieldByName("PREIS").asFloat() < 20) {
                continue; // amounts of a few thousand forint
            }
            order.append();
            order.fieldByName("BSNR").setAsString(parts.fieldByName("BSNR").asString());
            order.fieldByName("Darab").setAsInteger(3);
            order.post();
            ++added;
        }
    }

    static fs::path demo_;
    fs::path dir;
};

// The static member needs this out-of-class definition.
fs::path SettingsTest::demo_;

TEST_F(SettingsTest, WhatTheFirstStartStoresTheSecondStartRestores) {
    // Declared outside both blocks so the converter rows from the first start can be compared
    // after the second.
    std::vector<std::string> converted;
    {
        // The first Program is destroyed at the end of this block, before the second one starts on
        // the same directory.
        Program p(dir);
        app::TFrmbeallit& d = p.settings();
        d.show();
        // the user builds wooden windows with a wooden profile, with the automatic switch, and
        // wants German documents
        p.startup.dataEntry()->chooseMaterial(1);
        d.cbauot->setChecked(true);
        chooseProfile(d, 62);
        EXPECT_EQ(p.startup.dataEntry()->model().controls().rgpanyag.itemIndex, 1); // "Fa"
        d.rgpnyelv->button(1)->click();
        d.Eatvitel->setText(QString::fromStdString((dir / "atvitel").string()));
        d.BtnAlkalmaz->click();
        // Applying also closes the dialog.
        EXPECT_FALSE(d.isVisible());
        // taken over at once, without a restart
        EXPECT_EQ(p.main().Nyelvindex, 1);
        EXPECT_EQ(p.main().language.Kivitelfelirat, "Ausführung");
        EXPECT_EQ(p.dm().Tbltarol.fieldByName("Profil").asInteger(), 62);
        store::Table& conv = p.dm().Tblprofil;
        for (conv.first(); !conv.eof(); conv.next()) {
            converted.push_back(conv.fieldByName("ACTUAL").asString());
        }
        // The message after << is evaluated only when the expectation fails, that is when shown is
        // non-empty, so front() is valid there.
        EXPECT_TRUE(p.shown.empty()) << p.shown.front();
    }
    {
        // nothing was written by hand: the second start reads what the first one stored
        Program p(dir);
        EXPECT_EQ(p.main().Nyelvindex, 1);
        EXPECT_EQ(p.settings().choices().nyelv, 1);
        EXPECT_TRUE(p.settings().cbauot->isChecked());
        EXPECT_EQ(p.settings().Eatvitel->text().toStdString(), (dir / "atvitel").string());
        EXPECT_EQ(p.dm().Tbltarol.fieldByName("Profil").asInteger(), 62);
        std::vector<std::string> again;
        store::Table& conv = p.dm().Tblprofil;
        for (conv.first(); !conv.eof(); conv.next()) {
            again.push_back(conv.fieldByName("ACTUAL").asString());
        }
        // The comparison is by position, so the rows must come back in the same order.
        EXPECT_EQ(again, converted); // the profile sheet was loaded into the converter again
        EXPECT_TRUE(p.shown.empty()) << p.shown.front();
    }
}

TEST_F(SettingsTest, AutomaticSwitchChoosesTheMaterialByProfile) {
    Program p(dir);
    {
        // profiles 66 to 69 beside the demo's: the list offers the wooden profiles 62 to 65
        // only for wooden windows, every other profile otherwise
        store::Table& names = p.dm().Tblprofineve;
        for (const char* n : {"Teszt 66", "Teszt 67", "Teszt 68", "Teszt 69"}) {
            names.append();
            names.fieldByName("Nev").setAsString(n);
            names.post();
        }
    }
    app::TFrmbeallit& d = p.settings();
    d.show();
    const auto material = [&] {
        return p.startup.dataEntry()->model().controls().rgpanyag.itemIndex;
    };
    d.cbauot->setChecked(true);
    // The switch alone does not change the material; a profile choice is needed.
    ASSERT_EQ(material(), 0);
    // Profile 68 is outside 62 to 65, yet materialForProfile(68) is also 1, as the last test
    // checks.
    chooseProfile(d, 68);
    EXPECT_EQ(material(), 1); // "Fa": the list now offers the wooden profiles
    chooseProfile(d, 62);
    EXPECT_EQ(material(), 1);
    // The material is forced back to 0 to show that profiles 69 and 1 leave it there.
    p.startup.dataEntry()->chooseMaterial(0);
    chooseProfile(d, 69);
    EXPECT_EQ(material(), 0);
    chooseProfile(d, 1);
    EXPECT_EQ(material(), 0);
    d.cbauot->setChecked(false); // without the switch nothing changes
    chooseProfile(d, 68);
    EXPECT_EQ(material(), 0);
    // Closes the dialog without applying, the same button the cancel test uses.
    d.BitBtn2->click();
}

TEST_F(SettingsTest, LanguageArticleCodeAndForintFormatReachTheListsAndTheReport) {
    Program p(dir);
    // The later ASSERT on four texts depends on the demo price list having at least four parts
    // priced at 20 or more.
    addOrderRows(p.dm(), 4);
    calc::TFrmkigyujt& k = p.lists();
    app::TFrmbeallit& d = p.settings();

    // Hungarian, part code, 260 Ft/EUR: grouped whole forints
    for (ui::DBGrid* g : {k.DBGridr, k.DBGrido}) {
        EXPECT_TRUE(has(fieldsOf(g, false), "megnevezes"));
        EXPECT_TRUE(has(fieldsOf(g, true), "bsnr"));
        EXPECT_FALSE(has(fieldsOf(g, true), "bsnr2"));
    }
    EXPECT_EQ(p.dm().tblkigyujt.fieldByName("ar2").displayFormat, "### ###");
    // Reads the ar2 column of DBGrido as the grid displays it, one text per model row.
    const auto forintTexts = [&] {
        std::vector<std::string> out;
        ui::DataSetModel* m = k.DBGrido->dataModel();
        int col = -1;
        for (int c = 0; c < m->columnCount(); ++c) {
            if (store::lowerAscii(m->column(c).field) == "ar2") {
                col = c;
            }
        }
        for (int r = 0; r < m->rowCount(); ++r) {
            out.push_back(m->data(m->index(r, col), Qt::DisplayRole).toString().toStdString());
        }
        return out;
    };
    std::vector<std::string> texts = forintTexts();
    ASSERT_EQ(texts.size(), 4u);
    store::Table& order = p.dm().tblkigyujt;
    order.first();
    // Texts and table rows are walked in step; this assumes the model lists rows in the table's
    // order.
    for (const std::string& t : texts) {
        EXPECT_EQ(t, store::fmt::formatMask(order.fieldByName("ar2").asFloat(), "### ###"));
        // The whole-forint mask has no decimal part, so no comma may appear.
        EXPECT_EQ(t.find(','), std::string::npos) << t;
        order.next();
    }

    // German, second code, 9,5 Ft/EUR
    d.show();
    d.rgpnyelv->button(1)->click();
    d.Rgpforma->button(1)->click();
    // QLineEdit::setText emits neither textEdited nor editingFinished. Both are emitted by hand,
    // after focus is given, to act as a user typing "9,5" and leaving the field; the rate is then
    // stored as 9.5.
    d.Dbarf->setFocus();
    d.Dbarf->setText("9,5");
    emit d.Dbarf->textEdited("9,5");
    emit d.Dbarf->editingFinished();
    d.BtnAlkalmaz->click();
    EXPECT_EQ(p.dm().Tbltarol.fieldByName("Arfolyam").asFloat(), 9.5);
    for (ui::DBGrid* g : {k.DBGridr, k.DBGrido}) {
        EXPECT_TRUE(has(fieldsOf(g, false), "nemet"));
        EXPECT_FALSE(has(fieldsOf(g, false), "megnevezes"));
        EXPECT_TRUE(has(fieldsOf(g, true), "bsnr2"));
        EXPECT_FALSE(has(fieldsOf(g, true), "bsnr"));
    }
    // The two masks differ only in the decimal separator: a point for the grids, a comma for the
    // Excel output.
    EXPECT_EQ(d.Arformatum, "### ##0.00");
    EXPECT_EQ(d.Excelformatum, "### ##0,00");
    EXPECT_EQ(p.main().Excelformatum, "### ##0,00");
    texts = forintTexts();
    order.first();
    for (const std::string& t : texts) {
        EXPECT_EQ(t, store::fmt::formatMask(order.fieldByName("ar2").asFloat(), "### ##0.00"));
        order.next();
    }

    // the printed order summary names the parts in German, under their second codes
    std::vector<std::map<std::string, std::vector<std::string>>> printed;
    // Replaces the real output. Each report is laid out and the texts of the two named elements
    // are collected page by page; returning true reports success.
    k.reportOutput = [&](reports::engine::Report& r, bool) {
        const reports::engine::Document doc = reports::layoutWithPlatformFonts(r);
        std::map<std::string, std::vector<std::string>> fields;
        for (const auto& page : doc.pages) {
            for (const char* e : {"QRDBText1", "QRDBText3"}) {
                for (const auto* t : page.texts(e)) {
                    fields[e].push_back(t->text);
                }
            }
        }
        printed.push_back(fields);
        return true;
    };
    // Turned off for this print; the last settings test leaves it on and sees customerBlock asked.
    p.main().Engedmenylista = false;
    k.MegtekintClick(4);
    // Exactly one report must be produced, or printed[0] below would not exist.
    ASSERT_EQ(printed.size(), 1u);
    std::vector<std::string> names, codes;
    // The expected lists are built in table order, the order the report's pages are expected to
    // follow.
    for (order.first(); !order.eof(); order.next()) {
        names.push_back(order.fieldByName("nemet").asString());
        codes.push_back(order.fieldByName("BSNR2").asString());
    }
    EXPECT_EQ(printed[0]["QRDBText1"], names);
    EXPECT_EQ(printed[0]["QRDBText3"], codes);
}

TEST_F(SettingsTest, CancelDropsTheProfileAndRateAndReloadsTheStoredOptions) {
    Program p(dir);
    app::TFrmbeallit& d = p.settings();
    store::Table& tarolo = p.dm().Tbltarol;
    // Captured before the dialog is touched, so the checks after cancel compare with the stored
    // values.
    const int64_t profil = tarolo.fieldByName("Profil").asInteger();
    const double rate = tarolo.fieldByName("Arfolyam").asFloat();
    d.show();
    chooseProfile(d, 2);
    d.Dbarf->setFocus();
    d.Dbarf->setText("300");
    emit d.Dbarf->textEdited("300");
    emit d.Dbarf->editingFinished();
    d.Cbvevo->setChecked(!d.Cbvevo->isChecked());
    // This holds the state from before the toggle, which cancel must restore.
    const bool vevo = !d.Cbvevo->isChecked();
    d.rgpsep->button(1)->click(); // kept: stored by the next apply
    d.BitBtn2->click();
    EXPECT_EQ(tarolo.fieldByName("Profil").asInteger(), profil);
    EXPECT_EQ(tarolo.fieldByName("Arfolyam").asFloat(), rate);
    EXPECT_EQ(d.Cbvevo->isChecked(), vevo);
    EXPECT_EQ(d.rgpsep->itemIndex(), 1);
    p.main().activate(); // the dialog closed: the main window is active again
    // The separator is checked only after reactivation, once the dialog has closed.
    EXPECT_EQ(p.main().Listaelvalaszto, ",");
}

TEST_F(SettingsTest, OxalFilterNarrowsTheTypeListAndTheHandleChoicesReachTheCollection) {
    Program p(dir);
    store::Table& types = p.dm().tbltipus;
    store::openIfClosed(types);
    const auto codes = [&] {
        std::vector<int64_t> out;
        for (types.first(); !types.eof(); types.next()) {
            out.push_back(types.fieldByName("Tipuskod").asInteger());
        }
        return out;
    };
    // The unfiltered count, taken before the dialog changes anything.
    const size_t all = codes().size();
    app::TFrmbeallit& d = p.settings();
    d.show();
    d.cbr720->setChecked(true);
    d.Cbhebel->setChecked(true);
    // setChecked does not emit clicked(), so the click handler is called directly; Rb1 becomes
    // enabled only through it.
    d.CbhebelClick();
    EXPECT_TRUE(d.Rb1->isEnabled());
    d.Rb1->setChecked(true);
    d.BtnAlkalmaz->click();
    EXPECT_TRUE(p.startup.rules()->state.oxalSzures);
    // The type table is read again after apply; the filter must leave a non-empty, smaller set
    // with every code from 86 to 92.
    const std::vector<int64_t> oxal = codes();
    EXPECT_FALSE(oxal.empty());
    EXPECT_LT(oxal.size(), all);
    for (int64_t c : oxal) {
        EXPECT_TRUE(c >= 86 && c <= 92) << c;
    }
    // A copy, taken after apply, of the choices the collection uses.
    const store::CollectionChoices c = p.main().collectionChoices;
    EXPECT_TRUE(c.kilincs);
    EXPECT_TRUE(c.kaLine);
    EXPECT_FALSE(c.hoppeTokyo);
}

TEST_F(SettingsTest, HelpOpensInTheProgramsOwnWindow) {
    Program p(dir);
    // The action is looked up by its menu text.
    p.main().action("Tartalom jegyzék")->trigger();
    app::HelpWindow* help = p.main().helpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(p.shown.empty()) << p.shown.front();
    const QString text = help->browser()->toPlainText();
    EXPECT_TRUE(text.contains(QString::fromUtf8("Egy rendelés menete")));
    // a link of the contents moves within the document, and back returns
    help->browser()->setSource(QUrl("#fajlok"));
    EXPECT_TRUE(help->browser()->isBackwardAvailable());
    help->browser()->backward();
    EXPECT_FALSE(help->browser()->isBackwardAvailable());
    help->searchField()->setText("Vevo_db_exp");
    // findNext selects the match, so the selection holds exactly the search text.
    EXPECT_TRUE(help->findNext());
    EXPECT_EQ(help->browser()->textCursor().selectedText(), QStringLiteral("Vevo_db_exp"));
    help->searchField()->setText("nincs ilyen szó");
    EXPECT_FALSE(help->findNext());
    help->close();

    // without the document: a message, no window left empty
    fs::remove(dir / "help" / "dirurar.hlp");
    p.main().action("Tartalom jegyzék")->trigger();
    ASSERT_EQ(p.shown.size(), 1u);
    EXPECT_EQ(p.shown[0].rfind("A súgó nem nyitható meg: ", 0), 0u);
}

TEST_F(SettingsTest, CancelledNotesPrintNothingAndAskNothing) {
    // every window speaks through scripted messages: a question nobody expects fails the test
    store::ScriptedMessages said;
    // Installed before the Program is built, so every window uses it; it is reset only after the
    // block, once p, and with it every window, has been destroyed.
    ui::setDefaultMessages(&said);
    {
        Program p(dir);
        app::TFrmbeallit& d = p.settings();
        d.show();
        d.Cbvevo->setChecked(true); // "Vevő megjelenítés"
        // The customer option is stored by apply before the print is started.
        d.BtnAlkalmaz->click();
        addOrderRows(p.dm(), 2);
        calc::TFrmkigyujt& k = p.lists();
        int printed = 0;
        k.reportOutput = [&](reports::engine::Report&, bool) {
            ++printed;
            return true;
        };
        int asked = 0;
        // Returning an empty optional acts as cancelling the notes; the test expects one question,
        // no print and no further message.
        k.customerBlock = [&](bool ask) {
            ++asked;
            EXPECT_TRUE(ask); // printing shows the notes
            return std::optional<reports::CustomerBlock>();
        };
        ASSERT_TRUE(p.main().Engedmenylista);
        k.MegtekintClick(3);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(printed, 0);
        EXPECT_EQ(said.count(), 0u) << said.texts().front();
    }
    ui::setDefaultMessages(nullptr);
}

TEST(QtLanguage, QtsOwnDialogsFollowTheDocumentLanguage) {
    // The string is looked up in QPlatformTheme's context, where Qt's own dialog buttons get their
    // texts, so it shows which Qt translation is loaded.
    const auto cancel = [] {
        return QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString();
    };
    struct Case {
        int nyelv;
        const char* file;
        const char* cancel;
    };
    // Language 4 maps to no file and leaves Qt's English text.
    const Case cases[] = {{0, "qt_hu", "Mégse"},
                          {1, "qt_de", "Abbrechen"},
                          {2, "qt_hu", "Mégse"}, // no Romanian translation: the program's own
                          {4, "", "Cancel"}};
    for (const Case& c : cases) {
        EXPECT_EQ(app::qtTranslationFor(c.nyelv), c.file);
        ASSERT_TRUE(app::applyQtLanguage(c.nyelv)) << c.nyelv;
        EXPECT_EQ(cancel(), c.cancel) << c.nyelv;
    }
    // Restores the untranslated state of case 4 for the rest of the test binary.
    app::applyQtLanguage(4);
}

TEST(SettingsOptions, MaterialOfAProfile) {
    // The pairs test both ends of the wooden range 62 to 65, its neighbours 61 and 69, and 68,
    // which is also wooden.
    const std::pair<int, int> cases[] = {{1, 0}, {61, 0}, {62, 1}, {65, 1}, {68, 1}, {69, 0}};
    for (const auto& [profil, material] : cases) {
        EXPECT_EQ(store::materialForProfile(profil), material) << profil;
    }
}

} // namespace
