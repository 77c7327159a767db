#pragma once
// Laying a poem grid out to a line width, and the cell and line edits of the
// editor.  Every edit that changes the shape of the grid re-lays it out to
// the width it had and keeps the cursor on the same cell.

#include "scores/poem.h"

namespace yb {

// Widths understood by LayoutLines.
inline constexpr int kLayoutUnwrapped = -1;  // one line per logical line
inline constexpr int kLayoutLongest = 0;     // every line as long as the longest logical line
inline constexpr int kLayoutMeasure = -2;    // only compute the longest length

// Lays `source` out into `dest` and returns the longest logical line length.
// `dest` and `source` may be the same object.
int LayoutLines(tpoemText& dest, const tpoemText& source, int width);
// The same, keeping `cursor` on the same cell (or at the same place after the
// last cell of its logical line).
int LayoutLines(tpoemText& dest, const tpoemText& source, int width, TCellPos& cursor);

// The width the grid is laid out to: the common cell count of its lines, or
// kLayoutUnwrapped when the lines differ in length.
int GridWidth(const tpoemText& lines);

// Preferred break position in a full line: the index of the last cell to keep,
// or -1 for none.
int FindBreak(const tLine& line);

// Removes leading and trailing lines without cells and numbers every line's
// paragraph by its index.
void TrimEmptyLines(tpoemText& lines);

// Inserts a fresh cell at (line, cell); `glyph` (when not empty) gives its
// symbol and display glyph, else the character does.  False when the position
// is outside the grid.  The cursor, when given, ends on the new cell.
bool InsertCell(tpoemText& lines, int line, int cell, const std::string& ch,
                const std::string& glyph, std::uint8_t text_type, std::uint16_t cell_flags,
                TCellPos* cursor = nullptr);
// The cell InsertCell puts in (not yet placed in a grid).
tPoemChar MakeInsertedCell(const std::string& ch, const std::string& glyph, std::uint8_t text_type,
                           std::uint16_t cell_flags);
// The editor deletes only cells the writer added: characters inserted by
// the writer and cells of lines the writer inserted.
bool CanDeleteCell(const tpoemText& lines, int line, int cell);
// Removes a cell; the cursor, when given, follows the rules of the editor.
bool DeleteCell(tpoemText& lines, int line, int cell, TCellPos* cursor = nullptr);
// Inserts a line after the logical line holding `after_line` (-1: at the top);
// returns the index of the new line.
int InsertLine(tpoemText& lines, int after_line, int cell_count, std::uint16_t line_flags);
// Removes a line, or with `whole_paragraph` every line of its logical line;
// returns the first removed position (the new cursor line), -1 when none.
int DeleteLine(tpoemText& lines, int line, bool whole_paragraph);

// A copy laid out to `width` (values below -1 count as -1); optional passages
// are copied unwrapped.
void CopyPoem(tpoem& dest, const tpoem& source, int width);

// Marks the cursor cell so that it can be found after a structural edit, and
// finds (and unmarks) it again; `fallback` is used when the cell went away.
void MarkCursor(tpoemText& lines, const TCellPos& cursor);
TCellPos TakeCursor(tpoemText& lines, TCellPos fallback);

// Index of a cell counted over the whole grid in reading order, and back.
std::vector<TCellPos> FlattenCells(const tpoemText& lines);

}  // namespace yb
