#include "platform/native.h"
#include "platform/web/page.h"

namespace platform {

// A modal dialog over the page, centred on the form; the page answers while it waits.
void ShowMessageBox(TMessageKind kind, std::string_view title, const TMessageText& text,
                    const TForm*) {
    page::ShowBox(kind == TMessageKind::Error, title, text.Shown);
}

std::string SystemDecimalSeparator() { return page::DecimalSeparator(); }

void SetClipboardText(std::string_view text) { page::SetClipboard(text); }

}  // namespace platform
