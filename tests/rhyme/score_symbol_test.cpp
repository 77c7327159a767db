/*
 * Checks the score symbol table that maps each symbol code to a glyph, prompt, mask and rhyme
 * number, and SymbolOfGlyph, which reads a glyph back into a code depending on the text type and
 * rhyme mark. It also covers how display styles replace glyphs with Big5 characters or one-byte
 * symbol-font glyphs, and how those symbol-font bytes translate to Unicode. Display state is
 * global, so TearDown resets it after each test.
 */
#include "rhyme/score_symbol.h"

#include <gtest/gtest.h>

#include <string>

#include "rhyme/rhyme_system.h"
#include "rhyme/symbol_glyph.h"
#include "text/big5_literal.h"

namespace yb {
namespace {

std::string B5(const char* utf8) { return Big5Literal(utf8); }
// Builds a one-byte string, the form a symbol-font glyph takes in expectations.
std::string Wing(unsigned char byte) { return std::string(1, static_cast<char>(byte)); }

class ScoreSymbolTest : public ::testing::Test {
  protected:
    void TearDown() override { ResetScoreSymbolDisplay(); }
};

TEST_F(ScoreSymbolTest, SymbolFieldsAsTabulated) {
    struct Case {
        int code;
        const char* glyph;  // UTF-8; "pt"/"tx"/"rm" kept as is
        const char* prompt;
        std::uint32_t mask;
        int rhyme;
    };
    const Case cases[] = {
        {-3, "", "非譜不分行符號", 0x80009, 0},
        {0, "", "錯誤譜號.", 0x0, 0},
        {1, "", "程式內部未知錯誤!", 0x0, 0},
        {2, "pt", "", 0x1FF05, 0},
        {4, "rm", "請填入這個字作為韻腳", 0x1FF43, 1},
        {5, "？", "請輸入任意字或符號", 0x5FF08, 0},
        {20, "○", "請押平聲韻", 0x340, 1},
        {27, "７", "請押平韻７", 0x340, 8},
        {36, "⊙", "請用疊韻", 0x1FFC0, 0},
        {49, "Ｇ", "請押仄韻７", 0x1FC40, 8},
        {59, "～", "請用平聲韻，可不押", 0x200300, 1},
        {66, "∪", "請用平聲或上聲韻，可不押", 0x200F00, 1},
        {71, "【", "", 0x10000D, 0},
        {74, "…", "點擊插入詞譜", 0x20001, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Only the ASCII names such as "pt" are two bytes long, so they are compared unconverted,
        // while UTF-8 glyphs, including the empty one, go through B5.
        const std::string glyph = std::string(c.glyph).size() == 2 ? c.glyph : B5(c.glyph);
        EXPECT_EQ(SymbolGlyph(c.code), glyph);
        EXPECT_EQ(SymbolPrompt(c.code), B5(c.prompt));
        EXPECT_EQ(SymbolMask(c.code), c.mask);
        EXPECT_EQ(SymbolRhymeNumber(c.code), c.rhyme);
    }
    // Codes outside the table read as the invalid symbol.
    EXPECT_EQ(SymbolPrompt(75), B5("錯誤譜號."));
    EXPECT_EQ(SymbolPrompt(-4), B5("錯誤譜號."));
}

TEST_F(ScoreSymbolTest, CantonesePromptsAskToFillIn) {
    EXPECT_EQ(SymbolPrompt(67), B5("請填入粵語陽平聲字"));
    EXPECT_EQ(SymbolPrompt(68), B5("請填入粵語陽去或陽入聲字"));
    EXPECT_EQ(SymbolPrompt(69), B5("請填入粵語陰去、陽上或中入聲字"));
    EXPECT_EQ(SymbolPrompt(70), B5("請填入粵語陰平、陰上或陰入聲字"));
}

TEST_F(ScoreSymbolTest, SymbolOfGlyph) {
    struct Case {
        const char* ch;
        int textType;
        bool rhymeMark;
        int expected;
    };
    // For text type 2, a symbol glyph maps to its code, and a hanzi gives 4 with a rhyme mark or 3
    // without. Other text types turn the same glyphs into -3, -2, -1, 2 or 0, and types 9 and -1
    // give 0.
    const Case cases[] = {
        {"○", 2, false, 20},  {"○", 2, true, 20},   {"東", 2, true, 4},   {"東", 2, false, 3},
        {"ㄅ", 2, false, 2},  {"ㄠ", 2, false, 73}, {"§", 2, false, 0},   {"ｙ", 2, false, 68},
        {"ｘ", 2, false, 69}, {"－", 2, false, 18}, {"…", 2, false, 74},  {"、", 0, false, -3},
        {"（", 1, false, -1}, {"「", 3, false, -1}, {"，", 5, false, -2}, {"○", 8, false, -2},
        {"東", 4, false, 2},  {"ㄅ", 0, false, -2}, {"東", 6, false, 2},  {"○", 7, true, 2},
        {"○", 9, false, 0},   {"○", -1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ch) + " type " + std::to_string(c.textType));
        EXPECT_EQ(SymbolOfGlyph(B5(c.ch), c.textType, c.rhymeMark), c.expected);
    }
    // Empty text and a lone lead byte are not glyphs, and two ASCII bytes with a rhyme mark are
    // treated like a hanzi.
    EXPECT_EQ(SymbolOfGlyph("", 2, false), 0);
    EXPECT_EQ(SymbolOfGlyph("\xA1", 2, false), 0);
    EXPECT_EQ(SymbolOfGlyph("ab", 2, true), 4);
    // A trail byte outside the glyph table is not a symbol glyph.
    EXPECT_EQ(SymbolOfGlyph(std::string("\xA1\xFF", 2), 2, false), 3);
}

TEST_F(ScoreSymbolTest, EverySymbolGlyphMapsBackToItsCode) {
    // Round trip over every code from kSymbolAny to kLastSymbolCode: the stored glyph must read
    // back as the same code.
    for (int code = kSymbolAny; code <= kLastSymbolCode; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(SymbolOfGlyph(SymbolGlyph(code), 2, false), code);
    }
}

TEST_F(ScoreSymbolTest, DisplayGlyphPerStyle) {
    struct Case {
        int style;  // -1: start values
        const char* glyph;
        std::string shown;  // Big5 or one symbol-font byte
    };
    const Case cases[] = {
        {-1, "？", Wing(0xB2)}, {-1, "＠", Wing(0x5B)}, {-1, "▲", Wing(0xE9)},
        {-1, "１", Wing(0x81)}, {-1, "Ｇ", Wing(0x92)}, {-1, "☆", Wing(0xF6)},
        {-1, "┬", B5("＋")},    {-1, "ｓ", B5("三")},   {-1, "○", B5("○")},
        {0, "○", B5("○")},      {0, "↑", B5("／")},     {0, "？", Wing(0xB2)},
        {0, "．", B5("　")},    {0, "＠", Wing(0x7A)},  {1, "？", B5("？")},
        {1, "１", B5("１")},    {1, "ｌ", B5("ｌ")},    {2, "－", B5("○")},
        {2, "○", B5("△")},      {2, "★", Wing(0x76)},   {3, "－", B5("～")},
        {3, "ｙ", B5("２")},    {3, "【", Wing(0xD3)},  {4, "↓", B5("｜")},
        {4, "●", B5("●")},      {4, "⊙", B5("⊙")},      {7, "↑", B5("／")},
        {-5, "？", Wing(0xB2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.style) + " " + c.glyph);
        // Resetting before each case keeps one case's style from carrying into the next.
        ResetScoreSymbolDisplay();
        if (c.style != -1) SetScoreSymbolStyle(c.style);
        const std::string glyph = B5(c.glyph);
        // "x" is the stored character. The codes here are score codes, so it is never what gets
        // shown.
        EXPECT_EQ(DisplayGlyph(SymbolOfGlyph(glyph, 2, false), "x"), c.shown);
    }
}

TEST_F(ScoreSymbolTest, StyleOutsideRangeSelectsStyleZero) {
    SetScoreSymbolStyle(3);
    EXPECT_EQ(ScoreSymbolStyle(), 3);
    SetScoreSymbolStyle(9);
    // Style 9 is out of range and leaves the style at 0, not at the earlier 3.
    EXPECT_EQ(ScoreSymbolStyle(), 0);
    EXPECT_EQ(DisplayGlyph(29, ""), B5("／"));
}

TEST_F(ScoreSymbolTest, DisplayGlyphKeepsStoredCharacterOutsideScoreCodes) {
    SetScoreSymbolStyle(2);
    // Codes outside the score-symbol range, on both sides, show the stored character unchanged
    // even under style 2.
    for (int code : {-3, -2, -1, 0, 1, 2, 3, 4, 75}) {
        EXPECT_EQ(DisplayGlyph(code, B5("東")), B5("東")) << code;
    }
}

TEST_F(ScoreSymbolTest, AnyCellShowsToneClassesOfItsCharacter) {
    struct Case {
        int style;
        std::uint32_t mask;
        bool filled;
        std::string shown;
    };
    const Case cases[] = {
        {0, 0x300, true, B5("－")},    // level only
        {2, 0x300, true, B5("○")},     // ... drawn as the level symbol of style 2
        {0, 0xC00, true, B5("／")},    // rising: ↑ in style 0
        {0, 0x3000, true, B5("＼")},   // departing: ↘ in style 0
        {0, 0x1C000, true, B5("＞")},  // entering: ↙ in style 0
        {0, 0xF00, true, B5("∠")},     // level and rising: ／ in style 0
        {1, 0xF00, true, B5("／")},
        {1, 0x1FF00, true, B5("＋")},  // all classes
        {1, 0x1FC00, true, B5("｜")},  // oblique only
        {1, 0x1C300, true, B5("＋")},  // level and entering
        {1, 0x8, true, B5("。")},      // a punctuation mark
        {2, 0x8, true, B5("。")},
        {0, 0x0, true, Wing(0xB2)},     // no tones, not a symbol: the ？ glyph
        {0, 0x300, false, Wing(0xB2)},  // empty cell
        {1, 0x0, false, B5("？")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.style) + " mask " + std::to_string(c.mask));
        // Each case sets its own style without a reset, so the style always comes from the row.
        SetScoreSymbolStyle(c.style);
        EXPECT_EQ(AnyCellDisplayGlyph(c.mask, c.filled), c.shown);
    }
}

TEST_F(ScoreSymbolTest, EverySymbolFontGlyphHasAUnicodeStandIn) {
    auto check = [](int code) {
        // Every display glyph that is a symbol-font byte must map to a nonzero Unicode code point.
        // This is checked under the starting style and under each of styles 0 to 4.
        const std::string& d = FormatCode(code).displayGlyph;
        if (IsSymbolFontGlyph(d)) {
            EXPECT_NE(SymbolFontCharToUnicode(static_cast<unsigned char>(d[0])), 0u)
                << "code " << code << " byte " << int(static_cast<unsigned char>(d[0]));
        }
    };
    for (int code = kSymbolAny; code <= kLastSymbolCode; ++code) check(code);
    for (int style = 0; style <= 4; ++style) {
        SetScoreSymbolStyle(style);
        for (int code = kSymbolAny; code <= kLastSymbolCode; ++code) check(code);
    }
}

TEST_F(ScoreSymbolTest, SymbolFontStandInsKeepTheirMeaning) {
    EXPECT_EQ(SymbolFontCharToUtf8(0x81), "①");
    EXPECT_EQ(SymbolFontCharToUtf8(0x87), "⑦");
    EXPECT_EQ(SymbolFontCharToUtf8(0x8C), "❶");
    EXPECT_EQ(SymbolFontCharToUtf8(0x92), "❼");
    EXPECT_EQ(SymbolFontCharToUtf8(0xAB), "★");
    EXPECT_EQ(SymbolFontCharToUtf8(0xF0), "⇨");
    EXPECT_EQ(SymbolFontCharToUtf8(0x4B), "😐");
    // Byte 0 gives an empty string and 0x21 gives code point 0. A single high byte counts as a
    // symbol-font glyph, while a lone NUL and a two-byte Big5 character do not.
    EXPECT_EQ(SymbolFontCharToUtf8(0x00), "");
    EXPECT_EQ(SymbolFontCharToUnicode(0x21), 0u);
    EXPECT_TRUE(IsSymbolFontGlyph("\xB2"));
    EXPECT_FALSE(IsSymbolFontGlyph(std::string(1, '\0')));
    EXPECT_FALSE(IsSymbolFontGlyph("\xA1\xB3"));
}

}  // namespace
}  // namespace yb
