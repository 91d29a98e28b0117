#pragma once

#include <array>
#include <string>
#include <string_view>

#include "calc/composition.h"
#include "calc/errors.h"

namespace calc {

/// A formula that cannot be read; the message is Russian, names the place (the character
/// position from 1) and ends with a full stop, e.g. "Элемент Cu в позиции 3 не
/// поддерживается: в формуле могут быть только C, H, O, N и S."
class EFormulaError : public ECalcError {
public:
    using ECalcError::ECalcError;
};

/// The atom counts of a molecular formula as count texts, in table order: "0" for an
/// element the formula does not name, else its exact total in plain decimals with a full
/// stop ("28", "0.5"), which ParseCount(text, ".") reads. An element named only with the
/// count 0 also gives "0", as an entry holding "0" does.
///
/// The formula: elements C, H, O, N and S, each with an optional count; groups in round
/// or square brackets with an optional count; hydrate parts after "·" (U+00B7) or "*", each
/// with an optional leading count that multiplies the whole part. A count is digits with an
/// optional decimal part after "." or ",". Spaces between the pieces are ignored.
/// Ex: "CH3(CH2)14CH3" -> {"16", "34", "0", "0", "0"};
///     "C6H12O6·H2O" -> {"6", "14", "7", "0", "0"}; "CaSO4·0.5H2O" -> EFormulaError (Ca).
///
/// Throws EFormulaError for any other element or character, an unbalanced bracket, an empty
/// group or part, a count with nothing to count, and a total beyond 19 digits or 18
/// decimals.
std::array<std::string, ElementCount> FormulaCounts(std::string_view formula);

/// The same into `counts`, whose texts keep their room, for a caller that reads many
/// formulas. On a failure `counts` holds no meaning.
void FormulaCounts(std::string_view formula, std::array<std::string, ElementCount>& counts);

}  // namespace calc
