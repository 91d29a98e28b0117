// "Выход" ends the program's event loop with exit code 0, started as the program starts it.

#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>

#include "app/program.h"
#include "platform/forms.h"
#include "tests/qt/qt_fixture.h"
#include "ui/Unit1.h"

int main(int argc, char** argv) {
    qt_test::PrepareEnvironment();
    platform::TApplication application(argc, argv);
    app::InitializeApplication(application);
    application.CreateForm(Form1);
    QTimer::singleShot(
        0, [] { QTest::mouseClick(platform::WidgetOf(*Form1->Button1), Qt::LeftButton); });
    // Only against a hang: a loop that outlives the click ends with a code of its own.
    constexpr int kLoopDidNotEnd = 70;
    QTimer::singleShot(std::chrono::minutes(1), [] { QCoreApplication::exit(kLoopDidNotEnd); });
    const int code = application.Run();
    if (code != 0) {
        std::fprintf(stderr, "FAIL: Run() gave %d after a click on Button1\n", code);
        return 1;
    }
    std::puts("PASS: Run() gave 0 after a click on Button1");
    return 0;
}
