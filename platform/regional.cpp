#include "platform/regional.h"

#include <algorithm>

#include "platform/native.h"

namespace platform {

namespace {

std::string& Separator() {
    static std::string separator = ".";
    return separator;
}

// Code points of a UTF-8 text: every byte but the continuation bytes starts one.
std::size_t CharacterCount(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char byte) {
        return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    }));
}

}  // namespace

const std::string& DecimalSeparator() { return Separator(); }

void ReadRegionalSettings() {
    std::string separator = SystemDecimalSeparator();
    Separator() = CharacterCount(separator) == 1 ? std::move(separator) : ".";
}

}  // namespace platform
