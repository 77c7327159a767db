#pragma once
// Big5 <-> UTF-8 at the boundary of the desktop program, and the Big5-aware
// helpers the settings and theme readers need (case folding that never touches
// the trail byte of a two-byte character).

#include <string>
#include <string_view>

namespace yb::theme {

/// Big5 (code page 950) bytes to UTF-8; undecodable bytes become U+FFFD.
std::string Big5ToUtf8Text(std::string_view big5);
/// UTF-8 to Big5; characters Big5 cannot hold become "?".
std::string Utf8ToBig5Text(std::string_view utf8);

/// ASCII letters upper-cased, two-byte Big5 characters copied as they are.
std::string UpperBig5(std::string_view text);
/// Case-insensitive comparison in the sense of UpperBig5.
bool SameTextBig5(std::string_view a, std::string_view b);
/// Blanks, tabs and line breaks removed at both ends.
std::string_view TrimView(std::string_view text);
std::string Trim(std::string_view text);

}  // namespace yb::theme
