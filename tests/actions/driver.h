#pragma once

// What the action cases and the model session need of a running main window, and nothing
// more. Each platform's window fixture implements it with that platform's real input: key
// and mouse events, the clipboard, the regional settings and their change notice. The cases
// in this folder are written once against it and run on every platform.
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

/// How new text reaches an entry. "Over" replaces the whole text (the entry is clicked,
/// then all its text selected from the keyboard); "AtEnd" clicks it and moves the caret to
/// the end. Typing sends one character at a time as key input; pasting puts the text on the
/// clipboard and pastes it with the keyboard. Either way the entry's limit cuts what does
/// not fit, as it would for a user.
enum class TEntryWay { TypeOver, TypeAtEnd, PasteOver, PasteAtEnd };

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

    /// Makes `separator` the decimal separator of the user's regional settings, then sends
    /// the system's notice that they changed, as a user's change in the control panel would.
    /// The cases use ",", "." and "٫" (U+066B).
    virtual void SetSeparator(std::string_view separator) = 0;

    /// Puts `text` into the named entry the given way.
    virtual void Enter(std::string_view entry, std::string_view text, TEntryWay way) = 0;

    /// Empties the named entry from the keyboard: clicks it, selects all, deletes.
    virtual void Clear(std::string_view entry) = 0;

    /// Clicks the named button with the mouse. When the click opens a modal dialog, reads it,
    /// closes it with its first button (the only one, "OK", in this program) and, where the
    /// platform needs it, makes the main window active again; returns what it showed. No
    /// dialog: nullopt. Returns once the click and the dialog, if any, are over.
    virtual std::optional<TDialogSeen> Press(std::string_view button) = 0;

    /// Every control's name, in the order the form created them.
    virtual std::vector<std::string> ControlNames() = 0;

    /// The control's text (an entry's text, a label's, static text's or button's caption).
    virtual std::string Text(std::string_view control) = 0;

    /// The control's own visibility: false once it has been hidden, even when the window
    /// itself is shown.
    virtual bool Visible(std::string_view control) = 0;

    /// Whether the main window is still shown (Exit closes it).
    virtual bool WindowShown() = 0;

    /// What went wrong around the steps since the last call, one text each, cleared.
    virtual std::vector<std::string> TakeFaults() = 0;
};

}  // namespace actions
