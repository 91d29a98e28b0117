/*
 * Carries out the steps of window tests on the live Qt window, by simulated clicks and key
 * presses, and reads back its texts and dialogs as plain values. Controls are looked up by name.
 * What the driver finds wrong on the way is gathered in faults_ instead of ending the test, until
 * TakeFaults() hands it over; Report() fails the test with the whole list it is given.
 */
#include "tests/qt_action_driver.h"

#include <QApplication>
#include <QEvent>
#include <map>

namespace window_test {

namespace {

// Press() knows the outcome by these strings, so they must match what RunExpectingDialog() writes
// into the title.
const QString kNoDialog = QStringLiteral("[no dialog]");
const QString kNotClosed = QStringLiteral(" [did not close]");

// The layer reads separators from locale names; these locales have the ones the tests use.
const std::map<std::string, std::string, std::less<>> kLocaleOfSeparator{
    {",", "ru_RU"}, {".", "en_US"}, {"٫", "ar_EG"}};

QString ToQt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

actions::TDialogIcon IconOf(QMessageBox::Icon icon) {
    switch (icon) {
        case QMessageBox::NoIcon:
            return actions::TDialogIcon::None;
        case QMessageBox::Critical:
            return actions::TDialogIcon::Stop;
        default:
            return actions::TDialogIcon::Other;
    }
}

}  // namespace

void TQtActionDriver::SetSeparator(std::string_view separator) {
    // std::less<> lets the map be searched with a string_view without building a string.
    const auto locale = kLocaleOfSeparator.find(separator);
    if (locale == kLocaleOfSeparator.end()) {
        faults_.push_back("no locale here has the separator '" + std::string(separator) + "'");
        return;
    }
    platform::SetLocaleNameSource([name = locale->second] { return name; });
    // Handled before sendEvent() returns, so the next step of a test already sees the new
    // separator.
    QEvent change(QEvent::LocaleChange);
    QApplication::sendEvent(qApp, &change);
}

const platform::TControl* TQtActionDriver::Find(std::string_view name) {
    for (const auto& control : Form().Controls()) {
        if (control->Name() == name) {
            return control.get();
        }
    }
    // Callers have to test for null, which always comes with a recorded fault.
    faults_.push_back("the window has no control " + std::string(name));
    return nullptr;
}

void TQtActionDriver::ClickAndPlaceCaret(std::string_view entry, bool atEnd) {
    if (const platform::TControl* control = Find(entry)) {
        QTest::mouseClick(platform::WidgetOf(*control), Qt::LeftButton);
        if (atEnd) {
            PressKey(Qt::Key_End);
        } else {
            // With the text selected, what is typed or pasted next replaces it and Delete empties
            // the entry.
            PressKey(Qt::Key_A, Qt::ControlModifier);
        }
    }
}

void TQtActionDriver::Enter(std::string_view entry, std::string_view text, actions::TEntryWay way) {
    using enum actions::TEntryWay;
    ClickAndPlaceCaret(entry, way == TypeAtEnd || way == PasteAtEnd);
    if (way == PasteOver || way == PasteAtEnd) {
        PasteText(ToQt(text));
    } else {
        TypeText(ToQt(text));
    }
}

void TQtActionDriver::Clear(std::string_view entry) {
    ClickAndPlaceCaret(entry, false);
    PressKey(Qt::Key_Delete);
}

// Empty both when the button is missing, which also records a fault, and when no dialog came.
std::optional<actions::TDialogSeen> TQtActionDriver::Press(std::string_view button) {
    const platform::TControl* control = Find(button);
    if (control == nullptr) {
        return std::nullopt;
    }
    TDialogSeen seen = RunExpectingDialog(
        [control] { QTest::mouseClick(platform::WidgetOf(*control), Qt::LeftButton); });
    if (seen.Title == kNoDialog) {
        return std::nullopt;
    }
    if (seen.Title.endsWith(kNotClosed)) {
        // The suffix is cut off so that the caller gets the dialog's own title; the failure to
        // close lives on in faults_.
        seen.Title.chop(kNotClosed.size());
        faults_.push_back("the dialog did not close with its first button");
    }
    // Offscreen, no window manager gives the window back its activation when a box closes.
    QWidget* window = platform::WidgetOf(Form());
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window)) {
        faults_.push_back("the window did not become active again after the dialog");
    }
    actions::TDialogSeen described{
        seen.Title.toStdString(), seen.Text.toStdString(), IconOf(seen.Icon), {}};
    for (const QString& caption : seen.Buttons) {
        described.Buttons.push_back(caption.toStdString());
    }
    return described;
}

std::vector<std::string> TQtActionDriver::ControlNames() {
    std::vector<std::string> names;
    for (const auto& control : Form().Controls()) {
        names.push_back(control->Name());
    }
    return names;
}

// An unknown control reads as empty text, and the fault from Find() tells it from an empty entry.
std::string TQtActionDriver::Text(std::string_view control) {
    const platform::TControl* found = Find(control);
    return found == nullptr ? std::string() : TextOf(*found).toStdString();
}

bool TQtActionDriver::Visible(std::string_view control) {
    const platform::TControl* found = Find(control);
    return found != nullptr && found->Visible();
}

bool TQtActionDriver::WindowShown() { return platform::WidgetOf(Form())->isVisible(); }

std::vector<std::string> TQtActionDriver::TakeFaults() {
    std::vector<std::string> faults = std::exchange(faults_, {});
    // Taking the dialogs from the watchdog also empties its list, so cleanup() does not report
    // them a second time.
    for (const QString& unexpected : Watchdog().TakeUnexpected()) {
        faults.push_back(unexpected.toStdString());
    }
    // The fixture's own helpers check with Qt Test and have said why above.
    if (QTest::currentTestFailed()) {
        faults.push_back("a check of the window fixture failed");
    }
    return faults;
}

void TQtActionDriver::Report(const std::vector<std::string>& failures) {
    if (failures.empty()) {
        return;
    }
    std::string message;
    for (const std::string& failure : failures) {
        // The list goes into one QFAIL, as that returns at once and a second would not be reached.
        // Failures a and b become two lines of one message.
        message += "\n" + failure;
    }
    QFAIL(message.c_str());
}

}  // namespace window_test
