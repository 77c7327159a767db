#include "scores/poem_heading.h"

#include <gtest/gtest.h>

#include "poem_fixtures.h"
#include "scores/engine_fit.h"
#include "scores/score_names.h"

namespace yb {
namespace {

using test::B5;
using test::U8;

// Two ci tunes, one with other names in its title note, and a regulated form.
fbook TuneBook() {
    fbook book = test::MakeBook({{"採桑子(正體,和凝)", test::CiId(1), 2, "－－｜｜－－｜，○。"},
                                 {"水調歌頭(正體,毛滂)", test::CiId(2), 2, "｜｜｜－○。"},
                                 {"烏夜啼(正體,趙令畤)", test::CiId(3), 2, "－｜｜－○。"},
                                 {"相見歡(正體,李煜)", test::CiId(4), 2, "－－｜｜－○。"},
                                 {"七言絕句", test::ShiId(28, 1), 2, "－－｜｜｜－○。"}});
    auto& articles = book.Parts[0].Chapters[0].Articles;
    tScriptStr note;
    note.Text = B5("又名：醜奴兒、醜奴兒令、羅敷媚");
    book.Notes.push_back(note);
    articles[0].TitleNote = static_cast<std::int32_t>(book.Notes.size() - 1);
    note.Text = B5("又名：烏夜啼、秋夜月");
    book.Notes.push_back(note);
    articles[3].TitleNote = static_cast<std::int32_t>(book.Notes.size() - 1);
    return book;
}

TEST(PoemHeading, TitleAuthorAndTuneLinesAreSplitOff) {
    const fbook book = TuneBook();
    const std::string dengao = "風急天高猿嘯哀，渚清沙白鳥飛迴。\n無邊落木蕭蕭下，不盡長江滾滾來。";
    struct Case {
        std::string text;
        const char* title;
        const char* author;
        const char* tune;
        std::string body;
    } cases[] = {
        {"登高\n" + dengao, "登高", "", "", dengao},
        {"《登高》 杜甫\n\n" + dengao, "登高", "杜甫", "", dengao},
        {"登高\n唐·杜甫\n" + dengao, "登高", "杜甫", "", dengao},
        {"水調歌頭·明月幾時有\n明月幾時有，把酒問青天。", "水調歌頭·明月幾時有", "", "水調歌頭",
         "明月幾時有，把酒問青天。"},
        {"醜奴兒\n少年不識愁滋味，愛上層樓。", "醜奴兒", "", "醜奴兒",
         "少年不識愁滋味，愛上層樓。"},
        // Verse written without marks, one line a line: the title is the line of another length.
        {"登高\n風急天高猿嘯哀\n渚清沙白鳥飛迴\n", "登高", "", "",
         "風急天高猿嘯哀\n渚清沙白鳥飛迴\n"},
        // No heading: verse from the first line, also when the first line has no mark.
        {dengao, "", "", "", dengao},
        {"風急天高猿嘯哀\n渚清沙白鳥飛迴。", "", "", "", "風急天高猿嘯哀\n渚清沙白鳥飛迴。"},
        {"風急天高猿嘯哀\n渚清沙白鳥飛迴", "", "", "", "風急天高猿嘯哀\n渚清沙白鳥飛迴"},
        // A lone title is not a heading: nothing follows it.
        {"登高", "", "", "", "登高"},
    };
    for (const Case& c : cases) {
        const TPoemHeading h = SplitPoemHeading(B5(c.text), &book);
        EXPECT_EQ(U8(h.title), c.title) << c.text;
        EXPECT_EQ(U8(h.author), c.author) << c.text;
        EXPECT_EQ(U8(h.tune), c.tune) << c.text;
        EXPECT_EQ(U8(h.body), c.body) << c.text;
    }
}

TEST(ScoreNames, AnotherNamePicksTheTuneWhenNoTitleIsNamed) {
    const fbook book = TuneBook();
    struct Case {
        const char* name;
        int article;  // -1: none
    } cases[] = {
        {"採桑子", 0},
        {"醜奴兒", 0},
        {"羅敷", 0},
        {"水調", 1},
        // 烏夜啼 is a tune of its own and another name of 相見歡: its own title wins.
        {"烏夜啼", 2},
        {"秋夜月", 3},
        {"無此調", -1},
    };
    for (const Case& c : cases) {
        const auto found = FindArticleByName(book, B5(c.name), true);
        EXPECT_EQ(found ? found->article : -1, c.article) << c.name;
    }
    EXPECT_TRUE(IsTuneName(book, B5("醜奴兒令")));
    EXPECT_FALSE(IsTuneName(book, B5("醜奴")));  // a heading must name the tune in full
    ASSERT_EQ(ScoreAliases(book, book.Parts[0].Chapters[0].Articles[0]).size(), 3u);
}

}  // namespace
}  // namespace yb
