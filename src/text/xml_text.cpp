#include "text/xml_text.h"

#include <cstdint>
#include <limits>

#include "text/xml_reader.h"

namespace yb {

namespace {

// A line of a text run: [begin, end) without its LF.
struct Line {
    std::size_t begin;
    std::size_t end;
};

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

}  // namespace

std::string ApplyXmlWhitespace(std::string_view text, const TXmlWhitespace& options) {
    std::string out;
    AppendXmlWhitespace(text, options, out);
    return out;
}

void AppendXmlWhitespace(std::string_view text, const TXmlWhitespace& options, std::string& out) {
    if (text.empty()) return;
    const int indentMode =
        options.indentMode < 0 ? 0 : (options.indentMode > 2 ? 2 : options.indentMode);
    if (options.keepInnerSpaces && options.keepTrailingSpaces && indentMode == 1) {
        out.append(text);
        return;
    }
    const std::size_t base = out.size();  // the output of this text starts here

    // Indent mode 2 first finds the common indentation of the lines that hold more than spaces.
    // A text of nothing but spaces and line breaks (the run between two tags) leaves only its
    // breaks.
    std::size_t common = 0;
    if (indentMode == 2) {
        common = std::string_view::npos;
        std::size_t lineCount = 0;
        for (std::size_t begin = 0;;) {
            std::size_t end = text.find('\n', begin);
            if (end == std::string_view::npos) end = text.size();
            ++lineCount;
            std::size_t lead = begin;
            while (lead < end && text[lead] == ' ') ++lead;
            if (lead < end && lead - begin < common) common = lead - begin;
            if (end == text.size()) break;
            begin = end + 1;
        }
        if (common == std::string_view::npos) {
            if (options.keepLineBreaks) out.append(lineCount - 1, '\n');
            return;
        }
    }

    out.reserve(base + text.size());
    for (std::size_t begin = 0;;) {
        std::size_t end = text.find('\n', begin);
        const bool hasBreak = end != std::string_view::npos;
        if (!hasBreak) end = text.size();
        std::size_t first = begin;
        while (first < end && text[first] == ' ') ++first;
        if (first < end) {  // a line that holds more than spaces
            std::size_t last = end - 1;
            while (text[last] == ' ') --last;
            const std::size_t lead = first - begin;
            if (indentMode == 1) {
                out.append(lead, ' ');
            } else if (indentMode == 2) {
                out.append(lead - common, ' ');
            }
            if (options.keepInnerSpaces) {
                out.append(text.substr(first, last + 1 - first));
            } else {
                for (std::size_t i = first; i <= last; ++i) {
                    if (text[i] == ' ' && out.size() > base && out.back() == ' ') continue;
                    out.push_back(text[i]);
                }
            }
            if (options.keepTrailingSpaces) out.append(end - 1 - last, ' ');
        }
        if (!hasBreak) break;
        if (options.keepLineBreaks) {
            out.push_back('\n');
        } else if (out.size() - base >= 2 && out.back() != ' ') {
            out.push_back(' ');
        }
        begin = end + 1;
    }
    if (out.size() - base > 1 && out.back() == ' ') out.pop_back();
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
