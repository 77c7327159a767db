/*
 * Thin wrappers that pass both conversion directions to the code page converter.
 */
#include "chars/char_big5_literal.h"

#include "text/codepage.h"

namespace yb::chardb {

std::string Big5Literal(std::string_view utf8) { return Utf8ToBig5(utf8); }

std::string Big5ToUtf8Text(std::string_view big5) { return Big5ToUtf8(big5); }

}  // namespace yb::chardb
