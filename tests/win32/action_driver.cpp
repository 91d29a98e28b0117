/*
 * Carries out the shared tests' steps on a live form: simulated keys and mouse, the clipboard, the
 * user's regional settings and some direct calls to controls, with results read back mostly from
 * the native windows. Clicks and key presses go through WatchingForDialog, which lets the
 * fixture's dialog watch read and close a box while the input is still being handled. Problems met
 * on the way do not stop a step; they gather in faults_ until TakeFaults hands them over. SetUp
 * saves the decimal separator before the window exists and TearDown puts it back while the window
 * can still hear of it.
 */
#include "tests/win32/action_driver.h"

#include <commctrl.h>

#include "platform/win32/native.h"

namespace win32_test {

namespace {

// These two texts must match the ones RunExpectingDialog writes into a dialog's caption, since the
// caption is the only sign of either outcome.
constexpr std::wstring_view kNoDialog = L"[no dialog]";
constexpr std::wstring_view kNotClosed = L" [did not close]";

// Only Stop and None keep their identity; whatever else the fixture saw becomes Other.
actions::TDialogIcon IconOf(TIcon icon) {
    switch (icon) {
        case TIcon::None:
            return actions::TDialogIcon::None;
        case TIcon::Stop:
            return actions::TDialogIcon::Stop;
        default:
            return actions::TDialogIcon::Other;
    }
}

// Both Enter keys give VK_RETURN here, so the caller has to add the extended flag to tell them
// apart. A letter's virtual key is its capital's character code, hence 'C'. A value outside the
// list gives 0.
WORD VirtualKeyOf(actions::TKey key) {
    using actions::TKey;
    switch (key) {
        case TKey::Tab:
            return VK_TAB;
        case TKey::Enter:
        case TKey::KeypadEnter:
            return VK_RETURN;
        case TKey::Space:
            return VK_SPACE;
        case TKey::Escape:
            return VK_ESCAPE;
        case TKey::Left:
            return VK_LEFT;
        case TKey::Right:
            return VK_RIGHT;
        case TKey::Up:
            return VK_UP;
        case TKey::Down:
            return VK_DOWN;
        case TKey::Home:
            return VK_HOME;
        case TKey::End:
            return VK_END;
        case TKey::Delete:
            return VK_DELETE;
        case TKey::C:
            return 'C';
    }
    return 0;
}

// The keypad's Enter is the main one's virtual key with the extended flag.
void Press(actions::TKey key, actions::TModifier modifier) {
    const bool keypad = key == actions::TKey::KeypadEnter;
    switch (modifier) {
        case actions::TModifier::None:
            PressKey(VirtualKeyOf(key), {}, keypad);
            break;
        case actions::TModifier::Shift:
            PressKey(VirtualKeyOf(key), {VK_SHIFT}, keypad);
            break;
        case actions::TModifier::Control:
            PressKey(VirtualKeyOf(key), {VK_CONTROL}, keypad);
            break;
        case actions::TModifier::Alt:
            PressKey(VirtualKeyOf(key), {VK_MENU}, keypad);
            break;
    }
}

// A menu item's caption as the user reads it: no accelerator mark, no shortcut after a tab.
std::string CaptionOf(HMENU menu, int position) {
    // The buffer holds 255 characters and the terminator, so a longer caption is cut. Zero filling
    // leaves an empty caption when the call fails.
    wchar_t text[256]{};
    GetMenuStringW(menu, static_cast<UINT>(position), text, std::size(text), MF_BYPOSITION);
    std::wstring caption(text);
    // "&Copy\tCtrl+C" becomes "&Copy" here and "Copy" after the erase. Without a tab, find gives
    // npos and substr keeps the whole text.
    caption = caption.substr(0, caption.find(L'\t'));
    std::erase(caption, L'&');
    return Utf8(caption);
}

// Where the form's surface is clear of every control, in the form's design.
constexpr POINT kClearOfControls{10, 90};

// Gives the handler that RunExpectingDialog calls once the dialog is open. The empty function for
// FirstButton is a request too: the fixture then clicks the first button it has read.
std::function<void(const TDialog&)> CloserOf(actions::TDialogClose close) {
    switch (close) {
        case actions::TDialogClose::EnterKey:
            return [](const TDialog&) { PressKey(VK_RETURN); };
        case actions::TDialogClose::EscapeKey:
            return [](const TDialog&) { PressKey(VK_ESCAPE); };
        case actions::TDialogClose::FirstButton:
            return {};
    }
    return {};
}

}  // namespace

void TWin32ActionDriver::SetUp() {
    // Saved before the base class makes the window, so TearDown has a value to restore even when
    // the base SetUp fails.
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, savedSeparator_, 8);
    TWindowTest::SetUp();
}

// The prefix outlives the test: its separator goes back to what it was.
void TWin32ActionDriver::TearDown() {
    SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, savedSeparator_);
    AnnounceRegionalChange();
    TWindowTest::TearDown();
}

// Changes only the stored user setting; windows are told by a later AnnounceRegionalChange. A
// refusal becomes a fault, and the test goes on with the old separator.
void TWin32ActionDriver::SetSeparator(std::string_view separator) {
    if (!SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, Wide(separator).c_str())) {
        faults_.push_back("the system refused the separator '" + std::string(separator) + "'");
    }
}

void TWin32ActionDriver::AnnounceRegionalChange() {
    DWORD_PTR result = 0;
    // The broadcast reaches other programs' windows as well, so the time limit and
    // SMTO_ABORTIFHUNG keep one that does not answer from holding up the test. Pump then handles
    // what the announcement made the form post.
    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"),
                        SMTO_ABORTIFHUNG, 2000, &result);
    Pump();
}

// A missing name is recorded as a fault here, so callers just return an empty result and need not
// report it again. The form keeps ownership of the control returned.
platform::TControl* TWin32ActionDriver::Find(std::string_view name) {
    for (const auto& control : Form().Controls()) {
        if (control->Name() == name) {
            return control.get();
        }
    }
    faults_.push_back("the window has no control " + std::string(name));
    return nullptr;
}

// The action runs inside RunExpectingDialog and returns after any modal box it opened has ended.
// The result is empty when no dialog came, which is not a fault in itself; the caller decides
// whether one was due.
std::optional<actions::TDialogSeen> TWin32ActionDriver::WatchingForDialog(
    const std::function<void()>& action, actions::TDialogClose close) {
    TDialog seen = RunExpectingDialog(action, CloserOf(close));
    if (seen.Caption == kNoDialog) {
        return std::nullopt;
    }
    if (seen.Caption.ends_with(kNotClosed)) {
        // Takes the fixture's mark off again, so the test compares the real caption and the
        // failure to close is told as a fault instead.
        seen.Caption.resize(seen.Caption.size() - kNotClosed.size());
        faults_.push_back("the dialog did not close");
    }
    // Closing a box hands activation back to the form a little later. Waiting for it keeps the
    // next simulated key from going elsewhere.
    if (!PumpUntil([this] { return GetForegroundWindow() == Window(); })) {
        faults_.push_back("the window did not become active again after the dialog");
    }
    actions::TDialogSeen described{Utf8(seen.Caption), Utf8(seen.Text), IconOf(seen.Icon), {}};
    for (const std::wstring& caption : seen.Buttons) {
        described.Buttons.push_back(Utf8(caption));
    }
    return described;
}

std::optional<actions::TDialogSeen> TWin32ActionDriver::Click(std::string_view control,
                                                              actions::TDialogClose close) {
    const platform::TControl* found = Find(control);
    if (found == nullptr) {
        return std::nullopt;
    }
    const HWND window = platform::HandleOf(*found);
    // The namespace is spelled out because the member Click hides the fixture's function of the
    // same name.
    return WatchingForDialog([window] { win32_test::Click(window); }, close);
}

std::optional<actions::TDialogSeen> TWin32ActionDriver::PressKey(actions::TKey key,
                                                                 actions::TModifier modifier,
                                                                 actions::TDialogClose close) {
    return WatchingForDialog([key, modifier] { Press(key, modifier); }, close);
}

void TWin32ActionDriver::Type(std::string_view text) { TypeText(Wide(text)); }

void TWin32ActionDriver::Paste(std::string_view text) {
    // The clipboard must be filled before Ctrl+V is sent, as the entry reads it while handling the
    // key. What was on the clipboard is lost.
    SetClipboardText(Wide(text));
    win32_test::PressKey('V', {VK_CONTROL});
}

std::string TWin32ActionDriver::ClipboardText() {
    std::wstring text = win32_test::ClipboardText();
    // Turns Windows line ends into plain ones: in "a\r\nb" the match is at 1, one character goes,
    // and "a\nb" remains. A carriage return with no line feed after it stays.
    for (std::size_t at = text.find(L"\r\n"); at != std::wstring::npos;
         at = text.find(L"\r\n", at)) {
        text.erase(at, 1);
    }
    return Utf8(text);
}

// The menu's own modal loop runs inside the click's handling; the dialog watch's timer reads
// it there, then chooses or closes it from the keyboard.
std::optional<std::vector<std::string>> TWin32ActionDriver::ContextMenu(std::string_view control,
                                                                        std::string_view choose) {
    // RightClick takes screen coordinates, so the design point is scaled to the window's DPI and
    // then moved from client to screen. It is used when no control is named.
    POINT at{Scaled(kClearOfControls.x, Window()), Scaled(kClearOfControls.y, Window())};
    ClientToScreen(Window(), &at);
    if (!control.empty()) {
        const platform::TControl* found = Find(control);
        if (found == nullptr) {
            return std::nullopt;
        }
        RECT box{};
        GetWindowRect(platform::HandleOf(*found), &box);
        // The window rectangle is already in screen coordinates: a box from (100, 200) to (180,
        // 224) is clicked at (140, 212).
        at = {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    }
    std::optional<std::vector<std::string>> seen;
    const TDialog menu = RunExpectingDialog(
        [at] { RightClick(at); },
        [&](const TDialog& opened) {
            const auto items =
                reinterpret_cast<HMENU>(SendMessageW(opened.Window, MN_GETHMENU, 0, 0));
            // Set only once a menu has opened, so the caller can tell a menu without items, an
            // empty list, from no menu at all.
            seen.emplace();
            int chosen = -1;
            for (int position = 0; position < GetMenuItemCount(items); ++position) {
                // Separators have no caption to report and cannot be chosen, so they are left out
                // of the list.
                if ((GetMenuState(items, static_cast<UINT>(position), MF_BYPOSITION) &
                     MF_SEPARATOR) != 0) {
                    continue;
                }
                seen->push_back(CaptionOf(items, position));
                if (!choose.empty() && seen->back() == choose) {
                    chosen = position;
                }
            }
            for (int step = 0; step <= chosen; ++step) {
                win32_test::PressKey(VK_DOWN);
            }
            // With nothing to choose, or no caption equal to it, chosen is still -1 and Escape
            // dismisses the menu. The menu has to end either way, because the right click does not
            // return before its modal loop does.
            win32_test::PressKey(chosen >= 0 ? VK_RETURN : VK_ESCAPE);
        });
    if (menu.Caption.ends_with(kNotClosed)) {
        faults_.push_back("a menu stayed open");
    }
    return seen;
}

void TWin32ActionDriver::Focus(std::string_view control) {
    if (platform::TControl* found = Find(control)) {
        found->SetFocus(true);
        Pump();
    }
}

// The form window takes the focus; it hands it on to a control as it gets it.
void TWin32ActionDriver::Unfocus() {
    SetFocus(Window());
    Pump();
}

std::string TWin32ActionDriver::Focused() { return FocusedControl(); }

void TWin32ActionDriver::SetVisible(std::string_view control, bool visible) {
    if (platform::TControl* found = Find(control)) {
        found->SetVisible(visible);
        Pump();
    }
}

// The client area with the scroll bars is the window less its frame, scaled to its DPI.
void TWin32ActionDriver::ResizeClient(int width, int height) {
    const HWND window = Window();
    const UINT dpi = GetDpiForWindow(window);
    // Sizes are given at 96 DPI: a width of 400 at 144 DPI becomes 600 pixels.
    RECT outer{0, 0, MulDiv(width, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI),
               MulDiv(height, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI)};
    // Grows the rectangle outwards by the frame, which can make left and top negative. The size
    // passed on is therefore taken as a difference, not from right and bottom.
    AdjustWindowRectExForDpi(&outer, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)), dpi);
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Pump();
}

bool TWin32ActionDriver::InView(std::string_view control) {
    const platform::TControl* found = Find(control);
    if (found == nullptr) {
        return false;
    }
    RECT box{};
    GetWindowRect(platform::HandleOf(*found), &box);
    // Treats the rectangle as two points and moves both from the screen to the form's client area,
    // where the comparison is made.
    MapWindowPoints(nullptr, Window(), reinterpret_cast<POINT*>(&box), 2);
    RECT client{};
    GetClientRect(Window(), &client);
    // The control must lie wholly inside, though it may touch the edge: in a client area 500 wide
    // a right edge at 500 counts and 501 does not.
    return box.left >= 0 && box.top >= 0 && box.right <= client.right &&
           box.bottom <= client.bottom;
}

std::vector<std::string> TWin32ActionDriver::ControlNames() {
    std::vector<std::string> names;
    for (const auto& control : Form().Controls()) {
        names.push_back(control->Name());
    }
    return names;
}

// An unknown control gives the same empty string as one without text; the fault left by Find tells
// them apart.
std::string TWin32ActionDriver::Text(std::string_view control) {
    const platform::TControl* found = Find(control);
    return found == nullptr ? std::string() : Utf8(TextOf(platform::HandleOf(*found)));
}

std::string TWin32ActionDriver::SelectedText(std::string_view entry) {
    const platform::TControl* found = Find(entry);
    if (found == nullptr) {
        return {};
    }
    const HWND edit = platform::HandleOf(*found);
    DWORD start = 0;
    DWORD end = 0;
    // The positions come back through the two pointers, because the message's return value has
    // only 16 bits for each.
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const std::wstring text = TextOf(edit);
    // Selection 2 to 5 of "H2SO4" gives "SO4". With only a caret, start equals end and the result
    // is empty.
    return Utf8(std::wstring_view(text).substr(start, end - start));
}

// The text the form's tooltip window holds for the control's window, once the pointer has
// been on the control: the tooltips are made then.
std::string TWin32ActionDriver::Hint(std::string_view control) {
    const platform::TControl* found = Find(control);
    if (found == nullptr) {
        return {};
    }
    Hover(platform::HandleOf(*found));
    const HWND tooltips = platform::NativeOf(Form()).Tooltips;
    if (tooltips == nullptr) {
        return {};
    }
    wchar_t text[256]{};
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // The tooltip window finds a tool by this pair, the owning window and an id, and here the id
    // is the control's own window handle. If no tool matches, the zeroed buffer yields an empty
    // string.
    tool.hwnd = Window();
    tool.uId = reinterpret_cast<UINT_PTR>(platform::HandleOf(*found));
    tool.lpszText = text;
    SendMessageW(tooltips, TTM_GETTEXTW, std::size(text), reinterpret_cast<LPARAM>(&tool));
    return Utf8(text);
}

// The control's own WS_VISIBLE, which stays set on its window while the form is hidden.
bool TWin32ActionDriver::Visible(std::string_view control) {
    const platform::TControl* found = Find(control);
    return found != nullptr &&
           (GetWindowLongW(platform::HandleOf(*found), GWL_STYLE) & WS_VISIBLE) != 0;
}

bool TWin32ActionDriver::WindowShown() { return IsWindowVisible(Window()) != FALSE; }

std::vector<std::string> TWin32ActionDriver::TakeFaults() {
    // Empties the list, so each fault is handed over once. The watch's unexpected dialogs are
    // taken in the same way, and the base TearDown will not report them a second time.
    std::vector<std::string> faults = std::exchange(faults_, {});
    for (std::string& unexpected : Watch().TakeUnexpected()) {
        faults.push_back(std::move(unexpected));
    }
    // The fixture's own helpers check with GoogleTest and have said why above.
    if (HasFailure()) {
        faults.push_back("a check of the window fixture failed");
    }
    return faults;
}

void TWin32ActionDriver::Run(const actions::TActionTest& test) {
    if (test.SkippedOn == Platform()) {
        // GTEST_SKIP returns from Run at once, so the test's steps are not started.
        GTEST_SKIP() << test.Why;
    }
    Report(test.Run(*this));
}

void TWin32ActionDriver::Report(const std::vector<std::string>& failures) {
    for (const std::string& failure : failures) {
        ADD_FAILURE() << failure;
    }
}

}  // namespace win32_test
