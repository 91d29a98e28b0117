#pragma once

#include <string_view>

namespace platform {

/// The system clipboard, as the program writes it.
class TClipboard {
public:
    /// Puts `text` on the clipboard as plain text, in place of what was there.
    void SetAsText(std::string_view text);
};

TClipboard* Clipboard();

}  // namespace platform
