#pragma once
// Fixed Big5 texts written as UTF-8 literals in the source.
//
// The program's own captions and messages are kept readable in the source (UTF-8) and converted
// to Big5 once, on first use, through Utf8ToBig5 (text/codepage.h).  The converted text is kept
// for the life of the process, so the reference stays valid and later calls cost one lookup.

#include <string>
#include <string_view>

namespace yb {

/// The Big5 form of a fixed UTF-8 text (characters Big5 lacks become "?").  Meant for literals
/// and other texts from a small fixed set: every distinct text is kept until the program ends.
/// Thread-safe.
const std::string& Big5Literal(std::string_view utf8);

}  // namespace yb
