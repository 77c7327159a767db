#include "rhyme/score_symbol.h"

#include <array>

#include "books/book.h"
#include "text/codepage.h"

namespace yb {
namespace {

// A display glyph in the tables below: 0 shows the symbol's own glyph, a value
// 0x01..0xFF is a single Wingdings byte, anything larger a Big5 character.
constexpr std::uint16_t W(int byte) { return static_cast<std::uint16_t>(byte); }
constexpr std::uint16_t C(int big5) { return static_cast<std::uint16_t>(big5); }

struct SymbolRow {
    const char* glyph;
    const char* prompt;  // UTF-8
    std::uint32_t mask;
    std::uint16_t rhymeNumber;
    std::uint16_t start;     // display glyph until a style is applied
    std::uint16_t style[4];  // display glyph in styles 0, 2, 3 and 4 (style 1 is all 0)
};

// Codes -3..74 in order.  Prompts are the program's own texts.
// clang-format off
constexpr SymbolRow kRows[kSymbolCount] = {
    // -3 - 非譜不分行符號  [styles 0 2 3 4: · · · ·]
    {"", "非譜不分行符號", 0x80009, 0, 0, {0, 0, 0, 0}},
    // -2 - 非譜符號  [styles 0 2 3 4: · · · ·]
    {"", "非譜符號", 0x9, 0, 0, {0, 0, 0, 0}},
    // -1 - 非譜避尾符號  [styles 0 2 3 4: · · · ·]
    {"", "非譜避尾符號", 0x19, 0, 0, {0, 0, 0, 0}},
    // 0 - 錯誤譜號.  [styles 0 2 3 4: · · · ·]
    {"", "錯誤譜號.", 0x0, 0, 0, {0, 0, 0, 0}},
    // 1 - 程式內部未知錯誤!  [styles 0 2 3 4: · · · ·]
    {"", "程式內部未知錯誤!", 0x0, 0, 0, {0, 0, 0, 0}},
    // 2 pt (no prompt)  [styles 0 2 3 4: · · · ·]
    {"pt", "", 0x1FF05, 0, 0, {0, 0, 0, 0}},
    // 3 tx 請填入這個字  [styles 0 2 3 4: · · · ·]
    {"tx", "請填入這個字", 0x1FF0B, 0, 0, {0, 0, 0, 0}},
    // 4 rm 請填入這個字作為韻腳  [styles 0 2 3 4: · · · ·]
    {"rm", "請填入這個字作為韻腳", 0x1FF43, 1, 0, {0, 0, 0, 0}},
    // 5 ？ 請輸入任意字或符號  [styles 0 2 3 4: F+B2 F+B2 F+3E F+B2]
    {"\xA1\x48", "請輸入任意字或符號", 0x5FF08, 0, W(0xB2), {W(0xB2), W(0xB2), W(0x3E), W(0xB2)}},
    // 6 ＠ 點擊顯示菜單  [styles 0 2 3 4: F+7A F+5B F+38 F+7A]
    {"\xA2\x49", "點擊顯示菜單", 0x20001, 0, W(0x5B), {W(0x7A), W(0x5B), W(0x38), W(0x7A)}},
    // 7 ． 請在此填入標點符號  [styles 0 2 3 4: 　 　 F+B4 　]
    {"\xA1\x44", "請在此填入標點符號", 0x28, 0, 0, {C(0xA140), C(0xA140), W(0xB4), C(0xA140)}},
    // 8 、 句子停頓處，請填入標點符號，如頓號  [styles 0 2 3 4: - 、 F+77 -]
    {"\xA1\x42", "句子停頓處，請填入標點符號，如頓號", 0x80008, 0, 0, {0, C(0xA142), W(0x77), 0}},
    // 9 ， 逗句處，請填入逗號等標點符號，如逗號  [styles 0 2 3 4: - ， F+4E -]
    {"\xA1\x41", "逗句處，請填入逗號等標點符號，如逗號", 0x8, 0, 0, {0, C(0xA141), W(0x4E), 0}},
    // 10 。 句子完結處，請填入標點符號，如句號  [styles 0 2 3 4: - 。 F+4D -]
    {"\xA1\x43", "句子完結處，請填入標點符號，如句號", 0x8, 0, 0, {0, C(0xA143), W(0x4D), 0}},
    // 11 ； 分句處，請填入標點符號  [styles 0 2 3 4: - ； F+4E -]
    {"\xA1\x46", "分句處，請填入標點符號", 0x8, 0, 0, {0, C(0xA146), W(0x4E), 0}},
    // 12 ＊ 請填入襯字  [styles 0 2 3 4: ． ． F+59 ．]
    {"\xA1\xAF", "請填入襯字", 0x1FF20, 0, 0, {C(0xA144), C(0xA144), W(0x59), C(0xA144)}},
    // 13 ‥ 請填入平聲襯字  [styles 0 2 3 4: - ． F+B3 -]
    {"\xA1\x4C", "請填入平聲襯字", 0x320, 0, 0, {0, C(0xA144), W(0xB3), 0}},
    // 14 ： 請填入仄聲襯字  [styles 0 2 3 4: - ． F+B2 -]
    {"\xA1\x47", "請填入仄聲襯字", 0x1FC20, 0, 0, {0, C(0xA144), W(0xB2), 0}},
    // 15 ※ 請填入領格襯字  [styles 0 2 3 4: - ． F+59 -]
    {"\xA1\xB0", "請填入領格襯字", 0x1FF20, 0, 0, {0, C(0xA144), W(0x59), 0}},
    // 16 → 請填入陰平聲字  [styles 0 2 3 4: - ○ F+F0 -]
    {"\xA1\xF7", "請填入陰平聲字", 0x100, 0, 0, {0, C(0xA1B3), W(0xF0), 0}},
    // 17 ← 請填入陽平聲字  [styles 0 2 3 4: - ○ F+EF -]
    {"\xA1\xF6", "請填入陽平聲字", 0x200, 0, 0, {0, C(0xA1B3), W(0xEF), 0}},
    // 18 － 請填入平聲字  [styles 0 2 3 4: - ○ ～ -]
    {"\xA1\xD0", "請填入平聲字", 0x300, 0, 0, {0, C(0xA1B3), C(0xA1E3), 0}},
    // 19 ＝ 請填入平聲領格字  [styles 0 2 3 4: - ○ F+46 -]
    {"\xA1\xD7", "請填入平聲領格字", 0x300, 0, 0, {0, C(0xA1B3), W(0x46), 0}},
    // 20 ○ 請押平聲韻  [styles 0 2 3 4: - △ F+7B -]
    {"\xA1\xB3", "請押平聲韻", 0x340, 1, 0, {0, C(0xA1B5), W(0x7B), 0}},
    // 21 １ 請押平韻１  [styles 0 2 3 4: F+81 △ F+81 F+81]
    {"\xA2\xB0", "請押平韻１", 0x340, 2, W(0x81), {W(0x81), C(0xA1B5), W(0x81), W(0x81)}},
    // 22 ２ 請押平韻２  [styles 0 2 3 4: F+82 △ F+82 F+82]
    {"\xA2\xB1", "請押平韻２", 0x340, 3, W(0x82), {W(0x82), C(0xA1B5), W(0x82), W(0x82)}},
    // 23 ３ 請押平韻３  [styles 0 2 3 4: F+83 △ F+83 F+83]
    {"\xA2\xB2", "請押平韻３", 0x340, 4, W(0x83), {W(0x83), C(0xA1B5), W(0x83), W(0x83)}},
    // 24 ４ 請押平韻４  [styles 0 2 3 4: F+84 △ F+84 F+84]
    {"\xA2\xB3", "請押平韻４", 0x340, 5, W(0x84), {W(0x84), C(0xA1B5), W(0x84), W(0x84)}},
    // 25 ５ 請押平韻５  [styles 0 2 3 4: F+85 △ F+85 F+85]
    {"\xA2\xB4", "請押平韻５", 0x340, 6, W(0x85), {W(0x85), C(0xA1B5), W(0x85), W(0x85)}},
    // 26 ６ 請押平韻６  [styles 0 2 3 4: F+86 △ F+86 F+86]
    {"\xA2\xB5", "請押平韻６", 0x340, 7, W(0x86), {W(0x86), C(0xA1B5), W(0x86), W(0x86)}},
    // 27 ７ 請押平韻７  [styles 0 2 3 4: F+87 △ F+87 F+87]
    {"\xA2\xB6", "請押平韻７", 0x340, 8, W(0x87), {W(0x87), C(0xA1B5), W(0x87), W(0x87)}},
    // 28 ◎ 請用疊韻  [styles 0 2 3 4: - ▽ F+4B -]
    {"\xA1\xB7", "請用疊韻", 0x1FFC0, 0, 0, {0, C(0xA1BE), W(0x4B), 0}},
    // 29 ↑ 請填入上聲字  [styles 0 2 3 4: ／ ● F+F6 ｜]
    {"\xA1\xF4", "請填入上聲字", 0xC00, 0, 0, {C(0xA1FE), C(0xA1B4), W(0xF6), C(0xA155)}},
    // 30 ▲ 請押上聲韻  [styles 0 2 3 4: - ▲ F+EC ●]
    {"\xA1\xB6", "請押上聲韻", 0xC40, 1, W(0xE9), {0, C(0xA1B6), W(0xEC), C(0xA1B4)}},
    // 31 ↘ 請填入去聲字  [styles 0 2 3 4: ＼ ● F+F8 ｜]
    {"\xA1\xFB", "請填入去聲字", 0x3000, 0, 0, {C(0xA240), C(0xA1B4), W(0xF8), C(0xA155)}},
    // 32 ▼ 請押去聲韻  [styles 0 2 3 4: - ▲ F+EE ●]
    {"\xA1\xBF", "請押去聲韻", 0x3040, 1, W(0xEE), {0, C(0xA1B6), W(0xEE), C(0xA1B4)}},
    // 33 ” 請填入去聲領格字  [styles 0 2 3 4: ∥ ● F+48 ∥]
    {"\xA1\xA8", "請填入去聲領格字", 0x3000, 0, W(0xC4), {C(0xA1FC), C(0xA1B4), W(0x48), C(0xA1FC)}},
    // 34 ↓ 請填入仄聲字，宜用去聲  [styles 0 2 3 4: ｜ ● ∫ ｜]
    {"\xA1\xF5", "請填入仄聲字，宜用去聲", 0x1FC00, 0, 0, {C(0xA155), C(0xA1B4), C(0xA1EC), C(0xA155)}},
    // 35 ◆ 請押仄韻，宜用去聲  [styles 0 2 3 4: ● ▲ F+7C ●]
    {"\xA1\xBB", "請押仄韻，宜用去聲", 0x1FC40, 1, W(0xEA), {C(0xA1B4), C(0xA1B6), W(0x7C), C(0xA1B4)}},
    // 36 ⊙ 請用疊韻  [styles 0 2 3 4: - ▼ F+4A ⊙]
    {"\xA1\xF3", "請用疊韻", 0x1FFC0, 0, 0, {0, C(0xA1BF), W(0x4A), C(0xA1F3)}},
    // 37 ＞ 請填入領格字，可平可仄，宜用去聲  [styles 0 2 3 4: ∥ ⊙ F+49 ＋]
    {"\xA1\xD6", "請填入領格字，可平可仄，宜用去聲", 0x1FF00, 0, W(0xCA), {C(0xA1FC), C(0xA1F3), W(0x49), C(0xA1CF)}},
    // 38 ’ 請填入仄聲領格字，宜用去聲  [styles 0 2 3 4: ∥ ● F+47 ∥]
    {"\xA1\xA6", "請填入仄聲領格字，宜用去聲", 0x1FC00, 0, W(0xC4), {C(0xA1FC), C(0xA1B4), W(0x47), C(0xA1FC)}},
    // 39 ↙ 請填入入聲字  [styles 0 2 3 4: ＞ ● F+F7 ｜]
    {"\xA1\xFA", "請填入入聲字", 0x1C000, 0, 0, {C(0xA1D6), C(0xA1B4), W(0xF7), C(0xA155)}},
    // 40 ■ 請押入聲韻  [styles 0 2 3 4: - ▲ F+ED ●]
    {"\xA1\xBD", "請押入聲韻", 0x1C040, 1, W(0xED), {0, C(0xA1B6), W(0xED), C(0xA1B4)}},
    // 41 ｜ 請填入仄聲字  [styles 0 2 3 4: - ● ∫ ｜]
    {"\xA1\x55", "請填入仄聲字", 0x1FC00, 0, 0, {0, C(0xA1B4), C(0xA1EC), C(0xA155)}},
    // 42 ● 請押仄聲韻  [styles 0 2 3 4: - ▲ F+7C -]
    {"\xA1\xB4", "請押仄聲韻", 0x1FC40, 1, 0, {0, C(0xA1B6), W(0x7C), 0}},
    // 43 Ａ 請押仄韻１  [styles 0 2 3 4: F+8C ▲ F+8C F+8C]
    {"\xA2\xCF", "請押仄韻１", 0x1FC40, 2, W(0x8C), {W(0x8C), C(0xA1B6), W(0x8C), W(0x8C)}},
    // 44 Ｂ 請押仄韻２  [styles 0 2 3 4: F+8D ▲ F+8D F+8D]
    {"\xA2\xD0", "請押仄韻２", 0x1FC40, 3, W(0x8D), {W(0x8D), C(0xA1B6), W(0x8D), W(0x8D)}},
    // 45 Ｃ 請押仄韻３  [styles 0 2 3 4: F+8E ▲ F+8E F+8E]
    {"\xA2\xD1", "請押仄韻３", 0x1FC40, 4, W(0x8E), {W(0x8E), C(0xA1B6), W(0x8E), W(0x8E)}},
    // 46 Ｄ 請押仄韻４  [styles 0 2 3 4: F+8F ▲ F+8F F+8F]
    {"\xA2\xD2", "請押仄韻４", 0x1FC40, 5, W(0x8F), {W(0x8F), C(0xA1B6), W(0x8F), W(0x8F)}},
    // 47 Ｅ 請押仄韻５  [styles 0 2 3 4: F+90 ▲ F+90 F+90]
    {"\xA2\xD3", "請押仄韻５", 0x1FC40, 6, W(0x90), {W(0x90), C(0xA1B6), W(0x90), W(0x90)}},
    // 48 Ｆ 請押仄韻６  [styles 0 2 3 4: F+91 ▲ F+91 F+91]
    {"\xA2\xD4", "請押仄韻６", 0x1FC40, 7, W(0x91), {W(0x91), C(0xA1B6), W(0x91), W(0x91)}},
    // 49 Ｇ 請押仄韻７  [styles 0 2 3 4: F+92 ▲ F+92 F+92]
    {"\xA2\xD5", "請押仄韻７", 0x1FC40, 8, W(0x92), {W(0x92), C(0xA1B6), W(0x92), W(0x92)}},
    // 50 ∥ 請填入仄聲領格字  [styles 0 2 3 4: - ● F+47 -]
    {"\xA1\xFC", "請填入仄聲領格字", 0x1FC00, 0, 0, {0, C(0xA1B4), W(0x47), 0}},
    // 51 ／ 請填入上聲或平聲字  [styles 0 2 3 4: ∠ ⊙ F+AB ＋]
    {"\xA1\xFE", "請填入上聲或平聲字", 0xF00, 0, 0, {C(0xA1E7), C(0xA1F3), W(0xAB), C(0xA1CF)}},
    // 52 ★ 請押上聲韻，亦可用平聲韻  [styles 0 2 3 4: F+B5 F+76 F+B5 F+B5]
    {"\xA1\xB9", "請押上聲韻，亦可用平聲韻", 0xF40, 1, W(0xEC), {W(0xB5), W(0x76), W(0xB5), W(0xB5)}},
    // 53 ☆ 請押平聲韻，亦可用上聲韻  [styles 0 2 3 4: F+B5 F+76 F+B5 F+B5]
    {"\xA1\xB8", "請押平聲韻，亦可用上聲韻", 0xF40, 1, W(0xF6), {W(0xB5), W(0x76), W(0xB5), W(0xB5)}},
    // 54 ＋ 可填任何字，平仄不拘  [styles 0 2 3 4: - ⊙ F+69 -]
    {"\xA1\xCF", "可填任何字，平仄不拘", 0x1FF00, 0, 0, {0, C(0xA1F3), W(0x69), 0}},
    // 55 ┬ 請填入平聲字，亦可填入仄聲字  [styles 0 2 3 4: ＋ ⊙ F+69 ＋]
    {"\xA2\x73", "請填入平聲字，亦可填入仄聲字", 0x1FF00, 0, C(0xA1CF), {C(0xA1CF), C(0xA1F3), W(0x69), C(0xA1CF)}},
    // 56 ├ 請填入仄聲字，亦可填入平聲字  [styles 0 2 3 4: ＋ ◎ F+69 ＋]
    {"\xA2\x75", "請填入仄聲字，亦可填入平聲字", 0x1FF00, 0, C(0xA1CF), {C(0xA1CF), C(0xA1B7), W(0x69), C(0xA1CF)}},
    // 57 ⊕ 請押韻，平仄不拘  [styles 0 2 3 4: F+5B F+76 F+5B F+5B]
    {"\xA1\xF2", "請押韻，平仄不拘", 0x1FF40, 1, 0, {W(0x5B), W(0x76), W(0x5B), W(0x5B)}},
    // 58 ＃ 請用領格字  [styles 0 2 3 4: - ⊙ F+49 ＋]
    {"\xA1\xAD", "請用領格字", 0x1FF00, 0, 0, {0, C(0xA1F3), W(0x49), C(0xA1CF)}},
    // 59 ～ 請用平聲韻，可不押  [styles 0 2 3 4: － ○ ～ －]
    {"\xA1\xE3", "請用平聲韻，可不押", 0x200300, 1, 0, {C(0xA1D0), C(0xA1B3), C(0xA1E3), C(0xA1D0)}},
    // 60 ∫ 請用仄聲韻，可不押  [styles 0 2 3 4: ｜ ● ∫ ｜]
    {"\xA1\xEC", "請用仄聲韻，可不押", 0x21FC00, 1, 0, {C(0xA155), C(0xA1B4), C(0xA1EC), C(0xA155)}},
    // 61 ∞ 請用韻，可不押  [styles 0 2 3 4: ＋ ⊙ F+69 ＋]
    {"\xA1\xDB", "請用韻，可不押", 0x21FF00, 1, 0, {C(0xA1CF), C(0xA1F3), W(0x69), C(0xA1CF)}},
    // 62 △ 請用上聲韻，可不押  [styles 0 2 3 4: ／ ● F+F6 ｜]
    {"\xA1\xB5", "請用上聲韻，可不押", 0x200C00, 1, 0, {C(0xA1FE), C(0xA1B4), W(0xF6), C(0xA155)}},
    // 63 ▽ 請用去聲韻，可不押  [styles 0 2 3 4: ＼ ● F+F8 ｜]
    {"\xA1\xBE", "請用去聲韻，可不押", 0x203000, 1, 0, {C(0xA240), C(0xA1B4), W(0xF8), C(0xA155)}},
    // 64 □ 請用入聲韻，可不押  [styles 0 2 3 4: ＞ ● F+F7 ｜]
    {"\xA1\xBC", "請用入聲韻，可不押", 0x21C000, 1, 0, {C(0xA1D6), C(0xA1B4), W(0xF7), C(0xA155)}},
    // 65 ◇ 請用韻，宜用去聲，可不押  [styles 0 2 3 4: ∥ ⊙ F+49 ＋]
    {"\xA1\xBA", "請用韻，宜用去聲，可不押", 0x21FC00, 1, 0, {C(0xA1FC), C(0xA1F3), W(0x49), C(0xA1CF)}},
    // 66 ∪ 請用平聲或上聲韻，可不押  [styles 0 2 3 4: ∠ ⊙ F+AB ＋]
    {"\xA1\xE5", "請用平聲或上聲韻，可不押", 0x200F00, 1, 0, {C(0xA1E7), C(0xA1F3), W(0xAB), C(0xA1CF)}},
    // 67 ｌ 請填入粵語陽平聲字  [styles 0 2 3 4: 零 零 ○ 零]
    {"\xA2\xF4", "請填入粵語陽平聲字", 0x200, 0, C(0xB973), {C(0xB973), C(0xB973), C(0xA1B3), C(0xB973)}},
    // 68 ｙ 請填入粵語陽去或陽入聲字  [styles 0 2 3 4: 二 二 ２ 二]
    {"\xA3\x42", "請填入粵語陽去或陽入聲字", 0x12000, 0, C(0xA447), {C(0xA447), C(0xA447), C(0xA2B1), C(0xA447)}},
    // 69 ｘ 請填入粵語陰去、陽上或中入聲字  [styles 0 2 3 4: 四 四 ４ 四]
    {"\xA3\x41", "請填入粵語陰去、陽上或中入聲字", 0x9800, 0, C(0xA57C), {C(0xA57C), C(0xA57C), C(0xA2B3), C(0xA57C)}},
    // 70 ｓ 請填入粵語陰平、陰上或陰入聲字  [styles 0 2 3 4: 三 三 ３ 三]
    {"\xA2\xFB", "請填入粵語陰平、陰上或陰入聲字", 0x4500, 0, C(0xA454), {C(0xA454), C(0xA454), C(0xA2B2), C(0xA454)}},
    // 71 【 (no prompt)  [styles 0 2 3 4: - 【 F+D3 -]
    {"\xA1\x69", "", 0x10000D, 0, 0, {0, C(0xA169), W(0xD3), 0}},
    // 72 】 (no prompt)  [styles 0 2 3 4: - 】 F+D0 -]
    {"\xA1\x6A", "", 0x10000D, 0, 0, {0, C(0xA16A), W(0xD0), 0}},
    // 73 ㄠ (no prompt)  [styles 0 2 3 4: - ㄠ F+6B -]
    {"\xA3\xB1", "", 0xD, 0, 0, {0, C(0xA3B1), W(0x6B), 0}},
    // 74 … 點擊插入詞譜  [styles 0 2 3 4: - … F+38 -]
    {"\xA1\x4B", "點擊插入詞譜", 0x20001, 0, 0, {0, C(0xA14B), W(0x38), 0}},
};
// clang-format on

std::string DisplayGlyphText(std::uint16_t glyphCode) {
    if (glyphCode <= 0xFF) return std::string(1, static_cast<char>(glyphCode));
    return std::string{static_cast<char>(glyphCode >> 8), static_cast<char>(glyphCode & 0xFF)};
}

struct SymbolState {
    std::array<tFormatCode, kSymbolCount> table;
    // Symbol code of every character 0xA140..0xA3FE (3 rows of 191 trail bytes).
    std::array<std::int8_t, 3 * 191> glyphTable{};
    int style = 0;

    SymbolState() {
        for (int i = 0; i < kSymbolCount; ++i) {
            table[i].glyph = kRows[i].glyph;
            table[i].prompt = Utf8ToBig5(kRows[i].prompt);
            table[i].mask = kRows[i].mask;
            table[i].rhymeNumber = kRows[i].rhymeNumber;
        }
        ApplyStart();
        BuildGlyphTable();
    }

    void ApplyStart() {
        for (int i = 0; i < kSymbolCount; ++i)
            table[i].displayGlyph = DisplayGlyphText(kRows[i].start);
        style = 0;
    }

    void BuildGlyphTable() {
        // Unused punctuation characters are invalid symbols; the zhuyin row is plain text.
        for (int i = 0; i < 2 * 191; ++i) glyphTable[i] = kSymbolInvalid;
        for (int i = 2 * 191; i < 3 * 191; ++i) glyphTable[i] = kSymbolPlainText;
        for (int code = -2; code <= kLastSymbolCode; ++code) {
            const std::string& g = table[code - kFirstSymbolCode].glyph;
            if (g.size() != 2) continue;
            const auto lead = static_cast<unsigned char>(g[0]);
            const auto trail = static_cast<unsigned char>(g[1]);
            if (lead < 0xA1 || lead > 0xA3 || trail < 0x40 || trail == 0xFF) continue;
            glyphTable[(lead - 0xA1) * 191 + (trail - 0x40)] = static_cast<std::int8_t>(code);
        }
    }
};

SymbolState& State() {
    static SymbolState state;
    return state;
}

bool IsSymbolRowLead(unsigned char lead) { return lead >= 0xA1 && lead <= 0xA3; }

// The opening brackets that must not end a wrapped line.
constexpr std::string_view kOpeningBrackets =
    "\xA1\x5D\xA1\x61\xA1\x65\xA1\x69\xA1\x6D\xA1\x71\xA1\x75\xA1\x79"
    "\xA1\x7D\xA1\xA1\xA1\xA3\xA1\xA5\xA1\xA7\xA1\xA9\xA1\xAB";  // （｛〔【《〈「『﹙﹛﹝‘“〝‵
constexpr std::string_view kPauseComma = "\xA1\x42";  // 、

bool IsOpeningBracket(unsigned char lead, unsigned char trail) {
    for (std::size_t i = 0; i + 1 < kOpeningBrackets.size(); i += 2) {
        if (static_cast<unsigned char>(kOpeningBrackets[i]) == lead &&
            static_cast<unsigned char>(kOpeningBrackets[i + 1]) == trail) {
            return true;
        }
    }
    return false;
}

// Tone-class pictures of an any-character cell, indexed by
// 1 level + 2 rising + 4 departing + 8 entering, minus one.
constexpr std::string_view kToneClassGlyphs =
    "\xA1\xD0\xA1\xF4\xA1\xFE\xA1\xFB\xA1\xCF\xA1\x55\xA1\xCF\xA1\xFA"
    "\xA1\xCF\xA1\x55\xA1\xCF\xA1\x55\xA1\xCF\xA1\x55\xA1\xCF";  // －↑／↘＋｜＋↙＋｜＋｜＋｜＋
constexpr std::string_view kFullStop = "\xA1\x43";               // 。

}  // namespace

bool IsSymbolCode(int code) { return code >= kFirstSymbolCode && code <= kLastSymbolCode; }

const tFormatCode& FormatCode(int code) {
    if (!IsSymbolCode(code)) code = kSymbolInvalid;
    return State().table[code - kFirstSymbolCode];
}

const std::string& SymbolGlyph(int code) { return FormatCode(code).glyph; }
const std::string& SymbolPrompt(int code) { return FormatCode(code).prompt; }
// A symbol's mask and rhyme number never change: read from the fixed table, they cost the
// checker (which asks for them for every cell) no look at the display state.
std::uint32_t SymbolMask(int code) {
    if (!IsSymbolCode(code)) code = kSymbolInvalid;
    return kRows[code - kFirstSymbolCode].mask;
}
int SymbolRhymeNumber(int code) {
    if (!IsSymbolCode(code)) code = kSymbolInvalid;
    return kRows[code - kFirstSymbolCode].rhymeNumber;
}

TSymbolCode SymbolOfGlyph(std::string_view ch, int textType, bool rhymeMark) {
    if (ch.size() < 2) return kSymbolInvalid;
    const auto lead = static_cast<unsigned char>(ch[0]);
    const auto trail = static_cast<unsigned char>(ch[1]);
    switch (textType) {
        case ttScore:
            if (IsSymbolRowLead(lead) && trail >= 0x40 && trail <= 0xFE) {
                return State().glyphTable[(lead - 0xA1) * 191 + (trail - 0x40)];
            }
            return rhymeMark ? kSymbolGivenRhyme : kSymbolGivenChar;
        case ttWindings:
        case ttAnsi:
            return kSymbolPlainText;
        case ttPoem:
        case ttText:
        case ttCantonese:
        case ttMandarin:
        case ttPingshui:
        case ttTextPoem:
            if (!IsSymbolRowLead(lead)) return kSymbolPlainText;
            if (ch.substr(0, 2) == kPauseComma) return kSymbolTextNoBreak;
            if (IsOpeningBracket(lead, trail)) return kSymbolTextAvoidEnd;
            return kSymbolText;
        default:
            return kSymbolInvalid;
    }
}

std::string DisplayGlyph(int code, std::string_view stored) {
    if (code < kSymbolAny || code > kLastSymbolCode) return std::string(stored);
    const tFormatCode& symbol = FormatCode(code);
    if (symbol.displayGlyph.size() == 1 && symbol.displayGlyph[0] == '\0') return symbol.glyph;
    return symbol.displayGlyph;
}

void SetScoreSymbolStyle(int style) {
    if (style < 1 || style > 4) style = 0;
    SymbolState& state = State();
    // Column of the style in kRows[].style; style 1 shows every glyph as itself.
    const int column = style == 0 ? 0 : style - 1;
    for (int code = kSymbolAny; code <= kLastSymbolCode; ++code) {
        const SymbolRow& row = kRows[code - kFirstSymbolCode];
        state.table[code - kFirstSymbolCode].displayGlyph =
            DisplayGlyphText(style == 1 ? 0 : row.style[column]);
    }
    state.style = style;
}

int ScoreSymbolStyle() { return State().style; }

void ResetScoreSymbolDisplay() { State().ApplyStart(); }

std::string AnyCellDisplayGlyph(std::uint32_t charMask, bool filled) {
    if (filled) {
        const int index = ((charMask & 0x300) ? 1 : 0) | ((charMask & 0xC00) ? 2 : 0) |
                          ((charMask & 0x3000) ? 4 : 0) | ((charMask & 0x1C000) ? 8 : 0);
        std::string_view picked;
        if (index > 0) {
            picked = kToneClassGlyphs.substr((index - 1) * 2, 2);
        } else if (charMask & sfPunct) {
            picked = kFullStop;
        }
        if (!picked.empty()) return DisplayGlyph(SymbolOfGlyph(picked, 2, false), picked);
    }
    return DisplayGlyph(kSymbolAny, "");
}

}  // namespace yb
