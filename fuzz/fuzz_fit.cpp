// Fitting outside text to the scores of a small score book: every score ranked
// under a rhyme system the first byte chooses, by both orders and with a title
// filter cut from the input, then one score filled directly.  The process-wide
// rhyme system must come back as it was.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "books/book.h"
#include "rhyme/rhyme_system.h"
#include "score_book_fixture.h"
#include "scores/check.h"
#include "scores/check_tone_mask.h"
#include "scores/engine_fit.h"
#include "text/codepage.h"

namespace {

yb::fpoem Score(std::uint32_t id, const char* title, const char* pattern, std::int32_t options) {
    yb::fpoem score = yb::fuzz::ScoreArticle(id, yb::Utf8ToBig5(pattern), options);
    score.Title = yb::Utf8ToBig5(title);
    return score;
}

yb::fbook MakeBook() {
    yb::fuzz::InstallCharacters({{"東", 1}, {"江", 3}, {"月", 96}, {"風", 1}});
    return yb::fuzz::OneChapterBook({
        Score(1, "五言絕句", "｜｜○○｜，○○｜｜◎。○○○｜｜，｜｜｜○◎。", 0x1641),
        Score(2, "憶江南", "○｜｜，＋｜｜○◎。＋｜＋○○｜｜，＋○＋｜｜○◎。＋｜｜○◎。", 0x1643),
        Score(3, "長相思", "○○◎，○○◎，＋｜○○＋｜◎，＋○＋｜◎。", 0x1645),
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const yb::fbook book = MakeBook();
    if (size == 0) return 0;
    const int system = data[0] % 8 - 1;  // -1 is each score's own system
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string title = text.substr(0, data[0] % 5);

    const auto before = yb::CurrentRhymeSystem();
    for (const yb::TFitOrder order : {yb::TFitOrder::kBestFit, yb::TFitOrder::kFewestWrong}) {
        for (const yb::TScoreFit& fit : yb::RankScores(book, text, system, "", order, 0)) {
            yb::tpoem again = fit.poem;
            yb::CheckPoem(again);
        }
        (void)yb::RankScores(book, text, system, title, order, 1);
    }
    yb::TScoreFit fit;
    yb::FitScore(book, 0, 0, data[0] % 3, text, system, fit);
    if (yb::CurrentRhymeSystem() != before) std::abort();
    return 0;
}
