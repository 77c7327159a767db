#pragma once
// What a writer is told about a cell of the poem being written, and the
// characters offered for it.
//
// The explanation is in the words of a poet (Big5, lines joined by CR LF):
// what the score wants, the character's readings under the rhyme system in
// use, for a rhyme cell the rhyme the poem has settled on (the vote of the
// rhyme cells), and the verdict, which for a doubtful cell names the readings
// that disagree.  For 東 in place of 哀 in 杜甫《登高》:
//   格律：平聲，押韻。
//   「東」（平水韻）：上平一東
//   全詩此韻押上平十灰。
//   出韻：全詩此韻押上平十灰，「東」不在此韻。

#include <string>

#include "scores/poem.h"

namespace yb {

// The explanation of the cell at (line, cell) under the current rhyme
// system; empty for a filler or a position outside the grid.
std::string ExplainCell(const tpoem& poem, int line, int cell);

// The rule a checked cell was judged by, with what it involves, in one line:
// "失粘：與上句平仄不相粘。", "出韻：「東」在上平一東，全詩此韻押上平十灰。",
// "拗而能救：……" ...; empty when the cell has no rule.
std::string CellRuleText(const tpoem& poem, int line, int cell);

// The tone the cell's symbol asks for in words ("平聲", "仄聲", "平仄皆可",
// "入聲" ...); empty when it asks for none.
std::string WantedToneText(std::uint32_t symbol_mask, int system);

// The rhyme settled on for a rhyme number ("下平一先" ...), empty when the
// vote has not settled one.
std::string SettledRhymeText(const tpoem& poem, int rhyme_number, int system);

// What the candidate side grid shows for the caret cell: nothing for a
// locked cell or a plain tone cell, the symbol table for a punctuation cell,
// the rhyming characters for a rhyme cell (or one that may stay unrhymed).
enum class TSideGridContent { kHidden, kSymbols, kRhymes };
TSideGridContent SideGridFor(const tpoem& poem, int line, int cell);

// The characters offered for a cell, most frequent first, at most `limit`
// (0: all): none for a locked cell; the punctuation list for a punctuation
// cell; for a rhyme cell the characters of the settled rhyme group that fit
// the cell's tone (any group of a fitting class when nothing is settled yet);
// for any other cell the characters whose every reading fits the cell's
// tone.
std::string CandidatesForCell(const tpoem& poem, int line, int cell, int limit = 400);

}  // namespace yb
