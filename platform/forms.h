#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/controls.h"

namespace platform {

/// The platform's window behind a form and the application's native side: platform/native.h.
class TNativeForm;
class TNativeApplication;

/// What a form definition says of the form itself.
struct TFormProps {
    std::string_view Name;
    std::string_view Caption;
    int Left;
    int Top;
    int Width;  ///< outer size, frame included
    int Height;
    int ClientWidth;  ///< the client area to use while the frame's size is unknown
    int ClientHeight;
    TFont Font;
};

/// One row of a form definition: the published field that receives the control (its type
/// names the control's class), the control's settings and, for a button, its handler.
template <class Form>
struct TControlDef {
    std::variant<TLabel * Form::*, TStaticText * Form::*, TEdit * Form::*, TButton * Form::*> Field;
    TControlProps Props;
    void (Form::*OnClick)(TObject* sender) = nullptr;
};

/// One item of a context menu; its shortcut runs it too, wherever the focus is outside the
/// entries, which keep their own keys.
struct TMenuItem {
    std::string Caption;
    std::optional<TKeyPress> ShortCut;
    TNotifyEvent OnClick;
};

/// The menu a form shows on a request for its context menu outside the entries.
class TPopupMenu : public TObject {
public:
    TPopupMenu() = default;
    std::vector<TMenuItem> Items;
};

/// A top-level window holding controls at fixed places on a surface of the button-face
/// colour. A window made smaller than its controls scrolls instead of moving them.
class TForm : public TObject {
public:
    explicit TForm(const TFormProps& props);
    ~TForm() override;

    void Show();
    void Close();
    std::string Caption() const;
    const TFont& Font() const { return font_; }
    /// Controls in the order of creation.
    const std::vector<std::unique_ptr<TControl>>& Controls() const { return controls_; }
    /// Moves the focus to the next (or previous) control in tab order after `current`,
    /// wrapping around, or from the start (end) of the order when `current` is null. Hidden
    /// controls are passed over, and with `tabStopsOnly` (Tab and Shift+Tab) those that are
    /// no tab stop too; the arrow keys walk them all.
    void SelectNext(const TControl* current, bool forward, bool tabStopsOnly);
    /// The first visible tab stop in tab order, where the focus starts; null when none.
    TControl* FirstTabStop() const;
    TNativeForm& Native() const { return *native_; }
    /// Has a screen reader say `text` once, without moving the focus.
    void Announce(std::string_view text);

    /// Runs after the regional settings have been read again.
    TNotifyEvent OnRegionalSettingsChange;
    /// The context menu of the form's surface and of its controls but the entries; none when
    /// null.
    TPopupMenu* PopupMenu = nullptr;

protected:
    /// Creates the controls of a definition in its order and fills the published fields.
    template <class Form>
    void CreateControls(std::span<const TControlDef<Form>> definition);

private:
    void Adopt(std::unique_ptr<TControl> control);
    /// Sorts the tab order, then lets the platform stack the controls and size the surface.
    void ArrangeControls();

    TFont font_;
    std::vector<std::unique_ptr<TControl>> controls_;
    std::vector<TControl*> tabOrder_;
    bool shown_ = false;
    // Last, so that it goes first: the window may take its controls' native objects along,
    // and what it does as it goes still finds the form's.
    std::unique_ptr<TNativeForm> native_;
};

template <class Form>
void TForm::CreateControls(std::span<const TControlDef<Form>> definition) {
    static_assert(std::is_base_of_v<TForm, Form>);
    Form& self = static_cast<Form&>(*this);
    for (const TControlDef<Form>& row : definition) {
        std::visit(
            [&](auto field) {
                using Control =
                    std::remove_pointer_t<std::remove_reference_t<decltype(self.*field)>>;
                auto control = std::make_unique<Control>(*this, row.Props);
                self.*field = control.get();
                if constexpr (std::is_same_v<Control, TButton>) {
                    if (row.OnClick != nullptr) {
                        control->OnClick = [&self, handler = row.OnClick](TObject* sender) {
                            (self.*handler)(sender);
                        };
                    }
                }
                Adopt(std::move(control));
            },
            row.Field);
    }
    ArrangeControls();
}

/// The one application object of the process: its title, its forms, the event loop and
/// the frame around every event handler.
class TApplication : public TObject {
public:
    /// Takes the platform's own standard options from the command line (Qt's); the
    /// program has none.
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    const std::string& Title() const { return title_; }
    void SetTitle(std::string_view title);
    /// The desktop entry the running program belongs to, by its id.
    void SetDesktopFileName(std::string_view id);

    /// Creates a form owned by the application; the first one becomes the main form.
    template <class Form>
    void CreateForm(Form*& reference) {
        auto form = std::make_unique<Form>();
        reference = form.get();
        forms_.push_back(std::move(form));
    }
    TForm* MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }

    /// Shows the main form and runs the event loop until it closes; gives the exit code.
    int Run();

    /// The frame of an event: runs the handler and hands whatever it throws to
    /// HandleException. Nothing escapes into the platform's own code.
    void Dispatch(const TNotifyEvent& handler, TObject* sender) noexcept;

    /// Reports a failure through OnException, or shows its what() as it is without one.
    /// Anything thrown that is not a std::exception comes as an exception with no message.
    void HandleException(const std::exception& failure) noexcept;

    /// Reads the regional settings again and tells every form.
    void RegionalSettingsChanged();

    /// Reports a failure that escaped an event handler.
    std::function<void(const std::exception& failure)> OnException;

    TNativeApplication& Native() const { return *native_; }

private:
    std::unique_ptr<TNativeApplication> native_;
    std::string title_;
    std::vector<std::unique_ptr<TForm>> forms_;
};

/// The application object, from its construction to its end.
extern TApplication* Application;

}  // namespace platform
