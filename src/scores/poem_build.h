#pragma once
// Turning a book article into a poem grid, and the article texts and titles
// derived from it.

#include <string>

#include "books/book.h"
#include "scores/poem.h"

namespace yb {

// Builds the grid of an article.  `prefix` (encoded text) is read first, in
// the article's text type.  Without `keep_hidden` passages in a hidden style
// are left out; with `score_only` Big5 characters outside score passages are
// skipped; with `writing` score cells start empty.  The grid is laid out to
// `width` (see LayoutLines).  False when the position is out of range.
bool BuildPoem(const fbook& book, int part, int chapter, int article, const std::string& prefix,
               bool keep_hidden, bool score_only, bool writing, int width, tpoem& out);

// The text of an article as it would be pasted into a score: padding
// characters in "<" ">", empty score cells as "　", lines joined by CR LF.
std::string ArticleTextOf(const fbook& book, int part, int chapter, int article, bool keep_hidden);

// Every cell's character ("　" for an empty one), lines joined by CR LF,
// trailing blanks of each line removed.
std::string PlainLinesOf(const tpoemText& lines);

// An article title by title format 0..5 (0 title, 1 author - title,
// 2 title - author, 3 chapter - title, 4 part - title, 5 book - title).
std::string FormatTitle(const fbook& book, int part, int chapter, int article, int format);
// The same for the first article whose Serial equals `serial`; empty when none.
std::string FormatTitle(const fbook& book, int serial, int format);

// The first article with that unique id; false (and -1s) when there is none.
// The id 0 never finds an article.
bool FindArticleByUniqueId(const fbook& book, std::uint32_t unique_id, int& part, int& chapter,
                           int& article);

}  // namespace yb
