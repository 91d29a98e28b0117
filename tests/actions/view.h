#pragma once

// The window as the action tests see it: the names of its controls, its fixed texts, and a
// whole-window view compared line by line, so "nothing changed" is checked of every control.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/actions/driver.h"

namespace actions {

inline constexpr std::size_t kColumnCount = 5;
/// Per element column, C to S.
inline constexpr std::array<std::string_view, kColumnCount> kEntries{"Edit1", "Edit2", "Edit3",
                                                                     "Edit4", "Edit5"};
inline constexpr std::array<std::string_view, kColumnCount> kLetters{
    "StaticText1", "StaticText2", "StaticText3", "StaticText4", "StaticText5"};
inline constexpr std::array<std::string_view, kColumnCount> kFractions{"Label2", "Label3", "Label4",
                                                                       "Label5", "Label6"};
inline constexpr std::string_view kMolarMass = "Label1";
inline constexpr std::string_view kExit = "Button1";
inline constexpr std::string_view kCalculate = "Button2";
inline constexpr std::string_view kReset = "Button3";

/// What Reset writes. Whole strings, assigned as such: GCC 12 at -O3 takes the assignment
/// of a literal for an overlapping copy (-Wrestrict).
inline const std::string kZeroText = "0";
inline const std::string kBlankText = " ";

inline constexpr std::string_view kTitle = "Элементный состав";
inline constexpr std::string_view kNotice = "Введите значения";

struct TControlView {
    std::string Name;
    bool Shown = true;
    std::string Text;
    bool operator==(const TControlView&) const = default;
};
/// Every control in the form's order.
using TWindowView = std::vector<TControlView>;

TWindowView ViewOf(TActionDriver& driver);
/// The control of that name; the view must hold it.
TControlView& Control(TWindowView& view, std::string_view name);

/// One line per control that differs, window first; empty when the views are equal.
std::vector<std::string> Differences(const TWindowView& window, const TWindowView& expected);

/// Whether `seen` is the dialog the program shows with `text`: for the notice its one "OK"
/// and no icon; else the error box, the system's, with the stop icon and one button that the
/// system labels. Both carry the title.
bool IsDialogOf(const std::optional<TDialogSeen>& seen, std::string_view text);
/// That dialog, described as Describe does.
std::string DescribeDialogOf(std::string_view text);

std::string Quoted(std::string_view text);
/// The error box's text for an entry that is no number and holds no bidi control and no
/// right-to-left letter, which shows as it is.
std::string NotANumberText(std::string_view entry);
/// "none", or the dialog's title, text, icon and buttons on one line.
std::string Describe(const std::optional<TDialogSeen>& dialog);

}  // namespace actions
