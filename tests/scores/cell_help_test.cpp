// What the writer is told about a cell, the characters offered for it, and
// the score commands of cell scripts.

#include "poem_fixtures.h"
#include "scores/cell_explain.h"
#include "scores/score_commands.h"
#include "scores/score_model.h"

namespace yb::test {
namespace {

// Fixture whose helpers all build on and read from the one member poem, so each test sees only the
// score it built last.
class CellHelpTest : public ::testing::Test {
  protected:
    // Resets the symbol display and installs the small character database before each test, so the
    // expected glyphs, explanations and candidate lists come from that database.
    void SetUp() override {
        ResetScoreSymbolDisplay();
        InstallSmallDatabase();
    }

    // A checked poem on a regulated-verse score, filled with `chars`.
    tpoem& Poem(const std::string& symbols, const std::string& chars) {
        // The book holds one score, titled 譜, under ShiId(4, 1). The returned reference is the
        // member poem_, so each call replaces what every earlier reference from Poem sees.
        book_ = MakeBook({{"譜", ShiId(4, 1), 2, symbols}});
        EXPECT_TRUE(BuildScoreForWriting(book_, 0, 0, 0, kLayoutUnwrapped, poem_));
        FillCells(poem_, chars);
        CheckPoem(poem_);
        return poem_;
    }

    std::string Explain(int cell) { return U8(ExplainCell(poem_, 0, cell)); }

    fbook book_;
    tpoem poem_;
};

// Plain substring test; an empty part is always found.
bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(CellHelpTest, ExplanationsSayWhyACellIsMarked) {
    const std::string dong = U8(RhymeGroupName(rsPingShui, 1, 1));  // 上平一東
    struct Case {
        const char* symbols;
        const char* chars;
        int cell;
        std::vector<std::string> says;
    };
    // Each case lists fragments that must appear in the explanation, in any order. The rhyme group
    // name comes from RhymeGroupName rather than a literal. In the second case three of 東同風江 share
    // that group, so 江 in cell 3 is reported out of rhyme.
    const Case cases[] = {
        {"○○", "", 0, {"格律：平聲，押韻。", "全詩尚未定韻。", "尚未填字。"}},
        {"○○○○",
         "東同風江",
         3,
         {"「江」（平水韻）：", "全詩此韻押" + dong + "。",
          "出韻：全詩此韻押" + dong + "，「江」不在此韻。"}},
        {"○○○○", "東同風江", 0, {"「東」（平水韻）：", dong, "合律。"}},
        {"｜", "東", 0, {"格律：仄聲。", "平仄不合：本位須用仄聲，「東」沒有合用的讀音。"}},
        {"－", "看", 0, {"格律：平聲。", "讀音存疑：「看」是多音字，另有", "與本位要求不合。"}},
        {"○◎", "風東", 1, {"疊韻", "疊韻不合：本位須重用前面韻腳的「風」字。"}},
        {"＋，山", "", 0, {"格律：平仄皆可。"}},
        {"＋，山", "", 1, {"格律：本位填標點。"}},
        {"＋，山", "", 2, {"格律：本位是譜中給定的字。"}},
    };
    // Every case rebuilds the poem, so no character or settled rhyme carries over from the case
    // before.
    for (const Case& c : cases) {
        Poem(c.symbols, c.chars);
        const std::string text = Explain(c.cell);
        for (const std::string& part : c.says) {
            EXPECT_TRUE(Has(text, part)) << c.symbols << c.chars << "\n"
                                         << text << "\nlacks " << part;
        }
    }
    // poem_ still holds the last case, ＋，山, which has three cells, so cell 9 lies past the end and
    // gets an empty explanation.
    EXPECT_EQ(Explain(9), "");
}

TEST_F(CellHelpTest, CandidatesFitToneAndSettledRhyme) {
    // Cell 0 holds 東, which settles the rhyme; cell 1 is a level rhyme, cell 2 oblique, cell 3 a
    // comma and cell 4 the given 山.
    Poem("○○｜，山", "東");
    EXPECT_EQ(U8(CandidatesForCell(poem_, 0, 1)),
              "東風同紅");  // the settled 一東, most frequent first
    EXPECT_EQ(U8(CandidatesForCell(poem_, 0, 2)), "日去好急");  // every reading oblique
    EXPECT_EQ(CandidatesForCell(poem_, 0, 3), PunctuationCandidates());
    EXPECT_EQ(CandidatesForCell(poem_, 0, 4), "");
    // The fourth argument caps the list: 2 keeps the first two of 日去好急.
    EXPECT_EQ(U8(CandidatesForCell(poem_, 0, 2, 2)), "日去");
    // Six entries for five cells: index 5 lies past the last cell and gets kHidden.
    const TSideGridContent sides[] = {TSideGridContent::kRhymes, TSideGridContent::kRhymes,
                                      TSideGridContent::kHidden, TSideGridContent::kSymbols,
                                      TSideGridContent::kHidden, TSideGridContent::kHidden};
    for (int cell = 0; cell < 6; ++cell)
        EXPECT_EQ(SideGridFor(poem_, 0, cell), sides[cell]) << cell;

    // Nothing settled yet: any character read only level, most frequent first.
    Poem("○○", "");
    // Each of these characters is three UTF-8 bytes, so the first six bytes are the first two
    // candidates.
    const std::string all = U8(CandidatesForCell(poem_, 0, 0));
    EXPECT_EQ(all.substr(0, 6), "東風");
    EXPECT_FALSE(Has(all, "看"));  // read both level and oblique
    EXPECT_TRUE(Has(all, "江"));
}

TEST_F(CellHelpTest, CellCountingSkipsWhatTheWriterAdded) {
    tpoem& poem = Poem("－－，\n｜｜｜。", "");
    // The inserted 好 carries cfInserted, and CountCells skips it. From {0, 0}, one step lands on
    // {0, 2}. Two steps reach the comma at {0, 3} and three reach {1, 0}. A count of zero, or a
    // move before the first or past the last cell, gives {-1, -1}.
    InsertCell(poem.lines, 0, 1, B5("好"), B5("＊"), 2, cfInserted);
    // －好－， / ｜｜｜。
    struct Case {
        TCellPos from;
        int count;
        TCellPos to;
    };
    const Case cases[] = {
        {{0, 0}, 1, {0, 2}},    {{0, 0}, 3, {1, 0}},   {{1, 0}, -2, {0, 2}},
        {{0, 0}, -1, {-1, -1}}, {{0, 0}, 0, {-1, -1}}, {{1, 3}, 1, {-1, -1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CountCells(poem.lines, c.from, c.count), c.to) << c.from.line << c.count;
    }
}

TEST_F(CellHelpTest, CopyToAndToneRules) {
    tpoem& poem = Poem("○｜○", "東");
    // With false the copy is refused and nothing changes; with true, 東 in cell 0 goes two cells
    // on, to cell 2.
    EXPECT_FALSE(CopyTo(poem, {0, 0}, 2, false));  // only for the writer's own action
    EXPECT_TRUE(CopyTo(poem, {0, 0}, 2, true));
    EXPECT_EQ(LineText(poem.lines[0]), "東｜東");

    struct Case {
        TToneRule rule;
        const char* ch;
        const char* shown;
        const char* target;
    };
    // ApplyToneRule works from cell 1 and changes the symbol of cell 0. For example,
    // kMakeDifferent on 東, which shows as －, sets cell 0 to ｜.
    const Case cases[] = {
        {TToneRule::kMakeSame, "東", "－", "－"},
        {TToneRule::kMakeSame, "日", "｜", "｜"},
        {TToneRule::kMakeSame, "看", "＋", "＋"},
        {TToneRule::kMakeDifferent, "東", "－", "｜"},
        {TToneRule::kMakeDifferent, "日", "｜", "－"},
        {TToneRule::kPreventGuPing, "東", "－", "＋"},
        {TToneRule::kPreventGuPing, "看", "＋", "－"},
        {TToneRule::kPreventGuZhe, "日", "｜", "＋"},
    };
    for (const Case& c : cases) {
        // p aliases poem_, which Poem rebuilds fresh for each case.
        tpoem& p = Poem("＋＋", "");
        // The character is set directly, with no FillCells or CheckPoem, so the glyph checked next
        // is the one ApplyToneRule leaves.
        p.lines[0].cells[1].ch = B5(c.ch);
        ApplyToneRule(p, {0, 1}, -1, c.rule);
        EXPECT_EQ(U8(p.lines[0].cells[1].glyph), c.shown) << c.ch;
        EXPECT_EQ(U8(SymbolGlyph(p.lines[0].cells[0].symbol)), c.target)
            << static_cast<int>(c.rule) << c.ch;
    }
    tpoem& empty = Poem("＋＋", "");
    // On an empty cell the rule has no tone to work from and reports no change.
    EXPECT_FALSE(ApplyToneRule(empty, {0, 1}, -1, TToneRule::kMakeSame));
}

TEST_F(CellHelpTest, BestFitPicksThePatternTheCharactersFit) {
    // Cells 0 and 1 share change script 3 and so form the group BestFit adjusts. Both 日 and 急 are
    // oblique, and of the four patterns index 2 (｜｜) is the one that fits them. Cell 2 has no
    // script, so asking from it gives -1.
    tpoem& poem = Poem("＋＋＋", "日急東");
    for (int c = 0; c < 2; ++c) poem.lines[0].cells[static_cast<std::size_t>(c)].change_script = 3;
    const std::vector<std::string> patterns = {B5("－－－"), B5("－－"), B5("｜｜"), B5("－｜")};
    EXPECT_EQ(BestFit(poem, {0, 1}, patterns), 2);
    EXPECT_EQ(U8(SymbolGlyph(poem.lines[0].cells[0].symbol)), "｜");
    EXPECT_EQ(U8(SymbolGlyph(poem.lines[0].cells[2].symbol)), "＋");  // outside the group
    EXPECT_EQ(BestFit(poem, {0, 2}, patterns), -1);                   // no script
}

TEST_F(CellHelpTest, InsertionParametersAndNextScores) {
    struct Case {
        const char* form;
        int expected;
    };
    // Form names match regardless of case and surrounding spaces; any other name gives -1.
    for (const Case& c :
         {Case{" inline ", 0}, Case{"NewLine", 1}, Case{"EMPTYLINE", 2}, Case{"other", -1}}) {
        EXPECT_EQ(ParseInsertion(c.form, 2, 0, {}).form, c.expected) << c.form;
    }
    const TInsertionParams params = ParseInsertion("NEWLINE", 2, 0, {});
    EXPECT_EQ(params.Maximum(), 5);
    EXPECT_EQ(U8(InsertionPrompt(params)), "請輸入句數 (0-5):");
    // A non-empty third argument is returned as the prompt in place of the generated one.
    EXPECT_EQ(InsertionPrompt(ParseInsertion("INLINE", 1, 3, "x")), "x");

    EXPECT_EQ(ScoreIdFromNumbers(0, 0, 4, 1), ShiId(4, 1));
    EXPECT_EQ(ScoreIdFromNumbers(1, 0, 0, 7), CiId(7));
    fbook book = MakeBook({{"浣溪沙", CiId(1), 2, "○"}, {"攤破浣溪沙(又一體)", CiId(2), 2, "○"}});
    // Appending CiId(1) twice keeps one entry, so three ids remain. CiId(9) has no score in the
    // book and gets no caption. Captions are numbered as accelerators and shown without the (又一體)
    // suffix. Set replaces the whole list.
    TNextScores next;
    next.Append(CiId(1));
    next.Append(CiId(1));
    next.Append(CiId(9));  // not in the book: no menu item
    next.Append(CiId(2));
    EXPECT_EQ(next.Ids().size(), 3u);
    const std::vector<std::string> captions = next.MenuCaptions(book);
    ASSERT_EQ(captions.size(), 2u);
    EXPECT_EQ(U8(captions[0]), "(&1) 浣溪沙");
    EXPECT_EQ(U8(captions[1]), "(&2) 攤破浣溪沙");
    next.Set(CiId(2));
    EXPECT_EQ(next.Ids(), std::vector<std::uint32_t>{CiId(2)});
}

}  // namespace
}  // namespace yb::test
