#pragma once
// Score symbols: the fixed table of the 78 symbols a score (詞譜 or verse pattern)
// is written in, how a glyph in a text maps to its symbol, and the display styles
// in which the grid draws them.
//
// All text is Big5.  A display glyph is either a Big5 character (two bytes) or a
// single byte: the byte 0x00 means "draw the symbol's own glyph", any other single
// byte is a character of the Wingdings symbol font (see symbol_glyph.h for a
// Unicode rendering of those).
//
// The display style is process-wide state, switched by SetScoreSymbolStyle.

#include <cstdint>
#include <string>
#include <string_view>

namespace yb {

// Index of a symbol in the table, -3..74.  The poem model stores it in every cell.
using TSymbolCode = std::int8_t;

inline constexpr int kFirstSymbolCode = -3;
inline constexpr int kLastSymbolCode = 74;
inline constexpr int kSymbolCount = kLastSymbolCode - kFirstSymbolCode + 1;  // 78

// Codes with a fixed role.
inline constexpr TSymbolCode kSymbolTextNoBreak = -3;   // symbol character in ordinary text, "、"
inline constexpr TSymbolCode kSymbolText = -2;          // symbol character in ordinary text
inline constexpr TSymbolCode kSymbolTextAvoidEnd = -1;  // opening bracket in ordinary text
inline constexpr TSymbolCode kSymbolInvalid = 0;        // "錯誤譜號."
inline constexpr TSymbolCode kSymbolInternalError = 1;  // "程式內部未知錯誤!"
inline constexpr TSymbolCode kSymbolPlainText = 2;      // "pt": fixed plain text
inline constexpr TSymbolCode kSymbolGivenChar = 3;      // "tx": a character given by the score
inline constexpr TSymbolCode kSymbolGivenRhyme = 4;     // "rm": a given character that rhymes
inline constexpr TSymbolCode kSymbolAny = 5;            // "？": any character or symbol

// Flag bits of a symbol mask.  Bits 8..16 are the required tone slots
// (see rhyme_system.h: slot n is bit 8 + n).
enum TSymbolFlag : std::uint32_t {
    sfLocked = 0x1,              // the writer cannot type into the cell
    sfFixed = 0x2,               // character fixed by the score
    sfFixedPlain = 0x4,          // character fixed by the score, plain text
    sfPunct = 0x8,               // punctuation position or symbol character
    sfAvoidEnd = 0x10,           // never left at the end of a wrapped line
    sfPadding = 0x20,            // padding character (襯字)
    sfRhyme = 0x40,              // rhyme position
    sfRepeat = 0x80,             // repeat-rhyme position
    sfClick = 0x20000,           // clickable cell
    sfAny = 0x40000,             // any character; display glyph shows its tone classes
    sfNoBreak = 0x80000,         // a line is never broken after it
    sfBracket = 0x100000,        // drawn as a bracket
    sfOptionalRhyme = 0x200000,  // rhyme that may be left unrhymed
};

// All nine tone-slot bits of a mask.
inline constexpr std::uint32_t kToneSlotBits = 0x1FF00;

// One symbol of the table.
struct tFormatCode {
    std::string glyph;              // as written in score texts; "pt"/"tx"/"rm"; or empty
    std::string displayGlyph;       // current display glyph (see the header comment)
    std::string prompt;             // shown for a cell carrying the symbol
    std::uint32_t mask = 0;         // TSymbolFlag bits and tone slots
    std::uint16_t rhymeNumber = 0;  // 0 none, 1 main rhyme, 2..8 numbered rhymes １..７
};

// True for -3..74.
bool IsSymbolCode(int code);

// The table entry of a code; codes outside -3..74 give the entry of 0 (invalid).
const tFormatCode& FormatCode(int code);

// Field access by code (codes outside the table behave as code 0).
const std::string& SymbolGlyph(int code);
const std::string& SymbolPrompt(int code);
std::uint32_t SymbolMask(int code);
int SymbolRhymeNumber(int code);

// The symbol of a two-byte character standing in a text of the given type
// (2 score, 6 and 7 single-byte text, 0/1/3/4/5/8 ordinary text, 9+ none).
// rhymeMark is set when the character stands inside a rhyme element.
// A string shorter than two bytes gives 0.
TSymbolCode SymbolOfGlyph(std::string_view ch, int textType, bool rhymeMark);

// What the grid shows for a cell: for codes 5..74 the display glyph of the
// current style (the symbol's own glyph where the style shows the glyph
// itself); any other code gives the stored character unchanged.
std::string DisplayGlyph(int code, std::string_view stored);

// Switches the display style (0..4; anything outside 1..4 selects 0).
void SetScoreSymbolStyle(int style);

// The style last applied (0 at start, while the start values are shown).
int ScoreSymbolStyle();

// Puts back the start values of the display glyphs (as at program start).
void ResetScoreSymbolDisplay();

// The display glyph of an any-character cell (code 5) for the character in it.
// charMask is the character's tone mask (tone slots plus the symbol bit 0x8);
// filled is false for an empty cell.  Level/rising/departing/entering classes
// pick one of "－↑／↘＋｜＋↙＋｜＋｜＋｜＋", a symbol character without tones
// picks "。"; the picked symbol is then shown in the current style.  An empty
// cell or a character without tones and symbol bit shows DisplayGlyph of 5.
std::string AnyCellDisplayGlyph(std::uint32_t charMask, bool filled);

}  // namespace yb
