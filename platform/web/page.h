#pragma once

// The C++ side of page.js: each call goes to the page's DOM layer. Controls and forms are
// known to the page by small ids. Texts are UTF-8.

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "platform/controls.h"
#include "platform/native.h"

namespace platform::page {

enum class TKind { Edit = 0, Label = 1, StaticText = 2, Button = 3 };

/// What the page's event queue hands the event loop: a button's click, a key the form takes, a
/// change of the browser's language or a request for the context menu; the control it
/// concerns (0 for none: the focus elsewhere, the form's surface).
enum class TEventKind { Click = 1, Key = 2, Regional = 3, Menu = 4 };
struct TEvent {
    TEventKind Kind;
    int Control;
    TKeyPress Key;
};

/// A CSS font for the definition's font: the em height in CSS pixels, which are the
/// designed 96-per-inch pixels.
std::string CssFont(const TFont& font);

int CreateForm(std::string_view name, std::string_view caption, int width, int height,
               const TFont& font);
void ShowForm(int form);
void CloseForm(int form);
bool FormShown(int form);
/// Sizes the form's surface to its controls' extent; `tabOrder` holds its controls' ids in
/// the form's tab order.
void ArrangeForm(int form, std::span<const int> tabOrder);

int CreateControl(int form, TKind kind, const TControlProps& props, const TFont& font,
                  bool tabStop);
void SetVisible(int control, bool visible);
bool Visible(int control);
std::string Text(int control);
void SetText(int control, std::string_view text);
/// One line of `text` in the control's font, in CSS pixels rounded up; waits, with the page
/// answering, for the font to load.
int TextWidth(int control, std::string_view text);
void SetWidth(int control, int width);
/// Focus as from the keyboard: an entry's whole text selected.
void Focus(int control);
void SetHint(int control, std::string_view hint);
void SetDescription(int control, std::string_view description);
void SetLabelledBy(int control, int label);

/// Waits, with the page answering, until the user does something the program handles.
TEvent NextEvent();
/// Shows a modal box and waits, with the page answering, until it is closed.
void ShowBox(bool error, std::string_view caption, std::string_view text);

/// Tells the page the browser's names of the keys the form may take and the modifiers' bits.
void DefineKeys();
/// Shows a context menu of `items` where it was asked for and waits, with the page
/// answering, for a choice: the item's index, or -1 for none.
int ShowMenu(std::span<const std::string> items);
/// Hands the page the rule's answer to the change it asked about.
void Fitted(const TEntryFit& fit);
void SetClipboard(std::string_view text);

std::string DecimalSeparator();
void SetTitle(std::string_view title);
/// Puts `text` in the page's polite live region.
void Announce(std::string_view text);

}  // namespace platform::page
