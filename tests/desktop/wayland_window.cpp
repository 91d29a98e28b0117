// The program's window on a Wayland compositor, run by wayland_test.py under a headless
// weston. "frame": the window frames itself, with no decoration from Qt, in its designed
// outer size. "close", "close-notice", "close-error": the compositor's close request,
// with no box, the notice or an error box open, ends the loop with exit code 0. Weston
// has no way to ask a window to close, so the request enters where Qt's Wayland plugin
// hands over the compositor's xdg_toplevel.close.
//   wayland_window frame|close|close-notice|close-error

#include <qpa/qwindowsysteminterface.h>

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/qt/qt_fixture.h"

namespace {

int failures = 0;

void Check(bool condition, const std::string& what) {
    std::printf("%s %s\n", condition ? "ok  " : "FAIL", what.c_str());
    failures += condition ? 0 : 1;
}

// The caption's ink, as the title bar draws it: the columns unlike the bar's background.
std::pair<int, int> InkedColumns(QWidget& bar) {
    const QImage image = bar.grab().toImage();
    const QColor background = image.pixelColor(0, 0);
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.lightness() - background.lightness()) > 60) {
                first = first < 0 ? x : first;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

void CheckFrame() {
    QWidget& window = *platform::WidgetOf(*Form1);
    Check(QTest::qWaitForWindowExposed(&window), "the window is shown");
    Check(window.windowHandle()->frameMargins().isNull(), "Qt draws no decoration");
    Check(window.frameGeometry().size() == QSize(500, 220), "the designed outer size");
    auto* bar = window.findChild<QWidget*>(QStringLiteral("titleBar"));
    Check(bar != nullptr && bar->isVisible(), "a title bar of the window's own");
    if (bar == nullptr) {
        return;
    }
    const auto [first, last] = InkedColumns(*bar);
    const int caption = bar->fontMetrics().horizontalAdvance(window.windowTitle());
    std::printf("     the title bar %dx%d, ink from %d to %d, the caption %d px wide\n",
                bar->width(), bar->height(), first, last, caption);
    // Whole, at the left, and nothing beside it: no boxes at the right.
    Check(first >= 0 && first < 10 && last - first + 2 >= caption && last < first + caption + 2,
          "the caption alone on the title bar");
    const QPoint client = platform::SurfaceOf(*Form1)->mapTo(&window, QPoint(0, 0));
    Check(client.y() > bar->geometry().bottom(), "the controls below the title bar");
}

bool BoxShown() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMessageBox*>(window) != nullptr && window->isVisible()) {
            return true;
        }
    }
    return false;
}

// The request goes to the main window once it is shown, and the box too if one is wanted.
void CloseWhenShown(bool withBox) {
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [poll, withBox] {
        QWindow* main = platform::WidgetOf(*Form1)->windowHandle();
        if (main == nullptr || !main->isExposed() || (withBox && !BoxShown())) {
            return;
        }
        poll->stop();
        QWindowSystemInterface::handleCloseEvent(main);
    });
    poll->start(20);
}

}  // namespace

int main(int argc, char** argv) {
    qt_test::PrepareEnvironment();
    platform::TApplication application(argc, argv);
    app::InitializeApplication(application);
    application.CreateForm(Form1);
    const std::string what = argc > 1 ? argv[1] : "";
    Check(QGuiApplication::platformName() == QLatin1String("wayland"), "on Wayland");
    if (what == "frame") {
        QTimer::singleShot(0, [] {
            CheckFrame();
            Form1->Close();
        });
        application.Run();
        return failures == 0 ? 0 : 1;
    }
    const bool withBox = what != "close";
    if (what == "close-error") {
        Form1->Edit1->SetText("x");
    }
    CloseWhenShown(withBox);
    if (withBox) {
        QTimer::singleShot(0, [] {
            if (QTest::qWaitForWindowExposed(platform::WidgetOf(*Form1))) {
                Form1->Button2->Click();
            }
        });
    }
    // Only against a hang: a loop that outlives the request ends with a code of its own.
    constexpr int kLoopDidNotEnd = 70;
    QTimer::singleShot(std::chrono::seconds(20), [] { QCoreApplication::exit(kLoopDidNotEnd); });
    const int code = application.Run();
    Check(code == 0, "the compositor's close ends the loop with 0 (" + what + "): " +
                         std::to_string(code));
    return failures == 0 ? 0 : 1;
}
