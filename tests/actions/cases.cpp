/*
 * Builds the lists of tests that drive the window as a user would and compare what it shows with
 * what is expected. A table of entries and results feeds three checks, so each row is calculated,
 * zeroed again and reset in separate tests. A check enters its row, presses buttons through the
 * driver and hands dialogs and views to the report. Expected views start as snapshots of the
 * window with only the awaited changes made, so an unrelated change shows up as well. Both lists
 * are built on first request and kept for the rest of the run.
 */
#include "tests/actions/cases.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>

#include "tests/actions/steps.h"
#include "tests/actions/view.h"

namespace actions {

namespace {

// Expected when all values are zero but at least one is not written as a plain "0"; five plain
// zeros give kNotice instead.
constexpr std::string_view kInvalidOp = "Invalid floating point operation.";

// A row holds its name, the decimal separator, the five entries, the expected dialog, and then the
// molar mass, the fractions and the hidden columns, the last three without units or left out when
// a dialog is expected. Entries and fractions are split at "|" in the order C, H, O, N, S.
// "glucose" enters 6, 12 and 6 for C, H and O, expects 180, and has N and S hidden. Only a plain
// "0" hides its column: " 0" for H stays shown.
constexpr TCalculateRow kCalculateRows[] = {
    {"start-up", ",", "0|0|0|0|0", kNotice},
    {"glucose", ",", "6|12|6|0|0", "", "180", "39,99|6,73|53,28|0,00|0,00", "NS"},
    {"carbon only", ",", "1|0|0|0|0", "", "12", "100,00|0,00|0,00|0,00|0,00", "HONS"},
    {"ethanol", ",", "2|6|1|0|0", "", "46", "52,13|13,15|34,72|0,00|0,00", "NS"},
    {"all five", ",", "1|1|1|1|1", "", "75", "15,99|1,35|21,31|18,66|42,70", ""},
    {"negative count", ",", "1|-1|0|0|0", "", "11", "109,20|-9,18|0,00|0,00|0,00", "ONS"},
    // The zero fractions are -0 here and still show no sign.
    {"negative molar mass", ",", "1|-20|0|0|0", "", "-8", "-146,60|246,60|0,00|0,00|0,00", "ONS"},
    {"zero with a space stays shown", ",", " 7 | 0|0|0|0", "", "84", "100,00|0,00|0,00|0,00|0,00",
     "ONS"},
    {"molar mass beyond seven digits", ",", "1e6|0|0|0|0", "", "1,201E7",
     "100,00|0,00|0,00|0,00|0,00", "HONS"},
    {"point separator", ".", "1.5|3|0|0|0", "", "21", "85.60|14.40|0.00|0.00|0.00", "ONS"},
    // Four characters in five bytes: the entry's limit counts characters.
    {"two-byte separator", "٫", "1٫25|3|0|0|0", "", "18", "83٫21|16٫79|0٫00|0٫00|0٫00", "ONS"},
    {"00 is not 0", ",", "00|0|0|0|0", kInvalidOp},
    {"0,0 everywhere", ",", "0,0|0,0|0,0|0,0|0,0", kInvalidOp},
    {"space before a zero", ",", "0|0|0|0| 0", kInvalidOp},
    {"zero molar mass", ",", "1|0|,125|-1|0", "Floating point division by zero."},
    {"empty entry before the notice", ",", "|0|0|0|0", "'' is not a valid floating point value."},
    {"point with comma separator", ",", "1.5|0|0|0|0",
     "'1.5' is not a valid floating point value."},
    {"comma with point separator", ".", "1,5|0|0|0|0",
     "'1,5' is not a valid floating point value."},
    {"first bad entry reported", ",", "1|x|-|0|0", "'x' is not a valid floating point value."},
    {"Cyrillic letter", ",", "1|0|0|о|0", "'о' is not a valid floating point value."},
    {"conversion before the composition", ",", "1|0|,125|-1|e5",
     "'e5' is not a valid floating point value."},
    // Bidi controls and right-to-left letters are isolated inside the quotes (U+2068 ...
    // U+2069), even an isolate the entry leaves open or a pop that would close ours.
    {"right-to-left override kept in its quotes", ",", "\u202E12|0|0|0|0",
     "'\u2068\u202E12\u2069' is not a valid floating point value."},
    {"open isolate closed in its quotes", ",", "\u206712|0|0|0|0",
     "'\u2068\u206712\u2069\u2069' is not a valid floating point value."},
    {"pop of its own paired in its quotes", ",", "\u2069\u202E1|0|0|0|0",
     "'\u2068\u2068\u2069\u202E1\u2069' is not a valid floating point value."},
    {"Hebrew letter isolated", ",", "1|0|0|0|א",
     "'\u2068א\u2069' is not a valid floating point value."},
    {"Arabic separator shown as it is", ",", "1٫5|0|0|0|0",
     "'1٫5' is not a valid floating point value."},
};

}  // namespace

// The span views the static table, so it stays valid for the whole run.
std::span<const TCalculateRow> CalculateRows() { return kCalculateRows; }

namespace {

// As a user would: only entries that differ are touched, an empty one is cleared.
void SetEntry(TActionDriver& driver, TReport& report, std::string_view entry,
              std::string_view text) {
    if (driver.Text(entry) == text) {
        return;
    }
    if (text.empty()) {
        Clear(driver, entry);
    } else {
        Enter(driver, entry, text, TEntryWay::TypeOver);
    }
    // Reading the entry back tells a text that was refused or altered while typing from a wrong
    // calculation later. The failure is reported and the check goes on.
    if (const std::string shown = driver.Text(entry); shown != text) {
        report.Fail(std::string(entry) + " reads " + Quoted(shown) + " after entering " +
                    Quoted(text));
    }
}

// The separator is changed first, so that the entries are typed with it in force. A row needs at
// least kColumnCount parts, since at() throws for a missing one.
void EnterRow(TActionDriver& driver, TReport& report, const TCalculateRow& row) {
    ChangeSeparator(driver, row.Separator);
    const std::vector<std::string_view> entries = Split(row.Entries);
    for (std::size_t i = 0; i < kColumnCount; ++i) {
        SetEntry(driver, report, kEntries[i], entries.at(i));
    }
}

// The checks here click only through this function, so that the driver's faults are taken up right
// after each click. The result is empty when no dialog was seen.
std::optional<TDialogSeen> Press(TActionDriver& driver, TReport& report, std::string_view button) {
    std::optional<TDialogSeen> seen = driver.Click(button);
    report.TakeDriverFaults();
    return seen;
}

// Once more with the same entries: the hidden columns still count as zeros and stay hidden,
// and nothing else moves.
void CheckCalculate(TActionDriver& driver, TReport& report, const TCalculateRow& row) {
    EnterRow(driver, report, row);
    // Taken after typing and before the click, so that the differences found later come from
    // Calculate alone.
    const TWindowView before = ViewOf(driver);
    const std::optional<TDialogSeen> seen = Press(driver, report, kCalculate);
    // A row with a dialog expects no result: the entries, labels and visible columns must be just
    // as they were before the click.
    if (!row.Dialog.empty()) {
        report.ExpectDialog(seen, row.Dialog);
        report.ExpectView(before, "after the dialog");
        return;
    }
    report.ExpectNoDialog(seen);
    TWindowView expected = before;
    Control(expected, kMolarMass).Text = std::string(row.MolarMass) + " гр/моль";
    const std::vector<std::string_view> fractions = Split(row.Fractions);
    for (std::size_t i = 0; i < kColumnCount; ++i) {
        // The text is expected in hidden columns too: in "glucose" the N fraction becomes "0,00 %"
        // though its label is not shown.
        Control(expected, kFractions[i]).Text = std::string(fractions.at(i)) + " %";
        // The index picks the column's letter: for i = 3 it is N, which "NS" contains, so the
        // entry, letter and fraction of that column are all expected hidden.
        if (row.Hidden.find("CHONS"[i]) != std::string_view::npos) {
            for (const std::string_view name : {kEntries[i], kLetters[i], kFractions[i]}) {
                Control(expected, name).Shown = false;
            }
        }
    }
    report.ExpectView(expected, "after Calculate");
    report.ExpectNoDialog(Press(driver, report, kCalculate));
    report.ExpectView(expected, "after a second Calculate");
}

// Works for every row, whether its first Calculate gives a result or a dialog, so that outcome is
// not checked here. What counts is that plain zeros bring the notice afterwards, as at start-up.
void CheckZeroingGivesNotice(TActionDriver& driver, TReport& report, const TCalculateRow& row) {
    EnterRow(driver, report, row);
    Press(driver, report, kCalculate);
    for (const std::string_view entry : kEntries) {
        // A user cannot type into a hidden entry, and it needs no change: a column is hidden only
        // where the row has a plain "0". For "glucose" the entries of C, H and O are retyped while
        // N and S already hold "0".
        if (driver.Visible(entry)) {
            SetEntry(driver, report, entry, "0");
        }
    }
    const TWindowView before = ViewOf(driver);
    report.ExpectDialog(Press(driver, report, kCalculate), kNotice);
    report.ExpectView(before, "after the notice");
}

void CheckResetRestores(TActionDriver& driver, TReport& report, const TCalculateRow& row) {
    // Taken before the row is entered. Visibility, entries and results are then overwritten with
    // their reset values, so leftovers of an earlier test in them do not matter; whatever else the
    // view holds must come back unchanged.
    TWindowView expected = ViewOf(driver);
    for (TControlView& control : expected) {
        control.Shown = true;
    }
    for (std::size_t i = 0; i < kColumnCount; ++i) {
        Control(expected, kEntries[i]).Text = kZeroText;
        Control(expected, kFractions[i]).Text = kBlankText;
    }
    Control(expected, kMolarMass).Text = kBlankText;
    EnterRow(driver, report, row);
    Press(driver, report, kCalculate);
    report.ExpectNoDialog(Press(driver, report, kReset));
    report.ExpectView(expected, "after Reset");
}

// Exit after a calculation has hidden columns: it ends the program whatever the window shows.
void CheckExitCloses(TActionDriver& driver, TReport& report, const TCalculateRow& row) {
    EnterRow(driver, report, row);
    Press(driver, report, kCalculate);
    // Without this, a window that had already gone would pass the check after Exit.
    if (!driver.WindowShown()) {
        report.Fail("the window is not shown before Exit");
    }
    report.ExpectNoDialog(Press(driver, report, kExit));
    if (driver.WindowShown()) {
        report.Fail("the window is still shown after Exit");
    }
}

// A result too wide for its label shows whole in the label's tooltip, and only while it is
// cut: a label that fits, and a blank one after Reset, have none.
void CheckCutResultInTooltip(TActionDriver& driver, TReport& report) {
    // One of each weighs about 75 in the "all five" row, so 9999 of each gives six digits, 750825,
    // too wide for the label with its unit. No separator is set here, as none of the expected
    // texts contains one.
    for (const std::string_view entry : kEntries) {
        SetEntry(driver, report, entry, "9999");
    }
    report.ExpectNoDialog(Press(driver, report, kCalculate));
    report.Expect("Label1", driver.Text(kMolarMass), "750825 гр/моль");
    report.Expect("Label1's tooltip", driver.Hint(kMolarMass), "750825 гр/моль");
    report.Expect("Label2's tooltip", driver.Hint(kFractions[0]), "");
    report.ExpectNoDialog(Press(driver, report, kReset));
    report.Expect("Label1's tooltip after Reset", driver.Hint(kMolarMass), "");
}

using TCheck = void (*)(TActionDriver&, TReport&, const TCalculateRow&);

// The test keeps a reference to the row, not a copy, so the row must outlive it; rows of the
// static table do.
TActionTest MakeRowTest(std::string name, TCheck check, const TCalculateRow& row) {
    return MakeTest(std::move(name), [check, &row](TActionDriver& driver, TReport& report) {
        check(driver, report, row);
    });
}

std::vector<TActionTest> MakeActionTests() {
    std::vector<TActionTest> tests;
    const std::pair<std::string_view, TCheck> checks[] = {
        {"calculate", CheckCalculate},
        {"notice after zeroing", CheckZeroingGivesNotice},
        {"reset after", CheckResetRestores},
    };
    // The prefix and the row's name form the test's name, such as "reset after: glucose", so row
    // names should differ from each other.
    for (const auto& [prefix, check] : checks) {
        for (const TCalculateRow& row : kCalculateRows) {
            tests.push_back(
                MakeRowTest(std::string(prefix) + ": " + std::string(row.Name), check, row));
        }
    }
    // The search result is dereferenced as it stands, so the table must keep a row of this name.
    // It suits the Exit check because its calculation hides columns.
    const TCalculateRow& glucose =
        *std::find_if(std::begin(kCalculateRows), std::end(kCalculateRows),
                      [](const TCalculateRow& row) { return row.Name == "glucose"; });
    tests.push_back(MakeRowTest("exit closes the window", CheckExitCloses, glucose));
    tests.push_back(MakeTest("calculate: a cut result shows whole in its tooltip",
                             CheckCutResultInTooltip));
    for (TActionTest& test : CopyTests()) {
        tests.push_back(std::move(test));
    }
    return tests;
}

std::vector<TActionTest> MakeInputTests() {
    std::vector<TActionTest> tests;
    // The elements of a braced list are const, so each group is copied into the loop variable, and
    // its tests can then be moved out.
    for (std::vector<TActionTest> group : {KeyboardTests(), EntryLimitTests(), SeparatorTests()}) {
        std::move(group.begin(), group.end(), std::back_inserter(tests));
    }
    return tests;
}

}  // namespace

// Built at the first call; later calls return the same list, so references to its tests stay valid
// until the program ends.
const std::vector<TActionTest>& ActionTests() {
    static const std::vector<TActionTest> tests = MakeActionTests();
    return tests;
}

// Kept like the list of ActionTests, but built separately, so asking for one does not build the
// other.
const std::vector<TActionTest>& InputTests() {
    static const std::vector<TActionTest> tests = MakeInputTests();
    return tests;
}

}  // namespace actions
