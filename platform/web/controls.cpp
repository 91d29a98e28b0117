#include "platform/controls.h"

#include <vector>

#include "platform/forms.h"
#include "platform/web/native.h"

namespace platform {

namespace {

// By page id; the page numbers controls from 1.
std::vector<TControl*>& ControlsById() {
    static std::vector<TControl*> controls;
    return controls;
}

std::unique_ptr<TNativeControl> NewControl(TForm& owner, page::TKind kind, const TControlProps& props) {
    const bool tabStop = props.TabOrder >= 0 && kind != page::TKind::StaticText;
    const int id = page::CreateControl(owner.Native().Id, kind, props, props.Font.value_or(owner.Font()),
                                       tabStop);
    return std::make_unique<TNativeControl>(id, kind, tabStop);
}

int IdOf(const TControl& control) { return control.Native().Id; }

}  // namespace

TControl* ControlOfId(int id) {
    const std::vector<TControl*>& controls = ControlsById();
    return id > 0 && static_cast<std::size_t>(id) < controls.size() ? controls[id] : nullptr;
}

TControl::TControl(TForm& owner, std::unique_ptr<TNativeControl> native, const TControlProps& props)
    : owner_(owner), native_(std::move(native)), name_(props.Name), tabOrder_(props.TabOrder) {
    std::vector<TControl*>& controls = ControlsById();
    if (controls.size() <= static_cast<std::size_t>(native_->Id)) {
        controls.resize(static_cast<std::size_t>(native_->Id) + 1, nullptr);
    }
    controls[native_->Id] = this;
}

TControl::~TControl() { ControlsById()[native_->Id] = nullptr; }

bool TControl::Visible() const { return page::Visible(IdOf(*this)); }
void TControl::SetVisible(bool visible) { page::SetVisible(IdOf(*this), visible); }
TBounds TControl::Bounds() const { return page::Bounds(IdOf(*this)); }
bool TControl::TabStop() const { return native_->TabStop; }
bool TControl::CanFocus() const { return Visible(); }
void TControl::SetFocus(bool) { page::Focus(IdOf(*this)); }
void TControl::SetHint(std::string_view hint) { page::SetHint(IdOf(*this), hint); }

void TControl::SetAccessibleDescription(std::string_view description) {
    page::SetDescription(IdOf(*this), description);
}

TEdit::TEdit(TForm& owner, const TControlProps& props)
    : TControl(owner, NewControl(owner, page::TKind::Edit, props), props) {}

std::string TEdit::Text() const { return page::Text(IdOf(*this)); }
void TEdit::SetText(std::string_view text) { page::SetText(IdOf(*this), text); }

TLabel::TLabel(TForm& owner, const TControlProps& props)
    : TControl(owner, NewControl(owner, page::TKind::Label, props), props) {}

std::string TLabel::Caption() const { return page::Text(IdOf(*this)); }
void TLabel::SetCaption(std::string_view caption) { page::SetText(IdOf(*this), caption); }

TStaticText::TStaticText(TForm& owner, const TControlProps& props)
    : TControl(owner, NewControl(owner, page::TKind::StaticText, props), props) {}

std::string TStaticText::Caption() const { return page::Text(IdOf(*this)); }

void TStaticText::SetFocusControl(TControl& control) {
    page::SetLabelledBy(IdOf(control), IdOf(*this));
}

TButton::TButton(TForm& owner, const TControlProps& props)
    : TControl(owner, NewControl(owner, page::TKind::Button, props), props) {}

std::string TButton::Caption() const { return page::Text(IdOf(*this)); }
void TButton::Click() { Application->Dispatch(OnClick, this); }

}  // namespace platform
