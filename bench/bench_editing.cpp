// Writing mode: one keystroke into a ci of about 200 cells (fill, the
// whole-poem check and the undo step), the candidates and the explanation of
// a cell, and an undo.  A keystroke has to stay well under 5 ms.

#include <benchmark/benchmark.h>

#include <string>

#include "books/book.h"
#include "chars/char_database.h"
#include "scores/cell_explain.h"
#include "scores/check.h"
#include "scores/poem_editor.h"
#include "text/codepage.h"

namespace {

bool LoadOnce() {
    // Runs once per process; a failed load is remembered and never retried. The tone masks are
    // invalidated after the load and the rhyme system is set, in that order, before any editor is
    // made.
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

// A ci score of 13 lines of 16 cells (208 cells, rhymes and repeat rhymes).
const yb::fbook& Book() {
    static const yb::fbook book = [] {
        yb::fbook b;
        yb::ResetBook(b, true);
        b.ScoreBook = true;
        // Fourteen score symbols and two punctuation marks make 16 cells. Thirteen copies, each
        // ended by the "\x01\x11" separator, give the 208 cells.
        const std::string line = yb::Utf8ToBig5("┬｜┬－－｜●，┬－┬｜－－◎。");
        std::string score;
        for (int i = 0; i < 13; ++i) score += line + "\x01\x11";
        yb::fpart part;
        yb::fchapter chapter;
        yb::fpoem ci;
        ci.TextType = 2;
        ci.UniqueId = static_cast<std::int32_t>((1u << 29) | 1u);
        ci.ScoreOptions = 0x1601;
        ci.Text = score;
        // One part, one chapter and one ci, so StartEditor's indexes 0, 0, 0 reach it.
        chapter.Articles = {ci};
        part.Chapters.push_back(chapter);
        b.Parts.push_back(part);
        return b;
    }();
    return book;
}

const std::string& Verse() {
    static const std::string verse = yb::Utf8ToBig5(
        "大江東去浪淘盡千古風流人物故壘西邊人道是三國周郎赤壁亂石穿空驚濤拍岸捲起千堆雪"
        "江山如畫一時多少豪傑遙想公瑾當年小喬初嫁了雄姿英發羽扇綸巾談笑間檣櫓灰飛煙滅"
        "故國神遊多情應笑我早生華髮人生如夢一尊還酹江月");
    return verse;
}

// A filled ci laid out 10 cells a line, the caret in the middle.
bool StartEditor(yb::TPoemEditor& editor, benchmark::State& state) {
    if (!LoadOnce()) {
        state.SkipWithError("YBCHAR.DAT not found");
        return false;
    }
    if (!editor.NewFromScore(Book(), 0, 0, 0, 10, yb::rsCiYun)) {
        state.SkipWithError("no score");
        return false;
    }
    std::string text;
    while (text.size() < 400) text += Verse();
    editor.Paste(text);
    return true;
}

void BM_KeystrokeIntoLongCi(benchmark::State& state) {
    yb::TPoemEditor editor;
    if (!StartEditor(editor, state)) return;
    // Two characters taken in turn, so each keystroke puts a different character into the cell
    // than the one before.
    const std::string chars[2] = {yb::Utf8ToBig5("風"), yb::Utf8ToBig5("月")};
    const yb::TCellPos middle{10, 3};
    int i = 0;
    for (auto _ : state) {
        editor.PlaceCaret(middle);
        editor.TypeChar(chars[i++ & 1]);
        benchmark::DoNotOptimize(editor.Poem().lines[10].cells[3].status);
    }
    // Counted after the loop, outside the timing, to show how much of the ci the paste and the
    // keystrokes filled.
    int filled = 0;
    for (const yb::tLine& line : editor.Poem().lines) {
        for (const yb::tPoemChar& cell : line.cells) filled += cell.IsEmpty() ? 0 : 1;
    }
    state.counters["filled"] = filled;
}
BENCHMARK(BM_KeystrokeIntoLongCi)->Unit(benchmark::kMicrosecond);

void BM_UndoKeystroke(benchmark::State& state) {
    yb::TPoemEditor editor;
    if (!StartEditor(editor, state)) return;
    editor.PlaceCaret({10, 3});
    editor.TypeChar(yb::Utf8ToBig5("風"));
    for (auto _ : state) {
        // Undo then Redo leaves the poem as it was, so every iteration starts from the same state
        // and times the pair.
        editor.Undo();
        editor.Redo();
    }
}
BENCHMARK(BM_UndoKeystroke)->Unit(benchmark::kMicrosecond);

void BM_CandidatesOfAToneCell(benchmark::State& state) {
    yb::TPoemEditor editor;
    if (!StartEditor(editor, state)) return;
    for (auto _ : state) {
        benchmark::DoNotOptimize(yb::CandidatesForCell(editor.Poem(), 0, 1));
    }
}
BENCHMARK(BM_CandidatesOfAToneCell)->Unit(benchmark::kMicrosecond);

void BM_ExplainARhymeCell(benchmark::State& state) {
    yb::TPoemEditor editor;
    if (!StartEditor(editor, state)) return;
    for (auto _ : state) {
        benchmark::DoNotOptimize(yb::ExplainCell(editor.Poem(), 0, 6));
    }
}
BENCHMARK(BM_ExplainARhymeCell)->Unit(benchmark::kMicrosecond);

}  // namespace
