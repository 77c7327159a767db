// Saving into and listing a collection of thousands of poems.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "collections/collection_file.h"
#include "collections/poem_collection.h"
#include "collections/poem_record.h"
#include "text/codepage.h"
#include "text/files.h"

namespace {

yb::tEditPoem BenchPoem(int n) {
    yb::tEditPoem edit;
    // The number in the title makes every entry differ. The created and modified stamps also vary
    // with `n`.
    edit.title = yb::Utf8ToBig5("登高") + std::to_string(n);
    edit.author = yb::Utf8ToBig5("杜甫");
    edit.created = edit.modified = 45000 + n;
    const std::string line = yb::Utf8ToBig5("風急天高猿嘯哀，渚清沙白鳥飛回。");
    for (int l = 0; l < 8; ++l) {
        yb::tLine row;
        row.paragraph = l;
        // Two bytes per Big5 character: the 16-character line gives 16 cells a row, 128 cells a
        // poem.
        for (std::size_t i = 0; i + 1 < line.size(); i += 2) {
            yb::tPoemChar cell;
            cell.symbol = 18;
            cell.text_type = 2;
            cell.status = yb::TCellStatus::csCorrect;
            cell.ch = line.substr(i, 2);
            row.cells.push_back(cell);
        }
        edit.poem.lines.push_back(row);
    }
    return edit;
}

// A collection of `count` poems, written in one go.
std::filesystem::path MakeCollection(int count) {
    // The process id and the count are in the name, so concurrent runs and the different sizes
    // never share a file.
    const auto path =
        std::filesystem::temp_directory_path() /
        ("bench_collection_" + std::to_string(::getpid()) + "_" + std::to_string(count) + ".pfd");
    yb::tPfdImage image;
    yb::tBookFileInfo info;
    info.strings[yb::biTitle] = "bench";
    image.info.content = yb::EncodeBookFileInfo(info);
    // Each slot's size comes from SlotSizeFor of its encoded length, for the info slot and every
    // entry alike.
    image.info.size = yb::SlotSizeFor(image.info.content.size());
    for (int i = 1; i <= count; ++i) {
        yb::tPfdSlot slot;
        slot.content = yb::EncodeEntryHeader({}) + yb::EncodePoemRecord(BenchPoem(i), 77);
        slot.size = yb::SlotSizeFor(slot.content.size());
        image.entries.push_back(std::move(slot));
    }
    std::string error;
    // A failed write is not reported here. The path is returned anyway, and the benchmark's save,
    // list or load then fails and skips.
    yb::WriteFileAtomically(path, yb::SerializePfd(image), error);
    return path;
}

// Overwrites entry 1 with the same poem every iteration. Running it at 100 and 3000 entries shows
// whether a replacement grows with the collection.
void BM_ReplaceEntry(benchmark::State& state) {
    const auto path = MakeCollection(static_cast<int>(state.range(0)));
    yb::TPoemCollection pc;
    yb::tEditPoem edit = BenchPoem(1);
    for (auto _ : state) {
        if (!pc.SavePoem(path, 1, edit)) state.SkipWithError("save failed");
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReplaceEntry)->Arg(100)->Arg(3000)->Unit(benchmark::kMillisecond);

void BM_AppendEntry(benchmark::State& state) {
    const auto path = MakeCollection(static_cast<int>(state.range(0)));
    yb::TPoemCollection pc;
    yb::tEditPoem edit = BenchPoem(1);
    for (auto _ : state) {
        // Index -1 appends, so the file gains one entry per iteration and later iterations work on
        // a larger collection than the first.
        if (!pc.SavePoem(path, -1, edit)) state.SkipWithError("save failed");
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_AppendEntry)->Arg(3000)->Unit(benchmark::kMillisecond);

void BM_ListCollection(benchmark::State& state) {
    const auto path = MakeCollection(static_cast<int>(state.range(0)));
    yb::TPoemCollection pc;
    yb::tPoemFileRec rec;
    for (auto _ : state) {
        // `rec` is reused across iterations; each listing fills it with every entry.
        if (!pc.ListCollection(path, rec)) state.SkipWithError("list failed");
        benchmark::DoNotOptimize(rec.entries.size());
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_ListCollection)->Arg(3000)->Unit(benchmark::kMillisecond);

void BM_LoadPoem(benchmark::State& state) {
    const auto path = MakeCollection(static_cast<int>(state.range(0)));
    yb::TPoemCollection pc;
    yb::tEditPoem edit;
    for (auto _ : state) {
        // Reads the middle entry, 1500 of 3000, so the lookup passes half the collection.
        if (!pc.LoadPoem(path, static_cast<int>(state.range(0)) / 2, nullptr, edit)) {
            state.SkipWithError("load failed");
        }
    }
    // The temporary file is removed after the run; a failed run that returned early would leave it
    // behind.
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadPoem)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace
