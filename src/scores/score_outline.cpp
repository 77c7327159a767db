#include "scores/score_outline.h"

#include "books/article_text.h"
#include "chars/char_database.h"
#include "rhyme/score_symbol.h"
#include "scores/check_tone_mask.h"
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

TPasteCounts CountPaste(std::string_view text) {
    TPasteCounts counts;
    counts.hanzi = CountPasteHanzi(text);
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

bool MayFillExactly(const TScoreOutline& outline, const TPasteCounts& counts) {
    if (!outline.known || !counts.plain) return true;
    // Doubled as PasteWithDoubleTuneEx doubles: the copy has as many cells of each kind.
    const bool doubled =
        outline.may_double && outline.fillable_cells > 0 &&
        static_cast<long>(counts.hanzi) * 10 >= static_cast<long>(outline.fillable_cells) * 19;
    const int times = doubled ? 2 : 1;
    // Each stored character takes one cell of its own; only characters fill character
    // cells, and a character finding no cell is left over.
    return counts.characters >= times * outline.character_cells &&
           counts.characters <= times * (outline.character_cells + outline.other_cells);
}

}  // namespace yb
