/*
 * Turns the steps of the shared action tests into input on the headless window, and reads the
 * outcome back from its controls and from the process-wide Desktop() state. Click and PressKey
 * both run inside WatchingForBoxes, which finds a step's box by comparing the count of recorded
 * boxes before and after it. Faults gather in two lists, the driver's own and the desktop's, until
 * TakeFaults empties both. Run passes the driver itself to a shared test and turns the texts it
 * returns into GoogleTest failures.
 */
#include "tests/headless/action_driver.h"

#include <utility>

namespace headless_test {

namespace {

using platform::headless::Desktop;
using platform::headless::TKeyCode;
using platform::headless::TModifiers;

// C leaves the switch by break so that the function ends in a return; a key added to the enum
// without a case here would also go out as C.
TKeyCode KeyCodeOf(actions::TKey key) {
    using actions::TKey;
    switch (key) {
        case TKey::Tab:
            return TKeyCode::Tab;
        case TKey::Enter:
            return TKeyCode::Enter;
        case TKey::KeypadEnter:
            return TKeyCode::KeypadEnter;
        case TKey::Space:
            return TKeyCode::Space;
        case TKey::Escape:
            return TKeyCode::Escape;
        case TKey::Left:
            return TKeyCode::Left;
        case TKey::Right:
            return TKeyCode::Right;
        case TKey::Up:
            return TKeyCode::Up;
        case TKey::Down:
            return TKeyCode::Down;
        case TKey::Home:
            return TKeyCode::Home;
        case TKey::End:
            return TKeyCode::End;
        case TKey::Delete:
            return TKeyCode::Delete;
        case TKey::C:
            break;
    }
    return TKeyCode::C;
}

// One value is compared three times, so at most one of these flags is true; Shift gives {true,
// false, false}, and a modifier that matches none gives all false.
TModifiers ModifiersOf(actions::TModifier modifier) {
    return {.Shift = modifier == actions::TModifier::Shift,
            .Control = modifier == actions::TModifier::Control,
            .Alt = modifier == actions::TModifier::Alt};
}

// Any kind other than Notice is seen with the Stop icon. The "OK" button is filled in here, not
// read from the box.
actions::TDialogSeen Seen(const platform::headless::TBoxShown& box) {
    const bool notice = box.Kind == platform::TMessageKind::Notice;
    return {box.Title,
            box.Text,
            notice ? actions::TDialogIcon::None : actions::TDialogIcon::Stop,
            {"OK"}};
}

}  // namespace

// Changes what the desktop holds without telling the layer, which reads it at
// AnnounceRegionalChange; a test can therefore look at the state between the two.
void THeadlessActionDriver::SetSeparator(std::string_view separator) {
    Desktop().Separator = separator;
}

void THeadlessActionDriver::AnnounceRegionalChange() {
    platform::Application->RegionalSettingsChanged();
}

std::optional<actions::TDialogSeen> THeadlessActionDriver::WatchingForBoxes(
    const std::function<void()>& action) {
    // The action must not shrink Boxes: the difference is unsigned, and the old size serves below
    // as the index of the first new box. With 2 boxes before and 4 after, shown is 2 and Boxes[2]
    // is returned.
    const std::size_t before = Desktop().Boxes.size();
    action();
    const std::size_t shown = Desktop().Boxes.size() - before;
    if (shown == 0) {
        return std::nullopt;
    }
    // Extra boxes do not stop the step: the first is still returned, and the count waits in
    // faults_ for TakeFaults.
    if (shown > 1) {
        faults_.push_back(std::to_string(shown) + " boxes shown by one step");
    }
    return Seen(Desktop().Boxes[before]);
}

std::optional<actions::TDialogSeen> THeadlessActionDriver::Click(std::string_view control,
                                                                 actions::TDialogClose) {
    // Looked up before the watch starts, so an unknown name throws before any input is sent.
    platform::headless::THeadlessControl& native = Native(control);
    return WatchingForBoxes([this, &native] { Window().Click(native); });
}

std::optional<actions::TDialogSeen> THeadlessActionDriver::PressKey(actions::TKey key,
                                                                    actions::TModifier modifier,
                                                                    actions::TDialogClose) {
    return WatchingForBoxes(
        [this, key, modifier] { Window().PressKey(KeyCodeOf(key), ModifiersOf(modifier)); });
}

void THeadlessActionDriver::Type(std::string_view text) { Window().Type(text); }

void THeadlessActionDriver::Paste(std::string_view text) { Window().Paste(text); }

std::string THeadlessActionDriver::ClipboardText() { return Desktop().Clipboard; }

// An entry keeps its own edit menu, which this platform does not draw: none to see there.
std::optional<std::vector<std::string>> THeadlessActionDriver::ContextMenu(
    std::string_view control, std::string_view choose) {
    const std::size_t before = Desktop().Menus.size();
    // Stored before the click so that it is in place when a menu opens. It stays set until the
    // next call or the next SetUp.
    Desktop().MenuChoice = choose;
    // An empty name means no control and passes null instead of being looked up.
    Window().RightClick(control.empty() ? nullptr : &Native(control));
    if (Desktop().Menus.size() == before) {
        return std::nullopt;
    }
    return Desktop().Menus.back();
}

void THeadlessActionDriver::Focus(std::string_view control) { Control(control).SetFocus(true); }

void THeadlessActionDriver::Unfocus() { Window().ClickBeside(); }

std::string THeadlessActionDriver::Focused() { return FocusedName(); }

void THeadlessActionDriver::SetVisible(std::string_view control, bool visible) {
    Control(control).SetVisible(visible);
}

void THeadlessActionDriver::ResizeClient(int width, int height) {
    Window().ResizeClient(width, height);
}

bool THeadlessActionDriver::InView(std::string_view control) {
    return Window().InView(Native(control));
}

std::vector<std::string> THeadlessActionDriver::ControlNames() {
    std::vector<std::string> names;
    for (const auto& control : Form().Controls()) {
        names.push_back(control->Name());
    }
    return names;
}

std::string THeadlessActionDriver::Text(std::string_view control) { return Native(control).Text(); }

std::string THeadlessActionDriver::SelectedText(std::string_view entry) {
    return Native(entry).SelectedText();
}

std::string THeadlessActionDriver::Hint(std::string_view control) { return Native(control).Hint(); }

bool THeadlessActionDriver::Visible(std::string_view control) { return Native(control).Visible(); }

bool THeadlessActionDriver::WindowShown() { return Window().Shown(); }

std::vector<std::string> THeadlessActionDriver::TakeFaults() {
    // Both exchanges leave an empty list behind, so a fault is handed out once, the driver's own
    // ahead of the desktop's.
    std::vector<std::string> faults = std::exchange(faults_, {});
    for (std::string& fault : std::exchange(Desktop().Faults, {})) {
        faults.push_back(std::move(fault));
    }
    return faults;
}

void THeadlessActionDriver::Run(const actions::TActionTest& test) {
    if (test.SkippedOn == Platform()) {
        // GTEST_SKIP returns from Run, so the shared test is not started.
        GTEST_SKIP() << test.Why;
    }
    Report(test.Run(*this));
}

void THeadlessActionDriver::Report(const std::vector<std::string>& failures) {
    for (const std::string& failure : failures) {
        // A non-fatal failure, so the loop goes on and reports the remaining texts too.
        ADD_FAILURE() << failure;
    }
}

}  // namespace headless_test
