#pragma once

// The x87 unit as a judge of the extended arithmetic, on x86-64 only: its control word and
// status flags set and read explicitly, and each operation run between a clearing and a
// reading of the flags, so that the compiler can move no other arithmetic in between.
// Shared by the differential tests, the state-independence test and the fuzz target.

#include <cstdint>
#include <cstring>

#include "calc/extended.h"

namespace x87 {

// Precision control 64 or 53 bits, rounding to nearest, every exception masked.
inline constexpr std::uint16_t ExtendedPrecision = 0x037F;
inline constexpr std::uint16_t DoublePrecision = 0x027F;
// Invalid, denormal operand, division by zero, overflow, underflow, inexact.
inline constexpr std::uint16_t AllFlags = 0x3F;
// The flags that the extended type reports: all but the denormal operand.
inline constexpr std::uint16_t ReportedFlags = 0x3D;

inline std::uint16_t ControlWord() {
    std::uint16_t word = 0;
    asm volatile("fnstcw %0" : "=m"(word));
    return word;
}

inline void SetControlWord(std::uint16_t word) { asm volatile("fldcw %0" : : "m"(word)); }

// The flags are placed as in the status word.
inline calc::TFloatFlags ReportedOf(std::uint16_t status) {
    return static_cast<calc::TFloatFlags>(status & ReportedFlags);
}

inline std::uint16_t StatusFlags() {
    std::uint16_t status = 0;
    asm volatile("fnstsw %0" : "=m"(status));
    return status & AllFlags;
}

// Every flag of the x87 and of the SSE unit, which compiled double arithmetic uses, raised;
// their exceptions stay masked, so nothing traps.
inline void RaiseAllFlags() {
    struct {
        std::uint32_t control, status, rest[5];
    } environment{};
    asm volatile("fnstenv %0" : "=m"(environment));
    environment.status |= AllFlags;
    asm volatile("fldenv %0" : : "m"(environment));
    std::uint32_t csr = 0;
    asm volatile("stmxcsr %0" : "=m"(csr));
    csr |= AllFlags;
    asm volatile("ldmxcsr %0" : : "m"(csr));
}

// Sets a control word for a scope, restoring the previous one after it.
class TControlWordScope {
public:
    explicit TControlWordScope(std::uint16_t word) : saved_(ControlWord()) { SetControlWord(word); }
    ~TControlWordScope() { SetControlWord(saved_); }
    TControlWordScope(const TControlWordScope&) = delete;
    TControlWordScope& operator=(const TControlWordScope&) = delete;

private:
    std::uint16_t saved_;
};

inline long double ToHardware(calc::TExtended value) {
    unsigned char bytes[sizeof(long double)] = {};
    const std::uint64_t significand = value.Significand();
    const auto signAndExponent =
        static_cast<std::uint16_t>((value.Negative() ? 0x8000 : 0) | value.Exponent());
    std::memcpy(bytes, &significand, sizeof significand);
    std::memcpy(bytes + 8, &signAndExponent, sizeof signAndExponent);
    long double hardware = 0;
    std::memcpy(&hardware, bytes, sizeof hardware);
    return hardware;
}

inline calc::TExtended FromHardware(long double hardware) {
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &hardware, sizeof hardware);
    std::uint64_t significand = 0;
    std::uint16_t signAndExponent = 0;
    std::memcpy(&significand, bytes, sizeof significand);
    std::memcpy(&signAndExponent, bytes + 8, sizeof signAndExponent);
    return calc::TExtended::FromBits((signAndExponent & 0x8000) != 0, signAndExponent & 0x7FFF,
                                     significand);
}

// The value passes through an empty instruction, so that what computes it cannot move
// across the clearing and the reading of the flags around it.
inline long double Settled(long double value) {
    asm volatile("" : "+t"(value) : : "memory");
    return value;
}

inline double Settled(double value) {
    asm volatile("" : "+x"(value) : : "memory");
    return value;
}

inline void ClearFlags() { asm volatile("fnclex" : : : "memory"); }

// The hardware's result of an operation and the flags it reported (the denormal-operand
// flag left out), as the extended type gives them.
template <typename Operation>
calc::TExtendedResult Run(Operation operation, long double a, long double b) {
    a = Settled(a);
    b = Settled(b);
    ClearFlags();
    const long double result = Settled(operation(Settled(a), Settled(b)));
    return {FromHardware(result), ReportedOf(StatusFlags())};
}

inline calc::TExtendedResult Add(calc::TExtended a, calc::TExtended b) {
    return Run([](long double x, long double y) { return x + y; }, ToHardware(a), ToHardware(b));
}

inline calc::TExtendedResult Multiply(calc::TExtended a, calc::TExtended b) {
    return Run([](long double x, long double y) { return x * y; }, ToHardware(a), ToHardware(b));
}

inline calc::TExtendedResult Divide(calc::TExtended a, calc::TExtended b) {
    return Run([](long double x, long double y) { return x / y; }, ToHardware(a), ToHardware(b));
}

inline calc::TDoubleResult ToDouble(calc::TExtended value) {
    const long double hardware = Settled(ToHardware(value));
    ClearFlags();
    const double result = Settled(static_cast<double>(Settled(hardware)));
    return {result, ReportedOf(StatusFlags())};
}

inline calc::TExtendedResult FromDouble(double value) {
    value = Settled(value);
    ClearFlags();
    const long double result = Settled(static_cast<long double>(Settled(value)));
    return {FromHardware(result), ReportedOf(StatusFlags())};
}

// FUCOMI, the quiet comparison, with its flags.
inline calc::TComparison Compare(calc::TExtended a, calc::TExtended b) {
    const long double x = ToHardware(a);
    const long double y = ToHardware(b);
    std::uint8_t parity = 0, carry = 0, zero = 0;
    std::uint16_t status = 0;
    asm volatile(
        "fnclex\n\t"
        "fucomip %%st(1), %%st\n\t"
        "setp %0\n\t"
        "setc %1\n\t"
        "setz %2\n\t"
        "fstp %%st(0)\n\t"
        "fnstsw %3"
        : "=q"(parity), "=q"(carry), "=q"(zero), "=m"(status)
        : "t"(x), "u"(y)
        : "st", "st(1)", "cc", "memory");
    const calc::TFloatFlags flags = ReportedOf(status);
    if (parity != 0) return {std::partial_ordering::unordered, flags};
    if (carry != 0) return {std::partial_ordering::less, flags};
    if (zero != 0) return {std::partial_ordering::equivalent, flags};
    return {std::partial_ordering::greater, flags};
}

}  // namespace x87
