#pragma once

// What the Win32 window tests stand on: the real application object, a fresh shown and
// active main window per test, real input through SendInput, and a watch that reads and
// closes the modal dialogs that open inside an event handler.

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms.h"
#include "platform/win32/native.h"
#include "ui/Unit1.h"

namespace win32_test {

// The layer's own conversions and window text.
using platform::Utf8;
using platform::Wide;
inline std::wstring TextOf(HWND window) { return platform::WindowText(window); }

std::wstring ClassOf(HWND window);
/// The window's place relative to the client area of its parent, in device pixels.
RECT PlaceInParent(HWND window);
/// A logical (96 dpi) length at the DPI of the window.
int Scaled(int logical, HWND window);

/// Handles the messages waiting for this thread until none comes for a few milliseconds.
void Pump();
/// Pumps until `done` holds or `timeoutMs` have passed; whether it held.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 3000);

/// Key presses as a keyboard makes them, to the window with the focus; `extended` for the
/// keypad's Enter, which is the main one's key with the extended flag.
void PressKey(WORD key, std::initializer_list<WORD> modifiers = {}, bool extended = false);
/// Types each UTF-16 unit of `text` as a character of its own (VK_PACKET), as an input
/// method delivers text; a surrogate pair arrives as two characters.
void TypeText(std::wstring_view text);
/// Puts the text on the clipboard.
void SetClipboardText(std::wstring_view text);
/// A left click in the middle of the window.
void Click(HWND window);
/// Key presses left in the input queue, unhandled: for a loop of the system's own, such as a
/// menu's, that reads them itself.
void QueueKeys(const std::vector<WORD>& keys);
/// A right click at a point of the screen.
void RightClick(POINT at);
/// The clipboard's text; empty when it holds none.
std::wstring ClipboardText();
/// The pointer moved onto the middle of the window, as a mouse moves it there.
void Hover(HWND window);

/// The icon a dialog shows.
enum class TIcon { None, Stop, Other };

/// What a dialog showed, read while it was open.
struct TDialog {
    HWND Window = nullptr;
    HWND Owner = nullptr;
    std::wstring Caption;
    std::wstring Text;
    TIcon Icon = TIcon::None;
    std::vector<std::wstring> Buttons;
    /// The buttons' windows, in the same order.
    std::vector<HWND> ButtonWindows;
    RECT Frame{};
};
TDialog ReadDialog(HWND dialog);

/// Polls, from a timer that also runs inside modal loops, for a dialog of this thread. The
/// expected one goes to the handler, which must close it; any other is recorded and closed.
class TDialogWatch {
public:
    explicit TDialogWatch(HWND mainWindow);
    ~TDialogWatch();
    TDialogWatch(const TDialogWatch&) = delete;
    TDialogWatch& operator=(const TDialogWatch&) = delete;

    void Expect(std::function<void(const TDialog&)> handler);
    bool Handled() const { return !expected_; }
    /// Descriptions of the dialogs nobody expected since the last call, cleared.
    std::vector<std::string> TakeUnexpected();

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
    void Poll();

    HWND mainWindow_;
    UINT_PTR timer_ = 0;
    HWND lastSeen_ = nullptr;
    std::function<void(const TDialog&)> expected_;
    std::vector<std::string> unexpected_;
};

/// The visible top-level windows of this thread other than `except`, in z-order.
std::vector<HWND> DialogsOfThread(HWND except);

/// For each test a fresh application object and its main window Form1, made as the program
/// makes them, shown and active with the focus in it.
class TWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    TForm1& Form();
    HWND Window() const;
    HWND Handle(const platform::TControl& control) const;
    TDialogWatch& Watch() { return *watch_; }
    /// The name of the control whose window has the focus, or "" for none of them.
    std::string FocusedControl() const;
    /// Runs `action`, which must open a dialog, and gives what it showed. `close` closes it
    /// (by default its first button is clicked); the result's Caption says when no dialog came
    /// or it would not close.
    TDialog RunExpectingDialog(const std::function<void()>& action,
                               const std::function<void(const TDialog&)>& close = {});

private:
    std::unique_ptr<platform::TApplication> application_;
    std::unique_ptr<TDialogWatch> watch_;
};

/// Runs the tests; each makes its own application object.
int RunWindowTests(int argc, char** argv);

}  // namespace win32_test
