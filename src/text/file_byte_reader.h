#pragma once
// FileByteReader: reads a file through a window of it, with the bounds checks and messages of a
// ByteReader (text/stream.h) over the whole file, so that a large file never needs to lie in
// memory whole while what is read from it is built up.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "text/stream.h"

namespace yb {

/// A read error of the file under a FileByteReader; its message is the whole error.
class FileReadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// Little-endian reads from an open file (the reader owns and closes the descriptor).  A read
/// past the end throws StreamError with the message a ByteReader gives; a failing read of the
/// file throws FileReadError.  A view it gives lasts until the next read.
class FileByteReader {
  public:
    /// `size` is the file's size; `name` names it in messages.
    FileByteReader(int fd, std::size_t size, std::string name);
    ~FileByteReader();
    FileByteReader(const FileByteReader&) = delete;
    FileByteReader& operator=(const FileByteReader&) = delete;

    std::size_t Size() const { return size_; }
    std::size_t Remaining() const { return size_ - pos_; }
    /// Moves to an absolute offset (0..Size(); beyond throws).
    void Seek(std::size_t offset);
    std::uint8_t ReadByte() { return static_cast<std::uint8_t>(*Take(1, "a byte")); }
    std::int32_t ReadInt32() { return static_cast<std::int32_t>(ReadUInt32()); }
    std::uint32_t ReadUInt32() {
        const auto* p = reinterpret_cast<const unsigned char*>(Take(4, "an int32"));
        return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
               static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    }
    /// int32 length then the bytes, as ByteReader::ReadLStringView.
    std::string_view ReadLStringView();

  private:
    static constexpr std::size_t kWindow = 256 * 1024;

    // The next `count` bytes, read past; throws when fewer are left.
    const char* Take(std::size_t count, const char* what) {
        if (count > Remaining()) TakeFailed(count, what);
        if (pos_ < start_ || pos_ + count > start_ + filled_) Fill(count);
        const char* p = window_.data() + (pos_ - start_);
        pos_ += count;
        return p;
    }
    [[noreturn]] void TakeFailed(std::size_t count, const char* what) const;
    void Fill(std::size_t count);

    int fd_;
    std::size_t size_;
    std::string name_;
    std::string window_;
    std::size_t start_ = 0, filled_ = 0;  // the file offset of the window and its bytes read
    std::size_t pos_ = 0;
};

}  // namespace yb
