#pragma once
// The caret and the selection of a poem grid, for both layouts: vertical
// columns read right to left and horizontal lines.  A plain class that the
// reading grid and the writing grid share; the widget maps keys and clicks to
// it and draws what it says.
//
// The caret does not hold the poem: every call that needs the cells takes the
// grid lines, so one caret can follow a poem that the owner re-lays out.
//
// Keys by layout (the widget translates a key into a TCaretMove with
// ArrowMove):
//
//   key    horizontal      vertical
//   Left   previous cell   next line
//   Right  next cell       previous line
//   Up     previous line   previous cell
//   Down   next line       next cell
//
// Moving by cell skips filler cells and wraps over line ends; moving by line
// keeps the position along the line as far as the target line allows and
// passes over lines without a character cell.  With row select the caret
// does not move by cell.

#include <string>

#include "scores/poem.h"

namespace yb {

// How the caret moves.
enum class TCaretMove {
    kPreviousCell,      // previous non-filler cell, over line ends
    kNextCell,          // next non-filler cell, over line ends
    kNextWritableCell,  // next cell a character can be typed into (after a fill)
    kPreviousLine,      // the line before, same position along the line
    kNextLine,          // the line after, same position along the line
    kNextLineStart,     // first cell of the next line (Enter)
    kLineStart,         // first cell of the line (Home)
    kLineEnd,           // last cell of the line (End)
    kPoemStart,         // first cell of the poem (Ctrl+Home)
    kPoemEnd,           // last cell of the poem (Ctrl+End)
};

// The arrow keys.
enum class TArrowKey { kLeft, kRight, kUp, kDown };

// The move an arrow key makes in a layout (see the table above).
TCaretMove ArrowMove(TArrowKey key, bool horizontal);

// True for a cell the writer can type into: not a filler and not locked by
// the score.
bool IsWritableCell(const tPoemChar& cell);

// The cell at a position, or nullptr outside the grid.
const tPoemChar* GridCellAt(const tpoemText& lines, TCellPos pos);

// Index of a cell among the non-filler cells of the grid in reading order
// (-1 for a filler or a position outside); it survives a new layout of the
// grid to another width.  PositionOfCharIndex is the inverse ((-1, -1) when
// out of range).
int CharIndexOf(const tpoemText& lines, TCellPos pos);
TCellPos PositionOfCharIndex(const tpoemText& lines, int index);

// The new first visible slot (row in horizontal layout, column counted from
// the first shown one in vertical layout) so that `slot` is among the
// `visible` slots shown from `first`; `first` itself when it already is.
// Example: ScrollToShow(12, 0, 10) == 3; ScrollToShow(2, 5, 10) == 2.
int ScrollToShow(int slot, int first, int visible);

class TPoemCaret {
  public:
    // The caret cell.
    TCellPos Current() const { return current_; }
    // The other end of the selection; line -1 when nothing is selected.
    TCellPos Anchor() const { return anchor_; }

    // With row select a selection always covers whole lines and cell moves do
    // nothing.
    void SetRowSelect(bool on) { row_select_ = on; }
    bool RowSelect() const { return row_select_; }

    // Back to the state of a freshly shown poem: caret on (0, 0), no selection.
    void Reset();
    // The first cell of a poem: the first non-filler cell (top-left in
    // horizontal layout, top of the rightmost column in vertical layout).
    void Home(const tpoemText& lines);
    // Puts the caret on a cell (a click); with `extend` the anchor stays and
    // the selection grows to the cell.
    void Place(TCellPos pos, bool extend = false);
    // Selects every cell of the grid, the caret on the last one.
    void SelectAll(const tpoemText& lines);
    // Drops the selection to the caret cell alone.
    void Collapse() { anchor_ = current_; }

    // Moves the caret; with `extend` the anchor stays (Shift held).  False when
    // the caret did not move.
    bool Move(const tpoemText& lines, TCaretMove move, bool extend = false);
    // Moves by `count` lines (Page Up / Page Down: negative goes back), the
    // position along the line kept as by kNextLine.
    bool MoveLines(const tpoemText& lines, int count, bool extend = false);
    // Moves to the line `line` (Ctrl+Page Up / Down: the first or last visible
    // line), the position along the line kept.
    bool MoveToLine(const tpoemText& lines, int line, bool extend = false);

    // Keeps the caret and anchor inside the grid after it changed shape: a
    // position beyond a line's end or on a filler goes back to the nearest
    // non-filler cell.
    void Clamp(const tpoemText& lines);

    // The selected range in reading order; false when nothing is selected.
    // With row select `first.cell` is 0 and `last.cell` the end of its line.
    bool Selection(TCellPos& first, TCellPos& last) const;
    bool IsSelected(int line, int cell) const;
    // More than one cell selected.
    bool HasRange() const;
    // The selection lies within one line.
    bool SelectionInOneLine() const;

    // The characters of the selected non-filler cells ("　" for an empty cell)
    // in Big5, "\r\n" between cells of different logical lines, blanks trimmed
    // at both ends.  With `whole_when_single` (the reading grid) a selection of
    // a single cell gives every cell of the grid, untrimmed.
    std::string SelectedText(const tpoemText& lines, bool whole_when_single = false) const;

  private:
    void Land(TCellPos pos, bool extend);

    TCellPos anchor_{-1, -1};
    TCellPos current_{0, 0};
    bool row_select_ = false;
};

}  // namespace yb
