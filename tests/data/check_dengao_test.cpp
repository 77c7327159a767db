// End to end on the real character data: 杜甫《登高》 against small verse
// scores written here.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "books/book.h"
#include "books/packed_book.h"
#include "bundled_engine_chars.h"
#include "chars/char_database.h"
#include "scores/check.h"
#include "scores/engine_fit.h"
#include "scores/poem_layout.h"
#include "scores/poem_paste.h"
#include "scores/score_model.h"
#include "text/codepage.h"

namespace yb {
namespace {

std::string B5(std::string_view utf8) { return Utf8ToBig5(utf8); }

constexpr std::string_view kDengao =
    "風急天高猿嘯哀，渚清沙白鳥飛迴。\n"
    "無邊落木蕭蕭下，不盡長江滾滾來。\n"
    "萬里悲秋常作客，百年多病獨登臺。\n"
    "艱難苦恨繁霜鬢，潦倒新停濁酒杯。\n";

// 七律, 仄起首句入韻; the first, third and fifth places are free.
constexpr std::string_view kQilu =
    "＋｜＋－＋｜○，＋－＋｜＋－○。\n"
    "＋－＋｜＋－｜，＋｜＋－＋｜○。\n"
    "＋｜＋－＋｜｜，＋－＋｜＋－○。\n"
    "＋－＋｜＋－｜，＋｜＋－＋｜○。";
// 七絕 and 五絕 of the same kind, to choose from.
constexpr std::string_view kQijue =
    "＋｜＋－＋｜○，＋－＋｜＋－○。\n"
    "＋－＋｜＋－｜，＋｜＋－＋｜○。";
constexpr std::string_view kWujue = "＋－－｜○，＋｜｜－○。\n＋｜－－｜，＋－＋｜○。";

std::string Encoded(std::string_view utf8) {
    std::string out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = utf8.find('\n', start);
        out += B5(utf8.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) break;
        out += "\x01\x11";
        start = end + 1;
    }
    return out;
}

fbook ScoreBook() {
    fbook book;
    ResetBook(book, true);
    book.ScoreBook = true;
    fpart part;
    fchapter chapter;
    const struct {
        const char* title;
        int count;
        std::string_view text;
    } scores[] = {{"五絕", 20, kWujue}, {"七絕", 28, kQijue}, {"七律", 56, kQilu}};
    int serial = 0;
    for (const auto& s : scores) {
        fpoem a;
        a.Serial = serial++;
        a.Title = B5(s.title);
        a.TextType = 2;
        a.ScoreOptions = 0x1601;
        a.UniqueId = static_cast<std::int32_t>((static_cast<std::uint32_t>(s.count) << 11) | 1);
        a.Text = Encoded(s.text);
        chapter.Articles.push_back(std::move(a));
    }
    part.Chapters.push_back(std::move(chapter));
    book.Parts.push_back(std::move(part));
    return book;
}

class CheckDengaoTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::string message;
        loaded_ = LoadBundledEngineChars(message);
    }
    void SetUp() override {
        ASSERT_TRUE(loaded_) << "YBCHAR.DAT is built into the application folder";
        ResetScoreSymbolDisplay();
        SetRhymeSystem(rsPingShui);
        book_ = ScoreBook();
    }

    // The 七律 filled with a text and checked.
    tpoem Checked(const std::string& text) {
        tpoem poem;
        EXPECT_TRUE(BuildScoreForWriting(book_, 0, 0, 2, kLayoutUnwrapped, poem));
        PasteWithDoubleTune(poem, text);
        CheckPoem(poem);
        return poem;
    }

    // Status of the n-th character cell (punctuation not counted).
    static TCellStatus StatusOfCharacter(const tpoem& poem, int n) {
        for (const tLine& line : poem.lines) {
            for (const tPoemChar& cell : line.cells) {
                if (cell.IsFiller() || (SymbolMask(cell.symbol) & sfPunct) != 0) continue;
                if (n-- == 0) return cell.status;
            }
        }
        return TCellStatus::csFiller;
    }

    static int Wrong(const tpoem& poem) {
        int wrong = 0;
        for (const tLine& line : poem.lines) {
            for (const tPoemChar& cell : line.cells) wrong += IsWrongStatus(cell.status) ? 1 : 0;
        }
        return wrong;
    }

    static inline bool loaded_ = false;
    fbook book_;
};

TEST_F(CheckDengaoTest, ChecksCleanUnderPingshui) {
    const tpoem poem = Checked(B5(kDengao));
    EXPECT_EQ(Wrong(poem), 0);
    EXPECT_EQ(poem.Rhymes[1], (TToneRhyme{1, 11}));                  // 上平十灰
    EXPECT_EQ(StatusOfCharacter(poem, 55), TCellStatus::csCorrect);  // 杯
}

TEST_F(CheckDengaoTest, MarksTheChangedCells) {
    struct Case {
        const char* from;
        const char* to;
        int position;  // character cell, from 0
        TCellStatus status;
    };
    const Case cases[] = {
        {"臺", "東", 41, TCellStatus::csWrongRhyme},  // a rhyme outside 十灰
        {"急", "天", 1, TCellStatus::csWrongTone},  // a level character where only oblique will do
    };
    for (const Case& c : cases) {
        std::string text(kDengao);
        text.replace(text.find(c.from), std::string_view(c.from).size(), c.to);
        const tpoem poem = Checked(B5(text));
        EXPECT_EQ(StatusOfCharacter(poem, c.position), c.status) << c.from;
        EXPECT_EQ(Wrong(poem), 1) << c.from;
    }
}

TEST_F(CheckDengaoTest, FindsTheScoreTheTextFills) {
    const std::vector<TScoreFit> fits =
        RankScores(book_, B5(kDengao), -1, {}, TFitOrder::kBestFit, 0);
    ASSERT_EQ(fits.size(), 3u);
    EXPECT_EQ(fits[0].article, 2);
    EXPECT_TRUE(fits[0].Exact());
    EXPECT_EQ(fits[0].wrong, 0);
    EXPECT_EQ(fits[0].system, rsPingShui);
    EXPECT_FALSE(fits[1].Exact());

    // The first half fills the 七絕 exactly.
    const std::string half = B5(kDengao.substr(0, kDengao.find("萬")));
    const std::vector<TScoreFit> quatrain = RankScores(book_, half, -1, {}, TFitOrder::kBestFit, 1);
    ASSERT_EQ(quatrain.size(), 1u);
    EXPECT_EQ(quatrain[0].article, 1);
    EXPECT_TRUE(quatrain[0].Exact());

    // By title, among the scores whose title starts with it.
    const std::vector<TScoreFit> titled =
        RankScores(book_, B5(kDengao), -1, B5("七"), TFitOrder::kFewestWrong, 0);
    ASSERT_EQ(titled.size(), 2u);
    EXPECT_EQ(titled[0].article, 2);
}

// A poem far longer than any score is fitted only as far as a score could
// take it; every character beyond is still counted as left over, and the
// rest of the verdict is the same as for a shorter text.
TEST_F(CheckDengaoTest, AHugeInputIsCountedNotFitted) {
    auto repeated = [](int copies) {
        std::string text;
        for (int i = 0; i < copies; ++i) text += B5(kDengao);
        return text;
    };
    constexpr int kCharsPerCopy = 64;  // 56 characters and 8 punctuation marks
    const std::vector<TScoreFit> some =
        RankScores(book_, repeated(50), -1, {}, TFitOrder::kBestFit, 0);
    const std::vector<TScoreFit> huge =
        RankScores(book_, repeated(5000), -1, {}, TFitOrder::kBestFit, 0);
    ASSERT_EQ(huge.size(), some.size());
    for (std::size_t i = 0; i < huge.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(huge[i].article, some[i].article);
        EXPECT_EQ(huge[i].wrong, some[i].wrong);
        EXPECT_EQ(huge[i].empty, some[i].empty);
        EXPECT_EQ(huge[i].mismatches, some[i].mismatches);
        EXPECT_EQ(huge[i].left_over - some[i].left_over, 4950 * kCharsPerCopy);
        TScoreFit single;
        ASSERT_TRUE(FitScore(book_, huge[i].part, huge[i].chapter, huge[i].article, repeated(5000),
                             -1, single));
        EXPECT_EQ(single.left_over, huge[i].left_over);
    }
}

TEST_F(CheckDengaoTest, BundledScoreBookHasAVerseItFitsCleanly) {
    const std::string path = std::string(YUNBI_APP_DIR) + "/score.pbz";
    fbook bundled;
    std::string error;
    if (!OpenBook(bundled, path, error)) GTEST_SKIP() << "no bundled score book: " << error;
    const std::vector<TScoreFit> fits =
        RankScores(bundled, B5(kDengao), -1, {}, TFitOrder::kBestFit, 3);
    ASSERT_FALSE(fits.empty());
    EXPECT_TRUE(fits[0].Exact());
    EXPECT_EQ(fits[0].wrong, 0);
    EXPECT_EQ(ScoreCount(fits[0].unique_id), 56);  // a seven-character regulated verse
    EXPECT_EQ(fits[0].poem.Rhymes[1], (TToneRhyme{1, 11}));
}

}  // namespace
}  // namespace yb
