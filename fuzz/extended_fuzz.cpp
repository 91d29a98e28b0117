// The extended arithmetic against the x87 on arbitrary bytes, its precision control at 64
// bits: every operation bit for bit with its flags, and decimal digits against strtold.
//   byte 0 even: bytes 1-10 and 11-20 are two values as the x87 stores them (significand,
//                then sign and exponent, little-endian), any encoding; bytes 1-8 a double too;
//   byte 0 odd:  bytes 1-2 a scale, byte 3 where the digits split, the rest digits.
// Built for x86-64 Linux only.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "calc/extended.h"
#include "tests/calc/x87.h"

namespace {

using calc::TExtended;

// The sign and exponent print as one 16-bit word, sign in the top bit, followed by the
// significand, the same split the input bytes use. Aborting is how a mismatch reaches the fuzzer,
// or stops a replay.
[[noreturn]] void Fail(const char* operation, TExtended a, TExtended b) {
    std::fprintf(stderr, "%s disagrees with the x87 on %04x:%016llx, %04x:%016llx\n", operation,
                 (a.Negative() ? 0x8000U : 0U) | a.Exponent(),
                 static_cast<unsigned long long>(a.Significand()),
                 (b.Negative() ? 0x8000U : 0U) | b.Exponent(),
                 static_cast<unsigned long long>(b.Significand()));
    std::abort();
}

// Compared field by field, so two encodings of one value, or two NaNs with different payloads,
// count as a mismatch.
bool Same(const calc::TExtendedResult& ours, const calc::TExtendedResult& hardware) {
    return ours.Value.Negative() == hardware.Value.Negative() &&
           ours.Value.Exponent() == hardware.Value.Exponent() &&
           ours.Value.Significand() == hardware.Value.Significand() && ours.Flags == hardware.Flags;
}

bool Same(const calc::TDoubleResult& ours, const calc::TDoubleResult& hardware) {
    // Compares bits, because == would take -0 for +0 and would reject a NaN that matches exactly.
    return std::memcmp(&ours.Value, &hardware.Value, sizeof(double)) == 0 &&
           ours.Flags == hardware.Flags;
}

TExtended ValueAt(const std::uint8_t* bytes) {
    // Copied out with memcpy because these offsets are not aligned for a 64-bit or 16-bit read.
    std::uint64_t significand = 0;
    std::uint16_t signAndExponent = 0;
    std::memcpy(&significand, bytes, sizeof significand);
    std::memcpy(&signAndExponent, bytes + 8, sizeof signAndExponent);
    return TExtended::FromBits((signAndExponent & 0x8000) != 0, signAndExponent & 0x7FFF,
                               significand);
}

void CheckArithmetic(const std::uint8_t* data, std::size_t size) {
    // One selector byte and two ten-byte values: 1 + 10 + 10 = 21.
    if (size < 21) return;
    const TExtended a = ValueAt(data + 1);
    const TExtended b = ValueAt(data + 11);
    if (!Same(calc::Add(a, b), x87::Add(a, b))) Fail("Add", a, b);
    if (!Same(calc::Multiply(a, b), x87::Multiply(a, b))) Fail("Multiply", a, b);
    if (!Same(calc::Divide(a, b), x87::Divide(a, b))) Fail("Divide", a, b);
    const calc::TComparison ours = calc::Compare(a, b);
    const calc::TComparison hardware = x87::Compare(a, b);
    if (ours.Order != hardware.Order || ours.Flags != hardware.Flags) Fail("Compare", a, b);
    // Operations on one value pass it twice, since Fail prints two operands.
    if (!Same(calc::ToDouble(a), x87::ToDouble(a))) Fail("ToDouble", a, a);
    double value = 0;
    // Reuses the bytes of a's significand as a double, so a report on this check shows the
    // double's bits as the significand of a.
    std::memcpy(&value, data + 1, sizeof value);
    if (!Same(calc::ExtendedFromDouble(value), x87::FromDouble(value))) {
        Fail("ExtendedFromDouble", a, a);
    }
}

void CheckDecimal(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return;
    // The cast makes the 16 bits signed and % keeps the sign, so scale runs from -5199 to 5199:
    // bytes 00 80 give -32768, which becomes -1568.
    const auto scale = static_cast<std::int16_t>(data[1] | data[2] << 8) % 5200;
    std::string digits;
    for (std::size_t i = 4; i < size; ++i) digits += static_cast<char>('0' + data[i] % 10);
    // The + 1 lets either part be empty and avoids a division by zero when there are no digits.
    // With digits 12345 and a split byte of 8, 8 % 6 = 2 gives "12" and "345".
    const std::size_t split = data[3] % (digits.size() + 1);
    // The text ignores the split: 12345e-2 is expected wherever the digits were divided, so the
    // scale counts from the last digit of both parts together.
    const std::string text = digits + "e" + std::to_string(scale);
    const TExtended hardware = x87::FromHardware(std::strtold(text.c_str(), nullptr));
    const calc::TExtendedResult ours = calc::ExtendedFromDecimal(
        std::string_view(digits).substr(0, split), std::string_view(digits).substr(split), scale);
    // Only the value is compared here, as strtold gives no flags to set against ours.
    if (ours.Value.Negative() != hardware.Negative() ||
        ours.Value.Exponent() != hardware.Exponent() ||
        ours.Value.Significand() != hardware.Significand()) {
        std::fprintf(stderr, "ExtendedFromDecimal disagrees with strtold on %s\n", text.c_str());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // Lives until the return, so both kinds of check run under the same precision.
    const x87::TControlWordScope precision(x87::ExtendedPrecision);
    if (data[0] % 2 == 0) {
        CheckArithmetic(data, size);
    } else {
        CheckDecimal(data, size);
    }
    return 0;
}
