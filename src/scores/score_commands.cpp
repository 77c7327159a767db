/*
 * Editor commands that count through real cells, skipping fillers, writer-inserted cells and lines
 * the writer inserted. StepReal is the walker, and CountCells builds on it for CopyTo,
 * ApplyToneRule and the script groups of BestFit. The file also parses insertion parameters, packs
 * score ids into one word, and keeps a short list of next-score ids that it turns into menu
 * captions.
 */
#include "scores/score_commands.h"

#include <algorithm>
#include <cstdio>

#include "rhyme/rhyme_system.h"
#include "rhyme/score_symbol.h"
#include "scores/check_tone_mask.h"
#include "scores/poem_build.h"
#include "scores/poem_caret.h"
#include "text/big5.h"
#include "text/big5_literal.h"

namespace yb {

namespace {

// A cell the counting of the commands sees: not a filler, not inserted by
// the writer, not in a line the writer inserted.
bool IsRealCell(const tPoemChar& cell) {
    return !cell.IsFiller() && (cell.flags & (cfInserted | cfInsertedLine)) == 0;
}

// The next real cell after `pos` in direction `step`; (-1, -1) when none.
TCellPos StepReal(const tpoemText& lines, TCellPos pos, int step) {
    // Whole lines flagged lfInserted are skipped. Running off either end of the grid gives (-1,
    // -1).
    int line = pos.line;
    int cell = pos.cell + step;
    while (line >= 0 && line < static_cast<int>(lines.size())) {
        const tLine& l = lines[static_cast<std::size_t>(line)];
        if ((l.flags & lfInserted) == 0) {
            // Going backward from a position past the end of its line, the scan starts at the
            // line's last cell.
            if (step < 0 && cell >= static_cast<int>(l.cells.size())) {
                cell = static_cast<int>(l.cells.size()) - 1;
            }
            for (; cell >= 0 && cell < static_cast<int>(l.cells.size()); cell += step) {
                if (IsRealCell(l.cells[static_cast<std::size_t>(cell)])) return {line, cell};
            }
        }
        line += step;
        if (line < 0 || line >= static_cast<int>(lines.size())) break;
        // A new line is entered at its first cell going forward and at its last cell going back.
        cell =
            step > 0 ? 0 : static_cast<int>(lines[static_cast<std::size_t>(line)].cells.size()) - 1;
    }
    return {-1, -1};
}

tPoemChar* MutableCell(tpoem& poem, TCellPos pos) {
    // This casts away the const of GridCellAt's result, for callers that already hold a non-const
    // poem.
    return const_cast<tPoemChar*>(GridCellAt(poem.lines, pos));
}

}  // namespace

TCellPos CountCells(const tpoemText& lines, TCellPos from, int count) {
    // A zero count or an invalid start gives (-1, -1). Otherwise |count| real cells are stepped,
    // and running out leaves (-1, -1).
    if (count == 0 || GridCellAt(lines, from) == nullptr) return {-1, -1};
    TCellPos pos = from;
    const int step = count > 0 ? 1 : -1;
    for (int i = 0; i < std::abs(count) && pos.line >= 0; ++i) pos = StepReal(lines, pos, step);
    return pos;
}

bool CopyTo(tpoem& poem, TCellPos from, int count, bool by_user, const TCellChangeHooks* hooks) {
    // Only commands given by the user act. An empty source copies a blank, and whether hooks were
    // given is passed on as a flag along with the hooks.
    if (!by_user) return false;
    const tPoemChar* source = GridCellAt(poem.lines, from);
    const TCellPos target = CountCells(poem.lines, from, count);
    if (source == nullptr || target.line < 0) return false;
    const std::string ch = source->IsEmpty() ? kBlank : source->ch;
    return SetCellChar(poem, target.line, target.cell, ch, hooks != nullptr, false, hooks);
}

bool ApplyToneRule(tpoem& poem, TCellPos from, int count, TToneRule rule) {
    tPoemChar* source = MutableCell(poem, from);
    const TCellPos target_pos = CountCells(poem.lines, from, count);
    if (source == nullptr || source->IsEmpty() || target_pos.line < 0) return false;
    // Only the tone slot bits matter; a character without any leaves both cells untouched.
    const std::uint32_t tones = CharToneMask(source->ch) & kToneSlotBits;
    if (tones == 0) return false;
    const std::uint32_t level = ToneSlotsToMask(kLevelSlots);
    // 0 level, 1 oblique, 2 both.
    const int kind = (tones & ~level) == 0 ? 0 : (tones & level) == 0 ? 1 : 2;
    static const std::string shown[3] = {Big5Literal("－"), Big5Literal("｜"), Big5Literal("＋")};
    static const std::string plus = Big5Literal("＋"), minus = Big5Literal("－"),
                             bar = Big5Literal("｜");
    // Rows are indexed by the rule's value in the order the row comments name, and columns by
    // kind. For example, MAKESAME with an oblique source picks "｜".
    const std::string* table[4][3] = {
        {&plus, &minus, &minus},  // PREVENTGUPING
        {&bar, &minus, &plus},    // MAKEDIFFERENT
        {&minus, &bar, &plus},    // MAKESAME
        {&bar, &plus, &bar},      // PREVENTGUZHE
    };
    // The source's display glyph shows its own tone kind, but its symbol is not changed.
    source->glyph = DisplayGlyph(SymbolOfGlyph(shown[kind], 2, false), shown[kind]);
    source->redraw = 1;

    tPoemChar* target = MutableCell(poem, target_pos);
    const std::string& glyph = *table[static_cast<int>(rule)][kind];
    const TSymbolCode symbol = SymbolOfGlyph(glyph, 2, false);
    const bool changed = target->symbol != symbol;
    target->symbol = symbol;
    target->glyph = DisplayGlyph(symbol, glyph);
    target->redraw = 1;
    // Both cells are redrawn, while the result reports only whether the target's symbol changed.
    return changed;
}

int BestFit(tpoem& poem, TCellPos from, const std::vector<std::string>& patterns) {
    const tPoemChar* start = GridCellAt(poem.lines, from);
    // A script of 0 means the cell belongs to no group.
    if (start == nullptr || start->change_script == 0) return -1;
    const std::int32_t script = start->change_script;

    // The group: the run of real cells around `from` sharing its script.
    std::vector<TCellPos> group{from};
    // The group grows backward and then forward over consecutive real cells with the same script,
    // so it stays in reading order.
    for (TCellPos p = StepReal(poem.lines, from, -1);
         p.line >= 0 && GridCellAt(poem.lines, p)->change_script == script;
         p = StepReal(poem.lines, p, -1)) {
        group.insert(group.begin(), p);
    }
    for (TCellPos p = StepReal(poem.lines, from, 1);
         p.line >= 0 && GridCellAt(poem.lines, p)->change_script == script;
         p = StepReal(poem.lines, p, 1)) {
        group.push_back(p);
    }
    std::string text;
    for (const TCellPos& p : group) {
        const tPoemChar* c = GridCellAt(poem.lines, p);
        text += c->IsEmpty() ? kBlank : c->ch;
    }

    int best = -1;
    int best_score = 100000;
    // Only the first four patterns compete, and each must have the same byte length as the group's
    // text. The lowest MismatchCount wins, and ties keep the earlier pattern.
    for (std::size_t i = 0; i < patterns.size() && i < 4; ++i) {
        const std::string& pattern = patterns[i];
        if (pattern.empty() || pattern.size() != text.size()) continue;
        tchars cells(pattern.size() / 2);
        for (std::size_t k = 0; k < cells.size(); ++k) {
            cells[k].symbol = SymbolOfGlyph(pattern.substr(2 * k, 2), 2, false);
        }
        const int score = MismatchCount(cells, text);
        if (score < best_score) {
            best_score = score;
            best = static_cast<int>(i);
        }
    }
    if (best < 0) return -1;
    const std::string& winner = patterns[static_cast<std::size_t>(best)];
    for (std::size_t k = 0; k < group.size(); ++k) {
        tPoemChar* c = MutableCell(poem, group[k]);
        const std::string glyph = winner.substr(2 * k, 2);
        c->symbol = SymbolOfGlyph(glyph, 2, false);
        // Every cell takes the winning symbol, but fixed symbols keep their current display glyph.
        if ((SymbolMask(c->symbol) & (sfFixed | sfFixedPlain)) == 0) {
            c->glyph = DisplayGlyph(c->symbol, glyph);
        }
        c->redraw = 1;
    }
    return best;
}

TInsertionParams ParseInsertion(std::string_view form, int unit, int maximum, std::string prompt) {
    TInsertionParams params;
    // An unknown form name returns the defaults untouched, without the unit, maximum or prompt.
    const std::string name = UpperCaseBig5(TrimBig5(form));
    if (name == "INLINE") {
        params.form = 0;
    } else if (name == "NEWLINE") {
        params.form = 1;
    } else if (name == "EMPTYLINE") {
        params.form = 2;
    } else {
        return params;
    }
    params.unit = unit;
    params.maximum = maximum;
    params.prompt = std::move(prompt);
    return params;
}

std::string InsertionPrompt(const TInsertionParams& params) {
    if (!params.prompt.empty()) return params.prompt;
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, " (%d-%d):", 0, params.Maximum());
    return Big5Literal("請輸入句數") + buffer;
}

bool SetPoemScore(TPoemEditor& editor, int couplets) {
    // A poem without lines is built from the couplet count, and an existing one is resized.
    if (editor.Poem().lines.empty()) return editor.BuildVerseLength(couplets);
    return editor.SetVerseLength(couplets);
}

std::uint32_t ScoreIdFromNumbers(int kind, int mode, int first, int second) {
    // The fields take 3, 7, 11 and 11 bits, and excess bits are masked off. For example, kind 1,
    // mode 0, first 2 and second 3 give 0x20001003.
    return (static_cast<std::uint32_t>(kind & 0x7) << 29) |
           (static_cast<std::uint32_t>(mode & 0x7F) << 22) |
           (static_cast<std::uint32_t>(first & 0x7FF) << 11) |
           static_cast<std::uint32_t>(second & 0x7FF);
}

void TNextScores::Set(std::uint32_t unique_id) {
    // A zero id leaves the list empty.
    ids_.clear();
    Append(unique_id);
}

void TNextScores::Append(std::uint32_t unique_id) {
    // Zero ids, duplicates and ids beyond kMaxEntries are ignored; entries keep the order they
    // were first added in.
    if (unique_id == 0 || ids_.size() >= kMaxEntries) return;
    if (std::find(ids_.begin(), ids_.end(), unique_id) != ids_.end()) return;
    ids_.push_back(unique_id);
}

std::vector<std::string> TNextScores::MenuCaptions(const fbook& score_book) const {
    static constexpr std::string_view kAccelerators = "1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::vector<std::string> captions;
    for (const std::uint32_t id : ids_) {
        int part = -1, chapter = -1, article = -1;
        // Ids not found in the book are skipped, so the accelerators follow the caption count and
        // repeat after 36 captions.
        if (!FindArticleByUniqueId(score_book, id, part, chapter, article)) continue;
        const fpoem* score = ArticleAt(score_book, part, chapter, article);
        std::string name = TuneTitle(id, score->Title, false);
        // The raw title is used when TuneTitle gives nothing.
        if (name.empty()) name = score->Title;
        std::string caption = "(&";
        caption += kAccelerators[captions.size() % kAccelerators.size()];
        caption += ") ";
        captions.push_back(caption + name);
    }
    return captions;
}

}  // namespace yb
