/*
 * Plays seeded random steps on the window through the driver, applies the same steps to a small
 * model, and compares the two after each one. A step drives the window, updates the model and
 * leaves the dialog seen beside the dialog expected; the comparison reads both, so it must follow
 * its step. Parsing, composition and formatting come from the calc library, and the model adds the
 * window's own rules: which dialog appears, which columns hide, where an entry is cut. A run ends
 * at the first difference, since later steps would start from states that no longer agree.
 */
#include "tests/actions/model.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <deque>
#include <exception>
#include <iterator>
#include <optional>
#include <random>
#include <string_view>

#include "calc/composition.h"
#include "calc/errors.h"
#include "calc/number_text.h"
#include "tests/actions/steps.h"
#include "tests/actions/view.h"

namespace actions {

namespace {

// Counted in characters, not bytes: "1٫5" takes three of the four, although it is four bytes long.
constexpr std::size_t kEntryLimit = 4;
constexpr std::size_t kRecentSteps = 8;
constexpr std::array<std::string_view, 3> kSeparators{",", ".", "٫"};

/// The window as the rules say it must be.
struct TWindowModel {
    std::array<std::string, kColumnCount> Entries{"0", "0", "0", "0", "0"};
    // One flag covers a column's entry, letter and fraction. Calculate only clears flags; Reset
    // sets them again.
    std::array<bool, kColumnCount> Shown{true, true, true, true, true};
    // Both results keep the separator in force when they were calculated; a later change of
    // separator leaves their texts alone.
    std::string MolarMass;
    std::array<std::string, kColumnCount> Fractions;
    std::string Separator = ",";
};

/// The text of the dialog the model expects; the text decides which dialog it is.
using TExpectedDialog = std::optional<std::string>;

// Everything that can refuse is decided before the model changes.
TExpectedDialog Calculate(TWindowModel& model) {
    std::array<double, kColumnCount> counts{};
    for (std::size_t i = 0; i < kColumnCount; ++i) {
        try {
            counts[i] = calc::ParseCount(model.Entries[i], model.Separator);
        } catch (const calc::EConvertError&) {
            // Columns are read from the first on, so with several bad entries the dialog quotes
            // the first of them.
            return NotANumberText(model.Entries[i]);
        } catch (const calc::EOverflow&) {
            return "Floating point overflow.";
        }
    }
    // The texts are compared, not the counts: five "0" give the notice, but a single "00" among
    // them does not.
    if (std::all_of(model.Entries.begin(), model.Entries.end(),
                    [](const std::string& text) { return text == "0"; })) {
        return std::string(kNotice);
    }
    calc::TComposition composition{};
    try {
        composition = calc::CalcComposition(counts);
    } catch (const calc::EInvalidOp&) {
        return "Invalid floating point operation.";
    } catch (const calc::EZeroDivide&) {
        return "Floating point division by zero.";
    } catch (const calc::EOverflow&) {
        return "Floating point overflow.";
    }
    // No path below returns a dialog, so a refused Calculate keeps the earlier results and the
    // visible columns as they were.
    model.MolarMass = calc::FormatFixed(composition.MolarMass, 7, 0, model.Separator) + " гр/моль";
    for (std::size_t i = 0; i < kColumnCount; ++i) {
        model.Fractions[i] =
            calc::FormatFixed(composition.Fractions[i], 4, 2, model.Separator) + " %";
        // Again the exact text decides. With "1" in the first column and "0" in the rest, the
        // first fraction is "100,00 %" and the other four columns hide. Their fractions are stored
        // all the same, because the comparison covers the text of hidden controls too.
        if (model.Entries[i] == "0") {
            model.Shown[i] = false;
        }
    }
    return std::nullopt;
}

void Reset(TWindowModel& model) {
    model.Entries.fill(kZeroText);
    model.Shown.fill(true);
    model.MolarMass = kBlankText;
    model.Fractions.fill(kBlankText);
}

/// The model as a view of the window: the controls the model knows take its values, the
/// rest (fixed texts) keep what the window shows, in the window's order.
TWindowView ExpectedView(TWindowView window, const TWindowModel& model) {
    // Controls are found by name and replaced in place, which keeps the window's order. Control
    // throws if the window lacks the name, and RunSeededSession reports that as a stopped session.
    Control(window, kMolarMass) = {std::string(kMolarMass), true, model.MolarMass};
    for (std::size_t i = 0; i < kColumnCount; ++i) {
        const bool shown = model.Shown[i];
        Control(window, kEntries[i]) = {std::string(kEntries[i]), shown, model.Entries[i]};
        // Only the visibility is set for a letter; its text comes from the window itself and so
        // cannot show up as a difference.
        Control(window, kLetters[i]).Shown = shown;
        Control(window, kFractions[i]) = {std::string(kFractions[i]), shown, model.Fractions[i]};
    }
    return window;
}

std::string DialogMismatch(const std::optional<TDialogSeen>& seen,
                           const TExpectedDialog& expected) {
    // With a dialog expected, the one seen must match it; with none expected, any dialog seen is
    // itself the fault.
    if (expected ? IsDialogOf(seen, *expected) : !seen) {
        return {};
    }
    return "dialog: window " + Describe(seen) + ", model " +
           (expected ? DescribeDialogOf(*expected) : "none");
}

// The first `count` characters of a UTF-8 text.
std::string FirstCharacters(const std::string& text, std::size_t count) {
    std::size_t end = 0;
    for (std::size_t characters = 0; end < text.size() && characters < count; ++characters) {
        // Steps over one lead byte and then its continuation bytes (10xxxxxx), so the cut falls
        // between characters: "1٫5" cut to two characters keeps three bytes.
        do {
            ++end;
        } while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80);
    }
    return text.substr(0, end);
}

class TRandom {
public:
    explicit TRandom(std::uint64_t seed) : engine_(seed) {}
    // Plain modulo, so a seed replays the same session with any standard library.
    std::size_t Below(std::size_t bound) { return static_cast<std::size_t>(engine_() % bound); }
    template <class Range>
    const auto& Of(const Range& range) {
        // The range must not be empty, or Below would take a remainder by zero. The result refers
        // into the range.
        return range[Below(std::size(range))];
    }

private:
    std::mt19937_64 engine_;
};

// Mostly counts a user means, zeros above all (they hide columns and lead to the notice),
// some texts that are not counts, and now and then any short mix of characters.
std::string RandomText(TRandom& random) {
    static constexpr std::string_view kCounts[] = {
        "0",    "0",    "0",   "0",  "0",  "1",  "2",    "6",    "12",  "-1",  "+3",
        "1,5",  "1.5",  "1٫5", ",5", ".5", "٫5", ",125", "9999", "-12", "1e6", "9e99",
        "1E-2", "1e-9", " 7",  "7 ", " 0", "0 ", "00",   "0,0",  "-0",  "1e",  "12345"};
    static constexpr std::string_view kNonCounts[] = {",", ".", "٫", "e", "-", "о", "1 5", "x"};
    static constexpr std::string_view kCharacters[] = {"0", "0", "1", "2", "3", "4", "5", "6",
                                                       "7", "8", "9", ",", ".", "٫", "+", "-",
                                                       "e", "E", " ", "x", "а", "о", "З", "ё"};
    // Ten draws of twelve take a listed count, one a text that is no count, and one a mix of one
    // to five characters, which can be longer than an entry holds.
    const std::size_t kind = random.Below(12);
    if (kind < 10) {
        return std::string(random.Of(kCounts));
    }
    if (kind == 10) {
        return std::string(random.Of(kNonCounts));
    }
    std::string text;
    const std::size_t length = 1 + random.Below(5);
    for (std::size_t i = 0; i < length; ++i) {
        text += random.Of(kCharacters);
    }
    return text;
}

/// The window and the model, stepped together.
class TSession {
public:
    TSession(TActionDriver& driver, std::uint64_t seed) : driver_(driver), random_(seed) {}

    /// One random step of a user; what it did, for the history.
    std::string Step();
    /// What differs between the window and the model after the step.
    std::vector<std::string> Faults();

    void SetSeparator(std::string_view separator) {
        // Qualified, because the member ChangeSeparator hides the free function of that name.
        actions::ChangeSeparator(driver_, separator);
        model_.Separator = separator;
    }

private:
    std::string Write(std::size_t column);
    std::string ChangeSeparator();

    TActionDriver& driver_;
    TRandom random_;
    TWindowModel model_;
    std::optional<TDialogSeen> seen_;
    TExpectedDialog expected_;
};

std::string TSession::Step() {
    // Both are emptied first, or a typing step would be judged by the dialog of an earlier
    // Calculate.
    seen_.reset();
    expected_.reset();
    std::vector<std::size_t> visible;
    for (std::size_t i = 0; i < kColumnCount; ++i) {
        if (model_.Shown[i]) visible.push_back(i);
    }
    const std::size_t choice = random_.Below(100);
    // Of a hundred draws 54 write, 32 calculate, 7 reset and 7 change the separator. If no column
    // were visible, the first 54 would go to Calculate as well.
    if (choice < 54 && !visible.empty()) {
        return Write(random_.Of(visible));
    }
    if (choice < 86) {
        seen_ = driver_.Click(kCalculate);
        expected_ = Calculate(model_);
        return seen_ ? "Calculate, dialog " + Quoted(seen_->Text) : "Calculate";
    }
    if (choice < 93) {
        // The expected dialog stays empty here, so a dialog raised by Reset counts as a fault.
        seen_ = driver_.Click(kReset);
        Reset(model_);
        return "Reset";
    }
    return ChangeSeparator();
}

// Mostly new text over the whole entry; at the end now and then, where the limit cuts; and
// once in a while the entry cleared.
std::string TSession::Write(std::size_t column) {
    const std::string_view entry = kEntries[column];
    std::string& modelled = model_.Entries[column];
    if (random_.Below(27) == 0) {
        Clear(driver_, entry);
        modelled.clear();
        return "clear " + std::string(entry);
    }
    const std::string text = RandomText(random_);
    const bool paste = random_.Below(3) == 0;
    const bool atEnd = random_.Below(4) == 0;
    const TEntryWay way = paste ? (atEnd ? TEntryWay::PasteAtEnd : TEntryWay::PasteOver)
                                : (atEnd ? TEntryWay::TypeAtEnd : TEntryWay::TypeOver);
    Enter(driver_, entry, text, way);
    // The limit applies to old and new text together: "9999" at the end of "12" leaves "1299".
    // Writing over starts from nothing, and typing and pasting follow the same rule.
    modelled = FirstCharacters((atEnd ? modelled : std::string()) + text, kEntryLimit);
    return std::string(paste ? "paste " : "type ") + Quoted(text) +
           (atEnd ? " at the end of " : " over ") + std::string(entry);
}

std::string TSession::ChangeSeparator() {
    // The current separator is one of the three, so two remain to draw from and the step is a real
    // change.
    std::vector<std::string_view> others;
    std::copy_if(kSeparators.begin(), kSeparators.end(), std::back_inserter(others),
                 [this](std::string_view separator) { return separator != model_.Separator; });
    const std::string_view separator = random_.Of(others);
    SetSeparator(separator);
    return "separator " + Quoted(separator);
}

std::vector<std::string> TSession::Faults() {
    std::vector<std::string> faults = driver_.TakeFaults();
    if (std::string dialog = DialogMismatch(seen_, expected_); !dialog.empty()) {
        faults.push_back(std::move(dialog));
    }
    // One snapshot serves both sides, so the fixed texts are compared with themselves.
    const TWindowView window = ViewOf(driver_);
    for (std::string& line : Differences(window, ExpectedView(window, model_))) {
        faults.push_back(std::move(line));
    }
    return faults;
}

std::string Joined(const auto& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += "\n";
        text += line;
    }
    return text;
}

std::optional<std::uint64_t> ParseSeed(std::string_view text) {
    std::uint64_t seed = 0;
    // The parse stops at the first character that is no digit, so the end is checked too: "12x"
    // reads as 12 but is refused. A minus sign or a number beyond 64 bits is an error already.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return seed;
}

std::vector<std::string> RunSession(TActionDriver& driver, std::uint64_t seed) {
    const std::string where = "ACTIONS_MODEL_SEED=" + std::to_string(seed) + ", step ";
    TSession session(driver, seed);
    // Gives window and model the same separator whatever the system had set; otherwise the first
    // results could differ by that character alone.
    session.SetSeparator(",");
    std::deque<std::string> recent;
    for (int step = 1; step <= kSessionSteps; ++step) {
        const std::string action = session.Step();
        // Added before the check, so the failing step closes the list: a failure at step 20 shows
        // steps 13 to 20.
        recent.push_back(std::to_string(step) + ": " + action);
        if (recent.size() > kRecentSteps) recent.pop_front();
        if (const std::vector<std::string> faults = session.Faults(); !faults.empty()) {
            return {where + std::to_string(step) + " of " + std::to_string(kSessionSteps) + ": " +
                    action + Joined(faults) + "\nlast steps:" + Joined(recent)};
        }
    }
    return {};
}

}  // namespace

std::vector<std::string> RunSeededSession(TActionDriver& driver) {
    const char* given = std::getenv("ACTIONS_MODEL_SEED");
    const std::string_view text = given == nullptr ? "" : given;
    // An empty variable counts as unset. Text that does not parse is reported instead of falling
    // back to the default, which would replay a different session.
    const std::optional<std::uint64_t> seed = text.empty() ? kDefaultSessionSeed : ParseSeed(text);
    if (!seed) {
        return {"ACTIONS_MODEL_SEED must be a whole number, not " + Quoted(text)};
    }
    // An exception on the way becomes a single failure that still names the seed.
    try {
        return RunSession(driver, *seed);
    } catch (const std::exception& error) {
        return {"ACTIONS_MODEL_SEED=" + std::to_string(*seed) + ": stopped: " + error.what()};
    }
}

}  // namespace actions
