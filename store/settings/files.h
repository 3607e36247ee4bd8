// Files and folders of the installation, matched without regard to letter case as the program
// has always spelled them in mixed case ("Rabat\" and "rabat\", "text\rabat.xls" written and
// "text\Rabat.xls" opened, "text\vevo.xls" delivered as "VEVO.XLS").
#pragma once

#include <filesystem>
#include <string>

namespace store {

// The file or folder `relative` ("Rabat\123.xls", "text/rabat.xls") under `dir`: each part of
// the path is the existing entry of that name whatever its letter case, or, from the first part
// that does not exist, the name as written.
std::filesystem::path findNoCase(const std::filesystem::path& dir, const std::string& relative);

// The entry exists under some spelling.
bool existsNoCase(const std::filesystem::path& dir, const std::string& relative);

// Removes every file under `dir` whose path equals `relative` without regard to case (there may
// be several spellings side by side). Returns false when one could not be removed.
bool removeNoCase(const std::filesystem::path& dir, const std::string& relative);

} // namespace store
