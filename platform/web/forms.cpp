#include <emscripten.h>

#include <vector>

#include "platform/web/native.h"
#include "platform/web/page.h"

namespace platform {

namespace {

TWebApplication* WebApplication = nullptr;

// The form an event or a question of the page's concerns: the control's, or the main form.
TForm* FormOf(const TWebControl* control) {
    if (control != nullptr) {
        return &control->Control.Owner();
    }
    return Application != nullptr ? Application->MainForm() : nullptr;
}

TControl* LayerControl(TWebControl* control) {
    return control != nullptr ? &control->Control : nullptr;
}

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
            if (TForm* form = FormOf(control)) {
                HandleKey(*form, LayerControl(control), event.Key);
            }
            break;
        case page::TEventKind::Menu:
            if (TForm* form = FormOf(control)) {
                HandleContextMenu(*form, LayerControl(control));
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

}  // namespace platform

// What the page asks at once, while the event loop waits: whether the program takes a key or a
// request for the context menu, and what an entry's change leaves (page::Fitted).
extern "C" {

EMSCRIPTEN_KEEPALIVE int ec_takes_key(int control, int key, int shift) {
    using namespace platform;
    TWebControl* native = ControlOfId(control);
    const TForm* form = FormOf(native);
    const TKeyPress press{static_cast<TKey>(key), static_cast<TShiftState>(shift)};
    return form != nullptr && TakesKey(*form, LayerControl(native), press) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int ec_takes_context_menu(int control) {
    using namespace platform;
    TWebControl* native = ControlOfId(control);
    const TForm* form = FormOf(native);
    return form != nullptr && TakesContextMenu(*form, LayerControl(native)) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void ec_fit_entry_change(int control, const char* before, int beforeSize,
                                              const char* after, int afterSize, int caret,
                                              int from) {
    using namespace platform;
    const TWebControl* native = ControlOfId(control);
    const std::string_view beforeText(before, static_cast<std::size_t>(beforeSize));
    const std::string_view afterText(after, static_cast<std::size_t>(afterSize));
    const auto* entry = native != nullptr ? dynamic_cast<const TEdit*>(&native->Control) : nullptr;
    if (entry == nullptr) {
        page::Fitted({std::string(afterText), 0, afterText.size(), false});
        return;
    }
    const std::size_t unknown = std::string_view::npos;
    page::Fitted(FitEntryChange(*entry, {beforeText, afterText, static_cast<std::size_t>(caret),
                                         from < 0 ? unknown : static_cast<std::size_t>(from)}));
}

}  // extern "C"

namespace platform {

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

int TWebForm::PopupMenu(std::span<const std::string> items) { return page::ShowMenu(items); }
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

TWebApplication::TWebApplication() {
    WebApplication = this;
    page::DefineKeys();
}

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
