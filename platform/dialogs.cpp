#include "platform/dialogs.h"

#include <string>

#include "platform/forms.h"
#include "platform/native.h"

namespace platform {

namespace {

constexpr char32_t kFirstStrongIsolate = 0x2068;
constexpr char32_t kPopDirectionalIsolate = 0x2069;
constexpr std::string_view kFirstStrongIsolateText = "\u2068";
constexpr std::string_view kPopDirectionalIsolateText = "\u2069";

struct TCodePoint {
    char32_t Value;
    std::size_t Length;
};

// A malformed sequence reads as its first byte alone, which is no bidi character.
TCodePoint DecodeAt(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (length == 1 || at + length > text.size()) {
        return {lead, 1};
    }
    char32_t value = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) {
            return {lead, 1};
        }
        value = (value << 6) | (next & 0x3F);
    }
    return {value, length};
}

struct TRange {
    char32_t First;
    char32_t Last;
};

// The explicit marks, embeddings, overrides and isolates.
constexpr TRange kBidiControls[] = {
    {0x061C, 0x061C}, {0x200E, 0x200F}, {0x202A, 0x202E}, {0x2066, 0x2069}};
// The blocks of the right-to-left scripts, whose letters reorder what stands beside them;
// their digits and separators, which keep the order of a left-to-right paragraph, aside.
constexpr TRange kRightToLeftBlocks[] = {
    {0x0590, 0x08FF}, {0xFB1D, 0xFDFF}, {0xFE70, 0xFEFF}, {0x10800, 0x10FFF}, {0x1E800, 0x1EFFF}};
constexpr TRange kArabicNumbers[] = {{0x0600, 0x0605},   {0x0660, 0x0669},  {0x066B, 0x066C},
                                     {0x06DD, 0x06DD},   {0x0890, 0x0891},  {0x08E2, 0x08E2},
                                     {0x10D30, 0x10D39}, {0x10E60, 0x10E7E}};
// Each ends a paragraph, and with it every isolate open in it.
constexpr TRange kParagraphSeparators[] = {
    {0x000A, 0x000A}, {0x000D, 0x000D}, {0x001C, 0x001E}, {0x0085, 0x0085}, {0x2029, 0x2029}};

template <std::size_t Count>
bool InRanges(char32_t value, const TRange (&ranges)[Count]) {
    for (const TRange& range : ranges) {
        if (value >= range.First && value <= range.Last) {
            return true;
        }
    }
    return false;
}

bool CanReorder(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const TCodePoint point = DecodeAt(text, at);
        if (InRanges(point.Value, kBidiControls) ||
            (InRanges(point.Value, kRightToLeftBlocks) && !InRanges(point.Value, kArabicNumbers))) {
            return true;
        }
        at += point.Length;
    }
    return false;
}

bool IsIsolateInitiator(char32_t value) { return value >= 0x2066 && value <= kFirstStrongIsolate; }

// One paragraph isolated whatever it holds: a pop of its own that finds no isolate of its
// own to close gets one opened for it first, and each isolate it leaves open is closed
// before ours.
void AppendIsolated(std::string& shown, std::string_view paragraph) {
    int unmatchedPops = 0;
    int open = 0;
    for (std::size_t at = 0; at < paragraph.size();) {
        const TCodePoint point = DecodeAt(paragraph, at);
        if (IsIsolateInitiator(point.Value)) {
            ++open;
        } else if (point.Value == kPopDirectionalIsolate && open > 0) {
            --open;
        } else if (point.Value == kPopDirectionalIsolate) {
            ++unmatchedPops;
        }
        at += point.Length;
    }
    for (int i = 0; i <= unmatchedPops; ++i) {
        shown.append(kFirstStrongIsolateText);
    }
    shown.append(paragraph);
    for (int i = 0; i <= open; ++i) {
        shown.append(kPopDirectionalIsolateText);
    }
}

std::string IsolateParagraphs(std::string_view text) {
    std::string shown;
    std::size_t start = 0;
    for (std::size_t at = 0; at < text.size();) {
        const TCodePoint point = DecodeAt(text, at);
        if (InRanges(point.Value, kParagraphSeparators)) {
            AppendIsolated(shown, text.substr(start, at - start));
            shown.append(text.substr(at, point.Length));
            start = at + point.Length;
        }
        at += point.Length;
    }
    AppendIsolated(shown, text.substr(start));
    return shown;
}

// Captioned with the application's title, over its main form; before the application
// exists or after it has gone, with neither.
void ShowBox(TMessageKind kind, std::string_view shown, std::string_view message) {
    const std::string title = Application != nullptr ? Application->Title() : std::string();
    const TForm* owner = Application != nullptr ? Application->MainForm() : nullptr;
    ShowMessageBox(kind, title, {.Shown = shown, .Message = message}, owner);
}

}  // namespace

std::string ErrorTextShown(std::string_view message) {
    const std::size_t open = message.find('\'');
    const std::size_t close = message.rfind('\'');
    if (open == std::string_view::npos || open == close) {
        return std::string(message);
    }
    const std::string_view quoted = message.substr(open + 1, close - open - 1);
    if (!CanReorder(quoted)) {
        return std::string(message);
    }
    return std::string(message.substr(0, open + 1))
        .append(IsolateParagraphs(quoted))
        .append(message.substr(close));
}

void ShowNotice(std::string_view text) { ShowBox(TMessageKind::Notice, text, text); }

void ShowErrorBox(std::string_view text) {
    ShowBox(TMessageKind::Error, ErrorTextShown(text), text);
}

}  // namespace platform
