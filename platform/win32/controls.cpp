#include "platform/controls.h"

#include <algorithm>
#include <array>

#include "platform/forms.h"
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

// A label too narrow for its caption shows the whole of it as its tooltip.
void RefreshTooltip(TNativeForm& form, TNativeControl& control) {
    std::wstring tip = control.Hint;
    if (tip.empty() && control.Kind == TControlKind::Label) {
        const std::wstring caption = WindowText(control.Handle);
        RECT box{};
        GetClientRect(control.Handle, &box);
        if (TextSize(control.Handle, FontFor(form, control.Font), caption, 0).cx > box.right) {
            tip = caption;
        }
    }
    SetTooltip(form, control, tip);
}

std::unique_ptr<TNativeControl> NewNative(TControl& control, TForm& owner, TControlKind kind,
                                          const TControlProps& props) {
    auto native =
        std::make_unique<TNativeControl>(control, kind, props, props.Font.value_or(owner.Font()));
    const TWindowClass& windowClass = kClasses[static_cast<std::size_t>(kind)];
    const auto id = static_cast<INT_PTR>(owner.Controls().size() + 1);
    native->Handle = CreateWindowExW(
        windowClass.ExStyle, windowClass.Name, Wide(props.Text).c_str(), windowClass.Style, 0, 0, 0,
        0, HandleOf(owner), reinterpret_cast<HMENU>(id), GetModuleHandleW(nullptr), nullptr);
    if (native->Handle == nullptr) {
        ThrowLastError("CreateWindowExW");
    }
    if (props.MaxLength > 0) {
        // The edit's own limit, in UTF-16 units, is room for any four characters and no
        // more; the count itself is kept by the entry's procedure and after each change.
        SendMessageW(native->Handle, EM_LIMITTEXT, static_cast<WPARAM>(2 * props.MaxLength), 0);
        native->AcceptedText = Wide(props.Text);
    }
    InstallControlProc(*native);
    PlaceControl(owner.Native(), *native);
    return native;
}

}  // namespace

void SetTooltip(TNativeForm& form, TNativeControl& control, const std::wstring& text) {
    if (form.Tooltips == nullptr && !text.empty()) {
        form.Tooltips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                        WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, form.Window,
                                        nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    if (form.Tooltips == nullptr) {
        return;
    }
    auto tool = Sized<TTTOOLINFOW>();
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = form.Window;
    tool.uId = reinterpret_cast<UINT_PTR>(control.Handle);
    tool.lpszText = const_cast<wchar_t*>(text.c_str());
    const auto tooltip = reinterpret_cast<LPARAM>(&tool);
    if (text.empty()) {
        if (control.HasTooltip) {
            SendMessageW(form.Tooltips, TTM_DELTOOLW, 0, tooltip);
        }
    } else if (control.HasTooltip) {
        SendMessageW(form.Tooltips, TTM_UPDATETIPTEXTW, 0, tooltip);
    } else {
        SendMessageW(form.Tooltips, TTM_ADDTOOLW, 0, tooltip);
    }
    control.HasTooltip = !text.empty();
}

TNativeControl::TNativeControl(TControl& control, TControlKind kind, const TControlProps& props,
                               TFont font)
    : Control(control),
      Kind(kind),
      Designed(props.Bounds),
      Font(font),
      AutoSize(props.AutoSize),
      MaxLength(props.MaxLength) {}

void PlaceControl(TNativeForm& form, TNativeControl& control) {
    const HFONT font = FontFor(form, control.Font);
    SendMessageW(control.Handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    int width = Scaled(control.Designed.Width, form.Dpi);
    if (control.AutoSize) {
        width = std::max(
            width,
            static_cast<int>(TextSize(control.Handle, font, WindowText(control.Handle), 0).cx));
    }
    SetWindowPos(control.Handle, nullptr, Scaled(control.Designed.Left, form.Dpi) - form.Scroll.x,
                 Scaled(control.Designed.Top, form.Dpi) - form.Scroll.y, width,
                 Scaled(control.Designed.Height, form.Dpi), SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(control.Handle, nullptr, TRUE);
    if (control.Kind == TControlKind::Label) {
        RefreshTooltip(form, control);
    }
}

TControl::TControl(TForm& owner, std::unique_ptr<TNativeControl> native, const TControlProps& props)
    : owner_(owner), native_(std::move(native)), name_(props.Name), tabOrder_(props.TabOrder) {}

TControl::~TControl() = default;

bool TControl::Visible() const {
    return (GetWindowLongW(HandleOf(*this), GWL_STYLE) & WS_VISIBLE) != 0;
}

void TControl::SetVisible(bool visible) {
    ShowWindow(HandleOf(*this), visible ? SW_SHOWNA : SW_HIDE);
}

TBounds TControl::Bounds() const {
    RECT box{};
    GetWindowRect(HandleOf(*this), &box);
    MapWindowPoints(nullptr, HandleOf(owner_), reinterpret_cast<POINT*>(&box), 2);
    const TNativeForm& form = owner_.Native();
    const auto logical = [&](LONG pixels) {
        return MulDiv(static_cast<int>(pixels), USER_DEFAULT_SCREEN_DPI,
                      static_cast<int>(form.Dpi));
    };
    return {logical(box.left + form.Scroll.x), logical(box.top + form.Scroll.y),
            logical(box.right - box.left), logical(box.bottom - box.top)};
}

bool TControl::TabStop() const {
    return (GetWindowLongW(HandleOf(*this), GWL_STYLE) & WS_TABSTOP) != 0;
}

bool TControl::CanFocus() const { return Visible() && IsWindowEnabled(HandleOf(*this)) != FALSE; }

// Only the keyboard moves the focus this way, so the focus cues show from now on.
void TControl::SetFocus(bool) {
    SendMessageW(HandleOf(owner_), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    ::SetFocus(HandleOf(*this));
}

void TControl::SetHint(std::string_view hint) {
    native_->Hint = Wide(hint);
    RefreshTooltip(owner_.Native(), *native_);
    if (!native_->HasDescription) {
        platform::SetAccessibleDescription(native_->Handle, native_->Hint);
    }
}

void TControl::SetAccessibleDescription(std::string_view description) {
    native_->HasDescription = true;
    platform::SetAccessibleDescription(native_->Handle, Wide(description));
}

TEdit::TEdit(TForm& owner, const TControlProps& props)
    : TControl(owner, NewNative(*this, owner, TControlKind::Edit, props), props) {}

std::string TEdit::Text() const { return Utf8(WindowText(HandleOf(*this))); }

// The program's own text is not held to the limit the user's input is.
void TEdit::SetText(std::string_view text) {
    Native().AcceptedText = Wide(text);
    SetWindowTextW(HandleOf(*this), Native().AcceptedText.c_str());
}

TLabel::TLabel(TForm& owner, const TControlProps& props)
    : TControl(owner, NewNative(*this, owner, TControlKind::Label, props), props) {}

std::string TLabel::Caption() const { return Utf8(WindowText(HandleOf(*this))); }

void TLabel::SetCaption(std::string_view caption) {
    SetWindowTextW(HandleOf(*this), Wide(caption).c_str());
    RefreshTooltip(Owner().Native(), Native());
}

TStaticText::TStaticText(TForm& owner, const TControlProps& props)
    : TControl(owner, NewNative(*this, owner, TControlKind::StaticText, props), props) {}

std::string TStaticText::Caption() const { return Utf8(WindowText(HandleOf(*this))); }

void TStaticText::SetFocusControl(TControl& control) {
    SetAccessibleName(HandleOf(control), WindowText(HandleOf(*this)));
}

TButton::TButton(TForm& owner, const TControlProps& props)
    : TControl(owner, NewNative(*this, owner, TControlKind::Button, props), props) {}

std::string TButton::Caption() const { return Utf8(WindowText(HandleOf(*this))); }

void TButton::Click() { Application->Dispatch(OnClick, this); }

}  // namespace platform
