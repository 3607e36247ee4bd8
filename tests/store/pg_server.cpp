/*
 * Builds and tears down a throwaway PostgreSQL cluster for tests. The constructor finds the
 * binaries, makes a unique temporary folder, runs initdb and starts the server with its socket in
 * that folder. On the first failure it stores a message in error_ and returns, leaving running_
 * false. Every command goes through run(), which appends its output to setup.log and, under root,
 * runs it as the postgres user. The destructor stops a started server and deletes the folder only
 * when no error was recorded, so the logs stay behind after a failed start.
 */
#include "tests/store/pg_server.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testsupport {

namespace {

// DIRURAR_PG_BIN wins. Otherwise, among the subfolders that contain bin/initdb, the one whose name
// compares greatest as a string is kept. Returns an empty path when none is found, and the
// error_code stops a missing folder from throwing.
fs::path findBinaries() {
    if (const char* env = std::getenv("DIRURAR_PG_BIN")) {
        return env;
    }
    fs::path best;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/usr/lib/postgresql", ec)) {
        if (fs::exists(e.path() / "bin" / "initdb") &&
            (best.empty() ||
             e.path().filename().string() > best.parent_path().filename().string())) {
            best = e.path() / "bin";
        }
    }
    return best;
}

// Single-quotes text for sh, and each ' becomes '\''; for example, it's becomes 'it'\''s'.
std::string quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

} // namespace

int PgServer::run(const std::string& command) const {
    const std::string full =
        asPostgres_ ? "runuser -u postgres -- sh -c " + quote(command) : command;
    // Returns the raw std::system status, and callers treat anything but 0 as failure.
    return std::system((full + " >>" + quote((dir_ / "setup.log").string()) + " 2>&1").c_str());
}

PgServer::PgServer() {
    bin_ = findBinaries();
    if (bin_.empty()) {
        error_ = "the PostgreSQL server binaries (initdb, pg_ctl) are not installed: install the "
                 "postgresql package or set DIRURAR_PG_BIN";
        return;
    }
    asPostgres_ = geteuid() == 0;
    // The process id plus a random suffix keeps concurrent runs from sharing a folder.
    std::mt19937_64 rng(std::random_device{}());
    dir_ = fs::temp_directory_path() /
           ("dirurar-pg-" + std::to_string(getpid()) + "-" + std::to_string(rng() % 100000));
    fs::create_directories(dir_);
    if (asPostgres_) {
        // Lets the postgres user create the data folder and logs inside the folder.
        std::system(("chown postgres " + quote(dir_.string())).c_str());
    }
    const std::string data = (dir_ / "data").string();
    if (run(quote((bin_ / "initdb").string()) + " -D " + quote(data) +
            " -A trust -U postgres --no-sync -E UTF8 --locale=C") != 0) {
        error_ = "initdb failed (see " + (dir_ / "setup.log").string() + ")";
        return;
    }
    // An empty listen_addresses turns off TCP, so connections go only through the socket in dir_.
    const std::string options =
        "-k " + dir_.string() + " -c listen_addresses= -c fsync=off -c max_connections=300";
    if (run(quote((bin_ / "pg_ctl").string()) + " -D " + quote(data) + " -o " + quote(options) +
            " -l " + quote((dir_ / "server.log").string()) + " -w start") != 0) {
        error_ = "the PostgreSQL server did not start (see " + (dir_ / "server.log").string() + ")";
        return;
    }
    running_ = true;
}

PgServer::~PgServer() {
    if (running_) {
        // An immediate stop skips the clean shutdown; the data is deleted next anyway.
        run(quote((bin_ / "pg_ctl").string()) + " -D " + quote((dir_ / "data").string()) +
            " -m immediate -w stop");
    }
    std::error_code ec;
    if (error_.empty()) {
        fs::remove_all(dir_, ec);
    }
}

std::string PgServer::location(const std::string& schema) const {
    // The socket folder is passed as host, which libpq reads as a Unix-socket directory.
    return "postgresql:///postgres?host=" + dir_.string() + "&user=postgres&schema=" + schema;
}

} // namespace testsupport
