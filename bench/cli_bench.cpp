// The command line on a batch of a million formulas beside the core doing the same
// calculations without it, by its fastest route: each formula's five count texts read, its
// composition, and the window's six number texts of it, without the heap.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "calc/composition.h"
#include "calc/formula.h"
#include "calc/number_text.h"
#include "cli/command_line.h"

namespace {

// One iteration works through all of them, so the milliseconds reported read directly as
// nanoseconds a formula: 500 ms a batch is 500 ns each.
constexpr std::size_t kFormulaCount = 1'000'000;

// Formulas as a list of compounds holds them: plain, with groups, with hydrates and names.
std::string Batch() {
    std::string batch;
    for (std::size_t n = 0; n < kFormulaCount; ++n) {
        // The three numbers depend on n alone, so each run gets the same batch. For n = 7 they are
        // 8, 9 and 8, and 7 % 6 picks case 1: "compound 8", a tab, "C8H9N8O2".
        const std::string a = std::to_string(n % 40 + 1);
        const std::string b = std::to_string(n % 73 + 2);
        const std::string c = std::to_string(n % 9 + 1);
        switch (n % 6) {
            case 0:
                batch += "C" + a + "H" + b + "O" + c;
                break;
            case 1:
                batch += "compound " + a + "\tC" + a + "H" + b + "N" + c + "O2";
                break;
            case 2:
                batch += "CH3(CH2)" + a + "CH3";
                break;
            case 3:
                batch += "C" + a + "H" + b + "O" + c + "·" + c + "H2O";
                break;
            case 4:
                batch += "C" + a + "H" + b + "NO" + c + "S";
                break;
            case 5:
                batch += "[C(NH2)3]2SO4*0.5H2O";
                break;
        }
        batch += '\n';
    }
    return batch;
}

// Passing on only the pointer keeps the work of making the bytes from being optimised away, while
// nothing is written anywhere.
class TDiscardedOutput : public cli::TOutput {
protected:
    void Send(std::string_view bytes) override { benchmark::DoNotOptimize(bytes.data()); }
};

class TMemoryInput : public cli::TInput {
public:
    // Only a reference is kept: the text must outlive the reader.
    explicit TMemoryInput(const std::string& text) : text_(text) {}
    bool Read(std::span<char> block, std::size_t& read) override {
        // The last block may be short, and after it read is 0: 10 bytes in blocks of 4 come as 4,
        // 4, 2, 0.
        read = std::min(block.size(), text_.size() - at_);
        std::copy_n(text_.data() + at_, read, block.data());
        at_ += read;
        return true;
    }

private:
    const std::string& text_;
    std::size_t at_ = 0;
};

class TBenchSystem : public cli::TSystem {
public:
    explicit TBenchSystem(const std::string& input) : input_(input) {}
    cli::TOutput& Out() override { return out_; }
    cli::TOutput& Err() override { return err_; }
    // Whatever the name, a new reader that starts at the beginning of the batch.
    std::unique_ptr<cli::TInput> Open(const std::string&) override {
        return std::make_unique<TMemoryInput>(input_);
    }
    // The same comma that CoreCalculations passes when it formats.
    std::string LocaleDecimalSeparator() override { return ","; }

private:
    const std::string& input_;
    TDiscardedOutput out_;
    TDiscardedOutput err_;
};

const std::string& BatchText() {
    // Built on the first call and kept to the end of the program, so references to it stay valid.
    // RunBatch asks for it ahead of its loop, which keeps the building out of the timing.
    static const std::string batch = Batch();
    return batch;
}

void RunBatch(benchmark::State& state, const char* format) {
    const std::string& batch = BatchText();
    for (auto _ : state) {
        TBenchSystem system(batch);
        // Any other exit code skips the benchmark, so a time is never reported for a batch that
        // was not calculated to the end.
        if (cli::Run({"--batch", "-", "--format", format}, system) != cli::ExitCalculated) {
            state.SkipWithError("a formula was refused");
        }
    }
}

void BM_CliBatch(benchmark::State& state) { RunBatch(state, "text"); }
void BM_CliBatchTsv(benchmark::State& state) { RunBatch(state, "tsv"); }

// The count texts of every formula, worked out before the timing.
std::vector<std::array<std::string, calc::ElementCount>> BatchCounts() {
    std::vector<std::array<std::string, calc::ElementCount>> counts;
    const std::string& batch = BatchText();
    for (std::size_t start = 0; start < batch.size();) {
        // Batch ends every line with a newline, the last one too, so the search always finds one.
        const std::size_t end = batch.find('\n', start);
        std::string_view line = std::string_view(batch).substr(start, end - start);
        // Drops a name before the tab: in "compound 8" and its formula the tab is at 10 and the
        // formula starts at 11. Without a tab, find gives npos, and npos + 1 wraps to 0, which
        // keeps the whole line.
        counts.push_back(calc::FormulaCounts(line.substr(line.find('\t') + 1)));
        start = end + 1;
    }
    return counts;
}

// With `withUnits`, the window's whole texts ("180 гр/моль", "39,99 %") in one reused string,
// as the command line writes them; without, the six number texts alone.
void CoreCalculations(benchmark::State& state, bool withUnits) {
    // Shared by the three core benchmarks and worked out by the first to run, before its loop.
    static const std::vector<std::array<std::string, calc::ElementCount>> compounds = BatchCounts();
    // Outside the loop, so that its buffer is reused and soon stops growing.
    std::string text;
    for (auto _ : state) {
        for (const auto& texts : compounds) {
            std::array<double, calc::ElementCount> counts{};
            for (std::size_t i = 0; i < calc::ElementCount; ++i) {
                counts[i] = calc::ParseCount(texts[i], ".");
            }
            const calc::TComposition composition = calc::CalcComposition(counts);
            const calc::TNumberText mass = calc::FormatFixedText(composition.MolarMass, 7, 0, ",");
            if (withUnits) {
                text.assign(mass.View()).append(" гр/моль");
                benchmark::DoNotOptimize(text.data());
            } else {
                benchmark::DoNotOptimize(mass);
            }
            for (const double fraction : composition.Fractions) {
                const calc::TNumberText percent = calc::FormatFixedText(fraction, 4, 2, ",");
                if (withUnits) {
                    text.assign(percent.View()).append(" %");
                    benchmark::DoNotOptimize(text.data());
                } else {
                    benchmark::DoNotOptimize(percent);
                }
            }
        }
    }
}

void BM_CliBatch_CoreTexts(benchmark::State& state) { CoreCalculations(state, true); }
void BM_CliBatch_CoreNumbers(benchmark::State& state) { CoreCalculations(state, false); }
// The same work as BM_CliBatch_CoreTexts, under a name that puts a baseline next to the tsv run.
void BM_CliBatchTsv_CoreTexts(benchmark::State& state) { CoreCalculations(state, true); }

}  // namespace

// A second a run: Google Benchmark's half-second minimum then times one batch.
BENCHMARK(BM_CliBatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CliBatch_CoreTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CliBatch_CoreNumbers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CliBatchTsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CliBatchTsv_CoreTexts)->Unit(benchmark::kMillisecond);
