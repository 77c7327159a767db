/*
 * Checks ColorFromText, which reads a colour from Big5 or ASCII text (blank, none, hex, RGB(),
 * $-prefixed raw value, decimal, or a name from the colour table), along with category references,
 * text round trips, blending and system colours. Values keep red in the low byte: "#102030" reads
 * as 0x00302010.
 */
#include "text/colour.h"

#include <gtest/gtest.h>

#include <string>

#include "text/big5.h"
#include "text/codepage.h"

namespace yb {
namespace {

// Colour names are matched as Big5 bytes, so cases are written in UTF-8 and converted here.
std::string B(const char* utf8) { return Utf8ToBig5(utf8); }

// Short hex forms: "#f00" widens to FF0000, and "#FF" gives 0x00FF0000 as if it were 0000FF;
// decimal 4210816 is 0x404080, and a negative decimal keeps its two's-complement bits.
TEST(Colour, ReadsEveryForm) {
    struct Case {
        std::string text;
        TColor expected;
    } cases[] = {
        {"", kColorDefault},
        {"   ", kColorDefault},
        {B("無"), kColorNone},
        {"transparent", kColorNone},
        {B("透明色"), kColorNone},
        {"#f00", 0x000000FF},
        {"#FF", 0x00FF0000},
        {"# 102030", 0x00302010},
        {"#1234567", 0x00563412},  // first six digits
        {"#12G456", kColorDefault},
        {"RGB(255,0,0)", 0x000000FF},
        {"rgb( 0 , 0 , 255 )", 0x00FF0000},
        {"RGB 255,0,0", kColorDefault},
        {"RGB(1,2)", kColorDefault},
        {"RGB(a,0,0)", kColorDefault},
        {"RGB(256,0,-1)", 0x00FF0000},  // each taken as a byte
        {"$cee7e7", 0x00CEE7E7},
        {"4210816", 0x00404080},
        {"-2147483640", 0x80000008},
        {"12abc", kColorDefault},
        {"-", kColorDefault},
        {"$", kColorDefault},
        {"nonsense", kColorDefault},
        {B("白色"), 0x00FFFFFF},
        {B("紅"), 0x000000FF},
        {B("色"), kColorDefault},  // a lone 色 is not stripped and names nothing
        {B("  天藍 "), 0x00EBCE87},
        {"indianred", 0x005C5CCD},
        {"IndianRed", 0x005C5CCD},
        {"DARK GRAY", 0x00808080},
        {"darkgray", 0x00A9A9A9},
        {"Dark Gray", 0x00808080},
        {"navy blue", 0x00800000},
        {"MediumPurple", 0x00D87093},
        {B("艷紅"), 0x00233CC8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColorFromText(c.text), c.expected) << Big5ToUtf8(c.text);
    }
}

TEST(Colour, NameTableIsComplete) {
    const auto& names = ColorNames();
    // The table size is pinned at 348, and calling NormalizeColorNames again must neither add nor
    // drop entries.
    EXPECT_EQ(names.size(), 348u);
    for (const tColorName& entry : names) {
        EXPECT_FALSE(entry.name.empty());
        EXPECT_EQ(entry.name, UpperCaseBig5(TrimBig5(entry.name)));  // stored normalised
        EXPECT_NE(entry.value, kColorDefault);
    }
    NormalizeColorNames();  // harmless when repeated
    EXPECT_EQ(ColorNames().size(), 348u);
}

TEST(Colour, FirstNameWins) {
    // 青 is listed as pure green; later aliases must not override earlier entries.
    EXPECT_EQ(ColorFromText(B("青")), 0x0000FF00u);
    EXPECT_EQ(ColorFromText("olive green"), 0x00008080u);
}

TEST(Colour, CategoryReferences) {
    // A category name followed by a slot word maps to a reference; a category name alone has no
    // slot and reads as the default.
    EXPECT_EQ(ColorFromTextWithReferences(B("正文背景")), MakeCategoryReference(0, 1));
    EXPECT_EQ(ColorFromTextWithReferences(B("存疑反白背景色")), MakeCategoryReference(13, 3));
    EXPECT_EQ(ColorFromTextWithReferences(B("其它四反白文字")), MakeCategoryReference(12, 2));
    EXPECT_EQ(ColorFromTextWithReferences(B("紅")), 0x000000FFu);
    EXPECT_EQ(ColorFromTextWithReferences(B("正文")), kColorDefault);  // no slot
    // The plain reader never produces a reference.
    EXPECT_EQ(ColorFromText(B("正文背景")), kColorDefault);

    // 0x76000D03 (category 13, slot 3) passes, while category 14, slot 4 or any change to the
    // upper bytes is rejected.
    EXPECT_TRUE(IsCategoryReference(0x76000D03));
    EXPECT_FALSE(IsCategoryReference(0x76000E00));  // category out of range
    EXPECT_FALSE(IsCategoryReference(0x76000004));  // slot out of range
    EXPECT_FALSE(IsCategoryReference(0x77000000));
    EXPECT_FALSE(IsCategoryReference(0x76010000));
    EXPECT_EQ(ReferenceCategory(MakeCategoryReference(9, 2)), 9);
    EXPECT_EQ(ReferenceSlot(MakeCategoryReference(9, 2)), 2);
}

TEST(Colour, TextRoundTrip) {
    for (TColor c : {kColorDefault, kColorNone, TColor{0x00123456}, TColor{0x80000008},
                     MakeCategoryReference(4, 1), TColor{0}}) {
        // Default, none, a raw system-colour value, a category reference and black must all
        // survive writing to text and reading back with references enabled.
        EXPECT_EQ(ColorFromTextWithReferences(ColorToText(c)), c) << ColorToText(c);
    }
    // Text is written in RGB order, so red stored in the low byte prints as #FF0000.
    EXPECT_EQ(ColorToText(0x000000FF), "#FF0000");
}

TEST(Colour, BlendResolvesSystemColours) {
    EXPECT_EQ(BlendColor(0x000000FF, 0x00FF0000, 100), 0x000000FFu);
    EXPECT_EQ(BlendColor(0x000000FF, 0x00FF0000, 0), 0x00FF0000u);
    // Each channel blends as percent of the first colour plus the rest of the second: 255 at 50%
    // is 127.5, which rounds to 0x80.
    EXPECT_EQ(BlendColor(0x00FFFFFF, 0x00000000, 50), 0x00808080u);  // 127.5 rounds up
    EXPECT_EQ(BlendColor(0x00000064, 0x00000000, 33), 0x00000021u);  // 33
    EXPECT_EQ(BlendColor(SystemColor(kSysColorWindow), 0, 100), SystemColorRgb(kSysColorWindow));
    EXPECT_EQ(BlendColor(0x00FFFFFF, 0, 150), 0x00FFFFFFu);  // percent clamped

    // The window-text colour is saved and restored so the override does not leak into other tests.
    TColor saved = SystemColorRgb(kSysColorWindowText);
    SetSystemColorRgb(kSysColorWindowText, 0x00102030);
    EXPECT_EQ(ColorToRgb(SystemColor(kSysColorWindowText)), 0x00102030u);
    SetSystemColorRgb(kSysColorWindowText, saved);
    EXPECT_EQ(SystemColorRgb(99), 0u);
}

}  // namespace
}  // namespace yb
