#pragma once
// The character database: everything the program knows about one Big5
// character (Pingshui rhyme sub-groups, Mandarin and Cantonese readings,
// frequency, strokes, radical, Unicode, GB code, Cangjie code).
//
// The data comes from "YBCHAR.DAT", a sequence of independent blocks
// (2-byte kind, 4-byte signed size, payload).  Each caller loads the blocks it
// needs; the arrays are process-wide and live until the program ends (or until
// ResetCharDatabase, which tests use).
//
// All text is Big5 (code page 950).
//
// Tests and tools can build a database in code with TCharDatabaseBuilder
// (chars/char_database_builder.h) and install it with Install(), or turn it
// into file bytes and feed them to LoadCharDatabaseFromMemory.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace yb {

// Block kinds of YBCHAR.DAT.
enum TCharBlock : int {
    cbEnd = 0,
    cbPingShui = 1,       // hanzi space, 5 bytes: Pingshui sub-groups 1..115
    cbPingYin = 2,        // full space, 4 x TReadingCode: Mandarin readings
    cbCantonese = 3,      // hanzi space, 5 x TReadingCode: Cantonese readings
    cbFreQuency = 4,      // hanzi space, 1 byte: level 0..15, 15 = most common
    cbFullFreQuency = 5,  // hanzi space, 32-bit occurrence count
    cbStroke = 6,         // hanzi space, 1 byte: total strokes
    cbRadical = 7,        // hanzi space, 1 byte: Kangxi radical 1..214
    cbUnicode = 8,        // full space, 16-bit UTF-16 code unit
    cbGBCode = 9,         // full space, 16-bit GBK code (lead << 8 | trail) of the simplified form
    cbCangji = 10,        // full space, 32-bit Cangjie code
};
constexpr int kCharBlockCount = 10;

// A set of block kinds: bit n stands for kind n.
using TCharBlockSet = std::uint16_t;
constexpr TCharBlockSet CharBlockBit(TCharBlock kind) {
    return static_cast<TCharBlockSet>(1u << kind);
}
// Every block kind 1..10.
constexpr TCharBlockSet kAllCharBlocks = 0x07FE;
// The blocks the checking engine loads at start-up (value 286).
constexpr TCharBlockSet kEngineCharBlocks = CharBlockBit(cbPingShui) | CharBlockBit(cbPingYin) |
                                            CharBlockBit(cbCantonese) | CharBlockBit(cbFreQuency) |
                                            CharBlockBit(cbUnicode);

// One reading: initial x 1024 + tone x 64 + final.
using TReadingCode = std::uint16_t;
constexpr TReadingCode MakeReadingCode(int initial, int tone, int final_) {
    return static_cast<TReadingCode>((initial & 63) * 1024 + (tone & 15) * 64 + (final_ & 63));
}
constexpr int ReadingInitial(TReadingCode code) { return code >> 10; }
constexpr int ReadingTone(TReadingCode code) { return (code >> 6) & 15; }
constexpr int ReadingFinal(TReadingCode code) { return code & 63; }

// Index spaces: 191 slots (trail 0x40..0xFE) per lead byte.
constexpr int kTrailSlots = 191;
constexpr int kHanziSpaceSize = 16426;  // leads 0xA4..0xF9
constexpr int kFullSpaceSize = 16999;   // leads 0xA1..0xF9
constexpr int kPingShuiSlots = 5;
constexpr int kMandarinSlots = 4;
constexpr int kCantoneseSlots = 5;

// Index formulas; callers check the ranges first.
constexpr int BlockIndex(std::uint8_t lead, std::uint8_t trail) {
    return (lead - 0xA4) * kTrailSlots + (trail - 0x40);
}
constexpr int FullBlockIndex(std::uint8_t lead, std::uint8_t trail) {
    return (lead - 0xA1) * kTrailSlots + (trail - 0x40);
}
// Checked index of the first character of `ch`, or -1 when it is outside the
// space (string shorter than 2 bytes, lead outside the space, trail outside
// 0x40..0xFE).
int HanziIndexOf(std::string_view ch);
int FullIndexOf(std::string_view ch);
// The two Big5 bytes of a slot (inverse of the formulas); empty when the index
// is out of range.
std::string HanziAt(int hanziIndex);
std::string FullAt(int fullIndex);

// Name and fixed payload size of a block kind ("PingShui", 82130 ...);
// "" and 0 for kinds other than 1..10.
const char* CharBlockName(int kind);
std::int32_t CharBlockSize(int kind);

// Loads the requested blocks of YBCHAR.DAT.  A block whose size differs from
// its fixed size is skipped with the line "Different data sizes: <name>"
// added to `message`.  Returns false (with the reason in `message`) when the
// file cannot be opened or read, or a block header is cut off, has a negative
// size or runs past the end of the file; blocks read before the failure stay
// loaded.  With `allocateMissing`, every requested block still absent
// afterwards gets a zero-filled array (also after a failure).
bool LoadCharDatabase(const std::string& fileName, TCharBlockSet blocks, bool allocateMissing,
                      std::string& message);
// The same over file bytes held in memory.
bool LoadCharDatabaseFromMemory(std::string_view bytes, TCharBlockSet blocks, bool allocateMissing,
                                std::string& message);
// Drops every array (tests only; the program never frees them).
void ResetCharDatabase();

// The array of block kind 1..10 is present; any other kind gives false.
bool IsBlockLoaded(int kind);

// Typed read access to the process-wide arrays.  Index arguments are those of
// BlockIndex (hanzi space) or FullBlockIndex (full space); an absent block or
// an index out of range gives zeros.
class TCharDatabase {
  public:
    static std::array<std::uint8_t, kPingShuiSlots> PingShui(int hanziIndex);
    static std::array<TReadingCode, kMandarinSlots> PingYin(int fullIndex);
    static std::array<TReadingCode, kCantoneseSlots> Cantonese(int hanziIndex);
    static std::uint8_t FreQuency(int hanziIndex);
    static std::uint32_t FullFreQuency(int hanziIndex);
    static std::uint8_t Stroke(int hanziIndex);
    static std::uint8_t Radical(int hanziIndex);
    static std::uint16_t Unicode(int fullIndex);
    static std::uint16_t GBCode(int fullIndex);
    static std::uint32_t Cangji(int fullIndex);
};

// ---- Display of readings -------------------------------------------------

// Current Mandarin style: 0 pinyin letters, 1 zhuyin.  Start-up value 1.
void SetPinyinStyle(int style);
int PinyinStyle();
// Current Cantonese style 0..7 (finals/initials/tone numbering); start-up 1.
void SetCantoneseStyle(int style);
int CantoneseStyle();
// Called after every style change (the rhyme tables rebuild their member
// lists here).  Adding the same function twice keeps one copy.
using ReadingStyleListener = void (*)();
void AddReadingStyleListener(ReadingStyleListener listener);

// One reading in the current style ("dong-" / "ㄉㄨㄥ" / "dung1" ...).
std::string MandarinReadingText(TReadingCode code);
std::string CantoneseReadingText(TReadingCode code);
// Options dialog list position 0..7 <-> CantoneseStyle.
int CantoneseStyleFromListPosition(int position);

// Pingshui sub-group 1..115: display name ("上平一東"), "" otherwise.
std::string PingShuiGroupName(int subgroup);
// Pingshui tone of a sub-group: 1 level, 2 rising, 3 departing, 4 entering,
// 0 none.
int PingShuiTone(int subgroup);

// Kinds of ReadingsText.
enum TReadingsKind : int { rkMandarin = 0, rkPingShui = 1, rkCantonese = 2 };
// All readings of a character joined by "　" (empty for non-hanzi, absent
// block, or no readings).
std::string ReadingsText(std::string_view ch, int kind);

// Letters of a Cangjie code ("HQBU").
std::string CangjieCodeText(std::uint32_t code);
// Each letter as its radical name ("日", "＊", "？", "　" ...).
std::string CangjieRadicalText(std::string_view letters);

// The characters regrouped by frequency level, 15 first; input order kept
// within a level.  Characters outside the hanzi space go last in input order.
std::string SortByFrequency(std::string_view characters);

// Big5 to UTF-16 through the Unicode block; empty without it.
std::u16string Big5ToUnicode(std::string_view text);
// ASCII 32..127 to the Big5 full-width forms.
std::string ToFullWidth(std::string_view text);
// Predicates on the first two bytes.
bool IsBig5Char(std::string_view s);
bool IsHanzi(std::string_view s);

// The character hint: Pingshui names, "（國）" and "（粵）" lines (with word
// examples when the detail switches are on), prefixed by the character and
// "："; lines joined by CR LF.  Empty when there is nothing to say.
std::string CharHintText(std::string_view ch, bool pingShui, bool mandarin, bool cantonese,
                         bool mandarinWords, bool cantoneseWords);

}  // namespace yb
