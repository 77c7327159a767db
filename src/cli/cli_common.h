#pragma once
// Small helpers shared by the yunbi-cli commands.

#include <string>
#include <string_view>

namespace yb::cli {

// The folder holding the running program (where the data files and bundled
// books are built); "." when it cannot be found.
std::string ExecutableFolder();

// A JSON string literal (with its quotes) for UTF-8 text: quotes, backslashes
// and control characters are escaped, everything else is kept as it is.
std::string JsonString(std::string_view utf8);

}  // namespace yb::cli
