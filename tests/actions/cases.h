#pragma once

// The window actions as a user meets them, one named test per row: what Calculate shows or
// refuses, that zeroing the visible entries brings the notice, what Reset restores and that
// Exit closes the window. Each platform's test runs every one on a fresh window through its
// driver and reports the failure texts; each text begins with the test's name.

#include <functional>
#include <string>
#include <vector>

#include "tests/actions/driver.h"

namespace actions {

struct TActionTest {
    /// Printable ASCII, e.g. "calculate: glucose"; unique even with every character that is
    /// not a letter or digit read as '_', so it can name a test of any framework.
    std::string Name;
    /// Runs on a fresh window; empty when the window did all it should.
    std::function<std::vector<std::string>(TActionDriver&)> Run;
};

/// Every action test, in a fixed order.
const std::vector<TActionTest>& ActionTests();

}  // namespace actions
