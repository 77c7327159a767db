#pragma once
// Where the cells of a poem go in the poem grid: a plain function of the poem,
// the layout options and the grid's size, so it can be tested and shared by
// the screen, image export and printing.

#include <cstdint>
#include <vector>

#include "scores/poem.h"
#include "theme/theme_model.h"

namespace yb::app {

/// What a grid cell shows.
enum RowKind : std::uint8_t { kRowNone = 0, kRowText = 1, kRowScore = 2 };

/// A cell reference packs the poem line (bits 16..31), the cell in that line
/// (bits 4..15, at most 4095) and the row kind (bits 0..3); 0 is outside.
constexpr std::uint32_t PackCellRef(int line, int cell, int kind) {
    return (static_cast<std::uint32_t>(line) << 16) |
           (static_cast<std::uint32_t>(cell & 0xFFF) << 4) | static_cast<std::uint32_t>(kind & 0xF);
}
constexpr int RefLine(std::uint32_t ref) { return static_cast<int>(ref >> 16); }
constexpr int RefCell(std::uint32_t ref) { return static_cast<int>((ref >> 4) & 0xFFF); }
constexpr int RefKind(std::uint32_t ref) { return static_cast<int>(ref & 0xF); }
inline constexpr int kMaxCellIndex = 4095;

struct GridLayoutOptions {
    bool Horizontal = false;
    int LineLength = 1;  ///< cells across a line (rows when vertical, columns when horizontal)
    int FitLines = 1;    ///< whole lines that fit on screen
    bool Transparent = false;
    bool Writing = false;
    bool DoubleLine = false;
    bool ScoreFirst = true;
};

/// The grid filled with one poem.
struct GridLayout {
    bool Horizontal = false;
    int LineLength = 1;
    int UsedLines = 0;  ///< grid lines the poem takes (N)
    int Columns = 0, Rows = 0;
    std::vector<std::uint32_t> Refs;  ///< Rows × Columns, row-major

    std::uint32_t At(int column, int row) const {
        if (column < 0 || row < 0 || column >= Columns || row >= Rows) return 0;
        return Refs[static_cast<size_t>(row) * Columns + column];
    }
    /// The grid line shown in a column (vertical) or row (horizontal).
    int GridLineOf(int column, int row) const { return Horizontal ? row : Columns - 1 - column; }
    /// True for grid positions after the poem's last line.
    bool BeyondPoem(int column, int row) const { return GridLineOf(column, row) >= UsedLines; }
    /// The column (vertical) or row (horizontal) of a grid line.
    int SlotOfGridLine(int gridLine) const {
        return Horizontal ? gridLine : Columns - 1 - gridLine;
    }
};

/// Fills the grid: one grid line per poem line (an empty line keeps an empty
/// grid line), trailing fillers dropped unless the poem's kind keeps them,
/// vertical lines from the right.
GridLayout LayOutPoemGrid(const tpoem& poem, const GridLayoutOptions& options);

/// Whether the whole-line selection is on in reading mode: the setting
/// (tri-state 1 on, 2 off) or else the poem's own default.
bool RowSelectFor(int alwaysRowSelect, const tpoem& poem, bool editing);

/// The gap between lines from the grid-line switch (1 gives 1, 2 gives 0,
/// otherwise the theme's grid line width).
int LineGapFor(int sysGridLine, int themeGridLineWidth);

/// Cell sizes and counts of a grid of a given client size.
struct GridGeometry {
    int ColumnWidth = 1, RowHeight = 1;
    int Columns = 1, Rows = 1;  ///< whole cells that fit
    int LineLength = 1;         ///< cells across one line
    int FitLines = 1;           ///< lines that fit
};
GridGeometry ComputeGridGeometry(const theme::GridSettings& grid, bool horizontal, int lineGap,
                                 int width, int height);

}  // namespace yb::app
