// Rhyme classification on the generated character database.

#include <gtest/gtest.h>

#include <string>

#include "chars/char_database.h"
#include "rhyme/rhyme_system.h"
#include "text/big5_literal.h"

namespace yb {
namespace {

std::string B5(const char* utf8) { return Big5Literal(utf8); }

class RhymeDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetCharDatabase();
        std::string message;
        ASSERT_TRUE(LoadCharDatabase(std::string(YUNBI_APP_DIR) + "/YBCHAR.DAT", kEngineCharBlocks,
                                     true, message))
            << message;
    }
    void TearDown() override { ResetCharDatabase(); }

    static bool HasPair(int system, const char* ch, int toneClass, int group) {
        for (const TToneRhyme& p : ClassifyChar(system, B5(ch))) {
            if (p.Tone == toneClass && p.Group == group) return true;
        }
        return false;
    }
};

TEST_F(RhymeDataTest, CommonCharactersClassifyAsExpected) {
    struct Case {
        int system;
        const char* ch;
        int toneClass, group;
    };
    const Case cases[] = {
        {0, "東", 1, 1},                     // 上平一東
        {0, "風", 1, 1},  {0, "月", 4, -6},  // 入聲六月
        {0, "咸", 1, 31},                    // 下平十五咸
        {1, "風", 1, 1},                     // 平聲：東,冬
        {1, "月", 3, -4},                    // 入聲：物,月,曷,黠,屑,葉
        {2, "東", 1, 18},                    // 陰平東韻
        {2, "字", 4, 5},                     // 去聲支韻 (empty rime)
        {3, "人", 1, 15},                    // 平聲痕韻
        {3, "好", 2, 13},                    // 仄聲豪韻
        {4, "月", 9, -7},                    // 陽入 yut
        {4, "東", 1, 1},                     // 陰平 ung
        {5, "月", 3, -4},                    // 入聲第廿部
        {6, "月", 4, -7},                    // 入聲七月
        {6, "花", 1, 32},                    // 平聲卅二麻
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.system) + " " + c.ch);
        EXPECT_TRUE(HasPair(c.system, c.ch, c.toneClass, c.group));
    }
}

TEST_F(RhymeDataTest, FengRhymesInTheFirstCiGroup) {
    const auto pairs = ClassifyChar(rsCiYun, B5("風"));
    ASSERT_NE(pairs[0].Group, 0);
    EXPECT_EQ(RhymeGroupName(rsCiYun, pairs[0].Tone, pairs[0].Group), B5("平聲：東,冬"));
}

TEST_F(RhymeDataTest, RhymingCharsOfTheFirstGroupStartWithCommonOnes) {
    const std::string chars = RhymingChars(rsPingShui, 1, 1, true);
    ASSERT_GE(chars.size(), 100u);
    EXPECT_NE(chars.substr(0, 60).find(B5("東")), std::string::npos);
    // Every listed character classifies into the group it was listed for.
    for (std::size_t i = 0; i < chars.size(); i += 2) {
        bool found = false;
        for (const TToneRhyme& p : ClassifyChar(rsPingShui, chars.substr(i, 2))) {
            found = found || (p.Tone == 1 && p.Group == 1);
        }
        ASSERT_TRUE(found) << i;
    }
}

TEST_F(RhymeDataTest, NoNeutralToneCandidatesUnderXinyun) {
    // 的 rhymes with 歌 only through its neutral reading de5.  Under 中華新韻 a
    // neutral reading fits no tone class, so 的 must not be offered for 歌.
    ASSERT_TRUE(HasPair(rsPingyin, "的", 5, 3));
    for (const TToneRhyme& p : ClassifyChar(rsPingyin18, B5("的"))) {
        EXPECT_NE(p.Group, 3) << "class " << p.Tone;
    }
    const std::string de = B5("的");
    for (int toneClass = 1; toneClass <= 2; ++toneClass) {
        const std::string chars = RhymingChars(rsPingyin18, toneClass, 3, true);
        EXPECT_FALSE(chars.empty());
        for (std::size_t i = 0; i + 1 < chars.size(); i += 2) {
            EXPECT_NE(chars.substr(i, 2), de) << "class " << toneClass;
        }
    }
}

}  // namespace
}  // namespace yb
