#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/forms.h"
#include "platform/native.h"
#include "platform/win32/window.h"

namespace platform {

namespace {

constexpr WORD kStaticAtom = 0x0082;
constexpr WORD kButtonAtom = 0x0080;
constexpr int kNoticeTextId = 100;
constexpr int kMargin = 12;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;

// A dialog template in memory: the dialog, then its items, each aligned on a DWORD, with
// sizes left to the dialog procedure.
class TDialogTemplate {
public:
    TDialogTemplate(DWORD style, WORD items) {
        AddDword(style);
        AddDword(0);
        AddWords({items, 0, 0, 0, 0});  // the count, then the place
        AddWords({0, 0, 0});            // no menu, the dialog class, no title
    }

    void AddItem(DWORD style, WORD id, WORD classAtom, std::wstring_view text) {
        if (words_.size() % 2 != 0) {
            words_.push_back(0);
        }
        AddDword(style);
        AddDword(0);
        AddWords({0, 0, 0, 0, id, 0xFFFF, classAtom});
        for (const wchar_t unit : text) {
            words_.push_back(unit);
        }
        AddWords({0, 0});  // end of the text, no creation data
    }

    const DLGTEMPLATE* Data() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

private:
    void AddWords(std::initializer_list<WORD> words) {
        for (const WORD word : words) {
            words_.push_back(word);
        }
    }

    void AddDword(DWORD value) {
        words_.push_back(LOWORD(value));
        words_.push_back(HIWORD(value));
    }

    std::vector<WORD> words_;
};

struct TNotice {
    std::wstring Caption;
    std::wstring Text;
    HFONT Font = nullptr;
};

HFONT MessageFont(UINT dpi, bool caption) {
    auto metrics = Sized<NONCLIENTMETRICSW>();
    SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi);
    return CreateFontIndirectW(caption ? &metrics.lfCaptionFont : &metrics.lfMessageFont);
}

// Sized at `dpi` to the text and wide enough for the whole caption beside the close box,
// then centred, frame included, on the work area of the owner's screen, or on the place the
// system gives at a change of DPI.
void LayOutNotice(HWND dialog, const TNotice& notice, UINT dpi, const RECT* suggested) {
    const int margin = Scaled(kMargin, dpi);
    HMONITOR monitor = suggested != nullptr ? MonitorFromRect(suggested, MONITOR_DEFAULTTONEAREST)
                                            : MonitorFromWindow(GetWindow(dialog, GW_OWNER),
                                                                MONITOR_DEFAULTTOPRIMARY);
    auto screen = Sized<MONITORINFO>();
    GetMonitorInfoW(monitor, &screen);
    const RECT& work = screen.rcWork;

    const SIZE text = TextSize(notice.Font, notice.Text, (work.right - work.left) / 2);
    const HFONT captionFont = MessageFont(dpi, true);
    const int captionWidth = TextSize(captionFont, notice.Caption, 0).cx;
    DeleteObject(captionFont);

    const auto style = static_cast<DWORD>(GetWindowLongW(dialog, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongW(dialog, GWL_EXSTYLE));
    RECT frame{};
    AdjustWindowRectExForDpi(&frame, style, FALSE, exStyle, dpi);
    const int frameWidth = frame.right - frame.left;
    const int captionClient =
        captionWidth + 2 * GetSystemMetricsForDpi(SM_CXSIZE, static_cast<int>(dpi)) + margin;
    const SIZE button{Scaled(kButtonWidth, dpi), Scaled(kButtonHeight, dpi)};
    const int clientWidth = std::max({static_cast<int>(text.cx) + 2 * margin,
                                      static_cast<int>(button.cx) + 2 * margin, captionClient});
    const int clientHeight = text.cy + button.cy + 3 * margin;

    SetWindowPos(GetDlgItem(dialog, kNoticeTextId), nullptr, margin, margin,
                 clientWidth - 2 * margin, text.cy, SWP_NOZORDER);
    SetWindowPos(GetDlgItem(dialog, IDOK), nullptr, (clientWidth - button.cx) / 2,
                 text.cy + 2 * margin, button.cx, button.cy, SWP_NOZORDER);
    const int outerWidth = clientWidth + frameWidth;
    const int outerHeight = clientHeight + frame.bottom - frame.top;
    const RECT& area = suggested != nullptr ? *suggested : work;
    SetWindowPos(dialog, nullptr, area.left + (area.right - area.left - outerWidth) / 2,
                 area.top + (area.bottom - area.top - outerHeight) / 2, outerWidth, outerHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// The message font at `dpi` for the text and the button, the one it replaces deleted.
void SetNoticeFont(HWND dialog, TNotice& notice, UINT dpi) {
    const HFONT old = notice.Font;
    notice.Font = MessageFont(dpi, false);
    for (const int id : {kNoticeTextId, static_cast<int>(IDOK)}) {
        SendDlgItemMessageW(dialog, id, WM_SETFONT, reinterpret_cast<WPARAM>(notice.Font), TRUE);
    }
    if (old != nullptr) {
        DeleteObject(old);
    }
}

void StartNotice(HWND dialog, TNotice& notice) {
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(&notice));
    const UINT dpi = GetDpiForWindow(dialog);
    SetNoticeFont(dialog, notice, dpi);
    SetWindowTextW(dialog, notice.Caption.c_str());
    SetDlgItemTextW(dialog, kNoticeTextId, notice.Text.c_str());
    LayOutNotice(dialog, notice, dpi, nullptr);
}

TNotice* NoticeOf(HWND dialog) {
    return reinterpret_cast<TNotice*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

INT_PTR CALLBACK NoticeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return Guarded(FALSE, [&]() -> INT_PTR {
        switch (message) {
            case WM_INITDIALOG:
                StartNotice(dialog, *reinterpret_cast<TNotice*>(lParam));
                return TRUE;
            case WM_COMMAND:
                if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                    EndDialog(dialog, IDOK);
                    return TRUE;
                }
                return FALSE;
            case WM_DPICHANGED:
                // Laid out again as at its start, since the system's scaling of a dialog
                // knows nothing of its text's wrapping or its caption.
                if (TNotice* notice = NoticeOf(dialog)) {
                    SetNoticeFont(dialog, *notice, HIWORD(wParam));
                    LayOutNotice(dialog, *notice, HIWORD(wParam),
                                 reinterpret_cast<const RECT*>(lParam));
                    return TRUE;
                }
                return FALSE;
            case WM_DESTROY:
                if (TNotice* notice = NoticeOf(dialog)) {
                    DeleteObject(notice->Font);
                }
                return FALSE;
            default:
                return FALSE;
        }
    });
}

// The OK button is the default one, and Esc or the close box give IDCANCEL, which closes
// the notice as OK does.
void ShowNotice(const std::wstring& title, std::string_view text, HWND owner) {
    TDialogTemplate dialog(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 2);
    dialog.AddItem(WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, kNoticeTextId, kStaticAtom, L"");
    dialog.AddItem(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK, kButtonAtom, L"OK");
    TNotice notice{.Caption = title, .Text = WideForDisplay(text)};
    if (DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog.Data(), owner, NoticeProc,
                                reinterpret_cast<LPARAM>(&notice)) == -1) {
        ThrowLastError("DialogBoxIndirectParamW");
    }
}

// What the system's error box is told once it is up: its text read as the message, and its
// icon named. A CBT hook of this thread sees the box activated before it takes any input.
class TErrorBoxNames {
public:
    explicit TErrorBoxNames(std::wstring message) : message_(std::move(message)) {
        current_ = this;
        hook_ = SetWindowsHookExW(WH_CBT, Hook, nullptr, GetCurrentThreadId());
    }
    TErrorBoxNames(const TErrorBoxNames&) = delete;
    TErrorBoxNames& operator=(const TErrorBoxNames&) = delete;
    ~TErrorBoxNames() {
        if (hook_ != nullptr) {
            UnhookWindowsHookEx(hook_);
        }
        for (const HWND named : named_) {
            ClearAccessibleProperties(named);
        }
        current_ = nullptr;
    }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HCBT_ACTIVATE && current_ != nullptr && current_->named_.empty() &&
            ClassIs(reinterpret_cast<HWND>(wParam), L"#32770")) {
            Guarded(0, [&]() -> LRESULT {
                current_->Name(reinterpret_cast<HWND>(wParam));
                return 0;
            });
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    void Name(HWND box) {
        AnnotateNow();
        for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT)) {
            if (ClassIs(child, L"Static")) {
                const bool icon = (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON;
                SetAccessibleName(child, icon ? Wide(kErrorIconName) : message_);
                named_.push_back(child);
            }
        }
    }

    static bool ClassIs(HWND window, std::wstring_view name) {
        wchar_t buffer[16]{};
        const int length = GetClassNameW(window, buffer, static_cast<int>(std::size(buffer)));
        return CompareStringOrdinal(buffer, length, name.data(), static_cast<int>(name.size()),
                                    TRUE) == CSTR_EQUAL;
    }

    static inline TErrorBoxNames* current_ = nullptr;
    std::wstring message_;
    HHOOK hook_ = nullptr;
    std::vector<HWND> named_;
};

// However the box ended, destroyed by its own thread included (which leaves the dialog
// manager no chance to), the owner takes input again.
void EnableOwner(HWND owner) {
    if (owner != nullptr && !IsWindowEnabled(owner)) {
        EnableWindow(owner, TRUE);
    }
}

}  // namespace

// The error box is the system's message box; a NUL would end its text early, so it shows as
// a visible sign.
void ShowMessageBox(TMessageKind kind, std::string_view title, const TMessageText& text,
                    const TForm* owner) {
    const std::wstring caption = Wide(title);
    const HWND window = owner != nullptr ? HandleOf(*owner) : nullptr;
    if (kind == TMessageKind::Notice) {
        ShowNotice(caption, text.Shown, window);
    } else {
        const TErrorBoxNames names(WideForDisplay(text.Message));
        MessageBoxW(window, WideForDisplay(text.Shown).c_str(), caption.c_str(),
                    MB_ICONERROR | MB_OK);
    }
    EnableOwner(window);
}

}  // namespace platform
