#pragma once
// Reading codes from and to their romanised spellings: tone-numbered pinyin
// ("zhong1", "lv4", "nüe4") and Jyutping ("jyut6").  Used by the data builder
// and by tests that need readings without the real data.

#include <string>
#include <string_view>

#include "chars/char_database.h"

namespace yb {

// Number of Mandarin finals (1..39) and Cantonese initials/finals.
constexpr int kMandarinInitialCount = 24;   // 0..23
constexpr int kMandarinFinalCount = 40;     // 0..39
constexpr int kCantoneseInitialCount = 20;  // 0..19
constexpr int kCantoneseFinalCount = 62;    // 0..61
// Cantonese finals 41..61 end in -p, -t or -k.
constexpr bool IsEnteringCantoneseFinal(int final_) { return final_ >= 41 && final_ <= 61; }

// Tone-numbered pinyin (ASCII, "u:" or "v" or "ü" for ü, tone 1..5; a missing
// digit means 5) to a reading code; 0 when the syllable does not fit the
// initial/final tables.
TReadingCode ParsePinyin(std::string_view syllable);
// Pinyin with tone marks ("dōng", "lǚ", as in Unihan kMandarin), UTF-8.
TReadingCode ParseMarkedPinyin(std::string_view syllable);
// Jyutping "jyut6" to a reading code; entering finals take tones 7 (from 1),
// 8 (from 3) and 9 (from 6).  0 when it does not fit.
TReadingCode ParseJyutping(std::string_view syllable);

// Spellings independent of the current style (for tools and --json output):
// "zhong1", "jyut9".
std::string PinyinSpelling(TReadingCode code);
std::string JyutpingSpelling(TReadingCode code);

// Table entries, for the input method.  Cantonese initial tables 0 (A) and
// 1 (B), final columns 0..3 (A Jyutping, B Yale, C, D); "" out of range.
std::string_view CantoneseInitialSpelling(int table, int initial);
std::string_view CantoneseFinalSpelling(int column, int final_);
// Zhuyin symbols (Big5) of a Mandarin initial 1..21, final 1..39 (without the
// leading blank) and tone 1..5; "" out of range.
std::string ZhuyinInitialText(int initial);
std::string ZhuyinFinalText(int final_);
std::string ZhuyinToneText(int tone);

}  // namespace yb
