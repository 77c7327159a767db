#pragma once
// The shape of a poem and of a score (how many lines, how long each), and
// whether a fit is close enough to be a verdict at all: a 140-character
// 五古 is not a 五言絕句 with 120 characters left over.

#include <string>
#include <vector>

#include "scores/engine_fit.h"

namespace yb {

// The lengths of the text's lines in hanzi, a line ending at punctuation or
// a line break; empty lines are skipped.
std::vector<int> TextShape(const std::string& text);
// The lengths of the score's lines: the runs of character cells between
// punctuation cells, before any text was filled in (cells the fit inserted
// are not counted).
std::vector<int> ScoreShape(const tpoem& poem);

// How far two shapes are apart: five for every line one has more, and the
// difference in length of the lines they both have.
int ShapeDistance(const std::vector<int>& a, const std::vector<int>& b);

// True when the fit is a verdict worth giving: the text fills the score, or
// misses or exceeds it by a few characters and is not wrong everywhere
// (TScoreFit::WithinReason).
bool FitsWithinReason(const TScoreFit& fit);

// "4句，每句5字" or "6句，句長7、7、5、5、7、7" (Big5).
std::string ShapeText(const std::vector<int>& shape);

}  // namespace yb
