// The checking engine: a full check of a long ci, building and laying out a
// long article, and choosing the best-fitting score of the bundled score book.

#include <benchmark/benchmark.h>

#include <string>

#include "bench_ratio.h"
#include "books/book.h"
#include "books/packed_book.h"
#include "chars/char_database.h"
#include "scores/check.h"
#include "scores/engine_fit.h"
#include "scores/poem_build.h"
#include "scores/poem_layout.h"
#include "scores/poem_paste.h"
#include "scores/score_model.h"
#include "text/codepage.h"

namespace {

bool LoadOnce() {
    static const bool loaded = [] {
        std::string message;
        const bool ok = yb::LoadCharDatabase(std::string(YUNBI_APP_DIR) + "/YBCHAR.DAT",
                                             yb::kEngineCharBlocks, true, message);
        yb::InvalidateToneMasks();
        yb::SetRhymeSystem(yb::rsCiYun);
        return ok;
    }();
    return loaded;
}

// The bundled score book, opened once; null when it cannot be opened.
const yb::fbook* ScoreBook() {
    static yb::fbook scores;
    static const bool opened = [] {
        std::string error;
        return yb::OpenBook(scores, std::string(YUNBI_APP_DIR) + "/score.pbz", error);
    }();
    return opened ? &scores : nullptr;
}

// The character data and the score book, or null with the benchmark skipped.
const yb::fbook* ScoreBookReady(benchmark::State& state) {
    if (!LoadOnce()) {
        state.SkipWithError("YBCHAR.DAT not found");
        return nullptr;
    }
    const yb::fbook* book = ScoreBook();
    if (book == nullptr) state.SkipWithError("score.pbz not found");
    return book;
}

const std::string& Verse() {
    static const std::string verse = yb::Utf8ToBig5(
        "大江東去浪淘盡千古風流人物故壘西邊人道是三國周郎赤壁亂石穿空驚濤拍岸捲起千堆雪"
        "江山如畫一時多少豪傑遙想公瑾當年小喬初嫁了雄姿英發羽扇綸巾談笑間檣櫓灰飛煙滅"
        "故國神遊多情應笑我早生華髮人生如夢一尊還酹江月");
    return verse;
}

// One book: a ci score of about 400 cells, and an article of about 20000
// characters in lines of 40 with punctuation.
yb::fbook& Book() {
    static yb::fbook book = [] {
        yb::fbook b;
        yb::ResetBook(b, true);
        const std::string line = yb::Utf8ToBig5("┬｜┬－－｜●，┬－┬｜－－◎。");
        std::string score;
        for (int i = 0; i < 25; ++i) score += line + "\x01\x11";
        std::string article;
        const std::string& verse = Verse();
        for (int i = 0; i < 500; ++i) {
            for (int j = 0; j < 40; ++j) {
                const std::size_t k = static_cast<std::size_t>(i * 40 + j) % (verse.size() / 2);
                article.append(verse, k * 2, 2);
            }
            article += yb::Utf8ToBig5("，") + "\x01\x11";
        }
        yb::fpart part;
        yb::fchapter chapter;
        yb::fpoem ci;
        ci.TextType = 2;
        ci.UniqueId = static_cast<std::int32_t>((1u << 29) | 1u);
        ci.ScoreOptions = 0x1601;
        ci.Text = score;
        yb::fpoem prose;
        prose.TextType = 0;
        prose.Text = article;
        chapter.Articles = {ci, prose};
        part.Chapters.push_back(chapter);
        b.Parts.push_back(part);
        return b;
    }();
    return book;
}

// Checks `poem` as on every keystroke, against the budget of one check while
// typing a ci of 260 cells: 20 microseconds.  Counts the cells the ci has,
// apart from the fillers of the layout.
void TimeChecks(benchmark::State& state, yb::tpoem& poem) {
    bench::IterationTimer timer;
    for (auto _ : state) {
        auto scope = timer.Start();
        yb::CheckPoem(poem);
        benchmark::DoNotOptimize(poem.Rhymes);
    }
    int cells = 0, fillers = 0;
    for (const yb::tLine& line : poem.lines) {
        for (const yb::tPoemChar& cell : line.cells) (cell.IsFiller() ? fillers : cells) += 1;
    }
    state.counters["cells"] = cells;
    state.counters["fillers"] = fillers;
    bench::ReportRatio(state, timer.Best(), 20e-6);
}

void BM_CheckLongCi(benchmark::State& state) {
    if (!LoadOnce()) {
        state.SkipWithError("YBCHAR.DAT not found");
        return;
    }
    yb::tpoem poem;
    yb::BuildScoreForWriting(Book(), 0, 0, 0, 20, poem);
    std::string text;
    while (text.size() < 800) text += Verse();
    yb::PasteText(poem.lines, text, 0, false, 0);
    TimeChecks(state, poem);
}
BENCHMARK(BM_CheckLongCi)->Unit(benchmark::kMicrosecond);

// The longest tune of the bundled score book, 鶯啼序, filled with 吳文英's
// ci: a real ci of about 260 cells, checked as on every keystroke.
void BM_CheckLongestTune(benchmark::State& state) {
    const yb::fbook* book = ScoreBookReady(state);
    if (book == nullptr) return;
    const yb::fbook& scores = *book;
    const std::string text = yb::Utf8ToBig5(
        "殘寒正欺病酒，掩沉香繡戶。燕來晚、飛入西城，似說春事遲暮。"
        "畫船載、清明過卻，晴煙冉冉吳宮樹。念羈情，遊蕩隨風，化為輕絮。"
        "十載西湖，傍柳繫馬，趁嬌塵軟霧。溯紅漸、招入仙溪，錦兒偷寄幽素。倚銀屏、春寬夢窄。"
        "斷紅濕、歌紈金縷。暝堤空，輕把斜陽，總還鷗鷺。"
        "幽蘭漸老，杜若還生，水鄉尚寄旅。別後訪、六橋無信，事往花委，瘞玉埋香，幾番風雨。長波妒盼。"
        "遙山羞黛，漁燈分影春江宿，記當時、短楫桃根渡。青樓仿佛，臨分敗壁題詩，淚墨慘淡塵土。"
        "危亭望極，草色天涯，嘆鬢侵半苧。暗點檢、離痕歡唾，尚染鮫綃，嚲鳳迷歸，破鸞慵舞。殷勤待寫。"
        "書中長恨，藍霞遼海沉過雁，漫相思、彈入哀箏柱。傷心千里江南，怨曲重招，斷魂在否。");
    auto fits =
        yb::RankScores(scores, text, -1, yb::Utf8ToBig5("鶯啼序"), yb::TFitOrder::kBestFit, 1);
    if (fits.empty()) {
        state.SkipWithError("鶯啼序 not in score.pbz");
        return;
    }
    yb::tpoem& poem = fits.front().poem;
    yb::SetRhymeSystem(fits.front().system);
    TimeChecks(state, poem);
    yb::SetRhymeSystem(yb::rsCiYun);
}
BENCHMARK(BM_CheckLongestTune)->Unit(benchmark::kMicrosecond);

void BM_BuildLongArticle(benchmark::State& state) {
    LoadOnce();
    yb::tpoem poem;
    for (auto _ : state) {
        yb::BuildPoem(Book(), 0, 0, 1, {}, false, false, false, 30, poem);
        benchmark::DoNotOptimize(poem.lines.data());
    }
    state.counters["lines"] = static_cast<double>(poem.lines.size());
}
BENCHMARK(BM_BuildLongArticle)->Unit(benchmark::kMillisecond);

void BM_LayoutLongArticle(benchmark::State& state) {
    LoadOnce();
    yb::tpoem poem;
    yb::BuildPoem(Book(), 0, 0, 1, {}, false, false, false, yb::kLayoutUnwrapped, poem);
    yb::tpoemText out;
    for (auto _ : state) {
        yb::LayoutLines(out, poem.lines, static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_LayoutLongArticle)->Arg(12)->Arg(30)->Unit(benchmark::kMillisecond);

// What `yunbi-cli check` does without --score: every score of the bundled
// score book filled with 登高 and checked, then ranked.
void BM_BestFitInScoreBook(benchmark::State& state) {
    const yb::fbook* book = ScoreBookReady(state);
    if (book == nullptr) return;
    const yb::fbook& scores = *book;
    const std::string text = yb::Utf8ToBig5(
        "風急天高猿嘯哀，渚清沙白鳥飛迴。無邊落木蕭蕭下，不盡長江滾滾來。"
        "萬里悲秋常作客，百年多病獨登臺。艱難苦恨繁霜鬢，潦倒新停濁酒杯。");
    std::size_t count = 0;
    for (auto _ : state) {
        auto fits = yb::RankScores(scores, text, -1, {}, yb::TFitOrder::kBestFit, 1);
        count = fits.size();
        benchmark::DoNotOptimize(fits);
    }
    state.counters["best"] = static_cast<double>(count);
}
BENCHMARK(BM_BestFitInScoreBook)->Unit(benchmark::kMillisecond);

// `yunbi-cli check` on the largest input it takes (1 MiB): the work must not
// grow with the input beyond what the largest score can hold.
void BM_BestFitHugeInput(benchmark::State& state) {
    const yb::fbook* book = ScoreBookReady(state);
    if (book == nullptr) return;
    const yb::fbook& scores = *book;
    const std::string line = yb::Utf8ToBig5("風急天高猿嘯哀，渚清沙白鳥飛迴。\n");
    std::string text;
    while (text.size() + line.size() <= (std::size_t{1} << 20)) text += line;
    for (auto _ : state) {
        auto fits = yb::RankScores(scores, text, -1, {}, yb::TFitOrder::kBestFit, 1);
        benchmark::DoNotOptimize(fits);
    }
}
BENCHMARK(BM_BestFitHugeInput)->Unit(benchmark::kMillisecond);

}  // namespace
