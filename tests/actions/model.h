#pragma once

// A long random session of a user at the window (typing, pasting, clearing, Calculate,
// Reset, separator changes), checked after every step against a model of what the window
// must show. The session replays from its seed.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/actions/driver.h"

namespace actions {

inline constexpr std::uint64_t kDefaultSessionSeed = 20240917;
inline constexpr int kSessionSteps = 2000;

/// Runs the session on a fresh window. The seed is ACTIONS_MODEL_SEED when that is set (a
/// whole number), else the default. Stops at the first step where the window and the model
/// differ; the failure names the seed, the step, what differs and the last steps before it.
/// Empty when every step matched.
std::vector<std::string> RunSeededSession(TActionDriver& driver);

}  // namespace actions
