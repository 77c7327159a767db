#pragma once
// What a score's encoded text tells of its grid without building it: how many
// cells a text must fill and may fill, and the lengths of its lines.  Ranking a
// score book by fit reads these first, so that a poem is pasted and checked
// only against the scores its size could fill exactly.

#include <string>
#include <string_view>
#include <vector>

#include "books/book.h"

namespace yb {

struct TScoreOutline {
    // The text is plain (score symbols and line breaks only, in an ordinary style), so every
    // count below is the built grid's own; otherwise nothing is known without building it.
    bool known = false;
    int character_cells = 0;  // cells a character must fill (not punctuation, click, locked
                              // or fixed cells)
    int other_cells = 0;      // the other cells a character may land in (not click cells)
    int fillable_cells = 0;   // score cells that are not punctuation (CountFillableCells)
    bool padding = false;     // a padding (襯字) cell
    bool may_double = false;  // the tune may be sung twice (score option D)
    int lines = 0;            // runs of character cells between punctuation cells
    // The cells that make the score's line shape, in order: 'c' a character cell, 'p' a
    // punctuation cell.
    std::string shape_cells;

    bool operator==(const TScoreOutline&) const = default;
};

TScoreOutline OutlineScore(const fbook& book, const fpoem& score);

// The outlines of all articles of a book, read once for many rankings against it.  They hold
// while the book and the score symbol style (SetScoreSymbolStyle) stay as they were.
class TScoreOutlines {
  public:
    explicit TScoreOutlines(const fbook& book);
    // The outline of an article of the book; an unknown one outside it.
    const TScoreOutline& At(int part, int chapter, int article) const;

  private:
    std::vector<std::vector<std::vector<TScoreOutline>>> outlines_;
};

// The line lengths (ScoreShape) of the grid of `outline`, or of its doubled tune.
std::vector<int> OutlineShape(const TScoreOutline& outline, bool doubled);

// What a (bounded) text brings to a fit, read once for all scores.
struct TPasteCounts {
    // Only hanzi, punctuation symbols and ASCII outside markup: no blanks, no padding
    // markup, nothing that a paste turns into a blank.
    bool plain = false;
    int characters = 0;   // characters a paste stores in a cell (all but the symbols)
    int hanzi = 0;        // CountPasteHanzi
    bool markup = false;  // "<" somewhere: no fill by phrase
    int phrases = 0;      // phrases and their hanzi, as FillByPhrase counts them
    int phrase_hanzi = 0;
    int beyond = 0;  // characters beyond the bounded text, left over for every score
};

TPasteCounts CountPaste(std::string_view text, int beyond = 0);

// How a fit fills a score of a known outline: line by line (FillByPhrase) or by a paste that
// may double the tune first.
struct TFillPlan {
    bool by_phrase = false;
    bool doubled = false;
    int character_cells = 0;  // of the grid as filled
    int other_cells = 0;
};

TFillPlan PlanFill(const TScoreOutline& outline, const TPasteCounts& counts);

// Whether a fit of a text with `counts` could fill the score of `outline` exactly (every
// character cell filled, nothing left over, nothing inserted), or be within reason
// (TScoreFit::WithinReason) by its counts of empty and left-over cells.  False only when it
// surely cannot; true as well when the outline or the text is not plain.
bool MayFillExactly(const TScoreOutline& outline, const TPasteCounts& counts);
bool MayFitWithinReason(const TScoreOutline& outline, const TPasteCounts& counts);

}  // namespace yb
