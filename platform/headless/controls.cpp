/*
 * Plays a control in memory, with text held as code points and a selection between an anchor and a
 * caret. Text enters and leaves as UTF-8 and is converted at the edge, so positions here count
 * characters, not bytes. Typing, pasting and deleting all pass through one replacement step, which
 * lets the layer's FitEntryChange decide the resulting text and caret; text set by the program
 * skips that step. Each control enters itself in its form's list and leaves it on destruction,
 * unless the form went first and cut the link.
 */
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/headless/native.h"

namespace platform::headless {

namespace {

std::u32string Decoded(std::string_view text) {
    std::u32string decoded;
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The shifted mask drops the length bits of the lead byte. For D0 96 the length is 2, D0 &
        // 1F gives 10, and the next byte makes it (10 << 6) | 16, which is U+0416.
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        // The bound on the text's size stops a sequence cut off at the end from reading past it.
        for (std::size_t i = 1; i < length && at + i < text.size(); ++i) {
            code = (code << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
        }
        decoded.push_back(code);
        at += length;
    }
    return decoded;
}

std::string Encoded(std::u32string_view text) {
    std::string encoded;
    for (const char32_t code : text) {
        if (code < 0x80) {
            encoded.push_back(static_cast<char>(code));
            continue;
        }
        const int continuations = code < 0x800 ? 1 : code < 0x10000 ? 2 : 3;
        constexpr unsigned char kLeads[] = {0x00, 0xC0, 0xE0, 0xF0};
        // U+20AC needs two continuations: the lead is E0 | 2, which is E2, and the loop adds 82
        // and AC. The first entry of kLeads only keeps the index equal to the number of
        // continuations, as one-byte codes have already been written.
        encoded.push_back(static_cast<char>(kLeads[continuations] | (code >> (6 * continuations))));
        for (int i = continuations - 1; i >= 0; --i) {
            encoded.push_back(static_cast<char>(0x80 | ((code >> (6 * i)) & 0x3F)));
        }
    }
    return encoded;
}

// Tahoma's advances in 1/2048 em of the characters the window shows most beside the digits
// (1118); every other character is as wide as a lowercase Cyrillic letter.
constexpr int kDigitAdvance = 1118;
constexpr int kOtherAdvance = 1100;
constexpr std::pair<char32_t, int> kAdvances[] = {
    {U' ', 641}, {U',', 654}, {U'.', 654}, {U'%', 1937}, {U'-', 745}, {U'/', 786},
};

// Each glyph's advance rounded to whole pixels, as hinted text is drawn; bold is wider by a
// sixth.
int Advance(char32_t code, int pixels, bool bold) {
    int units = code >= U'0' && code <= U'9' ? kDigitAdvance : kOtherAdvance;
    for (const auto& [character, advance] : kAdvances) {
        if (character == code) {
            units = advance;
        }
    }
    if (bold) {
        units += units / 6;
    }
    // Adding half of 2048 rounds to the nearest pixel. A digit at 13 pixels gives (14534 + 1024) /
    // 2048 = 7; in bold its 1118 units become 1304 and it is 8 wide.
    return (units * pixels + 1024) / 2048;
}

}  // namespace

// The anchor and caret are computed from text_, so the class has to declare text_ before them. The
// form's native window must exist already, since form_ is taken from it.
THeadlessControl::THeadlessControl(TControl& control, TControlKind kind, const TControlProps& props)
    : control_(control),
      kind_(kind),
      bounds_(props.Bounds),
      font_(props.Font.value_or(control.Owner().Font())),
      width_(props.Bounds.Width),
      form_(&NativeOf(control.Owner())),
      text_(Decoded(props.Text)),
      anchor_(text_.size()),
      caret_(text_.size()) {
    form_->controls_.push_back(this);
}

THeadlessControl::~THeadlessControl() {
    // Null when the window was destroyed first, which is the usual order when a whole form goes,
    // because TForm declares native_ last.
    if (form_ != nullptr) {
        form_->Forget(*this);
    }
}

void THeadlessControl::SetVisible(bool visible) {
    visible_ = visible;
    // Hiding the focused control leaves the focus nowhere; it does not move on to a neighbour.
    if (!visible && form_ != nullptr && form_->focused_ == this) {
        form_->focused_ = nullptr;
    }
}

// Entered from the keyboard, an entry selects its whole text.
void THeadlessControl::Focus(bool) {
    if (form_ == nullptr) {
        return;
    }
    form_->TakeFocus(*this);
    // TakeFocus refuses a hidden control, so the selection changes only if the focus really
    // arrived.
    if (kind_ == TControlKind::Edit && form_->focused_ == this) {
        anchor_ = 0;
        caret_ = text_.size();
    }
}

std::string THeadlessControl::Text() const { return Encoded(text_); }

void THeadlessControl::SetText(std::string_view text) {
    text_ = Decoded(text);
    // The old positions might lie beyond the end of a shorter text.
    PlaceCaretAtEnd();
}

void THeadlessControl::NameByCaption(TNativeControl& control) {
    static_cast<THeadlessControl&>(control).namedBy_ = this;
}

std::string THeadlessControl::SelectedText() const {
    // The anchor may lie on either side of the caret, depending on the direction of selecting.
    const std::size_t start = std::min(anchor_, caret_);
    return Encoded(std::u32string_view(text_).substr(start, std::max(anchor_, caret_) - start));
}

int THeadlessControl::TextWidth(std::string_view text) const {
    int width = 0;
    for (const char32_t code : Decoded(text)) {
        width += Advance(code, std::abs(font_.Height), font_.Bold);
    }
    return width;
}

// The edit's text with the selection replaced, as the layer fits it: a toolkit's edit that
// keeps everything it is given, line breaks too, and leaves every rule to the layer.
void THeadlessControl::Replace(std::u32string_view inserted) {
    const std::size_t start = std::min(anchor_, caret_);
    std::u32string after = text_;
    after.replace(start, std::max(anchor_, caret_) - start, inserted);
    const std::string before = Encoded(text_);
    const std::string afterText = Encoded(after);
    // FitEntryChange is given byte offsets, so the start is measured by encoding what precedes it.
    // Inserting 7 after the Ж of "Ж5" starts at byte 2 and ends at byte 3.
    const std::size_t from = Encoded(std::u32string_view(after).substr(0, start)).size();
    const TEntryFit fit =
        FitEntryChange(control_,
                       {before, afterText, from + Encoded(inserted).size(), from});
    text_ = Decoded(fit.Text);
    // The caret comes from the fitted text, which may differ from what was inserted, and is turned
    // back from bytes into characters.
    caret_ = anchor_ = Decoded(std::string_view(fit.Text).substr(0, fit.Caret)).size();
}

void THeadlessControl::Type(std::string_view text) {
    // One replacement per character, so the layer judges each as a separate keystroke, whereas
    // Paste hands over the whole text at once.
    for (const char32_t code : Decoded(text)) {
        Replace(std::u32string(1, code));
    }
}

void THeadlessControl::Paste(std::string_view text) { Replace(Decoded(text)); }

bool THeadlessControl::EditKey(TKeyCode key, TModifiers modifiers) {
    if (kind_ != TControlKind::Edit || modifiers.Alt) {
        return false;
    }
    if (modifiers.Control) {
        // Copying with nothing selected leaves the clipboard as it was, though the key still
        // counts as handled.
        if (key == TKeyCode::C && caret_ != anchor_) {
            Desktop().Clipboard = SelectedText();
        } else if (key == TKeyCode::V) {
            Paste(Desktop().Clipboard);
        }
        return key == TKeyCode::C || key == TKeyCode::V;
    }
    const bool extend = modifiers.Shift;
    const std::size_t start = std::min(anchor_, caret_);
    const std::size_t end = std::max(anchor_, caret_);
    switch (key) {
        case TKeyCode::Home:
            caret_ = 0;
            break;
        case TKeyCode::End:
            caret_ = text_.size();
            break;
        case TKeyCode::Left:
            // Without Shift a selection collapses to its edge instead of moving by one: with 1 to
            // 4 selected, Left goes to 1 and Right to 4.
            caret_ = !extend && start != end ? start : caret_ - (caret_ > 0 ? 1 : 0);
            break;
        case TKeyCode::Right:
            caret_ = !extend && start != end ? end : caret_ + (caret_ < text_.size() ? 1 : 0);
            break;
        // One line: nothing above or below the caret.
        case TKeyCode::Up:
        case TKeyCode::Down:
            return true;
        case TKeyCode::Delete:
            if (start == end && caret_ < text_.size()) {
                // Selects the character after the caret so that the replacement below removes it.
                // At the end of the text nothing is selected and nothing is removed.
                anchor_ = caret_ + 1;
            }
            Replace({});
            return true;
        case TKeyCode::Space:
            Type(" ");
            return true;
        default:
            return false;
    }
    // Only Home, End, Left and Right get this far. With Shift the anchor stays behind and the
    // selection stretches to the caret.
    if (!extend) {
        anchor_ = caret_;
    }
    return true;
}

void THeadlessControl::PlaceCaretAtEnd() { anchor_ = caret_ = text_.size(); }

}  // namespace platform::headless
