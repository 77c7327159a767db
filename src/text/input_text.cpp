#include "text/input_text.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "text/codepage.h"

namespace yb {

namespace {

constexpr char32_t kBad = 0xFFFD;

// Variant and old forms Big5 lacks -> the Big5 standard form (data/variants.tsv).
struct VariantPair {
    const char* form;
    const char* standard;
};
constexpr VariantPair kVariantForms[] = {
#include "variant_forms.inc"
};

// Strict UTF-8 decoding: an invalid or overlong sequence, a surrogate or a code above
// U+10FFFF decodes to U+FFFD and is remembered by its byte offset.
std::u32string DecodeStrict(std::string_view s, bool& ok, std::size_t& bad_offset) {
    std::u32string out;
    out.reserve(s.size());
    ok = true;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t c = 0;
        char32_t min = 0;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1, c = b & 0x1F, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, c = b & 0x0F, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, c = b & 0x07, min = 0x10000;
        } else {
            extra = -1;
        }
        bool good = extra >= 0 && i + static_cast<std::size_t>(extra) < s.size();
        for (int k = 1; good && k <= extra; ++k) {
            const auto t = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((t & 0xC0) != 0x80) {
                good = false;
            } else {
                c = (c << 6) | (t & 0x3F);
            }
        }
        if (good && extra > 0 && (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) {
            good = false;
        }
        if (!good) {
            if (ok) bad_offset = i;
            ok = false;
            out.push_back(kBad);
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::string EncodeChar(char32_t c) {
    std::string out;
    AppendUtf8(out, c);
    return out;
}

std::string EncodeText(const std::u32string& text) {
    std::string out;
    for (const char32_t c : text) out += EncodeChar(c);
    return out;
}

char32_t FirstChar(std::string_view utf8) {
    bool ok = true;
    std::size_t bad = 0;
    const std::u32string chars = DecodeStrict(utf8, ok, bad);
    return chars.size() == 1 ? chars[0] : kBad;
}

const std::unordered_map<char32_t, char32_t>& VariantTable() {
    static const std::unordered_map<char32_t, char32_t> table = [] {
        std::unordered_map<char32_t, char32_t> map;
        for (const VariantPair& pair : kVariantForms) {
            map.emplace(FirstChar(pair.form), FirstChar(pair.standard));
        }
        return map;
    }();
    return table;
}

// Punctuation of other conventions that Big5 writes with a neighbouring mark.
char32_t PunctuationForm(char32_t c) {
    switch (c) {
        case 0x30FB:  // ・ katakana middle dot
        case 0x2022:  // • bullet
            return 0x00B7;
        case 0x2015:  // ― horizontal bar
            return 0x2014;
        case 0x301C:  // 〜 wave dash
            return 0xFF5E;
        case 0x22EF:  // ⋯ midline ellipsis
            return 0x2026;
        case 0x00A0:  // no-break space
            return U' ';
        default:
            return c;
    }
}

// Invisible marks that carry nothing of the text: a byte order mark, zero-width spaces and
// joiners.
bool IsInvisible(char32_t c) { return c == 0xFEFF || (c >= 0x200B && c <= 0x200D) || c == 0x2060; }

bool IsCjk(char32_t c) { return c >= 0x2E80; }

// Whether the text reads as simplified: it holds characters Big5 lacks that the simplified ->
// traditional table knows, and more characters only the simplified script has than
// characters only the traditional one has.
bool LooksSimplified(const std::u32string& text) {
    // Without a character Big5 lacks the answer is no, and the script tables (slow to load)
    // are not needed.
    if (std::none_of(text.begin(), text.end(),
                     [](char32_t c) { return IsCjk(c) && !HasBig5Form(c); })) {
        return false;
    }
    int lacking = 0, simplified = 0, traditional = 0;
    for (const char32_t c : text) {
        if (!IsCjk(c)) continue;
        const bool to_traditional = TaiwanTraditionalChar(c) != c;
        const bool to_simplified = SimplifiedChar(c) != c;
        if (to_traditional && !to_simplified) {
            ++simplified;
            if (!HasBig5Form(c)) ++lacking;
        } else if (to_simplified && !to_traditional) {
            ++traditional;
        }
    }
    return lacking > 0 && simplified > traditional;
}

// The Big5 standard form of a character Big5 lacks, or 0.
char32_t StandardForm(char32_t c) {
    const auto& table = VariantTable();
    if (const auto it = table.find(c); it != table.end() && HasBig5Form(it->second)) {
        return it->second;
    }
    for (const char32_t candidate :
         {PunctuationForm(c), TaiwanStandardChar(c), TaiwanTraditionalChar(c)}) {
        if (candidate != c && HasBig5Form(candidate)) return candidate;
    }
    // Last, a Japanese form (顔, 隠): its traditional form, or that form's Taiwan standard one.
    if (const char32_t traditional = TraditionalOfJapaneseChar(c); traditional != c) {
        if (HasBig5Form(traditional)) return traditional;
        const char32_t standard = TaiwanStandardChar(traditional);
        if (standard != traditional && HasBig5Form(standard)) return standard;
    }
    return 0;
}

}  // namespace

bool HasBig5Form(char32_t c) {
    if (c < 0x80) return true;
    if (c == kBad) return false;
    const std::string utf8 = EncodeChar(c);
    const std::string big5 = Utf8ToBig5(utf8);
    return big5.size() == 2 && static_cast<unsigned char>(big5[0]) >= 0x81 &&
           Big5ToUtf8(big5) == utf8;
}

TInputText NormalizeInputText(std::string_view utf8, TScriptChoice script) {
    TInputText result;
    std::u32string chars = DecodeStrict(utf8, result.utf8_ok, result.bad_offset);
    result.simplified = script == TScriptChoice::kSimplified || LooksSimplified(chars);
    if (result.simplified) {
        // Converted piece by piece between invalid bytes, so that they stay where they were.
        std::u32string converted;
        std::u32string piece;
        auto flush = [&] {
            bool ok = true;
            std::size_t bad = 0;
            converted += DecodeStrict(SimplifiedToTaiwanPhrases(EncodeText(piece)), ok, bad);
            piece.clear();
        };
        for (const char32_t c : chars) {
            if (c == kBad) {
                flush();
                converted.push_back(c);
            } else {
                piece.push_back(c);
            }
        }
        flush();
        chars = std::move(converted);
    }
    int line = 1, column = 0;
    for (const char32_t c : chars) {
        if (c == U'\n') {
            ++line;
            column = 0;
            result.big5.push_back('\n');
            continue;
        }
        if (IsInvisible(c)) continue;
        if (c != U'\r') ++column;
        if (c < 0x80) {
            result.big5.push_back(static_cast<char>(c));
            continue;
        }
        if (HasBig5Form(c)) {
            result.big5 += Utf8ToBig5(EncodeChar(c));
            continue;
        }
        const char32_t standard = StandardForm(c);
        if (standard != 0) {
            result.big5 += Utf8ToBig5(EncodeChar(standard));
            const std::pair<std::string, std::string> change(EncodeChar(c), EncodeChar(standard));
            if (PunctuationForm(c) == c && std::find(result.replaced.begin(), result.replaced.end(),
                                                     change) == result.replaced.end()) {
                result.replaced.push_back(change);
            }
            continue;
        }
        result.missing.push_back({line, column, c == kBad ? std::string() : EncodeChar(c)});
        result.big5.push_back('?');
    }
    return result;
}

std::string MissingCharsMessage(const std::vector<TMissingChar>& missing, std::size_t limit) {
    if (missing.empty()) return {};
    std::string out;
    for (std::size_t i = 0; i < missing.size() && i < limit; ++i) {
        const TMissingChar& m = missing[i];
        if (i > 0) out += "、";
        out += "第" + std::to_string(m.line) + "行第" + std::to_string(m.column) + "字";
        if (m.utf8.empty()) {
            out += "（不是 UTF-8 的位元組）";
            continue;
        }
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(FirstChar(m.utf8)));
        out += "「" + m.utf8 + "」(" + code + ")";
    }
    if (missing.size() > limit) {
        out += "等 " + std::to_string(missing.size()) + " 字";
    }
    return out + " 沒有 Big5 字形，無法處理。";
}

std::string NormalizationNote(const TInputText& text) {
    std::string out;
    if (text.simplified) out = "已由簡體轉為繁體。";
    if (!text.replaced.empty()) {
        out += "異體字已改為標準字：";
        for (std::size_t i = 0; i < text.replaced.size(); ++i) {
            if (i > 0) out += "、";
            out += text.replaced[i].first + "→" + text.replaced[i].second;
        }
        out += "。";
    }
    return out;
}

}  // namespace yb
