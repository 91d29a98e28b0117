// The least a Win32 program needs to show the calculator's window: the yardstick for the
// program's own start-up on Windows.

#include "bench/startup_probe_win32.h"

int main() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"StartupBare";
    RegisterClassExW(&windowClass);
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"Элементный состав",
                                  startup_probe::kCalculatorStyle, startup_probe::kLeft,
                                  startup_probe::kTop, startup_probe::kWidth,
                                  startup_probe::kHeight, nullptr, nullptr, instance, nullptr);
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    return startup_probe::RunUntilPainted(window);
}
