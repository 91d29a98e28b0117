#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <algorithm>

#include "platform/forms.h"
#include "platform/native.h"
#include "platform/qt/widgets.h"

namespace platform {

namespace {

constexpr int kTitleFontPixels = 16;
// Three buttons and a button's width of margin around the caption.
constexpr int kTitleBarButtons = 4;

// The paragraph is left to right, as the form is, whatever marks the text holds.
void KeepLeftToRight(QMessageBox& box) {
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (label == nullptr) {
        return;
    }
    label->setLayoutDirection(Qt::LeftToRight);
    for (QTextDocument* document : label->findChildren<QTextDocument*>()) {
        QTextOption option = document->defaultTextOption();
        option.setTextDirection(Qt::LeftToRight);
        document->setDefaultTextOption(option);
    }
}

// The text as the message reads; the error icon by its meaning, so the error box and the
// notice are told apart.
void NameForAssistiveTechnology(QMessageBox& box, const QString& message) {
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        label->setAccessibleName(message);
    }
    if (auto* icon = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"));
        icon != nullptr && box.icon() != QMessageBox::NoIcon) {
        icon->setAccessibleName(ToQString(kErrorIconName));
    }
}

// Window managers draw captions in a font of their own, commonly a sans of 12 points,
// bold or not, beside buttons as wide as the title bar is high: a window menu or icon, and
// close, maximise or minimise, or a stacking button. Qt's box leaves 50 pixels for them.
int TitleBarWidth(const QString& caption) {
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(kTitleFontPixels);
    font.setBold(true);
    const QFontMetrics title(font);
    int barHeight = title.height() + 8;
    if (Application->MainForm() != nullptr) {
        const QWidget* form = WidgetOf(*Application->MainForm());
        barHeight = std::max(barHeight, form->geometry().top() - form->frameGeometry().top());
    }
    return title.horizontalAdvance(caption) + kTitleBarButtons * barHeight;
}

}  // namespace

TMessageBox::TMessageBox(Icon icon, const QString& title, const QString& text, const TForm* owner)
    : QMessageBox(icon, title, text, QMessageBox::NoButton), owner_(owner) {
    setTextFormat(Qt::PlainText);
    setWindowModality(Qt::ApplicationModal);
    QPushButton* ok = addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    setDefaultButton(ok);
    setEscapeButton(ok);
    KeepLeftToRight(*this);
    FitCaption();
}

// The box takes the program's icon before it is mapped, and lays itself out when shown;
// only then is its size known.
void TMessageBox::showEvent(QShowEvent* event) {
    SetWindowIcon(*this);
    QMessageBox::showEvent(event);
    Centre();
}

// Wide enough for the whole caption in the title bar, within the screen. The box sizes
// itself again at every layout request, to its layout's minimum: the row of buttons,
// which spans the box, is given that width.
void TMessageBox::FitCaption() {
    auto* buttons = findChild<QDialogButtonBox*>();
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (buttons == nullptr || screen == nullptr) {
        return;
    }
    const QMargins margins = layout()->contentsMargins();
    const int wanted = std::min(TitleBarWidth(windowTitle()), screen->availableGeometry().width());
    buttons->setMinimumWidth(wanted - margins.left() - margins.right());
}

// The frame is known once the window manager has framed the box: centred again then.
bool TMessageBox::event(QEvent* event) {
    const bool handled = QMessageBox::event(event);
    if (titleBar_ != nullptr) {
        PaintFrame(event);
    }
    if (!framed_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        frameGeometry().size() != size()) {
        framed_ = true;
        Centre();
    }
    return handled;
}

// Centred with the frame that the box has, or else the one its owner has, which the same
// window manager drew.
void TMessageBox::Centre() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    QSize frame = frameGeometry().size() - size();
    if (frame.isEmpty() && owner_ != nullptr) {
        const QWidget* form = WidgetOf(*owner_);
        frame = form->frameGeometry().size() - form->size();
    }
    const QSize outer = size() + frame;
    const QRect area = screen->availableGeometry();
    move(area.x() + (area.width() - outer.width()) / 2,
         area.y() + (area.height() - outer.height()) / 2);
}

// One application-modal box with one "OK" button, spelled so whatever the translations.
void ShowMessageBox(TMessageKind kind, std::string_view title, const TMessageText& text,
                    const TForm* owner) {
    const QMessageBox::Icon icon =
        kind == TMessageKind::Notice ? QMessageBox::NoIcon : QMessageBox::Critical;
    TMessageBox box(icon, ToQString(title), ToQString(text.Shown), owner);
    NameForAssistiveTechnology(box, ToQString(text.Message));
    box.Exec();
}

}  // namespace platform
