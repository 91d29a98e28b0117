#pragma once

// What every start-up probe reports: the moment of the main window's first paint, done and
// flushed, and the peak resident size a quarter of a second later, once the work a program
// leaves for after its first paint is done too. The same code runs in the bare windows and
// in the program, so they are measured alike.

#include <sys/resource.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace startup_probe {

inline constexpr int kSettleMilliseconds = 250;

/// A plain window shaped and flagged like the calculator's.
inline void ShapeLikeTheCalculator(QWidget& window) {
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    window.setWindowTitle(QStringLiteral("Элементный состав"));
    window.move(457, 478);
    window.resize(484, 181);
}

class TFirstPaintReport : public QObject {
public:
    explicit TFirstPaintReport(const QWidget* window)
        : QObject(QCoreApplication::instance()), window_(window) {}

protected:
    // Watches the whole application: a window whose children cover it gets no paint of
    // its own, only its children do.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<const QWidget*>(watched)->window() == window_) {
            seen_ = true;
            // Painting and the flush to the screen finish in the same event; a zero
            // timer runs after that.
            QTimer::singleShot(0, this, &TFirstPaintReport::NotePaint);
        }
        return false;
    }

private:
    void NotePaint() {
        clock_gettime(CLOCK_MONOTONIC, &firstPaint_);
        QTimer::singleShot(kSettleMilliseconds, this, &TFirstPaintReport::Report);
    }

    void Report() const {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("first_paint_ns=%lld max_rss_kib=%ld\n",
                    static_cast<long long>(firstPaint_.tv_sec) * 1000000000LL + firstPaint_.tv_nsec,
                    usage.ru_maxrss);
        std::fflush(stdout);
        std::_Exit(0);
    }

    const QWidget* window_;
    bool seen_ = false;
    timespec firstPaint_{};
};

/// Prints the time of the first paint of `window` and the peak resident size once settled,
/// and exits.
inline void ReportFirstPaint(const QWidget* window) {
    QCoreApplication::instance()->installEventFilter(new TFirstPaintReport(window));
}

}  // namespace startup_probe
