#pragma once
// Constant tables behind the rhyme systems (internal to this folder): Pingshui
// and Ci codes of the Pingshui sub-groups, and the final-to-group tables of the
// Mandarin and Cantonese systems.

#include "rhyme/rhyme_system.h"

namespace yb::rhyme {

// Pingshui code (tone section - 1) x 31 + rhyme family of a sub-group 1..115;
// 0 for anything else.  The two halves of a split group share one code.
int PingShuiCode(int subgroup);
// The first sub-group carrying a Pingshui code, 0 when no group has it.
int SubgroupOfPingShuiCode(int code);
// Ci code 1..33 of a sub-group 1..115; 0 for anything else.
int CiCode(int subgroup);

// Group of a Mandarin final 0..39 under 現代漢語 (1..22) or 中華新韻 (1..18);
// 0 when the final belongs to no group.
int MandarinGroup(int system, int final_);

// Table group of a Cantonese final 0..61: 1..33 non-entering and 34..50
// entering under 粵語九聲 and 粵語四聲, 1..16 and 17..22 under 粵語詞韻;
// 0 when the final belongs to no group.
int CantoneseGroup(int system, int final_);
// First entering table group (34 or 17) of a Cantonese system.
int CantoneseEnteringOffset(int system);

// The pair one reading slot gives under a system: a Pingshui sub-group for
// systems 0 and 1, a TReadingCode otherwise.  Group 0 when the slot is empty
// or does not classify.
TToneRhyme ReadingPair(int system, int slotValue);

}  // namespace yb::rhyme
