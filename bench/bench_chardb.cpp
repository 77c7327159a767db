// Loading the checking engine's five blocks of YBCHAR.DAT, and composing the
// character hints the reader shows while the mouse moves over a poem.
#include <benchmark/benchmark.h>

#include <string>

#include "chars/char_database.h"
#include "chars/word_data.h"
#include "text/codepage.h"

namespace {

// Built from the compile-time YUNBI_APP_DIR during static initialisation, before any benchmark
// runs.
const std::string kDatabase = std::string(YUNBI_APP_DIR) + "/YBCHAR.DAT";

void BM_LoadEngineBlocks(benchmark::State& state) {
    for (auto _ : state) {
        std::string message;
        // Every iteration reloads the engine blocks from the file, so the time includes the read.
        // A failed load skips the benchmark with the loader's message.
        const bool ok = yb::LoadCharDatabase(kDatabase, yb::kEngineCharBlocks, true, message);
        if (!ok) state.SkipWithError(message.c_str());
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_LoadEngineBlocks);

void BM_HintText(benchmark::State& state) {
    std::string message;
    // Loaded once, outside the timing; the result is not checked, so a missing file shows only in
    // the hints.
    yb::LoadCharDatabase(kDatabase, yb::kAllCharBlocks, true, message);
    yb::SetWordDataFolder(YUNBI_APP_DIR);
    // Arg 0 times hints without the last two parts and Arg 1 with them, so the two runs differ by
    // that cost.
    const bool words = state.range(0) != 0;
    const std::string poem = yb::Utf8ToBig5("床前明月光疑是地上霜舉頭望明月低頭思故鄉");
    for (auto _ : state) {
        // Steps two bytes at a time, one Big5 character each; the 20-character line gives 20 hints
        // per iteration. The `i + 1 < size` test drops a lone trailing byte.
        for (std::size_t i = 0; i + 1 < poem.size(); i += 2)
            benchmark::DoNotOptimize(
                yb::CharHintText(poem.substr(i, 2), true, true, true, words, words));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(poem.size() / 2));
    yb::CloseWordFiles();
}
BENCHMARK(BM_HintText)->Arg(0)->Arg(1);

void BM_SortByFrequency(benchmark::State& state) {
    std::string message;
    yb::LoadCharDatabase(kDatabase, yb::kEngineCharBlocks, true, message);
    const std::string candidates =
        yb::Utf8ToBig5("東同銅桐筒童僮瞳中衷忠蟲終戎崇嵩弓躬宮融雄熊穹窮馮風楓豐充隆空公功工攻蒙");
    // Only the sort is timed; the candidates are converted once before the loop.
    for (auto _ : state) benchmark::DoNotOptimize(yb::SortByFrequency(candidates));
}
BENCHMARK(BM_SortByFrequency);

}  // namespace
