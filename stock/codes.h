// Part numbers as goods receipt handles them: the shortened code that matches a supplier's
// number to the price list, the unit code of a delivery line ("DB" pieces, "KAR" cartons) and
// the number it chooses, and the conversion of old-style Oxal TS numbers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace stock {

// A part number longer than 7 characters loses its last character; one of 7 characters or
// fewer stays whole. Characters, not bytes, are counted.
std::string shortCode(std::string_view bsnr);

// The unit code of a delivery line, read in any letter case, blanks around it ignored.
enum class Unit { None, Pieces, Cartons, Other };
Unit unitOf(std::string_view code);

// Of a part's two numbers the one with the smaller packing unit is the piece-wise one: BSNR
// when PE <= Kpe, otherwise BSNR2. Pieces take the piece-wise number, cartons the other one,
// no unit code or another one keeps `bsnr`.
std::string numberForUnit(Unit unit, const std::string& bsnr, const std::string& bsnr2, int64_t pe,
                          int64_t kpe);

// A part with PE = Kpe greater than 2 has no piece-wise number: pieces of it are booked as
// packages.
bool lacksPieceNumber(int64_t pe, int64_t kpe);

// The old-style Oxal TS number converted, for a number of exactly 11 characters: a "3" in the
// 9th place becomes "V"; when the price list does not have that number and the 6th character
// is "-", the 11th character is tried as every digit from "0" to "9" and the last variant the
// price list has is taken (the number as it came when none is). Other numbers stay as they are.
std::string oxalConvert(const std::string& number,
                        const std::function<bool(const std::string&)>& inPriceList);

} // namespace stock
