// The platform-neutral half of the form layer: the event frame, tab order and arrow
// walking, which each platform's implementation builds on.

#include "platform/forms.h"

#include <algorithm>
#include <exception>

#include "platform/dialogs.h"
#include "platform/layer.h"
#include "platform/regional.h"

namespace platform {

TApplication* Application = nullptr;

namespace {

// What reaches the frame when a handler throws something that is not a std::exception.
class EUnknownFailure : public std::exception {
public:
    const char* what() const noexcept override { return ""; }
};

}  // namespace

std::vector<TForm*>& LiveForms() {
    static std::vector<TForm*> forms;
    return forms;
}

void TForm::SelectNext(const TControl* current, bool forward, bool tabStopsOnly) {
    const std::size_t count = tabOrder_.size();
    const auto at = std::ranges::find(tabOrder_, current);
    // From outside the order the walk starts at its first control (or its last).
    const std::size_t from = at != tabOrder_.end()
                                 ? static_cast<std::size_t>(at - tabOrder_.begin())
                                 : (forward ? count - 1 : 0);
    for (std::size_t step = 1; step <= count; ++step) {
        TControl* next = tabOrder_[(from + (forward ? step : count - step)) % count];
        if (next->CanFocus() && (!tabStopsOnly || next->TabStop())) {
            next->SetFocus(forward);
            return;
        }
    }
}

TControl* TForm::FirstTabStop() const {
    const auto first = std::ranges::find_if(tabOrder_, [](const TControl* control) {
        return control->TabStop() && control->CanFocus();
    });
    return first != tabOrder_.end() ? *first : nullptr;
}

void TForm::Adopt(std::unique_ptr<TControl> control) { controls_.push_back(std::move(control)); }

void TForm::ArrangeControls() {
    for (const auto& control : controls_) {
        if (control->TabOrder() >= 0) {
            tabOrder_.push_back(control.get());
        }
    }
    std::ranges::stable_sort(tabOrder_, {}, &TControl::TabOrder);
    ArrangeNativeControls();
}

void TApplication::Dispatch(const TNotifyEvent& handler, TObject* sender) noexcept {
    if (!handler) {
        return;
    }
    try {
        handler(sender);
    } catch (const std::exception& failure) {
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
    ReadRegionalSettings();
    for (TForm* form : LiveForms()) {
        Dispatch(form->OnRegionalSettingsChange, form);
    }
}

}  // namespace platform
