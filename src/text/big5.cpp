#include "text/big5.h"

#include <charconv>
#include <cstring>
#include <limits>

namespace yb {

std::size_t NextCharPos(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return text.size();
    std::size_t step = IsLeadByte(text[pos]) ? 2 : 1;
    return pos + step > text.size() ? text.size() : pos + step;
}

std::size_t Big5CharCount(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); i = NextCharPos(text, i)) ++n;
    return n;
}

std::vector<std::string_view> Big5Chars(std::string_view text) {
    std::vector<std::string_view> chars;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t next = NextCharPos(text, i);
        chars.push_back(text.substr(i, next - i));
        i = next;
    }
    return chars;
}

namespace {

template <char From, char To>
std::string MapAsciiCase(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size();) {
        char c = out[i];
        if (IsLeadByte(c)) {
            i += 2;  // the trail byte stays as it is
            continue;
        }
        if (c >= From && c <= static_cast<char>(From + 25))
            out[i] = static_cast<char>(c - From + To);
        ++i;
    }
    return out;
}

}  // namespace

std::string UpperCaseBig5(std::string_view text) { return MapAsciiCase<'a', 'A'>(text); }
std::string LowerCaseBig5(std::string_view text) { return MapAsciiCase<'A', 'a'>(text); }

bool SameTextBig5(std::string_view a, std::string_view b) {
    return a.size() == b.size() && UpperCaseBig5(a) == UpperCaseBig5(b);
}

namespace {

constexpr char FoldAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Case-sensitive search of `pattern` from 0-based `from`, stepping characters from there: each
// byte match that memmem finds is kept when it starts a character.  Bytes of 0x80 and above
// just before it pair up as characters from the last byte below 0x80 (or from a known start),
// so it starts one when that run has even length.
std::size_t FindBig5(std::string_view pattern, std::string_view text, std::size_t from) {
    std::size_t known = from;  // starts a character as the search steps them
    std::size_t pos = from;
    while (pos < text.size() && text.size() - pos >= pattern.size()) {
        const void* found =
            ::memmem(text.data() + pos, text.size() - pos, pattern.data(), pattern.size());
        if (!found) break;
        const std::size_t at =
            static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
        std::size_t j = at;
        while (j > known && IsLeadByte(text[j - 1])) --j;
        if ((at - j) % 2 == 0) return at;
        known = at - 1;
        pos = at + 1;
    }
    return std::string_view::npos;
}

// Whether byte `k` starts a character when the text is walked from its first byte, given a
// position `known` <= k that does: the bytes of 0x80 and above just before k pair up as
// characters from the last byte below 0x80 (or from `known`), so k starts one when that run
// has even length.
bool StartsCharacter(std::string_view text, std::size_t known, std::size_t k) {
    std::size_t j = k;
    while (j > known && IsLeadByte(text[j - 1])) --j;
    return (k - j) % 2 == 0;
}

// The case-insensitive search without a copy of the text: the text is upper-cased as
// UpperCaseBig5 would (characters counted from its first byte) byte by byte while comparing,
// with the search itself stepping characters from `from`.  `folded` is the upper-cased pattern,
// whose first byte is never a lower-case letter.
std::size_t FindBig5IgnoreCase(std::string_view folded, std::string_view text, std::size_t from) {
    const char first = folded[0];
    const char lower = first >= 'A' && first <= 'Z' ? static_cast<char>(first - 'A' + 'a') : first;
    std::size_t known = from;  // starts a character as the search steps them
    for (std::size_t i = from; i < text.size() && text.size() - i >= folded.size(); ++i) {
        if (text[i] != first && text[i] != lower) continue;
        std::size_t j = i;
        while (j > known && IsLeadByte(text[j - 1])) --j;
        if ((i - j) % 2 != 0) {  // a trail byte
            known = i - 1;
            continue;
        }
        known = i;
        std::size_t k = 0;
        for (; k < folded.size(); ++k) {
            char c = text[i + k];
            if (c >= 'a' && c <= 'z' && StartsCharacter(text, 0, i + k)) c = FoldAscii(c);
            if (c != folded[k]) break;
        }
        if (k == folded.size()) return i;
    }
    return std::string_view::npos;
}

// Upper-casing changes only ASCII letters, so for a pattern without any the case does not count.
bool HasAsciiLetter(std::string_view text) {
    for (char c : text) {
        const char lower = static_cast<char>(c | 0x20);
        if (lower >= 'a' && lower <= 'z') return true;
    }
    return false;
}

}  // namespace

int PosBig5(std::string_view pattern, std::string_view text, bool caseSensitive, int start) {
    if (pattern.empty() || text.empty()) return -1;
    if (start < 1) start = 1;
    std::size_t from = static_cast<std::size_t>(start) - 1;
    if (!caseSensitive && !HasAsciiLetter(pattern)) caseSensitive = true;
    std::size_t at = caseSensitive ? FindBig5(pattern, text, from)
                                   : FindBig5IgnoreCase(UpperCaseBig5(pattern), text, from);
    return at == std::string_view::npos ? -1 : static_cast<int>(at) + 1;
}

int CountBig5(std::string_view pattern, std::string_view text, bool caseSensitive, int start) {
    if (pattern.empty() || text.empty()) return 0;
    // Without case sensitivity both are upper-cased once, not on every search.
    std::string foldedPattern, foldedText;
    if (!caseSensitive && HasAsciiLetter(pattern)) {
        foldedPattern = UpperCaseBig5(pattern);
        foldedText = UpperCaseBig5(text);
        pattern = foldedPattern;
        text = foldedText;
    }
    int count = 0;
    std::size_t from = start < 1 ? 0 : static_cast<std::size_t>(start) - 1;
    for (std::size_t at = FindBig5(pattern, text, from); at != std::string_view::npos;
         at = FindBig5(pattern, text, at + pattern.size())) {
        ++count;
    }
    return count;
}

bool MatchAt(std::string_view pattern, std::string_view text, int position) {
    std::size_t i = position < 1 ? 0 : static_cast<std::size_t>(position) - 1;
    if (i > text.size() || text.size() - i < pattern.size()) return false;
    return text.compare(i, pattern.size(), pattern) == 0;
}

tStringRec SplitBig5(std::string_view text, std::string_view separator) {
    tStringRec rec;
    if (text.empty()) return rec;
    if (separator.empty()) {
        rec.items.emplace_back(text);
        rec.count = 1;
        return rec;
    }
    std::size_t begin = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text.size() - i >= separator.size() &&
            text.compare(i, separator.size(), separator) == 0) {
            rec.items.emplace_back(text.substr(begin, i - begin));
            i += separator.size();
            begin = i;
        } else {
            i = NextCharPos(text, i);
        }
    }
    if (begin < text.size()) rec.items.emplace_back(text.substr(begin));
    rec.count = static_cast<std::int32_t>(rec.items.size());
    return rec;
}

std::string StripTrailingDigits(std::string_view name) {
    if (name.size() < 2) return std::string(name);
    std::size_t end = name.size();
    // A digit byte can be the trail byte of a double-byte character only when it is preceded by
    // a lead byte; ASCII digits (0x30..0x39) never are Big5 trail bytes, which start at 0x40.
    while (end > 0 && name[end - 1] >= '0' && name[end - 1] <= '9') --end;
    return std::string(name.substr(0, end));
}

std::string RemoveLowControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 20) out.push_back(c);
    }
    return out;
}

std::string RemoveControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x20) out.push_back(c);
    }
    return out;
}

std::string ControlsToSpaces(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    }
    return out;
}

void AppendWithSeparator(std::string& text, std::string_view separator, std::string_view item) {
    if (text.empty()) {
        text.assign(item);
    } else {
        text.append(separator);
        text.append(item);
    }
}

int StrToIntPrefix(std::string_view text, int defaultValue) {
    if (text.empty()) return defaultValue;
    int base = 10;
    std::string_view digits = text;
    if (text[0] == '$') {
        base = 16;
        digits = text.substr(1);
    } else if (text[0] < '0' || text[0] > '9') {
        return defaultValue;
    }
    if (digits.empty()) return defaultValue;
    if (base == 16) {
        // Hexadecimal is read as 32 bits, so "$FFFFFFFF" is -1 as in the files that use it.
        std::uint32_t v = 0;
        auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v, 16);
        if (ec != std::errc() || p != digits.data() + digits.size()) return defaultValue;
        return static_cast<int>(v);
    }
    int v = 0;
    auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v, 10);
    if (ec != std::errc() || p != digits.data() + digits.size()) return defaultValue;
    return v;
}

bool ParseDecimal(std::string_view text, std::int32_t& value) {
    std::string_view s = TrimBig5(text);
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    std::int64_t v = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || ptr != s.data() + s.size()) return false;
    if (v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max())
        return false;
    value = static_cast<std::int32_t>(v);
    return true;
}

std::string BackslashesToSlashesBig5(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); i = NextCharPos(out, i)) {
        if (out[i] == '\\') out[i] = '/';
    }
    return out;
}

std::string_view TrimBig5(std::string_view text) {
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= 0x20) ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= 0x20) --e;
    return text.substr(b, e - b);
}

}  // namespace yb
