#include "app/start_trace.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace yb::app {

namespace {

double NowMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Times count from the first mark, made as the program begins (the libraries
// are loaded by then).
struct Trace {
    bool On = std::getenv("YUNBI_START_TRACE") != nullptr;
    double Start = NowMs(CLOCK_MONOTONIC);
};

Trace& TheTrace() {
    static Trace trace;
    return trace;
}

}  // namespace

void StartMark(const char* what) {
    Trace& trace = TheTrace();
    if (!trace.On) return;
    std::fprintf(stderr, "yunbi start %8.2f ms  %s\n", NowMs(CLOCK_MONOTONIC) - trace.Start, what);
}

}  // namespace yb::app
