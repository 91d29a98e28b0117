#include "platform/forms.h"

#include <algorithm>
#include <system_error>

#include "platform/layer.h"
#include "platform/regional.h"
#include "platform/win32/window.h"

namespace platform {

namespace {

constexpr const wchar_t* kFormClass = L"ElementalCompositionForm";
// Sizeable, with a title bar, and no system menu: no close, minimise or maximise box.
constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME | WS_CLIPCHILDREN;
constexpr DWORD kFormExStyle = WS_EX_LEFT | WS_EX_LTRREADING | WS_EX_CONTROLPARENT;

bool SameFont(const TFont& a, const TFont& b) {
    return a.Name == b.Name && a.Height == b.Height && a.Bold == b.Bold;
}

SIZE FrameSize(UINT dpi) {
    RECT frame{};
    AdjustWindowRectExForDpi(&frame, kFormStyle, FALSE, kFormExStyle, dpi);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

TForm& FormOf(HWND window) {
    return *reinterpret_cast<TForm*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void DeleteFonts(TNativeForm& form) {
    for (const auto& [font, handle] : form.Fonts) {
        DeleteObject(handle);
    }
    form.Fonts.clear();
}

// Fonts, places and the outer size for a DPI; `outer` is the window's new frame when the
// system suggests one.
void ApplyDpi(TForm& form, UINT dpi, const RECT* outer) {
    TNativeForm& native = form.Native();
    const std::vector<std::pair<TFont, HFONT>> old = std::move(native.Fonts);
    native.Fonts.clear();
    native.Dpi = dpi;
    if (outer != nullptr) {
        SetWindowPos(native.Window, nullptr, outer->left, outer->top, outer->right - outer->left,
                     outer->bottom - outer->top, SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        const SIZE frame = FrameSize(dpi);
        SetWindowPos(native.Window, nullptr, 0, 0, Scaled(native.DesignedClient.cx, dpi) + frame.cx,
                     Scaled(native.DesignedClient.cy, dpi) + frame.cy,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    }
    PlaceControls(form);
    for (const auto& [font, handle] : old) {
        DeleteObject(handle);
    }
    UpdateScrollBars(form);
}

// Activation gives the focus back to the control that had it, with its selection as it
// was; the first activation, or a focused control now hidden, starts at the first tab stop.
void FocusOnActivation(TForm& form) {
    TNativeForm& native = form.Native();
    if (native.FocusToRestore != nullptr && IsWindowVisible(native.FocusToRestore)) {
        native.RestoringFocus = true;
        SetFocus(native.FocusToRestore);
        native.RestoringFocus = false;
    } else if (const TControl* first = form.FirstTabStop()) {
        SetFocus(HandleOf(*first));
    }
}

void RememberFocus(TForm& form) {
    HWND focus = GetFocus();
    if (focus != nullptr && IsChild(form.Native().Window, focus)) {
        form.Native().FocusToRestore = focus;
    }
}

LRESULT ColourStatic(HDC dc) {
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

LRESULT FormMessage(TForm& form, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND window = form.Native().Window;
    switch (message) {
        case WM_COMMAND: {
            TNativeControl* control = NativeOfHandle(reinterpret_cast<HWND>(lParam));
            if (control != nullptr && control->Kind == TControlKind::Button &&
                HIWORD(wParam) == BN_CLICKED) {
                static_cast<TButton&>(control->Control).Click();
            } else if (control != nullptr && control->Kind == TControlKind::Edit &&
                       HIWORD(wParam) == EN_CHANGE) {
                KeepWithinLimit(*control);
            }
            return 0;
        }
        case WM_CTLCOLORSTATIC:
            return ColourStatic(reinterpret_cast<HDC>(wParam));
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) {
                RememberFocus(form);
            } else if (HIWORD(wParam) == 0) {
                FocusOnActivation(form);
            }
            return 0;
        case WM_SETFOCUS:
            FocusOnActivation(form);
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_TAB) {
                form.SelectNext(nullptr, GetKeyState(VK_SHIFT) >= 0, true);
                return 0;
            }
            break;
        case WM_SIZE:
            UpdateScrollBars(form);
            return 0;
        case WM_HSCROLL:
        case WM_VSCROLL:
            Scroll(form, message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wParam));
            return 0;
        case WM_MOUSEWHEEL:
            ScrollByWheel(form, GET_WHEEL_DELTA_WPARAM(wParam));
            return 0;
        case WM_DPICHANGED:
            ApplyDpi(form, HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
            return 0;
        case WM_SETTINGCHANGE:
            if (lParam != 0 && wcscmp(reinterpret_cast<const wchar_t*>(lParam), L"intl") == 0 &&
                Application != nullptr && Application->MainForm() == &form) {
                Application->RegionalSettingsChanged();
            }
            break;
        case WM_SYSCOMMAND:
            // The taskbar's Close: the system's own handling ignores it while a box has
            // disabled the window.
            if ((wParam & 0xFFF0) == SC_CLOSE) {
                form.Close();
                return 0;
            }
            break;
        case WM_CLOSE:
            form.Close();
            return 0;
        case WM_QUERYENDSESSION:
            return TRUE;
        case WM_ENDSESSION:
            if (wParam != FALSE) {
                form.Close();
            }
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return Guarded(0, [&]() -> LRESULT {
        if (message == WM_NCCREATE) {
            auto* form =
                static_cast<TForm*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
            form->Native().Window = window;
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
        }
        if (GetWindowLongPtrW(window, GWLP_USERDATA) == 0) {
            return DefWindowProcW(window, message, wParam, lParam);
        }
        return FormMessage(FormOf(window), message, wParam, lParam);
    });
}

void RegisterFormClass() {
    static const bool registered = [] {
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        // The program's icon is the first in its resources, as Explorer takes it too.
        const auto icon = [&](int metric) {
            return static_cast<HICON>(
                LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(metric),
                           GetSystemMetrics(metric + 1), LR_DEFAULTCOLOR | LR_SHARED));
        };
        auto formClass = Sized<WNDCLASSEXW>();
        formClass.style = CS_DBLCLKS;
        formClass.lpfnWndProc = FormProc;
        formClass.hInstance = instance;
        formClass.hIcon = icon(SM_CXICON);
        formClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        formClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        formClass.lpszClassName = kFormClass;
        formClass.hIconSm = icon(SM_CXSMICON);
        if (RegisterClassExW(&formClass) == 0) {
            ThrowLastError("RegisterClassExW");
        }
        return true;
    }();
    static_cast<void>(registered);
}

// The show command the program was started with: maximised, minimised without
// activation, or normal for anything else.
int StartupShowCommand() {
    auto startup = Sized<STARTUPINFOW, &STARTUPINFOW::cb>();
    GetStartupInfoW(&startup);
    if ((startup.dwFlags & STARTF_USESHOWWINDOW) != 0 &&
        (startup.wShowWindow == SW_SHOWMAXIMIZED || startup.wShowWindow == SW_SHOWMINNOACTIVE)) {
        return startup.wShowWindow;
    }
    return SW_SHOWNORMAL;
}

}  // namespace

void ThrowLastError(const char* what) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), what);
}

int Scaled(int logical, UINT dpi) {
    return MulDiv(logical, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
}

HFONT FontFor(TNativeForm& form, const TFont& font) {
    const auto made = std::ranges::find_if(
        form.Fonts, [&](const auto& entry) { return SameFont(entry.first, font); });
    if (made != form.Fonts.end()) {
        return made->second;
    }
    const std::wstring face = Wide(font.Name);
    const HFONT handle =
        CreateFontW(Scaled(font.Height, form.Dpi), 0, 0, 0, font.Bold ? FW_BOLD : FW_NORMAL, FALSE,
                    FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str());
    form.Fonts.emplace_back(font, handle);
    return handle;
}

TForm::TForm(const TFormProps& props)
    : font_(props.Font), native_(std::make_unique<TNativeForm>()) {
    RegisterFormClass();
    const SIZE frame96 = FrameSize(USER_DEFAULT_SCREEN_DPI);
    native_->DesignedClient = {props.Width - frame96.cx, props.Height - frame96.cy};
    // The place is the designed one in screen pixels at any DPI, as scaling it would push
    // the window off smaller screens; the size follows the DPI.
    const UINT dpi = GetDpiForSystem();
    if (CreateWindowExW(kFormExStyle, kFormClass, Wide(props.Caption).c_str(), kFormStyle,
                        props.Left, props.Top, Scaled(props.Width, dpi), Scaled(props.Height, dpi),
                        nullptr, nullptr, GetModuleHandleW(nullptr), this) == nullptr) {
        ThrowLastError("CreateWindowExW");
    }
    native_->Dpi = GetDpiForWindow(native_->Window);
    ApplyDpi(*this, native_->Dpi, nullptr);
    LiveForms().push_back(this);
}

TForm::~TForm() {
    std::erase(LiveForms(), this);
    if (IsWindow(native_->Window)) {
        DestroyWindow(native_->Window);
    }
    DeleteFonts(*native_);
}

// The process's show command is the main form's, for its first showing only.
void TForm::Show() {
    const bool startup =
        !native_->Shown && Application != nullptr && Application->MainForm() == this;
    native_->Shown = true;
    ShowWindow(native_->Window, startup ? StartupShowCommand() : SW_SHOWNORMAL);
    UpdateWindow(native_->Window);
}

// Closing the main form ends the loop, and so the program, even from inside a box's modal
// loop: each loop ends on the quit message and passes it on to the one outside it.
void TForm::Close() {
    ShowWindow(native_->Window, SW_HIDE);
    if (Application != nullptr && Application->MainForm() == this) {
        PostQuitMessage(0);
    }
}

std::string TForm::Caption() const { return Utf8(WindowText(native_->Window)); }

// Labels go beneath the controls that take the focus; the scroll range follows the
// controls' extent.
void TForm::ArrangeNativeControls() {
    for (const auto& control : controls_) {
        if (control->TabOrder() < 0) {
            SetWindowPos(HandleOf(*control), HWND_BOTTOM, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }
    UpdateScrollBars(*this);
}

TApplication::TApplication(int&, char**) : native_(std::make_unique<TNativeApplication>()) {
    Application = this;
    auto classes = Sized<INITCOMMONCONTROLSEX, &INITCOMMONCONTROLSEX::dwSize>();
    classes.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES;
    InitCommonControlsEx(&classes);
    ReadRegionalSettings();
}

TApplication::~TApplication() {
    forms_.clear();
    Application = nullptr;
}

void TApplication::SetTitle(std::string_view title) { title_ = title; }

// Windows groups a program's windows on the taskbar by its executable; there is no
// desktop entry to name.
void TApplication::SetDesktopFileName(std::string_view) {}

int TApplication::Run() {
    if (MainForm() != nullptr) {
        MainForm()->Show();
    }
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return message.message == WM_QUIT ? static_cast<int>(message.wParam) : 1;
}

}  // namespace platform
