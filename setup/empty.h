// An empty installation: the folder layout, the alias set-up, every table of the data folder
// empty (the master data is imported by the maker), the templates and pristine copies, the
// settings record, an empty footer, the help document and the pictures, so that the program
// starts on it.
#pragma once

#include <filesystem>

namespace setup {

// Creates the empty installation in `dir`, which must be missing or empty. Throws
// std::runtime_error with a description when `dir` holds anything or when any step fails; a
// failed creation leaves `dir` as it was found.
void createEmptyInstallation(const std::filesystem::path& dir);

} // namespace setup
