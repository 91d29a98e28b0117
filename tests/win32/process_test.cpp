// The program as Windows starts and ends it: the show command it is started with, and its exit
// code after each way it can be closed, also while one of its boxes is open.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "tests/win32/win32_fixture.h"

namespace win32_test {
namespace {

constexpr std::wstring_view kTitle = L"Элементный состав";
constexpr DWORD kWaitMs = 10000;

// Wine runs Windows programs with the Unix root as drive Z:.
std::wstring ProgramPath() {
    std::wstring path = Wide(EC_PROGRAM);
    if (path.starts_with(L'/')) {
        std::replace(path.begin(), path.end(), L'/', L'\\');
        path.insert(0, L"Z:");
    }
    return path;
}

// Top-level windows of a process that are shown (minimised ones included).
std::vector<HWND> WindowsOf(DWORD processId) {
    struct TSearch {
        DWORD ProcessId;
        std::vector<HWND> Found;
    } search{processId, {}};
    EnumWindows(
        [](HWND window, LPARAM found) -> BOOL {
            auto& search = *reinterpret_cast<TSearch*>(found);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == search.ProcessId && IsWindowVisible(window)) {
                search.Found.push_back(window);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

HWND ChildWithText(HWND parent, std::wstring_view text) {
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        if (TextOf(child) == text) {
            return child;
        }
    }
    return nullptr;
}

// The program started with a show command; ended by force if a test leaves it running.
class TProgram {
public:
    explicit TProgram(WORD showCommand) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = showCommand;
        std::wstring commandLine = L"\"" + ProgramPath() + L"\"";
        started_ = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                  nullptr, &startup, &process_);
        if (started_) {
            WaitForInputIdle(process_.hProcess, kWaitMs);
            PumpUntil([this] { return (window_ = MainWindow()) != nullptr; }, kWaitMs);
        }
    }
    ~TProgram() {
        if (started_) {
            if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
                TerminateProcess(process_.hProcess, 1);
            }
            CloseHandle(process_.hThread);
            CloseHandle(process_.hProcess);
        }
    }
    TProgram(const TProgram&) = delete;
    TProgram& operator=(const TProgram&) = delete;

    /// The main window, found by its caption; null when it never showed.
    HWND Window() const { return window_; }

    /// Its box: the first other shown window of the process, once there is one.
    HWND WaitForBox() const {
        HWND box = nullptr;
        PumpUntil(
            [&] {
                for (HWND window : WindowsOf(process_.dwProcessId)) {
                    if (window != window_) {
                        box = window;
                    }
                }
                return box != nullptr;
            },
            kWaitMs);
        return box;
    }

    /// The exit code once the process has ended by itself; none if it is still running.
    std::optional<DWORD> ExitCode() const {
        if (!started_ || WaitForSingleObject(process_.hProcess, kWaitMs) != WAIT_OBJECT_0) {
            return std::nullopt;
        }
        DWORD code = 0;
        GetExitCodeProcess(process_.hProcess, &code);
        return code;
    }

private:
    HWND MainWindow() const {
        for (HWND window : WindowsOf(process_.dwProcessId)) {
            if (TextOf(window) == kTitle && ClassOf(window) != L"#32770") {
                return window;
            }
        }
        return nullptr;
    }

    PROCESS_INFORMATION process_{};
    bool started_ = false;
    HWND window_ = nullptr;
};

// The window of another thread that has its keyboard focus.
HWND FocusOf(HWND window) {
    auto info = GUITHREADINFO{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
    return info.hwndFocus;
}

bool FocusIsInTheFirstEntry(HWND window) {
    const HWND focus = FocusOf(window);
    return focus != nullptr && GetParent(focus) == window && ClassOf(focus) == L"Edit" &&
           PlaceInParent(focus).left == Scaled(40, window);
}

bool IsFrameAsDesigned(HWND window) {
    RECT frame;
    GetWindowRect(window, &frame);
    return frame.left == 457 && frame.top == 478 && frame.right - frame.left == 500 &&
           frame.bottom - frame.top == 220;
}

TEST(ProgramTest, ShowsItsWindowAsTheShowCommandSays) {
    struct TRow {
        const char* Name;
        WORD ShowCommand;
        bool Maximised;
        bool Minimised;
    };
    const TRow rows[] = {
        {"normal", SW_SHOWNORMAL, false, false},
        {"default", SW_SHOWDEFAULT, false, false},
        {"shown without a change of size", SW_SHOW, false, false},
        {"maximised", SW_SHOWMAXIMIZED, true, false},
        {"minimised", SW_SHOWMINIMIZED, false, true},
        {"minimised, another window activated", SW_MINIMIZE, false, true},
        {"minimised without activation", SW_SHOWMINNOACTIVE, false, true},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TProgram program(row.ShowCommand);
        const HWND window = program.Window();
        ASSERT_NE(window, nullptr) << "no window";
        EXPECT_EQ(IsZoomed(window) != FALSE, row.Maximised);
        EXPECT_EQ(IsIconic(window) != FALSE, row.Minimised);
        if (row.ShowCommand == SW_SHOWMINNOACTIVE) {
            EXPECT_NE(GetForegroundWindow(), window) << "a minimised start took the activation";
        }
        if (row.Minimised) {
            // As the taskbar restores it.
            PostMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
            EXPECT_TRUE(PumpUntil([&] { return !IsIconic(window) && IsWindowVisible(window); }));
            SetForegroundWindow(window);
        }
        EXPECT_TRUE(PumpUntil([&] { return FocusIsInTheFirstEntry(window); }))
            << "the first entry has no focus";
        if (!row.Maximised) {
            EXPECT_TRUE(IsFrameAsDesigned(window));
        }
        PostMessageW(window, WM_CLOSE, 0, 0);
        EXPECT_EQ(program.ExitCode(), DWORD{0});
    }
}

void ClickExit(TProgram& program) { Click(ChildWithText(program.Window(), L"Выход")); }

// The taskbar's Close asks as the title bar's close box would, through the system command.
void TaskbarClose(TProgram& program) { PostMessageW(program.Window(), WM_SYSCOMMAND, SC_CLOSE, 0); }

// A close request without the system command, as Task Manager's End task sends it.
void PostClose(TProgram& program) { PostMessageW(program.Window(), WM_CLOSE, 0, 0); }

void EndSession(TProgram& program) {
    DWORD_PTR mayEnd = 0;
    ASSERT_TRUE(SendMessageTimeoutW(program.Window(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF,
                                    SMTO_ABORTIFHUNG, kWaitMs, &mayEnd));
    EXPECT_TRUE(mayEnd) << "the program refused the end of the session";
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(program.Window(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG,
                        kWaitMs, &ignored);
}

void OpenNotice(TProgram& program) {
    Click(ChildWithText(program.Window(), L"Расчёт"));
    ASSERT_NE(program.WaitForBox(), nullptr) << "no notice";
}

void OpenErrorBox(TProgram& program) {
    TypeText(L"x");
    Click(ChildWithText(program.Window(), L"Расчёт"));
    ASSERT_NE(program.WaitForBox(), nullptr) << "no error box";
}

TEST(ProgramTest, EndsWithExitCodeZeroHoweverItIsClosed) {
    using TStep = void (*)(TProgram&);
    struct TRow {
        const char* Name;
        TStep Open;
        TStep Close;
    };
    const TRow rows[] = {
        {"Выход", nullptr, ClickExit},
        {"taskbar Close", nullptr, TaskbarClose},
        {"close request", nullptr, PostClose},
        {"end of the session", nullptr, EndSession},
        {"taskbar Close with the notice open", OpenNotice, TaskbarClose},
        {"taskbar Close with the error box open", OpenErrorBox, TaskbarClose},
        {"close request with the notice open", OpenNotice, PostClose},
        {"end of the session with the error box open", OpenErrorBox, EndSession},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TProgram program(SW_SHOWNORMAL);
        ASSERT_NE(program.Window(), nullptr) << "no window";
        ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == program.Window(); }))
            << "the window did not become active";
        if (row.Open != nullptr) {
            row.Open(program);
        }
        row.Close(program);
        EXPECT_EQ(program.ExitCode(), DWORD{0});
    }
}

}  // namespace
}  // namespace win32_test
