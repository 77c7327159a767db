#pragma once
// Start-up timing for whoever tunes the start: with YUNBI_START_TRACE set, each
// mark prints the milliseconds since the first mark to the error stream.
// Without it a mark costs one flag test.

namespace yb::app {

/// Notes that the start has reached `what`.
void StartMark(const char* what);

}  // namespace yb::app
