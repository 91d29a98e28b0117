#pragma once

#include <string>
#include <string_view>

namespace platform {

/// A modal notice captioned with the application title: no icon, the word-wrapped text and
/// one "OK" button that Enter and Esc press too, sized to its text and centred on the screen.
/// Returns when it is closed.
void ShowNotice(std::string_view text);

/// The modal error box of the application: its title, the error icon, the text as
/// ErrorTextShown gives it and one "OK" button; assistive technology reads the text itself.
/// Returns when it is closed.
void ShowErrorBox(std::string_view text);

/// `message` as the error box shows it. The part between its first and last quote is what an
/// entry held: when it holds a bidi control or a right-to-left letter, each of its paragraphs
/// is isolated (U+2068 ... U+2069, with what its own unpaired isolates need), so that nothing
/// in it can reorder the words around it; else the message is shown as it is.
std::string ErrorTextShown(std::string_view message);

}  // namespace platform
