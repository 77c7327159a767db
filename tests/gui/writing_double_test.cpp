// A ci written on a repeated-stanza score offscreen: 蘇軾《江城子》 under 詞韻
// on the score of its first stanza with the double-tune option, the second
// stanza added with 雙調, a wrong rhyme marked and its candidates offered,
// undone, saved into a new collection and reopened from the command line.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "writing_fixture.h"

namespace yb::app {
namespace {

const char kFirstStanza[] =
    "十年生死兩茫茫不思量自難忘千里孤墳無處話淒涼縱使相逢應不識塵滿面鬢如霜";
const char kSecondStanza[] =
    "夜來幽夢忽還鄉小軒窗正梳妝相顧無言惟有淚千行料得年年腸斷處明月夜短松岡";

class WritingDoubleTuneTest : public WritingWindowTest {
  protected:
    TPoemEditor& Editor() { return window_->Writing()->Editor(); }

    void ExpectNoWrongCell(const char* when) {
        for (int l = 0; l < static_cast<int>(Poem().lines.size()); ++l)
            for (int c = 0; c < static_cast<int>(Poem().lines[l].cells.size()); ++c) {
                const tPoemChar& cell = Poem().lines[l].cells[c];
                if (cell.IsFiller() || !IsBig5Hanzi(cell.ch)) continue;
                EXPECT_FALSE(IsWrongStatus(cell.status))
                    << when << ": line " << l << " cell " << c << " status " << int(cell.status);
            }
    }
};

TEST_F(WritingDoubleTuneTest, JiangChengZiOnARepeatedStanzaScore) {
    EnterWithScore("江城子(格三,蘇軾,重頭)");
    EXPECT_EQ(Editor().Edit().rhyme_system, 1);  // 詞韻, the ci's own
    ASSERT_TRUE(window_->FindAction("AC_SET_DOUBLE")->isEnabled());
    EXPECT_FALSE(window_->FindAction("AC_SET_DOUBLE")->isChecked());

    // The first stanza through the input method, a character a commit.
    const QString first = QString::fromUtf8(kFirstStanza);
    for (int i = 0; i < first.size(); ++i) Commit(first.mid(i, 1));
    EXPECT_EQ(FilledText(Poem()).toStdString(), first.toStdString());
    ExpectNoWrongCell("one stanza");

    // 雙調 adds the second stanza, empty; it is written the same way.
    const std::size_t oneStanza = Poem().lines.size();
    Trigger("AC_SET_DOUBLE");
    EXPECT_TRUE(window_->FindAction("AC_SET_DOUBLE")->isChecked());
    EXPECT_TRUE(Editor().DoubleTune());
    ASSERT_GT(Poem().lines.size(), oneStanza);
    EXPECT_EQ(FilledText(Poem()).toStdString(), first.toStdString());  // the new stanza is empty
    const QString second = QString::fromUtf8(kSecondStanza);
    TCellPos start{-1, -1};  // the first cell of the new stanza
    for (int l = static_cast<int>(Poem().lines.size()) - 1; l >= 0; --l)
        for (int c = static_cast<int>(Poem().lines[l].cells.size()) - 1; c >= 0; --c)
            if (!Poem().lines[l].cells[c].IsFiller() &&
                (Poem().lines[l].cells[c].flags & cfDoubled) != 0)
                start = {l, c};
    ASSERT_GE(start.line, static_cast<int>(oneStanza) - 1);
    window_->Writing()->GridClick(start, false);
    for (int i = 0; i < second.size(); ++i) Commit(second.mid(i, 1));
    EXPECT_EQ(FilledText(Poem()).toStdString(), (first + second).toStdString());
    ExpectNoWrongCell("both stanzas");

    // 天 (第七部) where 鄉 (第二部) rhymes: marked, and the candidates there
    // are the rhyme the poem settled on.
    const TCellPos xiang = FindCell(Poem(), "鄉");
    ASSERT_GE(xiang.line, 0);
    window_->Writing()->GridClick(xiang, false);
    Commit(QString::fromUtf8("天"));
    EXPECT_EQ(Cell(xiang).status, TCellStatus::csWrongRhyme);
    window_->Writing()->GridClick(xiang, false);
    const std::vector<QString> offered = Candidates();
    for (const char* wanted : {"鄉", "霜", "涼"})
        EXPECT_NE(std::find(offered.begin(), offered.end(), QString::fromUtf8(wanted)),
                  offered.end())
            << wanted;
    EXPECT_EQ(std::find(offered.begin(), offered.end(), QString::fromUtf8("天")), offered.end());
    Trigger("AC_EDITOR_UNDO");
    EXPECT_EQ(Cell(xiang).ch, Utf8ToBig5("鄉"));
    ExpectNoWrongCell("undone");

    // Saved into a new collection, closed, and opened again from the command line.
    chosenFile_ = dir_.filePath("ci.pfd");
    AnswerSaveNewCollection();
    Trigger("AC_SAVE_POEM");
    ASSERT_TRUE(QFileInfo::exists(chosenFile_)) << messages_.join("\n").toStdString();
    EXPECT_TRUE(window_->close());
    window_.reset();
    const CommandLine commandLine = ParseCommandLine(
        {chosenFile_.toStdString()}, dir_.path().toStdString(),
        [](const std::string& f) { return std::filesystem::exists(f); },
        [](const std::string& f) { return HasPoemSignature(f); });
    window_ = MakeWindow(commandLine);
    window_->show();
    window_->FirstActivation();
    ASSERT_TRUE(window_->Writing()->Editing()) << messages_.join("\n").toStdString();
    EXPECT_EQ(FilledText(Poem()).toStdString(), (first + second).toStdString());
    EXPECT_TRUE(Editor().DoubleTune());
    EXPECT_EQ(Editor().Edit().rhyme_system, 1);
    ExpectNoWrongCell("reopened");
}

// The whole ci pasted at the start doubles the score by itself.
TEST_F(WritingDoubleTuneTest, PastingBothStanzasDoublesTheScore) {
    EnterWithScore("江城子(格三,蘇軾,重頭)");
    Commit(QString::fromUtf8(kFirstStanza) + QString::fromUtf8(kSecondStanza));
    EXPECT_EQ(FilledText(Poem()).toStdString(), kFirstStanza);  // typing fills one stanza
    Trigger("AC_EDITOR_UNDO");
    // 千里 stays as it is while simplified characters are converted.
    window_->Writing()->PasteText(
        QString::fromUtf8(kFirstStanza) + "\n" +
        QString::fromUtf8(kSecondStanza)
            .replace(QString::fromUtf8("腸斷"), QString::fromUtf8("肠断")));
    EXPECT_TRUE(Editor().DoubleTune());
    EXPECT_EQ(FilledText(Poem()).toStdString(), std::string(kFirstStanza) + kSecondStanza);
    ExpectNoWrongCell("pasted");
}

}  // namespace
}  // namespace yb::app
