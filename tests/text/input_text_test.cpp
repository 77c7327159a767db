#include "text/input_text.h"

#include <gtest/gtest.h>

#include "text/codepage.h"

namespace yb {
namespace {

std::string Normalized(std::string_view utf8, TScriptChoice script = TScriptChoice::kDetect) {
    return Big5ToUtf8(NormalizeInputText(utf8, script).big5);
}

TEST(NormalizeInputText, GivesTheBig5StandardFormOfEveryCharacter) {
    struct Case {
        const char* input;
        const char* expected;
    } cases[] = {
        // Traditional text Big5 has is kept as it is, 里 and 後 included.
        {"風急天高猿嘯哀，渚清沙白鳥飛迴。", "風急天高猿嘯哀，渚清沙白鳥飛迴。"},
        {"千里鶯啼綠映紅", "千里鶯啼綠映紅"},
        // Old and variant forms of classical texts: OpenCC's table and our own.
        {"爲眞着衞峯綫疎却羣牀劒衆", "為真著衛峰線疏卻群床劍眾"},
        {"牀前明月光", "床前明月光"},
        // Forms common in the poems as digital collections give them, and Japanese forms.
        {"妬慙暎逈檝斾臯鬰", "妒慚映迥楫旆皋鬱"},
        {"顔隠髪頼浄閲産歳", "顏隱髮賴淨閱產歲"},
        // Simplified text, phrase by phrase: 里 stays in 万里, 后 becomes 後 in 然后.
        {"万里悲秋常作客，然后独登台。", "萬里悲秋常作客，然後獨登臺。"},
        {"风急天高猿啸哀", "風急天高猿嘯哀"},
        // A stray simplified character in traditional text.
        {"風急天高猿啸哀", "風急天高猿嘯哀"},
        // Punctuation of other conventions; a byte order mark is no character.
        {"\xEF\xBB\xBF水調歌頭・明月幾時有", "水調歌頭·明月幾時有"},
    };
    for (const Case& c : cases) EXPECT_EQ(Normalized(c.input), c.expected) << c.input;
}

TEST(NormalizeInputText, SimplifiedOnRequestEvenWhenBig5HasEveryCharacter) {
    // 里面 is simplified for 裡面; undetectable, so converted only when asked.
    EXPECT_EQ(Normalized("山里面"), "山里面");
    EXPECT_EQ(Normalized("山里面", TScriptChoice::kSimplified), "山裡面");
    EXPECT_TRUE(NormalizeInputText("风", TScriptChoice::kDetect).simplified);
    EXPECT_FALSE(NormalizeInputText("爲君", TScriptChoice::kDetect).simplified);
}

TEST(NormalizeInputText, ReportsEveryChangedVariantOnce) {
    const TInputText text = NormalizeInputText("爲我爲君眞");
    ASSERT_EQ(text.replaced.size(), 2u);
    EXPECT_EQ(text.replaced[0].first, "爲");
    EXPECT_EQ(text.replaced[0].second, "為");
    EXPECT_EQ(text.replaced[1].first, "眞");
    EXPECT_EQ(NormalizationNote(text), "異體字已改為標準字：爲→為、眞→真。");
}

TEST(NormalizeInputText, ACharacterWithoutBig5FormIsReportedByItsPlace) {
    // 𠀋 (U+2000B) and 㐀 (U+3400) have no Big5 form; they stand as "?" and are listed.
    const TInputText text = NormalizeInputText("春眠\r\n不覺𠀋，處㐀聞");
    ASSERT_EQ(text.missing.size(), 2u);
    EXPECT_EQ(text.missing[0].line, 2);
    EXPECT_EQ(text.missing[0].column, 3);
    EXPECT_EQ(text.missing[0].utf8, "𠀋");
    EXPECT_EQ(text.missing[1].column, 6);
    EXPECT_EQ(Big5ToUtf8(text.big5), "春眠\r\n不覺?，處?聞");
    EXPECT_EQ(MissingCharsMessage(text.missing),
              "第2行第3字「𠀋」(U+2000B)、第2行第6字「㐀」(U+3400) 沒有 Big5 字形，無法處理。");
    EXPECT_EQ(MissingCharsMessage(text.missing, 1),
              "第2行第3字「𠀋」(U+2000B)等 2 字 沒有 Big5 字形，無法處理。");
}

TEST(NormalizeInputText, InvalidUtf8IsFoundAndNotDropped) {
    struct Case {
        std::string input;
        std::size_t offset;
    } cases[] = {
        {"\xA6\xCA", 0},      // Big5 bytes
        {"春\xE7\x9C", 3},    // a cut sequence
        {"春\xC0\xAF", 3},    // overlong
        {"\xED\xA0\x80", 0},  // a surrogate
    };
    for (const Case& c : cases) {
        const TInputText text = NormalizeInputText(c.input);
        EXPECT_FALSE(text.utf8_ok) << c.input;
        EXPECT_EQ(text.bad_offset, c.offset) << c.input;
        EXPECT_FALSE(text.missing.empty()) << c.input;
    }
    EXPECT_TRUE(NormalizeInputText("春眠不覺曉").utf8_ok);
}

TEST(HasBig5Form, KnowsWhatBig5Holds) {
    EXPECT_TRUE(HasBig5Form(U'為'));
    EXPECT_TRUE(HasBig5Form(U'a'));
    EXPECT_FALSE(HasBig5Form(U'爲'));
    EXPECT_FALSE(HasBig5Form(U'风'));
    EXPECT_FALSE(HasBig5Form(0xFFFD));
}

}  // namespace
}  // namespace yb
