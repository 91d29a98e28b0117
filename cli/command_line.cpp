/*
 * Turns the command-line arguments into one calculation, or into one per line of a batch file, and
 * into an exit code. Arguments are first gathered as plain text, then checked and converted into
 * report settings, and only after that is a compound calculated. Wrong usage travels as a thrown
 * TUsageError up to RunOptions, which prints it and returns ExitUsage; a compound that fails
 * travels as text in its result's Error instead, so a batch can go on with the next line. All
 * input and output passes through the TSystem given by the caller.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <array>
#include <new>
#include <optional>
#include <string_view>

#include "calc/errors.h"
#include "calc/number_text.h"
#include "cli/report.h"
#include "cli/version.h"

namespace cli {

namespace {

constexpr std::string_view kProgram = "elemental-composition-cli";

// Written out as it stands by --help. The option names repeat those of kOptions and the codes
// repeat TExitCode, so a change to either has to be made here too.
constexpr std::string_view kHelp = R"(Использование:
  elemental-composition-cli ФОРМУЛА [параметры]
  elemental-composition-cli [-C ЧИСЛО] [-H ЧИСЛО] [-O ЧИСЛО] [-N ЧИСЛО] [-S ЧИСЛО] [параметры]
  elemental-composition-cli --batch ФАЙЛ [параметры]

Молярная масса соединения из C, H, O, N и S и массовая доля каждого элемента,
как их показывает окно «Элементный состав».

Соединение:
  ФОРМУЛА            например C6H12O6, CH3(CH2)14CH3, C6H12O6·H2O или C6H12O6*H2O;
                     числа целые или дробные (0.5 или 0,5)
  -C, -H, -O, -N, -S ЧИСЛО
                     число атомов, как его читает поле окна; следующий аргумент
                     всегда значение, даже пустое или «-1»; не заданное — «0»
  --batch ФАЙЛ       по соединению в строке («-» — стандартный ввод): формула или
                     пять чисел C, H, O, N, S через табуляцию, перед ними может
                     стоять название и табуляция; «#» начинает комментарий

Параметры:
  --found Э=ЗНАЧЕНИЕ найденная доля элемента Э (C, H, O, N, S) в процентах;
                     можно повторять; только для одного соединения
  --tolerance ЧИСЛО  допустимая разница найденного и вычисленного в процентах,
                     по умолчанию 0,4; числа — с десятичным разделителем запуска
  --journal          строка для статьи: Anal. Calcd for C6H12O6: C, 39.99; H, 6.73.
  --standard-weights стандартные атомные веса ИЮПАК 2021 вместо масс окна
  --format ФОРМАТ    text (по умолчанию), tsv, csv или json
  --separator ЗНАК   десятичный разделитель вместо разделителя локали
  --help             эта справка
  --version          версия программы

Коды завершения:
  0  всё вычислено (и в пределах допуска, если заданы найденные значения)
  1  соединение не удалось вычислить (сообщение — в стандартном потоке ошибок)
  2  неверное использование
  3  найденное значение вне допуска
)";

constexpr std::string_view kSeeHelp = "Справка: elemental-composition-cli --help\n";

// The options as typed. Numbers stay text at this stage because --separator may follow --tolerance
// or --found, and the separator decides how they are read. An empty optional means "not given",
// which differs from an empty value.
struct TOptions {
    // Indexed as kOptions assigns them: C 0, H 1, O 2, N 3, S 4.
    std::array<std::optional<std::string>, calc::ElementCount> Entries;
    std::optional<std::string> Formula;
    std::optional<std::string> Batch;
    std::optional<std::string> Separator;
    std::optional<std::string> Tolerance;
    std::optional<std::string> Format;
    // Repeats are kept here in the order typed; ParseFound refuses a second value for the same
    // element.
    std::vector<std::string> Found;
    bool Journal = false;
    bool StandardWeights = false;
    bool Help = false;
    bool Version = false;
};

// A usage error's message.
struct TUsageError {
    std::string Message;
};

std::string Quoted(std::string_view text) { return "«" + std::string(text) + "»"; }

// Refuses a second use even with the same value: "-C 6 -C 6" is wrong usage. An option given
// earlier with an empty value counts as set too.
void SetOnce(std::optional<std::string>& option, std::string_view name, std::string_view value) {
    if (option) throw TUsageError{"Параметр " + Quoted(name) + " задан дважды."};
    option = std::string(value);
}

// One row of the option table. Apply is a plain function pointer, so the lambdas stored in it
// cannot capture anything; a flag's Apply receives an empty value and ignores it.
struct TOptionDefinition {
    std::string_view Name;
    bool TakesValue;
    void (*Apply)(TOptions&, std::string_view name, std::string_view value);
};

// The index is a template parameter so that each element gets a function of its own that fits the
// Apply pointer.
template <std::size_t Element>
void SetEntry(TOptions& options, std::string_view name, std::string_view value) {
    SetOnce(options.Entries[Element], name, value);
}

// ParseArguments learns from this table which names exist and whether they consume a value, so a
// new option needs a row here but no change to the parsing loop.
constexpr TOptionDefinition kOptions[] = {
    {"-C", true, SetEntry<0>},
    {"-H", true, SetEntry<1>},
    {"-O", true, SetEntry<2>},
    {"-N", true, SetEntry<3>},
    {"-S", true, SetEntry<4>},
    {"--batch", true,
     [](TOptions& o, std::string_view name, std::string_view value) {
         SetOnce(o.Batch, name, value);
     }},
    {"--format", true,
     [](TOptions& o, std::string_view name, std::string_view value) {
         SetOnce(o.Format, name, value);
     }},
    {"--separator", true,
     [](TOptions& o, std::string_view name, std::string_view value) {
         SetOnce(o.Separator, name, value);
     }},
    {"--tolerance", true,
     [](TOptions& o, std::string_view name, std::string_view value) {
         SetOnce(o.Tolerance, name, value);
     }},
    {"--found", true,
     [](TOptions& o, std::string_view, std::string_view value) { o.Found.emplace_back(value); }},
    {"--journal", false, [](TOptions& o, std::string_view, std::string_view) { o.Journal = true; }},
    {"--standard-weights", false,
     [](TOptions& o, std::string_view, std::string_view) { o.StandardWeights = true; }},
    {"--help", false, [](TOptions& o, std::string_view, std::string_view) { o.Help = true; }},
    {"--version", false, [](TOptions& o, std::string_view, std::string_view) { o.Version = true; }},
};

// Matches the whole name only, so neither "-C6" nor a shortened "--form" is found. The pointer
// refers to the static table; nullptr means an unknown name.
const TOptionDefinition* FindOption(std::string_view name) {
    const auto* definition =
        std::find_if(std::begin(kOptions), std::end(kOptions),
                     [name](const TOptionDefinition& option) { return option.Name == name; });
    return definition == std::end(kOptions) ? nullptr : definition;
}

// An option's value is always the next argument, whatever it holds; a long option may
// also carry it after "=".
TOptions ParseArguments(const std::vector<std::string>& arguments) {
    TOptions options;
    bool positionalOnly = false;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const std::string& argument = arguments[at];
        // A lone "-" and an empty argument are shorter than two characters, so they count as a
        // formula, as does whatever follows "--".
        if (positionalOnly || argument.size() < 2 || argument[0] != '-') {
            if (options.Formula) {
                throw TUsageError{"Лишний аргумент " + Quoted(argument) + ": формула уже задана."};
            }
            options.Formula = argument;
            continue;
        }
        // Only the first "--" gets here; a second one is taken by the branch above as the formula.
        if (argument == "--") {
            positionalOnly = true;
            continue;
        }
        std::string_view name = argument;
        std::optional<std::string_view> inlineValue;
        // Only long names are split, at the first "=": "--found=C=40" gives the name "--found" and
        // the value "C=40", while "-C=6" is looked up whole and is unknown.
        if (const std::size_t equals = name.find('=');
            name.starts_with("--") && equals != name.npos) {
            inlineValue = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        const TOptionDefinition* definition = FindOption(name);
        if (definition == nullptr)
            throw TUsageError{"Неизвестный параметр " + Quoted(argument) + "."};
        // Tests whether a value is present, not whether it has text, so "--help=" is refused as
        // well.
        if (!definition->TakesValue && inlineValue) {
            throw TUsageError{"Параметр " + Quoted(name) + " не принимает значения."};
        }
        if (definition->TakesValue && !inlineValue) {
            if (at + 1 == arguments.size()) {
                throw TUsageError{"После " + Quoted(name) + " нужно значение."};
            }
            // Moving the index on keeps the loop from reading the value as an option: "-C -1"
            // stores "-1", and "-C --help" stores "--help".
            inlineValue = arguments[++at];
        }
        definition->Apply(options, name, inlineValue.value_or(""));
    }
    return options;
}

// The explicit separator must be one a number can hold.
std::string ChosenSeparator(const TOptions& options, TSystem& system) {
    // The locale's text is judged by counting bytes that are not UTF-8 continuation bytes
    // (10xxxxxx), which gives the number of characters. "٫" is two bytes but one character and is
    // kept; an empty or longer text quietly becomes ".", whereas a bad --separator is an error.
    if (!options.Separator) {
        std::string separator = system.LocaleDecimalSeparator();
        const auto characters = std::count_if(separator.begin(), separator.end(), [](char byte) {
            return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
        });
        return characters == 1 ? separator : ".";
    }
    const std::string& separator = *options.Separator;
    try {
        // ParseCount replaces a separator it cannot use by ".", so the probe yields 1.5 only for a
        // usable one. With "," it reads "1,5" as 1.5; an empty one gives "15", which is 15; "e"
        // gives "1e5", which is 100000; ";;" makes it throw. The last three all reach the throw
        // below.
        if (calc::ParseCount("1" + separator + "5", separator) == 1.5) return separator;
    } catch (const calc::ECalcError&) {
    }
    throw TUsageError{
        "Десятичный разделитель " + Quoted(separator) +
        " не подходит: нужен один знак, не цифра, не «+», «-», «e», «E» и не пробел."};
}

// Rethrows a number error as wrong usage, so a bad --tolerance ends with exit code 2, while a bad
// atom count ends with 1. `what` tells the user which option held the text.
double ParseOptionNumber(std::string_view what, const std::string& text,
                         std::string_view separator) {
    try {
        return calc::ParseCount(text, separator);
    } catch (const calc::ECalcError& failure) {
        throw TUsageError{std::string(what) + ": " + calc::WithFinalFullStop(failure.Message())};
    }
}

// Needs the separator already chosen. Without --tolerance, the tolerance that TFound starts with
// stays in force.
TFound ParseFound(const TOptions& options, std::string_view separator) {
    TFound found;
    if (options.Tolerance) {
        found.Tolerance = ParseOptionNumber("--tolerance", *options.Tolerance, separator);
        // A "-0" passes, since negative zero compares equal to zero.
        if (!(found.Tolerance >= 0)) throw TUsageError{"Допуск не может быть отрицательным."};
    }
    for (const std::string& item : options.Found) {
        // The first "=" divides the item: "C=40,1" gives the symbol "C" and the text "40,1".
        // Nothing is trimmed and case matters, so "c=40" and "C =40" name no element.
        const std::size_t equals = item.find('=');
        if (equals == std::string::npos) {
            throw TUsageError{"--found " + Quoted(item) +
                              ": нужно ЭЛЕМЕНТ=ЗНАЧЕНИЕ, например C=40" + std::string(separator) +
                              "10."};
        }
        const std::string_view symbol = std::string_view(item).substr(0, equals);
        const auto* element =
            std::find_if(calc::ElementTable.begin(), calc::ElementTable.end(),
                         [symbol](const calc::TElement& e) { return e.Symbol == symbol; });
        if (element == calc::ElementTable.end()) {
            throw TUsageError{"--found " + Quoted(item) +
                              ": элемент может быть только C, H, O, N или S."};
        }
        // The element's position in ElementTable is its index in Values, the same index CheckFound
        // uses for the calculated fractions.
        std::optional<double>& value =
            found.Values[static_cast<std::size_t>(element - calc::ElementTable.begin())];
        if (value)
            throw TUsageError{"Найденное значение " + std::string(symbol) + " задано дважды."};
        // For "C=" the text is empty, which ParseCount refuses, so a missing number is reported as
        // wrong usage.
        value =
            ParseOptionNumber("--found " + std::string(symbol), item.substr(equals + 1), separator);
    }
    return found;
}

// Names are compared exactly, so "JSON" is unknown; no --format at all means Text.
TFormat ParseFormat(const std::optional<std::string>& format) {
    constexpr std::pair<std::string_view, TFormat> kFormats[] = {{"text", TFormat::Text},
                                                                 {"tsv", TFormat::Tsv},
                                                                 {"csv", TFormat::Csv},
                                                                 {"json", TFormat::Json}};
    if (!format) return TFormat::Text;
    for (const auto& [name, value] : kFormats) {
        if (name == *format) return value;
    }
    throw TUsageError{"Неизвестный формат " + Quoted(*format) +
                      ": возможны text, tsv, csv и json."};
}

// Checks everything that can be checked before a compound is read, so these errors appear before
// the report begins.
TReportSettings SettingsOf(const TOptions& options, TSystem& system) {
    // The five counts together are one source: "-C 6 -H 12" gives 1, while a formula with "-C 6"
    // gives 2 and is refused. An entry counts once given, even if its value is empty.
    const bool entries = std::any_of(options.Entries.begin(), options.Entries.end(),
                                     [](const auto& entry) { return entry.has_value(); });
    const int sources =
        int{entries} + int{options.Formula.has_value()} + int{options.Batch.has_value()};
    if (sources == 0) {
        throw TUsageError{"Не задано соединение: формула, числа -C -H -O -N -S или --batch ФАЙЛ."};
    }
    if (sources > 1) {
        throw TUsageError{
            "Задайте соединение одним способом: формулой, числами -C -H -O -N -S или --batch."};
    }
    TReportSettings settings;
    settings.Format = ParseFormat(options.Format);
    // Has to come before ParseFound, which reads its numbers with this separator.
    settings.Separator = ChosenSeparator(options, system);
    settings.Weights = options.StandardWeights ? TWeights::Standard : TWeights::Window;
    settings.Batch = options.Batch.has_value();
    settings.Journal = options.Journal;
    settings.Found = ParseFound(options, settings.Separator);
    // Any() looks at the found values alone, so --tolerance without --found is accepted in a
    // batch.
    if (settings.Batch && settings.Found.Any()) {
        throw TUsageError{"--found относится к одному соединению и не сочетается с --batch."};
    }
    return settings;
}

// Calculates and reports a single compound. The report is begun and ended on both paths, so a
// structured format is closed even when the calculation fails.
int RunOne(const TOptions& options, const TReportSettings& settings, TSystem& system) {
    TRow row;
    if (options.Formula) {
        row.Compound.Formula = options.Formula;
    } else {
        for (std::size_t i = 0; i < calc::ElementCount; ++i) {
            // An entry not given keeps the text TCompound starts with. One given as empty is
            // copied, and ParseCount then refuses it, which ends in ExitNotCalculated rather than
            // ExitUsage.
            if (options.Entries[i]) row.Compound.Entries[i] = *options.Entries[i];
        }
    }
    Calculate(row.Compound, settings.Separator, settings.Weights, row.Result);
    TReport report(settings, system.Out());
    report.Begin();
    if (!row.Result.Calculated()) {
        // The text format leaves a failed compound to the error stream alone; tsv, csv and json
        // still get its row.
        if (settings.Format != TFormat::Text) report.Row(row);
        report.End();
        system.Err().Write(row.Result.Error + "\n");
        return ExitNotCalculated;
    }
    report.Row(row);
    report.End();
    // With no found values AllWithin is true, so the result is ExitCalculated.
    const bool within = AllWithin(CheckFound(row.Result, settings.Found, settings.Separator));
    return within ? ExitCalculated : ExitOutsideTolerance;
}

// The UTF-8 byte order mark, which some editors put at the start of a file. Left in place, it
// would become part of the first name or formula.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A name and five counts make six fields; the seventh place exists to notice a line with too many.
// Splitting stops at seven, a count that matches no accepted form.
constexpr std::size_t kMostFields = calc::ElementCount + 2;

// Into the formula's own room, which the row keeps from line to line.
void AssignFormula(TCompound& compound, std::string_view formula) {
    if (compound.Formula) {
        compound.Formula->assign(formula);
    } else {
        compound.Formula.emplace(formula);
    }
}

// One compound of a line into `row`: a formula or five counts, after an optional name. The
// row's texts are written over, so their room serves the next line.
void ReadRow(std::size_t number, std::string_view line, TRow& row) {
    row.Line = number;
    // The row is reused, so the previous line's message has to go before Line asks whether this
    // one could be read.
    row.Result.Error.clear();
    std::array<std::string_view, kMostFields> fields;
    std::size_t count = 0;
    // Empty fields between tabs are kept: "a", two tabs and "b" make three fields, which is a
    // malformed line.
    for (std::size_t start = 0; count < kMostFields;) {
        const std::size_t tab = line.find('\t', start);
        fields[count++] = line.substr(start, tab == line.npos ? line.npos : tab - start);
        if (tab == line.npos) break;
        start = tab + 1;
    }
    // Two fields are a name and a formula, six a name and five counts. Five fields are read as
    // counts without a name, so a name followed by only four counts has the name read as the C
    // count.
    const bool named = count == 2 || count == calc::ElementCount + 1;
    row.Name.assign(named ? fields[0] : std::string_view());
    const std::size_t first = named ? 1 : 0;
    if (count - first == 1) {
        AssignFormula(row.Compound, fields[first]);
    } else if (count - first == calc::ElementCount) {
        // Calculate prefers a formula whenever there is one, so one left from an earlier line
        // would be calculated in place of these counts.
        row.Compound.Formula.reset();
        for (std::size_t i = 0; i < calc::ElementCount; ++i) {
            row.Compound.Entries[i].assign(fields[first + i]);
        }
    } else {
        // The whole line goes in as the formula, so the reported row still carries what was read.
        row.Name.clear();
        AssignFormula(row.Compound, line);
        row.Result.Error =
            "В строке должна быть формула или пять чисел C, H, O, N, S через табуляцию, "
            "с названием и табуляцией перед ними или без.";
    }
}

// Handles the lines of a batch one by one, reusing a single row. It keeps references to the
// settings and the system, which must outlive it, and leaves the report's Begin and End to
// RunBatch.
class TBatch {
public:
    TBatch(const TReportSettings& settings, TSystem& system)
        : settings_(settings), system_(system), report_(settings, system.Out()) {}

    void Line(std::string_view line) {
        // Counted before anything is skipped, so messages give the line's number in the file,
        // blank and comment lines included.
        ++number_;
        if (number_ == 1 && line.starts_with(kByteOrderMark)) {
            line.remove_prefix(kByteOrderMark.size());
        }
        // RunBatch cuts at "\n" only, so a file with CRLF line ends leaves a "\r" here.
        if (line.ends_with('\r')) line.remove_suffix(1);
        // The comment goes first, so that the blanks before it become trailing and are cut next:
        // "H2O  # water" becomes "H2O". Without "#", find gives npos and the line stays whole.
        line = line.substr(0, line.find('#'));
        // For a line of blanks alone, npos + 1 wraps to 0 and leaves it empty. Trailing tabs go
        // too, so an empty last field is not counted.
        line = line.substr(0, line.find_last_not_of(" \t") + 1);
        if (line.find_first_not_of(' ') == line.npos) return;
        ReadRow(number_, line, row_);
        // Calculate starts by clearing the error, so calling it for a malformed line would lose
        // ReadRow's message.
        if (row_.Result.Calculated()) {
            Calculate(row_.Compound, settings_.Separator, settings_.Weights, row_.Result);
        }
        if (!row_.Result.Calculated()) {
            failed_ = true;
            system_.Err().Write("строка " + std::to_string(number_) + ": " + row_.Result.Error +
                                "\n");
        }
        // A failed line is reported as well as a calculated one, so the rows keep step with the
        // compounds in the input.
        report_.Row(row_);
    }

    TReport& Report() { return report_; }
    bool Failed() const { return failed_; }

private:
    const TReportSettings& settings_;
    TSystem& system_;
    TReport report_;
    TRow row_;
    std::size_t number_ = 0;
    bool failed_ = false;
};

// Reads the input in blocks and passes it on line by line, so memory use depends on the longest
// line and not on the file's size. A file that cannot be opened is refused before the report
// begins.
int RunBatch(const std::string& path, const TReportSettings& settings, TSystem& system) {
    const std::unique_ptr<TInput> input = system.Open(path);
    if (!input) throw TUsageError{"Не удаётся открыть файл " + Quoted(path) + "."};
    TBatch batch(settings, system);
    batch.Report().Begin();
    std::string pending;
    std::vector<char> block(1 << 16);
    for (std::size_t read = 0;;) {
        if (!input->Read(block, read)) {
            // Rows may already have been written, so the report is closed before the error leaves.
            batch.Report().End();
            throw TUsageError{"Не удаётся прочитать файл " + Quoted(path) + "."};
        }
        if (read == 0) break;
        // Holds the unfinished line between blocks: after "ab\ncd" the line "ab" is handled and
        // "cd" waits for the next block. The views given to Line point into this text, so it is
        // erased only once the lines are done.
        pending.append(block.data(), read);
        std::size_t start = 0;
        for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos;
             start = end + 1) {
            batch.Line(std::string_view(pending).substr(start, end - start));
        }
        pending.erase(0, start);
    }
    // The last line may lack a "\n". A file that ends with one leaves nothing here, so no extra
    // line is counted.
    if (!pending.empty()) batch.Line(pending);
    batch.Report().End();
    return batch.Failed() ? ExitNotCalculated : ExitCalculated;
}

int RunOptions(const std::vector<std::string>& arguments, TSystem& system) {
    try {
        const TOptions options = ParseArguments(arguments);
        // Comes before SettingsOf, so --help and --version need no compound. The arguments are
        // parsed first, though, so an unknown option next to --help is still an error.
        if (options.Help) {
            system.Out().Write(kHelp);
            return ExitCalculated;
        }
        if (options.Version) {
            system.Out().Write(std::string(kProgram) + " " + std::string(kVersion) + "\n");
            return ExitCalculated;
        }
        const TReportSettings settings = SettingsOf(options, system);
        return options.Batch ? RunBatch(*options.Batch, settings, system)
                             : RunOne(options, settings, system);
    } catch (const TUsageError& error) {
        system.Err().Write(error.Message + "\n" + std::string(kSeeHelp));
        return ExitUsage;
    }
}

}  // namespace

int Run(const std::vector<std::string>& arguments, TSystem& system) {
    // The code that remains when memory runs out, since the assignment below is then not reached.
    int code = ExitNotCalculated;
    try {
        code = RunOptions(arguments, system);
    } catch (const std::bad_alloc&) {
        // A line too long for the memory: said, not a crash.
        system.Err().Write("Недостаточно памяти.\n");
    }
    system.Out().Flush();
    system.Err().Flush();
    return code;
}

}  // namespace cli
