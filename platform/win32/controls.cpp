#include <algorithm>
#include <array>

#include "platform/forms.h"
#include "platform/native.h"
#include "platform/win32/window.h"

namespace platform {

namespace {

struct TWindowClass {
    const wchar_t* Name;
    DWORD Style;
    DWORD ExStyle;
};

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;

// By kind. A static takes no mouse input without SS_NOTIFY, and its tooltip needs it;
// SS_EDITCONTROL leaves out a last line that the box would cut. Nothing is right-to-left.
constexpr std::array<TWindowClass, 4> kClasses{{
    {L"Edit", kChild | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE},
    {L"Static", kChild | SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_NOTIFY, 0},
    {L"Static", kChild | SS_LEFT | SS_EDITCONTROL | SS_NOPREFIX | SS_NOTIFY, 0},
    {L"Button", kChild | WS_TABSTOP | BS_PUSHBUTTON, 0},
}};

TWin32Form& FormOf(const TWin32Control& control) { return NativeOf(control.Control.Owner()); }

// The designed place and size, scaled to the form's DPI, on the scrolled surface.
RECT PlacedBox(const TWin32Form& form, const TWin32Control& control) {
    const int left = Scaled(control.Designed.Left, form.Dpi) - form.Scroll.x;
    const int top = Scaled(control.Designed.Top, form.Dpi) - form.Scroll.y;
    return {left, top, left + Scaled(control.Width, form.Dpi),
            top + Scaled(control.Designed.Height, form.Dpi)};
}

// The control's font at the form's DPI, without a repaint.
void SetControlFont(TWin32Form& form, const TWin32Control& control) {
    SendMessageW(control.Handle, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(form, control.Font)),
                 FALSE);
}

TTTOOLINFOW ToolOf(const TWin32Form& form, TWin32Control& control) {
    auto tool = Sized<TTTOOLINFOW>();
    // The controls' own procedure relays the mouse to the tooltip: comctl32's subclassing
    // would put its property lookup back on every message the control gets.
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = form.Window;
    tool.uId = reinterpret_cast<UINT_PTR>(control.Handle);
    tool.lpszText = control.Tooltip.data();
    return tool;
}

// The tooltip window with a tool for each control that has a tip.
void MakeTooltips(TWin32Form& form) {
    auto classes = Sized<INITCOMMONCONTROLSEX, &INITCOMMONCONTROLSEX::dwSize>();
    classes.dwICC = ICC_BAR_CLASSES;
    InitCommonControlsEx(&classes);
    form.Tooltips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                    WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, form.Window,
                                    nullptr, GetModuleHandleW(nullptr), nullptr);
    if (form.Tooltips == nullptr) {
        return;
    }
    for (const auto& control : form.Form.Controls()) {
        TWin32Control& native = NativeOf(*control);
        if (!native.Tooltip.empty()) {
            TTTOOLINFOW tool = ToolOf(form, native);
            SendMessageW(form.Tooltips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        }
    }
}

}  // namespace

// The tooltip window is made when the pointer first comes onto a control with a tip, not
// at the start, which it would slow by a top-level window.
void SetTooltip(TWin32Form& form, TWin32Control& control, const std::wstring& text) {
    const bool had = !control.Tooltip.empty();
    control.Tooltip = text;
    if (form.Tooltips == nullptr) {
        return;
    }
    TTTOOLINFOW tool = ToolOf(form, control);
    const auto tooltip = reinterpret_cast<LPARAM>(&tool);
    if (text.empty()) {
        if (had) {
            SendMessageW(form.Tooltips, TTM_DELTOOLW, 0, tooltip);
        }
    } else if (had) {
        SendMessageW(form.Tooltips, TTM_UPDATETIPTEXTW, 0, tooltip);
    } else {
        SendMessageW(form.Tooltips, TTM_ADDTOOLW, 0, tooltip);
    }
}

void RelayToTooltip(const TWin32Control& control, UINT message, WPARAM wParam, LPARAM lParam) {
    if (control.Tooltip.empty() || message < WM_MOUSEFIRST || message > WM_MOUSELAST) {
        return;
    }
    TWin32Form& form = FormOf(control);
    if (form.Tooltips == nullptr) {
        MakeTooltips(form);
    }
    const DWORD position = GetMessagePos();
    MSG relayed{control.Handle,
                message,
                wParam,
                lParam,
                static_cast<DWORD>(GetMessageTime()),
                {static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))}};
    SendMessageW(form.Tooltips, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

TWin32Control::TWin32Control(TControl& control, TControlKind kind, const TControlProps& props,
                             TFont font)
    : Control(control), Kind(kind), Designed(props.Bounds), Font(font), Width(props.Bounds.Width) {}

void PlaceControl(TWin32Form& form, TWin32Control& control) {
    SetControlFont(form, control);
    const RECT box = PlacedBox(form, control);
    SetWindowPos(control.Handle, nullptr, box.left, box.top, box.right - box.left,
                 box.bottom - box.top, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(control.Handle, nullptr, TRUE);
}

bool TWin32Control::Visible() const {
    return (GetWindowLongW(Handle, GWL_STYLE) & WS_VISIBLE) != 0;
}

void TWin32Control::SetVisible(bool visible) { ShowWindow(Handle, visible ? SW_SHOWNA : SW_HIDE); }

// Only the keyboard moves the focus this way, so the focus cues show from now on.
void TWin32Control::Focus(bool) {
    SendMessageW(FormOf(*this).Window, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    ::SetFocus(Handle);
}

std::string TWin32Control::Text() const { return Utf8(WindowText(Handle)); }

// The program's own text is not held to the limit the user's input is.
void TWin32Control::SetText(std::string_view text) {
    const std::wstring wide = Wide(text);
    if (Kind == TControlKind::Edit) {
        AcceptedText = wide;
    }
    SetWindowTextW(Handle, wide.c_str());
}

// Measured at the form's DPI, in logical pixels rounded up.
int TWin32Control::TextWidth(std::string_view text) const {
    TWin32Form& form = FormOf(*this);
    const LONG drawn = TextSize(FontFor(form, Font), Wide(text), 0).cx;
    const auto dpi = static_cast<LONG>(form.Dpi);
    return static_cast<int>((drawn * USER_DEFAULT_SCREEN_DPI + dpi - 1) / dpi);
}

void TWin32Control::SetWidth(int width) {
    Width = width;
    PlaceControl(FormOf(*this), *this);
}

void TWin32Control::SetHint(std::string_view hint) { SetTooltip(FormOf(*this), *this, Wide(hint)); }

void TWin32Control::SetAccessibleDescription(std::string_view description) {
    platform::SetAccessibleDescription(Handle, Wide(description));
}

void TWin32Control::NameByCaption(TNativeControl& control) {
    SetAccessibleName(static_cast<TWin32Control&>(control).Handle, WindowText(Handle));
}

std::unique_ptr<TNativeControl> NewNativeControl(TControl& control, TControlKind kind,
                                                 const TControlProps& props) {
    TForm& owner = control.Owner();
    auto native =
        std::make_unique<TWin32Control>(control, kind, props, props.Font.value_or(owner.Font()));
    const TWindowClass& windowClass = kClasses[static_cast<std::size_t>(kind)];
    const auto id = static_cast<INT_PTR>(owner.Controls().size() + 1);
    TWin32Form& form = NativeOf(owner);
    // Made in its place: placing it after would cost a move and a repaint for each.
    const RECT box = PlacedBox(form, *native);
    native->Handle = CreateWindowExW(
        windowClass.ExStyle, windowClass.Name, Wide(props.Text).c_str(), windowClass.Style,
        box.left, box.top, box.right - box.left, box.bottom - box.top, form.Window,
        reinterpret_cast<HMENU>(id), GetModuleHandleW(nullptr), nullptr);
    if (native->Handle == nullptr) {
        ThrowLastError("CreateWindowExW");
    }
    if (props.MaxLength > 0) {
        // The edit's own limit, in UTF-16 units, is room for any four characters and no
        // more; the count itself is kept by the entry's procedure and after each change.
        SendMessageW(native->Handle, EM_LIMITTEXT, static_cast<WPARAM>(2 * props.MaxLength), 0);
        native->AcceptedText = Wide(props.Text);
    }
    SetControlFont(form, *native);
    InstallControlProc(*native);
    return native;
}

}  // namespace platform
