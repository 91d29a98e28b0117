#pragma once

// The failure a calculation reports for the flags its steps raised, in the order it checks
// them: the tests' own statement of that order, apart from the code that follows it.

#include <typeinfo>

#include "calc/errors.h"
#include "calc/extended.h"

namespace calc_test {

inline const std::type_info* FailureOf(calc::TFloatFlags flags) {
    if (HasAny(flags, calc::TFloatFlags::Invalid)) return &typeid(calc::EInvalidOp);
    if (HasAny(flags, calc::TFloatFlags::DivideByZero)) return &typeid(calc::EZeroDivide);
    if (HasAny(flags, calc::TFloatFlags::Overflow)) return &typeid(calc::EOverflow);
    return nullptr;
}

}  // namespace calc_test
