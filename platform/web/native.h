#pragma once

// The page's elements behind the layer's neutral classes, each known to page.js by an id,
// for this layer's own code and for tests that must look at what the page shows.

#include <string>

#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/native.h"

namespace platform {

/// An element on the form's surface: an input, a label or a button.
class TWebControl : public TNativeControl {
public:
    TWebControl(TControl& control, TControlKind kind, const TControlProps& props);
    ~TWebControl() override;

    bool Visible() const override;
    void SetVisible(bool visible) override;
    void Focus(bool forward) override;
    std::string Text() const override;
    void SetText(std::string_view text) override;
    int TextWidth(std::string_view text) const override;
    void SetWidth(int width) override;
    void SetHint(std::string_view hint) override;
    void SetAccessibleDescription(std::string_view description) override;
    void NameByCaption(TNativeControl& control) override;

    TControl& Control;
    const int Id;
};

/// The form's box on the page, drawn as a window, its surface holding the controls.
class TWebForm : public TNativeForm {
public:
    TWebForm(TForm& form, const TFormProps& props);
    ~TWebForm() override;

    void Show(bool startup) override;
    void Close(bool endsLoop) override;
    std::string Caption() const override;
    void Arrange(std::span<TNativeControl* const> tabOrder,
                 std::span<TNativeControl* const> beneath) override;
    int PopupMenu(std::span<const std::string> items) override;
    void Announce(std::string_view text) override;

    TForm& Form;
    const int Id;
    const std::string Title;
};

/// The page's event queue, taken one event at a time as a desktop loop takes messages.
class TWebApplication : public TNativeApplication {
public:
    TWebApplication();
    ~TWebApplication() override;

    void SetTitle(std::string_view title) override;
    void SetDesktopFileName(std::string_view id) override;
    int Run() override;

    bool LoopEnded = false;
};

/// The control of a page id; null for none.
TWebControl* ControlOfId(int id);

}  // namespace platform
