#include "text/codepage.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace yb {
namespace {

// Byte forms written out so that the converter is checked against fixed values.
const std::string kBig5HanZi = "\xBA\x7E\xA6\x72";  // 漢字
const std::string kGbHanZi = "\xBA\xBA\xD7\xD6";    // 汉字 (simplified)

TEST(CodePage, EmptyInEmptyOut) {
    EXPECT_EQ(NarrowToWide("", 950), u"");
    EXPECT_EQ(WideToNarrow(u"", 936), "");
    EXPECT_EQ(WideToTraditional(u""), u"");
    EXPECT_EQ(WideToSimplified(u""), u"");
    EXPECT_EQ(GbToBig5(""), "");
    EXPECT_EQ(Big5ToGb(""), "");
    EXPECT_EQ(ConvertCodePage("", 936, 950, true), "");
    EXPECT_EQ(Big5ToUtf8(""), "");
    EXPECT_EQ(Utf8ToBig5(""), "");
}

TEST(CodePage, Big5AndUtf8) {
    struct Case {
        std::string big5, utf8;
    } cases[] = {
        {"abc 123", "abc 123"},
        {kBig5HanZi, "漢字"},
        {"\xA1\x40", "\xE3\x80\x80"},  // full-width space
        {"\xA3\xE1", "€"},             // a code only the CP950 variant has
        {"\xA4\x41"
         "A",
         "乙A"},  // trail byte that looks like ASCII
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Big5ToUtf8(c.big5), c.utf8);
        EXPECT_EQ(Utf8ToBig5(c.utf8), c.big5);
    }
}

TEST(CodePage, UnconvertibleTextBecomesReplacementOrQuestionMark) {
    // Characters Big5 lacks become "?"; invalid UTF-8 bytes too.
    EXPECT_EQ(Utf8ToBig5("a汉b"), "a?b");
    EXPECT_EQ(Utf8ToBig5("x\xFFy"), "x?y");
    EXPECT_EQ(Utf8ToBig5("😀"), "?");
    // Undecodable Big5: one U+FFFD per bad character, the rest survives.
    EXPECT_EQ(Big5ToUtf8("a\xFF"
                         "b"),
              "a\uFFFD"
              "b");
    EXPECT_EQ(Big5ToUtf8("a\xA4"), "a\uFFFD");  // cut at the end
    EXPECT_EQ(Big5ToUtf8("\x81\x40"
                         "z"),
              "\uFFFD"
              "z");                                  // unmapped double-byte code
    EXPECT_EQ(WideToNarrow(u"\xD800x", 950), "?x");  // lone surrogate
}

TEST(CodePage, WideRoundTrips) {
    EXPECT_EQ(NarrowToWide(kBig5HanZi, 950), u"漢字");
    EXPECT_EQ(WideToNarrow(u"漢字", 950), kBig5HanZi);
    EXPECT_EQ(NarrowToWide(kGbHanZi, 936), u"汉字");
    EXPECT_EQ(WideToNarrow(u"汉字", 936), kGbHanZi);
    EXPECT_EQ(NarrowToWide("\xF0\x9F\x98\x80", 65001), u"\U0001F600");
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16("詩 poem 😀")), "詩 poem 😀");
    // The "system" code page 0 is the program's own, Big5.
    EXPECT_EQ(NarrowToWide(kBig5HanZi, 0), u"漢字");
}

TEST(CodePage, ScriptMappingKeepsLength) {
    struct Case {
        std::u16string simplified, traditional;
    } cases[] = {
        {u"汉字", u"漢字"},
        {u"诗词", u"詩詞"},
        {u"简体中文", u"簡體中文"},
        {u"abc，。", u"abc，。"},
    };
    for (const Case& c : cases) {
        std::u16string t = WideToTraditional(c.simplified);
        EXPECT_EQ(t, c.traditional);
        EXPECT_EQ(t.size(), c.simplified.size());
        EXPECT_EQ(WideToSimplified(c.traditional), c.simplified);
    }
    // A character outside the BMP stays as its surrogate pair.
    EXPECT_EQ(WideToTraditional(u"\U00020000发"), u"\U00020000發");
    // A BMP character whose traditional form lies outside the BMP is kept.
    EXPECT_EQ(WideToTraditional(u"\u497F"), u"\u497F");
}

TEST(CodePage, GbAndBig5WithAndWithoutScriptMapping) {
    EXPECT_EQ(GbToBig5(kGbHanZi), kBig5HanZi);
    EXPECT_EQ(ConvertCodePage(kGbHanZi, 936, 950, true), kBig5HanZi);
    // Without mapping: 字 exists in Big5 and stays, 汉 does not and becomes "?".
    EXPECT_EQ(ConvertCodePage(kGbHanZi, 936, 950, false), "?\xA6\x72");
    EXPECT_EQ(Big5ToGb(kBig5HanZi), kGbHanZi);
    EXPECT_EQ(ConvertCodePage(kBig5HanZi, 950, 936, true), kGbHanZi);
    EXPECT_EQ(Big5ToGb("Plain ASCII 123!"), "Plain ASCII 123!");
    // Other pairs are only re-encoded.
    EXPECT_EQ(ConvertCodePage(kBig5HanZi, 950, 65001, true), "漢字");
    EXPECT_EQ(ConvertCodePage("caf\xE9", 1252, 65001), "café");
}

TEST(CodePage, SimplifiedInputReachesBig5) {
    EXPECT_EQ(Utf8ToTraditionalBig5("汉字发"), Utf8ToBig5("漢字發"));
    EXPECT_EQ(SimplifiedToTraditionalPhrases("汉字"), "漢字");
    EXPECT_EQ(TraditionalToSimplifiedPhrases("漢字"), "汉字");
    EXPECT_EQ(SimplifiedToTraditionalPhrases(""), "");
}

TEST(CodePage, SafeFromSeveralThreads) {
    std::vector<std::thread> threads;
    std::vector<int> bad(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &bad] {
            for (int i = 0; i < 200; ++i) {
                if (GbToBig5(kGbHanZi) != kBig5HanZi || Big5ToUtf8(kBig5HanZi) != "漢字") ++bad[t];
            }
        });
    }
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(bad, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace yb
