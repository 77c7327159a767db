#pragma once
// Filling a score with a pasted text, and the automatic doubling of a score
// for a second stanza.

#include <string>
#include <string_view>

#include "scores/poem.h"
#include "text/input_text.h"

namespace yb {

// The text with ASCII punctuation made full-width ("!,.:;" -> "！，。：；"),
// "?" and invalid double bytes turned into "　", "<" and ">" kept and every
// other ASCII byte dropped.
std::string NormalizePasteText(std::string_view text);

// What a paste did.
struct TPasteResult {
    bool inserted = false;              // cells were inserted for symbols or padding
    int filled = 0;                     // characters stored into cells
    int left_over = 0;                  // characters that found no cell
    TCellPos end;                       // the cell after the last one used, in the final layout
    std::vector<TMissingChar> missing;  // characters of UTF-8 text without a Big5 form
};

// Fills the score cells from (start_line, start_cell) on; "<" ">" enclose
// padding characters, taken only with `allow_padding`.  Returns whether cells
// were inserted.
bool PasteText(tpoemText& lines, std::string_view text, int start_line, bool allow_padding,
               int start_cell);
TPasteResult PasteTextEx(tpoemText& lines, std::string_view text, TCellPos start,
                         bool allow_padding);

// Number of hanzi of a text outside "<" ">".
int CountPasteHanzi(std::string_view text);
// Where the `limit`-th of those hanzi ends (the whole text when it has fewer);
// `counted`, when given, receives how many were passed.
std::size_t EndAfterPasteHanzi(std::string_view text, int limit, int* counted = nullptr);
// Number of score cells that are not punctuation.
int CountFillableCells(const tpoemText& lines);

// Doubles the score when the text has at least 1.9 times as many hanzi as the
// score has fillable cells and its options allow it (letter D); then pastes
// the text from the start with padding allowed.
bool PasteWithDoubleTune(tpoem& poem, std::string_view text);
TPasteResult PasteWithDoubleTuneEx(tpoem& poem, std::string_view text, bool* doubled = nullptr);

// Appends the doubled stanza (an empty line, then a copy of every line).
void DoubleTune(tpoemText& lines);

// Score option letter D: doubling and repeats allowed.
inline constexpr std::uint16_t kScoreOptionD = 0x40;

}  // namespace yb
