#include "scores/score_outline.h"

#include <algorithm>
#include <cstdlib>

#include "books/article_text.h"
#include "chars/char_database.h"
#include "rhyme/score_symbol.h"
#include "scores/check_tone_mask.h"
#include "scores/fit_align.h"
#include "scores/poem.h"
#include "scores/poem_paste.h"

namespace yb {

namespace {

// A style that hides its passage or changes its text type makes the text more than plain.
bool PlainStyle(const fbook& book, std::int32_t index) {
    if (index < 0 || index >= static_cast<std::int32_t>(book.Styles.size())) return true;
    const tCharStyle& style = book.Styles[static_cast<std::size_t>(index)];
    return (style.Flags & csTextType) == 0 && (style.FontStyle & kHiddenBit) == 0;
}

// Whether a paste may put a character (not a symbol) into a cell other than a character cell:
// a fixed cell takes any, a punctuation or locked cell only the character it shows.
bool MayHoldCharacter(std::uint32_t mask, TSymbolCode symbol, std::string_view stored) {
    if ((mask & sfAny) != 0 || (mask & (sfPunct | sfLocked)) == 0) return true;
    const std::string glyph = DisplayGlyph(symbol, stored);
    return glyph.size() < 2 || static_cast<unsigned char>(glyph[0]) >= 0xA4;
}

}  // namespace

TScoreOutline OutlineScore(const fbook& book, const fpoem& score) {
    TScoreOutline outline;
    if (score.TextType != ttScore || !PlainStyle(book, score.Style) || !PlainStyle(book, 0))
        return outline;
    outline.may_double = (score.ScoreOptions & kScoreOptionD) != 0;
    // Plain text is Big5 characters and line-break units only (see books/article_text.h).
    const std::string_view text = score.Text;
    outline.shape_cells.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        if (i + 1 >= text.size()) return {};
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            if (lead == ucInline && static_cast<unsigned char>(text[i + 1]) == icLineBreak)
                continue;
            return {};
        }
        const std::string_view ch = text.substr(i, 2);
        const TSymbolCode symbol = SymbolOfGlyph(ch, ttScore, false);
        const std::uint32_t mask = SymbolMask(symbol);
        if ((mask & sfPadding) != 0) outline.padding = true;
        if ((mask & sfPunct) == 0) ++outline.fillable_cells;
        const bool character =
            (mask & (sfPunct | sfClick | sfLocked | sfFixed | sfFixedPlain)) == 0;
        if ((mask & sfPunct) != 0) {
            outline.shape_cells += 'p';
        } else if (character) {
            outline.shape_cells += 'c';
        }
        if (character) {
            ++outline.character_cells;
        } else if ((mask & sfClick) == 0 && MayHoldCharacter(mask, symbol, ch)) {
            ++outline.other_cells;
        }
    }
    outline.lines = static_cast<int>(OutlineShape(outline, false).size());
    outline.known = true;
    return outline;
}

TScoreOutlines::TScoreOutlines(const fbook& book) {
    outlines_.resize(book.Parts.size());
    for (std::size_t p = 0; p < book.Parts.size(); ++p) {
        const std::vector<fchapter>& chapters = book.Parts[p].Chapters;
        outlines_[p].resize(chapters.size());
        for (std::size_t c = 0; c < chapters.size(); ++c) {
            for (const fpoem& article : chapters[c].Articles) {
                outlines_[p][c].push_back(OutlineScore(book, article));
            }
        }
    }
}

const TScoreOutline& TScoreOutlines::At(int part, int chapter, int article) const {
    static const TScoreOutline kUnknown;
    if (part < 0 || static_cast<std::size_t>(part) >= outlines_.size()) return kUnknown;
    const auto& chapters = outlines_[static_cast<std::size_t>(part)];
    if (chapter < 0 || static_cast<std::size_t>(chapter) >= chapters.size()) return kUnknown;
    const auto& articles = chapters[static_cast<std::size_t>(chapter)];
    if (article < 0 || static_cast<std::size_t>(article) >= articles.size()) return kUnknown;
    return articles[static_cast<std::size_t>(article)];
}

std::vector<int> OutlineShape(const TScoreOutline& outline, bool doubled) {
    std::vector<int> shape;
    int run = 0;
    for (int round = 0; round < (doubled ? 2 : 1); ++round) {
        for (const char kind : outline.shape_cells) {
            if (kind == 'c') {
                ++run;
            } else if (run > 0) {
                shape.push_back(run);
                run = 0;
            }
        }
    }
    if (run > 0) shape.push_back(run);
    return shape;
}

TPasteCounts CountPaste(std::string_view text, int beyond) {
    TPasteCounts counts;
    counts.beyond = beyond;
    counts.hanzi = CountPasteHanzi(text);
    counts.markup = text.find('<') != std::string_view::npos;
    for (const int length : PhraseLengths(text)) {
        ++counts.phrases;
        counts.phrase_hanzi += length;
    }
    const std::string normal = NormalizePasteText(text);
    for (std::size_t i = 0; i < normal.size();) {
        const auto lead = static_cast<unsigned char>(normal[i]);
        if (lead < 0x80) return counts;  // padding markup
        const std::string_view ch = std::string_view(normal).substr(i, 2);
        i += 2;
        if (lead < 0xA1 || lead > 0xF9 || ch == kBlank) return counts;
        if ((CharToneMask(ch) & kMaskSymbol) == 0) ++counts.characters;
    }
    counts.plain = true;
    return counts;
}

TFillPlan PlanFill(const TScoreOutline& outline, const TPasteCounts& counts) {
    TFillPlan plan;
    // As FillByPhrase decides: as many phrases as score lines (two at least), not as many
    // hanzi as character cells, no padding anywhere.
    plan.by_phrase = !counts.markup && !outline.padding && outline.lines >= 2 &&
                     outline.lines == counts.phrases &&
                     outline.character_cells != counts.phrase_hanzi;
    // Doubled as PasteWithDoubleTuneEx doubles: the copy has as many cells of each kind.
    plan.doubled =
        !plan.by_phrase && outline.may_double && outline.fillable_cells > 0 &&
        static_cast<long>(counts.hanzi) * 10 >= static_cast<long>(outline.fillable_cells) * 19;
    const int times = plan.doubled ? 2 : 1;
    plan.character_cells = times * outline.character_cells;
    plan.other_cells = times * outline.other_cells;
    return plan;
}

namespace {

// The fewest empty and left-over cells a fit of the plan can have.  Each stored character
// takes one cell of its own; only characters fill character cells; a character finding no
// cell is left over.
int LeastMissing(const TScoreOutline& outline, const TPasteCounts& counts) {
    const TFillPlan plan = PlanFill(outline, counts);
    if (plan.by_phrase)
        return std::abs(counts.phrase_hanzi - outline.character_cells) + counts.beyond;
    const int cells = plan.character_cells;
    return std::max(cells - counts.characters, 0) +
           std::max(counts.characters - cells - plan.other_cells, 0) + counts.beyond;
}

}  // namespace

bool MayFillExactly(const TScoreOutline& outline, const TPasteCounts& counts) {
    if (!outline.known || !counts.plain) return true;
    // A fill by phrase is never exact (it is tried only when the counts differ).
    return !PlanFill(outline, counts).by_phrase && LeastMissing(outline, counts) == 0;
}

bool MayFitWithinReason(const TScoreOutline& outline, const TPasteCounts& counts) {
    if (!outline.known || !counts.plain) return true;
    const int cells = PlanFill(outline, counts).character_cells;
    return LeastMissing(outline, counts) <= std::max(2, cells / 10);
}

}  // namespace yb
