#include "scores/engine_fit.h"

#include <algorithm>
#include <numeric>

#include "scores/check.h"
#include "scores/check_rules.h"
#include "scores/fit_align.h"
#include "scores/poem_build.h"
#include "scores/poem_layout.h"
#include "scores/poem_paste.h"
#include "scores/score_model.h"
#include "scores/score_names.h"

namespace yb {

namespace {

bool IsScore(const fpoem& article) { return article.TextType == ttScore && article.UniqueId != 0; }

// The hanzi of a text in order, two bytes each.
std::string HanziOf(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        if (i + 1 < text.size() && b >= 0xA4 && b <= 0xF9) out.append(text, i, 2);
        i += 2;
    }
    return out;
}

// The scores a title picks: those it names by their title or tune title, or when there are
// none, those it names by another name (醜奴兒 for 採桑子); an empty title picks all.
TNameMatch TitleMatchNeeded(const fbook& book, const std::string& title) {
    if (title.empty()) return TNameMatch::kNone;
    TNameMatch best = TNameMatch::kNone;
    ForEachArticle(book, [&](const fpoem& article, const TArticlePos&) {
        if (IsScore(article)) best = std::max(best, MatchArticleName(book, article, title));
    });
    return best;
}

// The characters a paste that has run out of cells counts as left over: all
// but blanks, outside "<...>" markup.
int CountLeftOver(std::string_view text) {
    const std::string normal = NormalizePasteText(text);
    int count = 0;
    bool padding = false;
    for (std::size_t i = 0; i < normal.size();) {
        const char b = normal[i];
        if (b == '<' || b == '>') {
            padding = b == '<';
            ++i;
            continue;
        }
        const std::string_view ch = std::string_view(normal).substr(i, 2);
        i += 2;
        const auto lead = static_cast<unsigned char>(ch[0]);
        if (lead >= 0xA1 && lead <= 0xF9 && !padding && ch != kBlank) ++count;
    }
    return count;
}

// A score takes at most a few times as many characters as its own text has
// bytes (one cell per symbol, the tune doubled once, cells inserted for extra
// characters); a longer poem is fitted only that far, and the rest is counted
// as left over without being pasted.  This keeps a huge input from costing a
// full paste and check per score.
int FitLimit(const fpoem& score) {
    return static_cast<int>(std::min<std::size_t>(4 * score.Text.size() + 256, 1u << 20));
}

// The part of a text that is fitted, and what the rest adds to the left over.
struct TFitText {
    std::string text;
    int beyond = 0;
};

TFitText BoundText(const std::string& text, int limit) {
    const std::size_t end = EndAfterPasteHanzi(text, limit);
    return {text.substr(0, end), CountLeftOver(std::string_view(text).substr(end))};
}

bool FitBoundedText(const fbook& book, int part, int chapter, int article, const TFitText& bounded,
                    int system, TScoreFit& fit);

// Keeps the process-wide rhyme system of its creation and sets it back when it
// goes, rebuilding the tone masks only when a fit switched their source.
class RhymeSystemRestorer {
  public:
    RhymeSystemRestorer() : saved_(CurrentRhymeSystem()) {}
    ~RhymeSystemRestorer() { SetRhymeSystem(saved_); }
    RhymeSystemRestorer(const RhymeSystemRestorer&) = delete;
    RhymeSystemRestorer& operator=(const RhymeSystemRestorer&) = delete;

  private:
    int saved_;
};

}  // namespace

// FitScore without putting the rhyme system back: it stays at the fit's.
static bool FitScoreSwitchingSystem(const fbook& book, int part, int chapter, int article,
                                    const std::string& text, int system, TScoreFit& fit) {
    const fpoem* a = ArticleAt(book, part, chapter, article);
    if (a == nullptr) return false;
    return FitBoundedText(book, part, chapter, article, BoundText(text, FitLimit(*a)), system, fit);
}

namespace {

bool FitBoundedText(const fbook& book, int part, int chapter, int article, const TFitText& bounded,
                    int system, TScoreFit& fit) {
    const fpoem* a = ArticleAt(book, part, chapter, article);
    if (a == nullptr || a->TextType != ttScore) return false;
    const std::string& text = bounded.text;
    fit = TScoreFit{};
    fit.part = part;
    fit.chapter = chapter;
    fit.article = article;
    fit.unique_id = static_cast<std::uint32_t>(a->UniqueId);
    if (!BuildScoreForWriting(book, part, chapter, article, kLayoutUnwrapped, fit.poem))
        return false;
    const int kind = ScoreKind(fit.unique_id);
    fit.system = system >= 0 && system <= 6 ? system : DefaultSystemOfKind(kind);
    fit.poem.allowed_systems = AllowedSystemsOfKind(kind);

    // A text with as many lines as the score but not as many characters is
    // filled line by line, so that a missing or extra character stays in its
    // line; any other text is pasted.
    int phrase_left_over = 0;
    if (FillByPhrase(fit.poem, text, phrase_left_over)) {
        fit.left_over = phrase_left_over + bounded.beyond;
    } else {
        const TPasteResult paste = PasteWithDoubleTuneEx(fit.poem, text, &fit.doubled);
        fit.inserted = paste.inserted;
        fit.left_over = paste.left_over + bounded.beyond;
    }
    LayoutLines(fit.poem.lines, fit.poem.lines, kLayoutUnwrapped);

    SetRhymeSystem(fit.system);
    CheckPoem(fit.poem);
    MarkTiedRhymesWrong(fit.poem);
    SettleRhymeReadings(fit.poem);

    tchars character_cells;
    for (const tLine& line : fit.poem.lines) {
        for (const tPoemChar& cell : line.cells) {
            if (cell.IsFiller()) continue;
            const std::uint32_t mask = SymbolMask(cell.symbol);
            if (IsWrongStatus(cell.status)) ++fit.wrong;
            if (cell.status == TCellStatus::csVague) ++fit.vague;
            if (cell.rule == TCellRule::crRareReading) ++fit.rare;
            const bool character_cell =
                (mask & (sfPunct | sfClick | sfLocked | sfFixed | sfFixedPlain)) == 0 &&
                (cell.flags & cfInserted) == 0;
            if (!character_cell) continue;
            character_cells.push_back(cell);
            ++fit.cells;
            if (cell.status == TCellStatus::csEmpty) ++fit.empty;
        }
    }
    fit.mismatches = MismatchCount(character_cells, HanziOf(text));
    fit.form_mismatch = RegulatedFormMismatch(fit.poem);
    return true;
}

}  // namespace

const char* CellStatusName(TCellStatus status) {
    static const char* const kNames[kCellStatusCount] = {
        "correct",      "empty",       "filler",      "wrong_tone",
        "not_repeated", "wrong_fixed", "wrong_rhyme", "vague"};
    const auto index = static_cast<std::size_t>(status);
    return index < std::size(kNames) ? kNames[index] : "unknown";
}

bool FitScore(const fbook& book, int part, int chapter, int article, const std::string& text,
              int system, TScoreFit& fit) {
    const RhymeSystemRestorer restorer;
    return FitScoreSwitchingSystem(book, part, chapter, article, text, system, fit);
}

std::vector<TScoreFit> RankScores(const fbook& book, const std::string& text, int system,
                                  const std::string& title, TFitOrder order, std::size_t keep) {
    struct Candidate {
        int part, chapter, article, system, index;
    };
    std::vector<Candidate> candidates;
    const TNameMatch needed = TitleMatchNeeded(book, title);
    if (!title.empty() && needed == TNameMatch::kNone) return {};
    ForEachArticle(book, [&](const fpoem& article, const TArticlePos& pos) {
        if (!IsScore(article)) return;
        if (!title.empty() && MatchArticleName(book, article, title) != needed) return;
        const int s =
            system >= 0 && system <= 6
                ? system
                : DefaultSystemOfKind(ScoreKind(static_cast<std::uint32_t>(article.UniqueId)));
        candidates.push_back(
            {pos.part, pos.chapter, pos.article, s, static_cast<int>(candidates.size())});
    });
    // Checking all scores of one system together keeps the tone masks built once.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& x, const Candidate& y) { return x.system < y.system; });
    std::vector<std::pair<int, TScoreFit>> fits;
    fits.reserve(candidates.size());
    const RhymeSystemRestorer restorer;
    // One cut for all: as much as the largest score could take.
    int limit = 0;
    for (const Candidate& c : candidates) {
        limit = std::max(limit, FitLimit(*ArticleAt(book, c.part, c.chapter, c.article)));
    }
    const TFitText bounded = BoundText(text, limit);
    for (const Candidate& c : candidates) {
        TScoreFit fit;
        if (FitBoundedText(book, c.part, c.chapter, c.article, bounded, c.system, fit)) {
            fits.emplace_back(c.index, std::move(fit));
        }
    }
    auto key = [order](const std::pair<int, TScoreFit>& f) {
        const TScoreFit& s = f.second;
        const int exact = s.Exact() ? 0 : 1;
        const int regulated = s.form_mismatch >= 0 && s.Exact() ? 0 : 1;
        const int form = std::max(s.form_mismatch, 0);
        return order == TFitOrder::kBestFit
                   ? std::make_tuple(exact, regulated, form, s.WithinReason() ? 0 : 1, s.wrong,
                                     s.mismatches, s.empty + s.left_over, f.first)
                   : std::make_tuple(form, s.wrong, exact, 0, 0, s.mismatches,
                                     s.empty + s.left_over, f.first);
    };
    std::sort(fits.begin(), fits.end(),
              [&](const auto& x, const auto& y) { return key(x) < key(y); });
    if (keep > 0 && fits.size() > keep) fits.resize(keep);
    std::vector<TScoreFit> result;
    result.reserve(fits.size());
    for (auto& f : fits) result.push_back(std::move(f.second));
    return result;
}

}  // namespace yb
