// An installation whose data tables live on a database server: the tables of the data folder
// are copied onto the server and the aliases that named the folder name the server instead.
#pragma once

#include <filesystem>
#include <string>

namespace setup {

// Moves the tables of `root`/adatok onto the server `location` ("postgresql://host/db", a
// "schema=" parameter added when missing: "adatok"; another schema is refused, as the alias
// file names a server alias's folder after its schema) and points every alias that named that
// folder at the server. The folder keeps the installation's other files; the moved table
// files are removed from it. Returns the location the aliases name.
std::string moveDataToServer(const std::filesystem::path& root, std::string location);

} // namespace setup
