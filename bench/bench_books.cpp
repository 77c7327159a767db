// Book loading, search and memory on 唐詩三百首 repeated 1, 10 and 172 times (320, 3,200 and
// 55,040 articles), made by bench/make_big_book.sh before the run (yunbi.sh bench does it).
// The benchmark argument is the number of copies.
//
// References (the `ratio` counter is this benchmark's best time over the reference's):
//   loading a packed book   the same file read into fresh memory
//   loading a book XML,     pugixml load_buffer on the same bytes
//   its record tree
//   reading a header        the first 64 KiB of the file read into fresh memory
//   searching               memmem for the same word over the same text (every field's text of
//                           the book end to end, as the search index holds it)
//   memory                  the file's size: `ratio` is the peak resident memory of a fresh
//                           process that opens the book over it (`base_mb` is that of the same
//                           process opening nothing)

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "books/book.h"
#include "books/book_search.h"
#include "books/book_search_index.h"
#include "books/book_xml_reader.h"
#include "books/packed_book.h"
#include "text/big5.h"
#include "text/codepage.h"
#include "text/files.h"
#include "text/xml_tree.h"

extern char** environ;

namespace {

std::filesystem::path Book(int copies, const char* extension) {
    return bench::BenchDataFolder() / ("ts300x" + std::to_string(copies) + extension);
}

bool Missing(benchmark::State& state, const std::filesystem::path& path) {
    if (std::filesystem::exists(path)) return false;
    state.SkipWithError(("no " + path.string() + ": run bench/make_big_book.sh").c_str());
    return true;
}

void Load(benchmark::State& state, const char* extension) {
    const auto path = Book(static_cast<int>(state.range(0)), extension);
    if (Missing(state, path)) return;
    double reference = 0;
    if (std::string(extension) == ".pbz") {
        reference = bench::FreshReadSeconds(path);
    } else {
        std::string bytes, error;
        yb::ReadWholeFile(path, bytes, error);
        reference = bench::BestOf(5, [&] {
            pugi::xml_document xml;
            benchmark::DoNotOptimize(xml.load_buffer(bytes.data(), bytes.size()));
        });
    }
    bench::IterationTimer timer;
    for (auto _ : state) {
        auto scope = timer.Start();
        yb::fbook book;
        std::string error;
        if (!yb::OpenBook(book, path, error)) return state.SkipWithError(error.c_str());
        state.counters["articles"] = book.ArticleTotal;
    }
    bench::ReportRatio(state, timer.Best(), reference);
}

// The whitespace rules of the book reader and the runs it leaves out.
void SetUpAsBookReader(yb::tXML_Big5_Structure& tree) {
    tree.SetKeepLineBreaks(true);
    tree.SetKeepInnerSpaces(true);
    tree.SetIndentMode(0);
    tree.SetKeepTrailingSpaces(false);
    tree.SetBlankRunRule(yb::book_xml_detail::DropsBlankRuns);
}

// The record tree alone, from the bytes in memory, as the book reader builds it.
void BM_XmlTree_vs_Pugixml(benchmark::State& state) {
    const auto path = Book(static_cast<int>(state.range(0)), ".pbx");
    if (Missing(state, path)) return;
    std::string bytes, error;
    yb::ReadWholeFile(path, bytes, error);
    const double reference = bench::BestOf(5, [&] {
        pugi::xml_document xml;
        benchmark::DoNotOptimize(xml.load_buffer(bytes.data(), bytes.size()));
    });
    bench::IterationTimer timer;
    for (auto _ : state) {
        auto scope = timer.Start();
        yb::tXML_Big5_Structure tree;
        SetUpAsBookReader(tree);
        tree.SetSourceText(bytes);
        if (!tree.Parse()) return state.SkipWithError(tree.ErrorMessage().c_str());
        state.counters["records"] = tree.Count();
    }
    bench::ReportRatio(state, timer.Best(), reference);
}

void BM_LoadPacked_vs_FreshRead(benchmark::State& state) { Load(state, ".pbz"); }
void BM_LoadXml_vs_Pugixml(benchmark::State& state) { Load(state, ".pbx"); }

void Header(benchmark::State& state, const char* extension) {
    const auto path = Book(static_cast<int>(state.range(0)), extension);
    if (Missing(state, path)) return;
    const double reference = bench::BestOf(20, [&] {
        std::vector<char> bytes(64 * 1024);
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (!file) return;
        benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), file));
        std::fclose(file);
    });
    bench::IterationTimer timer;
    for (auto _ : state) {
        auto scope = timer.Start();
        yb::BookHeaderInfo info;
        std::string error;
        if (!yb::ReadBookInfo(path, info, error)) return state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(info.Title.data());
    }
    bench::ReportRatio(state, timer.Best(), reference);
}

void BM_HeaderPacked_vs_Read64K(benchmark::State& state) { Header(state, ".pbz"); }
void BM_HeaderXml_vs_Read64K(benchmark::State& state) { Header(state, ".pbx"); }

// The packed book of `copies` copies with its search index, made once.
struct Indexed {
    yb::fbook book;
    yb::BookSearchIndex index;
    std::string text;  // every field's text end to end
};
const Indexed* IndexedBook(int copies) {
    static std::map<int, std::unique_ptr<Indexed>> books;
    auto& entry = books[copies];
    if (!entry) {
        auto made = std::make_unique<Indexed>();
        std::string error;
        if (!yb::OpenBook(made->book, Book(copies, ".pbz"), error)) return nullptr;
        made->index.Rebuild(made->book);
        made->text = made->index.AllText();
        entry = std::move(made);
    }
    return entry.get();
}

double MemmemSeconds(const std::string& text, const std::string& word) {
    return bench::BestOf(10, [&] {
        std::size_t count = 0;
        const char* at = text.data();
        const char* end = text.data() + text.size();
        while (const void* hit =
                   ::memmem(at, static_cast<std::size_t>(end - at), word.data(), word.size())) {
            ++count;
            at = static_cast<const char*>(hit) + word.size();
        }
        benchmark::DoNotOptimize(count);
    });
}

// A search of every field with the index kept from earlier searches (the search window's case).
void Search(benchmark::State& state, const char* utf8) {
    if (Missing(state, Book(static_cast<int>(state.range(0)), ".pbz"))) return;
    const Indexed* indexed = IndexedBook(static_cast<int>(state.range(0)));
    if (!indexed) return state.SkipWithError("cannot open the book");
    const std::string word = yb::Utf8ToBig5(utf8);
    const double reference = MemmemSeconds(indexed->text, yb::UpperCaseBig5(word));
    bench::IterationTimer timer;
    for (auto _ : state) {
        auto scope = timer.Start();
        yb::tPoemSearchRecords result = indexed->index.Search(yb::SearchField::All, word);
        state.counters["hits"] = static_cast<double>(result.Hits.size());
    }
    state.counters["text_mb"] = static_cast<double>(indexed->text.size()) / (1 << 20);
    bench::ReportRatio(state, timer.Best(), reference);
}

void BM_SearchMingYue_vs_Memmem(benchmark::State& state) { Search(state, "明月"); }
void BM_SearchComma_vs_Memmem(benchmark::State& state) { Search(state, "，"); }
void BM_SearchAscii_vs_Memmem(benchmark::State& state) { Search(state, "li"); }

// The first search of a book: its index built, then one search (the command line's case).
void BM_SearchBookOnce_vs_Memmem(benchmark::State& state) {
    if (Missing(state, Book(static_cast<int>(state.range(0)), ".pbz"))) return;
    const Indexed* indexed = IndexedBook(static_cast<int>(state.range(0)));
    if (!indexed) return state.SkipWithError("cannot open the book");
    const std::string word = yb::Utf8ToBig5("明月");
    const double reference = MemmemSeconds(indexed->text, word);
    bench::IterationTimer timer;
    for (auto _ : state) {
        auto scope = timer.Start();
        yb::tPoemSearchRecords result = yb::SearchBook(indexed->book, yb::SearchField::All, word);
        state.counters["hits"] = static_cast<double>(result.Hits.size());
    }
    bench::ReportRatio(state, timer.Best(), reference);
}

// The child side of PeakRssKb: a copy of this program started with YUNBI_BENCH_OPEN_BOOK set
// opens that book (none when it is empty), prints its peak resident memory in KiB (VmHWM, which
// counts this process image alone) and ends before any benchmark runs.
long VmHwmKb() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return 0;
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::strtol(line + 6, nullptr, 10);
    }
    std::fclose(status);
    return kb;
}

const bool kOpeningChild = [] {
    const char* path = std::getenv("YUNBI_BENCH_OPEN_BOOK");
    if (!path) return false;
    if (*path) {
        yb::fbook book;
        std::string error;
        if (!yb::OpenBook(book, path, error)) std::_Exit(1);
        benchmark::DoNotOptimize(book.ArticleTotal);
    }
    std::printf("%ld\n", VmHwmKb());
    std::fflush(stdout);
    std::_Exit(0);
}();

// Everything measured after this point takes large blocks from the heap and keeps them when
// freed.  Otherwise glibc's moving mmap threshold decides, from what ran before, whether a parse
// gets fresh mappings and pays a page fault per 4 KiB (pugixml's parse of the 55k book measured
// 14 or 44 ms by that alone), and the ratios swing with the order of the benchmarks.  The
// child that measures peak memory has ended before this runs.
const bool kSteadyHeap = [] {
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    return true;
}();

// Peak resident memory, in bytes, of a fresh copy of this program that opens the book at `path`
// (nothing when it is empty); 0 when it fails.
double PeakRss(const std::string& path) {
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return 0;
    self[length] = '\0';
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return 0;
    std::vector<std::string> variables{"YUNBI_BENCH_OPEN_BOOK=" + path};
    for (char** v = environ; *v; ++v) {
        if (std::strncmp(*v, "YUNBI_BENCH_OPEN_BOOK=", 22) != 0) variables.emplace_back(*v);
    }
    std::vector<char*> envp;
    for (std::string& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);
    char* argv[] = {self, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, self, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    std::string output;
    char buffer[64];
    for (ssize_t n; !failed && (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeEnds[0]);
    if (failed) return 0;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return 0;
    }
    return std::strtod(output.c_str(), nullptr) * 1024;
}

// Peak resident memory of opening the book: `rss_mb` is the whole process's peak, `base_mb` that
// of the same process opening nothing; `ratio` is rss_mb over the file's size.
void Memory(benchmark::State& state, const char* extension) {
    const auto path = Book(static_cast<int>(state.range(0)), extension);
    if (Missing(state, path)) return;
    double peak = 0, base = 0;
    for (auto _ : state) {
        peak = PeakRss(path.string());
        base = PeakRss("");
    }
    if (peak == 0 || base == 0) return state.SkipWithError("the opening process failed");
    const double size = static_cast<double>(std::filesystem::file_size(path));
    state.counters["rss_mb"] = peak / (1 << 20);
    state.counters["base_mb"] = base / (1 << 20);
    state.counters["file_mb"] = size / (1 << 20);
    state.counters["ratio"] = peak / size;
    state.counters["ratio_over_base"] = (peak - base) / size;
}

void BM_PeakRssPacked_vs_FileSize(benchmark::State& state) { Memory(state, ".pbz"); }
void BM_PeakRssXml_vs_FileSize(benchmark::State& state) { Memory(state, ".pbx"); }

}  // namespace

BENCHMARK(BM_PeakRssPacked_vs_FileSize)->Arg(172)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakRssXml_vs_FileSize)->Arg(172)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPacked_vs_FreshRead)->Arg(1)->Arg(10)->Arg(172)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlTree_vs_Pugixml)->Arg(1)->Arg(10)->Arg(172)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadXml_vs_Pugixml)->Arg(1)->Arg(10)->Arg(172)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeaderPacked_vs_Read64K)->Arg(172)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeaderXml_vs_Read64K)->Arg(172)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchMingYue_vs_Memmem)->Arg(1)->Arg(10)->Arg(172)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchComma_vs_Memmem)->Arg(1)->Arg(10)->Arg(172)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchAscii_vs_Memmem)->Arg(172)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchBookOnce_vs_Memmem)->Arg(172)->Unit(benchmark::kMillisecond);
