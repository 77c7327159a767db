#include "rhyme/char_big5_literal.h"

#include <iconv.h>

#include <cerrno>

namespace yb::chardb {
namespace {

// Converts with one iconv descriptor; on an invalid sequence writes
// `replacement` and skips `skipBytes` input bytes (1 for UTF-8 lead, 2 for a
// Big5 pair or 1 for a lone byte).
std::string Convert(const char* to, const char* from, std::string_view input,
                    std::string_view replacement, bool inputIsBig5) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string();
    std::string out;
    out.reserve(input.size() * 2);
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char buffer[256];
    while (inLeft > 0) {
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        size_t r = iconv(cd, &in, &inLeft, &dst, &dstLeft);
        out.append(buffer, dst - buffer);
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL: replace one character and go on.
            out.append(replacement);
            size_t skip = 1;
            if (inputIsBig5) {
                skip = (static_cast<unsigned char>(*in) >= 0x80 && inLeft >= 2) ? 2 : 1;
            } else {
                unsigned char c = static_cast<unsigned char>(*in);
                skip = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
                if (skip > inLeft) skip = inLeft;
            }
            in += skip;
            inLeft -= skip;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace

std::string Big5Literal(std::string_view utf8) {
    return Convert("CP950", "UTF-8", utf8, "?", false);
}

std::string Big5ToUtf8Text(std::string_view big5) {
    return Convert("UTF-8", "CP950", big5, "\xEF\xBF\xBD", true);
}

}  // namespace yb::chardb
