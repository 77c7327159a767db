#pragma once
// Little-endian binary stream helpers for the program's file formats.
//
// Two flavours:
//  * free functions over std::istream / std::ostream / std::iostream (open them in binary mode),
//    used where a file is edited in place (collections) or written piece by piece;
//  * ByteReader / ByteWriter over an in-memory buffer, for readers that load a whole file first
//    (ReadWholeFile in text/files.h) and writers that build the whole file before handing it to
//    WriteFileAtomically.  They are the cheap and preferred way for file-format code.
//
// Every failure throws yb::StreamError with a message naming what was being read or written:
// a short read, a write error, a seek error, or a length-prefixed string whose length is larger
// than what remains of the data (so a corrupt length never causes a huge allocation).
//
// File conventions: integers little-endian, booleans one byte (0 false, anything else true),
// strings as an int32 byte count followed by the bytes (a count below 1 is an empty string),
// date-times as an 8-byte IEEE double counting days since 1899-12-30.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace yb {

/// Thrown by every stream helper on failure.
class StreamError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// ---- Reading from a std::istream ------------------------------------------------------------

std::uint8_t ReadByte(std::istream& in);
std::uint16_t ReadWord(std::istream& in);
std::int32_t ReadInt32(std::istream& in);
std::int64_t ReadInt64(std::istream& in);
double ReadDouble(std::istream& in);
/// One byte; 0 is false, anything else true.
bool ReadBool(std::istream& in);
/// Exactly `count` bytes (throws on a short read or when count exceeds what remains).
std::string ReadRaw(std::istream& in, std::size_t count);
/// int32 length then that many bytes; a length below 1 gives "".  A length larger than the
/// bytes remaining in the stream throws StreamError before anything is allocated.
std::string ReadLString(std::istream& in);

/// Bytes from the current read position to the end of the stream (the stream must be
/// seekable).  Leaves the position unchanged.
std::int64_t RemainingBytes(std::istream& in);

// ---- Writing to a std::ostream --------------------------------------------------------------

void WriteByte(std::ostream& out, std::uint8_t v);
void WriteWord(std::ostream& out, std::uint16_t v);
void WriteInt32(std::ostream& out, std::int32_t v);
void WriteInt64(std::ostream& out, std::int64_t v);
void WriteDouble(std::ostream& out, double v);
void WriteBool(std::ostream& out, bool v);
/// int32 length then the bytes; an empty string writes only the length 0.  Throws when the
/// string is longer than an int32 can count.
void WriteLString(std::ostream& out, std::string_view s);
/// The bytes, without a length.
void WriteRaw(std::ostream& out, std::string_view s);
/// The bytes, then CR LF.
void WriteLine(std::ostream& out, std::string_view s);
/// `byte` written `count` times (nothing for count <= 0).
void WriteRepeated(std::ostream& out, std::uint8_t byte, std::int64_t count);

// ---- Editing a std::iostream in place -------------------------------------------------------

/// Moves everything from the current position to the end `gap` bytes further on (in 512-byte
/// blocks starting at the end), then returns to the position -- also when it throws.  The bytes
/// of the gap keep their old contents; the caller overwrites them.  gap <= 0 does nothing.
/// Uses the put position for writing and the get position for reading; both are left at the
/// original position.
void InsertGap(std::iostream& io, std::int64_t gap);

/// Copies `count` bytes inside the stream from offset `from` to offset `to`, in 512-byte blocks,
/// from the front when moving towards the start and from the back when moving towards the end,
/// so overlapping ranges come out right.  Reading past the end throws.
void MoveBlock(std::iostream& io, std::int64_t from, std::int64_t to, std::int64_t count);

// ---- In-memory reading ----------------------------------------------------------------------

/// Bounds-checked little-endian reader over a byte buffer it does not own (the buffer must
/// outlive it).  Every read past the end throws StreamError and leaves the position unchanged.
class ByteReader {
  public:
    explicit ByteReader(std::string_view data) : data_(data) {}

    std::size_t Size() const { return data_.size(); }
    std::size_t Position() const { return pos_; }
    std::size_t Remaining() const { return data_.size() - pos_; }
    bool AtEnd() const { return pos_ >= data_.size(); }
    /// Moves to an absolute offset (0..Size(); beyond throws).
    void Seek(std::size_t offset);
    /// Skips `count` bytes (beyond the end throws).
    void Skip(std::size_t count);
    /// The whole buffer.
    std::string_view Data() const { return data_; }

    std::uint8_t ReadByte() { return static_cast<std::uint8_t>(*Take(1, "a byte")); }
    std::uint16_t ReadWord();
    std::int32_t ReadInt32() { return static_cast<std::int32_t>(ReadUInt32()); }
    std::uint32_t ReadUInt32() {
        const auto* p = reinterpret_cast<const unsigned char*>(Take(4, "an int32"));
        return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
               static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    }
    std::int64_t ReadInt64();
    double ReadDouble();
    bool ReadBool();
    /// A view of the next `count` bytes inside the buffer (no copy).
    std::string_view ReadBytes(std::size_t count);
    /// int32 length then the bytes; a length below 1 gives "", a length beyond the remaining
    /// data throws.
    std::string ReadLString();
    /// The same as a view into the buffer (no copy).
    std::string_view ReadLStringView();

  private:
    // The next `count` bytes, read past; throws when fewer are left.
    const char* Take(std::size_t count, const char* what) {
        if (count > Remaining()) TakeFailed(count, what);
        const char* p = data_.data() + pos_;
        pos_ += count;
        return p;
    }
    [[noreturn]] void TakeFailed(std::size_t count, const char* what) const;

    std::string_view data_;
    std::size_t pos_ = 0;
};

// ---- In-memory writing ----------------------------------------------------------------------

/// Little-endian writer appending to a std::string it owns.  Never fails except on memory
/// exhaustion or a string too long for an int32 length (StreamError).
class ByteWriter {
  public:
    ByteWriter() = default;

    const std::string& Data() const { return data_; }
    std::string Take() { return std::move(data_); }
    std::size_t Size() const { return data_.size(); }

    void WriteByte(std::uint8_t v);
    void WriteWord(std::uint16_t v);
    void WriteInt32(std::int32_t v);
    void WriteUInt32(std::uint32_t v);
    void WriteInt64(std::int64_t v);
    void WriteDouble(double v);
    void WriteBool(bool v);
    void WriteLString(std::string_view s);
    void WriteRaw(std::string_view s);
    void WriteLine(std::string_view s);
    void WriteRepeated(std::uint8_t byte, std::int64_t count);
    /// Overwrites 4 bytes at `offset` (for back-patching counts); throws when out of range.
    void PatchInt32(std::size_t offset, std::int32_t v);

  private:
    std::string data_;
};

}  // namespace yb
