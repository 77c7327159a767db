#include "scores/score_outline.h"

#include <algorithm>
#include <array>
#include <cstdint>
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

// What a score character counts for in its outline.
enum : std::uint8_t {
    kPunctCell = 1,      // a punctuation cell (a 'p' of the shape)
    kCharacterCell = 2,  // a cell a character must fill (a 'c' of the shape)
    kOtherCell = 4,      // another cell a character may land in
    kPaddingCell = 8,
    kCodeUnit = 16,  // not a character: a lead byte below 0x80 starts a code unit
};

std::uint8_t ClassOfCell(unsigned char lead, unsigned char trail) {
    if (lead < 0x80) return kCodeUnit;
    const char ch[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    const std::string_view glyph(ch, 2);
    const TSymbolCode symbol = SymbolOfGlyph(glyph, ttScore, false);
    const std::uint32_t mask = SymbolMask(symbol);
    std::uint8_t kind = (mask & sfPadding) != 0 ? kPaddingCell : 0;
    if ((mask & sfPunct) != 0) kind |= kPunctCell;
    if ((mask & (sfPunct | sfClick | sfLocked | sfFixed | sfFixedPlain)) == 0) {
        kind |= kCharacterCell;
    } else if ((mask & sfClick) == 0 && MayHoldCharacter(mask, symbol, glyph)) {
        kind |= kOtherCell;
    }
    return kind;
}

// The classes of every two-byte code, worked out once for the outlines of a whole book.  Only
// the symbol rows 0xA140..0xA3FE differ one by one; any other character is given by the score
// and counts only by whether its lead byte is below 0xA4.
class TCellClasses {
  public:
    TCellClasses() : classes_(0x10000) {
        const std::uint8_t given_low = ClassOfCell(0xA1, 0x30);
        const std::uint8_t given_high = ClassOfCell(0xA4, 0x40);
        std::fill(classes_.begin(), classes_.begin() + 0x8000, kCodeUnit);
        std::fill(classes_.begin() + 0x8000, classes_.begin() + 0xA400, given_low);
        std::fill(classes_.begin() + 0xA400, classes_.end(), given_high);
        for (unsigned lead = 0xA1; lead <= 0xA3; ++lead) {
            for (unsigned trail = 0x40; trail <= 0xFE; ++trail)
                classes_[lead << 8 | trail] = ClassOfCell(static_cast<unsigned char>(lead),
                                                          static_cast<unsigned char>(trail));
        }
    }

    std::uint8_t operator()(unsigned char lead, unsigned char trail) const {
        return classes_[static_cast<unsigned>(lead) << 8 | trail];
    }

  private:
    std::vector<std::uint8_t> classes_;
};

template <typename Classify>
TScoreOutline Outline(const fbook& book, const fpoem& score, const Classify& classify) {
    TScoreOutline outline;
    if (score.TextType != ttScore || !PlainStyle(book, score.Style) || !PlainStyle(book, 0))
        return outline;
    outline.may_double = (score.ScoreOptions & kScoreOptionD) != 0;
    // Plain text is Big5 characters and line-break units only (see books/article_text.h).
    const std::string_view text = score.Text;
    if (text.size() % 2 != 0) return TScoreOutline{};
    // The shape is written into room for every cell and cut to its length at the end.
    std::string& shape = outline.shape_cells;
    shape.resize(text.size() / 2);
    std::size_t shape_size = 0;
    static constexpr char kShapeOf[3] = {0, 'p', 'c'};
    // Counted without branching on the kind; a line is a run of character cells that
    // punctuation ends.
    unsigned in_line = 0, padding = 0, cells = 0, punctuation = 0, characters = 0, others = 0,
             lines = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const unsigned kind = classify(bytes[i], bytes[i + 1]);
        if ((kind & kCodeUnit) != 0) {
            if (bytes[i] == ucInline && bytes[i + 1] == icLineBreak) continue;
            return TScoreOutline{};
        }
        const unsigned character = (kind & kCharacterCell) >> 1;
        const unsigned punct = kind & kPunctCell;
        shape[shape_size] = kShapeOf[kind & 3];
        shape_size += character | punct;
        padding |= kind & kPaddingCell;
        ++cells;
        punctuation += punct;
        characters += character;
        others += (kind & kOtherCell) >> 2;
        lines += character & ~in_line;
        in_line = character | (in_line & (punct ^ 1));
    }
    shape.resize(shape_size);
    outline.padding = padding != 0;
    outline.character_cells = static_cast<int>(characters);
    outline.other_cells = static_cast<int>(others);
    outline.lines = static_cast<int>(lines);
    outline.fillable_cells = static_cast<int>(cells - punctuation);
    outline.known = true;
    return outline;
}

}  // namespace

TScoreOutline OutlineScore(const fbook& book, const fpoem& score) {
    return Outline(book, score, ClassOfCell);
}

TScoreOutlines::TScoreOutlines(const fbook& book) {
    const TCellClasses classes;
    outlines_.resize(book.Parts.size());
    for (std::size_t p = 0; p < book.Parts.size(); ++p) {
        const std::vector<fchapter>& chapters = book.Parts[p].Chapters;
        outlines_[p].resize(chapters.size());
        for (std::size_t c = 0; c < chapters.size(); ++c) {
            outlines_[p][c].reserve(chapters[c].Articles.size());
            for (const fpoem& article : chapters[c].Articles) {
                outlines_[p][c].push_back(Outline(book, article, classes));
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
