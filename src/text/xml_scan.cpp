#include "text/xml_scan.h"

namespace yb {

namespace {

bool IsBig5Lead(unsigned char c) { return c >= 0xA1 && c <= 0xF9; }
bool IsBig5Trail(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0xA1 && c <= 0xFE); }

// Whether a character starts at `at`, walking from `from` (where one starts) over whole
// characters.  Every lead byte is also a trail byte, so in a stretch of lead bytes the
// characters pair them off from its first byte, and a character starts at that first byte:
// the byte before it is no lead byte, so it is a single byte or ends a character.  Bytes that
// are no lead byte start nothing that reaches past them.  A character therefore starts at `at`
// when an even number of lead bytes stand right before it.  (This holds as long as every lead
// byte before `at` that starts a character has its trail; the callers check in order.)
bool StartsCharacter(const char* data, std::size_t from, std::size_t at) {
    std::size_t first = at;
    while (first > from && IsBig5Lead(static_cast<unsigned char>(data[first - 1]))) --first;
    return (at - first) % 2 == 0;
}

// The scan of the bytes [at, size) one by one, ending a scan that the wide loop began.
void ScanTail(const char* data, std::size_t from, std::size_t at, std::size_t size, bool entities,
              tXmlRunScan& run) {
    for (; at < size; ++at) {
        const auto c = static_cast<unsigned char>(data[at]);
        if (c == '<') {
            run.Finish(at, std::string_view::npos, entities);
            return;
        }
        entities |= c == '&';
        if (IsBig5Lead(c) &&
            (at + 1 >= size || !IsBig5Trail(static_cast<unsigned char>(data[at + 1]))) &&
            StartsCharacter(data, from, at)) {
            run.Finish(size, at, entities);
            return;
        }
    }
    run.Finish(size, std::string_view::npos, entities);
}

// The number of bits set in a mask with few of them.
std::size_t CountBits(std::uint32_t bits) {
    std::size_t count = 0;
    for (; bits != 0; bits &= bits - 1) ++count;
    return count;
}

// The spaces and line breaks at the start of a run: where they end and how many breaks.
void SkipBlanks(const char* data, std::size_t size, tXmlRunScan& run) {
    std::size_t at = run.BlankEnd;
#if defined(__SSE2__)
    for (; at + 16 <= size; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        const __m128i breaks = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'));
        const auto breakBits = static_cast<std::uint32_t>(_mm_movemask_epi8(breaks));
        const auto others = static_cast<std::uint32_t>(_mm_movemask_epi8(
                                _mm_or_si128(breaks, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(' '))))) ^
                            0xFFFFu;
        if (others != 0) {
            const int blanks = __builtin_ctz(others);
            run.Breaks += CountBits(breakBits & ((1u << blanks) - 1));
            run.BlankEnd = at + static_cast<std::size_t>(blanks);
            return;
        }
        run.Breaks += CountBits(breakBits);
    }
#endif
    for (; at < size && (data[at] == '\n' || data[at] == ' '); ++at) run.Breaks += data[at] == '\n';
    run.BlankEnd = at;
}

}  // namespace

tXmlRunScan ScanXmlRun(std::string_view source, std::size_t start) {
    const char* data = source.data();
    const std::size_t size = source.size();
    tXmlRunScan run;
    run.BlankEnd = start;
    SkipBlanks(data, size, run);
    const std::size_t from = run.BlankEnd;
    if (from < size && data[from] == '<') {  // a run between two tags
        run.End = from;
        return run;
    }
    std::size_t at = from;
    bool entities = false;
#if defined(__SSE2__)
    // Sixteen bytes at a time, each beside the byte after it.  A lead byte followed by a byte
    // that cannot be a trail is a fault only where a character starts, which is settled for
    // those few bytes alone.
    for (; at + 17 <= size; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + 1));
        const __m128i endBytes = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('<'));
        const __m128i ampersandBytes = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('&'));
        const __m128i trails =
            _mm_or_si128(BytesInRange(next, 0x40, 0x7E), BytesInRange(next, 0xA1, 0xFE));
        const __m128i suspectBytes = _mm_andnot_si128(trails, BytesInRange(bytes, 0xA1, 0xF9));
        // Most blocks in the middle of a run hold none of the three.
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(endBytes, ampersandBytes), suspectBytes)) ==
            0) {
            continue;
        }
        auto ends = static_cast<std::uint32_t>(_mm_movemask_epi8(endBytes));
        auto ampersands = static_cast<std::uint32_t>(_mm_movemask_epi8(ampersandBytes));
        auto suspects = static_cast<std::uint32_t>(_mm_movemask_epi8(suspectBytes));
        if (ends != 0) {
            const std::uint32_t before = (ends & (0u - ends)) - 1;
            ampersands &= before;
            suspects &= before;
        }
        entities |= ampersands != 0;
        for (; suspects != 0; suspects &= suspects - 1) {
            const std::size_t lead = at + static_cast<std::size_t>(__builtin_ctz(suspects));
            if (StartsCharacter(data, from, lead)) return run.Finish(size, lead, entities);
        }
        if (ends != 0) {
            return run.Finish(at + static_cast<std::size_t>(__builtin_ctz(ends)),
                              std::string_view::npos, entities);
        }
    }
#endif
    ScanTail(data, from, at, size, entities, run);
    return run;
}

bool HasCarriageReturnOrTab(std::string_view text) {
    const char* at = text.data();
    const char* const end = at + text.size();
#if defined(__SSE2__)
    // Four blocks a round, so that the test of the combined masks runs once per 64 bytes.
    // CR (0x0D) and TAB (0x09) are the only bytes that give 0x0D with bit 2 set.
    const auto found = [](const char* p) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        return _mm_cmpeq_epi8(_mm_or_si128(bytes, _mm_set1_epi8(0x04)), _mm_set1_epi8('\r'));
    };
    for (; end - at >= 64; at += 64) {
        const __m128i any = _mm_or_si128(_mm_or_si128(found(at), found(at + 16)),
                                         _mm_or_si128(found(at + 32), found(at + 48)));
        if (_mm_movemask_epi8(any) != 0) return true;
    }
    for (; end - at >= 16; at += 16) {
        if (_mm_movemask_epi8(found(at)) != 0) return true;
    }
#endif
    for (; at < end; ++at) {
        if (*at == '\r' || *at == '\t') return true;
    }
    return false;
}

std::size_t FindXmlTerminator(std::string_view source, std::size_t from,
                              std::string_view terminator) {
    // A terminator whose first byte cannot be a trail byte can only stand where a character
    // starts; otherwise each place found is checked.
    const bool mayBeTrail = IsBig5Trail(static_cast<unsigned char>(terminator[0]));
    for (std::size_t at = source.find(terminator, from); at != std::string_view::npos;
         at = source.find(terminator, at + 1)) {
        if (!mayBeTrail || StartsCharacter(source.data(), from, at)) return at;
    }
    return std::string_view::npos;
}

}  // namespace yb
