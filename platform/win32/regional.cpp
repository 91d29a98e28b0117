/*
 * Reads the current user's decimal separator from Windows and returns it as UTF-8.
 */
#include <array>

#include "platform/native.h"
#include "platform/win32/window.h"

namespace platform {

std::string SystemDecimalSeparator() {
    std::array<wchar_t, 8> buffer{};
    const int written = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, buffer.data(),
                                        static_cast<int>(buffer.size()));
    // The count includes the closing NUL: "," gives 2 and one character is kept. A failed call
    // gives 0, hence an empty text.
    return Utf8(std::wstring_view(buffer.data(), written > 0 ? written - 1 : 0));
}

}  // namespace platform
