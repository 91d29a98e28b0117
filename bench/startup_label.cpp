// The bare window with one line of text in the default font: what any window that shows
// text pays for fonts (fontconfig, the font database, one face, shaping) before its first
// paint.

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "bench/startup_probe.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    startup_probe::ShapeLikeTheCalculator(window);
    QLabel label(QStringLiteral("Молярная масса"), &window);
    label.move(40, 20);
    startup_probe::ReportFirstPaint(&window);
    window.show();
    return QApplication::exec();
}
