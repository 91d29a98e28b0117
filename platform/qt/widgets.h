#pragma once

// The Qt widgets behind the layer's classes; nothing outside platform/qt/ includes this.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QWidget>

#include "platform/controls.h"
#include "platform/qt/native.h"

namespace platform {

QFont ResolveFont(const TFont& font);
QString ToQString(std::string_view text);

/// A session ending (SIGTERM, as logind and session managers send it) is a close request:
/// `onRequest` runs in the event loop.
void WatchTerminationRequests(QObject* owner, std::function<void()> onRequest);

/// The form's window: a scroll area whose viewport holds the control surface.
class TFormWindow : public QScrollArea {
public:
    TFormWindow(int outerWidth, int outerHeight);

protected:
    bool event(QEvent* event) override;

private:
    void FitOuterSize();

    QSize outerSize_;
    bool outerSizeFitted_ = false;
};

/// The client area: painted in the palette's button colour, as dialogs and forms are.
class TSurface : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class TEditWidget : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool focusLeftWithWindow_ = false;
};

/// Arrow keys on a button or a static text walk the form's controls in tab order.
bool WalkOnArrowKey(TControl& control, QKeyEvent* event);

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
