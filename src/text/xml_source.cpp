// The source of tXML_Big5: reading it whole into the reader's own copy (with its line breaks
// cleaned) and giving back the part a parse has left behind.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "text/xml_reader.h"
#include "text/xml_scan.h"

namespace yb {

namespace {

// A file is read this many bytes at a time (the room grows when an item needs more).
constexpr std::size_t kReadBlock = std::size_t{256} << 10;
// A copy of the source this large is mapped apart (see NewArea).
constexpr std::size_t kMappedCopy = std::size_t{4} << 20;
// ReleaseReadSource gives back no less than this at a time.
constexpr std::size_t kReleaseStep = std::size_t{1} << 20;

// Copies `in` to `out` with TAB turned into a space and CR LF or a lone CR into LF, noting in
// `joined` the output position of every LF that stands for a CR LF pair.  `out` may be `in`
// itself.  Returns the length of the output.
std::size_t CleanLineEnds(const char* in, std::size_t size, char* out,
                          std::vector<std::size_t>& joined) {
    const char* end = in + size;
    char* const start = out;
    for (; in < end; ++in) {
        const char c = *in;
        if (c == '\t') {
            *out++ = ' ';
        } else if (c == '\r') {
            if (in + 1 < end && in[1] == '\n') {  // the LF follows and stands for both
                joined.push_back(static_cast<std::size_t>(out - start));
                continue;
            }
            *out++ = '\n';
        } else {
            *out++ = c;
        }
    }
    return static_cast<std::size_t>(out - start);
}

// The LF bytes of a block: sixteen at a time where SSE2 is there (each lane counts its matches
// for up to 255 blocks before the lanes are summed), else eight at a time.
std::size_t CountLineBreaks(const char* data, std::size_t size) {
    std::size_t count = 0, i = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    while (size - i >= 16) {
        const std::size_t blocks = std::min<std::size_t>((size - i) / 16, 255);
        __m128i lanes = zero;
        for (std::size_t b = 0; b < blocks; ++b, i += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(bytes, lf));  // a match is -1
        }
        const __m128i sums = _mm_sad_epu8(lanes, zero);
        count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
    }
#else
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + i, 8);
        const std::uint64_t x = word ^ (kOnes * '\n');  // a zero byte where an LF was
        const std::uint64_t zeros = ~(((x & kLow7) + kLow7) | x | kLow7);
        count += static_cast<std::size_t>(((zeros >> 7) * kOnes) >> 56);  // the 0x80s added
    }
#endif
    for (; i < size; ++i) count += data[i] == '\n';
    return count;
}

// Room for a copy of the source: a large one mapped apart, so that its pages can be given back
// one by one (and filled in one go rather than page by page as the bytes come).
char* NewArea(std::size_t size) {
    size = std::max<std::size_t>(size, 1);
    if (size < kMappedCopy) {
        if (void* area = std::malloc(size)) return static_cast<char*>(area);
    } else {
        void* area = ::mmap(nullptr, size, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (area != MAP_FAILED) return static_cast<char*>(area);
    }
    throw EXMLError("Out of memory.");
}

void FreeArea(char* area, std::size_t size) {
    if (!area) return;
    if (std::max<std::size_t>(size, 1) < kMappedCopy) {
        std::free(area);
    } else {
        ::munmap(area, size);
    }
}

bool NeedsCleaning(std::string_view text) { return HasCarriageReturnOrTab(text); }

}  // namespace

char* tXML_Big5::CopyArea(std::size_t size) {
    FreeCopy();
    copy_ = NewArea(size);
    copySize_ = std::max<std::size_t>(size, 1);
    return copy_;
}

void tXML_Big5::FreeCopy() {
    FreeArea(copy_, copySize_);
    copy_ = nullptr;
    copySize_ = 0;
}

// Reads a string source whole into the window, with TAB turned into a space and CR LF or a
// lone CR into LF; one that needs no cleaning is read where it is.  A file is read a block at a
// time (never mapped: a file cut short by someone else meanwhile would end the program) into
// the reader's own copy, cleaned where it lies.  Returns the size of the source as far as it
// is known.
std::size_t tXML_Big5::Load() {
    base_ = 0;
    chunked_ = pendingCr_ = committed_ = false;
    sourceDone_ = true;
    if (readingText_) {
        const std::string& source = *readingText_;
        if (!NeedsCleaning(source)) {
            window_ = source;
            return window_.size();
        }
        char* copy = CopyArea(source.size());
        window_ =
            std::string_view(copy, CleanLineEnds(source.data(), source.size(), copy, joined_));
        return window_.size();
    }
    // A file no longer than a block is read in one go, into room of its size.
    const std::size_t block = readBlock_ > 0 ? readBlock_ : kReadBlock;
    std::size_t size = 0;
    struct stat info {};
    if (::fstat(::fileno(file_), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        size = static_cast<std::size_t>(info.st_size);
    }
    CopyArea(std::max<std::size_t>(size > 0 && size < block ? size + 1 : block, 2));
    chunked_ = true;
    sourceDone_ = false;
    window_ = std::string_view(copy_, 0);
    ReadBlock();
    return std::max(size, window_.size());
}

// Fills the room after the window (and a CR held back) from the file and cleans what came.
void tXML_Big5::ReadBlock() {
    const std::size_t from = window_.size();
    std::size_t filled = from + (pendingCr_ ? 1 : 0);
    const std::size_t room = copySize_ - filled;
    const std::size_t wanted = readBlock_ > 0 ? std::min(room, readBlock_) : room;
    const std::size_t got = std::fread(copy_ + filled, 1, wanted, file_);
    if (got < wanted) {
        if (std::ferror(file_)) throw EXMLError("Cannot read file \"" + readingName_ + "\".");
        sourceDone_ = true;
    }
    filled += got;
    // A CR last waits for the next byte, unless the file has ended.
    pendingCr_ = !sourceDone_ && filled > from && copy_[filled - 1] == '\r';
    const std::string_view raw(copy_ + from, filled - from - (pendingCr_ ? 1 : 0));
    std::size_t length = raw.size();
    if (NeedsCleaning(raw)) {
        const std::size_t before = joined_.size();
        length = CleanLineEnds(raw.data(), raw.size(), copy_ + from, joined_);
        for (std::size_t i = before; i < joined_.size(); ++i) joined_[i] += base_ + from;
    }
    if (pendingCr_) copy_[from + length] = '\r';
    window_ = std::string_view(copy_, from + length);
}

// The current item runs past what is read of the file: the part before it is left behind (its
// line breaks counted, for the place of a later error), the item moved to the start of the
// room, and the file read on.  The room doubles when the item fills half of it.
void tXML_Big5::Refill() {
    if (sourceDone_) throw EXMLError("Unexpected end of file.");  // not reached: never asked
    const std::size_t keep = mark_;
    if (keep > 0) {
        const std::size_t lines = CountLineBreaks(copy_, keep);
        releasedLines_ += lines;
        if (lines > 0) {
            releasedLineStart_ =
                base_ +
                static_cast<std::size_t>(static_cast<const char*>(::memrchr(copy_, '\n', keep)) -
                                         copy_) +
                1;
        }
    }
    const std::size_t item = window_.size() - keep;
    const std::size_t rest = item + (pendingCr_ ? 1 : 0);
    if (rest > copySize_ / 2) {
        char* const larger = NewArea(copySize_ * 2);
        std::memcpy(larger, copy_ + keep, rest);
        FreeArea(copy_, copySize_);
        copy_ = larger;
        copySize_ *= 2;
    } else {
        std::memmove(copy_, copy_ + keep, rest);
    }
    base_ += keep;
    pos_ -= std::min(pos_, keep);
    mark_ = 0;
    window_ = std::string_view(copy_, item);
    ReadBlock();
}

void tXML_Big5::ReleaseReadSource() {
    if (!parsing_ || chunked_ || !copy_ || copySize_ < kMappedCopy || window_.data() != copy_) {
        return;
    }
    static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t upTo = std::min(mark_, window_.size()) / page * page;
    if (upTo < released_ + kReleaseStep) return;
    // The line breaks of the part given back, for the place of a later error.
    const char* const data = window_.data();
    const std::size_t lines = CountLineBreaks(data + released_, upTo - released_);
    releasedLines_ += lines;
    if (lines > 0) {
        releasedLineStart_ = static_cast<std::size_t>(
            static_cast<const char*>(::memrchr(data + released_, '\n', upTo - released_)) - data +
            1);
    }
    ::madvise(copy_ + released_, upTo - released_, MADV_DONTNEED);
    released_ = upTo;
}

}  // namespace yb
