#pragma once
// Big5 byte-string helpers.
//
// All text inside the program is Big5 (code page 950) held in std::string.  A byte of 0x80 or
// above starts a double-byte character and the byte after it belongs to that character; any
// other byte is a character of its own.  Every helper here steps through text that way, so a
// trail byte (which may lie in 0x40..0x7E, the range of ASCII letters) is never compared, cased
// or split on as a character of its own.
//
// Positions in this interface are 1-based byte positions (as in the file formats and scripts
// that use them); "not found" is -1.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace yb {

/// The Big5 blank "　" (full-width space), the content of an empty cell.
inline constexpr std::string_view kBig5Space = "\xA1\x40";

/// True when the byte starts a double-byte character (0x80 or above).
constexpr bool IsLeadByte(unsigned char c) { return c >= 0x80; }
constexpr bool IsLeadByte(char c) { return IsLeadByte(static_cast<unsigned char>(c)); }
/// For byte values held in an int (only the low 8 bits count).
constexpr bool IsLeadByte(int c) { return (c & 0xFF) >= 0x80; }

/// 0-based index of the character that follows the one starting at `pos`.  A lead byte at the
/// very end of the text (a cut character) counts as one byte.  Returns text.size() at the end.
std::size_t NextCharPos(std::string_view text, std::size_t pos);

/// Number of characters (not bytes) in the text.
std::size_t Big5CharCount(std::string_view text);

/// Splits the text into its characters (each one or two bytes).
std::vector<std::string_view> Big5Chars(std::string_view text);

/// ASCII a-z to A-Z; double-byte characters (both bytes) untouched.
std::string UpperCaseBig5(std::string_view text);
/// ASCII A-Z to a-z; double-byte characters (both bytes) untouched.
std::string LowerCaseBig5(std::string_view text);
/// Equal ignoring ASCII case in the sense of UpperCaseBig5.
bool SameTextBig5(std::string_view a, std::string_view b);

/// 1-based position of the first occurrence of `pattern` in `text` at or after byte position
/// `start` that begins on a character boundary (stepping characters from `start`), or -1.
/// An empty pattern or text gives -1.  A start below 1 counts as 1.  Without case sensitivity
/// both are passed through UpperCaseBig5 first.
int PosBig5(std::string_view pattern, std::string_view text, bool caseSensitive = true,
            int start = 1);

/// Number of non-overlapping occurrences found by repeated PosBig5, each search starting after
/// the previous match.
int CountBig5(std::string_view pattern, std::string_view text, bool caseSensitive = true,
              int start = 1);

/// True when the pattern's bytes equal the text's bytes at 1-based `position` (a position below
/// 1 counts as 1); false when the text is too short.  An empty pattern matches anywhere inside
/// or just after the text.
bool MatchAt(std::string_view pattern, std::string_view text, int position);

/// A list of strings with its count (count == items.size() always).
struct tStringRec {
    std::int32_t count = 0;
    std::vector<std::string> items;
};

/// The pieces between case-sensitive, character-aligned occurrences of the separator.  The
/// piece after the last separator is added only when non-empty; an empty text gives no pieces.
/// With separator ",": "a,,b" -> a, "", b;  "a," -> a;  ",a" -> "", a.  An empty separator
/// gives the whole text as one piece.
tStringRec SplitBig5(std::string_view text, std::string_view separator);

/// When the name holds at least two bytes, removes the run of ASCII digits at its end.
std::string StripTrailingDigits(std::string_view name);

/// Deletes every byte from 0 to 19 (decimal); bytes 20..31 stay.
std::string RemoveLowControls(std::string_view text);
/// Deletes every byte below 0x20.
std::string RemoveControls(std::string_view text);
/// Every byte below 0x20 turned into a blank.
std::string ControlsToSpaces(std::string_view text);

/// An empty text becomes the item; otherwise text + separator + item.
void AppendWithSeparator(std::string& text, std::string_view separator, std::string_view item);

/// When the whole text is a number starting with a digit (decimal) or "$" (hexadecimal), its
/// value; anything else -- another first character (so a leading minus sign or blank), trailing
/// junk, an empty text or a value outside int32 -- gives `defaultValue`.  Never throws.
int StrToIntPrefix(std::string_view text, int defaultValue);

/// A strict decimal integer: an optional "+" or "-" sign and digits, with bytes <= 0x20 around
/// them.  False (value untouched) when malformed or outside int32.
bool ParseDecimal(std::string_view text, std::int32_t& value);

/// A stored tri-state byte: 0 gives the default, 2 gives false, anything else true.
constexpr bool TriState(std::uint8_t stored, bool defaultValue) {
    return stored == 0 ? defaultValue : stored != 2;
}

/// Every "\" that is a character of its own (not the trail byte of a double-byte character,
/// as in 許 = B3 5C) turned into "/": Windows-style relative paths in books, themes and scripts
/// made usable on Linux.
std::string BackslashesToSlashesBig5(std::string_view text);

/// Bytes <= 0x20 removed from both ends (a Big5 trail byte is never <= 0x20).
std::string_view TrimBig5(std::string_view text);

/// -1, 0 or 1.
template <typename T>
constexpr int Sign(T v) {
    return (T{} < v) - (v < T{});
}

/// The high 16 bits of a 32-bit value.
constexpr std::uint16_t HiWord(std::uint32_t v) { return static_cast<std::uint16_t>(v >> 16); }
/// The low 16 bits of a 32-bit value.
constexpr std::uint16_t LoWord(std::uint32_t v) { return static_cast<std::uint16_t>(v & 0xFFFF); }

}  // namespace yb
