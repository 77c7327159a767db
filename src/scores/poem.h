#pragma once
// The poem grid: every poem shown or written, an article read from a book or
// a score being filled in, becomes a list of lines of fixed-size cells.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rhyme/rhyme_system.h"
#include "rhyme/score_symbol.h"

namespace yb {

// Check status of a cell.  Outside writing mode only csCorrect (text), csEmpty
// (score cell) and csFiller are used.  Stored as one byte in collections.
enum class TCellStatus : std::uint8_t {
    csCorrect = 0,
    csEmpty = 1,
    csFiller = 2,
    csWrongTone = 3,
    csNotRepeated = 4,
    csWrongFixed = 5,
    csWrongRhyme = 6,
    csVague = 7,
};
inline constexpr int kCellStatusCount = 8;

// The rule a checked cell was judged by, beside its status: why a wrong cell
// is wrong, or why a cell that breaks the plain pattern is still accepted.
enum class TCellRule : std::uint8_t {
    crNone = 0,
    crTone,              // 平仄不合: a fixed position holds the other tone
    crLossOfAdhesion,    // 失粘: the line does not follow the line before it
    crLossOfOpposition,  // 失對: the line repeats its partner's tones
    crLonelyLevel,       // 孤平: a rhymed level line with one level tone besides the rhyme
    crThreeLevelTail,    // 三平尾: the last three characters level
    crUnrescued,         // 拗而不救: an irregular tone the next line does not make good
    crRescued,           // 拗而能救: an irregular tone made good (not a fault)
    crSpecialForm,       // 平平仄平仄, the accepted variant of 平平平仄仄 (not a fault)
    crOutOfRhyme,        // 出韻: not in the rhyme the poem settled on
    crNeighbourRhyme,    // 鄰韻 in the first line of a regulated verse (not a fault)
    crTiedRhyme,         // the rhyme vote is tied: no group has a majority
    crNeighbourBu,       // 鄰部通押 under 詞韻 (a fault only when checking strictly)
    crNotRepeated,       // 疊韻不合
    crWrongFixed,        // 與譜所定之字不合
    crRareReading,       // right only by a rare reading of the character
    crWordReading,       // a 多音 character read as the word it stands in says (not a fault)
};
inline constexpr int kCellRuleCount = 17;

// Cell flags.
inline constexpr std::uint16_t cfInserted = 0x0001;      // character inserted by the writer
inline constexpr std::uint16_t cfInsertedLine = 0x0002;  // cell of a line inserted by the writer
inline constexpr std::uint16_t cfRepeatCopy = 0x0004;
inline constexpr std::uint16_t cfRepeatStart = 0x0008;
inline constexpr std::uint16_t cfRepeatEnd = 0x0010;
inline constexpr std::uint16_t cfRepeatUnit = 0x0020;
inline constexpr std::uint16_t cfDoubled = 0x0040;
inline constexpr std::uint16_t cfPropagate = 0x0100;  // feeds the next repeat-rhyme cell
inline constexpr std::uint16_t cfExample = 0x0400;    // glyph shows an example character
// Used only for the duration of one structural edit to follow the cursor cell.
inline constexpr std::uint16_t cfCursorMark = 0x8000;

// Line flags.
inline constexpr std::uint16_t lfInserted = 0x02;
inline constexpr std::uint16_t lfRepeatCopy = 0x04;
inline constexpr std::uint16_t lfRepeatRegion = 0x08;
inline constexpr std::uint16_t lfRepeatUnit = 0x20;
inline constexpr std::uint16_t lfAppended = 0x40;
inline constexpr std::uint16_t lfOptional = 0x80;

// Inline-code bits used by the grid (bit n = inline code n of article text).
inline constexpr std::uint32_t kPaddingBit = 1u << 14;     // `e`: a padding character (襯字)
inline constexpr std::uint32_t kNotPaddingBit = 1u << 15;  // `ne`
inline constexpr std::uint32_t kRhymeBit = 1u << 16;       // `rhyme`
inline constexpr std::uint32_t kHiddenBit = 1u << 17;      // style letter V: hidden passage

inline const std::string kBlank = "\xA1\x40";  // "　", the content of an empty cell

// One cell.  A default-constructed cell is a layout filler.
struct tPoemChar {
    std::uint8_t redraw = 1;
    TSymbolCode symbol = 1;
    std::int32_t style = 0;
    std::uint8_t text_type = 1;
    std::int32_t note = 0;
    std::int32_t click_script = 0;
    std::int32_t change_script = 0;
    TCellStatus status = TCellStatus::csFiller;
    TCellRule rule = TCellRule::crNone;  // set by the check, with the status
    std::uint16_t flags = 0;
    std::uint32_t codes = 0;  // inline codes open at this character
    std::string ch;           // Big5 character or one/two ASCII bytes, at most 2 bytes
    std::string glyph;        // display glyph (score cells) or the fixed character

    bool IsFiller() const { return status == TCellStatus::csFiller; }
    // No character, or the full-width blank.
    // Compared byte by byte: the checker asks this of every cell on every keystroke.
    bool IsEmpty() const {
        return ch.empty() || (ch.size() == 2 && ch[0] == kBlank[0] && ch[1] == kBlank[1]);
    }
};
using tchars = std::vector<tPoemChar>;

struct tLine {
    std::int32_t paragraph = 0;  // logical line; wrapped parts share it
    std::int32_t score_id = 0;
    std::int32_t section = 1;
    std::uint16_t flags = 0;
    tchars cells;
};
using tpoemText = std::vector<tLine>;

struct tOptionalScore {
    std::uint8_t flag = 0;  // 1 when the passage is on by default
    tpoemText lines;
};
using tOptionalScores = std::vector<tOptionalScore>;

struct tpoem {
    std::int32_t serial = -1;
    std::int32_t part = -1;
    std::int32_t chapter = -1;
    std::int32_t article = -1;
    std::uint32_t unique_id = 0;
    std::uint16_t score_options = 0;
    std::int32_t author = 0;
    std::int32_t script = 0;
    std::int32_t title_note = 0;
    std::int32_t translation = 0;
    std::int32_t description = 0;
    std::int32_t author_info = 0;
    std::uint8_t text_type = 0;
    std::int32_t reserved = 0;
    tpoemText lines;
    tOptionalScores optional;
    std::uint8_t allowed_systems = 0x1F;  // bit n = rhyme system n
    std::array<TToneRhyme, 9> Rhymes{};   // determined rhyme per rhyme number
    std::string title;
};

// Back to the state of a fresh record.
void ResetPoem(tpoem& poem);

// A position in a grid.
struct TCellPos {
    int line = 0;
    int cell = 0;
    bool operator==(const TCellPos&) const = default;
};

// The cell at a position, nullptr when the position lies outside the grid.
const tPoemChar* CellAt(const tpoemText& lines, TCellPos pos);
tPoemChar* CellAt(tpoemText& lines, TCellPos pos);

// The poem being written.
struct tEditPoem {
    tpoem poem;   // the grid being written
    tpoem score;  // the score it was built from, built for writing
    // Score position in the score book, -1 when none.
    std::int32_t score_part = -1;
    std::int32_t score_chapter = -1;
    std::int32_t score_article = -1;
    std::int32_t score_serial = -1;
    double created = 0;  // days since 1899-12-30
    double modified = 0;
    std::int32_t file_index = 0;  // entry in its collection (0 = standalone / none)
    double file_age = 0;          // the collection's modification time when loaded
    std::uint8_t rhyme_system = 0;
    std::int32_t example = 0;  // chosen example, 0 = symbols
    bool double_tune = false;
    std::int32_t couplets = 4;
    std::int32_t padding_sentences = 0;
    std::uint8_t mark = 0;  // per-entry bytes kept with the poem in a collection
    std::uint8_t entry_flag = 0;
    bool is_modified = false;
    // The seven strings.
    std::string title;
    std::string author;
    std::string preface;
    std::string comment;  // 說明
    std::string remark;   // 備註
    std::string score_book;
    std::string file_name;  // collection file
};

void ResetEditPoem(tEditPoem& edit);

// Score kinds, from the top three bits of a score's unique id.
int ScoreKind(std::uint32_t unique_id);
int ScoreMode(std::uint32_t unique_id);
// The first 11-bit number: the count of characters of a regulated verse.
int ScoreCount(std::uint32_t unique_id);
// Bit n set = rhyme system n allowed for scores of that kind.
std::uint8_t AllowedSystemsOfKind(int kind);
std::uint8_t DefaultSystemOfKind(int kind);
// Sets the poem's allowed systems from its unique id; returns the system to use
// for `wanted` (itself when allowed, else the kind's default).
std::uint8_t ApplyScoreKind(tpoem& poem, std::uint8_t wanted);

// Name of a qu musical mode ("黃鐘" ..., Big5), empty above 11.  One list serves
// tune titles and exports.
std::string QuModeName(int mode);
// The tune title of a score (see the .cpp for the rules).
std::string TuneTitle(std::uint32_t unique_id, const std::string& title, bool keep_whole);

// Counting used to decide doubling and fits.
struct TPoemCounts {
    int hanzi = 0;        // hanzi of text types 0 and 8
    int symbols = 0;      // symbol or other non-hanzi characters
    int score_cells = 0;  // score cells that are not punctuation
    int other_filled = 0;
    int empty = 0;  // empty or filler cells
};
TPoemCounts CountCells(const tpoemText& lines);

// Lays a cell's inline-code set over a style's font-style set.
std::uint32_t MergeFontStyles(std::uint32_t base, std::uint32_t overlay);

// Big5 predicates used by the grid (bounds-checked).
bool IsBig5Hanzi(const std::string& ch);
bool IsBig5Symbol(const std::string& ch);

}  // namespace yb
