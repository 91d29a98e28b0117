/*
 * Tests how platform::ErrorTextShown wraps the quoted entry of an error message in directional
 * isolates. One test pins exact outputs in a table. The other grows entries character by
 * character, builds a message around each with MessageFor and lets ICU lay out the result in
 * Reordered, which reports whether the first quote or the fixed words moved. Entries made only of
 * kPlain pieces must also come back unchanged.
 */
#include <gtest/gtest.h>
#include <unicode/ubidi.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialogs.h"

namespace {

// What is neither a bidi control nor a right-to-left letter: a Latin letter, digits, the
// Arabic decimal separator, a paragraph's end.
constexpr std::array<std::string_view, 5> kPlain{"x", "1", "١", "٫", "\u2029"};
// Begins with the closing quote and is pure ASCII, so its 38 bytes are also 38 UTF-16 units;
// Reordered relies on that when it counts back from the end.
constexpr std::string_view kSuffix = "' is not a valid floating point value.";

// The 1 in the reserved size is the opening quote; the closing one comes with kSuffix.
std::string MessageFor(std::string_view entry) {
    std::string message;
    message.reserve(1 + entry.size() + kSuffix.size());
    message.push_back('\'');
    message.append(entry).append(kSuffix);
    return message;
}

struct TShownRow {
    const char* Name;
    std::string_view Message;
    std::string_view Shown;
};

TEST(ErrorTextShown, IsolatesOnlyWhatCanReorder) {
    // The isolate opens after the first quote and closes before the last one; with a single quote
    // nothing is added. An entry's own isolates are balanced inside it: U+2067 left open gets a
    // second U+2069, and a leading stray U+2069 gets an extra U+2068 to close, so that it cannot
    // end the outer isolate. A line break ends open isolates, so each paragraph is balanced by
    // itself.
    const TShownRow rows[] = {
        {"no quotes", "Invalid floating point operation.", "Invalid floating point operation."},
        {"plain letter", "'x' is not a valid floating point value.",
         "'x' is not a valid floating point value."},
        {"Cyrillic and markup", "'о<b>' is not a valid floating point value.",
         "'о<b>' is not a valid floating point value."},
        {"empty entry", "'' is not a valid floating point value.",
         "'' is not a valid floating point value."},
        {"one quote", "'\u202E", "'\u202E"},
        {"override", "'\u202E12' is not", "'\u2068\u202E12\u2069' is not"},
        {"Hebrew letter", "'א' is not", "'\u2068א\u2069' is not"},
        {"Arabic digits", "'١٫٥' is not", "'١٫٥' is not"},
        {"Arabic letter", "'ب' is not", "'\u2068ب\u2069' is not"},
        {"mark only", "'\u200F' is not", "'\u2068\u200F\u2069' is not"},
        {"isolate left open", "'\u206712' is not", "'\u2068\u206712\u2069\u2069' is not"},
        {"pop before the override", "'\u2069\u202E1' is not",
         "'\u2068\u2068\u2069\u202E1\u2069' is not"},
        {"paired isolate", "'\u2066a\u2069' is not", "'\u2068\u2066a\u2069\u2069' is not"},
        {"quote inside", "'a'\u202E' is not", "'\u2068a'\u202E\u2069' is not"},
        {"each paragraph", "'\u2067\n\u202E' is not",
         "'\u2068\u2067\u2069\u2069\n\u2068\u202E\u2069' is not"},
    };
    for (const TShownRow& row : rows) {
        EXPECT_EQ(platform::ErrorTextShown(row.Message), row.Shown) << row.Name;
    }
}

// Where the fixed words stand on screen: the first quote leftmost and the words from the
// last quote on rightmost, in their order, whatever direction the paragraph takes.
std::string Reordered(std::string_view shown, UBiDiLevel paragraphLevel) {
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(shown.data(), static_cast<int32_t>(shown.size())));
    const int32_t length = text.length();
    // Valid as a count of UTF-16 units only while kSuffix stays ASCII.
    const auto suffixLength = static_cast<int32_t>(kSuffix.size());
    UErrorCode status = U_ZERO_ERROR;
    // ICU calls do nothing once status holds a failure, so a single check after the last call
    // covers them all.
    UBiDi* bidi = ubidi_openSized(length, 0, &status);
    // The bidi object keeps a pointer to this buffer instead of a copy, so text must live until
    // ubidi_close.
    ubidi_setPara(bidi, text.getBuffer(), length, paragraphLevel, nullptr, &status);
    std::vector<int32_t> visual(static_cast<std::size_t>(length));
    // Fills visual so that visual[i] is the screen position of the character at logical index i.
    ubidi_getLogicalMap(bidi, visual.data(), &status);
    ubidi_close(bidi);
    if (U_FAILURE(status)) {
        return u_errorName(status);
    }
    if (visual.front() != 0) {
        return "the first quote at " + std::to_string(visual.front());
    }
    // For the entry 12 the message has 41 units, so indices 3 to 40 must each map to themselves.
    for (int32_t i = length - suffixLength; i < length; ++i) {
        if (visual[static_cast<std::size_t>(i)] != i) {
            return "the fixed words reordered at " + std::to_string(i);
        }
    }
    return "";
}

// Strips one kPlain piece at a time from the front and returns true at the first character that is
// not among them. For x1א it removes x and 1, then stops at the Hebrew letter. The loop ends
// because no piece is empty.
bool HasBidiCharacter(std::string_view entry) {
    while (!entry.empty()) {
        const auto plain = std::find_if(kPlain.begin(), kPlain.end(), [entry](std::string_view p) {
            return entry.starts_with(p);
        });
        if (plain == kPlain.end()) {
            return true;
        }
        entry.remove_prefix(plain->size());
    }
    return false;
}

std::string Escaped(std::string_view text) {
    const icu::UnicodeString wide = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    std::string escaped;
    for (int32_t i = 0; i < wide.length(); ++i) {
        // Exactly fits one UTF-16 unit: U+202E and a space take 7 characters, plus the terminator.
        char unit[8];
        std::snprintf(unit, sizeof unit, "U+%04X ", wide.charAt(i));
        escaped += unit;
    }
    return escaped;
}

// Every entry of up to four characters from the bidi controls, letters of each direction,
// both kinds of digits, the Arabic separator and a paragraph separator: none moves the fixed words,
// and an entry of nothing that reorders shows exactly as it is.
TEST(ErrorTextShown, NoShortEntryReordersTheFixedWords) {
    const std::vector<std::string_view> alphabet{"\u202A", "\u202B", "\u202C", "\u202D", "\u202E",
                                                 "\u2066", "\u2067", "\u2068", "\u2069", "\u200E",
                                                 "\u200F", "\u061C", "x",      "1",      "א",
                                                 "ب",      "١",      "٫",      "\u2029"};
    // Starts from the empty entry, so the first pass checks a message with nothing between its
    // quotes. With 19 characters in the alphabet, the five passes cover 1 + 19 + 361 + 6859 +
    // 130321 entries.
    std::vector<std::string> entries{""};
    int failures = 0;
    for (std::size_t length = 0; length <= 4; ++length) {
        std::vector<std::string> longer;
        for (const std::string& entry : entries) {
            const std::string message = MessageFor(entry);
            const std::string shown = platform::ErrorTextShown(message);
            if (!HasBidiCharacter(entry) && shown != message) {
                ADD_FAILURE() << Escaped(entry) << "changed to " << Escaped(shown);
                ++failures;
            }
            // Level 0 forces a left-to-right paragraph; UBIDI_DEFAULT_LTR takes the direction from
            // the first strong character and falls back to left-to-right.
            for (const UBiDiLevel level : {UBiDiLevel{0}, UBiDiLevel{UBIDI_DEFAULT_LTR}}) {
                if (const std::string fault = Reordered(shown, level); !fault.empty()) {
                    ADD_FAILURE() << Escaped(entry) << "at paragraph level " << int{level} << ": "
                                  << fault;
                    ++failures;
                }
            }
            // Ends the test early, since one broken rule could otherwise print many thousands of
            // failures.
            if (failures > 20) {
                return;
            }
            // The last pass only checks; extending it too would build about 2.5 million strings
            // that are never used.
            if (length < 4) {
                for (const std::string_view character : alphabet) {
                    longer.push_back(entry + std::string(character));
                }
            }
        }
        entries = std::move(longer);
    }
}

}  // namespace
