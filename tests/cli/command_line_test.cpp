// The command line run in-process on a system of strings: its arguments, its exit codes, its
// formats and its batches, and the window's own Calculate cases.

#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <map>

#include "calc/composition.h"
#include "tests/actions/cases.h"
#include "tests/actions/steps.h"

namespace {

// Keeps whatever is sent, in order, so that a test can compare a whole stream with one string.
// Send is protected: the code under test reaches it only through the base class.
class TStringOutput : public cli::TOutput {
public:
    std::string Text;

protected:
    void Send(std::string_view bytes) override { Text.append(bytes); }
};

// Hands out a few bytes at a time, so lines cross the blocks.
class TStringInput : public cli::TInput {
public:
    // The position at_ starts at 0 and grows only by what was copied, so it never passes the end
    // and the subtraction in Read cannot wrap.
    explicit TStringInput(std::string text) : text_(std::move(text)) {}
    bool Read(std::span<char> block, std::size_t& read) override {
        // The smallest of the room in the block, the bytes left and 7. The 12 bytes of
        // "C6H12O6\nH2O\n" come as 7, then 5, then 0 when the block has room for 7. An odd size
        // also splits two-byte Cyrillic letters: in "C\nмедь" the first read ends in the middle of
        // "д". All three values must be std::size_t for std::min to accept the list.
        read = std::min({block.size(), text_.size() - at_, std::size_t{7}});
        std::copy_n(text_.data() + at_, read, block.data());
        at_ += read;
        // The end of the text is not a failure: it shows as a read of 0 bytes with true still
        // returned.
        return true;
    }

private:
    std::string text_;
    std::size_t at_ = 0;
};

// Stands in for the process: its streams, its files and its locale are plain members, which a test
// fills before the run and reads after it. The default separator is a comma, which is why expected
// texts hold "39,99" unless a format fixes the point.
class TStringSystem : public cli::TSystem {
public:
    std::string Separator = ",";
    // Contents by the exact path given to Open. RunBatch stores its input under "-", the same name
    // it passes to --batch.
    std::map<std::string, std::string> Files;

    TStringOutput OutText;
    TStringOutput ErrText;
    // Both streams are references into this object, so it has to outlive the run. They are kept
    // apart so that a test can tell results from messages.
    cli::TOutput& Out() override { return OutText; }
    cli::TOutput& Err() override { return ErrText; }
    // A null pointer means that the file could not be opened, which the "batch file missing" case
    // relies on. Each successful call returns a new reader with its own copy of the text, starting
    // from the beginning.
    std::unique_ptr<cli::TInput> Open(const std::string& path) override {
        const auto file = Files.find(path);
        if (file == Files.end()) return nullptr;
        return std::make_unique<TStringInput>(file->second);
    }
    std::string LocaleDecimalSeparator() override { return Separator; }
};

// What one run leaves behind: its exit code and everything written to the two streams.
struct TRun {
    int Code;
    std::string Out;
    std::string Err;
};

// The system is taken by value, so each run starts with empty outputs unless the caller filled
// them, and nothing carries over between cases. The texts are copied out after Run returns, before
// the local system is destroyed.
TRun RunCli(const std::vector<std::string>& arguments, TStringSystem system = {}) {
    const int code = cli::Run(arguments, system);
    return {code, system.OutText.Text, system.ErrText.Text};
}

// Runs the input as a batch. Any further options follow the batch option, so {"--format", "tsv"}
// becomes --batch - --format tsv.
TRun RunBatch(std::string input, std::vector<std::string> options = {}) {
    TStringSystem system;
    system.Files["-"] = std::move(input);
    options.insert(options.begin(), {"--batch", "-"});
    return RunCli(options, std::move(system));
}

// Splits at LF. A final LF adds no empty line, while an empty line in the middle is kept:
// "a\n\nb\n" gives "a", "" and "b", and empty text gives nothing. A CR would stay in its line and
// fail the comparison.
std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        // Without a further LF, end is npos and the length is huge; substr cuts it to what
        // remains, so an unterminated last line is kept whole.
        lines.emplace_back(text.substr(start, end - start));
        start = end == std::string_view::npos ? text.size() : end + 1;
    }
    return lines;
}

// Splits at tabs and, unlike Lines, keeps a trailing empty field: "a\t" gives "a" and "", and an
// empty line gives one empty field. The checks of row width and of empty cells depend on this.
std::vector<std::string> Fields(std::string_view line) {
    std::vector<std::string> fields;
    for (std::size_t start = 0;;) {
        const std::size_t tab = line.find('\t', start);
        fields.emplace_back(line.substr(start, tab - start));
        if (tab == std::string_view::npos) return fields;
        start = tab + 1;
    }
}

// The error box isolates the quoted entry for display (U+2068 ... U+2069); the message
// itself is the same.
std::string WithoutIsolates(std::string text) {
    // Each mark takes several bytes in UTF-8, so the erasure uses its length. Every pass removes
    // one occurrence, and the loop ends when none is left.
    for (const std::string_view mark : {"\u2068", "\u2069"}) {
        for (std::size_t at; (at = text.find(mark)) != std::string::npos;)
            text.erase(at, mark.size());
    }
    return text;
}

// In the order C, H, O, N, S, which the entries, the fractions and calc::ElementTable share: one
// index serves them all.
constexpr std::array<std::string_view, calc::ElementCount> kEntryOptions{"-C", "-H", "-O", "-N",
                                                                         "-S"};

// Each Calculate of the window's cases, its entries given as -C ... -S and its separator as
// the locale's: the results the window shows, or its message and nothing on standard output.
TEST(CommandLineWindowCases, ShowWhatTheWindowShows) {
    for (const actions::TCalculateRow& row : actions::CalculateRows()) {
        SCOPED_TRACE(std::string(row.Name));
        const std::vector<std::string_view> entries = actions::Split(row.Entries);
        std::vector<std::string> arguments;
        for (std::size_t i = 0; i < calc::ElementCount; ++i) {
            arguments.emplace_back(kEntryOptions[i]);
            // at() throws when a row has too few entries, so a badly written case fails instead of
            // reading past the end.
            arguments.emplace_back(entries.at(i));
        }
        TStringSystem system;
        // The separator has to be set before the system is moved into the run, which reads it from
        // its own copy.
        system.Separator = row.Separator;
        const TRun run = RunCli(arguments, std::move(system));
        // A row with a dialog text expects a refusal: exit code, message and an empty standard
        // output, so no partial result may be printed. The row's masses and fractions are then not
        // looked at.
        if (!row.Dialog.empty()) {
            EXPECT_EQ(run.Code, cli::ExitNotCalculated);
            EXPECT_EQ(run.Out, "");
            EXPECT_EQ(WithoutIsolates(run.Err), WithoutIsolates(std::string(row.Dialog)) + "\n");
            continue;
        }
        // The whole output is built and compared for equality, so a surplus line fails as surely
        // as a missing one.
        std::string expected =
            "Молярная масса соединения: " + std::string(row.MolarMass) + " гр/моль\n";
        const std::vector<std::string_view> fractions = actions::Split(row.Fractions);
        for (std::size_t i = 0; i < calc::ElementCount; ++i) {
            // The literal maps the index to its letter: i = 2 is 'O', and a Hidden holding O drops
            // that line. Hidden elements still need their place in Fractions, because the index is
            // not shifted.
            if (row.Hidden.find("CHONS"[i]) != std::string_view::npos) continue;
            expected += std::string(calc::ElementTable[i].Symbol) + ": " +
                        std::string(fractions.at(i)) + " %\n";
        }
        EXPECT_EQ(run.Code, cli::ExitCalculated);
        EXPECT_EQ(run.Out, expected);
        EXPECT_EQ(run.Err, "");
    }
}

struct TArgumentCase {
    const char* Name;
    std::vector<std::string> Arguments;
    int Code;
    // Compared as a prefix, so a case states only as much as it is about. An empty string matches
    // any output and therefore checks nothing; the same holds for Err.
    std::string Out;  // the start of standard output
    std::string Err;  // the first line of standard error
};

// A value is always the next argument, whatever it holds; then the usage errors.
TEST(CommandLineArguments, GiveTheirResultOrMessageAndExitCode) {
    const std::string help = "Справка: elemental-composition-cli --help";
    // Codes: 0 calculated, 1 not calculated, 2 wrong usage. For "-1" the mass is -12.01, shown as
    // -12, and the fraction is a ratio of two negative numbers, hence 100,00. "0" and "00" are the
    // same number with different answers: the first asks for values, the second goes on to a
    // calculation that fails as an invalid operation.
    const TArgumentCase cases[] = {
        {"empty entry", {"-C", ""}, 1, "", "'' is not a valid floating point value."},
        {"negative entry",
         {"-C", "-1"},
         0,
         "Молярная масса соединения: -12 гр/моль\nC: 100,00 %\n",
         ""},
        {"lone minus", {"-C", "-"}, 1, "", "'-' is not a valid floating point value."},
        {"space before a count shows the column",
         {"-C", " 1", "-O", " 0"},
         0,
         "Молярная масса соединения: 12 гр/моль\nC: 100,00 %\nO: 0,00 %\n",
         ""},
        {"an option's name as a value",
         {"-C", "--help"},
         1,
         "",
         "'--help' is not a valid floating point value."},
        {"absent entries are 0",
         {"-H", "2", "-O", "1"},
         0,
         "Молярная масса соединения: 18 гр/моль\nH: 11,21 %\nO: 88,79 %\n",
         ""},
        {"all zero", {"-C", "0"}, 1, "", "Введите значения"},
        {"00 is a count", {"-C", "00"}, 1, "", "Invalid floating point operation."},
        {"formula", {"C2H6O"}, 0, "Молярная масса соединения: 46 гр/моль\nC: 52,13 %\n", ""},
        {"formula after --", {"--", "CH4"}, 0, "Молярная масса соединения: 16 гр/моль\n", ""},
        {"formula refused", {"CuSO4·5H2O"}, 1, "", "Элемент Cu в позиции 1 не поддерживается"},
        {"inline long value", {"--format=tsv", "C"}, 0, "line\tname\t", ""},
        {"help", {"--help"}, 0, "Использование:\n", ""},
        {"version", {"--version"}, 0, "elemental-composition-cli ", ""},
        {"nothing to calculate", {}, 2, "", "Не задано соединение"},
        {"value missing", {"-H", "2", "-C"}, 2, "", "После «-C» нужно значение."},
        {"entry twice", {"-C", "1", "-C", "2"}, 2, "", "Параметр «-C» задан дважды."},
        {"unknown option", {"-X", "1"}, 2, "", "Неизвестный параметр «-X»."},
        {"two formulas", {"CH4", "H2O"}, 2, "", "Лишний аргумент «H2O»: формула уже задана."},
        {"formula and entries", {"CH4", "-C", "1"}, 2, "", "Задайте соединение одним способом"},
        {"unknown format", {"CH4", "--format", "xml"}, 2, "", "Неизвестный формат «xml»"},
        {"separator of two characters",
         {"CH4", "--separator", ",,"},
         2,
         "",
         "Десятичный разделитель «,,» не подходит"},
        {"digit as separator",
         {"CH4", "--separator", "5"},
         2,
         "",
         "Десятичный разделитель «5» не подходит"},
        {"found without a value",
         {"CH4", "--found", "C"},
         2,
         "",
         "--found «C»: нужно ЭЛЕМЕНТ=ЗНАЧЕНИЕ"},
        {"found of another element", {"CH4", "--found", "Cl=1"}, 2, "", "--found «Cl=1»: элемент"},
        {"found in the other separator",
         {"CH4", "--found", "C=74.9"},
         2,
         "",
         "--found C: '74.9' is not a valid floating point value."},
        {"found twice",
         {"CH4", "--found", "C=1", "--found", "C=2"},
         2,
         "",
         "Найденное значение C задано дважды."},
        {"negative tolerance",
         {"CH4", "--tolerance", "-1"},
         2,
         "",
         "Допуск не может быть отрицательным."},
        {"found with a batch",
         {"--batch", "-", "--found", "C=1"},
         2,
         "",
         "--found относится к одному"},
        {"batch file missing",
         {"--batch", "absent.txt"},
         2,
         "",
         "Не удаётся открыть файл «absent.txt»."},
        {"flag with a value",
         {"CH4", "--journal=yes"},
         2,
         "",
         "Параметр «--journal» не принимает значения."},
    };
    for (const TArgumentCase& value : cases) {
        SCOPED_TRACE(value.Name);
        // The system is a new one without files, so absent.txt cannot be opened.
        const TRun run = RunCli(value.Arguments);
        EXPECT_EQ(run.Code, value.Code);
        EXPECT_TRUE(run.Out.starts_with(value.Out)) << run.Out;
        EXPECT_TRUE(run.Err.starts_with(value.Err)) << run.Err;
        // Comparing the two conditions checks both directions: a usage error must end with the
        // help line, and every other outcome must not.
        EXPECT_EQ(run.Code == cli::ExitUsage, run.Err.ends_with("\n" + help + "\n")) << run.Err;
    }
}

// The part after the dot is added to the rest: H is 12 + 2 = 14 and O is 6 + 1 = 7. The second
// pair shows that a count in a formula may have a decimal comma, as a typed entry may.
TEST(CommandLineFormula, CalculatesAsItsCountsTyped) {
    EXPECT_EQ(RunCli({"C6H12O6·H2O"}).Out, RunCli({"-C", "6", "-H", "14", "-O", "7"}).Out);
    EXPECT_EQ(RunCli({"C1,5H3"}).Out, RunCli({"-C", "1,5", "-H", "3"}).Out);
}

// Unlike TArgumentCase, Table must match in full everything after the first blank line of standard
// output.
struct TFoundCase {
    const char* Name;
    std::vector<std::string> Arguments;
    int Code;
    std::string Table;  // what follows the results
};

// The difference is from the unrounded fraction (glucose's C is 39.99334) and judged as shown.
TEST(CommandLineFound, ComparesEachGivenElementWithinTheTolerance) {
    // For 40,39 the difference is 0.39666, shown as +0,40 and accepted; for 40,4 it is 0.40666,
    // shown as +0,41 and refused with code 3. Subtracting the rounded 39,99 would give 0,41 for
    // 40,40 as well, but also 0,40 for 40,39, so the tests of H matter too: 6,50 less 6.7266 is
    // -0.2266. Elements that were not determined get a line but do not affect the verdict.
    const TFoundCase cases[] = {
        {"within, not determined apart, absent element found",
         {"C6H12O6", "--found", "C=40,39", "--found", "H=6,5", "--found", "N=0,3"},
         0,
         "Элементный анализ, допуск 0,4:\n"
         "C: вычислено 39,99 %, найдено 40,39 %, разница +0,40 — в пределах допуска\n"
         "H: вычислено 6,73 %, найдено 6,50 %, разница -0,23 — в пределах допуска\n"
         "O: вычислено 53,28 %, не определялся\n"
         "N: вычислено 0,00 %, найдено 0,30 %, разница +0,30 — в пределах допуска\n"
         "Все найденные значения в пределах допуска.\n"},
        {"outside by the unrounded fraction",
         {"C6H12O6", "--found", "C=40,4"},
         3,
         "Элементный анализ, допуск 0,4:\n"
         "C: вычислено 39,99 %, найдено 40,40 %, разница +0,41 — вне допуска\n"
         "H: вычислено 6,73 %, не определялся\n"
         "O: вычислено 53,28 %, не определялся\n"
         "Вне допуска: C.\n"},
        // 99.6 - 100 is -0.4000000000000057 in doubles.
        {"a difference of exactly the tolerance",
         {"C", "--found", "C=99,6"},
         0,
         "Элементный анализ, допуск 0,4:\n"
         "C: вычислено 100,00 %, найдено 99,60 %, разница -0,40 — в пределах допуска\n"
         "Все найденные значения в пределах допуска.\n"},
        {"a tolerance of its own",
         {"C6H12O6", "--found", "H=6,5", "--tolerance", "0,2"},
         3,
         "Элементный анализ, допуск 0,2:\n"
         "C: вычислено 39,99 %, не определялся\n"
         "H: вычислено 6,73 %, найдено 6,50 %, разница -0,23 — вне допуска\n"
         "O: вычислено 53,28 %, не определялся\n"
         "Вне допуска: H.\n"},
    };
    for (const TFoundCase& value : cases) {
        SCOPED_TRACE(value.Name);
        const TRun run = RunCli(value.Arguments);
        EXPECT_EQ(run.Code, value.Code);
        const std::size_t table = run.Out.find("\n\n");
        // Stops the test here, because npos + 2 would wrap round to 1 and the next line would
        // compare an unrelated piece of the output.
        ASSERT_NE(table, std::string::npos) << run.Out;
        EXPECT_EQ(run.Out.substr(table + 2), value.Table);
    }
    // A compound that cannot be calculated says so, whatever was found.
    EXPECT_EQ(RunCli({"-C", "0", "--found", "C=1"}).Code, cli::ExitNotCalculated);
}

// The journal line replaces the usual results and has decimal points although the system's
// separator is a comma. Oxygen is left out unless nothing else is there, as in O2. Found values
// follow the order of the elements, not of the options: H given before C is still printed after
// it. From entries the formula is composed with N before O and without a count of 1.
TEST(CommandLineJournal, PrintsTheLineOfAnArticle) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"C6H12O6", "--journal"}, "Anal. Calcd for C6H12O6: C, 39.99; H, 6.73.\n"},
        {{"-C", "2", "-H", "6", "-O", "1", "-N", "1", "--journal"},
         "Anal. Calcd for C2H6NO: C, 39.97; H, 10.08; N, 23.32.\n"},
        {{"C6H12O6", "--journal", "--found", "H=6,5", "--found", "C=40,1"},
         "Anal. Calcd for C6H12O6: C, 39.99; H, 6.73. Found: C, 40.10; H, 6.50.\n"},
        {{"O2", "--journal"}, "Anal. Calcd for O2: O, 100.00.\n"},
        {{"C6H12O6", "--journal", "--standard-weights"},
         "Anal. Calcd for C6H12O6 (IUPAC 2021 standard atomic weights): C, 40.00; H, 6.71.\n"},
    };
    for (const auto& [arguments, line] : cases) {
        SCOPED_TRACE(line);
        EXPECT_EQ(RunCli(arguments).Out, line);
    }
}

// With these weights glucose is 72.066 + 12.096 + 95.994 = 180.156, so C becomes 40,00 and H 6,71,
// against 39,99 and 6,73 with the window's own. The text output names the weights in its first
// line, the machine formats in a field.
TEST(CommandLineStandardWeights, AreSaidWhereverTheyAreUsed) {
    EXPECT_EQ(RunCli({"C6H12O6", "--standard-weights"}).Out,
              "Атомные массы: стандартные атомные веса ИЮПАК 2021 (C 12,011; H 1,0080; "
              "O 15,999; N 14,007; S 32,06).\n"
              "Молярная масса соединения: 180 гр/моль\nC: 40,00 %\nH: 6,71 %\nO: 53,28 %\n");
    const std::vector<std::string> tsv =
        Lines(RunCli({"C", "--standard-weights", "--format", "tsv"}).Out);
    ASSERT_EQ(tsv.size(), 2U);
    // Six leading columns and two for each of the five elements come first, so the weights are at
    // index 6 + 10 = 16.
    EXPECT_EQ(Fields(tsv[0])[16], "weights");
    EXPECT_EQ(Fields(tsv[1])[16], "iupac-2021");
    EXPECT_NE(RunCli({"C", "--standard-weights", "--format", "json"})
                  .Out.find("\"weights\":\"iupac-2021\""),
              std::string::npos);
}

// Line 1 starts with a byte-order mark; lines end in LF or CRLF, the last in neither.
const std::string kBatch =
    "\xEF\xBB\xBF# a name, then a formula or five counts\n"
    "глюкоза\tC6H12O6\r\n"
    "\n"
    "6\t12\t6\t0\t0   # glucose again\n"
    "медный купорос\tCuSO4·5H2O\n"
    "вода\t0\t2\t1\t0\t0\n"
    "1\t0\t,125\t-1\t0\n"
    "C2H6O\tлишнее\tполе\n"
    "   \n"
    "0\t0\t0\t0\t0\n"
    "C6H12O6·H2O";

TEST(CommandLineBatch, ReportsEachRowInPlaceAndGoesOn) {
    const TRun run = RunBatch(kBatch);
    EXPECT_EQ(run.Code, cli::ExitNotCalculated);
    EXPECT_EQ(
        run.Out,
        "глюкоза (C6H12O6): 180 гр/моль; C 39,99 %; H 6,73 %; O 53,28 %\n"
        "6 12 6 0 0: 180 гр/моль; C 39,99 %; H 6,73 %; O 53,28 %\n"
        "строка 5, медный купорос (CuSO4·5H2O): Элемент Cu в позиции 1 не поддерживается: в "
        "формуле могут быть только C, H, O, N и S.\n"
        "вода (0 2 1 0 0): 18 гр/моль; H 11,21 %; O 88,79 %\n"
        "строка 7, 1 0 ,125 -1 0: Floating point division by zero.\n"
        "строка 8, C2H6O лишнее поле: В строке должна быть формула или пять чисел C, H, O, N, "
        "S через табуляцию, с названием и табуляцией перед ними или без.\n"
        "строка 10, 0 0 0 0 0: Введите значения\n"
        "C6H12O6·H2O: 198 гр/моль; C 36,36 %; H 7,13 %; O 56,51 %\n");
    const std::vector<std::string> errors = Lines(run.Err);
    ASSERT_EQ(errors.size(), 4U) << run.Err;
    EXPECT_EQ(errors[1], "строка 7: Floating point division by zero.");
    EXPECT_EQ(errors[3], "строка 10: Введите значения");

    EXPECT_EQ(RunBatch("C6H12O6\nH2O\n").Code, cli::ExitCalculated);
    EXPECT_EQ(RunBatch("").Out, "");
}

// std::from_chars knows only the decimal point, whatever the locale, and stops at the first
// character that does not fit. Comparing the stop with the end makes "40,1" or "39.99 %" fail
// instead of passing as a shorter number.
double ReadBack(const std::string& text) {
    double value = 0;
    const auto read = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_EQ(read.ptr, text.data() + text.size()) << text;
    return value;
}

// One row per compound under one header, every row as wide; the window's texts beside plain
// decimals that read back as the core's own doubles; hidden elements and failed rows empty.
TEST(CommandLineBatch, TabSeparatedCarriesTextsAndExactValues) {
    const std::vector<std::string> lines = Lines(RunBatch(kBatch, {"--format", "tsv"}).Out);
    // A header and eight rows: of the eleven input lines the comment and the two blank ones give
    // no row, while the failed ones do.
    ASSERT_EQ(lines.size(), 9U);
    const std::vector<std::string> header = Fields(lines[0]);
    EXPECT_EQ(lines[0],
              "line\tname\tinput\terror\tmolar_mass\tmolar_mass_value\tC\tC_value\tH\tH_value\tO\t"
              "O_value\tN\tN_value\tS\tS_value\tweights");
    std::vector<std::string> lineNumbers;
    for (std::size_t n = 1; n < lines.size(); ++n) {
        const std::vector<std::string> row = Fields(lines[n]);
        // Has to stop the test on a short row, since index 16 is read below.
        ASSERT_EQ(row.size(), header.size()) << lines[n];
        lineNumbers.push_back(row[0]);
        EXPECT_EQ(row[16], "window");
    }
    EXPECT_EQ(lineNumbers, (std::vector<std::string>{"2", "4", "5", "6", "7", "8", "10", "11"}));

    const std::vector<std::string> water = Fields(lines[4]);
    // The same counts go straight to the core, in the order C, H, O, N, S. The values are compared
    // for exact equality, so the printed decimals must carry enough digits to give back the very
    // same double. Element i has its text in column 6 + 2i and its value in the next: O, with i =
    // 2, is in 10 and 11.
    const calc::TComposition composition = calc::CalcComposition({0, 2, 1, 0, 0});
    EXPECT_EQ(water[1], "вода");
    EXPECT_EQ(water[2], "0 2 1 0 0");
    EXPECT_EQ(water[3], "");
    EXPECT_EQ(water[4], "18 гр/моль");
    EXPECT_EQ(ReadBack(water[5]), composition.MolarMass);
    EXPECT_EQ(water[6], "");
    EXPECT_EQ(water[7], "");
    EXPECT_EQ(water[8], "11,21 %");
    EXPECT_EQ(ReadBack(water[9]), composition.Fractions[1]);
    EXPECT_EQ(water[10], "88,79 %");
    EXPECT_EQ(ReadBack(water[11]), composition.Fractions[2]);

    const std::vector<std::string> refused = Fields(lines[3]);
    EXPECT_TRUE(refused[3].starts_with("Элемент Cu в позиции 1"));
    // From molar_mass up to S_value; the end is exclusive, so the weights at 16, which failed rows
    // also carry, are left out.
    EXPECT_TRUE(std::all_of(refused.begin() + 4, refused.begin() + 16,
                            [](const std::string& cell) { return cell.empty(); }));
}

// A field with a comma or a quote is put in quotes and its inner quotes are doubled. "39,99 %"
// needs them, while 180.18 has a point and stays bare. Here --journal adds a last column instead
// of replacing the output.
TEST(CommandLineBatch, CommaSeparatedQuotesWhatHoldsACommaOrAQuote) {
    const std::vector<std::string> lines =
        Lines(RunBatch("сахар, \"глюкоза\"\tC6H12O6\n", {"--format", "csv", "--journal"}).Out);
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_TRUE(lines[0].ends_with(",S,S_value,weights,journal"));
    EXPECT_TRUE(lines[1].starts_with(
        "1,\"сахар, \"\"глюкоза\"\"\",C6H12O6,,180 гр/моль,180.18,\"39,99 %\","))
        << lines[1];
    EXPECT_TRUE(lines[1].ends_with(",window,\"Anal. Calcd for C6H12O6: C, 39.99; H, 6.73.\""));
}

// A row without a name has no name key, and a failed row has an error in place of the mass and the
// elements. Counts stay strings as typed, "0,5", while values are numbers: 0.5 × 1.01 = 0.505,
// whose text is rounded to 1.
TEST(CommandLineBatch, JsonIsOneArrayOfOneObjectPerRow) {
    const TRun run = RunBatch("C\nмедь\tCu\n0\t0,5\t0\t0\t0\n", {"--format", "json"});
    EXPECT_EQ(run.Out,
              "[\n"
              "{\"line\":1,\"formula\":\"C\",\"weights\":\"window\",\"molar_mass\":{\"text\":\"12 "
              "гр/моль\",\"value\":12.01},\"elements\":[{\"symbol\":\"C\",\"text\":\"100,00 "
              "%\",\"value\":100}]},\n"
              "{\"line\":2,\"name\":\"медь\",\"formula\":\"Cu\",\"weights\":\"window\",\"error\":"
              "\"Элемент Cu в позиции 1 не поддерживается: в формуле могут быть только C, H, O, N "
              "и S.\"},\n"
              "{\"line\":3,\"counts\":[\"0\",\"0,5\",\"0\",\"0\",\"0\"],\"weights\":\"window\","
              "\"molar_mass\":{\"text\":\"1 гр/моль\",\"value\":0.505},\"elements\":[{\"symbol\":"
              "\"H\",\"text\":\"100,00 %\",\"value\":100}]}\n"
              "]\n");
    EXPECT_EQ(RunBatch("", {"--format", "json"}).Out, "[]\n");
    // Quotes, backslashes, control characters and bytes that are no UTF-8 stay valid JSON.
    const std::string odd = RunCli({"-C", "\"\\\x01\xFF", "--format", "json"}).Out;
    EXPECT_NE(odd.find("\"counts\":[\"\\\"\\\\\\u0001\uFFFD\""), std::string::npos) << odd;
}

TEST(CommandLineFound, MachineFormatsLeaveNotDeterminedEmpty) {
    const std::vector<std::string> tsv =
        Lines(RunCli({"C6H12O6", "--found", "C=40,1", "--format", "tsv"}).Out);
    ASSERT_EQ(tsv.size(), 2U);
    const std::vector<std::string> header = Fields(tsv[0]);
    const std::vector<std::string> row = Fields(tsv[1]);
    ASSERT_EQ(row.size(), header.size());
    // Looks a cell up by its column's name, so the test does not depend on where the analysis
    // columns stand. The name must be in the header: the index of one that is not found would lie
    // just past the row.
    const auto cell = [&](std::string_view column) {
        return row[static_cast<std::size_t>(std::find(header.begin(), header.end(), column) -
                                            header.begin())];
    };
    EXPECT_EQ(cell("C_found"), "40.1");
    EXPECT_EQ(cell("C_within"), "yes");
    // The difference keeps its digits here, 40.1 - 39.99334 = 0.10666, where the text table would
    // show two decimals.
    EXPECT_NEAR(ReadBack(cell("C_difference")), 0.10666, 0.00001);
    EXPECT_EQ(cell("H_found"), "");
    EXPECT_EQ(cell("H_within"), "");

    const std::string json = RunCli({"C6H12O6", "--found", "C=40,1", "--format", "json"}).Out;
    EXPECT_NE(
        json.find(
            "\"analysis\":{\"tolerance\":0.4,\"within\":true,\"elements\":[{\"symbol\":\"C\""),
        std::string::npos)
        << json;
    EXPECT_NE(json.find("{\"symbol\":\"H\",\"calculated\":6.7266"), std::string::npos);
    // An element that was not determined is null rather than false, and the overall verdict above
    // stays true without it.
    EXPECT_NE(json.find("\"found\":null,\"difference\":null,\"within\":null}"), std::string::npos);
}

}  // namespace
