#include "text/xml_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

#include "text/xml_reader.h"
#include "text/xml_scan.h"

namespace yb {

namespace {

// A line of a text run: [begin, end) without its LF; [first, last) is what it holds between
// its leading and trailing spaces (empty for a line of nothing but spaces).
struct Line {
    const char* begin;
    const char* first;
    const char* last;
    const char* end;
};

// The line that starts at `begin` (at most `end`).
Line ReadLine(const char* begin, const char* end) {
    Line line{begin, SkipSpacesIn(begin, end), nullptr, nullptr};
    // The indentation is read once: a line of spaces ends where they do.
    line.end =
        line.first < end && *line.first != '\n' ? FindByteIn(line.first, end, '\n') : line.first;
    line.last = line.end;
    while (line.last > line.first && line.last[-1] == ' ') --line.last;
    return line;
}

inline char* CopyBytes(char* out, const char* from, std::size_t size) {
    CopyShort(out, from, size);
    return out + size;
}

// Writes `count` spaces.
inline char* FillSpaces(char* out, std::size_t count) {
    static constexpr char kSpaces[] = "                                ";
    if (count < sizeof kSpaces) {
        CopyShort(out, kSpaces, count);
    } else {
        std::memset(out, ' ', count);
    }
    return out + count;
}

// The lines noted by the first pass of indent mode 2, so that the second need not find them
// again; a text of more lines reads the rest again.
constexpr std::size_t kNotedLines = 64;

bool IsControl(unsigned char c) { return c < 0x20 && c != '\t' && c != '\n' && c != '\r'; }

bool IsBig5Trail(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0xA1 && c <= 0xFE); }

// Appends the bytes of a numeric reference when they form whole characters; anything that
// would leave a control byte or half a double-byte character in the text is dropped.
void AppendCode(std::string& out, std::uint32_t code) {
    if (code > 0xFFFF) return;
    if (code < 0x100) {
        const auto c = static_cast<unsigned char>(code);
        if (c >= 0x80 || IsControl(c)) return;
        out.push_back(static_cast<char>(c));
        return;
    }
    const auto high = static_cast<unsigned char>(code >> 8);
    const auto low = static_cast<unsigned char>(code & 0xFF);
    if (high >= 0x80) {
        if (!IsBig5Trail(low)) return;
    } else if (IsControl(high) || IsControl(low) || low >= 0x80) {
        return;
    }
    out.push_back(static_cast<char>(high));
    out.push_back(static_cast<char>(low));
}

int DigitValue(char c, bool hex) {
    if (c >= '0' && c <= '9') return c - '0';
    if (!hex) return -1;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The value of the digits of a numeric reference; throws the conversion error when they are
// not a number that fits an int32.
std::uint32_t ParseCode(std::string_view digits, bool hex, std::string_view shown) {
    std::uint64_t value = 0;
    for (char c : digits) {
        const int d = DigitValue(c, hex);
        if (d < 0) throw EXMLError("'" + std::string(shown) + "' is not a valid integer value");
        value = value * (hex ? 16 : 10) + static_cast<unsigned>(d);
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
            throw EXMLError("'" + std::string(shown) + "' is not a valid integer value");
        }
    }
    return static_cast<std::uint32_t>(value);
}

// The rules for inner spaces kept and indent mode 0 or 1, in one pass: each line is copied
// sixteen bytes at a time while its end is sought in the same bytes, then its trailing spaces
// are taken back from the output.  A block is copied whole only when it lies wholly inside the
// text, so the output, never ahead of the input, stays inside the room of text.size() bytes.
std::size_t WriteLines(std::string_view text, bool keepTrailing, bool keepIndent, bool keepBreaks,
                       char* out) {
    const char* at = text.data();
    const char* const end = at + text.size();
    char* const base = out;
    for (;;) {
        const char* const first = SkipSpacesIn(at, end);
        const char* lineEnd = first;          // the LF or the end of the text
        if (first < end && *first != '\n') {  // a line that holds more than spaces
            if (keepIndent) out = FillSpaces(out, static_cast<std::size_t>(first - at));
#if defined(__SSE2__)
            const __m128i lf = _mm_set1_epi8('\n');
            for (;;) {
                if (end - lineEnd < 16) {
                    while (lineEnd < end && *lineEnd != '\n') *out++ = *lineEnd++;
                    break;
                }
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lineEnd));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
                const auto breaks =
                    static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)));
                if (breaks != 0) {
                    const auto length = static_cast<std::size_t>(__builtin_ctz(breaks));
                    lineEnd += length;
                    out += length;
                    break;
                }
                lineEnd += 16;
                out += 16;
            }
#else
            while (lineEnd < end && *lineEnd != '\n') *out++ = *lineEnd++;
#endif
            // The line's first byte is no space, so this stops inside the line.
            if (!keepTrailing) {
                while (out[-1] == ' ') --out;
            }
        }
        if (lineEnd == end) break;
        if (keepBreaks) {
            *out++ = '\n';
        } else if (out - base >= 2 && out[-1] != ' ') {
            *out++ = ' ';
        }
        at = lineEnd + 1;
    }
    if (out - base > 1 && out[-1] == ' ') --out;
    return static_cast<std::size_t>(out - base);
}

}  // namespace

std::string ApplyXmlWhitespace(std::string_view text, const TXmlWhitespace& options) {
    std::string out;
    AppendXmlWhitespace(text, options, out);
    return out;
}

void AppendXmlWhitespace(std::string_view text, const TXmlWhitespace& options, std::string& out) {
    const std::size_t base = out.size();
    out.resize(base + text.size());
    out.resize(base + WriteXmlWhitespace(text, options, out.data() + base));
}

std::size_t WriteXmlWhitespace(std::string_view text, const TXmlWhitespace& options, char* out) {
    if (text.empty()) return 0;
    const int indentMode =
        options.indentMode < 0 ? 0 : (options.indentMode > 2 ? 2 : options.indentMode);
    if (options.keepInnerSpaces && options.keepTrailingSpaces && indentMode == 1) {
        std::memcpy(out, text.data(), text.size());
        return text.size();
    }
    if (options.keepInnerSpaces && indentMode != 2) {
        return WriteLines(text, options.keepTrailingSpaces, indentMode == 1, options.keepLineBreaks,
                          out);
    }
    const char* const end = text.data() + text.size();
    char* const base = out;  // the output of this text starts here

    // Indent mode 2 first finds the common indentation of the lines that hold more than spaces.
    // A text of nothing but spaces and line breaks (the run between two tags) leaves only its
    // breaks.
    std::size_t common = 0;
    std::array<Line, kNotedLines> noted;
    std::size_t notedCount = 0;
    if (indentMode == 2) {
        common = std::string_view::npos;
        std::size_t lineCount = 0;
        for (const char* begin = text.data();;) {
            const Line line = ReadLine(begin, end);
            if (notedCount < kNotedLines) noted[notedCount++] = line;
            ++lineCount;
            if (line.first < line.end) {
                common = std::min(common, static_cast<std::size_t>(line.first - line.begin));
            }
            if (line.end == end) break;
            begin = line.end + 1;
        }
        if (common == std::string_view::npos) {
            if (!options.keepLineBreaks) return 0;
            std::memset(out, '\n', lineCount - 1);
            return lineCount - 1;
        }
    }

    std::size_t lineIndex = 0;
    for (const char* begin = text.data();;) {
        const Line line = lineIndex < notedCount ? noted[lineIndex] : ReadLine(begin, end);
        ++lineIndex;
        if (line.first < line.end) {  // a line that holds more than spaces
            const auto lead = static_cast<std::size_t>(line.first - line.begin);
            if (indentMode != 0) out = FillSpaces(out, indentMode == 1 ? lead : lead - common);
            if (options.keepInnerSpaces) {
                out = CopyBytes(out, line.first, static_cast<std::size_t>(line.last - line.first));
            } else {
                for (const char* c = line.first; c < line.last; ++c) {
                    if (*c == ' ' && out > base && out[-1] == ' ') continue;
                    *out++ = *c;
                }
            }
            if (options.keepTrailingSpaces) {
                out = FillSpaces(out, static_cast<std::size_t>(line.end - line.last));
            }
        }
        if (line.end == end) break;
        if (options.keepLineBreaks) {
            *out++ = '\n';
        } else if (out - base >= 2 && out[-1] != ' ') {
            *out++ = ' ';
        }
        begin = line.end + 1;
    }
    if (out - base > 1 && out[-1] == ' ') --out;
    return static_cast<std::size_t>(out - base);
}

std::string DecodeXmlEntities(std::string_view value) {
    std::string out;
    AppendDecodedXmlEntities(value, out);
    return out;
}

void AppendDecodedXmlEntities(std::string_view value, std::string& out) {
    std::size_t amp = value.find('&');
    if (amp == std::string_view::npos) {
        out.append(value);
        return;
    }
    const std::size_t base = out.size();
    auto unchanged = [&] {
        out.resize(base);
        out.append(value);
    };
    out.reserve(base + value.size());
    std::size_t from = 0;
    while (amp != std::string_view::npos) {
        out.append(value.substr(from, amp - from));
        const std::size_t semi = value.find(';', amp + 1);
        if (semi == std::string_view::npos || semi == amp + 1) return unchanged();
        const std::string_view name = value.substr(amp + 1, semi - amp - 1);
        if (name[0] == '#') {
            const bool hex = name.size() > 1 && name[1] == 'x';
            const std::string_view digits = name.substr(hex ? 2 : 1);
            if (digits.empty()) return unchanged();
            AppendCode(out, ParseCode(digits, hex, name.substr(1)));
        } else if (name == "amp") {
            out.push_back('&');
        } else if (name == "lt") {
            out.push_back('<');
        } else if (name == "gt") {
            out.push_back('>');
        } else if (name == "quot") {
            out.push_back('"');
        } else if (name == "apos") {
            out.push_back('\'');
        } else if (name == "nbsp") {
            out.push_back(' ');
        } else if (name == "lf") {
            out.push_back('\n');
        } else if (name == "cr") {
            out.push_back('\r');
        } else if (name == "tab") {
            out.push_back('\t');
        }
        // Any other name vanishes.
        from = semi + 1;
        amp = value.find('&', from);
    }
    out.append(value.substr(from));
}

}  // namespace yb
