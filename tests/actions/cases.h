#pragma once

// The window's behaviour as a user meets it, one named test per row of the tables in this
// folder. ActionTests: what Calculate shows or refuses, that zeroing the visible entries
// brings the notice, what Reset restores, that Exit closes the window and how the results
// are copied. InputTests: where
// the keys and the mouse put the focus, what Enter and Space press, what an entry takes, the
// notice's keys, and the change of the regional settings. Each platform's test runs every one
// on a fresh window through its driver and reports the failure texts; each text begins with
// the test's name.

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tests/actions/driver.h"

namespace actions {

struct TActionTest {
    /// Printable ASCII, e.g. "calculate: glucose"; unique even with every character that is
    /// not a letter or digit read as '_', so it can name a test of any framework.
    std::string Name;
    /// Runs on a fresh window; empty when the window did all it should.
    std::function<std::vector<std::string>(TActionDriver&)> Run;
    /// The platform (TActionDriver::Platform) where the case must differ and is skipped, and
    /// why; empty where it runs everywhere.
    std::string_view SkippedOn = {};
    std::string_view Why = {};
};

/// One Calculate from the entries: a row with a dialog expects the window unchanged, one
/// without, the results shown. Entries and fractions are C|H|O|N|S; the fractions and the
/// molar mass without their suffixes; Hidden names the letters of the columns Calculate
/// hides. The dialog is the text as the box shows it.
struct TCalculateRow {
    std::string_view Name;
    std::string_view Separator;
    std::string_view Entries;
    std::string_view Dialog;
    std::string_view MolarMass = "";
    std::string_view Fractions = "";
    std::string_view Hidden = "";
};

/// The rows of the Calculate cases, which the command line runs too.
std::span<const TCalculateRow> CalculateRows();

/// The actions behind the three buttons, in a fixed order.
const std::vector<TActionTest>& ActionTests();

/// Keyboard, focus, the entries' limit, the notice's keys and the separator's change, in a
/// fixed order.
const std::vector<TActionTest>& InputTests();

}  // namespace actions
