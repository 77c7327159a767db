// Reading display, parsing and the character-class helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chars/char_database.h"
#include "chars/char_database_builder.h"
#include "chars/readings.h"
#include "text/codepage.h"

namespace yb {
namespace {

// Test texts are written in UTF-8 and converted to the Big5 the functions work on.
std::string B(const char* utf8) { return Utf8ToBig5(utf8); }

class ReadingStyles : public ::testing::Test {
  protected:
    // Tests change the global styles, so both are put back to 1.
    void TearDown() override {
        SetPinyinStyle(1);
        SetCantoneseStyle(1);
    }
};

TEST_F(ReadingStyles, MandarinInBothStyles) {
    struct Case {
        const char* pinyin;
        const char* letters;
        const char* zhuyin;
    };
    const std::vector<Case> cases = {
        {"dong1", "dong-", "ㄉㄨㄥˉ"},
        {"kan4", "kan\\", "ㄎㄢˋ"},
        {"wo3", "woV", "ㄨㄛˇ"},
        {"yi1", "yi-", "ㄧˉ"},
        {"yu2", "yv/", "ㄩˊ"},
        {"you3", "youV", "ㄧㄡˇ"},
        {"zhi1", "zhi-", "ㄓˉ"},
        {"si4", "si\\", "ㄙˋ"},
        {"ma5", "ma", "ㄇㄚ˙"},
        {"er2", "er/", "ㄦˊ"},
        {"a1", "a-", "ㄚˉ"},
        {"ju2", "jv/", "ㄐㄩˊ"},
        {"xiong2", "xiong/", "ㄒㄩㄥˊ"},
        {"wei4", "wei\\", "ㄨㄟˋ"},
        {"yue4", "yve\\", "ㄩㄝˋ"},
        {"lü4", "lv\\", "ㄌㄩˋ"},
        {"zhuang4", "zhuang\\", "ㄓㄨㄤˋ"},
    };
    for (const Case& c : cases) {
        const TReadingCode code = ParsePinyin(c.pinyin);
        ASSERT_NE(code, 0) << c.pinyin;
        SetPinyinStyle(0);
        EXPECT_EQ(MandarinReadingText(code), c.letters) << c.pinyin;
        SetPinyinStyle(1);
        EXPECT_EQ(MandarinReadingText(code), B(c.zhuyin)) << c.pinyin;
    }
    // Letters limited to six bytes before the tone mark.
    SetPinyinStyle(0);
    // The middle argument is the tone, here 2, as the parses below show; "chuang" fills the six
    // bytes.
    EXPECT_EQ(MandarinReadingText(MakeReadingCode(16, 2, 30)), "chuang/");
}

// Styles 0 to 3 number syllables ending in p, t or k as 7, 8 and 9, while styles 4 to 7 number
// them 1, 3 and 6. The styles also differ in spelling, as jeung1, chaan4 and charn4 show.
TEST_F(ReadingStyles, CantoneseInEveryStyle) {
    struct Case {
        const char* jyutping;
        std::vector<std::string> byStyle;  // styles 0..7
    };
    const std::vector<Case> cases = {
        // Yale's y initial merges into a final spelt with y.
        {"jyut6", {"jyut9", "yut9", "yuet9", "yut9", "jyut6", "yut6", "yuet6", "yut6"}},
        {"jyu4", {"jyu4", "yu4", "yu4", "yu4", "jyu4", "yu4", "yu4", "yu4"}},
        {"jau4", {"jau4", "yau4", "yau4", "yau4", "jau4", "yau4", "yau4", "yau4"}},
        {"sik1", {"sik7", "sik7", "sig7", "sik7", "sik1", "sik1", "sig1", "sik1"}},
        {"gwok3", {"gwok8", "gwok8", "gwok8", "gwok8", "gwok3", "gwok3", "gwok3", "gwok3"}},
        {"zoeng1",
         {"zoeng1", "jeung1", "jeung1", "jeung1", "zoeng1", "jeung1", "jeung1", "jeung1"}},
        {"caan4", {"caan4", "chaan4", "charn4", "charn4", "caan4", "chaan4", "charn4", "charn4"}},
        {"ng5", {"ng5", "ng5", "ng5", "ng5", "ng5", "ng5", "ng5", "ng5"}},
    };
    for (const Case& c : cases) {
        const TReadingCode code = ParseJyutping(c.jyutping);
        ASSERT_NE(code, 0) << c.jyutping;
        for (int style = 0; style < 8; ++style) {
            SetCantoneseStyle(style);
            EXPECT_EQ(CantoneseReadingText(code), c.byStyle[style]) << c.jyutping << " " << style;
        }
    }
}

TEST(Readings, ParsingSyllables) {
    // The middle argument of MakeReadingCode is the tone, 5 for the toneless "de".
    EXPECT_EQ(ParsePinyin("zhong1"), MakeReadingCode(15, 1, 33));
    EXPECT_EQ(ParsePinyin("shi4"), MakeReadingCode(17, 4, 14));
    EXPECT_EQ(ParsePinyin("xi1"), MakeReadingCode(14, 1, 15));
    EXPECT_EQ(ParsePinyin("nu:3"), MakeReadingCode(7, 3, 35));
    EXPECT_EQ(ParsePinyin("de"), MakeReadingCode(5, 5, 6));
    // Tone marks give the same codes as tone numbers, an unmarked syllable gives tone 5, and ǚ is
    // read as v.
    EXPECT_EQ(ParseMarkedPinyin("dōng"), ParsePinyin("dong1"));
    EXPECT_EQ(ParseMarkedPinyin("lǚ"), ParsePinyin("lv3"));
    EXPECT_EQ(ParseMarkedPinyin("ma"), ParsePinyin("ma5"));
    // Empty text, a bare digit, unknown syllables and tone 9 all give 0.
    for (const char* bad : {"", "7", "xyz1", "m2", "hng", "ng2", "a9"})
        EXPECT_EQ(ParsePinyin(bad), 0) << bad;
    EXPECT_EQ(ParseMarkedPinyin("ḿ"), 0);

    // jyut6 is stored with 9 in the tone place, as JyutpingSpelling shows below.
    EXPECT_EQ(ParseJyutping("jyut6"), MakeReadingCode(12, 9, 54));
    EXPECT_EQ(ParseJyutping("ngo5"), MakeReadingCode(15, 5, 4));
    EXPECT_EQ(ParseJyutping("m4"), MakeReadingCode(0, 4, 24));
    EXPECT_EQ(ParseJyutping("aa3"), MakeReadingCode(0, 3, 1));
    // la3 and laa3 parse to one code.
    EXPECT_EQ(ParseJyutping("la3"), ParseJyutping("laa3"));
    for (const char* bad : {"", "hon", "hon7", "xx1", "jyut"})
        EXPECT_EQ(ParseJyutping(bad), 0) << bad;
    EXPECT_EQ(JyutpingSpelling(ParseJyutping("jyut6")), "jyut9");
    // PinyinSpelling writes ü as v.
    EXPECT_EQ(PinyinSpelling(ParsePinyin("yue4")), "yve4");
}

TEST(CharText, PingShuiNamesAndTones) {
    struct Case {
        int subgroup;
        const char* name;
        int tone;
    };
    // Subgroups 9 and 10 share one name. Tones change at the boundaries: 1 to 33 give tone 1, 34
    // to 64 tone 2, 65 to 98 tone 3 and 99 to 115 tone 4.
    const std::vector<Case> cases = {
        {1, "上平一東", 1},    {9, "上平九佳", 1},    {10, "上平九佳", 1},    {12, "上平十灰", 1},
        {16, "上平十三元", 1}, {18, "上平十五刪", 1}, {19, "下平一先", 1},    {20, "下平二簫", 1},
        {33, "下平十五咸", 1}, {34, "上聲一董", 2},   {44, "上聲十賄", 2},    {64, "上聲廿九豏", 2},
        {65, "去聲一送", 3},   {85, "去聲十七霰", 3}, {86, "去聲十八嘯", 3},  {98, "去聲三十陷", 3},
        {99, "入聲一屋", 4},   {105, "入聲七曷", 4},  {115, "入聲十七洽", 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PingShuiGroupName(c.subgroup), B(c.name)) << c.subgroup;
        EXPECT_EQ(PingShuiTone(c.subgroup), c.tone) << c.subgroup;
    }
    // Outside 1 to 115 the name is empty and the tone 0.
    for (int bad : {0, 116, -1}) {
        EXPECT_EQ(PingShuiGroupName(bad), "");
        EXPECT_EQ(PingShuiTone(bad), 0);
    }
}

TEST(CharText, Cangjie) {
    // Letters are read case-insensitively, up to five; a sixth letter or a non-letter gives 0, and
    // code 0 prints as empty.
    EXPECT_EQ(CangjieCodeText(CangjieCodeFromLetters("hqbu")), "HQBU");
    EXPECT_EQ(CangjieCodeText(CangjieCodeFromLetters("ABCDE")), "ABCDE");
    EXPECT_EQ(CangjieCodeText(0), "");
    EXPECT_EQ(CangjieCodeFromLetters("ABCDEF"), 0u);
    EXPECT_EQ(CangjieCodeFromLetters("A1"), 0u);
    // Letters become radical characters, ? and * their full-width forms and 1 a full-width space;
    // Z becomes a full-width Z, and the spaces around XyZ add nothing.
    EXPECT_EQ(CangjieRadicalText("a?*1"), B("日？＊　"));
    EXPECT_EQ(CangjieRadicalText("  XyZ "), B("難卜Ｚ"));
    EXPECT_EQ(CangjieRadicalText(""), "");
}

TEST(CharText, ToFullWidth) {
    EXPECT_EQ(ToFullWidth("Ab 1"), B("Ａｂ　１"));
    EXPECT_EQ(ToFullWidth("\"'[]^`~"), B("”’〔〕︿‘～"));
    // Tab and Big5 bytes pass through unchanged.
    EXPECT_EQ(ToFullWidth("\t" + B("東")), "\t" + B("東"));
    // DEL becomes a full-width space.
    EXPECT_EQ(ToFullWidth("\x7F"), B("　"));
    // Every printable ASCII byte becomes one two-byte character.
    std::string ascii;
    for (int c = 32; c < 128; ++c) ascii += static_cast<char>(c);
    const std::string wide = ToFullWidth(ascii);
    ASSERT_EQ(wide.size(), 2 * ascii.size());
    for (std::size_t i = 0; i < wide.size(); i += 2)
        EXPECT_TRUE(IsBig5Char(wide.substr(i, 2))) << i;
}

TEST(CharText, CharacterClasses) {
    struct Case {
        std::string s;
        bool big5;
        bool hanzi;
    };
    const std::vector<Case> cases = {
        {B("東"), true, true},      {"\xF9\xD6", true, true},   {"\xF9\xDC", true, true},
        {"\xF9\xDD", true, false},  {"\xF9\xFE", true, false},  {"\xC7\x40", false, false},
        {"\xC8\xA1", false, false}, {"\xA1\x40", true, false},  {"\xA3\xBF", true, false},
        {"\xA3\xC0", false, false}, {"\xA3\xE1", true, false},  {"\xC6\x7E", true, true},
        {"\xC6\xA1", false, false}, {"\xA4\x80", false, false}, {"\xA4\x3F", false, false},
        {"\xFA\x40", false, false}, {"\xA4", false, false},     {"ab", false, false},
        {"\xC9\x40", true, true},   {"\xF8\xFE", true, true},
    };
    for (const Case& c : cases) {
        // The message prints the lead byte in hex to identify the failing row.
        EXPECT_EQ(IsBig5Char(c.s), c.big5) << std::hex << int(static_cast<unsigned char>(c.s[0]));
        EXPECT_EQ(IsHanzi(c.s), c.hanzi) << std::hex << int(static_cast<unsigned char>(c.s[0]));
    }
    // List position 0 selects style 1, and position 5 selects style 4.
    EXPECT_EQ(CantoneseStyleFromListPosition(0), 1);
    EXPECT_EQ(CantoneseStyleFromListPosition(5), 4);
}

}  // namespace
}  // namespace yb
