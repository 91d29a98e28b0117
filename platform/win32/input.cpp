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

struct TSelection {
    std::size_t Start;
    std::size_t End;
};

TSelection SelectionIn(HWND edit, std::size_t length) {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const std::size_t from = std::min<std::size_t>(start, length);
    return {from, std::clamp<std::size_t>(end, from, length)};
}

// The layer's rule over a change of the entry's text: `after`, what went in ending at `caret`.
TEntryFit Fitted(const TWin32Control& edit, std::wstring_view before, std::wstring_view after,
                 std::size_t caret, std::size_t from = std::wstring_view::npos) {
    const std::string beforeText = Utf8(before);
    const std::string afterText = Utf8(after);
    const std::size_t fromByte =
        from <= caret ? Utf8(after.substr(0, from)).size() : std::string_view::npos;
    return FitEntryChange(edit.Control,
                          {beforeText, afterText, Utf8(after.substr(0, caret)).size(), fromByte});
}

// What of `inserted` may replace the selection; a beep when the limit leaves out any of it.
std::wstring Admitted(const TWin32Control& edit, std::wstring_view inserted) {
    const std::wstring text = WindowText(edit.Handle);
    const TSelection selection = SelectionIn(edit.Handle, text.size());
    const std::wstring_view whole(text);
    std::wstring after(whole.substr(0, selection.Start));
    after.append(inserted).append(whole.substr(selection.End));
    const TEntryFit fit =
        Fitted(edit, text, after, selection.Start + inserted.size(), selection.Start);
    if (fit.Cut) {
        MessageBeep(MB_OK);
    }
    return Wide(std::string_view(fit.Text).substr(fit.From, fit.Caret - fit.From));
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

    void SetText(std::wstring_view text) const {
        if (!open_ || EmptyClipboard() == FALSE) {
            return;
        }
        HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
        auto* locked = data != nullptr ? static_cast<wchar_t*>(GlobalLock(data)) : nullptr;
        if (locked == nullptr) {
            GlobalFree(data);
            return;
        }
        std::copy(text.begin(), text.end(), locked);
        locked[text.size()] = L'\0';
        GlobalUnlock(data);
        if (SetClipboardData(CF_UNICODETEXT, data) == nullptr) {
            GlobalFree(data);
        }
    }

private:
    bool open_;
};

LRESULT Paste(const TWin32Control& edit) {
    const std::wstring admitted = Admitted(edit, TClipboard(edit.Handle).Text());
    if (!admitted.empty()) {
        ReplaceSelection(edit.Handle, admitted);
    }
    return 0;
}

// A character the limit leaves out is refused whole: the first half of a surrogate pair
// waits for the second, and the pair goes in together or not at all.
std::optional<LRESULT> TypedCharacter(TWin32Control& edit, wchar_t typed) {
    if (typed < L' ' || typed == 0x7F) {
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
    const wchar_t pair[] = {high, typed};
    const std::wstring_view character =
        IS_LOW_SURROGATE(typed) ? std::wstring_view(pair, 2) : std::wstring_view(&typed, 1);
    if (Admitted(edit, character).empty()) {
        return 0;
    }
    if (IS_LOW_SURROGATE(typed)) {
        ReplaceSelection(edit.Handle, character);
        return 0;
    }
    return std::nullopt;
}

std::optional<TKey> FormKeyOf(WPARAM key) {
    switch (key) {
        case VK_TAB:
            return TKey::Tab;
        case VK_LEFT:
            return TKey::Left;
        case VK_UP:
            return TKey::Up;
        case VK_RIGHT:
            return TKey::Right;
        case VK_DOWN:
            return TKey::Down;
        case VK_RETURN:
            return TKey::Enter;
        case 'C':
            return TKey::C;
        default:
            return std::nullopt;
    }
}

std::optional<LRESULT> KeyDown(TWin32Control& native, WPARAM key) {
    TControl& control = native.Control;
    if (const std::optional<TKey> formKey = FormKeyOf(key)) {
        return HandleKey(control.Owner(), &control, {*formKey, HeldModifiers()})
                   ? std::optional<LRESULT>(0)
                   : std::nullopt;
    }
    // Shift+Insert pastes inside the edit without a WM_PASTE of its own.
    if (key == VK_INSERT && native.Kind == TControlKind::Edit && Held(VK_SHIFT) &&
        !Held(VK_CONTROL)) {
        SendMessageW(native.Handle, WM_PASTE, 0, 0);
        return 0;
    }
    return std::nullopt;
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
            return Paste(edit);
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
        case WM_GETOBJECT:
            AnnotateNow();
            return std::nullopt;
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
// Unicode control characters of its menu, the DEL of Ctrl+Backspace. Such a change is held
// to the layer's rule afterwards, the caret after what it kept.
void KeepWithinLimit(TWin32Control& edit) {
    const std::wstring text = WindowText(edit.Handle);
    if (text == edit.AcceptedText) {
        return;
    }
    const TEntryFit fit =
        Fitted(edit, edit.AcceptedText, text, SelectionIn(edit.Handle, text.size()).End);
    edit.AcceptedText = Wide(fit.Text);
    if (edit.AcceptedText != text) {
        MessageBeep(MB_OK);
        SetWindowTextW(edit.Handle, edit.AcceptedText.c_str());
        const auto caret = Wide(std::string_view(fit.Text).substr(0, fit.Caret)).size();
        SendMessageW(edit.Handle, EM_SETSEL, caret, caret);
    }
}

TShiftState HeldModifiers() {
    TShiftState shift = TShiftState::None;
    if (Held(VK_SHIFT)) {
        shift = shift | TShiftState::Shift;
    }
    if (Held(VK_CONTROL)) {
        shift = shift | TShiftState::Control;
    }
    if (Held(VK_MENU)) {
        shift = shift | TShiftState::Alt;
    }
    if (Held(VK_LWIN) || Held(VK_RWIN)) {
        shift = shift | TShiftState::Meta;
    }
    return shift;
}

// Lines end in CR LF on the Windows clipboard.
void SetClipboardText(std::string_view text) {
    std::wstring lines;
    for (const wchar_t unit : Wide(text)) {
        if (unit == L'\n') {
            lines += L'\r';
        }
        lines += unit;
    }
    const TForm* main = Application != nullptr ? Application->MainForm() : nullptr;
    TClipboard(main != nullptr ? HandleOf(*main) : nullptr).SetText(lines);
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
