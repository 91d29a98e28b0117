#pragma once

// The Win32 windows behind the layer's neutral classes, for this layer's own code and for
// tests that must look at what Windows shows.

#include <windows.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/native.h"

struct IAccPropServices;

namespace platform {

/// A standard child window of the form: Edit, Static or Button.
class TWin32Control : public TNativeControl {
public:
    TWin32Control(TControl& control, TControlKind kind, const TControlProps& props, TFont font);

    bool Visible() const override;
    void SetVisible(bool visible) override;
    void Focus(bool forward) override;
    std::string Text() const override;
    void SetText(std::string_view text) override;
    int TextWidth(std::string_view text) const override;
    void SetWidth(int width) override;
    void SetHint(std::string_view hint) override;
    void SetAccessibleDescription(std::string_view description) override;
    void NameByCaption(TNativeControl& control) override;

    TControl& Control;
    const TControlKind Kind;
    /// Where the form definition puts the control, in logical pixels (96 per inch).
    const TBounds Designed;
    const TFont Font;
    /// The width in logical pixels, as designed or as the layer set it.
    int Width;
    HWND Handle = nullptr;
    /// The class's own window procedure, which the layer's procedure passes messages on to.
    WNDPROC ClassProc = nullptr;

    /// The tooltip shown, as the layer set it; empty for none.
    std::wstring Tooltip;

    /// Typing state of an entry: the first half of a character typed as a surrogate pair,
    /// and whether the focus is coming from a mouse click.
    wchar_t PendingHighSurrogate = 0;
    bool FocusedByMouse = false;
    /// An entry's text after its last change that kept the limit, or as the program set it.
    std::wstring AcceptedText;
};

/// The form's top-level window, whose client area is the controls' surface.
class TWin32Form : public TNativeForm {
public:
    explicit TWin32Form(TForm& form) : Form(form) {}
    ~TWin32Form() override;

    void Show(bool startup) override;
    void Close(bool endsLoop) override;
    std::string Caption() const override;
    void Arrange(std::span<TNativeControl* const> tabOrder,
                 std::span<TNativeControl* const> beneath) override;
    int PopupMenu(std::span<const std::string> items) override;
    void Announce(std::string_view text) override;

    TForm& Form;
    HWND Window = nullptr;
    /// The live region that announcements go through, made at the first.
    HWND Announcer = nullptr;
    /// The tooltip window of the form's controls, made when the pointer first comes onto a
    /// control that has a tooltip.
    HWND Tooltips = nullptr;
    UINT Dpi = USER_DEFAULT_SCREEN_DPI;
    /// The client size as designed at 96 dpi: the outer size less the frame at 96 dpi.
    SIZE DesignedClient{};
    /// How far the surface is scrolled, in device pixels.
    POINT Scroll{};
    /// What the wheels have turned beyond whole pixels, sideways and up or down, in pixels
    /// times WHEEL_DELTA: wheels and touchpads send turns smaller than a notch.
    POINT WheelRemainder{};
    bool UpdatingScrollBars = false;
    /// Where, on the screen, the last request for the context menu was made.
    POINT MenuPosition{};
    /// The control to give the focus back to when the window is activated again.
    HWND FocusToRestore = nullptr;
    bool RestoringFocus = false;
    /// Fonts made for the current DPI, one per font of the definition.
    std::vector<std::pair<TFont, HFONT>> Fonts;
};

/// A name or description waiting for the annotation service.
struct TPendingAnnotation {
    HWND Control;
    GUID Property;
    std::wstring Text;
};

class TWin32Application : public TNativeApplication {
public:
    TWin32Application();
    ~TWin32Application() override;

    void SetTitle(std::string_view title) override;
    void SetDesktopFileName(std::string_view id) override;
    int Run() override;

    /// Made on first use; null when COM or oleacc is not available.
    IAccPropServices* AccessibleProperties = nullptr;
    bool AccessibilityTried = false;
    bool ComInitialized = false;
    /// Whether annotations go to the service at once; until then they wait here.
    bool AnnotationsDue = false;
    std::vector<TPendingAnnotation> PendingAnnotations;
};

inline TWin32Control& NativeOf(const TControl& control) {
    return static_cast<TWin32Control&>(control.Native());
}
inline TWin32Form& NativeOf(const TForm& form) { return static_cast<TWin32Form&>(form.Native()); }
inline TWin32Application& NativeOf(const TApplication& application) {
    return static_cast<TWin32Application&>(application.Native());
}
inline HWND HandleOf(const TControl& control) { return NativeOf(control).Handle; }
inline HWND HandleOf(const TForm& form) { return NativeOf(form).Window; }
/// The layer's control behind a child window of a form, or null for any other window.
TWin32Control* NativeOfHandle(HWND window);

/// UTF-8 to UTF-16 and back, for every text that crosses the Windows API.
std::wstring Wide(std::string_view text);
std::string Utf8(std::wstring_view text);
/// A window's text or caption.
std::wstring WindowText(HWND window);

}  // namespace platform
