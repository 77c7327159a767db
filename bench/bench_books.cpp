// Book loading and search on a large generated book.
//
// The book is made at start-up from the bundled 唐詩三百首 source by repeating
// its contents (kCopies times, tens of thousands of articles) and written to
// a temporary folder as XML and packed; nothing generated is kept.  Each load
// is reported next to the time to read the same file's bytes, so the ratio
// shows what parsing costs.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "books/book.h"
#include "books/book_search.h"
#include "books/book_xml.h"
#include "books/packed_book.h"
#include "text/codepage.h"
#include "text/files.h"

namespace {

constexpr int kCopies = 100;

struct BigBook {
    std::filesystem::path folder, xml, packed;
    bool ok = false;

    BigBook() {
        folder = std::filesystem::temp_directory_path() /
                 ("yunbi_bench_books_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        xml = folder / "big.pbx";
        packed = folder / "big.pbz";
        std::string source, error;
        if (!yb::ReadWholeFile(std::string(YUNBI_SOURCE_DIR) + "/data/books/ts300.pbx", source,
                               error)) {
            return;
        }
        const std::string open = "<contents>", close = "</contents>";
        std::size_t begin = source.find(open), end = source.rfind(close);
        if (begin == std::string::npos || end == std::string::npos) return;
        begin += open.size();
        std::string body = source.substr(begin, end - begin);
        std::string big = source.substr(0, begin);
        big.reserve(source.size() * kCopies);
        for (int i = 0; i < kCopies; ++i) big += body;
        big += source.substr(end);
        std::ofstream(xml, std::ios::binary) << big;
        ok = yb::PackBookFile(xml, packed, error);
    }
    ~BigBook() { std::filesystem::remove_all(folder); }
};

const BigBook& Big() {
    static BigBook book;
    return book;
}

void ReadBytes(benchmark::State& state, const std::filesystem::path& path) {
    std::int64_t size = 0;
    for (auto _ : state) {
        std::string bytes, error;
        yb::ReadWholeFile(path, bytes, error);
        benchmark::DoNotOptimize(bytes.data());
        size = static_cast<std::int64_t>(bytes.size());
    }
    state.SetBytesProcessed(state.iterations() * size);
}

void BM_ReadBytes_Xml(benchmark::State& state) { ReadBytes(state, Big().xml); }
void BM_ReadBytes_Packed(benchmark::State& state) { ReadBytes(state, Big().packed); }

void BM_Load_Xml(benchmark::State& state) {
    if (!Big().ok) return state.SkipWithError("no generated book");
    for (auto _ : state) {
        yb::fbook book;
        std::string error;
        if (!yb::OpenBook(book, Big().xml, error)) return state.SkipWithError(error.c_str());
        state.counters["articles"] = book.ArticleTotal;
    }
}

void BM_Load_Packed(benchmark::State& state) {
    if (!Big().ok) return state.SkipWithError("no generated book");
    for (auto _ : state) {
        yb::fbook book;
        std::string error;
        if (!yb::OpenBook(book, Big().packed, error)) return state.SkipWithError(error.c_str());
        state.counters["articles"] = book.ArticleTotal;
    }
}

void HeaderOnly(benchmark::State& state, const std::filesystem::path& path) {
    if (!Big().ok) return state.SkipWithError("no generated book");
    for (auto _ : state) {
        yb::BookHeaderInfo info;
        std::string error;
        if (!yb::ReadBookInfo(path, info, error)) return state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(info.Title.data());
    }
}

void BM_Header_Xml(benchmark::State& state) { HeaderOnly(state, Big().xml); }
void BM_Header_Packed(benchmark::State& state) { HeaderOnly(state, Big().packed); }

void BM_Search_AllArticles(benchmark::State& state) {
    if (!Big().ok) return state.SkipWithError("no generated book");
    yb::fbook book;
    std::string error;
    if (!yb::OpenBook(book, Big().packed, error)) return state.SkipWithError(error.c_str());
    const std::string query = yb::Utf8ToBig5("明月 故鄉");
    for (auto _ : state) {
        yb::tPoemSearchRecords result = yb::SearchBook(book, yb::SearchField::All, query);
        state.counters["hits"] = static_cast<double>(result.Hits.size());
    }
    state.counters["articles"] = book.ArticleTotal;
}

}  // namespace

BENCHMARK(BM_ReadBytes_Xml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load_Xml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBytes_Packed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load_Packed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Header_Xml)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Header_Packed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Search_AllArticles)->Unit(benchmark::kMillisecond);
