// Real poems against the bundled score book: the form a regulated verse is
// checked against, and the rule each wrong (or rescued) cell is judged by.

#include "scores/check_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "books/book.h"
#include "books/packed_book.h"
#include "bundled_engine_chars.h"
#include "chars/char_database.h"
#include "scores/cell_explain.h"
#include "scores/check.h"
#include "scores/engine_fit.h"
#include "scores/fit_shape.h"
#include "scores/poem_layout.h"
#include "scores/poem_paste.h"
#include "scores/score_model.h"
#include "text/codepage.h"

namespace yb {
namespace {

std::string B5(std::string_view utf8) { return Utf8ToBig5(utf8); }
std::string U8(std::string_view big5) { return Big5ToUtf8(big5); }

class CheckRulesTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::string message;
        loaded_ = LoadBundledEngineChars(message);
        std::string error;
        book_loaded_ = OpenBook(book_, std::string(YUNBI_APP_DIR) + "/score.pbz", error);
    }
    void SetUp() override {
        ASSERT_TRUE(loaded_) << "YBCHAR.DAT is built into the application folder";
        ASSERT_TRUE(book_loaded_) << "score.pbz is built into the application folder";
        SetRhymeSystem(rsPingShui);
        SetStrictRhymeCheck(false);
    }

    // The best fit of a poem, checked under its system, with the rhyme
    // system left at the fit's so that the rule texts name its groups.
    static TScoreFit Fit(std::string_view text, const std::string& title = {}) {
        const std::vector<TScoreFit> fits =
            RankScores(book_, B5(text), -1, B5(title),
                       title.empty() ? TFitOrder::kBestFit : TFitOrder::kFewestWrong, 1);
        EXPECT_FALSE(fits.empty());
        if (fits.empty()) return {};
        SetRhymeSystem(fits[0].system);
        return fits[0];
    }

    static std::string Title(const TScoreFit& fit) {
        const fpoem* a = ArticleAt(book_, fit.part, fit.chapter, fit.article);
        return a == nullptr ? std::string() : U8(a->Title);
    }

    // "字:rule" for every cell with a rule, in order.
    static std::string Rules(const tpoem& poem) {
        std::string out;
        for (const tLine& line : poem.lines) {
            for (const tPoemChar& cell : line.cells) {
                if (cell.IsFiller() || cell.rule == TCellRule::crNone) continue;
                if (!out.empty()) out += ' ';
                out += U8(cell.ch) + ":" + CellRuleKey(cell.rule);
            }
        }
        return out;
    }

    static inline bool loaded_ = false;
    static inline bool book_loaded_ = false;
    static inline fbook book_;
};

// 王之渙《登鸛雀樓》 and 杜甫《登高》's first half, with the lines changed
// to show each rule.
constexpr std::string_view kWujue = "白日依山盡，黃河入海流。欲窮千里目，更上一層樓。";
constexpr std::string_view kQijue =
    "風急天高猿嘯哀，渚清沙白鳥飛迴。無邊落木蕭蕭下，不盡長江滾滾來。";

std::string Replace(std::string_view text, std::string_view from, std::string_view to) {
    std::string out(text);
    const std::size_t at = out.find(from);
    if (at != std::string::npos) out.replace(at, from.size(), to);
    return out;
}

TEST_F(CheckRulesTest, RegulatedVerseFaultsAreNamedAndRescuesAccepted) {
    struct Case {
        std::string text;
        const char* form;   // the start of the form's title
        int wrong;          // wrong cells
        const char* rules;  // every cell with a rule
    };
    const Case cases[] = {
        {std::string(kWujue), "五言絕句（仄起，首句不入韻", 0, ""},
        // 仄仄平平仄 with the fourth 仄, the partner's third not 平.
        {Replace(kWujue, "白日依山盡，黃河入海流", "日落風亦起，城頭鳥尾流"),
         "五言絕句（仄起，首句不入韻", 1, "亦:unrescued"},
        // ... and with the partner's third 平 (平平平仄平): made good.
        {Replace(kWujue, "白日依山盡，黃河入海流", "日落風亦起，城頭花尾流"),
         "五言絕句（仄起，首句不入韻", 0, "亦:rescued 花:rescued"},
        // 平平仄仄平 with the first 仄: 孤平, unless the third is 平.
        {Replace(kWujue, "黃河入海流", "白河入海流"), "五言絕句（仄起，首句不入韻", 1,
         "白:lonely_level"},
        {Replace(kWujue, "黃河入海流", "白河來海流"), "五言絕句（仄起，首句不入韻", 0,
         "白:rescued 來:rescued"},
        // The third line follows the 仄起 pattern again: 失粘, reported once.
        {Replace(kWujue, "欲窮千里目，更上一層樓", "欲去千山目，黃河入海樓"),
         "五言絕句（仄起，首句不入韻", 2, "去:loss_of_adhesion 山:loss_of_adhesion"},
        // The last line repeats the third's tones: 失對.
        {Replace(kWujue, "更上一層樓", "黃河入海樓"), "五言絕句（仄起，首句不入韻", 2,
         "河:loss_of_opposition 海:loss_of_opposition"},
        // 仄仄仄平平 with the third 平: 三平尾.
        {Replace(kWujue, "更上一層樓", "更上高層樓"), "五言絕句（仄起，首句不入韻", 1,
         "高:three_level_tail"},
        // One wrong tone in the third line is reported, not absorbed by a
        // 拗救 form.
        {Replace(kWujue, "欲窮千里目", "欲窮千山目"), "五言絕句（仄起，首句不入韻", 1,
         "山:wrong_tone"},
        // 平平仄平仄 in place of 平平平仄仄, first character 平.
        {Replace(kWujue, "欲窮千里目", "山窮未千目"), "五言絕句（仄起，首句不入韻", 0,
         "未:special_form 千:special_form"},
        // Two rhymes in different groups: no majority, both marked.
        {Replace(kWujue, "一層樓", "一層東"), "五言絕句（仄起，首句不入韻", 2,
         "流:tied_rhyme 東:tied_rhyme"},
        {std::string(kQijue), "七言絕句（仄起，首句入韻", 0, ""},
        // 艾葉雀銜奪燕巢 and 禮徹佛名百部經 are 孤平 (here ending in the poem's rhyme).
        {Replace(kQijue, "不盡長江滾滾來", "艾葉雀銜奪燕來"), "七言絕句（仄起，首句入韻", 1,
         "雀:lonely_level"},
        {Replace(kQijue, "不盡長江滾滾來", "禮徹佛名百部來"), "七言絕句（仄起，首句入韻", 1,
         "佛:lonely_level"},
        // 罷 (bà, also pí) in the second place does not keep the line in its
        // pattern when the fourth and sixth follow the other: one 失粘, not
        // a 拗 and a 失對 after it.
        {Replace(kQijue, "無邊落木蕭蕭下，不盡長江滾滾來", "朝罷須裁五色詔，江邊草色不同來"),
         "七言絕句（仄起，首句入韻", 1, "罷:loss_of_adhesion"},
        // 首句用鄰韻: 開 (上平十灰)'s neighbour 佳 in the first line only.
        {Replace(kQijue, "猿嘯哀", "猿嘯街"), "七言絕句（仄起，首句入韻", 0, "街:neighbour_rhyme"},
        {Replace(kQijue, "鳥飛迴", "鳥飛街"), "七言絕句（仄起，首句入韻", 1, "街:out_of_rhyme"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Among the forms of the chapter (絕句 of five or seven characters).
        const TScoreFit fit = Fit(c.text, std::string(c.form).substr(0, 12));
        EXPECT_EQ(Title(fit).rfind(c.form, 0), 0u) << Title(fit);
        EXPECT_EQ(fit.wrong, c.wrong);
        EXPECT_EQ(Rules(fit.poem), c.rules);
    }
}

// A 多音 character is settled by its living readings when they are all on
// one side: 深 (侵, and rarely 沁) is right and not doubtful in a level
// place; in an oblique place it is right only by its rare reading, and the
// verdict says so.  判 has its level reading (pān) of 先判一飲醉如泥, a rare one.
TEST_F(CheckRulesTest, ReadingsSettledOrRare) {
    struct Case {
        std::string text;
        int vague;
        int rare;
        const char* rules;
    };
    const Case cases[] = {
        {Replace(kWujue, "黃河入海流", "黃深入海流"), 0, 0, ""},
        {Replace(kWujue, "白日依山盡", "白深依山盡"), 1, 1, "深:rare_reading"},
        // 判 pān is a rare reading too: no longer a wrong tone, but said.
        {Replace(kWujue, "黃河入海流", "黃判入海流"), 1, 1, "判:rare_reading"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TScoreFit fit = Fit(c.text, "五言絕句");
        EXPECT_EQ(fit.wrong, 0);
        EXPECT_EQ(fit.vague, c.vague);
        EXPECT_EQ(fit.rare, c.rare);
        EXPECT_EQ(Rules(fit.poem), c.rules);
    }
}

// A 多音 character in a word that has the reading its place wants is not
// doubtful, and the text says which reading was taken and why.  A word read
// the other way in today's speech proves nothing against the poet (不禁 is
// 平聲 in 瘦不禁秋): the cell is left as the readings leave it.
TEST_F(CheckRulesTest, TheWordSettlesAReading) {
    struct Case {
        std::string text;
        const char* ch;      // the 多音 character looked at
        const char* rule;    // its rule key
        TCellStatus status;  // its status
        const char* words;   // the start of its rule text
    };
    const Case cases[] = {
        // 長 in 生長 is jeung2, oblique: right in the oblique second place.
        {Replace(kWujue, "更上一層樓", "生長一層樓"), "長", "word_reading", TCellStatus::csCorrect,
         "依詞定讀：「長」在「生長」讀jeung2，是仄聲，合本位。"},
        // 三 in 三月 is saam1, level: right in a level place ...
        {Replace(kWujue, "白日依山盡", "白日春三月"), "三", "word_reading", TCellStatus::csCorrect,
         "依詞定讀：「三」在「三月」讀saam1，是平聲，合本位。"},
        // ... and in an oblique one (三 of 三思 is saam3) doubtful, as
        // without the word.
        {Replace(kWujue, "欲窮千里目", "欲窮千三月"), "三", "", TCellStatus::csVague, ""},
        // A word across the pause of the line (但聞｜人山盡) is not read: 聞
        // stays doubtful, though 聞人 is man6 (oblique) like the place.
        {Replace(kWujue, "白日依山盡", "但聞人山盡"), "聞", "", TCellStatus::csVague, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TScoreFit fit = Fit(c.text, "五言絕句");
        bool found = false;
        for (std::size_t l = 0; l < fit.poem.lines.size(); ++l) {
            const tchars& cells = fit.poem.lines[l].cells;
            for (std::size_t k = 0; k < cells.size(); ++k) {
                if (cells[k].IsFiller() || U8(cells[k].ch) != c.ch) continue;
                found = true;
                EXPECT_EQ(CellRuleKey(cells[k].rule), std::string(c.rule));
                EXPECT_EQ(cells[k].status, c.status);
                const std::string text =
                    U8(CellRuleText(fit.poem, static_cast<int>(l), static_cast<int>(k)));
                EXPECT_EQ(text.rfind(c.words, 0), 0u) << text;
            }
        }
        EXPECT_TRUE(found);
    }
    // A word listed under readings of both tones (重疊: chung4 and chung5)
    // settles nothing: the cell stays doubtful, as without a word.
    const TScoreFit fit = Fit(Replace(kWujue, "更上一層樓", "更重疊層樓"), "五言絕句");
    EXPECT_EQ(Rules(fit.poem), "");
    EXPECT_EQ(fit.vague, 1);
}

// While the poem is written, a 拗 waits for its partner line: no fault until
// the partner's third character is there.
TEST_F(CheckRulesTest, ARescueMayStillCome) {
    tpoem poem;
    ASSERT_TRUE(BuildScoreForWriting(book_, 0, 0, 0, kLayoutUnwrapped, poem));  // 五絕 仄起
    PasteText(poem.lines, B5("日落風亦起，城頭"), 0, false, 0);
    SetRhymeSystem(rsPingShui);
    CheckPoem(poem);
    EXPECT_EQ(Rules(poem), "");
    PasteText(poem.lines, B5("日落風亦起，城頭鳥"), 0, false, 0);
    CheckPoem(poem);
    EXPECT_EQ(Rules(poem), "亦:unrescued");
}

// A character missing from one line leaves that line's last cell empty; the
// other lines are checked where they stand (no shifted cells, no marks).
TEST_F(CheckRulesTest, AMissingCharacterStaysInItsLine) {
    const std::string text = Replace(kQijue, "渚清沙白鳥飛迴", "渚清沙白鳥迴");
    const TScoreFit fit = Fit(text, "七言絕句（仄起，首句入韻）");
    EXPECT_EQ(fit.empty, 1);
    EXPECT_EQ(fit.left_over, 0);
    EXPECT_EQ(fit.wrong, 0);
    EXPECT_EQ(Rules(fit.poem), "");
    const std::string extra = Replace(kQijue, "無邊落木蕭蕭下", "無邊落木蕭蕭蕭下");
    const TScoreFit longer = Fit(extra, "七言絕句（仄起，首句入韻）");
    EXPECT_EQ(longer.left_over, 1);
    EXPECT_EQ(longer.empty, 0);
    EXPECT_LE(longer.wrong, 1);  // only the line with the extra character
}

// 蘇軾's 江城子 written out with both stanzas on the score of one stanza of
// the 重頭 tune: the score is doubled and filled line by line, so a missing
// or extra character stays in its line, on the command line's fit as in the
// writer's paste.
TEST_F(CheckRulesTest, BothStanzasOfARepeatedTune) {
    const std::string jiangchengzi =
        "十年生死兩茫茫，不思量，自難忘。千里孤墳，無處話淒涼。縱使相逢應不識，塵滿面，鬢如霜。\n"
        "夜來幽夢忽還鄉，小軒窗，正梳妝。相顧無言，惟有淚千行。料得年年腸斷處，明月夜，短松岡。";
    const std::string title = "江城子(格三,蘇軾,重頭)";
    struct Case {
        std::string text;
        int empty;
        int left_over;
    };
    const Case cases[] = {
        {jiangchengzi, 0, 0},
        {Replace(jiangchengzi, "千里孤墳", "千里孤"), 1, 0},
        {Replace(jiangchengzi, "短松岡", "短松岡也"), 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TScoreFit fit = Fit(c.text, title);
        EXPECT_EQ(Title(fit), title);
        EXPECT_TRUE(fit.doubled);
        EXPECT_EQ(fit.empty, c.empty);
        EXPECT_EQ(fit.left_over, c.left_over);
        EXPECT_EQ(fit.wrong, 0) << Rules(fit.poem);
    }

    // The writer's paste on the same score.
    const auto at = FindArticle(book_, [&](const fpoem& a) { return U8(a.Title) == title; });
    ASSERT_TRUE(at.has_value());
    tpoem poem;
    ASSERT_TRUE(
        BuildScoreForWriting(book_, at->part, at->chapter, at->article, kLayoutUnwrapped, poem));
    bool doubled = false;
    const TPasteResult pasted =
        PasteWithDoubleTuneEx(poem, B5(Replace(jiangchengzi, "千里孤墳", "千里孤")), &doubled);
    EXPECT_TRUE(doubled);
    EXPECT_EQ(pasted.left_over, 0);
    // The second stanza starts where it should, with 夜 in its first cell.
    std::string second;
    bool in_second = false;
    for (const tLine& line : poem.lines) {
        for (const tPoemChar& cell : line.cells) {
            if (cell.IsFiller()) continue;
            in_second = in_second || (cell.flags & cfDoubled) != 0;
            if (in_second && second.empty()) second = U8(cell.ch);
        }
    }
    EXPECT_EQ(second, "夜");
}

// 皇甫松's 採蓮子 sings 舉棹 and 年少 after each line: the score gives them,
// and the exemplar that writes them out fills the score exactly.
TEST_F(CheckRulesTest, RefrainsTheScoreGives) {
    const std::string text =
        "菡萏香連十里陂舉棹。小姑貪戲採蓮遲年少。晚來弄水船頭濕舉棹，更脫紅裙裹鴨兒年少。";
    const TScoreFit fit = Fit(text, "採蓮子(正體,皇甫松)");
    EXPECT_EQ(fit.left_over, 0);
    EXPECT_EQ(fit.empty, 0);
    // One character missing: the refrains still find their cells.
    const TScoreFit missing = Fit(Replace(text, "小姑貪戲", "小姑戲"), "採蓮子(正體,皇甫松)");
    EXPECT_EQ(missing.left_over, 0);
    EXPECT_EQ(missing.empty, 1);
}

// A 140-character 五古 is no 五言絕句 with 120 characters left over: no
// score takes it within reason, and its shape is said plainly.
TEST_F(CheckRulesTest, NothingFitsALongOldStylePoem) {
    std::string gushi;
    for (int i = 0; i < 7; ++i) gushi += kWujue;
    EXPECT_EQ(U8(ShapeText(TextShape(B5(gushi)))), "28句，每句5字");
    const TScoreFit fit = Fit(gushi);
    EXPECT_FALSE(FitsWithinReason(fit));
    // A poem that misses one character still fits.
    EXPECT_TRUE(FitsWithinReason(Fit(Replace(kWujue, "黃河入海流", "黃河入海"))));
    EXPECT_TRUE(FitsWithinReason(Fit(kWujue)));
    EXPECT_EQ(U8(ShapeText({7, 7, 5})), "3句，句長7、7、5");
}

// A score of the same shape as a regulated verse does not take the poem.
TEST_F(CheckRulesTest, RegulatedShapesGoToRegulatedForms) {
    const char* const texts[] = {
        "渭城朝雨浥輕塵，客舍青青柳色新。勸君更盡一杯酒，西出陽關無故人。",
        "空山新雨後，天氣晚來秋。明月松間照，清泉石上流。竹喧歸浣女，蓮動下漁舟。"
        "隨意春芳歇，王孫自可留。",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const TScoreFit fit = Fit(text);
        EXPECT_EQ(ScoreKind(fit.unique_id), 0) << Title(fit);
        EXPECT_TRUE(fit.Exact());
        EXPECT_GE(fit.form_mismatch, 0);
    }
}

TEST_F(CheckRulesTest, RuleTextsSayWhatIsWrong) {
    const TScoreFit fit = Fit(Replace(kWujue, "黃河入海流", "白河入海流"));
    bool found = false;
    for (std::size_t l = 0; l < fit.poem.lines.size(); ++l) {
        const tchars& cells = fit.poem.lines[l].cells;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (cells[c].rule != TCellRule::crLonelyLevel) continue;
            found = true;
            const std::string text =
                U8(CellRuleText(fit.poem, static_cast<int>(l), static_cast<int>(c)));
            EXPECT_EQ(text.rfind("孤平：", 0), 0u) << text;
            const std::string explained =
                U8(ExplainCell(fit.poem, static_cast<int>(l), static_cast<int>(c)));
            EXPECT_NE(explained.find("孤平"), std::string::npos) << explained;
        }
    }
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace yb
