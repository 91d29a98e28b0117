#include "tests/actions/cases.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string_view>
#include <utility>

#include "tests/actions/view.h"

namespace actions {

namespace {

// A row with a dialog expects the window unchanged; one without, the results shown. Entries
// and fractions are C|H|O|N|S; the fractions and the molar mass without their suffixes;
// Hidden names the letters of the columns Calculate hides.
struct TCalculateRow {
    std::string_view Name;
    std::string_view Separator;
    std::string_view Entries;
    std::string_view Dialog;
    std::string_view MolarMass = "";
    std::string_view Fractions = "";
    std::string_view Hidden = "";
};

constexpr std::string_view kInvalidOp = "Invalid floating point operation.";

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
};

std::vector<std::string_view> Split(std::string_view text) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('|', start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

/// The failures of one test, each under the test's name, with what the driver noticed.
class TReport {
public:
    TReport(TActionDriver& driver, std::string name) : driver_(driver), name_(std::move(name)) {}

    void Fail(const std::string& what) { failures_.push_back(name_ + ": " + what); }

    void TakeDriverFaults() {
        for (const std::string& fault : driver_.TakeFaults()) {
            Fail(fault);
        }
    }

    void ExpectView(const TWindowView& expected, std::string_view when) {
        for (const std::string& line : Differences(ViewOf(driver_), expected)) {
            Fail(std::string(when) + ": " + line);
        }
    }

    std::vector<std::string> Take() {
        TakeDriverFaults();
        return std::move(failures_);
    }

private:
    TActionDriver& driver_;
    std::string name_;
    std::vector<std::string> failures_;
};

// As a user would: only entries that differ are touched, an empty one is cleared.
void SetEntry(TActionDriver& driver, TReport& report, std::string_view entry,
              std::string_view text) {
    if (driver.Text(entry) == text) {
        return;
    }
    if (text.empty()) {
        driver.Clear(entry);
    } else {
        driver.Enter(entry, text, TEntryWay::TypeOver);
    }
    if (const std::string shown = driver.Text(entry); shown != text) {
        report.Fail(std::string(entry) + " reads " + Quoted(shown) + " after entering " +
                    Quoted(text));
    }
}

void EnterRow(TActionDriver& driver, TReport& report, const TCalculateRow& row) {
    driver.SetSeparator(row.Separator);
    const std::vector<std::string_view> entries = Split(row.Entries);
    for (std::size_t i = 0; i < kColumnCount; ++i) {
        SetEntry(driver, report, kEntries[i], entries.at(i));
    }
}

std::optional<TDialogSeen> Press(TActionDriver& driver, TReport& report, std::string_view button) {
    std::optional<TDialogSeen> seen = driver.Press(button);
    report.TakeDriverFaults();
    return seen;
}

void ExpectDialog(TReport& report, const std::optional<TDialogSeen>& seen, std::string_view text) {
    if (!IsDialogOf(seen, text)) {
        report.Fail("dialog " + Describe(seen) + ", expected " + DescribeDialogOf(text));
    }
}

void ExpectNoDialog(TReport& report, const std::optional<TDialogSeen>& seen) {
    if (seen) {
        report.Fail("dialog " + Describe(seen) + ", expected none");
    }
}

// Once more with the same entries: the hidden columns still count as zeros and stay hidden,
// and nothing else moves.
void CheckCalculate(TActionDriver& driver, TReport& report, const TCalculateRow& row) {
    EnterRow(driver, report, row);
    const TWindowView before = ViewOf(driver);
    const std::optional<TDialogSeen> seen = Press(driver, report, kCalculate);
    if (!row.Dialog.empty()) {
        ExpectDialog(report, seen, row.Dialog);
        report.ExpectView(before, "after the dialog");
        return;
    }
    ExpectNoDialog(report, seen);
    TWindowView expected = before;
    Control(expected, kMolarMass).Text = std::string(row.MolarMass) + " гр/моль";
    const std::vector<std::string_view> fractions = Split(row.Fractions);
    for (std::size_t i = 0; i < kColumnCount; ++i) {
        Control(expected, kFractions[i]).Text = std::string(fractions.at(i)) + " %";
        if (row.Hidden.find("CHONS"[i]) != std::string_view::npos) {
            for (const std::string_view name : {kEntries[i], kLetters[i], kFractions[i]}) {
                Control(expected, name).Shown = false;
            }
        }
    }
    report.ExpectView(expected, "after Calculate");
    ExpectNoDialog(report, Press(driver, report, kCalculate));
    report.ExpectView(expected, "after a second Calculate");
}

void CheckZeroingGivesNotice(TActionDriver& driver, TReport& report, const TCalculateRow& row) {
    EnterRow(driver, report, row);
    Press(driver, report, kCalculate);
    for (const std::string_view entry : kEntries) {
        if (driver.Visible(entry)) {
            SetEntry(driver, report, entry, "0");
        }
    }
    const TWindowView before = ViewOf(driver);
    ExpectDialog(report, Press(driver, report, kCalculate), kNotice);
    report.ExpectView(before, "after the notice");
}

void CheckResetRestores(TActionDriver& driver, TReport& report, const TCalculateRow& row) {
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
    ExpectNoDialog(report, Press(driver, report, kReset));
    report.ExpectView(expected, "after Reset");
}

// Exit after a calculation has hidden columns: it ends the program whatever the window shows.
void CheckExitCloses(TActionDriver& driver, TReport& report, const TCalculateRow& row) {
    EnterRow(driver, report, row);
    Press(driver, report, kCalculate);
    if (!driver.WindowShown()) {
        report.Fail("the window is not shown before Exit");
    }
    ExpectNoDialog(report, Press(driver, report, kExit));
    if (driver.WindowShown()) {
        report.Fail("the window is still shown after Exit");
    }
}

using TCheck = void (*)(TActionDriver&, TReport&, const TCalculateRow&);

// No exception leaves a test: each becomes the test's failure.
TActionTest MakeTest(std::string name, TCheck check, const TCalculateRow& row) {
    return {name, [name, check, &row](TActionDriver& driver) {
                TReport report(driver, name);
                try {
                    check(driver, report, row);
                } catch (const std::exception& failure) {
                    report.Fail(std::string("stopped: ") + failure.what());
                }
                return report.Take();
            }};
}

std::vector<TActionTest> MakeTests() {
    std::vector<TActionTest> tests;
    const std::pair<std::string_view, TCheck> checks[] = {
        {"calculate", CheckCalculate},
        {"notice after zeroing", CheckZeroingGivesNotice},
        {"reset after", CheckResetRestores},
    };
    for (const auto& [prefix, check] : checks) {
        for (const TCalculateRow& row : kCalculateRows) {
            tests.push_back(
                MakeTest(std::string(prefix) + ": " + std::string(row.Name), check, row));
        }
    }
    const TCalculateRow& glucose =
        *std::find_if(std::begin(kCalculateRows), std::end(kCalculateRows),
                      [](const TCalculateRow& row) { return row.Name == "glucose"; });
    tests.push_back(MakeTest("exit closes the window", CheckExitCloses, glucose));
    return tests;
}

}  // namespace

const std::vector<TActionTest>& ActionTests() {
    static const std::vector<TActionTest> tests = MakeTests();
    return tests;
}

}  // namespace actions
