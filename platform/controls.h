#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class TForm;
/// The platform's own object behind a control (a widget, a child window) and the kinds of
/// control there are: platform/native.h.
class TNativeControl;
enum class TControlKind;

/// The root of everything a form owns; not copyable, owned through its owner.
class TObject {
public:
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;

protected:
    TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* sender)>;

/// The keys the form may take, as the keyboard reports them: the keypad's Enter is Enter, and
/// C is the key of that letter.
enum class TKey { Tab, Left, Up, Right, Down, Enter, C };

/// The modifiers held with a key; the keypad is none.
enum class TShiftState : unsigned { None = 0, Shift = 1, Control = 2, Alt = 4, Meta = 8 };
constexpr TShiftState operator|(TShiftState a, TShiftState b) {
    return static_cast<TShiftState>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

/// One press of a key, as the platform read it.
struct TKeyPress {
    TKey Key;
    TShiftState Shift = TShiftState::None;
    bool operator==(const TKeyPress&) const = default;
};

/// A font as a form definition gives it. A negative height is the character (em) height
/// in logical pixels, which is the only kind used here.
struct TFont {
    std::string_view Name;
    int Height;
    bool Bold = false;
};

/// Position and size in logical pixels (96 per inch), relative to the form's client area.
struct TBounds {
    int Left;
    int Top;
    int Width;
    int Height;
};

/// What a form definition says of one control. An absent font means the form's own.
struct TControlProps {
    std::string_view Name;
    TBounds Bounds;
    std::string_view Text{};
    std::optional<TFont> Font{};
    bool AutoSize = false;
    int MaxLength = 0;  ///< edits only; 0 means no limit
    int TabOrder = -1;  ///< -1 for controls that never take the focus
};

/// A control on a form. The form owns it; the native control behind it lives as long as it.
class TControl : public TObject {
public:
    ~TControl() override;
    const std::string& Name() const { return name_; }
    /// The control's own visibility: true while not hidden, even before the form shows.
    bool Visible() const;
    void SetVisible(bool visible);
    int TabOrder() const { return tabOrder_; }
    /// The width in logical pixels: as designed, or as AutoSize made it.
    int Width() const { return width_; }
    /// At most this many characters (code points) of the user's in an entry; 0 for no limit
    /// and for the other controls. Known before the native control is made, whose first
    /// text already goes through the limit.
    int MaxLength() const { return maxLength_; }
    /// Whether Tab and Shift+Tab stop here: entries and buttons do.
    virtual bool TabStop() const { return false; }
    /// Whether the focus can go here now: shown (the layer disables nothing).
    bool CanFocus() const { return Visible(); }
    /// Takes the keyboard focus as Tab (forward) or Shift+Tab would give it.
    void SetFocus(bool forward);
    TForm& Owner() const { return owner_; }
    TNativeControl& Native() const { return *native_; }
    /// The tooltip; assistive technology reads it as the description too, until the
    /// control has a description of its own.
    void SetHint(std::string_view hint);
    const std::string& Hint() const { return hint_; }
    /// Measures the caption again: AutoSize, and a label's tooltip.
    virtual void Measure();
    /// What assistive technology says of the control beyond its name.
    void SetAccessibleDescription(std::string_view description);

protected:
    TControl(TForm& owner, TControlKind kind, const TControlProps& props);
    /// The tooltip the control shows now.
    virtual std::string ShownHint() const { return hint_; }
    void ShowHint();

private:
    TForm& owner_;
    std::string name_;
    int tabOrder_;
    int width_;
    bool autoSize_;
    int maxLength_;
    std::string hint_;
    bool hasDescription_ = false;
    std::unique_ptr<TNativeControl> native_;
};

/// A one-line entry. Entering it from the keyboard selects its whole text; a mouse click
/// only places the caret.
class TEdit : public TControl {
public:
    TEdit(TForm& owner, const TControlProps& props);
    bool TabStop() const override { return true; }
    std::string Text() const;
    /// The program's own text, which is not held to the limit the user's input is.
    void SetText(std::string_view text);
};

/// A caption drawn on the form's surface, top left in its box, never focused. Too narrow for
/// its caption, and with no hint of its own, it shows the whole caption as its tooltip.
class TLabel : public TControl {
public:
    TLabel(TForm& owner, const TControlProps& props);
    std::string Caption() const;
    void SetCaption(std::string_view caption);
    void Measure() override;

protected:
    std::string ShownHint() const override;

private:
    bool cut_ = false;
};

/// A caption in a box of its own that word-wraps and shows only the lines that fit whole.
/// It is not a tab stop, but arrow keys can move the focus onto it.
class TStaticText : public TControl {
public:
    TStaticText(TForm& owner, const TControlProps& props);
    std::string Caption() const;
    /// The control this caption names: its accessible name comes from the caption.
    void SetFocusControl(TControl& control);
};

/// A push button. Its OnClick runs inside the application's exception frame.
class TButton : public TControl {
public:
    TButton(TForm& owner, const TControlProps& props);
    bool TabStop() const override { return true; }
    std::string Caption() const;
    /// Runs OnClick as a click of the user would; the platform calls it for the user's.
    void Click();

    TNotifyEvent OnClick;
};

}  // namespace platform
