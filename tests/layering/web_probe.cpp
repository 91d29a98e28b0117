// Built as a file of ui/ would be; it must not compile.
#include <emscripten.h>

#include "ui/Unit1.h"

void PageAboveTheLayer() { emscripten_run_script("document.title = ''"); }
