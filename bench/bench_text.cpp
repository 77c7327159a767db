// Speed of the text helpers on book-sized inputs: full-text search, conversion for display,
// simplified input conversion and colour parsing while a theme loads.
#include <benchmark/benchmark.h>

#include <string>

#include "text/big5.h"
#include "text/codepage.h"
#include "text/colour.h"
#include "text/stream.h"

namespace {

// About 1 MB of Big5 text with ASCII mixed in and a rare word at the end.
std::string BookText() {
    std::string s;
    const std::string line = "\xAC\x4B\xA4\xD1\xA5\xCD\xA4\xEB abc \xA4\xA4\xA4\xE5\r\n";
    while (s.size() < (1 << 20)) s += line;
    return s + "\xB8\xD6\xB5\xFC";
}

void BM_PosBig5Book(benchmark::State& state) {
    std::string text = BookText();
    for (auto _ : state) benchmark::DoNotOptimize(yb::PosBig5("\xB8\xD6\xB5\xFC", text));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_PosBig5Book);

void BM_PosBig5IgnoreCase(benchmark::State& state) {
    std::string text = BookText();
    for (auto _ : state) benchmark::DoNotOptimize(yb::PosBig5("ABC", text, false, 1 << 19));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_PosBig5IgnoreCase);

void BM_Big5ToUtf8(benchmark::State& state) {
    std::string text = BookText().substr(0, 64 * 1024);
    for (auto _ : state) benchmark::DoNotOptimize(yb::Big5ToUtf8(text));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_Big5ToUtf8);

void BM_GbToBig5(benchmark::State& state) {
    std::string gb;
    while (gb.size() < 4096) gb += "\xBA\xBA\xD7\xD6\xCA\xAB\xB4\xCA";  // 汉字诗词
    for (auto _ : state) benchmark::DoNotOptimize(yb::GbToBig5(gb));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(gb.size()));
}
BENCHMARK(BM_GbToBig5);

void BM_ColorFromText(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(yb::ColorFromText("yellowgreen"));
        benchmark::DoNotOptimize(yb::ColorFromText("#c0c0c0"));
    }
}
BENCHMARK(BM_ColorFromText);

void BM_ByteReaderStrings(benchmark::State& state) {
    yb::ByteWriter w;
    for (int i = 0; i < 10000; ++i) w.WriteLString("\xAC\x4B\xA4\xD1\xA5\xCD\xA4\xEB");
    std::string data = w.Take();
    for (auto _ : state) {
        yb::ByteReader r(data);
        while (!r.AtEnd()) benchmark::DoNotOptimize(r.ReadLString());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
}
BENCHMARK(BM_ByteReaderStrings);

}  // namespace
