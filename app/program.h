#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "app/identity.h"

namespace platform {
class TApplication;
}

namespace app {

/// The text a failure carries: a calculation error's whole message, NULs included, or
/// what() of any other exception.
std::string_view MessageOf(const std::exception& failure);

/// Shows a failure that escaped an event handler, with a clean floating-point status.
void ReportFailure(const std::exception& failure);

/// The application's settings: its title, its desktop id and the reporting frame.
void InitializeApplication(platform::TApplication& application);

/// The whole program: start-up, the event loop, and the exit code when the window closes.
int RunProgram(int& argc, char** argv);

}  // namespace app
