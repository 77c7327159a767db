#pragma once
// The encoded form of an article's text.
//
// Bytes of 0x20 and above are text (ASCII, or a Big5 character whose lead
// byte is 0x80 or above).  A byte below 0x20 starts a code unit whose length
// follows from that byte:
//   0x00..0x07  2 bytes: code, one argument byte
//   0x08..0x17  5 bytes: code, 32-bit big-endian number
//   0x18..0x1F  5 + L bytes: code, 32-bit big-endian length L, L data bytes
//
// Units the book reader writes:
//   01 c   inline code c (an open/close code of kInlineCodes, or a fixed code)
//   02 t   start of a passage of text type t, ended by 01 1D
//   08 n   note reference to Notes[n], ended by 01 1E
//   0A n   passage in style n, ended by 01 1F
//   0B n   passage whose click runs script n, ended by 01 20
//   0C n   passage whose change runs script n, ended by 01 21
// For example "<b>月</b>" encodes as 01 01 A4 EB 01 09.
//
// Every reader of encoded text walks it with TextUnitWalker, which never
// reads past the end even when the last unit is cut short.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace yb {

// Fixed inline codes (the byte after 0x01).
enum : std::uint8_t {
    icLineBreak = 0x11,
    icEndTextType = 0x1D,
    icEndNote = 0x1E,
    icEndStyle = 0x1F,
    icEndClick = 0x20,
    icEndChange = 0x21,
    icOptionalOff = 0x22,  // optional passage, hidden by default
    icOptionalOn = 0x23,   // optional passage, shown by default
    icEndOptional = 0x24,
};

// Unit lead bytes.
enum : std::uint8_t {
    ucInline = 0x01,
    ucTextType = 0x02,
    ucNote = 0x08,
    ucNoteNumber = 0x09,  // article-local note number, only while reading
    ucStyle = 0x0A,
    ucClickScript = 0x0B,
    ucChangeScript = 0x0C,
};

// One entry of the inline code table: entry n is bit n of a style's font
// style set.  Setting entry n clears Mask (the other members of its group).
struct InlineCode {
    std::string_view Element;  // markup element, empty for letter-only entries
    char Letter;               // letter in a style's fontstyle property
    std::uint8_t Open;         // 0 when the entry has no markup
    std::uint8_t Close;
    std::uint32_t Mask;
};
inline constexpr int kInlineCodeCount = 21;
extern const std::array<InlineCode, kInlineCodeCount> kInlineCodes;

// Index of the table entry whose element is `name`, or -1.
int InlineCodeByElement(std::string_view name);
// Index of the table entry whose open code is `code`, or -1.
int InlineCodeByOpen(std::uint8_t code);
// Sets entry `code` in a font style set: clears its group, sets its bit.
// ApplyInlineCode(ApplyInlineCode(0, e), ne) == bit of ne only.
std::uint32_t ApplyInlineCode(std::uint32_t set, int code);

// One unit of encoded text.
struct TextUnit {
    enum Kind : std::uint8_t { kChar, kCode2, kNumber, kData };
    Kind kind = kChar;
    std::size_t offset = 0;    // position in the text
    std::size_t length = 0;    // bytes taken (cut short at the end of the text)
    std::uint8_t code = 0;     // first byte
    std::uint8_t arg = 0;      // kCode2: the argument byte
    std::uint32_t number = 0;  // kNumber: the number; kData: the stated length
    std::string_view bytes;    // the unit's bytes; kData: the data part only
    bool truncated = false;    // the text ended inside the unit
};

// Walks encoded text unit by unit:
//   TextUnitWalker walker(text);
//   for (TextUnit unit; walker.Next(unit);) { ... }
class TextUnitWalker {
  public:
    explicit TextUnitWalker(std::string_view text) : text_(text) {}
    bool Next(TextUnit& unit);
    std::size_t position() const { return position_; }

  private:
    std::string_view text_;
    std::size_t position_ = 0;
};

// Appends a code unit.
void AppendInline(std::string& out, std::uint8_t code);  // 01 code
void AppendNumberUnit(std::string& out, std::uint8_t code, std::uint32_t number);

// The finishing step after all children of an article are read:
//  * trailing blanks and line-break units are removed (whole units only);
//  * a leading line-break unit is removed (any other leading unit stays);
//  * every 09 n unit becomes 08 noteMap[n] (0 when n is outside the map).
std::string FinishText(std::string_view text, const std::vector<std::int32_t>& noteMap);
// The same where the text lies: its note numbers are rewritten in place and the kept part is
// [from, to) of it.
struct tTextRange {
    std::size_t from = 0, to = 0;
};
tTextRange FinishTextInPlace(std::string& text, const std::vector<std::int32_t>& noteMap);
tTextRange FinishTextInPlace(char* text, std::size_t size,
                             const std::vector<std::int32_t>& noteMap);

// The same for a text whose every code unit starts where a character starts, told where the
// last unit other than a line break ends (`unitsEnd`, 0 for none) and where the note-number
// units stand (`notes`): they are rewritten where they are and the kept range found from the
// ends, without a walk over the text.
tTextRange FinishAlignedText(char* text, std::size_t size, std::size_t unitsEnd,
                             std::span<const std::size_t> notes,
                             const std::vector<std::int32_t>& noteMap);

// Whether the bytes of 0x80 and above just before `at` (back to a lower byte or `begin`) are
// odd in number, so that a walk over the characters from `begin` takes the byte at `at` as the
// trail of a lead byte.  `begin` must be where a character starts.
inline bool AfterLoneLead(const char* begin, const char* at) {
    const char* high = at;
    while (high > begin && static_cast<unsigned char>(high[-1]) >= 0x80) --high;
    return (at - high) % 2 == 1;
}

// The text with every code unit removed (what search looks in).  With
// `lineBreaks`, line-break units become "\n".
std::string ArticlePlainText(std::string_view text, bool lineBreaks = false);
// Indexes (> 0) of the notes that 08 units of the text refer to, in order.
std::vector<std::int32_t> ArticleNoteRefs(std::string_view text);

}  // namespace yb
