// Speed of the text helpers on book-sized inputs: full-text search, conversion for display,
// simplified input conversion and colour parsing while a theme loads.  Each names its
// reference in its name (see bench_ratio.h); simplified conversion and colour parsing have no
// outside equal and are shown as they are.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cstring>
#include <string>
#include <string_view>

#include "bench_ratio.h"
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

double Memmem(const std::string& text, std::string_view word) {
    return bench::BestOf(20, [&] {
        benchmark::DoNotOptimize(::memmem(text.data(), text.size(), word.data(), word.size()));
    });
}

// A search for the word at the very end: every byte is scanned.
void BM_PosBig5Book_vs_Memmem(benchmark::State& state) {
    const std::string text = BookText();
    const std::string_view word = "\xB8\xD6\xB5\xFC";
    bench::IterationTimer timer;
    for (auto _ : state) {
        auto scope = timer.Start();
        benchmark::DoNotOptimize(yb::PosBig5(word, text));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    bench::ReportRatio(state, timer.Best(), Memmem(text, word));
}
BENCHMARK(BM_PosBig5Book_vs_Memmem);

// The same without case sensitivity: the word at the end is found only after the whole text.
void BM_PosBig5IgnoreCase_vs_Memmem(benchmark::State& state) {
    const std::string text = BookText() + "xyz";
    bench::IterationTimer timer;
    for (auto _ : state) {
        auto scope = timer.Start();
        benchmark::DoNotOptimize(yb::PosBig5("XYZ", text, false));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    bench::ReportRatio(state, timer.Best(), Memmem(text, "xyz"));
}
BENCHMARK(BM_PosBig5IgnoreCase_vs_Memmem);

// Counting a word that occurs on every line, without case sensitivity: linear in the text
// (upper-cased once), however many hits.
void BM_CountBig5IgnoreCase_vs_Memmem(benchmark::State& state) {
    const std::string text = BookText();
    bench::IterationTimer timer;
    int count = 0;
    for (auto _ : state) {
        auto scope = timer.Start();
        benchmark::DoNotOptimize(count = yb::CountBig5("ABC", text, false));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.counters["hits"] = count;
    const double reference = bench::BestOf(20, [&] {
        int n = 0;
        for (const char* at = text.data();;) {
            const void* hit =
                ::memmem(at, static_cast<std::size_t>(text.data() + text.size() - at), "abc", 3);
            if (!hit) break;
            ++n;
            at = static_cast<const char*>(hit) + 3;
        }
        benchmark::DoNotOptimize(n);
    });
    bench::ReportRatio(state, timer.Best(), reference);
}
BENCHMARK(BM_CountBig5IgnoreCase_vs_Memmem);

// Reference: iconv from BIG5 to UTF-8 over the same text into a buffer made beforehand.
void BM_Big5ToUtf8_vs_Iconv(benchmark::State& state) {
    std::string text = BookText().substr(0, 64 * 1024);
    bench::IterationTimer timer;
    for (auto _ : state) {
        auto scope = timer.Start();
        benchmark::DoNotOptimize(yb::Big5ToUtf8(text));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    iconv_t cd = ::iconv_open("UTF-8", "BIG5");
    if (cd == reinterpret_cast<iconv_t>(-1)) return;
    std::string out(text.size() * 2, '\0');
    const double reference = bench::BestOf(20, [&] {
        char* in = text.data();
        std::size_t inLeft = text.size();
        char* to = out.data();
        std::size_t outLeft = out.size();
        ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(::iconv(cd, &in, &inLeft, &to, &outLeft));
    });
    ::iconv_close(cd);
    bench::ReportRatio(state, timer.Best(), reference);
}
BENCHMARK(BM_Big5ToUtf8_vs_Iconv);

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

// Reference: copying the same bytes into a string made for them.
void BM_ByteReaderStrings_vs_Copy(benchmark::State& state) {
    yb::ByteWriter w;
    for (int i = 0; i < 10000; ++i) w.WriteLString("\xAC\x4B\xA4\xD1\xA5\xCD\xA4\xEB");
    std::string data = w.Take();
    bench::IterationTimer timer;
    for (auto _ : state) {
        auto scope = timer.Start();
        yb::ByteReader r(data);
        while (!r.AtEnd()) benchmark::DoNotOptimize(r.ReadLString());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
    bench::ReportRatio(state, timer.Best(), bench::BestOf(20, [&] {
                           std::string copy(data);
                           benchmark::DoNotOptimize(copy.data());
                       }));
}
BENCHMARK(BM_ByteReaderStrings_vs_Copy);

}  // namespace
