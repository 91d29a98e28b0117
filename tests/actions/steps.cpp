/*
 * Turns checks into named failure lines and builds the user's steps from the driver's clicks and
 * keys. A test made here gives its check a new report; the check drives the window and compares,
 * and the failures gather in the report. Taking them adds what the driver noticed and moves the
 * list out, so it comes last and once.
 */
#include "tests/actions/steps.h"

#include <exception>
#include <utility>

namespace actions {

void TReport::Expect(std::string_view what, std::string_view shown, std::string_view expected) {
    if (shown != expected) {
        Fail(std::string(what) + " " + Quoted(shown) + ", expected " + Quoted(expected));
    }
}

void TReport::ExpectDialog(const std::optional<TDialogSeen>& seen, std::string_view text) {
    if (!IsDialogOf(seen, text)) {
        Fail("dialog " + Describe(seen) + ", expected " + DescribeDialogOf(text));
    }
}

void TReport::ExpectNoDialog(const std::optional<TDialogSeen>& seen) {
    if (seen) {
        Fail("dialog " + Describe(seen) + ", expected none");
    }
}

void TReport::ExpectView(const TWindowView& expected, std::string_view when) {
    for (const std::string& line : Differences(ViewOf(driver_), expected)) {
        Fail(std::string(when) + ": " + line);
    }
}

void TReport::TakeDriverFaults() {
    for (const std::string& fault : driver_.TakeFaults()) {
        Fail(fault);
    }
}

std::vector<std::string> TReport::Take() {
    TakeDriverFaults();
    return std::move(failures_);
}

TActionTest MakeTest(std::string name, std::function<void(TActionDriver&, TReport&)> check,
                     std::string_view skippedOn, std::string_view why) {
    // The name is copied, because it is moved into the test below; the check has no second use and
    // can be moved here.
    auto run = [name, check = std::move(check)](TActionDriver& driver) {
        TReport report(driver, name);
        try {
            check(driver, report);
        } catch (const std::exception& failure) {
            // Failures recorded before the exception are kept, and the driver's faults are still
            // taken below.
            report.Fail(std::string("stopped: ") + failure.what());
        }
        return report.Take();
    };
    return {std::move(name), std::move(run), skippedOn, why};
}

// The whole text is selected from the end back to the start, which every platform's entry
// does with the same keys.
void Enter(TActionDriver& driver, std::string_view entry, std::string_view text, TEntryWay way) {
    using enum TEntryWay;
    driver.Click(entry);
    // The click may leave the caret anywhere in the text, so it goes to the end before anything is
    // selected or added.
    driver.PressKey(TKey::End);
    if (way == TypeOver || way == PasteOver) {
        driver.PressKey(TKey::Home, TModifier::Shift);
    }
    if (way == PasteOver || way == PasteAtEnd) {
        driver.Paste(text);
    } else {
        driver.Type(text);
    }
}

void Clear(TActionDriver& driver, std::string_view entry) {
    driver.Click(entry);
    driver.PressKey(TKey::End);
    driver.PressKey(TKey::Home, TModifier::Shift);
    driver.PressKey(TKey::Delete);
}

void ChangeSeparator(TActionDriver& driver, std::string_view separator) {
    driver.SetSeparator(separator);
    driver.AnnounceRegionalChange();
}

std::vector<std::string_view> Split(std::string_view text) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('|', start);
        // Without another '|' the length runs past the text and substr cuts it there. "a||b" gives
        // "a", "" and "b"; an empty text gives one empty part. The parts point into the text,
        // which must outlive them.
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

}  // namespace actions
