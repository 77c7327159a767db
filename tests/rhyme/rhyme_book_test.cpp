/*
 * Checks the rhyme book queries against a small character database that SetUp builds and installs
 * and TearDown clears, so no test sees another's data. The queries covered are listing every group
 * of a rhyme system, listing the characters in a group, finding the groups and readings of one
 * character, and picking the character to look up from typed text.
 */
#include "rhyme/rhyme_book.h"

#include <gtest/gtest.h>

#include <string>

#include "chars/char_database.h"
#include "chars/char_database_builder.h"
#include "rhyme/rhyme_system.h"
#include "text/big5_literal.h"

namespace yb {
namespace {

// Test text is written in UTF-8 and passed through Big5Literal, so every expectation is compared
// in the same encoding the functions return.
std::string B5(const char* utf8) { return Big5Literal(utf8); }

// A few characters with Pingshui groups, readings and frequencies that put
// them in another order than Big5's (同 A650 < 東 AA46 < 通 B371).
class RhymeBookTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TCharDatabaseBuilder b;
        b.SetPingShui(B5("東"), {1});
        b.SetPingShui(B5("通"), {1});
        b.SetPingShui(B5("同"), {1});
        b.SetPingShui(B5("冬"), {2});
        b.SetPingShui(B5("物"), {103});     // 入聲五物
        b.SetPingShui(B5("看"), {17, 83});  // 寒 and 翰
        b.SetMandarin(B5("風"), {MakeReadingCode(4, 1, 35)});
        b.SetMandarin(B5("東"), {MakeReadingCode(5, 1, 33)});
        b.SetCantonese(B5("東"), {MakeReadingCode(5, 1, 38)});
        b.SetPingShui(B5("風"), {1});
        b.SetFrequency(B5("通"), 12);
        b.SetFrequency(B5("東"), 5);
        // Install makes this data the active database until ResetCharDatabase in TearDown.
        b.Install();
    }
    void TearDown() override { ResetCharDatabase(); }
};

TEST_F(RhymeBookTest, ListsEveryPingshuiGroupInOrderWithEnteringGroupsNegative) {
    const tSoundList groups = RhymeBookGroups(rsPingShui);
    // 30 level, 29 rising, 30 departing and 17 entering groups.
    ASSERT_EQ(groups.size(), 106u);
    EXPECT_EQ(groups.front().Name, B5("上平一東"));
    EXPECT_EQ(groups.front().ToneClass, 1);
    EXPECT_EQ(groups.front().Group, 1);
    EXPECT_EQ(groups.back().Name, B5("入聲十七洽"));
    EXPECT_LT(groups.back().Group, 0);
    for (const TSoundEntry& e : groups) {
        EXPECT_EQ(e.System, rsPingShui);
        EXPECT_FALSE(e.Name.empty());
        // Each group's sign must agree with its tone class: negative exactly when IsEnteringClass
        // says the class is entering.
        EXPECT_EQ(e.Group < 0, IsEnteringClass(rsPingShui, e.ToneClass)) << e.ToneClass;
    }
}

TEST_F(RhymeBookTest, EverySystemHasGroupsAndNothingElseHas) {
    for (int system = 0; system < kRhymeSystemCount; ++system)
        EXPECT_FALSE(RhymeBookGroups(system).empty()) << system;
    // Both ends just outside the valid range, -1 and kRhymeSystemCount, give an empty list rather
    // than a fault.
    EXPECT_TRUE(RhymeBookGroups(-1).empty());
    EXPECT_TRUE(RhymeBookGroups(kRhymeSystemCount).empty());
}

TEST_F(RhymeBookTest, GroupCharactersComeMostFrequentFirst) {
    const tSoundList groups = RhymeBookGroups(rsPingShui);
    EXPECT_EQ(SoundEntryChars(groups[0]), B5("通東同風"));
    EXPECT_EQ(SoundEntryChars(groups[1]), B5("冬"));
    // An entering group is found by its negative number.
    bool entering = false;
    for (const TSoundEntry& e : groups)
        if (e.Name == B5("入聲五物")) {
            EXPECT_EQ(SoundEntryChars(e), B5("物"));
            entering = true;
        }
    EXPECT_TRUE(entering);
}

TEST_F(RhymeBookTest, CharacterGroupsNameTheirSystemAndListTheCharacter) {
    const tSoundList groups = CharacterGroups(B5("看"));
    ASSERT_GE(groups.size(), 2u);
    // The slots 17 and 83 set for 看 come back as two names, each prefixed with the system caption
    // and a full-width colon.
    EXPECT_EQ(groups[0].Name, B5("平水韻：上平十四寒"));
    EXPECT_EQ(groups[1].Name, B5("平水韻：去聲十五翰"));
    for (const TSoundEntry& e : groups)
        EXPECT_NE(SoundEntryChars(e).find(B5("看")), std::string::npos) << e.Name.size();

    // Every system that has a reading of 東 answers, in the order of the menu.
    const tSoundList east = CharacterGroups(B5("東"));
    int last = -1;
    bool mandarin = false, cantonese = false;
    for (const TSoundEntry& e : east) {
        int place = 0;
        while (kRhymeSystemMenuOrder[static_cast<std::size_t>(place)] != e.System) ++place;
        EXPECT_GE(place, last);
        last = place;
        mandarin |= e.System == rsPingyin;
        cantonese |= e.System == rsCantonese9;
        // rfind at position 0 returning 0 means the name starts with the caption followed by "：".
        EXPECT_EQ(e.Name.rfind(RhymeSystemCaption(e.System) + B5("："), 0), 0u);
        EXPECT_NE(SoundEntryChars(e).find(B5("東")), std::string::npos);
    }
    EXPECT_TRUE(mandarin);
    EXPECT_TRUE(cantonese);
}

TEST_F(RhymeBookTest, CharacterGroupsOfNonHanziAreEmpty) {
    for (const char* text : {"", "a", "，", "　"})
        EXPECT_TRUE(CharacterGroups(B5(text)).empty()) << text;
}

TEST_F(RhymeBookTest, ReadingsGiveALineForEachKindTheCharacterHas) {
    const std::string east = CharacterReadings(B5("東"));
    // Readings of different kinds are joined by CRLF, with the Mandarin line before the Cantonese
    // one.
    const std::size_t split = east.find("\r\n");
    ASSERT_NE(split, std::string::npos);
    EXPECT_EQ(east.rfind(B5("國語："), 0), 0u);
    EXPECT_EQ(east.compare(split + 2, B5("粵語：").size(), B5("粵語：")), 0);
    EXPECT_GT(east.size(), split + 2 + B5("粵語：").size());
    // Mandarin only: one line, no empty Cantonese one.
    const std::string wind = CharacterReadings(B5("風"));
    EXPECT_EQ(wind.rfind(B5("國語："), 0), 0u);
    EXPECT_EQ(wind.find("\r\n"), std::string::npos);
    // A character with a rhyme group but no reading, and no character at all.
    EXPECT_EQ(CharacterReadings(B5("冬")), "");
    EXPECT_EQ(CharacterReadings(""), "");
}

TEST_F(RhymeBookTest, QueryTakesTheFirstHanziInItsStandardForm) {
    struct Case {
        const char* typed;
        const char* asked;
    } cases[] = {
        {"風", "風"}, {"风", "風"}, {"，风景", "風"}, {" 東風", "東"},
        {"abc", ""},  {"", ""},     {"，。", ""},
    };
    // Simplified 风 comes back as 風. Leading punctuation and spaces are skipped, and text with no
    // hanzi gives an empty string.
    for (const Case& c : cases) EXPECT_EQ(QueryCharacter(c.typed), B5(c.asked)) << c.typed;
}

}  // namespace
}  // namespace yb
