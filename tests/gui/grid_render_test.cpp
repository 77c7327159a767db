// The grid renderer drawn into an image: cells land where the layout says and
// take the colours of their status.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "app/grid_renderer.h"
#include "theme/cell_painter.h"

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

}  // namespace
}  // namespace yb::app
