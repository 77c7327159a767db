#pragma once
// The article text as the book reader builds it: room kept from article to article, and the
// article's own text copied into it with its line breaks turned into code units.  Internal to the
// reader of book XML (books/book_xml_reader.h).

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "books/article_text.h"

namespace yb {
namespace book_xml_detail {

// The article text being built: bytes appended at the end, without the zero fill of
// std::string::resize for the room that an append may need and then does not use.  It notes
// what the finishing step needs to take a short way: whether every code unit went where a
// character starts, where the last one (other than the line breaks of the own text) ends and
// where the note numbers stand.
class tArticleBuffer {
  public:
    void clear() {
        size_ = unitsEnd_ = 0;
        aligned_ = true;
        notes_.clear();
    }
    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    char* data() { return room_.get(); }
    std::string_view View() const { return {room_.get(), size_}; }
    // Room for `bytes` more bytes at the end; Commit then says where what was written ends.
    char* Room(std::size_t bytes) {
        if (capacity_ - size_ < bytes) Grow(bytes);
        return room_.get() + size_;
    }
    void Commit(const char* end) { size_ = static_cast<std::size_t>(end - room_.get()); }
    // Bytes of 0x20 and above (and, for a test, anything).
    void Append(std::string_view bytes) {
        if (bytes.empty()) return;
        std::memcpy(Room(bytes.size()), bytes.data(), bytes.size());
        size_ += bytes.size();
    }
    // Whole code units, none of them a line break.
    void AppendUnits(std::string_view units) {
        if (units.empty()) return;
        if (AfterLoneLead(room_.get() + unitsEnd_, room_.get() + size_)) aligned_ = false;
        for (std::size_t at = 0; at < units.size();) {
            const auto code = static_cast<unsigned char>(units[at]);
            if (code == ucNoteNumber) notes_.push_back(size_ + at);
            at += code < 0x08 ? 2 : 5;
        }
        Append(units);
        unitsEnd_ = size_;
    }
    void AppendInline(std::uint8_t code) {
        const char unit[] = {static_cast<char>(ucInline), static_cast<char>(code)};
        AppendUnits({unit, 2});
    }
    // Where the text written since the last unit begins (a character starts there).
    const char* OwnTextBegin() const { return room_.get() + unitsEnd_; }
    void SetMisaligned() { aligned_ = false; }
    // FinishTextInPlace over the text, by the short way when it may.
    tTextRange Finish(const std::vector<std::int32_t>& noteMap) {
        return aligned_ ? FinishAlignedText(room_.get(), size_, unitsEnd_, notes_, noteMap)
                        : FinishTextInPlace(room_.get(), size_, noteMap);
    }

  private:
    void Grow(std::size_t bytes) {
        const std::size_t capacity = std::max({2 * capacity_, size_ + bytes, std::size_t{4096}});
        auto room = std::make_unique_for_overwrite<char[]>(capacity);
        if (size_ > 0) std::memcpy(room.get(), room_.get(), size_);
        room_ = std::move(room);
        capacity_ = capacity;
    }

    std::unique_ptr<char[]> room_;
    std::size_t size_ = 0, capacity_ = 0;
    std::size_t unitsEnd_ = 0;
    bool aligned_ = true;
    std::vector<std::size_t> notes_;
};

// Copies the run of bytes from 0x20 up that starts at `from` (up to `end`) to `to` and returns
// its end: the first byte below 0x20, or `end`.  Sixteen bytes are copied at a time while the
// end is sought in the same bytes, so `to` needs room for sixteen bytes more than the run.
inline const char* CopyOwnRun(const char* from, const char* end, char* to) {
#if defined(__SSE2__)
    const __m128i space = _mm_set1_epi8(0x20);
    while (end - from >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), bytes);
        // A byte below 0x20 is the one that the larger of it and 0x20 is not.
        const auto text = static_cast<std::uint32_t>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(bytes, space), bytes)));
        if (text != 0xFFFFu) return from + std::countr_zero(~text);
        from += 16;
        to += 16;
    }
#endif
    while (from < end && static_cast<unsigned char>(*from) >= 0x20) *to++ = *from++;
    return from;
}

// Bytes below 0x20 are reserved for code units in article texts: LF becomes
// the line-break unit, the others (from the tab and cr entities) a blank.  Returns whether
// every line break went where a character starts in `out`, none after a lead byte left alone
// that would take the unit's first byte as its trail (`out` notes it too).
inline bool AppendOwnText(std::string_view text, tArticleBuffer& out) {
    // Room for the worst case (every byte a line break) and a block of CopyOwnRun more.
    char* to = out.Room(2 * text.size() + 16);
    const char* from = text.data();
    const char* const end = from + text.size();
    bool aligned = true;
    while (from < end) {
        const char* const stop = CopyOwnRun(from, end, to);
        to += stop - from;
        if (stop == end) break;
        if (*stop == '\n') {
            aligned = aligned && !AfterLoneLead(out.OwnTextBegin(), to);
            *to++ = static_cast<char>(ucInline);
            *to++ = static_cast<char>(icLineBreak);
        } else {
            *to++ = ' ';
        }
        from = stop + 1;
    }
    out.Commit(to);
    if (!aligned) out.SetMisaligned();
    return aligned;
}

}  // namespace book_xml_detail
}  // namespace yb
