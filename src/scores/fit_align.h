#pragma once
// Filling a score line by line (句 by 句): when a text misses or adds a
// character, the plain paste shifts every later cell; filled phrase by
// phrase, the fault stays in its own line and the rest of the poem is still
// checked where it stands.

#include <string_view>
#include <vector>

#include "scores/poem.h"

namespace yb {

// Refills the score's character cells from the text phrase by phrase, when
// the text has as many phrases (runs of hanzi between punctuation or line
// breaks) as the score has lines (runs of character cells between
// punctuation cells) and not as many hanzi as the score has character cells.  Each score line
// takes its phrase's characters in order; its cells beyond them stay empty,
// and characters beyond its cells are counted in `left_over`.  False, and
// the poem unchanged, when the shapes do not allow it (other phrase counts,
// padding markup, padding cells, or an exact fill).
bool FillByPhrase(tpoem& poem, std::string_view text, int& left_over);

// The lengths of the text's phrases, as FillByPhrase counts them.
std::vector<int> PhraseLengths(std::string_view text);

// Whether the text has twice as many phrases as the score has lines: a ci
// of a 重頭 tune written out with both stanzas, whatever characters it misses
// or adds.
bool TextSingsScoreTwice(const tpoem& poem, std::string_view text);

}  // namespace yb
