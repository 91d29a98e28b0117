#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cli/streams.h"

// What each operating system provides, one file per system chosen by the build.
namespace cli {

/// The program's arguments as UTF-8, without its name.
std::vector<std::string> ProcessArguments(int argc, char** argv);

/// The process's standard streams, its files and its user's locale.
std::unique_ptr<TSystem> ProcessSystem();

}  // namespace cli
