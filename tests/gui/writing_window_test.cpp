// Writing mode in the poem window offscreen: the pick dialog on the real
// score book, a poem typed through input method commits, its marks and
// candidates, undo, saving into a new collection and opening it again from
// the command line; writes screenshots.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <filesystem>
#include <functional>

#include "app/candidate_grid.h"
#include "app/command_line.h"
#include "app/main_window.h"
#include "app/writing_controller.h"
#include "collections/poem_collection.h"
#include "scores/poem.h"
#include "scores/poem_paste.h"
#include "text/codepage.h"
#include "window_fixture.h"
#include "windows/contents_window.h"
#include "windows/message_layout.h"
#include "writing_fixture.h"

namespace yb::app {
namespace {

// Typed with its punctuation, as a poet types it: every cell of the score,
// the punctuation cells too, takes one character.
const char kDengGao[] =
    "風急天高猿嘯哀，渚清沙白鳥飛回。無邊落木蕭蕭下，不盡長江滾滾來。"
    "萬里悲秋常作客，百年多病獨登臺。艱難苦恨繁霜鬢，潦倒新停濁酒杯。";

TEST_F(WritingWindowTest, CancellingTheFirstPickGoesBackToReading) {
    AnswerPick(QString(), true);
    Trigger("AC_READER_EDITOR");
    EXPECT_EQ(pickTitle_, QString::fromUtf8("選擇新譜"));
    EXPECT_EQ(window_->Mode(), kModeReading);
    EXPECT_FALSE(window_->Writing()->InWritingMode());
    EXPECT_FALSE(window_->Writing()->Editor().HasPoem());
}

TEST_F(WritingWindowTest, TheSearchFindsATuneByItsOtherName) {
    // The score book gives 憶江南 the other names 江南好 and 望江南.
    AnswerPick(QString::fromUtf8("江南好"));
    Trigger("AC_READER_EDITOR");
    ASSERT_TRUE(window_->Writing()->Editing());
    EXPECT_TRUE(picked_.startsWith(QString::fromUtf8("憶江南"))) << picked_.toStdString();
}

TEST_F(WritingWindowTest, TheSearchFindsCaiSangZiAsChouNuEr) {
    // 醜奴兒 comes from our own list of other names (tools/scorebook/tune_aliases.tsv).
    AnswerPick(QString::fromUtf8("醜奴兒"));
    Trigger("AC_READER_EDITOR");
    ASSERT_TRUE(window_->Writing()->Editing());
    EXPECT_TRUE(picked_.startsWith(QString::fromUtf8("采桑子"))) << picked_.toStdString();
}

TEST_F(WritingWindowTest, ThePickDialogWorksFromTheKeyboard) {
    // The filter has the focus: a name typed finds the tune, Down moves to
    // the next score, and Enter takes it.
    QString focused, second;
    QTimer::singleShot(0, window_.get(), [&] {
        windows::TTocForm* toc = window_->Contents();
        QApplication::setActiveWindow(toc);
        QTest::qWaitFor([toc] { return QApplication::focusWidget() == toc->SearchBox(); }, 2000);
        focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "";
        QInputMethodEvent typed;  // as a system input method commits it
        typed.setCommitString(QString::fromUtf8("五言絕句（仄起，首句不"));
        QApplication::sendEvent(toc->SearchBox(), &typed);
        QTest::keyClick(toc->SearchBox(), Qt::Key_Down);
        second = toc->Tree()->currentIndex().data().toString();
        QTest::keyClick(toc->SearchBox(), Qt::Key_Return);
        if (toc->isVisible()) toc->reject();
    });
    Trigger("AC_READER_EDITOR");
    EXPECT_EQ(focused, "ED_Search");
    EXPECT_EQ(second, QString::fromUtf8("五言絕句（仄起，首句入韻）"));
    EXPECT_TRUE(window_->Writing()->Editing());
}

TEST_F(WritingWindowTest, DengGaoTypedMarkedUndoneSavedAndReopened) {
    EnterWithScore("七言律詩（仄起，首句入韻）");
    SaveScreenshot("writing_pick.png", pickShot_);
    // Every cell starts empty, showing its score symbol: 56 characters and
    // the punctuation after each line.
    int empty = 0;
    for (const tLine& line : Poem().lines)
        for (const tPoemChar& c : line.cells)
            if (c.status == TCellStatus::csEmpty) ++empty;
    EXPECT_EQ(empty, 64);

    // The poem through the input method, one character per commit, the first
    // with its preedit shown.
    const QString poem = QString::fromUtf8(kDengGao);
    Commit(poem.left(1), "feng");
    for (int i = 1; i < poem.size(); ++i) Commit(poem.mid(i, 1));
    EXPECT_TRUE(window_->PoemGrid()->Preedit().isEmpty());
    EXPECT_EQ(FilledText(Poem()), Hanzi(poem));
    for (int l = 0; l < static_cast<int>(Poem().lines.size()); ++l)
        for (int c = 0; c < static_cast<int>(Poem().lines[l].cells.size()); ++c) {
            const tPoemChar& cell = Poem().lines[l].cells[c];
            if (cell.IsFiller()) continue;
            EXPECT_FALSE(IsWrongStatus(cell.status) || cell.status == TCellStatus::csEmpty)
                << "line " << l << " cell " << c << " status " << int(cell.status);
        }

    // 天 (先) where 哀 (灰) rhymes: that cell is marked, and selecting it
    // offers the 灰 group the other rhyme cells settled on.
    const TCellPos ai = FindCell(Poem(), "哀");
    ASSERT_GE(ai.line, 0);
    window_->Writing()->GridClick(ai, false);
    Commit(QString::fromUtf8("天"));
    EXPECT_EQ(Cell(ai).status, TCellStatus::csWrongRhyme);
    window_->Writing()->GridClick(ai, false);
    const std::vector<QString> offered = Candidates();
    ASSERT_FALSE(offered.empty());
    for (const char* wanted : {"哀", "來", "開"})
        EXPECT_NE(std::find(offered.begin(), offered.end(), QString::fromUtf8(wanted)),
                  offered.end())
            << wanted;
    EXPECT_EQ(std::find(offered.begin(), offered.end(), QString::fromUtf8("天")), offered.end());
    const QString why =
        QString::fromStdString(Big5ToUtf8(window_->Writing()->CellHint(ai.line, ai.cell)));
    EXPECT_FALSE(why.isEmpty());

    // Undo puts 哀 back.
    Trigger("AC_EDITOR_UNDO");
    EXPECT_EQ(Cell(ai).ch, Utf8ToBig5("哀"));
    EXPECT_FALSE(IsWrongStatus(Cell(ai).status));
    Trigger("AC_EDITOR_REDO");
    EXPECT_EQ(Cell(ai).status, TCellStatus::csWrongRhyme);
    Trigger("AC_EDITOR_UNDO");

    // 存稿 without a file asks for one: a new collection.
    chosenFile_ = dir_.filePath("mine.pfd");
    AnswerSaveNewCollection();
    Trigger("AC_SAVE_POEM");
    ASSERT_TRUE(QFileInfo::exists(chosenFile_)) << messages_.join("\n").toStdString();
    EXPECT_FALSE(window_->Writing()->Editor().IsModified());
    EXPECT_FALSE(window_->FindAction("AC_SAVE_POEM")->isEnabled());
    EXPECT_TRUE(window_->close());
    EXPECT_TRUE(questions_.isEmpty());
    window_.reset();

    // `yunbi mine.pfd` opens straight into editing with the poem intact.
    const CommandLine commandLine = ParseCommandLine(
        {chosenFile_.toStdString()}, dir_.path().toStdString(),
        [](const std::string& f) { return std::filesystem::exists(f); },
        [](const std::string& f) { return HasPoemSignature(f); });
    ASSERT_EQ(commandLine.PoemFile, chosenFile_.toStdString());
    window_ = MakeWindow(commandLine);
    window_->show();
    window_->FirstActivation();
    ASSERT_TRUE(window_->Writing()->Editing()) << messages_.join("\n").toStdString();
    EXPECT_EQ(window_->Mode(), kModeWriting);
    EXPECT_EQ(FilledText(Poem()), Hanzi(poem));
    EXPECT_FALSE(IsWrongStatus(Cell(FindCell(Poem(), "哀")).status));
}

TEST_F(WritingWindowTest, UnsavedWorkIsAskedAboutAndAChangedFileIsNotOverwritten) {
    EnterWithScore("七言絕句（仄起，首句入韻）");
    Commit(QString::fromUtf8("朝辭白帝彩雲間"));
    ASSERT_TRUE(window_->Writing()->Editor().IsModified());
    answer_ = windows::kMrCancel;
    EXPECT_FALSE(window_->close());
    EXPECT_EQ(questions_.size(), 1);
    EXPECT_EQ(questions_.value(0), QString::fromUtf8("你的作品仍未儲存，你希望儲存嗎？"));

    chosenFile_ = dir_.filePath("two.pfd");
    AnswerSaveNewCollection();
    Trigger("AC_SAVE_POEM_AS");
    ASSERT_TRUE(QFileInfo::exists(chosenFile_));
    Commit(QString::fromUtf8("千"));
    // Another program writes the collection meanwhile.
    TPoemCollection other;
    tEditPoem stranger = window_->Writing()->Editor().Edit();
    ASSERT_TRUE(other.SavePoem(chosenFile_.toStdString(), -1, stranger));
    messages_.clear();
    Trigger("AC_SAVE_POEM");
    EXPECT_EQ(messages_.value(0),
              QString::fromUtf8("詩集文件被其他程序修改過，作品無法儲存。請選擇「另存為」"
                                "把作品儲存在原詩集或別的詩集中。"));
    EXPECT_TRUE(window_->Writing()->Editor().IsModified());
}

TEST_F(WritingWindowTest, HalfWrittenRegulatedVerseShowsItsWrongCell) {
    EnterWithScore("七言律詩（仄起，首句入韻）");
    // 先 where the rhyme 哀 belongs; the other rhyme cells settle on 灰.
    QString text = QString::fromUtf8(kDengGao).left(32);
    text.replace(QString::fromUtf8("哀"), QString::fromUtf8("先"));
    Commit(text);
    const TCellPos tian = FindCell(Poem(), "先");
    ASSERT_GE(tian.line, 0);
    EXPECT_EQ(Cell(tian).status, TCellStatus::csWrongRhyme);
    EXPECT_EQ(Cell(FindCell(Poem(), "來")).status, TCellStatus::csCorrect);
    SaveScreenshot("writing.png", window_->grab().toImage());
}

// 蘇軾《浣溪沙》 pasted whole (Ctrl+V) on its score under 詞韻, the ci's own
// rhyme system: every cell right, the rhyme cells offer the 齊 rhymes.
TEST_F(WritingWindowTest, HuanXiShaPastedUnderCiRhymes) {
    EnterWithScore("浣溪沙(定格,韋莊)");
    EXPECT_EQ(window_->Writing()->Editor().Edit().rhyme_system, 1);  // 詞韻
    const QString ci = QString::fromUtf8(
        "山下蘭芽短浸溪，松間沙路淨無泥，蕭蕭暮雨子規啼。\r\n"
        "誰道人生無再少？門前流水尚能西！休將白髮唱黃雞。");
    QGuiApplication::clipboard()->setText(ci);
    Trigger("AC_PASTE");
    EXPECT_EQ(FilledText(Poem()), QString::fromUtf8("山下蘭芽短浸溪松間沙路淨無泥蕭蕭暮雨子規啼"
                                                    "誰道人生無再少門前流水尚能西休將白髮唱黃雞"));
    for (int l = 0; l < static_cast<int>(Poem().lines.size()); ++l)
        for (int c = 0; c < static_cast<int>(Poem().lines[l].cells.size()); ++c) {
            const tPoemChar& cell = Poem().lines[l].cells[c];
            if (cell.IsFiller() || !IsBig5Hanzi(cell.ch)) continue;
            EXPECT_FALSE(IsWrongStatus(cell.status))
                << "line " << l << " cell " << c << " status " << int(cell.status);
        }
    // One step undoes the whole paste.
    Trigger("AC_EDITOR_UNDO");
    EXPECT_EQ(FilledText(Poem()), QString());
    Trigger("AC_EDITOR_REDO");
    const TCellPos xi = FindCell(Poem(), "西");
    ASSERT_GE(xi.line, 0);
    window_->Writing()->GridClick(xi, false);
    const std::vector<QString> offered = Candidates();
    for (const char* wanted : {"溪", "低", "題"})
        EXPECT_NE(std::find(offered.begin(), offered.end(), QString::fromUtf8(wanted)),
                  offered.end())
            << wanted;
    SaveScreenshot("writing_ci.png", window_->grab().toImage());
}

TEST_F(WritingWindowTest, AnExampleShowsInTheEmptyCellsOnly) {
    EnterWithScore("五言絕句（仄起，首句不入韻）");
    Commit(QString::fromUtf8("白日"));
    window_->Writing()->ShowExample(1);  // 王之渙《登鸛雀樓》
    const TPoemGrid& grid = *window_->PoemGrid();
    QString shown;
    for (int row = 0; row < grid.Layout().Rows; ++row)
        for (int col = grid.Layout().Columns - 1; col >= 0; --col)
            if (grid.Layout().GridLineOf(col, row) == 0 && RefKind(grid.Layout().At(col, row)))
                shown +=
                    CellLook(grid.Layout(), grid.Poem(), nullptr, grid.Style(), col, row, false)
                        .Character;
    // The first line: what was typed, then the example's 依山盡 in the empty cells.
    EXPECT_TRUE(shown.startsWith(QString::fromUtf8("白日依山盡"))) << shown.toStdString();
    EXPECT_EQ(Cell({0, 2}).status, TCellStatus::csEmpty);
}

TEST_F(WritingWindowTest, LoadPicksAPoemFromTheCollectionsOfThePoemFolder) {
    EnterWithScore("七言絕句（仄起，首句入韻）");
    Commit(QString::fromUtf8("朝辭白帝彩雲間，"));
    chosenFile_ = dir_.filePath("kept.pfd");
    AnswerSaveNewCollection();
    Trigger("AC_SAVE_POEM_AS");
    ASSERT_TRUE(QFileInfo::exists(chosenFile_));
    window_.reset();
    window_ = MakeWindow(CommandLine{});
    AnswerPick(QString::fromUtf8("七言絕句"));
    Trigger("AC_LOAD_POEM");
    EXPECT_EQ(pickTitle_, QString::fromUtf8("打開舊作"));
    ASSERT_TRUE(window_->Writing()->Editing()) << picked_.toStdString();
    EXPECT_EQ(window_->Mode(), kModeWriting);
    EXPECT_EQ(FilledText(Poem()), QString::fromUtf8("朝辭白帝彩雲間"));
    EXPECT_EQ(window_->Writing()->Editor().Edit().file_name, chosenFile_.toStdString());
}

TEST_F(WritingWindowTest, PlainKeysBackspaceAndDelete) {
    EnterWithScore("五言絕句（仄起，首句不入韻）");
    TPoemGrid* grid = window_->PoemGrid();
    QTest::keyClick(grid, Qt::Key_A);  // a Latin letter is stored full-width
    EXPECT_EQ(Cell({0, 0}).ch, Utf8ToBig5("ａ"));
    EXPECT_EQ(window_->Writing()->Editor().Caret().Current(), (TCellPos{0, 1}));
    QTest::keyClick(grid, Qt::Key_Backspace);
    EXPECT_TRUE(Cell({0, 0}).IsEmpty());
    EXPECT_EQ(window_->Writing()->Editor().Caret().Current(), (TCellPos{0, 0}));
    Commit(QString::fromUtf8("白日依山盡"));
    // Shift+Down (vertical: the next cell) twice selects three cells; Delete empties them.
    window_->Writing()->GridClick({0, 1}, false);
    QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(FilledText(Poem()), QString::fromUtf8("白盡"));
    Trigger("AC_EDITOR_UNDO");  // one step
    EXPECT_EQ(FilledText(Poem()), QString::fromUtf8("白日依山盡"));
}

TEST_F(WritingWindowTest, ExportsToFilesAndTheClipboard) {
    EnterWithScore("七言絕句（仄起，首句入韻）");
    Commit(QString::fromUtf8("朝辭白帝彩雲間，千里江陵一日還。"));
    WritingController& writing = *window_->Writing();
    struct Case {
        TExportFormat format;
        const char* file;
        const char* codec;   // how the file is read back
        const char* marker;  // what the format shows
    };
    const Case cases[] = {
        {TExportFormat::kBig5Text, "p.big5.txt", "Big5", "朝辭白帝彩雲間"},
        {TExportFormat::kGbText, "p.gb.txt", "GB18030", ""},
        {TExportFormat::kUtf8Text, "p.utf8.txt", "UTF-8", "朝辭白帝彩雲間"},
        {TExportFormat::kHtml, "p.htm", "", "<"},
        {TExportFormat::kBBCode, "p.bbcode.txt", "UTF-8", "[/"},
    };
    for (const Case& c : cases) {
        const QString file = dir_.filePath(c.file);
        ASSERT_TRUE(writing.ExportPoem(file, c.format)) << c.file;
        QFile in(file);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        if (std::string(c.codec) == "GB18030") {
            EXPECT_NE(bytes.indexOf(QByteArray("\xB3\xAF\xB4\xC7")), -1) << c.file;  // 朝辞
            continue;
        }
        const std::string text =
            std::string(c.codec) == "Big5" ? Big5ToUtf8(bytes.toStdString()) : bytes.toStdString();
        EXPECT_NE(text.find(c.marker), std::string::npos) << c.file << "\n" << text;
    }
    writing.CopyExport(TExportFormat::kBBCode);
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.contains(QString::fromUtf8("千"))) << copied.toStdString();
}

// The structure actions of the window, each against the model: the grid
// changes as the editor says, the actions stay enabled exactly when the
// editor allows them, and one undo takes the change back.
class WritingStructureTest : public WritingWindowTest {
  protected:
    struct Shape {
        int lines = 0;
        int cells = 0;     // cells that take a character (not the layout's fillers)
        std::string text;  // every cell's character, "|" between lines
        bool operator==(const Shape&) const = default;
    };
    Shape ShapeOf(const tpoem& poem) {
        Shape s;
        s.lines = static_cast<int>(poem.lines.size());
        for (const tLine& line : poem.lines) {
            for (const tPoemChar& c : line.cells) {
                s.cells += c.IsFiller() ? 0 : 1;
                s.text += c.ch;
            }
            s.text += "|";
        }
        return s;
    }
    TPoemEditor& Editor() { return window_->Writing()->Editor(); }
    // The first line where the caret makes `can` true; false when none.
    bool CaretWhere(bool (TPoemEditor::*can)() const) {
        for (int l = 0; l < static_cast<int>(Poem().lines.size()); ++l)
            for (int c = 0; c < static_cast<int>(Poem().lines[l].cells.size()); ++c) {
                if (Poem().lines[l].cells[c].IsFiller()) continue;
                window_->Writing()->GridClick({l, c}, false);
                if ((Editor().*can)()) return true;
            }
        return false;
    }
    // Every structure action is on exactly when the editor allows it.
    void ExpectActionsFollowTheModel(const char* when) {
        const std::pair<const char*, bool (TPoemEditor::*)() const> actions[] = {
            {"AC_INSERT_PUNCTUATION", &TPoemEditor::CanInsertPunctuation},
            {"AC_INSERT_CHAR", &TPoemEditor::CanInsertPaddingChar},
            {"AC_DELETE_CHAR", &TPoemEditor::CanDeletePaddingChar},
            {"AC_INSERT_LINE", &TPoemEditor::CanInsertLine},
            {"AC_DELETE_LINE", &TPoemEditor::CanDeleteLine},
            {"AC_INSERT_EMPTY_LINE", &TPoemEditor::CanInsertEmptyLine},
            {"AC_DELETE_EMPTY_LINE", &TPoemEditor::CanDeleteEmptyLine},
            {"AC_SET_DOUBLE", &TPoemEditor::CanSetDoubleTune},
            {"AC_SET_POEM_LENGTH", &TPoemEditor::CanSetVerseLength},
            {"AC_DELETE_SCORE", &TPoemEditor::CanDeleteScore},
        };
        for (const auto& [name, can] : actions) {
            QAction* a = window_->FindAction(name);
            ASSERT_NE(a, nullptr) << name;
            EXPECT_EQ(a->isEnabled(), (Editor().*can)()) << name << " " << when;
        }
    }
};

TEST_F(WritingStructureTest, EachActionChangesTheGridAsOneUndoStep) {
    constexpr int kGrows = 1000;  // the poem grows (by as much as its layout takes)
    constexpr int kAny = -1000;   // not checked
    struct Case {
        const char* name;
        const char* score;
        const char* action;
        std::function<bool()> prepare;  // places the caret; false when the action cannot apply
        int moreLines, moreCells;
    };
    auto at = [this](bool (TPoemEditor::*can)() const) {
        return [this, can] { return CaretWhere(can); };
    };
    const char* kJueJu = "五言絕句（仄起，首句不入韻）";
    const char* kCi = "浣溪沙(定格,韋莊)";
    const Case cases[] = {
        {"punctuation", kJueJu, "AC_INSERT_PUNCTUATION", at(&TPoemEditor::CanInsertPunctuation),
         kAny, 1},
        {"punctuation out again", kJueJu, "AC_DELETE_CHAR",
         [this] {
             window_->Writing()->GridClick({0, 0}, false);
             Trigger("AC_INSERT_PUNCTUATION");
             return Editor().CanDeletePaddingChar();
         },
         kAny, -1},
        {"padding character", kJueJu, "AC_INSERT_CHAR",
         [this] {  // a score that leaves room for padding characters
             Editor().MutablePoem().score_options |= kScoreOptionPadding;
             return CaretWhere(&TPoemEditor::CanInsertPaddingChar);
         },
         kAny, 1},
        {"padding sentence", kCi, "AC_INSERT_LINE", at(&TPoemEditor::CanInsertLine), 1, kGrows},
        {"padding sentence out again", kCi, "AC_DELETE_LINE",
         [this] {
             CaretWhere(&TPoemEditor::CanInsertLine);
             Trigger("AC_INSERT_LINE");
             return Editor().CanDeleteLine();
         },
         -1, kAny},
        {"empty line", kJueJu, "AC_INSERT_EMPTY_LINE", at(&TPoemEditor::CanInsertEmptyLine), 1,
         kAny},
        {"empty line out again", kJueJu, "AC_DELETE_EMPTY_LINE",
         [this] {
             CaretWhere(&TPoemEditor::CanInsertEmptyLine);
             const TCellPos caret = Editor().Caret().Current();
             Trigger("AC_INSERT_EMPTY_LINE");
             window_->Writing()->GridClick(caret, false);
             return Editor().CanDeleteEmptyLine();
         },
         -1, kAny},
        {"double tune", kJueJu, "AC_SET_DOUBLE",
         [this] {  // a score with a second stanza
             Editor().MutablePoem().score_options |= kScoreOptionD;
             return CaretWhere(&TPoemEditor::CanSetDoubleTune);
         },
         kGrows, kGrows},
        {"verse length", "五言排律（仄起，首句不入韻）", "AC_SET_POEM_LENGTH",
         at(&TPoemEditor::CanSetVerseLength), kGrows, kGrows},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window_ = MakeWindow(CommandLine{});
        EnterWithScore(c.score);
        int asked = 0;
        window_->Writing()->AskInt = [&](const QString& prompt, int value, int low, int high) {
            EXPECT_EQ(prompt, QString::fromUtf8("請輸入律詩聯數 (2-300)："));
            EXPECT_EQ(value, Editor().Edit().couplets);
            EXPECT_EQ(low, 2);
            EXPECT_EQ(high, 300);
            ++asked;
            return value + 3;
        };
        Commit(QString::fromUtf8("白日"));
        ASSERT_TRUE(c.prepare());
        ExpectActionsFollowTheModel("before");
        const Shape before = ShapeOf(Poem());
        const int couplets = Editor().Edit().couplets;
        const int steps = Editor().Undos().Position();
        Trigger(c.action);
        const Shape changed = ShapeOf(Poem());
        EXPECT_EQ(Editor().Undos().Position(), steps + 1);
        EXPECT_NE(changed, before);
        auto expectGrowth = [](int grown, int wanted) {
            if (wanted == kGrows)
                EXPECT_GT(grown, 0);
            else if (wanted != kAny)
                EXPECT_EQ(grown, wanted);
        };
        expectGrowth(changed.lines - before.lines, c.moreLines);
        expectGrowth(changed.cells - before.cells, c.moreCells);
        // The grid shows what the editor holds.
        EXPECT_EQ(window_->PoemGrid()->Poem().lines.size(), Poem().lines.size());
        ExpectActionsFollowTheModel("after");
        if (std::string(c.action) == "AC_SET_POEM_LENGTH") {
            EXPECT_EQ(asked, 1);
            EXPECT_EQ(Editor().Edit().couplets, couplets + 3);
        }
        if (std::string(c.action) == "AC_SET_DOUBLE")
            EXPECT_TRUE(window_->FindAction("AC_SET_DOUBLE")->isChecked());
        Trigger("AC_EDITOR_UNDO");
        EXPECT_EQ(ShapeOf(Poem()), before);
        ExpectActionsFollowTheModel("undone");
    }
}

TEST_F(WritingStructureTest, ShiftDeleteStepMenusAndTheContextMenu) {
    EnterWithScore("五言絕句（仄起，首句不入韻）");
    Commit(QString::fromUtf8("白日"));
    const Shape typed = ShapeOf(Poem());
    window_->Writing()->GridClick({0, 0}, false);
    Trigger("AC_INSERT_PUNCTUATION");
    EXPECT_EQ(Cell({0, 1}).ch, Utf8ToBig5("，"));
    QTest::keyClick(window_->PoemGrid(), Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(ShapeOf(Poem()), typed);
    Trigger("AC_INSERT_PUNCTUATION");

    // The writing submenu offers the enabled structure actions and the step menus.
    QMenu context;
    window_->FillContextMenu(context, MenuPlace::Window, nullptr);
    QMenu* writing = nullptr;
    for (QAction* a : context.actions())
        if (a->menu() && a->text() == QString::fromUtf8("寫作")) writing = a->menu();
    ASSERT_NE(writing, nullptr);
    QStringList names, submenus;
    for (QAction* a : writing->actions()) {
        names << a->objectName();
        if (a->menu()) submenus << a->text();
    }
    EXPECT_TRUE(names.contains("AC_INSERT_PUNCTUATION"));
    EXPECT_TRUE(names.contains("AC_DELETE_CHAR"));
    EXPECT_FALSE(names.contains("AC_INSERT_LINE")) << "a shi score takes no padding sentences";
    EXPECT_EQ(submenus, QStringList{QString::fromUtf8("取消")});  // nothing to redo yet

    // Undo steps nearest first: the insertion, the deletion, the insertion, the typing.
    QMenu undo;
    window_->Writing()->FillStepMenu(undo, false);
    ASSERT_EQ(undo.actions().size(), 4);
    EXPECT_TRUE(undo.actions()[0]->text().startsWith("(&1) "))
        << undo.actions()[0]->text().toStdString();
    undo.actions()[2]->trigger();  // three steps back: only the typing is left
    EXPECT_EQ(ShapeOf(Poem()), typed);
    QMenu redo;
    window_->Writing()->FillStepMenu(redo, true);
    ASSERT_EQ(redo.actions().size(), 3);
    redo.actions()[0]->trigger();
    EXPECT_EQ(Cell({0, 1}).ch, Utf8ToBig5("，"));
    QMenu again;
    window_->FillContextMenu(again, MenuPlace::Window, nullptr);
    for (QAction* a : again.actions())
        if (a->menu() && a->text() == QString::fromUtf8("寫作")) writing = a->menu();
    submenus.clear();
    for (QAction* a : writing->actions())
        if (a->menu()) submenus << a->text();
    EXPECT_EQ(submenus, (QStringList{QString::fromUtf8("取消"), QString::fromUtf8("重做")}));
}

}  // namespace
}  // namespace yb::app
