/*
 * Tests the conversion between numbers and text in both directions: ParseCount from text to
 * double, FormatFixed from double to text. Tables pin down chosen cases with their exact results
 * and messages. Independent references, an automaton with from_chars for reading and a
 * printf-based rounding for writing, then check exhaustive short texts and random values. A last
 * test sends formatted values back through the parser and bounds the error. Parsed doubles are
 * compared with their expected values by bit pattern, so the sign of zero counts.
 */
#include "calc/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "calc/errors.h"
#include "tests/calc/read_back_bound.h"

namespace {

using namespace std::string_literals;
using calc::FormatFixed;
using calc::ParseCount;

// The smallest positive double, 2^-1074, about 4.94e-324.
constexpr double DenormMin = std::numeric_limits<double>::denorm_min();
// The bytes are D9 AB. The tests below also use each of them alone, as a cut-off separator and as
// a stray continuation byte.
const std::string ArabicSeparator = "\u066B";  // "٫", two bytes

// Appended piece by piece: GCC 12 at -O3 takes "'" + std::string for an overlapping copy
// (-Wrestrict).
std::string ConvertMessage(std::string_view text) {
    std::string message = "'";
    message.append(text).append("' is not a valid floating point value");
    return message;
}

// Equal bit patterns, so that -0 and 0 differ.
testing::AssertionResult SameDouble(double actual, double expected) {
    if (std::bit_cast<std::uint64_t>(actual) == std::bit_cast<std::uint64_t>(expected)) {
        return testing::AssertionSuccess();
    }
    char text[96];
    std::snprintf(text, sizeof text, "%a (%.17g), expected %a (%.17g)", actual, actual, expected,
                  expected);
    return testing::AssertionFailure() << text;
}

// What ParseCount does with a text: a value, or the message of what it threw.
struct ParseOutcome {
    bool valid;
    double value;
    std::string message;
};

// Turns both kinds of failure, a bad number and an overflow, into data by catching their common
// base. An exception of another type escapes and fails the test. The message is copied from a C
// string, so it ends at the first NUL.
ParseOutcome Parse(std::string_view text, std::string_view separator) {
    try {
        return {true, ParseCount(text, separator), ""};
    } catch (const calc::ECalcError& error) {
        return {false, 0, error.what()};
    }
}

struct ParseValueCase {
    const char* name;
    std::string text;
    std::string separator;
    double expected;
};

TEST(ParseCount, ReadsValues) {
    // In the row with 2^200, doubles are 2^148 apart and 64-bit significands 2^137 apart. The
    // final 1 lifts 2^136 above a tie, so the first rounding goes up to 2^147 + 2^137 and the
    // second up to 2^148. If that 1 were lost, both steps would be ties that go to even, and the
    // result would be 2^200.
    const std::vector<ParseValueCase> cases = {
        {"zero", "0", ",", 0},
        {"integer", "12", ",", 12},
        {"decimals", "1,5", ",", 1.5},
        {"no integer part", ",5", ",", 0.5},
        {"no decimals", "5,", ",", 5},
        {"separator alone", ",", ",", 0},
        {"surrounding spaces", "  7   ", ",", 7},
        {"plus sign", "+3", ",", 3},
        {"minus sign", "-2", ",", -2},
        {"minus zero", "-0", ",", -0.0},
        {"minus separator alone", "-,", ",", -0.0},
        {"leading zeros", "000123,4500", ",", 123.45},
        {"exponent", "1e3", ",", 1000},
        {"negative exponent", "2E-1", ",", 0.2},
        {"everything", " -1,25e+2 ", ",", -125},
        {"exponent without digits", "1e", ",", 1},
        {"exponent sign without digits", "1e+", ",", 1},
        {"negative exponent sign without digits", "1E-", ",", 1},
        {"leading zeros of the exponent are not counted", "1e0000000000005", ",", 1e5},
        {"tenth, a division by an exact power", "0,1", ",", 0.1},
        {"19 digits, the largest exact integer path", "9999999999999999999", ",",
         9999999999999999999.0},
        {"20 digits, past the integer path", "18446744073709551616", ",", 0x1p64},
        {"30 digits", "123456789012345678901234567890", ",", 1.2345678901234568e29},
        {"a scale beyond the exact powers", "0,000000000000000000000000000001", ",", 1e-30},
        {"many digits cancelled by the exponent", "0,00000000000000000000000000000000000000001e41",
         ",", 1},
        {"rounded twice, off correct rounding", "1e126", ",", 0x1.7a2ecc414a04p+418},
        {"2^200 + 2^147 + 2^136 + 1: up to 64 bits by its last bit, then up to a double",
         "1606938044258990454035035966517907981454573074472217545277441", ",",
         0x1.0000000000001p+200},
        {"five characters rounded twice, one exact operation", "83e25", ",", 0x1.5747ab143e354p+89},
        {"largest double", "1,7976931348623157e308", ",", DBL_MAX},
        {"below the halfway point above the largest double", "1,7976931348623158e308", ",",
         DBL_MAX},
        {"smallest normal", "2,2250738585072014e-308", ",", DBL_MIN},
        {"smallest denormal", "4,9406564584124654e-324", ",", DenormMin},
        {"rounds up to the smallest denormal", "3e-324", ",", DenormMin},
        {"below half the smallest denormal", "2e-324", ",", 0},
        {"below the double range", "1e-400", ",", 0},
        {"negative, below the double range", "-1e-400", ",", -0.0},
        {"below the extended range", "1e-4999", ",", 0},
        {"zero with a huge exponent", "0e4999", ",", 0},
        {"multi-byte separator", "1" + ArabicSeparator + "5", ArabicSeparator, 1.5},
        {"four-byte separator", "1\U0001F6005", "\U0001F600", 1.5},
        {"dot separator", "1.5", ".", 1.5},
    };
    for (const ParseValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ParseOutcome outcome = Parse(c.text, c.separator);
        EXPECT_TRUE(outcome.valid) << outcome.message;
        // A refused text has already failed above; comparing its placeholder 0 would add a
        // misleading second failure.
        if (outcome.valid) {
            EXPECT_TRUE(SameDouble(outcome.value, c.expected));
        }
    }
}

// The texts are std::string and not const char*, since one of them contains a NUL that a C string
// would cut off.
struct ParseErrorCase {
    const char* name;
    std::string text;
    std::string separator;
    std::string message;
};

TEST(ParseCount, RejectsTexts) {
    const std::string overflow = "Floating point overflow";
    // Two messages are told apart by where the value fails. 1e309 fits the extended format but not
    // a double and is an overflow. 1e4933 exceeds even the extended format, whose largest value is
    // about 1.19e4932, and is reported as an invalid number. In 1e5000 the last digit is left
    // unread and so counts as a stray character.
    const std::vector<ParseErrorCase> cases = {
        {"empty", "", ",", ConvertMessage("")},
        {"spaces only", "   ", ",", ConvertMessage("   ")},
        {"lone minus", "-", ",", ConvertMessage("-")},
        {"lone plus", "+", ",", ConvertMessage("+")},
        {"sign then exponent", "-e1", ",", ConvertMessage("-e1")},
        {"exponent without mantissa", "e5", ",", ConvertMessage("e5")},
        {"space inside", "1 5", ",", ConvertMessage("1 5")},
        {"hexadecimal", "0x1", ",", ConvertMessage("0x1")},
        {"trailing tab", "1\t", ",", ConvertMessage("1\t")},
        {"leading tab", "\t1", ",", ConvertMessage("\t1")},
        {"other separator, spaces kept in the message", " 1.5 ", ",", ConvertMessage(" 1.5 ")},
        {"two separators", "1,,5", ",", ConvertMessage("1,,5")},
        {"two signs", "+-1", ",", ConvertMessage("+-1")},
        {"space after the sign", "- 1", ",", ConvertMessage("- 1")},
        {"two exponents", "1e5e", ",", ConvertMessage("1e5e")},
        {"decimal exponent", "1e2,5", ",", ConvertMessage("1e2,5")},
        {"infinity word", "inf", ",", ConvertMessage("inf")},
        {"embedded NUL, quoted up to it by what()", "1\0"s, ",", ConvertMessage("1\0"s).c_str()},
        {"format directives stay text", "%s%n%d", ",", ConvertMessage("%s%n%d")},
        {"multi-byte character that is not the separator", ArabicSeparator + "5", ",",
         ConvertMessage(ArabicSeparator + "5")},
        {"first byte of a multi-byte separator only", "1\xD9", ArabicSeparator,
         ConvertMessage("1\xD9")},
        {"non-ASCII digit", "\u0661", ",", ConvertMessage("\u0661")},
        {"exponent digit left unread at 500", "1e5000", ",", ConvertMessage("1e5000")},
        {"negative exponent digit left unread at 500", "1e-5000", ",", ConvertMessage("1e-5000")},
        {"beyond the extended range", "1e4933", ",", ConvertMessage("1e4933")},
        {"largest exponent read, beyond the extended range", "-1e4999", ",",
         ConvertMessage("-1e4999")},
        {"beyond the double range", "1e309", ",", overflow},
        {"negative, beyond the double range", "-1e309", ",", overflow},
        {"above the halfway point above the largest double", "1,797693134862315808e308", ",",
         overflow},
        {"just below the halfway point, rounded onto it in extended", "1,797693134862315807937e308",
         ",", overflow},
        {"near the top of the extended range", "1e4932", ",", overflow},
    };
    for (const ParseErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ParseOutcome outcome = Parse(c.text, c.separator);
        EXPECT_FALSE(outcome.valid) << "read as " << outcome.value;
        EXPECT_EQ(outcome.message, c.message);
    }
}

struct SeparatorCase {
    const char* name;
    std::string separator;
};

// Both functions fall back to "." for a separator that cannot serve.
TEST(NumberText, ReplacesUnusableSeparatorsByDot) {
    // The byte rows are malformed UTF-8: C0 AE is a two-byte form of "." itself, ED A0 80 would be
    // U+D800 and F4 90 80 80 would be U+110000. The later rows are valid characters that already
    // have a meaning inside a number, so as a separator they would make texts ambiguous.
    const std::vector<SeparatorCase> cases = {
        {"empty", ""},
        {"two characters", ",,"},
        {"truncated multi-byte", "\xD9"},
        {"stray continuation byte", "\xAB"},
        {"overlong encoding", "\xC0\xAE"},
        {"surrogate", "\xED\xA0\x80"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80"},
        {"digit", "5"},
        {"plus", "+"},
        {"minus", "-"},
        {"small e", "e"},
        {"capital E", "E"},
        {"space", " "},
    };
    for (const SeparatorCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The text is written with a dot, so it is read as 1.5 only if the dot has really taken
        // the place of the given separator.
        const ParseOutcome outcome = Parse("1.5", c.separator);
        EXPECT_TRUE(outcome.valid && SameDouble(outcome.value, 1.5)) << outcome.message;
        EXPECT_EQ(FormatFixed(1.5, 4, 2, c.separator), "1.50");
    }
}

// What a character of the exhaustive alphabet is to the reference grammar.
enum Kind { Space, Sign, Digit, Separator, Exponent, Other, KindCount };

struct Symbol {
    std::string text;
    Kind kind;
};

// The reference grammar of a count as an automaton over kinds of characters:
// spaces, sign, digits, separator and digits, "e" or "E", sign, digits, spaces.
enum State { Lead, Signed, Integer, Fraction, Exp, ExpSigned, ExpDigits, Trailing, Rejected };

// Exp and ExpSigned accept because "1e" and "1e+" are read as 1. Fraction accepts without a digit,
// since a lone separator is read as 0. Lead and Signed have seen neither a digit nor a separator.
bool Accepts(State state) { return state != Lead && state != Signed && state != Rejected; }

// One step of the automaton. For "1e+" the path is Lead, Integer, Exp, ExpSigned, which accepts;
// for "- 1" it is Lead, Signed, Rejected. Rejected leads only to itself, so a bad character cannot
// be made good by a later one.
State Next(State state, Kind kind) {
    static constexpr State R = Rejected;
    static constexpr State table[][KindCount] = {
        // By column: Space, Sign, Digit, Separator, Exponent, Other.
        {Lead, Signed, Integer, Fraction, R, R},    // Lead
        {R, R, Integer, Fraction, R, R},            // Signed
        {Trailing, R, Integer, Fraction, Exp, R},   // Integer
        {Trailing, R, Fraction, R, Exp, R},         // Fraction
        {Trailing, ExpSigned, ExpDigits, R, R, R},  // Exp
        {Trailing, R, ExpDigits, R, R, R},          // ExpSigned
        {Trailing, R, ExpDigits, R, R, R},          // ExpDigits
        {Trailing, R, R, R, R, R},                  // Trailing
        {R, R, R, R, R, R},                         // Rejected
    };
    return table[state][kind];
}

// The correctly rounded value of an accepted text, through from_chars on an ASCII rewrite:
// spaces and sign removed, "0" in front, "." for the separator, "0" after a bare exponent.
double ReferenceValue(std::string_view text, std::string_view separator) {
    std::string ascii = "0";
    bool negative = false;
    for (std::size_t i = 0; i < text.size();) {
        // Tested before the single-byte step, so that the bytes of a multi-byte separator are
        // consumed together and do not reach the ASCII text.
        if (text.substr(i, separator.size()) == separator) {
            ascii += '.';
            i += separator.size();
            continue;
        }
        const char c = text[i++];
        // While ascii is still the initial "0", a sign belongs to the number. Later it belongs to
        // the exponent and is copied.
        if (c == '-' && ascii.size() == 1) negative = true;
        if (c != ' ' && !((c == '+' || c == '-') && ascii.size() == 1)) ascii += c;
    }
    const char last = ascii.back();
    if (last == 'e' || last == 'E' || last == '+' || last == '-') ascii += '0';
    double value = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    EXPECT_TRUE(error == std::errc() && end == ascii.data() + ascii.size()) << ascii;
    // The sign is applied at the end, which gives -0 for "-0" and for "-,", as the parser does.
    return negative ? -value : value;
}

// Every text of up to four characters from an alphabet of what matters, against the
// automaton and from_chars.
void CheckAllShortTexts(const std::string& separator, const std::vector<Symbol>& alphabet) {
    // With the alphabet of 20 symbols used below, the lengths 0 to 4 give 1 + 20 + 400 + 8000 +
    // 160000 = 168421 texts.
    const std::size_t n = alphabet.size();
    std::size_t count = 0;
    std::size_t accepted = 0;
    for (std::size_t length = 0; length <= 4; ++length) {
        // The index works like an odometer with one wheel per character. For length 0 it has no
        // wheels, and the loop runs once for the empty text.
        std::vector<std::size_t> index(length, 0);
        while (true) {
            std::string text;
            State state = Lead;
            for (const std::size_t i : index) {
                text += alphabet[i].text;
                // The state advances along with the text, so the expected verdict comes from the
                // symbols and not from scanning the finished string.
                state = Next(state, alphabet[i].kind);
            }
            const ParseOutcome outcome = Parse(text, separator);
            const bool expectValid = Accepts(state);
            ++count;
            // Three checks in one: the verdicts must match, an accepted text must give the same
            // bits as the reference, and a refused one must be quoted in the conversion message.
            // An overflow cannot occur here, as the largest value in four characters is 9e99.
            if (expectValid != outcome.valid) {
                ADD_FAILURE() << "'" << text << "': " << (outcome.valid ? "accepted" : "rejected");
            } else if (outcome.valid) {
                ++accepted;
                EXPECT_TRUE(SameDouble(outcome.value, ReferenceValue(text, separator)))
                    << "'" << text << "'";
            } else if (outcome.message != ConvertMessage(text)) {
                ADD_FAILURE() << "'" << text << "': " << outcome.message;
            }
            // Turns the first wheel and carries to the next as long as a wheel passes the last
            // symbol. When the carry runs off the end, all texts of this length have been seen.
            std::size_t position = 0;
            while (position < length && ++index[position] == n) index[position++] = 0;
            if (position == length) break;
        }
    }
    // Sums n^0 to n^4 independently of the loop above, to prove that no text was skipped or
    // repeated.
    std::size_t expected = 0;
    for (std::size_t length = 0, texts = 1; length <= 4; ++length, texts *= n) expected += texts;
    EXPECT_EQ(count, expected);
    // Guards against an empty success: with few accepted texts the comparison of values would
    // hardly have run.
    EXPECT_GT(accepted, 1000u);
}

// Digits, signs, exponent letters, space, tab, a letter, the separator, the other one and
// a multi-byte character.
std::vector<Symbol> ShortTextAlphabet(const std::string& separator, const std::string& other,
                                      const std::string& multiByte) {
    std::vector<Symbol> alphabet;
    // The inner braces make a one-character string from the digit.
    for (char digit = '0'; digit <= '9'; ++digit) alphabet.push_back({{digit}, Digit});
    alphabet.insert(alphabet.end(), {{"+", Sign},
                                     {"-", Sign},
                                     {"e", Exponent},
                                     {"E", Exponent},
                                     {" ", Space},
                                     {"\t", Other},
                                     {"x", Other},
                                     {separator, Separator},
                                     {other, Other},
                                     {multiByte, Other}});
    return alphabet;
}

TEST(ParseCount, AgreesWithReferenceOnAllShortTextsComma) {
    CheckAllShortTexts(",", ShortTextAlphabet(",", ".", ArabicSeparator));
}

// The Arabic-Indic digit zero shares its first byte with the separator.
TEST(ParseCount, AgreesWithReferenceOnAllShortTextsMultiByte) {
    // The digit zero is the bytes D9 A0 and the separator D9 AB, so a parser that looked at the
    // first byte alone would confuse them.
    CheckAllShortTexts(ArabicSeparator, ShortTextAlphabet(ArabicSeparator, ",", "\u0660"));
}

// Here precision is the number of significant digits and digits the number of decimals; the
// tighter of the two decides where the value is rounded.
struct FormatCase {
    const char* name;
    double value;
    int precision;
    int digits;
    std::string separator;
    std::string expected;
};

TEST(FormatFixed, FormatsValues) {
    // With precision 4 and two decimals, 109.18182 is cut to four significant digits, 109.2, and
    // the second decimal is filled with a zero: "109,20". 12345 has five integer digits, more than
    // the precision, and takes the exponent form, "1,235E04", with the exponent padded to the
    // number of decimals. A result that rounds to zero loses its sign.
    const std::vector<FormatCase> cases = {
        {"P7: decimals dropped", 180.18, 7, 0, ",", "180"},
        {"P7: half rounds up to one", 0.505, 7, 0, ",", "1"},
        {"P7: below half rounds to zero", 0.404, 7, 0, ",", "0"},
        {"P7: negative", -5.3, 7, 0, ",", "-5"},
        {"P7: negative rounding to zero has no sign", -0.3, 7, 0, ",", "0"},
        {"P7: too many digits, exponent form", 12010000000, 7, 0, ",", "1,201E10"},
        {"P7: rounding up across a power of ten", 9999999.6, 7, 0, ",", "1E7"},
        {"P7: largest fixed", 9999999.4, 7, 0, ",", "9999999"},
        {"P7: half away from zero", 2.5, 7, 0, ",", "3"},
        {"P7: negative half away from zero", -2.5, 7, 0, ",", "-3"},
        {"P4: two decimals", 39.99334, 4, 2, ",", "39,99"},
        {"P4: rounding up the second decimal", 6.72661, 4, 2, ",", "6,73"},
        {"P4: zero decimals written", 100, 4, 2, ",", "100,00"},
        {"P4: precision cuts the decimals", 109.18182, 4, 2, ",", "109,20"},
        {"P4: precision at the integer part", 1234.5, 4, 2, ",", "1235,00"},
        {"P4: exponent padded to two", 12345, 4, 2, ",", "1,235E04"},
        {"P4: decimal tie", 0.125, 4, 2, ",", "0,13"},
        {"P4: leading decimal zero", 0.05, 4, 2, ",", "0,05"},
        {"P4: below the last decimal", 0.004, 4, 2, ",", "0,00"},
        {"P4: negative below the last decimal", -0.004, 4, 2, ",", "0,00"},
        {"P4: negative", -9.18182, 4, 2, ",", "-9,18"},
        {"P4: zero", 0, 4, 2, ",", "0,00"},
        {"P4: minus zero", -0.0, 4, 2, ",", "0,00"},
        {"P4: rounding up to a new integer digit", 99.996, 4, 2, ",", "100,00"},
        {"P4: half of the last decimal rounds up", 0.005, 4, 2, ",", "0,01"},
        {"18 digits round up into a tie, which rounds away", 0.0195, 4, 3, ",", "0,020"},
        {"exact 19th-digit tie goes to even, down", 1 + 0x1p-18, 18, 17, ",",
         "1,00000381469726562"},
        {"exact 19th-digit tie goes to even, up", 1 + 0x3p-18, 18, 17, ",", "1,00001144409179688"},
        {"18 significant digits of a tenth", 0.1, 18, 18, ",", "0,100000000000000006"},
        {"precision above 18 taken as 18", 0.1, 25, 18, ",", "0,100000000000000006"},
        {"digits above 18 taken as 18", 0.1, 18, 30, ",", "0,100000000000000006"},
        {"precision below 1 taken as 1", 123, 0, 0, ",", "1E2"},
        {"negative digits taken as 0", 1.5, 7, -3, ",", "2"},
        {"integer digits past the significant ones", 123456789012345678.0, 18, 0, ",",
         "123456789012345680"},
        {"exponent padded to four", 12345, 4, 4, ",", "1,235E0004"},
        {"exponent not padded beyond four", 12345, 4, 5, ",", "1,235E4"},
        {"exponent form with a single digit", 1e21, 18, 0, ",", "1E21"},
        {"largest double", DBL_MAX, 7, 0, ",", "1,797693E308"},
        {"largest double rounded up past the double range", DBL_MAX, 1, 0, ",", "2E308"},
        {"negative huge", -1e300, 4, 2, ",", "-1E300"},
        {"denormal shows as zero", DenormMin, 18, 18, ",", "0,000000000000000000"},
        {"negative denormal shows as zero", -DenormMin, 4, 2, ",", "0,00"},
        {"smallest value shown with 18 decimals", 1e-18, 18, 18, ",", "0,000000000000000001"},
        {"many leading decimal zeros", 0.000123456, 4, 9, ",", "0,000123500"},
        {"the longest text", -123456789012345678.0, 18, 18, "\U0001F600",
         "-123456789012345680\U0001F600000000000000000000"},
        {"multi-byte separator", 1.5, 4, 2, ArabicSeparator, "1" + ArabicSeparator + "50"},
        {"multi-byte separator in exponent form", 12345, 4, 2, ArabicSeparator,
         "1" + ArabicSeparator + "235E04"},
        {"infinity", std::numeric_limits<double>::infinity(), 4, 2, ",", "INF"},
        {"negative infinity", -std::numeric_limits<double>::infinity(), 4, 2, ",", "-INF"},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), 4, 2, ",", "NAN"},
        {"negative not a number", -std::numeric_limits<double>::quiet_NaN(), 4, 2, ",", "NAN"},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatFixed(c.value, c.precision, c.digits, c.separator), c.expected);
    }
}

// The reference: 18 digits from printf, rounded half away by adding 5 one place below the
// last kept digit and cutting, then each place of the result read by its power of ten.
std::string ReferenceFormat(double value, int precision, int digits, const std::string& sep) {
    char printed[40];
    std::snprintf(printed, sizeof printed, "%.17e", std::fabs(value));
    std::string significant = "0";  // room for a carry
    significant += printed[0];
    significant.append(printed + 2, 17);
    // In the %e text the exponent begins at index 20, after one digit, the point, 17 digits and
    // the "e". Adding 2 accounts for the digit before the point and the carry zero: 1.5 is "015"
    // with exponent 2, that is 0.015 * 10^2.
    int exponent = std::atoi(printed + 20) + 2;  // of 0.<significant>

    // The integer part has exponent - 1 digits, so the second argument counts the digits down to
    // the last decimal. The result is at most 19, the length of significant, so the resize below
    // does not lengthen it.
    const int kept = std::min(precision, exponent - 1 + digits) + 1;  // with the carry digit
    // With kept at 0 or less, the first digit lies at least two places below the last decimal, so
    // the value is under a tenth of it and rounds to zero: 0.0004 with two decimals.
    if (value == 0 || kept <= 0) {
        significant = "0";
    } else {
        if (kept < static_cast<int>(significant.size())) {
            int carry = 5;
            // For 0.005 with two decimals kept is 1: the 5 at index 1 becomes 10 and carries into
            // the leading zero, which gives 0.01. For 0.004 the sum is 9, nothing carries and zero
            // remains.
            for (int i = kept; i >= 0 && carry > 0; --i) {
                const int sum = (significant[i] - '0') + carry;
                significant[i] = static_cast<char>('0' + sum % 10);
                carry = sum / 10;
            }
        }
        significant.resize(kept);
    }
    // Removing a leading zero moves the point of 0.<significant>, so the exponent drops with it.
    // Afterwards exponent is the number of integer digits, as the test for the exponent form
    // needs.
    while (significant.size() > 1 && significant[0] == '0') {
        significant.erase(0, 1);
        --exponent;
    }
    while (!significant.empty() && significant.back() == '0') significant.pop_back();
    // Zero is represented by an empty string with exponent 0, which the code below prints as "0"
    // and any decimals.
    if (significant.empty()) exponent = 0;

    // Decided after rounding, so -0.3 without decimals gives "0" and not "-0".
    const std::string sign = std::signbit(value) && !significant.empty() ? "-" : "";
    // Comes after the rounding because a carry can add a digit: 9999999.6 with precision 7 becomes
    // 10000000, which has eight integer digits, and is written "1E7".
    if (!significant.empty() && exponent > precision) {
        char exponentText[16];
        // A width of 0 means no padding, which is the rule once digits exceeds 4: 12345 ends in
        // E0004 with four digits and in E4 with five.
        std::snprintf(exponentText, sizeof exponentText, "%0*d", digits <= 4 ? digits : 0,
                      exponent - 1);
        const std::string rest = significant.substr(1);
        return sign + significant[0] + (rest.empty() ? "" : sep + rest) + "E" + exponentText;
    }
    // The digit of 10^place: significant[i] stands for 10^(exponent - 1 - i).
    const auto digitAt = [&](int place) {
        // Places outside the kept digits read as zero. This fills up 123456789012345680 on the
        // right and the decimals of 0.05 on the left.
        const int i = exponent - 1 - place;
        return i >= 0 && i < static_cast<int>(significant.size()) ? significant[i] : '0';
    };
    std::string text = sign;
    // Starts at place 0 at the lowest, so a value below one still gets its "0" before the
    // separator.
    for (int place = std::max(exponent - 1, 0); place >= 0; --place) text += digitAt(place);
    if (digits > 0) text += sep;
    for (int place = -1; place >= -digits; --place) text += digitAt(place);
    return text;
}

struct Setting {
    int precision;
    int digits;
};

// The first two entries are the P7 and P4 settings of the table above, and
// FormattedValuesReadBackWithinPrecision picks them by index, so they must stay in front.
const std::vector<Setting> Settings = {{7, 0},  {4, 2}, {1, 0},  {18, 18}, {3, 5},
                                       {10, 3}, {2, 4}, {18, 0}, {1, 18},  {5, 1}};

TEST(FormatFixed, AgreesWithReferenceOnChosenValues) {
    // Many of these lie on or beside a rounding border, such as 0.0195, whose 18 digits end in a
    // tie, or 99.996, which gains an integer digit. The last ones are near the ends of the double
    // range or near the eighteenth decimal.
    const std::vector<double> magnitudes = {
        0.125,         0.005,       0.015,     0.5,
        1.5,           2.5,         0.0195,    0.1245,
        9.5,           99.5,        999.95,    9999999.6,
        99.996,        9999999.5,   99999.995, 1e15 + 1,
        0.1,           1.0 / 3,     2.0 / 3,   1 + 0x1p-18,
        1 + 0x3p-18,   12010000000, 123456789, 1e17,
        1e18,          1e19,        1e22,      9.999999999999999e22,
        DBL_MAX,       1e300,       DBL_MIN,   DenormMin,
        1e-310,        5e-19,       4.9e-19,   5e-7,
        0.00049999999, 1e-5,        0.5e-5};
    for (const double magnitude : magnitudes) {
        for (const double value : {magnitude, -magnitude}) {
            for (const Setting s : Settings) {
                EXPECT_EQ(FormatFixed(value, s.precision, s.digits, ","),
                          ReferenceFormat(value, s.precision, s.digits, ","))
                    << "value " << value << " precision " << s.precision << " digits " << s.digits;
            }
        }
    }
}

// Random bit patterns cover every magnitude; full significands from 2^-40 to 2^62 the
// magnitudes of the window's results, whose digits come from integer arithmetic; short
// decimals land on rounding boundaries.
double RandomValue(std::mt19937_64& random) {
    const auto kind = random() % 3;
    if (kind == 0) {
        double value = std::bit_cast<double>(random());
        // Exponent bits that are all ones mean infinity or NaN; such patterns become 0.
        return std::isfinite(value) ? value : 0;
    }
    if (kind == 1) {
        // The biased exponent runs from 983 to 1085, which is 2^-40 to 2^62 once the bias of 1023
        // is taken off.
        const std::uint64_t exponent = 1023 - 40 + random() % 103;
        // The mask keeps the sign and the 52 fraction bits of the random number and clears the
        // exponent field for the chosen one.
        return std::bit_cast<double>((random() & 0x800FFFFFFFFFFFFF) | (exponent << 52));
    }
    // Powers from 10^-15 to 10^14, multiplied below by a whole number from -1000000 to 1000000.
    const double scale = std::pow(10.0, static_cast<int>(random() % 30) - 15);
    return static_cast<double>(static_cast<std::int64_t>(random() % 2000001) - 1000000) * scale;
}

TEST(FormatFixed, AgreesWithReferenceOnRandomValues) {
    std::mt19937_64 random(20240611);
    for (int i = 0; i < 100000; ++i) {
        const double value = RandomValue(random);
        // Precision runs from 1 to 18 and digits from 0 to 18, the range in which FormatFixed does
        // not adjust its arguments; the reference would not follow an adjustment.
        const int precision = static_cast<int>(random() % 18) + 1;
        const int digits = static_cast<int>(random() % 19);
        ASSERT_EQ(FormatFixed(value, precision, digits, "."),
                  ReferenceFormat(value, precision, digits, "."))
            << "value " << value << " precision " << precision << " digits " << digits;
    }
}

TEST(NumberText, FormattedValuesReadBackWithinPrecision) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 100000; ++i) {
        const double value = RandomValue(random);
        // Even rounds alternate between the first two settings, index 0 for i = 0 and 1 for i = 2,
        // so half the rounds go to them. Odd rounds draw a random setting.
        const Setting s = i % 2 == 0 ? Settings[static_cast<std::size_t>(i / 2) % 2]
                                     : Setting{static_cast<int>(random() % 18) + 1,
                                               static_cast<int>(random() % 19)};
        const std::string text = FormatFixed(value, s.precision, s.digits, ArabicSeparator);
        const long double bound = ReadBackBound(value, s.precision, s.digits);
        const ParseOutcome outcome = Parse(text, ArabicSeparator);
        // Rounding can lift a value near DBL_MAX out of range: with one digit it is written
        // "2E308", which reads back as an overflow. That is excused only within the bound of
        // DBL_MAX, and a different error there still fails.
        const bool roundedPastRange = std::fabs(value) >= DBL_MAX - bound;
        if (roundedPastRange && outcome.message == "Floating point overflow") continue;
        ASSERT_TRUE(outcome.valid) << text << ": " << outcome.message;
        // The subtraction is done in long double, so that rounding the difference to a double does
        // not blur the comparison with the bound.
        ASSERT_LE(std::fabs(static_cast<long double>(outcome.value) - value), bound)
            << "value " << value << " text " << text;
    }
}

}  // namespace
