#pragma once

#include <string>

namespace platform {

/// The user's decimal separator as UTF-8: the locale's one character, or "." when the
/// locale gives none or more than one. Read at start-up and again on a locale change.
const std::string& DecimalSeparator();

/// Reads the regional settings again; the application calls it when the system announces
/// that they changed.
void ReadRegionalSettings();

}  // namespace platform
