// The engine's tests with their tables on a PostgreSQL server: the throwaway cluster is started
// once for the whole program; every test folder stands for a schema of its own.
#include "tests/store/pg_server.h"
#include "tests/store/test_support.h"

#include <map>
#include <stdexcept>
#include <unistd.h>

namespace testsupport {

namespace {

PgServer* server = nullptr;

class ServerEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        server = new PgServer();
        if (!server->running()) {
            FAIL() << "the PostgreSQL test server did not start: " << server->error();
        }
    }
    void TearDown() override {
        delete server;
        server = nullptr;
    }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new ServerEnvironment);

} // namespace

void placeAlias(store::Session& session, const std::string& alias,
                const std::filesystem::path& folder) {
    if (!server || !server->running()) {
        throw std::runtime_error("the PostgreSQL test server is not running: " +
                                 (server ? server->error() : std::string("not started")));
    }
    static std::map<std::string, std::string> schemas; // by folder
    const std::string key = folder.lexically_normal().string();
    auto [it, fresh] = schemas.try_emplace(key);
    if (fresh) {
        it->second = "t" + std::to_string(getpid()) + "_" + std::to_string(schemas.size());
    }
    session.setServerAlias(alias, server->location(it->second), folder);
    std::error_code ec;
    if (fresh && std::filesystem::is_directory(folder, ec)) {
        const auto place = session.aliasPath(alias);
        for (const auto& file : session.tablesOf(folder)) {
            session.copyTable(file, place / store::lowerAscii(file.filename().string()));
        }
    }
}

} // namespace testsupport
