#include "calc/errors.h"

namespace calc {

namespace {

// The text is quoted as it came, never used as a format.
std::string ConversionMessage(std::string_view text) {
    constexpr std::string_view kTail = "' is not a valid floating point value";
    std::string message;
    message.reserve(1 + text.size() + kTail.size());
    message.push_back('\'');
    message.append(text).append(kTail);
    return message;
}

}  // namespace

EConvertError::EConvertError(std::string_view text) : ECalcError(ConversionMessage(text)) {}

}  // namespace calc
