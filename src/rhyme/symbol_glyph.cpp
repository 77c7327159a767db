#include "rhyme/symbol_glyph.h"

#include <array>

namespace yb {
namespace {

struct Entry {
    unsigned char byte;
    char32_t unicode;
};

// Chosen from blocks that common fonts (DejaVu, the CJK fonts) cover; where the
// symbol font's own picture has no widely drawn Unicode twin, the nearest
// character of the same meaning is used.
constexpr Entry kEntries[] = {
    {0x38, U'\u261B'},      // computer mouse: click here ☛
    {0x3E, U'\u2707'},      // tape drive ✇
    {0x46, U'\u261E'},      // hand pointing right ☞
    {0x47, U'\u261D'},      // hand pointing up ☝
    {0x48, U'\u261F'},      // hand pointing down ☟
    {0x49, U'\u261A'},      // open hand ☚
    {0x4A, U'\u263A'},      // smiling face ☺
    {0x4B, U'\U0001F610'},  // neutral face 😐
    {0x4D, U'\u2739'},      // bomb ✹
    {0x4E, U'\u2620'},      // skull and crossbones ☠
    {0x59, U'\u2721'},      // star of David ✡
    {0x5B, U'\u262F'},      // yin yang ☯
    {0x69, U'\u2653'},      // pisces ♓
    {0x6B, U'\uFF06'},      // ampersand ornament ＆
    {0x76, U'\u2756'},      // black diamond minus white X ❖
    {0x77, U'\u25C6'},      // black medium diamond ◆
    {0x7A, U'\u2318'},      // place of interest ⌘
    {0x7B, U'\u2740'},      // rosette ❀
    {0x7C, U'\u273F'},      // black rosette ✿
    {0x81, U'\u2460'},      // circled digits ①..⑦
    {0x82, U'\u2461'},     {0x83, U'\u2462'}, {0x84, U'\u2463'}, {0x85, U'\u2464'},
    {0x86, U'\u2465'},     {0x87, U'\u2466'}, {0x8C, U'\u2776'},  // negative circled digits ❶..❼
    {0x8D, U'\u2777'},     {0x8E, U'\u2778'}, {0x8F, U'\u2779'}, {0x90, U'\u277A'},
    {0x91, U'\u277B'},     {0x92, U'\u277C'}, {0xAB, U'\u2605'},  // black star ★
    {0xB2, U'\u27E1'},                                            // white concave-sided diamond ⟡
    {0xB3, U'\u2311'},                                            // square lozenge ⌑
    {0xB4, U'\u2370'},                                            // question mark in a box ⍰
    {0xB5, U'\u272A'},                                            // circled white star ✪
    {0xC4, U'\u21B3'},  // ribbon arrow down then right ↳
    {0xCA, U'\u21B4'},  // ribbon arrow right then down ↴
    {0xD0, U'\u2771'},  // closing ornament ❱
    {0xD3, U'\u2770'},  // opening ornament ❰
    {0xE9, U'\u2B06'},  // heavy arrows ⬆ ⬇ ⬈ ⬋ ⬊
    {0xEA, U'\u2B07'},     {0xEC, U'\u2B08'}, {0xED, U'\u2B0B'}, {0xEE, U'\u2B0A'},
    {0xEF, U'\u21E6'},  // white arrows ⇦ ⇨ ⬁ ⬃ ⬂
    {0xF0, U'\u21E8'},     {0xF6, U'\u2B01'}, {0xF7, U'\u2B03'}, {0xF8, U'\u2B02'},
};

constexpr std::array<char32_t, 256> BuildTable() {
    std::array<char32_t, 256> table{};
    for (const Entry& e : kEntries) table[e.byte] = e.unicode;
    return table;
}

constexpr std::array<char32_t, 256> kTable = BuildTable();

}  // namespace

char32_t SymbolFontCharToUnicode(unsigned char byte) { return kTable[byte]; }

bool IsSymbolFontGlyph(std::string_view displayGlyph) {
    return displayGlyph.size() == 1 && displayGlyph[0] != '\0';
}

std::string SymbolFontCharToUtf8(unsigned char byte) {
    const char32_t c = kTable[byte];
    std::string out;
    if (c == 0) return out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

}  // namespace yb
