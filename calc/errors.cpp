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

std::string WithFinalFullStop(std::string_view message) {
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') {
        text += '.';
    }
    return text;
}

EConvertError::EConvertError(std::string_view text) : ECalcError(ConversionMessage(text)) {}

}  // namespace calc
