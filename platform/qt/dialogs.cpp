#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>

#include "platform/forms.h"
#include "platform/native.h"
#include "platform/qt/widgets.h"

namespace platform {

namespace {

constexpr int kTitleFontPixels = 16;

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

// The box makes itself wide enough for its caption in the font of this class, but window
// managers draw captions in a font of their own, commonly a bold sans of 12 points.
void AllowForTitleBarFont() {
    QFont title(QStringLiteral("Sans Serif"));
    title.setStyleHint(QFont::SansSerif);
    title.setPixelSize(kTitleFontPixels);
    title.setBold(true);
    QApplication::setFont(title, "QMdiSubWindowTitleBar");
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
    AllowForTitleBarFont();
}

// The box lays itself out when shown; only then is its size known.
void TMessageBox::showEvent(QShowEvent* event) {
    QMessageBox::showEvent(event);
    Centre();
}

// The frame is known once the window manager has framed the box: centred again then.
bool TMessageBox::event(QEvent* event) {
    const bool handled = QMessageBox::event(event);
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
void ShowMessageBox(TMessageKind kind, std::string_view title, std::string_view text,
                    const TForm* owner) {
    const QMessageBox::Icon icon =
        kind == TMessageKind::Notice ? QMessageBox::NoIcon : QMessageBox::Critical;
    TMessageBox box(icon, ToQString(title), ToQString(text), owner);
    box.exec();
}

}  // namespace platform
