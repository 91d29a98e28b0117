/*
 * Carries out the shared driver's actions by sending text requests to a JavaScript bridge. A
 * method names its action in the first field and puts the arguments after it; Call joins the
 * fields, waits for the bridge and hands back the answer as a string. Fields, DialogOf or a
 * comparison with "1" then turns that string into the result type. No state of the page is kept on
 * the C++ side, so SetUp asks for a fresh page before a test body acts. Run ties this to the
 * shared cases: it skips or runs one and passes its failure texts to Report.
 */
#include "tests/web/action_driver.h"

#include <emscripten.h>

#include <cstdlib>
#include <memory>

// clang-format off
EM_ASYNC_JS(void, ec_bridge_call, (const char* request, int size, char** answer, int* answerSize), {
    const text = new TextDecoder().decode(HEAPU8.subarray(request, request + size));
    const bytes = new TextEncoder().encode(await Module.bridge.call(text));
    const copy = _malloc(bytes.length + 1);
    HEAPU8.set(bytes, copy);
    HEAP32[answer >> 2] = copy;
    HEAP32[answerSize >> 2] = bytes.length;
});
// clang-format on

namespace web_test {

namespace {

// Separates fields in requests and in list answers. Fields are sent unescaped, so none may contain
// this character.
constexpr char kField = '\x1f';

// Empty text gives no fields at all, so a list of one empty string cannot be told from an empty
// list. Otherwise there is one field more than there are separators: "a\x1f" gives "a" and "".
std::vector<std::string> Fields(const std::string& text) {
    std::vector<std::string> fields;
    if (text.empty()) {
        return fields;
    }
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(kField, start);
        // At the last field end is npos, and substr cuts the oversized length at the end of the
        // text.
        fields.push_back(text.substr(start, end - start));
        if (end == std::string::npos) {
            return fields;
        }
        start = end + 1;
    }
}

// These names are part of the bridge's protocol and have to match what it expects. With no default
// case, a compiler that checks enum switches can point out a new enumerator.
std::string_view CloseName(actions::TDialogClose close) {
    switch (close) {
        case actions::TDialogClose::EnterKey:
            return "EnterKey";
        case actions::TDialogClose::EscapeKey:
            return "EscapeKey";
        case actions::TDialogClose::FirstButton:
            break;
    }
    return "FirstButton";
}

std::string_view KeyName(actions::TKey key) {
    using actions::TKey;
    switch (key) {
        case TKey::Tab:
            return "Tab";
        case TKey::Enter:
            return "Enter";
        case TKey::KeypadEnter:
            return "KeypadEnter";
        case TKey::Space:
            return "Space";
        case TKey::Escape:
            return "Escape";
        case TKey::Left:
            return "Left";
        case TKey::Right:
            return "Right";
        case TKey::Up:
            return "Up";
        case TKey::Down:
            return "Down";
        case TKey::Home:
            return "Home";
        case TKey::End:
            return "End";
        case TKey::Delete:
            return "Delete";
        case TKey::C:
            return "C";
    }
    // Reached only by a value outside the enumerators above.
    return "";
}

std::string_view ModifierName(actions::TModifier modifier) {
    switch (modifier) {
        case actions::TModifier::Shift:
            return "Shift";
        case actions::TModifier::Control:
            return "Control";
        case actions::TModifier::Alt:
            return "Alt";
        case actions::TModifier::None:
            break;
    }
    return "None";
}

// "dialog", title, text, icon, buttons...; or nothing for no dialog.
std::optional<actions::TDialogSeen> DialogOf(const std::string& answer) {
    const std::vector<std::string> fields = Fields(answer);
    // The size is checked before any indexing. Exactly four fields is a dialog without buttons,
    // since begin() + 4 is then end().
    if (fields.size() < 4 || fields[0] != "dialog") {
        return std::nullopt;
    }
    actions::TDialogSeen seen{
        fields[1],
        fields[2],
        fields[3] == "Stop" ? actions::TDialogIcon::Stop : actions::TDialogIcon::None,
        {fields.begin() + 4, fields.end()}};
    return seen;
}

}  // namespace

// Sends one request and blocks until the bridge's promise has settled, so actions happen in the
// order they are called.
std::string TWebActionDriver::Call(std::initializer_list<std::string_view> request) {
    std::string text;
    bool first = true;
    for (const std::string_view field : request) {
        if (!first) {
            text += kField;
        }
        first = false;
        text.append(field);
    }
    char* answer = nullptr;
    int size = 0;
    ec_bridge_call(text.data(), static_cast<int>(text.size()), &answer, &size);
    // The answer was allocated with _malloc on the JavaScript side and belongs to this function,
    // which frees it after the copy is made. It has no terminator written, so the copy relies on
    // size.
    const std::unique_ptr<char, decltype(&std::free)> owned(answer, &std::free);
    return std::string(owned.get(), static_cast<std::size_t>(size));
}

void TWebActionDriver::SetUp() { Call({"fresh"}); }

void TWebActionDriver::SetSeparator(std::string_view separator) {
    Call({"setSeparator", separator});
}
void TWebActionDriver::AnnounceRegionalChange() { Call({"announce"}); }

std::optional<actions::TDialogSeen> TWebActionDriver::Click(std::string_view control,
                                                            actions::TDialogClose close) {
    // The way to close a dialog travels with the click itself, whether or not a dialog opens.
    return DialogOf(Call({"click", control, CloseName(close)}));
}

std::optional<actions::TDialogSeen> TWebActionDriver::PressKey(actions::TKey key,
                                                               actions::TModifier modifier,
                                                               actions::TDialogClose close) {
    return DialogOf(Call({"key", KeyName(key), ModifierName(modifier), CloseName(close)}));
}

void TWebActionDriver::Type(std::string_view text) { Call({"type", text}); }
void TWebActionDriver::Paste(std::string_view text) { Call({"paste", text}); }
std::string TWebActionDriver::ClipboardText() { return Call({"clipboard"}); }

// "menu" and the items; nothing when no menu of the page's opened.
std::optional<std::vector<std::string>> TWebActionDriver::ContextMenu(std::string_view control,
                                                                      std::string_view choose) {
    std::vector<std::string> fields = Fields(Call({"contextMenu", control, choose}));
    // The leading "menu" keeps an opened menu with no items, an empty vector, apart from no menu,
    // nullopt.
    if (fields.empty() || fields.front() != "menu") {
        return std::nullopt;
    }
    fields.erase(fields.begin());
    return fields;
}

void TWebActionDriver::Focus(std::string_view control) { Call({"focus", control}); }
void TWebActionDriver::Unfocus() { Call({"unfocus"}); }
std::string TWebActionDriver::Focused() { return Call({"focused"}); }

void TWebActionDriver::SetVisible(std::string_view control, bool visible) {
    Call({"setVisible", control, visible ? "1" : "0"});
}

void TWebActionDriver::ResizeClient(int width, int height) {
    // The temporary strings live until the full expression ends, so the views stay valid
    // throughout Call.
    Call({"resizeClient", std::to_string(width), std::to_string(height)});
}

// Anything but exactly "1" reads as false.
bool TWebActionDriver::InView(std::string_view control) { return Call({"inView", control}) == "1"; }

std::vector<std::string> TWebActionDriver::ControlNames() { return Fields(Call({"names"})); }
std::string TWebActionDriver::Text(std::string_view control) { return Call({"text", control}); }

std::string TWebActionDriver::SelectedText(std::string_view entry) {
    return Call({"selected", entry});
}

std::string TWebActionDriver::Hint(std::string_view control) { return Call({"hint", control}); }
bool TWebActionDriver::Visible(std::string_view control) {
    return Call({"visible", control}) == "1";
}
bool TWebActionDriver::WindowShown() { return Call({"windowShown"}) == "1"; }
std::vector<std::string> TWebActionDriver::TakeFaults() { return Fields(Call({"faults"})); }

void TWebActionDriver::Run(const actions::TActionTest& test) {
    if (test.SkippedOn == Platform()) {
        // GTEST_SKIP returns from this function, so the case below is not run.
        GTEST_SKIP() << test.Why;
    }
    Report(test.Run(*this));
}

void TWebActionDriver::Report(const std::vector<std::string>& failures) {
    for (const std::string& failure : failures) {
        // ADD_FAILURE does not stop the test, so one run shows the whole list.
        ADD_FAILURE() << failure;
    }
}

}  // namespace web_test
