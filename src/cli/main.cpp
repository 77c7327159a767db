// yunbi-cli: the command-line face of the core.  UTF-8 on the terminal,
// Big5 inside; sub-commands live in cli_*.cpp files.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/command.h"
#include "version.h"

namespace yb::cli {

std::vector<Command>& Commands() {
    static std::vector<Command> commands;
    return commands;
}

namespace {

void PrintHelp() {
    std::printf(
        "yunbi-cli %s — 韻筆的命令列工具\n"
        "\n"
        "Usage: yunbi-cli COMMAND [OPTIONS] [ARGUMENTS]\n"
        "       yunbi-cli --version | --help\n"
        "\n"
        "Commands:\n",
        YUNBI_VERSION);
    std::vector<Command> sorted = Commands();
    std::sort(sorted.begin(), sorted.end(),
              [](const Command& a, const Command& b) { return a.name < b.name; });
    for (const Command& command : sorted) {
        std::printf("  %-12s %s\n", command.name.c_str(), command.summary.c_str());
    }
    if (sorted.empty()) std::printf("  (none yet)\n");
    std::printf("\nText is read and written as UTF-8; --json gives machine-readable output.\n");
}

// Output that did not reach its destination (a full disk, a closed pipe) is an
// error, not a success: a script reading our output must not take a cut-off
// result for a whole one.
int FinishOutput(int status) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "yunbi-cli: cannot write the output: %s\n", std::strerror(errno));
        return 2;
    }
    return status;
}

}  // namespace
}  // namespace yb::cli

int main(int argc, char** argv) {
    using namespace yb::cli;
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
        std::strcmp(argv[1], "help") == 0) {
        PrintHelp();
        return argc < 2 ? 2 : 0;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("yunbi-cli %s\n", YUNBI_VERSION);
        return 0;
    }
    for (const Command& command : Commands()) {
        if (command.name == argv[1]) {
            const int status = command.run(Arguments(argv + 2, argv + argc));
            return FinishOutput(status);
        }
    }
    std::fprintf(stderr, "yunbi-cli: unknown command '%s' (see yunbi-cli --help)\n", argv[1]);
    return 2;
}
