// Structural edits on a score being written: appended scores, optional
// passages, repeats, verse length and examples.

#include "poem_fixtures.h"
#include "scores/poem_build.h"
#include "scores/poem_layout.h"
#include "scores/score_model.h"

namespace yb::test {
namespace {

// Before each test the symbol display is reset and the small database installed, so every test
// starts from the same data.
class PoemScoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetScoreSymbolDisplay();
        InstallSmallDatabase();
    }
};

// Snapshot for round-trip checks: grid text, each line's paragraph, section and flags, and every
// cell's flags in line order; the defaulted == compares them all.
struct GridShape {
    std::vector<std::string> text;
    std::vector<int> paragraphs, sections, line_flags;
    std::vector<std::uint16_t> cell_flags;
    bool operator==(const GridShape&) const = default;
};

GridShape Shape(const tpoemText& lines) {
    GridShape shape;
    shape.text = GridText(lines);
    for (const tLine& line : lines) {
        shape.paragraphs.push_back(line.paragraph);
        shape.sections.push_back(line.section);
        shape.line_flags.push_back(line.flags);
        for (const tPoemChar& cell : line.cells) shape.cell_flags.push_back(cell.flags);
    }
    return shape;
}

TEST_F(PoemScoreTest, AppendedScoresComeOffAgain) {
    fbook book =
        MakeBook({{"甲調", CiId(1), 2, "○○○，\n｜｜。"}, {"乙調(又一體),雙", CiId(2), 2, "○｜。"}});
    // The same append-and-remove round trip runs unwrapped and at width 3, so removal must undo
    // the append whether or not lines wrap.
    for (const int width : {kLayoutUnwrapped, 3}) {
        tpoem poem;
        ASSERT_TRUE(BuildScoreForWriting(book, 0, 0, 0, width, poem));
        const GridShape before = Shape(poem.lines);

        // Appending CiId(2) with true after the two-line score gives four unwrapped lines: an
        // empty one at index 2 and the 【乙調】 title line at 3, both in section 2, flagged lfAppended
        // and carrying the appended score's id.
        ASSERT_TRUE(AppendScore(poem.lines, book, true, CiId(2)));
        EXPECT_EQ(LastSection(poem.lines), 2);
        tpoemText unwrapped;
        LayoutLines(unwrapped, poem.lines, kLayoutUnwrapped);
        ASSERT_EQ(unwrapped.size(), 4u);
        EXPECT_TRUE(unwrapped[2].cells.empty());
        EXPECT_EQ(LineText(unwrapped[3]), "【乙調】○｜。");  // the title cells are given characters
        EXPECT_EQ(U8(unwrapped[3].cells[1].glyph), "乙");
        for (std::size_t i = 2; i < 4; ++i) {
            EXPECT_EQ(unwrapped[i].section, 2);
            EXPECT_EQ(unwrapped[i].flags, lfAppended);
            EXPECT_EQ(unwrapped[i].score_id, static_cast<std::int32_t>(CiId(2)));
        }
        // A second append, with false, numbers the next section 3.
        ASSERT_TRUE(AppendScore(poem.lines, book, false, CiId(2)));
        EXPECT_EQ(LastSection(poem.lines), 3);

        // Removing 3 and then 2 must restore the snapshot exactly, flags and paragraph numbers
        // included.
        RemoveSection(poem.lines, 3);
        RemoveSection(poem.lines, 2);
        EXPECT_EQ(Shape(poem.lines), before) << width;
    }
    tpoemText lines;
    EXPECT_FALSE(AppendScore(lines, book, true, CiId(9)));
}

TEST_F(PoemScoreTest, OptionalPassagesToggleOnAndOff) {
    fbook book = MakeBook({{"調", CiId(1), 2, "○○，\n｜｜。[○｜｜]"}});
    tpoem score;
    ASSERT_TRUE(BuildScoreForWriting(book, 0, 0, 0, kLayoutUnwrapped, score));
    ASSERT_EQ(score.optional.size(), 1u);
    tpoem poem = score;
    const GridShape before = Shape(poem.lines);

    // The last argument names the passage, and only 1 exists, so 2 fails at the end; asking for
    // the state the passage already has returns false.
    EXPECT_FALSE(ToggleOptionalSection(poem, score, 1, false, 1));  // already off
    ASSERT_TRUE(ToggleOptionalSection(poem, score, 1, true, 1));
    EXPECT_TRUE(OptionalSectionPresent(poem.lines, 1));
    EXPECT_EQ(UnwrappedText(poem.lines), (std::vector<std::string>{"○○，", "｜｜。", "", "○｜｜"}));
    EXPECT_EQ(poem.lines[3].flags, lfOptional);
    EXPECT_EQ(poem.lines[3].paragraph, 3);
    EXPECT_FALSE(ToggleOptionalSection(poem, score, 1, true, 1));
    ASSERT_TRUE(ToggleOptionalSection(poem, score, 1, false, 1));
    EXPECT_EQ(Shape(poem.lines), before);
    EXPECT_FALSE(ToggleOptionalSection(poem, score, 1, true, 2));  // no such passage
}

TEST_F(PoemScoreTest, RepeatsInAllThreeModesReturnToTheEmptyRegion) {
    fbook book = MakeBook({{"調", CiId(1), 2, "○○＠\n｜。[○｜]"}});
    tpoem score;
    ASSERT_TRUE(BuildScoreForWriting(book, 0, 0, 0, kLayoutUnwrapped, score));
    // Before any repeat is set, the ＠ cell carries both repeat flags; the bracketed ○｜ is the
    // passage that gets copied.
    ASSERT_EQ(score.lines[0].cells[2].flags, cfRepeatStart | cfRepeatEnd);

    struct Case {
        int mode;
        int count;
        std::vector<std::string> grid;
    };
    // Mode 0 puts two copies of ○｜ inline before ＠, mode 1 gives each copy its own line, and mode
    // 2 also puts an empty line before each copy.
    const Case cases[] = {
        {0, 2, {"○○○｜○｜＠", "｜。"}},
        {1, 2, {"○○", "○｜", "○｜＠", "｜。"}},
        {2, 2, {"○○", "", "○｜", "", "○｜＠", "｜。"}},
    };
    for (const Case& c : cases) {
        tpoem poem = score;
        const GridShape before = Shape(poem.lines);
        TCellPos cursor{0, 2};
        ASSERT_TRUE(SetRepeatCount(poem, score, cursor, c.mode, c.count, 1)) << c.mode;
        EXPECT_EQ(UnwrappedText(poem.lines), c.grid) << c.mode;
        EXPECT_EQ(RepeatCount(poem.lines, cursor), c.count) << c.mode;
        // The cursor stays on the ＠ cell.
        const tPoemChar& at = poem.lines[static_cast<std::size_t>(cursor.line)]
                                  .cells[static_cast<std::size_t>(cursor.cell)];
        EXPECT_EQ(U8(SymbolGlyph(at.symbol)), "＠") << c.mode;
        EXPECT_EQ(at.flags & (cfRepeatStart | cfRepeatEnd), cfRepeatEnd) << c.mode;

        ASSERT_TRUE(SetRepeatCount(poem, score, cursor, c.mode, 1, 1)) << c.mode;
        EXPECT_EQ(RepeatCount(poem.lines, cursor), 1) << c.mode;
        // Count 1 is reported back as 1, and count 0 removes the copies and restores the snapshot.
        ASSERT_TRUE(SetRepeatCount(poem, score, cursor, c.mode, 0, 1)) << c.mode;
        EXPECT_EQ(Shape(poem.lines), before) << c.mode;
        EXPECT_EQ(cursor, (TCellPos{0, 2})) << c.mode;
    }
    // Outside any region nothing happens.
    tpoem poem = score;
    TCellPos cursor{1, 0};
    EXPECT_FALSE(SetRepeatCount(poem, score, cursor, 0, 2, 1));
    EXPECT_EQ(RepeatCount(poem.lines, cursor), -1);
}

TEST_F(PoemScoreTest, VerseLengthKeepsWhatWasWritten) {
    fbook book = MakeBook({{"排律", ShiId(0, 1), 2, "[○○，][｜｜，][－－，][－○。][｜○。]"}});
    tpoem score;
    ASSERT_TRUE(BuildScoreForWriting(book, 0, 0, 0, kLayoutUnwrapped, score));
    ASSERT_EQ(score.optional.size(), 5u);
    tpoem poem = score;
    ASSERT_TRUE(SetVerseLength(poem, score, 4, 5, 4, 3, 2, 1));
    EXPECT_EQ(GridText(poem.lines),
              (std::vector<std::string>{"○○，", "｜｜，", "－－，", "－○。"}));
    EXPECT_EQ(U8(poem.lines[3].cells[1].glyph), "○");  // passage 4 ends an even count

    poem.lines[0].cells[0].ch = B5("東");
    ASSERT_TRUE(SetVerseLength(poem, score, 5, 5, 4, 3, 2, 1));
    ASSERT_EQ(poem.lines.size(), 5u);
    EXPECT_EQ(LineText(poem.lines[0]), "東○，");
    EXPECT_EQ(U8(poem.lines[4].cells[0].glyph), "｜");  // passage 5 ends an odd count
    ASSERT_TRUE(SetVerseLength(poem, score, 2, 5, 4, 3, 2, 1));
    EXPECT_EQ(GridText(poem.lines), (std::vector<std::string>{"東○，", "－○。"}));
    EXPECT_FALSE(SetVerseLength(poem, score, 4, 6, 4, 3, 2, 1));
}

TEST_F(PoemScoreTest, ExamplesShowInTheEmptyCells) {
    fbook book = MakeBook({{"調", CiId(1), 2, "○○，○○。"},
                           {"例一", 0, 0, "風雨，天^地~。"},
                           {"例二", 0, 0, "東同，紅江。"},
                           {"調二", CiId(2), 2, "○○。"},
                           {"例三", 0, 0, "山山。"}});
    // The examples of a score are the articles after it up to the next score: indices 1 and 2 for
    // score 0, and 4 for score 3.
    EXPECT_EQ(ScoreExamples(book, 0, 0, 0), (std::vector<int>{1, 2}));
    EXPECT_EQ(ScoreExamples(book, 0, 0, 3), (std::vector<int>{4}));
    // ArticleTextOf turns the ^地~ mark of article 1 into <地>.
    EXPECT_EQ(U8(ArticleTextOf(book, 0, 0, 1, false)), "風雨，天<地>。");

    tEditPoem edit;
    edit.score_part = edit.score_chapter = edit.score_article = 0;
    ASSERT_TRUE(BuildScoreForWriting(book, 0, 0, 0, kLayoutUnwrapped, edit.poem));
    // Showing example 2 (東同，紅江。) puts its fourth character 紅 into the glyph of cell 3 and marks it
    // cfExample, while ch stays kBlank.
    ShowExample(edit, book, 2, kLayoutUnwrapped);
    EXPECT_EQ(edit.example, 2);
    EXPECT_EQ(U8(edit.poem.lines[0].cells[3].glyph), "紅");
    EXPECT_EQ(edit.poem.lines[0].cells[3].flags & cfExample, cfExample);
    EXPECT_EQ(edit.poem.lines[0].cells[3].ch, kBlank);  // characters do not change
    ShowExample(edit, book, 0, kLayoutUnwrapped);
    EXPECT_EQ(U8(edit.poem.lines[0].cells[3].glyph), "○");
    EXPECT_EQ(edit.poem.lines[0].cells[3].flags & cfExample, 0);

    // With options 0x0601, a request for example 1 leaves edit.example at 0 and cell 0 showing ○.
    edit.poem.score_options = 0x0601;  // without X examples are not offered
    ShowExample(edit, book, 1, kLayoutUnwrapped);
    EXPECT_EQ(edit.example, 0);
    EXPECT_EQ(U8(edit.poem.lines[0].cells[0].glyph), "○");
}

}  // namespace
}  // namespace yb::test
