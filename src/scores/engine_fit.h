#pragma once
// Fitting a finished poem to the scores of a score book: each score is built
// for writing, filled with the text as a paste would fill it, and checked;
// the scores are then ranked by how well the text fits.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "books/book.h"
#include "scores/poem.h"
#include "scores/score_outline.h"

namespace yb {

struct TScoreFit {
    int part = -1;
    int chapter = -1;
    int article = -1;
    std::uint32_t unique_id = 0;
    int system = 0;         // the rhyme system the check used
    tpoem poem;             // the filled and checked grid, one line per logical line
    bool inserted = false;  // cells had to be inserted for the text
    bool doubled = false;   // the score was doubled for a second stanza
    int left_over = 0;      // characters that found no cell
    int empty = 0;          // character cells left empty
    int cells = 0;          // character cells of the score as filled
    int wrong = 0;          // cells of status 3..6
    int vague = 0;          // cells of status 7
    int rare = 0;           // cells right only by a rare reading (among the vague ones)
    int mismatches = 0;     // MismatchCount of the text against the character cells
    // A regulated verse form (score kind 0): where the text's first couplet
    // disagrees with the form (RegulatedFormMismatch); -1 for other scores.
    int form_mismatch = -1;
    // The text fills the score exactly: no character cell empty, nothing
    // left over or inserted.
    bool Exact() const { return !inserted && left_over == 0 && empty == 0; }
    // Close enough to be a verdict: exact, or a few characters missing or
    // over (at most a tenth of the cells, two always allowed); and not wrong
    // in more than a quarter of the cells.
    bool WithinReason() const {
        return (Exact() || empty + left_over <= std::max(2, cells / 10)) &&
               wrong <= std::max(2, cells / 4);
    }
};

// Fills and checks one score with a Big5 text.  `system` -1 takes the
// score kind's default system.  False when the position is not a score.
// Only as much of a very long text as the score could hold is pasted; the
// characters beyond are counted in `left_over` without being fitted, so the
// work is bounded by the score, not by the input.
// The check runs under that system; the process-wide rhyme system (and its
// tone masks) is set back to what it was before the call returns.
bool FitScore(const fbook& book, int part, int chapter, int article, const std::string& text,
              int system, TScoreFit& fit);

// How the scores are ordered.
enum class TFitOrder {
    // exact fills first, among them the regulated verse forms (a tune of the
    // same shape does not take a regulated poem), then fills within reason,
    // then fewest wrong cells, then fewest mismatches
    kBestFit,
    // fewest wrong cells, then exact fills, then fewest mismatches
    kFewestWrong,
};

// In both orders a regulated verse form whose first couplet disagrees with
// the text comes after one that agrees, whatever their wrong cells.
// The scores of a book (articles of text type score with a unique id), or only
// those whose title or tune title equals or starts with `title` (Big5; empty:
// all) -- or, when no score's title does, those whose other names do
// (scores/score_names.h) -- ranked; at most `keep` results (0: all).  Ties keep
// book order.
// Like FitScore, it leaves the process-wide rhyme system as it found it.
// `outlines`, when given, are the book's (TScoreOutlines), read once for many texts.
std::vector<TScoreFit> RankScores(const fbook& book, const std::string& text, int system,
                                  const std::string& title, TFitOrder order, std::size_t keep,
                                  const TScoreOutlines* outlines = nullptr);

// The first fit of RankScores(book, text, system, {}, kBestFit, 1) into `fit` when it is
// within reason (TScoreFit::WithinReason), else nothing: the verdict on a poem, found without
// pasting the scores that could not be within reason when the first one is not.  False when
// the book has no scores.
bool BestFitWithinReason(const fbook& book, const std::string& text, int system,
                         std::optional<TScoreFit>& fit, const TScoreOutlines* outlines = nullptr);

// The `count` scores whose line shape after the fill (ScoreShape) is nearest the text's
// (TextShape, ShapeDistance), nearest first and, at equal distance, in the order of
// RankScores with kBestFit: what to show when no score takes a text within reason.
std::vector<TScoreFit> ClosestScores(const fbook& book, const std::string& text, int system,
                                     std::size_t count, const TScoreOutlines* outlines = nullptr);

// Name of a status for machine-readable output ("correct", "wrong_tone" ...).
const char* CellStatusName(TCellStatus status);

}  // namespace yb
