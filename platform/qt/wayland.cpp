// A Wayland compositor draws no frame: Qt's own decoration would, with minimise, maximise
// and close boxes that the form must not have. So there the form frames itself: a title
// bar with its caption and a sizeable border, whose moves and resizes the compositor
// carries out; the boxes too. And Qt's modality, which drops the compositor's close
// request for a window behind a box, is kept out of the way: the box is the main form's
// transient child instead, which the closing of the main form takes along.

#include <QEventLoop>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWindow>

#include "platform/forms.h"
#include "platform/qt/widgets.h"

namespace platform {

namespace {

constexpr int kBorder = 4;
// Where a press on the border resizes two edges at once.
constexpr int kCorner = 16;

// While a box is open, the main form takes no input, as under Qt's modality.
class TInputBlocker : public QObject {
public:
    explicit TInputBlocker(QWidget* form) : form_(form) { qApp->installEventFilter(this); }

    bool eventFilter(QObject* object, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(object);
        return widget != nullptr && widget->window() == form_ && IsInput(event->type());
    }

private:
    static bool IsInput(QEvent::Type type) {
        switch (type) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::Wheel:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::ContextMenu:
                return true;
            default:
                return false;
        }
    }

    QWidget* form_;
};

// The title bar across the top inside the border, and the border's one-pixel outline.
void PlaceTitleBar(const QWidget& window, TTitleBar& bar) {
    bar.setGeometry(kBorder, kBorder, window.width() - 2 * kBorder, bar.Height());
}

void PaintOutline(QWidget& window) {
    QPainter painter(&window);
    painter.setPen(window.palette().color(QPalette::Dark));
    painter.drawRect(window.rect().adjusted(0, 0, -1, -1));
}

}  // namespace

bool OnWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

TTitleBar::TTitleBar(QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral("titleBar"));
    QFont caption = font();
    caption.setBold(true);
    setFont(caption);
    setMouseTracking(true);
}

int TTitleBar::Height() const { return fontMetrics().height() + 8; }

// The caption in the active or inactive colours, as a window manager's title bar has them.
void TTitleBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool active = window()->isActiveWindow();
    painter.fillRect(rect(), palette().color(active ? QPalette::Highlight : QPalette::Dark));
    painter.setPen(palette().color(active ? QPalette::HighlightedText : QPalette::Light));
    const QRect text = rect().adjusted(kBorder, 0, -kBorder, 0);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(window()->windowTitle(), Qt::ElideRight,
                                              text.width()));
}

bool TTitleBar::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate ||
        event->type() == QEvent::WindowTitleChange) {
        update();
    }
    return QWidget::event(event);
}

// The bar's top edge sizes the window, as the border does; the rest of it moves the window.
void TTitleBar::mousePressEvent(QMouseEvent* event) {
    QWindow* handle = window()->windowHandle();
    if (event->button() != Qt::LeftButton || handle == nullptr) {
        return;
    }
    auto* form = dynamic_cast<TFormWindow*>(window());
    const Qt::Edges edges =
        form != nullptr ? form->EdgesAt(mapToParent(event->position().toPoint())) : Qt::Edges();
    if (edges != Qt::Edges()) {
        handle->startSystemResize(edges);
    } else {
        handle->startSystemMove();
    }
}

void TTitleBar::mouseMoveEvent(QMouseEvent* event) {
    if (auto* form = dynamic_cast<TFormWindow*>(window())) {
        form->ShowResizeCursor(mapToParent(event->position().toPoint()));
    }
}

// Modal as the user sees it, over the main form and framed as it is, but not to Qt, which
// would drop the compositor's close of the main form until the box is closed.
void TMessageBox::Exec() {
    if (!OnWayland()) {
        EndWhenDestroyedFromOutside(*this);
        exec();
        return;
    }
    QWidget* form =
        Application->MainForm() != nullptr ? WidgetOf(*Application->MainForm()) : nullptr;
    setWindowModality(Qt::NonModal);
    setWindowFlag(Qt::FramelessWindowHint);
    titleBar_ = new TTitleBar(this);
    const QMargins margins = contentsMargins();
    setContentsMargins(margins.left() + kBorder, margins.top() + kBorder + titleBar_->Height(),
                       margins.right() + kBorder, margins.bottom() + kBorder);
    winId();
    if (form != nullptr && form->windowHandle() != nullptr) {
        windowHandle()->setTransientParent(form->windowHandle());
    }
    const TInputBlocker blocker(form);
    QEventLoop loop;
    QObject::connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    show();
    loop.exec(QEventLoop::DialogExec);
}

void TMessageBox::PaintFrame(QEvent* event) {
    if (event->type() == QEvent::Resize) {
        PlaceTitleBar(*this, *titleBar_);
    } else if (event->type() == QEvent::Paint) {
        PaintOutline(*this);
    }
}

// Frameless to Qt, so that neither its decoration nor the compositor's is drawn. The
// scroll area's own frame, as wide as the border, keeps the scroll bars inside it, and the
// title bar lies above the viewport.
void TFormWindow::FrameOnWayland() {
    if (!OnWayland()) {
        return;
    }
    setWindowFlag(Qt::FramelessWindowHint);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(kBorder);
    titleBar_ = new TTitleBar(this);
    setViewportMargins(0, titleBar_->Height(), 0, 0);
    verticalScrollBar()->parentWidget()->installEventFilter(this);
    // Hovering the border shows a resize cursor; what lies inside does not inherit it.
    setMouseTracking(true);
    for (QWidget* inside : {viewport(), static_cast<QWidget*>(horizontalScrollBar()),
                            static_cast<QWidget*>(verticalScrollBar())}) {
        inside->setCursor(Qt::ArrowCursor);
    }
    outerSizeFitted_ = true;
    resize(outerSize_);
}

// The scroll area lays the vertical scroll bar along its whole height: below the title bar.
bool TFormWindow::eventFilter(QObject* object, QEvent* event) {
    QWidget* bar = verticalScrollBar()->parentWidget();
    if (titleBar_ != nullptr && object == bar &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        const int top = titleBar_->geometry().bottom() + 1;
        const QRect laid = bar->geometry();
        if (laid.top() < top) {
            bar->setGeometry(laid.x(), top, laid.width(), laid.bottom() + 1 - top);
        }
    }
    return QScrollArea::eventFilter(object, event);
}

Qt::Edges TFormWindow::EdgesAt(QPoint point) const {
    Qt::Edges edges;
    const QRect inner = rect().adjusted(kBorder, kBorder, -kBorder, -kBorder);
    const QRect corners = rect().adjusted(kCorner, kCorner, -kCorner, -kCorner);
    const bool onBorder = !inner.contains(point);
    if (point.x() < inner.left() || (onBorder && point.x() < corners.left())) {
        edges |= Qt::LeftEdge;
    }
    if (point.x() > inner.right() || (onBorder && point.x() > corners.right())) {
        edges |= Qt::RightEdge;
    }
    if (point.y() < inner.top() || (onBorder && point.y() < corners.top())) {
        edges |= Qt::TopEdge;
    }
    if (point.y() > inner.bottom() || (onBorder && point.y() > corners.bottom())) {
        edges |= Qt::BottomEdge;
    }
    return edges;
}

void TFormWindow::ShowResizeCursor(QPoint point) {
    const Qt::Edges edges = EdgesAt(point);
    const bool falling = edges == (Qt::TopEdge | Qt::LeftEdge) ||
                         edges == (Qt::BottomEdge | Qt::RightEdge);
    const bool rising = edges == (Qt::TopEdge | Qt::RightEdge) ||
                        edges == (Qt::BottomEdge | Qt::LeftEdge);
    if (falling) {
        setCursor(Qt::SizeFDiagCursor);
    } else if (rising) {
        setCursor(Qt::SizeBDiagCursor);
    } else if (edges & (Qt::LeftEdge | Qt::RightEdge)) {
        setCursor(Qt::SizeHorCursor);
    } else if (edges & (Qt::TopEdge | Qt::BottomEdge)) {
        setCursor(Qt::SizeVerCursor);
    } else {
        unsetCursor();
    }
}

// The border's presses and hovers; the scroll area would pass them by.
bool TFormWindow::HandleFrameEvent(QEvent* event) {
    if (titleBar_ == nullptr) {
        return false;
    }
    switch (event->type()) {
        case QEvent::Resize:
            PlaceTitleBar(*this, *titleBar_);
            return false;
        case QEvent::MouseMove:
            ShowResizeCursor(static_cast<QMouseEvent*>(event)->position().toPoint());
            return true;
        case QEvent::MouseButtonPress: {
            const auto* press = static_cast<QMouseEvent*>(event);
            const Qt::Edges edges = EdgesAt(press->position().toPoint());
            if (press->button() == Qt::LeftButton && edges != Qt::Edges() && windowHandle()) {
                windowHandle()->startSystemResize(edges);
            }
            return true;
        }
        case QEvent::Paint:
            PaintOutline(*this);
            return true;
        default:
            return false;
    }
}

}  // namespace platform
