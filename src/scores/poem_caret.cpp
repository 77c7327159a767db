/*
 * Moves a caret and a selection over a grid of lines of cells in reading order, never landing on
 * filler cells. A TPoemCaret keeps current_ and anchor_ positions, where an anchor line below zero
 * means no anchor. Move, MoveLines and MoveToLine find a target with the stepping helpers and then
 * call Land, which keeps the anchor only when extending. Selection orders the two ends and, in
 * row-select mode, widens them to whole lines. Positions are plain line and cell indices, so Clamp
 * brings them back onto the grid when its shape changes.
 */
#include "scores/poem_caret.h"

#include <algorithm>
#include <climits>

#include "text/big5.h"

namespace yb {

namespace {

// Reading order: earlier line first, then earlier cell within a line.
bool Before(const TCellPos& a, const TCellPos& b) {
    return a.line < b.line || (a.line == b.line && a.cell < b.cell);
}

int LineCount(const tpoemText& lines) { return static_cast<int>(lines.size()); }

const tchars& CellsOf(const tpoemText& lines, int line) {
    return lines[static_cast<std::size_t>(line)].cells;
}

// False for out-of-range positions and for filler cells.
bool IsCharCell(const tpoemText& lines, int line, int cell) {
    if (line < 0 || line >= LineCount(lines)) return false;
    const tchars& cells = CellsOf(lines, line);
    return cell >= 0 && cell < static_cast<int>(cells.size()) &&
           !cells[static_cast<std::size_t>(cell)].IsFiller();
}

// The first or last non-filler cell of a line, -1 when it has none.
int FirstCharCell(const tpoemText& lines, int line) {
    const tchars& cells = CellsOf(lines, line);
    for (std::size_t c = 0; c < cells.size(); ++c) {
        if (!cells[c].IsFiller()) return static_cast<int>(c);
    }
    return -1;
}

int LastCharCell(const tpoemText& lines, int line) {
    const tchars& cells = CellsOf(lines, line);
    for (std::size_t c = cells.size(); c-- > 0;) {
        if (!cells[c].IsFiller()) return static_cast<int>(c);
    }
    return -1;
}

// The non-filler cell of a line nearest to `along`: at or before it, else
// the first one after it; -1 when the line has none.
int NearestCharCell(const tpoemText& lines, int line, int along) {
    const tchars& cells = CellsOf(lines, line);
    const int size = static_cast<int>(cells.size());
    for (int c = std::min(along, size - 1); c >= 0; --c) {
        if (!cells[static_cast<std::size_t>(c)].IsFiller()) return c;
    }
    return FirstCharCell(lines, line);
}

// The next (step +1) or previous (step -1) non-filler cell in reading order
// that satisfies `accept`; (-1, -1) when none.
template <class Accept>
TCellPos Step(const tpoemText& lines, TCellPos from, int step, Accept accept) {
    int line = from.line;
    int cell = from.cell + step;
    while (line >= 0 && line < LineCount(lines)) {
        const int size = static_cast<int>(CellsOf(lines, line).size());
        if (step < 0 && cell >= size) cell = size - 1;
        while (cell >= 0 && cell < size) {
            const tPoemChar& c = CellsOf(lines, line)[static_cast<std::size_t>(cell)];
            if (!c.IsFiller() && accept(c)) return {line, cell};
            cell += step;
        }
        line += step;
        if (line < 0 || line >= LineCount(lines)) break;
        cell = step > 0 ? 0 : static_cast<int>(CellsOf(lines, line).size()) - 1;
    }
    return {-1, -1};
}

// The nearest line in direction `step` from `line` (excluded) that has a
// character cell; -1 when none.
int NextLineWithChars(const tpoemText& lines, int line, int step) {
    for (int l = line + step; l >= 0 && l < LineCount(lines); l += step) {
        if (FirstCharCell(lines, l) >= 0) return l;
    }
    return -1;
}

// Keeps a position on a character cell of the grid.
TCellPos ClampPos(const tpoemText& lines, TCellPos pos) {
    if (lines.empty()) return {0, 0};
    pos.line = std::clamp(pos.line, 0, LineCount(lines) - 1);
    const int size = static_cast<int>(CellsOf(lines, pos.line).size());
    pos.cell = std::clamp(pos.cell, 0, std::max(size - 1, 0));
    if (IsCharCell(lines, pos.line, pos.cell)) return pos;
    const int nearest = NearestCharCell(lines, pos.line, pos.cell);
    if (nearest >= 0) pos.cell = nearest;
    return pos;
}

// Both the full-width blank and an ASCII space count as blank.
bool IsBlankChar(std::string_view ch) { return ch == kBlank || ch == " "; }

// The text without blanks at either end (Big5-aware).
std::string TrimBlanks(const std::string& text) {
    // Splits into whole Big5 characters first, so a trail byte is never mistaken for part of a
    // blank.
    const std::vector<std::string_view> chars = Big5Chars(text);
    std::size_t first = 0;
    while (first < chars.size() && IsBlankChar(chars[first])) ++first;
    std::size_t last = chars.size();
    while (last > first && IsBlankChar(chars[last - 1])) --last;
    std::string out;
    for (std::size_t i = first; i < last; ++i) out += chars[i];
    return out;
}

}  // namespace

// Horizontal text moves along cells with Left and Right and between lines with Up and Down;
// vertical text moves along cells with Up and Down, with Left going to the next line and Right to
// the previous one.
TCaretMove ArrowMove(TArrowKey key, bool horizontal) {
    switch (key) {
        case TArrowKey::kLeft:
            return horizontal ? TCaretMove::kPreviousCell : TCaretMove::kNextLine;
        case TArrowKey::kRight:
            return horizontal ? TCaretMove::kNextCell : TCaretMove::kPreviousLine;
        case TArrowKey::kUp:
            return horizontal ? TCaretMove::kPreviousLine : TCaretMove::kPreviousCell;
        case TArrowKey::kDown:
            return horizontal ? TCaretMove::kNextLine : TCaretMove::kNextCell;
    }
    // Reached only for a value outside the enumerators.
    return TCaretMove::kNextCell;
}

// Writable means a non-filler cell whose symbol lacks sfLocked.
bool IsWritableCell(const tPoemChar& cell) {
    return !cell.IsFiller() && (SymbolMask(cell.symbol) & sfLocked) == 0;
}

// Unlike IsCharCell, this returns filler cells too; null only for out-of-range positions.
const tPoemChar* GridCellAt(const tpoemText& lines, TCellPos pos) {
    if (pos.line < 0 || pos.line >= LineCount(lines)) return nullptr;
    const tchars& cells = CellsOf(lines, pos.line);
    if (pos.cell < 0 || pos.cell >= static_cast<int>(cells.size())) return nullptr;
    return &cells[static_cast<std::size_t>(pos.cell)];
}

// Counts the non-filler cells before pos in reading order; -1 unless pos is itself a character
// cell. PositionOfCharIndex is its inverse: in lines [A, filler, B] and [C], (1, 0) gives 2 and 2
// gives (1, 0).
int CharIndexOf(const tpoemText& lines, TCellPos pos) {
    if (!IsCharCell(lines, pos.line, pos.cell)) return -1;
    int index = 0;
    for (int l = 0; l < pos.line; ++l) {
        for (const tPoemChar& c : CellsOf(lines, l)) index += c.IsFiller() ? 0 : 1;
    }
    const tchars& cells = CellsOf(lines, pos.line);
    for (int c = 0; c < pos.cell; ++c)
        index += cells[static_cast<std::size_t>(c)].IsFiller() ? 0 : 1;
    return index;
}

TCellPos PositionOfCharIndex(const tpoemText& lines, int index) {
    if (index < 0) return {-1, -1};
    for (int l = 0; l < LineCount(lines); ++l) {
        const tchars& cells = CellsOf(lines, l);
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (cells[c].IsFiller()) continue;
            // Counts down only on character cells, so fillers never take an index.
            if (index-- == 0) return {l, static_cast<int>(c)};
        }
    }
    return {-1, -1};
}

// Returns the first visible slot that shows slot, scrolling as little as possible. Example: slot
// 12, first 5, visible 5 gives 8, showing 8 to 12; a slot before first becomes the new first. A
// visible count below 1 is taken as 1.
int ScrollToShow(int slot, int first, int visible) {
    visible = std::max(visible, 1);
    if (slot < first) return slot;
    if (slot >= first + visible) return slot - visible + 1;
    return first;
}

void TPoemCaret::Reset() {
    anchor_ = {-1, -1};
    current_ = {0, 0};
}

void TPoemCaret::Home(const tpoemText& lines) {
    // Lands on the first character cell in reading order, or {0, 0} when the grid has none, and
    // collapses the selection onto it.
    TCellPos first = Step(lines, {0, -1}, 1, [](const tPoemChar&) { return true; });
    if (first.line < 0) first = {0, 0};
    current_ = anchor_ = first;
}

void TPoemCaret::Place(TCellPos pos, bool extend) { Land(pos, extend); }

void TPoemCaret::Land(TCellPos pos, bool extend) {
    // The anchor stays only when extending from an existing anchor; otherwise it follows the caret
    // and the selection collapses.
    if (!extend || anchor_.line < 0) anchor_ = pos;
    current_ = pos;
}

void TPoemCaret::SelectAll(const tpoemText& lines) {
    const auto any = [](const tPoemChar&) { return true; };
    const TCellPos first = Step(lines, {0, -1}, 1, any);
    // A grid without character cells leaves both caret and anchor unchanged.
    if (first.line < 0) return;
    const int last_line = LineCount(lines) - 1;
    const TCellPos last =
        Step(lines, {last_line, static_cast<int>(CellsOf(lines, last_line).size())}, -1, any);
    anchor_ = first;
    current_ = last;
}

bool TPoemCaret::Move(const tpoemText& lines, TCaretMove move, bool extend) {
    if (lines.empty()) return false;
    // Works from a clamped copy of current_, so a caret left off the grid still moves from the
    // nearest valid cell.
    const TCellPos from = ClampPos(lines, current_);
    const auto any = [](const tPoemChar&) { return true; };
    TCellPos to{-1, -1};
    switch (move) {
        case TCaretMove::kPreviousCell:
        case TCaretMove::kNextCell:
            // Cell steps are refused in row-select mode.
            if (row_select_) return false;
            to = Step(lines, from, move == TCaretMove::kNextCell ? 1 : -1, any);
            break;
        case TCaretMove::kNextWritableCell:
            to = Step(lines, from, 1, [](const tPoemChar& c) { return IsWritableCell(c); });
            break;
        case TCaretMove::kPreviousLine:
        case TCaretMove::kNextLine: {
            const int line =
                NextLineWithChars(lines, from.line, move == TCaretMove::kNextLine ? 1 : -1);
            // Line moves keep the column: the target is the nearest character cell at or before
            // the old cell index.
            if (line >= 0) to = {line, NearestCharCell(lines, line, from.cell)};
            break;
        }
        case TCaretMove::kNextLineStart: {
            const int line = NextLineWithChars(lines, from.line, 1);
            if (line >= 0) to = {line, FirstCharCell(lines, line)};
            break;
        }
        case TCaretMove::kLineStart:
        case TCaretMove::kLineEnd: {
            const int cell = move == TCaretMove::kLineStart ? FirstCharCell(lines, from.line)
                                                            : LastCharCell(lines, from.line);
            if (cell >= 0) to = {from.line, cell};
            break;
        }
        case TCaretMove::kPoemStart:
            to = Step(lines, {0, -1}, 1, any);
            break;
        case TCaretMove::kPoemEnd: {
            const int last = LineCount(lines) - 1;
            to = Step(lines, {last, static_cast<int>(CellsOf(lines, last).size())}, -1, any);
            break;
        }
    }
    // No target, or a target equal to the caret that would change nothing, gives false; a
    // non-extending move onto the same cell still counts when it collapses a range.
    if (to.line < 0 || (to == current_ && (extend || anchor_ == current_))) return false;
    Land(to, extend);
    return true;
}

bool TPoemCaret::MoveLines(const tpoemText& lines, int count, bool extend) {
    bool moved = false;
    const TCaretMove move = count < 0 ? TCaretMove::kPreviousLine : TCaretMove::kNextLine;
    for (int i = 0; i < std::abs(count); ++i) {
        // Only the first step can reset the anchor; later steps pass extend so Land keeps it, and
        // the loop stops at the first step that cannot move.
        if (!Move(lines, move, extend || moved)) break;
        if (!moved && !extend) anchor_ = current_;
        moved = true;
    }
    // A non-extending call ends with the selection collapsed onto the final line; a count of 0
    // moves nothing and returns false.
    if (moved && !extend) anchor_ = current_;
    return moved;
}

bool TPoemCaret::MoveToLine(const tpoemText& lines, int line, bool extend) {
    if (lines.empty()) return false;
    line = std::clamp(line, 0, LineCount(lines) - 1);
    // A target line without characters is replaced by the nearest line with characters in the
    // direction of the caret's line; if none lies that way the call fails.
    if (FirstCharCell(lines, line) < 0) {
        const int step = line < current_.line ? 1 : -1;
        line = NextLineWithChars(lines, line, step);
        if (line < 0) return false;
    }
    const TCellPos to{line, NearestCharCell(lines, line, current_.cell)};
    if (to == current_) return false;
    Land(to, extend);
    return true;
}

void TPoemCaret::Clamp(const tpoemText& lines) {
    current_ = ClampPos(lines, current_);
    // Without an anchor only the caret is clamped, so the no-anchor marker survives.
    if (anchor_.line >= 0) anchor_ = ClampPos(lines, anchor_);
}

bool TPoemCaret::Selection(TCellPos& first, TCellPos& last) const {
    if (anchor_.line < 0) return false;
    first = anchor_;
    last = current_;
    if (Before(last, first)) std::swap(first, last);
    // Row-select widens the range to whole lines: cell 0 of the first line through every cell of
    // the last.
    if (row_select_) {
        first.cell = 0;
        last.cell = INT_MAX;
    }
    return true;
}

bool TPoemCaret::IsSelected(int line, int cell) const {
    TCellPos first, last;
    if (!Selection(first, last)) return false;
    const TCellPos here{line, cell};
    return !Before(here, first) && !Before(last, here);
}

bool TPoemCaret::HasRange() const {
    // An anchor equal to the caret is a range only when row-select makes it cover the whole line.
    return anchor_.line >= 0 && (row_select_ || !(anchor_ == current_));
}

bool TPoemCaret::SelectionInOneLine() const {
    // No anchor counts as one line.
    return anchor_.line < 0 || anchor_.line == current_.line;
}

std::string TPoemCaret::SelectedText(const tpoemText& lines, bool whole_when_single) const {
    TCellPos first, last;
    if (!Selection(first, last)) return {};
    // With whole_when_single and a collapsed selection the whole grid is taken instead; an unset
    // anchor still gives an empty string.
    const bool whole = whole_when_single && !HasRange();
    if (whole) {
        first = {0, 0};
        last = {INT_MAX, INT_MAX};
    }
    std::string text;
    bool any = false;
    int paragraph = 0;
    for (int l = std::max(first.line, 0); l <= last.line && l < LineCount(lines); ++l) {
        const tLine& line = lines[static_cast<std::size_t>(l)];
        for (std::size_t c = 0; c < line.cells.size(); ++c) {
            const TCellPos here{l, static_cast<int>(c)};
            if (Before(here, first) || Before(last, here) || line.cells[c].IsFiller()) continue;
            // A CR LF goes in only between emitted characters of different paragraphs, so lines
            // wrapped by layout join without a break.
            if (any && line.paragraph != paragraph) text += "\r\n";
            any = true;
            paragraph = line.paragraph;
            text += line.cells[c].IsEmpty() ? kBlank : line.cells[c].ch;
        }
    }
    // Selected text loses leading and trailing blanks; whole-grid text is returned as built.
    return whole ? text : TrimBlanks(text);
}

}  // namespace yb
