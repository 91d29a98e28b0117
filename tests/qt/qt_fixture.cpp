/*
 * Lets a test drive a real window and survive the modal dialogs it opens. A dialog blocks its
 * caller in a nested event loop, where the watchdog's timer still fires and passes the box to the
 * armed handler or records and closes it. RunExpectingDialog() therefore arms the handler before
 * it runs the action. init() builds the form; cleanup() destroys it and then fails the test if the
 * watchdog recorded something.
 */
#include "tests/qt/qt_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>

namespace qt_test {

TModalWatchdog::TModalWatchdog() {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
}

void TModalWatchdog::Expect(std::function<void(QMessageBox&)> handler) {
    expected_ = std::move(handler);
}

QStringList TModalWatchdog::TakeUnexpected() { return std::exchange(unexpected_, {}); }

// An expectation is met by a message box alone: another kind of modal widget is recorded and
// closed while the expectation stays armed.
void TModalWatchdog::Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (modal == nullptr || !modal->isVisible()) {
        return;
    }
    if (box != nullptr && expected_) {
        // Emptied before the call, so a poll from an event loop that the handler runs cannot call
        // it a second time.
        std::exchange(expected_, {})(*box);
        return;
    }
    const TDialogSeen seen = box != nullptr
                                 ? Describe(*box)
                                 : TDialogSeen{modal->windowTitle(), {}, QMessageBox::NoIcon, {}};
    unexpected_ << QStringLiteral("unexpected modal dialog '%1': %2").arg(seen.Title, seen.Text);
    modal->close();
}

TDialogSeen Describe(const QMessageBox& box) {
    TDialogSeen seen{box.windowTitle(), box.text(), box.icon(), {}};
    for (const QAbstractButton* button : box.buttons()) {
        seen.Buttons << button->text();
    }
    return seen;
}

QString TextOf(const platform::TControl& control) {
    // A control of none of these four classes makes the last cast, to a reference, throw
    // std::bad_cast.
    if (const auto* edit = dynamic_cast<const platform::TEdit*>(&control)) {
        return QString::fromStdString(edit->Text());
    }
    if (const auto* label = dynamic_cast<const platform::TLabel*>(&control)) {
        return QString::fromStdString(label->Caption());
    }
    if (const auto* text = dynamic_cast<const platform::TStaticText*>(&control)) {
        return QString::fromStdString(text->Caption());
    }
    return QString::fromStdString(dynamic_cast<const platform::TButton&>(control).Caption());
}

// To the focused widget, or to the active window when none has the focus, as a keyboard's.
void PressKey(int key, Qt::KeyboardModifiers modifiers) {
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr) {
        target = QApplication::activeWindow();
    }
    // QVERIFY2 returns from this helper alone: the test is marked failed but its next statement
    // still runs.
    QVERIFY2(target != nullptr, "no window is active");
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
}

// One key event per character, as the keyboard delivers one beyond the 16-bit range.
void TypeText(const QString& text) {
    for (const char32_t code : text.toUcs4()) {
        // Looked up for each character, as a key may move the focus.
        QWidget* target = QApplication::focusWidget();
        QVERIFY2(target != nullptr, "no widget has the focus");
        const QString character = QString::fromUcs4(&code, 1);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, character);
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
    }
}

void PasteText(const QString& text) {
    QApplication::clipboard()->setText(text);
    PressKey(Qt::Key_V, Qt::ControlModifier);
}

QString FocusedControl(const TForm1& form) {
    for (const auto& control : form.Controls()) {
        if (platform::WidgetOf(*control)->hasFocus()) {
            return QString::fromStdString(control->Name());
        }
    }
    return {};
}

TDialogSeen TWindowFixture::RunExpectingDialog(const std::function<void()>& action, int closeKey) {
    TDialogSeen seen;
    watchdog_.Expect([&](QMessageBox& box) {
        seen = Describe(box);
        if (closeKey != 0) {
            QTest::keyClick(&box, static_cast<Qt::Key>(closeKey));
        } else if (!box.buttons().isEmpty()) {
            box.buttons().front()->click();
        }
        // Marked in the title and closed here, as the action would otherwise stay blocked in the
        // box's event loop.
        if (box.isVisible()) {
            seen.Title += QStringLiteral(" [did not close]");
            box.close();
        }
    });
    action();
    if (!watchdog_.Handled()) {
        // The unused handler refers to the local variable seen, so it must not outlive this call.
        watchdog_.Expect({});
        seen.Title = QStringLiteral("[no dialog]");
    }
    return seen;
}

void TWindowFixture::init() {
    form_ = std::make_unique<TForm1>();
    Form1 = form_.get();
    form_->Show();
    QVERIFY(QTest::qWaitForWindowActive(platform::WidgetOf(*form_)));
}

void TWindowFixture::cleanup() {
    QApplication::processEvents();
    const QStringList unexpected = watchdog_.TakeUnexpected();
    Form1 = nullptr;
    form_.reset();
    // Checked last: a failed QVERIFY2 returns at once, and the form must already be destroyed.
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join('\n')));
}

// Call this before the application object is made, since Qt reads these variables while starting.
void PrepareEnvironment() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qputenv("QT_FONT_DPI", "96");
    qputenv("QT_SCALE_FACTOR", "1");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
}

}  // namespace qt_test
