/*
 * Thin wrappers over the code-page converters, plus byte-level helpers for Big5 text. They cover
 * ASCII upper-casing that skips the trail byte of each two-byte character, a comparison built on
 * it, and trimming of blanks, tabs and line breaks.
 */
#include "theme/big5_text.h"

#include "text/codepage.h"

namespace yb::theme {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string Big5ToUtf8Text(std::string_view big5) { return Big5ToUtf8(big5); }

std::string Utf8ToBig5Text(std::string_view utf8) { return Utf8ToBig5(utf8); }

std::string UpperBig5(std::string_view text) {
    std::string out(text);
    for (size_t i = 0; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (c >= 0x80) {
            // A lead byte at or above 0x80 takes the next byte with it, so a trail byte that
            // happens to fall in a–z is never changed.
            ++i;  // trail byte stays as it is
        } else if (c >= 'a' && c <= 'z') {
            out[i] = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

bool SameTextBig5(std::string_view a, std::string_view b) {
    return a.size() == b.size() && UpperBig5(a) == UpperBig5(b);
}

std::string_view TrimView(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::string Trim(std::string_view text) { return std::string(TrimView(text)); }

}  // namespace yb::theme
