/*
 * Reads the window into a list of plain control records, and turns records and dialogs into lines
 * that can be compared and printed. A view keeps the order in which the driver names its controls,
 * and differences are found by position in that order. What a dialog must look like stands here
 * twice, as a check and as words.
 */
#include "tests/actions/view.h"

#include <algorithm>
#include <stdexcept>

namespace actions {

namespace {

std::string Line(const TControlView& control) {
    return control.Name + (control.Shown ? " shown " : " hidden ") + Quoted(control.Text);
}

std::string_view IconName(TDialogIcon icon) {
    switch (icon) {
        case TDialogIcon::None:
            return "no icon";
        case TDialogIcon::Stop:
            return "stop icon";
        case TDialogIcon::Other:
            return "other icon";
    }
    // Reached only by a value that is none of the cases above.
    return "unknown icon";
}

}  // namespace

TWindowView ViewOf(TActionDriver& driver) {
    TWindowView view;
    for (const std::string& name : driver.ControlNames()) {
        view.push_back({name, driver.Visible(name), driver.Text(name)});
    }
    return view;
}

TControlView& Control(TWindowView& view, std::string_view name) {
    const auto found = std::find_if(view.begin(), view.end(), [name](const TControlView& control) {
        return control.Name == name;
    });
    if (found == view.end()) {
        throw std::logic_error("the window has no control " + std::string(name));
    }
    // The reference points into the view, so it holds only until the view grows or goes away.
    return *found;
}

std::vector<std::string> Differences(const TWindowView& window, const TWindowView& expected) {
    std::vector<std::string> lines;
    // Runs to the end of the longer list, so a missing or extra control is reported. One missing
    // in the middle shifts those after it, and they are reported as well.
    for (std::size_t i = 0; i < std::max(window.size(), expected.size()); ++i) {
        const std::string shown = i < window.size() ? Line(window[i]) : "(no control)";
        const std::string wanted = i < expected.size() ? Line(expected[i]) : "(no control)";
        if (shown != wanted) {
            lines.push_back("window: " + shown + "; expected: " + wanted);
        }
    }
    return lines;
}

bool IsDialogOf(const std::optional<TDialogSeen>& seen, std::string_view text) {
    const bool notice = text == kNotice;
    // The notice needs no icon and exactly one button, "OK"; other texts need the stop icon and
    // one button, whatever its caption.
    return seen && seen->Title == kTitle && seen->Text == text &&
           seen->Icon == (notice ? TDialogIcon::None : TDialogIcon::Stop) &&
           (notice ? seen->Buttons == std::vector<std::string>{"OK"} : seen->Buttons.size() == 1);
}

std::string DescribeDialogOf(std::string_view text) {
    // Has to change together with IsDialogOf, or a failure would describe a dialog that the check
    // does not ask for.
    return Quoted(kTitle) + " " + Quoted(text) +
           (text == kNotice ? ", no icon, buttons [OK]" : ", stop icon, one button");
}

std::string Quoted(std::string_view text) {
    std::string quoted = "'";
    quoted += text;
    quoted += '\'';
    return quoted;
}

std::string NotANumberText(std::string_view entry) {
    return Quoted(entry) + " is not a valid floating point value.";
}

std::string Describe(const std::optional<TDialogSeen>& dialog) {
    if (!dialog) {
        return "none";
    }
    std::string line = Quoted(dialog->Title) + " " + Quoted(dialog->Text) + ", ";
    line += IconName(dialog->Icon);
    line += ", buttons [";
    for (std::size_t i = 0; i < dialog->Buttons.size(); ++i) {
        line += (i == 0 ? "" : ", ") + dialog->Buttons[i];
    }
    return line + "]";
}

}  // namespace actions
