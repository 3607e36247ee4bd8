// The demo's stock and goods receipt: a stock that covers some parts of the saved orders, falls
// short of others, and holds packages for a few single pieces; those pieces get a package part
// in the price list (and in the delivered price-list update, so that reading it keeps them);
// and a delivery list text\manual.xls with one number the price list does not know.
#pragma once

#include "store/engine/session.h"

#include <filesystem>

namespace setup {

// Works on an installation whose price list, saved orders, fixed prices and delivered
// price-list update are written.
void writeDemoStock(store::Session& session, const std::filesystem::path& dir);

} // namespace setup
