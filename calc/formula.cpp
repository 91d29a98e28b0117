/*
 * Turns a molecular formula into exact atom totals for a fixed table of elements and writes them
 * as decimal texts. A reader moves one cursor forward through the bytes; each hydrate part is
 * summed on its own, scaled by its leading multiplier and added to the running totals. Arithmetic
 * works on integers with a decimal scale, so 0.1 + 0.2 is exactly 0.3, and a result that does not
 * fit is passed up as nullopt until the reader turns it into an exception with a position. Cursor
 * and element marks are not reset, so each read needs a fresh reader.
 */
#include "calc/formula.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <vector>

namespace calc {

namespace {

// Limits a count as typed and a product after its zeros are dropped. Sum needs no check, since its
// scale is at most the larger of its inputs' scales.
constexpr int MaxDecimals = 18;

// An exact non-negative decimal, units x 10^-decimals; nullopt from an operation means
// that the result does not fit.
struct TDecimal {
    std::uint64_t Units = 0;
    int Decimals = 0;
};

constexpr TDecimal One{1, 0};

std::optional<std::uint64_t> TimesPowerOfTen(std::uint64_t units, int power) {
    for (; power > 0; --power) {
        if (__builtin_mul_overflow(units, std::uint64_t{10}, &units)) return std::nullopt;
    }
    return units;
}

// Brings a value to its shortest form, {250, 2} to {25, 1}, and zero to {0, 0}. WriteDecimal
// prints the digits as they stand, so this is what keeps "2.50" out of the result.
TDecimal WithoutTrailingZeros(TDecimal value) {
    while (value.Decimals > 0 && value.Units % 10 == 0) {
        value.Units /= 10;
        --value.Decimals;
    }
    return value;
}

std::optional<TDecimal> Sum(TDecimal a, TDecimal b) {
    // Equal scales need no scaling, but the sum may still shorten: 0.5 + 0.5 is {10, 1}, which
    // becomes {1, 0}.
    if (a.Decimals == b.Decimals) {
        std::uint64_t units = 0;
        if (__builtin_add_overflow(a.Units, b.Units, &units)) return std::nullopt;
        return WithoutTrailingZeros({units, a.Decimals});
    }
    // Both sides go to the finer scale: 1.5 + 0.25 is 150 + 25 at two decimals, giving {175, 2}.
    const int decimals = std::max(a.Decimals, b.Decimals);
    const auto left = TimesPowerOfTen(a.Units, decimals - a.Decimals);
    const auto right = TimesPowerOfTen(b.Units, decimals - b.Decimals);
    std::uint64_t units = 0;
    // The order matters: both optionals are tested before the addition dereferences them.
    if (!left || !right || __builtin_add_overflow(*left, *right, &units)) return std::nullopt;
    return WithoutTrailingZeros({units, decimals});
}

std::optional<TDecimal> Product(TDecimal a, TDecimal b) {
    TDecimal product{0, a.Decimals + b.Decimals};
    if (__builtin_mul_overflow(a.Units, b.Units, &product.Units)) return std::nullopt;
    // Zeros go before the limit is checked, so {5, 18} x {2, 1} = {10, 19} passes as {1, 18}.
    product = WithoutTrailingZeros(product);
    if (product.Decimals > MaxDecimals) return std::nullopt;
    return product;
}

// The plain decimal of a value into `text`, which keeps its room.
void WriteDecimal(TDecimal value, std::string& text) {
    if (value.Decimals == 0 && value.Units < 10) {
        text.assign(1, static_cast<char>('0' + value.Units));
        return;
    }
    // A 64-bit integer has at most 20 digits, so to_chars cannot run out of room here.
    std::array<char, 24> digits;
    const char* end = std::to_chars(digits.data(), digits.data() + digits.size(), value.Units).ptr;
    const auto length = static_cast<std::size_t>(end - digits.data());
    const auto decimals = static_cast<std::size_t>(value.Decimals);
    text.clear();
    if (decimals == 0) {
        text.append(digits.data(), length);
        return;
    }
    // No digit is left for the integer part: {5, 2} has length 1, so one zero is filled in and the
    // text is "0.05".
    if (length <= decimals) {
        text.append("0.").append(decimals - length, '0').append(digits.data(), length);
        return;
    }
    text.append(digits.data(), length - decimals).append(1, '.');
    text.append(digits.data() + length - decimals, decimals);
}

using TTotals = std::array<TDecimal, ElementCount>;

// What one bracket or one hydrate part holds so far.
struct TGroup {
    TTotals Totals{};
    // Kept apart from the totals because zero totals do not mean empty: "(C0)" names an element
    // and is accepted.
    bool Empty = true;
    std::size_t Opened = 0;  // byte offset of the bracket
    char Bracket = 0;        // '(' or '[', 0 for a part
};

// One list for both AtHydrateDot and SkipHydrateDot, so the place where a part ends is also one
// that can be stepped over.
constexpr std::string_view kHydrateDots[] = {"\u00B7", "*"};

// Plain range tests, independent of locale; the bytes of a multi-byte UTF-8 character fail all
// three.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }

class TFormulaReader {
public:
    explicit TFormulaReader(std::string_view formula) : formula_(formula) {}

    void Read(std::array<std::string, ElementCount>& texts) {
        TTotals totals{};
        // The body runs at least once and again after each dot, so an empty formula and a trailing
        // dot as in "H2O*" both reach ReadPart and are refused there.
        do {
            SkipSpaces();
            const std::size_t partStart = at_;
            // Must be read before the part, which would refuse a leading digit. In "2H2O" it is 2,
            // making H 2 x 2 = 4 and O 1 x 2 = 2.
            const std::optional<TDecimal> multiplier = ReadCount();
            TGroup part = ReadPart(partStart);
            for (std::size_t i = 0; i < ElementCount; ++i) {
                if (multiplier)
                    part.Totals[i] = Checked(Product(part.Totals[i], *multiplier), partStart);
                totals[i] = Checked(Sum(totals[i], part.Totals[i]), partStart);
            }
        } while (SkipHydrateDot());
        // Texts are written only once the whole formula has been accepted.
        for (std::size_t i = 0; i < ElementCount; ++i) {
            if (named_[i]) {
                WriteDecimal(totals[i], texts[i]);
            } else {
                texts[i].assign(1, '0');
            }
        }
    }

private:
    // Elements and brackets up to a hydrate dot or the end. Only brackets take room: the
    // open ones are a stack above the part itself.
    TGroup ReadPart(std::size_t partStart) {
        TGroup part;
        open_.clear();
        // Looked up afresh at each use, because pushing or popping on open_ changes the innermost
        // group and can invalidate a reference to it.
        const auto innermost = [&]() -> TGroup& { return open_.empty() ? part : open_.back(); };
        for (SkipSpaces(); at_ < formula_.size() && !AtHydrateDot(); SkipSpaces()) {
            const std::size_t start = at_;
            const char c = formula_[at_];
            if (c == '(' || c == '[') {
                ++at_;
                open_.push_back({TTotals{}, true, start, c});
            } else if (c == ')' || c == ']') {
                ++at_;
                // The group is popped first, so innermost() below is its parent. In
                // "CH3(CH2)14CH3" the bracket adds 14 C and 28 H to the 1 C and 3 H already there.
                const TGroup closed = CloseGroup(start, c);
                const TDecimal count = ReadCount().value_or(One);
                TGroup& group = innermost();
                for (std::size_t i = 0; i < ElementCount; ++i) {
                    // Zero products are added too, which marks the parent as not empty even after
                    // "(C)0".
                    AddTo(group, i, Checked(Product(closed.Totals[i], count), start), start);
                }
            } else if (IsUpper(c)) {
                const std::size_t element = ReadElement();
                named_[element] = true;
                // ReadCount does not touch open_, so the reference from innermost() holds
                // whichever argument is evaluated first.
                AddTo(innermost(), element, ReadCount().value_or(One), start);
            } else {
                Refuse(start);
            }
        }
        // A hydrate dot ends the loop even inside a bracket, so "(C*O)" is reported here as
        // unclosed. This comes before the empty check so that a lone "(" is blamed on the bracket.
        if (!open_.empty()) {
            Fail("Скобка «" + std::string(1, open_.back().Bracket) + "» в позиции " +
                 Place(open_.back().Opened) + " не закрыта.");
        }
        if (part.Empty) EmptyPart(partStart);
        return part;
    }

    TGroup CloseGroup(std::size_t at, char bracket) {
        const std::string shown(1, bracket);
        if (open_.empty()) {
            Fail("Скобка «" + shown + "» в позиции " + Place(at) + " не открыта.");
        }
        // Copied out before the pop destroys it; the messages below and the caller still need it.
        TGroup closed = open_.back();
        open_.pop_back();
        // Each side says whether its bracket is round, so they differ just for "(" with "]" and
        // "[" with ")".
        if ((closed.Bracket == '(') != (bracket == ')')) {
            Fail("Скобка «" + shown + "» в позиции " + Place(at) + " не закрывает «" +
                 std::string(1, closed.Bracket) + "» из позиции " + Place(closed.Opened) + ".");
        }
        if (closed.Empty) Fail("Пустые скобки в позиции " + Place(closed.Opened) + ".");
        return closed;
    }

    void AddTo(TGroup& group, std::size_t element, TDecimal count, std::size_t at) {
        group.Totals[element] = Checked(Sum(group.Totals[element], count), at);
        group.Empty = false;
    }

    // The table index of the symbol at at_: a capital and the small letters after it.
    std::size_t ReadElement() {
        const std::size_t start = at_;
        // All following small letters belong to the symbol, so "Cl" is looked up whole and never
        // read as C, while "CO" is two elements.
        ++at_;
        // The common case, one capital alone, compared as a character.
        if (at_ == formula_.size() || !IsLower(formula_[at_])) {
            // A lone capital without a match falls through: the general lookup fails as well and
            // reports it.
            for (std::size_t i = 0; i < ElementCount; ++i) {
                const std::string_view symbol = ElementTable[i].Symbol;
                if (symbol.size() == 1 && symbol[0] == formula_[start]) return i;
            }
        }
        while (at_ < formula_.size() && IsLower(formula_[at_])) ++at_;
        const std::string_view symbol = formula_.substr(start, at_ - start);
        for (std::size_t i = 0; i < ElementCount; ++i) {
            if (ElementTable[i].Symbol == symbol) return i;
        }
        Fail("Элемент " + std::string(symbol) + " в позиции " + Place(start) +
             " не поддерживается: в формуле могут быть только C, H, O, N и S.");
    }

    // Digits with an optional decimal part, or nothing when no digit comes next.
    std::optional<TDecimal> ReadCount() {
        // Spaces are skipped even when no count follows, so "C 2" means the same as "C2".
        SkipSpaces();
        if (at_ == formula_.size() || !IsDigit(formula_[at_])) return std::nullopt;
        const std::size_t start = at_;
        TDecimal count;
        const auto readDigits = [&](bool decimals) {
            for (; at_ < formula_.size() && IsDigit(formula_[at_]); ++at_) {
                // The digits are counted as typed, trailing zeros included.
                if (decimals && ++count.Decimals > MaxDecimals) TooLarge(start);
                // Appends a digit: "12.5" goes 1, 12, 125 with Decimals at 1. The addition runs
                // only if the multiplication fitted.
                if (__builtin_mul_overflow(count.Units, std::uint64_t{10}, &count.Units) ||
                    __builtin_add_overflow(count.Units, formula_[at_] - '0', &count.Units)) {
                    TooLarge(start);
                }
            }
        };
        readDigits(false);
        if (at_ < formula_.size() && (formula_[at_] == '.' || formula_[at_] == ',')) {
            const std::size_t mark = at_++;
            // A mark after a count commits to decimals, so "C2." fails here with the position of
            // the mark.
            if (at_ == formula_.size() || !IsDigit(formula_[at_])) {
                Fail("После десятичного знака в позиции " + Place(mark) + " нет цифр.");
            }
            readDigits(true);
        }
        return WithoutTrailingZeros(count);
    }

    // Looks without moving the cursor: ReadPart stops in front of the dot, and Read then consumes
    // it through SkipHydrateDot.
    bool AtHydrateDot() const {
        const std::string_view rest = formula_.substr(at_);
        return std::any_of(std::begin(kHydrateDots), std::end(kHydrateDots),
                           [rest](std::string_view dot) { return rest.starts_with(dot); });
    }

    bool SkipHydrateDot() {
        for (const std::string_view dot : kHydrateDots) {
            if (formula_.substr(at_).starts_with(dot)) {
                at_ += dot.size();
                return true;
            }
        }
        return false;
    }

    // Only the plain space is skipped; a tab or a no-break space ends up in Refuse.
    void SkipSpaces() {
        while (at_ < formula_.size() && formula_[at_] == ' ') ++at_;
    }

    // Reached for a byte that can start neither an element nor a bracket. A digit gets here when
    // no count was due, as the 3 in "C2 3".
    [[noreturn]] void Refuse(std::size_t at) {
        const char c = formula_[at];
        if (IsDigit(c)) {
            Fail("Число в позиции " + Place(at) + " не относится ни к элементу, ни к скобке.");
        }
        if (IsLower(c)) {
            Fail("«" + std::string(1, c) + "» в позиции " + Place(at) +
                 ": обозначение элемента начинается с заглавной буквы.");
        }
        Fail("Недопустимый знак «" + std::string(Character(at)) + "» в позиции " + Place(at) + ".");
    }

    // A formula of nothing but spaces gets its own message; otherwise the place of the missing
    // part is given, position 5 for "H2O*".
    [[noreturn]] void EmptyPart(std::size_t start) {
        if (formula_.find_first_not_of(' ') == std::string_view::npos) Fail("Пустая формула.");
        Fail("Нет части формулы в позиции " + Place(std::min(start, formula_.size())) + ".");
    }

    TDecimal Checked(std::optional<TDecimal> value, std::size_t at) {
        if (!value) TooLarge(at);
        return *value;
    }

    [[noreturn]] void TooLarge(std::size_t at) {
        Fail("Число атомов в позиции " + Place(at) + " слишком велико или слишком дробно.");
    }

    [[noreturn]] static void Fail(std::string message) { throw EFormulaError(std::move(message)); }

    // The character position from 1 of a byte offset: continuation bytes start nothing.
    std::string Place(std::size_t at) const {
        // In "C·x" the x is at byte 3, with two characters starting before it, so its position is
        // 3.
        const auto characters = std::count_if(formula_.begin(), formula_.begin() + at, [](char c) {
            return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        });
        return std::to_string(characters + 1);
    }

    // The whole UTF-8 character at a byte offset, to quote it.
    std::string_view Character(std::size_t at) const {
        std::size_t end = at + 1;
        while (end < formula_.size() &&
               (static_cast<unsigned char>(formula_[end]) & 0xC0) == 0x80) {
            ++end;
        }
        return formula_.substr(at, end - at);
    }

    // A view, not a copy: the caller's text must outlive the reader.
    std::string_view formula_;
    // Never passes formula_.size(), which the substr(at_) calls rely on, since substr throws
    // beyond the end.
    std::size_t at_ = 0;
    // Spans all hydrate parts, unlike the totals of a single part.
    std::array<bool, ElementCount> named_{};
    // A member rather than a local, so its memory is reused from one part to the next.
    std::vector<TGroup> open_;
};

}  // namespace

std::array<std::string, ElementCount> FormulaCounts(std::string_view formula) {
    std::array<std::string, ElementCount> counts;
    FormulaCounts(formula, counts);
    return counts;
}

void FormulaCounts(std::string_view formula, std::array<std::string, ElementCount>& counts) {
    TFormulaReader(formula).Read(counts);
}

}  // namespace calc
