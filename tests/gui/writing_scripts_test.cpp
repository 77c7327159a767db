// A score book's own scripts in writing mode offscreen: a cell's change
// script copying the character on or setting the tone another cell wants,
// and a cell's click script asking how many padding sentences to add.
#include <gtest/gtest.h>

#include <QFile>

#include "rhyme/score_symbol.h"
#include "writing_fixture.h"

namespace yb::app {
namespace {

// A 五絕 score whose first cell copies its character to the next, whose
// second line's first cell makes the third cell of that line follow its
// tone, and whose last line's first cell offers padding sentences.
const char kScoreBook[] = R"xml(<?xml version="1.0" encoding="big5" ?>
<book>
  <info><title>試譜</title><scorebook>true</scorebook></info>
  <contents>
    <part title="近體詩"><chapter title="五言絕句">
      <article title="五言絕句（試）" uniqueid="0,0,20,1" scoreoptions="SOP1">
        <texttype>score</texttype>
        <text>
          <script onchange="COPYTO(1)">├</script>｜－－｜，－－├｜○。
          <script onchange="MAKESAME(2)">┬</script>－┬｜｜，<script onclick="SETINSERTION(NEWLINE,1,3)">├</script>｜｜－○。
        </text>
      </article>
    </chapter></part>
  </contents>
  <tocs default="目錄" options="1">
    <toc title="選譜" options="2">
      <root title="近體詩"><item title="五言絕句（試）" article="近體詩:五言絕句:五言絕句（試）"/></root>
    </toc>
  </tocs>
</book>
)xml";

class WritingScriptsTest : public WritingWindowTest {
  protected:
    void SetUp() override {
        WritingWindowTest::SetUp();
        const QString path = dir_.filePath("scripts.pbx");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const std::string big5 = Utf8ToBig5(kScoreBook);
        file.write(big5.data(), static_cast<qint64>(big5.size()));
        file.close();
        CommandLine line;
        line.ScoreBook = path.toStdString();
        window_ = MakeWindow(line);
        window_->show();
        ASSERT_TRUE(window_->Writing()->StartOnScore(QString::fromUtf8("五言絕句（試）"), {}, {}))
            << messages_.join("\n").toStdString();
        ASSERT_TRUE(window_->Writing()->Editing());
    }

    // The cells to fill, in reading order.
    std::vector<TCellPos> Fillable() {
        std::vector<TCellPos> out;
        for (int l = 0; l < static_cast<int>(Poem().lines.size()); ++l)
            for (int c = 0; c < static_cast<int>(Poem().lines[l].cells.size()); ++c) {
                const tPoemChar& cell = Poem().lines[l].cells[c];
                if (!cell.IsFiller() && (SymbolMask(cell.symbol) & sfPunct) == 0)
                    out.push_back({l, c});
            }
        return out;
    }
};

TEST_F(WritingScriptsTest, ChangeScriptsCopyTheCharacterAndSetTheTone) {
    std::vector<TCellPos> cells = Fillable();
    ASSERT_GE(cells.size(), 20u);

    // COPYTO(1): the character typed into the first cell lands in the second
    // too, and one undo takes both back.
    Commit(QString::fromUtf8("白"));
    EXPECT_EQ(Big5ToUtf8(Cell(cells[0]).ch), "白");
    EXPECT_EQ(Big5ToUtf8(Cell(cells[1]).ch), "白");
    Trigger("AC_EDITOR_UNDO");
    EXPECT_TRUE(Cell(cells[0]).IsEmpty());
    EXPECT_TRUE(Cell(cells[1]).IsEmpty());

    // MAKESAME(2): the third cell of the third line wants the tone of its first.
    const TCellPos source = cells[10], target = cells[12];
    struct Case {
        const char* typed;
        const char* wanted;
    } cases[] = {{"風", "－"}, {"月", "｜"}};
    for (const Case& c : cases) {
        window_->Writing()->GridClick(source, false);
        Commit(QString::fromUtf8(c.typed));
        EXPECT_EQ(SymbolGlyph(Cell(target).symbol), Utf8ToBig5(c.wanted)) << c.typed;
    }
}

TEST_F(WritingScriptsTest, AClickScriptAsksForPaddingSentences) {
    const std::vector<TCellPos> cells = Fillable();
    ASSERT_GE(cells.size(), 20u);
    QString asked;
    window_->Writing()->AskInt = [&](const QString& prompt, int value, int, int high) {
        asked = prompt;
        EXPECT_EQ(value, 0);
        EXPECT_EQ(high, 3);
        return 2;
    };
    window_->Writing()->GridClick(cells[15], false);
    EXPECT_EQ(asked, QString::fromUtf8("請輸入句數 (0-3):"));
    // A click elsewhere asks nothing.
    asked.clear();
    window_->Writing()->GridClick(cells[14], false);
    EXPECT_TRUE(asked.isEmpty());
}

}  // namespace
}  // namespace yb::app
