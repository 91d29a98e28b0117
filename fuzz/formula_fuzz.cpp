// Properties of the formula grammar on arbitrary bytes:
// - FormulaCounts throws nothing but EFormulaError, whose message ends with a full stop;
// - every count it gives is a text ParseCount(text, ".") reads, "0" for a zero, with no
//   trailing zero after a decimal point, and an element's count is "0" unless its symbol
//   is in the formula.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "calc/formula.h"
#include "calc/number_text.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view formula) {
    std::fprintf(stderr, "formula property broken: %s\nformula (%zu bytes): '", what,
                 formula.size());
    std::fwrite(formula.data(), 1, formula.size(), stderr);
    std::fputs("'\n", stderr);
    std::abort();
}

void CheckCount(std::string_view formula, std::size_t element, const std::string& count) {
    double value = 0;
    try {
        value = calc::ParseCount(count, ".");
    } catch (const calc::ECalcError&) {
        Fail("a count that ParseCount does not read", formula);
    }
    if (value == 0 && count != "0") Fail("a zero count not written \"0\"", formula);
    if (count.find('.') != std::string::npos && count.back() == '0') {
        Fail("a count with a trailing zero", formula);
    }
    if (count != "0" &&
        formula.find(calc::ElementTable[element].Symbol) == std::string_view::npos) {
        Fail("a count of an element the formula does not name", formula);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string_view formula(reinterpret_cast<const char*>(data), size);
    try {
        const auto counts = calc::FormulaCounts(formula);
        for (std::size_t i = 0; i < calc::ElementCount; ++i) CheckCount(formula, i, counts[i]);
    } catch (const calc::EFormulaError& error) {
        if (error.Message().empty() || error.Message().back() != '.') {
            Fail("a message without its full stop", formula);
        }
    } catch (...) {
        Fail("an exception that is no EFormulaError", formula);
    }
    return 0;
}
