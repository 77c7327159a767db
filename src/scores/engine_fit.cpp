#include "scores/engine_fit.h"

#include <algorithm>
#include <numeric>
#include <optional>

#include "scores/check.h"
#include "scores/check_rules.h"
#include "scores/fit_align.h"
#include "scores/fit_shape.h"
#include "scores/poem_build.h"
#include "scores/poem_layout.h"
#include "scores/poem_paste.h"
#include "scores/score_model.h"
#include "scores/score_names.h"
#include "scores/score_outline.h"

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

namespace {

struct Candidate {
    int part, chapter, article, system, index;
};

using TRankedFit = std::pair<int, TScoreFit>;  // the candidate's index in book order, its fit

// The scores a title picks (all when it is empty), in book order, each with the system it is
// checked under.
std::vector<Candidate> Candidates(const fbook& book, int system, const std::string& title) {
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
    return candidates;
}

const fpoem& ArticleOf(const fbook& book, const Candidate& c) {
    return *ArticleAt(book, c.part, c.chapter, c.article);
}

// The outline of a candidate: from `outlines` when given, else read into `read`.
const TScoreOutline& OutlineOf(const fbook& book, const Candidate& c,
                               const TScoreOutlines* outlines, TScoreOutline& read) {
    if (outlines != nullptr) return outlines->At(c.part, c.chapter, c.article);
    read = OutlineScore(book, ArticleOf(book, c));
    return read;
}

// One cut for all: as much as the largest score could take.
TFitText BoundForAll(const fbook& book, const std::vector<Candidate>& candidates,
                     const std::string& text) {
    int limit = 0;
    for (const Candidate& c : candidates) limit = std::max(limit, FitLimit(ArticleOf(book, c)));
    return BoundText(text, limit);
}

// The order of RankScores; every two fits differ, by book order at the least.
bool RanksBefore(TFitOrder order, const TRankedFit& x, const TRankedFit& y) {
    auto key = [order](const TRankedFit& f) {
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
    return key(x) < key(y);
}

// Fits the candidates `chosen` picks and gathers those that may rank among the first `keep`
// (all when `keep` is 0) into `fits`.  One fit is filled at a time; a fit that cannot rank
// that high gives its grid back for the next.
void FitCandidates(const fbook& book, const std::vector<Candidate>& candidates,
                   const std::vector<bool>& chosen, const TFitText& bounded, TFitOrder order,
                   std::size_t keep, std::vector<TRankedFit>& fits) {
    TRankedFit scratch;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (!chosen[i]) continue;
        const Candidate& c = candidates[i];
        if (!FitBoundedText(book, c.part, c.chapter, c.article, bounded, c.system,
                            scratch.second)) {
            continue;
        }
        scratch.first = c.index;
        if (keep == 0 || fits.size() < keep) {
            fits.push_back(std::move(scratch));
            scratch = TRankedFit{};
            continue;
        }
        auto worst = std::max_element(fits.begin(), fits.end(), [&](const auto& x, const auto& y) {
            return RanksBefore(order, x, y);
        });
        if (RanksBefore(order, scratch, *worst)) std::swap(scratch, *worst);
    }
}

// Checking all scores of one system together keeps the tone masks built once.
void SortBySystem(std::vector<Candidate>& candidates) {
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& x, const Candidate& y) { return x.system < y.system; });
}

// A fit that ranks (kBestFit) before every fit that is neither exact nor within reason.
bool RanksBeforeUnreasonable(const TScoreFit& f) {
    return f.Exact() || (f.form_mismatch <= 0 && f.WithinReason());
}

enum class TFirstFits {
    kFound,             // `fits` hold the first `keep` of all
    kNoneWithinReason,  // the first fit of all is not within reason
    kNeedsTheRest,      // the candidates left must be fitted as well
};

// Fits the candidates that can rank first, in order of their chances, until the first `keep`
// fits of all (kBestFit) are known: exact fills rank before all others, the regulated verse
// forms first among them, then fits within reason.  The outlines tell which scores a text
// could fill exactly or within reason.  `chosen` is left marking the candidates not fitted.
// With `verdict`, stops as well once the first fit surely is not within reason.
TFirstFits FitLikelyFirst(const fbook& book, const std::vector<Candidate>& candidates,
                          const TFitText& bounded, std::size_t keep, const TScoreOutlines* outlines,
                          bool verdict, std::vector<bool>& chosen, std::vector<TRankedFit>& fits) {
    const TPasteCounts counts = CountPaste(bounded.text, bounded.beyond);
    const std::size_t n = candidates.size();
    std::vector<bool> regulated(n), others(n), reasonable(n);
    TScoreOutline read;
    for (std::size_t i = 0; i < n; ++i) {
        const TScoreOutline& outline = OutlineOf(book, candidates[i], outlines, read);
        const bool exact = MayFillExactly(outline, counts);
        const bool form =
            ScoreKind(static_cast<std::uint32_t>(ArticleOf(book, candidates[i]).UniqueId)) == 0;
        regulated[i] = exact && form;
        others[i] = exact && !form;
        reasonable[i] = !exact && MayFitWithinReason(outline, counts);
        chosen[i] = !exact && !reasonable[i];
    }
    auto enough = [&](auto&& good) {
        return static_cast<std::size_t>(std::count_if(fits.begin(), fits.end(), [&](const auto& f) {
                   return good(f.second);
               })) >= keep;
    };
    FitCandidates(book, candidates, regulated, bounded, TFitOrder::kBestFit, keep, fits);
    if (enough([](const TScoreFit& f) { return f.Exact() && f.form_mismatch >= 0; }))
        return TFirstFits::kFound;
    FitCandidates(book, candidates, others, bounded, TFitOrder::kBestFit, keep, fits);
    if (enough([](const TScoreFit& f) { return f.Exact(); })) return TFirstFits::kFound;
    FitCandidates(book, candidates, reasonable, bounded, TFitOrder::kBestFit, keep, fits);
    if (enough(RanksBeforeUnreasonable)) return TFirstFits::kFound;
    if (verdict) {
        // The candidates left are not within reason; neither is the best fitted one, unless
        // it only lost to them by its regulated form (then they must be fitted to know).
        const auto best = std::min_element(
            fits.begin(), fits.end(),
            [](const auto& x, const auto& y) { return RanksBefore(TFitOrder::kBestFit, x, y); });
        if (best == fits.end() || !best->second.WithinReason())
            return TFirstFits::kNoneWithinReason;
    }
    return TFirstFits::kNeedsTheRest;
}

std::vector<TScoreFit> Sorted(std::vector<TRankedFit>& fits, TFitOrder order, std::size_t keep) {
    std::sort(fits.begin(), fits.end(),
              [&](const auto& x, const auto& y) { return RanksBefore(order, x, y); });
    if (keep > 0 && fits.size() > keep) fits.resize(keep);
    std::vector<TScoreFit> result;
    result.reserve(fits.size());
    for (auto& f : fits) result.push_back(std::move(f.second));
    return result;
}

}  // namespace

std::vector<TScoreFit> RankScores(const fbook& book, const std::string& text, int system,
                                  const std::string& title, TFitOrder order, std::size_t keep,
                                  const TScoreOutlines* outlines) {
    std::vector<Candidate> candidates = Candidates(book, system, title);
    SortBySystem(candidates);
    const RhymeSystemRestorer restorer;
    const TFitText bounded = BoundForAll(book, candidates, text);
    std::vector<TRankedFit> fits;
    fits.reserve(keep > 0 ? std::min(keep, candidates.size()) : candidates.size());
    std::vector<bool> chosen(candidates.size(), true);
    if (order == TFitOrder::kBestFit && keep > 0 &&
        FitLikelyFirst(book, candidates, bounded, keep, outlines, false, chosen, fits) ==
            TFirstFits::kFound) {
        return Sorted(fits, order, keep);
    }
    FitCandidates(book, candidates, chosen, bounded, order, keep, fits);
    return Sorted(fits, order, keep);
}

bool BestFitWithinReason(const fbook& book, const std::string& text, int system,
                         std::optional<TScoreFit>& fit, const TScoreOutlines* outlines) {
    fit.reset();
    std::vector<Candidate> candidates = Candidates(book, system, {});
    if (candidates.empty()) return false;
    SortBySystem(candidates);
    const RhymeSystemRestorer restorer;
    const TFitText bounded = BoundForAll(book, candidates, text);
    std::vector<TRankedFit> fits;
    std::vector<bool> chosen(candidates.size(), true);
    const TFirstFits found =
        FitLikelyFirst(book, candidates, bounded, 1, outlines, true, chosen, fits);
    if (found == TFirstFits::kNoneWithinReason) return true;
    if (found == TFirstFits::kNeedsTheRest)
        FitCandidates(book, candidates, chosen, bounded, TFitOrder::kBestFit, 1, fits);
    std::vector<TScoreFit> first = Sorted(fits, TFitOrder::kBestFit, 1);
    if (!first.empty() && first.front().WithinReason()) fit = std::move(first.front());
    return true;
}

std::vector<TScoreFit> ClosestScores(const fbook& book, const std::string& text, int system,
                                     std::size_t count, const TScoreOutlines* outlines) {
    std::vector<Candidate> candidates = Candidates(book, system, {});
    SortBySystem(candidates);
    const RhymeSystemRestorer restorer;
    const TFitText bounded = BoundForAll(book, candidates, text);
    const std::vector<int> text_shape = TextShape(text);
    const TPasteCounts counts = CountPaste(bounded.text, bounded.beyond);
    // Each score's distance from the text, read from its outline where it has one (the fill
    // changes a plain score's shape only by doubling the tune), else from a whole fit.
    std::vector<int> distance(candidates.size());
    std::vector<TRankedFit> fits;
    std::vector<bool> fitted(candidates.size(), false);
    TScoreOutline read;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const Candidate& c = candidates[i];
        const TScoreOutline& outline = OutlineOf(book, c, outlines, read);
        if (outline.known) {
            distance[i] =
                ShapeDistance(text_shape, OutlineShape(outline, PlanFill(outline, counts).doubled));
            continue;
        }
        TRankedFit fit;
        if (!FitBoundedText(book, c.part, c.chapter, c.article, bounded, c.system, fit.second)) {
            distance[i] = -1;
            continue;
        }
        fit.first = c.index;
        distance[i] = ShapeDistance(text_shape, ScoreShape(fit.second.poem));
        fits.push_back(std::move(fit));
        fitted[i] = true;
    }
    // Only the scores as near as the count-th nearest can be among the nearest.
    std::vector<int> sorted;
    for (const int d : distance) {
        if (d >= 0) sorted.push_back(d);
    }
    if (sorted.empty() || count == 0) return {};
    const std::size_t nth = std::min(count, sorted.size()) - 1;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(nth),
                     sorted.end());
    const int farthest = sorted[nth];
    std::vector<bool> chosen(candidates.size(), false);
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        chosen[i] = !fitted[i] && distance[i] >= 0 && distance[i] <= farthest;
    }
    FitCandidates(book, candidates, chosen, bounded, TFitOrder::kBestFit, 0, fits);
    std::vector<int> distance_of(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i)
        distance_of[static_cast<std::size_t>(candidates[i].index)] = distance[i];
    std::erase_if(fits, [&](const TRankedFit& f) {
        return distance_of[static_cast<std::size_t>(f.first)] > farthest;
    });
    std::sort(fits.begin(), fits.end(),
              [](const auto& x, const auto& y) { return RanksBefore(TFitOrder::kBestFit, x, y); });
    std::stable_sort(fits.begin(), fits.end(), [&](const auto& x, const auto& y) {
        return distance_of[static_cast<std::size_t>(x.first)] <
               distance_of[static_cast<std::size_t>(y.first)];
    });
    if (fits.size() > count) fits.resize(count);
    std::vector<TScoreFit> result;
    for (auto& f : fits) result.push_back(std::move(f.second));
    return result;
}

}  // namespace yb
