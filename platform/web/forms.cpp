#include <vector>

#include "platform/web/native.h"
#include "platform/web/page.h"

namespace platform {

namespace {

TWebApplication* WebApplication = nullptr;

// One event of the page's queue, handled as a desktop handles a message.
void Handle(const page::TEvent& event) {
    TWebControl* control = ControlOfId(event.Control);
    switch (event.Kind) {
        case page::TEventKind::Click:
            if (auto* button =
                    control != nullptr ? dynamic_cast<TButton*>(&control->Control) : nullptr) {
                button->Click();
            }
            break;
        case page::TEventKind::Key:
            if (control != nullptr) {
                HandleKey(control->Control.Owner(), &control->Control, event.Key);
            } else if (Application != nullptr && Application->MainForm() != nullptr) {
                HandleKey(*Application->MainForm(), nullptr, event.Key);
            }
            break;
        case page::TEventKind::Regional:
            if (Application != nullptr) {
                Application->RegionalSettingsChanged();
            }
            break;
    }
}

}  // namespace

TWebForm::TWebForm(TForm& form, const TFormProps& props)
    : Form(form),
      Id(page::CreateForm(props.Name, props.Caption, props.Width, props.Height, props.Font)),
      Title(props.Caption) {}

TWebForm::~TWebForm() { page::CloseForm(Id); }

void TWebForm::Show(bool) {
    const bool first = !page::FormShown(Id);
    page::ShowForm(Id);
    if (first) {
        if (TControl* control = Form.FirstTabStop()) {
            control->SetFocus(true);
        }
    }
}

// The page cannot close itself: the form goes, and the page says that the program ended.
void TWebForm::Close(bool endsLoop) {
    page::CloseForm(Id);
    if (endsLoop && WebApplication != nullptr) {
        WebApplication->LoopEnded = true;
    }
}

std::string TWebForm::Caption() const { return Title; }

void TWebForm::Announce(std::string_view text) { page::Announce(text); }

// The page walks the tab order through HandleKey and stacks the labels by their style, so
// only the surface is left: as large as its controls' extent. The page is told the order
// only to know where Tab leaves it.
void TWebForm::Arrange(std::span<TNativeControl* const> tabOrder,
                       std::span<TNativeControl* const>) {
    std::vector<int> ids;
    ids.reserve(tabOrder.size());
    for (const TNativeControl* control : tabOrder) {
        ids.push_back(static_cast<const TWebControl*>(control)->Id);
    }
    page::ArrangeForm(Id, ids);
}

TWebApplication::TWebApplication() { WebApplication = this; }

TWebApplication::~TWebApplication() { WebApplication = nullptr; }

void TWebApplication::SetTitle(std::string_view title) { page::SetTitle(title); }

// A page belongs to no desktop entry; its web app manifest names it.
void TWebApplication::SetDesktopFileName(std::string_view) {}

int TWebApplication::Run() {
    while (!LoopEnded) {
        Handle(page::NextEvent());
    }
    return 0;
}

std::unique_ptr<TNativeApplication> NewNativeApplication(TApplication&, int&, char**) {
    return std::make_unique<TWebApplication>();
}

std::unique_ptr<TNativeForm> NewNativeForm(TForm& form, const TFormProps& props) {
    return std::make_unique<TWebForm>(form, props);
}

}  // namespace platform
