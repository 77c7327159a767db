#pragma once
// The checking engine: judges every cell of a poem being written against its
// score symbol under the current rhyme system, determines the rhyme of each
// rhyme number by a vote, lists candidates and fills cells.

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "scores/check_tone_mask.h"
#include "scores/poem.h"

namespace yb {

// The vote alone: sets poem.Rhymes[1..8] (Rhymes[0] is always (0, 0)).
void DetermineRhymes(tpoem& poem);
// The same, telling for each rhyme number whether the vote was tied: another
// group had as many votes as the one chosen, from a rhyme not in that one.
void DetermineRhymes(tpoem& poem, std::array<bool, 9>* tied);

// The full check: fixed cells, the vote, then every cell's status (with the
// redraw flag when it changed).
void CheckPoem(tpoem& poem);

// The characters of every class of `system` whose slots meet the tone slots
// of `symbol_mask`, rhyming in `group`, in class order.
std::string RhymeCandidates(int system, std::uint32_t symbol_mask, int group);

// The candidate list of the writing wizard for one cell under the current
// system: none for locked cells, punctuation for punctuation cells, rhyming
// characters for rhyme cells.
std::string CellCandidates(const tpoem& poem, int line, int cell);

// The punctuation offered for punctuation cells.
const std::string& PunctuationCandidates();

// What the editor does around a cell change.  The engine never runs a script
// itself: it hands the script index to `run_script`.
struct TCellChangeHooks {
    // Undo step type 1 (a character) or 2 (cleared), recorded before the change.
    std::function<void(int line, int cell, int type)> record_undo;
    std::function<void(int script)> run_script;
    // When set, used instead of run_script: the script with the cell it
    // belongs to.
    std::function<void(int script, int line, int cell)> run_cell_script;
};

// Puts a character into a cell (an empty one counts as "　"): nothing for a
// filler, a locked cell or an unchanged character.  With `record_undo` the
// change is recorded, flows on into the following repeat-rhyme cell and runs
// the cell's change script.  True when the cell changed.
bool SetCellChar(tpoem& poem, int line, int cell, std::string_view ch, bool record_undo,
                 bool recheck, const TCellChangeHooks* hooks = nullptr);

// The last rhyme cell before a position that the writer did not insert;
// (-1, -1) when none.
TCellPos PreviousRhymeCell(const tpoemText& lines, int line, int cell);
// The rhyme number a repeat-rhyme cell inherits: that of the first
// non-repeat rhyme cell found walking back; 0 when none or not a repeat cell.
int RepeatChainRhyme(const tpoemText& lines, int line, int cell);
// The next rhyme cell after a position when it is a repeat-rhyme cell;
// (-1, -1) otherwise.
TCellPos NextRepeatCell(const tpoemText& lines, int line, int cell);

// How many of the text's two-byte characters (one per cell) cannot stand in
// their cell by tone.
int MismatchCount(const tchars& cells, std::string_view text);

// Display glyphs after a change of display style or a load; with `any_only`
// only the glyphs of any-character cells (after a change of rhyme system).
void RefreshDisplayGlyphs(tpoem& poem, bool any_only = false);

// True for the statuses that count as wrong: wrong tone, not repeated, wrong
// fixed character, wrong rhyme.
constexpr bool IsWrongStatus(TCellStatus status) {
    return status == TCellStatus::csWrongTone || status == TCellStatus::csNotRepeated ||
           status == TCellStatus::csWrongFixed || status == TCellStatus::csWrongRhyme;
}

}  // namespace yb
