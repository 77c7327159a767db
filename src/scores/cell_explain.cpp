/*
 * Builds the Big5 text shown for one cell of a poem and the list of characters offered for it.
 * ExplainCell joins these parts with CR LF: what the score's symbol asks for, the character's
 * readings, the rhyme settled for the cell's rhyme number, and a verdict. Verdict turns the cell's
 * status into a sentence and often defers to CellRuleText. CellRuleText reads the cell's rule and
 * the vote results in poem.Rhymes, so the poem must be checked (CheckPoem) before either is
 * called, or the texts describe stale state. SideGridFor and CandidatesForCell read only the
 * symbol mask and the settled rhymes.
 */
#include "scores/cell_explain.h"

#include "chars/char_database.h"
#include "rhyme/rhyme_system.h"
#include "rhyme/score_symbol.h"
#include "scores/check.h"
#include "scores/check_rules.h"
#include "scores/check_tone_mask.h"
#include "scores/poem_caret.h"
#include "scores/word_reading.h"
#include "text/big5.h"
#include "text/big5_literal.h"

namespace yb {

namespace {

// Tone-slot masks of the four classes; oblique is the union of the three non-level classes, which
// WantedToneText uses to tell 平 from 仄.
constexpr std::uint32_t kLevelMask = ToneSlotsToMask(kLevelSlots);
constexpr std::uint32_t kRisingMask = ToneSlotsToMask(kRisingSlots);
constexpr std::uint32_t kDepartingMask = ToneSlotsToMask(kDepartingSlots);
constexpr std::uint32_t kEnteringMask = ToneSlotsToMask(kEnteringSlots);
constexpr std::uint32_t kObliqueMask = kRisingMask | kDepartingMask | kEnteringMask;

const std::string& Crlf() {
    static const std::string crlf = "\r\n";
    return crlf;
}

// An empty `ch` still gives the two brackets, so a missing repeated character shows as 「」.
std::string Quoted(const std::string& ch) { return Big5Literal("「") + ch + Big5Literal("」"); }

// One reading as the writer reads it: the group's name ("上平一東", or the
// class with the group and its finals), else the class alone.
std::string ReadingText(int system, const TToneRhyme& pair) {
    const std::string group = RhymeGroupName(system, pair.Tone, pair.Group);
    // A class without rhyme groups yields an empty group name, so the class name is used instead.
    return group.empty() ? ToneClassName(system, pair.Tone) : group;
}

// The readings of a character, joined by "；"; only those whose class meets
// (or, with `outside`, misses) the tone slots of `mask` when `mask` is given.
std::string ReadingsOf(int system, const std::string& ch, std::uint32_t mask = 0,
                       bool outside = false) {
    std::string out;
    for (const TToneRhyme& pair : ClassifyChar(system, ch)) {
        // Tone 0 stands for no class and is never listed.
        if (pair.Tone == 0) continue;
        if (mask != 0) {
            // A reading meets the mask when any slot of its class is in it; `outside` flips which
            // side is kept, e.g. a 去聲 reading under a level-only mask is kept only with `outside`
            // true.
            const bool meets = (ToneSlotsToMask(ClassSlots(system, pair.Tone)) & mask) != 0;
            if (meets == outside) continue;
        }
        AppendWithSeparator(out, Big5Literal("；"), ReadingText(system, pair));
    }
    return out;
}

// The character a repeat-rhyme cell must repeat, empty when none.
std::string RepeatedChar(const tpoem& poem, int line, int cell) {
    // Walks back through voting rhyme cells, passing over empty repeat-rhyme cells, the same walk
    // RepeatedCell in the checker makes.
    TCellPos prev = PreviousRhymeCell(poem.lines, line, cell);
    while (prev.line >= 0) {
        const tPoemChar* p = GridCellAt(poem.lines, prev);
        if (p->status != TCellStatus::csEmpty || (SymbolMask(p->symbol) & sfRepeat) == 0) {
            // Stops at the first cell that is filled or is not a repeat cell; that cell may itself
            // be empty, which gives an empty string.
            return p->IsEmpty() ? std::string() : p->ch;
        }
        prev = PreviousRhymeCell(poem.lines, prev.line, prev.cell);
    }
    return {};
}

int RhymeNumberOf(const tpoem& poem, int line, int cell, std::uint32_t mask, int symbol) {
    if ((mask & sfRepeat) != 0) return RepeatChainRhyme(poem.lines, line, cell);
    const int number = SymbolRhymeNumber(symbol);
    return number >= 0 && number <= 8 ? number : 0;
}

std::string Verdict(const tpoem& poem, int line, int cell, const tPoemChar& c, int system) {
    const std::uint32_t mask = SymbolMask(c.symbol);
    const std::string wanted = WantedToneText(mask, system);
    const std::string rule = CellRuleText(poem, line, cell);
    switch (c.status) {
        case TCellStatus::csCorrect:
            return rule.empty() ? Big5Literal("合律。") : Big5Literal("合律。") + rule;
        case TCellStatus::csEmpty:
            return Big5Literal("尚未填字。");
        case TCellStatus::csWrongTone:
            // When some rule other than the tone rule explains the cell, such as a loss of
            // adhesion, its text replaces the generic tone message.
            if (!rule.empty() && c.rule != TCellRule::crTone) return rule;
            return Big5Literal("平仄不合：本位須用") + wanted + Big5Literal("，") + Quoted(c.ch) +
                   Big5Literal("沒有合用的讀音。");
        case TCellStatus::csNotRepeated:
            return Big5Literal("疊韻不合：本位須重用前面韻腳的") +
                   Quoted(RepeatedChar(poem, line, cell)) + Big5Literal("字。");
        case TCellStatus::csWrongFixed:
            return Big5Literal("本位是譜中固定的") + Quoted(c.glyph) + Big5Literal("字。");
        case TCellStatus::csWrongRhyme:
            // A wrong rhyme is explained only by the rule text, which is empty when the cell
            // carries no rule.
            return rule;
        case TCellStatus::csVague: {
            if (c.rule == TCellRule::crRareReading) return rule;
            std::string text = Big5Literal("讀音存疑：") + Quoted(c.ch) + Big5Literal("是多音字，");
            // Lists the readings outside the cell's tone slots, the ones that made the checker
            // call the cell vague.
            const std::string other = ReadingsOf(system, c.ch, mask & kToneSlotBits, true);
            if (!other.empty()) text += Big5Literal("另有") + other + Big5Literal("的讀音，");
            return text + Big5Literal("與本位要求不合。");
        }
        // Other statuses give no verdict, and ExplainCell then adds no verdict line.
        default:
            return {};
    }
}

// The readings of a character in rhyme groups that meet the cell's tone.
std::string RhymeReadings(int system, const std::string& ch, std::uint32_t mask) {
    const std::string fitting = ReadingsOf(system, ch, mask & kToneSlotBits);
    // Falls back to every reading so the text still names where the character does rhyme, e.g. 東
    // in an oblique rhyme cell still shows 上平一東.
    return fitting.empty() ? ReadingsOf(system, ch) : fitting;
}

// 1-based place of a cell among the characters of its sentence, as a Chinese
// numeral ("二" for the second character), for the adhesion and opposition texts.
std::string PlaceInSentence(const tpoem& poem, int line, int cell) {
    const tchars& cells = poem.lines[static_cast<std::size_t>(line)].cells;
    // Counts backwards from the cell to the nearest punctuation cell, skipping fillers: with 春, 眠,
    // 不 after a comma and the cell at 不, place is 3 and the text is "三"; places above 9 fall back
    // to decimal digits.
    int place = 0;
    for (int c = cell; c >= 0; --c) {
        const tPoemChar& at = cells[static_cast<std::size_t>(c)];
        if (at.IsFiller()) continue;
        if ((SymbolMask(at.symbol) & sfPunct) != 0) break;
        ++place;
    }
    static const char* const kNumerals[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};
    return place >= 1 && place <= 9 ? Big5Literal(kNumerals[place - 1]) : std::to_string(place);
}

}  // namespace

std::string CellRuleText(const tpoem& poem, int line, int cell) {
    const tPoemChar* c = GridCellAt(poem.lines, {line, cell});
    // A cell without a rule has nothing to explain here; Verdict relies on this empty result to
    // choose its own wording.
    if (c == nullptr || c->IsFiller() || c->rule == TCellRule::crNone) return {};
    const int system = CurrentRhymeSystem();
    const std::uint32_t mask = SymbolMask(c->symbol);
    const int number = RhymeNumberOf(poem, line, cell, mask, c->symbol);
    // Only a positive rhyme number can have a settled group; otherwise `settled` stays empty.
    const std::string settled = number > 0 ? SettledRhymeText(poem, number, system) : std::string();
    const std::string name = CellRuleName(c->rule) + Big5Literal("：");
    const std::string where =
        Quoted(c->ch) + Big5Literal("在") + RhymeReadings(system, c->ch, mask);
    switch (c->rule) {
        case TCellRule::crTone: {
            // A regulated line may want one tone where the symbol allows both:
            // the wanted tone is then the one the character lacks.
            const std::uint32_t tones = CharToneMask(c->ch) & kToneSlotBits;
            std::string wanted = WantedToneText(mask, system);
            // A character with only level readings must have been wanted oblique, and one with no
            // level reading wanted level.
            if (tones != 0 && (tones & ~kLevelMask) == 0) wanted = Big5Literal("仄聲");
            if (tones != 0 && (tones & kLevelMask) == 0) wanted = Big5Literal("平聲");
            // The character's tone is stated as the opposite of the wanted one, e.g. 東 (level
            // only) gives "本位須用仄聲，「東」是平聲。".
            return name + Big5Literal("本位須用") + wanted + Big5Literal("，") + Quoted(c->ch) +
                   Big5Literal("是") +
                   (wanted == Big5Literal("平聲") ? Big5Literal("仄聲") : Big5Literal("平聲")) +
                   Big5Literal("。");
        }
        case TCellRule::crWordReading: {
            // WordReadingAt finds the word around the cell; an empty word text falls back to a
            // generic phrase.
            const std::string word = WordReadingText(
                c->ch, WordReadingAt(poem.lines[static_cast<std::size_t>(line)].cells,
                                     static_cast<std::size_t>(cell)));
            return name + (word.empty() ? Quoted(c->ch) + Big5Literal("依所在的詞定讀") : word) +
                   Big5Literal("，合本位。");
        }
        case TCellRule::crLossOfAdhesion:
            return name + Big5Literal("本句與上句平仄不相粘（第") +
                   PlaceInSentence(poem, line, cell) + Big5Literal("字應同聲）。");
        case TCellRule::crLossOfOpposition:
            return name + Big5Literal("本句與出句平仄不相對（第") +
                   PlaceInSentence(poem, line, cell) + Big5Literal("字應異聲）。");
        case TCellRule::crLonelyLevel:
            return name + Big5Literal("平聲韻句除韻腳外只剩一個平聲字。");
        case TCellRule::crThreeLevelTail:
            return name + Big5Literal("句末三字連用平聲。");
        case TCellRule::crUnrescued:
            return name + Big5Literal("仄仄平平仄的第四字用了仄聲，對句第三字沒有改用平聲相救。");
        case TCellRule::crRescued:
            return name +
                   Big5Literal(
                       "拗句由本句或對句第三字改用平聲相救（仄平平仄平、平平平仄平），不算錯。");
        case TCellRule::crSpecialForm:
            return name + Big5Literal("平平平仄仄可作平平仄平仄，首字須平，不算錯。");
        case TCellRule::crOutOfRhyme:
            // With no group settled for the number there is nothing to compare with, so only the
            // character's own readings are named.
            if (settled.empty()) {
                return name + where + Big5Literal("，不合本位所要的韻（本韻沒有合用的韻腳）。");
            }
            return name + Big5Literal("全詩此韻押") + settled + Big5Literal("，") + Quoted(c->ch) +
                   Big5Literal("不在此韻。") + where + Big5Literal("。");
        case TCellRule::crNeighbourRhyme:
            return name + where + Big5Literal("，與全詩所押") + settled +
                   Big5Literal("相鄰；近體首句可用鄰韻，不算錯。");
        case TCellRule::crTiedRhyme:
            return name + where + Big5Literal("；此韻各韻腳分屬不同韻部，票數相同，無從定韻。");
        case TCellRule::crNeighbourBu:
            return name + where + Big5Literal("，全詩此韻押") + settled +
                   (StrictRhymeCheck() ? Big5Literal("；嚴格檢查時算錯。")
                                       : Big5Literal("；宋人常見，不算錯。"));
        case TCellRule::crRareReading: {
            // `fitting` holds the rare readings in the cell's tone slots, `other` the usual
            // readings outside them; either may be empty and is then named "另一聲".
            const std::string fitting = ReadingsOf(system, c->ch, mask & kToneSlotBits);
            const std::string other = ReadingsOf(system, c->ch, mask & kToneSlotBits, true);
            return name + Quoted(c->ch) + Big5Literal("要讀作") +
                   (fitting.empty() ? Big5Literal("另一聲") : fitting) +
                   Big5Literal("才合本位，這是少見的讀法；今音（粵語）只有") +
                   (other.empty() ? Big5Literal("另一聲") : other) + Big5Literal("一類的讀音。");
        }
        case TCellRule::crNotRepeated:
            return name + Big5Literal("本位須重用前面韻腳的") +
                   Quoted(RepeatedChar(poem, line, cell)) + Big5Literal("字。");
        case TCellRule::crWrongFixed:
            return name + Big5Literal("本位是譜中固定的") + Quoted(c->glyph) + Big5Literal("字。");
        default:
            // A rule without its own wording gets just its name, without the colon.
            return CellRuleName(c->rule);
    }
}

// The rhyme system is not consulted; only the symbol's tone slots decide the words.
std::string WantedToneText(std::uint32_t symbol_mask, int /*system*/) {
    const std::uint32_t tones = symbol_mask & kToneSlotBits;
    if (tones == 0) return {};
    if ((tones & kLevelMask) != 0 && (tones & kObliqueMask) != 0) {
        // Level and oblique together give 平仄皆可 only when every slot of both is set; a partial mix,
        // such as level with entering only, falls through to the list of slot names.
        if ((tones & (kLevelMask | kObliqueMask)) == (kLevelMask | kObliqueMask)) {
            return Big5Literal("平仄皆可");
        }
    } else if ((tones & ~kLevelMask) == 0) {
        return Big5Literal("平聲");
    } else if (tones == kObliqueMask ||
               tones == (kObliqueMask & ~ToneSlotsToMask(ToneSlotBit(tsZhongRu)))) {
        return Big5Literal("仄聲");
    } else if ((tones & ~kEnteringMask) == 0) {
        return Big5Literal("入聲");
    } else if ((tones & ~kRisingMask) == 0) {
        return Big5Literal("上聲");
    } else if ((tones & ~kDepartingMask) == 0) {
        return Big5Literal("去聲");
    }
    // Any other set of slots: their names.
    std::string out;
    // Names each set slot in slot order, joined by 、.
    for (int slot = 0; slot < kToneSlotCount; ++slot) {
        if ((tones & ToneSlotsToMask(ToneSlotBit(static_cast<TToneSlot>(slot)))) != 0) {
            AppendWithSeparator(out, Big5Literal("、"), ToneSlotName(slot));
        }
    }
    return out;
}

std::string SettledRhymeText(const tpoem& poem, int rhyme_number, int system) {
    // Numbers outside 1..8, or a number whose vote settled no group (group 0), give empty text.
    if (rhyme_number < 1 || rhyme_number > 8) return {};
    const TToneRhyme& rhyme = poem.Rhymes[static_cast<std::size_t>(rhyme_number)];
    if (rhyme.Group == 0) return {};
    return RhymeGroupName(system, rhyme.Tone, rhyme.Group);
}

std::string ExplainCell(const tpoem& poem, int line, int cell) {
    const tPoemChar* c = GridCellAt(poem.lines, {line, cell});
    if (c == nullptr || c->IsFiller()) return {};
    const int system = CurrentRhymeSystem();
    const std::uint32_t mask = SymbolMask(c->symbol);
    std::string text;

    // What the score wants here.
    if ((mask & sfLocked) != 0) {
        text = Big5Literal("格律：本位是譜中給定的字。");
    } else if ((mask & sfPunct) != 0) {
        text = Big5Literal("格律：本位填標點。");
    } else {
        const std::string wanted = WantedToneText(mask, system);
        text = Big5Literal("格律：") + (wanted.empty() ? Big5Literal("不拘") : wanted);
        // The repeat bit is tested before the rhyme bit, so a cell carrying both is described as
        // 疊韻.
        if ((mask & sfRepeat) != 0) {
            text += Big5Literal("，疊韻（重用前面的韻腳）");
        } else if ((mask & sfRhyme) != 0) {
            text += Big5Literal("，押韻");
        } else if ((mask & sfOptionalRhyme) != 0) {
            text += Big5Literal("，可押可不押");
        }
        text += Big5Literal("。");
    }

    // The character's readings under the rhyme system in use.
    if (!c->IsEmpty() && IsHanzi(c->ch)) {
        const std::string readings = ReadingsOf(system, c->ch);
        text += Crlf() + Quoted(c->ch) + Big5Literal("（") + RhymeSystemCaption(system) +
                Big5Literal("）：") + (readings.empty() ? Big5Literal("字庫中沒有讀音") : readings);
    }

    // The rhyme the poem has settled on.
    if ((mask & (sfRhyme | sfOptionalRhyme)) != 0) {
        const int number = RhymeNumberOf(poem, line, cell, mask, c->symbol);
        const std::string settled = SettledRhymeText(poem, number, system);
        text +=
            Crlf() + (settled.empty() ? Big5Literal("全詩尚未定韻。")
                                      : Big5Literal("全詩此韻押") + settled + Big5Literal("。"));
    }

    const std::string verdict = Verdict(poem, line, cell, *c, system);
    if (!verdict.empty()) text += Crlf() + verdict;
    return text;
}

TSideGridContent SideGridFor(const tpoem& poem, int line, int cell) {
    const tPoemChar* c = GridCellAt(poem.lines, {line, cell});
    // Locked is tested before punctuation and rhyme, so a locked cell hides the grid even when it
    // has those bits.
    if (c == nullptr || c->IsFiller()) return TSideGridContent::kHidden;
    const std::uint32_t mask = SymbolMask(c->symbol);
    if ((mask & sfLocked) != 0) return TSideGridContent::kHidden;
    if ((mask & sfPunct) != 0) return TSideGridContent::kSymbols;
    if ((mask & (sfRhyme | sfOptionalRhyme)) != 0) return TSideGridContent::kRhymes;
    return TSideGridContent::kHidden;
}

std::string CandidatesForCell(const tpoem& poem, int line, int cell, int limit) {
    const tPoemChar* c = GridCellAt(poem.lines, {line, cell});
    if (c == nullptr || c->IsFiller()) return {};
    const std::uint32_t mask = SymbolMask(c->symbol);
    // Any-character cells, like locked ones, are offered nothing.
    if ((mask & (sfLocked | sfAny)) != 0) return {};
    if ((mask & sfPunct) != 0) return PunctuationCandidates();
    const int system = CurrentRhymeSystem();
    const std::uint32_t tones = mask & kToneSlotBits;

    std::string found;
    if ((mask & (sfRhyme | sfOptionalRhyme)) != 0) {
        const int number = RhymeNumberOf(poem, line, cell, mask, c->symbol);
        const int group = number > 0 ? poem.Rhymes[static_cast<std::size_t>(number)].Group : 0;
        // With a settled group, the offer is that group's characters in the tone classes the cell
        // takes; an unsettled or absent group leaves `found` empty and falls through to the tone
        // scan.
        if (group != 0) found = SortByFrequency(RhymeCandidates(system, mask, group));
    }
    if (found.empty() && tones != 0) {
        // Every character whose every reading fits the cell's tone.
        for (int index = 0; index < kHanziSpaceSize; ++index) {
            // Each index maps to a two-byte code, lead 0xA4 + index / kTrailSlots and trail 0x40 +
            // index % kTrailSlots; e.g. index kTrailSlots + 1 gives lead 0xA5, trail 0x41.
            const char ch[2] = {static_cast<char>(0xA4 + index / kTrailSlots),
                                static_cast<char>(0x40 + index % kTrailSlots)};
            const std::uint32_t m = CharToneMask(std::string_view(ch, 2)) & kToneSlotBits;
            // `m != 0` drops characters without readings; `(m & ~tones) == 0` keeps only those
            // with no reading outside the cell's slots.
            if (m != 0 && (m & ~tones) == 0) found.append(ch, 2);
        }
        found = SortByFrequency(found);
    }
    // Each character takes two bytes, so the cut at limit * 2 keeps whole characters; a limit of 0
    // or less keeps all.
    if (limit > 0 && found.size() > static_cast<std::size_t>(limit) * 2) {
        found.resize(static_cast<std::size_t>(limit) * 2);
    }
    return found;
}

}  // namespace yb
