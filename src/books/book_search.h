#pragma once
// Searching a book and the plain logic of the contents window: which tables
// of contents a mode offers, and the entry tree built from entry levels.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "books/book.h"

namespace yb {

// Fields a search looks in, a set of bits (tPoemSearchRecord::Fields,
// SearchBook's fields), e.g. SearchField::Text | SearchField::Notes.
enum class SearchField : std::uint8_t {
    None = 0,
    Author = 0x01,
    Biography = 0x02,
    Title = 0x04,
    Text = 0x08,
    Notes = 0x10,  // title note and every note the text refers to
    Description = 0x20,
    Translation = 0x40,
    All = 0x7F,
};
constexpr SearchField operator|(SearchField a, SearchField b) {
    return static_cast<SearchField>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr SearchField operator&(SearchField a, SearchField b) {
    return static_cast<SearchField>(static_cast<std::uint8_t>(a) & static_cast<std::uint8_t>(b));
}
constexpr SearchField& operator|=(SearchField& a, SearchField b) { return a = a | b; }
// True when `set` holds any field of `fields`.
constexpr bool HasField(SearchField set, SearchField fields) {
    return (set & fields) != SearchField::None;
}

struct tPoemSearchRecord {
    std::int32_t Part = 0;
    std::int32_t Chapter = 0;
    std::int32_t Article = 0;
    std::int32_t Note = 0;   // first note that hit (index into Notes), 0 none
    std::int32_t Count = 0;  // occurrences over all words and fields
    // Number (from 0) of the first word that hit each note field, -1 none.
    std::int16_t NoteWord = -1;
    std::int16_t DescriptionWord = -1;
    std::int16_t TranslationWord = -1;
    std::int16_t BiographyWord = -1;
    SearchField Fields = SearchField::None;  // fields that hit
    std::string Excerpt;                     // around the first hit in the text
};

struct tPoemSearchRecords {
    std::vector<std::string> Words;
    std::vector<tPoemSearchRecord> Hits;
};

// Splits the query at spaces (blank words dropped).
std::vector<std::string> SplitSearchWords(std::string_view query);

// Every word must occur in at least one of the selected fields of an article
// (case-insensitive).  Nothing is searched for an empty query, no fields or
// an empty book.  Builds the book's search text for this one query; a caller
// that searches one book repeatedly keeps a BookSearchIndex
// (books/book_search_index.h) instead.
tPoemSearchRecords SearchBook(const fbook& book, SearchField fields, std::string_view query);

// The part of `text` around 0-based byte `position`, cut at Big5 punctuation
// (lead bytes A1..A3): from after the last punctuation before the position to
// the first punctuation ending at least `minimum` bytes after the start (or
// the end), moving the start back when that is still too short.
std::string SearchExcerpt(std::string_view text, std::size_t position, std::size_t minimum = 10);

// The excerpt of a note field of a hit: around the first occurrence of the
// word that hit it.  Empty when the field did not hit.
std::string NoteFieldExcerpt(const fbook& book, const tPoemSearchRecords& records,
                             const tPoemSearchRecord& hit, SearchField field);

// TOC option mask of each contents-window mode (0 reading, 1 choosing a
// score, 2 old work, 3 saving into a collection).
int TocOptionMask(int mode);
// Indexes of the book's tables of contents that the mode offers.
std::vector<int> TocsForMode(const fbook& book, int mode);

// A node of the contents tree: the entry it shows and its children.
struct TocNode {
    int Entry = -1;
    std::vector<TocNode> Children;
};
// Builds the tree from entry levels: an entry at the current depth becomes a
// child, a deeper one (with its followers) goes under the node made last, a
// shallower one ends the level.  Entries that start deeper than the top are
// kept under the top level instead of being lost.
std::vector<TocNode> BuildTocTree(const TTOC& toc);

// The caption of an entry (text of its caption note), "" when out of range.
std::string TocCaption(const fbook& book, const TTocEntry& entry);

}  // namespace yb
