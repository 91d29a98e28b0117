/*
 * Holds one process-wide separator, "." until the first read; references handed out earlier see
 * each later read.
 */
#include "platform/regional.h"

#include "platform/native.h"

namespace platform {

namespace {

std::string& Separator() {
    static std::string separator = ".";
    return separator;
}

}  // namespace

const std::string& DecimalSeparator() { return Separator(); }

void ReadRegionalSettings() { Separator() = SystemDecimalSeparator(); }

}  // namespace platform
