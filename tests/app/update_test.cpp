// The program update: update.ini, the install-location warning, the update description
// downloaded from a small HTTP server on 127.0.0.1 (and the message when nothing listens), and
// the autostart entry written, removed, and run the way the desktop runs it.
#include "app/core/update.h"
#include "store/messages.h"
#include "tests/store/test_support.h"

#include <arpa/inet.h>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace app;
namespace fs = std::filesystem;

namespace {

// Reads the whole file as bytes; a missing file gives an empty string.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Serves one path with a body over HTTP/1.0 on 127.0.0.1; every other path is 404.
class HttpServer {
public:
    // Binding to port 0 lets the kernel pick a free loopback port; getsockname reads it back into
    // a. A failure only adds a non-fatal failure.
    HttpServer(std::string path, std::string body)
        : path_(std::move(path)), body_(std::move(body)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        socklen_t len = sizeof a;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 4) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
            ADD_FAILURE() << "no listening socket";
        }
        port_ = ntohs(a.sin_port);
        // The thread is started last, after fd_ and port_ are set.
        thread_ = std::thread([this] { serve(); });
    }
    ~HttpServer() {
        // stop_ is set before the shutdown, which wakes the accept blocked in serve(); that accept
        // then fails, serve() returns, and join() can finish.
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    int port() const { return port_; }
    int requests() const { return requests_; }

private:
    // Handles one connection at a time. It reads until the blank line that ends the headers, or
    // until the peer closes or fails.
    void serve() {
        while (!stop_) {
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) {
                return;
            }
            std::string request;
            char buf[1024];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::read(c, buf, sizeof buf);
                if (n <= 0) {
                    break;
                }
                request.append(buf, static_cast<size_t>(n));
            }
            // Every request is counted, 404s included.
            ++requests_;
            // Only a request line that starts with "GET ", the exact path and a space matches.
            // "GET /letoltes/hun/updates.ini HTTP/1.0" gets the body, while
            // "/mashol/letoltes/hun/updates.ini" gets a 404 with "not here".
            const bool found = request.rfind("GET " + path_ + " ", 0) == 0;
            const std::string body = found ? body_ : "not here";
            const std::string reply = std::string("HTTP/1.0 ") +
                                      (found ? "200 OK" : "404 Not Found") +
                                      "\r\nContent-Length: " + std::to_string(body.size()) +
                                      "\r\nConnection: close\r\n\r\n" + body;
            size_t sent = 0;
            // write may send only part of the reply, so it loops until everything is sent or a
            // write fails.
            while (sent < reply.size()) {
                const ssize_t n = ::write(c, reply.data() + sent, reply.size() - sent);
                if (n <= 0) {
                    break;
                }
                sent += static_cast<size_t>(n);
            }
            ::close(c);
        }
    }

    std::string path_, body_;
    int fd_ = -1;
    int port_ = 0;
    // Atomic because the server thread writes them while the test thread reads them.
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::thread thread_;
};

// A port on 127.0.0.1 where nothing listens.
int closedPort() {
    // Binds port 0 to get a free port number, then closes the socket so nothing listens on that
    // port.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

// The arguments of a desktop entry's Exec line, unquoted as the desktop does it: the string
// escapes first, then the quoting of each argument.
std::vector<std::string> execArguments(const std::string& entryText) {
    // Only the last Exec= line counts.
    std::istringstream in(entryText);
    std::string line;
    std::string exec;
    while (std::getline(in, line)) {
        if (line.rfind("Exec=", 0) == 0) {
            exec = line.substr(5);
        }
    }
    std::string value;
    // First pass: \s, \n and \t become a space, a newline and a tab; any other escaped character
    // is kept as it is, so a doubled backslash becomes one.
    for (size_t i = 0; i < exec.size(); ++i) {
        if (exec[i] == '\\' && i + 1 < exec.size()) {
            const char n = exec[++i];
            value += n == 's' ? ' ' : n == 'n' ? '\n' : n == 't' ? '\t' : n;
        } else {
            value += exec[i];
        }
    }
    std::vector<std::string> args;
    std::string cur;
    // any records that quotes were seen, so an empty quoted argument ("") still counts as an
    // argument.
    bool quoted = false, any = false;
    // Second pass. For the value sh -c "a b" "", this gives four arguments: sh, -c, a b and an
    // empty one. Inside quotes a backslash takes the next character literally, and %% becomes %.
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (quoted && c == '\\' && i + 1 < value.size()) {
            cur += value[++i];
        } else if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            if (any || !cur.empty()) {
                args.push_back(cur);
            }
            cur.clear();
            any = false;
        } else if (c == '%' && i + 1 < value.size() && value[i + 1] == '%') {
            cur += '%';
            ++i;
        } else {
            cur += c;
        }
    }
    if (any || !cur.empty()) {
        args.push_back(cur);
    }
    return args;
}

// The arguments are copied because execvp needs non-const char pointers; the list ends with a null
// pointer.
int run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::vector<std::string> copy = args;
    for (std::string& a : copy) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // -1 when the child did not exit normally, for example when a signal ended it.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class UpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testsupport::freshDir("update");
        // The program folder, with a trailing slash, in the form the update functions take.
        U = (dir / "prog").string() + "/";
        fs::create_directories(dir / "prog");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void writeIni(const std::string& text) { std::ofstream(dir / "prog" / "update.ini") << text; }

    fs::path dir;
    std::string U;
    store::ScriptedMessages messages;
};

} // namespace

TEST_F(UpdateTest, SettingsAndAddresses) {
    EXPECT_TRUE(readUpdateSettings(U).server.empty()) << "no update.ini";
    // The server value comes back without its surrounding spaces, and the lines starting with ; or
    // # are not read as settings.
    writeIni("; the maker's server\n[update]\n  server = frissites.example.hu:8080 \n"
             "updater=/opt/dirurar/frissito\n# installdir=/x\n");
    const UpdateSettings s = readUpdateSettings(U);
    EXPECT_EQ(s.server, "frissites.example.hu:8080");
    EXPECT_EQ(s.updater, "/opt/dirurar/frissito");
    EXPECT_TRUE(s.installFolder.empty());
    EXPECT_EQ(installerAddress(s), "http://frissites.example.hu:8080/letoltes/duvevarad.exe");
    EXPECT_EQ(descriptionAddress(s), "http://frissites.example.hu:8080/letoltes/hun/updates.ini");
    // A server given with its scheme and a trailing slash gets no second scheme and no double
    // slash.
    EXPECT_EQ(descriptionAddress({"http://a.example/", "", ""}),
              "http://a.example/letoltes/hun/updates.ini");
    EXPECT_EQ(updaterProgram(U, s), "/opt/dirurar/frissito");
    // With no updater set, the program's own folder is searched for dirurar-update.
    EXPECT_EQ(updaterProgram(U, {}), (dir / "prog" / "dirurar-update").string());
}

TEST_F(UpdateTest, InstallLocationWarningNamesTheParentFolder) {
    UpdateSettings s;
    s.installFolder = (dir / "telepites").string();
    struct Case {
        fs::path program;
        bool warned;
    };
    // A program folder directly inside installFolder gets no warning; one anywhere else, including
    // a deeper folder inside it, gets one naming its parent folder.
    const Case cases[] = {
        {dir / "telepites" / "Dirurar21", false},
        {dir / "telepites" / "dirurar", false}, // any name, not only one of nine characters
        {dir / "Programs" / "Dirurar21", true},
        {dir / "telepites" / "al" / "Dirurar21", true},
    };
    for (const Case& c : cases) {
        const auto w = installLocationWarning(c.program.string() + "/", s);
        ASSERT_EQ(w.has_value(), c.warned) << c.program;
        if (w) {
            // The text is compared byte for byte, with the parent folder and a trailing slash
            // between the quotes.
            EXPECT_EQ(*w, "Figyelem a Dirurar program nem az alapértelmezett mappába lett "
                          "telepítve!\rKérem telepítéskor  a \"" +
                              c.program.parent_path().string() + "/\" útvonalat megadni!");
        }
    }
    // the command: the warning, then the installer in the browser
    std::vector<std::string> opened;
    const std::string prog = (dir / "Programs" / "Dirurar21").string() + "/";
    s.server = "frissites.example.hu";
    // The warning is shown first, then the installer address goes to the callback.
    EXPECT_TRUE(Frissts1Click(messages, prog, s, [&](const std::string& url) {
        opened.push_back(url);
        return true;
    }));
    EXPECT_EQ(opened,
              std::vector<std::string>{"http://frissites.example.hu/letoltes/duvevarad.exe"});
    ASSERT_EQ(messages.count(), 1U);
    EXPECT_EQ(messages.texts()[0].rfind("Figyelem a Dirurar program", 0), 0U);
    // without a server nothing is opened, and the user is told where to set it
    messages.clear();
    // Without a server it returns false, opens nothing, and gives only kNoServer.
    EXPECT_FALSE(Frissts1Click(messages, prog, {}, [&](const std::string& url) {
        opened.push_back(url);
        return true;
    }));
    EXPECT_EQ(opened.size(), 1U);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{kNoServer});
}

TEST_F(UpdateTest, DescriptionIsDownloadedFromTheServerAndShown) {
    const std::string body = "[Dirurar]\r\nVersion=26.1.0\r\nFile=duvevarad.exe\r\n";
    HttpServer server("/letoltes/hun/updates.ini", body);
    // The ini points the server at the loopback test server.
    writeIni("server=127.0.0.1:" + std::to_string(server.port()) + "\n");
    std::vector<fs::path> opened;
    const auto open = [&](const fs::path& f) {
        opened.push_back(f);
        return true;
    };
    ASSERT_TRUE(Internetcontrolteszt1Click(messages, U, readUpdateSettings(U), open));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Download succesful!"});
    const fs::path file = dir / "prog" / "text" / "updata.txt";
    EXPECT_EQ(readFile(file), body);
    // The downloaded file is saved under text/updata.txt, then handed to the callback.
    EXPECT_EQ(opened, std::vector<fs::path>{file});
    EXPECT_EQ(server.requests(), 1);

    // a server without the file: the error, and the description downloaded before stays
    writeIni("server=127.0.0.1:" + std::to_string(server.port()) + "/mashol\n");
    messages.clear();
    EXPECT_FALSE(Internetcontrolteszt1Click(messages, U, readUpdateSettings(U), open));
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{
                  "Error while downloading http://127.0.0.1:" + std::to_string(server.port()) +
                  "/mashol/letoltes/hun/updates.ini"});
    // The failed download leaves the earlier file untouched and opens nothing.
    EXPECT_EQ(readFile(file), body);
    EXPECT_EQ(opened.size(), 1U);
}

TEST_F(UpdateTest, NothingListeningGivesTheErrorWithTheAddress) {
    const int port = closedPort();
    writeIni("server=127.0.0.1:" + std::to_string(port) + "\n");
    bool opened = false;
    EXPECT_FALSE(Internetcontrolteszt1Click(messages, U, readUpdateSettings(U),
                                            [&](const fs::path&) { return opened = true; }));
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"Error while downloading http://127.0.0.1:" +
                                       std::to_string(port) + "/letoltes/hun/updates.ini"});
    EXPECT_FALSE(opened);
    // No file is created when the connection fails.
    EXPECT_FALSE(fs::exists(dir / "prog" / "text" / "updata.txt"));
}

TEST_F(UpdateTest, AutostartEntryIsWrittenRemovedAndRunsTheUpdaterOnce) {
    const fs::path autostart = dir / "cfg" / "autostart";
    // an updater in a folder whose name needs quoting
    const fs::path updater = dir / "prog $\"dir\" 100%" / "dirurar-update";
    const fs::path marker = dir / "ran.txt";
    fs::create_directories(updater.parent_path());
    // The script appends its arguments to the marker file.
    std::ofstream(updater) << "#!/bin/sh\necho \"$@\" >> '" << marker.string() << "'\n";
    // Replaces the permissions with owner read, write and execute, so the script can run.
    fs::permissions(updater, fs::perms::owner_all);
    ASSERT_TRUE(updaterAvailable(updater.string()));
    EXPECT_FALSE(updaterAvailable((dir / "nincs").string()));
    EXPECT_TRUE(updaterAvailable("sh")) << "found on PATH";

    // leaving the check box: written when on and missing, removed when off and there
    updateEntryOnLeave(true, autostart, updater.string());
    ASSERT_TRUE(updateEntryExists(autostart));
    const std::string text = readFile(updateEntryFile(autostart));
    EXPECT_NE(text.find("[Desktop Entry]\nType=Application\n"), std::string::npos);
    updateEntryOnLeave(false, autostart, updater.string());
    EXPECT_FALSE(updateEntryExists(autostart));
    updateEntryOnLeave(false, autostart, updater.string());
    EXPECT_FALSE(updateEntryExists(autostart)) << "the next leave keeps it removed";

    // activation writes it; at the log-in the desktop runs it once, and it is gone
    updateEntryAtActivation(true, autostart, updater.string());
    const auto args = execArguments(readFile(updateEntryFile(autostart)));
    // Only the first and the last two arguments are checked: the shell, the entry's own file, and
    // the updater.
    ASSERT_EQ(args.size(), 5U) << ::testing::PrintToString(args);
    EXPECT_EQ(args[0], "sh");
    EXPECT_EQ(args[3], updateEntryFile(autostart).string());
    EXPECT_EQ(args[4], updater.string());
    // Running the arguments as the desktop would must exit with 0.
    EXPECT_EQ(run(args), 0);
    // echo "$@" wrote the one argument the updater was given.
    EXPECT_EQ(readFile(marker), "/update\n");
    EXPECT_FALSE(updateEntryExists(autostart)) << "it removed itself";
    updateEntryAtActivation(false, autostart, updater.string());
    EXPECT_FALSE(updateEntryExists(autostart));
}

TEST_F(UpdateTest, AutostartFolderFollowsTheSettingsFile) {
    // Saves a variable's value, or its absence, and restores it on destruction; the three are
    // restored in reverse order of construction.
    struct Env {
        const char* name;
        std::string value;
        bool had;
        explicit Env(const char* n) : name(n) {
            const char* v = std::getenv(n);
            had = v != nullptr;
            value = v ? v : "";
        }
        ~Env() { had ? ::setenv(name, value.c_str(), 1) : ::unsetenv(name); }
    } a("DIRURAR_AUTOSTART"), s("DIRURAR_SETTINGS"), x("XDG_CONFIG_HOME");
    ::unsetenv("DIRURAR_AUTOSTART");
    ::unsetenv("DIRURAR_SETTINGS");
    ::setenv("XDG_CONFIG_HOME", "/home/u/.cfg", 1);
    // The priority runs from lowest to highest: XDG_CONFIG_HOME/autostart, then the folder of
    // DIRURAR_SETTINGS plus autostart, then DIRURAR_AUTOSTART as given.
    EXPECT_EQ(autostartFolder(), fs::path("/home/u/.cfg/autostart"));
    ::setenv("DIRURAR_SETTINGS", "/tmp/t/registry.ini", 1);
    EXPECT_EQ(autostartFolder(), fs::path("/tmp/t/autostart"));
    ::setenv("DIRURAR_AUTOSTART", "/tmp/as", 1);
    EXPECT_EQ(autostartFolder(), fs::path("/tmp/as"));
}

TEST_F(UpdateTest, OldTaskFileIsDeleted) {
    fs::create_directories(dir / "prog" / "text");
    std::ofstream(dir / "prog" / "text" / "Dirurar program Updates.job") << "job";
    // Removes the file from text/ under the program folder.
    removeOldTaskFile(U);
    EXPECT_FALSE(fs::exists(dir / "prog" / "text" / "Dirurar program Updates.job"));
    // A second call on the missing file must neither throw nor fail.
    removeOldTaskFile(U); // none there: nothing happens
}
