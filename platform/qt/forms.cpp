#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QEvent>
#include <QMenu>

#include "platform/native.h"
#include "platform/qt/native.h"
#include "platform/qt/widgets.h"

namespace platform {

namespace {

// Qt announces a change of the locale to the application object.
class TLocaleWatchingApplication : public QApplication {
public:
    using QApplication::QApplication;

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::LocaleChange && Application != nullptr) {
            Application->RegionalSettingsChanged();
        }
        return QApplication::event(event);
    }
};

// A close request from outside ends the program even while a box is open: the boxes go
// first, then the main form, whose closing ends the loop.
void CloseOnRequest(const TApplication& application) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(window);
        if (dialog != nullptr && dialog->isVisible()) {
            dialog->reject();
        }
    }
    if (application.MainForm() != nullptr) {
        application.MainForm()->Close();
    }
}

constexpr QLatin1StringView kAnnouncerName("announcer");

// The announcer is a notification to assistive technology: on AT-SPI a screen reader such
// as Orca says a notification's name when it comes to show.
QAccessibleInterface* AccessibleAnnouncer(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr || widget->objectName() != kAnnouncerName) {
        return nullptr;
    }
    return new QAccessibleWidget(widget, QAccessible::Notification);
}

QWidget* WidgetOf(const TNativeControl* control) {
    return static_cast<const TQtControl*>(control)->Widget;
}

}  // namespace

QWidget* WidgetOf(const TForm& form) {
    return static_cast<const TQtForm&>(form.Native()).Window.get();
}

QWidget* SurfaceOf(const TForm& form) { return static_cast<const TQtForm&>(form.Native()).Surface; }

TQtForm::TQtForm(TForm& form, const TFormProps& props)
    : Form(form), Window(std::make_unique<TFormWindow>(props.Width, props.Height)) {
    Surface = new TSurface(form);
    Window->SetForm(form);
    // The first form's font becomes the application's, so that no widget lays out its text
    // in a default font that the window never shows; that font alone costs start-up time.
    const QFont font = ResolveFont(props.Font);
    if (LiveForms().empty()) {
        QApplication::setFont(font);
    }
    Window->setObjectName(ToQString(props.Name));
    Window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Window->setWindowTitle(ToQString(props.Caption));
    Window->setLayoutDirection(Qt::LeftToRight);
    Window->setFont(font);
    Window->setFrameShape(QFrame::NoFrame);
    Window->setFocusPolicy(Qt::NoFocus);
    Window->setWidgetResizable(true);
    Window->setWidget(Surface);
    Window->move(props.Left, props.Top);
    Window->resize(props.ClientWidth, props.ClientHeight);
}

TQtForm::~TQtForm() = default;

// X11 has no show command: `startup` changes nothing here.
void TQtForm::Show(bool) {
    if (const TControl* first = Form.FirstTabStop()) {
        WidgetOf(*first)->setFocus(Qt::ActiveWindowFocusReason);
    }
    Window->FrameOnWayland();
    // The hints go on the native window before it is mapped; window managers read them then.
    Window->winId();
    SetTitleBarHints(*Window);
    SetWindowIcon(*Window);
    Window->show();
    // Asked for, as a window manager would give it; without one the focus would stay out.
    Window->activateWindow();
}

// Qt ends its loop when its last window closes.
void TQtForm::Close(bool) { Window->close(); }

std::string TQtForm::Caption() const { return Window->windowTitle().toStdString(); }

// A widget of no size that nothing draws or focuses, shown anew with each text.
void TQtForm::Announce(std::string_view text) {
    if (Announcer == nullptr) {
        QAccessible::installFactory(AccessibleAnnouncer);
        Announcer = new QWidget(Surface);
        Announcer->setObjectName(kAnnouncerName);
        Announcer->setFocusPolicy(Qt::NoFocus);
        Announcer->setGeometry(0, 0, 0, 0);
    }
    Announcer->hide();
    Announcer->setAccessibleName(ToQString(text));
    Announcer->show();
}

// Qt's own tab chain, the stacking (the controls with windows of their own above) and the
// scroll range, which is the extent of the controls.
void TQtForm::Arrange(std::span<TNativeControl* const> tabOrder,
                      std::span<TNativeControl* const> beneath) {
    QSize extent;
    for (const auto& control : Form.Controls()) {
        const QRect box = platform::WidgetOf(*control)->geometry();
        extent = extent.expandedTo(QSize(box.x() + box.width(), box.y() + box.height()));
    }
    // Each lowered widget goes first among its siblings, the order in which Qt lists them:
    // lowered from the last, they keep the order they were made in.
    for (auto control = beneath.rbegin(); control != beneath.rend(); ++control) {
        WidgetOf(*control)->lower();
    }
    for (std::size_t i = 1; i < tabOrder.size(); ++i) {
        QWidget::setTabOrder(WidgetOf(tabOrder[i - 1]), WidgetOf(tabOrder[i]));
    }
    Surface->setMinimumSize(extent);
}

int TQtForm::PopupMenu(std::span<const std::string> items) {
    QMenu menu(Window.get());
    for (const std::string& item : items) {
        menu.addAction(ToQString(item));
    }
    const QAction* chosen = menu.exec(Surface->MenuPosition);
    const QList<QAction*> actions = menu.actions();
    return chosen != nullptr ? static_cast<int>(actions.indexOf(chosen)) : -1;
}

TQtApplication::TQtApplication(TApplication& application, int& argc, char** argv) {
    StartWithoutDisplayAbort(
        [&] { Qt = std::make_unique<TLocaleWatchingApplication>(argc, argv); });
    WatchTerminationRequests(Qt.get(), [&application] { CloseOnRequest(application); });
    WatchWindowCloseRequests(Qt.get(), [&application](WId window) {
        const TForm* main = application.MainForm();
        if (main == nullptr || WidgetOf(*main)->internalWinId() != window) {
            return false;
        }
        CloseOnRequest(application);
        return true;
    });
}

// Qt 6.4's Wayland plugin can hang for good in its own teardown, its reading thread waiting
// on a read that the main thread had prepared. The windows are gone by now: there the Qt
// application is left to the end of the process, which reclaims it.
TQtApplication::~TQtApplication() {
    if (OnWayland()) {
        static_cast<void>(Qt.release());
    }
}

void TQtApplication::SetTitle(std::string_view title) {
    QGuiApplication::setApplicationDisplayName(ToQString(title));
}

void TQtApplication::SetDesktopFileName(std::string_view id) {
    // Desktops match the window to its desktop entry (by this id on Wayland, by the entry's
    // StartupWMClass on X11) and draw the entry's icon from their icon theme. The window's
    // own icon, for title bars and task bars that read it from the window, is the bundled
    // one (SetWindowIcon): looking it up in the theme would parse the theme's index, a
    // megabyte of heap, and render every installed size of what, unless a theme restyles
    // it, is the same picture.
    QGuiApplication::setDesktopFileName(ToQString(id));
}

int TQtApplication::Run() { return QApplication::exec(); }

std::unique_ptr<TNativeApplication> NewNativeApplication(TApplication& application, int& argc,
                                                         char** argv) {
    return std::make_unique<TQtApplication>(application, argc, argv);
}

void SetClipboardText(std::string_view text) {
    QGuiApplication::clipboard()->setText(ToQString(text));
}

std::unique_ptr<TNativeForm> NewNativeForm(TForm& form, const TFormProps& props) {
    return std::make_unique<TQtForm>(form, props);
}

}  // namespace platform
