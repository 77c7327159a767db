// Writing mode's menus and dialogs offscreen: the verse-length question of a
// long regulated verse, the vertical title column, the rhyme system chosen in
// the poem data dialog, and the tunes inserted after the score and removed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTimer>

#include "app/script_parser.h"
#include "scores/poem_build.h"
#include "scores/score_model.h"
#include "theme/ex_controls.h"
#include "theme/property_grid.h"
#include "windows/properties_form.h"
#include "writing_fixture.h"

namespace yb::app {
namespace {

// A vertical title column never starts with a comma or a closing bracket and
// never ends with an opening one, and its marks stand upright.
TEST(VerticalTitle, MarksKeepTheirPlaceInTheColumns) {
    struct Case {
        const char* text;
        int rows;
        std::vector<const char*> expected;  // the rows, columns read right to left
    };
    const Case cases[] = {
        // 七言律詩（仄起 fills the first column; its 起 goes down with the comma.
        {"七言律詩（仄起，首句入韻）", 7, {"起七", "︐言", "首律", "句詩", "入︵", "韻仄", "︶　"}},
        // An opening bracket at the foot of a column moves down to the next
        // one; ASCII marks take their full-width vertical forms.
        {"浣溪沙(定格,韋莊)", 4, {"韋︵浣", "莊定溪", "︶格沙", "　︐　"}},
        // A short title keeps only its own rows.
        {"登高", 7, {"登", "高"}},
        // A text of marks only cannot move anything: it simply fills the columns.
        {"，，，", 2, {"︐︐", "　︐"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QStringList expected;
        for (const char* row : c.expected) expected << QString::fromUtf8(row);
        EXPECT_EQ(theme::VerticalTextRows(QString::fromUtf8(c.text), c.rows), expected);
    }
}

class WritingMenuTest : public WritingWindowTest {
  protected:
    TPoemEditor& Editor() { return window_->Writing()->Editor(); }

    // Runs Ctrl+K; `edit` changes the dialog's rows before OK (or Cancel).
    void EditPoemInfo(std::function<void(theme::PropertyValues&)> edit, bool ok = true) {
        QTimer::singleShot(0, window_.get(), [edit, ok] {
            auto* form = qobject_cast<windows::TPropertiesForm*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            edit(form->Grid()->Values());
            form->done(ok ? 1 : 2);
        });
        Trigger("AC_SHOW_POEM_INFO");
    }

    static int RowOf(const theme::PropertyValues& values, const char* name) {
        for (int row = 0; row < values.Count(); ++row)
            if (values.Row(row).Name == Utf8ToBig5(name)) return row;
        return -1;
    }
};

TEST_F(WritingMenuTest, ANewLongRegulatedVerseOffersItsOwnLength) {
    EnterWithScore("五言排律（仄起，首句不入韻）");
    int offered = -1;
    window_->Writing()->AskInt = [&](const QString&, int value, int, int) {
        offered = value;
        return -1;  // cancelled
    };
    Trigger("AC_SET_POEM_LENGTH");
    // The score is written out with six couplets, one logical line each.
    int couplets = 0;
    for (std::size_t l = 0; l < Poem().lines.size(); ++l)
        couplets += l == 0 || Poem().lines[l].paragraph != Poem().lines[l - 1].paragraph;
    EXPECT_EQ(couplets, 6);
    EXPECT_EQ(offered, 6);
    EXPECT_FALSE(Editor().CanUndo());
}

TEST_F(WritingMenuTest, TheTitleColumnShowsTheScoreTitle) {
    EnterWithScore("七言律詩（仄起，首句入韻）");
    auto* title = qobject_cast<theme::ShadowLabel*>(window_->Control("LB_EDITORTITLE"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->Text(), QString::fromUtf8("七言律詩（仄起，首句入韻）"));
}

// A poem read before (whole lines selected when reading) leaves the writer
// selecting single cells.
TEST_F(WritingMenuTest, WritingAfterReadingSelectsCellsNotLines) {
    QString error;
    ASSERT_TRUE(window_->OpenBookFile(settings_.Dirs.Books + "TS300.PBZ", &error))
        << error.toStdString();
    EnterWithScore("浣溪沙(定格,韋莊)");
    Commit(QString::fromUtf8("山下蘭芽短浸溪"));
    const TCellPos xi = FindCell(Poem(), "溪");
    window_->Writing()->GridClick(xi, false);
    TCellPos first, last;
    ASSERT_TRUE(window_->PoemGrid()->Selection(first, last));
    EXPECT_EQ(first, xi);
    EXPECT_EQ(last, xi);
}

// The rhyme system chosen in the poem data dialog checks the poem again: 飛
// (微) rhymes with 溪 (齊) under 詞韻 but not under 平水韻.
TEST_F(WritingMenuTest, TheRhymeSystemOfThePoemDataDialog) {
    EnterWithScore("浣溪沙(定格,韋莊)");
    QGuiApplication::clipboard()->setText(
        QString::fromUtf8("山下蘭芽短浸溪，松間沙路淨無飛，蕭蕭暮雨子規啼。"));
    Trigger("AC_PASTE");
    const TCellPos fei = FindCell(Poem(), "飛");
    ASSERT_GE(fei.line, 0);
    EXPECT_FALSE(IsWrongStatus(Cell(fei).status));
    ASSERT_EQ(Editor().Edit().rhyme_system, 1);  // 詞韻

    QStringList offered;
    EditPoemInfo([&](theme::PropertyValues& values) {
        const int row = RowOf(values, "用韻");
        ASSERT_GE(row, 0);
        for (const std::string& name : values.Row(row).List)
            offered << QString::fromStdString(Big5ToUtf8(name));
        EXPECT_EQ(values.DisplayText(row), Utf8ToBig5("詞韻"));
        EXPECT_TRUE(values.SetEditedText(row, Utf8ToBig5("平水韻")));
        const int place = RowOf(values, "位置");
        ASSERT_GE(place, 0);
        EXPECT_EQ(values.DisplayText(place), Utf8ToBig5("未儲存"));
    });
    EXPECT_TRUE(offered.contains(QString::fromUtf8("平水韻"))) << offered.join(" ").toStdString();
    EXPECT_EQ(Editor().Edit().rhyme_system, 0);
    EXPECT_EQ(Cell(fei).status, TCellStatus::csWrongRhyme);
    EXPECT_TRUE(Editor().Undos().UndoMenu().front().find(Utf8ToBig5("改變用韻")) !=
                std::string::npos);

    // Cancel changes nothing; undo goes back to 詞韻 and the cell is right again.
    EditPoemInfo(
        [&](theme::PropertyValues& values) {
            values.SetEditedText(RowOf(values, "用韻"), Utf8ToBig5("詞韻"));
        },
        false);
    EXPECT_EQ(Editor().Edit().rhyme_system, 0);
    Trigger("AC_EDITOR_UNDO");
    EXPECT_EQ(Editor().Edit().rhyme_system, 1);
    EXPECT_FALSE(IsWrongStatus(Cell(fei).status));
}

// A score's section script names the tunes that may follow it; the
// insert-score menu appends one after the last section as one step, and
// 刪除曲譜 takes the last section away again.
TEST_F(WritingMenuTest, TunesInsertedAfterTheScoreAndRemoved) {
    EnterWithScore("浣溪沙(定格,韋莊)");
    EXPECT_FALSE(window_->Writing()->InsertScoreAction()->isEnabled());
    EXPECT_FALSE(window_->FindAction("AC_DELETE_SCORE")->isEnabled());
    // The tune that follows: 憶江南, by the four numbers of its unique id.
    int part = -1, chapter = -1, article = -1;
    const fbook& book = window_->Writing()->ScoreBook();
    const std::uint32_t own = Poem().unique_id;
    std::uint32_t next = 0;
    for (const fpart& p : book.Parts)
        for (const fchapter& c : p.Chapters)
            for (const fpoem& a : c.Articles)
                if (next == 0 && a.TextType == ttScore &&
                    Big5ToUtf8(a.Title).rfind("憶江南", 0) == 0)
                    next = static_cast<std::uint32_t>(a.UniqueId);
    ASSERT_NE(next, 0u);
    ASSERT_TRUE(FindArticleByUniqueId(book, next, part, chapter, article));
    const std::string script =
        "SETNEXTSCORE(" + std::to_string(next >> 29) + "," + std::to_string((next >> 22) & 0x7F) +
        "," + std::to_string((next >> 11) & 0x7FF) + "," + std::to_string(next & 0x7FF) +
        ");APPENDNEXTSCORE(" + std::to_string(own >> 29) + "," +
        std::to_string((own >> 22) & 0x7F) + "," + std::to_string((own >> 11) & 0x7FF) + "," +
        std::to_string(own & 0x7FF) + ")";
    window_->RunScript(script, stSection, false);
    window_->Writing()->Refresh();
    ASSERT_TRUE(window_->Writing()->InsertScoreAction()->isEnabled());

    QMenu menu;
    window_->Writing()->FillInsertScoreMenu(menu);
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_EQ(menu.actions()[0]->text(), QString::fromUtf8("(&1) 憶江南"));
    EXPECT_EQ(menu.actions()[1]->text(), QString::fromUtf8("(&2) 浣溪沙"));
    // The 寫作 context menu offers the same tunes.
    QMenu context;
    window_->FillContextMenu(context, MenuPlace::Window, nullptr);
    QStringList submenus;
    for (QAction* a : context.actions())
        if (a->menu() && a->text() == QString::fromUtf8("寫作"))
            for (QAction* w : a->menu()->actions())
                if (w->menu()) submenus << w->text();
    EXPECT_TRUE(submenus.contains(QString::fromUtf8("插入曲譜")))
        << submenus.join(" ").toStdString();

    const std::size_t lines = Poem().lines.size();
    const int sections = LastSection(Poem().lines);
    const int steps = Editor().Undos().Position();
    menu.actions()[0]->trigger();
    ASSERT_GT(Poem().lines.size(), lines);
    EXPECT_EQ(Editor().Undos().Position(), steps + 1);
    EXPECT_EQ(LastSection(Poem().lines), sections + 1);
    EXPECT_EQ(Poem().lines.back().score_id, static_cast<std::int32_t>(next));
    // The appended tune's cells are empty, ready to be written.
    const tLine& last = Poem().lines.back();
    EXPECT_TRUE(std::any_of(last.cells.begin(), last.cells.end(), [](const tPoemChar& c) {
        return !c.IsFiller() && c.status == TCellStatus::csEmpty;
    }));

    Trigger("AC_DELETE_SCORE");
    EXPECT_EQ(Poem().lines.size(), lines);
    EXPECT_FALSE(window_->FindAction("AC_DELETE_SCORE")->isEnabled());
    Trigger("AC_EDITOR_UNDO");  // the tune is back
    EXPECT_GT(Poem().lines.size(), lines);
    Trigger("AC_EDITOR_UNDO");  // and gone with the insertion undone
    EXPECT_EQ(Poem().lines.size(), lines);
}

}  // namespace
}  // namespace yb::app
