#include "platform/forms.h"

#include "platform/layer.h"
#include "platform/regional.h"
#include "platform/web/native.h"

namespace platform {

namespace {

// One event of the page's queue, taken by the loop as a desktop's loop takes a message.
void HandleEvent(const page::TEvent& event, TForm& mainForm) {
    TControl* control = ControlOfId(event.Control);
    TForm& form = control != nullptr ? control->Owner() : mainForm;
    switch (event.Kind) {
        case page::TEventKind::Click:
            if (auto* button = dynamic_cast<TButton*>(control)) {
                Application->Dispatch(button->OnClick, button);
            }
            break;
        case page::TEventKind::Tab:
        case page::TEventKind::BackTab:
            form.SelectNext(control, event.Kind == page::TEventKind::Tab, true);
            break;
        case page::TEventKind::Next:
        case page::TEventKind::Previous:
            form.SelectNext(control, event.Kind == page::TEventKind::Next, false);
            break;
        case page::TEventKind::Regional:
            Application->RegionalSettingsChanged();
            break;
    }
}

}  // namespace

TForm::TForm(const TFormProps& props)
    : font_(props.Font), native_(std::make_unique<TNativeForm>()) {
    native_->Id = page::CreateForm(props.Name, props.Caption, props.Width, props.Height, props.Font);
    native_->Caption = props.Caption;
    LiveForms().push_back(this);
}

TForm::~TForm() { std::erase(LiveForms(), this); }

void TForm::Show() {
    page::ShowForm(native_->Id);
    if (const TControl* first = FirstTabStop()) {
        page::Focus(first->Native().Id);
    }
}

void TForm::Close() { page::CloseForm(native_->Id); }

std::string TForm::Caption() const { return native_->Caption; }

void TForm::ArrangeNativeControls() { page::ArrangeForm(native_->Id); }

TApplication::TApplication(int&, char**) : native_(std::make_unique<TNativeApplication>()) {
    Application = this;
    ReadRegionalSettings();
}

TApplication::~TApplication() {
    forms_.clear();
    Application = nullptr;
}

void TApplication::SetTitle(std::string_view title) {
    title_ = title;
    page::SetTitle(title);
}

// A page belongs to no desktop entry; its web app manifest names it.
void TApplication::SetDesktopFileName(std::string_view) {}

// The page's events one at a time until the main form closes, as a desktop's loop runs.
int TApplication::Run() {
    TForm* mainForm = MainForm();
    if (mainForm == nullptr) {
        return 0;
    }
    mainForm->Show();
    while (page::FormShown(mainForm->Native().Id)) {
        HandleEvent(page::NextEvent(), *mainForm);
    }
    return 0;
}

}  // namespace platform
