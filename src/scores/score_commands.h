#pragma once
// The score commands of cell and score scripts that change the poem being
// written: copying a character to another cell, the four tone rules, the
// choice among alternative patterns, the padding-sentence parameters, the
// length of a regulated verse and the list of tunes that may follow.  The
// script runner parses the command and calls these; each one changes only
// the poem, and the caller checks it afterwards.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "books/book.h"
#include "scores/check.h"
#include "scores/poem.h"
#include "scores/poem_editor.h"

namespace yb {

// The cell `count` real cells away from `from` (positive forward, negative
// back), skipping fillers, inserted cells and inserted lines; (-1, -1) when
// the count runs past either end or is 0.
TCellPos CountCells(const tpoemText& lines, TCellPos from, int count);

// COPYTO: the cell `count` places away receives this cell's character
// (SetCellChar with the hooks, so the change is recorded and flows on).
// Only for the writer's own action (`by_user`).  True when a cell changed.
bool CopyTo(tpoem& poem, TCellPos from, int count, bool by_user,
            const TCellChangeHooks* hooks = nullptr);

// The four tone rules.  Each turns the tone class of the script cell's
// character (level, oblique, or both) into a symbol for the target cell.
enum class TToneRule : std::uint8_t {
    kPreventGuPing,  // PREVENTGUPING: level→＋ oblique→－ both→－
    kMakeDifferent,  // MAKEDIFFERENT: level→｜ oblique→－ both→＋
    kMakeSame,       // MAKESAME:      level→－ oblique→｜ both→＋
    kPreventGuZhe,   // PREVENTGUZHE:  level→｜ oblique→＋ both→｜
};
// Applies a tone rule: when the cell at `from` holds a character with a tone,
// its display becomes "－", "｜" or "＋" for its class and the cell `count`
// places away gets the rule's symbol.  True when a target changed.
bool ApplyToneRule(tpoem& poem, TCellPos from, int count, TToneRule rule);

// BESTFIT: the group of cells around `from` that share its change script
// takes the symbols of the pattern (Big5 symbol strings, empty ones skipped)
// that fits its characters best (MismatchCount; ties keep the earlier).
// Returns the pattern chosen (0-based), -1 when none applied.
int BestFit(tpoem& poem, TCellPos from, const std::vector<std::string>& patterns);

// SETINSERTION's parameters: form "INLINE", "NEWLINE" or "EMPTYLINE" (any
// case, blanks trimmed; anything else turns the insertion off), the unit,
// the maximum (0 means 5) and the prompt.
TInsertionParams ParseInsertion(std::string_view form, int unit, int maximum, std::string prompt);
// The question asked for the count: the score's own prompt or
// "請輸入句數 (0-%d):".
std::string InsertionPrompt(const TInsertionParams& params);

// SETPOEMSCORE: the regulated verse rebuilt with `couplets` couplets: built
// as it is loaded when the poem has no lines yet, otherwise as the
// verse-length action (recorded on the editor).
bool SetPoemScore(TPoemEditor& editor, int couplets);

// The unique id of a score from the four numbers of SETNEXTSCORE and
// APPENDNEXTSCORE: kind (3 bits), mode (7 bits) and two 11-bit numbers.
std::uint32_t ScoreIdFromNumbers(int kind, int mode, int first, int second);

// The tunes offered by the insert-score menu: SETNEXTSCORE empties the list
// and adds one, APPENDNEXTSCORE adds one (no duplicates, at most 36).
class TNextScores {
  public:
    static constexpr std::size_t kMaxEntries = 36;
    void Set(std::uint32_t unique_id);
    void Append(std::uint32_t unique_id);
    void Clear() { ids_.clear(); }
    const std::vector<std::uint32_t>& Ids() const { return ids_; }
    // Menu captions "(&1) 浣溪沙" ... (Big5) of the ids found in the book.
    std::vector<std::string> MenuCaptions(const fbook& score_book) const;

  private:
    std::vector<std::uint32_t> ids_;
};

}  // namespace yb
