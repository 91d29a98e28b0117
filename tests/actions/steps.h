#pragma once

// What the cases of this folder share: a report of one case's failures, the way a case
// becomes a test, and the user's steps made of the driver's keys and clicks.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/actions/cases.h"
#include "tests/actions/driver.h"
#include "tests/actions/view.h"

namespace actions {

/// The failures of one test, each under the test's name, with what the driver noticed.
class TReport {
public:
    TReport(TActionDriver& driver, std::string name) : driver_(driver), name_(std::move(name)) {}

    void Fail(const std::string& what) { failures_.push_back(name_ + ": " + what); }
    /// Fails with `what` unless the two are equal.
    void Expect(std::string_view what, std::string_view shown, std::string_view expected);
    void ExpectDialog(const std::optional<TDialogSeen>& seen, std::string_view text);
    void ExpectNoDialog(const std::optional<TDialogSeen>& seen);
    void ExpectView(const TWindowView& expected, std::string_view when);
    void TakeDriverFaults();
    std::vector<std::string> Take();

private:
    TActionDriver& driver_;
    std::string name_;
    std::vector<std::string> failures_;
};

/// A test that runs `check` on a fresh window; what it throws becomes its failure. A case
/// that must differ on one platform names it, with the reason.
TActionTest MakeTest(std::string name, std::function<void(TActionDriver&, TReport&)> check,
                     std::string_view skippedOn = {}, std::string_view why = {});

/// One test of each row of a table, named "group: " and the row's Name, checked by `check`;
/// a row with a SkippedOn is skipped there, for its Why.
template <class Rows, class Check>
void AddRowTests(std::vector<TActionTest>& tests, std::string_view group, const Rows& rows,
                 Check check) {
    for (const auto& row : rows) {
        auto run = [&row, check](TActionDriver& driver, TReport& report) {
            check(driver, report, row);
        };
        std::string name = std::string(group) + ": " + std::string(row.Name);
        if constexpr (requires { row.SkippedOn; }) {
            tests.push_back(MakeTest(std::move(name), run, row.SkippedOn, row.Why));
        } else {
            tests.push_back(MakeTest(std::move(name), run));
        }
    }
}

/// How new text reaches an entry. "Over" replaces the whole text (the entry is clicked, then
/// all its text selected from the keyboard); "AtEnd" clicks it and moves the caret to the end.
/// Typing sends one character at a time as key input; pasting puts the text on the clipboard
/// and pastes it with the keyboard. Either way the entry's limit cuts what does not fit, as
/// it would for a user.
enum class TEntryWay { TypeOver, TypeAtEnd, PasteOver, PasteAtEnd };

void Enter(TActionDriver& driver, std::string_view entry, std::string_view text, TEntryWay way);
/// Empties the entry from the keyboard: clicks it, selects all, deletes.
void Clear(TActionDriver& driver, std::string_view entry);
/// A new decimal separator with the system's notice of the change.
void ChangeSeparator(TActionDriver& driver, std::string_view separator);

/// The parts of a text between its '|'s.
std::vector<std::string_view> Split(std::string_view text);

/// The groups of InputTests(), one file each.
std::vector<TActionTest> KeyboardTests();
std::vector<TActionTest> EntryLimitTests();
std::vector<TActionTest> SeparatorTests();
/// Of ActionTests(): the results copied as text.
std::vector<TActionTest> CopyTests();

}  // namespace actions
