// A program started where no window can open says so in one line and fails plainly,
// instead of Qt's abort with its advice to reinstall.

#include <errno.h>

#include <QString>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

#include "platform/qt/widgets.h"

namespace platform {

namespace {

struct TStartMessages {
    QtMessageHandler Previous = nullptr;
    QList<std::pair<QtMsgType, QString>> Held;
};

TStartMessages& StartMessages() {
    static TStartMessages messages;
    return messages;
}

bool NamesDisplayPlatform(const QString& platform) {
    return platform.isEmpty() || platform.startsWith(QLatin1String("xcb")) ||
           platform.startsWith(QLatin1String("wayland"));
}

QString WhatIsMissing() {
    if (NamesDisplayPlatform(qEnvironmentVariable("QT_QPA_PLATFORM")) &&
        qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        return QStringLiteral(
            "no X11 or Wayland display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    }
    // Qt's first warning before the failure names the display or the plugin that failed.
    const auto& held = StartMessages().Held;
    const QString reason =
        held.isEmpty() ? QStringLiteral("no platform plugin could start") : held.front().second;
    return QStringLiteral("the window cannot open: %1").arg(reason);
}

void HoldStartMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtFatalMsg) {
        StartMessages().Held.append({type, message});
        return;
    }
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name,
                 WhatIsMissing().toLocal8Bit().constData());
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

}  // namespace

void StartWithoutDisplayAbort(const std::function<void()>& start) {
    StartMessages().Previous = qInstallMessageHandler(HoldStartMessage);
    start();
    qInstallMessageHandler(StartMessages().Previous);
    const QMessageLogContext context;
    for (const auto& [type, message] : std::exchange(StartMessages().Held, {})) {
        qt_message_output(type, context, message);
    }
}

}  // namespace platform
