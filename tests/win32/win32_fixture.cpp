/*
 * Gives each test a real application and form, sends it simulated input and deals with the modal
 * boxes that input opens. Input goes through SendInput and is then handled by Pump on the test's
 * own thread. A box blocks that thread in its own message loop, so TDialogWatch works from a timer
 * which that loop also dispatches: Tick calls Poll, and Poll passes the dialog to the handler set
 * by RunExpectingDialog or records and closes it as unexpected. Two shared variables tie this
 * together: activeWatch leads the timer to the watch, and insideWatch stops nested pumping.
 */
#include "tests/win32/win32_fixture.h"

#include <commctrl.h>

#include <utility>

#include "app/program.h"
#include "platform/forms.h"
#include "platform/win32/native.h"

namespace win32_test {

namespace {

// A timer procedure that pumps would run the next tick inside this one; the watch's handler
// only sends input, and the modal loop around it does the rest.
bool insideWatch = false;
// A timer procedure gets no pointer of its own, so Tick finds its object here. That allows one
// watch at a time.
TDialogWatch* activeWatch = nullptr;
int argumentCount = 0;
char** arguments = nullptr;

// Window class names do not depend on case, so "BUTTON" matches "Button". The length is passed
// because a view need not end in a zero.
bool SameClass(HWND window, std::wstring_view name) {
    return CompareStringOrdinal(ClassOf(window).c_str(), -1, name.data(),
                                static_cast<int>(name.size()), TRUE) == CSTR_EQUAL;
}

std::wstring WithoutAccelerator(std::wstring text) {
    std::erase(text, L'&');
    return text;
}

// Sends the whole sequence in one call, so other input cannot fall between its events, then has it
// handled. Within the watch's handler Pump does nothing, and the events wait for the loop around
// it.
void Send(std::vector<INPUT> inputs) {
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    Pump();
}

INPUT KeyInput(WORD key, bool up, bool extended = false) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
    switch (key) {
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
        case VK_HOME:
        case VK_END:
        case VK_DELETE:
            // The arrow and editing keys share their virtual keys with the numeric keypad; the
            // extended flag marks them as the separate ones.
            input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
            break;
        default:
            break;
    }
    return input;
}

INPUT MouseInput(POINT at, DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    // Absolute positions run from 0 to 65535 across the primary screen: at a width of 1920, x = 0
    // gives 0 and x = 1919 gives 65535.
    input.mi.dx = MulDiv(at.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = MulDiv(at.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return input;
}

std::string Describe(const TDialog& dialog) {
    std::string buttons;
    for (const std::wstring& button : dialog.Buttons) {
        buttons += " [" + Utf8(button) + "]";
    }
    return "unexpected dialog '" + Utf8(dialog.Caption) + "': " + Utf8(dialog.Text) + buttons;
}

}  // namespace

std::wstring ClassOf(HWND window) {
    wchar_t name[256];
    // A failed call returns length 0, which makes an empty string and leaves the unfilled buffer
    // unread.
    return {name, static_cast<std::size_t>(GetClassNameW(window, name, 256))};
}

RECT PlaceInParent(HWND window) {
    RECT place;
    GetWindowRect(window, &place);
    MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

// A design length of 40 is 40 pixels at 96 DPI and 60 at 144.
int Scaled(int logical, HWND window) {
    return MulDiv(logical, static_cast<int>(GetDpiForWindow(window)), USER_DEFAULT_SCREEN_DPI);
}

// Handles messages until 5 ms pass without one. A message that opens a modal box keeps this call
// from returning until the box has ended.
void Pump() {
    if (insideWatch) {
        return;
    }
    // Input sent with SendInput is in the queue when the call returns; a few quiet
    // milliseconds catch what the handling of it posts from elsewhere.
    DWORD quietSince = GetTickCount();
    // The unsigned difference stays right when the tick count wraps round to zero.
    while (GetTickCount() - quietSince < 5) {
        MSG message;
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // Exit posts the quit message; the test goes on to look at what it left.
            if (message.message == WM_QUIT) {
                continue;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
            quietSince = GetTickCount();
        } else {
            // Sleeps until something arrives, for at most 1 ms, so the quiet time is checked often
            // without a busy loop.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
        }
    }
}

// The condition is tested before the first pump, so one that already holds returns at once, and
// the time limit is looked at only between pumps. Do not call it from the watch's handler: Pump
// returns at once there, and the loop would spin without any message being handled.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > static_cast<DWORD>(timeoutMs)) {
            return false;
        }
        Pump();
    }
    return true;
}

void PressKey(WORD key, std::initializer_list<WORD> modifiers, bool extended) {
    std::vector<INPUT> inputs;
    for (WORD modifier : modifiers) {
        inputs.push_back(KeyInput(modifier, false));
    }
    inputs.push_back(KeyInput(key, false, extended));
    inputs.push_back(KeyInput(key, true, extended));
    // Modifiers come up in the reverse of the order they went down: Control and Shift with a key
    // end with Shift up, then Control up.
    for (auto modifier = std::rbegin(modifiers); modifier != std::rend(modifiers); ++modifier) {
        inputs.push_back(KeyInput(*modifier, true));
    }
    Send(std::move(inputs));
}

void TypeText(std::wstring_view text) {
    std::vector<INPUT> inputs;
    for (wchar_t unit : text) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        // The character itself is sent as the scan code with no virtual key, so the result does
        // not depend on the keyboard layout. A character outside the basic plane goes as its two
        // units, one after the other.
        input.ki.wScan = static_cast<WORD>(unit);
        input.ki.dwFlags = KEYEVENTF_UNICODE;
        inputs.push_back(input);
        input.ki.dwFlags |= KEYEVENTF_KEYUP;
        inputs.push_back(input);
    }
    Send(std::move(inputs));
}

void SetClipboardText(std::wstring_view text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // One unit more than the text for the closing zero: "12" takes 3 units, 6 bytes. The block
    // must be movable for the clipboard.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    auto* units = static_cast<wchar_t*>(GlobalLock(memory));
    text.copy(units, text.size());
    units[text.size()] = L'\0';
    GlobalUnlock(memory);
    // From here the system owns the memory, so it is not freed.
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
}

void Click(HWND window) {
    RECT frame;
    GetWindowRect(window, &frame);
    const POINT middle{(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2};
    Send({MouseInput(middle, MOUSEEVENTF_LEFTDOWN), MouseInput(middle, MOUSEEVENTF_LEFTUP)});
}

// Unlike PressKey this does not pump: the keys stay queued for whichever message loop runs next.
void QueueKeys(const std::vector<WORD>& keys) {
    std::vector<INPUT> inputs;
    for (const WORD key : keys) {
        inputs.push_back(KeyInput(key, false));
        inputs.push_back(KeyInput(key, true));
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

void RightClick(POINT at) {
    Send({MouseInput(at, MOUSEEVENTF_RIGHTDOWN), MouseInput(at, MOUSEEVENTF_RIGHTUP)});
}

std::wstring ClipboardText() {
    if (!OpenClipboard(nullptr)) {
        return {};
    }
    std::wstring text;
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (const auto* locked =
            data != nullptr ? static_cast<const wchar_t*>(GlobalLock(data)) : nullptr) {
        // The block's size bounds the search for the closing zero, so data without one is not read
        // past its end.
        text.assign(locked, wcsnlen(locked, GlobalSize(data) / sizeof(wchar_t)));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

void Hover(HWND window) {
    RECT frame;
    GetWindowRect(window, &frame);
    const POINT middle{(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2};
    // Comes from one pixel to the left, so the pointer moves even if it was already resting in the
    // middle.
    Send({MouseInput({middle.x - 1, middle.y}, 0), MouseInput(middle, 0)});
}

// Walks the direct children in window order and skips hidden ones. Buttons and ButtonWindows are
// filled together, so an index means the same button in both.
TDialog ReadDialog(HWND dialog) {
    TDialog seen;
    seen.Window = dialog;
    seen.Owner = GetWindow(dialog, GW_OWNER);
    seen.Caption = TextOf(dialog);
    GetWindowRect(dialog, &seen.Frame);
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child)) {
            continue;
        }
        if (SameClass(child, L"Button")) {
            seen.Buttons.push_back(WithoutAccelerator(TextOf(child)));
            seen.ButtonWindows.push_back(child);
        } else if (SameClass(child, L"Static")) {
            const LONG style = GetWindowLongW(child, GWL_STYLE);
            if ((style & SS_TYPEMASK) == SS_ICON) {
                const auto icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
                if (icon != nullptr) {
                    // System icons are shared, so loading the error icon again gives the same
                    // handle and comparing handles is enough.
                    seen.Icon = icon == LoadIconW(nullptr, IDI_ERROR) ? TIcon::Stop : TIcon::Other;
                }
            } else if (const std::wstring text = TextOf(child); !text.empty()) {
                // Several texts are joined by line breaks: "a" and "b" become "a\nb".
                seen.Text += seen.Text.empty() ? text : L"\n" + text;
            }
        }
    }
    return seen;
}

std::vector<HWND> DialogsOfThread(HWND except) {
    struct TSearch {
        HWND Except;
        std::vector<HWND> Found;
    } search{except, {}};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM found) -> BOOL {
            auto& search = *reinterpret_cast<TSearch*>(found);
            // Tooltips are visible top-level windows of the thread too and would pass for dialogs.
            // Popup menus are not filtered out, and the driver's ContextMenu depends on that.
            if (window != search.Except && IsWindowVisible(window) &&
                !SameClass(window, TOOLTIPS_CLASSW)) {
                search.Found.push_back(window);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

TDialogWatch::TDialogWatch(HWND mainWindow) : mainWindow_(mainWindow) {
    activeWatch = this;
    // Without a window the timer belongs to the thread, so any message loop on it, a modal box's
    // included, runs Tick about every 20 ms.
    timer_ = SetTimer(nullptr, 0, 20, &TDialogWatch::Tick);
}

TDialogWatch::~TDialogWatch() {
    KillTimer(nullptr, timer_);
    // A tick already queued can still arrive after KillTimer; Tick then finds null and does
    // nothing.
    activeWatch = nullptr;
}

// The handler serves one dialog. An empty function withdraws it, and later dialogs count as
// unexpected.
void TDialogWatch::Expect(std::function<void(const TDialog&)> handler) {
    expected_ = std::move(handler);
}

std::vector<std::string> TDialogWatch::TakeUnexpected() { return std::exchange(unexpected_, {}); }

void CALLBACK TDialogWatch::Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (activeWatch != nullptr && !insideWatch) {
        insideWatch = true;
        activeWatch->Poll();
        insideWatch = false;
    }
}

void TDialogWatch::Poll() {
    for (HWND dialog : DialogsOfThread(mainWindow_)) {
        // A dialog stays on screen for a while after it was answered, and lastSeen_ keeps it from
        // being answered twice. A disabled one has another modal box above it, which has to be
        // dealt with first.
        if (dialog == lastSeen_ || !IsWindowEnabled(dialog)) {
            continue;
        }
        lastSeen_ = dialog;
        const TDialog seen = ReadDialog(dialog);
        if (expected_) {
            // The handler is taken out before it runs, so it cannot be called again for a second
            // dialog.
            std::exchange(expected_, {})(seen);
        } else {
            unexpected_.push_back(Describe(seen));
            // An unexpected box is closed as well as recorded, or its modal loop would hold the
            // test for good.
            PostMessageW(dialog, WM_CLOSE, 0, 0);
        }
        return;
    }
}

void TWindowTest::SetUp() {
    application_ = std::make_unique<platform::TApplication>(argumentCount, arguments);
    app::InitializeApplication(*application_);
    application_->CreateForm(Form1);
    // The watch needs the form's window, so it comes after CreateForm, and before Show so that a
    // box opened while showing is caught too.
    watch_ = std::make_unique<TDialogWatch>(Window());
    Form1->Show();
    ASSERT_TRUE(PumpUntil([this] { return GetForegroundWindow() == Window() && GetFocus(); }))
        << "the window did not become active";
}

void TWindowTest::TearDown() {
    Pump();
    // Taken before the watch is destroyed and reported last, once the window and application have
    // been dismantled.
    const std::vector<std::string> unexpected = watch_->TakeUnexpected();
    watch_.reset();
    application_.reset();
    Form1 = nullptr;
    Pump();
    for (const std::string& dialog : unexpected) {
        ADD_FAILURE() << dialog;
    }
}

TForm1& TWindowTest::Form() { return *Form1; }

HWND TWindowTest::Window() const { return platform::HandleOf(*Form1); }

HWND TWindowTest::Handle(const platform::TControl& control) const {
    return platform::HandleOf(control);
}

std::string TWindowTest::FocusedControl() const {
    const HWND focus = GetFocus();
    for (const auto& control : Form1->Controls()) {
        if (platform::HandleOf(*control) == focus) {
            return control->Name();
        }
    }
    return {};
}

// The action normally returns only after a modal box has opened, been handled by the watch and
// ended, so came is already settled by then. Without a close function the first button is clicked;
// a dialog with no buttons then gets no answer and runs into the time limit.
TDialog TWindowTest::RunExpectingDialog(const std::function<void()>& action,
                                        const std::function<void(const TDialog&)>& close) {
    TDialog seen;
    bool came = false;
    watch_->Expect([&](const TDialog& dialog) {
        seen = dialog;
        came = true;
        if (close) {
            close(dialog);
        } else if (!dialog.ButtonWindows.empty()) {
            Click(dialog.ButtonWindows.front());
        }
    });
    action();
    if (!came) {
        // The handler refers to this call's local variables, so it must be withdrawn before they
        // go out of scope.
        watch_->Expect({});
        // The driver compares captions with this text and the one below; change them in both
        // places.
        seen.Caption = L"[no dialog]";
    } else if (!PumpUntil(
                   [&] { return !IsWindow(seen.Window) || !IsWindowVisible(seen.Window); })) {
        seen.Caption += L" [did not close]";
        PostMessageW(seen.Window, WM_CLOSE, 0, 0);
        Pump();
    }
    return seen;
}

int RunWindowTests(int argc, char** argv) {
    // As the program's manifest makes it: the tests see device pixels at any DPI.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    ::testing::InitGoogleTest(&argc, argv);
    // Stored after InitGoogleTest has removed its own flags, so each test's application is given
    // only the arguments left over.
    argumentCount = argc;
    arguments = argv;
    return RUN_ALL_TESTS();
}

}  // namespace win32_test
