// Finding the installation, and the first start's offer of the user's own one, without a
// display.
#include "app/core/first_start.h"
#include "setup/demo.h"
#include "setup/empty.h"
#include "store/catalogue/catalogue.h"
#include "store/engine/session.h"
#include "store/settings/settings.h"
#include "tests/packaging/env_guard.h"
#include "tests/store/test_support.h"

#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Each test works in a fresh folder. DIRURAR_HOME is unset, the data, home and settings variables
// point inside that folder, and dir/work becomes the current folder.
class FirstStart : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testsupport::freshDir("first-start");
        cwd = fs::current_path();
        env.set("DIRURAR_HOME", std::nullopt);
        env.set("XDG_DATA_HOME", (dir / "xdg-data").string());
        env.set("HOME", (dir / "home").string());
        env.set("DIRURAR_SETTINGS", (dir / "cfg" / "registry.ini").string());
        fs::create_directories(dir / "work");
        fs::current_path(dir / "work");
    }
    void TearDown() override {
        // The old current folder is restored before the tree is removed, so the process is not
        // left inside a deleted folder.
        fs::current_path(cwd);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // An installation is recognised here by an aliases.ini file in the folder.
    static void makeInstallation(const fs::path& folder) {
        fs::create_directories(folder);
        std::ofstream(folder / "aliases.ini") << "diploma=adatok\n";
    }
    fs::path settingsFile() const { return dir / "cfg" / "registry.ini"; }

    fs::path dir, cwd;
    testsupport::EnvGuard env;
};

} // namespace

// Every place holds an installation at first. Each pass removes the winner's aliases.ini, so the
// next place in the order Environment, CurrentFolder, ProgramFolder, Remembered, UserFolder wins.
TEST_F(FirstStart, InstallationIsLookedForInOrder) {
    using S = app::InstallationSource;
    app::InstallationSearch search;
    search.environment = dir / "env";
    search.currentFolder = dir / "cur";
    // programFile names the program itself; the place looked at is its folder, dir/prog.
    search.programFile = dir / "prog" / "dirurar";
    search.remembered = dir / "remembered";
    search.userFolder = dir / "user";
    const fs::path folders[] = {dir / "env", dir / "cur", dir / "prog", dir / "remembered",
                                dir / "user"};
    const S sources[] = {S::Environment, S::CurrentFolder, S::ProgramFolder, S::Remembered,
                         S::UserFolder};
    for (const auto& f : folders) {
        makeInstallation(f);
    }
    // each place wins while it holds an aliases.ini; the places before it hold none
    for (size_t i = 0; i < std::size(folders); ++i) {
        SCOPED_TRACE(folders[i]);
        const auto found = app::locateInstallation(search);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->folder, folders[i]);
        EXPECT_EQ(found->source, sources[i]);
        fs::remove(folders[i] / "aliases.ini");
    }
    // After all five aliases.ini files are removed, nothing is found.
    EXPECT_FALSE(app::locateInstallation(search));
    // a folder named aliases.ini is no installation; an empty place is not looked at
    fs::create_directories(dir / "user" / "aliases.ini");
    EXPECT_FALSE(app::locateInstallation(search));
    // A default search with every place empty finds nothing and does not fall back to the current
    // folder.
    EXPECT_FALSE(app::locateInstallation({}));
    // a relative DIRURAR_HOME is taken from the current folder and given as a full path
    makeInstallation(dir / "work" / "inst");
    // "inst/" is resolved against dir/work; the trailing slash does not reach the result, which
    // equals dir/work/inst exactly.
    search.environment = "inst/";
    const auto found = app::locateInstallation(search);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->folder, dir / "work" / "inst");
}

// processSearch fills the places from the process environment, the current folder and the given
// settings file; the first argument is left empty here.
TEST_F(FirstStart, NothingFoundOffersTheDataFolderAndTheMadeOneIsRemembered) {
    // nothing in DIRURAR_HOME, the current folder or beside the program
    app::StartChoice c = app::chooseInstallation(app::processSearch("", settingsFile()));
    ASSERT_FALSE(c.found);
    // With nothing found, the offer is XDG_DATA_HOME/dirurar.
    EXPECT_EQ(c.offered, dir / "xdg-data" / "dirurar");
    // without XDG_DATA_HOME (or with a relative one) the data folder is ~/.local/share
    env.set("XDG_DATA_HOME", "relative/data");
    // A relative XDG_DATA_HOME is ignored, and the offer falls back to HOME/.local/share/dirurar.
    EXPECT_EQ(app::chooseInstallation(app::processSearch("", settingsFile())).offered,
              dir / "home" / ".local" / "share" / "dirurar");
    env.set("XDG_DATA_HOME", (dir / "xdg-data").string());

    {
        store::Registry settings(settingsFile());
        const app::CreationResult r =
            app::createUserInstallation(c.offered, app::InstallationContent::Empty, settings);
        EXPECT_TRUE(r.created);
        EXPECT_EQ(r.message, "");
    }
    EXPECT_TRUE(fs::is_regular_file(c.offered / "aliases.ini"));
    // Creation stores the folder under "telepites" in kSettingsKey, which rememberedInstallation
    // reads back from the file.
    EXPECT_EQ(app::rememberedInstallation(settingsFile()), c.offered);
    {
        store::Registry settings(settingsFile());
        ASSERT_TRUE(settings.openKey(store::kSettingsKey, false));
        EXPECT_EQ(settings.readString("telepites"), c.offered.string());
        ASSERT_NE(store::findSetting("telepites"), nullptr);
    }
    // the next start finds it through the settings, also from another folder
    c = app::chooseInstallation(app::processSearch("", settingsFile()));
    ASSERT_TRUE(c.found);
    EXPECT_EQ(c.found->folder, dir / "xdg-data" / "dirurar");
    EXPECT_EQ(c.found->source, app::InstallationSource::Remembered);
    // settings lost: the data folder is still looked at
    fs::remove(settingsFile());
    c = app::chooseInstallation(app::processSearch("", settingsFile()));
    ASSERT_TRUE(c.found);
    EXPECT_EQ(c.found->source, app::InstallationSource::UserFolder);
    // DIRURAR_HOME and the current folder come first
    makeInstallation(dir / "work");
    c = app::chooseInstallation(app::processSearch("", settingsFile()));
    ASSERT_TRUE(c.found);
    EXPECT_EQ(c.found->source, app::InstallationSource::CurrentFolder);
    makeInstallation(dir / "env");
    env.set("DIRURAR_HOME", (dir / "env").string());
    c = app::chooseInstallation(app::processSearch("", settingsFile()));
    ASSERT_TRUE(c.found);
    EXPECT_EQ(c.found->source, app::InstallationSource::Environment);
}

// Every case is refused for both kinds of content: a folder with a file in it, a plain file, a
// relative path, an empty path, and a path under a file that cannot be made.
TEST_F(FirstStart, ARefusedOrFailedCreationLeavesNothingAndRemembersNothing) {
    fs::create_directories(dir / "used");
    std::ofstream(dir / "used" / "levél.txt") << "a user's file";
    std::ofstream(dir / "a-file") << "x";
    struct Case {
        fs::path folder;
        const char* message; // a part of the message
    };
    const Case cases[] = {
        {dir / "used", "mappa nem üres"},
        {dir / "a-file", "nem mappa"},
        {"relative/inst", "Adja meg a telepítés mappáját teljes elérési úttal"},
        {"", "Adja meg a telepítés mappáját teljes elérési úttal"},
        {dir / "a-file" / "inst", "A telepítés létrehozása nem sikerült"}, // cannot be made
    };
    for (const auto content : {app::InstallationContent::Empty, app::InstallationContent::Demo}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.folder);
            store::Registry settings(settingsFile());
            const app::CreationResult r = app::createUserInstallation(c.folder, content, settings);
            EXPECT_FALSE(r.created);
            EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
        }
    }
    // the user's folder is as it was, nothing is remembered
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "used"), fs::directory_iterator()), 1);
    EXPECT_EQ(app::rememberedInstallation(settingsFile()), fs::path());
}

// The empty installation has the nine folders and six files listed below, every table the
// catalogue expects, and no lock files left behind.
TEST_F(FirstStart, TheEmptyInstallationHasEveryTableAndOnlyTheSettingsRecord) {
    const fs::path inst = dir / "empty";
    setup::createEmptyInstallation(inst);
    for (const char* sub :
         {"adatok", "preis", "import", "ment", "rendel", "text", "Rabat", "icon", "help"}) {
        EXPECT_TRUE(fs::is_directory(inst / sub)) << sub;
    }
    for (const char* file : {"aliases.ini", "adatok/labj.txt", "help/dirurar.hlp",
                             "icon/nyitokep.jpg", "icon/hatter.jpg", "ment/hatter.db"}) {
        EXPECT_TRUE(fs::is_regular_file(inst / file)) << file;
    }
    EXPECT_EQ(fs::file_size(inst / "icon" / "hatter.jpg"), setup::kBackgroundBytes);
    EXPECT_FALSE(fs::exists(inst / "preis" / "friss.txt")); // no delivery waits to be read
    {
        store::Session s;
        // An empty list from createMissingTables means no table had to be added.
        EXPECT_TRUE(store::catalogue::createMissingTables(s, inst).empty());
    }
    size_t tables = 0;
    for (const auto& t : setup::countTables(inst)) {
        SCOPED_TRACE(t.file);
        ++tables;
        // Every table is empty except adatok/tarolo.DB, which holds exactly one row.
        EXPECT_EQ(t.rows, t.file == fs::path("adatok") / "tarolo.DB" ? 1u : 0u);
    }
    EXPECT_GT(tables, 30u);
    for (const auto& e : fs::recursive_directory_iterator(inst)) {
        EXPECT_NE(e.path().extension(), ".lck") << e.path();
    }
    // the folder must be new or empty
    EXPECT_THROW(setup::createEmptyInstallation(inst), std::runtime_error);
    EXPECT_TRUE(fs::is_regular_file(inst / "aliases.ini"));
}
