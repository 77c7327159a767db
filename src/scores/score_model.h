#pragma once
// Structural edits of a poem being written on a score: appended scores,
// optional passages, repeated sections, the length of a long regulated verse,
// and the examples that follow a score in its score book.

#include <vector>

#include "books/book.h"
#include "scores/poem.h"

namespace yb {

// Builds a score for writing at `width` and marks every clickable cell as an
// empty repeat region, as the editor does when a score is opened.
bool BuildScoreForWriting(const fbook& book, int part, int chapter, int article, int width,
                          tpoem& out);

// Appends the score with `unique_id` as a new section after the last one
// (with its title in 【】 when `with_title`).  False when there is no such score.
bool AppendScore(tpoemText& lines, const fbook& book, bool with_title, std::uint32_t unique_id);
// Removes every line of a section; later sections move up by one.
void RemoveSection(tpoemText& lines, int section);
// The highest section number of a grid (0 when empty).
int LastSection(const tpoemText& lines);

// Rebuilds a long regulated verse for `count` lines from the score's optional
// passages p1..p5 (1-based), keeping what was written.  False when the score
// has too few passages.
bool SetVerseLength(tpoem& poem, const tpoem& score, int count, int p5, int p4, int p3, int p2,
                    int p1);

// Turns the optional passage `passage` (1-based) of a section on or off.
bool ToggleOptionalSection(tpoem& poem, const tpoem& score, int section, bool on, int passage);
// True when the section currently holds its optional passage.
bool OptionalSectionPresent(const tpoemText& lines, int section);

// Sets the number of units of the repeat region around the cursor: mode 0
// repeats inside the line, 1 as new lines, 2 as new lines each after an empty
// line.  The copy is the score's optional passage `passage` (1-based).
// False when the cursor is in no region or the passage does not exist.
bool SetRepeatCount(tpoem& poem, const tpoem& score, TCellPos& cursor, int mode, int count,
                    int passage);
// Number of units of the region around the cursor (-1 when none).
int RepeatCount(const tpoemText& lines, const TCellPos& cursor);

// The examples of a score: the articles after it in its chapter that are not
// scores, up to the next score; as article indexes.
std::vector<int> ScoreExamples(const fbook& book, int part, int chapter, int article);

// Shows example n (1-based; 0 the score symbols) in the empty cells of the
// poem by changing their display glyphs only.  `width` is the grid's line
// length.
void ShowExample(tEditPoem& edit, const fbook& score_book, int n, int width);

}  // namespace yb
