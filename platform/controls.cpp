#include "platform/controls.h"

#include "platform/forms.h"
#include "platform/native.h"

namespace platform {

TControl::TControl(TForm& owner, TControlKind kind, const TControlProps& props)
    : owner_(owner),
      name_(props.Name),
      tabOrder_(props.TabOrder),
      native_(NewNativeControl(*this, kind, props)) {}

TControl::~TControl() = default;

bool TControl::Visible() const { return native_->Visible(); }

void TControl::SetVisible(bool visible) { native_->SetVisible(visible); }

void TControl::SetFocus(bool forward) { native_->Focus(forward); }

void TControl::SetHint(std::string_view hint) {
    native_->SetHint(hint);
    if (!hasDescription_) {
        native_->SetAccessibleDescription(hint);
    }
}

void TControl::SetAccessibleDescription(std::string_view description) {
    hasDescription_ = true;
    native_->SetAccessibleDescription(description);
}

TEdit::TEdit(TForm& owner, const TControlProps& props)
    : TControl(owner, TControlKind::Edit, props) {}

std::string TEdit::Text() const { return Native().Text(); }

void TEdit::SetText(std::string_view text) { Native().SetText(text); }

TLabel::TLabel(TForm& owner, const TControlProps& props)
    : TControl(owner, TControlKind::Label, props) {}

std::string TLabel::Caption() const { return Native().Text(); }

void TLabel::SetCaption(std::string_view caption) { Native().SetText(caption); }

TStaticText::TStaticText(TForm& owner, const TControlProps& props)
    : TControl(owner, TControlKind::StaticText, props) {}

std::string TStaticText::Caption() const { return Native().Text(); }

void TStaticText::SetFocusControl(TControl& control) { Native().NameByCaption(control.Native()); }

TButton::TButton(TForm& owner, const TControlProps& props)
    : TControl(owner, TControlKind::Button, props) {}

std::string TButton::Caption() const { return Native().Text(); }

void TButton::Click() { Application->Dispatch(OnClick, this); }

}  // namespace platform
