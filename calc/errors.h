#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace calc {

/// The failures of the calculation. Each carries the exact text the user is shown
/// (the application frame adds the final full stop).
class ECalcError : public std::exception {
public:
    explicit ECalcError(std::string message) : message_(std::move(message)) {}
    /// The whole message; what() ends at a NUL that a quoted text may hold.
    const std::string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

/// A count text that is not a number: "'<text>' is not a valid floating point value".
class EConvertError : public ECalcError {
public:
    explicit EConvertError(std::string_view text);
};

/// "Invalid floating point operation": 0/0 and the like.
class EInvalidOp : public ECalcError {
public:
    EInvalidOp() : ECalcError("Invalid floating point operation") {}
};

/// "Floating point division by zero": a non-zero value divided by zero.
class EZeroDivide : public ECalcError {
public:
    EZeroDivide() : ECalcError("Floating point division by zero") {}
};

/// A message as an error box shows it: with a final full stop, unless it is empty or
/// already ends in a character that sorts at or below ".".
std::string WithFinalFullStop(std::string_view message);

/// "Floating point overflow": a result beyond the double range.
class EOverflow : public ECalcError {
public:
    EOverflow() : ECalcError("Floating point overflow") {}
};

}  // namespace calc
