// The neutral half of the forms and the application: the registry of forms, the tab order
// and the keys that walk it, the application's life and the frame around every event. The
// platform is asked only for what platform/native.h lists.

#include "platform/forms.h"

#include <algorithm>
#include <exception>

#include "platform/dialogs.h"
#include "platform/native.h"
#include "platform/regional.h"

namespace platform {

// Set once the native application exists and nulled only after the forms are destroyed, so a
// handler that runs while a form goes can still dispatch through it.
TApplication* Application = nullptr;

namespace {

// What reaches the frame when a handler throws something that is not a std::exception.
class EUnknownFailure : public std::exception {
public:
    const char* what() const noexcept override { return ""; }
};

// Built on the first call, so the list exists whatever order static objects are initialised in. It
// holds plain pointers and owns nothing: the constructor of TForm adds a form and its destructor
// takes it out.
std::vector<TForm*>& Forms() {
    static std::vector<TForm*> forms;
    return forms;
}

// False for a form still inside its own constructor, because CreateForm stores the form only once
// it is fully built.
bool IsMainForm(const TForm& form) {
    return Application != nullptr && Application->MainForm() == &form;
}

// The arrow keys walk from the controls that have no caret to move.
bool ArrowKeysWalkFrom(const TControl* control) {
    // A dynamic_cast of null gives null, so with no control focused the arrow keys are left alone.
    return dynamic_cast<const TButton*>(control) != nullptr ||
           dynamic_cast<const TStaticText*>(control) != nullptr;
}

bool IsEntry(const TControl* control) { return dynamic_cast<const TEdit*>(control) != nullptr; }

enum class TKeyAction {
    Leave,
    Swallow,
    NextTabStop,
    PreviousTabStop,
    NextControl,
    PreviousControl,
    Press,
    ShortCut
};

// Item points into the form's own menu, so a decision is good only until that menu changes.
struct TKeyDecision {
    TKeyAction Action = TKeyAction::Leave;
    const TMenuItem* Item = nullptr;
};

// A form key is an unmodified one, or Shift+Tab; any other press is the control's, or a
// shortcut of the context menu's outside the entries.
TKeyDecision DecideKey(const TForm& form, const TControl* focused, TKeyPress press) {
    // Settled before the unmodified keys, since the held Shift would fail the next test. Ctrl+Tab
    // matches neither and can only be a menu shortcut.
    if (press == TKeyPress{TKey::Tab, TShiftState::Shift}) {
        return {TKeyAction::PreviousTabStop};
    }
    if (press.Shift == TShiftState::None) {
        switch (press.Key) {
            case TKey::Tab:
                return {TKeyAction::NextTabStop};
            case TKey::Left:
            case TKey::Up:
                return {ArrowKeysWalkFrom(focused) ? TKeyAction::PreviousControl
                                                   : TKeyAction::Leave};
            case TKey::Right:
            case TKey::Down:
                return {ArrowKeysWalkFrom(focused) ? TKeyAction::NextControl : TKeyAction::Leave};
            case TKey::Enter:
                if (dynamic_cast<const TButton*>(focused) != nullptr) {
                    return {TKeyAction::Press};
                }
                return {IsEntry(focused) ? TKeyAction::Swallow : TKeyAction::Leave};
            // Only a plain C goes on to the menu. Tab, Enter and the arrows have all returned by
            // now, so a menu item with one of them, unmodified, as its shortcut is never reached
            // by key.
            case TKey::C:
                break;
        }
    }
    if (form.PopupMenu != nullptr && !IsEntry(focused)) {
        for (const TMenuItem& item : form.PopupMenu->Items) {
            // An item without a shortcut holds an empty optional, which equals no press. When two
            // items share a shortcut, the first one wins.
            if (item.ShortCut == press) {
                return {TKeyAction::ShortCut, &item};
            }
        }
    }
    return {};
}

// Copied, so that an item's handler may change the menu it came from.
void RunItem(const TMenuItem& item, TForm& form) {
    const TNotifyEvent handler = item.OnClick;
    // The handler gets the form as its sender, not the item. An item with no handler does nothing
    // here, yet its key or menu choice still counts as handled.
    Application->Dispatch(handler, &form);
}

}  // namespace

const std::vector<TForm*>& LiveForms() { return Forms(); }

// The window is created while the form is half built: the font is set and the control lists are
// empty, but native_ is not yet assigned, so the native side must not ask for Native() in its
// constructor. If creation throws, the form has not been registered.
TForm::TForm(const TFormProps& props) : font_(props.Font), native_(NewNativeForm(*this, props)) {
    Forms().push_back(this);
}

// This body runs before the members are destroyed, so the form is off the list while its window
// and controls go.
TForm::~TForm() { std::erase(Forms(), this); }

void TForm::Show() {
    // Read before shown_ is set, so only the first showing of the main form counts as the startup
    // one.
    const bool startup = !shown_ && IsMainForm(*this);
    shown_ = true;
    native_->Show(startup);
}

void TForm::Close() { native_->Close(IsMainForm(*this)); }

std::string TForm::Caption() const { return native_->Caption(); }

void TForm::Announce(std::string_view text) { native_->Announce(text); }

void TForm::SelectNext(const TControl* current, bool forward, bool tabStopsOnly) {
    const std::size_t count = tabOrder_.size();
    const auto at = std::find(tabOrder_.begin(), tabOrder_.end(), current);
    // From outside the order the walk starts at its first control (or its last).
    const std::size_t from = at != tabOrder_.end()
                                 ? static_cast<std::size_t>(at - tabOrder_.begin())
                                 : (forward ? count - 1 : 0);
    // The last step comes back to the starting control. With four controls and from at 1, forward
    // visits 2, 3, 0, 1 and backward 0, 3, 2, 1; adding count before subtracting keeps the
    // unsigned index from passing below zero. With a null current, forward starts from 3 and so
    // tries 0 first. An empty order never enters the loop, so nothing is divided by zero.
    for (std::size_t step = 1; step <= count; ++step) {
        TControl* next = tabOrder_[(from + (forward ? step : count - step)) % count];
        if (next->CanFocus() && (!tabStopsOnly || next->TabStop())) {
            next->SetFocus(forward);
            return;
        }
    }
}

TControl* TForm::FirstTabStop() const {
    const auto first = std::find_if(
        tabOrder_.begin(), tabOrder_.end(),
        [](const TControl* control) { return control->TabStop() && control->CanFocus(); });
    return first != tabOrder_.end() ? *first : nullptr;
}

void TForm::Adopt(std::unique_ptr<TControl> control) { controls_.push_back(std::move(control)); }

void TForm::ArrangeControls() {
    for (const auto& control : controls_) {
        control->Measure();
    }
    std::vector<TNativeControl*> beneath;
    for (const auto& control : controls_) {
        // A negative tab order keeps a control out of tabOrder_, so neither Tab nor the arrow keys
        // reach it.
        if (control->TabOrder() >= 0) {
            // The list is appended to and not cleared, which counts on this running once per form,
            // as the last step of CreateControls.
            tabOrder_.push_back(control.get());
        } else {
            beneath.push_back(&control->Native());
        }
    }
    // Stable, so controls with equal numbers keep their order of creation: numbers 2, 0, 0 give
    // the second control, the third, then the first.
    std::stable_sort(tabOrder_.begin(), tabOrder_.end(), [](const TControl* a, const TControl* b) {
        return a->TabOrder() < b->TabOrder();
    });
    std::vector<TNativeControl*> tabOrder;
    for (TControl* control : tabOrder_) {
        tabOrder.push_back(&control->Native());
    }
    native_->Arrange(tabOrder, beneath);
}

// Asks the same DecideKey as HandleKey but acts on nothing, so the two answers agree for the same
// state.
bool TakesKey(const TForm& form, const TControl* focused, TKeyPress press) {
    return DecideKey(form, focused, press).Action != TKeyAction::Leave;
}

// True means the key is used up, even when it was swallowed or the walk found no control to focus.
bool HandleKey(TForm& form, TControl* focused, TKeyPress press) {
    const TKeyDecision decision = DecideKey(form, focused, press);
    switch (decision.Action) {
        case TKeyAction::Leave:
            return false;
        case TKeyAction::Swallow:
            break;
        case TKeyAction::NextTabStop:
        case TKeyAction::PreviousTabStop:
            form.SelectNext(focused, decision.Action == TKeyAction::NextTabStop, true);
            break;
        case TKeyAction::NextControl:
        case TKeyAction::PreviousControl:
            form.SelectNext(focused, decision.Action == TKeyAction::NextControl, false);
            break;
        case TKeyAction::Press:
            // The cast holds because Press is decided only after a dynamic_cast to TButton
            // succeeded on this same pointer, which also rules out null.
            static_cast<TButton*>(focused)->Click();
            break;
        case TKeyAction::ShortCut:
            RunItem(*decision.Item, form);
            break;
    }
    return true;
}

bool TakesContextMenu(const TForm& form, const TControl* under) {
    return form.PopupMenu != nullptr && !form.PopupMenu->Items.empty() && !IsEntry(under);
}

bool HandleContextMenu(TForm& form, TControl* under) {
    if (!TakesContextMenu(form, under)) {
        return false;
    }
    std::vector<std::string> captions;
    for (const TMenuItem& item : form.PopupMenu->Items) {
        captions.push_back(item.Caption);
    }
    const int chosen = form.Native().PopupMenu(captions);
    // A negative index means nothing was chosen. The size is read after the menu has closed, so
    // the index is checked against the items as they are now.
    if (chosen >= 0 && static_cast<std::size_t>(chosen) < form.PopupMenu->Items.size()) {
        RunItem(form.PopupMenu->Items[static_cast<std::size_t>(chosen)], form);
    }
    return true;
}

void TextMetricsChanged(TForm& form) {
    for (const auto& control : form.Controls()) {
        control->Measure();
    }
}

// Application is still null while the native application is being made; it is set before the
// regional settings are read.
TApplication::TApplication(int& argc, char** argv)
    : native_(NewNativeApplication(*this, argc, argv)) {
    Application = this;
    ReadRegionalSettings();
}

TApplication::~TApplication() {
    // Cleared by hand because the member itself would be destroyed only after Application had
    // become null.
    forms_.clear();
    Application = nullptr;
}

void TApplication::SetTitle(std::string_view title) {
    title_ = title;
    native_->SetTitle(title);
}

void TApplication::SetDesktopFileName(std::string_view id) { native_->SetDesktopFileName(id); }

int TApplication::Run() {
    if (MainForm() != nullptr) {
        MainForm()->Show();
    }
    return native_->Run();
}

void TApplication::Dispatch(const TNotifyEvent& handler, TObject* sender) noexcept {
    if (!handler) {
        return;
    }
    try {
        handler(sender);
    } catch (const std::exception& failure) {
        // Called from inside the catch block, so the exception is still the current one and
        // OnException can use std::current_exception, even for a type that arrives as
        // EUnknownFailure.
        HandleException(failure);
    } catch (...) {
        HandleException(EUnknownFailure{});
    }
}

void TApplication::HandleException(const std::exception& failure) noexcept {
    try {
        if (OnException) {
            OnException(failure);
        } else {
            ShowErrorBox(failure.what());
        }
    } catch (...) {
        // Reporting itself failed (out of memory): nothing is left to tell the user with.
    }
}

void TApplication::RegionalSettingsChanged() {
    // Read first, so that each handler already works with the new settings. Dispatch catches what
    // a handler throws, so one failing form does not keep the rest from being told.
    ReadRegionalSettings();
    for (TForm* form : Forms()) {
        Dispatch(form->OnRegionalSettingsChange, form);
    }
}

}  // namespace platform
