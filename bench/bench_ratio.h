#pragma once
// Every benchmark here is shown next to a reference doing the least work of the same kind
// (pugixml on the same XML, a read of the same bytes into fresh memory, memmem over the same
// text), as counters: `ref_ms`, the reference's best time, and `ratio`, this benchmark's best
// iteration over it.  Both are the thread's CPU time (page faults and reads included) at their
// best, because the machine's cores are shared: waiting for a core is no cost of the code, and
// a ratio of two best CPU times moves much less than either wall time.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <string>

namespace bench {

// The CPU time of the calling thread, in seconds.
inline double ThreadSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The best time of `runs` calls of `work`, in seconds.
template <typename Work>
double BestOf(int runs, Work&& work) {
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < runs; ++i) {
        const double start = ThreadSeconds();
        work();
        best = std::min(best, ThreadSeconds() - start);
    }
    return best;
}

// Times each iteration of a benchmark loop:
//   for (auto _ : state) { auto scope = timer.Start(); ... }
class IterationTimer {
  public:
    struct Scope {
        IterationTimer& timer;
        double start = ThreadSeconds();
        ~Scope() { timer.best_ = std::min(timer.best_, ThreadSeconds() - start); }
    };
    Scope Start() { return Scope{*this}; }
    double Best() const { return best_; }

  private:
    double best_ = std::numeric_limits<double>::infinity();
};

inline void ReportRatio(benchmark::State& state, double best, double reference) {
    state.counters["ref_ms"] = reference * 1e3;
    state.counters["ratio"] = reference > 0 ? best / reference : 0;
}

// The reference for loading a file: its bytes read into memory never touched before (a fresh
// anonymous mapping, so every page is faulted in as a loader's own buffers are), best of `runs`.
inline double FreshReadSeconds(const std::filesystem::path& path, int runs = 5) {
    std::error_code error;
    const auto size = static_cast<std::size_t>(std::filesystem::file_size(path, error));
    if (error || size == 0) return 0;
    return BestOf(runs, [&] {
        int fd = ::open(path.c_str(), O_RDONLY);
        if (fd < 0) return;
        void* memory =
            ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory != MAP_FAILED) {
            std::size_t done = 0;
            while (done < size) {
                ssize_t n = ::read(fd, static_cast<char*>(memory) + done, size - done);
                if (n <= 0) break;
                done += static_cast<std::size_t>(n);
            }
            benchmark::DoNotOptimize(memory);
            ::munmap(memory, size);
        }
        ::close(fd);
    });
}

// The folder where bench/make_big_book.sh put the generated books (see yunbi.sh bench).
inline std::filesystem::path BenchDataFolder() {
    if (const char* folder = std::getenv("YUNBI_BENCH_DATA")) return folder;
    return YUNBI_BENCH_DATA;
}

}  // namespace bench
