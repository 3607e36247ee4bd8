// The first start without an installation: the program offers to make the user's own
// installation in the data folder, empty (the maker imports the master data) or with the demo
// data, and remembers where it is.
#pragma once

#include "app/core/installation.h"
#include "store/settings/registry.h"

#include <filesystem>
#include <optional>
#include <string>

namespace app {

enum class InstallationContent { Empty, Demo };

// What the start does: work on the installation found, or offer to make one.
struct StartChoice {
    std::optional<FoundInstallation> found;
    std::filesystem::path offered; // when nothing was found: where the new one is offered
};

StartChoice chooseInstallation(const InstallationSearch& search);

struct CreationResult {
    bool created = false;
    std::string message; // to show the user: why it failed, or a warning after success
};

// The text of the offer, naming the folders looked at.
std::string offerText();

// Makes the installation in `folder` (missing or empty) with `content` and remembers the folder
// in `settings`. A failure leaves nothing behind and remembers nothing.
CreationResult createUserInstallation(const std::filesystem::path& folder,
                                      InstallationContent content, store::Registry& settings);

} // namespace app
