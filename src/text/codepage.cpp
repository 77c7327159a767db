/*
 * Converts text between Big5, other 8-bit code pages, UTF-8, UTF-16 and UTF-32, and between
 * simplified and traditional Chinese scripts. Each code page conversion decodes into UTF-32 first
 * and then encodes; UTF-8 and UTF-16 are handled by hand, and every other code page goes through
 * iconv. Script mapping uses OpenCC, either character by character with a cache (which keeps the
 * text length) or on whole UTF-8 phrases. The iconv descriptors and the OpenCC mappers are
 * process-wide, created on first use and guarded by their own mutexes. Bytes that cannot be
 * decoded become U+FFFD, and characters the target lacks become "?".
 */
#include "text/codepage.h"

#include <iconv.h>
#include <opencc/opencc.h>

#include <cerrno>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace yb {

// Picks the 1-, 2-, 3- or 4-byte form by the code point's size; for example, U+4E2D is below
// 0x10000 and gives E4 B8 AD.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// ---- UTF-8 / UTF-16 / UTF-32 by hand ---------------------------------------------------------

// Decodes UTF-8; every byte that does not start a well-formed sequence gives one U+FFFD.
std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        int len = 0;
        char32_t c = 0;
        char32_t min = 0;
        // C0, C1 and F5..FF leave len at 0, so they always fail and give U+FFFD.
        if (b >= 0xC2 && b <= 0xDF) {
            len = 2, c = b & 0x1F, min = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3, c = b & 0x0F, min = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4, c = b & 0x07, min = 0x10000;
        }
        // A sequence cut short by the end of the text fails here.
        bool ok = len > 0 && i + static_cast<std::size_t>(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            unsigned char t = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((t & 0xC0) != 0x80) ok = false;
            c = (c << 6) | (t & 0x3F);
        }
        // Rejects overlong forms (E0 80 80 decodes to 0, below min 0x800), values past U+10FFFF
        // and surrogate code points.
        if (ok && (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) ok = false;
        if (ok) {
            out.push_back(c);
            i += static_cast<std::size_t>(len);
        } else {
            out.push_back(kReplacement);
            // Only the bad lead byte is consumed. The bytes after it are read again, so a lone C3
            // followed by "A" gives U+FFFD and then "A".
            ++i;
        }
    }
    return out;
}

std::string EncodeUtf8(std::u32string_view s) {
    std::string out;
    out.reserve(s.size() * 3);
    for (char32_t c : s) AppendUtf8(out, c);
    return out;
}

// Lone surrogates become U+FFFD.
std::u32string DecodeUtf16(std::u16string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char16_t u = s[i];
        // A high surrogate followed by a low one forms one code point: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = U+1F600.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] <= 0xDFFF) {
            out.push_back(0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                          (static_cast<char32_t>(s[i + 1]) - 0xDC00));
            // Skips the low half that was just used.
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            out.push_back(kReplacement);
        } else {
            out.push_back(u);
        }
    }
    return out;
}

std::u16string EncodeUtf16(std::u32string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (char32_t c : s) {
        // The reverse of DecodeUtf16: U+1F600 minus 0x10000 is 0xF600, which splits into D800 +
        // 0x3D and DC00 + 0x200.
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

// ---- iconv -----------------------------------------------------------------------------------

// The iconv name of a code page; nullptr for the ones handled by hand (UTF-8).
const char* IconvName(int codePage) {
    switch (codePage) {
        case 936:
            return "CP936";
        case 54936:
            return "GB18030";
        case 932:
            return "CP932";
        case 949:
            return "CP949";
        case 874:
            return "CP874";
        case 1250:
            return "CP1250";
        case 1251:
            return "CP1251";
        case 1252:
            return "CP1252";
        case 1253:
            return "CP1253";
        case 1254:
            return "CP1254";
        case 1255:
            return "CP1255";
        case 1256:
            return "CP1256";
        case 1257:
            return "CP1257";
        case 1258:
            return "CP1258";
        case 1200:
            return "UTF-16LE";
        case 20127:
            return "ASCII";
        case 28591:
            return "ISO-8859-1";
        case kCodePageUtf8:
            return nullptr;
        default:
            return "CP950";  // 950, the "system" code page 0 and anything unknown
    }
}

// True for 936, 932, 949, and every code page that IconvName maps to CP950 (950 itself and any
// unknown one). GB18030 is not included, so an invalid sequence there is skipped one byte at a
// time.
bool IsDoubleByteCodePage(int codePage) {
    return codePage == 936 || codePage == 932 || codePage == 949 ||
           (IconvName(codePage) && std::string_view(IconvName(codePage)) == "CP950");
}

// One iconv descriptor shared by the whole process; iconv descriptors keep state, so each use
// holds the lock.
struct Converter {
    // -1 is iconv_open's failure value, so the destructor closes only a descriptor that actually
    // opened.
    iconv_t cd = reinterpret_cast<iconv_t>(-1);
    std::mutex mu;
    ~Converter() {
        if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    }
};

// Keeps one Converter per (to, from) name pair, never removed, so the returned reference stays
// valid. A failed open is kept as well and not retried. Decode and Encode route kCodePageUtf8
// elsewhere, because its IconvName is nullptr.
Converter& GetConverter(const char* to, const char* from) {
    static std::mutex registryMutex;
    static std::map<std::pair<std::string, std::string>, std::unique_ptr<Converter>> registry;
    std::lock_guard lock(registryMutex);
    auto& slot = registry[{to, from}];
    if (!slot) {
        slot = std::make_unique<Converter>();
        slot->cd = iconv_open(to, from);
    }
    return *slot;
}

// Little-endian UTF-32 lets flush and EncodeWithIconv build and split the 4-byte units in a fixed
// order, whatever the host byte order.
constexpr const char* kUtf32 = "UTF-32LE";

std::u32string DecodeWithIconv(std::string_view text, int codePage) {
    std::u32string out;
    if (text.empty()) return out;
    Converter& conv = GetConverter(kUtf32, IconvName(codePage));
    if (conv.cd == reinterpret_cast<iconv_t>(-1)) {
        // No converter on this system: keep ASCII, replace the rest.
        for (char c : text) out.push_back(static_cast<unsigned char>(c) < 0x80 ? c : kReplacement);
        return out;
    }
    std::lock_guard lock(conv.mu);
    // Clears any shift state that an earlier user of the shared descriptor left behind.
    iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
    const bool dbcs = IsDoubleByteCodePage(codePage);
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char buf[4096];
    auto flush = [&](char* outPtr) {
        std::size_t n = static_cast<std::size_t>(outPtr - buf) / 4;
        for (std::size_t k = 0; k < n; ++k) {
            const unsigned char* p = reinterpret_cast<const unsigned char*>(buf + 4 * k);
            out.push_back(static_cast<char32_t>(p[0]) | (static_cast<char32_t>(p[1]) << 8) |
                          (static_cast<char32_t>(p[2]) << 16) |
                          (static_cast<char32_t>(p[3]) << 24));
        }
    };
    while (inLeft > 0) {
        char* outPtr = buf;
        std::size_t outLeft = sizeof buf;
        // errno is saved at once, because flush may allocate and change it.
        std::size_t r = iconv(conv.cd, &in, &inLeft, &outPtr, &outLeft);
        int err = errno;
        flush(outPtr);
        // A result other than -1 means all of the input was converted.
        if (r != static_cast<std::size_t>(-1)) break;
        // The output buffer was full; it has already been flushed, so the loop runs again with the
        // input that is left.
        if (err == E2BIG) continue;
        // An invalid or unmapped sequence: one replacement character for the whole character
        // (lead byte and a plausible trail byte in double-byte code pages), then go on.
        out.push_back(kReplacement);
        std::size_t skip = 1;
        // A lead byte followed by a plausible trail byte is dropped as a pair. One bad character
        // then gives one U+FFFD, and a trail byte in the ASCII range is not read as a letter of
        // its own.
        if (dbcs && static_cast<unsigned char>(*in) >= 0x81 &&
            static_cast<unsigned char>(*in) <= 0xFE && inLeft >= 2 &&
            static_cast<unsigned char>(in[1]) >= 0x40 &&
            static_cast<unsigned char>(in[1]) != 0x7F &&
            static_cast<unsigned char>(in[1]) != 0xFF) {
            skip = 2;
        }
        // An incomplete sequence at the end drops everything that is left after a single
        // replacement.
        if (err == EINVAL) skip = inLeft;  // cut sequence at the end
        if (skip > inLeft) skip = inLeft;
        in += skip;
        inLeft -= skip;
        // Resets the state after the error before going on.
        iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

std::string EncodeWithIconv(std::u32string_view text, int codePage) {
    std::string out;
    if (text.empty()) return out;
    Converter& conv = GetConverter(IconvName(codePage), kUtf32);
    if (conv.cd == reinterpret_cast<iconv_t>(-1)) {
        // With no converter, ASCII is kept and every other character becomes "?".
        for (char32_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
        return out;
    }
    std::string bytes;
    bytes.reserve(text.size() * 4);
    for (char32_t c : text) {
        // Serialises each code point as little-endian bytes to match kUtf32.
        for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<char>((c >> (8 * k)) & 0xFF));
    }
    std::lock_guard lock(conv.mu);
    iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
    char* in = bytes.data();
    std::size_t inLeft = bytes.size();
    char buf[4096];
    while (inLeft > 0) {
        char* outPtr = buf;
        std::size_t outLeft = sizeof buf;
        std::size_t r = iconv(conv.cd, &in, &inLeft, &outPtr, &outLeft);
        int err = errno;
        out.append(buf, static_cast<std::size_t>(outPtr - buf));
        if (r != static_cast<std::size_t>(-1)) break;
        if (err == E2BIG) continue;
        // A character the code page lacks: the default character.
        out.push_back('?');
        // Skips the one unencodable UTF-32 unit (4 bytes), so each missing character costs exactly
        // one "?".
        std::size_t skip = inLeft >= 4 ? 4 : inLeft;
        in += skip;
        inLeft -= skip;
    }
    // Flush any shift state (not used by these code pages, but harmless).
    char* outPtr = buf;
    std::size_t outLeft = sizeof buf;
    iconv(conv.cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buf, static_cast<std::size_t>(outPtr - buf));
    return out;
}

std::u32string Decode(std::string_view text, int codePage) {
    // Every other code page goes through iconv, including UTF-16LE (1200).
    if (codePage == kCodePageUtf8) return DecodeUtf8(text);
    return DecodeWithIconv(text, codePage);
}

std::string Encode(std::u32string_view text, int codePage) {
    if (codePage == kCodePageUtf8) return EncodeUtf8(text);
    return EncodeWithIconv(text, codePage);
}

// ---- Script mapping through OpenCC ------------------------------------------------------------

// One OpenCC converter plus a per-character cache of the length-keeping mapping.
class ScriptMapper {
  public:
    explicit ScriptMapper(const char* config) : config_(config) {}
    ~ScriptMapper() {
        if (loaded_ && handle_ != reinterpret_cast<opencc_t>(-1)) opencc_close(handle_);
    }

    // The phrase-aware conversion of UTF-8 text; the input when OpenCC is unavailable.
    std::string Convert(std::string_view utf8) {
        // A phrase-level conversion, so the output may differ in length from the input.
        std::lock_guard lock(mu_);
        return ConvertLocked(utf8);
    }

    char32_t MapChar(char32_t c) {
        // Code points below 0x2E80 come back without taking the lock or doing a lookup.
        if (c < 0x2E80) return c;  // nothing below the CJK blocks changes script
        std::lock_guard lock(mu_);
        auto it = cache_.find(c);
        // Both changed and unchanged results are cached, so OpenCC is asked about each character
        // once per mapper.
        if (it != cache_.end()) return it->second;
        std::string in;
        AppendUtf8(in, c);
        // A result of more than one character, or one that crosses into or out of the
        // supplementary planes, is discarded and c is kept.
        std::u32string out = DecodeUtf8(ConvertLocked(in));
        // Only a mapping within the same plane keeps the UTF-16 length
        // (䥿 U+497F would become the supplementary 𨯅).
        char32_t mapped = out.size() == 1 && (out[0] > 0xFFFF) == (c > 0xFFFF) ? out[0] : c;
        cache_.emplace(c, mapped);
        return mapped;
    }

  private:
    // The caller must hold mu_.
    std::string ConvertLocked(std::string_view utf8) {
        if (utf8.empty()) return {};
        // loaded_ is set even when the open fails, so a missing config is tried once and after
        // that every call returns its input unchanged.
        if (!loaded_) {
            handle_ = opencc_open(config_);
            loaded_ = true;
        }
        if (handle_ == reinterpret_cast<opencc_t>(-1)) return std::string(utf8);
        char* result = opencc_convert_utf8(handle_, utf8.data(), utf8.size());
        // A null result from OpenCC also returns the input unchanged.
        if (!result) return std::string(utf8);
        std::string out(result);
        // The result is copied first, then freed through OpenCC's own free function.
        opencc_convert_utf8_free(result);
        return out;
    }

    const char* config_;
    std::mutex mu_;
    bool loaded_ = false;
    opencc_t handle_ = reinterpret_cast<opencc_t>(-1);
    std::unordered_map<char32_t, char32_t> cache_;
};

// A function-local static: the mapper is built on the first call, and OpenCC is opened on its
// first conversion.
ScriptMapper& ToTraditional() {
    static ScriptMapper mapper(OPENCC_DEFAULT_CONFIG_SIMP_TO_TRAD);
    return mapper;
}

ScriptMapper& ToSimplified() {
    static ScriptMapper mapper(OPENCC_DEFAULT_CONFIG_TRAD_TO_SIMP);
    return mapper;
}

// Simplified to traditional in the Taiwan standard forms, which Big5 follows.
ScriptMapper& ToTaiwanTraditional() {
    static ScriptMapper mapper("s2tw.json");
    return mapper;
}

// Traditional variant forms to the Taiwan standard ones (爲 -> 為, 着 -> 著).
ScriptMapper& ToTaiwanForms() {
    static ScriptMapper mapper("t2tw.json");
    return mapper;
}

// Japanese forms (shinjitai and variants) to the traditional ones (顔 -> 顏, 隠 -> 隱), which
// texts copied from some sources carry.
ScriptMapper& FromJapaneseForms() {
    static ScriptMapper mapper("jp2t.json");
    return mapper;
}

// MapChar keeps each code point in its own plane, so WideToTraditional and WideToSimplified return
// the same UTF-16 length as their input.
std::u32string MapEach(std::u32string text, ScriptMapper& mapper) {
    for (char32_t& c : text) c = mapper.MapChar(c);
    return text;
}

}  // namespace

std::u16string NarrowToWide(std::string_view text, int codePage) {
    return EncodeUtf16(Decode(text, codePage));
}

std::string WideToNarrow(std::u16string_view text, int codePage) {
    return Encode(DecodeUtf16(text), codePage);
}

std::u16string WideToTraditional(std::u16string_view text) {
    return EncodeUtf16(MapEach(DecodeUtf16(text), ToTraditional()));
}

std::u16string WideToSimplified(std::u16string_view text) {
    return EncodeUtf16(MapEach(DecodeUtf16(text), ToSimplified()));
}

// Maps character by character, not by phrase, before encoding into Big5.
std::string GbToBig5(std::string_view text) {
    return Encode(MapEach(Decode(text, kCodePageGb), ToTraditional()), kCodePageBig5);
}

std::string Big5ToGb(std::string_view text) {
    return Encode(MapEach(Decode(text, kCodePageBig5), ToSimplified()), kCodePageGb);
}

// Script mapping happens only for the GB-to-Big5 and Big5-to-GB pairs. Every other pair, even with
// mapScript set, is a plain decode and re-encode.
std::string ConvertCodePage(std::string_view text, int sourceCodePage, int targetCodePage,
                            bool mapScript) {
    if (mapScript && sourceCodePage == kCodePageGb && targetCodePage == kCodePageBig5) {
        return GbToBig5(text);
    }
    if (mapScript && sourceCodePage == kCodePageBig5 && targetCodePage == kCodePageGb) {
        return Big5ToGb(text);
    }
    return Encode(Decode(text, sourceCodePage), targetCodePage);
}

// Bytes that cannot be decoded come out as U+FFFD in the UTF-8 text.
std::string Big5ToUtf8(std::string_view big5) { return EncodeUtf8(Decode(big5, kCodePageBig5)); }

std::string Utf8ToBig5(std::string_view utf8) {
    std::u32string chars = DecodeUtf8(utf8);
    // Invalid UTF-8 decodes to U+FFFD, which Big5 lacks, so it arrives as "?".
    return Encode(chars, kCodePageBig5);
}

// Maps to traditional forms per character, then encodes; characters Big5 still lacks become "?".
std::string Utf8ToTraditionalBig5(std::string_view utf8) {
    return Encode(MapEach(DecodeUtf8(utf8), ToTraditional()), kCodePageBig5);
}

std::u16string Utf8ToUtf16(std::string_view utf8) { return EncodeUtf16(DecodeUtf8(utf8)); }

std::string Utf16ToUtf8(std::u16string_view text) { return EncodeUtf8(DecodeUtf16(text)); }

// Phrase-aware and free to change the text's length; it returns the input when OpenCC cannot be
// opened.
std::string SimplifiedToTraditionalPhrases(std::string_view utf8) {
    return ToTraditional().Convert(utf8);
}

std::string TraditionalToSimplifiedPhrases(std::string_view utf8) {
    return ToSimplified().Convert(utf8);
}

std::string SimplifiedToTaiwanPhrases(std::string_view utf8) {
    return ToTaiwanTraditional().Convert(utf8);
}

// The per-character form of the s2tw mapping; a character with no single same-plane result comes
// back unchanged.
char32_t TaiwanTraditionalChar(char32_t c) { return ToTaiwanTraditional().MapChar(c); }

char32_t SimplifiedChar(char32_t c) { return ToSimplified().MapChar(c); }

char32_t TaiwanStandardChar(char32_t c) { return ToTaiwanForms().MapChar(c); }

char32_t TraditionalOfJapaneseChar(char32_t c) { return FromJapaneseForms().MapChar(c); }

}  // namespace yb
