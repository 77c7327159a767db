#pragma once
// The themed cell painter: one cell of a theme-styled grid (the poem grid, the
// side grid, the search results) drawn into any QPainter from the grid
// settings of the theme.

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRect>
#include <QString>

#include "theme/theme_model.h"

namespace yb::theme {

/// What one cell looks like; colours are resolved already.
struct CellPaint {
    bool Selected = false;
    bool Circled = false;
    bool StrikeOut = false;
    bool Underline = false;
    bool KeepPunctuation = false;  ///< no vertical forms in a vertical grid
    bool DrawBox = true;
    bool ForceFill = false;
    int Alignment = 5;  ///< keypad position; the tens digit picks the reference box
    QColor Background;  ///< invalid: the grid's colour
    QColor Text = Qt::black;
    QColor GridColour = Qt::white;  ///< the grid's own background colour
    QColor Highlight = QColor(0xB2, 0x2C, 0x22);
    QColor HighlightText = Qt::white;
    QColor SpacingColour = Qt::white;
    QColor BoxColour = Qt::black;
    QColor GridLineColour = Qt::lightGray;
    QFont Font;
    QString Character;  ///< one character or empty
};

/// Alignment of a vertical grid for a keypad position (tens digit kept).
int VerticalAlignment(int alignment);

/// The vertical presentation form of a punctuation mark, or the text itself.
QString VerticalPunctuation(const QString& text);

/// Paints one cell into `r`.
void PaintThemedCell(QPainter& painter, const GridSettings& grid, int gridLineWidth, const QRect& r,
                     const CellPaint& cell);

}  // namespace yb::theme
