#pragma once
// Example words per reading: YBWIDX.DAT (an index from character and reading
// slot to a record offset) and YBWORD.DAT (the records, lightly scrambled).
// The files are opened on first use from the folder given by
// SetWordDataFolder and stay open until CloseWordFiles.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "chars/char_database.h"

namespace yb {

// Folder holding YBWIDX.DAT and YBWORD.DAT (the application folder).  Closes
// files opened from another folder.
void SetWordDataFolder(const std::string& folder);

// One record at a file offset of YBWORD.DAT, unscrambled, with every reading
// marker (0x01 + 4 hex digits Cantonese, 0x02 + 4 hex digits Mandarin)
// replaced by the reading in the current style.  Empty for a negative offset,
// a missing file, or a record that does not fit the file.
std::string WordRecord(std::int64_t offset);

// Readings of a character with their example words: kind 0 Mandarin, kind 2
// Cantonese, one line "reading：words" per reading, CR LF between lines.
// Without `withWords`, for other kinds, or when the files cannot be read,
// this is ReadingsText(ch, kind).
std::string WordReadings(std::string_view ch, int kind, bool withWords);

// One Cantonese reading of a character with its example words (Big5, the
// separators taken out).
struct TReadingWords {
    TReadingCode reading = 0;
    std::vector<std::string> words;
};

// The Cantonese readings of a character that have example words, in the
// database's order.  Empty for a character outside the hanzi space, without
// Cantonese readings, or when the files cannot be read.  The answer is kept
// for the next call (the checker asks for the same characters again and
// again); changing the folder or closing the files forgets it, and with it
// the vector returned.
const std::vector<TReadingWords>& CantoneseReadingWords(std::string_view ch);

// Releases both files.
void CloseWordFiles();

}  // namespace yb
