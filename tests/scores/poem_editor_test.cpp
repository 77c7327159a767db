// The editing model of writing mode: typing, deleting, pasting and the
// structure actions, each one undo step, and undo and redo over all of them.

#include "scores/poem_editor.h"

#include "poem_fixtures.h"
#include "scores/score_commands.h"

namespace yb::test {
namespace {

// Default score options: the padding, padding-line, empty-line and D flags ORed onto 0x1601.
// Without them, as with 0x1001 below, the insertion actions are refused.
constexpr std::uint16_t kAllowAll = 0x1601 | kScoreOptionPadding | kScoreOptionPaddingLines |
                                    kScoreOptionEmptyLines | kScoreOptionD;

class PoemEditorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetScoreSymbolDisplay();
        InstallSmallDatabase();
        // Injected clock: each call adds 1 to clock_, which starts at 100, so every timestamp is
        // positive and later than the one before.
        editor_.SetClock([this] { return clock_ += 1; });
    }

    // A new poem on a regulated-verse score (Pingshui by default).
    void Start(const std::string& symbols, int width = kLayoutUnwrapped,
               std::uint16_t options = kAllowAll) {
        // Index 0 is the score the poem starts from. The second entry, 又調 under CiId(2), is there
        // for AppendScore.
        book_ = MakeBook({{"譜", ShiId(4, 1), 2, symbols, options}, {"又調", CiId(2), 2, "｜○。"}});
        ASSERT_TRUE(editor_.NewFromScore(book_, 0, 0, 0, width, -1));
    }

    // Unwrapped logical lines, so the expected text does not depend on the layout width.
    std::vector<std::string> Text() const { return UnwrappedText(editor_.Poem().lines); }
    std::string Status() const { return Statuses(editor_.Poem().lines); }

    fbook book_;
    TPoemEditor editor_;
    double clock_ = 100;
};

TEST_F(PoemEditorTest, NewPoemFromAScore) {
    // Set to a different system first, to show that starting a poem switches the engine to the
    // poem's own system.
    SetRhymeSystem(rsCantonese9);  // as reading left it
    Start("○○，\n｜｜。");
    EXPECT_EQ(CurrentRhymeSystem(), rsPingShui);  // the engine checks under the poem's system
    const tEditPoem& edit = editor_.Edit();
    EXPECT_TRUE(editor_.HasPoem());
    EXPECT_FALSE(editor_.IsModified());
    EXPECT_EQ(U8(edit.title), "譜");
    EXPECT_EQ(edit.rhyme_system, rsPingShui);
    EXPECT_EQ(edit.score_article, 0);
    EXPECT_GT(edit.created, 0);
    // All six score cells are still empty, and each shows status 1.
    EXPECT_EQ(Status(), "111111");
    EXPECT_EQ(editor_.Caret().Current(), (TCellPos{0, 0}));
    EXPECT_FALSE(editor_.CanUndo());
    // Article 7 is not in the book, so the pick fails and leaves the current poem in place.
    EXPECT_FALSE(editor_.NewFromScore(book_, 0, 0, 7, 10, -1));
    EXPECT_TRUE(editor_.HasPoem());  // a failed pick keeps the poem
}

TEST_F(PoemEditorTest, TypingFillsTheCaretCellAndMovesOn) {
    Start("○○山｜");
    EXPECT_TRUE(editor_.TypeChar(B5("東")));
    EXPECT_EQ(editor_.Caret().Current(), (TCellPos{0, 1}));
    // The caret skips the locked 山 and lands on {0, 3}. Statuses 0601: 東 fits, 江 is out of rhyme,
    // 山 is given and ｜ is still empty.
    EXPECT_TRUE(editor_.TypeChar(B5("江")));                 // wrong rhyme against 東
    EXPECT_EQ(editor_.Caret().Current(), (TCellPos{0, 3}));  // the given 山 is passed
    EXPECT_EQ(Status(), "0601");
    EXPECT_TRUE(editor_.IsModified());

    // A control character is refused.
    EXPECT_TRUE(editor_.TypeChar("a"));  // ASCII becomes its full-width form
    EXPECT_EQ(U8(editor_.Poem().lines[0].cells[3].ch), "ａ");
    EXPECT_FALSE(editor_.TypeChar("\x01"));

    editor_.PlaceCaret({0, 2});  // a locked cell takes nothing
    EXPECT_FALSE(editor_.TypeChar(B5("東")));
    EXPECT_EQ(editor_.Caret().Current(), (TCellPos{0, 2}));

    editor_.PlaceCaret({0, 0});  // the same character again: no step, the caret moves on
    const int steps = editor_.Undos().Size();
    // Retyping the character a cell already holds records no undo step but still advances the
    // caret.
    EXPECT_FALSE(editor_.TypeChar(B5("東")));
    EXPECT_EQ(editor_.Undos().Size(), steps);
    EXPECT_EQ(editor_.Caret().Current(), (TCellPos{0, 1}));

    editor_.PlaceCaret({0, 3});  // a character picked in the side grid: the caret stays
    EXPECT_TRUE(editor_.SetCaretChar(B5("日")));
    EXPECT_EQ(editor_.Caret().Current(), (TCellPos{0, 3}));

    editor_.PlaceCaret({0, 0});
    // Returns the number of characters placed. The locked 山 is passed over, and the whole commit
    // is one undo step; together with SetCaretChar that makes two steps since steps was taken.
    EXPECT_EQ(editor_.TypeText(B5("風同紅")), 3);  // an input method commit
    EXPECT_EQ(Text(), (std::vector<std::string>{"風同山紅"}));
    EXPECT_EQ(editor_.Undos().Size(), steps + 2);
}

// A poet types the words and the score keeps its marks: a character typed on
// a punctuation cell goes to the next cell that takes one.
TEST_F(PoemEditorTest, TypedCharactersPassOverTheScoresPunctuation) {
    Start("○○，\n｜｜。");
    // The four characters skip the comma cell, so no punctuation needs to be typed.
    EXPECT_EQ(editor_.TypeText(B5("東同日急")), 4);  // an input method commit without marks
    EXPECT_EQ(Text(), (std::vector<std::string>{"東同，", "日急。"}));

    editor_.PlaceCaret({0, 2});
    // The hanzi goes to {1, 0}, the next cell that takes one, and the caret moves on to {1, 1}.
    EXPECT_TRUE(editor_.TypeChar(B5("春")));
    EXPECT_EQ(Text(), (std::vector<std::string>{"東同，", "春急。"}));
    EXPECT_EQ(editor_.Caret().Current(), (TCellPos{1, 1}));

    editor_.PlaceCaret({0, 2});
    // A punctuation mark typed on a punctuation cell replaces the score's mark in place.
    EXPECT_TRUE(editor_.TypeChar(B5("；")));  // a mark replaces the mark
    EXPECT_EQ(Text(), (std::vector<std::string>{"東同；", "春急。"}));
}

TEST_F(PoemEditorTest, ARepeatedRhymeFlowsOnInOneStep) {
    Start("○◎｜");
    // Typing 風 in the rhyme cell also fills the ◎ cell after it. Both changes share one undo step,
    // captioned with the typed character.
    editor_.TypeChar(B5("風"));
    EXPECT_EQ(Text(), (std::vector<std::string>{"風風｜"}));
    EXPECT_EQ(Status(), "001");
    EXPECT_EQ(editor_.Undos().Size(), 1);
    EXPECT_EQ(U8(editor_.Undos().UndoMenu().at(0)), "(&1) 取消鍵入：風");
    ASSERT_TRUE(editor_.Undo());
    EXPECT_EQ(Text(), (std::vector<std::string>{"○◎｜"}));
    EXPECT_EQ(U8(editor_.Undos().RedoMenu().at(0)), "(&1) 重做鍵入：風");
}

TEST_F(PoemEditorTest, BackspaceAndDelete) {
    Start("○○，\n｜｜。");
    // The caret starts at {0, 0}, so there is nothing to delete.
    EXPECT_FALSE(editor_.Backspace());  // nothing before the first cell
    EXPECT_EQ(editor_.TypeText(B5("東同，日急")), 5);
    const int steps = editor_.Undos().Size();

    editor_.PlaceCaret({1, 1});
    // Clears 日 in the cell before the caret and moves the caret there; an empty cell shows its
    // score symbol again.
    EXPECT_TRUE(editor_.Backspace());
    EXPECT_EQ(editor_.Caret().Current(), (TCellPos{1, 0}));
    EXPECT_EQ(Text(), (std::vector<std::string>{"東同，", "｜急。"}));

    // A selection over two lines is emptied in one step.
    editor_.PlaceCaret({0, 1});
    // Extends the selection from {0, 1} to {1, 1}; the comma stays after the deletion, and the
    // count returned is 3.
    editor_.PlaceCaret({1, 1}, true);
    EXPECT_EQ(editor_.DeleteSelection(), 3);
    EXPECT_EQ(Text(), (std::vector<std::string>{"東○，", "｜｜。"}));
    // The Backspace and the selection deletion are one step each.
    EXPECT_EQ(editor_.Undos().Size(), steps + 2);
    ASSERT_TRUE(editor_.Undo());
    EXPECT_EQ(Text(), (std::vector<std::string>{"東同，", "｜急。"}));

    // Delete on one cell moves on, with Ctrl it stays.
    editor_.PlaceCaret({0, 0});
    // Plain Delete clears the caret cell and moves on; with true the caret stays where it is.
    EXPECT_EQ(editor_.DeleteSelection(), 1);
    EXPECT_EQ(editor_.Caret().Current(), (TCellPos{0, 1}));
    EXPECT_EQ(editor_.DeleteSelection(true), 1);
    EXPECT_EQ(editor_.Caret().Current(), (TCellPos{0, 1}));
}

TEST_F(PoemEditorTest, PasteAWholePoem) {
    // Width 2 lays the poem out as ○○ / ，_ / ｜｜ / 。_. The pasted ASCII comma ends up as the
    // full-width mark, and the line break and " x" leave no trace in the text. The whole paste is
    // a single kPaste step, and the width is kept.
    Start("○○，\n｜｜。", 2);
    const TPasteResult result = editor_.Paste(B5("東同,\r\n日") + " x" + B5("急。"));
    EXPECT_EQ(result.filled, 6);
    EXPECT_EQ(Text(), (std::vector<std::string>{"東同，", "日急。"}));
    EXPECT_EQ(Status(), "000000");
    EXPECT_EQ(editor_.Undos().Size(), 1);
    EXPECT_EQ(editor_.Undos().At(0).type, TUndoType::kPaste);
    EXPECT_EQ(GridWidth(editor_.Poem().lines), 2);  // laid out as before

    ASSERT_TRUE(editor_.Undo());
    EXPECT_EQ(Text(), (std::vector<std::string>{"○○，", "｜｜。"}));
    // Undoing the only step returns to the state the poem started in, so it is no longer modified.
    EXPECT_FALSE(editor_.IsModified());

    // From the second line on; the caret ends behind the text.
    editor_.PlaceCaret({2, 0});
    editor_.Paste(B5("日"));
    EXPECT_EQ(Text(), (std::vector<std::string>{"○○，", "日｜。"}));
    EXPECT_EQ(editor_.Caret().Current(), (TCellPos{2, 1}));
}

TEST_F(PoemEditorTest, PasteConvertsSimplifiedText) {
    Start("○○，｜");
    editor_.PasteUtf8("东风，日", true);
    EXPECT_EQ(Text(), (std::vector<std::string>{"東風，日"}));
}

TEST_F(PoemEditorTest, PasteGivesVariantsTheirBig5FormAndNamesCharactersWithoutOne) {
    Start("○○，｜");
    // 爲 is stored as 為, its Big5 form. 𠀋 has no Big5 form: its cell stays empty and it is reported
    // with column 2, its place in the pasted text.
    const TPasteResult result = editor_.PasteUtf8("爲𠀋，日", false);
    EXPECT_EQ(Text(), (std::vector<std::string>{"為○，日"}));
    ASSERT_EQ(result.missing.size(), 1u);
    EXPECT_EQ(result.missing[0].utf8, "𠀋");
    EXPECT_EQ(result.missing[0].column, 2);
}

TEST_F(PoemEditorTest, PasteDoublesTheScoreForASecondStanza) {
    Start("○○。");
    // Two stanzas pasted onto a one-stanza score switch on the double tune, and undoing the paste
    // switches it off again.
    editor_.Paste(B5("東同。風紅。"));
    EXPECT_TRUE(editor_.DoubleTune());
    EXPECT_EQ(Text(), (std::vector<std::string>{"東同。", "", "風紅。"}));
    editor_.Undo();
    EXPECT_FALSE(editor_.DoubleTune());
    EXPECT_EQ(Text(), (std::vector<std::string>{"○○。"}));
}

TEST_F(PoemEditorTest, CaretStateDecidesTheStructureActions) {
    Start("○○，\n｜｜。", 2);  // ○○ / ，_ / ｜｜ / 。_
    struct Case {
        TCellPos caret;
        int state;
    };
    // The caret state is a bit set. Only the rows that end a logical line (the comma row and the
    // full-stop row) add kCaretLineEndsParagraph, and only the comma row may take an empty line
    // after it.
    const Case cases[] = {
        {{0, 1}, kCaretPaddingAllowed},
        {{1, 0}, kCaretPaddingAllowed | kCaretLineEndsParagraph | kCaretCanInsertEmptyLine},
        {{3, 0}, kCaretPaddingAllowed | kCaretLineEndsParagraph},
    };
    for (const Case& c : cases) {
        editor_.PlaceCaret(c.caret);
        EXPECT_EQ(editor_.CaretState(), c.state) << c.caret.line;
    }
    editor_.PlaceCaret({0, 0});
    editor_.PlaceCaret({2, 0}, true);  // over two lines of one section
    // A selection spanning two lines of one section clears every bit.
    EXPECT_EQ(editor_.CaretState(), 0);

    // Without the score's leave nothing can be inserted.
    Start("○○，\n｜｜。", kLayoutUnwrapped, 0x1001);
    editor_.PlaceCaret({0, 2});
    EXPECT_FALSE(editor_.CanInsertPaddingChar());
    EXPECT_FALSE(editor_.CanInsertLine());
    EXPECT_FALSE(editor_.CanInsertEmptyLine());
    EXPECT_FALSE(editor_.InsertLine());
    EXPECT_TRUE(editor_.CanInsertPunctuation());
}

TEST_F(PoemEditorTest, InsertedCellsAndLinesComeOffAgain) {
    Start("○○，\n｜｜。");
    const std::vector<std::string> start = Text();

    editor_.PlaceCaret({0, 0});
    // The mark is inserted after the caret cell, and the caret moves onto it; DeletePaddingChar
    // removes it again.
    ASSERT_TRUE(editor_.InsertPunctuation(B5("、")));
    EXPECT_EQ(Text()[0], "○、○，");
    EXPECT_EQ(editor_.Caret().Current(), (TCellPos{0, 1}));
    EXPECT_TRUE(editor_.CanDeletePaddingChar());
    ASSERT_TRUE(editor_.DeletePaddingChar());
    EXPECT_EQ(Text(), start);

    editor_.PlaceCaret({0, 0});
    ASSERT_TRUE(editor_.InsertPaddingChar());
    EXPECT_EQ(Text()[0], "○＊○，");
    editor_.TypeChar(B5("好"));  // the padding cell takes a character
    EXPECT_EQ(Text()[0], "○好○，");

    editor_.PlaceCaret({0, 2});
    ASSERT_TRUE(editor_.InsertLine());
    EXPECT_EQ(Text(), (std::vector<std::string>{"○好○，", "＊＊＊＊", "｜｜。"}));
    EXPECT_EQ(editor_.Caret().Current(), (TCellPos{1, 0}));
    EXPECT_TRUE(editor_.CanDeleteLine());
    ASSERT_TRUE(editor_.DeleteLine());
    EXPECT_EQ(Text(), (std::vector<std::string>{"○好○，", "｜｜。"}));

    editor_.PlaceCaret({0, 1});
    ASSERT_TRUE(editor_.InsertEmptyLine());
    EXPECT_EQ(Text(), (std::vector<std::string>{"○好○，", "", "｜｜。"}));
    editor_.PlaceCaret({0, 1});
    EXPECT_FALSE(editor_.CanInsertEmptyLine());  // one is there already
    ASSERT_TRUE(editor_.DeleteEmptyLine());
    EXPECT_EQ(Text(), (std::vector<std::string>{"○好○，", "｜｜。"}));

    // Eight steps, one per action above: punctuation in and out, padding cell, typing, line in and
    // out, empty line in and out.
    EXPECT_EQ(editor_.UndoSteps(100), 8);
    EXPECT_EQ(Text(), start);
    EXPECT_EQ(editor_.RedoSteps(100), 8);
    EXPECT_EQ(Text(), (std::vector<std::string>{"○好○，", "｜｜。"}));
}

TEST_F(PoemEditorTest, ExtraTunesAndDoubleTune) {
    Start("○○。");
    // The appended score follows an empty line, and its first line starts with the score title in
    // brackets.
    ASSERT_TRUE(editor_.AppendScore(book_, CiId(2)));
    EXPECT_EQ(Text(), (std::vector<std::string>{"○○。", "", "【又調】｜○。"}));
    EXPECT_TRUE(editor_.CanDeleteScore());
    editor_.PlaceCaret({0, 0});
    // {2, 5} lies in the appended section, so the selection spans two sections and punctuation
    // cannot be inserted.
    editor_.PlaceCaret({2, 5}, true);  // a selection over two sections
    EXPECT_EQ(editor_.CaretState(), kCaretManySections);
    EXPECT_FALSE(editor_.CanInsertPunctuation());
    editor_.PlaceCaret({0, 0});
    ASSERT_TRUE(editor_.DeleteLastScore());
    EXPECT_EQ(Text(), (std::vector<std::string>{"○○。"}));
    EXPECT_FALSE(editor_.CanDeleteScore());

    ASSERT_TRUE(editor_.SetDoubleTune(true));
    EXPECT_EQ(Text(), (std::vector<std::string>{"○○。", "", "○○。"}));
    // Turning on a double tune that is already on changes nothing and returns false.
    EXPECT_FALSE(editor_.SetDoubleTune(true));
    ASSERT_TRUE(editor_.SetDoubleTune(false));
    EXPECT_EQ(Text(), (std::vector<std::string>{"○○。"}));
    // AppendScore, DeleteLastScore and the two SetDoubleTune calls that made changes.
    EXPECT_EQ(editor_.Undos().Size(), 4);
}

TEST_F(PoemEditorTest, EditsUndoneAndRedoneInFull) {
    Start("○○，\n｜｜。\n－－○。", 3);
    struct Snapshot {
        std::vector<std::string> text;
        std::string statuses, title;
        int system;
        // A defaulted comparison, so whole snapshots can be compared in one EXPECT_EQ.
        bool operator==(const Snapshot&) const = default;
    };
    auto snap = [&] {
        return Snapshot{Text(), Status(), U8(editor_.Edit().title), editor_.Edit().rhyme_system};
    };
    std::vector<Snapshot> states{snap()};
    // Runs one edit and records the state after it; the test compares only the first and last
    // entries.
    auto step = [&](auto&& edit) {
        edit();
        states.push_back(snap());
    };
    step([&] { editor_.TypeText(B5("東同")); });
    step([&] { editor_.TypeChar(B5("，")); });
    step([&] { editor_.Paste(B5("日急。")); });
    step([&] { editor_.SetText(TPoemText::kTitle, B5("登高")); });
    step([&] { editor_.InsertPunctuation({}); });
    // SetWidth only lays the poem out again and records no step. The final width of 5 must survive
    // undoing and redoing everything.
    editor_.SetWidth(2);  // a new line length between steps
    step([&] {
        editor_.PlaceCaret({0, 0});
        editor_.PlaceCaret({3, 0}, true);
        editor_.DeleteSelection();
    });
    step([&] { editor_.SetRhymeSystem(rsCiYun); });
    step([&] {
        editor_.PlaceCaret({0, 0});
        editor_.Backspace();
        editor_.TypeChar(B5("風"));
    });
    step([&] { editor_.InsertPaddingChar(); });
    editor_.SetWidth(5);

    const int steps = editor_.Undos().Size();
    for (int i = 0; i < steps; ++i) ASSERT_TRUE(editor_.Undo());
    // Undoing every step restores the text, statuses, title and rhyme system together.
    EXPECT_EQ(snap(), states.front());
    EXPECT_FALSE(editor_.IsModified());
    for (int i = 0; i < steps; ++i) ASSERT_TRUE(editor_.Redo());
    EXPECT_EQ(snap(), states.back());
    EXPECT_TRUE(editor_.IsModified());
    EXPECT_EQ(GridWidth(editor_.Poem().lines), 5);
}

TEST_F(PoemEditorTest, TheUndoListKeepsTheLast200Steps) {
    Start("○｜");
    // 205 keystrokes on cell 0 alternate 東 and 風, one step each.
    for (int i = 0; i < 205; ++i) {
        editor_.PlaceCaret({0, 0});
        editor_.TypeChar(B5(i % 2 == 0 ? "東" : "風"));
    }
    EXPECT_EQ(editor_.Undos().Size(), TUndoList::kCapacity);
    EXPECT_EQ(editor_.UndoSteps(1000), 200);
    // The first five steps are gone: the state after the fifth (東) stays.
    EXPECT_EQ(Text(), (std::vector<std::string>{"東｜"}));
    EXPECT_TRUE(editor_.IsModified());
    EXPECT_EQ(editor_.Undos().UndoMenu().size(), 0u);
    // The redo menu is capped at kMenuSteps entries.
    EXPECT_EQ(editor_.Undos().RedoMenu().size(), static_cast<std::size_t>(TUndoList::kMenuSteps));

    // A new step drops the steps that could be redone.
    editor_.TypeChar(B5("同"));
    // The new step replaces every redoable step, leaving one.
    EXPECT_EQ(editor_.Undos().Size(), 1);
    EXPECT_FALSE(editor_.CanRedo());
}

TEST_F(PoemEditorTest, SavingClearsModifiedAndUndo) {
    Start("○｜");
    editor_.TypeChar(B5("東"));
    // Saving marks the current state as unmodified and empties the undo list.
    editor_.MarkSaved();
    EXPECT_FALSE(editor_.IsModified());
    EXPECT_FALSE(editor_.CanUndo());
    editor_.TypeChar(B5("日"));
    editor_.Undo();
    // Undoing back to the saved state makes the poem unmodified again.
    EXPECT_FALSE(editor_.IsModified());  // back to the saved state

    tEditPoem saved = editor_.Edit();
    TPoemEditor other;
    SetRhymeSystem(rsCantonese9);
    // Loading applies the saved poem's rhyme system and lays it out at width 1, with an empty undo
    // list.
    other.Load(saved, 1);
    EXPECT_EQ(CurrentRhymeSystem(), rsPingShui);
    EXPECT_EQ(UnwrappedText(other.Poem().lines), Text());
    EXPECT_EQ(GridWidth(other.Poem().lines), 1);
    EXPECT_FALSE(other.CanUndo());
}

TEST_F(PoemEditorTest, VerseLengthOfALongRegulatedVerse) {
    // The score consists only of bracketed passages, so NewFromScore builds no lines. SetPoemScore
    // with 4 lays out four passages, records no step and leaves the poem unmodified.
    book_ = MakeBook({{"排律", ShiId(0, 1), 2, "[○○，][｜｜，][－－，][－○。][｜○。]"}});
    ASSERT_TRUE(editor_.NewFromScore(book_, 0, 0, 0, kLayoutUnwrapped, -1));
    EXPECT_TRUE(editor_.Poem().lines.empty());
    ASSERT_TRUE(SetPoemScore(editor_, 4));  // as the score's load script does
    EXPECT_EQ(Text(), (std::vector<std::string>{"○○，", "｜｜，", "－－，", "－○。"}));
    EXPECT_FALSE(editor_.CanUndo());
    EXPECT_FALSE(editor_.IsModified());

    editor_.TypeChar(B5("東"));
    // Setting the current length records nothing, and 1 is refused. Going to 5 adds one passage,
    // keeps the typed 東 and becomes an undoable step.
    EXPECT_FALSE(editor_.SetVerseLength(4));  // the current length records nothing
    EXPECT_FALSE(editor_.SetVerseLength(1));
    ASSERT_TRUE(editor_.SetVerseLength(5));
    EXPECT_EQ(Text().size(), 5u);
    EXPECT_EQ(Text()[0], "東○，");
    EXPECT_EQ(editor_.Edit().couplets, 5);
    ASSERT_TRUE(editor_.Undo());
    EXPECT_EQ(Text().size(), 4u);
    EXPECT_EQ(editor_.Edit().couplets, 4);
}

// A long regulated verse whose score is written out at its default length
// starts with that many couplets, so the length dialog offers them.
TEST_F(PoemEditorTest, NewLongRegulatedVerseTakesTheCoupletsOfItsScore) {
    const std::string passages = "[○○，｜○。][｜｜，－○。][－－，｜○。][－－，｜○。][｜｜，－○。]";
    struct Case {
        const char* text;
        int width;
        int couplets;
    };
    // Six or three lines are written out before the passages, and the couplet count equals the
    // number of those lines, wrapped or not.
    const Case cases[] = {
        {"○○，｜○。\n｜｜，－○。\n－－，｜○。\n｜｜，－○。\n－－，｜○。\n｜｜，－○。",
         kLayoutUnwrapped, 6},
        {"○○，｜○。\n｜｜，－○。\n－－，｜○。\n｜｜，－○。\n－－，｜○。\n｜｜，－○。", 3,
         6},  // wrapped
        {"○○，｜○。\n｜｜，－○。\n－－，｜○。", kLayoutUnwrapped, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        book_ = MakeBook({{"排律", ShiId(0, 1), 2, std::string(c.text) + passages}});
        ASSERT_TRUE(editor_.NewFromScore(book_, 0, 0, 0, c.width, -1));
        ASSERT_TRUE(editor_.CanSetVerseLength());
        EXPECT_EQ(editor_.Edit().couplets, c.couplets);
        // Asking for the length the poem already has records nothing.
        EXPECT_FALSE(editor_.SetVerseLength(c.couplets));  // already that long
        ASSERT_TRUE(editor_.SetVerseLength(c.couplets + 1));
        EXPECT_EQ(Text().size(), static_cast<std::size_t>(c.couplets + 1));
    }
    // A regular verse keeps the usual four.
    Start("○○，｜○。\n｜｜，－○。");
    EXPECT_EQ(editor_.Edit().couplets, 4);
}

TEST_F(PoemEditorTest, ExamplesShowWithoutChangingThePoem) {
    // The second entry has id 0 and is an example, not a score, so starting a poem from it fails.
    book_ = MakeBook({{"調", CiId(1), 2, "○○，○○。"}, {"例一", 0, 0, "東同，紅江。"}});
    ASSERT_TRUE(editor_.NewFromScore(book_, 0, 0, 0, kLayoutUnwrapped, -1));
    EXPECT_FALSE(editor_.NewFromScore(book_, 0, 0, 1, kLayoutUnwrapped, -1));  // not a score
    editor_.ShowExample(book_, 1);
    EXPECT_EQ(editor_.Edit().example, 1);
    // The example only changes display glyphs: all six cells stay empty with status 1, and the
    // poem stays unmodified.
    EXPECT_EQ(U8(editor_.Poem().lines[0].cells[3].glyph), "紅");
    EXPECT_EQ(Status(), "111111");
    EXPECT_FALSE(editor_.IsModified());
}

TEST_F(PoemEditorTest, ChangeScriptsJoinTheKeystrokeStep) {
    Start("－｜－");
    // Typing into cell 0 runs change script 4.
    editor_.MutablePoem().lines[0].cells[0].change_script = 4;
    std::vector<int> ran;
    // The runner copies the typed character two cells on through StepHooks, so the copy joins the
    // keystroke's undo step instead of forming its own.
    editor_.SetCellScriptRunner([&](int script, TCellPos cell) {
        ran.push_back(script);
        CopyTo(editor_.MutablePoem(), cell, 2, true, editor_.StepHooks());  // "COPYTO(2)"
    });
    editor_.TypeChar(B5("東"));
    EXPECT_EQ(ran, std::vector<int>{4});
    EXPECT_EQ(Text(), (std::vector<std::string>{"東｜東"}));
    // Both 東 cells fit, and the empty ｜ between them shows status 1.
    EXPECT_EQ(Status(), "010");
    EXPECT_EQ(editor_.Undos().Size(), 1);
    ASSERT_TRUE(editor_.Undo());
    EXPECT_EQ(Text(), (std::vector<std::string>{"－｜－"}));
    ASSERT_TRUE(editor_.Redo());
    EXPECT_EQ(Text(), (std::vector<std::string>{"東｜東"}));
    EXPECT_EQ(ran.size(), 1u);  // undo and redo run no script
}

}  // namespace
}  // namespace yb::test
