/*
 * Holds the part of the controls that is the same on every platform: each control keeps its name,
 * width, limit and hint, and passes text, focus and visibility to its native object. A caption
 * change leads to a new measurement, which may widen the control and change its tooltip.
 * FitEntryChange works apart from that, on text alone: it finds what the user put in, cuts it to
 * one line and to the limit, and returns the entry's new text. Offsets are in bytes, limits in
 * code points.
 */
#include "platform/controls.h"

#include <algorithm>

#include "platform/clipboard.h"
#include "platform/forms.h"
#include "platform/native.h"

namespace platform {

namespace {

bool IsContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Counts the bytes that start a character, so a two-byte "é" counts once.
std::size_t CharacterCount(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char byte) { return !IsContinuationByte(byte); }));
}

// The first `count` characters of a UTF-8 text.
std::string_view FirstCharacters(std::string_view text, std::size_t count) {
    std::size_t end = 0;
    for (std::size_t taken = 0; taken < count && end < text.size(); ++taken) {
        ++end;
        while (end < text.size() && IsContinuationByte(text[end])) {
            ++end;
        }
    }
    return text.substr(0, end);
}

// The start of the character at or after a byte offset.
std::size_t NextCharacterStart(std::string_view text, std::size_t at) {
    while (at < text.size() && IsContinuationByte(text[at])) {
        ++at;
    }
    return at;
}

// What went in: where the platform says, or else between what Before and After share at
// their start and at their end, whole characters, ending at the caret where that is known.
struct TSplice {
    // A half-open byte range in After; equal ends mean that nothing went in.
    std::size_t From;
    std::size_t To;
};

TSplice SpliceOf(const TEntryChange& change) {
    const std::string_view before = change.Before;
    const std::string_view after = change.After;
    // The platform's range is used only when it is ordered and lies within After; an unknown
    // caret, npos, fails this test.
    if (change.From <= change.Caret && change.Caret <= after.size()) {
        return {change.From, change.Caret};
    }
    std::size_t tail = 0;
    std::size_t tailRoom = std::min(before.size(), after.size());
    if (change.Caret != std::string_view::npos) {
        // The shared tail may not reach back over the caret, which settles repeated letters: "aa"
        // becoming "aaa" gives the range 2 to 3 with the caret at 3, but 0 to 1 with it at 1.
        tailRoom = std::min(tailRoom, after.size() - std::min(change.Caret, after.size()));
    }
    while (tail < tailRoom && before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
        ++tail;
    }
    std::size_t head = 0;
    // Leaves out the bytes already matched as tail, so that head and tail cannot overlap in the
    // shorter text.
    const std::size_t headRoom = std::min(before.size(), after.size()) - tail;
    while (head < headRoom && before[head] == after[head]) {
        ++head;
    }
    // Two characters can share their first byte, as "é" and "è" do; stepping back keeps the whole
    // character in the range.
    while (head > 0 && head < after.size() && IsContinuationByte(after[head])) {
        --head;
    }
    return {head, std::max(head, NextCharacterStart(after, after.size() - tail))};
}

}  // namespace

// native_ is initialised last because making the native control receives *this and may already ask
// for the limit.
TControl::TControl(TForm& owner, TControlKind kind, const TControlProps& props)
    : owner_(owner),
      name_(props.Name),
      tabOrder_(props.TabOrder),
      width_(props.Bounds.Width),
      autoSize_(props.AutoSize),
      maxLength_(props.MaxLength),
      native_(NewNativeControl(*this, kind, props)) {}

// Defined here, where native.h is included, because unique_ptr needs the complete native type to
// delete it.
TControl::~TControl() = default;

bool TControl::Visible() const { return native_->Visible(); }

void TControl::SetVisible(bool visible) { native_->SetVisible(visible); }

void TControl::SetFocus(bool forward) { native_->Focus(forward); }

void TControl::SetHint(std::string_view hint) {
    hint_ = hint;
    ShowHint();
    if (!hasDescription_) {
        native_->SetAccessibleDescription(hint);
    }
}

void TControl::ShowHint() { native_->SetHint(ShownHint()); }

// As wide as the caption where it sizes itself, never narrower than designed.
void TControl::Measure() {
    if (!autoSize_) {
        return;
    }
    // Compares with the current width, so an automatic width only grows: 100 becomes 140 for a
    // wide caption and stays 140 for a shorter one.
    const int width = std::max(width_, native_->TextWidth(native_->Text()));
    if (width != width_) {
        width_ = width;
        native_->SetWidth(width_);
    }
}

void TControl::SetAccessibleDescription(std::string_view description) {
    // From here on SetHint changes the tooltip only.
    hasDescription_ = true;
    native_->SetAccessibleDescription(description);
}

TEdit::TEdit(TForm& owner, const TControlProps& props)
    : TControl(owner, TControlKind::Edit, props) {}

std::string TEdit::Text() const { return Native().Text(); }

void TEdit::SetText(std::string_view text) { Native().SetText(text); }

// Only the inserted part is ever shortened. With a limit of 5, "abcd" turned into "abXYZcd" has 4
// other characters, so one more fits: the result is "abXcd", with the kept part at 2 to 3. The
// last field is true when the limit cut something, not when a line break did.
TEntryFit FitEntryChange(const TControl& entry, const TEntryChange& change) {
    const auto [from, to] = SpliceOf(change);
    const std::string_view after = change.After;
    const std::string_view inserted = after.substr(from, to - from);
    const std::string_view line = inserted.substr(0, inserted.find_first_of("\r\n"));
    std::string_view kept = line;
    if (entry.MaxLength() > 0) {
        const std::size_t rest = CharacterCount(after) - CharacterCount(inserted);
        const auto limit = static_cast<std::size_t>(entry.MaxLength());
        // The program's own text may already exceed the limit; the test then keeps nothing, where
        // a plain subtraction would wrap around.
        kept = FirstCharacters(line, limit > rest ? limit - rest : 0);
    }
    TEntryFit fit{std::string(after.substr(0, from)), from, from + kept.size(),
                  kept.size() < line.size()};
    fit.Text.append(kept).append(after.substr(to));
    return fit;
}

TLabel::TLabel(TForm& owner, const TControlProps& props)
    : TControl(owner, TControlKind::Label, props) {}

std::string TLabel::Caption() const { return Native().Text(); }

void TLabel::SetCaption(std::string_view caption) {
    Native().SetText(caption);
    Measure();
}

void TLabel::Measure() {
    // The base goes first, as it may widen the label and so remove the cut.
    TControl::Measure();
    cut_ = Native().TextWidth(Native().Text()) > Width();
    ShowHint();
}

std::string TLabel::ShownHint() const { return Hint().empty() && cut_ ? Native().Text() : Hint(); }

TStaticText::TStaticText(TForm& owner, const TControlProps& props)
    : TControl(owner, TControlKind::StaticText, props) {}

std::string TStaticText::Caption() const { return Native().Text(); }

void TStaticText::SetFocusControl(TControl& control) { Native().NameByCaption(control.Native()); }

TButton::TButton(TForm& owner, const TControlProps& props)
    : TControl(owner, TControlKind::Button, props) {}

std::string TButton::Caption() const { return Native().Text(); }

// Goes through Application, which must therefore exist before a click.
void TButton::Click() { Application->Dispatch(OnClick, this); }

void TClipboard::SetAsText(std::string_view text) { SetClipboardText(text); }

TClipboard* Clipboard() {
    // One object shared by all callers, who must not delete it.
    static TClipboard clipboard;
    return &clipboard;
}

}  // namespace platform
