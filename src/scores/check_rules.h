#pragma once
// The rules a poem is checked by beyond one cell against its symbol: each
// wrong cell gets the name of the rule it breaks, a tied rhyme vote marks
// both sides, and a regulated verse (近體) is judged line by line the way a
// reader of the classical manuals judges it: 粘對 follow the lines actually
// written, 孤平 and 三平尾 are faults, and an irregular tone (拗) is accepted
// only where the rescue (救) is there.

#include <array>
#include <string>
#include <string_view>

#include "scores/poem.h"

namespace yb {

// Runs after the cell statuses are set (CheckPoem calls it): names the rule
// of every wrong cell and applies the rules above.
// `tied` tells which rhyme numbers the vote found tied (DetermineRhymes).
void ApplyPoemRules(tpoem& poem, const std::array<bool, 9>& tied);

// A verdict on a finished poem: where the rhyme vote is tied, every rhyme
// cell of that rhyme is wrong, the one the vote happened to pick as well (in
// writing mode the vote's pick stays correct, so that the first rhyme typed
// is not marked when the second disagrees).
void MarkTiedRhymesWrong(tpoem& poem);

// A verdict on a finished poem: a 多音 character in a rhyme cell that rhymes
// (the vote's group is among its readings) is read in that group and is not
// doubtful.  In writing mode such a cell stays doubtful until the poem is
// done.
void SettleRhymeReadings(tpoem& poem);

// The line rules of a regulated verse alone (part of ApplyPoemRules, which
// runs them for scores of kind 0).
void ApplyRegulatedRules(tpoem& poem, int system);

// For a regulated verse (a checked poem of score kind 0 with lines of five or
// seven characters): at how many of the places that set its form the first
// couplet disagrees with the score (平起 or 仄起, the first line rhymed or
// not, level or oblique rhyme); -1 for any other poem.  Fitting prefers the
// form the first couplet establishes, so that a fault later in the poem is
// never hidden by moving to another form.
int RegulatedFormMismatch(const tpoem& poem);

// The tone classes of a character's living readings (Cantonese, which keeps
// the old level and oblique tones apart): 1 level only, 2 oblique only, 3
// both, 0 unknown.
int LivingToneClass(std::string_view ch);

// True for the rules that are faults (the cell counts as wrong).
bool IsFaultRule(TCellRule rule);

// The rule's name as the verdict shows it ("失粘", "拗而能救" ...), Big5;
// empty for crNone.
std::string CellRuleName(TCellRule rule);
// A name for machine-readable output ("loss_of_adhesion" ...).
const char* CellRuleKey(TCellRule rule);

// 詞韻 only: whether a rhyme across neighbouring 部 (鄰部通押) counts as a
// fault.  Off by default: Song poets used them commonly.
void SetStrictRhymeCheck(bool strict);
bool StrictRhymeCheck();

// The level groups of 平水韻 that a regulated verse's first line may borrow
// from (首句用鄰韻): true when `a` and `b` are different groups of one
// family (東冬, 江陽, 支微齊, 魚虞, 佳灰, 真文元, 元寒刪先, 蕭肴豪, 歌麻,
// 庚青蒸, 侵覃鹽咸).
bool IsNeighbourLevelGroup(int a, int b);

// 詞林正韻 部 (1..19) that Song poets commonly rhymed together: the 灰/咍
// halves (3 and 5), 真/庚/侵 (6, 11, 13), 元/寒/覃 (7, 14) and the 入聲 部
// 15..19 among themselves.
bool IsNeighbourBu(int a, int b);

}  // namespace yb
