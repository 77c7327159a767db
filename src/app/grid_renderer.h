#pragma once
// Paints a laid-out poem grid into any QPainter: the screen, an image for
// export or documentation, and later the printer.

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QSize>
#include <functional>

#include "app/grid_layout.h"
#include "books/book.h"
#include "scores/poem.h"
#include "theme/cell_painter.h"
#include "theme/theme_model.h"

namespace yb::app {

/// Everything the renderer takes from the theme and the settings.
struct GridStyle {
    theme::GridSettings Grid;
    const theme::ThemeDocument* Theme = nullptr;  ///< colour categories, may be null
    QFont Font;
    QColor Text = QColor(0x2A, 0x25, 0x22);
    int LineGap = 1;
    int ColumnWidth = 40, RowHeight = 40;
    bool Writing = false;
    bool UseNoteFont = true, UseHighlightFont = true, ShowVagueChar = true;
    bool Focused = true;
};

/// Which part of the grid is in view: the first column (vertical) or top row (horizontal).
struct GridView {
    int LeftColumn = 0;
    int TopRow = 0;
};

/// Visible columns and rows of a grid of that size.
int VisibleColumns(const GridStyle& style, int width);
int VisibleRows(const GridStyle& style, int height);
/// The view that shows the start of the poem.
GridView StartView(const GridLayout& layout, const GridStyle& style, QSize size);
/// The pixel rectangle of a grid cell in the view (vertical grids keep to the right).
QRect CellRect(const GridLayout& layout, const GridStyle& style, const GridView& view, QSize size,
               int column, int row);
/// The grid cell at a pixel position, false outside any cell.
bool CellAtPoint(const GridLayout& layout, const GridStyle& style, const GridView& view, QSize size,
                 QPoint point, int& column, int& row);

/// The paint instructions for one cell (colours, font, text).
theme::CellPaint CellLook(const GridLayout& layout, const tpoem& poem, const fbook* book,
                          const GridStyle& style, int column, int row, bool selected);

/// Paints every visible cell. `selected` tells selected poem cells (may be empty).
void PaintPoemGrid(QPainter& painter, const GridLayout& layout, const tpoem& poem,
                   const fbook* book, const GridStyle& style, const GridView& view, QSize size,
                   const std::function<bool(int line, int cell)>& selected = {});

/// How much of the poem is in view along its reading direction (columns from
/// the right in a vertical grid, rows from the top in a horizontal one), as
/// fractions of the whole, and whether more comes before or after the view.
struct GridExtent {
    bool Earlier = false, More = false;
    double Start = 0, Span = 1;
};
GridExtent ExtentInView(const GridLayout& layout, const GridStyle& style, const GridView& view,
                        QSize size);
/// Shows a long poem's extent: a slim bar along the bottom (vertical grids) or
/// the right edge (horizontal ones) with the part in view marked, and an arrow
/// on the side where more follows. Nothing when the whole poem is in view.
void PaintExtent(QPainter& painter, const GridExtent& extent, QSize size, bool horizontal,
                 QColor track, QColor mark);

}  // namespace yb::app
