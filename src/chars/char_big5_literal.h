#pragma once
// Big5 forms of the fixed texts this folder writes (group names, zhuyin,
// radical names).  The tables are kept in UTF-8 in the source and converted
// once through the code page converter.

#include <string>
#include <string_view>

namespace yb::chardb {

// UTF-8 to Big5 (CP950); characters without a Big5 form become "?".
std::string Big5Literal(std::string_view utf8);
// Big5 (CP950) to UTF-8; bytes that do not decode become U+FFFD.
std::string Big5ToUtf8Text(std::string_view big5);

}  // namespace yb::chardb
