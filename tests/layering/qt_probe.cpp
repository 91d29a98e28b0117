// Built as a file of ui/ would be; it must not compile.
#include <QWidget>

#include "ui/Unit1.h"

int QtAboveTheLayer() { return sizeof(QWidget) > sizeof(TForm1) ? 1 : 0; }
