#pragma once

// The moment both Windows start-up probes report: the main window shown and every window
// in it painted. The same loop runs the bare window and the program, so the two are
// measured alike.

// clang-format off
#include <windows.h>
#include <psapi.h>
// clang-format on

#include <cstdio>

namespace startup_probe {

/// The calculator's window frame: its caption, styles (no system menu), place and size.
inline constexpr DWORD kCalculatorStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME | WS_CLIPCHILDREN;
inline constexpr int kLeft = 457;
inline constexpr int kTop = 478;
inline constexpr int kWidth = 500;
inline constexpr int kHeight = 220;

inline bool PaintPending() { return (HIWORD(GetQueueStatus(QS_PAINT)) & QS_PAINT) != 0; }

[[noreturn]] inline void Report() {
    GdiFlush();
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    K32GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    std::printf("first_paint peak_working_set_kib=%llu\n",
                static_cast<unsigned long long>(memory.PeakWorkingSetSize / 1024));
    std::fflush(stdout);
    ExitProcess(0);
}

/// A plain window of the calculator's frame, shown and painted as the program shows its own.
inline HWND ShowBareWindow() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"StartupBare";
    RegisterClassExW(&windowClass);
    HWND window =
        CreateWindowExW(0, windowClass.lpszClassName, L"Элементный состав", kCalculatorStyle, kLeft,
                        kTop, kWidth, kHeight, nullptr, nullptr, instance, nullptr);
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    return window;
}

/// The event loop until `window` is visible and nothing of the thread waits to be painted;
/// then prints the peak working set and exits.
inline int RunUntilPainted(HWND window) {
    MSG message{};
    while (!IsWindowVisible(window) || PaintPending()) {
        if (GetMessageW(&message, nullptr, 0, 0) <= 0) {
            return 1;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    Report();
}

}  // namespace startup_probe
