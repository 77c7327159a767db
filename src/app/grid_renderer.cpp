/*
 * Paints a laid-out poem grid and converts between grid cells, pixels and the scrolled view.
 * CellLook resolves each cell's colours, font and glyph in layers: the grid's theme settings
 * first, then the book's normal style, the cell's own style and a state style chosen by mode and
 * status, each overwriting only what it sets. PaintPoemGrid calls it for every visible cell and
 * passes the result to the theme's cell painter. Vertical grids scroll by LeftColumn and stay
 * right-aligned, horizontal ones scroll by TopRow. ExtentInView and PaintExtent show how much of
 * the poem lies outside the view.
 */
#include "app/grid_renderer.h"

#include <algorithm>
#include <cstdlib>

#include "books/book.h"
#include "rhyme/score_symbol.h"
#include "rhyme/symbol_glyph.h"
#include "theme/colour_qt.h"
#include "theme/qt_text.h"

namespace yb::app {

namespace {

// The look a cell builds up as the styles are applied; SizeStep is added to the font's pixel size.
struct Look {
    QColor Text, Back, HiText, HiBack;
    int SizeStep = 0;
    int Alignment = 5;
};

QColor Resolve(const GridStyle& s, std::int32_t value, QColor fallback) {
    return theme::ToQColor(static_cast<TColor>(value), fallback, s.Theme);
}

// Book styles overwrite only what they set; the built-in styles set their
// colours as category references.
void ApplyStyle(const GridStyle& s, const fbook* book, int index, Look& look) {
    // A missing book or an out-of-range style index leaves the look unchanged.
    if (!book || index < 0 || index >= static_cast<int>(book->Styles.size())) return;
    const tCharStyle& st = book->Styles[static_cast<size_t>(index)];
    auto use = [&](std::uint8_t flag, std::int32_t value, QColor& target) {
        // A colour is taken when its flag is set or when the value is a category reference, so the
        // built-in styles apply without flags.
        if ((st.Flags & flag) || IsCategoryReference(static_cast<TColor>(value)))
            target = Resolve(s, value, target);
    };
    use(csColor, st.Color, look.Text);
    use(csBackground, st.Background, look.Back);
    use(csHighlightColor, st.HighlightColor, look.HiText);
    use(csHighlightBackground, st.HighlightBackground, look.HiBack);
    // Size steps from several styles add up; an alignment is taken only within 1..99.
    if (st.Size != 0) look.SizeStep += st.Size;
    if (st.Alignment >= 1 && st.Alignment <= 99) look.Alignment = st.Alignment;
}

QString CellText(const tPoemChar& c, bool symbol) {
    // A symbol shows the display glyph of the cell's symbol, using the cell's glyph when it has
    // one and its character otherwise. A single byte at 0x80 or above, or the single byte of a
    // Windings cell, is mapped as a symbol-font character; anything else is decoded as Big5.
    std::string shown = symbol ? DisplayGlyph(c.symbol, c.glyph.empty() ? c.ch : c.glyph) : c.ch;
    if (shown.size() == 1 && static_cast<unsigned char>(shown[0]) >= 0x80)
        return QString::fromStdString(SymbolFontCharToUtf8(static_cast<unsigned char>(shown[0])));
    if (c.text_type == ttWindings && shown.size() == 1)
        return QString::fromStdString(SymbolFontCharToUtf8(static_cast<unsigned char>(shown[0])));
    return QFromBig5(shown);
}

}  // namespace

int VisibleColumns(const GridStyle& s, int width) {
    // Divisors are at least 1 and so are results, so a zero size or zero cell width cannot divide
    // by zero.
    return std::max(1, width / std::max(1, s.ColumnWidth));
}
int VisibleRows(const GridStyle& s, int height) {
    return std::max(1, height / std::max(1, s.RowHeight));
}

GridView StartView(const GridLayout& layout, const GridStyle& s, QSize size) {
    GridView v;
    // A vertical grid starts scrolled to its rightmost columns, where the first lines lie. For
    // example, 10 columns with 4 visible gives LeftColumn 6; horizontal grids keep the view's
    // defaults.
    if (!layout.Horizontal)
        v.LeftColumn = std::max(0, layout.Columns - VisibleColumns(s, size.width()));
    return v;
}

QRect CellRect(const GridLayout& layout, const GridStyle& s, const GridView& v, QSize size,
               int column, int row) {
    if (layout.Horizontal)
        return QRect(column * s.ColumnWidth, (row - v.TopRow) * s.RowHeight, s.ColumnWidth,
                     s.RowHeight);
    // Vertical grids keep whole columns and stay right-aligned.
    const int shift = size.width() - VisibleColumns(s, size.width()) * s.ColumnWidth;
    return QRect(shift + (column - v.LeftColumn) * s.ColumnWidth, row * s.RowHeight, s.ColumnWidth,
                 s.RowHeight);
}

bool CellAtPoint(const GridLayout& layout, const GridStyle& s, const GridView& v, QSize size,
                 QPoint p, int& column, int& row) {
    // The inverse of CellRect; a point in the left strip of a vertical grid has x < 0 and hits no
    // cell, and so do points past the layout's columns or rows.
    int x = p.x(), y = p.y();
    if (!layout.Horizontal) x -= size.width() - VisibleColumns(s, size.width()) * s.ColumnWidth;
    if (x < 0 || y < 0) return false;
    column = x / std::max(1, s.ColumnWidth) + (layout.Horizontal ? 0 : v.LeftColumn);
    row = y / std::max(1, s.RowHeight) + (layout.Horizontal ? v.TopRow : 0);
    return column < layout.Columns && row < layout.Rows;
}

theme::CellPaint CellLook(const GridLayout& layout, const tpoem& poem, const fbook* book,
                          const GridStyle& s, int column, int row, bool selected) {
    theme::CellPaint paint;
    const theme::GridSettings& g = s.Grid;
    Look look;
    look.Text = s.Text;
    // The grid's own colours are the base, with fixed fallbacks for colours that cannot be
    // resolved.
    look.Back = theme::ToQColor(g.Color, QColor(0xFB, 0xF6, 0xEA), s.Theme);
    // A grid without selection colours of its own takes the theme's for body
    // text rather than the desktop's (no stock blue over the paper).
    const bool ownHighlight = g.Highlight != SystemColor(kSysColorHighlight) || !s.Theme;
    look.HiText = theme::ToQColor(ownHighlight ? g.HighlightText : MakeCategoryReference(0, 2),
                                  Qt::white, s.Theme);
    look.HiBack = theme::ToQColor(ownHighlight ? g.Highlight : MakeCategoryReference(0, 3),
                                  QColor(0xB2, 0x2C, 0x22), s.Theme);
    look.Alignment = g.Alignment;
    paint.GridColour = look.Back;
    paint.SpacingColour = theme::ToQColor(g.SpacingColor, look.Back, s.Theme);
    paint.BoxColour = theme::ToQColor(g.BoxColor, s.Text, s.Theme);
    paint.GridLineColour = theme::ToQColor(g.GridLineColor, Qt::lightGray, s.Theme);
    paint.Font = s.Font;
    const std::uint32_t ref = layout.At(column, row);
    const int kind = RefKind(ref);
    const int lineIndex = RefLine(ref), cellIndex = RefCell(ref);
    const tPoemChar* c = kind != kRowNone ? CellAt(poem.lines, {lineIndex, cellIndex}) : nullptr;
    // Cells without a reference, and positions past the poem's last line, get only the base
    // colours and the grid's empty-box setting.
    if (!c || layout.BeyondPoem(column, row)) {
        paint.DrawBox = g.DrawEmptyBox;
        paint.Text = look.Text;
        paint.Background = look.Back;
        paint.Alignment = look.Alignment;
        return paint;
    }
    // The book's normal style comes first and the cell's own style second, so the state styles
    // applied below overwrite both.
    ApplyStyle(s, book, bsNormal, look);
    ApplyStyle(s, book, c->style, look);
    bool symbol = kind == kRowScore;
    bool showText = true;
    bool example = false;  // an empty cell showing the chosen example's character
    // In writing, an empty cell shows its score symbol in the gray score style, or the chosen
    // example's glyph when it is flagged and has one. A vague cell takes the vague style only when
    // that option is on, and any status other than correct or filler takes the wrong-character
    // style.
    if (kind == kRowText && s.Writing) {
        if (c->codes & kPaddingBit) ApplyStyle(s, book, bsEpenthesis, look);
        if (c->status == TCellStatus::csEmpty) {
            symbol = true;
            example = (c->flags & cfExample) && !c->glyph.empty();
            ApplyStyle(s, book, bsGrayScore, look);
        } else if (c->status == TCellStatus::csVague) {
            if (s.ShowVagueChar) ApplyStyle(s, book, bsVagueChar, look);
        } else if (c->status != TCellStatus::csCorrect && c->status != TCellStatus::csFiller) {
            ApplyStyle(s, book, bsWrongChar, look);
        }
    } else if (kind == kRowText) {
        // In reading, the note style is used only with UseNoteFont, and a text row shows a symbol
        // when the cell itself is of score type.
        if (c->codes & kPaddingBit) ApplyStyle(s, book, bsEpenthesis, look);
        if (c->note > 0 && s.UseNoteFont) ApplyStyle(s, book, bsNote, look);
        symbol = c->text_type == ttScore;
    } else {
        ApplyStyle(s, book, bsScore, look);
    }
    // Code bits 0, 2, 4 and 6 give bold, italic, underline and strike-out. A size step changes
    // only pixel-sized fonts and never goes below 4 pixels.
    const std::uint32_t bits = c->codes;
    QFont font = s.Font;
    if (look.SizeStep != 0 && font.pixelSize() > 0)
        font.setPixelSize(std::max(4, font.pixelSize() + look.SizeStep));
    if (bits & (1u << 0)) font.setBold(true);
    if (bits & (1u << 2)) font.setItalic(true);
    paint.Underline = (bits & (1u << 4)) != 0;
    paint.StrikeOut = (bits & (1u << 6)) != 0;
    paint.Font = font;
    paint.Selected = selected;
    paint.Text = look.Text;
    paint.Background = look.Back;
    paint.Highlight = look.HiBack;
    paint.HighlightText = look.HiText;
    paint.Alignment = look.Alignment;
    // Text rows always get a box. Score rows get one in reading mode, without a theme, or when the
    // theme asks for score boxes.
    paint.DrawBox =
        kind == kRowText || !s.Writing || s.Theme == nullptr || s.Theme->Header.ScoreBox;
    if (showText) paint.Character = example ? QFromBig5(c->glyph) : CellText(*c, symbol);
    return paint;
}

void PaintPoemGrid(QPainter& painter, const GridLayout& layout, const tpoem& poem,
                   const fbook* book, const GridStyle& s, const GridView& v, QSize size,
                   const std::function<bool(int, int)>& selected) {
    painter.setRenderHint(QPainter::TextAntialiasing);
    const int columns = VisibleColumns(s, size.width()), rows = VisibleRows(s, size.height());
    const int firstColumn = layout.Horizontal ? 0 : v.LeftColumn;
    const int firstRow = layout.Horizontal ? v.TopRow : 0;
    // A horizontal grid draws the rows past the poem too, so the page looks whole.
    const int lastColumn =
        layout.Horizontal ? std::min(layout.Columns, columns) : firstColumn + columns;
    const int lastRow = layout.Horizontal ? firstRow + rows : std::min(layout.Rows, rows);
    for (int col = firstColumn; col < lastColumn; ++col) {
        for (int row = firstRow; row < lastRow; ++row) {
            const std::uint32_t ref = layout.At(col, row);
            bool sel = false;
            // Selection is asked only for cells with a reference, and the highlight shows only
            // while the grid has focus.
            if (selected && RefKind(ref) != kRowNone) sel = selected(RefLine(ref), RefCell(ref));
            theme::CellPaint look = CellLook(layout, poem, book, s, col, row, sel && s.Focused);
            theme::PaintThemedCell(painter, s.Grid, s.LineGap,
                                   CellRect(layout, s, v, size, col, row), look);
        }
    }
}

GridExtent ExtentInView(const GridLayout& layout, const GridStyle& s, const GridView& v,
                        QSize size) {
    GridExtent e;
    const int total = layout.Horizontal ? layout.Rows : layout.Columns;
    if (total <= 0) return e;
    const int shown =
        layout.Horizontal ? VisibleRows(s, size.height()) : VisibleColumns(s, size.width());
    // Lines passed before the view, in reading order.
    const int before =
        layout.Horizontal ? v.TopRow : std::max(0, layout.Columns - v.LeftColumn - shown);
    const int inView = std::min(shown, total - before);
    e.Earlier = before > 0;
    e.More = before + inView < total;
    e.Start = static_cast<double>(before) / total;
    e.Span = static_cast<double>(std::max(0, inView)) / total;
    return e;
}

// Track and mark are copies, so the alpha changes stay here, and save/restore leaves the painter's
// state as it was.
void PaintExtent(QPainter& p, const GridExtent& e, QSize size, bool horizontal, QColor track,
                 QColor mark) {
    // Nothing is drawn when the whole poem is in view.
    if (!e.Earlier && !e.More) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const int thick = 4;
    track.setAlpha(110);
    if (horizontal) {
        // A horizontal grid gets its bar at the right edge; the thumb is at least 8 pixels long.
        const QRectF bar(size.width() - thick - 1, 2, thick, size.height() - 4);
        p.setBrush(track);
        p.drawRoundedRect(bar, 2, 2);
        p.setBrush(mark);
        p.drawRoundedRect(QRectF(bar.left(), bar.top() + e.Start * bar.height(), thick,
                                 std::max(8.0, e.Span * bar.height())),
                          2, 2);
    } else {
        // The reading goes right to left: the part read first lies at the right.
        const QRectF bar(2, size.height() - thick - 1, size.width() - 4, thick);
        p.setBrush(track);
        p.drawRoundedRect(bar, 2, 2);
        const double width = std::max(8.0, e.Span * bar.width());
        p.setBrush(mark);
        p.drawRoundedRect(
            QRectF(bar.right() - e.Start * bar.width() - width, bar.top(), width, thick), 2, 2);
    }
    // An arrow where more follows.
    if (e.More) {
        const double a = 7;
        QPolygonF arrow;
        // The arrow points down at the bottom centre for horizontal grids, and left at the middle
        // of the left edge for vertical ones, where the next lines lie.
        if (horizontal) {
            const QPointF tip(size.width() / 2.0, size.height() - thick - 3);
            arrow << tip << tip + QPointF(-a, -a) << tip + QPointF(a, -a);
        } else {
            const QPointF tip(3, size.height() / 2.0);
            arrow << tip << tip + QPointF(a, -a) << tip + QPointF(a, a);
        }
        mark.setAlpha(200);
        p.setBrush(mark);
        p.drawPolygon(arrow);
    }
    p.restore();
}

}  // namespace yb::app
