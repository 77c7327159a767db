#pragma once
// The byte scans of the Big5 XML reader that run over most of a document: the text between
// tags, checked for whole double-byte characters, and the search for the end of a comment or
// CDATA section.  They look at many bytes at a time where the processor allows and give the
// same answers as a walk over the characters one by one.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace yb {

/// What a text run holds, from its first byte up to the "<" that ends it.
struct tXmlRunScan {
    std::size_t BlankEnd = 0;  ///< the end of the spaces and line breaks it starts with
    std::size_t Breaks = 0;    ///< the line breaks among those
    std::size_t End = 0;       ///< the position of the "<" that ends the run, or the source size
    /// The first Big5 lead byte (0xA1..0xF9) standing where a character starts whose next byte
    /// is missing or no trail byte (0x40..0x7E, 0xA1..0xFE); npos when there is none before End.
    std::size_t BadLeadAt = std::string_view::npos;
    bool HasEntities = false;  ///< an "&" before End (valid only without a bad lead byte)

    const tXmlRunScan& Finish(std::size_t end, std::size_t badLeadAt, bool hasEntities) {
        End = end;
        BadLeadAt = badLeadAt;
        HasEntities = hasEntities;
        return *this;
    }
};

/// Scans `source` from `from`, which must be where a character starts, to the next "<" that
/// is not the trail byte of a character (a trail byte never is one).  The lead bytes are
/// checked from BlankEnd on.
tXmlRunScan ScanXmlRun(std::string_view source, std::size_t from);

/// The first position at or after `from` where `terminator` stands and a character starts
/// (stepping over whole Big5 characters, so that a trail byte never begins it), or npos.
/// `from` must be where a character starts.
std::size_t FindXmlTerminator(std::string_view source, std::size_t from,
                              std::string_view terminator);

/// Whether `text` holds a carriage return or a TAB, the bytes the reader cleans before it reads:
/// one pass over the text for both.
bool HasCarriageReturnOrTab(std::string_view text);

/// Copies `size` bytes as at most two fixed-size moves when there are no more than 32 (a name,
/// a short value, a line of a poem), without the call of memcpy.
inline void CopyShort(char* out, const char* from, std::size_t size) {
    if (size >= 16) {
        if (size > 32) {
            std::memcpy(out, from, size);
            return;
        }
        std::memcpy(out, from, 16);
        std::memcpy(out + size - 16, from + size - 16, 16);
    } else if (size >= 8) {
        std::memcpy(out, from, 8);
        std::memcpy(out + size - 8, from + size - 8, 8);
    } else if (size >= 4) {
        std::memcpy(out, from, 4);
        std::memcpy(out + size - 4, from + size - 4, 4);
    } else if (size > 0) {
        out[0] = from[0];
        out[size / 2] = from[size / 2];
        out[size - 1] = from[size - 1];
    }
}

/// The first `byte` in [from, end), or end: for the short stretches of a line, where a call of
/// memchr costs more than the search.
inline const char* FindByteIn(const char* from, const char* end, char byte) {
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(byte);
    for (; end - from >= 16; from += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const auto found =
            static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)));
        if (found != 0) return from + __builtin_ctz(found);
    }
#endif
    while (from < end && *from != byte) ++from;
    return from;
}

#if defined(__SSE2__)
/// The bytes of `v` in [low, high] (high - low < 255), as all-ones bytes: moved so that the
/// range starts at -128, one signed comparison tells.
inline __m128i BytesInRange(__m128i v, unsigned char low, unsigned char high) {
    const __m128i moved = _mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(low + 0x80)));
    return _mm_cmplt_epi8(moved, _mm_set1_epi8(static_cast<char>(high - low - 127)));
}
#endif

/// How many of the 16 bytes at `at` (all readable) are, from the first on, bytes that a name
/// may hold besides Big5 characters (letters, digits, "_", ":", "-" and "."): 16 when all are.
/// Without SSE2: 0, so that the caller walks the name byte by byte.
inline std::size_t AsciiNameBytes16(const char* at) {
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i letters = BytesInRange(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), 'a', 'z');
    const __m128i digits = BytesInRange(bytes, '0', '9');
    const __m128i marks = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('_')),
                                                    _mm_cmpeq_epi8(bytes, _mm_set1_epi8(':'))),
                                       BytesInRange(bytes, '-', '.'));
    const auto name = static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(letters, digits), marks)));
    return static_cast<std::size_t>(__builtin_ctz(~name));  // bit 16 is always clear
#else
    (void)at;
    return 0;
#endif
}

/// Where a quoted value that starts at `from` ends: the first `quote` in [from, end), or end;
/// `plain` tells whether the bytes before it hold no space, line break or "&".
inline const char* FindQuoteIn(const char* from, const char* end, char quote, bool& plain) {
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(quote);
    std::uint32_t specials = 0;
    for (; end - from >= 16; from += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const auto found =
            static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)));
        const auto special = static_cast<std::uint32_t>(
            _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')),
                                                        _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))),
                                           _mm_cmpeq_epi8(bytes, _mm_set1_epi8('&')))));
        if (found != 0) {
            specials |= special & ((found & (0u - found)) - 1);
            plain = specials == 0;
            return from + __builtin_ctz(found);
        }
        specials |= special;
    }
    bool clean = specials == 0;
#else
    bool clean = true;
#endif
    for (; from < end && *from != quote; ++from) {
        clean = clean && *from != ' ' && *from != '\n' && *from != '&';
    }
    plain = clean;
    return from;
}

/// The first byte in [from, end) that is no space (0x20), or end.
inline const char* SkipSpacesIn(const char* from, const char* end) {
#if defined(__SSE2__)
    const __m128i space = _mm_set1_epi8(' ');
    for (; end - from >= 16; from += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const auto other =
            static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, space))) ^ 0xFFFFu;
        if (other != 0) return from + __builtin_ctz(other);
    }
#endif
    while (from < end && *from == ' ') ++from;
    return from;
}

}  // namespace yb
