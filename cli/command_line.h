#pragma once

#include <string>
#include <vector>

#include "cli/streams.h"

namespace cli {

/// The exit codes: all calculated (and within the tolerance where found values were
/// given); a compound could not be calculated; wrong usage; a found value outside.
enum TExitCode : int {
    ExitCalculated = 0,
    ExitNotCalculated = 1,
    ExitUsage = 2,
    ExitOutsideTolerance = 3,
};

/// The whole program on its arguments (without the program's name): the results on the
/// system's standard output, messages on its standard error, both flushed on return.
int Run(const std::vector<std::string>& arguments, TSystem& system);

}  // namespace cli
