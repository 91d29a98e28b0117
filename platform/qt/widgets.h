#pragma once

// The Qt widgets behind the layer's classes; nothing outside platform/qt/ includes this.

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QValidator>
#include <QWidget>
#include <string>

#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/qt/native.h"

namespace platform {

class TTitleBar;

QFont ResolveFont(const TFont& font);
QString ToQString(std::string_view text);

/// A session ending (SIGTERM, as logind and session managers send it), Ctrl+C (SIGINT) and
/// a closed terminal (SIGHUP) are close requests: `onRequest` runs in the event loop.
void WatchTerminationRequests(QObject* owner, std::function<void()> onRequest);

/// The window manager's close request (the taskbar's Close) for a window, modal box or
/// not, and the window's destruction by another client: `onRequest` takes it when it
/// returns true. X11 only; elsewhere Qt's own handling.
void WatchWindowCloseRequests(QObject* owner, std::function<bool(WId)> onRequest);

/// A modal dialog whose window another client destroys is rejected, which ends its loop.
/// X11 only.
void EndWhenDestroyedFromOutside(QDialog& dialog);

/// The title bar of a form on X11: a title and a sizeable border, the close function but
/// no window menu and no buttons. Needs the native window; does nothing elsewhere.
void SetTitleBarHints(QWidget& window);
/// The program's icon on a window (a form or a box) for X11 title bars and task bars;
/// does nothing elsewhere. Desktops that go by the desktop entry draw its icon themselves.
void SetWindowIcon(QWidget& window);

/// Whether Qt runs on a Wayland compositor.
bool OnWayland();

/// Runs `start`, the construction of the Qt application: where it cannot open a display
/// or load its platform plugin, the process ends with one line on stderr and status 1.
void StartWithoutDisplayAbort(const std::function<void()>& start);

/// The notice and the error box: plain text left to right, one "OK" button that Enter and
/// Esc press, wide enough for its caption, centred on the screen with its frame.
class TMessageBox : public QMessageBox {
public:
    /// `owner`'s frame stands in for the box's own until the window manager has framed it.
    TMessageBox(Icon icon, const QString& title, const QString& text, const TForm* owner);
    /// Shows the box and returns once it is closed; the main form takes no input meanwhile.
    void Exec();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void FitCaption();
    void Centre();
    void PaintFrame(QEvent* event);

    const TForm* owner_;
    bool framed_ = false;
    /// On Wayland, where the box frames itself as the form does.
    TTitleBar* titleBar_ = nullptr;
};

/// The caption over a window that frames itself, named "titleBar"; a press on it moves
/// the window.
class TTitleBar : public QWidget {
public:
    explicit TTitleBar(QWidget* window);
    int Height() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};

/// The form's window: a scroll area whose viewport holds the control surface.
class TFormWindow : public QScrollArea {
public:
    TFormWindow(int outerWidth, int outerHeight);
    /// Before the window is shown: where no window manager frames it (Wayland), a title
    /// bar without buttons and a sizeable border of its own, in the designed outer size.
    void FrameOnWayland();
    /// The edges that a press at `point` resizes, none inside the border.
    Qt::Edges EdgesAt(QPoint point) const;
    void ShowResizeCursor(QPoint point);
    /// The form whose order Tab walks.
    void SetForm(TForm& form) { form_ = &form; }

protected:
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void FitOuterSize();
    void ScrollIntoView(const QWidget& control);
    bool HandleFrameEvent(QEvent* event);

    TForm* form_ = nullptr;
    QSize outerSize_;
    bool outerSizeFitted_ = false;
    TTitleBar* titleBar_ = nullptr;
};

/// The client area: painted in the palette's button colour, as dialogs and forms are. A
/// request for the context menu that its controls leave goes to the layer.
class TSurface : public QWidget {
public:
    explicit TSurface(TForm& form) : form_(form) {}
    /// Where the last request for the context menu was made, on the screen.
    QPoint MenuPosition;

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    TForm& form_;
};

/// Every change of an entry's text, typed, pasted, dropped or composed, as the layer's
/// FitEntryChange leaves it.
class TEntryRule : public QValidator {
public:
    TEntryRule(const TControl& entry, QObject* parent);
    State validate(QString& input, int& caret) const override;

private:
    const TControl& entry_;
    /// The text after the last change, what the next one starts from.
    mutable std::string accepted_;
};

/// A left-to-right entry; its text follows the layer's rule.
class TEditWidget : public QLineEdit {
public:
    TEditWidget(TControl& control, QWidget* parent);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TControl& control_;
    bool focusLeftWithWindow_ = false;
};

/// Hands a key the form may take, with its modifiers, to the form's HandleKey; whether the
/// form used it.
bool SendFormKey(TControl& control, QKeyEvent* event);

class TStaticTextWidget : public QLabel {
public:
    TStaticTextWidget(TControl& control, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TControl& control_;
};

class TButtonWidget : public QPushButton {
public:
    TButtonWidget(TControl& control, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TControl& control_;
};

}  // namespace platform
