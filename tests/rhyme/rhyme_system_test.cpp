/*
 * Checks how each rhyme system turns a character's Pingshui slots or Mandarin and Cantonese
 * readings into (tone class, group) pairs. It also covers the slot masks and group counts of each
 * class, group names in both reading styles, the characters that rhyme in a group, and parsing
 * system names. SetUp installs a fixture database and sets both reading styles to 0. TearDown sets
 * them back to 1 and clears the database, so later tests start from those values.
 */
#include "rhyme/rhyme_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chars/char_database.h"
#include "chars/char_database_builder.h"
#include "text/big5_literal.h"

namespace yb {
namespace {

std::string B5(const char* utf8) { return Big5Literal(utf8); }

// Readings by their table numbers: Mandarin initial d = 5, m = 3, z = 19,
// finals a 1, e 6, i 14 (empty rime), ong 33, iong 39; Cantonese j = 12,
// finals ung 38, yut 54, uk 60, ou 17.
TReadingCode Md(int initial, int tone, int final_) {
    // A pass-through to MakeReadingCode that keeps the initial, tone, final argument order. It is
    // also used for the Cantonese readings.
    return MakeReadingCode(initial, tone, final_);
}

// A handful of characters, each chosen to show one rule.
class RhymeSystemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TCharDatabaseBuilder b;
        b.SetPingShui(B5("東"), {1});
        b.SetPingShui(B5("冬"), {2});
        b.SetPingShui(B5("通"), {1});
        b.SetPingShui(B5("佳"), {9, 10});     // both halves of 上平九佳
        b.SetPingShui(B5("咸"), {33});        // 下平十五咸
        b.SetPingShui(B5("陷"), {98});        // 去聲三十陷
        b.SetPingShui(B5("物"), {103});       // 入聲五物
        b.SetPingShui(B5("看"), {17, 83});    // 寒 and 翰
        b.SetPingShui(B5("重"), {2, 2, 35});  // a repeated slot
        b.SetMandarin(B5("東"), {Md(5, 1, 33)});
        b.SetMandarin(B5("媽"), {Md(3, 1, 1)});
        b.SetMandarin(B5("嗎"), {Md(3, 1, 1), Md(3, 2, 1), Md(3, 5, 1)});
        b.SetMandarin(B5("的"), {Md(5, 5, 6)});
        b.SetMandarin(B5("字"), {Md(19, 4, 14)});
        b.SetMandarin(B5("熊"), {Md(14, 2, 39)});
        b.SetMandarin(B5("　"), {Md(5, 1, 33)});  // full space outside the hanzi rows
        b.SetCantonese(B5("東"), {Md(5, 1, 38)});
        b.SetCantonese(B5("月"), {Md(12, 9, 54)});
        b.SetCantonese(B5("屋"), {Md(0, 7, 60)});
        b.SetCantonese(B5("好"), {Md(11, 2, 17), Md(11, 3, 17)});
        b.SetCantonese(B5("錯"), {Md(18, 3, 60)});  // entering final with a plain tone
        b.SetFrequency(B5("東"), 15);
        b.SetFrequency(B5("通"), 9);
        b.Install();
        SetPinyinStyle(0);
        SetCantoneseStyle(0);
    }
    void TearDown() override {
        SetPinyinStyle(1);
        SetCantoneseStyle(1);
        ResetCharDatabase();
    }
};

using Pairs = std::vector<std::pair<int, int>>;

// Reduces ClassifyChar's result to (Tone, Group) pairs and drops entries whose group is 0, so the
// expectations list only real classifications.
Pairs Classify(int system, const char* ch) {
    Pairs out;
    for (const TToneRhyme& p : ClassifyChar(system, B5(ch))) {
        if (p.Group != 0) out.emplace_back(p.Tone, p.Group);
    }
    return out;
}

TEST_F(RhymeSystemTest, ClassifyCharUnderEachSystem) {
    struct Case {
        int system;
        const char* ch;
        Pairs expected;
    };
    const Case cases[] = {
        {0, "東", {{1, 1}}},
        {0, "咸", {{1, 31}}},
        {0, "陷", {{3, 31}}},
        {0, "佳", {{1, 9}}},   // split group: one pair
        {0, "物", {{4, -5}}},  // entering groups are negative
        {0, "看", {{1, 15}, {3, 15}}},
        {0, "重", {{1, 2}, {2, 2}}},  // duplicate slot removed
        {1, "東", {{1, 1}}},
        {1, "佳", {{1, 5}, {1, 10}}},  // split group: two Ci groups
        {1, "物", {{3, -4}}},
        {1, "陷", {{2, 14}}},
        {1, "重", {{1, 1}, {2, 1}}},
        {2, "東", {{1, 18}}},
        {2, "嗎", {{1, 1}, {2, 1}, {5, 1}}},
        {2, "的", {{5, 3}}},  // neutral tone: class 5
        {2, "字", {{4, 5}}},
        {2, "熊", {{2, 18}}},
        {3, "嗎", {{1, 1}}},  // tones 1 and 2 merge; neutral has no class
        {3, "的", {}},
        {3, "東", {{1, 18}}},
        {4, "東", {{1, 1}}},
        {4, "月", {{9, -7}}},
        {4, "屋", {{7, -1}}},
        {4, "好", {{3, 30}, {5, 30}}},
        {4, "錯", {}},  // tone and final disagree
        {5, "月", {{3, -4}}},
        {5, "屋", {{3, -1}}},
        {5, "好", {{2, 14}}},  // both readings oblique: one pair
        {6, "月", {{4, -7}}},
        {6, "屋", {{4, -1}}},
        {6, "好", {{2, 30}, {3, 30}}},
        {2, "　", {{1, 18}}},  // the Mandarin block covers symbol rows
        {0, "　", {}},
        {7, "東", {}},
        {-1, "東", {}},
    };
    for (const Case& c : cases) {
        // The trace names the system and character, so a failing case can be found among the many
        // table rows.
        SCOPED_TRACE(std::to_string(c.system) + " " + c.ch);
        EXPECT_EQ(Classify(c.system, c.ch), c.expected);
    }
}

TEST_F(RhymeSystemTest, ClassifyCharOfShortOrOutsideText) {
    // Under every system, empty text, a lone byte, plain ASCII and two-byte pairs absent from the
    // fixture all classify to an empty list.
    for (int system = 0; system < kRhymeSystemCount; ++system) {
        EXPECT_EQ(ClassifyChar(system, ""), TToneRhymes{});
        EXPECT_EQ(ClassifyChar(system, "\xAA"), TToneRhymes{});
        EXPECT_EQ(ClassifyChar(system, "ab"), TToneRhymes{});
        EXPECT_EQ(ClassifyChar(system, std::string("\xAA\xFF", 2)), TToneRhymes{});
        EXPECT_EQ(ClassifyChar(system, std::string("\xFA\x40", 2)), TToneRhymes{});
    }
}

TEST_F(RhymeSystemTest, ClassesSlotsAndGroupCounts) {
    struct Case {
        int system;
        int toneClass;
        TToneSlots slots;
        int groups;
    };
    // ClassSlots is a bit mask over tone slots; for example, 0x003 sets bits 0 and 1 for Pingshui
    // level. A class a system lacks, such as 5 in system 0 or 0 in system 6, gives mask 0 and
    // group count 0.
    const Case cases[] = {
        {0, 1, 0x003, 31}, {0, 2, 0x00C, 31}, {0, 3, 0x030, 31}, {0, 4, 0x1C0, 17},
        {0, 5, 0, 0},      {1, 1, 0x003, 14}, {1, 2, 0x03C, 14}, {1, 3, 0x1C0, 5},
        {2, 1, 0x001, 22}, {2, 2, 0x002, 22}, {2, 4, 0x030, 22}, {2, 5, 0, 0},
        {3, 1, 0x003, 18}, {3, 2, 0x03C, 18}, {3, 3, 0, 0},      {4, 2, 0x002, 33},
        {4, 3, 0x004, 33}, {4, 6, 0x020, 33}, {4, 8, 0x080, 17}, {4, 9, 0x100, 17},
        {5, 2, 0x03C, 16}, {5, 3, 0x1C0, 6},  {6, 1, 0x003, 33}, {6, 4, 0x1C0, 17},
        {6, 0, 0, 0},      {7, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.system) + "/" + std::to_string(c.toneClass));
        EXPECT_EQ(ClassSlots(c.system, c.toneClass), c.slots);
        EXPECT_EQ(GroupCount(c.system, c.toneClass), c.groups);
    }
    // One count per system index 0 to 6. Indexes 7 and -1 fall outside and give 0.
    const int counts[] = {4, 3, 4, 2, 9, 3, 4};
    for (int s = 0; s < kRhymeSystemCount; ++s) EXPECT_EQ(ToneClassCount(s), counts[s]);
    EXPECT_EQ(ToneClassCount(7), 0);
    EXPECT_EQ(ToneClassCount(-1), 0);
}

TEST_F(RhymeSystemTest, GroupNames) {
    struct Case {
        int system, toneClass, group;
        const char* name;
    };
    // An empty expected name means no such group exists in that class, such as level group 10 of
    // system 0 or entering group 18.
    const Case cases[] = {
        {0, 1, 1, "上平一東"},
        {0, 1, 9, "上平九佳"},
        {0, 1, 11, "上平十灰"},
        {0, 1, 31, "下平十五咸"},
        {0, 2, 31, "上聲廿九豏"},
        {0, 3, 9, "去聲九泰"},
        {0, 3, 10, "去聲十卦"},
        {0, 3, 31, "去聲三十陷"},
        {0, 4, 1, "入聲一屋"},
        {0, 1, 10, ""},  // no level group of that family
        {0, 2, 26, ""},
        {0, 4, 18, ""},
        {1, 1, 1, "平聲：東,冬"},
        {1, 1, 14, "平聲：覃,鹽,咸"},
        {1, 2, 3, "仄聲：紙,尾,薺,賄,寘,未,霽,泰,隊"},
        {1, 2, 14, "仄聲：感,琰,豏,勘,豔,陷"},
        {1, 3, -4, "入聲：物,月,曷,黠,屑,葉"},
        {1, 3, 5, "入聲：合,洽"},
        {1, 3, 6, ""},
        {2, 1, 18, "陰平東韻：ong,iong"},
        {2, 4, 5, "去聲支韻：i(零韻母)"},
        {2, 2, 14, "陽平寒韻：an,uan"},
        {2, 3, 22, "上聲青韻：ing"},
        {2, 5, 1, ""},
        {3, 2, 15, "仄聲痕韻：en,in,un,vn"},
        {3, 1, 12, "平聲侯韻：ou,iu"},
        {3, 1, 19, ""},
        {4, 1, 1, "陰平：ung"},
        {4, 6, 31, "陽去：o,oe"},
        {4, 7, -1, "陰入：uk"},
        {4, 9, 17, "陽入：eot"},
        {4, 9, 18, ""},
        {5, 1, 1, "平聲第一部：ong,ung,oeng"},
        {5, 2, 16, "仄聲第十六部：aa"},
        {5, 3, -6, "入聲第六部：ut,eot"},
        {6, 1, 1, "平聲一東：ung"},
        {6, 2, 33, "上聲卅三午：m,ng"},
        {6, 3, 20, "去聲二十貫：un"},
        {6, 4, -17, "入聲十七出：eot"},
        {6, 0, 1, ""},
        {7, 1, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.system) + "/" + std::to_string(c.toneClass) + "/" +
                     std::to_string(c.group));
        EXPECT_EQ(RhymeGroupName(c.system, c.toneClass, c.group), B5(c.name));
    }
    // Negative entering groups name the same group as their absolute value.
    EXPECT_EQ(RhymeGroupName(0, 4, -7), PingShuiGroupName(105));
    EXPECT_EQ(RhymeGroupName(0, 4, 7), PingShuiGroupName(105));
}

TEST_F(RhymeSystemTest, GroupNamesFollowTheReadingStyle) {
    // The first name is checked under style 0, then the same group is checked again after the
    // Pinyin style changes.
    EXPECT_EQ(RhymeGroupName(2, 1, 18), B5("陰平東韻：ong,iong"));
    SetPinyinStyle(1);
    EXPECT_EQ(RhymeGroupName(2, 1, 18), B5("陰平東韻：ㄨㄥ,ㄩㄥ"));
    EXPECT_EQ(RhymeGroupName(3, 1, 1), B5("平聲麻韻：ㄚ,ㄧㄚ,ㄨㄚ"));
    // The Cantonese style is set separately from the Pinyin style and changes only the Cantonese
    // systems' names.
    SetCantoneseStyle(1);  // Yale
    EXPECT_EQ(RhymeGroupName(4, 1, 31), B5("陰平：o,eu"));
    EXPECT_EQ(RhymeGroupName(6, 4, -4), B5("入聲四藥：euk"));
}

TEST_F(RhymeSystemTest, RhymingChars) {
    struct Case {
        int system, toneClass, group;
        bool checkSign;
        const char* chars;
    };
    // With checkSign true, the group's sign must match its class: entering classes need negative
    // groups, level classes positive ones. With it false, a group of either sign finds the same
    // characters, as the 物 and 東通 pairs show.
    const Case cases[] = {
        {0, 1, 1, true, "東通"},  // most frequent first
        {0, 1, 2, false, "冬重"},  {0, 4, -5, true, "物"},
        {0, 4, 5, true, ""},                              // positive group in an entering class
        {0, 4, 5, false, "物"},    {0, 1, -1, true, ""},  // negative group in a level class
        {0, 1, -1, false, "東通"}, {0, 1, 9, true, "佳"},
        {1, 1, 10, true, "佳"},    {1, 1, 1, true, "東通冬重"},
        {2, 1, 1, true, "嗎媽"},   {2, 2, 1, true, "嗎"},
        {3, 1, 1, true, "嗎媽"},   {3, 2, 3, true, ""},  // the neutral 的 fits no class of 中華新韻
        {2, 5, 3, true, ""},                             // nor the tone class 5 of 現代漢語
        {4, 9, -7, true, "月"},    {4, 7, 1, false, "屋"},
        {5, 3, -1, true, "屋"},    {6, 2, 30, true, "好"},
        {0, 0, 1, false, ""},      {0, 5, 1, false, ""},
        {0, 1, 0, false, ""},      {0, 1, 32, false, ""},
        {0, 4, -18, false, ""},    {8, 1, 1, false, ""},
    };
    // The cases ending at index 8, group 0, group 32 and -18 show that any argument out of range
    // yields an empty string.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.system) + "/" + std::to_string(c.toneClass) + "/" +
                     std::to_string(c.group));
        EXPECT_EQ(RhymingChars(c.system, c.toneClass, c.group, c.checkSign), B5(c.chars));
    }
}

TEST_F(RhymeSystemTest, SystemNamesAndCurrentSystem) {
    struct Case {
        const char* name;
        int system;
    };
    // Names take a bare index 0 to 6 or a spelled name in any letter case (CiYun). A prefix such
    // as pingshu, an index outside the range, and empty text all give -1.
    const Case cases[] = {
        {"0", 0},      {"6", 6},          {"pingshui", 0},    {"CiYun", 1},      {"mandarin", 2},
        {"xinyun", 3}, {"cantonese9", 4}, {"cantoneseci", 5}, {"cantonese4", 6}, {"7", -1},
        {"", -1},      {"pingshu", -1},   {"-1", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(RhymeSystemFromName(c.name), c.system) << c.name;

    EXPECT_EQ(RhymeSystemCaption(0), B5("平水韻"));
    EXPECT_EQ(RhymeSystemCaption(5), B5("粵語詞韻"));
    EXPECT_EQ(RhymeSystemCaption(7), "");
    EXPECT_EQ(ToneClassName(1, 2), B5("仄"));
    EXPECT_EQ(ToneClassName(4, 8), B5("中入"));
    EXPECT_EQ(ToneSlotName(7), B5("中入"));

    // The default system is Pingshui. An out-of-range value such as 9 leaves the current system
    // unchanged, and the last line restores the default for later tests.
    EXPECT_EQ(CurrentRhymeSystem(), rsPingShui);
    SetCurrentRhymeSystem(rsCantonese4);
    EXPECT_EQ(CurrentRhymeSystem(), rsCantonese4);
    SetCurrentRhymeSystem(9);
    EXPECT_EQ(CurrentRhymeSystem(), rsCantonese4);
    SetCurrentRhymeSystem(rsPingShui);
}

}  // namespace
}  // namespace yb
