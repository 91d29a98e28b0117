#include "platform/dialogs.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "platform/forms.h"
#include "platform/native.h"

namespace platform {

namespace {

constexpr std::string_view kFirstStrongIsolate = "\u2068";
constexpr std::string_view kPopDirectionalIsolate = "\u2069";
constexpr std::string_view kIsolateInitiators[] = {"\u2066", "\u2067", "\u2068"};

// The isolates that `text` opens and leaves open: each needs its own pop before ours.
int OpenIsolates(std::string_view text) {
    int open = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const std::string_view rest = text.substr(at);
        if (rest.starts_with(kPopDirectionalIsolate)) {
            open = std::max(open - 1, 0);
        } else if (std::any_of(std::begin(kIsolateInitiators), std::end(kIsolateInitiators),
                               [rest](std::string_view initiator) {
                                   return rest.starts_with(initiator);
                               })) {
            ++open;
        }
    }
    return open;
}

// The text between the first and the last quote may be anything an entry held: shown
// isolated, its bidi controls cannot reorder the words around it. For display only.
std::string IsolateQuoted(std::string_view text) {
    const std::size_t open = text.find('\'');
    const std::size_t close = text.rfind('\'');
    if (open == std::string_view::npos || open == close) {
        return std::string(text);
    }
    const std::string_view quoted = text.substr(open + 1, close - open - 1);
    std::string shown(text.substr(0, open + 1));
    shown.append(kFirstStrongIsolate).append(quoted);
    for (int pops = OpenIsolates(quoted) + 1; pops > 0; --pops) {
        shown.append(kPopDirectionalIsolate);
    }
    return shown.append(text.substr(close));
}

// Captioned with the application's title, over its main form; before the application
// exists or after it has gone, with neither.
void ShowBox(TMessageKind kind, std::string_view text) {
    const std::string title = Application != nullptr ? Application->Title() : std::string();
    const TForm* owner = Application != nullptr ? Application->MainForm() : nullptr;
    ShowMessageBox(kind, title, text, owner);
}

}  // namespace

void ShowNotice(std::string_view text) { ShowBox(TMessageKind::Notice, text); }

void ShowErrorBox(std::string_view text) { ShowBox(TMessageKind::Error, IsolateQuoted(text)); }

}  // namespace platform
