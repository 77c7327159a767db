// Where the poem grid puts each line and cell.
#include "app/grid_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace yb::app {
namespace {

// Builds one cell for Poem; text type 2 marks a score-symbol character and 0 plain text.
tPoemChar Char(std::uint8_t type = 0, TCellStatus status = TCellStatus::csCorrect) {
    tPoemChar c;
    c.ch = "\xA4\xEB";  // 月
    c.text_type = type;
    c.status = status;
    return c;
}

// Lines given as strings: 'c' a character, 's' a score-symbol character, 'f' a filler.
tpoem Poem(const std::vector<std::string>& shape, std::uint8_t kind = 0) {
    tpoem p;
    p.text_type = kind;
    for (const std::string& line : shape) {
        tLine l;
        // 'f' gives a default-constructed cell, 's' text type 2, anything else type 0. An empty
        // string gives a line with no cells, which the first case still expects as a grid line.
        for (char k : line) l.cells.push_back(k == 'f' ? tPoemChar() : Char(k == 's' ? 2 : 0));
        p.lines.push_back(l);
    }
    return p;
}

// A picture of the grid: one string per grid line in reading order, '.' none,
// 't' text, 's' score.
std::vector<std::string> Picture(const GridLayout& g) {
    std::vector<std::string> out;
    for (int i = 0; i < g.UsedLines; ++i) {
        std::string s;
        for (int k = 0; k < g.LineLength; ++k) {
            // A grid line is a row in a horizontal grid and a column in a vertical one.
            // SlotOfGridLine turns reading order into that slot, and k walks along the line.
            const int col = g.Horizontal ? k : g.SlotOfGridLine(i);
            const int row = g.Horizontal ? g.SlotOfGridLine(i) : k;
            // An empty slot holds 0, so its kind picks '.'; kinds 1 and 2 pick 't' and 's'.
            s += ".ts"[RefKind(g.At(col, row))];
        }
        out.push_back(s);
    }
    return out;
}

// kind is the poem's text_type; writing, doubleLine and scoreFirst go straight into the options;
// expected is the Picture in reading order.
struct LayoutCase {
    const char* name;
    std::vector<std::string> shape;
    std::uint8_t kind;
    bool writing, doubleLine, scoreFirst;
    std::vector<std::string> expected;
};

TEST(GridLayout, LinesBecomeGridLines) {
    const LayoutCase cases[] = {
        {"empty line keeps an empty grid line",
         {"cc", "", "cc"},
         0,
         false,
         false,
         true,
         {"tt..", "....", "tt.."}},
        {"trailing fillers are dropped", {"ccff", "ff"}, 0, false, false, true, {"tt..", "...."}},
        {"kinds 1 and 3 keep their fillers", {"ccf"}, 1, false, false, true, {"ttt."}},
        {"score characters show as score cells when reading",
         {"cs"},
         0,
         false,
         false,
         true,
         {"ts.."}},
        {"double line puts the score first", {"cc"}, 0, true, true, true, {"ss..", "tt.."}},
        {"double line with the text first", {"cc"}, 2, true, true, false, {"tt..", "ss.."}},
        {"no double line for kind 1", {"cc"}, 1, true, true, true, {"tt.."}},
        {"cells past the line length are not referenced",
         {"cccccc"},
         0,
         false,
         false,
         true,
         {"tttt"}},
    };
    for (const LayoutCase& c : cases) {
        // Picture reads in reading order, so each case must give the same picture in both
        // orientations.
        for (bool horizontal : {false, true}) {
            GridLayoutOptions o;
            o.Horizontal = horizontal;
            o.LineLength = 4;
            o.FitLines = 6;
            o.Writing = c.writing;
            o.DoubleLine = c.doubleLine;
            o.ScoreFirst = c.scoreFirst;
            GridLayout g = LayOutPoemGrid(Poem(c.shape, c.kind), o);
            EXPECT_EQ(Picture(g), c.expected) << c.name << (horizontal ? " (horizontal)" : "");
        }
    }
}

TEST(GridLayout, ShortVerticalPoemFillsFromTheRight) {
    GridLayoutOptions o;
    o.LineLength = 5;
    o.FitLines = 8;
    GridLayout g = LayOutPoemGrid(Poem({"ccccc", "ccccc"}), o);
    EXPECT_EQ(g.Columns, 8);
    EXPECT_EQ(g.Rows, 5);
    EXPECT_EQ(g.UsedLines, 2);
    // The first line is the rightmost column, the second next to it.
    EXPECT_EQ(RefLine(g.At(7, 0)), 0);
    EXPECT_EQ(RefKind(g.At(7, 0)), kRowText);
    EXPECT_EQ(RefLine(g.At(6, 4)), 1);
    EXPECT_EQ(RefCell(g.At(6, 4)), 4);
    // Columns left of the poem are empty and lie beyond it.
    EXPECT_EQ(g.At(5, 0), 0u);
    EXPECT_TRUE(g.BeyondPoem(0, 0));
    EXPECT_FALSE(g.BeyondPoem(6, 0));
}

// Five lines where three fit: the grid widens to 5 columns rather than wrapping, and the last
// line, 4, ends up in column 0.
TEST(GridLayout, LongVerticalPoemTakesMoreColumnsThanFit) {
    GridLayoutOptions o;
    o.LineLength = 2;
    o.FitLines = 3;
    GridLayout g = LayOutPoemGrid(Poem({"cc", "cc", "cc", "cc", "cc"}), o);
    EXPECT_EQ(g.Columns, 5);
    EXPECT_EQ(RefLine(g.At(0, 0)), 4);
}

// Without Transparent the rows match the 2 poem lines; with it they fill all 6 lines that fit.
TEST(GridLayout, HorizontalRowsFollowThePoemUnlessTransparent) {
    GridLayoutOptions o;
    o.Horizontal = true;
    o.LineLength = 3;
    o.FitLines = 6;
    EXPECT_EQ(LayOutPoemGrid(Poem({"c", "c"}), o).Rows, 2);
    o.Transparent = true;
    EXPECT_EQ(LayOutPoemGrid(Poem({"c", "c"}), o).Rows, 6);
}

TEST(GridLayout, CellReferencesPackLineCellAndKind) {
    // The values 700 and 4095 each stay intact through packing, and neither spills into the other
    // fields or the kind.
    const std::uint32_t ref = PackCellRef(700, 4095, kRowScore);
    EXPECT_EQ(RefLine(ref), 700);
    EXPECT_EQ(RefCell(ref), 4095);
    EXPECT_EQ(RefKind(ref), kRowScore);
}

TEST(GridLayout, GridLineSwitchAndGeometry) {
    // Only these three results are checked: a setting of 1 gives a gap of 1, 2 gives 0, and 0
    // falls back to the second argument, 3.
    EXPECT_EQ(LineGapFor(1, 3), 1);
    EXPECT_EQ(LineGapFor(2, 3), 0);
    EXPECT_EQ(LineGapFor(0, 3), 3);
    theme::GridSettings s;
    s.CellWidth = 40;
    s.CellHeight = 40;
    // Removing the gap lets one more cell into each line of a 410-pixel column.
    EXPECT_EQ(ComputeGridGeometry(s, false, 1, 205, 410).LineLength, 10);
    EXPECT_EQ(ComputeGridGeometry(s, true, 1, 410, 205).LineLength, 10);
    EXPECT_EQ(ComputeGridGeometry(s, false, 1, 205, 410).FitLines, 5);
    EXPECT_EQ(ComputeGridGeometry(s, true, 0, 410, 205).FitLines, 5);
    EXPECT_EQ(ComputeGridGeometry(s, true, 1, 410, 205).FitLines, 5);
}

// Settings 0 and 1 follow the poem's text_type: 0 selects for type 0, 1 selects for type 1.
// Setting 2, and a true third argument, give false here.
TEST(GridLayout, RowSelectFollowsSettingThenPoem) {
    tpoem poem;
    poem.text_type = 0;
    EXPECT_TRUE(RowSelectFor(0, poem, false));
    EXPECT_FALSE(RowSelectFor(2, poem, false));
    EXPECT_FALSE(RowSelectFor(1, poem, true));
    poem.text_type = 1;
    EXPECT_FALSE(RowSelectFor(0, poem, false));
    EXPECT_TRUE(RowSelectFor(1, poem, false));
}

}  // namespace
}  // namespace yb::app
