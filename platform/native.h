#pragma once

// The native interface: everything a platform provides to the form layer, and nothing more.
//
// The layer's classes (forms.h, controls.h, dialogs.h, regional.h) are written once, in
// platform/*.cpp, and call the platform only through what this header declares. A platform is
// a folder of platform/ (qt/, win32/, web/) that
//   - defines the three classes below, each derived for its toolkit, and the five functions
//     under "Made by the platform";
//   - calls back only into the layer's own classes (TButton::Click, TForm::FirstTabStop,
//     Application->RegionalSettingsChanged()...) and what stands under "Given to the platform";
//   - adds its sources to the `platform` library in its CMakeLists.txt, links its toolkit
//     PRIVATE there and INTERFACE to `platform-native`, and is chosen by platform/CMakeLists.txt.
// Nothing else is asked of it. A platform reports facts (a key with its modifiers, the text
// an edit would hold after a change, how wide a text is drawn) and does what it is told: the
// registry of forms, the tab order and the arrow walk, which keys move the focus or press a
// button, the entries' limit, a cut-off label's tooltip, AutoSize, the context menu, the
// event frame and the dialogs' title are the neutral half's.
//
// Outside platform/ only a platform's own tests, and the start-up probes, include this.

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/controls.h"
#include "platform/forms.h"

namespace platform {

// ---- Made by the platform ----------------------------------------------------------------

enum class TControlKind { Edit, Label, StaticText, Button };

/// The native control behind a TControl: a widget, a child window, an element. It lives as
/// long as its TControl, but its form's native window goes first and may take the toolkit's
/// object with it; after that only the destructor runs.
class TNativeControl {
public:
    TNativeControl() = default;
    TNativeControl(const TNativeControl&) = delete;
    TNativeControl& operator=(const TNativeControl&) = delete;
    virtual ~TNativeControl() = default;

    /// The control's own visibility: true while not hidden, even before the form shows.
    virtual bool Visible() const = 0;
    virtual void SetVisible(bool visible) = 0;
    /// Takes the keyboard focus as Tab (forward) or Shift+Tab would give it: an entry
    /// selects its whole text.
    virtual void Focus(bool forward) = 0;
    /// An entry's text, or the caption of a label, static text or button.
    virtual std::string Text() const = 0;
    /// An entry's text or a label's caption, as it is.
    virtual void SetText(std::string_view text) = 0;
    /// How wide `text` is drawn on one line in the control's font, in logical pixels (96 per
    /// inch) rounded up.
    virtual int TextWidth(std::string_view text) const = 0;
    /// The control's width in logical pixels; its place and height stay as designed.
    virtual void SetWidth(int width) = 0;
    /// The tooltip; an empty one is none.
    virtual void SetHint(std::string_view hint) = 0;
    /// What assistive technology says of the control beyond its name.
    virtual void SetAccessibleDescription(std::string_view description) = 0;
    /// A static text's: assistive technology names `control` by this caption.
    virtual void NameByCaption(TNativeControl& control) = 0;
};

/// The native window behind a TForm, made before its controls.
class TNativeForm {
public:
    TNativeForm() = default;
    TNativeForm(const TNativeForm&) = delete;
    TNativeForm& operator=(const TNativeForm&) = delete;
    /// Destroys the window, and with it whatever of its controls' the toolkit owns.
    virtual ~TNativeForm() = default;

    /// Shows the window and activates it; the focus goes to the form's FirstTabStop() the
    /// first time. `startup` for the main form's first showing, which takes the show
    /// command the process was started with where the system has one.
    virtual void Show(bool startup) = 0;
    /// Hides the window. `endsLoop` for the main form: Run() returns then, even from inside
    /// a modal box (a toolkit that ends its loop with its last window needs do nothing).
    virtual void Close(bool endsLoop) = 0;
    virtual std::string Caption() const = 0;
    /// Once, when every control is made. `tabOrder` is the order Tab walks, for a toolkit
    /// with a tab chain of its own; `beneath`, the controls that never take the focus, in
    /// their order of creation, go beneath the others, and assistive technology lists them in
    /// that order. The surface scrolls over the controls' extent.
    virtual void Arrange(std::span<TNativeControl* const> tabOrder,
                         std::span<TNativeControl* const> beneath) = 0;
    /// Shows a context menu of `items` where HandleContextMenu was asked for it, and waits
    /// until it closes: the index of the item chosen, or -1 for none.
    virtual int PopupMenu(std::span<const std::string> items) = 0;
    /// Has assistive technology say `text` once, politely, wherever the focus is, where the
    /// platform offers a way; else nothing.
    virtual void Announce(std::string_view text) = 0;
};

/// The toolkit's side of the one TApplication: its start, its event loop and what the
/// desktop is told of the program.
class TNativeApplication {
public:
    TNativeApplication() = default;
    TNativeApplication(const TNativeApplication&) = delete;
    TNativeApplication& operator=(const TNativeApplication&) = delete;
    virtual ~TNativeApplication() = default;

    /// The name the desktop shows for the running program.
    virtual void SetTitle(std::string_view title) = 0;
    /// The desktop entry the running program belongs to, by its id.
    virtual void SetDesktopFileName(std::string_view id) = 0;
    /// Runs the event loop until the main form closes (or the session ends); gives the exit
    /// code, 0 then.
    virtual int Run() = 0;
};

/// Starts the toolkit, taking its own standard options from the command line. The close
/// requests of the desktop (the taskbar's Close, the end of the session) close the main form,
/// and a change of the regional settings calls Application->RegionalSettingsChanged().
std::unique_ptr<TNativeApplication> NewNativeApplication(TApplication& application, int& argc,
                                                         char** argv);
/// The window of `form` as `props` design it, hidden, with the surface of the button-face
/// colour that its controls go on; it scrolls rather than move them when made smaller.
std::unique_ptr<TNativeForm> NewNativeForm(TForm& form, const TFormProps& props);
/// The standard control of `kind` on the form's surface, placed and lettered as `props` say
/// (an absent font is the form's own; `props.AutoSize` is the layer's, through SetWidth). The
/// platform sends its keys to HandleKey, a request for the context menu to
/// HandleContextMenu, a button's click to TButton::Click and every change of the user's to an
/// entry's text (typed, pasted, dropped, composed) through FitEntryChange. An entry entered
/// from the keyboard selects its whole text; a mouse click only places the caret and never
/// moves the focus to a static text.
std::unique_ptr<TNativeControl> NewNativeControl(TControl& control, TControlKind kind,
                                                 const TControlProps& props);

enum class TMessageKind {
    /// No icon, the word-wrapped text and one "OK" button that Enter and Esc press too, sized
    /// to its text and centred on the screen.
    Notice,
    /// The system's error box: the error icon, which assistive technology names
    /// kErrorIconName, the text and one OK button.
    Error,
};
inline constexpr std::string_view kErrorIconName = "Ошибка";
/// A box's text: as shown, and as assistive technology reads it, without the marks that only
/// lay it out.
struct TMessageText {
    std::string_view Shown;
    std::string_view Message;
};
/// A modal box over `owner` (null: none), shown until it is closed, however it ends: the
/// owner takes input again even when the box's window is destroyed from outside. A NUL in the
/// text shows.
void ShowMessageBox(TMessageKind kind, std::string_view title, const TMessageText& text,
                    const TForm* owner);

/// The decimal separator of the user's regional settings as the system gives it, UTF-8, even
/// when empty or longer than one character: whether it can serve is the core's to judge.
std::string SystemDecimalSeparator();

/// Puts `text` on the system clipboard as plain text, in place of what was there.
void SetClipboardText(std::string_view text);

// ---- Given to the platform ---------------------------------------------------------------

/// Every form alive, owned by the application or not, in the order of creation.
const std::vector<TForm*>& LiveForms();

/// What `press` does on `focused` (null: on the form, none of its controls focused). Only an
/// unmodified key, and Shift+Tab, is one of the form's: Tab and Shift+Tab go to the next and
/// the previous visible tab stop (a toolkit that walks its own tab chain, set up by Arrange,
/// need not send them), the arrow keys on a button or a static text to the next (Right,
/// Down) or previous (Left, Up) visible control, tab stops or not, and Enter presses a button.
/// Enter in an entry runs nothing. Outside an entry, a shortcut of the form's PopupMenu runs
/// its item. False when the key is left to the control itself: an arrow in an entry moves its
/// caret, Ctrl+C there copies its selection.
bool HandleKey(TForm& form, TControl* focused, TKeyPress press);
/// Whether HandleKey would take `press`, decided without doing it: for a platform that must
/// tell the control at once whether it gets the key, and hands the press to HandleKey later.
bool TakesKey(const TForm& form, const TControl* focused, TKeyPress press);

/// A request for the context menu (the right mouse button, the menu key, Shift+F10) over
/// `under` (null: the form's surface). Outside the entries, which keep their own edit menu,
/// the form's PopupMenu shows through TNativeForm::PopupMenu and the item chosen runs. False
/// when the request is left to the control itself.
bool HandleContextMenu(TForm& form, TControl* under);
/// Whether HandleContextMenu would take the request, decided without doing it.
bool TakesContextMenu(const TForm& form, const TControl* under);

/// A change of an entry's text by the user, UTF-8: the text before it, the text the edit would
/// hold after it, and where in After what went in ends (the caret) and starts, as byte
/// offsets; npos where the platform cannot tell, and the two texts say.
struct TEntryChange {
    std::string_view Before;
    std::string_view After;
    std::size_t Caret = std::string_view::npos;
    std::size_t From = std::string_view::npos;
};
/// What the entry holds instead: Text, what went in being [From, Caret) of it.
struct TEntryFit {
    std::string Text;
    std::size_t From = 0;
    std::size_t Caret = 0;
    /// Whether the limit left out any of what went in (its first line).
    bool Cut = false;
};
/// The one rule of every change of an entry's text: what went in keeps only its first line,
/// as a single-line edit does, and is cut at its end, whole characters (code points), to the
/// room the entry's limit leaves beside the rest of the text, which stays as it is.
TEntryFit FitEntryChange(const TControl& entry, const TEntryChange& change);

/// The form's texts are drawn at another size now (a new DPI): the layer measures them again.
void TextMetricsChanged(TForm& form);

}  // namespace platform
