// Ranking the bundled score book: the short way (only the scores a text could fill exactly, the
// closest shapes read from the scores' text) must give what pasting and checking every score
// gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "books/book.h"
#include "books/packed_book.h"
#include "bundled_engine_chars.h"
#include "chars/char_database.h"
#include "scores/check_tone_mask.h"
#include "scores/engine_fit.h"
#include "scores/fit_shape.h"
#include "scores/poem_layout.h"
#include "scores/poem_paste.h"
#include "scores/score_model.h"
#include "scores/score_outline.h"
#include "text/codepage.h"

namespace yb {
namespace {

// The score book and the ranking calls work on Big5 text, so every UTF-8 literal in this file goes
// through here before it is used.
std::string B5(std::string_view utf8) { return Utf8ToBig5(utf8); }

// Every test in this suite shares one character database and one opened score book. The book is a
// static member, so the tests only read it and never change it.
class ScoreRankingTest : public ::testing::Test {
  protected:
    // Runs once for the whole suite. Failures are kept in flags rather than asserted here, so that
    // each test's SetUp can report them: missing character data fails every test, while a missing
    // score book only skips them.
    static void SetUpTestSuite() {
        std::string message;
        loaded_ = LoadBundledEngineChars(message);
        opened_ = OpenBook(book_, std::string(YUNBI_APP_DIR) + "/score.pbz", message);
    }
    void SetUp() override {
        ASSERT_TRUE(loaded_) << "YBCHAR.DAT is built into the application folder";
        if (!opened_) GTEST_SKIP() << "no bundled score book";
        // The symbol display and the rhyme system are set again before each test, so every ranking
        // starts from 平水韻 and the same display, whatever an earlier test left behind.
        ResetScoreSymbolDisplay();
        SetRhymeSystem(rsPingShui);
    }

    static inline bool loaded_ = false;
    static inline bool opened_ = false;
    static inline fbook book_;
};

// What a fit is judged by, to compare two rankings.
std::string Summary(const TScoreFit& f) {
    // Two fits count as the same ranking entry when these strings match. A fit at part 0, chapter
    // 3, article 12 with one doubtful cell reads "0.3.12 wrong 0 vague 1 empty 0 over 0 mismatches
    // 0 form 0".
    return std::to_string(f.part) + "." + std::to_string(f.chapter) + "." +
           std::to_string(f.article) + " wrong " + std::to_string(f.wrong) + " vague " +
           std::to_string(f.vague) + " empty " + std::to_string(f.empty) + " over " +
           std::to_string(f.left_over) + " mismatches " + std::to_string(f.mismatches) + " form " +
           std::to_string(f.form_mismatch) + (f.doubled ? " doubled" : "") +
           (f.inserted ? " inserted" : "");
}

std::vector<std::string> Summaries(const std::vector<TScoreFit>& fits, std::size_t count) {
    std::vector<std::string> out;
    // Takes at most `count` entries, so a ranking shorter than asked for gives a shorter list, and
    // the comparison with the other list fails.
    for (std::size_t i = 0; i < fits.size() && i < count; ++i) out.push_back(Summary(fits[i]));
    return out;
}

// The character cells, fillable cells and line shape of a built score.
struct BuiltCounts {
    int character_cells = 0;
    int fillable_cells = 0;
    std::vector<int> shape;
};

BuiltCounts CountBuilt(const tpoem& poem) {
    BuiltCounts counts;
    counts.fillable_cells = CountFillableCells(poem.lines);
    counts.shape = ScoreShape(poem);
    for (const tLine& line : poem.lines) {
        for (const tPoemChar& cell : line.cells) {
            // A character cell is a non-filler cell whose symbol carries none of the punctuation,
            // click, locked or fixed flags; the fillable count comes from CountFillableCells
            // instead.
            if (cell.IsFiller()) continue;
            const std::uint32_t mask = SymbolMask(cell.symbol);
            if ((mask & (sfPunct | sfClick | sfLocked | sfFixed | sfFixedPlain)) == 0)
                ++counts.character_cells;
        }
    }
    return counts;
}

TEST_F(ScoreRankingTest, OutlinesAgreeWithTheBuiltScores) {
    const TScoreOutlines outlines(book_);
    int known = 0, scores = 0;
    ForEachArticle(book_, [&](const fpoem& article, const TArticlePos& pos) {
        // Only score articles with a nonzero UniqueId are outlined and counted.
        if (article.TextType != ttScore || article.UniqueId == 0) return;
        ++scores;
        const TScoreOutline& outline = outlines.At(pos.part, pos.chapter, pos.article);
        // A score's outline read alone is the one read with the whole book's.
        EXPECT_TRUE(OutlineScore(book_, article) == outline) << Big5ToUtf8(article.Title);
        // An unknown outline has no counts to check, and `known` counts only the others.
        if (!outline.known) return;
        ++known;
        tpoem poem;
        ASSERT_TRUE(BuildScoreForWriting(book_, pos.part, pos.chapter, pos.article,
                                         kLayoutUnwrapped, poem));
        const BuiltCounts built = CountBuilt(poem);
        SCOPED_TRACE(Big5ToUtf8(article.Title));
        EXPECT_EQ(outline.character_cells, built.character_cells);
        EXPECT_EQ(outline.fillable_cells, built.fillable_cells);
        EXPECT_EQ(OutlineShape(outline, false), built.shape);
        // The outline's line count must equal the number of entries in the built shape.
        EXPECT_EQ(static_cast<std::size_t>(outline.lines), built.shape.size());
        // Doubled, as a long text doubles it.
        DoubleTune(poem.lines);
        EXPECT_EQ(OutlineShape(outline, true), ScoreShape(poem));
    });
    // Nearly all scores are plain symbols and line breaks.
    EXPECT_GT(known, scores * 9 / 10);
}

TEST_F(ScoreRankingTest, OutlinesOfMarkupAreUnknown) {
    const struct {
        const char* name;
        std::string text;
        bool known;
        int character_cells;
    } cases[] = {
        {"plain", B5("＋｜○，＋－○。") + "\x01\x11" + B5("＋｜○。"), true, 9},
        {"rhyme markup", B5("＋｜") + "\x01\x25" + B5("○") + "\x01\x26", false, 0},
        {"optional passage", B5("＋｜○，") + "\x01\x22" + B5("＋－○。") + "\x01\x24", false, 0},
        {"ASCII", B5("＋｜○") + "ab", false, 0},
        {"cut-off character", B5("＋｜○") + "\xA4", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fpoem score;
        score.TextType = ttScore;
        // A nonzero UniqueId matches the filter the outline test above applies to real scores.
        score.UniqueId = 1;
        score.Text = c.text;
        const TScoreOutline outline = OutlineScore(book_, score);
        EXPECT_EQ(outline.known, c.known);
        EXPECT_EQ(outline.character_cells, c.character_cells);
    }
}

// Texts of every kind of verdict: exact regulated verse, a ci, a poem one character short, one
// with a character too many, simplified and unknown characters, and poems no score takes.
constexpr std::string_view kTexts[] = {
    "風急天高猿嘯哀，渚清沙白鳥飛迴。\n無邊落木蕭蕭下，不盡長江滾滾來。\n"
    "萬里悲秋常作客，百年多病獨登臺。\n艱難苦恨繁霜鬢，潦倒新停濁酒杯。\n",
    "床前明月光，疑是地上霜。舉頭望明月，低頭思故鄉。",
    "床前明月光，疑是地上霜。舉頭望明月，低頭思故。",
    "床前明月光，疑是地上霜。舉頭望明月，低頭思故鄉鄉。",
    "明月幾時有？把酒問青天。不知天上宮闕，今夕是何年。我欲乘風歸去，又恐瓊樓玉宇，"
    "高處不勝寒。起舞弄清影，何似在人間。轉朱閣，低綺戶，照無眠。不應有恨，何事長向別時圓？"
    "人有悲歡離合，月有陰晴圓缺，此事古難全。但願人長久，千里共嬋娟。",
    "君不見黃河之水天上來，奔流到海不復回。君不見高堂明鏡悲白髮，朝如青絲暮成雪。",
    "春眠不覺曉，處處聞啼鳥。夜來風雨聲，花落知多少？床前明月光。",
    "白日依山盡，黃河入海流。欲窮千里目，更上一層?。",
    "日日日日日日日日日日",
    "明月幾時有？把酒問青天。不知天上宮闕，今夕是何年。我欲乘風歸去，又恐瓊樓玉宇，"
    "高處不勝寒。起舞弄清影，何似在人間。轉朱閣，低綺戶，照無眠。不應有恨，何事長向別時？"
    "人有悲歡離合，月有陰晴圓缺，此事古難全。但願人長久，千里共嬋娟。",
    "風急天高猿嘯哀，渚清沙白鳥飛迴。無邊落木蕭蕭下，不盡長江滾滾來。"
    "萬里悲秋常作客，百年多病獨登臺。艱難苦恨繁霜鬢，潦倒新停濁酒。",
};

TEST_F(ScoreRankingTest, BestFitsAreThoseOfTheWholeRanking) {
    const TScoreOutlines outlines(book_);
    for (const std::string_view utf8 : kTexts) {
        SCOPED_TRACE(utf8);
        const std::string text = B5(utf8);
        // A keep of 0 is taken here as the whole ranking; it is the reference that every shortened
        // ranking below must match.
        const std::vector<TScoreFit> all = RankScores(book_, text, -1, {}, TFitOrder::kBestFit, 0);
        // Every text, even one that no score takes, must still get ranked fits, because all[0] is
        // read below.
        ASSERT_FALSE(all.empty());
        for (const std::size_t keep : {std::size_t{1}, std::size_t{3}}) {
            // The top 1 and top 3 must match the whole ranking both without and with the
            // precomputed outlines, so neither shortcut may drop or reorder a best fit.
            EXPECT_EQ(Summaries(RankScores(book_, text, -1, {}, TFitOrder::kBestFit, keep), keep),
                      Summaries(all, keep));
            EXPECT_EQ(
                Summaries(RankScores(book_, text, -1, {}, TFitOrder::kBestFit, keep, &outlines),
                          keep),
                Summaries(all, keep));
        }
        // The verdict: the best fit when it is within reason, else none.
        for (const TScoreOutlines* given :
             {static_cast<const TScoreOutlines*>(nullptr), &outlines}) {
            std::optional<TScoreFit> verdict;
            ASSERT_TRUE(BestFitWithinReason(book_, text, -1, verdict, given));
            // A verdict exists exactly when the whole ranking's best fit is within reason, and
            // when it exists it is that same fit.
            EXPECT_EQ(verdict.has_value(), all[0].WithinReason());
            if (verdict) EXPECT_EQ(Summary(*verdict), Summary(all[0]));
        }
        // The nearest shapes, as a reader whose poem fits nothing is shown them.
        const std::vector<int> shape = TextShape(text);
        std::vector<const TScoreFit*> nearest;
        for (const TScoreFit& fit : all) nearest.push_back(&fit);
        // stable_sort keeps the best-fit order among scores at the same shape distance, so ties
        // resolve the same way each time; ClosestScores must return these same three.
        std::stable_sort(nearest.begin(), nearest.end(), [&](const auto* x, const auto* y) {
            return ShapeDistance(shape, ScoreShape(x->poem)) <
                   ShapeDistance(shape, ScoreShape(y->poem));
        });
        std::vector<std::string> expected;
        for (std::size_t i = 0; i < 3 && i < nearest.size(); ++i)
            expected.push_back(Summary(*nearest[i]));
        EXPECT_EQ(Summaries(ClosestScores(book_, text, -1, 3), 3), expected);
        EXPECT_EQ(Summaries(ClosestScores(book_, text, -1, 3, &outlines), 3), expected);
    }
}

}  // namespace
}  // namespace yb
