#pragma once
// Colour values and colour names.
//
// A colour value is 32 bits in the classic window-system layout:
//  * 0x00BBGGRR        an RGB colour (red in the low byte);
//  * 0x80000000 + n    system colour number n (e.g. 0x80000008 window text); negative decimal
//                      numbers in theme files such as -2147483640 are these values;
//  * 0x1FFFFFFF        none (transparent, nothing drawn);
//  * 0x20000000        the default colour: empty or unreadable text; the control keeps its own;
//  * 0x76000000 + category * 256 + slot   a reference to one of the fourteen display
//                      categories and one of its four colour slots, resolved when drawn.
//
// Text forms (ColorFromText): a colour name (Chinese in Big5, or English, any case, optional
// trailing "色"), "#RRGGBB" / "#RGB", "RGB(r,g,b)", a decimal number (may be negative) or "$"
// followed by hexadecimal in 0xBBGGRR order.  Category references ("正文背景") are accepted only
// by ColorFromTextWithReferences.  All texts are Big5.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace yb {

using TColor = std::uint32_t;

inline constexpr TColor kColorNone = 0x1FFFFFFF;
inline constexpr TColor kColorDefault = 0x20000000;
inline constexpr TColor kSystemColorBase = 0x80000000;
inline constexpr TColor kCategoryReferenceBase = 0x76000000;

/// Well-known system colour numbers.
inline constexpr int kSysColorWindow = 5;
inline constexpr int kSysColorWindowText = 8;
inline constexpr int kSysColorHighlight = 13;
inline constexpr int kSysColorHighlightText = 14;
inline constexpr int kSysColorBtnFace = 15;
inline constexpr int kSysColorCount = 31;

/// Number of display categories and colour slots per category.
inline constexpr int kColorCategoryCount = 14;
inline constexpr int kColorSlotCount = 4;

/// An RGB colour value from its channels.
constexpr TColor RgbColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return TColor{r} | (TColor{g} << 8) | (TColor{b} << 16);
}
constexpr std::uint8_t RedOf(TColor c) { return c & 0xFF; }
constexpr std::uint8_t GreenOf(TColor c) { return (c >> 8) & 0xFF; }
constexpr std::uint8_t BlueOf(TColor c) { return (c >> 16) & 0xFF; }

/// True for 0x80000000 + n.
constexpr bool IsSystemColor(TColor c) { return (c & 0xFF000000) == kSystemColorBase; }
constexpr TColor SystemColor(int index) { return kSystemColorBase + static_cast<TColor>(index); }

/// True when the value is a category reference: top byte 0x76, bits 16..23 clear, category and
/// slot in range.  Anything else is a plain colour.
constexpr bool IsCategoryReference(TColor c) {
    return (c >> 24) == 0x76 && ((c >> 16) & 0xFF) == 0 &&
           ((c >> 8) & 0xFF) < kColorCategoryCount && (c & 0xFF) < kColorSlotCount;
}
constexpr TColor MakeCategoryReference(int category, int slot) {
    return kCategoryReferenceBase + static_cast<TColor>(category) * 256 + static_cast<TColor>(slot);
}
constexpr int ReferenceCategory(TColor c) { return (c >> 8) & 0xFF; }
constexpr int ReferenceSlot(TColor c) { return c & 0xFF; }

/// Big5 names of the fourteen display categories in table order ("正文", "譜號", ... "存疑").
const std::array<std::string, kColorCategoryCount>& ColorCategoryNames();
/// Big5 names of the four slots: "文字", "背景", "反白文字", "反白背景".
const std::array<std::string, kColorSlotCount>& ColorSlotNames();

/// Builds the name table (trimmed, Big5-upper-cased names).  Called on first use by
/// ColorFromText; calling it again does nothing.
void NormalizeColorNames();

/// One entry of the name table: Big5 name (normalised) and its value.
struct tColorName {
    std::string name;
    TColor value;
};
/// The 348 names in lookup order (first match wins).
const std::vector<tColorName>& ColorNames();

/// Reads a colour written as text.  Never fails: unreadable text gives kColorDefault.  Never
/// produces a category reference from a name.
TColor ColorFromText(std::string_view text);

/// Like ColorFromText, but first accepts a category name immediately followed by a slot name
/// ("正文背景", trailing "色" removed) as a category reference.
TColor ColorFromTextWithReferences(std::string_view text);

/// The category reference a text names, if any.
std::optional<TColor> CategoryReferenceFromText(std::string_view text);

/// Writes a colour as text that ColorFromText(WithReferences) reads back to the same value:
/// "" for the default colour, "NONE" for none, "#RRGGBB" for RGB colours, the category and slot
/// names for references and a decimal number for anything else (system colours included).
std::string ColorToText(TColor c);

/// The RGB value of a system colour from the program's fixed table (index outside 0..30 gives
/// black).
TColor SystemColorRgb(int index);
/// Replaces one entry of the system colour table (the GUI may load its palette into it).
void SetSystemColorRgb(int index, TColor rgb);

/// Resolves a colour to 0x00BBGGRR: system colours through the table; other values have their
/// top byte cleared.  Category references must be resolved by the caller first.
TColor ColorToRgb(TColor c);

/// Blends two colours: both resolved to RGB, each channel round((b*(100-p) + a*p) / 100).
/// `percent` is clamped to 0..100 (100 gives a, 0 gives b).
TColor BlendColor(TColor a, TColor b, int percent);

}  // namespace yb
