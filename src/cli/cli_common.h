#pragma once
// Small helpers shared by the yunbi-cli commands.

#include <string>
#include <string_view>

#include "text/files.h"

namespace yb::cli {

// The folder holding the running program (text/files.h).
using yb::ExecutableFolder;

// A JSON string literal (with its quotes) for UTF-8 text: quotes, backslashes
// and control characters are escaped, everything else is kept as it is.
std::string JsonString(std::string_view utf8);

// Reads a poem given on the command line: a file name, or "-" for standard
// input, at most 1 MiB of UTF-8, returned as Big5.  False with a message in
// `error` when it cannot be read or is too large.
bool ReadPoemInput(const std::string& name, std::string& big5, std::string& error);

}  // namespace yb::cli
