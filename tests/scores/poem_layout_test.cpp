// The poem grid: building from article text, layout and wrapping, cell and
// line edits, titles and score kinds.

#include "scores/poem_layout.h"

#include <random>

#include "poem_fixtures.h"
#include "scores/poem_build.h"

namespace yb::test {
namespace {

// Each test starts from the default score symbol display and the small fixture database, which
// also clears cached tone masks and selects rhyme system 0, so no test sees state left by another.
class PoemLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetScoreSymbolDisplay();
        InstallSmallDatabase();
    }
};

// Wraps the text in a one-article book (title 詩, unique id 0, the given text type) and builds
// article 0 of part 0, chapter 0 at the given width. A failed build is recorded by EXPECT_TRUE,
// but the possibly empty poem is still returned so the caller's checks report too.
tpoem BuildText(const std::string& utf8_text, int width, std::uint8_t type = 0) {
    fbook book = MakeBook({{"詩", 0, type, utf8_text}});
    tpoem poem;
    EXPECT_TRUE(BuildPoem(book, 0, 0, 0, {}, false, false, false, width, poem));
    return poem;
}

// Every line is padded with fillers up to the width, and each logical line gets its own paragraph
// number.
TEST_F(PoemLayoutTest, BuildsOneLinePerLineBreakAndPadsToTheWidth) {
    tpoem poem = BuildText("白日\n依山盡", 20);
    ASSERT_EQ(poem.lines.size(), 2u);
    EXPECT_EQ(poem.lines[0].cells.size(), 20u);
    EXPECT_EQ(poem.lines[1].cells.size(), 20u);
    // LineText yields UTF-8, where a hanzi takes three bytes and a filler one, so the first 8
    // bytes are 3 + 3 + 1 + 1, which is 白日 plus two fillers.
    EXPECT_EQ(LineText(poem.lines[0]).substr(0, 8), "白日__");
    EXPECT_EQ(poem.lines[1].cells[2].ch, B5("盡"));
    EXPECT_TRUE(poem.lines[1].cells[3].IsFiller());
    EXPECT_EQ(poem.lines[0].paragraph, 0);
    EXPECT_EQ(poem.lines[1].paragraph, 1);

    // With kLayoutUnwrapped nothing is padded: each line keeps its own length.
    tpoem unwrapped = BuildText("白日\n依山盡", kLayoutUnwrapped);
    EXPECT_EQ(GridText(unwrapped.lines), (std::vector<std::string>{"白日", "依山盡"}));
}

TEST_F(PoemLayoutTest, WrapsAtPunctuationButNeverAfterCommaOfEnumerationOrBeforeBracket) {
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> lines;
    };
    // Each case lists the expected grid lines, fillers included.
    const Case cases[] = {
        // After "，" at position 6 the second line starts with the 7th character.
        {"一二三四五，七八九十百千", 10, {"一二三四五，____", "七八九十百千____"}},
        // No punctuation at all: the next cell simply starts a new line.
        {"一二三四五六七", 4, {"一二三四", "五六七_"}},
        // "、" is never a break point: the break goes back to "，".
        {"一，二三、四五六", 5, {"一，___", "二三、四五", "六____"}},
        // "（" is never left at a line end.
        {"一二，三（四五", 5, {"一二，三_", "（四五__"}},
    };
    // The texts hold no line break, so every wrapped line must stay in paragraph 0.
    for (const Case& c : cases) {
        tpoem poem = BuildText(c.text, c.width);
        EXPECT_EQ(GridText(poem.lines), c.lines) << c.text;
        for (const tLine& line : poem.lines) EXPECT_EQ(line.paragraph, 0) << c.text;
    }
}

// kLayoutMeasure only returns the longest line (4 here) and leaves the output empty.
// kLayoutLongest pads every line to that length, and GridWidth of an unwrapped grid reports
// kLayoutUnwrapped itself.
TEST_F(PoemLayoutTest, WidthModes) {
    tpoem poem = BuildText("一二\n三四五六\n七", kLayoutUnwrapped);
    tpoemText out;
    EXPECT_EQ(LayoutLines(out, poem.lines, kLayoutMeasure), 4);
    EXPECT_TRUE(out.empty());
    LayoutLines(out, poem.lines, kLayoutLongest);
    EXPECT_EQ(GridText(out), (std::vector<std::string>{"一二__", "三四五六", "七___"}));
    EXPECT_EQ(GridWidth(out), 4);
    // Input and output may be the same grid: laying out in place undoes the padding.
    LayoutLines(out, out, kLayoutUnwrapped);
    EXPECT_EQ(GridText(out), (std::vector<std::string>{"一二", "三四五六", "七"}));
    EXPECT_EQ(GridWidth(out), kLayoutUnwrapped);
}

TEST_F(PoemLayoutTest, CursorStaysOnItsCellThroughLayoutAndEdits) {
    tpoem poem = BuildText("一二三四五六七八", 3);
    // 一二三 / 四五六 / 七八_ ; the cursor on 五.
    TCellPos cursor{1, 1};
    LayoutLines(poem.lines, poem.lines, 5, cursor);
    EXPECT_EQ(cursor, (TCellPos{0, 4}));

    // The cursor moves onto the inserted cell at 0,0. The grid rewraps, so 五 drops to the second
    // line.
    ASSERT_TRUE(InsertCell(poem.lines, 0, 0, B5("甲"), {}, 0, cfInserted, &cursor));
    EXPECT_EQ(cursor, (TCellPos{0, 0}));
    EXPECT_EQ(GridText(poem.lines), (std::vector<std::string>{"甲一二三四", "五六七八_"}));
    EXPECT_NE(poem.lines[0].cells[0].codes & kPaddingBit, 0u);  // an inserted hanzi pads

    EXPECT_TRUE(CanDeleteCell(poem.lines, 0, 0));        // inserted by the writer
    EXPECT_FALSE(CanDeleteCell(poem.lines, 0, 1));       // from the text
    EXPECT_FALSE(CanDeleteCell(poem.lines, 1, 4));       // a filler
    ASSERT_TRUE(DeleteCell(poem.lines, 0, 4, &cursor));  // 四, the last cell of its line
    EXPECT_EQ(GridText(poem.lines), (std::vector<std::string>{"甲一二三五", "六七八__"}));
    EXPECT_EQ(poem.lines[static_cast<std::size_t>(cursor.line)]
                  .cells[static_cast<std::size_t>(cursor.cell)]
                  .ch,
              B5("五"));
    ASSERT_TRUE(DeleteCell(poem.lines, 1, 2, &cursor));  // 八: no next line, back one cell
    EXPECT_EQ(cursor, (TCellPos{1, 1}));

    EXPECT_FALSE(InsertCell(poem.lines, 5, 0, B5("乙"), {}, 0, 0));
    EXPECT_FALSE(InsertCell(poem.lines, 0, 9, B5("乙"), {}, 0, 0));
    EXPECT_FALSE(DeleteCell(poem.lines, 0, 9));
}

// At width 2 the text lays out as 一二 / 三四 / 五六, where the first two grid lines form one logical
// line.
TEST_F(PoemLayoutTest, InsertAndDeleteLinesRenumberParagraphs) {
    tpoem poem = BuildText("一二三四\n五六", 2);  // 一二 / 三四 (paragraph 0) / 五六 (1)
    const int at = InsertLine(poem.lines, 0, 2, lfInserted);
    EXPECT_EQ(at, 2);  // past the whole logical line
    EXPECT_EQ(poem.lines[2].paragraph, 1);
    EXPECT_EQ(poem.lines[2].flags, lfInserted);
    EXPECT_EQ(poem.lines[2].cells[0].flags, cfInsertedLine);
    EXPECT_EQ(poem.lines[3].paragraph, 2);

    EXPECT_EQ(DeleteLine(poem.lines, 1, true), 0);  // the whole of 一二三四
    EXPECT_EQ(poem.lines.size(), 2u);
    EXPECT_EQ(poem.lines[0].paragraph, 0);
    EXPECT_EQ(poem.lines[1].paragraph, 1);
    EXPECT_EQ(DeleteLine(poem.lines, 7, false), -1);
}

TEST_F(PoemLayoutTest, TrimEmptyLinesDropsBlankEdgesOnly) {
    tpoemText lines(5);
    lines[1].cells.resize(1);
    lines[3].cells.resize(2);
    TrimEmptyLines(lines);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[1].cells.empty());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(lines[static_cast<std::size_t>(i)].paragraph, i);
}

TEST_F(PoemLayoutTest, BuildPoemReadsMarkupTypesAndHiddenStyles) {
    // ASCII pairs share a cell, a lone one gets a space.
    EXPECT_EQ(GridText(BuildText("abc", kLayoutUnwrapped).lines),
              (std::vector<std::string>{"abc "}));
    // Single-byte text types keep one byte per cell.
    EXPECT_EQ(BuildText("ab", kLayoutUnwrapped, 7).lines[0].cells.size(), 2u);

    // A score passage: display glyphs, status 1, empty in writing mode; a hanzi
    // in a rhyme mark is a rhyming given character.
    fbook book = MakeBook({{"譜", ShiId(4, 1), 2, "○｜，{風}"}});
    // The braces of {風} become codes, so the four cells are ○, ｜, ， and 風.
    tpoem score;
    ASSERT_TRUE(BuildPoem(book, 0, 0, 0, {}, false, false, true, kLayoutUnwrapped, score));
    ASSERT_EQ(score.lines[0].cells.size(), 4u);
    const tPoemChar& rhyme = score.lines[0].cells[0];
    EXPECT_EQ(rhyme.symbol, 20);
    EXPECT_EQ(rhyme.glyph, B5("○"));
    EXPECT_EQ(rhyme.ch, kBlank);
    EXPECT_EQ(rhyme.status, TCellStatus::csEmpty);
    EXPECT_EQ(score.lines[0].cells[3].symbol, kSymbolGivenRhyme);
    EXPECT_EQ(score.lines[0].cells[3].glyph, B5("風"));
    EXPECT_EQ(score.unique_id, ShiId(4, 1));

    // Hidden style (letter V) passages disappear unless kept.
    book.Styles.push_back(tCharStyle{});
    book.Styles.back().FontStyle = kHiddenBit;
    const std::int32_t hidden = static_cast<std::int32_t>(book.Styles.size()) - 1;
    std::string text = B5("一");
    text += std::string("\x0A\x00\x00\x00", 4) + static_cast<char>(hidden);
    text += B5("二") + "\x01\x1F" + B5("三");
    book.Parts[0].Chapters[0].Articles[0].Text = text;
    book.Parts[0].Chapters[0].Articles[0].TextType = 0;
    tpoem poem;
    ASSERT_TRUE(BuildPoem(book, 0, 0, 0, {}, false, false, false, kLayoutUnwrapped, poem));
    // Without keeping hidden passages only 一三 remains, so the style covers 二 and stops before 三.
    EXPECT_EQ(GridText(poem.lines), (std::vector<std::string>{"一三"}));
    // The first flag keeps the hidden passage, and its cell records the style index.
    ASSERT_TRUE(BuildPoem(book, 0, 0, 0, {}, true, false, false, kLayoutUnwrapped, poem));
    EXPECT_EQ(GridText(poem.lines), (std::vector<std::string>{"一二三"}));
    EXPECT_EQ(poem.lines[0].cells[1].style, hidden);

    // Article 1 and part 1 do not exist in this one-article book, so the build fails.
    EXPECT_FALSE(BuildPoem(book, 0, 0, 1, {}, false, false, false, 10, poem));
    EXPECT_FALSE(BuildPoem(book, 1, 0, 0, {}, false, false, false, 10, poem));
}

// The fixed seed 7 makes the 300 rounds of 0 to 39 random bytes repeat exactly. Every build must
// succeed, and no line may exceed the width of 7.
TEST_F(PoemLayoutTest, BuildPoemSurvivesCutAndGarbledText) {
    fbook book = MakeBook({{"詩", 0, 0, "一二"}});
    std::mt19937 random(7);
    tpoem poem;
    for (int round = 0; round < 300; ++round) {
        std::string text(static_cast<std::size_t>(random() % 40), '\0');
        for (char& c : text) c = static_cast<char>(random() % 256);
        book.Parts[0].Chapters[0].Articles[0].Text = text;
        EXPECT_TRUE(BuildPoem(book, 0, 0, 0, {}, false, false, false, 7, poem));
        for (const tLine& line : poem.lines) EXPECT_LE(line.cells.size(), 7u);
    }
    // A unit whose length runs past the end, and a trailing lead byte.
    book.Parts[0].Chapters[0].Articles[0].Text = B5("一") + std::string("\x0A\x00", 2);
    ASSERT_TRUE(BuildPoem(book, 0, 0, 0, {}, false, false, false, kLayoutUnwrapped, poem));
    EXPECT_EQ(GridText(poem.lines), (std::vector<std::string>{"一"}));
    book.Parts[0].Chapters[0].Articles[0].Text = B5("一") + "\xA4";
    ASSERT_TRUE(BuildPoem(book, 0, 0, 0, {}, false, false, false, kLayoutUnwrapped, poem));
    EXPECT_EQ(GridText(poem.lines), (std::vector<std::string>{"一"}));
}

TEST_F(PoemLayoutTest, TitlesByFormat) {
    // For each format, the FormatTitle calls must agree between the part, chapter and article form
    // and the shorter form given index 0. Format 2 leaves a dangling " - " when there is no
    // author, and index 9 yields an empty title.
    fbook with_author = MakeBook({{"登高", 0, 0, "風"}}, "杜甫");
    with_author.Parts[0].Chapters[0].Articles[0].Author = 1;
    fbook without = MakeBook({{"登高", 0, 0, "風"}});
    struct Case {
        int format;
        const char* with_author;
        const char* without_author;
    };
    const Case cases[] = {
        {0, "登高", "登高"},
        {1, "杜甫 - 登高", "登高"},
        {2, "登高 - 杜甫", "登高 - "},
        {3, "章一 - 登高", "章一 - 登高"},
        {4, "卷一 - 登高", "卷一 - 登高"},
        {5, "測試書 - 登高", "測試書 - 登高"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(U8(FormatTitle(with_author, 0, 0, 0, c.format)), c.with_author) << c.format;
        EXPECT_EQ(U8(FormatTitle(without, 0, 0, 0, c.format)), c.without_author) << c.format;
        EXPECT_EQ(U8(FormatTitle(with_author, 0, c.format)), c.with_author) << c.format;
    }
    EXPECT_EQ(FormatTitle(without, 9, 0), "");
}

// Article 0 has unique id 0, yet looking up 0 fails and sets the article index to -1. The ci id
// finds article 1.
TEST_F(PoemLayoutTest, FindArticleByUniqueIdNeverMatchesZero) {
    fbook book = MakeBook({{"甲", 0, 0, "一"}, {"乙", CiId(3), 2, "○"}});
    int p = 0, c = 0, a = 0;
    EXPECT_FALSE(FindArticleByUniqueId(book, 0, p, c, a));
    EXPECT_EQ(a, -1);
    EXPECT_TRUE(FindArticleByUniqueId(book, CiId(3), p, c, a));
    EXPECT_EQ(a, 1);
    EXPECT_FALSE(FindArticleByUniqueId(book, CiId(4), p, c, a));
}

TEST_F(PoemLayoutTest, TuneTitlesAndScoreKinds) {
    // Uses the layout of ShiId and CiId: the kind sits from bit 29 and the qu mode from bit 22.
    // Mode 1 adds the 正宮． prefix, while mode 12 has no name (QuModeName(12) is empty), so no
    // prefix is added.
    const std::uint32_t qu = (2u << 29) | (1u << 22);  // qu, mode 1 (正宮)
    const std::uint32_t qu_high = (2u << 29) | (12u << 22);
    struct Case {
        std::uint32_t id;
        const char* title;
        bool whole;
        const char* expected;
    };
    const Case cases[] = {
        {CiId(1), "浣溪沙(正體),雙調", false, "浣溪沙"},
        {CiId(1), "浣溪沙(正體)", true, "浣溪沙(正體)"},
        {qu, "端正好,套數", false, "正宮．端正好"},
        {qu_high, "端正好", false, "端正好"},
        {ShiId(56, 1), "七律", false, ""},
        {ShiId(56, 1), "七律", true, "七律"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(U8(TuneTitle(c.id, B5(c.title), c.whole)), c.expected) << c.title;
    }
    EXPECT_EQ(U8(QuModeName(11)), "雙調");
    EXPECT_EQ(QuModeName(12), "");

    struct KindCase {
        int kind;
        std::uint8_t allowed;
        std::uint8_t fallback;
    };
    // ApplyScoreKind(poem, 1) keeps system 1 only when bit 0x2 of the allowed mask is set, and
    // otherwise returns the kind's fallback. For example, kind 2 allows 0x0C, bit 1 is clear, so
    // the result is 3.
    const KindCase kinds[] = {{0, 0x7F, 0}, {1, 0x7F, 1}, {2, 0x0C, 3},
                              {3, 0x10, 4}, {4, 0x7F, 0}, {7, 0x7F, 0}};
    for (const KindCase& k : kinds) {
        tpoem poem;
        poem.unique_id = static_cast<std::uint32_t>(k.kind) << 29;
        EXPECT_EQ(ApplyScoreKind(poem, 1), (k.allowed & 0x2) ? 1 : k.fallback) << k.kind;
        EXPECT_EQ(poem.allowed_systems, k.allowed) << k.kind;
    }
    // The count field from bit 11 comes back as 56.
    EXPECT_EQ(ScoreCount(ShiId(56, 3)), 56);
}

// An overlay bit clears the bits of its own group in the base. Bits of other groups survive, as
// with bit 4 beside the 19/20 pair, and the rhyme bit 16 is simply OR-ed in.
TEST_F(PoemLayoutTest, MergeFontStylesReplacesGroupsTheOverlayTouches) {
    struct Case {
        std::uint32_t base, overlay, expected;
    };
    const Case cases[] = {
        {1u << 0, 1u << 1, 1u << 1},                // nb replaces b
        {1u << 0, 1u << 2, (1u << 0) | (1u << 2)},  // other group kept
        {1u << 8, 1u << 10, 1u << 10},              // f h nh
        {1u << 11, 1u << 13, 1u << 13},             // cu cd nc
        {1u << 14, 1u << 15, 1u << 15},             // e ne
        {1u << 16, 0, 1u << 16},                    // rhyme kept
        {0, 1u << 16, 1u << 16},                    // rhyme OR-ed
        {1u << 17, 1u << 18, 1u << 18},
        {(1u << 19) | (1u << 4), 1u << 20, (1u << 20) | (1u << 4)},
    };
    for (const Case& c : cases) EXPECT_EQ(MergeFontStyles(c.base, c.overlay), c.expected);
}

TEST_F(PoemLayoutTest, CopyWithWidthAndPlainLines) {
    tpoem poem = BuildText("一二三四\n五", 2);
    poem.optional.push_back({1, poem.lines});
    tpoem copy;
    // Both the main lines and the optional passage's lines are relaid unwrapped.
    CopyPoem(copy, poem, -5);  // below -1 counts as unwrapped
    EXPECT_EQ(GridText(copy.lines), (std::vector<std::string>{"一二三四", "五"}));
    EXPECT_EQ(GridText(copy.optional[0].lines), (std::vector<std::string>{"一二三四", "五"}));
    // Plain lines drop the fillers and join lines with CRLF.
    EXPECT_EQ(U8(PlainLinesOf(BuildText("一二\n三", 5).lines)), "一二\r\n三");

    // The line has three cells, 一, ， and the shared ab cell: only 一 counts as hanzi, and the other
    // two count as symbols.
    const TPoemCounts counts = CountCells(BuildText("一，ab", kLayoutUnwrapped).lines);
    EXPECT_EQ(counts.hanzi, 1);
    EXPECT_EQ(counts.symbols, 2);
}

}  // namespace
}  // namespace yb::test
