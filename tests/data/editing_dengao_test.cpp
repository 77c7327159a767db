// End to end on the real character data: 杜甫《登高》 typed into a 七律 in
// the editor, one cell changed to a wrong rhyme, told about, offered
// candidates and undone; 蘇軾《浣溪沙》 pasted into the bundled score book's
// 浣溪沙 under 詞韻.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "books/book.h"
#include "books/packed_book.h"
#include "bundled_engine_chars.h"
#include "chars/char_database.h"
#include "scores/cell_explain.h"
#include "scores/check.h"
#include "scores/poem_build.h"
#include "scores/poem_editor.h"
#include "scores/score_commands.h"
#include "text/codepage.h"

namespace yb {
namespace {

std::string B5(std::string_view utf8) { return Utf8ToBig5(utf8); }
std::string U8(std::string_view big5) { return Big5ToUtf8(big5); }

constexpr std::string_view kDengao =
    "風急天高猿嘯哀，渚清沙白鳥飛迴。無邊落木蕭蕭下，不盡長江滾滾來。"
    "萬里悲秋常作客，百年多病獨登臺。艱難苦恨繁霜鬢，潦倒新停濁酒杯。";

// 七律, 仄起首句入韻.
fbook QiluBook() {
    const std::string_view lines[] = {
        "＋｜＋－＋｜○，＋－＋｜＋－○。", "＋－＋｜＋－｜，＋｜＋－＋｜○。",
        "＋｜＋－＋｜｜，＋－＋｜＋－○。", "＋－＋｜＋－｜，＋｜＋－＋｜○。"};
    fpoem score;
    score.Title = B5("七律");
    score.TextType = 2;
    score.ScoreOptions = 0x1601;
    score.UniqueId = static_cast<std::int32_t>((56u << 11) | 1);
    for (const std::string_view line : lines) score.Text += B5(line) + "\x01\x11";
    fbook book;
    ResetBook(book, true);
    book.ScoreBook = true;
    fchapter chapter;
    chapter.Articles.push_back(std::move(score));
    fpart part;
    part.Chapters.push_back(std::move(chapter));
    book.Parts.push_back(std::move(part));
    return book;
}

// Cells that are wrong (3..6) or still empty; a doubtful reading (7) only
// shows when the writer asks for it.
int Marked(const tpoem& poem) {
    int marked = 0;
    for (const tLine& line : poem.lines) {
        for (const tPoemChar& cell : line.cells) {
            marked += IsWrongStatus(cell.status) || cell.status == TCellStatus::csEmpty ? 1 : 0;
        }
    }
    return marked;
}

TEST(EditingDengaoTest, TypedWrongedToldAndUndone) {
    std::string message;
    ASSERT_TRUE(LoadBundledEngineChars(message))
        << "YBCHAR.DAT is built into the application folder";
    ResetScoreSymbolDisplay();

    const fbook book = QiluBook();
    TPoemEditor editor;
    ASSERT_TRUE(editor.NewFromScore(book, 0, 0, 0, 8, -1));  // 8 cells a column
    EXPECT_EQ(editor.Edit().rhyme_system, rsPingShui);
    EXPECT_EQ(editor.TypeText(B5(kDengao)), 64);  // one input method commit
    EXPECT_EQ(Marked(editor.Poem()), 0);
    // 難 is also read departing, but in 艱難 it is level: not doubtful, and
    // the explanation says why.
    ASSERT_EQ(U8(editor.Poem().lines[6].cells[1].ch), "難");
    EXPECT_EQ(editor.Poem().lines[6].cells[1].status, TCellStatus::csCorrect);
    const std::string settled = U8(ExplainCell(editor.Poem(), 6, 1));
    EXPECT_NE(settled.find("依詞定讀：「難」在「艱難」讀"), std::string::npos) << settled;
    EXPECT_EQ(editor.Poem().Rhymes[1], (TToneRhyme{1, 11}));  // 上平十灰

    // 哀 is the seventh cell; 東 there leaves 十灰.
    const TCellPos ai{0, 6};
    ASSERT_EQ(U8(editor.Poem().lines[0].cells[6].ch), "哀");
    editor.PlaceCaret(ai);
    editor.TypeChar(B5("東"));
    EXPECT_EQ(editor.Poem().lines[0].cells[6].status, TCellStatus::csWrongRhyme);
    const std::string why = U8(ExplainCell(editor.Poem(), ai.line, ai.cell));
    EXPECT_NE(why.find("出韻"), std::string::npos) << why;
    EXPECT_NE(why.find("十灰"), std::string::npos) << why;
    EXPECT_EQ(SideGridFor(editor.Poem(), ai.line, ai.cell), TSideGridContent::kRhymes);
    const std::string offered = U8(CandidatesForCell(editor.Poem(), ai.line, ai.cell, 0));
    for (const char* ch : {"哀", "迴", "來", "臺", "杯"}) {
        EXPECT_NE(offered.find(ch), std::string::npos) << ch;
    }
    EXPECT_EQ(offered.find("東"), std::string::npos);

    ASSERT_TRUE(editor.Undo());
    EXPECT_EQ(U8(editor.Poem().lines[0].cells[6].ch), "哀");
    EXPECT_EQ(Marked(editor.Poem()), 0);
    EXPECT_TRUE(editor.IsModified());  // the typing before is still there
    ASSERT_TRUE(editor.Undo());
    EXPECT_FALSE(editor.IsModified());
    EXPECT_EQ(Marked(editor.Poem()), 64);

    // 看 in its place, in no word of its own, stays doubtful: it is read
    // both level and departing.
    std::string kan(kDengao);
    kan.replace(kan.find("艱難"), std::string("艱難").size(), "艱看");
    editor.PlaceCaret({0, 0});
    EXPECT_EQ(editor.TypeText(B5(kan)), 64);
    ASSERT_EQ(U8(editor.Poem().lines[6].cells[1].ch), "看");
    EXPECT_EQ(editor.Poem().lines[6].cells[1].status, TCellStatus::csVague);
    const std::string doubt = U8(ExplainCell(editor.Poem(), 6, 1));
    EXPECT_NE(doubt.find("讀音存疑"), std::string::npos) << doubt;
}

TEST(EditingDengaoTest, HuanxishaPastedUnderCiRhymes) {
    std::string message;
    ASSERT_TRUE(LoadBundledEngineChars(message));
    ResetScoreSymbolDisplay();
    fbook book;
    std::string error;
    if (!OpenBook(book, std::string(YUNBI_APP_DIR) + "/score.pbz", error)) {
        GTEST_SKIP() << "no bundled score book: " << error;
    }
    int part = -1, chapter = -1, article = -1;
    ASSERT_TRUE(
        FindArticleByUniqueId(book, ScoreIdFromNumbers(1, 0, 42, 1), part, chapter, article));

    TPoemEditor editor;
    ASSERT_TRUE(editor.NewFromScore(book, part, chapter, article, 7, rsCiYun));
    EXPECT_EQ(editor.Edit().rhyme_system, rsCiYun);
    const TPasteResult pasted = editor.PasteUtf8(
        "山下蘭芽短浸溪，松間沙路淨無泥，蕭蕭暮雨子規啼。\r\n"
        "誰道人生無再少？门前流水尚能西！休將白髮唱黃雞。",
        true);  // one simplified character on the way
    EXPECT_EQ(pasted.left_over, 0);
    EXPECT_FALSE(pasted.inserted);
    EXPECT_EQ(Marked(editor.Poem()), 0) << U8(PlainLinesOf(editor.Poem().lines));
    EXPECT_EQ(editor.Undos().Size(), 1);
    ASSERT_TRUE(editor.Undo());
    EXPECT_EQ(Marked(editor.Poem()), 48);  // 42 characters and 6 punctuation cells
}

}  // namespace
}  // namespace yb
