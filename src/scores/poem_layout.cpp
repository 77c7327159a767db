/*
 * Lays out the editing grid, in which each row holds cells and a paragraph number that ties the
 * rows of one logical line together. DoLayout groups rows by paragraph, drops filler cells and
 * re-flows the real cells into rows of the chosen width, moving the tail of a full row to the next
 * one at the break FindBreak picks. It keeps a cursor as the count of real cells before it within
 * its logical line, so the cursor follows its text through a re-flow. The insert and delete
 * helpers change cells or rows, renumber paragraphs and lay out again at GridWidth so the grid
 * keeps its width. MarkCursor and TakeCursor carry a position through copies in a cell flag.
 */
#include "scores/poem_layout.h"

#include <algorithm>

#include "books/book.h"

namespace yb {

namespace {

// A run of consecutive source rows sharing one paragraph number, with the total of their cell
// counts up to the last non-filler cell of each row.
struct LogicalLine {
    std::size_t first = 0;  // first source line
    std::size_t end = 0;    // one past the last source line
    int length = 0;
};

// Only trailing fillers are dropped; inner ones still count, so cells [A, filler, B, filler,
// filler] give 3.
int LengthWithoutTrailingFillers(const tLine& line) {
    int n = static_cast<int>(line.cells.size());
    while (n > 0 && line.cells[n - 1].IsFiller()) --n;
    return n;
}

// Only consecutive rows with equal paragraph numbers form a group, so a number that comes back
// after a different one starts a new group; longest ends as the largest group length.
std::vector<LogicalLine> GroupLines(const tpoemText& source, int& longest) {
    std::vector<LogicalLine> groups;
    longest = 0;
    for (std::size_t i = 0; i < source.size(); ++i) {
        if (i == 0 || source[i].paragraph != source[i - 1].paragraph) {
            groups.push_back({i, i, 0});
        }
        groups.back().end = i + 1;
        groups.back().length += LengthWithoutTrailingFillers(source[i]);
        longest = std::max(longest, groups.back().length);
    }
    return groups;
}

// A new row takes its ids, section and flags from the model row and holds width default cells; a
// negative width gives no cells.
tLine StartLine(const tLine& model, int paragraph, int width) {
    tLine line;
    line.paragraph = paragraph;
    line.score_id = model.score_id;
    line.section = model.section;
    line.flags = model.flags;
    line.cells.resize(static_cast<std::size_t>(std::max(width, 0)));
    return line;
}

int DoLayout(tpoemText& dest, const tpoemText& source, int width, TCellPos* cursor) {
    int longest = 0;
    const std::vector<LogicalLine> groups = GroupLines(source, longest);
    // kLayoutMeasure only measures: dest and the cursor are left untouched.
    if (width == kLayoutMeasure) return longest;
    if (width < kLayoutUnwrapped) width = kLayoutUnwrapped;

    // The cursor is remembered as the k-th placed cell of its logical line.
    int cursor_group = -1;
    int cursor_k = 0;
    // cursor_k counts the real cells before the cursor within its logical line. With group rows [A
    // B C] and [D E] and the cursor at cell 1 of the second row, k is 3 + 1 = 4.
    if (cursor != nullptr && cursor->line >= 0 && cursor->line < static_cast<int>(source.size())) {
        for (std::size_t g = 0; g < groups.size(); ++g) {
            if (static_cast<std::size_t>(cursor->line) < groups[g].end) {
                cursor_group = static_cast<int>(g);
                break;
            }
        }
        const LogicalLine& group = groups[static_cast<std::size_t>(cursor_group)];
        for (std::size_t l = group.first; l <= static_cast<std::size_t>(cursor->line); ++l) {
            const tchars& cells = source[l].cells;
            const std::size_t stop =
                l == static_cast<std::size_t>(cursor->line)
                    ? std::min<std::size_t>(static_cast<std::size_t>(std::max(cursor->cell, 0)),
                                            cells.size())
                    : cells.size();
            for (std::size_t c = 0; c < stop; ++c) {
                if (!cells[c].IsFiller()) ++cursor_k;
            }
        }
    }

    tpoemText out;
    out.reserve(source.size());
    TCellPos new_cursor = cursor != nullptr ? *cursor : TCellPos{};
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const LogicalLine& group = groups[g];
        // Unwrapped layout gives each group its own length, kLayoutLongest gives every group the
        // longest length, and any other width is used as given; a width of zero or less falls back
        // to the group length.
        int w = width == kLayoutUnwrapped ? group.length
                : width == kLayoutLongest ? longest
                                          : width;
        if (w <= 0) w = group.length;
        const std::size_t first_out = out.size();
        out.push_back(StartLine(source[group.first], static_cast<int>(g), w));
        int pos = 0;
        for (std::size_t l = group.first; l < group.end; ++l) {
            for (const tPoemChar& cell : source[l].cells) {
                if (cell.IsFiller()) continue;
                // When the row is full, the cells after the break move to a fresh row, and pos
                // continues after them. For example, with w = 7 and a row "AAAA，BB", a break at 4
                // moves BB. With no break the row is cut at exactly w cells.
                if (pos >= w) {
                    const int b = FindBreak(out.back());
                    tLine next = StartLine(source[group.first], static_cast<int>(g), w);
                    pos = 0;
                    if (b >= 0) {
                        tchars& full = out.back().cells;
                        for (int c = b + 1; c < w; ++c) {
                            next.cells[static_cast<std::size_t>(pos++)] =
                                std::move(full[static_cast<std::size_t>(c)]);
                            // Each moved-from cell is reset to a default cell, so the full row
                            // keeps its width.
                            full[static_cast<std::size_t>(c)] = tPoemChar{};
                        }
                    }
                    out.push_back(std::move(next));
                }
                out.back().cells[static_cast<std::size_t>(pos++)] = cell;
            }
        }
        // The k-th real cell is looked up again among the group's new rows. When k equals the
        // number of cells the cursor goes just past the last one, clamped into the row: five cells
        // in a row of width 7 and k = 5 give cell 5, and a full row of 7 with k = 7 gives cell 6.
        if (static_cast<int>(g) == cursor_group) {
            // Find the k-th placed cell again; past the last one, stay after it.
            int seen = 0;
            bool found = false;
            TCellPos after{static_cast<int>(first_out), 0};
            for (std::size_t l = first_out; l < out.size() && !found; ++l) {
                const tchars& cells = out[l].cells;
                for (std::size_t c = 0; c < cells.size(); ++c) {
                    if (cells[c].IsFiller()) continue;
                    if (seen == cursor_k) {
                        new_cursor = {static_cast<int>(l), static_cast<int>(c)};
                        found = true;
                        break;
                    }
                    ++seen;
                    after = {static_cast<int>(l), static_cast<int>(c) + 1};
                }
            }
            if (!found) {
                if (after.cell >=
                        static_cast<int>(out[static_cast<std::size_t>(after.line)].cells.size()) &&
                    after.cell > 0) {
                    after.cell =
                        static_cast<int>(out[static_cast<std::size_t>(after.line)].cells.size()) -
                        1;
                }
                new_cursor = after;
            }
        }
    }
    // The result is built in a separate vector and moved in at the end, so dest and source may be
    // the same object, as every caller in this code passes them.
    dest = std::move(out);
    if (cursor != nullptr) *cursor = new_cursor;
    return longest;
}

}  // namespace

int LayoutLines(tpoemText& dest, const tpoemText& source, int width) {
    return DoLayout(dest, source, width, nullptr);
}

int LayoutLines(tpoemText& dest, const tpoemText& source, int width, TCellPos& cursor) {
    return DoLayout(dest, source, width, &cursor);
}

// Returns the shared row length when every row has the same non-zero length, and kLayoutUnwrapped
// otherwise; InsertCell and DeleteCell read it before an edit so they can lay out again at the
// same width.
int GridWidth(const tpoemText& lines) {
    if (lines.empty()) return kLayoutUnwrapped;
    const std::size_t n = lines.front().cells.size();
    for (const tLine& line : lines) {
        if (line.cells.size() != n) return kLayoutUnwrapped;
    }
    return n == 0 ? kLayoutUnwrapped : static_cast<int>(n);
}

// Returns the index of the last cell to keep on the row, or -1 when there is no break. From the
// last real cell it scans back to a punctuation cell not marked sfNoBreak, then further back past
// any cell marked sfAvoidEnd, including that punctuation cell itself.
int FindBreak(const tLine& line) {
    int i = static_cast<int>(line.cells.size()) - 1;
    while (i >= 0 && line.cells[static_cast<std::size_t>(i)].IsFiller()) --i;
    if (i < 0) return -1;
    const std::uint8_t type = line.cells[static_cast<std::size_t>(i)].text_type;
    // Rows ending in text other than poem or score text get no break, so DoLayout cuts them at the
    // full width.
    if (type != ttPoem && type != ttScore) return -1;
    while (i >= 0) {
        const std::uint32_t mask = SymbolMask(line.cells[static_cast<std::size_t>(i)].symbol);
        if ((mask & sfPunct) != 0 && (mask & sfNoBreak) == 0) break;
        --i;
    }
    while (i >= 0 &&
           (SymbolMask(line.cells[static_cast<std::size_t>(i)].symbol) & sfAvoidEnd) != 0) {
        --i;
    }
    return i;
}

// Only rows without cells at the two ends are removed, and inner empty rows stay. Paragraphs are
// then numbered one per row, so rows that wrapped one logical line become separate logical lines.
void TrimEmptyLines(tpoemText& lines) {
    std::size_t first = 0;
    while (first < lines.size() && lines[first].cells.empty()) ++first;
    std::size_t end = lines.size();
    while (end > first && lines[end - 1].cells.empty()) --end;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(end), lines.end());
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(first));
    for (std::size_t i = 0; i < lines.size(); ++i) lines[i].paragraph = static_cast<int>(i);
}

// ch is cut to its first two bytes. A given glyph sets the symbol as text type 2 whatever
// text_type is passed; otherwise ch sets it. Any cell whose symbol is not punctuation is marked as
// padding.
tPoemChar MakeInsertedCell(const std::string& ch, const std::string& glyph, std::uint8_t text_type,
                           std::uint16_t cell_flags) {
    tPoemChar fresh;
    fresh.status = TCellStatus::csCorrect;
    fresh.flags = cell_flags;
    fresh.text_type = text_type;
    fresh.ch = ch.substr(0, 2);
    if (!glyph.empty()) {
        // A glyph names a score symbol, whatever the passage.
        fresh.symbol = SymbolOfGlyph(glyph, 2, false);
        fresh.glyph = DisplayGlyph(fresh.symbol, glyph.substr(0, 2));
    } else {
        fresh.symbol = SymbolOfGlyph(fresh.ch, text_type, false);
    }
    if ((SymbolMask(fresh.symbol) & sfPunct) == 0) {
        fresh.codes = (fresh.codes | kPaddingBit) & ~kNotPaddingBit;
    }
    return fresh;
}

// cell may equal the row size, which appends. The width is measured before the insert so the
// layout restores it: the new cell pushes the rest of the logical line forward and the overflow
// wraps. The cursor ends on the new cell at its new place.
bool InsertCell(tpoemText& lines, int line, int cell, const std::string& ch,
                const std::string& glyph, std::uint8_t text_type, std::uint16_t cell_flags,
                TCellPos* cursor) {
    if (line < 0 || line >= static_cast<int>(lines.size())) return false;
    tchars& cells = lines[static_cast<std::size_t>(line)].cells;
    if (cell < 0 || cell > static_cast<int>(cells.size())) return false;
    const int width = GridWidth(lines);

    tPoemChar fresh = MakeInsertedCell(ch, glyph, text_type, cell_flags);
    cells.insert(cells.begin() + cell, std::move(fresh));

    TCellPos pos{line, cell};
    LayoutLines(lines, lines, width, pos);
    if (cursor != nullptr) *cursor = pos;
    return true;
}

bool CanDeleteCell(const tpoemText& lines, int line, int cell) {
    if (line < 0 || line >= static_cast<int>(lines.size())) return false;
    const tchars& cells = lines[static_cast<std::size_t>(line)].cells;
    if (cell < 0 || cell >= static_cast<int>(cells.size())) return false;
    const tPoemChar& c = cells[static_cast<std::size_t>(cell)];
    // Only real cells flagged cfInserted or cfInsertedLine may be deleted.
    return !c.IsFiller() && (c.flags & (cfInserted | cfInsertedLine)) != 0;
}

// After the erase, if no real cell is left at that index, the cursor goes to the start of the next
// row of the same logical line, or else back one cell (0 at the least). The layout then closes the
// gap at the grid's old width.
bool DeleteCell(tpoemText& lines, int line, int cell, TCellPos* cursor) {
    if (line < 0 || line >= static_cast<int>(lines.size())) return false;
    tchars& cells = lines[static_cast<std::size_t>(line)].cells;
    if (cell < 0 || cell >= static_cast<int>(cells.size())) return false;
    const int width = GridWidth(lines);
    cells.erase(cells.begin() + cell);

    TCellPos pos{line, cell};
    if (cell >= static_cast<int>(cells.size()) ||
        cells[static_cast<std::size_t>(cell)].IsFiller()) {
        const std::size_t next = static_cast<std::size_t>(line) + 1;
        if (next < lines.size() &&
            lines[next].paragraph == lines[static_cast<std::size_t>(line)].paragraph) {
            pos = {line + 1, 0};
        } else {
            pos = {line, std::max(cell - 1, 0)};
        }
    }
    LayoutLines(lines, lines, width, pos);
    if (cursor != nullptr) *cursor = pos;
    return true;
}

// The new row goes after the last row of the logical line that holds after_line (clamped to the
// last row), or at the top with paragraph 0 when after_line is negative or there are no rows.
// Later rows shift up by one number: paragraphs [0, 0, 1] with after_line 0 give at = 2, a new
// paragraph 1 and the old 1 becoming 2. Section and score id start at 0 and each cell takes
// line_flags.
int InsertLine(tpoemText& lines, int after_line, int cell_count, std::uint16_t line_flags) {
    int at = 0;
    int paragraph = 0;
    if (after_line >= 0 && !lines.empty()) {
        int i = std::min(after_line, static_cast<int>(lines.size()) - 1);
        const int current = lines[static_cast<std::size_t>(i)].paragraph;
        while (i + 1 < static_cast<int>(lines.size()) &&
               lines[static_cast<std::size_t>(i) + 1].paragraph == current) {
            ++i;
        }
        at = i + 1;
        paragraph = lines[static_cast<std::size_t>(i)].paragraph + 1;
    }
    for (std::size_t i = static_cast<std::size_t>(at); i < lines.size(); ++i) ++lines[i].paragraph;
    tLine fresh;
    fresh.paragraph = paragraph;
    fresh.score_id = 0;
    fresh.section = 0;
    fresh.flags = line_flags;
    fresh.cells.resize(static_cast<std::size_t>(std::max(cell_count, 0)));
    for (tPoemChar& c : fresh.cells) c.flags = line_flags;
    lines.insert(lines.begin() + at, std::move(fresh));
    return at;
}

// whole_paragraph widens the range to the neighbouring rows with the same paragraph number.
// Returns the first removed index, or -1 when line is out of range, with nothing changed.
int DeleteLine(tpoemText& lines, int line, bool whole_paragraph) {
    if (line < 0 || line >= static_cast<int>(lines.size())) return -1;
    int first = line;
    int last = line;
    const int paragraph = lines[static_cast<std::size_t>(line)].paragraph;
    if (whole_paragraph) {
        while (first > 0 && lines[static_cast<std::size_t>(first) - 1].paragraph == paragraph)
            --first;
        while (last + 1 < static_cast<int>(lines.size()) &&
               lines[static_cast<std::size_t>(last) + 1].paragraph == paragraph) {
            ++last;
        }
    }
    lines.erase(lines.begin() + first, lines.begin() + last + 1);
    // Only a logical line that vanished entirely closes the numbering gap;
    // renumbering after removing one part of a wrapped line would merge
    // the following logical line into it.
    bool still_there = false;
    for (const tLine& l : lines) still_there = still_there || l.paragraph == paragraph;
    if (!still_there) {
        for (std::size_t i = static_cast<std::size_t>(first); i < lines.size(); ++i) {
            --lines[i].paragraph;
        }
    }
    return first;
}

// When dest is source the lines are only laid out again in place. Otherwise the main lines and the
// unwrapped optional passages are laid out from source first and replace dest's copies after the
// whole-object assignment.
void CopyPoem(tpoem& dest, const tpoem& source, int width) {
    if (&dest == &source) {
        LayoutLines(dest.lines, dest.lines, std::max(width, kLayoutUnwrapped));
        return;
    }
    tpoemText lines;
    LayoutLines(lines, source.lines, std::max(width, kLayoutUnwrapped));
    tOptionalScores optional = source.optional;
    for (tOptionalScore& passage : optional) {
        LayoutLines(passage.lines, passage.lines, kLayoutUnwrapped);
    }
    dest = source;
    dest.lines = std::move(lines);
    dest.optional = std::move(optional);
}

// Every mark is cleared first, so at most one cell carries it; a cursor outside the grid leaves no
// mark.
void MarkCursor(tpoemText& lines, const TCellPos& cursor) {
    for (tLine& line : lines) {
        for (tPoemChar& cell : line.cells) cell.flags &= static_cast<std::uint16_t>(~cfCursorMark);
    }
    if (cursor.line >= 0 && cursor.line < static_cast<int>(lines.size())) {
        tchars& cells = lines[static_cast<std::size_t>(cursor.line)].cells;
        if (cursor.cell >= 0 && cursor.cell < static_cast<int>(cells.size())) {
            cells[static_cast<std::size_t>(cursor.cell)].flags |= cfCursorMark;
        }
    }
}

// The first marked cell in reading order wins, every mark is cleared on the way, and fallback is
// returned when no cell is marked.
TCellPos TakeCursor(tpoemText& lines, TCellPos fallback) {
    TCellPos found = fallback;
    bool seen = false;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        for (std::size_t c = 0; c < lines[l].cells.size(); ++c) {
            tPoemChar& cell = lines[l].cells[c];
            if ((cell.flags & cfCursorMark) != 0) {
                if (!seen) found = {static_cast<int>(l), static_cast<int>(c)};
                seen = true;
                cell.flags &= static_cast<std::uint16_t>(~cfCursorMark);
            }
        }
    }
    return found;
}

// Lists every cell, fillers included, row by row.
std::vector<TCellPos> FlattenCells(const tpoemText& lines) {
    std::vector<TCellPos> cells;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        for (std::size_t c = 0; c < lines[l].cells.size(); ++c) {
            cells.push_back({static_cast<int>(l), static_cast<int>(c)});
        }
    }
    return cells;
}

}  // namespace yb
