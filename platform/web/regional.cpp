#include "platform/regional.h"

#include "platform/web/page.h"

namespace platform {

namespace {

std::string& Separator() {
    static std::string separator = ".";
    return separator;
}

}  // namespace

const std::string& DecimalSeparator() { return Separator(); }

// The decimal sign of the browser's language, "." where it gives none or several.
void ReadRegionalSettings() { Separator() = page::DecimalSeparator(); }

}  // namespace platform
