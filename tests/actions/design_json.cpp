// Writes the designed controls of design.h as JSON to the file its one argument names, for
// the page's test: an array of objects, one per control, in the order of creation.

#include <fstream>
#include <iostream>
#include <string_view>

#include "tests/actions/design.h"

namespace {

// The texts are plain letters: only the quote and the backslash need escaping.
void WriteString(std::ostream& out, std::string_view text) {
    out << '"';
    for (const char character : text) {
        if (character == '"' || character == '\\') {
            out << '\\';
        }
        out << character;
    }
    out << '"';
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: design-json OUTPUT.json\n";
        return 2;
    }
    std::ofstream out(argv[1]);
    out << "[\n";
    for (std::size_t i = 0; i < actions::kDesignedControls.size(); ++i) {
        const actions::TDesignedControl& control = actions::kDesignedControls[i];
        out << "  {\"name\": ";
        WriteString(out, control.Name);
        out << ", \"class\": ";
        WriteString(out, control.ClassName());
        out << ", \"left\": " << control.Left << ", \"top\": " << control.Top
            << ", \"width\": " << control.Width << ", \"height\": " << control.Height
            << ", \"text\": ";
        WriteString(out, control.Text);
        out << ", \"fontHeight\": " << control.FontHeight
            << ", \"bold\": " << (control.Bold ? "true" : "false")
            << ", \"autoSize\": " << (control.AutoSize ? "true" : "false")
            << ", \"tabOrder\": " << control.TabOrder
            << ", \"tabStop\": " << (control.TabStop() ? "true" : "false") << "}"
            << (i + 1 < actions::kDesignedControls.size() ? ",\n" : "\n");
    }
    out << "]\n";
    return out ? 0 : 1;
}
