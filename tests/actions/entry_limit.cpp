// An entry takes at most four characters, typed or pasted: a character is a code point, so a
// surrogate pair in UTF-16 is one, and it goes in whole or not at all. A paste of several
// lines keeps the first, as a one-line edit does.

#include <string>
#include <string_view>

#include "tests/actions/steps.h"

namespace actions {

namespace {

// Before is typed into Edit1 first (an empty one is cleared); Input then comes the row's way.
struct TLimitRow {
    std::string_view Name;
    std::string_view Before;
    TEntryWay Way;
    std::string_view Input;
    std::string_view After;
};

using enum TEntryWay;

constexpr TLimitRow kLimitRows[] = {
    {"fifth typed", "", TypeAtEnd, "12345", "1234"},
    {"typed over the zero", "0", TypeOver, "12345", "1234"},
    {"typed after the zero", "0", TypeAtEnd, "12345", "0123"},
    {"typed at the limit", "абвг", TypeAtEnd, "x", "абвг"},
    {"typed into a full entry", "1234", TypeAtEnd, "5", "1234"},
    {"astral typed as fourth", "123", TypeAtEnd, "𝟏", "123𝟏"},
    {"astral typed as fifth", "1234", TypeAtEnd, "𝟏", "1234"},
    {"typed pair as the fourth", "abc", TypeAtEnd, "😀d", "abc😀"},
    {"typed pair into a full entry", "abcd", TypeAtEnd, "😀", "abcd"},
    {"typed after a pair", "a😀b", TypeAtEnd, "cd", "a😀bc"},
    {"Cyrillic pasted", "", PasteAtEnd, "абвгдеж", "абвг"},
    {"pasted into two", "12", PasteAtEnd, "abc", "12ab"},
    {"pasted over the zero", "0", PasteOver, "123456", "1234"},
    {"pasted after the zero", "0", PasteAtEnd, "123456", "0123"},
    {"sign and separator pasted", "0", PasteOver, "-1,2345", "-1,2"},
    {"three astral pasted", "", PasteAtEnd, "𝟏𝟐𝟑", "𝟏𝟐𝟑"},
    {"five astral pasted", "", PasteAtEnd, "𝟏𝟐𝟑𝟒𝟓", "𝟏𝟐𝟑𝟒"},
    {"astral pasted as fifth", "𝟏𝟐𝟑𝟒", PasteAtEnd, "5𝟓", "𝟏𝟐𝟑𝟒"},
    {"astral pasted after three", "123", PasteAtEnd, "𝟏𝟐", "123𝟏"},
    {"pasted pair kept whole", "", PasteOver, "a😀bcd", "a😀bc"},
    {"pasted pair at the cut", "abc", PasteAtEnd, "😀😀", "abc😀"},
    {"pasted after a pair", "😀", PasteAtEnd, "1234", "😀123"},
    {"two lines pasted", "", PasteAtEnd, "1\n2\n", "1"},
    {"lines pasted over the zero", "0", PasteOver, "12\r\n34", "12"},
    {"lines pasted into two", "5", PasteAtEnd, "6\r7", "56"},
    {"long first line pasted", "", PasteAtEnd, "123456\n7", "1234"},
    {"paste beginning with a line break", "12", PasteAtEnd, "\n34", "12"},
};

void CheckLimit(TActionDriver& driver, TReport& report, const TLimitRow& row) {
    if (row.Before.empty()) {
        Clear(driver, "Edit1");
    } else {
        Enter(driver, "Edit1", row.Before, TypeOver);
    }
    report.Expect("Edit1 before", driver.Text("Edit1"), row.Before);
    Enter(driver, "Edit1", row.Input, row.Way);
    report.Expect("Edit1", driver.Text("Edit1"), row.After);
}

}  // namespace

std::vector<TActionTest> EntryLimitTests() {
    std::vector<TActionTest> tests;
    AddRowTests(tests, "entry limit", kLimitRows, CheckLimit);
    return tests;
}

}  // namespace actions
