#pragma once

#include <string_view>

namespace platform {

/// A modal notice captioned with the application title: no icon, the word-wrapped text and
/// one "OK" button that Enter and Esc press too, sized to its text and centred on the screen.
/// Returns when it is closed.
void ShowNotice(std::string_view text);

/// The modal error box of the application: its title, the error icon, the text and one
/// "OK" button. Returns when it is closed.
void ShowErrorBox(std::string_view text);

}  // namespace platform
