#include "platform/forms.h"

#include <windowsx.h>

#include <algorithm>
#include <system_error>

#include "platform/native.h"
#include "platform/win32/window.h"

namespace platform {

namespace {

constexpr const wchar_t* kFormClass = L"ElementalCompositionForm";
// Sizeable, with a title bar, and no system menu: no close, minimise or maximise box.
constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME | WS_CLIPCHILDREN;
constexpr DWORD kFormExStyle = WS_EX_LEFT | WS_EX_LTRREADING | WS_EX_CONTROLPARENT;
// Comes once the shown window has painted, as a timer's message comes after every paint.
constexpr UINT_PTR kAnnotationTimer = 1;

bool SameFont(const TFont& a, const TFont& b) {
    return a.Name == b.Name && a.Height == b.Height && a.Bold == b.Bold;
}

SIZE FrameSize(UINT dpi) {
    RECT frame{};
    AdjustWindowRectExForDpi(&frame, kFormStyle, FALSE, kFormExStyle, dpi);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

// The designed client area scaled to `dpi`, with the frame at that DPI.
SIZE OuterSize(const TWin32Form& form, UINT dpi) {
    const SIZE frame = FrameSize(dpi);
    return {Scaled(form.DesignedClient.cx, dpi) + frame.cx,
            Scaled(form.DesignedClient.cy, dpi) + frame.cy};
}

TWin32Form& FormOf(HWND window) {
    return *reinterpret_cast<TWin32Form*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void DeleteFonts(TWin32Form& form) {
    for (const auto& [font, handle] : form.Fonts) {
        DeleteObject(handle);
    }
    form.Fonts.clear();
}

// Fonts, places and the outer size for a DPI; `outer` is the window's new frame when the
// system suggests one.
void ApplyDpi(TWin32Form& native, UINT dpi, const RECT* outer) {
    const std::vector<std::pair<TFont, HFONT>> old = std::move(native.Fonts);
    native.Fonts.clear();
    native.Dpi = dpi;
    if (outer != nullptr) {
        SetWindowPos(native.Window, nullptr, outer->left, outer->top, outer->right - outer->left,
                     outer->bottom - outer->top, SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        const SIZE size = OuterSize(native, dpi);
        SetWindowPos(native.Window, nullptr, 0, 0, size.cx, size.cy,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    }
    PlaceControls(native);
    TextMetricsChanged(native.Form);
    for (const auto& [font, handle] : old) {
        DeleteObject(handle);
    }
    UpdateScrollBars(native);
}

// Activation gives the focus back to the control that had it, with its selection as it
// was; the first activation, or a focused control now hidden, starts at the first tab stop.
void FocusOnActivation(TWin32Form& native) {
    if (native.FocusToRestore != nullptr && IsWindowVisible(native.FocusToRestore)) {
        native.RestoringFocus = true;
        SetFocus(native.FocusToRestore);
        native.RestoringFocus = false;
    } else if (const TControl* first = native.Form.FirstTabStop()) {
        SetFocus(HandleOf(*first));
    }
}

void RememberFocus(TWin32Form& native) {
    HWND focus = GetFocus();
    if (focus != nullptr && IsChild(native.Window, focus)) {
        native.FocusToRestore = focus;
    }
}

LRESULT ColourStatic(HDC dc) {
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

// Over a control or the surface; from the keyboard (no position), at the focused control.
bool ContextMenu(TWin32Form& form, HWND window, LPARAM position) {
    TWin32Control* control = NativeOfHandle(window);
    POINT at{GET_X_LPARAM(position), GET_Y_LPARAM(position)};
    if (at.x == -1 && at.y == -1) {
        RECT box{};
        const HWND focus = GetFocus();
        GetWindowRect(focus != nullptr && IsChild(form.Window, focus) ? focus : form.Window, &box);
        at = {box.left, box.bottom};
    }
    form.MenuPosition = at;
    return HandleContextMenu(form.Form, control != nullptr ? &control->Control : nullptr);
}

LRESULT FormMessage(TWin32Form& form, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND window = form.Window;
    switch (message) {
        case WM_COMMAND: {
            TWin32Control* control = NativeOfHandle(reinterpret_cast<HWND>(lParam));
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
                if (HandleKey(form.Form, nullptr, {TKey::Tab, HeldModifiers()})) {
                    return 0;
                }
            }
            break;
        case WM_CONTEXTMENU:
            if (ContextMenu(form, reinterpret_cast<HWND>(wParam), lParam)) {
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
        case WM_MOUSEHWHEEL:
            ScrollByWheel(form, message == WM_MOUSEHWHEEL ? SB_HORZ : SB_VERT,
                          GET_WHEEL_DELTA_WPARAM(wParam));
            return 0;
        case WM_DPICHANGED:
            ApplyDpi(form, HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
            return 0;
        case WM_SETTINGCHANGE:
            if (lParam != 0 && wcscmp(reinterpret_cast<const wchar_t*>(lParam), L"intl") == 0 &&
                Application != nullptr && Application->MainForm() == &form.Form) {
                Application->RegionalSettingsChanged();
            }
            break;
        case WM_SYSCOMMAND:
            // The taskbar's Close: the system's own handling ignores it while a box has
            // disabled the window.
            if ((wParam & 0xFFF0) == SC_CLOSE) {
                form.Form.Close();
                return 0;
            }
            break;
        case WM_CLOSE:
            form.Form.Close();
            return 0;
        case WM_DESTROY:
            // The controls clear their own as they go; the announcer is no control.
            if (form.Announcer != nullptr) {
                ClearAccessibleProperties(form.Announcer);
                form.Announcer = nullptr;
            }
            break;
        case WM_TIMER:
            if (wParam == kAnnotationTimer) {
                KillTimer(window, kAnnotationTimer);
                AnnotateNow();
                return 0;
            }
            break;
        case WM_GETOBJECT:
            AnnotateNow();
            break;
        case WM_QUERYENDSESSION:
            return TRUE;
        case WM_ENDSESSION:
            if (wParam != FALSE) {
                form.Form.Close();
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
                static_cast<TWin32Form*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
            form->Window = window;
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

// The show command the program was started with where it asks for a minimised or maximised
// window (a minimised one activated or not, as it says); any other shows it normally.
int StartupShowCommand() {
    auto startup = Sized<STARTUPINFOW, &STARTUPINFOW::cb>();
    GetStartupInfoW(&startup);
    if ((startup.dwFlags & STARTF_USESHOWWINDOW) == 0) {
        return SW_SHOWNORMAL;
    }
    switch (startup.wShowWindow) {
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
        case SW_SHOWMAXIMIZED:
            return startup.wShowWindow;
        default:
            return SW_SHOWNORMAL;
    }
}

}  // namespace

void ThrowLastError(const char* what) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), what);
}

int Scaled(int logical, UINT dpi) {
    return MulDiv(logical, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
}

HFONT FontFor(TWin32Form& form, const TFont& font) {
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

TWin32Form::~TWin32Form() {
    if (IsWindow(Window)) {
        DestroyWindow(Window);
    }
    DeleteFonts(*this);
}

// The process's show command is the main form's, for its first showing only. The
// annotations follow the first paint.
void TWin32Form::Show(bool startup) {
    ShowWindow(Window, startup ? StartupShowCommand() : SW_SHOWNORMAL);
    UpdateWindow(Window);
    SetTimer(Window, kAnnotationTimer, USER_TIMER_MINIMUM, nullptr);
}

// Closing the main form ends the loop, and so the program, even from inside a box's modal
// loop: each loop ends on the quit message and passes it on to the one outside it.
void TWin32Form::Close(bool endsLoop) {
    ShowWindow(Window, SW_HIDE);
    if (endsLoop) {
        PostQuitMessage(0);
    }
}

std::string TWin32Form::Caption() const { return Utf8(WindowText(Window)); }

// The dialog manager's tab order is not used: the controls' own procedure sends Tab to the
// form's walk.
void TWin32Form::Arrange(std::span<TNativeControl* const>,
                         std::span<TNativeControl* const> beneath) {
    // A hidden window needs no repaint: its first showing paints it all.
    const UINT redraw = IsWindowVisible(Window) ? 0 : SWP_NOREDRAW;
    for (TNativeControl* control : beneath) {
        SetWindowPos(static_cast<TWin32Control*>(control)->Handle, HWND_BOTTOM, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_DEFERERASE | redraw);
    }
    UpdateScrollBars(*this);
}

int TWin32Form::PopupMenu(std::span<const std::string> items) {
    HMENU menu = CreatePopupMenu();
    if (menu == nullptr) {
        return -1;
    }
    UINT_PTR id = 0;
    for (const std::string& item : items) {
        AppendMenuW(menu, MF_STRING, ++id, Wide(item).c_str());
    }
    const BOOL chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                       MenuPosition.x, MenuPosition.y, 0, Window, nullptr);
    DestroyMenu(menu);
    return static_cast<int>(chosen) - 1;
}

// A static text of no size on the surface, which nothing draws and Tab passes over.
void TWin32Form::Announce(std::string_view text) {
    if (Announcer == nullptr) {
        Announcer = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_NOPREFIX, 0, 0, 0,
                                    0, Window, nullptr, GetModuleHandleW(nullptr), nullptr);
        if (Announcer == nullptr) {
            return;
        }
    }
    AnnounceByLiveRegion(Announcer, Wide(text));
}

TWin32Application::TWin32Application() {
    auto classes = Sized<INITCOMMONCONTROLSEX, &INITCOMMONCONTROLSEX::dwSize>();
    // The tooltip's class is registered when its window is first made.
    classes.dwICC = ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&classes);
}

// The boxes have the title from the neutral half; Windows names a running program by its
// version resource.
void TWin32Application::SetTitle(std::string_view) {}

// Windows groups a program's windows on the taskbar by its executable; there is no
// desktop entry to name.
void TWin32Application::SetDesktopFileName(std::string_view) {}

int TWin32Application::Run() {
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return message.message == WM_QUIT ? static_cast<int>(message.wParam) : 1;
}

std::unique_ptr<TNativeApplication> NewNativeApplication(TApplication&, int&, char**) {
    return std::make_unique<TWin32Application>();
}

std::unique_ptr<TNativeForm> NewNativeForm(TForm& form, const TFormProps& props) {
    RegisterFormClass();
    auto native = std::make_unique<TWin32Form>(form);
    const SIZE frame96 = FrameSize(USER_DEFAULT_SCREEN_DPI);
    native->DesignedClient = {props.Width - frame96.cx, props.Height - frame96.cy};
    // The place is the designed one in screen pixels at any DPI, as scaling it would push
    // the window off smaller screens; the size follows the DPI. It is made at the size for
    // the system's DPI, and sized again only if its monitor has another.
    const UINT dpi = GetDpiForSystem();
    const SIZE size = OuterSize(*native, dpi);
    if (CreateWindowExW(kFormExStyle, kFormClass, Wide(props.Caption).c_str(), kFormStyle,
                        props.Left, props.Top, size.cx, size.cy, nullptr, nullptr,
                        GetModuleHandleW(nullptr), native.get()) == nullptr) {
        ThrowLastError("CreateWindowExW");
    }
    native->Dpi = dpi;
    if (const UINT windowDpi = GetDpiForWindow(native->Window); windowDpi != dpi) {
        ApplyDpi(*native, windowDpi, nullptr);
    }
    return native;
}

}  // namespace platform
