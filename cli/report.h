#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "cli/compound.h"
#include "cli/streams.h"

namespace cli {

enum class TFormat { Text, Tsv, Csv, Json };

/// How a run reports: one compound or a batch, in which format, with what.
struct TReportSettings {
    TFormat Format = TFormat::Text;
    std::string Separator = ".";
    TWeights Weights = TWeights::Window;
    bool Batch = false;
    bool Journal = false;
    TFound Found;  // never with a batch
};

/// One compound of a run and what became of it.
struct TRow {
    std::size_t Line = 0;  // the batch's line from 1; 0 for a compound of the command line
    std::string Name;
    TCompound Compound;
    TResult Result;
};

/// The results on standard output, one row per compound: the text for people in Russian,
/// or TSV, CSV or JSON for programs, which carry each number as the window's text and as
/// a plain decimal with a full stop.
class TReport {
public:
    TReport(const TReportSettings& settings, TOutput& out);
    /// The header, and the note of the standard atomic weights when they are used.
    void Begin();
    void Row(const TRow& row);
    void End();

private:
    void TextRow(const TRow& row);
    void TextFound(const TRow& row);
    void TableRow(const TRow& row);
    void JsonRow(const TRow& row);

    const TReportSettings& settings_;
    TOutput& out_;
    std::size_t rows_ = 0;
    std::string line_;  // a row's text and its label, their room kept from row to row
    std::string label_;
};

/// The line an English-language journal prints, e.g. "Anal. Calcd for C6H12O6: C, 39.99;
/// H, 6.73." with ", Found: ..." after it for the found values: full stops as decimal
/// points, the elements in the order C, H, N, O, S, oxygen only when found or alone.
std::string JournalLine(const TRow& row, const TReportSettings& settings);

/// The compound as one text: the formula as given, or the five entries.
std::string InputText(const TCompound& compound);

}  // namespace cli
