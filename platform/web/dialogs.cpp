#include "platform/dialogs.h"

#include "platform/forms.h"
#include "platform/web/page.h"

namespace platform {

void ShowNotice(std::string_view text) { page::ShowBox(false, Application->Title(), text); }

void ShowErrorBox(std::string_view text) { page::ShowBox(true, Application->Title(), text); }

}  // namespace platform
