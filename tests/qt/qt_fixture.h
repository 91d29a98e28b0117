#pragma once

// What every window test stands on: the real application object and a fresh main window
// per test, offscreen at 96 dpi, and a watchdog that turns an unexpected modal dialog into
// a failure instead of a hang.

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/program.h"
#include "platform/forms.h"
#include "platform/qt/native.h"
#include "ui/Unit1.h"

class QWidget;

namespace qt_test {

/// Polls for modal dialogs. An expected one is handed to the test's handler, which reads
/// and closes it; any other is recorded and closed.
class TModalWatchdog {
public:
    TModalWatchdog();
    /// The next modal dialog goes to `handler`, which must close it.
    void Expect(std::function<void(QMessageBox&)> handler);
    /// Whether the expected dialog has come and gone.
    bool Handled() const { return !expected_; }
    /// What came unexpected since the last call, cleared.
    QStringList TakeUnexpected();

private:
    void Poll();

    QTimer timer_;
    std::function<void(QMessageBox&)> expected_;
    QStringList unexpected_;
};

/// What a dialog showed, taken before it closed.
struct TDialogSeen {
    QString Title;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QStringList Buttons;
};
TDialogSeen Describe(const QMessageBox& box);

/// A control's text or caption, whatever its class.
QString TextOf(const platform::TControl& control);

/// Types text into the focused widget as key events that carry it (any script).
void TypeText(const QString& text);
/// Puts the text in the clipboard and pastes it into the focused widget.
void PasteText(const QString& text);
void PressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

/// The name of the control that has the keyboard focus, or "" when none of the form's has.
QString FocusedControl(const TForm1& form);

/// A fresh, shown and active main window as `Form1` for each test.
class TWindowFixture : public QObject {
    Q_OBJECT

protected:
    TForm1& Form() { return *form_; }
    TModalWatchdog& Watchdog() { return watchdog_; }
    /// Runs `action` (which opens a modal dialog) and returns what the dialog showed;
    /// the dialog is closed with `closeKey` (0: its OK button is clicked).
    TDialogSeen RunExpectingDialog(const std::function<void()>& action, int closeKey = 0);

protected slots:
    void init();
    void cleanup();

private:
    std::unique_ptr<TForm1> form_;
    TModalWatchdog watchdog_;
};

/// Offscreen unless a platform is chosen, 96 dpi, no scaling.
void PrepareEnvironment();

/// Makes the application object as the program does and runs the test object.
template <class Test>
int RunWindowTest(int argc, char** argv) {
    PrepareEnvironment();
    platform::TApplication application(argc, argv);
    app::InitializeApplication(application);
    Test test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace qt_test

#define WINDOW_TEST_MAIN(Test) \
    int main(int argc, char** argv) { return qt_test::RunWindowTest<Test>(argc, argv); }
