#include "platform/regional.h"

#include <windows.h>

#include <array>

#include "platform/win32/window.h"

namespace platform {

namespace {

std::string& Separator() {
    static std::string separator = ".";
    return separator;
}

}  // namespace

const std::string& DecimalSeparator() { return Separator(); }

void ReadRegionalSettings() {
    std::array<wchar_t, 8> buffer{};
    const int written = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, buffer.data(),
                                        static_cast<int>(buffer.size()));
    const std::wstring_view separator(buffer.data(), written > 0 ? written - 1 : 0);
    Separator() = CharacterCount(separator) == 1 ? Utf8(separator) : ".";
}

}  // namespace platform
