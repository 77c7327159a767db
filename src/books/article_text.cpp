#include "books/article_text.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace yb {

// The exclusive groups are {b,nb} {i,ni} {u,nu} {s,ns} {f,h,nh} {cu,cd,nc}
// {e,ne} {V,v} {O,o}; each mask holds the other members of the group, the
// same groups that merging nested styles uses.
const std::array<InlineCode, kInlineCodeCount> kInlineCodes = {{
    {"b", 'B', 0x01, 0x09, 0x2},     {"nb", 'b', 0x02, 0x0A, 0x1},
    {"i", 'I', 0x03, 0x0B, 0x8},     {"ni", 'i', 0x04, 0x0C, 0x4},
    {"u", 'U', 0x05, 0x0D, 0x20},    {"nu", 'u', 0x06, 0x0E, 0x10},
    {"s", 'S', 0x07, 0x0F, 0x80},    {"ns", 's', 0x08, 0x10, 0x40},
    {"f", 'F', 0x12, 0x15, 0x600},   {"h", 'H', 0x13, 0x15, 0x500},
    {"nh", 'h', 0x14, 0x15, 0x300},  {"cu", 'E', 0x16, 0x18, 0x3000},
    {"cd", 'e', 0x17, 0x18, 0x2800}, {"nc", 'C', 0x19, 0x1C, 0x1800},
    {"e", 'D', 0x1A, 0x1C, 0x8000},  {"ne", 'c', 0x1B, 0x1C, 0x4000},
    {"rhyme", 'R', 0x25, 0x26, 0},   {"", 'V', 0, 0, 0x40000},
    {"", 'v', 0, 0, 0x20000},        {"", 'O', 0, 0, 0x100000},
    {"", 'o', 0, 0, 0x80000},
}};

int InlineCodeByElement(std::string_view name) {
    if (name.empty()) return -1;
    for (int i = 0; i < kInlineCodeCount; ++i) {
        if (kInlineCodes[static_cast<size_t>(i)].Element == name) return i;
    }
    return -1;
}

int InlineCodeByOpen(std::uint8_t code) {
    if (code == 0) return -1;
    for (int i = 0; i < kInlineCodeCount; ++i) {
        if (kInlineCodes[static_cast<size_t>(i)].Open == code) return i;
    }
    return -1;
}

std::uint32_t ApplyInlineCode(std::uint32_t set, int code) {
    if (code < 0 || code >= kInlineCodeCount) return set;
    return (set & ~kInlineCodes[static_cast<size_t>(code)].Mask) | (1u << code);
}

namespace {
std::uint32_t ReadBigEndian(std::string_view text, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        v = (v << 8) | static_cast<unsigned char>(text[at + i]);
    }
    return v;
}
}  // namespace

bool TextUnitWalker::Next(TextUnit& unit) {
    if (position_ >= text_.size()) return false;
    const std::size_t start = position_;
    const std::size_t left = text_.size() - start;
    const unsigned char c = static_cast<unsigned char>(text_[start]);
    unit = TextUnit();
    unit.offset = start;
    unit.code = c;
    std::size_t want;
    if (c >= 0x20) {
        unit.kind = TextUnit::kChar;
        want = c >= 0x80 ? 2 : 1;
        // A lone lead byte at the very end is taken as one character.
        if (want > left) want = left;
    } else if (c < 0x08) {
        unit.kind = TextUnit::kCode2;
        want = 2;
        if (left >= 2) unit.arg = static_cast<std::uint8_t>(text_[start + 1]);
    } else if (c < 0x18) {
        unit.kind = TextUnit::kNumber;
        want = 5;
        if (left >= 5) unit.number = ReadBigEndian(text_, start + 1);
    } else {
        unit.kind = TextUnit::kData;
        want = 5;
        if (left >= 5) {
            unit.number = ReadBigEndian(text_, start + 1);
            // Compare without overflow: the data may not run past the text.
            std::size_t data = unit.number;
            want = data <= left - 5 ? 5 + data : left + 1;
        }
    }
    if (want > left) {
        unit.truncated = true;
        want = left;
    }
    unit.length = want;
    unit.bytes = text_.substr(start, want);
    if (unit.kind == TextUnit::kData) {
        unit.bytes = want > 5 ? text_.substr(start + 5, want - 5) : std::string_view();
    }
    position_ = start + want;
    return true;
}

void AppendInline(std::string& out, std::uint8_t code) {
    out += static_cast<char>(ucInline);
    out += static_cast<char>(code);
}

void AppendNumberUnit(std::string& out, std::uint8_t code, std::uint32_t number) {
    out += static_cast<char>(code);
    out += static_cast<char>(number >> 24);
    out += static_cast<char>(number >> 16);
    out += static_cast<char>(number >> 8);
    out += static_cast<char>(number);
}

namespace {
bool IsLineBreak(const TextUnit& u) {
    return u.kind == TextUnit::kCode2 && u.code == ucInline && u.arg == icLineBreak && !u.truncated;
}

// The first byte from `at` on that is a space or a code byte (`size` if none), eight bytes at a
// time.
std::size_t EndOfRun(const char* data, std::size_t at, std::size_t size) {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kOnes = 0x0101010101010101u;
        constexpr std::uint64_t kHighs = 0x8080808080808080u;
        while (size - at >= 8) {
            std::uint64_t word;
            std::memcpy(&word, data + at, 8);
            // The lowest flagged byte is the first below 0x21 (a flag above it may be false).
            const std::uint64_t low = (word - kOnes * 0x21) & ~word & kHighs;
            if (low != 0) return at + static_cast<std::size_t>(std::countr_zero(low) / 8);
            at += 8;
        }
    }
    while (at<size&& static_cast<unsigned char>(data[at])> 0x20) ++at;
    return at;
}

// Where stepping by characters from the character start `at` over the run of bytes above 0x20
// that ends at `end` stops: at `end`, or one byte past it when the run ends in a lead byte
// (which takes the next byte, whatever it is, as its trail).  Only the bytes of 0x80 and above
// just before `end` decide: the byte before them is a character or a trail, and either way a
// character ends after it.
std::size_t StepOverRun(const char* data, std::size_t at, std::size_t end, std::size_t size) {
    std::size_t high = 0;
    while (end - high > at && static_cast<unsigned char>(data[end - 1 - high]) >= 0x80) ++high;
    return high % 2 == 1 && end < size ? end + 1 : end;
}

// Writes over the note-number unit at `at` the note unit of the note it stands for, by
// `noteMap` (0 for a number outside it); both units have the same length.
void RewriteNoteNumber(char* at, std::int32_t number, const std::vector<std::int32_t>& noteMap) {
    std::int32_t note = 0;
    if (number >= 0 && static_cast<std::size_t>(number) < noteMap.size()) {
        note = noteMap[static_cast<std::size_t>(number)];
    }
    std::string unit;
    AppendNumberUnit(unit, ucNote, static_cast<std::uint32_t>(note));
    std::copy(unit.begin(), unit.end(), at);
}
}  // namespace

tTextRange FinishTextInPlace(std::string& text, const std::vector<std::int32_t>& noteMap) {
    return FinishTextInPlace(text.data(), text.size(), noteMap);
}

tTextRange FinishTextInPlace(char* text, std::size_t size,
                             const std::vector<std::int32_t>& noteMap) {
    // The kept units run from `from` to `to`: trailing blanks and line breaks cut, then a
    // leading line break when anything is left.  One walk finds both ends and rewrites the note
    // numbers (a unit of the same length); characters are stepped over without building their
    // units.
    std::size_t to = 0, firstLength = 0;
    bool leadingBreak = false;
    char* const data = text;
    for (std::size_t at = 0; at < size;) {
        const auto c = static_cast<unsigned char>(data[at]);
        if (c >= 0x20) {  // a character: one byte, or two from a lead byte
            const std::size_t length = c >= 0x80 && at + 1 < size ? 2 : 1;
            if (at == 0) firstLength = length;
            at += length;
            if (c == 0x20) continue;
            // The characters after it up to a space or a code unit, in one go.
            if (at < size) at = StepOverRun(data, at, EndOfRun(data, at, size), size);
            to = at;
            continue;
        }
        if (c == ucInline && at + 1 < size &&
            static_cast<unsigned char>(data[at + 1]) == icLineBreak) {
            // A line break, the most common unit by far: it ends nothing that is kept.
            if (at == 0) {
                firstLength = 2;
                leadingBreak = true;
            }
            at += 2;
            continue;
        }
        TextUnitWalker walker(std::string_view(data + at, size - at));
        TextUnit u;
        walker.Next(u);
        if (at == 0) {
            firstLength = u.length;
            leadingBreak = IsLineBreak(u);
        }
        if (u.kind == TextUnit::kNumber && u.code == ucNoteNumber && !u.truncated) {
            RewriteNoteNumber(data + at, static_cast<std::int32_t>(u.number), noteMap);
        }
        at += u.length;
        if (!IsLineBreak(u)) to = at;
    }
    return {leadingBreak && to > 0 ? firstLength : 0, to};
}

tTextRange FinishAlignedText(char* text, std::size_t size, std::size_t unitsEnd,
                             std::span<const std::size_t> notes,
                             const std::vector<std::int32_t>& noteMap) {
    for (const std::size_t at : notes) {
        RewriteNoteNumber(
            text + at,
            static_cast<std::int32_t>(ReadBigEndian(std::string_view(text, size), at + 1)),
            noteMap);
    }
    // After the last unit there are characters and line breaks alone: every 0x11 there is the
    // second byte of a line break, and a space stays when it is the trail of a lead byte.
    std::size_t to = size;
    while (to > unitsEnd) {
        const auto last = static_cast<unsigned char>(text[to - 1]);
        if (last == icLineBreak && to - unitsEnd >= 2) {
            to -= 2;
        } else if (last == 0x20 && !AfterLoneLead(text + unitsEnd, text + to - 1)) {
            --to;
        } else {
            break;
        }
    }
    const bool leadingBreak = size >= 2 && static_cast<unsigned char>(text[0]) == ucInline &&
                              static_cast<unsigned char>(text[1]) == icLineBreak;
    return {leadingBreak && to > 0 ? std::size_t{2} : 0, to};
}

std::string FinishText(std::string_view text, const std::vector<std::int32_t>& noteMap) {
    std::string copy(text);
    const tTextRange kept = FinishTextInPlace(copy, noteMap);
    return copy.substr(kept.from, kept.to - kept.from);
}

std::string ArticlePlainText(std::string_view text, bool lineBreaks) {
    std::string out;
    out.reserve(text.size());
    TextUnitWalker walker(text);
    for (TextUnit u; walker.Next(u);) {
        if (u.kind == TextUnit::kChar) {
            out.append(u.bytes);
        } else if (lineBreaks && IsLineBreak(u)) {
            out += '\n';
        }
    }
    return out;
}

std::vector<std::int32_t> ArticleNoteRefs(std::string_view text) {
    std::vector<std::int32_t> refs;
    TextUnitWalker walker(text);
    for (TextUnit u; walker.Next(u);) {
        if (u.kind == TextUnit::kNumber && u.code == ucNote && !u.truncated) {
            std::int32_t n = static_cast<std::int32_t>(u.number);
            if (n > 0) refs.push_back(n);
        }
    }
    return refs;
}

}  // namespace yb
