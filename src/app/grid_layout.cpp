/*
 * Maps a poem onto a rectangle of packed cell references and computes cell sizes and counts for a
 * grid area. LayOutPoemGrid first builds one vector per grid line, or two per poem line when
 * writing with double lines. It then places them as rows from the top for horizontal grids, or as
 * columns from the right for vertical ones. RowSelectFor and LineGapFor turn setting switches into
 * the values the grid uses.
 */
#include "app/grid_layout.h"

#include <algorithm>

#include "books/book.h"

namespace yb::app {

namespace {

// Poems of kinds 1 and 3 keep their trailing filler cells.
bool KeepsFillers(const tpoem& poem) {
    return poem.text_type == ttText || poem.text_type == ttCantonese;
}

}  // namespace

GridLayout LayOutPoemGrid(const tpoem& poem, const GridLayoutOptions& o) {
    GridLayout g;
    g.Horizontal = o.Horizontal;
    // The clamp keeps every cell index within the 12 bits PackCellRef keeps; line indexes are
    // capped at 0xFFFF below for its 16 line bits.
    g.LineLength = std::clamp(o.LineLength, 1, kMaxCellIndex + 1);
    const int L = g.LineLength;
    const bool doubled =
        o.Writing && o.DoubleLine && (poem.text_type == ttPoem || poem.text_type == ttScore);
    std::vector<std::vector<std::uint32_t>> lines;
    lines.reserve(poem.lines.size() * (doubled ? 2 : 1));
    for (size_t li = 0; li < poem.lines.size() && li < 0xFFFF; ++li) {
        const tchars& cells = poem.lines[li].cells;
        int count = static_cast<int>(cells.size());
        // Trailing fillers are dropped except for the kinds that keep them. What remains is cut to
        // the line length, so cells beyond it are not shown.
        if (!KeepsFillers(poem))
            while (count > 0 && cells[static_cast<size_t>(count - 1)].IsFiller()) --count;
        count = std::min(count, L);
        const int line = static_cast<int>(li);
        // An empty poem line still takes a grid line of zero references, which shows nothing.
        lines.emplace_back(static_cast<size_t>(L), 0u);
        if (count == 0) continue;
        if (doubled) {
            lines.emplace_back(static_cast<size_t>(L), 0u);
            auto& first = lines[lines.size() - 2];
            auto& second = lines.back();
            for (int c = 0; c < count; ++c) {
                (o.ScoreFirst ? first : second)[c] = PackCellRef(line, c, kRowScore);
                (o.ScoreFirst ? second : first)[c] = PackCellRef(line, c, kRowText);
            }
        } else {
            auto& out = lines.back();
            for (int c = 0; c < count; ++c) {
                // In reading mode, score-type cells show as score rows; in writing mode every cell
                // is a text row.
                const bool score = !o.Writing && cells[static_cast<size_t>(c)].text_type == ttScore;
                out[c] = PackCellRef(line, c, score ? kRowScore : kRowText);
            }
        }
    }
    g.UsedLines = static_cast<int>(lines.size());
    const int N = g.UsedLines;
    if (o.Horizontal) {
        g.Columns = L;
        // Horizontal grids take one row per grid line. Only a transparent grid is padded to the
        // lines that fit, and there is always at least one row.
        g.Rows = o.Transparent ? std::max(N, o.FitLines) : N;
        g.Rows = std::max(g.Rows, 1);
        g.Refs.assign(static_cast<size_t>(g.Rows) * g.Columns, 0u);
        for (int r = 0; r < N; ++r)
            std::copy(lines[r].begin(), lines[r].end(), g.Refs.begin() + static_cast<long>(r) * L);
    } else {
        g.Rows = L;
        // Vertical grids take at least as many columns as fit on screen, and line i goes to column
        // Columns-1-i. For example, 5 columns and 2 lines fill columns 4 and 3 and leave columns 0
        // to 2 empty.
        g.Columns = std::max({o.FitLines, N, 1});
        g.Refs.assign(static_cast<size_t>(g.Rows) * g.Columns, 0u);
        for (int i = 0; i < N; ++i) {
            const int column = g.Columns - 1 - i;
            for (int r = 0; r < L; ++r)
                g.Refs[static_cast<size_t>(r) * g.Columns + column] = lines[i][r];
        }
    }
    return g;
}

bool RowSelectFor(int alwaysRowSelect, const tpoem& poem, bool editing) {
    // Editing always turns it off; 1 is on, 2 or -1 is off, and any other value falls back to poem
    // and score kinds.
    if (editing) return false;
    if (alwaysRowSelect == 1) return true;
    if (alwaysRowSelect == 2 || alwaysRowSelect == -1) return false;
    return poem.text_type == ttPoem || poem.text_type == ttScore;
}

int LineGapFor(int sysGridLine, int themeGridLineWidth) {
    if (sysGridLine == 1) return 1;
    if (sysGridLine == 2) return 0;
    // A negative theme width gives no gap.
    return std::max(0, themeGridLineWidth);
}

GridGeometry ComputeGridGeometry(const theme::GridSettings& grid, bool horizontal, int lineGap,
                                 int width, int height) {
    GridGeometry g;
    // Cell sizes are at least 4. The gap is added across lines: to the row height when horizontal,
    // to the column width when vertical. For example, 24×24 cells, a gap of 1 and a horizontal
    // 300×200 area give 12 columns of 24 and 8 rows of 25.
    const int cw = std::max(4, grid.CellWidth), ch = std::max(4, grid.CellHeight);
    if (horizontal) {
        g.ColumnWidth = cw;
        g.RowHeight = ch + lineGap;
    } else {
        g.ColumnWidth = cw + lineGap;
        g.RowHeight = ch;
    }
    g.Columns = std::max(1, width / g.ColumnWidth);
    g.Rows = std::max(1, height / g.RowHeight);
    g.LineLength = horizontal ? g.Columns : g.Rows;
    g.FitLines = horizontal ? g.Rows : g.Columns;
    return g;
}

}  // namespace yb::app
