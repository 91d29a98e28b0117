#include "platform/dialogs.h"

#include <string>

#include "platform/forms.h"
#include "platform/native.h"

namespace platform {

namespace {

// Captioned with the application's title, over its main form; before the application
// exists or after it has gone, with neither.
void ShowBox(TMessageKind kind, std::string_view text) {
    const std::string title = Application != nullptr ? Application->Title() : std::string();
    const TForm* owner = Application != nullptr ? Application->MainForm() : nullptr;
    ShowMessageBox(kind, title, text, owner);
}

}  // namespace

void ShowNotice(std::string_view text) { ShowBox(TMessageKind::Notice, text); }

void ShowErrorBox(std::string_view text) { ShowBox(TMessageKind::Error, text); }

}  // namespace platform
