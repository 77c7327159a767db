// Classification of a poem and the candidate list of a full rhyme group, on the
// generated character database.

#include <benchmark/benchmark.h>

#include <string>

#include "chars/char_database.h"
#include "rhyme/rhyme_system.h"
#include "text/big5_literal.h"

namespace {

// Loads the database on the first call only; the static initialiser runs once. Later calls return
// that first result, even a failure, so a failed load is never retried.
bool LoadOnce() {
    static const bool loaded = [] {
        std::string message;
        return yb::LoadCharDatabase(std::string(YUNBI_APP_DIR) + "/YBCHAR.DAT",
                                    yb::kEngineCharBlocks, true, message);
    }();
    return loaded;
}

const std::string& Poem() {
    // Three lines of 20 characters, 60 two-byte characters in all (120 bytes).
    static const std::string poem = yb::Big5Literal(
        "床前明月光疑是地上霜舉頭望明月低頭思故鄉"
        "國破山河在城春草木深感時花濺淚恨別鳥驚心"
        "烽火連三月家書抵萬金白頭搔更短渾欲不勝簪");
    return poem;
}

void BM_ClassifyPoem(benchmark::State& state) {
    if (!LoadOnce()) {
        state.SkipWithError("YBCHAR.DAT not found");
        return;
    }
    // DenseRange(0, 6) passes each of the seven values 0 through 6 as the system.
    const int system = static_cast<int>(state.range(0));
    const std::string& poem = Poem();
    for (auto _ : state) {
        // Steps two bytes at a time. `i + 1 < size` keeps a final lone byte from being passed as
        // half a character.
        for (std::size_t i = 0; i + 1 < poem.size(); i += 2) {
            benchmark::DoNotOptimize(yb::ClassifyChar(system, std::string_view(poem).substr(i, 2)));
        }
    }
    // Items are characters: for this poem, 60 per iteration.
    state.SetItemsProcessed(state.iterations() * static_cast<long>(poem.size() / 2));
}
BENCHMARK(BM_ClassifyPoem)->DenseRange(0, 6);

void BM_RhymingCharsFullGroup(benchmark::State& state) {
    if (!LoadOnce()) {
        state.SkipWithError("YBCHAR.DAT not found");
        return;
    }
    // 上平一東, 詞韻 平聲：東,冬, 現代漢語 陰平東韻, 粵語九聲 陰平 ung.
    const int cases[][3] = {{0, 1, 1}, {1, 1, 1}, {2, 1, 18}, {4, 1, 1}};
    // range(0) picks one row of `cases`. Its three numbers go to RhymingChars in order.
    const int* c = cases[state.range(0)];
    for (auto _ : state) benchmark::DoNotOptimize(yb::RhymingChars(c[0], c[1], c[2], true));
}
BENCHMARK(BM_RhymingCharsFullGroup)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
