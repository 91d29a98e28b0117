// The decimal separator of the user's regional settings: read again when the system says
// that they changed, and not before; one character, or "." in its place.

#include <string>
#include <string_view>

#include "tests/actions/steps.h"

namespace actions {

namespace {

constexpr std::string_view kOnlyFromLocales =
    "Qt reads the separator of a locale, and no locale has one of two characters or none";

// The separator is From, then To is set, and the window reads Read once told.
struct TSeparatorRow {
    std::string_view Name;
    std::string_view From;
    std::string_view To;
    std::string_view Read;
    std::string_view SkippedOn = {};
    std::string_view Why = {};
};

constexpr TSeparatorRow kSeparatorRows[] = {
    {"Arabic after a comma", ",", "٫", "٫"},
    {"comma after Arabic", "٫", ",", ","},
    {"point after a comma", ",", ".", "."},
    {"two characters read as a point", ",", ",,", ".", "qt", kOnlyFromLocales},
    {"none read as a point", ",", "", ".", "qt", kOnlyFromLocales},
};

// The carbon fraction of carbon alone shows the separator Calculate used.
std::string CarbonFraction(TActionDriver& driver) {
    driver.Click(kCalculate);
    return driver.Text(kFractions[0]);
}

std::string Hundred(std::string_view separator) { return "100" + std::string(separator) + "00 %"; }

void CheckReadWhenTold(TActionDriver& driver, TReport& report, const TSeparatorRow& row) {
    ChangeSeparator(driver, row.From);
    Enter(driver, "Edit1", "1", TEntryWay::TypeOver);
    report.Expect("Label2 at first", CarbonFraction(driver), Hundred(row.From));
    driver.SetSeparator(row.To);
    report.Expect("Label2 before the notice", CarbonFraction(driver), Hundred(row.From));
    driver.AnnounceRegionalChange();
    report.Expect("Label2 after the notice", CarbonFraction(driver), Hundred(row.Read));
}

// Each letter's hint tells its element and the atomic mass in the separator of the moment.
void CheckHintsFollow(TActionDriver& driver, TReport& report) {
    constexpr std::string_view kHints[] = {"Углерод, 12,01", "Водород, 1,01", "Кислород, 16,00",
                                           "Азот, 14,01", "Сера, 32,06"};
    ChangeSeparator(driver, ",");
    for (std::size_t i = 0; i < kColumnCount; ++i) {
        report.Expect(std::string(kLetters[i]) + "'s hint", driver.Hint(kLetters[i]), kHints[i]);
    }
    report.Expect("StaticText6's hint", driver.Hint("StaticText6"), "Молярная масса соединения");
    ChangeSeparator(driver, ".");
    report.Expect("StaticText1's hint", driver.Hint("StaticText1"), "Углерод, 12.01");
}

}  // namespace

std::vector<TActionTest> SeparatorTests() {
    std::vector<TActionTest> tests;
    AddRowTests(tests, "separator", kSeparatorRows, CheckReadWhenTold);
    tests.push_back(MakeTest("separator: the hints follow it", CheckHintsFollow));
    return tests;
}

}  // namespace actions
