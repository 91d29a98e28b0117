/*
 * Turns calculated compounds into Russian text, TSV or CSV rows, JSON objects, or an English
 * journal line. Begin writes what comes before the rows, Row passes a row to the writer of the
 * chosen format and counts it, and End closes the array that Begin opened for a JSON batch, so the
 * calls must come in that order. That count also places the commas between JSON objects. A row's
 * error decides what is written, since the composition is used only for a calculated row. TableRow
 * must produce its cells in the order of Begin's header.
 */
#include "cli/report.h"

#include <array>
#include <charconv>
#include <cstring>
#include <new>
#include <span>

#include "calc/number_text.h"

namespace cli {

namespace {

// Programs see these names in the table's weights column and in the JSON field; WeightsName relies
// on their order.
constexpr std::string_view kWeightsNames[] = {"window", "iupac-2021"};
// The standard weights as IUPAC writes them: the decimals of each, in table order.
constexpr std::array<int, calc::ElementCount> kStandardWeightDecimals{3, 4, 3, 3, 2};
// The journals' order: carbon, hydrogen, then alphabetical.
constexpr std::array<std::size_t, calc::ElementCount> kHillOrder{0, 1, 3, 2, 4};
// An index in the table order C, H, O, N, S, which the found values and the results share.
constexpr std::size_t kOxygen = 2;

std::string_view WeightsName(TWeights weights) {
    return kWeightsNames[weights == TWeights::Window ? 0 : 1];
}

std::string_view Symbol(std::size_t element) { return calc::ElementTable[element].Symbol; }

// Only the first full stop is replaced, which is enough for one number: "0.4" with a comma gives
// "0,4", and "1" stays as it is.
std::string WithSeparator(std::string text, std::string_view separator) {
    if (const std::size_t point = text.find('.'); point != std::string::npos) {
        text.replace(point, 1, separator);
    }
    return text;
}

std::string TwoDecimals(double value, std::string_view separator) {
    return calc::FormatFixed(value, 18, 2, separator);
}

std::string StandardWeightsNote(std::string_view separator) {
    std::string note = "Атомные массы: стандартные атомные веса ИЮПАК 2021 (";
    for (std::size_t i = 0; i < calc::ElementCount; ++i) {
        if (i > 0) note += "; ";
        // Each weight has its own number of decimals, three for carbon but four for hydrogen and
        // two for sulphur, so one common precision would not do.
        note.append(Symbol(i)).append(" ").append(calc::FormatFixed(
            calc::StandardAtomicWeights[i], 18, kStandardWeightDecimals[i], separator));
    }
    return note + ").\n";
}

// The formula a journal names: the one given, or the counts in the journals' order.
std::string JournalFormula(const TRow& row) {
    // A given formula is kept as written, even if its elements stand in another order.
    if (row.Compound.Formula) return *row.Compound.Formula;
    std::string formula;
    for (const std::size_t i : kHillOrder) {
        if (!row.Result.Shown[i]) continue;
        formula.append(Symbol(i));
        // A count of 1 is left out: counts of 1 carbon and 4 hydrogen give "CH4", not "C1H4".
        if (row.Result.Counts[i] != 1) formula += PlainDecimal(row.Result.Counts[i]);
    }
    return formula;
}

// One well-formed character or U+FFFD for each byte that does not start one.
std::size_t Utf8Length(std::string_view text) {
    // The text must not be empty, as its first byte is read at once; Json calls this only while
    // some text is left.
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80) return 1;
    // The leads 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII
    // characters.
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    if (lead >= 0xE0 && lead <= 0xEF) length = 3;
    if (lead >= 0xF0 && lead <= 0xF4) length = 4;
    // Four leads narrow the range of the second byte: 0xE0 and 0xF0 to bar overlong forms, 0xED to
    // bar surrogates, 0xF4 to bar values above U+10FFFF.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
    // Zero stands for a byte that cannot lead, such as a stray 0x80, and for a character cut off
    // by the end of the text.
    if (length == 0 || text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The narrowed limits hold for the second byte only. ED A0 80, a surrogate, fails here at
        // i = 1, and Json then writes three U+FFFD, one for each byte.
        if (byte < (i == 1 ? low : 0x80) || byte > (i == 1 ? high : 0xBF)) return 0;
    }
    return length;
}

// Escapes quotes, backslashes and control characters and replaces malformed bytes, so that any
// name, formula or message becomes a valid JSON string.
std::string Json(std::string_view text) {
    std::string quoted = "\"";
    while (!text.empty()) {
        const char c = text[0];
        const std::size_t length = Utf8Length(text);
        if (length == 0) {
            quoted += "\uFFFD";
            // Only one byte is dropped, so a good character right after a broken one survives: E2
            // followed by "A" gives U+FFFD and then "A".
            text.remove_prefix(1);
            continue;
        }
        if (c == '"' || c == '\\') {
            quoted.append(1, '\\').append(1, c);
        } else if (static_cast<unsigned char>(c) < 0x20) {
            constexpr std::string_view hex = "0123456789abcdef";
            // Only bytes below 0x20 get here, so the first two digits are fixed as 00 and two more
            // suffice: a tab, 0x09, ends in 0009.
            quoted.append("\\u00").append(1, hex[(c >> 4) & 0xF]).append(1, hex[c & 0xF]);
        } else {
            quoted.append(text.substr(0, length));
        }
        text.remove_prefix(length);
    }
    return quoted + "\"";
}

// Quotes a field only when it holds a comma, a quote or a line end, and doubles the quotes inside.
// A fraction text such as 39,99 % is therefore quoted when the separator is a comma, or it would
// split into two cells.
void AppendCsv(std::string& line, std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        line.append(text);
        return;
    }
    line += '"';
    for (const char c : text) {
        if (c == '"') line += '"';
        line += c;
    }
    line += '"';
}

// A field of a TSV row holds no tab and no line end.
void AppendTsv(std::string& line, std::string_view text) {
    // Only the text just added is scanned; the tabs already in the line separate its fields and
    // must stay.
    const std::size_t start = line.size();
    line.append(text);
    for (std::size_t i = start; i < line.size(); ++i) {
        if (line[i] == '\t' || line[i] == '\n' || line[i] == '\r') line[i] = ' ';
    }
}

}  // namespace

// Entries are joined in table order with single spaces, for example "6 12 6 0 0".
std::string InputText(const TCompound& compound) {
    if (compound.Formula) return *compound.Formula;
    std::string text;
    for (const std::string& entry : compound.Entries) {
        if (!text.empty()) text += ' ';
        text += entry;
    }
    return text;
}

namespace {

// The formula as it is, without a copy, as a batch has one on most rows.
void AppendInput(std::string& line, const TCompound& compound,
                 void (*append)(std::string&, std::string_view)) {
    // The caller's `append` does the escaping, so the compound follows the rules of the format
    // being written.
    if (compound.Formula) {
        append(line, *compound.Formula);
    } else {
        append(line, InputText(compound));
    }
}

// The pieces in one growth of `line`: a row is many short texts.
void AppendPieces(std::string& line, std::span<const std::string_view> pieces) {
    // The lengths are summed first so that the line grows once. No piece may point into `line`
    // itself, as the resize can move its characters.
    std::size_t length = 0;
    for (const std::string_view piece : pieces) length += piece.size();
    std::size_t at = line.size();
    line.resize(at + length);
    for (const std::string_view piece : pieces) {
        std::memcpy(line.data() + at, piece.data(), piece.size());
        at += piece.size();
    }
}

// A row written straight into the output's buffer: one that runs out of memory leaves none
// of itself there.
template <typename TWrite>
void WriteInPlace(TOutput& out, TWrite write) {
    std::string& line = out.Buffer();
    // `write` may only append: the text before this point belongs to earlier rows and is what
    // remains after a failure.
    const std::size_t start = line.size();
    try {
        write(line);
    } catch (const std::bad_alloc&) {
        // Shrinking needs no memory, so this cannot fail in turn; the exception still goes on to
        // the caller.
        line.resize(start);
        throw;
    }
    out.Written();
}

// A batch row's name and compound as the text format shows them: "name (formula)".
void AppendLabel(std::string& line, const TRow& row) {
    // Without a name the compound stands alone, with no brackets. AppendTsv turns its tabs and
    // line ends into spaces.
    if (!row.Name.empty()) line.append(row.Name).append(" (", 2);
    AppendInput(line, row.Compound, AppendTsv);
    if (!row.Name.empty()) line += ')';
}

}  // namespace

// The row must have been calculated, as its fractions are read without a check; the callers here
// test that first.
std::string JournalLine(const TRow& row, const TReportSettings& settings) {
    const TResult& result = row.Result;
    const auto& found = settings.Found.Values;
    std::vector<std::size_t> listed;
    for (const std::size_t i : kHillOrder) {
        // An element with a found value is listed even if the compound lacks it, so the second
        // loop below meets each found value.
        if ((result.Shown[i] && i != kOxygen) || found[i]) listed.push_back(i);
    }
    // A compound of oxygen alone would otherwise have an empty list.
    if (listed.empty() && result.Shown[kOxygen]) listed.push_back(kOxygen);

    std::string line = "Anal. Calcd for " + JournalFormula(row);
    if (settings.Weights == TWeights::Standard) line += " (IUPAC 2021 standard atomic weights)";
    line += ':';
    for (std::size_t n = 0; n < listed.size(); ++n) {
        line.append(n == 0 ? " " : "; ").append(Symbol(listed[n])).append(", ");
        // The full stop is fixed, whatever the separator of the settings, because the sentence is
        // English.
        line += calc::FormatFixed(result.Composition.Fractions[listed[n]], 4, 2, ".");
    }
    line += '.';
    if (!settings.Found.Any()) return line;
    line += " Found:";
    // A flag and not the position decides the first separator, since elements without a found
    // value are skipped: with only hydrogen found, carbon comes first in the list but prints
    // nothing.
    bool first = true;
    for (const std::size_t i : listed) {
        if (!found[i]) continue;
        line.append(first ? " " : "; ").append(Symbol(i)).append(", ");
        line += TwoDecimals(*found[i], ".");
        first = false;
    }
    return line + ".";
}

// Both are kept as references, so the settings and the output must outlive the report.
TReport::TReport(const TReportSettings& settings, TOutput& out) : settings_(settings), out_(out) {}

void TReport::Begin() {
    switch (settings_.Format) {
        case TFormat::Text:
            // Journal lines name the standard weights themselves, so the note would repeat them.
            if (settings_.Weights == TWeights::Standard && !settings_.Journal) {
                out_.Write(StandardWeightsNote(settings_.Separator));
            }
            break;
        case TFormat::Tsv:
        case TFormat::Csv: {
            const std::string_view comma = settings_.Format == TFormat::Tsv ? "\t" : ",";
            std::string header = "line";
            // The table has 17 columns in all: these six with "line", two for each of the five
            // elements, and the weights. The journal adds one and found values add 15. TableRow
            // follows the same order and the same conditions.
            for (const std::string_view column :
                 {"name", "input", "error", "molar_mass", "molar_mass_value"}) {
                header.append(comma).append(column);
            }
            for (std::size_t i = 0; i < calc::ElementCount; ++i) {
                header.append(comma).append(Symbol(i));
                header.append(comma).append(Symbol(i)).append("_value");
            }
            header.append(comma).append("weights");
            if (settings_.Journal) header.append(comma).append("journal");
            if (settings_.Found.Any()) {
                for (std::size_t i = 0; i < calc::ElementCount; ++i) {
                    for (const std::string_view column : {"_found", "_difference", "_within"}) {
                        header.append(comma).append(Symbol(i)).append(column);
                    }
                }
            }
            out_.Write(header + "\n");
            break;
        }
        case TFormat::Json:
            // Only a batch is an array; a single compound is a bare object.
            if (settings_.Batch) out_.Write("[");
            break;
    }
}

void TReport::Row(const TRow& row) {
    switch (settings_.Format) {
        case TFormat::Text:
            TextRow(row);
            break;
        case TFormat::Tsv:
        case TFormat::Csv:
            TableRow(row);
            break;
        case TFormat::Json:
            JsonRow(row);
            break;
    }
    // Counted after the row is written, because JsonRow takes a count of zero to mean the first
    // object.
    ++rows_;
    out_.EndOfRow();
}

void TReport::End() {
    // An empty batch closes on the same line and gives "[]"; otherwise the bracket gets a line of
    // its own after the last object.
    if (settings_.Format == TFormat::Json && settings_.Batch)
        out_.Write(rows_ == 0 ? "]\n" : "\n]\n");
}

void TReport::TextRow(const TRow& row) {
    const TResult& result = row.Result;
    if (settings_.Batch && result.Calculated() && !settings_.Journal) {
        // The commonest row.
        WriteInPlace(out_, [&](std::string& line) {
            AppendLabel(line, row);
            // Room for the most a row can need: the colon, the molar mass and the line end, and
            // four pieces for each of five elements, 23 in all. The views point into `row` and
            // literals, which outlive the call.
            std::array<std::string_view, 3 + 4 * calc::ElementCount> pieces;
            std::size_t count = 0;
            pieces[count++] = ": ";
            pieces[count++] = result.MolarMassText;
            for (std::size_t i = 0; i < calc::ElementCount; ++i) {
                if (!result.Shown[i]) continue;
                pieces[count++] = "; ";
                pieces[count++] = Symbol(i);
                pieces[count++] = " ";
                pieces[count++] = result.FractionTexts[i];
            }
            pieces[count++] = "\n";
            AppendPieces(line, std::span(pieces.data(), count));
        });
        return;
    }
    if (!result.Calculated()) {
        // A compound of the command line has its message on standard error only.
        if (settings_.Batch) {
            std::string label;
            AppendLabel(label, row);
            out_.Write("строка " + std::to_string(row.Line) + ", " + label + ": " + result.Error +
                       "\n");
        }
        return;
    }
    if (settings_.Journal) {
        const std::string journal = JournalLine(row, settings_);
        // In a batch the name goes in front, as the journal line itself holds only the formula.
        out_.Write((settings_.Batch && !row.Name.empty() ? row.Name + ": " : "") + journal + "\n");
        return;
    }
    std::string text = "Молярная масса соединения: " + result.MolarMassText + "\n";
    for (std::size_t i = 0; i < calc::ElementCount; ++i) {
        if (result.Shown[i])
            text.append(Symbol(i)).append(": ").append(result.FractionTexts[i]) += "\n";
    }
    out_.Write(text);
    if (settings_.Found.Any()) TextFound(row);
}

void TReport::TextFound(const TRow& row) {
    const std::string_view separator = settings_.Separator;
    // The checks may include elements the compound lacks, if they have a found value.
    const std::vector<TCheck> checks = CheckFound(row.Result, settings_.Found, separator);
    std::string text = "\nЭлементный анализ, допуск " +
                       WithSeparator(PlainDecimal(settings_.Found.Tolerance), separator) + ":\n";
    std::string outside;
    for (const TCheck& check : checks) {
        text.append(Symbol(check.Element)).append(": вычислено ");
        text += row.Result.FractionTexts[check.Element];
        // An element that was not determined is listed but counts neither for nor against the
        // verdict at the end.
        if (!check.Found) {
            text += ", не определялся\n";
            continue;
        }
        text.append(", найдено ").append(TwoDecimals(*check.Found, separator)).append(" %");
        text.append(", разница ").append(check.DifferenceText);
        text += check.Within ? " — в пределах допуска\n" : " — вне допуска\n";
        if (!check.Within)
            outside.append(outside.empty() ? "" : ", ").append(Symbol(check.Element));
    }
    text += outside.empty() ? "Все найденные значения в пределах допуска.\n"
                            : "Вне допуска: " + outside + ".\n";
    out_.Write(text);
}

void TReport::TableRow(const TRow& row) {
    const bool tsv = settings_.Format == TFormat::Tsv;
    const char comma = tsv ? '\t' : ',';
    WriteInPlace(out_, [&](std::string& line) {
        const auto field = [&](std::string_view text) {
            // The separator comes before the text, so the line number, written first without one,
            // can stay empty and still be a cell.
            line += comma;
            tsv ? AppendTsv(line, text) : AppendCsv(line, text);
        };
        // A plain decimal has a full stop and no comma, tab or quote, so it needs no escaping.
        const auto value = [&](double number) {
            line += comma;
            AppendPlainDecimal(line, number);
        };
        const TResult& result = row.Result;
        const bool calculated = result.Calculated();
        if (row.Line != 0) {
            // 24 characters hold the 20 digits of the largest 64-bit number.
            std::array<char, 24> number;
            line.append(number.data(), std::to_chars(number.begin(), number.end(), row.Line).ptr);
        }
        field(row.Name);
        line += comma;
        AppendInput(line, row.Compound, tsv ? AppendTsv : AppendCsv);
        field(result.Error);
        if (calculated) {
            field(result.MolarMassText);
            value(result.Composition.MolarMass);
        } else {
            // Two bare separators stand for the two molar mass cells, so a failed row keeps the
            // header's columns.
            line.append(2, comma);
        }
        for (std::size_t i = 0; i < calc::ElementCount; ++i) {
            if (calculated && result.Shown[i]) {
                field(result.FractionTexts[i]);
                value(result.Composition.Fractions[i]);
            } else {
                line.append(2, comma);
            }
        }
        field(WeightsName(settings_.Weights));
        if (settings_.Journal) field(calculated ? JournalLine(row, settings_) : "");
        if (settings_.Found.Any()) {
            // Three cells for each element, found, difference and within: carbon has 0 to 2,
            // hydrogen 3 to 5. Those not filled in stay empty but are still written.
            std::array<std::string, calc::ElementCount * 3> cells;
            if (calculated) {
                // The separator has no effect here, since the difference's text is not used.
                for (const TCheck& check : CheckFound(result, settings_.Found, ".")) {
                    if (!check.Found) continue;
                    cells[check.Element * 3] = PlainDecimal(*check.Found);
                    cells[check.Element * 3 + 1] = PlainDecimal(check.Difference);
                    cells[check.Element * 3 + 2] = check.Within ? "yes" : "no";
                }
            }
            for (const std::string& cell : cells) field(cell);
        }
        line += '\n';
    });
}

void TReport::JsonRow(const TRow& row) {
    const TResult& result = row.Result;
    // The comma goes before each object but the first, so none is left over before the closing
    // bracket.
    std::string object = settings_.Batch ? (rows_ == 0 ? "\n{" : ",\n{") : "{";
    if (row.Line != 0) object += "\"line\":" + std::to_string(row.Line) + ",";
    if (!row.Name.empty()) object += "\"name\":" + Json(row.Name) + ",";
    if (row.Compound.Formula) {
        object += "\"formula\":" + Json(*row.Compound.Formula);
    } else {
        object += "\"counts\":[";
        for (std::size_t i = 0; i < calc::ElementCount; ++i) {
            // Entries are written as strings because they are the user's texts and may not be
            // numbers at all.
            object.append(i == 0 ? "" : ",").append(Json(row.Compound.Entries[i]));
        }
        object += "]";
    }
    object.append(",\"weights\":\"").append(WeightsName(settings_.Weights)).append("\"");
    // A refused compound ends with its error and has no "molar_mass" or "elements" key.
    if (!result.Calculated()) {
        out_.Write(object + ",\"error\":" + Json(result.Error) + "}" +
                   (settings_.Batch ? "" : "\n"));
        return;
    }
    object += ",\"molar_mass\":{\"text\":" + Json(result.MolarMassText) +
              ",\"value\":" + PlainDecimal(result.Composition.MolarMass) + "},\"elements\":[";
    bool first = true;
    for (std::size_t i = 0; i < calc::ElementCount; ++i) {
        if (!result.Shown[i]) continue;
        object.append(first ? "" : ",").append("{\"symbol\":\"").append(Symbol(i)).append("\"");
        object += ",\"text\":" + Json(result.FractionTexts[i]) +
                  ",\"value\":" + PlainDecimal(result.Composition.Fractions[i]) + "}";
        first = false;
    }
    object += "]";
    if (settings_.Journal) object += ",\"journal\":" + Json(JournalLine(row, settings_));
    if (settings_.Found.Any()) {
        const std::vector<TCheck> checks = CheckFound(result, settings_.Found, settings_.Separator);
        object += ",\"analysis\":{\"tolerance\":" + PlainDecimal(settings_.Found.Tolerance) +
                  ",\"within\":" + (AllWithin(checks) ? "true" : "false") + ",\"elements\":[";
        for (std::size_t n = 0; n < checks.size(); ++n) {
            const TCheck& check = checks[n];
            object.append(n == 0 ? "" : ",").append("{\"symbol\":\"").append(Symbol(check.Element));
            object += "\",\"calculated\":" + PlainDecimal(check.Calculated);
            if (check.Found) {
                object += ",\"found\":" + PlainDecimal(*check.Found) +
                          ",\"difference\":" + PlainDecimal(check.Difference) +
                          ",\"difference_text\":" + Json(check.DifferenceText) +
                          ",\"within\":" + (check.Within ? "true" : "false") + "}";
            } else {
                // Nulls keep the keys in place for an element not determined; only
                // "difference_text" is absent.
                object += ",\"found\":null,\"difference\":null,\"within\":null}";
            }
        }
        object += "]}";
    }
    // In a batch the line end comes from the next row's prefix or from End.
    out_.Write(object + "}" + (settings_.Batch ? "" : "\n"));
}

}  // namespace cli
