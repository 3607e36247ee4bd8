/*
 * Builds demo data for a stock check from the saved orders. It takes each ordered part's largest
 * quantity and adds up to three package parts to both the price table and the delivered price
 * list. Each package part is a copy of a single piece with its own number and packed values. It
 * then writes stock quantities so that some parts are covered, some are short and some are made up
 * for by packages. Last, it saves a delivery-note workbook whose lines use those parts, plus a
 * number one character too long and a number the price list does not know.
 */
#include "setup/demo_stock.h"

#include "store/engine/paradox.h"
#include "store/engine/table.h"
#include "store/settings/files.h"
#include "store/sheet/workbook.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace setup {

namespace fs = std::filesystem;
using store::Value;

namespace {

// Checked at the top of the order loop, so at most this many package parts are made per run.
constexpr int kPackagedPieces = 3; // single pieces that get a package part

// Returns an opened table located through the session; the caller closes it.
std::unique_ptr<store::Table> openTable(store::Session& s, const fs::path& file) {
    auto t = std::make_unique<store::Table>(s, file.stem().string());
    t->setTableName(s.resolveTable("", file.string()).string());
    t->open();
    return t;
}

// Counts only UTF-8 lead bytes, so it returns the prefix before the (chars+1)-th character. A text
// of `chars` characters or fewer comes back whole.
std::string cut(const std::string& text, size_t chars) {
    // part names are UTF-8: cut at a character boundary
    size_t n = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (n == chars) {
                return text.substr(0, i);
            }
            ++n;
        }
    }
    return text;
}

// Rounds half away from zero to cents: 23.746 becomes 2374.6, then 2375, then 23.75.
double round2(double v) {
    return std::round(v * 100) / 100;
}

// The part numbers that name a fixed price (K005.db and the saved fixed-price lists): their
// parts keep their second number.
std::set<std::string> fixedPriceCodes(store::Session& s, const fs::path& dir) {
    // Reads BSNR from every row of K005.db, then column 1 from row 2 on of the first sheet of each
    // Rabat file ending in "f.xls" (case-sensitive). If Rabat is missing, the error code is set
    // and the loop adds nothing.
    std::set<std::string> codes;
    auto k005 = openTable(s, dir / "adatok" / "K005.db");
    for (k005->first(); !k005->eof(); k005->next()) {
        codes.insert(k005->fieldByName("BSNR").asString());
    }
    k005->close();
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir / "Rabat", ec)) {
        const std::string name = e.path().filename().string();
        if (name.size() < 6 || name.substr(name.size() - 5) != "f.xls") {
            continue;
        }
        const auto book = store::sheet::Workbook::open(e.path());
        const auto& sheet = book.sheet(0);
        for (int r = 2; r <= sheet.lastRow(); ++r) {
            codes.insert(sheet.value(r, 1).plainText());
        }
    }
    return codes;
}

// A single piece chosen for packaging and the number found for its package part; perPackage falls
// back to 10.
struct Piece {
    std::string bsnr, package;
    int perPackage = 10;
};

} // namespace

// Precondition: the price, stock and order tables sit in dir/adatok, and the delivered price list
// is in dir/preis. With no order lines, nothing is written at all.
void writeDemoStock(store::Session& s, const fs::path& dir) {
    const fs::path data = dir / "adatok";

    // the largest quantity each part is ordered in
    std::map<std::string, int64_t> ordered;
    {
        auto lines = openTable(s, data / "rendeles.db");
        for (lines->first(); !lines->eof(); lines->next()) {
            // operator[] starts a new part at 0, so max keeps the largest Darab seen across all
            // lines.
            int64_t& q = ordered[lines->fieldByName("BSNR").asString()];
            q = std::max(q, lines->fieldByName("Darab").asInteger());
        }
        lines->close();
    }
    if (ordered.empty()) {
        return;
    }

    // ---- package parts for a few single pieces of the orders ----
    const std::set<std::string> fixed = fixedPriceCodes(s, dir);
    const fs::path deliveryFile = dir / "preis" / "Arlista.db";
    store::paradox::Table delivery = store::paradox::read(deliveryFile);
    // Looks a field up by exact name and throws when the delivered list lacks it.
    const auto column = [&delivery](const char* name) {
        for (size_t i = 0; i < delivery.fields.size(); ++i) {
            if (delivery.fields[i].name == name) {
                return i;
            }
        }
        throw std::runtime_error(std::string("the delivered price list has no field ") + name);
    };
    const size_t dBsnr = column("BSNR"), dBsnr2 = column("BSNR2");
    std::map<std::string, size_t> deliveredRow;
    // Only text BSNR cells are indexed; with duplicates, the last row wins.
    for (size_t r = 0; r < delivery.rows.size(); ++r) {
        if (delivery.rows[r][dBsnr].isText()) {
            deliveredRow[delivery.rows[r][dBsnr].textValue()] = r;
        }
    }

    auto prices = openTable(s, data / "arlista.db");
    store::Table& arl = *prices;
    std::vector<Piece> packaged;
    // The map runs in key order, so the first qualifying parts by number are chosen.
    for (const auto& [bsnr, q] : ordered) {
        if (static_cast<int>(packaged.size()) == kPackagedPieces) {
            break;
        }
        // Short-circuit order matters: findKey must succeed and leave the cursor on the piece
        // before PE and BSNR2 are read from it. A piece is skipped when it is ordered in ones, not
        // sold singly, has a fixed price itself or through its second number, or is missing from
        // the delivered list.
        if (q < 2 || !arl.findKey({Value(bsnr)}) || arl.fieldByName("PE").asInteger() != 1 ||
            fixed.count(bsnr) != 0 || fixed.count(arl.fieldByName("BSNR2").asString()) != 0 ||
            deliveredRow.count(bsnr) == 0) {
            continue;
        }
        Piece p;
        p.bsnr = bsnr;
        const int64_t kpe = arl.fieldByName("Kpe").asInteger();
        // Kpe is used only in 2..100; for example, Kpe 0 or 500 gives 10.
        p.perPackage = kpe > 1 && kpe <= 100 ? static_cast<int>(kpe) : 10;
        // Left-pads to 7 digits, so "12345" becomes "0012345" and the first candidate is
        // "80012345". Numbers of 7 or more characters are not padded.
        const std::string digits = std::string(7 - std::min<size_t>(7, bsnr.size()), '0') + bsnr;
        // Tries leads 8 down to 1 and takes the first number free in both price lists.
        for (char lead = '8'; lead >= '1'; --lead) {
            const std::string candidate = lead + digits;
            if (!arl.findKey({Value(candidate)}) && deliveredRow.count(candidate) == 0) {
                p.package = candidate;
                break;
            }
        }
        if (p.package.empty()) {
            continue;
        }
        // the package part: the piece's values, packed
        arl.findKey({Value(bsnr)});
        std::map<std::string, Value> values;
        for (int f = 0; f < arl.fieldCount(); ++f) {
            if (arl.field(f).kind() == store::FieldKind::Data) {
                values[arl.field(f).name()] = arl.field(f).value();
            }
        }
        const std::string n = std::to_string(p.perPackage);
        values["BSNR"] = Value(p.package);
        values["BSNR2"] = Value(bsnr);
        values["ARTIKEL"] = Value(cut(values["ARTIKEL"].textValue() + "-C", 20));
        values["BEZEICHN"] =
            Value(cut(values["BEZEICHN"].textValue() + " (" + n + " db-os csomag)", 50));
        values["Nemet"] = Value(cut(values["Nemet"].textValue() + " (" + n + "er-Pack)", 50));
        values["Szerb"] = Value(cut(values["Szerb"].textValue() + " (pakovanje " + n + ")", 50));
        values["ROMAN"] = Value(cut(values["ROMAN"].textValue() + " (pachet " + n + ")", 50));
        values["PE"] = Value(int64_t{p.perPackage});
        values["Kpe"] = Value(int64_t{1});
        // Example: PREIS 2.50 with 10 per package gives round2(23.75) = 23.75. Kpreis is
        // multiplied but not rounded.
        values["PREIS"] = Value(round2(values["PREIS"].floatValue() * p.perPackage * 0.95));
        values["Kpreis"] = Value(values["Kpreis"].floatValue() * p.perPackage);
        values["Epreis"] = Value(0.0);
        values["Fpreis"] = Value(0.0);
        // The piece's BSNR2 is pointed at its package before append, because the cursor leaves the
        // piece after that.
        arl.edit();
        arl.fieldByName("BSNR2").setAsString(p.package);
        arl.post();
        arl.append();
        // Every key came from this table's own data fields, so fieldByName finds each one.
        for (const auto& [field, v] : values) {
            arl.fieldByName(field).setValue(v);
        }
        arl.post();

        // the delivered update knows the package too
        store::Row& piece = delivery.rows[deliveredRow[bsnr]];
        piece[dBsnr2] = Value(p.package);
        store::Row pack(delivery.fields.size());
        for (size_t i = 0; i < delivery.fields.size(); ++i) {
            const auto it = values.find(delivery.fields[i].name);
            // Fields of the delivered list with no match in the copied values are left empty.
            pack[i] = it == values.end() ? Value() : it->second;
        }
        delivery.rows.push_back(pack);
        packaged.push_back(p);
    }
    // Written back even when no package was made; a codepage of 0 is saved as 1250.
    store::paradox::write(deliveryFile, delivery.fields, delivery.rows, delivery.keyFieldCount,
                          delivery.codepage == 0 ? 1250 : delivery.codepage);

    // ---- the stock: covered, short, and pieces that packages make up for ----
    auto stock = openTable(s, data / "keszlet.DB");
    // Updates the part's stock row or appends one, then sets its quantity.
    const auto put = [&stock](const std::string& bsnr, int64_t n) {
        if (stock->findKey({Value(bsnr)})) {
            stock->edit();
        } else {
            stock->append();
            stock->fieldByName("Bsnr").setAsString(bsnr);
        }
        stock->fieldByName("Darab").setAsInteger(n);
        stock->post();
    };
    std::vector<std::string> shortParts, coveredParts;
    int i = 0;
    // i advances only for parts without a package. The first gets q+5 (i is already 1), the second
    // q/2 and is short, the third q+7, and so on.
    for (const auto& [bsnr, q] : ordered) {
        const auto pk = std::find_if(packaged.begin(), packaged.end(),
                                     [&](const Piece& p) { return p.bsnr == bsnr; });
        if (pk != packaged.end()) {
            put(bsnr, q / 3);    // short of single pieces ...
            put(pk->package, 2); // ... which two packages make up for
        } else if (i++ % 3 == 1) {
            put(bsnr, q / 2);
            shortParts.push_back(bsnr);
        } else {
            put(bsnr, q + 4 + i % 7);
            coveredParts.push_back(bsnr);
        }
    }
    stock->close();

    // ---- the delivery list of goods receipt ----
    using store::sheet::CellValue;
    store::sheet::Workbook book;
    store::sheet::Sheet& sheet = book.addSheet("Szállítólevél");
    int row = 1;
    // Row 1 is the header, so its quantity cell gets the column title instead of the number
    // passed.
    const auto line = [&](const std::string& code, double qty, const std::string& unit) {
        sheet.setValue(row, 1, CellValue::text(code));
        if (row == 1) {
            sheet.setValue(row, 2, CellValue::text("Mennyiség"));
        } else {
            sheet.setValue(row, 2, CellValue::number(qty));
        }
        if (!unit.empty()) {
            sheet.setValue(row, 3, CellValue::text(unit));
        }
        ++row;
    };
    line("Cikkszám", 0, "Egység");
    if (!shortParts.empty()) {
        // Delivers 5 more than the largest order of the first short part.
        line(shortParts.front(), static_cast<double>(ordered[shortParts.front()] + 5), "");
    }
    if (!packaged.empty()) {
        line(packaged.front().bsnr, 20, "db");
        line(packaged.front().package, 3, "KAR");
    }
    std::set<std::string> numbers;
    // Includes the package parts appended above.
    for (arl.first(); !arl.eof(); arl.next()) {
        numbers.insert(arl.fieldByName("BSNR").asString());
    }
    const auto longerOf = [&numbers](const std::string& b) {
        // a number of the price list that shortens to `b`
        for (char c = '0'; c <= '9'; ++c) {
            if (numbers.count(b + c) != 0) {
                return true;
            }
        }
        return false;
    };
    // a number with one character too many: aligned by its shortened code
    for (const std::string& b : numbers) {
        // Takes the first 7-character number with no 8-character extension in the list, so b + "9"
        // maps back to b alone.
        if (b.size() == 7 && !longerOf(b)) {
            line(b + "9", 4, "");
            break;
        }
    }
    for (size_t k = 0; k < coveredParts.size() && k < 2; ++k) {
        line(coveredParts[k], 6, "DB");
    }
    // the one number the price list does not know, nor any of its numbers shortened
    int64_t unknown = 9999999;
    // Counts down from 9999999 until a number neither exists nor has a one-digit extension in the
    // list.
    while (numbers.count(std::to_string(unknown)) != 0 || longerOf(std::to_string(unknown))) {
        --unknown;
    }
    line(std::to_string(unknown), 2, "");
    arl.close();
    // The text folder is located through findNoCase and created when missing, so the save has a
    // target directory.
    const fs::path text = store::findNoCase(dir, "text");
    fs::create_directories(text);
    book.save(text / "manual.xls");
}

} // namespace setup
