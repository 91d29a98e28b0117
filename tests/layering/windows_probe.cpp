// Built as a file of ui/ would be; it must not compile.
#include <windows.h>

#include "ui/Unit1.h"

int WindowsAboveTheLayer() { return sizeof(HWND) > sizeof(TForm1) ? 1 : 0; }
