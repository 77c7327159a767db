// The input method's lookups on the real character database: every key of a
// code searches the whole Big5 hanzi space, so one search must stay well under
// the time between two keystrokes.
#include <benchmark/benchmark.h>

#include <string>

#include "chars/char_database.h"
#include "chars/input_method.h"

namespace {

const std::string kDatabase = std::string(YUNBI_APP_DIR) + "/YBCHAR.DAT";

void BM_FindCandidates(benchmark::State& state) {
    const auto method = static_cast<yb::TImeMethod>(state.range(0));
    std::string message;
    if (!yb::LoadImeMethodData(method, kDatabase, message)) state.SkipWithError(message.c_str());
    const char* code = method == yb::TImeMethod::kCangjie  ? "a*b"
                       : method == yb::TImeMethod::kPinyin ? "deng"
                                                           : "dang";
    for (auto _ : state) benchmark::DoNotOptimize(yb::FindCandidates(method, code, 500));
}
BENCHMARK(BM_FindCandidates)->Arg(1)->Arg(2)->Arg(5);

// One code typed key by key: the check after each key and the lookup.
void BM_TypeCangjieCode(benchmark::State& state) {
    std::string message;
    if (!yb::LoadImeMethodData(yb::TImeMethod::kCangjie, kDatabase, message))
        state.SkipWithError(message.c_str());
    for (auto _ : state) {
        yb::TInputMethod ime(yb::TImeMethod::kCangjie);
        for (char c : std::string("nomrt ")) {
            yb::TImeKeyEvent key;
            key.text = c;
            ime.Key(key);
        }
        benchmark::DoNotOptimize(ime.TakeCommit());
    }
}
BENCHMARK(BM_TypeCangjieCode);

}  // namespace
