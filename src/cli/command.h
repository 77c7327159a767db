#pragma once
// Sub-commands of yunbi-cli.  Each cli_*.cpp file defines its commands and
// registers them with a static CommandRegistration, so the dispatcher in
// main.cpp needs no edit when a command is added.

#include <string>
#include <vector>

namespace yb::cli {

// Arguments after the sub-command name, as given (UTF-8).
using Arguments = std::vector<std::string>;

// Runs one sub-command; the result is the process exit code.
using CommandFunction = int (*)(const Arguments& args);

struct Command {
    std::string name;     // first word on the command line, e.g. "char"
    std::string summary;  // one line for yunbi-cli --help
    std::string help;     // the whole of yunbi-cli COMMAND --help: usage, options, exit codes
    CommandFunction run;
};

// All registered commands, in registration order.
std::vector<Command>& Commands();

struct CommandRegistration {
    CommandRegistration(std::string name, std::string summary, std::string help,
                        CommandFunction run) {
        Commands().push_back({std::move(name), std::move(summary), std::move(help), run});
    }
};

// Exit codes shared by every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFaults = 1;  // the command ran and found faults (a poem that breaks
                                       // its score, a damaged collection)
inline constexpr int kExitError = 2;   // a usage error, or input that cannot be used

// The exit-code paragraph every command's help ends with.
inline constexpr const char* kExitCodesHelp =
    "Exit codes: 0 success; 1 faults found (see above); 2 usage error or unusable input.\n";

}  // namespace yb::cli
