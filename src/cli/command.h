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
    std::string summary;  // one line for --help
    CommandFunction run;
};

// All registered commands, in registration order.
std::vector<Command>& Commands();

struct CommandRegistration {
    CommandRegistration(std::string name, std::string summary, CommandFunction run) {
        Commands().push_back({std::move(name), std::move(summary), run});
    }
};

}  // namespace yb::cli
