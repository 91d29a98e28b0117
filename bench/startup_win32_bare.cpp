// The least a Win32 program needs to show the calculator's window: the yardstick for the
// program's own start-up on Windows.

#include "bench/startup_probe_win32.h"

int main() { return startup_probe::RunUntilPainted(startup_probe::ShowBareWindow()); }
