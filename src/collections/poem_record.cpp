/*
 * Converts a poem being written to the bytes of a poem-file record and back. A header of id,
 * times, strings, key and settings is followed by the optional passages and the main grid, written
 * by WriteLines and read by ReadLines, with characters and glyphs scrambled by the record's key.
 * Cells keep no scripts in the file: EncodePoemRecord stores where the same script pair sits in
 * the score, and DecodePoemRecord rebuilds that score and copies the scripts back from there.
 * Counts are checked against the bytes left, and malformed values throw StreamError.
 */
#include "poem_record.h"

#include <random>
#include <unordered_map>

#include "books/book.h"
#include "rhyme/rhyme_system.h"
#include "rhyme/score_symbol.h"
#include "scores/poem_build.h"
#include "scores/poem_layout.h"
#include "scores/score_model.h"

namespace yb {
namespace {

// Stored for an empty character; UnscrambleChar gives it back as a two-byte character, not as an
// empty string, while an empty glyph is stored as 0 and comes back empty.
constexpr std::uint16_t kBlankValue = 0xA140;
// Smallest line: paragraph, score id and section (4 bytes each), flags and a reserved word (2
// each) and the cell count (4), 20 in all; a cell is symbol, text type, status, flags, reserved
// word, glyph and two script ints, 17 bytes, or 19 with the character.
constexpr std::size_t kLineHeadBytes = 20;
constexpr std::size_t kCellBytesNoChar = 17;
constexpr std::size_t kCellBytes = 19;
constexpr int kMaxPassages = 4096;

// Where each script pair of the score sits, first occurrence winning.
using ScriptPositions = std::unordered_map<std::uint64_t, tScriptRef>;

// The click goes in the high 32 bits and the change in the low; passing through uint32_t keeps a
// negative change from sign-extending over the click half.
std::uint64_t PairKey(std::int32_t click, std::int32_t change) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(click)) << 32) |
           static_cast<std::uint32_t>(change);
}

// The score grids script references point into: 0 the main grid unwrapped,
// then the optional passages.
std::vector<const tpoemText*> ScoreGrids(const tpoem& score, tpoemText& unwrapped) {
    // Script references count lines and cells in this unwrapped layout, so encoding and decoding
    // must both lay the score out with kLayoutUnwrapped or positions would name other cells.
    LayoutLines(unwrapped, score.lines, kLayoutUnwrapped);
    std::vector<const tpoemText*> grids{&unwrapped};
    // The pointers refer to `unwrapped` and to score.optional, so both must outlive the vector and
    // stay unchanged while it is used.
    for (const auto& passage : score.optional) grids.push_back(&passage.lines);
    return grids;
}

ScriptPositions IndexScripts(const tpoem& score) {
    tpoemText unwrapped;
    const auto grids = ScoreGrids(score, unwrapped);
    ScriptPositions positions;
    for (std::size_t p = 0; p < grids.size(); ++p) {
        const tpoemText& lines = *grids[p];
        for (std::size_t l = 0; l < lines.size(); ++l) {
            for (std::size_t c = 0; c < lines[l].cells.size(); ++c) {
                const tPoemChar& cell = lines[l].cells[c];
                // Cells with no positive script are not indexed; try_emplace keeps the first cell
                // met for a pair, in the order main grid, then passages, line by line.
                if (cell.click_script <= 0 && cell.change_script <= 0) continue;
                positions.try_emplace(
                    PairKey(cell.click_script, cell.change_script),
                    EncodeScriptRef(static_cast<int>(p), static_cast<int>(l), static_cast<int>(c)));
            }
        }
    }
    return positions;
}

void WriteLines(ByteWriter& w, const tpoemText& lines, std::uint16_t key, bool with_chars,
                const ScriptPositions* scripts) {
    w.WriteInt32(static_cast<std::int32_t>(lines.size()));
    for (const tLine& line : lines) {
        w.WriteInt32(line.paragraph);
        w.WriteInt32(line.score_id);
        w.WriteInt32(line.section);
        w.WriteWord(line.flags);
        // Reserved words are written as 0 and skipped by ReadLines; the field order here must
        // match ReadLines exactly.
        w.WriteWord(0);
        w.WriteInt32(static_cast<std::int32_t>(line.cells.size()));
        for (const tPoemChar& cell : line.cells) {
            w.WriteByte(static_cast<std::uint8_t>(cell.symbol));
            w.WriteByte(cell.text_type);
            w.WriteByte(static_cast<std::uint8_t>(cell.status));
            w.WriteWord(cell.flags);
            w.WriteWord(0);
            w.WriteWord(ScrambleChar(cell.glyph, key, 0));
            tScriptRef ref;
            // A cell with no scripts, or whose pair is not in the score, keeps the default ref {0,
            // 0}, which DecodeScriptRef refuses, so it reads back with no scripts.
            if (scripts != nullptr && (cell.click_script > 0 || cell.change_script > 0)) {
                const auto it = scripts->find(PairKey(cell.click_script, cell.change_script));
                if (it != scripts->end()) ref = it->second;
            }
            w.WriteInt32(ref.first);
            w.WriteInt32(ref.second);
            // Glyphs store an empty value as 0, characters as kBlankValue.
            if (with_chars) w.WriteWord(ScrambleChar(cell.ch, key, kBlankValue));
        }
    }
}

std::size_t CheckedCount(ByteReader& r, std::size_t unit, const char* what) {
    const std::int32_t n = r.ReadInt32();
    // Rejects a count that could not fit in the bytes left before any vector is sized: with 100
    // bytes left and 17-byte cells, 5 is the largest count accepted.
    if (n < 0 || static_cast<std::size_t>(n) > r.Remaining() / unit) {
        throw StreamError(std::string("bad ") + what + " count");
    }
    return static_cast<std::size_t>(n);
}

struct ScoreLookup {
    tpoemText unwrapped;
    std::vector<const tpoemText*> grids;
};

void ResolveScripts(const ScoreLookup* score, tScriptRef ref, tPoemChar& cell) {
    int passage = 0, line = 0, index = 0;
    // A reference that does not decode or points outside the built score is ignored, leaving the
    // cell without scripts instead of failing the read.
    if (score == nullptr || !DecodeScriptRef(ref, passage, line, index)) return;
    if (passage < 0 || static_cast<std::size_t>(passage) >= score->grids.size()) return;
    const tpoemText& lines = *score->grids[static_cast<std::size_t>(passage)];
    if (line < 0 || static_cast<std::size_t>(line) >= lines.size()) return;
    const tchars& cells = lines[static_cast<std::size_t>(line)].cells;
    if (index < 0 || static_cast<std::size_t>(index) >= cells.size()) return;
    cell.click_script = cells[static_cast<std::size_t>(index)].click_script;
    cell.change_script = cells[static_cast<std::size_t>(index)].change_script;
}

tpoemText ReadLines(ByteReader& r, std::uint16_t key, bool with_chars, const ScoreLookup* score) {
    const std::size_t cell_bytes = with_chars ? kCellBytes : kCellBytesNoChar;
    tpoemText lines(CheckedCount(r, kLineHeadBytes, "line"));
    for (tLine& line : lines) {
        line.paragraph = r.ReadInt32();
        line.score_id = r.ReadInt32();
        line.section = r.ReadInt32();
        line.flags = r.ReadWord();
        r.ReadWord();
        line.cells.resize(CheckedCount(r, cell_bytes, "cell"));
        for (tPoemChar& cell : line.cells) {
            // Resets every field so values the record does not hold, such as codes and scripts,
            // start from their defaults.
            cell = tPoemChar{};
            const auto symbol = static_cast<TSymbolCode>(r.ReadByte());
            // Symbol, text type and status are range-checked before being cast to their enums; any
            // bad one throws.
            if (!IsSymbolCode(symbol)) throw StreamError("bad score symbol");
            cell.symbol = symbol;
            cell.text_type = r.ReadByte();
            if (cell.text_type >= kTextTypeCount) throw StreamError("bad text type");
            const std::uint8_t status = r.ReadByte();
            if (status >= kCellStatusCount) throw StreamError("bad cell status");
            cell.status = static_cast<TCellStatus>(status);
            cell.flags = r.ReadWord();
            r.ReadWord();
            cell.glyph = UnscrambleChar(r.ReadWord(), key);
            tScriptRef ref;
            ref.first = r.ReadInt32();
            ref.second = r.ReadInt32();
            ResolveScripts(score, ref, cell);
            if (with_chars) cell.ch = UnscrambleChar(r.ReadWord(), key);
            // Inserted cells that are not punctuation get kPaddingBit, which the BBCode export
            // wraps in the epenthesis tags.
            if ((cell.flags & cfInserted) != 0 && (SymbolMask(cell.symbol) & sfPunct) == 0) {
                cell.codes |= kPaddingBit;
            }
        }
    }
    return lines;
}

tOptionalScores ReadPassages(ByteReader& r, std::uint16_t key, const ScoreLookup* score) {
    const std::int32_t n = r.ReadInt32();
    // Each passage takes at least a flag byte and a line count.
    if (n < 0 || n > kMaxPassages || static_cast<std::size_t>(n) > r.Remaining() / 5) {
        throw StreamError("bad optional passage count");
    }
    tOptionalScores passages(static_cast<std::size_t>(n));
    for (auto& passage : passages) {
        passage.flag = r.ReadByte();
        // Passage lines hold glyphs but no characters, so they use the 17-byte cell layout.
        passage.lines = ReadLines(r, key, false, score);
    }
    return passages;
}

std::uint8_t CheckedSystem(std::uint8_t system) {
    // Any value at or beyond kRhymeSystemCount throws instead of being clamped.
    if (system >= kRhymeSystemCount) throw StreamError("bad rhyme system");
    return system;
}

}  // namespace

std::uint16_t NewScrambleKey() {
    // One engine per thread, seeded once, so concurrent callers share no state.
    static thread_local std::mt19937 engine{std::random_device{}()};
    std::uniform_int_distribution<int> pick(1, 65535);
    for (;;) {
        const auto key = static_cast<std::uint16_t>(pick(engine));
        // A key equal to the constant would cancel it in the XOR and store characters unaltered,
        // so that draw is repeated.
        if (key != TextScrambleConstant) return key;
    }
}

std::uint16_t ScrambleChar(std::string_view ch, std::uint16_t key, std::uint16_t empty_value) {
    std::uint16_t value = empty_value;
    // Only the first two bytes of a longer string are kept; a single byte keeps 0 as its high
    // byte.
    if (ch.size() == 1) {
        value = static_cast<unsigned char>(ch[0]);
    } else if (ch.size() >= 2) {
        value = static_cast<std::uint16_t>((static_cast<unsigned char>(ch[0]) << 8) |
                                           static_cast<unsigned char>(ch[1]));
    }
    return static_cast<std::uint16_t>(value ^ TextScrambleConstant ^ key);
}

std::string UnscrambleChar(std::uint16_t stored, std::uint16_t key) {
    const auto value = static_cast<std::uint16_t>(stored ^ TextScrambleConstant ^ key);
    // Value 0 reads as an empty string and any value below 256 as the one byte it holds;
    // everything else splits into lead and trail bytes.
    if (value == 0) return {};
    if (value < 0x100) return std::string(1, static_cast<char>(value));
    return {static_cast<char>(value >> 8), static_cast<char>(value & 0xFF)};
}

tScriptRef EncodeScriptRef(int passage, int line, int cell) {
    // The second value is never 0, so an encoded position is told from "none"
    // even for the first cell of the first line.
    tScriptRef ref;
    ref.first = -(passage * 256 + (cell / 256) % 256);
    ref.second = -(line * 256 + cell % 256 + 1);
    return ref;
}

bool DecodeScriptRef(tScriptRef ref, int& passage, int& line, int& cell) {
    if (ref.second >= 0 || ref.first > 0) return false;
    // Widened to 64 bits so negating a file's INT32_MIN does not overflow.
    const std::int64_t low = -static_cast<std::int64_t>(ref.second) - 1;
    const std::int64_t high = -static_cast<std::int64_t>(ref.first);
    passage = static_cast<int>(high / 256);
    line = static_cast<int>(low / 256);
    cell = static_cast<int>((high % 256) * 256 + low % 256);
    return true;
}

std::string EncodePoemRecord(const tEditPoem& edit, std::uint16_t key) {
    ByteWriter w;
    w.WriteUInt32(edit.poem.unique_id);
    w.WriteDouble(edit.created);
    w.WriteDouble(edit.modified);
    w.WriteLString(edit.title);
    w.WriteLString(edit.author);
    w.WriteLString(edit.score_book);
    w.WriteLString(edit.comment);
    w.WriteLString(edit.preface);
    w.WriteLString(edit.remark);
    // Two empty strings fill the slots DecodePoemRecord reads and discards, keeping the version
    // 2/3 layout at eight strings.
    w.WriteLString("");
    w.WriteLString("");
    // The key follows the strings, so a reader must consume every string of its version before it
    // can unscramble any cell.
    w.WriteWord(key);
    w.WriteByte(edit.rhyme_system);
    w.WriteInt32(edit.couplets);
    w.WriteWord(edit.poem.score_options);
    w.WriteWord(0);
    w.WriteInt32(0);  // optional passages are rebuilt from the score
    // Positions are taken in edit.score as built now, so a reader resolves them correctly only
    // against the same score built the same way.
    const ScriptPositions scripts = IndexScripts(edit.score);
    WriteLines(w, edit.poem.lines, key, true, &scripts);
    return w.Take();
}

tPoemRecordHead ReadPoemRecordHead(std::string_view bytes, int version) {
    ByteReader r(bytes);
    tPoemRecordHead head;
    head.score_id = r.ReadUInt32();
    head.created = r.ReadDouble();
    head.modified = r.ReadDouble();
    head.title = r.ReadLString();
    head.author = r.ReadLString();
    // Version 1 has no score book string; its third string is the preface, which the head does not
    // read.
    if (version != kPoemRecordV1) head.score_book = r.ReadLString();
    return head;
}

void DecodePoemRecord(std::string_view bytes, int version, const fbook* score_book,
                      tEditPoem& edit) {
    // Reset first so fields the record does not fill, such as the score location when no score is
    // found, keep their defaults.
    ResetEditPoem(edit);
    ByteReader r(bytes);
    const std::uint32_t score_id = r.ReadUInt32();
    edit.poem.unique_id = score_id;

    ScoreLookup lookup;
    const ScoreLookup* score = nullptr;
    int part = -1, chapter = -1, article = -1;
    // The score is built before the lines are read because ReadPassages and ReadLines resolve
    // script references against it; with no book, id 0, a missing article or a failed build,
    // `score` stays null and cells get no scripts.
    if (score_book != nullptr && score_id != 0 &&
        FindArticleByUniqueId(*score_book, score_id, part, chapter, article) &&
        BuildScoreForWriting(*score_book, part, chapter, article, 20, edit.score)) {
        edit.score_part = part;
        edit.score_chapter = chapter;
        edit.score_article = article;
        edit.score_serial = ArticleAt(*score_book, part, chapter, article)->Serial;
        // `lookup` points into edit.score and its own unwrapped copy, so edit.score must not
        // change until the reads below finish.
        lookup.grids = ScoreGrids(edit.score, lookup.unwrapped);
        score = &lookup;
        // The poem carries the score's identity; its lines come from the file.
        CopyPoem(edit.poem, edit.score, kLayoutUnwrapped);
        edit.poem.lines.clear();
        edit.poem.optional.clear();
    }

    edit.created = r.ReadDouble();
    edit.modified = r.ReadDouble();
    edit.title = r.ReadLString();
    edit.author = r.ReadLString();
    if (version == kPoemRecordV1) {
        edit.preface = r.ReadLString();
        r.ReadLString();  // the poem as plain text; the lines hold it too
    } else {
        edit.score_book = r.ReadLString();
        edit.comment = r.ReadLString();
        edit.preface = r.ReadLString();
        edit.remark = r.ReadLString();
        // The two reserved strings of the version 2/3 layout.
        r.ReadLString();
        r.ReadLString();
    }
    const std::uint16_t key = r.ReadWord();
    edit.rhyme_system = CheckedSystem(r.ReadByte());
    const std::int32_t couplets = r.ReadInt32();
    // Values outside 2..300 fall back to 4, so 0 or 301 both read as 4.
    edit.couplets = couplets >= 2 && couplets <= 300 ? couplets : 4;
    edit.poem.score_options = r.ReadWord();
    r.ReadWord();
    // Passages precede the main grid in the stream; records written by EncodePoemRecord hold a
    // count of 0.
    edit.poem.optional = ReadPassages(r, key, score);
    edit.poem.lines = ReadLines(r, key, true, score);
    // Set again after CopyPoem and the reads, so the id from the record is the one kept.
    edit.poem.unique_id = score_id;
    ApplyScoreKind(edit.poem, edit.rhyme_system);
}

std::string PoemRecordText(std::string_view bytes, int version) {
    ByteReader r(bytes);
    r.ReadUInt32();
    r.ReadDouble();
    r.ReadDouble();
    // Version 1 has four strings (title, author, preface, plain text), later versions eight; the
    // skip then passes rhyme system, couplets, score options and the reserved word, and the
    // passages are read only to step past them.
    const int strings = version == kPoemRecordV1 ? 4 : 8;
    for (int i = 0; i < strings; ++i) r.ReadLString();
    const std::uint16_t key = r.ReadWord();
    r.Skip(1 + 4 + 2 + 2);
    ReadPassages(r, key, nullptr);
    const tpoemText lines = ReadLines(r, key, true, nullptr);
    std::string text;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        if (l > 0) text += "\r\n";
        for (const tPoemChar& cell : lines[l].cells) {
            if (cell.IsFiller()) continue;  // layout padding, not part of the poem
            // Empty cells print as kBlank; lines are joined with no CR LF after the last.
            text += cell.IsEmpty() ? kBlank : cell.ch;
        }
    }
    return text;
}

}  // namespace yb
