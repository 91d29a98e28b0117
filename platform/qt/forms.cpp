#include "platform/forms.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>

#include "platform/layer.h"
#include "platform/qt/native.h"
#include "platform/qt/widgets.h"
#include "platform/regional.h"

namespace platform {

class TQtApplication : public QApplication {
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

namespace {

// The window's icon, rendered from the shipped one at build time. Read as PNG outright:
// left to guess, Qt would load every image format plugin installed to ask each of them.
QIcon BundledIcon() {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64}) {
        QImageReader png(QStringLiteral(":/window-icon/%1.png").arg(size), "png");
        png.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(png.read()));
    }
    return icon;
}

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

}  // namespace

QWidget* WidgetOf(const TForm& form) { return form.Native().Window.get(); }

TForm::TForm(const TFormProps& props)
    : font_(props.Font), native_(std::make_unique<TNativeForm>()) {
    native_->Window = std::make_unique<TFormWindow>(props.Width, props.Height);
    native_->Surface = new TSurface;
    TFormWindow& window = *native_->Window;
    // The first form's font becomes the application's, so that no widget lays out its text
    // in a default font that the window never shows; that font alone costs start-up time.
    const QFont font = ResolveFont(props.Font);
    if (LiveForms().empty()) {
        QApplication::setFont(font);
    }
    window.setObjectName(ToQString(props.Name));
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    window.setWindowTitle(ToQString(props.Caption));
    window.setLayoutDirection(Qt::LeftToRight);
    window.setFont(font);
    window.setFrameShape(QFrame::NoFrame);
    window.setFocusPolicy(Qt::NoFocus);
    window.setWidgetResizable(true);
    window.setWidget(native_->Surface);
    window.move(props.Left, props.Top);
    window.resize(props.ClientWidth, props.ClientHeight);
    LiveForms().push_back(this);
}

TForm::~TForm() { std::erase(LiveForms(), this); }

void TForm::Show() {
    if (const TControl* first = FirstTabStop()) {
        WidgetOf(*first)->setFocus(Qt::ActiveWindowFocusReason);
    }
    TFormWindow& window = *native_->Window;
    window.FrameOnWayland();
    // The hints go on the native window before it is mapped; window managers read them then.
    window.winId();
    SetTitleBarHints(window);
    window.show();
    // Asked for, as a window manager would give it; without one the focus would stay out.
    window.activateWindow();
}

void TForm::Close() { native_->Window->close(); }

std::string TForm::Caption() const { return native_->Window->windowTitle().toStdString(); }

// Stacking (labels beneath the controls with windows of their own), Qt's tab chain and
// the scroll range, which is the extent of the controls.
void TForm::ArrangeNativeControls() {
    QSize extent;
    for (const auto& control : controls_) {
        const QRect box = WidgetOf(*control)->geometry();
        extent = extent.expandedTo(QSize(box.x() + box.width(), box.y() + box.height()));
    }
    for (auto control = controls_.rbegin(); control != controls_.rend(); ++control) {
        if ((*control)->TabOrder() < 0) {
            WidgetOf(**control)->lower();
        }
    }
    for (std::size_t i = 1; i < tabOrder_.size(); ++i) {
        QWidget::setTabOrder(WidgetOf(*tabOrder_[i - 1]), WidgetOf(*tabOrder_[i]));
    }
    native_->Surface->setMinimumSize(extent);
}

TApplication::TApplication(int& argc, char** argv)
    : native_(std::make_unique<TNativeApplication>()) {
    StartWithoutDisplayAbort([&] { native_->Qt = std::make_unique<TQtApplication>(argc, argv); });
    Application = this;
    ReadRegionalSettings();
    WatchTerminationRequests(native_->Qt.get(), [this] { CloseOnRequest(*this); });
    WatchWindowCloseRequests(native_->Qt.get(), [this](WId window) {
        if (MainForm() == nullptr || WidgetOf(*MainForm())->internalWinId() != window) {
            return false;
        }
        CloseOnRequest(*this);
        return true;
    });
}

TApplication::~TApplication() {
    forms_.clear();
    Application = nullptr;
    // Qt 6.4's Wayland plugin can hang for good in its own teardown, its reading thread
    // waiting on a read that the main thread had prepared. The windows are gone by now:
    // there the Qt application is left to the end of the process, which reclaims it.
    if (OnWayland()) {
        static_cast<void>(native_->Qt.release());
    }
}

void TApplication::SetTitle(std::string_view title) {
    title_ = title;
    QGuiApplication::setApplicationDisplayName(ToQString(title));
}

void TApplication::SetDesktopFileName(std::string_view id) {
    QGuiApplication::setDesktopFileName(ToQString(id));
    // Desktops match the window to its desktop entry (by this id on Wayland, by the entry's
    // StartupWMClass on X11) and draw the entry's icon from their icon theme. The window's
    // own icon, for title bars and task bars that read it from the window, is the bundled
    // one: looking it up in the theme would parse the theme's index, a megabyte of heap, and
    // render every installed size of what, unless a theme restyles it, is the same picture.
    QApplication::setWindowIcon(BundledIcon());
}

int TApplication::Run() {
    if (MainForm() != nullptr) {
        MainForm()->Show();
    }
    return QApplication::exec();
}

}  // namespace platform
