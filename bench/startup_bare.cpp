// The least a Qt Widgets program needs to show the calculator's window: the yardstick for
// the program's own start-up.

#include <QApplication>
#include <QWidget>

#include "bench/startup_probe.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    window.setWindowTitle(QStringLiteral("Элементный состав"));
    window.move(457, 478);
    window.resize(484, 181);
    startup_probe::ReportFirstPaint(&window);
    window.show();
    return QApplication::exec();
}
