#include "scores/check.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "chars/char_database.h"
#include "scores/check_rules.h"
#include "text/big5_literal.h"

namespace yb {

namespace {

// Weights of one cell in the vote on a rhyme number: a written rhyme, a
// repeat-rhyme cell that inherits the number, and a rhyme character given by
// the score ("rm"), which outvotes anything the writer types.
constexpr int kWrittenRhymeWeight = 2;
constexpr int kRepeatRhymeWeight = 1;
constexpr int kGivenRhymeWeight = 200;

// The bits of a character's mask that make it vague when the cell does not ask
// for them: its tone slots and the symbol-character bit.
constexpr std::uint32_t kVagueSlotMask = kToneSlotBits | kMaskSymbol;
static_assert(kVagueSlotMask == 0x1FF08);

// The vote counts on counters -900..900: a pair (class t, group g) lands on
// g + (t - 1) * 100 * sign(g), so entering groups (negative) stay negative.
constexpr int kVoteClassStep = 100;
constexpr int kVoteCounterLimit = 900;
constexpr int kRhymeNumbers = 8;  // rhyme numbers 1..8 are voted on

// The group a counter counts for, its sign kept.
int GroupOfVoteIndex(int index) {
    const int group = std::abs(index) % kVoteClassStep;
    return index < 0 ? -group : group;
}

bool IsVotingRhymeCell(const tPoemChar& cell) {
    return !cell.IsFiller() && (SymbolMask(cell.symbol) & sfRhyme) != 0 &&
           (cell.flags & (cfInserted | cfInsertedLine)) == 0;
}

bool HasGroup(const TToneRhymes& pairs, int group) {
    for (const TToneRhyme& pair : pairs) {
        if (pair.Group != 0 && pair.Group == group) return true;
    }
    return false;
}

}  // namespace

TCellPos PreviousRhymeCell(const tpoemText& lines, int line, int cell) {
    if (lines.empty()) return {-1, -1};
    if (line >= static_cast<int>(lines.size())) {
        line = static_cast<int>(lines.size()) - 1;
        cell = static_cast<int>(lines.back().cells.size());
    }
    for (int l = line; l >= 0; --l) {
        const tchars& cells = lines[static_cast<std::size_t>(l)].cells;
        int c = l == line ? std::min(cell, static_cast<int>(cells.size())) - 1
                          : static_cast<int>(cells.size()) - 1;
        for (; c >= 0; --c) {
            if (IsVotingRhymeCell(cells[static_cast<std::size_t>(c)])) return {l, c};
        }
    }
    return {-1, -1};
}

TCellPos NextRepeatCell(const tpoemText& lines, int line, int cell) {
    for (int l = std::max(line, 0); l < static_cast<int>(lines.size()); ++l) {
        const tchars& cells = lines[static_cast<std::size_t>(l)].cells;
        for (int c = l == line ? cell + 1 : 0; c < static_cast<int>(cells.size()); ++c) {
            const tPoemChar& candidate = cells[static_cast<std::size_t>(c)];
            if (!IsVotingRhymeCell(candidate)) continue;
            if ((SymbolMask(candidate.symbol) & sfRepeat) != 0) return {l, c};
            return {-1, -1};
        }
    }
    return {-1, -1};
}

int RepeatChainRhyme(const tpoemText& lines, int line, int cell) {
    const tPoemChar* start = CellAt(lines, {line, cell});
    if (start == nullptr || start->IsFiller() || (SymbolMask(start->symbol) & sfRepeat) == 0) {
        return 0;
    }
    TCellPos pos = PreviousRhymeCell(lines, line, cell);
    while (pos.line >= 0) {
        const tPoemChar& found = *CellAt(lines, pos);
        if ((SymbolMask(found.symbol) & sfRepeat) == 0) return SymbolRhymeNumber(found.symbol);
        pos = PreviousRhymeCell(lines, pos.line, pos.cell);
    }
    return 0;
}

void DetermineRhymes(tpoem& poem) { DetermineRhymes(poem, nullptr); }

void DetermineRhymes(tpoem& poem, std::array<bool, 9>* tied) {
    if (tied != nullptr) tied->fill(false);
    const int system = CurrentRhymeSystem();
    // Every voting cell once: its rhyme number, weight and pairs.
    struct Vote {
        int number;
        int weight;
        std::uint32_t mask;
        TToneRhymes pairs;
    };
    std::vector<Vote> votes;
    for (std::size_t l = 0; l < poem.lines.size(); ++l) {
        const tchars& cells = poem.lines[l].cells;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const tPoemChar& cell = cells[c];
            if (cell.IsFiller()) continue;
            const std::uint32_t mask = SymbolMask(cell.symbol);
            if ((mask & sfRhyme) == 0 || !IsHanzi(cell.ch)) continue;
            int number = SymbolRhymeNumber(cell.symbol);
            int weight = kWrittenRhymeWeight;
            if (number == 0) {
                number = RepeatChainRhyme(poem.lines, static_cast<int>(l), static_cast<int>(c));
                weight = kRepeatRhymeWeight;
            } else if ((mask & sfLocked) != 0) {
                weight = kGivenRhymeWeight;
            }
            if (number < 1 || number > kRhymeNumbers) continue;
            votes.push_back({number, weight, mask, ClassifyChar(system, cell.ch)});
        }
    }

    poem.Rhymes[0] = {};
    std::array<int, 2 * kVoteCounterLimit + 1> counters{};
    auto counter = [&counters](int index) -> int& {
        return counters[static_cast<std::size_t>(index + kVoteCounterLimit)];
    };
    // The counter a reading of a rhyme cell votes for, or 0 when the reading
    // does not count there (no group, a tone the cell does not take).
    auto vote_index = [system](const Vote& vote, const TToneRhyme& pair) {
        if (pair.Group == 0) return 0;
        if ((ToneSlotsToMask(ClassSlots(system, pair.Tone)) & vote.mask) == 0) return 0;
        const int sign = pair.Group < 0 ? -1 : 1;
        const int index = pair.Group + (pair.Tone - 1) * kVoteClassStep * sign;
        return index < -kVoteCounterLimit || index > kVoteCounterLimit ? 0 : index;
    };
    // The counters a number's votes touched, so that only those are read and
    // cleared again (all others stay 0).
    std::vector<int> touched;
    for (int n = 1; n <= kRhymeNumbers; ++n) {
        for (int index : touched) counter(index) = 0;
        touched.clear();
        for (const Vote& vote : votes) {
            if (vote.number != n) continue;
            for (const TToneRhyme& pair : vote.pairs) {
                if (const int index = vote_index(vote, pair); index != 0) {
                    if (counter(index) == 0) touched.push_back(index);
                    counter(index) += vote.weight;
                }
            }
        }
        std::sort(touched.begin(), touched.end());
        int best = 0;
        int best_count = 0;
        // Only a strictly greater count wins: among equals the lowest index.
        for (int index : touched) {
            if (counter(index) > best_count) {
                best = index;
                best_count = counter(index);
            }
        }
        if (tied != nullptr && best != 0) {
            // Tied: another group as strong, with a vote that is not also for
            // the winner.  The counters of one group in other tone classes
            // are no rival: the cells are judged by the group alone, so a
            // rhyme that takes a group's level and oblique forms alike (平仄
            // 通叶) is settled whichever of them counts most.
            const int best_group = GroupOfVoteIndex(best);
            for (const Vote& vote : votes) {
                if (vote.number != n) continue;
                int indexes[kMaxToneRhymes];
                int count = 0;
                bool for_best = false;
                for (const TToneRhyme& pair : vote.pairs) {
                    const int index = vote_index(vote, pair);
                    if (index == 0) continue;
                    for_best = for_best || GroupOfVoteIndex(index) == best_group;
                    indexes[count++] = index;
                }
                for (int k = 0; k < count && !for_best; ++k) {
                    if (counter(indexes[k]) == best_count)
                        (*tied)[static_cast<std::size_t>(n)] = true;
                }
            }
        }
        if (best == 0) {
            poem.Rhymes[static_cast<std::size_t>(n)] = {};
        } else {
            poem.Rhymes[static_cast<std::size_t>(n)] = {
                static_cast<std::int16_t>(std::abs(best) / kVoteClassStep + 1),
                static_cast<std::int16_t>(GroupOfVoteIndex(best))};
        }
    }
}

namespace {

// What the checking rules read about the cell under judgement.
struct CellUnderCheck {
    const tpoem& poem;
    TCellPos pos;
    const tPoemChar& cell;
    std::uint32_t symbol_mask;  // the cell's symbol: flags and tone slots
    std::uint32_t char_mask;    // CharToneMask of its character
    int system;
};

bool IsFixedSymbol(std::uint32_t symbol_mask) {
    return (symbol_mask & (sfFixed | sfFixedPlain)) != 0;
}

// The group the vote determined for a rhyme number; 0 outside 0..8.
int DeterminedGroup(const tpoem& poem, int number) {
    if (number < 0 || number >= static_cast<int>(poem.Rhymes.size())) return 0;
    return poem.Rhymes[static_cast<std::size_t>(number)].Group;
}

bool RhymesIn(const CellUnderCheck& c, int group) {
    return HasGroup(ClassifyChar(c.system, c.cell.ch), group);
}

// The cell a repeat-rhyme cell repeats: the rhyme cell before it, passing
// over empty repeat-rhyme cells; nullptr when there is none.
const tPoemChar* RepeatedCell(const tpoemText& lines, TCellPos pos) {
    TCellPos previous = PreviousRhymeCell(lines, pos.line, pos.cell);
    while (previous.line >= 0) {
        const tPoemChar& found = *CellAt(lines, previous);
        if (found.status != TCellStatus::csEmpty || (SymbolMask(found.symbol) & sfRepeat) == 0) {
            return &found;
        }
        previous = PreviousRhymeCell(lines, previous.line, previous.cell);
    }
    return nullptr;
}

// The rules.  Each gets the status the rules before it gave a filled cell and
// returns the status after it; a rule that does not apply passes it on.

// Tone: the character needs a reading in one of the cell's tone slots; with
// readings outside them as well it is vague.
TCellStatus ToneRule(const CellUnderCheck& c, TCellStatus) {
    if ((c.symbol_mask & c.char_mask) == 0) return TCellStatus::csWrongTone;
    if ((c.char_mask & kVagueSlotMask & ~(c.symbol_mask & kVagueSlotMask)) != 0) {
        return TCellStatus::csVague;
    }
    return TCellStatus::csCorrect;
}

// Fixed: a cell fixed by the score holds the score's character.
TCellStatus FixedRule(const CellUnderCheck& c, TCellStatus status) {
    if (IsFixedSymbol(c.symbol_mask) && c.cell.ch != c.cell.glyph) return TCellStatus::csWrongFixed;
    return status;
}

// Rhyme: a hanzi in a rhyme cell rhymes in the group the vote determined for
// its rhyme number (tone classes are not compared here).
TCellStatus RhymeRule(const CellUnderCheck& c, TCellStatus status) {
    if ((c.symbol_mask & sfRhyme) == 0 || (c.symbol_mask & sfRepeat) != 0 || !IsHanzi(c.cell.ch)) {
        return status;
    }
    const int group = DeterminedGroup(c.poem, SymbolRhymeNumber(c.cell.symbol));
    return RhymesIn(c, group) ? status : TCellStatus::csWrongRhyme;
}

// Repeat: a repeat-rhyme cell that fits so far repeats the character of the
// cell it repeats; when that cell is not correct, the character must rhyme in
// the group of the rhyme number the repeat chain inherits.
TCellStatus RepeatRule(const CellUnderCheck& c, TCellStatus status) {
    if ((c.symbol_mask & sfRepeat) == 0 || status != TCellStatus::csCorrect) return status;
    const tPoemChar* repeated = RepeatedCell(c.poem.lines, c.pos);
    if (repeated == nullptr) return status;
    if (repeated->status == TCellStatus::csCorrect) {
        return repeated->ch == c.cell.ch ? status : TCellStatus::csNotRepeated;
    }
    const int number = RepeatChainRhyme(c.poem.lines, c.pos.line, c.pos.cell);
    if (number > 0 && !RhymesIn(c, DeterminedGroup(c.poem, number)))
        return TCellStatus::csWrongRhyme;
    return status;
}

using CheckRule = TCellStatus (*)(const CellUnderCheck&, TCellStatus);
// In this order, so that a later rule overrides an earlier one: a wrong rhyme
// replaces a wrong or vague tone.
constexpr CheckRule kCheckRules[] = {ToneRule, FixedRule, RhymeRule, RepeatRule};

TCellStatus JudgeFilledCell(const CellUnderCheck& c) {
    TCellStatus status = TCellStatus::csCorrect;
    for (CheckRule rule : kCheckRules) status = rule(c, status);
    return status;
}

// Fixed cells show the character the score gives.
void FillFixedCells(tpoem& poem) {
    for (tLine& line : poem.lines) {
        for (tPoemChar& cell : line.cells) {
            if (cell.IsFiller() || !IsFixedSymbol(SymbolMask(cell.symbol))) continue;
            cell.ch = cell.glyph;
            cell.status = TCellStatus::csCorrect;
            cell.redraw = 1;
        }
    }
}

// An any-character cell shows the tone classes of its character.
void UpdateAnyCellGlyph(tPoemChar& cell, std::uint32_t char_mask) {
    std::string glyph = AnyCellDisplayGlyph(char_mask, !cell.IsEmpty());
    if (glyph == cell.glyph) return;
    cell.glyph = std::move(glyph);
    cell.redraw = 1;
}

}  // namespace

void CheckPoem(tpoem& poem) {
    FillFixedCells(poem);
    std::array<bool, 9> tied{};
    DetermineRhymes(poem, &tied);
    const int system = CurrentRhymeSystem();
    // In line order: the repeat rule reads the statuses of the cells before.
    for (std::size_t l = 0; l < poem.lines.size(); ++l) {
        tchars& cells = poem.lines[l].cells;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            tPoemChar& cell = cells[c];
            if (cell.IsFiller()) continue;
            const std::uint32_t symbol_mask = SymbolMask(cell.symbol);
            const std::uint32_t char_mask = CharToneMask(cell.ch);
            if ((symbol_mask & sfAny) != 0) UpdateAnyCellGlyph(cell, char_mask);
            if (cell.IsEmpty()) {
                // The redraw flag of an empty cell is left to whoever emptied it.
                if (!IsFixedSymbol(symbol_mask)) cell.status = TCellStatus::csEmpty;
                continue;
            }
            const TCellPos pos{static_cast<int>(l), static_cast<int>(c)};
            const TCellStatus status =
                JudgeFilledCell({poem, pos, cell, symbol_mask, char_mask, system});
            if (status != cell.status) cell.redraw = 1;
            cell.status = status;
        }
    }
    // The rules that look beyond one cell (they set the redraw flag of a
    // cell whose status they change).
    ApplyPoemRules(poem, tied);
}

std::string RhymeCandidates(int system, std::uint32_t symbol_mask, int group) {
    std::string result;
    const int classes = ToneClassCount(system);
    for (int tone = 1; tone <= classes; ++tone) {
        if ((ToneSlotsToMask(ClassSlots(system, tone)) & symbol_mask) == 0) continue;
        result += RhymingChars(system, tone, group, true);
    }
    return result;
}

const std::string& PunctuationCandidates() {
    static const std::string list = Big5Literal(
        "，、。；？！：「」『』“”‘’…．‧【】《》〈〉ㄠ︰‥﹐﹑﹒·﹔﹕﹖﹗｜–︱—︳╴（）｛｝〔〕﹛﹜﹝"
        "﹞〝〞‵′※§"
        "○●△▲◎☆★◇◆□■▽▼＜＞＝≡～⊙↑↓←→↖↗↙↘∥∣／＼");
    return list;
}

std::string CellCandidates(const tpoem& poem, int line, int cell) {
    const tPoemChar* c = CellAt(poem.lines, {line, cell});
    if (c == nullptr || c->IsFiller()) return {};
    const std::uint32_t mask = SymbolMask(c->symbol);
    if ((mask & sfLocked) != 0) return {};
    if ((mask & sfPunct) != 0) return PunctuationCandidates();
    if ((mask & (sfRhyme | sfOptionalRhyme)) != 0) {
        const int number = SymbolRhymeNumber(c->symbol);
        if (number < 0 || number > 8) return {};
        return RhymeCandidates(CurrentRhymeSystem(), mask,
                               poem.Rhymes[static_cast<std::size_t>(number)].Group);
    }
    return {};
}

bool SetCellChar(tpoem& poem, int line, int cell, std::string_view ch, bool record_undo,
                 bool recheck, const TCellChangeHooks* hooks) {
    tPoemChar* c = CellAt(poem.lines, {line, cell});
    if (c == nullptr || c->IsFiller()) return false;
    const std::uint32_t mask = SymbolMask(c->symbol);
    if ((mask & sfLocked) != 0) return false;
    std::string value(ch.substr(0, 2));
    if (value.empty()) value = kBlank;
    const std::string current = c->ch.empty() ? kBlank : c->ch;
    if (value == current) return false;

    if (record_undo && hooks != nullptr && hooks->record_undo) {
        hooks->record_undo(line, cell, value == kBlank ? 2 : 1);
    }
    c->ch = value;
    if ((mask & sfAny) != 0) c->glyph = AnyCellDisplayGlyph(CharToneMask(value), value != kBlank);
    c->redraw = 1;
    const std::uint16_t flags = c->flags;
    const std::int32_t script = c->change_script;

    if (record_undo && (flags & cfPropagate) != 0) {
        const TCellPos next = NextRepeatCell(poem.lines, line, cell);
        if (next.line >= 0) SetCellChar(poem, next.line, next.cell, value, true, false, hooks);
    }
    if (record_undo && script != 0 && hooks != nullptr) {
        if (hooks->run_cell_script) {
            hooks->run_cell_script(script, line, cell);
        } else if (hooks->run_script) {
            hooks->run_script(script);
        }
    }
    if (recheck) CheckPoem(poem);
    return true;
}

int MismatchCount(const tchars& cells, std::string_view text) {
    const std::size_t n = std::min(cells.size(), text.size() / 2);
    int count = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string_view ch = text.substr(2 * i, 2);
        const auto lead = static_cast<unsigned char>(ch[0]);
        const auto trail = static_cast<unsigned char>(ch[1]);
        if (lead < 0xA1 || trail < 0x40) {
            ++count;
        } else if (ch != kBlank && (SymbolMask(cells[i].symbol) & CharToneMask(ch)) == 0) {
            ++count;
        }
    }
    return count;
}

namespace {

void RefreshLines(tpoemText& lines, bool any_only) {
    for (tLine& line : lines) {
        for (tPoemChar& cell : line.cells) {
            if (cell.IsFiller()) continue;
            if (!any_only && (cell.flags & cfExample) == 0) {
                cell.glyph = DisplayGlyph(cell.symbol, cell.glyph);
                cell.redraw = 1;
            }
            if ((SymbolMask(cell.symbol) & sfAny) != 0) {
                cell.glyph = AnyCellDisplayGlyph(CharToneMask(cell.ch), !cell.IsEmpty());
                cell.redraw = 1;
            }
        }
    }
}

}  // namespace

void RefreshDisplayGlyphs(tpoem& poem, bool any_only) {
    RefreshLines(poem.lines, any_only);
    for (tOptionalScore& passage : poem.optional) RefreshLines(passage.lines, any_only);
}

}  // namespace yb
