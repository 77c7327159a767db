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
    std::printf(
        "\nyunbi-cli COMMAND --help shows a command's options and exit codes.\n"
        "Text is read and written as UTF-8; --json gives machine-readable output.\n"
        "Help is in English; results and messages are in Traditional Chinese.\n"
        "Exit codes: 0 success, 1 faults found, 2 usage error or unusable input.\n");
}

bool IsHelp(const std::string& a) { return a == "--help" || a == "-h"; }

// Output that did not reach its destination (a full disk, a closed pipe) is an
// error, not a success: a script reading our output must not take a cut-off
// result for a whole one.
int FinishOutput(int status) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "yunbi-cli：無法寫出結果：%s\n", std::strerror(errno));
        return kExitError;
    }
    return status;
}

}  // namespace
}  // namespace yb::cli

int main(int argc, char** argv) {
    using namespace yb::cli;
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
        (std::strcmp(argv[1], "help") == 0 && argc == 2)) {
        PrintHelp();
        return argc < 2 ? kExitError : kExitOk;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("yunbi-cli %s\n", YUNBI_VERSION);
        return 0;
    }
    // "yunbi-cli help COMMAND" is "yunbi-cli COMMAND --help".
    const bool help_word = std::strcmp(argv[1], "help") == 0 && argc > 2;
    const std::string name = help_word ? argv[2] : argv[1];
    for (const Command& command : Commands()) {
        if (command.name != name) continue;
        const Arguments args(argv + 2, argv + argc);
        bool help = help_word;
        for (const std::string& a : args) help = help || IsHelp(a);
        if (help) {
            std::fputs(command.help.c_str(), stdout);
            return FinishOutput(kExitOk);
        }
        return FinishOutput(command.run(args));
    }
    std::fprintf(stderr, "yunbi-cli：沒有「%s」這個命令（見 yunbi-cli --help）\n", name.c_str());
    return kExitError;
}
