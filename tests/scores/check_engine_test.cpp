// The checking engine on a small character database: tone masks, the rhyme
// vote, cell statuses, repeats, candidates and filling cells.

#include "poem_fixtures.h"
#include "scores/poem_layout.h"
#include "scores/score_model.h"

namespace yb::test {
namespace {

class CheckEngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetScoreSymbolDisplay();
        InstallSmallDatabase();
    }

    tpoem Score(const std::string& symbols) {
        book_ = MakeBook({{"譜", CiId(1), 2, symbols}});
        tpoem poem;
        EXPECT_TRUE(BuildScoreForWriting(book_, 0, 0, 0, kLayoutUnwrapped, poem));
        return poem;
    }

    // Fills the cells and checks; returns the statuses of the non-filler cells.
    std::string Check(const std::string& symbols, const std::string& chars) {
        poem_ = Score(symbols);
        FillCells(poem_, chars);
        CheckPoem(poem_);
        return Statuses(poem_.lines);
    }

    fbook book_;
    tpoem poem_;
};

TEST_F(CheckEngineTest, ToneMasks) {
    struct Case {
        const char* ch;
        std::uint32_t mask;
    };
    const Case cases[] = {
        {"東", 0x300}, {"看", 0x3300}, {"急", 0x14000},  // 中入 is not set
        {"（", 0x18},  {"「", 0x18},   {"、", 0x80008}, {"，", 0x8}, {"ㄅ", 0x8}, {"天", 0x300},
    };
    for (const Case& c : cases) EXPECT_EQ(CharToneMask(B5(c.ch)), c.mask) << c.ch;
    EXPECT_EQ(CharToneMask("\xFA\x40"), 0u);
    EXPECT_EQ(CharToneMask("a"), 0u);
    EXPECT_EQ(CharToneMask(""), 0u);
}

TEST_F(CheckEngineTest, ReadingSourceSwitchesRebuildOnlyWhenNeeded) {
    SetRhymeSystem(rsCiYun);
    EXPECT_EQ(ToneMaskSource(), rdPingShui);
    EXPECT_EQ(CurrentRhymeSystem(), rsCiYun);
    SetRhymeSystem(rsCantonese9);
    EXPECT_EQ(ToneMaskSource(), rdCantonese);
    EXPECT_EQ(CharToneMask(B5("東")), 0x100u);    // 陰平 only
    EXPECT_EQ(CharToneMask(B5("日")), 0x10000u);  // 陽入
    SetRhymeSystem(rsPingyin);
    EXPECT_EQ(CharToneMask(B5("日")), 0x3000u);  // tone 4
    SetRhymeSystem(rsPingShui);
    EXPECT_EQ(CharToneMask(B5("日")), 0x14000u);
}

TEST_F(CheckEngineTest, ToneStatuses) {
    struct Case {
        const char* symbol;
        const char* ch;
        const char* statuses;
    };
    const Case cases[] = {
        {"○", "看", "7"},   // level and departing readings in a level rhyme: vague
        {"＋", "看", "0"},  // any tone: fine
        {"｜", "東", "3"},  // level in an oblique cell
        {"｜", "急", "0"}, {"－", "急", "3"}, {"－", "天", "0"}, {"｜", "　", "1"},  // empty
        {"？", "東", "0"},  // any character
        {"，", "東", "3"},  // a hanzi in a punctuation cell
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Check(c.symbol, c.ch), c.statuses) << c.symbol << c.ch;
    }
    // A character outside the table is wrong even where any tone is allowed.
    poem_ = Score("＋");
    poem_.lines[0].cells[0].ch = "\xFA\x40";
    CheckPoem(poem_);
    EXPECT_EQ(poem_.lines[0].cells[0].status, TCellStatus::csWrongTone);
}

TEST_F(CheckEngineTest, TheVoteDecidesTheRhyme) {
    struct Case {
        const char* symbols;
        const char* chars;
        TToneRhyme rhyme;
        const char* statuses;
    };
    const Case cases[] = {
        // Three of group 東 outvote one 江.
        {"○○○○", "東同風江", {1, 1}, "0006"},
        // Equal votes: the lower group wins ...
        {"○○", "江東", {1, 1}, "60"},
        // ... an entering group before any other ...
        {"⊕⊕", "東日", {4, -4}, "60"},
        // ... and the lower class before the higher.
        {"⊕⊕", "去東", {1, 1}, "60"},
        // A rhyme character given by the score counts 200.
        {"○○○{江}", "東同風", {1, 3}, "6660"},
        // An optional rhyme is checked for tone only.
        {"○○～", "東同江", {1, 1}, "000"},
        // Nothing written: no rhyme.
        {"○○", "", {0, 0}, "11"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Check(c.symbols, c.chars), c.statuses) << c.symbols << c.chars;
        EXPECT_EQ(poem_.Rhymes[1], c.rhyme) << c.symbols << c.chars;
        EXPECT_EQ(poem_.Rhymes[0], (TToneRhyme{0, 0}));
    }
    // Numbered rhymes vote apart.
    EXPECT_EQ(Check("１２１２", "東江同窗"), "0000");
    EXPECT_EQ(poem_.Rhymes[2], (TToneRhyme{1, 1}));
    EXPECT_EQ(poem_.Rhymes[3], (TToneRhyme{1, 3}));
}

TEST_F(CheckEngineTest, RepeatCellsRepeatTheRhymeBeforeThem) {
    struct Case {
        const char* symbols;
        const char* chars;
        const char* statuses;
    };
    const Case cases[] = {
        {"○◎", "風風", "00"},
        {"○◎", "風東", "04"},
        // After an empty rhyme cell the inherited rhyme number judges it.
        {"○○◎", "東　同", "010"},
        {"○○◎", "東　江", "016"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Check(c.symbols, c.chars), c.statuses) << c.symbols << c.chars;
    }
}

TEST_F(CheckEngineTest, GivenCharactersAreFilledIn) {
    EXPECT_EQ(Check("○山", "東"), "00");
    EXPECT_EQ(poem_.lines[0].cells[1].ch, B5("山"));
}

TEST_F(CheckEngineTest, CandidatesByCellKind) {
    poem_ = Score("○～，｜＠");
    FillCells(poem_, "東");
    CheckPoem(poem_);
    const std::string rhyme = CellCandidates(poem_, 0, 0);
    EXPECT_EQ(U8(rhyme), "東風同紅");               // group 一東, most frequent first
    EXPECT_EQ(CellCandidates(poem_, 0, 1), rhyme);  // an optional rhyme still gets candidates
    EXPECT_EQ(CellCandidates(poem_, 0, 2), PunctuationCandidates());
    EXPECT_EQ(U8(PunctuationCandidates()).substr(0, 6), "，、");
    EXPECT_EQ(CellCandidates(poem_, 0, 3), "");  // a plain tone cell
    EXPECT_EQ(CellCandidates(poem_, 0, 4), "");  // locked
    EXPECT_EQ(CellCandidates(poem_, 5, 0), "");
    EXPECT_EQ(U8(RhymeCandidates(rsPingShui, 0x1FF00, -4)), "日");  // entering group in a ⊕ mask
}

TEST_F(CheckEngineTest, SetCellCharRecordsPropagatesAndRunsScripts) {
    poem_ = Score("○◎｜");
    ASSERT_EQ(poem_.lines[0].cells[0].flags & cfPropagate, cfPropagate);
    std::vector<std::pair<int, int>> undo;  // (cell, type)
    std::vector<int> scripts;
    TCellChangeHooks hooks;
    hooks.record_undo = [&](int, int cell, int type) { undo.push_back({cell, type}); };
    hooks.run_script = [&](int script) { scripts.push_back(script); };
    poem_.lines[0].cells[0].change_script = 7;

    // Clearing an empty cell changes and records nothing.
    EXPECT_FALSE(SetCellChar(poem_, 0, 0, "", true, true, &hooks));
    EXPECT_FALSE(SetCellChar(poem_, 0, 0, kBlank, true, true, &hooks));
    EXPECT_TRUE(undo.empty());

    EXPECT_TRUE(SetCellChar(poem_, 0, 0, B5("風"), true, true, &hooks));
    EXPECT_EQ(LineText(poem_.lines[0]), "風風｜");
    EXPECT_EQ(undo, (std::vector<std::pair<int, int>>{{0, 1}, {1, 1}}));
    EXPECT_EQ(scripts, std::vector<int>{7});
    EXPECT_EQ(Statuses(poem_.lines), "001");

    // Without recording nothing flows on.
    EXPECT_TRUE(SetCellChar(poem_, 0, 0, B5("東"), false, true, &hooks));
    EXPECT_EQ(LineText(poem_.lines[0]), "東風｜");
    EXPECT_EQ(Statuses(poem_.lines), "041");

    undo.clear();
    EXPECT_FALSE(SetCellChar(poem_, 0, 2, "", true, false, &hooks));
    EXPECT_TRUE(undo.empty());
    EXPECT_TRUE(SetCellChar(poem_, 0, 2, B5("急"), true, false, &hooks));
    undo.clear();
    EXPECT_TRUE(SetCellChar(poem_, 0, 2, "", true, false, &hooks));
    EXPECT_EQ(undo, (std::vector<std::pair<int, int>>{{2, 2}}));

    // Locked and filler cells refuse.
    tpoem given = Score("○山");
    EXPECT_FALSE(SetCellChar(given, 0, 1, B5("東"), false, false));
    EXPECT_FALSE(SetCellChar(given, 0, 5, B5("東"), false, false));
}

TEST_F(CheckEngineTest, NavigationSkipsCellsTheWriterInserted) {
    poem_ = Score("○｜○◎");
    poem_.lines[0].cells[2].flags |= cfInserted;
    EXPECT_EQ(PreviousRhymeCell(poem_.lines, 0, 3), (TCellPos{0, 0}));
    EXPECT_EQ(PreviousRhymeCell(poem_.lines, 0, 0), (TCellPos{-1, -1}));
    EXPECT_EQ(NextRepeatCell(poem_.lines, 0, 0), (TCellPos{0, 3}));
    EXPECT_EQ(RepeatChainRhyme(poem_.lines, 0, 3), 1);
    EXPECT_EQ(RepeatChainRhyme(poem_.lines, 0, 1), 0);
    poem_.lines[0].cells[2].flags = 0;
    EXPECT_EQ(NextRepeatCell(poem_.lines, 0, 0),
              (TCellPos{-1, -1}));  // the next rhyme is no repeat
}

TEST_F(CheckEngineTest, MismatchCountAndMissingReadings) {
    poem_ = Score("○｜");
    const tchars& cells = poem_.lines[0].cells;
    struct Case {
        std::string text;
        int count;
    };
    const Case cases[] = {{B5("東急"), 0},      {B5("急東"), 2}, {B5("　急"), 0},
                          {"ab" + B5("急"), 1}, {B5("東"), 0},   {B5("東急東急"), 0}};
    for (const Case& c : cases) EXPECT_EQ(MismatchCount(cells, c.text), c.count) << U8(c.text);

    // Without the reading block every hanzi is wrong in a tone cell.
    ResetCharDatabase();
    InvalidateToneMasks();
    EXPECT_EQ(Check("｜", "東"), "3");
}

TEST_F(CheckEngineTest, DisplayGlyphsFollowTheStyle) {
    poem_ = Score("○↑？");
    FillCells(poem_, "　　急");
    CheckPoem(poem_);
    EXPECT_EQ(U8(poem_.lines[0].cells[2].glyph), "↙");  // an entering character
    SetScoreSymbolStyle(0);
    RefreshDisplayGlyphs(poem_);
    EXPECT_EQ(U8(poem_.lines[0].cells[1].glyph), "／");
    poem_.lines[0].cells[0].flags |= cfExample;
    poem_.lines[0].cells[0].glyph = B5("風");
    SetScoreSymbolStyle(2);
    RefreshDisplayGlyphs(poem_);
    EXPECT_EQ(U8(poem_.lines[0].cells[0].glyph), "風");  // an example character stays
    EXPECT_EQ(U8(poem_.lines[0].cells[1].glyph), "●");
    ResetScoreSymbolDisplay();
}

}  // namespace
}  // namespace yb::test
