/*
 * Reads a file through a descriptor it owns and closes, using a buffered window filled by pread at
 * absolute offsets, so the descriptor's own file offset is never moved. Seek only changes pos_,
 * while Fill loads the window at pos_ and records start_ and filled_. Bad offsets or lengths raise
 * StreamError, and failed or short reads raise FileReadError.
 */
#include "text/file_byte_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace yb {

FileByteReader::FileByteReader(int fd, std::size_t size, std::string name)
    : fd_(fd), size_(size), name_(std::move(name)) {}

FileByteReader::~FileByteReader() {
    if (fd_ >= 0) ::close(fd_);
}

// An offset equal to the size is allowed and marks the end of the data.
void FileByteReader::Seek(std::size_t offset) {
    if (offset > size_) {
        throw StreamError("Offset " + std::to_string(offset) +
                          " lies beyond the end of the data (" + std::to_string(size_) + " bytes)");
    }
    pos_ = offset;
}

// The string has a signed 32-bit length prefix. Zero or a negative length gives an empty view
// after only the prefix is consumed. A length past the end restores the position to before the
// prefix, and the reported byte count excludes those 4 bytes.
std::string_view FileByteReader::ReadLStringView() {
    const std::size_t start = pos_;
    const std::int32_t length = ReadInt32();
    if (length < 1) return {};
    if (static_cast<std::size_t>(length) > Remaining()) {
        pos_ = start;
        throw StreamError("String length " + std::to_string(length) + " at offset " +
                          std::to_string(start) + " exceeds the " +
                          std::to_string(size_ - start - 4) + " bytes left in the data");
    }
    const auto count = static_cast<std::size_t>(length);
    return std::string_view(Take(count, "a string"), count);
}

void FileByteReader::TakeFailed(std::size_t count, const char* what) const {
    throw StreamError(std::string("Unexpected end of data while reading ") + what + " at offset " +
                      std::to_string(pos_) + " (" + std::to_string(count) + " bytes wanted, " +
                      std::to_string(Remaining()) + " left)");
}

// Reads the window from the current position: at least `count` bytes (all there are).
void FileByteReader::Fill(std::size_t count) {
    // The window is at least kWindow bytes, or count if that is larger, capped at what remains. A
    // window enlarged by a long string shrinks back when a normal read follows.
    const std::size_t want = std::min(std::max(kWindow, count), Remaining());
    if (window_.size() > kWindow && want <= kWindow) {  // after a long string
        window_.resize(kWindow);
        window_.shrink_to_fit();
    }
    if (window_.size() < want) window_.resize(want);
    std::size_t done = 0;
    // The loop repeats after short reads and EINTR. A zero-byte read means the file is shorter
    // than the size given.
    while (done < want) {
        const ssize_t n =
            ::pread(fd_, window_.data() + done, want - done, static_cast<off_t>(pos_ + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            throw FileReadError("Cannot read \"" + name_ +
                                "\": " + (n < 0 ? std::strerror(errno) : "it was cut short"));
        }
        done += static_cast<std::size_t>(n);
    }
    start_ = pos_;
    filled_ = want;
}

}  // namespace yb
