#pragma once
// The poem record of the poem files (.pfd): a poem being written, with its
// filled grid, texts and editor state, as bytes.  Characters and display
// glyphs are stored scrambled with a per-record key.

#include <cstdint>
#include <string>
#include <string_view>

#include "books/book.h"
#include "scores/poem.h"
#include "text/stream.h"

namespace yb {

// Fixed value XOR-ed into every stored two-byte character, with the record's key.
inline constexpr std::uint16_t TextScrambleConstant = 0x5A3C;

// A fresh key: random in 1..65535, never the constant.
std::uint16_t NewScrambleKey();

// A cell's character (or glyph) as stored: the two bytes as one 16-bit value,
// an empty string as `empty_value`, a single byte as its own value (high byte
// 0), XOR the constant and the key.
std::uint16_t ScrambleChar(std::string_view ch, std::uint16_t key, std::uint16_t empty_value);
// The reverse: 0 gives "", a value below 256 one byte, any other two bytes.
std::string UnscrambleChar(std::uint16_t stored, std::uint16_t key);

// Record layouts: 1 is the old standalone record (plain text of the poem,
// optional passages without characters); 2 and 3 share one layout.
inline constexpr int kPoemRecordV1 = 1;
inline constexpr int kPoemRecordV3 = 3;

// The record of the poem being written (version 2/3 layout) with `key`.
// Script references of the cells are stored as positions in edit.score.
std::string EncodePoemRecord(const tEditPoem& edit, std::uint16_t key);

// Reads a record into `edit` (reset first).  When `score_book` is given the
// score is looked up by its id and built for writing (width 20) into
// edit.score, and the cells' script references are resolved against it.
// Throws StreamError on anything malformed (bad symbol, status, text type,
// rhyme system, counts or sizes beyond the data).
void DecodePoemRecord(std::string_view bytes, int version, const fbook* score_book,
                      tEditPoem& edit);

// What listing a collection needs, read from the front of a record.
struct tPoemRecordHead {
    std::uint32_t score_id = 0;
    double created = 0;
    double modified = 0;
    std::string title;
    std::string author;
    std::string score_book;  // empty for version 1
};
tPoemRecordHead ReadPoemRecordHead(std::string_view bytes, int version);

// The main grid as text: each cell's character ("　" for an empty one),
// layout fillers left out, lines joined by CR LF, read straight from a record.
std::string PoemRecordText(std::string_view bytes, int version);

// The score's cell holding a script pair, as stored in a file: passage
// (0 the main grid), line and cell in the score built unwrapped.
struct tScriptRef {
    std::int32_t first = 0;
    std::int32_t second = 0;
};
tScriptRef EncodeScriptRef(int passage, int line, int cell);
// False when the pair is not an encoded position.
bool DecodeScriptRef(tScriptRef ref, int& passage, int& line, int& cell);

}  // namespace yb
