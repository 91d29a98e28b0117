#include "calc/errors.h"

namespace calc {

// The text is quoted as it came, never used as a format.
EConvertError::EConvertError(std::string_view text)
    : ECalcError("'" + std::string(text) + "' is not a valid floating point value") {}

}  // namespace calc
