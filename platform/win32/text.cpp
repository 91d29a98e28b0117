/*
 * Converts text between UTF-8 and UTF-16 and measures it in pixels and in characters. Each
 * conversion calls Windows twice, first for the size and then to fill a string of that size. The
 * functions share no state, and an empty text converts to an empty text.
 */
#include <algorithm>

#include "platform/win32/window.h"

namespace platform {

std::wstring Wide(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    // With an explicit length no closing NUL is needed or counted, so NULs inside the text
    // survive. With flags of 0, malformed bytes become U+FFFD instead of failing the call.
    std::wstring wide(
        static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0)),
        L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

std::string Utf8(std::wstring_view text) {
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    std::string narrow(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, text.data(), size,
                                                                    nullptr, 0, nullptr, nullptr)),
                       '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(),
                        static_cast<int>(narrow.size()), nullptr, nullptr);
    return narrow;
}

std::wstring WideForDisplay(std::string_view text) {
    std::wstring wide = Wide(text);
    std::ranges::replace(wide, L'\0', L'\u2400');
    return wide;
}

std::wstring WindowText(HWND window) {
    // One more for the NUL that GetWindowTextW writes. The reported length may exceed the real
    // one, so the text is then cut to the count copied.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// On a memory DC: a window's DC gives the same sizes, but getting one is a round trip to
// the window system for each measure.
SIZE TextSize(HFONT font, const std::wstring& text, int width) {
    HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, font);
    RECT box{0, 0, width, 0};
    // DT_CALCRECT draws nothing and only sets the box; DT_NOPREFIX measures an "&" as itself.
    DrawTextW(
        dc, text.c_str(), static_cast<int>(text.size()), &box,
        DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | (width > 0 ? DT_WORDBREAK : DT_SINGLELINE));
    SelectObject(dc, previous);
    DeleteDC(dc);
    return {box.right, box.bottom};
}

int CharacterCount(std::wstring_view text) {
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A pair is stepped over as one: "a" and a surrogate pair are three units but count 2.
        if (IS_HIGH_SURROGATE(text[i]) && i + 1 < text.size() && IS_LOW_SURROGATE(text[i + 1])) {
            ++i;
        }
        ++count;
    }
    return count;
}

}  // namespace platform
