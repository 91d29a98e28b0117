// Properties of the number texts on arbitrary bytes:
// - ParseCount throws nothing but EConvertError (quoting the text) and EOverflow, and
//   returns a finite value within one unit in the last place of strtod's correctly rounded
//   one (its two roundings can miss by at most that);
// - a separator that cannot serve behaves as ".";
// - FormatFixed's text of a finite value reads back within what its rounding loses.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "calc/errors.h"
#include "calc/number_text.h"
#include "tests/calc/read_back_bound.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view text) {
    std::fprintf(stderr, "number-text property broken: %s\ntext (%zu bytes): '", what, text.size());
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputs("'\n", stderr);
    std::abort();
}

enum class Outcome { Value, Invalid, Overflow };

struct Reading {
    Outcome outcome;
    double value;
};

Reading Read(std::string_view text, std::string_view separator) {
    try {
        const double value = calc::ParseCount(text, separator);
        if (!std::isfinite(value)) Fail("ParseCount returned a non-finite value", text);
        return {Outcome::Value, value};
    } catch (const calc::EConvertError& error) {
        const std::string expected =
            "'" + std::string(text) + "' is not a valid floating point value";
        if (std::strcmp(error.what(), expected.c_str()) != 0) Fail("wrong message", text);
        return {Outcome::Invalid, 0};
    } catch (const calc::EOverflow&) {
        return {Outcome::Overflow, 0};
    } catch (...) {
        Fail("ParseCount threw something else", text);
    }
}

// An accepted text with the "." separator rewritten for strtod: no spaces, a "0" before
// the digits (for "." alone), and "0" after an exponent without digits.
std::string StrtodText(std::string_view text) {
    std::string rewritten;
    for (const char c : text) {
        if (c == ' ') continue;
        if (rewritten.empty() && c != '-' && c != '+') rewritten += '0';
        rewritten += c;
        if (rewritten.size() == 1 && (c == '-' || c == '+')) rewritten += '0';
    }
    const char last = rewritten.back();
    if (last == 'e' || last == 'E' || last == '+' || last == '-') rewritten += '0';
    return rewritten;
}

void CheckAgainstStrtod(std::string_view text, const Reading& reading) {
    const std::string rewritten = StrtodText(text);
    char* end = nullptr;
    const double correct = std::strtod(rewritten.c_str(), &end);
    if (end != rewritten.c_str() + rewritten.size()) Fail("accepted beyond strtod", text);
    if (reading.outcome == Outcome::Overflow) {
        if (std::fabs(correct) < DBL_MAX) Fail("EOverflow for a value in range", text);
        return;
    }
    if (reading.value == correct) return;
    if (std::nextafter(correct, reading.value) != reading.value) Fail("value off", text);
}

void CheckParse(std::string_view text) {
    const Reading dot = Read(text, ".");
    for (const std::string_view unusable : {"", "e", ".."}) {
        const Reading other = Read(text, unusable);
        if (other.outcome != dot.outcome || std::memcmp(&other.value, &dot.value, sizeof(double))) {
            Fail("an unusable separator does not act as '.'", text);
        }
    }
    if (dot.outcome != Outcome::Invalid) CheckAgainstStrtod(text, dot);
    Read(text, ",");
    Read(text, "\u066B");
}

// Bytes 0-7: the value; 8 and 9: precision and digits, a little beyond their ranges;
// 10: the separator.
void CheckFormat(const std::uint8_t* data, std::size_t size) {
    if (size < 11) return;
    double value = 0;
    std::memcpy(&value, data, sizeof value);
    const int precision = data[8] % 21 - 1;
    const int digits = data[9] % 21 - 1;
    constexpr std::string_view separators[] = {",", ".", "\u066B"};
    const std::string_view separator = separators[data[10] % 3];
    const std::string text = calc::FormatFixed(value, precision, digits, separator);
    if (!std::isfinite(value)) {
        const char* expected = std::isnan(value) ? "NAN" : value < 0 ? "-INF" : "INF";
        if (text != expected) Fail("wrong non-finite text", text);
        return;
    }
    const long double bound =
        ReadBackBound(value, std::clamp(precision, 1, 18), std::clamp(digits, 0, 18));
    const Reading reading = Read(text, separator);
    if (reading.outcome == Outcome::Invalid) Fail("FormatFixed text does not read back", text);
    if (reading.outcome == Outcome::Overflow) {
        if (std::fabs(value) < DBL_MAX - bound) Fail("FormatFixed text overflows", text);
        return;
    }
    if (std::fabs(static_cast<long double>(reading.value) - value) > bound) {
        Fail("FormatFixed text reads back too far", text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckParse(std::string_view(reinterpret_cast<const char*>(data), size));
    CheckFormat(data, size);
    return 0;
}
