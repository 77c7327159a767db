#include "scores/check_rules.h"

#include <array>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "chars/char_database.h"
#include "scores/check.h"
#include "scores/check_tone_mask.h"
#include "scores/word_reading.h"
#include "text/big5_literal.h"

namespace yb {

namespace {

bool g_strict_rhyme = false;

// ---------------------------------------------------------------- rhyme rules

// Every written rhyme of a rhyme number the vote found tied is named by the
// rule; the statuses stay those of the vote (the lowest group wins), which a
// verdict then overrides with MarkTiedRhymesWrong.
void MarkTiedRhymes(tpoem& poem, const std::array<bool, 9>& tied) {
    bool any = false;
    for (std::size_t n = 1; n < tied.size(); ++n) any = any || tied[n];
    if (!any) return;
    for (tLine& line : poem.lines) {
        for (tPoemChar& cell : line.cells) {
            if (cell.IsFiller() || cell.IsEmpty() || !IsHanzi(cell.ch)) continue;
            const std::uint32_t mask = SymbolMask(cell.symbol);
            if ((mask & sfRhyme) == 0 || (mask & (sfRepeat | sfLocked)) != 0) continue;
            if ((cell.flags & (cfInserted | cfInsertedLine)) != 0) continue;
            const int number = SymbolRhymeNumber(cell.symbol);
            if (number >= 1 && number <= 8 && tied[static_cast<std::size_t>(number)])
                cell.rule = TCellRule::crTiedRhyme;
        }
    }
}

// 詞林正韻 部 of a group under 詞韻: level and oblique groups are 部 1..14,
// entering groups -1..-5 are 部 15..19.
int BuOf(int group) { return group < 0 ? 14 - group : group; }

// A status changed by a rule after the cell check: the grid redraws it.
void Restate(tPoemChar& cell, TCellStatus status) {
    if (cell.status != status) cell.redraw = 1;
    cell.status = status;
}

// Under 詞韻 a wrong rhyme with a reading in a 部 next to the settled one is
// 鄰部通押; it stays a fault only when checking strictly.  A repeated rhyme
// (疊韻) is held to the rhyme it repeats, as the cell it repeats is.
void MarkNeighbourBu(tpoem& poem, int line, int at, int system) {
    tPoemChar& cell =
        poem.lines[static_cast<std::size_t>(line)].cells[static_cast<std::size_t>(at)];
    const std::uint32_t mask = SymbolMask(cell.symbol);
    const int number = (mask & sfRepeat) != 0 ? RepeatChainRhyme(poem.lines, line, at)
                                              : SymbolRhymeNumber(cell.symbol);
    if (number < 1 || number > 8) return;
    const int settled = poem.Rhymes[static_cast<std::size_t>(number)].Group;
    if (settled == 0) return;
    bool neighbour = false;
    for (const TToneRhyme& pair : ClassifyChar(system, cell.ch)) {
        if (pair.Group == 0) continue;
        if ((ToneSlotsToMask(ClassSlots(system, pair.Tone)) & mask) == 0) continue;
        neighbour = neighbour || IsNeighbourBu(BuOf(pair.Group), BuOf(settled));
    }
    if (!neighbour) return;
    cell.rule = TCellRule::crNeighbourBu;
    if (!g_strict_rhyme) Restate(cell, TCellStatus::csCorrect);
}

// Under 詞韻 a tie among 部 next to each other settles nothing that matters
// unless checking strictly: whichever 部 wins, the rhymes in the others are
// 鄰部通押 (灰 against 咍 in 來 回).  True when every rhyme of the number
// reads in the settled 部 or in one next to it.
bool TiedWithinNeighbourBu(const tpoem& poem, int number, int system) {
    const int settled = poem.Rhymes[static_cast<std::size_t>(number)].Group;
    if (settled == 0) return false;
    for (std::size_t l = 0; l < poem.lines.size(); ++l) {
        const tchars& cells = poem.lines[l].cells;
        for (std::size_t at = 0; at < cells.size(); ++at) {
            const tPoemChar& cell = cells[at];
            if (cell.IsFiller() || cell.IsEmpty() || !IsHanzi(cell.ch)) continue;
            const std::uint32_t mask = SymbolMask(cell.symbol);
            if ((mask & sfRhyme) == 0 || (cell.flags & (cfInserted | cfInsertedLine)) != 0)
                continue;
            const int n = (mask & sfRepeat) != 0 ? RepeatChainRhyme(poem.lines, static_cast<int>(l),
                                                                    static_cast<int>(at))
                                                 : SymbolRhymeNumber(cell.symbol);
            if (n != number) continue;
            bool near = false;
            for (const TToneRhyme& pair : ClassifyChar(system, cell.ch)) {
                if (pair.Group == 0) continue;
                if ((ToneSlotsToMask(ClassSlots(system, pair.Tone)) & mask) == 0) continue;
                const int bu = BuOf(pair.Group);
                near = near || bu == BuOf(settled) || IsNeighbourBu(bu, BuOf(settled));
            }
            if (!near) return false;
        }
    }
    return true;
}

constexpr std::uint32_t kLevelMask = ToneSlotsToMask(kLevelSlots);
constexpr std::uint32_t kObliqueMask = kToneSlotBits & ~kLevelMask;

// A 多音 character whose readings under the rhyme table meet and miss the
// cell's tone.  When the word it stands in has the reading the cell wants
// (長安 level, 生長 oblique), or its living readings (Cantonese keeps the old
// tones, entering ones too) are all on the cell's side, the reading is
// settled and the cell is right, not doubtful.  A word of today's speech
// that reads the other way proves nothing against the poet: 不禁 is gam3
// ("cannot help") in speech but 平聲 ("cannot bear") in 吳文英's 瘦不禁秋.
void SettleReading(tchars& cells, std::size_t at) {
    tPoemChar& cell = cells[at];
    const std::uint32_t mask = SymbolMask(cell.symbol);
    if ((mask & sfRhyme) != 0) return;  // see SettleRhymeReadings
    const std::uint32_t wanted = mask & kToneSlotBits;
    const bool level = wanted != 0 && (wanted & ~kLevelMask) == 0;
    const bool oblique = (wanted & kLevelMask) == 0 && (wanted & kObliqueMask) != 0;
    if (!level && !oblique) return;
    const TWordReading word = WordReadingAt(cells, at);
    if (word.tone != 0 && (word.tone == 1) == level) {
        cell.rule = TCellRule::crWordReading;
        Restate(cell, TCellStatus::csCorrect);
        return;
    }
    const int living = LivingToneClass(cell.ch);
    if (living == 0 || living == 3) return;
    // The other way round the cell stays doubtful: outside regulated verse
    // (whose line rules say "right only by a rare reading") the living
    // readings are too thin a witness against the literary ones a ci uses
    // (旋, 凝, 颺 in oblique places).
    if ((living == 1) == level) Restate(cell, TCellStatus::csCorrect);
}

}  // namespace

int LivingToneClass(std::string_view ch) {
    const int index = HanziIndexOf(ch);
    if (index < 0) return 0;
    int out = 0;
    for (TReadingCode code : TCharDatabase::Cantonese(index)) {
        if (code == 0) continue;
        const int tone = ReadingTone(code);
        if (tone < 1 || tone > 9) continue;
        out |= tone == 1 || tone == 4 ? 1 : 2;
    }
    return out;
}

bool IsNeighbourLevelGroup(int a, int b) {
    // 平水韻 families, numbered alike in all four tones: 1 東 2 冬 3 江 4 支
    // 5 微 6 魚 7 虞 8 齊 9 佳 (10 隊, no level group) 11 灰 12 真 13 文 14 元
    // 15 寒 16 刪 17 先 18 蕭 19 肴 20 豪 21 歌 22 麻 23 陽 24 庚 25 青 26 蒸
    // 27 尤 28 侵 29 覃 30 鹽 31 咸.
    static constexpr int kFamilies[][5] = {{1, 2},   {3, 23},      {4, 5, 8},        {6, 7},
                                           {9, 11},  {12, 13, 14}, {14, 15, 16, 17}, {18, 19, 20},
                                           {21, 22}, {24, 25, 26}, {28, 29, 30, 31}};
    if (a == b) return false;
    for (const auto& family : kFamilies) {
        bool has_a = false;
        bool has_b = false;
        for (int g : family) {
            has_a = has_a || g == a;
            has_b = has_b || g == b;
        }
        if (has_a && has_b) return true;
    }
    return false;
}

bool IsNeighbourBu(int a, int b) {
    if (a == b) return false;
    auto family = [](int bu) {
        switch (bu) {
            case 3:
            case 5:
                return 1;
            case 6:
            case 11:
            case 13:
                return 2;
            case 7:
            case 14:
                return 3;
            default:
                return bu >= 15 && bu <= 19 ? 4 : 0;
        }
    };
    return family(a) != 0 && family(a) == family(b);
}

void SettleRhymeReadings(tpoem& poem) {
    for (tLine& line : poem.lines) {
        for (tPoemChar& cell : line.cells) {
            if (cell.status != TCellStatus::csVague || cell.rule != TCellRule::crNone) continue;
            const std::uint32_t mask = SymbolMask(cell.symbol);
            if ((mask & sfRhyme) == 0 || (mask & sfRepeat) != 0) continue;
            const int number = SymbolRhymeNumber(cell.symbol);
            if (number >= 1 && number <= 8) cell.status = TCellStatus::csCorrect;
        }
    }
}

void MarkTiedRhymesWrong(tpoem& poem) {
    for (tLine& line : poem.lines) {
        for (tPoemChar& cell : line.cells) {
            if (cell.rule == TCellRule::crTiedRhyme) cell.status = TCellStatus::csWrongRhyme;
        }
    }
}

void SetStrictRhymeCheck(bool strict) { g_strict_rhyme = strict; }
bool StrictRhymeCheck() { return g_strict_rhyme; }

bool IsFaultRule(TCellRule rule) {
    switch (rule) {
        case TCellRule::crNone:
        case TCellRule::crRescued:
        case TCellRule::crSpecialForm:
        case TCellRule::crNeighbourRhyme:
        case TCellRule::crRareReading:
        case TCellRule::crWordReading:
            return false;
        case TCellRule::crNeighbourBu:
            return g_strict_rhyme;
        default:
            return true;
    }
}

std::string CellRuleName(TCellRule rule) {
    static const char* const kNames[kCellRuleCount] = {
        "",         "平仄不合", "失粘",       "失對",     "孤平",       "三平尾",
        "拗而不救", "拗而能救", "特定格式",   "出韻",     "首句用鄰韻", "韻腳相持",
        "鄰部通押", "疊韻不合", "與定字不合", "只靠僻讀", "依詞定讀"};
    const auto index = static_cast<std::size_t>(rule);
    return index < std::size(kNames) ? Big5Literal(kNames[index]) : std::string();
}

const char* CellRuleKey(TCellRule rule) {
    static const char* const kKeys[kCellRuleCount] = {"",
                                                      "wrong_tone",
                                                      "loss_of_adhesion",
                                                      "loss_of_opposition",
                                                      "lonely_level",
                                                      "three_level_tail",
                                                      "unrescued",
                                                      "rescued",
                                                      "special_form",
                                                      "out_of_rhyme",
                                                      "neighbour_rhyme",
                                                      "tied_rhyme",
                                                      "neighbour_bu",
                                                      "not_repeated",
                                                      "wrong_fixed",
                                                      "rare_reading",
                                                      "word_reading"};
    const auto index = static_cast<std::size_t>(rule);
    return index < std::size(kKeys) ? kKeys[index] : "";
}

void ApplyPoemRules(tpoem& poem, const std::array<bool, 9>& tied) {
    const int system = CurrentRhymeSystem();
    const bool pingshui_readings = system == rsPingShui || system == rsCiYun;
    for (std::size_t l = 0; l < poem.lines.size(); ++l) {
        tLine& line = poem.lines[l];
        for (std::size_t at = 0; at < line.cells.size(); ++at) {
            tPoemChar& cell = line.cells[at];
            switch (cell.status) {
                case TCellStatus::csWrongTone:
                    cell.rule = TCellRule::crTone;
                    break;
                case TCellStatus::csNotRepeated:
                    cell.rule = TCellRule::crNotRepeated;
                    break;
                case TCellStatus::csWrongFixed:
                    cell.rule = TCellRule::crWrongFixed;
                    break;
                case TCellStatus::csWrongRhyme:
                    cell.rule = TCellRule::crOutOfRhyme;
                    if (system == rsCiYun)
                        MarkNeighbourBu(poem, static_cast<int>(l), static_cast<int>(at), system);
                    break;
                case TCellStatus::csVague:
                    cell.rule = TCellRule::crNone;
                    if (pingshui_readings) SettleReading(line.cells, at);
                    break;
                default:
                    cell.rule = TCellRule::crNone;
            }
        }
    }
    std::array<bool, 9> ties = tied;
    if (system == rsCiYun && !g_strict_rhyme) {
        for (std::size_t n = 1; n < ties.size(); ++n) {
            if (ties[n] && TiedWithinNeighbourBu(poem, static_cast<int>(n), system))
                ties[n] = false;
        }
    }
    MarkTiedRhymes(poem, ties);
    if (ScoreKind(poem.unique_id) == 0) ApplyRegulatedRules(poem, system);
}

}  // namespace yb
