// The least a Qt Widgets program needs to show the calculator's window: the yardstick for
// the program's own start-up.

#include <QApplication>
#include <QWidget>

#include "bench/startup_probe.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    startup_probe::ShapeLikeTheCalculator(window);
    startup_probe::ReportFirstPaint(&window);
    window.show();
    return QApplication::exec();
}
