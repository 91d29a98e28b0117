#pragma once

// What the action cases and the model session need of a running main window, and nothing
// more. Each platform's window fixture implements it with that platform's real input (key
// and mouse events, the clipboard, the regional settings and their change notice), and the
// in-memory platform of tests/headless/ with its own. The cases in this folder are written
// once against it and run on every platform.
//
// Controls are named as the form names them ("Edit1", "Label3", "Button2"). Texts are UTF-8.
// The driver never fails a test itself: whatever goes wrong beside the step it was asked to
// do (an unexpected dialog, a dialog that would not close, the window not active again) it
// keeps for TakeFaults, and the caller reports it with the step.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace actions {

/// The keys the cases press, as a keyboard has them: Enter is the main one, KeypadEnter the
/// one on the number pad.
enum class TKey {
    Tab,
    Enter,
    KeypadEnter,
    Space,
    Escape,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    Delete,
    /// The letter C, for Ctrl+C.
    C
};

/// Held while a key is pressed.
enum class TModifier { None, Shift, Control, Alt };

/// How a modal dialog that an action opens is closed once it has been read.
enum class TDialogClose { FirstButton, EnterKey, EscapeKey };

/// The icon a dialog shows. Stop is the error icon; Other is any icon that is neither.
enum class TDialogIcon { None, Stop, Other };

/// What a dialog showed, read before it was closed.
struct TDialogSeen {
    std::string Title;
    std::string Text;
    TDialogIcon Icon = TDialogIcon::None;
    /// Button captions as shown, in the dialog's order.
    std::vector<std::string> Buttons;
};

/// One fresh main window, shown and active as after start-up, for the length of one case or
/// one session. Every call returns with the window idle (all events of the step handled).
class TActionDriver {
public:
    virtual ~TActionDriver() = default;

    /// "headless", "qt", "win32" or "web": what a case that must differ between the platforms
    /// names.
    virtual std::string_view Platform() const = 0;

    /// Makes `separator` the decimal separator of the user's regional settings, as a user's
    /// change in the control panel would, without the system's notice of the change yet. The
    /// cases use ",", "." and "٫" (U+066B); on every platform but "qt", which reads only the
    /// separators of locales, also "" and ",,".
    virtual void SetSeparator(std::string_view separator) = 0;
    /// Sends the system's notice that the regional settings changed.
    virtual void AnnounceRegionalChange() = 0;

    /// Clicks the named control with the mouse, in its middle. When the click opens a modal
    /// dialog, reads it, closes it as `close` says and, where the platform needs it, makes the
    /// main window active again; returns what it showed. No dialog: nullopt. Returns once the
    /// click and the dialog, if any, are over.
    virtual std::optional<TDialogSeen> Click(std::string_view control,
                                             TDialogClose close = TDialogClose::FirstButton) = 0;

    /// Presses and releases a key, `modifier` held, on whatever has the keyboard focus; a
    /// dialog it opens is read and closed as for Click.
    virtual std::optional<TDialogSeen> PressKey(TKey key, TModifier modifier = TModifier::None,
                                                TDialogClose close = TDialogClose::FirstButton) = 0;

    /// Types `text` into whatever has the focus, one character at a time as key input.
    virtual void Type(std::string_view text) = 0;

    /// Puts `text` on the clipboard and pastes it with the keyboard (Ctrl+V).
    virtual void Paste(std::string_view text) = 0;

    /// The clipboard's plain text, its lines ending in "\n" whatever the system's own line
    /// end; "" when it holds none.
    virtual std::string ClipboardText() = 0;

    /// Asks for the context menu with the mouse's right button over the middle of the named
    /// control, or over the form's surface clear of every control for "". Returns the
    /// captions of the menu that opens, without accelerators or shortcuts (nullopt when none
    /// opens that the driver can see), and then chooses the item captioned `choose`, or
    /// closes the menu with Esc when that is empty. Returns once the menu and what its item
    /// does are over.
    virtual std::optional<std::vector<std::string>> ContextMenu(std::string_view control,
                                                                std::string_view choose = {}) = 0;

    /// Gives the named control the keyboard focus, as the program's own code does.
    virtual void Focus(std::string_view control) = 0;

    /// Takes the keyboard focus from the form's controls, the window keeping the keys itself,
    /// as a click beside the controls does in a browser.
    virtual void Unfocus() = 0;

    /// The name of the control with the keyboard focus; "" when none of the form's has it.
    virtual std::string Focused() = 0;

    /// Shows or hides the named control, as the program's own code does.
    virtual void SetVisible(std::string_view control, bool visible) = 0;

    /// Makes the window's inside (its client area with any scroll bars) `width` by `height`
    /// pixels of the form's design, as a user dragging its border would; scaled where the
    /// screen is.
    virtual void ResizeClient(int width, int height) = 0;

    /// Whether the whole of the named control lies in the part of the form's surface that the
    /// window shows, clear of its scroll bars.
    virtual bool InView(std::string_view control) = 0;

    /// Every control's name, in the order the form created them.
    virtual std::vector<std::string> ControlNames() = 0;

    /// The control's text (an entry's text, a label's, static text's or button's caption).
    virtual std::string Text(std::string_view control) = 0;

    /// The selected part of an entry's text; "" when nothing is selected.
    virtual std::string SelectedText(std::string_view entry) = 0;

    /// The tooltip the control shows when the mouse rests on it; "" for none.
    virtual std::string Hint(std::string_view control) = 0;

    /// The control's own visibility: false once it has been hidden, even when the window
    /// itself is shown.
    virtual bool Visible(std::string_view control) = 0;

    /// Whether the main window is still shown (Exit closes it).
    virtual bool WindowShown() = 0;

    /// What went wrong around the steps since the last call, one text each, cleared.
    virtual std::vector<std::string> TakeFaults() = 0;
};

}  // namespace actions
