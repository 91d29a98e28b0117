#pragma once

// The Win32 windows behind the layer's neutral classes, for this layer's own code and for
// tests that must look at what Windows shows.

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/controls.h"
#include "platform/forms.h"

struct IAccPropServices;

namespace platform {

enum class TControlKind { Edit, Label, StaticText, Button };

class TNativeControl {
public:
    TNativeControl(TControl& control, TControlKind kind, const TControlProps& props, TFont font);

    TControl& Control;
    const TControlKind Kind;
    /// Where the form definition puts the control, in logical pixels (96 per inch).
    const TBounds Designed;
    const TFont Font;
    const bool AutoSize;
    const int MaxLength;  ///< in characters (code points); 0 for none
    HWND Handle = nullptr;
    /// The class's own window procedure, which the layer's procedure passes messages on to.
    WNDPROC ClassProc = nullptr;

    /// The tooltip as set by SetHint, and whether a description of its own replaces it
    /// for assistive technology.
    std::wstring Hint;
    bool HasDescription = false;
    bool HasTooltip = false;

    /// Typing state of an entry: the first half of a character typed as a surrogate pair,
    /// and whether the focus is coming from a mouse click.
    wchar_t PendingHighSurrogate = 0;
    bool FocusedByMouse = false;
    /// An entry's text after its last change that kept the limit, or as the program set it.
    std::wstring AcceptedText;
};

class TNativeForm {
public:
    HWND Window = nullptr;
    /// The tooltip window of the form's controls, made when the first tooltip is set.
    HWND Tooltips = nullptr;
    bool Shown = false;
    UINT Dpi = USER_DEFAULT_SCREEN_DPI;
    /// The client size as designed at 96 dpi: the outer size less the frame at 96 dpi.
    SIZE DesignedClient{};
    /// How far the surface is scrolled, in device pixels.
    POINT Scroll{};
    /// What the wheel has turned beyond whole pixels, in pixels times WHEEL_DELTA: wheels and
    /// touchpads send turns smaller than a notch.
    int WheelRemainder = 0;
    bool UpdatingScrollBars = false;
    /// The control to give the focus back to when the window is activated again.
    HWND FocusToRestore = nullptr;
    bool RestoringFocus = false;
    /// Fonts made for the current DPI, one per font of the definition.
    std::vector<std::pair<TFont, HFONT>> Fonts;
};

class TNativeApplication {
public:
    TNativeApplication() = default;
    TNativeApplication(const TNativeApplication&) = delete;
    TNativeApplication& operator=(const TNativeApplication&) = delete;
    ~TNativeApplication();

    /// Made on first use; null when COM or oleacc is not available.
    IAccPropServices* AccessibleProperties = nullptr;
    bool AccessibilityTried = false;
    bool ComInitialized = false;
};

inline HWND HandleOf(const TControl& control) { return control.Native().Handle; }
inline HWND HandleOf(const TForm& form) { return form.Native().Window; }
/// The layer's control behind a child window of a form, or null for any other window.
TNativeControl* NativeOfHandle(HWND window);

}  // namespace platform
