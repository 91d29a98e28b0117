#pragma once

// What the files of the Win32 layer share; nothing outside platform/win32/ includes this.

// windows.h comes first: the other Windows headers rely on its types.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <string>
#include <string_view>

#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/win32/native.h"

namespace platform {

/// Text for an API that stops at the first NUL: each NUL shows as U+2400.
std::wstring WideForDisplay(std::string_view text);
/// The text's box in `font` when word-wrapped at `width`, or its one line's size for 0.
SIZE TextSize(HFONT font, const std::wstring& text, int width);
/// Throws the thread's last Windows error, naming the call that failed.
[[noreturn]] void ThrowLastError(const char* what);
/// Characters (code points) of a UTF-16 text; a lone surrogate counts as one.
int CharacterCount(std::wstring_view text);

/// Runs `body`, and gives `fallback` if it throws: no exception leaves a window procedure.
template <class Body>
LRESULT Guarded(LRESULT fallback, Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return fallback;
    }
}

/// A Windows structure zeroed, with its size member set.
template <class Struct, auto SizeMember = &Struct::cbSize>
Struct Sized() {
    Struct value{};
    value.*SizeMember = sizeof(Struct);
    return value;
}

int Scaled(int logical, UINT dpi);
/// The form's font for `font` at the form's current DPI, made on first use.
HFONT FontFor(TWin32Form& form, const TFont& font);
/// Puts a control at its designed place, scaled and scrolled, in its font.
void PlaceControl(TWin32Form& form, TWin32Control& control);

/// Every control at its place, and the scroll bars for the client area's size.
void PlaceControls(TWin32Form& form);
void UpdateScrollBars(TWin32Form& form);
/// Scrolls the form so that the whole of `control`, a child of it, shows.
void ScrollIntoView(TWin32Form& form, HWND control);
/// A scroll bar's request (SB_LINEUP...), and the turn of the mouse wheel (SB_VERT) or of
/// the sideways wheel or tilt (SB_HORZ).
void Scroll(TWin32Form& form, int bar, WORD request);
void ScrollByWheel(TWin32Form& form, int bar, int delta);

/// Sets, replaces or (for an empty text) removes the tooltip of a control.
void SetTooltip(TWin32Form& form, TWin32Control& control, const std::wstring& text);
/// Passes a mouse message of a control with a tooltip on to the tooltip, which watches no
/// window itself.
void RelayToTooltip(const TWin32Control& control, UINT message, WPARAM wParam, LPARAM lParam);

/// The accessible name or description of a control, for screen readers and UI automation.
/// They wait until AnnotateNow.
void SetAccessibleName(HWND control, std::wstring_view name);
void SetAccessibleDescription(HWND control, std::wstring_view description);
/// Hands the waiting names and descriptions to the annotation service, and every later one
/// at once: before any window answers a client's request for its accessible object, and
/// once the main window has painted.
void AnnotateNow();
/// Makes `region` a live region with `text` as its name and reports the change, which
/// screen readers say.
void AnnounceByLiveRegion(HWND region, std::wstring_view text);
/// Removes what these set from the annotation service, as the control's window goes.
void ClearAccessibleProperties(HWND control);

/// The modifiers held now.
TShiftState HeldModifiers();
/// Keyboard and input handling of the form's controls, installed once per control.
void InstallControlProc(TWin32Control& control);
/// Holds a change of an entry's text that went past its procedure to the layer's rule.
void KeepWithinLimit(TWin32Control& edit);

}  // namespace platform
