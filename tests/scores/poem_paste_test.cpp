// Pasting a text into a score and doubling a score for a second stanza.

#include "scores/poem_paste.h"

#include "poem_fixtures.h"
#include "scores/poem_layout.h"
#include "scores/score_model.h"

namespace yb::test {
namespace {

class PoemPasteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetScoreSymbolDisplay();
        InstallSmallDatabase();
    }

    // A score built for writing from `symbols` (UTF-8, "\n" between lines).
    tpoem Score(const std::string& symbols, int width = kLayoutUnwrapped,
                std::uint16_t options = 0x1601) {
        book_ = MakeBook({{"譜", CiId(1), 2, symbols, options}});
        tpoem poem;
        EXPECT_TRUE(BuildScoreForWriting(book_, 0, 0, 0, width, poem));
        return poem;
    }

    fbook book_;
};

TEST_F(PoemPasteTest, NormalisesPunctuationAndDropsOtherAscii) {
    struct Case {
        std::string in;
        std::string out;  // UTF-8
    };
    const Case cases[] = {
        {"!,.:;", "！，。：；"},
        {"<>?", "<>　"},
        {"a1 \r\n", ""},
        {B5("風") + "\xA4", "風"},           // a lone lead byte at the end
        {std::string("\xFA\x40", 2), "　"},  // outside the Big5 table
    };
    for (const Case& c : cases) EXPECT_EQ(U8(NormalizePasteText(c.in)), c.out) << c.out;
}

TEST_F(PoemPasteTest, FillsCharacterAndPunctuationCellsInOrder) {
    tpoem poem = Score("○○，○○○○");
    EXPECT_FALSE(PasteText(poem.lines, B5("風雨") + "," + B5("天地人") + "?", 0, false, 0));
    EXPECT_EQ(GridText(poem.lines), (std::vector<std::string>{"風雨，天地人○"}));
    EXPECT_EQ(Statuses(poem.lines), "0000000");
}

TEST_F(PoemPasteTest, SymbolsPaddingAndGivenCharacters) {
    struct Case {
        const char* score;
        const char* text;
        bool allow_padding;
        bool inserted;
        const char* result;
        int left_over;
    };
    const Case cases[] = {
        // A symbol where a character cell stands gets a cell of its own.
        {"○○", "風！雨", false, true, "風！雨", 0},
        // A padding passage takes an inserted padding cell, unless not allowed.
        {"○○", "風<東>雨", true, true, "風東雨", 0},
        {"○○", "風<東>雨", false, false, "風雨", 0},
        // A given character of the score is skipped unless the text has it.
        {"○山○", "風雨", false, false, "風山雨", 0},
        {"○山○", "風山雨", false, false, "風山雨", 0},
        // Characters left when the cells run out.
        {"○○", "風雨天地", false, false, "風雨", 2},
    };
    for (const Case& c : cases) {
        tpoem poem = Score(c.score);
        const TPasteResult result = PasteTextEx(poem.lines, B5(c.text), {0, 0}, c.allow_padding);
        EXPECT_EQ(result.inserted, c.inserted) << c.score << " " << c.text;
        EXPECT_EQ(result.left_over, c.left_over) << c.score << " " << c.text;
        EXPECT_EQ(UnwrappedText(poem.lines)[0], c.result) << c.score << " " << c.text;
    }
    // The inserted padding cell is marked as padding.
    tpoem poem = Score("○○");
    PasteTextEx(poem.lines, B5("風<東>雨"), {0, 0}, true);
    EXPECT_NE(poem.lines[0].cells[1].codes & kPaddingBit, 0u);
    EXPECT_EQ(poem.lines[0].cells[1].flags & cfInserted, cfInserted);
}

TEST_F(PoemPasteTest, KeepsTheLineWidthAndStartsAtTheCursor) {
    tpoem poem = Score("○○○○\n○○○○", 4);
    PasteText(poem.lines, B5("風！"), 1, false, 2);
    EXPECT_EQ(GridText(poem.lines), (std::vector<std::string>{"○○○○", "○○風！", "○___"}));
    // A start outside the grid: before it counts as the top, after it fills nothing.
    tpoem other = Score("○○");
    EXPECT_EQ(PasteTextEx(other.lines, B5("風"), {-3, -1}, false).filled, 1);
    EXPECT_EQ(PasteTextEx(other.lines, B5("雨"), {9, 0}, false).left_over, 1);
}

TEST_F(PoemPasteTest, DoublesTheScoreFromNineteenTenthsOfItsCells) {
    const std::string ten = "○○○○○，\n○○○○○。";
    struct Case {
        int hanzi;
        std::uint16_t options;
        bool doubled;
    };
    const Case cases[] = {{19, 0x1641, true}, {18, 0x1641, false}, {40, 0x1601, false}};
    const std::string pool =
        B5("東同風紅江窗看天日急去好山東同風紅江窗看天日急去好山東同風紅江窗看天日急去好山");
    for (const Case& c : cases) {
        tpoem poem = Score(ten, kLayoutUnwrapped, c.options);
        bool doubled = false;
        PasteWithDoubleTuneEx(poem, pool.substr(0, static_cast<std::size_t>(c.hanzi) * 2),
                              &doubled);
        EXPECT_EQ(doubled, c.doubled) << c.hanzi;
        EXPECT_EQ(poem.lines.size(), c.doubled ? 5u : 2u) << c.hanzi;
    }
    // The doubled stanza: an empty line, then copies forming one new section.
    tpoem poem = Score(ten, kLayoutUnwrapped, 0x1641);
    PasteWithDoubleTune(poem, pool.substr(0, 38));
    ASSERT_EQ(poem.lines.size(), 5u);
    EXPECT_EQ(UnwrappedText(poem.lines)[2], "");
    EXPECT_EQ(poem.lines[2].flags, lfAppended);
    for (std::size_t i = 2; i < 5; ++i) EXPECT_EQ(poem.lines[i].section, 2);
    EXPECT_EQ(poem.lines[3].flags, 0);
    EXPECT_EQ(poem.lines[3].cells[0].flags & cfDoubled, cfDoubled);
    EXPECT_EQ(U8(poem.lines[4].cells[3].ch), U8(pool.substr(36, 2)));
}

// Both stanzas written out, phrase for line, double the score even when
// characters are missing, and each phrase fills its own line of the copy.
TEST_F(PoemPasteTest, BothStanzasFillTheDoubledScoreLineByLine) {
    const std::string ten = "○○○○○，\n○○○○○。";
    struct Case {
        const char* text;
        bool doubled;
        int left_over;
        const char* second;  // the doubled stanza, as the grid shows it
    };
    const Case cases[] = {
        // Two characters missing: 18 of 20, still both stanzas.
        {"東同風紅江，窗看天日急。東同風紅，窗看天日。", true, 0, "東同風紅○，窗看天日○。"},
        // One too many in the last phrase: counted, the rest in place.
        {"東同風紅江，窗看天日急。東同風紅江，窗看天日急去。", true, 1, "東同風紅江，窗看天日急。"},
        // Three phrases are not two stanzas: pasted as before, one stanza.
        {"東同風紅江，窗看天日急。東同風紅", false, 4, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        tpoem poem = Score(ten, kLayoutUnwrapped, 0x1641);
        bool doubled = false;
        const TPasteResult result = PasteWithDoubleTuneEx(poem, B5(c.text), &doubled);
        EXPECT_EQ(doubled, c.doubled);
        EXPECT_EQ(result.left_over, c.left_over);
        if (!c.doubled) continue;
        const std::vector<std::string> text = UnwrappedText(poem.lines);
        ASSERT_EQ(text.size(), 5u);
        EXPECT_EQ(text[3] + text[4], c.second);
    }
}

}  // namespace
}  // namespace yb::test
