#pragma once
// The searchable text of a book, built once: every field a search looks in,
// upper-cased once and laid end to end in one buffer per kind of field, so a
// query is a few scans of contiguous memory instead of rebuilding each
// article's plain text and comparing at every byte.
//
// An index is a snapshot: build a new one (or Rebuild) after the book changes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "books/book.h"
#include "books/book_search.h"

namespace yb {

class BookSearchIndex {
  public:
    BookSearchIndex() = default;
    explicit BookSearchIndex(const fbook& book) { Rebuild(book); }

    void Rebuild(const fbook& book);
    void Clear() { *this = BookSearchIndex(); }
    bool Empty() const { return articles_.empty(); }
    std::size_t ArticleCount() const { return articles_.size(); }

    // The search of SearchBook over the book the index was built from.
    tPoemSearchRecords Search(SearchField fields, std::string_view query) const;

    // Every field's upper-cased text (authors, notes, titles, article texts),
    // end to end: what one search scans.
    std::string AllText() const;

  private:
    // Texts end to end, entry n from Starts[n] to Starts[n + 1].
    struct Table {
        std::string Folded;  // UpperCaseBig5 of each entry
        std::vector<std::size_t> Starts{0};
        void Add(std::string_view text);
        std::size_t Size() const { return Starts.size() - 1; }
    };
    // Occurrences of a word in each entry of a table, as CountBig5 counts
    // them; `first` (when given) gets the byte offset of the first one.
    static void CountIn(const Table& table, std::string_view word, std::vector<int>& counts,
                        std::vector<std::size_t>* first);

    struct Article {
        std::int32_t Part, Chapter, Index;
        std::int32_t Author;     // index into authors_, -1 none
        std::int32_t Biography;  // index into notes_, -1 none
        std::int32_t Description, Translation;
        std::size_t NotesBegin, NotesEnd;  // range of noteRefs_
    };
    std::vector<Article> articles_;
    std::vector<std::int32_t> noteRefs_;  // title note, then the text's note references
    Table authors_, notes_, titles_, texts_;
    // The plain texts as they are, for excerpts; empty when folding changed nothing.
    std::string plain_;
};

}  // namespace yb
