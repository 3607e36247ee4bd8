// A throwaway PostgreSQL cluster for the tests: initdb and pg_ctl in a temporary folder, the
// server listening on a Unix socket in that folder only. As root the cluster runs as the
// "postgres" user (initdb refuses root). The server binaries are found under
// /usr/lib/postgresql/<version>/bin or in DIRURAR_PG_BIN.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

class PgServer {
public:
    // Starts the cluster; error() tells why when it could not.
    PgServer();
    ~PgServer();
    PgServer(const PgServer&) = delete;
    PgServer& operator=(const PgServer&) = delete;

    bool running() const { return running_; }
    const std::string& error() const { return error_; }
    // The alias value of a schema on the server.
    std::string location(const std::string& schema) const;

private:
    std::filesystem::path dir_;
    std::filesystem::path bin_;
    bool running_ = false;
    bool asPostgres_ = false;
    std::string error_;
    int run(const std::string& command) const;
};

} // namespace testsupport
