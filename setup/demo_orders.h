// Saved orders of the demo customers besides the first ones the user tables start with: a
// customer with fixed prices orders the parts it has them for, and a customer whose parts were
// changed to another profile when the order was saved.
#pragma once

#include "setup/demo_data.h"
#include "store/engine/session.h"

#include <filesystem>

namespace setup::demo {

// Appends the orders to Rkapcs.db and rendeles.db of the installation in `dir`; the lines name
// parts the collection produces (and the fixed-price parts), so that every order opens cleanly.
void writeMoreSavedOrders(store::Session& s, const std::filesystem::path& dir, const Master& m);

} // namespace setup::demo
