/*
 * Carries out the steps of the shared action tests on a Qt window, with mouse, key, context menu
 * and locale events. Clicks and key presses go through WatchingForDialog, which reads and closes a
 * dialog they open and waits for the window to be active again. Trouble met on the way, such as an
 * unknown control name, is noted in faults_ while the test goes on, and TakeFaults hands the notes
 * over. Run and Report turn the failure texts of a shared test into a Qt Test result.
 */
#include "tests/qt/action_driver.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QTimer>
#include <map>

#include "platform/qt/native.h"

namespace qt_test {

namespace {

// These two must equal the marks RunExpectingDialog leaves in the title, the first as the whole
// title, the second at its end; WatchingForDialog tells the outcomes apart by them alone.
const QString kNoDialog = QStringLiteral("[no dialog]");
const QString kNotClosed = QStringLiteral(" [did not close]");

// The layer reads separators from locale names; these locales have the ones the tests use.
const std::map<std::string, std::string, std::less<>> kLocaleOfSeparator{
    {",", "ru_RU"}, {".", "en_US"}, {"٫", "ar_EG"}};

// The length is passed because a string_view need not end in a null character.
QString ToQt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Warning, information and question boxes all come out as Other.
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

Qt::Key KeyOf(actions::TKey key) {
    using actions::TKey;
    switch (key) {
        case TKey::Tab:
            return Qt::Key_Tab;
        // Qt calls the main key Return and the keypad one Enter, so the two names cross over here.
        case TKey::Enter:
            return Qt::Key_Return;
        case TKey::KeypadEnter:
            return Qt::Key_Enter;
        case TKey::Space:
            return Qt::Key_Space;
        case TKey::Escape:
            return Qt::Key_Escape;
        case TKey::Left:
            return Qt::Key_Left;
        case TKey::Right:
            return Qt::Key_Right;
        case TKey::Up:
            return Qt::Key_Up;
        case TKey::Down:
            return Qt::Key_Down;
        case TKey::Home:
            return Qt::Key_Home;
        case TKey::End:
            return Qt::Key_End;
        case TKey::Delete:
            return Qt::Key_Delete;
        case TKey::C:
            return Qt::Key_C;
    }
    return Qt::Key_unknown;
}

// The keyboard's view of a key press: Shift+Tab arrives as Backtab, keypad keys with their
// modifier.
std::pair<Qt::Key, Qt::KeyboardModifiers> PressOf(actions::TKey key, actions::TModifier modifier) {
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    if (modifier == actions::TModifier::Shift) {
        modifiers = Qt::ShiftModifier;
    } else if (modifier == actions::TModifier::Control) {
        modifiers = Qt::ControlModifier;
    } else if (modifier == actions::TModifier::Alt) {
        modifiers = Qt::AltModifier;
    }
    // Added to the modifier chosen above, not put in its place, so Shift with the keypad's Enter
    // keeps both.
    if (key == actions::TKey::KeypadEnter) {
        modifiers |= Qt::KeypadModifier;
    }
    if (key == actions::TKey::Tab && modifier == actions::TModifier::Shift) {
        return {Qt::Key_Backtab, modifiers};
    }
    return {KeyOf(key), modifiers};
}

// A menu item's caption as the user reads it: no accelerator mark, no shortcut after a tab.
std::string CaptionOf(const QAction& action) {
    // A text of &Copy, a tab and Ctrl+C is cut at the tab and then loses its mark, leaving Copy.
    QString caption = action.text().section(QLatin1Char('\t'), 0, 0);
    caption.remove(QLatin1Char('&'));
    return caption.toStdString();
}

// Where the form's surface is clear of every control, in the form's design.
constexpr QPoint kClearOfControls{10, 90};

int CloseKeyOf(actions::TDialogClose close) {
    switch (close) {
        case actions::TDialogClose::EnterKey:
            return Qt::Key_Return;
        case actions::TDialogClose::EscapeKey:
            return Qt::Key_Escape;
        // No key stands for the first button, so 0 goes to RunExpectingDialog instead.
        case actions::TDialogClose::FirstButton:
            return 0;
    }
    return 0;
}

}  // namespace

// The locale names come from here for the driver's whole life, so that a new separator is
// read only when the change is announced.
TQtActionDriver::TQtActionDriver() {
    // The lambda reads locale_ at each call, so SetSeparator only has to change the field.
    platform::SetLocaleNameSource([this] { return locale_; });
}

// Picks the locale whose separator is wanted, so a comma selects ru_RU. An unlisted separator
// leaves the locale as it was and notes a fault. The window is told nothing until
// AnnounceRegionalChange.
void TQtActionDriver::SetSeparator(std::string_view separator) {
    const auto locale = kLocaleOfSeparator.find(separator);
    if (locale == kLocaleOfSeparator.end()) {
        faults_.push_back("no locale here has the separator '" + std::string(separator) + "'");
        return;
    }
    locale_ = locale->second;
}

void TQtActionDriver::AnnounceRegionalChange() {
    QEvent change(QEvent::LocaleChange);
    // Delivered before sendEvent returns, so the next step of a test already meets the new
    // settings, and the event can live on the stack.
    QApplication::sendEvent(qApp, &change);
}

// Returns a pointer the form still owns, or null after noting a fault; callers therefore just give
// back an empty result without a fault of their own.
platform::TControl* TQtActionDriver::Find(std::string_view name) {
    for (const auto& control : Form().Controls()) {
        if (control->Name() == name) {
            return control.get();
        }
    }
    faults_.push_back("the window has no control " + std::string(name));
    return nullptr;
}

// Runs the action under the fixture's RunExpectingDialog and converts what it saw into the shared,
// Qt-free form. An empty result means that no dialog appeared.
std::optional<actions::TDialogSeen> TQtActionDriver::WatchingForDialog(
    const std::function<void()>& action, actions::TDialogClose close) {
    TDialogSeen seen = RunExpectingDialog(action, CloseKeyOf(close));
    if (seen.Title == kNoDialog) {
        return std::nullopt;
    }
    // The mark is cut off so that the title still compares equal to the expected one: "Error [did
    // not close]" becomes "Error", and the failure to close is kept as a fault.
    if (seen.Title.endsWith(kNotClosed)) {
        seen.Title.chop(kNotClosed.size());
        faults_.push_back("the dialog did not close");
    }
    // Offscreen, no window manager gives the window back its activation when a box closes.
    QWidget* window = platform::WidgetOf(Form());
    window->activateWindow();
    // Runs the event loop until the window is active. Qt reports a focus widget only for the
    // active window, so Unfocus would otherwise find nothing to clear.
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

// With an unknown control the result is empty, just as when no dialog opens; the fault noted by
// Find tells the two apart. The click lands in the middle of the widget, since no position is
// given.
std::optional<actions::TDialogSeen> TQtActionDriver::Click(std::string_view control,
                                                           actions::TDialogClose close) {
    const platform::TControl* found = Find(control);
    if (found == nullptr) {
        return std::nullopt;
    }
    return WatchingForDialog(
        [found] { QTest::mouseClick(platform::WidgetOf(*found), Qt::LeftButton); }, close);
}

std::optional<actions::TDialogSeen> TQtActionDriver::PressKey(actions::TKey key,
                                                              actions::TModifier modifier,
                                                              actions::TDialogClose close) {
    const std::pair press = PressOf(key, modifier);
    // The qualified name reaches the fixture's function; a bare PressKey would find this member
    // instead.
    return WatchingForDialog([press] { qt_test::PressKey(press.first, press.second); }, close);
}

void TQtActionDriver::Type(std::string_view text) { TypeText(ToQt(text)); }

void TQtActionDriver::Paste(std::string_view text) { PasteText(ToQt(text)); }

std::string TQtActionDriver::ClipboardText() {
    return QApplication::clipboard()->text().toStdString();
}

// The form's menu runs its own loop inside the event's handling, an entry's opens after it:
// either way a timer reads it, then chooses or closes it from the keyboard.
std::optional<std::vector<std::string>> TQtActionDriver::ContextMenu(std::string_view control,
                                                                     std::string_view choose) {
    QWidget* target = platform::SurfaceOf(Form());
    QPoint at = kClearOfControls;
    // An empty name asks for the form's own menu at the clear spot; a named control is clicked at
    // its centre.
    if (!control.empty()) {
        const platform::TControl* found = Find(control);
        if (found == nullptr) {
            return std::nullopt;
        }
        target = platform::WidgetOf(*found);
        at = target->rect().center();
    }
    // Stays empty until a menu has been read, so a menu without entries still differs from no menu
    // at all.
    std::optional<std::vector<std::string>> seen;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Early ticks may come before the menu is on screen; they return and leave the timer
        // running.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr || !menu->isVisible()) {
            return;
        }
        // Stopped before any key is sent, so a later tick cannot read the same menu a second time.
        poll.stop();
        seen.emplace();
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) {
                continue;
            }
            seen->push_back(CaptionOf(*action));
            // Compared with the caption just stored, so choose is written without accelerator mark
            // or shortcut. If nothing matches, the menu is closed with Escape and the captions are
            // still returned.
            if (!choose.empty() && seen->back() == choose) {
                chosen = action;
            }
        }
        if (chosen != nullptr) {
            menu->setActiveAction(chosen);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            QTest::keyClick(menu, Qt::Key_Escape);
        }
    });
    // Must run before the event is sent: the form's menu does not let sendEvent return until it
    // closes, and only this timer closes it.
    poll.start();
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &request);
    // Covers a menu that opens after the event: up to 200 ms, about ten ticks, or no wait if the
    // menu has been read already. The result is dropped because seen holds the same answer.
    static_cast<void>(QTest::qWaitFor([&] { return seen.has_value(); }, 200));
    // A popup left open would take the mouse and key input of the steps that follow.
    if (QApplication::activePopupWidget() != nullptr) {
        faults_.push_back("a menu stayed open");
        QApplication::activePopupWidget()->close();
    }
    return seen;
}

void TQtActionDriver::Focus(std::string_view control) {
    if (platform::TControl* found = Find(control)) {
        found->SetFocus(true);
    }
}

void TQtActionDriver::Unfocus() {
    if (QWidget* focused = QApplication::focusWidget()) {
        focused->clearFocus();
    }
}

std::string TQtActionDriver::Focused() { return FocusedControl(Form()).toStdString(); }

void TQtActionDriver::SetVisible(std::string_view control, bool visible) {
    if (platform::TControl* found = Find(control)) {
        found->SetVisible(visible);
    }
}

std::vector<std::string> TQtActionDriver::ControlNames() {
    std::vector<std::string> names;
    for (const auto& control : Form().Controls()) {
        names.push_back(control->Name());
    }
    return names;
}

void TQtActionDriver::ResizeClient(int width, int height) {
    platform::WidgetOf(Form())->resize(width, height);
    // Lets the resize and the layout work it queued take effect before InView measures anything.
    QApplication::processEvents();
}

// True only when the whole control lies inside the visible part of the form. In a viewport 300
// wide, a control at x 280 that is 40 wide gives false.
bool TQtActionDriver::InView(std::string_view control) {
    const platform::TControl* found = Find(control);
    if (found == nullptr) {
        return false;
    }
    // The cast is unchecked and relies on the form's widget being a QScrollArea.
    const QWidget* viewport = static_cast<QScrollArea*>(platform::WidgetOf(Form()))->viewport();
    const QWidget* widget = platform::WidgetOf(*found);
    // The position is taken relative to the viewport, so it already reflects how far the form is
    // scrolled.
    const QRect placed(widget->mapTo(viewport, QPoint(0, 0)), widget->size());
    return viewport->rect().contains(placed);
}

std::string TQtActionDriver::Text(std::string_view control) {
    const platform::TControl* found = Find(control);
    return found == nullptr ? std::string() : TextOf(*found).toStdString();
}

// Empty for an unknown name, for a control that is no QLineEdit and for an entry with nothing
// selected; only the unknown name leaves a fault.
std::string TQtActionDriver::SelectedText(std::string_view entry) {
    const platform::TControl* found = Find(entry);
    const auto* edit =
        found == nullptr ? nullptr : qobject_cast<const QLineEdit*>(platform::WidgetOf(*found));
    return edit == nullptr ? std::string() : edit->selectedText().toStdString();
}

std::string TQtActionDriver::Hint(std::string_view control) {
    const platform::TControl* found = Find(control);
    return found == nullptr ? std::string() : platform::WidgetOf(*found)->toolTip().toStdString();
}

bool TQtActionDriver::Visible(std::string_view control) {
    const platform::TControl* found = Find(control);
    // Asks whether the control would show if the surface did, so the answer does not depend on the
    // window being on screen; WindowShown tells that.
    return found != nullptr && platform::WidgetOf(*found)->isVisibleTo(platform::SurfaceOf(Form()));
}

bool TQtActionDriver::WindowShown() { return platform::WidgetOf(Form())->isVisible(); }

std::vector<std::string> TQtActionDriver::TakeFaults() {
    // Takes the list and leaves it empty, so each fault is handed over once.
    std::vector<std::string> faults = std::exchange(faults_, {});
    for (const QString& unexpected : Watchdog().TakeUnexpected()) {
        faults.push_back(unexpected.toStdString());
    }
    // The fixture's own helpers check with Qt Test and have said why above.
    if (QTest::currentTestFailed()) {
        faults.push_back("a check of the window fixture failed");
    }
    return faults;
}

void TQtActionDriver::Run(const actions::TActionTest& test) {
    if (test.SkippedOn == Platform()) {
        // QSKIP also returns from this function, so a skipped test never touches the window.
        QSKIP(std::string(test.Why).c_str());
    }
    Report(test.Run(*this));
}

// Joins the texts into one message, each on a line of its own, because QFAIL returns at once and a
// second call would never be reached.
void TQtActionDriver::Report(const std::vector<std::string>& failures) {
    if (failures.empty()) {
        return;
    }
    std::string message;
    for (const std::string& failure : failures) {
        message += "\n" + failure;
    }
    QFAIL(message.c_str());
}

}  // namespace qt_test
