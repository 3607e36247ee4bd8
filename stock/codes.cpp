/*
 * Handles part numbers by characters and not by bytes: `characters` splits UTF-8 text into
 * sequences and `joined` puts them back together, so shortCode and oxalConvert count and replace
 * whole characters. unitOf maps a trimmed, upper-cased code to a Unit, and numberForUnit uses that
 * unit to choose between a part's two numbers.
 */
#include "stock/codes.h"

#include "store/format/format.h"

#include <vector>

namespace stock {

namespace {

// The text split into its characters (UTF-8 sequences; a stray byte counts as one).
std::vector<std::string> characters(std::string_view text) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        size_t n = 1;
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte sets the expected length: 0xF0 and above is four bytes, 0xE0 three, 0xC0
        // two, anything else one. Continuation bytes (10xxxxxx) are taken only while they come, so
        // "é" (C3 A9) is one 2-byte character, and a cut-off sequence gives a shorter piece.
        if (lead >= 0xF0) {
            n = 4;
        } else if (lead >= 0xE0) {
            n = 3;
        } else if (lead >= 0xC0) {
            n = 2;
        }
        size_t len = 1;
        while (len < n && i + len < text.size() &&
               (static_cast<unsigned char>(text[i + len]) & 0xC0) == 0x80) {
            ++len;
        }
        out.emplace_back(text.substr(i, len));
        i += len;
    }
    return out;
}

std::string joined(const std::vector<std::string>& chars) {
    std::string out;
    for (const auto& c : chars) {
        out += c;
    }
    return out;
}

} // namespace

std::string shortCode(std::string_view bsnr) {
    std::vector<std::string> chars = characters(bsnr);
    // Example: the 8-character "ABCD-123" becomes "ABCD-12", while the 7-character "ABCD-12" is
    // returned unchanged.
    if (chars.size() <= 7) {
        return std::string(bsnr);
    }
    chars.pop_back();
    return joined(chars);
}

Unit unitOf(std::string_view code) {
    const std::string u = store::fmt::upperHu(store::fmt::trim(code));
    if (u.empty()) {
        return Unit::None;
    }
    if (u == "DB") {
        return Unit::Pieces;
    }
    if (u == "KAR") {
        return Unit::Cartons;
    }
    return Unit::Other;
}

std::string numberForUnit(Unit unit, const std::string& bsnr, const std::string& bsnr2, int64_t pe,
                          int64_t kpe) {
    switch (unit) {
    case Unit::Pieces:
        // Example: with pe 1 and kpe 10, pieces take bsnr and cartons take bsnr2. When pe equals
        // kpe, pieces also take bsnr and cartons bsnr2.
        return pe <= kpe ? bsnr : bsnr2;
    case Unit::Cartons:
        return pe > kpe ? bsnr : bsnr2;
    default:
        return bsnr;
    }
}

bool lacksPieceNumber(int64_t pe, int64_t kpe) {
    // pe = kpe = 1 or 2 does not count; 3 and above does.
    return pe == kpe && pe > 2;
}

std::string oxalConvert(const std::string& number,
                        const std::function<bool(const std::string&)>& inPriceList) {
    std::vector<std::string> chars = characters(number);
    if (chars.size() != 11) {
        return number;
    }
    if (chars[8] == "3") {
        chars[8] = "V";
    }
    const std::string replaced = joined(chars);
    if (inPriceList(replaced)) {
        return replaced;
    }
    // Indexes count from 0: index 8 is the 9th character, index 5 the 6th and index 10 the 11th.
    // Without the dash, the replaced number is returned even though the price list lacks it.
    if (chars[5] != "-") {
        return replaced;
    }
    std::string found;
    // The loop keeps the last match: if both the variant ending in 4 and the one ending in 7 are
    // listed, the one ending in 7 is returned.
    for (char d = '0'; d <= '9'; ++d) {
        chars[10] = std::string(1, d);
        const std::string variant = joined(chars);
        if (inPriceList(variant)) {
            found = variant;
        }
    }
    return found.empty() ? number : found;
}

} // namespace stock
