// The bare window in a program that loads the themed common controls (version 6, through
// its manifest) as the calculator does: what the controls' library alone adds.

// clang-format off
#include "bench/startup_probe_win32.h"
#include <commctrl.h>
// clang-format on

int main() {
    INITCOMMONCONTROLSEX classes{};
    classes.dwSize = sizeof classes;
    classes.dwICC = ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&classes);
    return startup_probe::RunUntilPainted(startup_probe::ShowBareWindow());
}
