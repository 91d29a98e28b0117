#pragma once

// The in-memory platform, for tests only: no toolkit, no screen, no event loop. It keeps what
// the layer told it (texts, widths, hints, descriptions, visibility, the focus, the boxes,
// menus and announcements, the clipboard) and does with the input a test gives it only what a
// desktop's standard controls do themselves: an entry's caret, selection and clipboard keys
// (each change of its text handed to the layer to fit), Space on a button, the focus a click
// gives, a focused control scrolled into view, text measured with Tahoma's advances. Every
// key goes to the layer first. Every rule stays the layer's, so a test on this platform sees
// the layer's decisions and nothing that a toolkit decided for it.

#include <string>
#include <string_view>
#include <vector>

#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/native.h"

namespace platform::headless {

class THeadlessForm;

/// The keys of a keyboard that the tests press; C and V are the letters' keys.
enum class TKeyCode {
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
    C,
    V
};

struct TModifiers {
    bool Shift = false;
    bool Control = false;
    bool Alt = false;
};

/// An entry, a label, a static text or a button, in memory.
class THeadlessControl final : public TNativeControl {
public:
    THeadlessControl(TControl& control, TControlKind kind, const TControlProps& props);
    ~THeadlessControl() override;

    bool Visible() const override { return visible_; }
    void SetVisible(bool visible) override;
    void Focus(bool forward) override;
    std::string Text() const override;
    void SetText(std::string_view text) override;
    int TextWidth(std::string_view text) const override;
    void SetWidth(int width) override { width_ = width; }
    void SetHint(std::string_view hint) override { hint_ = hint; }
    void SetAccessibleDescription(std::string_view description) override {
        description_ = description;
    }
    void NameByCaption(TNativeControl& control) override;

    TControl& Control() const { return control_; }
    TControlKind Kind() const { return kind_; }
    /// Where the definition puts the control, and its width as the layer set it since.
    const TBounds& Bounds() const { return bounds_; }
    int Width() const { return width_; }
    /// Where the control is now: its designed place with its width.
    TBounds Box() const { return {bounds_.Left, bounds_.Top, width_, bounds_.Height}; }
    /// The font as the layer gave it: the control's own, or else the form's.
    const TFont& Font() const { return font_; }
    const std::string& Hint() const { return hint_; }
    const std::string& Description() const { return description_; }
    /// The static text whose caption names this control; null for none.
    const THeadlessControl* NamedBy() const { return namedBy_; }

    /// An entry's selected text; "" when nothing is selected.
    std::string SelectedText() const;
    /// What a standard entry does with typed text and a paste: either replaces the
    /// selection, one typed character at a time, every change as the layer fits it.
    void Type(std::string_view text);
    void Paste(std::string_view text);
    /// An entry's own keys: the caret keys (Shift extends the selection), Delete, Space, and
    /// Ctrl+C and Ctrl+V with the clipboard. False when the entry has no use for the key.
    bool EditKey(TKeyCode key, TModifiers modifiers);
    /// A click places the caret after the text, selecting nothing.
    void PlaceCaretAtEnd();

private:
    friend class THeadlessForm;
    void Replace(std::u32string_view inserted);

    TControl& control_;
    const TControlKind kind_;
    const TBounds bounds_;
    const TFont font_;
    int width_;
    THeadlessForm* form_;
    bool visible_ = true;
    std::u32string text_;
    std::size_t anchor_ = 0;
    std::size_t caret_ = 0;
    std::string hint_;
    std::string description_;
    const THeadlessControl* namedBy_ = nullptr;
};

/// The form's window, in memory: shown or not, the focus, the client area and its scroll.
class THeadlessForm final : public TNativeForm {
public:
    THeadlessForm(TForm& form, const TFormProps& props);
    ~THeadlessForm() override;

    void Show(bool startup) override;
    void Close(bool endsLoop) override;
    std::string Caption() const override { return caption_; }
    void Arrange(std::span<TNativeControl* const> tabOrder,
                 std::span<TNativeControl* const> beneath) override;
    /// Recorded among the desktop's announcements.
    void Announce(std::string_view text) override;
    /// Records the menu and chooses the item captioned as the desktop's MenuChoice.
    int PopupMenu(std::span<const std::string> items) override;

    TForm& Form() const { return form_; }
    bool Shown() const { return shown_; }
    /// The control with the keyboard focus; null while the form keeps it itself.
    THeadlessControl* Focused() const { return focused_; }
    /// The controls in the order Arrange gave them, the tab order's first.
    const std::vector<const THeadlessControl*>& Stacking() const { return stacking_; }

    /// A key pressed and released on the focused control, or on the form when none is.
    void PressKey(TKeyCode key, TModifiers modifiers = {});
    /// A mouse click in the middle of `control`: an entry or a button takes the focus, a
    /// button is pressed; a label or a static text takes nothing.
    void Click(THeadlessControl& control);
    /// A click on the surface beside every control: the form keeps the focus itself.
    void ClickBeside();
    /// A click of the right mouse button in the middle of `control`, or beside every control.
    void RightClick(THeadlessControl* control);
    /// Typed into, or pasted into, the focused control.
    void Type(std::string_view text);
    void Paste(std::string_view text);
    /// The client area's new size; the scroll stays within the controls' extent.
    void ResizeClient(int width, int height);
    /// Whether the whole of `control` lies in the part of the surface the client area shows.
    bool InView(const THeadlessControl& control) const;

private:
    friend class THeadlessControl;
    void TakeFocus(THeadlessControl& control);
    void ScrollIntoView(const THeadlessControl& control);
    void ClampScroll();
    void Forget(const THeadlessControl& control);

    TForm& form_;
    std::string caption_;
    bool shown_ = false;
    bool everShown_ = false;
    THeadlessControl* focused_ = nullptr;
    std::vector<THeadlessControl*> controls_;
    std::vector<const THeadlessControl*> stacking_;
    int clientWidth_;
    int clientHeight_;
    int scrollX_ = 0;
    int scrollY_ = 0;
};

/// A box the layer showed, as it was told to show it: its text as shown, and as assistive
/// technology reads it.
struct TBoxShown {
    TMessageKind Kind;
    std::string Title;
    std::string Text;
    std::string Message;
    const TForm* Owner;
};

/// What stands around the program: the user's regional settings, the clipboard, the boxes and
/// menus shown (each closed at once, as soon as it is recorded, a menu with the item captioned
/// MenuChoice chosen, or none), the announcements, and what the platform saw go wrong.
struct TDesktop {
    std::string Separator = ",";
    std::string Clipboard;
    std::vector<TBoxShown> Boxes;
    std::vector<std::vector<std::string>> Menus;
    std::string MenuChoice;
    /// What assistive technology was asked to say, in order.
    std::vector<std::string> Announcements;
    /// Whatever the layer asked that no toolkit would do, one line each.
    std::vector<std::string> Faults;
    std::string Title;
    std::string DesktopFileName;
    bool LoopEnded = false;
};

TDesktop& Desktop();

THeadlessControl& NativeOf(const TControl& control);
THeadlessForm& NativeOf(const TForm& form);

}  // namespace platform::headless
