/*
 * Paints one cell of a theme-styled grid in layers: the background, a grid line on one edge, the
 * spacing fill, the inner box fill, an optional box outline, the character, then underline and
 * strike-out lines. The grid settings decide the geometry and which layers are drawn, and the
 * CellPaint supplies resolved colours, the font and flags. Vertical grids remap the keypad
 * alignment through VerticalAlignment and punctuation through VerticalPunctuation before drawing.
 * The painter state is saved at entry and restored at exit, so one painter can paint many cells.
 */
#include "theme/cell_painter.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainterPath>
#include <algorithm>

namespace yb::theme {

int VerticalAlignment(int alignment) {
    static const int kMap[10] = {7, 3, 6, 9, 2, 5, 8, 1, 4, 7};
    // Only the ones digit, the keypad position, goes through the table, and the tens digit passes
    // through unchanged. For a negative alignment the remainder is negative and is clamped to the
    // first entry.
    const int tens = alignment / 10;
    return tens * 10 + kMap[std::clamp(alignment % 10, 0, 9)];
}

QString VerticalPunctuation(const QString& text) {
    static const QHash<QChar, QChar> kForms = {
        {QChar(0xFF0C), QChar(0xFE10)}, {QChar(0x3001), QChar(0xFE11)},
        {QChar(0x3002), QChar(0xFE12)}, {QChar(0xFF1A), QChar(0xFE13)},
        {QChar(0xFF1B), QChar(0xFE14)}, {QChar(0xFF01), QChar(0xFE15)},
        {QChar(0xFF1F), QChar(0xFE16)}, {QChar(0x300C), QChar(0xFE41)},
        {QChar(0x300D), QChar(0xFE42)}, {QChar(0x300E), QChar(0xFE43)},
        {QChar(0x300F), QChar(0xFE44)}, {QChar(0xFF08), QChar(0xFE35)},
        {QChar(0xFF09), QChar(0xFE36)}, {QChar(0x300A), QChar(0xFE3D)},
        {QChar(0x300B), QChar(0xFE3E)}, {QChar(0x3008), QChar(0xFE3F)},
        {QChar(0x3009), QChar(0xFE40)}, {QChar(0x2026), QChar(0xFE19)},
        {QChar(0x2014), QChar(0xFE31)}, {QChar(0xFF5B), QChar(0xFE37)},
        {QChar(0xFF5D), QChar(0xFE38)}, {QChar(0x3014), QChar(0xFE39)},
        {QChar(0x3015), QChar(0xFE3A)},
    };
    // Only a single-character string is looked up. Longer or empty text, and any character without
    // a vertical form, come back unchanged.
    if (text.size() != 1) return text;
    auto it = kForms.find(text[0]);
    return it == kForms.end() ? text : QString(*it);
}

void PaintThemedCell(QPainter& p, const GridSettings& grid, int gridLineWidth,
                     const QRect& cellRect, const CellPaint& c) {
    p.save();
    QRect r = cellRect;
    // An invalid background falls back to the grid's own colour, which the inner fill further down
    // compares against.
    const QColor background = c.Background.isValid() ? c.Background : c.GridColour;
    if (!grid.Transparent && background.alpha() > 0) p.fillRect(r, background);
    // The gap between lines is part of the cell.
    if (gridLineWidth > 0) {
        if (grid.Horizontal) {
            // In a horizontal grid the line sits under the cell: the rectangle loses gridLineWidth
            // rows at the bottom, and that strip gets the line colour unless the cell is selected.
            r.setBottom(r.bottom() - gridLineWidth);
            if (!c.Selected)
                p.fillRect(QRect(r.left(), r.bottom() + 1, r.width(), gridLineWidth),
                           c.GridLineColour);
        } else {
            // In a vertical grid the line is on the left edge instead, and it is drawn whether or
            // not the cell is selected.
            r.setLeft(r.left() + gridLineWidth);
            p.fillRect(QRect(r.left() - gridLineWidth, r.top(), gridLineWidth, r.height()),
                       c.GridLineColour);
        }
    }
    if (!grid.Transparent) {
        // With spacing, the remaining area gets the spacing colour before the inner box covers
        // part of it. Without spacing, the background is repainted only when the area is larger
        // than the nominal cell size.
        if (grid.HasSpacing)
            p.fillRect(r, c.SpacingColour);
        else if (r.width() > grid.CellWidth || r.height() > grid.CellHeight)
            p.fillRect(r, background);
    }
    QRect inner = r;
    inner.setLeft(r.left() + grid.SpacingLeft);
    inner.setTop(r.top() + grid.SpacingTop);
    // The inner box starts after the left and top spacing, and a fixed inner width or height wins
    // over the right or bottom spacing. Example: r spanning x 0..39 with SpacingLeft 2,
    // SpacingRight 3 and no InnerWidth gives inner x 2..36.
    if (grid.InnerWidth > 0)
        inner.setWidth(grid.InnerWidth);
    else
        inner.setRight(r.right() - grid.SpacingRight);
    if (grid.InnerHeight > 0)
        inner.setHeight(grid.InnerHeight);
    else
        inner.setBottom(r.bottom() - grid.SpacingBottom);
    const QColor fill = c.Selected ? c.Highlight : background;
    // The inner fill is skipped only when a transparent grid would paint its own grid colour there
    // and ForceFill is off, so the grid stays see-through.
    if (!(grid.Transparent && !c.ForceFill && fill == c.GridColour) && fill.alpha() > 0)
        p.fillRect(inner, fill);
    if (grid.BoxLineWidth > 0 && c.DrawBox) {
        QPen pen(c.BoxColour, grid.BoxLineWidth);
        static const Qt::PenStyle kStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine,
                                               Qt::DashDotLine, Qt::DashDotDotLine};
        // A BoxStyle outside 0..4 is clamped to the nearest pen style.
        pen.setStyle(kStyles[std::clamp(grid.BoxStyle, 0, 4)]);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // The pen is centred on the path, so the rectangle is inset by half the line width to keep
        // the whole stroke inside the inner box; a 3-pixel line insets by 1.5 on each side.
        const double half = grid.BoxLineWidth / 2.0;
        p.drawRect(QRectF(inner).adjusted(half, half, -half, -half));
    }
    const QColor ink = c.Selected ? c.HighlightText : c.Text;
    QRect textBox;
    if (!c.Character.isEmpty()) {
        int align = grid.Horizontal ? c.Alignment : VerticalAlignment(c.Alignment);
        // The tens digit picks the reference box: 2 the whole cell, 1 the padded box, and any
        // other value the square of side `side` inside the padding. The ones digit picks the
        // corner or edge within that box.
        const int tens = align / 10, a = align % 10;
        const int side =
            grid.TextSide > 0 ? grid.TextSide : std::min(inner.width(), inner.height());
        QRect padded(inner.left() + grid.BoxLineWidth, inner.top() + grid.BoxLineWidth,
                     grid.PaddingLeft + side + grid.PaddingRight,
                     grid.PaddingTop + side + grid.PaddingBottom);
        QRect reference = tens == 2   ? cellRect
                          : tens == 1 ? padded
                                      : QRect(padded.left() + grid.PaddingLeft,
                                              padded.top() + grid.PaddingTop, side, side);
        int flags = 0;
        // Keypad layout: 1–3 are the top row and 7–9 the bottom row, 1/4/7 the left column and
        // 3/6/9 the right column. Position 5, 0 and any negative digit centre on both axes.
        flags |= (a == 1 || a == 4 || a == 7)   ? Qt::AlignLeft
                 : (a == 3 || a == 6 || a == 9) ? Qt::AlignRight
                                                : Qt::AlignHCenter;
        flags |= (a >= 1 && a <= 3) ? Qt::AlignTop : (a >= 7) ? Qt::AlignBottom : Qt::AlignVCenter;
        QFont font = c.Font;
        // Only UnderlinePos 4 leaves underline and strike-out to the font. Every other position
        // turns them off here and draws them as separate lines after the text.
        if (grid.UnderlinePos != 4) {
            font.setUnderline(false);
            font.setStrikeOut(false);
        } else {
            font.setUnderline(c.Underline);
            font.setStrikeOut(c.StrikeOut);
        }
        QString text = c.Character;
        if (!grid.Horizontal && !c.KeepPunctuation) text = VerticalPunctuation(text);
        p.setPen(ink);
        if (c.Circled) {
            // The circle's diameter is the font's pixel size, or 16 when the font is sized in
            // points, and never below 6. The character then shrinks by 4 pixels when it is larger
            // than 8, and is centred one pixel down and right inside the circle.
            const int h = std::max(6, font.pixelSize() > 0 ? font.pixelSize() : 16);
            QRect circle(reference.center().x() - h / 2, reference.center().y() - h / 2, h, h);
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(circle, 5, 5);
            if (font.pixelSize() > 8) font.setPixelSize(font.pixelSize() - 4);
            reference = circle.translated(1, 1);
            flags = Qt::AlignCenter;
        }
        p.setFont(font);
        if (!grid.Horizontal && !c.Circled && text.size() == 1 && text[0].isPunct()) {
            // One rule for every mark in a vertical grid: its ink in the middle
            // of the cell, wherever the font puts it in its em box.
            QPainterPath path;
            path.addText(0, 0, font, text);
            const QRectF glyph = path.boundingRect();
            // An outline with no ink draws nothing and leaves textBox null, so the lines below
            // fall back to the box.
            if (!glyph.isEmpty()) {
                // The outline is laid out at the origin, then moved so the centre of its ink lands
                // half a pixel past the centre of the reference box; textBox keeps the ink bounds.
                path.translate(QPointF(reference.center()) + QPointF(0.5, 0.5) - glyph.center());
                p.setRenderHint(QPainter::Antialiasing);
                p.fillPath(path, ink);
                textBox = path.boundingRect().toAlignedRect();
            }
        } else {
            // drawText reports the rectangle the text took into textBox, which the underline and
            // strike-out placement uses.
            p.drawText(reference, flags, text, &textBox);
        }
    }
    if (grid.UnderlinePos != 4 && (c.Underline || c.StrikeOut)) {
        const QRect box = inner.adjusted(grid.BoxLineWidth, grid.BoxLineWidth, -grid.BoxLineWidth,
                                         -grid.BoxLineWidth);
        p.setPen(QPen(ink, 1));
        if (c.StrikeOut) {
            // Positions 0 and 1, or a missing text box, strike through the middle of the box
            // inside the box line. Other positions strike through the middle of the drawn text.
            if (grid.UnderlinePos <= 1 || textBox.isNull()) {
                if (grid.Horizontal)
                    p.drawLine(box.left(), box.center().y(), box.right(), box.center().y());
                else
                    p.drawLine(box.center().x(), box.top(), box.center().x(), box.bottom());
            } else if (grid.Horizontal) {
                p.drawLine(textBox.left(), textBox.center().y(), textBox.right(),
                           textBox.center().y());
            } else {
                p.drawLine(textBox.center().x(), textBox.top(), textBox.center().x(),
                           textBox.bottom());
            }
        }
        if (c.Underline) {
            const int pos = grid.UnderlinePos;
            if (grid.Horizontal) {
                // Position 0 is the bottom of the box and 1 is one pixel above it. Position 2 is
                // one pixel under the text and 3 or more is two pixels under it, falling back to
                // the box bottom without a text box. A vertical grid mirrors this along the left
                // edge.
                int y = pos == 0           ? box.bottom()
                        : pos == 1         ? box.bottom() - 1
                        : textBox.isNull() ? box.bottom()
                                           : textBox.bottom() + (pos == 2 ? 1 : 2);
                p.drawLine(box.left(), y, box.right(), y);
            } else {
                int x = pos == 0           ? box.left()
                        : pos == 1         ? box.left() + 1
                        : textBox.isNull() ? box.left()
                                           : textBox.left() - (pos == 2 ? 1 : 2);
                p.drawLine(x, box.top(), x, box.bottom());
            }
        }
    }
    p.restore();
}

}  // namespace yb::theme
