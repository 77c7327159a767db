#pragma once
// The heading lines a poem is often given with: a title (「登高」, 《登高》), an author, a tune
// name (「水調歌頭」) or both (「水調歌頭·明月幾時有」).  They are split off before the poem
// is fitted to a score, so that they are not checked as verse, and a tune name picks the
// tune.
//
// A line at the top is a heading when more text follows it and
//   - it holds 《》, 〈〉 or a middle dot (·, ‧), or
//   - it is, or begins with, the name of a tune of the score book (its title or another name), or
//   - it has no sentence punctuation while the text after it has some, or
//   - the text after it has none either, and its length differs from that of the lines after it,
//     which all have one length.
// At most three heading lines are taken.  The first gives the title, a second the author;
// text after 《title》 on the first line is the author too (《登高》 杜甫).

#include <string>

#include "books/book.h"

namespace yb {

struct TPoemHeading {
    std::string title;   // Big5; empty when the text has no heading
    std::string author;  // Big5
    std::string tune;    // a tune name of the score book the heading gives, Big5
    std::string body;    // the text after the heading lines
};

// Splits the heading lines off a Big5 text.  `score_book` (may be null) knows the tune names.
TPoemHeading SplitPoemHeading(const std::string& big5, const fbook* score_book);

}  // namespace yb
