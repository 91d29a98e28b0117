#include "platform/dialogs.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include "platform/forms.h"
#include "platform/qt/widgets.h"

namespace platform {

namespace {

// One application-modal box with one "OK" button, spelled so whatever the translations.
void ShowModalBox(QMessageBox::Icon icon, std::string_view text) {
    QMessageBox box(icon, ToQString(Application->Title()), ToQString(text), QMessageBox::NoButton);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        box.move(screen->availableGeometry().center() - box.rect().center());
    }
    box.exec();
}

}  // namespace

void ShowNotice(std::string_view text) { ShowModalBox(QMessageBox::NoIcon, text); }

void ShowErrorBox(std::string_view text) { ShowModalBox(QMessageBox::Critical, text); }

}  // namespace platform
