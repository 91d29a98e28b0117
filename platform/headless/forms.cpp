/*
 * Plays a window and the user in front of it: keys, clicks, typing, pastes and resizing arrive as
 * calls and are routed to the layer or to the control concerned. The window keeps the focus, the
 * scroll offset and the list of its controls, while menus, announcements, the clipboard and faults
 * go to the one shared Desktop(). Input that could not happen on a real desktop, or a key the
 * layer should have taken, is recorded there as a fault and does not stop the run. Giving a
 * control the focus also scrolls it into view.
 */
#include <algorithm>
#include <optional>
#include <utility>

#include "platform/headless/native.h"

namespace platform::headless {

namespace {

std::string_view KeyName(TKeyCode key) {
    switch (key) {
        case TKeyCode::Tab:
            return "Tab";
        case TKeyCode::Enter:
            return "Enter";
        case TKeyCode::KeypadEnter:
            return "keypad Enter";
        // Only keys that PassedOnByToolkits accepts are ever named, and those have their own cases
        // above.
        default:
            return "a key";
    }
}

// The keys the form may take, with the modifiers held, as a desktop reports them; the
// keypad's Enter is Enter.
std::optional<TKeyPress> PressOf(TKeyCode key, TModifiers modifiers) {
    TShiftState shift = TShiftState::None;
    if (modifiers.Shift) {
        shift = shift | TShiftState::Shift;
    }
    if (modifiers.Control) {
        shift = shift | TShiftState::Control;
    }
    if (modifiers.Alt) {
        shift = shift | TShiftState::Alt;
    }
    switch (key) {
        case TKeyCode::Tab:
            return TKeyPress{TKey::Tab, shift};
        case TKeyCode::Left:
            return TKeyPress{TKey::Left, shift};
        case TKeyCode::Up:
            return TKeyPress{TKey::Up, shift};
        case TKeyCode::Right:
            return TKeyPress{TKey::Right, shift};
        case TKeyCode::Down:
            return TKeyPress{TKey::Down, shift};
        case TKeyCode::Enter:
        case TKeyCode::KeypadEnter:
            return TKeyPress{TKey::Enter, shift};
        case TKeyCode::C:
            return TKeyPress{TKey::C, shift};
        // Keys such as Home, Delete, Space and V have no TKey, so the layer is not asked about
        // them and they go straight to the focused control.
        default:
            return std::nullopt;
    }
}

bool PassedOnByToolkits(TKeyCode key) {
    return key == TKeyCode::Tab || key == TKeyCode::Enter || key == TKeyCode::KeypadEnter;
}

}  // namespace

THeadlessForm::THeadlessForm(TForm& form, const TFormProps& props)
    : form_(form),
      caption_(props.Caption),
      clientWidth_(props.ClientWidth),
      clientHeight_(props.ClientHeight) {}

THeadlessForm::~THeadlessForm() {
    // TForm destroys its window before its controls, so their destructors still run after this.
    // The null link keeps them from calling Forget on a window that is gone.
    for (THeadlessControl* control : controls_) {
        control->form_ = nullptr;
    }
}

void THeadlessForm::Show(bool) {
    shown_ = true;
    // The exchange marks the window as shown and tells whether it had been before, so the starting
    // focus is given on the first showing only, and not over a focus already set.
    if (!std::exchange(everShown_, true) && focused_ == nullptr) {
        if (TControl* first = form_.FirstTabStop()) {
            first->SetFocus(true);
        }
    }
}

void THeadlessForm::Close(bool endsLoop) {
    shown_ = false;
    // Once set the flag stays set: closing a secondary form later does not clear it.
    Desktop().LoopEnded = Desktop().LoopEnded || endsLoop;
}

void THeadlessForm::Arrange(std::span<TNativeControl* const> tabOrder,
                            std::span<TNativeControl* const> beneath) {
    stacking_.clear();
    // Controls in the tab order come first, in that order, followed by those without a place in
    // it.
    for (const auto* part : {&tabOrder, &beneath}) {
        for (TNativeControl* control : *part) {
            stacking_.push_back(static_cast<const THeadlessControl*>(control));
        }
    }
}

void THeadlessForm::Announce(std::string_view text) { Desktop().Announcements.emplace_back(text); }

// Every press goes to the layer first; one it leaves goes to the control's own handling. An
// unmodified Tab or Enter (or Shift+Tab) that an entry or a button is left with would go on
// to the window on a desktop.
void THeadlessForm::PressKey(TKeyCode key, TModifiers modifiers) {
    THeadlessControl* target = focused_;
    const std::optional<TKeyPress> press = PressOf(key, modifiers);
    // A press is offered even with nothing focused, so Tab can start the walk at the first tab
    // stop. When HandleKey returns false it has done nothing, so target is still the focused
    // control below.
    if (press && HandleKey(form_, target != nullptr ? &target->Control() : nullptr, *press)) {
        return;
    }
    if (target == nullptr || target->EditKey(key, modifiers)) {
        return;
    }
    const bool plain = !modifiers.Shift && !modifiers.Control && !modifiers.Alt;
    const bool formKey =
        plain || (key == TKeyCode::Tab && modifiers.Shift && !modifiers.Control && !modifiers.Alt);
    // Space has no TKey and so never reaches HandleKey; the button is pressed here, as a toolkit's
    // own button would do it. Enter on a button is handled by the layer.
    if (target->Kind() == TControlKind::Button && key == TKeyCode::Space && plain) {
        static_cast<TButton&>(target->Control()).Click();
    } else if (formKey && PassedOnByToolkits(key) &&
               (target->Kind() == TControlKind::Edit || target->Kind() == TControlKind::Button)) {
        // DecideKey takes plain Tab, Shift+Tab and plain Enter from every entry and button, so a
        // fault here means that this rule no longer holds.
        Desktop().Faults.push_back("the layer left " + std::string(KeyName(key)) + " to " +
                                   target->Control().Name() + ", which passes it on");
    }
}

void THeadlessForm::Click(THeadlessControl& control) {
    if (!shown_ || !control.Visible()) {
        Desktop().Faults.push_back("a click on " + control.Control().Name() +
                                   ", which is not shown");
        return;
    }
    switch (control.Kind()) {
        case TControlKind::Edit:
            TakeFocus(control);
            // A click leaves nothing selected, unlike focus from the keyboard, which selects the
            // whole entry; hence TakeFocus and not Focus.
            control.PlaceCaretAtEnd();
            break;
        case TControlKind::Button:
            // The focus moves first, so the click handler already finds the button focused.
            TakeFocus(control);
            static_cast<TButton&>(control.Control()).Click();
            break;
        case TControlKind::Label:
        case TControlKind::StaticText:
            break;
    }
}

// With no control focused, the next Tab starts from the beginning of the tab order and Shift+Tab
// from its end.
void THeadlessForm::ClickBeside() { focused_ = nullptr; }

// An entry keeps its own edit menu, which the tests do not open.
void THeadlessForm::RightClick(THeadlessControl* control) {
    HandleContextMenu(form_, control != nullptr ? &control->Control() : nullptr);
}

int THeadlessForm::PopupMenu(std::span<const std::string> items) {
    Desktop().Menus.emplace_back(items.begin(), items.end());
    // The choice is made by caption, so of two equal captions the first is taken. No match gives
    // -1, which HandleContextMenu treats as a menu closed without a choice.
    const auto chosen = std::find(items.begin(), items.end(), Desktop().MenuChoice);
    return chosen != items.end() ? static_cast<int>(chosen - items.begin()) : -1;
}

void THeadlessForm::Type(std::string_view text) {
    if (focused_ == nullptr) {
        return;
    }
    if (focused_->Kind() == TControlKind::Edit) {
        focused_->Type(text);
        return;
    }
    // Outside an entry only a space does anything. Each one goes through PressKey, which looks up
    // the focus anew, so a handler that moves it redirects the spaces that follow.
    for (const char character : text) {
        if (character == ' ') {
            PressKey(TKeyCode::Space);
        }
    }
}

// As a user pastes: the text on the clipboard, then Ctrl+V.
void THeadlessForm::Paste(std::string_view text) {
    Desktop().Clipboard = text;
    // V is unknown to the layer, so the press reaches the focused control's EditKey, and only an
    // entry acts on it. The clipboard keeps the new text either way.
    PressKey(TKeyCode::V, {.Control = true});
}

void THeadlessForm::ResizeClient(int width, int height) {
    clientWidth_ = width;
    clientHeight_ = height;
    // A larger client area lowers the furthest allowed offset, so the old one may now be too big.
    ClampScroll();
}

bool THeadlessForm::InView(const THeadlessControl& control) const {
    const TBounds box = control.Box();
    // The whole box has to fit, though touching the edges counts: in a view 200 wide at offset 30,
    // a box from 180 to 230 is in view horizontally.
    return box.Left >= scrollX_ && box.Top >= scrollY_ &&
           box.Left + box.Width <= scrollX_ + clientWidth_ &&
           box.Top + box.Height <= scrollY_ + clientHeight_;
}

// No toolkit gives the focus to a hidden control: asking for it is the layer's fault.
void THeadlessForm::TakeFocus(THeadlessControl& control) {
    if (!control.Visible()) {
        Desktop().Faults.push_back("the focus given to " + control.Control().Name() +
                                   ", which is hidden");
        return;
    }
    focused_ = &control;
    ScrollIntoView(control);
}

void THeadlessForm::ScrollIntoView(const THeadlessControl& control) {
    const TBounds box = control.Box();
    scrollX_ = std::min(scrollX_, box.Left);
    // In a view 200 wide at offset 0, a box from 180 to 230 moves the offset to 30. This comes
    // after the left edge, so a box wider than the view ends up with its right edge showing.
    scrollX_ = std::max(scrollX_, box.Left + box.Width - clientWidth_);
    scrollY_ = std::min(scrollY_, box.Top);
    scrollY_ = std::max(scrollY_, box.Top + box.Height - clientHeight_);
    ClampScroll();
}

// The surface scrolls over the controls' extent, and no further.
void THeadlessForm::ClampScroll() {
    int right = 0;
    int bottom = 0;
    // Hidden controls count towards the extent too.
    for (const THeadlessControl* control : controls_) {
        const TBounds box = control->Box();
        right = std::max(right, box.Left + box.Width);
        bottom = std::max(bottom, box.Top + box.Height);
    }
    // The inner maximum keeps the upper limit from going below 0, as std::clamp requires, so when
    // all the controls fit the offset returns to 0.
    scrollX_ = std::clamp(scrollX_, 0, std::max(right - clientWidth_, 0));
    scrollY_ = std::clamp(scrollY_, 0, std::max(bottom - clientHeight_, 0));
}

void THeadlessForm::Forget(const THeadlessControl& control) {
    // Called from the control's destructor, so each pointer to it must go: both lists here and the
    // focus below.
    std::erase(controls_, &control);
    std::erase(stacking_, &control);
    if (focused_ == &control) {
        focused_ = nullptr;
    }
}

}  // namespace platform::headless
