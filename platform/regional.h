#pragma once

#include <string>

namespace platform {

/// The user's decimal separator as the system gives it, UTF-8; the core's number texts
/// take "." for one that cannot serve (none, or more than one character). Read at start-up
/// and again on a locale change.
const std::string& DecimalSeparator();

/// Reads the regional settings again; the application calls it when the system announces
/// that they changed.
void ReadRegionalSettings();

}  // namespace platform
