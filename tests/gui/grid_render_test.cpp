// The grid renderer drawn into an image: cells land where the layout says and
// take the colours of their status.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "app/grid_renderer.h"
#include "theme/cell_painter.h"
#include "window_fixture.h"

namespace yb::app {
namespace {

const QColor kPaper(255, 255, 255);
const QColor kWrongBack(220, 0, 0);
const QColor kSelected(0, 0, 200);

struct Fixture {
    fbook book;
    theme::ThemeDocument theme;
    GridStyle style;
    tpoem poem;

    Fixture() {
        ResetBook(book, false);
        for (auto& category : theme.Categories)
            category = {RgbColor(0, 0, 0), RgbColor(255, 255, 255), RgbColor(255, 255, 255),
                        RgbColor(0, 0, 200)};
        theme.Categories[2][1] = RgbColor(220, 0, 0);  // 錯誤: background
        style.Theme = &theme;
        style.Grid.Color = RgbColor(255, 255, 255);
        style.Grid.Highlight = RgbColor(0, 0, 200);
        style.Grid.CellWidth = style.Grid.CellHeight = 30;
        style.Grid.SpacingLeft = style.Grid.SpacingTop = 2;
        style.Grid.InnerWidth = style.Grid.InnerHeight = 26;
        style.ColumnWidth = style.RowHeight = 30;
        style.LineGap = 0;
        style.Font.setPixelSize(20);
        // Two lines of two characters; the second character of line 0 is wrong.
        for (int l = 0; l < 2; ++l) {
            tLine line;
            for (int k = 0; k < 2; ++k) {
                tPoemChar c;
                c.ch = "\xA4\x40";  // 一
                c.text_type = 0;
                c.status = TCellStatus::csCorrect;
                line.cells.push_back(c);
            }
            poem.lines.push_back(line);
        }
        poem.lines[0].cells[1].status = TCellStatus::csWrongTone;
    }

    QImage Render(bool horizontal, bool writing, std::function<bool(int, int)> selected = {}) {
        style.Grid.Horizontal = horizontal;
        style.Writing = writing;
        GridLayoutOptions o;
        o.Horizontal = horizontal;
        o.LineLength = 2;
        o.FitLines = 4;
        o.Writing = writing;
        GridLayout layout = LayOutPoemGrid(poem, o);
        QImage image(120, 120, QImage::Format_RGB32);
        image.fill(Qt::gray);
        QPainter painter(&image);
        PaintPoemGrid(painter, layout, poem, &book, style, StartView(layout, style, image.size()),
                      image.size(), selected);
        return image;
    }
};

// A point inside a cell's box but away from its character.
QColor CornerOf(const QImage& image, int x, int y) { return image.pixelColor(x + 4, y + 4); }

TEST(GridRender, WrongCellTakesTheErrorColourInItsPlace) {
    Fixture f;
    // Vertical: line 0 is the rightmost column (x 90..119), cell 1 the second row.
    QImage v = f.Render(false, true);
    EXPECT_EQ(CornerOf(v, 90, 30), kWrongBack);
    EXPECT_EQ(CornerOf(v, 90, 0), kPaper);
    EXPECT_EQ(CornerOf(v, 60, 30), kPaper);
    // Horizontal: line 0 is the top row, cell 1 the second column.
    QImage h = f.Render(true, true);
    EXPECT_EQ(CornerOf(h, 30, 0), kWrongBack);
    EXPECT_EQ(CornerOf(h, 0, 0), kPaper);
    EXPECT_EQ(CornerOf(h, 30, 30), kPaper);
}

TEST(GridRender, ReadingIgnoresCheckStatus) {
    Fixture f;
    QImage v = f.Render(false, false);
    EXPECT_EQ(CornerOf(v, 90, 30), kPaper);
}

TEST(GridRender, SelectedCellsUseTheHighlight) {
    Fixture f;
    QImage v = f.Render(false, false, [](int line, int cell) { return line == 1 && cell == 0; });
    EXPECT_EQ(CornerOf(v, 60, 0), kSelected);
    EXPECT_EQ(CornerOf(v, 90, 0), kPaper);
}

// Regression: a theme grid without selection colours of its own selected in
// the desktop's stock blue over the paper; it takes the theme's body colours.
TEST(GridRender, SelectionWithoutOwnColoursFollowsTheTheme) {
    Fixture f;
    f.style.Grid.Highlight = SystemColor(kSysColorHighlight);
    f.style.Grid.HighlightText = SystemColor(kSysColorHighlightText);
    const QColor seal(178, 44, 34);
    f.theme.Categories[0][3] = RgbColor(178, 44, 34);
    QImage v = f.Render(false, false, [](int line, int cell) { return line == 1 && cell == 0; });
    EXPECT_EQ(CornerOf(v, 60, 0), seal);
}

TEST(GridRender, CharactersAreDrawn) {
    Fixture f;
    QImage v = f.Render(false, false);
    // Some ink inside the first cell; none in an empty column left of the poem.
    auto inked = [&v](int x0, int y0) {
        for (int y = y0 + 3; y < y0 + 27; ++y)
            for (int x = x0 + 3; x < x0 + 27; ++x)
                if (v.pixelColor(x, y).lightness() < 128) return true;
        return false;
    };
    EXPECT_TRUE(inked(90, 0));
    EXPECT_FALSE(inked(0, 0));
}

TEST(CellPainter, VerticalAlignmentTable) {
    EXPECT_EQ(theme::VerticalAlignment(4), 2);
    EXPECT_EQ(theme::VerticalAlignment(5), 5);
    EXPECT_EQ(theme::VerticalAlignment(1), 3);
    EXPECT_EQ(theme::VerticalAlignment(14), 12);
    EXPECT_EQ(theme::VerticalPunctuation(QString::fromUtf8("，")), QString::fromUtf8("︐"));
    EXPECT_EQ(theme::VerticalPunctuation(QString::fromUtf8("月")), QString::fromUtf8("月"));
}

TEST(CellPainter, UnderlineDrawnOrTakenFromTheFont) {
    theme::GridSettings g;
    g.CellWidth = g.CellHeight = 40;
    g.BoxLineWidth = 0;
    theme::CellPaint c;
    c.Underline = true;
    c.GridColour = Qt::white;
    c.Text = Qt::black;
    auto bottomInk = [&](int pos) {
        g.UnderlinePos = pos;
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        theme::PaintThemedCell(p, g, 0, QRect(0, 0, 40, 40), c);
        p.end();
        return image.pixelColor(20, 39) == QColor(Qt::black);
    };
    EXPECT_TRUE(bottomInk(0));   // drawn at the inner box's bottom
    EXPECT_FALSE(bottomInk(4));  // left to the font, and there is no text
}

// A poem longer than the grid shows that more follows: the extent in view and
// a bar that marks it, read from the right in a vertical grid.
TEST(GridRender, LongPoemShowsThatMoreFollows) {
    GridStyle style;
    style.ColumnWidth = style.RowHeight = 30;
    GridLayout layout;
    layout.Horizontal = false;
    layout.Columns = 10;
    layout.Rows = 3;
    const QSize size(120, 90);  // four columns in view
    GridView view = StartView(layout, style, size);
    GridExtent e = ExtentInView(layout, style, view, size);
    EXPECT_FALSE(e.Earlier);
    EXPECT_TRUE(e.More);
    EXPECT_DOUBLE_EQ(e.Start, 0.0);
    EXPECT_DOUBLE_EQ(e.Span, 0.4);
    view.LeftColumn = 0;  // the end of the poem
    e = ExtentInView(layout, style, view, size);
    EXPECT_TRUE(e.Earlier);
    EXPECT_FALSE(e.More);
    EXPECT_DOUBLE_EQ(e.Start, 0.6);

    const QColor mark(200, 0, 0);
    auto paint = [&](const GridExtent& extent) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        PaintExtent(painter, extent, size, false, Qt::black, mark);
        return image;
    };
    QImage start = paint(ExtentInView(layout, style, StartView(layout, style, size), size));
    EXPECT_EQ(start.pixelColor(110, 87), mark);  // the part in view: at the right
    EXPECT_NE(start.pixelColor(20, 87), mark);
    const QColor arrow = start.pixelColor(6, 45);  // the arrow at the left: more to read
    EXPECT_TRUE(arrow.red() > 180 && arrow.green() < 100) << arrow.name().toStdString();
    layout.Columns = 4;  // the whole poem in view: nothing drawn
    QImage whole = paint(ExtentInView(layout, style, StartView(layout, style, size), size));
    EXPECT_EQ(whole.pixelColor(110, 87), QColor(Qt::white));
}

// Regression: in a vertical grid some marks were drawn rotated or at the cell's
// edge (？) while others sat in the middle. Every mark now follows one rule:
// its vertical form where there is one, its ink centred in the cell.
TEST(CellPainter, EveryMarkSitsInTheMiddleOfAVerticalCell) {
    const QString marks = QString::fromUtf8("，、。．：；？！「」『』（）《》〈〉…—·");
    const int side = 60;
    theme::GridSettings g;
    g.Horizontal = false;
    g.CellWidth = g.CellHeight = g.InnerWidth = g.InnerHeight = g.TextSide = side;
    g.BoxLineWidth = g.PaddingLeft = g.PaddingRight = g.PaddingTop = g.PaddingBottom = 0;
    theme::CellPaint c;
    c.GridColour = Qt::white;
    c.Text = Qt::black;
    c.DrawBox = false;
    c.Font = QFont("AR PL UKai TW");
    c.Font.setPixelSize(40);
    QImage sheet(side * marks.size(), side, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    for (int i = 0; i < marks.size(); ++i) {
        c.Character = marks.mid(i, 1);
        QImage image(side, side, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        theme::PaintThemedCell(p, g, 0, QRect(0, 0, side, side), c);
        p.end();
        QPainter(&sheet).drawImage(i * side, 0, image);
        int left = side, right = -1, top = side, bottom = -1;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                if (qGray(image.pixel(x, y)) < 128) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        const std::string mark = c.Character.toStdString();
        ASSERT_GE(right, 0) << mark << " drew nothing";
        EXPECT_NEAR((left + right) / 2.0, side / 2.0, 3.0) << mark;
        EXPECT_NEAR((top + bottom) / 2.0, side / 2.0, 3.0) << mark;
    }
    SaveScreenshot("vertical_punctuation.png", sheet);
}

}  // namespace
}  // namespace yb::app
