// An installation whose data tables live on a database server: the tables of the data folder
// are copied onto the server and the aliases that named the folder name the server instead.
#pragma once

#include <filesystem>
#include <string>

namespace setup {

// Moves the tables of `root`/adatok onto the server `location` ("postgresql://host/db", a
// "schema=" parameter added when missing: "adatok"; another schema is refused, as the alias
// file names a server alias's folder after its schema) and points every alias that named that
// folder at the server. A desk's own tables (the working lists, the settings record, the
// loaded conditions, the scratch tables) stay table files in the folder, one set per desk; the
// folder keeps the installation's other files too. The moved table files are removed from it.
// When the schema already holds tables, the installation is another desk of the same workshop:
// nothing is copied onto the server (its data are the workshop's), the desk's shared tables
// are removed from the folder, and `joined` is set. Returns the location the aliases name.
std::string moveDataToServer(const std::filesystem::path& root, std::string location,
                             bool* joined = nullptr);

} // namespace setup
