// The keyboard and input of the form's controls: Tab and arrow walking, Enter, and the
// entries' character limit on every way text goes in.

#include <algorithm>
#include <optional>

#include "platform/win32/window.h"

namespace platform {

namespace {

bool Held(int key) { return GetKeyState(key) < 0; }

LRESULT CallClassProc(const TWin32Control& control, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcW(control.ClassProc, control.Handle, message, wParam, lParam);
}

// How many characters may still go in, the selection being replaced.
int RoomIn(const TWin32Control& edit) {
    const std::wstring text = WindowText(edit.Handle);
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(edit.Handle, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    const std::wstring_view whole(text);
    const std::size_t from = std::min<std::size_t>(start, whole.size());
    const std::size_t to = std::clamp<std::size_t>(end, from, whole.size());
    return edit.MaxLength - CharacterCount(whole.substr(0, from)) -
           CharacterCount(whole.substr(to));
}

// The first `count` characters of a text, never half of a surrogate pair.
std::wstring_view FirstCharacters(std::wstring_view text, int count) {
    std::size_t end = 0;
    for (int taken = 0; taken < count && end < text.size(); ++taken) {
        const bool pair = IS_HIGH_SURROGATE(text[end]) && end + 1 < text.size() &&
                          IS_LOW_SURROGATE(text[end + 1]);
        end += pair ? 2 : 1;
    }
    return text.substr(0, end);
}

void ReplaceSelection(HWND edit, std::wstring_view text) {
    const std::wstring inserted(text);
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(inserted.c_str()));
}

class TClipboard {
public:
    explicit TClipboard(HWND owner) : open_(OpenClipboard(owner) != FALSE) {}
    TClipboard(const TClipboard&) = delete;
    TClipboard& operator=(const TClipboard&) = delete;
    ~TClipboard() {
        if (open_) {
            CloseClipboard();
        }
    }

    std::wstring Text() const {
        HANDLE data = open_ ? GetClipboardData(CF_UNICODETEXT) : nullptr;
        const auto* locked =
            data != nullptr ? static_cast<const wchar_t*>(GlobalLock(data)) : nullptr;
        if (locked == nullptr) {
            return {};
        }
        const std::size_t units = GlobalSize(data) / sizeof(wchar_t);
        std::wstring text(locked, wcsnlen(locked, units));
        GlobalUnlock(data);
        return text;
    }

private:
    bool open_;
};

// A single-line entry takes the first line of what is pasted, cut to the room left.
LRESULT PasteWithinLimit(const TWin32Control& edit) {
    std::wstring text = TClipboard(edit.Handle).Text();
    text.resize(std::min(text.size(), text.find_first_of(L"\r\n")));
    const std::wstring_view fitting = FirstCharacters(text, std::max(RoomIn(edit), 0));
    if (fitting.size() < text.size()) {
        MessageBeep(MB_OK);
    }
    if (!fitting.empty()) {
        ReplaceSelection(edit.Handle, fitting);
    }
    return 0;
}

// A character beyond the limit is refused whole: the first half of a surrogate pair waits
// for the second, and the pair goes in together or not at all.
std::optional<LRESULT> TypedCharacter(TWin32Control& edit, wchar_t typed) {
    if (edit.MaxLength == 0 || typed < L' ' || typed == 0x7F) {
        edit.PendingHighSurrogate = 0;
        return std::nullopt;
    }
    if (IS_HIGH_SURROGATE(typed)) {
        edit.PendingHighSurrogate = typed;
        return 0;
    }
    const wchar_t high = edit.PendingHighSurrogate;
    edit.PendingHighSurrogate = 0;
    if (IS_LOW_SURROGATE(typed) && high == 0) {
        return 0;
    }
    if (RoomIn(edit) < 1) {
        MessageBeep(MB_OK);
        return 0;
    }
    if (IS_LOW_SURROGATE(typed)) {
        const wchar_t pair[] = {high, typed};
        ReplaceSelection(edit.Handle, std::wstring_view(pair, 2));
        return 0;
    }
    return std::nullopt;
}

// The form's key for a key press, where its modifiers leave it one.
std::optional<TKey> FormKeyOf(WPARAM key) {
    const bool plain = !Held(VK_CONTROL) && !Held(VK_MENU) && !Held(VK_SHIFT);
    switch (key) {
        case VK_TAB:
            if (Held(VK_CONTROL) || Held(VK_MENU)) {
                return std::nullopt;
            }
            return Held(VK_SHIFT) ? TKey::ShiftTab : TKey::Tab;
        case VK_LEFT:
            return plain ? std::optional(TKey::Left) : std::nullopt;
        case VK_UP:
            return plain ? std::optional(TKey::Up) : std::nullopt;
        case VK_RIGHT:
            return plain ? std::optional(TKey::Right) : std::nullopt;
        case VK_DOWN:
            return plain ? std::optional(TKey::Down) : std::nullopt;
        case VK_RETURN:
            return TKey::Enter;
        default:
            return std::nullopt;
    }
}

std::optional<LRESULT> KeyDown(TWin32Control& native, WPARAM key) {
    TControl& control = native.Control;
    if (const std::optional<TKey> formKey = FormKeyOf(key)) {
        return HandleKey(control.Owner(), &control, *formKey) ? std::optional<LRESULT>(0)
                                                              : std::nullopt;
    }
    switch (key) {
        case VK_INSERT:
            // Shift+Insert pastes inside the edit without a WM_PASTE of its own.
            if (native.Kind == TControlKind::Edit && Held(VK_SHIFT) && !Held(VK_CONTROL)) {
                SendMessageW(native.Handle, WM_PASTE, 0, 0);
                return 0;
            }
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

std::optional<LRESULT> Character(TWin32Control& native, wchar_t typed) {
    if (typed == L'\t') {
        return 0;
    }
    if ((typed == L'\r' || typed == L'\n') && native.Kind != TControlKind::StaticText) {
        return 0;
    }
    if (native.Kind == TControlKind::Edit) {
        return TypedCharacter(native, typed);
    }
    return std::nullopt;
}

std::optional<LRESULT> EntryMessage(TWin32Control& edit, UINT message, WPARAM wParam,
                                    LPARAM lParam) {
    switch (message) {
        case WM_PASTE:
            return edit.MaxLength > 0 ? std::optional<LRESULT>(PasteWithinLimit(edit))
                                      : std::nullopt;
        case WM_LBUTTONDOWN: {
            edit.FocusedByMouse = true;
            const LRESULT result = CallClassProc(edit, message, wParam, lParam);
            edit.FocusedByMouse = false;
            return result;
        }
        case WM_SETFOCUS: {
            edit.PendingHighSurrogate = 0;
            const LRESULT result = CallClassProc(edit, message, wParam, lParam);
            if (!edit.FocusedByMouse && !NativeOf(edit.Control.Owner()).RestoringFocus) {
                SendMessageW(edit.Handle, EM_SETSEL, 0, -1);
            }
            return result;
        }
        case WM_MOUSEWHEEL:
        case WM_MOUSEHWHEEL:
            // A one-line entry has nothing to scroll; the window under it scrolls, as over
            // any other control.
            return SendMessageW(GetParent(edit.Handle), message, wParam, lParam);
        case WM_STYLECHANGING:
            // The edit's own reading-order commands must not turn an entry right-to-left.
            if (wParam == static_cast<WPARAM>(GWL_EXSTYLE)) {
                reinterpret_cast<STYLESTRUCT*>(lParam)->styleNew &=
                    ~static_cast<DWORD>(WS_EX_RTLREADING | WS_EX_RIGHT | WS_EX_LEFTSCROLLBAR);
            }
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

// A focused button looks as the default one, since Enter presses it; no other button
// ever does.
std::optional<LRESULT> ButtonMessage(TWin32Control& button, UINT message, WPARAM wParam,
                                     LPARAM lParam) {
    switch (message) {
        case WM_SETFOCUS:
        case WM_KILLFOCUS: {
            const LRESULT result = CallClassProc(button, message, wParam, lParam);
            SendMessageW(button.Handle, BM_SETSTYLE,
                         message == WM_SETFOCUS ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
            return result;
        }
        default:
            return std::nullopt;
    }
}

// What an entry or a button does with a message beyond what every control does.
std::optional<LRESULT> KindMessage(TWin32Control& native, UINT message, WPARAM wParam,
                                   LPARAM lParam) {
    switch (native.Kind) {
        case TControlKind::Edit:
            return EntryMessage(native, message, wParam, lParam);
        case TControlKind::Button:
            return ButtonMessage(native, message, wParam, lParam);
        default:
            return std::nullopt;
    }
}

std::optional<LRESULT> ControlMessage(TWin32Control& native, UINT message, WPARAM wParam,
                                      LPARAM lParam) {
    switch (message) {
        case WM_KEYDOWN:
            return KeyDown(native, wParam);
        case WM_CHAR:
        case WM_IME_CHAR:
            return Character(native, static_cast<wchar_t>(wParam));
        case WM_SETFOCUS:
            // However the focus came, Tab, an arrow, a mnemonic or the program.
            ScrollIntoView(NativeOf(native.Control.Owner()), native.Handle);
            return KindMessage(native, message, wParam, lParam);
        case WM_NCDESTROY: {
            // The window is gone after this message; the class's procedure sees it last.
            ClearAccessibleProperties(native.Handle);
            SetWindowLongPtrW(native.Handle, GWLP_WNDPROC,
                              reinterpret_cast<LONG_PTR>(native.ClassProc));
            SetWindowLongPtrW(native.Handle, GWLP_USERDATA, 0);
            return CallClassProc(native, message, wParam, lParam);
        }
        default:
            return KindMessage(native, message, wParam, lParam);
    }
}

// A window procedure of its own rather than comctl32's subclassing, which keeps its chain
// in a window property that Wine fetches from its server for every message.
LRESULT CALLBACK ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return Guarded(0, [&] {
        auto& native = *reinterpret_cast<TWin32Control*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        RelayToTooltip(native, message, wParam, lParam);
        const std::optional<LRESULT> handled = ControlMessage(native, message, wParam, lParam);
        return handled ? *handled : CallClassProc(native, message, wParam, lParam);
    });
}

}  // namespace

// The edit inserts some text itself, past its procedure: an input method's result, the
// Unicode control characters of its menu, the DEL of Ctrl+Backspace. Such a change is undone
// whole when it takes the entry beyond the limit, or beyond a longer text the program set,
// and what it replaced is selected again.
void KeepWithinLimit(TWin32Control& edit) {
    if (edit.MaxLength == 0) {
        return;
    }
    std::wstring text = WindowText(edit.Handle);
    const std::wstring& accepted = edit.AcceptedText;
    if (text == accepted ||
        CharacterCount(text) <= std::max(edit.MaxLength, CharacterCount(accepted))) {
        edit.AcceptedText = std::move(text);
        return;
    }
    // The replaced part lies between what the two texts share at their start and end.
    const std::size_t start =
        static_cast<std::size_t>(std::ranges::mismatch(text, accepted).in2 - accepted.begin());
    const std::size_t shared = std::min(accepted.size(), text.size()) - start;
    const std::size_t end =
        accepted.size() -
        static_cast<std::size_t>(
            std::mismatch(text.rbegin(), text.rbegin() + shared, accepted.rbegin()).second -
            accepted.rbegin());
    MessageBeep(MB_OK);
    SetWindowTextW(edit.Handle, accepted.c_str());
    SendMessageW(edit.Handle, EM_SETSEL, start, end);
}

void InstallControlProc(TWin32Control& control) {
    SetWindowLongPtrW(control.Handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&control));
    control.ClassProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(control.Handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ControlProc)));
}

TWin32Control* NativeOfHandle(HWND window) {
    const bool ours =
        GetWindowLongPtrW(window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(ControlProc);
    return ours ? reinterpret_cast<TWin32Control*>(GetWindowLongPtrW(window, GWLP_USERDATA))
                : nullptr;
}

}  // namespace platform
