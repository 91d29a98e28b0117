/*
 * Checks how chemical formulas are read into counts of five elements, and the exact Russian
 * messages for those that are refused. A table of cases drives one parameterised test, in which a
 * row states either the counts, joined into one string, or the error message. A separate test
 * covers elements outside the five, whose messages share a common ending. Positions in the
 * messages count characters and not bytes.
 */
#include "calc/formula.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Counts are C|H|O|N|S as the formula gives them; a row with an error expects that message.
struct TFormulaCase {
    // Also becomes the name of the test, so it must be unique in the table and hold only letters,
    // digits and underscores, as GoogleTest requires.
    const char* Name;
    const char* Formula;
    const char* Counts;
    // Empty means that the formula must be read. Rows with a message leave Counts empty, and it is
    // not compared.
    const char* Error = "";
};

// GoogleTest finds this by argument-dependent lookup; without it a failing row would be printed as
// raw bytes.
void PrintTo(const TFormulaCase& value, std::ostream* out) { *out << value.Name; }

// The bar is added once joined has text, so the first count must not be empty; an absent element
// comes as "0", which gives "0|4|2|0|0" for 2H2O.
std::string Joined(const std::array<std::string, calc::ElementCount>& counts) {
    std::string joined;
    for (const std::string& count : counts) joined += (joined.empty() ? "" : "|") + count;
    return joined;
}

// It shares its name with the function under test, which is why the calls are written
// calc::FormulaCounts.
class FormulaCounts : public testing::TestWithParam<TFormulaCase> {};

TEST_P(FormulaCounts, ReadAsAChemistWritesThem) {
    const TFormulaCase& value = GetParam();
    try {
        const std::string counts = Joined(calc::FormulaCounts(value.Formula));
        // Fails when a row that expects an error is read after all. The opposite case, an error
        // for a row that expects counts, fails in the handler, where Error is empty.
        EXPECT_STREQ(value.Error, "") << "read as " << counts;
        EXPECT_EQ(counts, value.Counts);
    } catch (const calc::EFormulaError& error) {
        EXPECT_EQ(error.Message(), value.Error);
    }
}

constexpr char kOnlyFive[] = " не поддерживается: в формуле могут быть только C, H, O, N и S.";

// In NestedGroups the inner group gives N3H6, the outer 2 makes that C2H12N6, and SO4 adds one S
// and four O: "2|12|4|6|1". A hydrate's number multiplies its whole part, so 0.5H2O adds one H and
// half an O.
INSTANTIATE_TEST_SUITE_P(
    Formulas, FormulaCounts,
    testing::Values(
        TFormulaCase{"Glucose", "C6H12O6", "6|12|6|0|0"},
        TFormulaCase{"OneAtomNeedsNoCount", "CH4", "1|4|0|0|0"},
        TFormulaCase{"GroupWithCount", "CH3(CH2)14CH3", "16|34|0|0|0"},
        TFormulaCase{"NestedGroups", "[C(NH2)3]2SO4", "2|12|4|6|1"},
        TFormulaCase{"HydrateMiddleDot", "C6H12O6·H2O", "6|14|7|0|0"},
        TFormulaCase{"HydrateAsteriskWithCount", "C2H2O4*2H2O", "2|6|6|0|0"},
        TFormulaCase{"HalfHydrate", "C6H12O6·0.5H2O", "6|13|6.5|0|0"},
        TFormulaCase{"DecimalCommaAndPoint", "C1,5H3.25", "1.5|3.25|0|0|0"},
        TFormulaCase{"DecimalTimesDecimal", "(C0.5)0.5", "0.25|0|0|0|0"},
        TFormulaCase{"LeadingCount", "2H2O", "0|4|2|0|0"},
        TFormulaCase{"SpacesBetweenPieces", " C6 H12 O6 · H2O ", "6|14|7|0|0"},
        // Named with nothing is absent, as an entry holding "0".
        TFormulaCase{"ZeroCountIsAbsent", "C6H12O6N0", "6|12|6|0|0"},
        TFormulaCase{"TwentyDigitsTooLarge", "C99999999999999999999", "",
                     "Число атомов в позиции 2 слишком велико или слишком дробно."},
        TFormulaCase{"ProductTooLarge", "(C9999999999)9999999999", "",
                     "Число атомов в позиции 13 слишком велико или слишком дробно."},
        TFormulaCase{"LowerCaseSymbol", "c6h6", "",
                     "«c» в позиции 1: обозначение элемента начинается с заглавной буквы."},
        TFormulaCase{"OtherCharacter", "C6H12O6+é", "", "Недопустимый знак «+» в позиции 8."},
        TFormulaCase{"TwoByteCharacter", "Cé", "", "Недопустимый знак «é» в позиции 2."},
        TFormulaCase{"CloseWithoutOpen", "C6H12O6)", "", "Скобка «)» в позиции 8 не открыта."},
        TFormulaCase{"OpenNeverClosed", "C(CH2", "", "Скобка «(» в позиции 2 не закрыта."},
        TFormulaCase{"MismatchedBrackets", "[CH2)", "",
                     "Скобка «)» в позиции 5 не закрывает «[» из позиции 1."},
        TFormulaCase{"EmptyBrackets", "C()", "", "Пустые скобки в позиции 2."},
        TFormulaCase{"NumberInsideBracket", "(2)", "",
                     "Число в позиции 2 не относится ни к элементу, ни к скобке."},
        TFormulaCase{"DecimalMarkWithoutDigits", "C1.H", "",
                     "После десятичного знака в позиции 3 нет цифр."},
        TFormulaCase{"Empty", "", "", "Пустая формула."},
        TFormulaCase{"NothingAfterHydrateDot", "C6H12O6·", "", "Нет части формулы в позиции 9."},
        TFormulaCase{"NothingBeforeHydrateDot", "*H2O", "", "Нет части формулы в позиции 1."}),
    [](const testing::TestParamInfo<TFormulaCase>& info) { return std::string(info.param.Name); });

// Places count characters, the middle dot being one.
TEST(FormulaCounts, RefuseOtherElementsNamingThemAndTheirPlace) {
    // In the second formula H2O takes places 1 to 3 and the dot place 4, so Na stands at 5.
    // Counted in UTF-8 bytes it would be 6.
    for (const auto& [formula, start] : {std::pair{"CuSO4·5H2O", "Элемент Cu в позиции 1"},
                                         std::pair{"H2O·NaCl", "Элемент Na в позиции 5"}}) {
        SCOPED_TRACE(formula);
        try {
            calc::FormulaCounts(formula);
            // Without this line a formula that is wrongly accepted would pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const calc::EFormulaError& error) {
            EXPECT_EQ(error.Message(), std::string(start) + kOnlyFive);
        }
    }
}

}  // namespace
