/*
 * Checks how clipboard content becomes narrow text for a target locale: the locale picks a code
 * page, wide text is preferred over narrow text, and the convert switch decides whether simplified
 * and traditional characters are mapped before encoding.
 */
#include "text/clipboard_text.h"

#include <gtest/gtest.h>

#include "text/codepage.h"

namespace yb {
namespace {

const std::string kBig5HanZi = "\xBA\x7E\xA6\x72";  // 漢字
const std::string kGbHanZi = "\xBA\xBA\xD7\xD6";    // 汉字

TEST(Clipboard, CodePageOfLocale) {
    EXPECT_EQ(CodePageOfLocale(kLocaleChineseTaiwan), 950);
    EXPECT_EQ(CodePageOfLocale(3076), 950);
    EXPECT_EQ(CodePageOfLocale(kLocaleChinesePrc), 936);
    EXPECT_EQ(CodePageOfLocale(1033), 1252);
    // Locale 0 and the all-ones value both fall back to 950, the same result as the Taiwan locale.
    EXPECT_EQ(CodePageOfLocale(0), 950);
    EXPECT_EQ(CodePageOfLocale(0xFFFFFFFF), 950);
}

TEST(Clipboard, UnicodeText) {
    struct Case {
        std::u16string wide;
        std::uint32_t locale;
        bool convert;
        std::string expected;
    } cases[] = {
        {u"漢字", kLocaleChineseTaiwan, false, kBig5HanZi},
        {u"汉字", kLocaleChineseTaiwan, false, "?\xA6\x72"},  // 汉 is not in Big5
        {u"汉字", kLocaleChineseTaiwan, true, kBig5HanZi},    // mapped to traditional
        {u"漢字", kLocaleChinesePrc, true, kGbHanZi},         // mapped to simplified
        {u"abc", kLocaleChinesePrc, false, "abc"},
    };
    for (const Case& c : cases) {
        tClipboardContent content;
        content.unicodeText = c.wide;
        // The narrow text is set to a value no case expects, so each pass proves the wide text is
        // used when it is present.
        content.ansiText = "ignored";
        EXPECT_EQ(ClipboardTextForLocale(content, c.locale, c.convert), c.expected);
    }
}

TEST(Clipboard, AnsiText) {
    tClipboardContent content;
    content.ansiText = kBig5HanZi;
    // Already in the target code page: unchanged, whatever the switch says.
    EXPECT_EQ(ClipboardTextForLocale(content, kLocaleChineseTaiwan, true), kBig5HanZi);
    content.locale = kLocaleChineseTaiwan;
    EXPECT_EQ(ClipboardTextForLocale(content, kLocaleChineseTaiwan, false), kBig5HanZi);

    content.ansiText = kGbHanZi;
    // GB bytes tagged with the PRC locale are decoded as 936 before re-encoding; without mapping,
    // 汉 has no Big5 form and comes out as "?".
    content.locale = kLocaleChinesePrc;
    EXPECT_EQ(ClipboardTextForLocale(content, kLocaleChineseTaiwan, true), kBig5HanZi);
    EXPECT_EQ(ClipboardTextForLocale(content, kLocaleChineseTaiwan, false), "?\xA6\x72");

    EXPECT_EQ(ClipboardTextForLocale(tClipboardContent{}, kLocaleChineseTaiwan, true), "");
}

}  // namespace
}  // namespace yb
