// `cmake --install` into a temporary prefix, and the installed tree: the programs, the desktop
// entries (checked by desktop-file-validate), the icons in every size, the AppStream metainfo
// (checked by appstreamcli when it is there) and the help document.
#include "tests/store/test_support.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

// Holds the result of one shell command: status stays -1 when the pipe cannot be opened or the
// command does not exit normally, and output holds standard output and standard error together.
struct Command {
    int status = -1;
    std::string output;
};

// Runs a shell command, its standard error with its output.
Command run(const std::string& command) {
    Command r;
    // Appending 2>&1 sends the command's error messages into the same pipe, so a failing tool's
    // complaint shows up in the assertion message that prints output.
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (p == nullptr) {
        return r;
    }
    std::array<char, 4096> buf{};
    size_t n = 0;
    // Reads in 4096-byte chunks until fread returns 0 at the end of the stream; each chunk is
    // appended with its real length, so embedded zero bytes are kept.
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) {
        r.output.append(buf.data(), n);
    }
    const int st = pclose(p);
    // pclose gives a wait status; only a normal exit yields its exit code, and a command ended by
    // a signal is reported as -1 like a failed popen.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

std::string quoted(const fs::path& p) {
    // Single quotes make the shell take a path with spaces as one word.
    return "'" + p.string() + "'";
}

bool onPath(const std::string& tool) {
    // The shell's command -v exits with 0 only when it can find the tool, so the status alone
    // answers the question.
    return run("command -v " + tool).status == 0;
}

std::string readFile(const fs::path& file) {
    // Binary mode keeps the bytes as they are; a file that cannot be opened gives an empty string,
    // which then fails the caller's checks instead of throwing.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The width and height a PNG file's header states; {0, 0} when it is no PNG.
std::pair<int, int> pngSize(const fs::path& file) {
    const std::string b = readFile(file);
    // A PNG needs at least 24 bytes here: the 8-byte signature, the 4-byte chunk length, the chunk
    // type IHDR at offset 12, then width at 16 and height at 20; a nonzero compare means a
    // mismatch.
    if (b.size() < 24 || b.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || b.compare(12, 4, "IHDR")) {
        return {0, 0};
    }
    // Reads a 32-bit big-endian number at offset i; for example the bytes 00 00 01 00 give 256.
    auto be = [&](size_t i) {
        return (static_cast<unsigned char>(b[i]) << 24) |
               (static_cast<unsigned char>(b[i + 1]) << 16) |
               (static_cast<unsigned char>(b[i + 2]) << 8) | static_cast<unsigned char>(b[i + 3]);
    };
    return {static_cast<int>(be(16)), static_cast<int>(be(20))};
}

// The keys of a desktop entry's main group.
std::map<std::string, std::string> desktopEntry(const fs::path& file) {
    std::map<std::string, std::string> keys;
    std::istringstream in(readFile(file));
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        // The find is tested first, so an empty line never reaches line[0]; keys from every group
        // land in one map, and a later duplicate key overwrites an earlier one.
        if (eq != std::string::npos && line[0] != '#' && line[0] != '[') {
            keys[line.substr(0, eq)] = line.substr(eq + 1);
        }
    }
    return keys;
}

std::vector<std::string> words(const std::string& list) {
    std::vector<std::string> out;
    std::istringstream in(list);
    std::string w;
    // Splits a semicolon list and drops empty items, so "Office;Finance;" gives just Office and
    // Finance with no empty word from the trailing separator.
    while (std::getline(in, w, ';')) {
        if (!w.empty()) {
            out.push_back(w);
        }
    }
    return out;
}

// Installs once for the whole suite; each test's SetUp then asserts the install succeeded, so a
// failed install shows its output in every test instead of a cascade of missing-file failures.
class Installed : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        prefix = new fs::path(testsupport::freshDir("install"));
        const Command r = run(quoted(DIRURAR_CMAKE) + " --install " + quoted(DIRURAR_BUILD_DIR) +
                              " --prefix " + quoted(*prefix));
        installStatus = r.status;
        installOutput = r.output;
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        // The error_code overload keeps teardown from throwing when the prefix cannot be removed.
        fs::remove_all(*prefix, ec);
        delete prefix;
        prefix = nullptr;
    }
    void SetUp() override { ASSERT_EQ(installStatus, 0) << installOutput; }

    static inline fs::path* prefix = nullptr;
    static inline int installStatus = -1;
    static inline std::string installOutput;
};

// Each id names a desktop file, the icon files, and the value expected in the entry's Icon key and
// in the metainfo's launchables.
const char* const kIds[] = {"hu.dirurar.Dirurar", "hu.dirurar.Atiras"};

} // namespace

TEST_F(Installed, ProgramsAreInBin) {
    std::istringstream programs(DIRURAR_PROGRAMS); // the list CMake installs, ','-separated
    std::vector<std::string> names;
    for (std::string name; std::getline(programs, name, ',');) {
        names.push_back(name);
    }
    // Each of these programs must be in the installed list, whatever else the list holds.
    for (const char* required :
         {"dirurar", "atiras", "dirurar-setup", "dirurar-calc", "dirurar-xls"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), required), names.end()) << required;
    }
    for (const auto& name : names) {
        const fs::path p = *prefix / "bin" / name;
        struct stat st {};
        // Every listed program must exist in bin and be executable by its owner.
        ASSERT_EQ(stat(p.c_str(), &st), 0) << p;
        EXPECT_TRUE(st.st_mode & S_IXUSR) << p;
    }
    // nothing else lands in bin: the build's helpers and tests stay in the build
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(*prefix / "bin")) {
        ++files;
    }
    // Equal counts mean bin holds exactly the listed programs, provided the list names each
    // program once.
    EXPECT_EQ(files, names.size());
    // an installed program runs from there
    const Command usage = run(quoted(*prefix / "bin" / "dirurar-setup"));
    EXPECT_EQ(usage.status, 1);
    // rfind with position 0 is a starts-with test: the usage line must be the very first output.
    EXPECT_EQ(usage.output.rfind("usage: dirurar-setup", 0), 0u) << usage.output;
}

TEST_F(Installed, DesktopEntriesAreValidAndNameWhatIsInstalled) {
    // This test fails rather than skips when the validator is absent, unlike the appstreamcli
    // check below.
    ASSERT_TRUE(onPath("desktop-file-validate"))
        << "desktop-file-validate is missing (scripts/deps.sh installs desktop-file-utils)";
    for (const char* id : kIds) {
        SCOPED_TRACE(id);
        const fs::path file = *prefix / "share" / "applications" / (std::string(id) + ".desktop");
        ASSERT_TRUE(fs::is_regular_file(file));
        const Command v = run("desktop-file-validate " + quoted(file));
        EXPECT_EQ(v.status, 0) << v.output;
        // Empty output means the validator reported no warnings either, not just no errors.
        EXPECT_EQ(v.output, "");
        auto keys = desktopEntry(file);
        EXPECT_EQ(keys["Type"], "Application");
        EXPECT_EQ(keys["Icon"], id);
        // Exec is joined directly to bin, so it must be a bare program name without arguments.
        EXPECT_TRUE(fs::is_regular_file(*prefix / "bin" / keys["Exec"])) << keys["Exec"];
        for (const char* key :
             {"Name", "Name[hu]", "Comment", "Comment[hu]", "GenericName", "GenericName[hu]"}) {
            EXPECT_FALSE(keys[key].empty()) << key;
        }
        EXPECT_NE(keys["Name"], keys["Comment"]);
        EXPECT_NE(keys["Comment"], keys["Comment[hu]"]);
        const auto cats = words(keys["Categories"]);
        EXPECT_NE(std::find(cats.begin(), cats.end(), "Office"), cats.end());
    }
}

TEST_F(Installed, IconsInEverySizeAndScalable) {
    const fs::path hicolor = *prefix / "share" / "icons" / "hicolor";
    for (const char* id : kIds) {
        SCOPED_TRACE(id);
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            const std::string dim = std::to_string(size) + "x" + std::to_string(size);
            const fs::path png = hicolor / dim / "apps" / (std::string(id) + ".png");
            // A missing or non-PNG file gives {0, 0} and fails; a present file must state exactly
            // the square size of its directory.
            EXPECT_EQ(pngSize(png), std::make_pair(size, size)) << png;
        }
        const std::string svg =
            readFile(hicolor / "scalable" / "apps" / (std::string(id) + ".svg"));
        EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
        EXPECT_NE(svg.find("viewBox=\"0 0 256 256\""), std::string::npos);
    }
}

TEST_F(Installed, MetainfoCarriesTheVersionAndIsValid) {
    const fs::path file = *prefix / "share" / "metainfo" / "hu.dirurar.Dirurar.metainfo.xml";
    const std::string xml = readFile(file);
    EXPECT_NE(xml.find("<id>hu.dirurar.Dirurar</id>"), std::string::npos);
    // The version macro is a string literal pasted into the pattern at compile time.
    EXPECT_NE(xml.find("<release version=\"" DIRURAR_PROJECT_VERSION "\""), std::string::npos);
    for (const char* id : kIds) {
        EXPECT_NE(xml.find(std::string("<launchable type=\"desktop-id\">") + id + ".desktop<"),
                  std::string::npos)
            << id;
    }
    EXPECT_NE(xml.find("<binary>dirurar</binary>"), std::string::npos);
    EXPECT_NE(xml.find("<binary>atiras</binary>"), std::string::npos);
    // The skip comes after the textual checks, so those still run on machines without
    // appstreamcli.
    if (!onPath("appstreamcli")) {
        GTEST_SKIP() << "appstreamcli is not installed; the metainfo was not validated";
    }
    // --no-net keeps the validation offline, so it does not depend on network access.
    const Command v = run("appstreamcli validate --no-net " + quoted(file));
    EXPECT_EQ(v.status, 0) << v.output;
}

TEST_F(Installed, HelpDocument) {
    const std::string help = readFile(*prefix / "share" / "doc" / "dirurar" / "dirurar.html");
    EXPECT_NE(help.find("<h1>Ka-vasalatok – Súgó</h1>"), std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(*prefix / "share" / "doc" / "dirurar" / "README.md"));
}
