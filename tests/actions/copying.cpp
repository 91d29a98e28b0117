// The results copied as text: the form's context menu outside the entries, and Ctrl+C where
// the focus is on no entry. One tab-separated line for the molar mass and one per element
// shown, in the window's texts; the clipboard untouched when no result is shown.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/actions/steps.h"

namespace actions {

namespace {

constexpr std::string_view kCopyResults = "Копировать результаты";
// Glucose: nitrogen and sulphur hidden by Calculate, so not copied.
constexpr std::string_view kGlucoseResults =
    "Молярная масса соединения\t180 гр/моль\nC\t39,99 %\nH\t6,73 %\nO\t53,28 %";
// Put on the clipboard first, to see whether a copy replaced it.
constexpr std::string_view kEarlierClipboard = "5";

void CalculateGlucose(TActionDriver& driver, TReport& report) {
    ChangeSeparator(driver, ",");
    Enter(driver, "Edit1", "6", TEntryWay::TypeOver);
    Enter(driver, "Edit2", "12", TEntryWay::TypeOver);
    Enter(driver, "Edit3", "6", TEntryWay::TypeOver);
    report.ExpectNoDialog(driver.Click(kCalculate));
}

std::string Captions(const std::optional<std::vector<std::string>>& items) {
    if (!items) {
        return "no menu";
    }
    std::string joined;
    for (const std::string& item : *items) {
        joined += (joined.empty() ? "" : "|") + item;
    }
    return joined;
}

// Wherever it is asked for outside the entries, the menu has the one item, which copies.
struct TMenuRow {
    std::string_view Name;
    std::string_view Over;
};

constexpr TMenuRow kMenuRows[] = {
    {"over the form", ""},
    {"over a result", "Label2"},
    {"over a letter", "StaticText1"},
    {"over a button", "Button2"},
};

void CheckMenuCopies(TActionDriver& driver, TReport& report, const TMenuRow& row) {
    CalculateGlucose(driver, report);
    const TWindowView before = ViewOf(driver);
    report.Expect("the menu's items", Captions(driver.ContextMenu(row.Over, kCopyResults)),
                  kCopyResults);
    report.Expect("the clipboard", driver.ClipboardText(), kGlucoseResults);
    report.ExpectView(before, "after copying");
}

// An entry keeps its own edit menu.
void CheckEntryKeepsItsMenu(TActionDriver& driver, TReport& report) {
    CalculateGlucose(driver, report);
    if (Captions(driver.ContextMenu("Edit1")) == kCopyResults) {
        report.Fail("an entry shows the form's menu instead of its own");
    }
}

// Ctrl+C copies the results where the focus is on no entry, and an entry's selection in it.
struct TShortcutRow {
    std::string_view Name;
    std::string_view Focused;
    std::string_view Copied;
};

constexpr TShortcutRow kShortcutRows[] = {
    {"on Calculate", "Button2", kGlucoseResults},
    {"on Exit", "Button1", kGlucoseResults},
    {"on a letter", "StaticText3", kGlucoseResults},
    {"in an entry", "Edit2", "12"},
};

void CheckShortcut(TActionDriver& driver, TReport& report, const TShortcutRow& row) {
    CalculateGlucose(driver, report);
    driver.Focus(row.Focused);
    report.ExpectNoDialog(driver.PressKey(TKey::C, TModifier::Control));
    report.Expect("the clipboard", driver.ClipboardText(), row.Copied);
    report.Expect("the window", driver.WindowShown() ? "shown" : "closed", "shown");
}

// Before the first calculation and after Reset no result is shown: nothing is copied.
void CheckNothingToCopy(TActionDriver& driver, TReport& report) {
    Enter(driver, "Edit1", kEarlierClipboard, TEntryWay::PasteOver);
    driver.Focus(kCalculate);
    report.ExpectNoDialog(driver.PressKey(TKey::C, TModifier::Control));
    report.Expect("the clipboard at start-up", driver.ClipboardText(), kEarlierClipboard);
    CalculateGlucose(driver, report);
    report.ExpectNoDialog(driver.Click(kReset));
    report.Expect("the menu's items", Captions(driver.ContextMenu("", kCopyResults)), kCopyResults);
    report.Expect("the clipboard after Reset", driver.ClipboardText(), kEarlierClipboard);
}

}  // namespace

std::vector<TActionTest> CopyTests() {
    std::vector<TActionTest> tests;
    AddRowTests(tests, "copy: the menu", kMenuRows, CheckMenuCopies);
    tests.push_back(MakeTest("copy: an entry keeps its own menu", CheckEntryKeepsItsMenu));
    AddRowTests(tests, "copy: Ctrl+C", kShortcutRows, CheckShortcut);
    tests.push_back(MakeTest("copy: nothing without results", CheckNothingToCopy));
    return tests;
}

}  // namespace actions
