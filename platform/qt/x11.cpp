// What the window tells an X11 window manager beyond what Qt's window flags can say, and its
// icon; the manager's close request, which Qt would drop while a modal box is open, and the
// window's destruction by another client, which Qt would outlive without a window.

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "platform/qt/widgets.h"
#include "platform/qt/window_icon.h"

namespace platform {

namespace {

// The _MOTIF_WM_HINTS property: flags, functions, decorations, input mode, status.
enum : std::uint32_t {
    kHintsFunctions = 1 << 0,
    kHintsDecorations = 1 << 1,
    kFunctionResize = 1 << 1,
    kFunctionMove = 1 << 2,
    kFunctionClose = 1 << 5,
    kDecorBorder = 1 << 1,
    kDecorResizeHandles = 1 << 2,
    kDecorTitle = 1 << 3,
};
using TMotifHints = std::array<std::uint32_t, 5>;

xcb_connection_t* Connection() {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* connection, std::string_view name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data());
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (reply == nullptr) {
        return XCB_ATOM_NONE;
    }
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

// Owned by a QObject; a filter takes itself out of the application when it goes.
class TCloseRequestFilter : public QObject, public QAbstractNativeEventFilter {
public:
    TCloseRequestFilter(xcb_connection_t* connection, std::function<bool(WId)> onRequest,
                        QObject* owner)
        : QObject(owner),
          protocols_(Atom(connection, "WM_PROTOCOLS")),
          deleteWindow_(Atom(connection, "WM_DELETE_WINDOW")),
          onRequest_(std::move(onRequest)) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7f) {
            case XCB_CLIENT_MESSAGE: {
                const auto* client = static_cast<const xcb_client_message_event_t*>(message);
                return client->type == protocols_ && client->format == 32 &&
                       client->data.data32[0] == deleteWindow_ && onRequest_(client->window);
            }
            // Another client destroyed the window (xdotool windowclose, for one):
            // nothing is left to show, so the program ends as if asked to close.
            case XCB_DESTROY_NOTIFY: {
                const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
                return destroyed->window == destroyed->event && onRequest_(destroyed->window);
            }
            default:
                return false;
        }
    }

private:
    xcb_atom_t protocols_;
    xcb_atom_t deleteWindow_;
    std::function<bool(WId)> onRequest_;
};

// The dialog rejected once another client destroys its window (xdotool windowclose, for
// one), so its modal loop ends rather than lock the window beneath without a box to show.
class TDestroyedDialogFilter : public QObject, public QAbstractNativeEventFilter {
public:
    explicit TDestroyedDialogFilter(QDialog& dialog) : QObject(&dialog), dialog_(dialog) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" ||
            (static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7f) !=
                XCB_DESTROY_NOTIFY) {
            return false;
        }
        const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
        if (destroyed->window != destroyed->event ||
            destroyed->window != static_cast<xcb_window_t>(dialog_.internalWinId())) {
            return false;
        }
        QMetaObject::invokeMethod(&dialog_, &QDialog::reject, Qt::QueuedConnection);
        return true;
    }

private:
    QDialog& dialog_;
};

}  // namespace

void EndWhenDestroyedFromOutside(QDialog& dialog) {
    if (Connection() != nullptr) {
        qApp->installNativeEventFilter(new TDestroyedDialogFilter(dialog));
    }
}

// A title and a sizeable border, no window menu and no minimise, maximise or close
// button; and yet the close function, which the taskbar's Close asks for.
void SetTitleBarHints(QWidget& window) {
    xcb_connection_t* connection = Connection();
    if (connection == nullptr) {
        return;
    }
    const TMotifHints hints{kHintsFunctions | kHintsDecorations,
                            kFunctionMove | kFunctionResize | kFunctionClose,
                            kDecorBorder | kDecorTitle | kDecorResizeHandles, 0, 0};
    const xcb_atom_t property = Atom(connection, "_MOTIF_WM_HINTS");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(window.winId()), property, property, 32,
                        hints.size(), hints.data());
    xcb_flush(connection);
}

// Straight from the program's image: Qt's own window icon would decode PNGs, make pixmaps of
// each size and convert them again for the property, a quarter of a MiB more at start-up.
void SetWindowIcon(QWidget& window) {
    xcb_connection_t* connection = Connection();
    if (connection == nullptr) {
        return;
    }
    xcb_change_property(
        connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
        Atom(connection, "_NET_WM_ICON"), XCB_ATOM_CARDINAL, 32,
        static_cast<std::uint32_t>(WindowIconProperty.size()), WindowIconProperty.data());
    xcb_flush(connection);
}

void WatchWindowCloseRequests(QObject* owner, std::function<bool(WId)> onRequest) {
    xcb_connection_t* connection = Connection();
    if (connection == nullptr) {
        return;
    }
    qApp->installNativeEventFilter(
        new TCloseRequestFilter(connection, std::move(onRequest), owner));
}

}  // namespace platform
