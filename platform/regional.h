#pragma once

#include <functional>
#include <string>

namespace platform {

/// The user's decimal separator as UTF-8: the locale's one character, or "." when the
/// locale gives none or more than one. Read at start-up and again on a locale change.
const std::string& DecimalSeparator();

/// Reads the regional settings again; the application calls it when Qt announces a
/// locale change.
void ReadRegionalSettings();

/// Where the locale's name comes from. By default the environment, as the C library
/// reads it (LC_ALL, then LC_NUMERIC, then LANG); tests set their own. Reads again.
void SetLocaleNameSource(std::function<std::string()> source);

}  // namespace platform
