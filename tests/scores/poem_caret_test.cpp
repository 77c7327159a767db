// The caret and selection shared by the reading and the writing grid: moves
// in both layouts, selections and the text they copy.

#include "scores/poem_caret.h"

#include "poem_fixtures.h"
#include "scores/score_model.h"

namespace yb::test {
namespace {

class PoemCaretTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetScoreSymbolDisplay();
        InstallSmallDatabase();
    }

    tpoemText Grid(const std::string& symbols, int width) {
        book_ = MakeBook({{"譜", CiId(1), 2, symbols}});
        tpoem poem;
        EXPECT_TRUE(BuildScoreForWriting(book_, 0, 0, 0, width, poem));
        return poem.lines;
    }

    fbook book_;
};

TEST_F(PoemCaretTest, ArrowKeysFollowTheLayout) {
    // Two lines of three cells and a filler: ○○，_ / ｜山。_
    const tpoemText lines = Grid("○○，\n｜山。", 4);
    struct Case {
        TArrowKey key;
        bool horizontal;
        TCellPos from, to;
    };
    const Case cases[] = {
        {TArrowKey::kRight, true, {0, 0}, {0, 1}},
        {TArrowKey::kRight, true, {0, 2}, {1, 0}},  // over the line end, past the filler
        {TArrowKey::kLeft, true, {1, 0}, {0, 2}},
        {TArrowKey::kLeft, true, {0, 0}, {0, 0}},  // nothing before the first cell
        {TArrowKey::kDown, true, {0, 1}, {1, 1}},  // a locked cell can hold the caret
        {TArrowKey::kUp, true, {1, 2}, {0, 2}},
        {TArrowKey::kDown, false, {0, 0}, {0, 1}},  // vertical: down the column
        {TArrowKey::kDown, false, {0, 2}, {1, 0}},
        {TArrowKey::kUp, false, {1, 0}, {0, 2}},
        {TArrowKey::kLeft, false, {0, 1}, {1, 1}},  // vertical: the next column is to the left
        {TArrowKey::kRight, false, {1, 1}, {0, 1}},
        {TArrowKey::kRight, false, {0, 1}, {0, 1}},
    };
    for (const Case& c : cases) {
        TPoemCaret caret;
        caret.Place(c.from);
        caret.Move(lines, ArrowMove(c.key, c.horizontal));
        EXPECT_EQ(caret.Current(), c.to) << static_cast<int>(c.key) << " " << c.horizontal
                                         << " from " << c.from.line << "," << c.from.cell;
    }
}

TEST_F(PoemCaretTest, MovesOverLinesOfDifferentLengths) {
    // ○○○○ / (empty line) / ｜｜ / ＠｜: one line per logical line.
    const tpoemText lines = Grid("○○○○\n\n｜｜\n＠｜", kLayoutUnwrapped);
    ASSERT_EQ(lines.size(), 4u);
    struct Case {
        TCaretMove move;
        TCellPos from, to;
    };
    const Case cases[] = {
        {TCaretMove::kNextLine, {0, 3}, {2, 1}},  // the empty line is passed, the end kept
        {TCaretMove::kPreviousLine, {2, 1}, {0, 1}},
        {TCaretMove::kNextLineStart, {0, 2}, {2, 0}},  // Enter
        {TCaretMove::kLineStart, {0, 2}, {0, 0}},
        {TCaretMove::kLineEnd, {0, 1}, {0, 3}},
        {TCaretMove::kPoemStart, {3, 1}, {0, 0}},
        {TCaretMove::kPoemEnd, {0, 0}, {3, 1}},
        {TCaretMove::kNextWritableCell, {2, 1}, {3, 1}},  // the locked ＠ is skipped
        {TCaretMove::kNextWritableCell, {3, 1}, {3, 1}},  // nothing after the last cell
    };
    for (const Case& c : cases) {
        TPoemCaret caret;
        caret.Place(c.from);
        caret.Move(lines, c.move);
        EXPECT_EQ(caret.Current(), c.to) << static_cast<int>(c.move);
    }
    TPoemCaret caret;
    caret.Place({0, 2});
    EXPECT_TRUE(caret.MoveLines(lines, 2));
    EXPECT_EQ(caret.Current(), (TCellPos{3, 1}));
    EXPECT_FALSE(caret.MoveLines(lines, 1));
    EXPECT_TRUE(caret.MoveToLine(lines, 0));
    EXPECT_EQ(caret.Current(), (TCellPos{0, 1}));

    caret.SetRowSelect(true);  // whole lines: no moves by cell
    EXPECT_FALSE(caret.Move(lines, TCaretMove::kNextCell));
    EXPECT_TRUE(caret.Move(lines, TCaretMove::kNextLine));
}

TEST_F(PoemCaretTest, SelectionCopiesLogicalLines) {
    const tpoemText lines = Grid("○○○○\n｜｜", 3);  // ○○○ / ○__ / ｜｜_
    tpoemText filled = lines;
    const std::string text = B5("東同風紅日急");
    int i = 0;
    for (tLine& line : filled) {
        for (tPoemChar& cell : line.cells) {
            if (!cell.IsFiller()) cell.ch = text.substr(2 * static_cast<std::size_t>(i++), 2);
        }
    }
    filled[2].cells[1].ch = kBlank;

    TPoemCaret caret;
    EXPECT_EQ(caret.SelectedText(filled), "");
    caret.Place({0, 1});
    caret.Move(filled, TCaretMove::kPoemEnd, true);
    TCellPos first, last;
    ASSERT_TRUE(caret.Selection(first, last));
    EXPECT_EQ(first, (TCellPos{0, 1}));
    EXPECT_EQ(last, (TCellPos{2, 1}));
    EXPECT_TRUE(caret.IsSelected(1, 0));
    EXPECT_FALSE(caret.IsSelected(0, 0));
    // A wrapped line stays one line; the empty last cell is trimmed.
    EXPECT_EQ(U8(caret.SelectedText(filled)), "同風紅\r\n日");

    caret.Place({0, 0});  // a single cell
    EXPECT_EQ(U8(caret.SelectedText(filled)), "東");
    EXPECT_EQ(U8(caret.SelectedText(filled, true)), "東同風紅\r\n日　");

    caret.SetRowSelect(true);
    caret.Place({1, 0});
    EXPECT_EQ(U8(caret.SelectedText(filled)), "紅");
    EXPECT_TRUE(caret.HasRange());

    caret.SetRowSelect(false);
    caret.SelectAll(filled);
    EXPECT_EQ(U8(caret.SelectedText(filled)), "東同風紅\r\n日");
}

TEST_F(PoemCaretTest, CharIndexesSurviveANewLayout) {
    tpoemText lines = Grid("○○○○，\n｜｜。", 3);
    const TCellPos pos{1, 1};  // the fifth cell, "，"
    const int index = CharIndexOf(lines, pos);
    EXPECT_EQ(index, 4);
    EXPECT_EQ(PositionOfCharIndex(lines, index), pos);
    LayoutLines(lines, lines, kLayoutUnwrapped);
    EXPECT_EQ(PositionOfCharIndex(lines, index), (TCellPos{0, 4}));
    EXPECT_EQ(PositionOfCharIndex(lines, 99), (TCellPos{-1, -1}));
    EXPECT_EQ(CharIndexOf(lines, {0, 9}), -1);

    TPoemCaret caret;
    caret.Place({7, 7});
    caret.Clamp(lines);
    EXPECT_EQ(caret.Current(), (TCellPos{1, 2}));
}

TEST_F(PoemCaretTest, ScrollToShowKeepsTheCaretInView) {
    struct Case {
        int slot, first, visible, expected;
    };
    const Case cases[] = {
        {12, 0, 10, 3}, {2, 5, 10, 2}, {7, 5, 10, 5}, {14, 5, 10, 5}, {15, 5, 10, 6}, {3, 0, 0, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScrollToShow(c.slot, c.first, c.visible), c.expected) << c.slot;
    }
}

}  // namespace
}  // namespace yb::test
