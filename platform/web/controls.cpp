/*
 * Forwards a control's operations to the page, which keeps the element's state under a number.
 * Construction creates the element and enters the object in a table by that number; ControlOfId
 * reads the table to lead a page event back to its control, and destruction empties the slot.
 */
#include <vector>

#include "platform/web/native.h"
#include "platform/web/page.h"

namespace platform {

namespace {

// By page id; the page numbers its controls from 1.
std::vector<TWebControl*>& ControlsById() {
    static std::vector<TWebControl*> controls(1, nullptr);
    return controls;
}

page::TKind PageKind(TControlKind kind) {
    switch (kind) {
        case TControlKind::Edit:
            return page::TKind::Edit;
        case TControlKind::Label:
            return page::TKind::Label;
        case TControlKind::StaticText:
            return page::TKind::StaticText;
        case TControlKind::Button:
            break;
    }
    return page::TKind::Button;
}

// Runs while TWebControl is being constructed, so the owner's native form must already exist.
int NewElement(TControl& control, TControlKind kind, const TControlProps& props) {
    const TForm& form = control.Owner();
    const bool tabStop = kind == TControlKind::Edit || kind == TControlKind::Button;
    return page::CreateControl(static_cast<const TWebForm&>(form.Native()).Id, PageKind(kind),
                               props, props.Font.value_or(form.Font()), tabStop);
}

}  // namespace

// Null for zero, negative and unassigned ids, and for a destroyed control's.
TWebControl* ControlOfId(int id) {
    const std::vector<TWebControl*>& controls = ControlsById();
    return id > 0 && static_cast<std::size_t>(id) < controls.size() ? controls[id] : nullptr;
}

TWebControl::TWebControl(TControl& control, TControlKind kind, const TControlProps& props)
    : Control(control), Id(NewElement(control, kind, props)) {
    std::vector<TWebControl*>& controls = ControlsById();
    // From a table of size 1, id 3 makes it 4 long, with null in slots 1 and 2.
    if (controls.size() <= static_cast<std::size_t>(Id)) {
        controls.resize(static_cast<std::size_t>(Id) + 1, nullptr);
    }
    controls[Id] = this;
}

// The slot is cleared, not erased, so other ids keep their index.
TWebControl::~TWebControl() { ControlsById()[Id] = nullptr; }

bool TWebControl::Visible() const { return page::Visible(Id); }
void TWebControl::SetVisible(bool visible) { page::SetVisible(Id, visible); }
void TWebControl::Focus(bool) { page::Focus(Id); }
std::string TWebControl::Text() const { return page::Text(Id); }
void TWebControl::SetText(std::string_view text) { page::SetText(Id, text); }
int TWebControl::TextWidth(std::string_view text) const { return page::TextWidth(Id, text); }
void TWebControl::SetWidth(int width) { page::SetWidth(Id, width); }
void TWebControl::SetHint(std::string_view hint) { page::SetHint(Id, hint); }

void TWebControl::SetAccessibleDescription(std::string_view description) {
    page::SetDescription(Id, description);
}

// This control is the caption and `control` the one it names; the cast relies on NewNativeControl
// making nothing but TWebControl.
void TWebControl::NameByCaption(TNativeControl& control) {
    page::SetLabelledBy(static_cast<TWebControl&>(control).Id, Id);
}

std::unique_ptr<TNativeControl> NewNativeControl(TControl& control, TControlKind kind,
                                                 const TControlProps& props) {
    return std::make_unique<TWebControl>(control, kind, props);
}

}  // namespace platform
