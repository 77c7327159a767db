#pragma once
// A whole collection as a book: book XML (.pbx) that the book reader opens,
// or one HTML page with collapsible parts, chapters and poems.  Poems are
// sorted into parts and chapters by the metre class of their score's id.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "collections/collection_file.h"

namespace yb {

// One poem of a collection export (Big5 texts).
struct tStringPoem {
    std::uint32_t score_id = 0;
    std::string author, title, preface, comment, notes;
    std::string text;  // the main grid, "　" for an empty cell, lines joined by CR LF
};

struct tStringBook {
    std::array<std::string, kBookInfoStrings> info;  // indexed by biTitle ..
    std::vector<tStringPoem> poems;                  // live entries in entry order
    // A damaged collection: the byte position of the first slot or record that
    // could not be read (-1 when all could); `poems` holds the ones that could.
    std::int64_t damaged_at = -1;
};

// Reads a collection file.  False with the format message (Big5) in `error`.
// A damaged collection gives the poems that can be read, with `damaged_at`.
bool ReadStringBook(const std::filesystem::path& path, tStringBook& book, std::string& error);

std::string CollectionToXml(const tStringBook& book);
std::string CollectionToHtml(const tStringBook& book);

// Writes the book XML (`xml`) or the HTML page, replacing the file safely.
bool ExportCollection(const tStringBook& book, const std::filesystem::path& path, bool xml,
                      std::string& error);

}  // namespace yb
