/*
 * Turns SIGTERM, SIGINT and SIGHUP into a call of `onRequest` from the Qt event loop: the handler
 * writes a byte to a pipe, whose read end a socket notifier watches.
 */
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>

#include "platform/qt/widgets.h"

namespace platform {

namespace {

int terminationPipe[2] = {-1, -1};

// Only async-signal-safe work here: the loop picks the request up from the pipe.
extern "C" void OnTerminationSignal(int) {
    const char request = 1;
    // On a full pipe this fails at once instead of blocking; the bytes already waiting wake the
    // loop anyway.
    [[maybe_unused]] const ssize_t written = write(terminationPipe[1], &request, 1);
}

}  // namespace

void WatchTerminationRequests(QObject* owner, std::function<void()> onRequest) {
    if (terminationPipe[0] < 0 && pipe2(terminationPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    auto* notifier = new QSocketNotifier(terminationPipe[0], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, owner,
                     [onRequest = std::move(onRequest)] {
                         char requests[16];
                         // Emptied first, or the notifier would fire again; signals that pile up
                         // share one call.
                         while (read(terminationPipe[0], requests, sizeof requests) > 0) {
                         }
                         onRequest();
                     });
    // Installed last, once the pipe exists for the handler to write to.
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
}

}  // namespace platform
