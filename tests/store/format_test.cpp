/*
 * Checks the store::fmt helpers against tables of expected inputs and outputs. The areas covered
 * are half-even rounding, number-to-text with a decimal comma and masks, strict parsing of
 * numbers, integers and dates, Windows-1250 conversion, Hungarian upper-casing, CSV joining and
 * text-file input and output. Most tests loop over a local Case array and stream the failing input
 * into the assertion message, so one bad row does not hide the others. The file tests share the
 * TextFileTest fixture, which gives each test its own empty temporary folder so that its listing
 * can be compared exactly.
 */
#include "store/format/format.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <limits>

namespace fmt = store::fmt;
namespace fs = std::filesystem;

namespace {

// ----- rounding ------------------------------------------------------------------------------

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbourOnTheDecimalValue) {
    struct Case {
        double v;
        int decimals;
        double expected;
    };
    // Halves are judged on the decimal value, not the binary double. For example, 1.005 at two
    // places is a tie between 1.00 and 1.01 and goes to the even 1.00, and 9.995 goes to 10.00.
    // Negative place counts round to tens or hundreds: 1250 at -2 lies between 1200 and 1300 and
    // takes the even hundreds digit.
    const Case cases[] = {
        {2.5, 0, 2.0},          {3.5, 0, 4.0},     {-2.5, 0, -2.0},         {-3.5, 0, -4.0},
        {0.5, 0, 0.0},          {1.5, 0, 2.0},     {2.4999, 0, 2.0},        {2.5001, 0, 3.0},
        {1.005, 2, 1.0},        {1.015, 2, 1.02},  {2.675, 2, 2.68},        {0.125, 2, 0.12},
        {0.375, 2, 0.38},       {9.995, 2, 10.0},  {-1.015, 2, -1.02},      {0.1 + 0.2, 20, 0.3},
        {1234.5, -1, 1230.},    {1250, -2, 1200.}, {1350, -2, 1400.},       {12.345678, 4, 12.3457},
        {0.000125, 5, 0.00012}, {1e-300, 2, 0.0},  {123456.0, 2, 123456.0},
    };
    for (const Case& c : cases) {
        // Exact equality: the result must be the very double nearest the decimal answer, not
        // merely close to it.
        EXPECT_EQ(fmt::roundHalfEven(c.v, c.decimals), c.expected)
            << c.v << " to " << c.decimals << " places";
    }
    // A negative input that rounds to zero must give a positive zero, not -0.
    EXPECT_FALSE(std::signbit(fmt::roundHalfEven(-0.4)));
    EXPECT_TRUE(std::isnan(fmt::roundHalfEven(std::nan(""), 2)));
}

TEST(RoundHalfEven, ToIntSaturatesAndIgnoresNaN) {
    EXPECT_EQ(fmt::roundToInt(2.5), 2);
    EXPECT_EQ(fmt::roundToInt(3.5), 4);
    EXPECT_EQ(fmt::roundToInt(-2.5), -2);
    EXPECT_EQ(fmt::roundToInt(-3.5), -4);
    // 2147483647.5 is a tie that goes to the even 2147483648, which is one past the int32 range,
    // so the result has to be 64-bit.
    EXPECT_EQ(fmt::roundToInt(2147483647.5), 2147483648LL);
    // Values beyond the int64 range clamp to its limits instead of overflowing, and NaN maps to 0.
    EXPECT_EQ(fmt::roundToInt(1e300), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(fmt::roundToInt(-1e300), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(fmt::roundToInt(std::nan("")), 0);
}

// ----- number to text ------------------------------------------------------------------------

TEST(FormatGeneral, FifteenDigitsDecimalCommaScientificOnlyAtTheEdges) {
    struct Case {
        double v;
        const char* expected;
    };
    // Fifteen significant digits: 1/3 gives fifteen threes, and 999999999999999.9 rounds up to
    // 1E+15, which switches to scientific form. 0.0001 stays fixed but 0.00001 does not, the
    // exponent has at least two digits, and -0.0 prints as "0".
    const Case cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {1.5, "1,5"},
        {-1234.5, "-1234,5"},
        {0.1 + 0.2, "0,3"},
        {1.0 / 3.0, "0,333333333333333"},
        {123456789.123456789, "123456789,123457"},
        {999999999999999.0, "999999999999999"},
        {999999999999999.9, "1E+15"},
        {1e15, "1E+15"},
        {1.5e20, "1,5E+20"},
        {-2.25e100, "-2,25E+100"},
        {0.0001, "0,0001"},
        {0.00001, "1E-05"},
        {1.25e-7, "1,25E-07"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fmt::formatGeneral(c.v), c.expected) << c.v;
    }
    // The most negative int64 must format without overflowing when its sign is handled.
    EXPECT_EQ(fmt::formatInt(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(fmt::formatInt(1234567), "1234567");
}

// One formatMask expectation: a value, the mask text, and the exact output.
struct MaskCase {
    double v;
    const char* mask;
    const char* expected;
};

void checkMasks(const std::vector<MaskCase>& cases) {
    for (const MaskCase& c : cases) {
        EXPECT_EQ(fmt::formatMask(c.v, c.mask), c.expected)
            << "value " << c.v << " mask \"" << c.mask << "\"";
    }
}

TEST(FormatMask, DigitsGroupingAndDecimals) {
    // '#' is an optional digit and '0' a forced one, '.' in the mask gives a decimal comma, and
    // spaces group by threes from the right wherever they stand. For example, "### ### ##" on
    // 1234567 gives "1 234 567", and 0 under "# ### ###" prints nothing. Rounding is half-even:
    // 0.25 under "0.0" is "0,2" and 1234.005 is "1 234,00". A comma in the mask is not a decimal
    // point: "### ###0,##" rounds 1234.56 to "1 235".
    checkMasks({
        {1234567.891, "### ###0.##", "1 234 567,89"},
        {12.5, "### ###0.##", "12,5"},
        {12.0, "### ###0.##", "12"},
        {12, "# ### ###", "12"},
        {1234567.5, "# ### ###", "1 234 568"},
        {2.5, "# ### ###", "2"},
        {3.5, "# ### ###", "4"},
        {0, "# ### ###", ""},
        {1234, "# ##0", "1 234"},
        {0.3, "# ##0", "0"},
        {5, "##00", "05"},
        {123, "##00", "123"},
        {0, "#.00", ",00"},
        {3.14159, "###0.###", "3,142"},
        {1234567, "#0", "1234567"},
        {1234567, "### ### ##", "1 234 567"},
        {2.5, "### ##0.00", "2,50"},
        {1234.005, "### ##0.00", "1 234,00"},
        {1234.015, "### ##0.00", "1 234,02"},
        {0.0125, "### ##0.000", "0,012"},
        {100, "## ##0.00", "100,00"},
        {0.05, "0.0", "0,0"},
        {0.15, "0.0", "0,2"},
        {0.25, "0.0", "0,2"},
        {5, "#.##", "5"},
        {0, "######", ""},
        {1e20, "#,##0", "100 000 000 000 000 000 000"},
        {1234.56, "### ###0,##", "1 235"},
    });
}

TEST(FormatMask, SignsLiteralsAndSections) {
    // The minus goes just before the first digit, after leading literals, and it is dropped when
    // the value rounds to zero. Text in quotes is copied as is. Sections are
    // positive;negative;zero, with zero chosen after rounding: -0.004 under "0.00;(0.00);nulla" is
    // "nulla". An empty negative section falls back to the first one with a minus. Under
    // "0.0;-0.000", -0.0004 rounds to zero at three places and so uses the first section. An empty
    // mask or first section falls back to general formatting.
    checkMasks({
        {1234, "X ### ###", "X 1 234"},
        {-1234, "X ### ###", "X -1 234"},
        {-1234.4, "# ##0", "-1 234"},
        {-0.4, "# ##0", "0"},
        {-0.5, ".00", "-,50"},
        {1234, "## ### ", "1 234 "},
        {1234, "#,##0 'Ft'", "1 234 Ft"},
        {12, "\"Összesen: \"# ##0", "Összesen: 12"},
        {5, "0' ; '", "5 ; "},
        {5, "0 Ft.", "5 Ft."},
        {123, "0-00", "1-23"},
        {5, "0-00", "0-05"},
        {5, "0.00;(0.00);nulla", "5,00"},
        {-5, "0.00;(0.00);nulla", "(5,00)"},
        {0, "0.00;(0.00);nulla", "nulla"},
        {0.004, "0.00;(0.00);nulla", "nulla"},
        {-0.004, "0.00;(0.00);nulla", "nulla"},
        {-0.004, "0.00;(0.00)", "0,00"},
        {-5, "0;;zero", "-5"},
        {0, "0;;zero", "zero"},
        {-0.04, "0.0;-0.000", "-0,040"},
        {-0.0004, "0.0;-0.000", "0,0"},
        {1.5, "", "1,5"},
        {1.5, ";0", "1,5"},
        {std::nan(""), "# ##0", "NAN"},
    });
}

// ----- text to number ------------------------------------------------------------------------

TEST(ParseNumber, AcceptsTheProgramsNumberForms) {
    // The UTF-8 no-break space must be accepted as a group separator, just like a plain space.
    const std::string kNoBreakSpace = "\xC2\xA0";
    struct Case {
        std::string text;
        double expected;
    };
    // Either comma or dot works as the decimal point. Groups are exactly three digits split by one
    // space, and surrounding whitespace, including tabs and line ends, is trimmed.
    const Case cases[] = {
        {"1 234,5", 1234.5},
        {"  -12,25 ", -12.25},
        {"1.5", 1.5},
        {"+3", 3.0},
        {",5", 0.5},
        {"5,", 5.0},
        {"1 234 567", 1234567.0},
        {"1" + kNoBreakSpace + "234,5", 1234.5},
        {"007", 7.0},
        {"-0", 0.0},
        {"0,1", 0.1},
        {"\t42\r\n", 42.0},
    };
    for (const Case& c : cases) {
        auto v = fmt::parseNumber(c.text);
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_EQ(*v, c.expected) << c.text;
    }
    // "-0" must parse to positive zero.
    EXPECT_FALSE(std::signbit(*fmt::parseNumber("-0")));
    // Comparing an optional with a value is false when the optional is empty, so this also
    // requires that the long underflowing input parses to 0 instead of failing.
    EXPECT_EQ(fmt::parseNumber("0," + std::string(400, '0') + "1"), 0.0);
}

TEST(ParseNumber, RejectsAnythingElse) {
    // 400 nines exceed the double range, so parsing must reject them rather than return infinity.
    const std::string huge(400, '9');
    // The rejected forms include mixed separators, groups that are not three digits, doubled
    // spaces, exponents, loose or doubled or trailing signs, inf, nan and hex, a lone sign or
    // separator, and trailing units.
    const char* const bad[] = {
        "",       " ",    "abc",  "1,2,3", "1.234,5", "1,2.3", "12 34",      "1234 567",
        "1  234", "1 ,5", "1e5",  "- 5",   "+-5",     "--1",   "5-",         "1 234,56 7",
        "inf",    "nan",  "0x10", "-",     ",",       "5 %",   huge.c_str(),
    };
    for (const char* text : bad) {
        EXPECT_FALSE(fmt::parseNumber(text).has_value()) << '"' << text << '"';
    }
}

TEST(ParseInt, SignAndDigitsWithinRange) {
    EXPECT_EQ(fmt::parseInt("42"), 42);
    EXPECT_EQ(fmt::parseInt(" -7 "), -7);
    EXPECT_EQ(fmt::parseInt("+9223372036854775807"), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(fmt::parseInt("-9223372036854775808"), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(fmt::parseInt32("2147483647"), 2147483647);
    EXPECT_EQ(fmt::parseInt32("-2147483648"), std::numeric_limits<int32_t>::min());
    // Integers allow no grouping and no decimal point, and one past the int64 maximum is rejected.
    for (const char* text :
         {"9223372036854775808", "1,0", "1 000", "", "+", "-", "+-1", "1a", "0x1", "1.0"}) {
        EXPECT_FALSE(fmt::parseInt(text).has_value()) << '"' << text << '"';
    }
    // parseInt32 rejects values that fit int64 but fall one outside the int32 range.
    EXPECT_FALSE(fmt::parseInt32("2147483648").has_value());
    EXPECT_FALSE(fmt::parseInt32("-2147483649").has_value());
}

// ----- dates ---------------------------------------------------------------------------------

TEST(Dates, HungarianShortFormAndAcceptedEntries) {
    // The output is zero-padded and ends with a dot.
    EXPECT_EQ(fmt::formatDate(2026, 12, 11), "2026.12.11.");
    EXPECT_EQ(fmt::formatDate(2026, 1, 5), "2026.01.05.");
    using Ymd = std::array<int, 3>;
    // A final dot is optional, as is one space after each dot; ISO dashes and one-digit months and
    // days are accepted, and leap days are checked.
    const std::pair<const char*, Ymd> good[] = {
        {"2026.12.11.", {2026, 12, 11}},   {"2026.12.11", {2026, 12, 11}},
        {"2026. 12. 11.", {2026, 12, 11}}, {"2026-12-11", {2026, 12, 11}},
        {" 2024.2.29. ", {2024, 2, 29}},   {"2000-02-29", {2000, 2, 29}},
    };
    for (const auto& [text, ymd] : good) {
        EXPECT_EQ(fmt::parseDate(text), ymd) << text;
    }
    // 1900 is rejected as a leap year while 2000 is accepted (the century rule). Also rejected are
    // mixed or doubled separators, a dash form with a trailing dot, two-digit years, a space
    // before a dot, trailing text, and year 0.
    for (const char* text : {"2026.13.01.", "2026.02.29.", "1900.02.29.", "2026.12.11..",
                             "2026-12-11.", "2026.12-11", "26.12.11.", "2026.12.32", "",
                             "2026.00.10", "2026. 12 .11.", "2026.12.11.x", "0000.01.01."}) {
        EXPECT_FALSE(fmt::parseDate(text).has_value()) << '"' << text << '"';
    }
}

// ----- Windows-1250 --------------------------------------------------------------------------

const char* const kPangram = "árvíztűrő tükörfúrógép ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP";

TEST(Cp1250, HungarianLettersHaveTheirCodePageBytes) {
    // Each accented letter of the pangram must become one byte, and the reverse conversion must
    // restore the UTF-8 text exactly.
    const std::string bytes = fmt::utf8ToCp1250(kPangram);
    EXPECT_EQ(bytes, "\xE1rv\xEDzt\xFBr\xF5 t\xFCk\xF6rf\xFAr\xF3g\xE9p "
                     "\xC1RV\xCDZT\xDBR\xD5 T\xDCK\xD6RF\xDAR\xD3G\xC9P");
    EXPECT_EQ(fmt::utf8ToCp1250("ő"), "\xF5");
    EXPECT_EQ(fmt::utf8ToCp1250("ű"), "\xFB");
    EXPECT_EQ(fmt::cp1250ToUtf8(bytes), kPangram);
    EXPECT_EQ(fmt::utf8ToCp1250("€ Š ž Ł ą Č"), "\x80 \x8A \x9E \xA3 \xB9 \xC8");
}

TEST(Cp1250, EveryDefinedByteSurvivesTheRoundTrip) {
    // Byte 0 is left out here; the embedded NUL case below covers it.
    for (int b = 1; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::string utf8 = fmt::cp1250ToUtf8(byte);
        // These five bytes are expected to decode to a replacement sequence that in turn converts
        // back to '?'.
        if (b == 0x81 || b == 0x83 || b == 0x88 || b == 0x90 || b == 0x98) {
            EXPECT_EQ(utf8, "\xEF\xBF\xBD") << b;
            EXPECT_EQ(fmt::utf8ToCp1250(utf8), "?") << b;
        } else {
            // A '#' replacement makes a wrong mapping visible: any byte that failed the round trip
            // would come back as '#'.
            EXPECT_EQ(fmt::utf8ToCp1250(utf8, '#'), byte) << b;
        }
    }
}

TEST(Cp1250, UnknownAndMalformedInputBecomesTheReplacement) {
    struct Case {
        std::string utf8;
        std::string expected;
    };
    // Each invalid or unmapped sequence becomes replacement characters. An overlong form, a
    // surrogate or an out-of-range code point yields one '?' per byte, while "\xE2\x82x", cut
    // short by a plain character, yields a single '?'. The comma-below letters map to their
    // cedilla forms, and an embedded NUL is kept.
    const Case cases[] = {
        {"a漢b", "a?b"},
        {"a\xFF"
         "b",
         "a?b"},
        {"\xC5", "?"},                      // truncated at the end
        {"\xE2\x82x", "?x"},                // truncated in the middle
        {"\xC0\xAF", "??"},                 // overlong "/"
        {"\xED\xA0\x80", "???"},            // encoded surrogate
        {"\xF4\x90\x80\x80", "????"},       // beyond U+10FFFF
        {"\xC2\x80", "?"},                  // C1 control, not in the code page
        {"ș ț Ș Ț", "\xBA \xFE \xAA \xDE"}, // comma-below letters as their cedilla twins
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fmt::utf8ToCp1250(c.utf8), c.expected);
    }
    // The second argument replaces the default '?'.
    EXPECT_EQ(fmt::utf8ToCp1250("x漢", '_'), "x_");
}

TEST(TextHelpers, UpperHuAndTrim) {
    // Letters without an upper form in the mapping, such as ß and CJK, stay unchanged, and an
    // invalid byte passes through.
    EXPECT_EQ(fmt::upperHu("árvíztűrő tükörfúrógép"), "ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP");
    EXPECT_EQ(fmt::upperHu("abc-ß-漢-čšž-ţ"), "ABC-ß-漢-ČŠŽ-Ţ");
    EXPECT_EQ(fmt::upperHu("a\xFF"
                           "b"),
              "A\xFF"
              "B");
    EXPECT_EQ(fmt::trim(" \t ab c \r\n"), "ab c");
    EXPECT_EQ(fmt::trim("   "), "");
}

// ----- text files ----------------------------------------------------------------------------

TEST(Csv, FieldsCannotBreakTheLine) {
    // A separator or line break inside a field becomes a space; "\r\n" counts as one break. With a
    // tab separator, semicolons stay and tabs are replaced.
    EXPECT_EQ(fmt::joinCsvLine({"a", "b;c", "d\r\ne", "f\ng", "h\ri"}), "a;b c;d e;f g;h i");
    EXPECT_EQ(fmt::joinCsvLine({"", ""}), ";");
    EXPECT_EQ(fmt::joinCsvLine({"a;b", "c\td"}, '\t'), "a;b\tc d");
    EXPECT_EQ(fmt::joinCsvLine({}), "");
}

// The folder name combines the random seed and the test name so that different tests never share a
// folder. Any leftover folder is removed first so that each test starts empty.
class TextFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("format_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Binary mode keeps "\r\n" from being translated, so the exact bytes on disk are compared.
    static std::string rawBytes(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void writeRaw(const fs::path& p, const std::string& bytes) {
        std::ofstream(p, std::ios::binary) << bytes;
    }
    // Sorted because directory_iterator gives no fixed order.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
};

TEST_F(TextFileTest, WritesCp1250WithCrLfAndReadsItBack) {
    const fs::path file = dir_ / "lista.csv";
    std::string error;
    // An embedded "\n" becomes a line of its own, every line ends in "\r\n", and the text is
    // stored in Windows-1250.
    ASSERT_TRUE(fmt::writeTextFile(file, {"árvíztűrő;12", "", "két\nsor"}, &error)) << error;
    EXPECT_EQ(rawBytes(file), "\xE1rv\xEDzt\xFBr\xF5;12\r\n\r\nk\xE9t\r\nsor\r\n");
    // Only the target file may remain, so no temporary file is left behind.
    EXPECT_EQ(entries(), std::vector<std::string>{"lista.csv"});

    auto lines = fmt::readCp1250Lines(file);
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(*lines, (std::vector<std::string>{"árvíztűrő;12", "", "két", "sor"}));

    // Rewriting replaces the whole file.
    ASSERT_TRUE(fmt::writeTextFile(file, {"x"}));
    // A rewrite replaces the contents rather than appending to them.
    EXPECT_EQ(rawBytes(file), "x\r\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"lista.csv"});
}

TEST_F(TextFileTest, ReadingAcceptsLfAndAMissingFinalLineEnd) {
    const fs::path file = dir_ / "in.txt";
    // LF and CRLF endings are mixed, and the last line has no line end.
    writeRaw(file, "a\nb\r\n\xF5\xFB");
    EXPECT_EQ(fmt::readCp1250Lines(file), (std::vector<std::string>{"a", "b", "őű"}));
    writeRaw(file, "a\r\n\r\n");
    // A final "\r\n" adds no empty line at the end, but the blank line before it is kept.
    EXPECT_EQ(fmt::readCp1250Lines(file), (std::vector<std::string>{"a", ""}));
    writeRaw(file, "");
    // An empty file gives an empty list, not a failure.
    EXPECT_EQ(fmt::readCp1250Lines(file), std::vector<std::string>{});

    std::string error;
    // A missing file gives no value and a non-empty error message.
    EXPECT_FALSE(fmt::readCp1250Lines(dir_ / "missing.txt", &error).has_value());
    EXPECT_FALSE(error.empty());
}

TEST_F(TextFileTest, AFailedWriteLeavesNoTemporaryFile) {
    // The target name is taken by a folder: the final rename fails.
    fs::create_directory(dir_ / "busy");
    std::string error;
    // The target name is taken by a folder, so the write must fail.
    EXPECT_FALSE(fmt::writeTextFile(dir_ / "busy", {"a", "b"}, &error));
    EXPECT_FALSE(error.empty());
    // The folder listing must be unchanged, with no temporary file and no changes inside the
    // folder.
    EXPECT_EQ(entries(), std::vector<std::string>{"busy"});
    EXPECT_TRUE(fs::is_empty(dir_ / "busy"));

    // The folder does not exist: nothing can be created.
    error.clear();
    EXPECT_FALSE(fmt::writeTextFile(dir_ / "nofolder" / "x.csv", {"a"}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(entries(), std::vector<std::string>{"busy"});
}

} // namespace

// Below a rate of 10 the mask has two decimals, from 10 up to 99 it has one, and above 99 it shows
// whole forints grouped. The display mask always uses '.', while the spreadsheet mask uses the
// separator passed in.
TEST(Format, ForintFormatsFollowTheExchangeRate) {
    struct Case {
        double rate;
        const char* display;
        const char* spreadsheet;
    };
    const Case cases[] = {{3.2, "### ##0.00", "### ##0,00"}, {9.99, "### ##0.00", "### ##0,00"},
                          {10, "### ##0.0", "### ##0,0"},    {12.5, "### ##0.0", "### ##0,0"},
                          {99, "### ##0.0", "### ##0,0"},    {99.01, "### ###", "### ###"},
                          {150, "### ###", "### ###"},       {260, "### ###", "### ###"}};
    for (const Case& c : cases) {
        const store::fmt::ForintFormats f = store::fmt::forintFormats(c.rate, ",");
        EXPECT_EQ(f.display, c.display) << c.rate;
        EXPECT_EQ(f.spreadsheet, c.spreadsheet) << c.rate;
    }
    // With "." as the separator, the spreadsheet mask equals the display mask.
    EXPECT_EQ(store::fmt::forintFormats(9.99, ".").spreadsheet, "### ##0.00");
    // what the grids then show: whole forints grouped, or a fixed number of decimals
    EXPECT_EQ(store::fmt::formatMask(7305.92, "### ###"), "7 306");
    EXPECT_EQ(store::fmt::formatMask(816, "### ##0.0"), "816,0");
    EXPECT_EQ(store::fmt::formatMask(3897.6, "### ##0.00"), "3 897,60");
}
