// Query operations on the character database that produce text.
#include <string>
#include <vector>

#include "chars/char_database.h"
#include "chars/word_data.h"
#include "text/big5_literal.h"
#include "text/codepage.h"

namespace yb {
namespace {

// Equals the entries the name table builds: 15 + 3 split groups, 15, 29 + 2, 30 + 4 and 17 give
// 115.
constexpr int kPingShuiGroups = 115;

// Names of the sub-groups 1..115 in Big5, made once.
const std::vector<std::string>& PingShuiNames() {
    // Built on the first call, with a placeholder at index 0 so that a subgroup number indexes the
    // list directly.
    static const std::vector<std::string> names = [] {
        struct Section {
            const char* name;
            const char* rhymes;       // one rhyme character per group, UTF-8
            // A split group is pushed twice under the same name, which shifts every later number
            // by one. Ordinal 9 of the first section takes subgroups 9 and 10, and ordinal 10 then
            // takes 11 and 12.
            std::vector<int> splits;  // ordinals of groups with two halves
        };
        const Section sections[] = {
            {"上平", "東冬江支微魚虞齊佳灰真文元寒刪", {9, 10, 13}},
            {"下平", "先簫肴豪歌麻陽庚青蒸尤侵覃鹽咸", {}},
            {"上聲", "董腫講紙尾語麌薺蟹賄軫吻阮旱潸銑篠巧皓哿馬養梗迥有寢感琰豏", {10, 13}},
            {"去聲",
             "送宋絳寘未御遇霽泰卦隊震問願翰諫霰嘯效號箇禡漾敬徑宥沁勘豔陷",
             {9, 10, 11, 14}},
            {"入聲", "屋沃覺質物月曷黠屑藥陌錫職緝合葉洽", {}},
        };
        const char* const digits[] = {"", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
        // Ordinals 1..10 are a single numeral, 11..19 are the ten numeral plus a digit, 20 is two
        // characters, 21..29 use the twenty numeral plus a digit, and anything larger gives
        // thirty. Thirty is the largest ordinal any section reaches. Example: 23 gives the twenty
        // numeral followed by the digit three.
        auto ordinal = [&](int n) {
            std::string s;
            if (n <= 10) return std::string(n == 10 ? "十" : digits[n]);
            if (n < 20) return std::string("十") + digits[n - 10];
            if (n == 20) return std::string("二十");
            if (n < 30) return std::string("廿") + digits[n - 20];
            return std::string("三十");
        };
        std::vector<std::string> list(1);
        for (const Section& section : sections) {
            const std::string rhymes = section.rhymes;
            // Each rhyme character is three UTF-8 bytes.
            for (std::size_t i = 0; i * 3 < rhymes.size(); ++i) {
                const int n = static_cast<int>(i) + 1;
                // Section name, ordinal and rhyme character are joined in UTF-8 and converted to
                // Big5 as a single string.
                const std::string name =
                    Utf8ToBig5(section.name + ordinal(n) + rhymes.substr(i * 3, 3));
                list.push_back(name);
                for (int split : section.splits)
                    if (split == n) list.push_back(name);
            }
        }
        return list;
    }();
    return names;
}

// Empty items are skipped, so names that come back empty never leave doubled separators.
std::string Join(const std::vector<std::string>& items, const std::string& separator) {
    std::string out;
    for (const std::string& item : items) {
        if (item.empty()) continue;
        if (!out.empty()) out += separator;
        out += item;
    }
    return out;
}

// The two trail-byte ranges that the Big5 checks below accept.
bool TrailOk(unsigned char t) { return (t >= 0x40 && t <= 0x7E) || (t >= 0xA1 && t <= 0xFE); }

}  // namespace

std::string PingShuiGroupName(int subgroup) {
    if (subgroup < 1 || subgroup > kPingShuiGroups) return std::string();
    return PingShuiNames()[subgroup];
}

// The boundaries follow the name table: entries 1..33 cover the first two sections (18 + 15),
// 34..64 the third, 65..98 the fourth and 99..115 the fifth.
int PingShuiTone(int subgroup) {
    if (subgroup >= 1 && subgroup <= 33) return 1;
    if (subgroup >= 34 && subgroup <= 64) return 2;
    if (subgroup >= 65 && subgroup <= 98) return 3;
    if (subgroup >= 99 && subgroup <= 115) return 4;
    return 0;
}

std::string ReadingsText(std::string_view ch, int kind) {
    if (ch.size() < 2) return std::string();
    const auto lead = static_cast<unsigned char>(ch[0]);
    const auto trail = static_cast<unsigned char>(ch[1]);
    // Only lead bytes of the hanzi rows pass. Each case then returns empty if its block is not
    // loaded, which keeps the lookup from reading an absent block.
    if (lead < 0xA4 || lead > 0xF9 || trail < 0x40 || trail == 0xFF) return std::string();
    std::vector<std::string> items;
    switch (kind) {
        case rkMandarin:
            if (!IsBlockLoaded(cbPingYin)) return std::string();
            // Mandarin readings are indexed in the full Big5 space, and Ping Shui and Cantonese in
            // the hanzi space, matching where the builder writes them. Zero slots are unused and
            // skipped.
            for (TReadingCode code : TCharDatabase::PingYin(FullBlockIndex(lead, trail)))
                if (code) items.push_back(MandarinReadingText(code));
            break;
        case rkPingShui:
            if (!IsBlockLoaded(cbPingShui)) return std::string();
            for (int group : TCharDatabase::PingShui(BlockIndex(lead, trail)))
                if (group) items.push_back(PingShuiGroupName(group));
            break;
        case rkCantonese:
            if (!IsBlockLoaded(cbCantonese)) return std::string();
            for (TReadingCode code : TCharDatabase::Cantonese(BlockIndex(lead, trail)))
                if (code) items.push_back(CantoneseReadingText(code));
            break;
        default:
            return std::string();
    }
    return Join(items, Big5Literal("　"));
}

// Inverse of CangjieCodeFromLetters: fields are read lowest first, and 64 + v turns 1..26 into
// 'A'..'Z'. 5514312 gives "HQBU". Fields holding 0 or a value above 26 add nothing.
std::string CangjieCodeText(std::uint32_t code) {
    std::string text;
    for (int i = 0; i < 5; ++i) {
        const int v = (code >> (6 * i)) & 63;
        if (v >= 1 && v <= 26) text += static_cast<char>(64 + v);
    }
    return text;
}

std::string CangjieRadicalText(std::string_view letters) {
    static const char* const kRadicals[26] = {"日", "月", "金", "木", "水", "火", "土", "竹", "戈",
                                              "十", "大", "中", "一", "弓", "人", "心", "手", "口",
                                              "尸", "廿", "山", "女", "田", "難", "卜", "Ｚ"};
    // Surrounding spaces and tabs are trimmed first so they do not become full-width spaces.
    while (!letters.empty() && (letters.front() == ' ' || letters.front() == '\t'))
        letters.remove_prefix(1);
    while (!letters.empty() && (letters.back() == ' ' || letters.back() == '\t'))
        letters.remove_suffix(1);
    std::string text;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        const unsigned char c = letters[i];
        if (c == '*') {
            text += Big5Literal("＊");
        } else if (c == '?') {
            text += Big5Literal("？");
        } else if (c >= 'A' && c <= 'Z') {
            text += Big5Literal(kRadicals[c - 'A']);
        } else if (c >= 'a' && c <= 'z') {
            text += Big5Literal(kRadicals[c - 'a']);
        } else {
            // Any other byte gives one full-width space. A byte of 0x80 or above also consumes the
            // byte after it, so a two-byte character yields one space rather than two.
            if (c >= 0x80 && i + 1 < letters.size()) ++i;  // one two-byte character
            text += Big5Literal("　");
        }
    }
    return text;
}

// An odd trailing byte is dropped. Level 15 is collected first and level 0 last, and each pass
// walks the input again, so characters that share a level keep their input order. Example: A at
// level 3 and B at level 9 come out as B then A.
std::string SortByFrequency(std::string_view characters) {
    if (!IsBlockLoaded(cbFreQuency)) return std::string(characters);
    const std::size_t n = characters.size() / 2 * 2;
    std::string out;
    out.reserve(n);
    for (int level = 15; level >= 0; --level) {
        for (std::size_t i = 0; i < n; i += 2) {
            const int index = HanziIndexOf(characters.substr(i, 2));
            if (index >= 0 && TCharDatabase::FreQuency(index) == level)
                out.append(characters.substr(i, 2));
        }
    }
    // Characters outside the hanzi space keep their order at the end.
    for (std::size_t i = 0; i < n; i += 2) {
        const int index = HanziIndexOf(characters.substr(i, 2));
        // This second pass picks up exactly what the level passes skipped: non-hanzi pairs and
        // hanzi whose level is above 15.
        if (index < 0 || TCharDatabase::FreQuency(index) > 15) out.append(characters.substr(i, 2));
    }
    return out;
}

std::u16string Big5ToUnicode(std::string_view text) {
    // Without the Unicode block the result is empty, not a partial conversion.
    if (!IsBlockLoaded(cbUnicode)) return std::u16string();
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // Single bytes below 0xA1 pass through as their own code unit.
        if (lead < 0xA1) {
            out += static_cast<char16_t>(lead);
            ++i;
            continue;
        }
        // A lead byte with no trail byte at the end of the text becomes one space and ends the
        // loop.
        if (i + 1 >= text.size()) {
            out += u' ';
            break;
        }
        const auto trail = static_cast<unsigned char>(text[i + 1]);
        // Lead bytes 0xA1..0xF9 with an in-range trail are looked up by full-space index. Any
        // other pair becomes a space and still consumes two bytes.
        if (lead <= 0xF9 && trail >= 0x40 && trail <= 0xFE)
            out += static_cast<char16_t>(TCharDatabase::Unicode(FullBlockIndex(lead, trail)));
        else
            out += u' ';
        i += 2;
    }
    return out;
}

std::string ToFullWidth(std::string_view text) {
    // Built once. Every entry from 33 to 126 is a three-byte UTF-8 encoding, which fits because
    // each code point lies between U+0800 and U+FFFF. '!' (33) becomes U+FF01, which encodes to EF
    // BC 81 before conversion to Big5.
    static const std::vector<std::string> table = [] {
        std::vector<std::string> t(128);
        for (int c = 33; c < 127; ++c) {
            // U+FF01..U+FF5E are the full-width forms of '!'..'~'.
            const char32_t u = 0xFF01 + (c - 33);
            const char utf8[] = {static_cast<char>(0xE0 | (u >> 12)),
                                 static_cast<char>(0x80 | ((u >> 6) & 0x3F)),
                                 static_cast<char>(0x80 | (u & 0x3F)), 0};
            t[c] = Utf8ToBig5(utf8);
        }
        // These assignments run after the loop and replace the converted forms of the chosen ASCII
        // characters. Space and DEL become the full-width space.
        t[' '] = t[127] = Big5Literal("　");
        t['"'] = Big5Literal("”");
        t['\''] = Big5Literal("’");
        t['['] = Big5Literal("〔");
        t[']'] = Big5Literal("〕");
        t['^'] = Big5Literal("︿");
        t['`'] = Big5Literal("‘");
        return t;
    }();
    std::string out;
    out.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Control bytes are copied unchanged. A byte of 0x80 or above is copied together with the
        // next byte as one two-byte character.
        if (c < 32) {
            out += static_cast<char>(c);
        } else if (c >= 0x80) {
            out += static_cast<char>(c);
            if (i + 1 < text.size()) out += text[++i];
        } else {
            out += table[c];
        }
    }
    return out;
}

bool IsBig5Char(std::string_view s) {
    if (s.size() < 2) return false;
    const auto lead = static_cast<unsigned char>(s[0]);
    const auto trail = static_cast<unsigned char>(s[1]);
    if (!TrailOk(trail)) return false;
    // Lead bytes 0xA1..0xF9 are accepted except 0xC7 and 0xC8.
    if (lead <= 0xA0 || lead == 0xC7 || lead == 0xC8 || lead >= 0xFA) return false;
    // Row 0xA3 accepts only trails below 0xC0 or exactly 0xE1, and row 0xC6 only trails below
    // 0x7F.
    if (lead == 0xA3) return trail < 0xC0 || trail == 0xE1;
    if (lead == 0xC6) return trail < 0x7F;
    return true;
}

bool IsHanzi(std::string_view s) {
    if (s.size() < 2) return false;
    const auto lead = static_cast<unsigned char>(s[0]);
    const auto trail = static_cast<unsigned char>(s[1]);
    if (!TrailOk(trail)) return false;
    // Hanzi rows are 0xA4..0xC5 and 0xC9..0xF8, plus the first half of 0xC6 and row 0xF9 up to
    // trail 0xDC.
    if ((lead >= 0xA4 && lead <= 0xC5) || (lead >= 0xC9 && lead <= 0xF8)) return true;
    if (lead == 0xC6) return trail < 0x7F;
    if (lead == 0xF9) return trail <= 0xDC;
    return false;
}

// The Ping Shui text, if any, becomes the first line without a label, and the Mandarin and
// Cantonese lines follow with their labels, joined by CRLF. When no line has text the result is
// empty. Otherwise the character's two bytes, a colon and CRLF go in front.
std::string CharHintText(std::string_view ch, bool pingShui, bool mandarin, bool cantonese,
                         bool mandarinWords, bool cantoneseWords) {
    std::string text;
    auto addLine = [&text](const std::string& line) {
        if (!text.empty()) text += "\r\n";
        text += line;
    };
    if (pingShui) text = ReadingsText(ch, rkPingShui);
    if (mandarin) {
        const std::string readings =
            mandarinWords ? WordReadings(ch, rkMandarin, true) : ReadingsText(ch, rkMandarin);
        if (!readings.empty()) addLine(Big5Literal("（國）") + readings);
    }
    if (cantonese) {
        const std::string readings =
            cantoneseWords ? WordReadings(ch, rkCantonese, true) : ReadingsText(ch, rkCantonese);
        if (!readings.empty()) addLine(Big5Literal("（粵）") + readings);
    }
    if (text.empty()) return text;
    return std::string(ch.substr(0, 2)) + Big5Literal("：") + "\r\n" + text;
}

}  // namespace yb
