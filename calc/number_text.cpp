#include "calc/number_text.h"

#include "calc/errors.h"

namespace calc {

double ParseCount(std::string_view text, std::string_view) { throw EConvertError(text); }

std::string FormatFixed(double, int, int, std::string_view) { return {}; }

}  // namespace calc
