// The rules named beside the statuses: a tied rhyme vote in writing mode and
// in a verdict.

#include "scores/check_rules.h"

#include "poem_fixtures.h"
#include "scores/score_model.h"

namespace yb::test {
namespace {

class CheckRulesCoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetScoreSymbolDisplay();
        InstallSmallDatabase();
    }

    // Returns a copy built on ShiId(4, 1), filled with chars and checked once.
    tpoem Checked(const std::string& symbols, const std::string& chars) {
        book_ = MakeBook({{"譜", ShiId(4, 1), 2, symbols}});
        tpoem poem;
        EXPECT_TRUE(BuildScoreForWriting(book_, 0, 0, 0, kLayoutUnwrapped, poem));
        FillCells(poem, chars);
        CheckPoem(poem);
        return poem;
    }

    // Skips filler cells and writes each status as '0' plus its enum value.
    static std::string Statuses(const tpoem& poem) {
        std::string out;
        for (const tPoemChar& cell : poem.lines[0].cells) {
            if (!cell.IsFiller()) out += static_cast<char>('0' + static_cast<int>(cell.status));
        }
        return out;
    }
    // Same encoding as Statuses, applied to the rule named on each cell.
    static std::string Rules(const tpoem& poem) {
        std::string out;
        for (const tPoemChar& cell : poem.lines[0].cells) {
            if (!cell.IsFiller()) out += static_cast<char>('0' + static_cast<int>(cell.rule));
        }
        return out;
    }

    fbook book_;
};

TEST_F(CheckRulesCoreTest, ATiedVoteIsNamedAndAVerdictMarksBothSides) {
    // Both digits are computed from the enum, so the table below does not depend on the numeric
    // values of the rules.
    const char tied = static_cast<char>('0' + static_cast<int>(TCellRule::crTiedRhyme));
    const char out = static_cast<char>('0' + static_cast<int>(TCellRule::crOutOfRhyme));
    struct Case {
        const char* symbols;
        const char* chars;
        const char* statuses;  // as the vote leaves them, in writing mode
        std::string rules;
        const char* verdict;  // after MarkTiedRhymesWrong
    };
    // A tie (江 against 東) names crTiedRhyme on both cells, and the verdict turns both to status 6.
    // Where one side has the majority, only the minority cell is named out of rhyme, and the
    // verdict changes nothing.
    const Case cases[] = {
        {"○○", "江東", "60", {tied, tied}, "66"},
        {"○○○", "江東窗", "060", {'0', out, '0'}, "060"},  // 江 and 窗 have the majority
        {"○○○○", "東同風江", "0006", {'0', '0', '0', out}, "0006"},
        {"○○", "東同", "00", "00", "00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.symbols) + c.chars);
        tpoem poem = Checked(c.symbols, c.chars);
        EXPECT_EQ(Statuses(poem), c.statuses);
        EXPECT_EQ(Rules(poem), c.rules);
        MarkTiedRhymesWrong(poem);
        EXPECT_EQ(Statuses(poem), c.verdict);
    }
}

// Groups are passed by number and tested in either order; a group is not its own neighbour.
TEST_F(CheckRulesCoreTest, NeighbourGroupsAndBu) {
    EXPECT_TRUE(IsNeighbourLevelGroup(1, 2));     // 東 冬
    EXPECT_TRUE(IsNeighbourLevelGroup(9, 11));    // 佳 灰
    EXPECT_TRUE(IsNeighbourLevelGroup(25, 24));   // 青 庚
    EXPECT_FALSE(IsNeighbourLevelGroup(1, 3));    // 東 江
    EXPECT_FALSE(IsNeighbourLevelGroup(11, 11));  // the same group
    EXPECT_TRUE(IsNeighbourBu(3, 5));
    EXPECT_TRUE(IsNeighbourBu(13, 6));
    EXPECT_TRUE(IsNeighbourBu(15, 19));
    EXPECT_FALSE(IsNeighbourBu(1, 2));
    EXPECT_FALSE(IsNeighbourBu(14, 15));
}

}  // namespace
}  // namespace yb::test
