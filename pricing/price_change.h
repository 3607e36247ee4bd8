// Raising, cutting and undoing the prices of the whole local price list by a percentage
// ("Árváltoztatás"): both prices of every row, the digits beyond the second decimal dropped.
#pragma once

#include "store/engine/table.h"

#include <optional>
#include <string>
#include <string_view>

namespace pricing {

enum class PriceChangeKind { Raise, Cut, Undo };

// The factor of a change by `percent`: 1 + p / 100 for a raise and its undo, 1 − p / 100 for a
// cut.
double priceChangeFactor(PriceChangeKind kind, double percent);
// The new price: the whole part of price × factor × 100 (a raise or cut) or price / factor × 100
// (an undo), divided by 100. Binary floating point stands 2.3 as 2.2999…; the cut treats such a
// value as the cents it stands for, so that 2.30 × 1 stays 2.30.
double changedPrice(double price, PriceChangeKind kind, double factor);

// The percentage as typed (digits and the decimal mark); nullopt when it is no number.
std::optional<double> parsePercent(std::string_view text);
// The message of a percentage that is no number.
std::string notANumberMessage(std::string_view text);
// Refuses what would make prices zero or negative: a cut of 100 % or more. Empty when the
// change may run, else the message.
std::string checkPriceChange(PriceChangeKind kind, double percent);

// The factor as the message box shows it ("1,1").
std::string factorText(double factor);
// The message after the change.
const char* priceChangeDoneMessage(PriceChangeKind kind);

// Changes PREIS and Epreis of every row of the price list through `arlista` (opened when
// closed, left open), as one transaction: a failure leaves every price as it was and is
// rethrown. Returns the number of rows written.
int changePrices(store::Table& arlista, PriceChangeKind kind, double factor);

} // namespace pricing
