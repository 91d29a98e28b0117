#include "platform/qt/widgets.h"

#include <linux/input-event-codes.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <set>
#include <vector>

#include "platform/forms.h"
#include "platform/native.h"

namespace platform {

namespace {

// Font files of families that desktops lack under their own name but that a Debian
// package ships outside fontconfig's search path (fonts-wine's Tahoma metric clone).
// Only the regular face: fonts-wine's bold file draws regular-weight outlines under a bold
// flag, so bold is left to the font engine, which emboldens a regular face itself.
struct TBundledFont {
    std::string_view Family;
    std::string_view File;
};
constexpr std::array<TBundledFont, 1> kBundledFonts{{{"Tahoma", "tahoma.ttf"}}};
constexpr std::array<std::string_view, 2> kBundledFontDirs{"/usr/share/wine/fonts",
                                                           "/usr/local/share/wine/fonts"};

void AddFamilyIfMissing(const QString& family) {
    static std::set<QString> checked;
    if (!checked.insert(family).second || QFontDatabase::hasFamily(family)) {
        return;
    }
    for (const TBundledFont& bundled : kBundledFonts) {
        if (family != ToQString(bundled.Family)) {
            continue;
        }
        for (std::string_view dir : kBundledFontDirs) {
            const QString path = QDir(ToQString(dir)).filePath(ToQString(bundled.File));
            if (QFileInfo::exists(path) && QFontDatabase::addApplicationFont(path) >= 0) {
                return;
            }
        }
    }
}

std::optional<TKey> FormKeyOf(int key) {
    switch (key) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return TKey::Tab;
        case Qt::Key_Left:
            return TKey::Left;
        case Qt::Key_Up:
            return TKey::Up;
        case Qt::Key_Right:
            return TKey::Right;
        case Qt::Key_Down:
            return TKey::Down;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return TKey::Enter;
        case Qt::Key_C:
            return TKey::C;
        default:
            return std::nullopt;
    }
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers) {
    TShiftState shift = TShiftState::None;
    if (modifiers.testFlag(Qt::ShiftModifier)) {
        shift = shift | TShiftState::Shift;
    }
    if (modifiers.testFlag(Qt::ControlModifier)) {
        shift = shift | TShiftState::Control;
    }
    if (modifiers.testFlag(Qt::AltModifier)) {
        shift = shift | TShiftState::Alt;
    }
    if (modifiers.testFlag(Qt::MetaModifier)) {
        shift = shift | TShiftState::Meta;
    }
    return shift;
}

// With Control held, Qt gives a letter of a non-Latin layout the Latin letter that the
// keymap's first Latin layout has on that key, as every Qt shortcut expects. A keymap with
// no Latin layout at all (Russian alone) leaves the letter as it is; the key is then named
// by its place, as Windows and the browser name it: the C key is the one that bears C on
// an American keyboard. xkb numbers the keys from the kernel's codes plus 8.
int LatinKeyOf(const QKeyEvent& event) {
    constexpr quint32 kKeyCodeOfC = KEY_C + 8;
    const int key = event.key();
    const bool nonLatinLetter = key > 0xff && key < Qt::Key_Escape;
    if (nonLatinLetter && event.modifiers().testFlag(Qt::ControlModifier) &&
        event.nativeScanCode() == kKeyCodeOfC) {
        return Qt::Key_C;
    }
    return key;
}

std::optional<TKeyPress> KeyPressOf(const QKeyEvent& event) {
    const std::optional<TKey> key = FormKeyOf(LatinKeyOf(event));
    if (!key) {
        return std::nullopt;
    }
    TShiftState shift = ShiftStateOf(event.modifiers());
    if (event.key() == Qt::Key_Backtab) {
        shift = shift | TShiftState::Shift;
    }
    return TKeyPress{*key, shift};
}

bool IsArrow(TKey key) {
    return key == TKey::Left || key == TKey::Up || key == TKey::Right || key == TKey::Down;
}

// A bold that the font engine makes from a regular face is widened by a twenty-fourth of
// the em at the font's own size, whatever the scale: at a scale of 2 that leaves stems of
// 3 px against 2 px. The rest, up to a twenty-fourth of the em as drawn, is added by
// drawing the text again shifted right in steps of a quarter of a device pixel; a real
// bold face, and regular text, are drawn once.
std::vector<qreal> BoldShifts(const QFont& font, qreal devicePixelRatio) {
    const QFontInfo face(font);
    const bool synthesised =
        font.bold() && QFontDatabase::weight(face.family(), face.styleName()) < QFont::DemiBold;
    const qreal missing = synthesised ? (devicePixelRatio - 1) * face.pixelSize() / 24.0 : 0;
    const int steps = static_cast<int>(std::ceil(missing * 4));
    std::vector<qreal> shifts{0};
    for (int step = 1; step <= steps; ++step) {
        shifts.push_back(missing * step / steps / devicePixelRatio);
    }
    return shifts;
}

}  // namespace

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QFont ResolveFont(const TFont& font) {
    const QString family = ToQString(font.Name);
    AddFamilyIfMissing(family);
    QFont resolved(family);
    resolved.setStyleHint(QFont::SansSerif);
    resolved.setPixelSize(-font.Height);
    resolved.setBold(font.Bold);
    return resolved;
}

// Whatever gives a control the focus, Tab, an arrow or the program, scrolls it into view.
TFormWindow::TFormWindow(int outerWidth, int outerHeight) : outerSize_(outerWidth, outerHeight) {
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* focused) {
        if (focused != nullptr && widget() != nullptr && widget()->isAncestorOf(focused)) {
            ScrollIntoView(*focused);
        }
    });
}

// Tab and Shift+Tab, and Qt's own move of the focus off a control being hidden, walk the
// form's order; the scroll area's own Tab would scroll again, to an entry's caret only.
bool TFormWindow::focusNextPrevChild(bool next) {
    if (form_ == nullptr) {
        return QWidget::focusNextPrevChild(next);
    }
    TControl* focused = nullptr;
    for (const auto& control : form_->Controls()) {
        if (WidgetOf(*control) == QApplication::focusWidget()) {
            focused = control.get();
        }
    }
    const TKeyPress press{TKey::Tab, next ? TShiftState::None : TShiftState::Shift};
    return HandleKey(*form_, focused, press);
}

// The whole control, not its caret as ensureWidgetVisible has it for an entry; its top left
// corner where it is larger than the view.
void TFormWindow::ScrollIntoView(const QWidget& control) {
    const QRect box(control.mapTo(widget(), QPoint(0, 0)), control.size());
    const auto scroll = [](QScrollBar& bar, int first, int last, int page) {
        int position = bar.value();
        position = std::max(position, last - page + 1);
        bar.setValue(std::min(position, first));
    };
    scroll(*horizontalScrollBar(), box.left(), box.right(), viewport()->width());
    scroll(*verticalScrollBar(), box.top(), box.bottom(), viewport()->height());
}

bool TFormWindow::event(QEvent* event) {
    if (!outerSizeFitted_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                              event->type() == QEvent::Show)) {
        FitOuterSize();
    }
    if (HandleFrameEvent(event)) {
        return true;
    }
    return QScrollArea::event(event);
}

// The designed size is the outer one; the frame is known only once the window manager
// has framed the window, so the client area is set again then, once.
void TFormWindow::FitOuterSize() {
    const QSize frame = frameGeometry().size() - geometry().size();
    if (frame.isEmpty()) {
        return;
    }
    outerSizeFitted_ = true;
    resize(outerSize_ - frame);
}

void TSurface::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), palette().button()); }

// Over the surface itself or a control that left the request (all but an entry do).
void TSurface::contextMenuEvent(QContextMenuEvent* event) {
    QWidget* child = childAt(event->pos());
    while (child != nullptr && child->parentWidget() != this) {
        child = child->parentWidget();
    }
    TControl* under = nullptr;
    for (const auto& control : form_.Controls()) {
        if (WidgetOf(*control) == child) {
            under = control.get();
        }
    }
    MenuPosition = event->globalPos();
    event->setAccepted(HandleContextMenu(form_, under));
}

TEntryRule::TEntryRule(const TControl& entry, QObject* parent) : QValidator(parent), entry_(entry) {}

// Called with the text as the edit would leave it and the caret after what went in.
QValidator::State TEntryRule::validate(QString& input, int& caret) const {
    const std::string after = input.toStdString();
    const auto caretAt = static_cast<std::size_t>(input.left(caret).toUtf8().size());
    const TEntryFit fit = FitEntryChange(entry_, {accepted_, after, caretAt});
    if (fit.Text != after) {
        input = QString::fromStdString(fit.Text);
        caret = static_cast<int>(
            QString::fromUtf8(fit.Text.data(), static_cast<qsizetype>(fit.Caret)).size());
    }
    accepted_ = fit.Text;
    return Acceptable;
}

TEditWidget::TEditWidget(TControl& control, QWidget* parent)
    : QLineEdit(parent), control_(control) {
    setValidator(new TEntryRule(control, this));
    // The paragraph direction is the form's, whatever marks the text holds; the line's
    // own direction key is the one way to set it.
    QKeyEvent leftToRight(QEvent::KeyPress, Qt::Key_Direction_L, Qt::NoModifier);
    QLineEdit::keyPressEvent(&leftToRight);
}

// The entry's own keys see the key as the form does, so that Ctrl+C copies the selection
// under a keymap with no Latin layout too.
void TEditWidget::keyPressEvent(QKeyEvent* event) {
    if (SendFormKey(control_, event)) {
        return;
    }
    const int latinKey = LatinKeyOf(*event);
    if (latinKey == event->key()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QKeyEvent latin(event->type(), latinKey, event->modifiers(), event->nativeScanCode(),
                    event->nativeVirtualKey(), event->nativeModifiers(), event->text(),
                    event->isAutoRepeat(), event->count(), event->device());
    QLineEdit::keyPressEvent(&latin);
    event->setAccepted(latin.isAccepted());
}

// A keyboard entry selects the whole text; a mouse click, or the window getting back the
// focus it had, leaves the caret alone.
void TEditWidget::focusInEvent(QFocusEvent* event) {
    const bool returning =
        focusLeftWithWindow_ &&
        (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason);
    focusLeftWithWindow_ = false;
    QLineEdit::focusInEvent(event);
    if (event->reason() != Qt::MouseFocusReason && !returning) {
        selectAll();
    }
}

void TEditWidget::focusOutEvent(QFocusEvent* event) {
    focusLeftWithWindow_ =
        event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
    QLineEdit::focusOutEvent(event);
}

bool SendFormKey(TControl& control, QKeyEvent* event) {
    const std::optional<TKeyPress> press = KeyPressOf(*event);
    return press && HandleKey(control.Owner(), &control, *press);
}

TStaticTextWidget::TStaticTextWidget(TControl& control, QWidget* parent)
    : QLabel(parent), control_(control) {}

// Word-wrapped like the label it is, but only whole lines are drawn: a line that the box
// would cut is left out, except the first.
void TStaticTextWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    QTextLayout layout(text(), font(), this);
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal top = 0;
    int wholeLines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width());
        if (wholeLines > 0 && top + line.height() > height()) {
            break;
        }
        line.setPosition(QPointF(0, top));
        top += line.height();
        ++wholeLines;
    }
    layout.endLayout();
    const std::vector<qreal> shifts = BoldShifts(font(), painter.deviceTransform().m11());
    for (int i = 0; i < wholeLines; ++i) {
        for (const qreal shift : shifts) {
            layout.lineAt(i).draw(&painter, QPointF(shift, 0));
        }
    }
}

void TStaticTextWidget::keyPressEvent(QKeyEvent* event) {
    if (!SendFormKey(control_, event)) {
        QLabel::keyPressEvent(event);
    }
}

TButtonWidget::TButtonWidget(TControl& control, QWidget* parent)
    : QPushButton(parent), control_(control) {}

// Enter presses a focused button as Space does, though no button is the default. The arrow
// keys that the form does not take do nothing: a button's own would move the focus.
void TButtonWidget::keyPressEvent(QKeyEvent* event) {
    const std::optional<TKeyPress> press = KeyPressOf(*event);
    if (!SendFormKey(control_, event) && !(press && IsArrow(press->Key))) {
        QPushButton::keyPressEvent(event);
    }
}

}  // namespace platform
