/*
 * Implements the little-endian binary helpers over standard streams and over in-memory buffers.
 * Every stream read and write goes through ReadExact or WriteExact, which throw StreamError
 * through Fail. Typed values are built or split one byte at a time, so the result does not depend
 * on the host's byte order. Length-prefixed reads check the count against the bytes that remain,
 * or read in bounded chunks when the stream cannot seek. InsertGap and MoveBlock edit a stream in
 * place by copying 512-byte blocks in an order that keeps overlapping ranges intact.
 */
#include "text/stream.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <istream>
#include <limits>
#include <ostream>

namespace yb {

namespace {

// Size of the stack buffers used by WriteRepeated, InsertGap and MoveBlock.
constexpr std::size_t kBlock = 512;

template <typename T>
T FromLittleEndian(const char* p) {
    using U = std::make_unsigned_t<T>;
    // Builds the value in the unsigned type so that no shift reaches a sign bit.
    U v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        // Each byte passes through unsigned char so that a byte such as 0xFF is not sign-extended
        // before the shift; for example, bytes FF 01 give 0x01FF.
        v |= static_cast<U>(static_cast<unsigned char>(p[i])) << (8 * i);
    }
    return static_cast<T>(v);
}

template <typename T>
void ToLittleEndian(T value, char* p) {
    using U = std::make_unsigned_t<T>;
    U v = static_cast<U>(value);
    // Writes the two's-complement pattern lowest byte first, so int32 -2 becomes FE FF FF FF.
    for (std::size_t i = 0; i < sizeof(T); ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

[[noreturn]] void Fail(const std::string& what) { throw StreamError(what); }

void ReadExact(std::istream& in, char* buf, std::size_t n, const char* what) {
    // A zero-length request returns without touching the stream.
    if (n == 0) return;
    in.read(buf, static_cast<std::streamsize>(n));
    // gcount tells a short read apart from a full one, and the message reports both counts.
    if (static_cast<std::size_t>(in.gcount()) != n) {
        Fail(std::string("Unexpected end of data while reading ") + what + " (" +
             std::to_string(in.gcount()) + " of " + std::to_string(n) + " bytes)");
    }
}

template <typename T>
T ReadValue(std::istream& in, const char* what) {
    std::array<char, sizeof(T)> buf;
    ReadExact(in, buf.data(), buf.size(), what);
    return FromLittleEndian<T>(buf.data());
}

void WriteExact(std::ostream& out, const char* data, std::size_t n, const char* what) {
    if (n == 0) return;
    out.write(data, static_cast<std::streamsize>(n));
    // The stream state is checked after the write, so a stream that had already failed also throws
    // here.
    if (!out) Fail(std::string("Write error while writing ") + what);
}

template <typename T>
void WriteValue(std::ostream& out, T v, const char* what) {
    std::array<char, sizeof(T)> buf;
    ToLittleEndian(v, buf.data());
    WriteExact(out, buf.data(), buf.size(), what);
}

std::int32_t CheckedLength(std::size_t n) {
    // Lengths above INT32_MAX are rejected so that a prefix can never wrap negative, which a
    // reader would take as an empty string.
    if (n > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        Fail("String too long for a length-prefixed field (" + std::to_string(n) + " bytes)");
    }
    return static_cast<std::int32_t>(n);
}

std::int64_t StreamEnd(std::iostream& io) {
    // Clears any earlier EOF or fail state, which would otherwise make the seek fail; leaves the
    // get position at the end.
    io.clear();
    io.seekg(0, std::ios::end);
    std::streamoff end = io.tellg();
    if (!io || end < 0) Fail("Cannot seek in the stream");
    return end;
}

void SeekRead(std::iostream& io, std::int64_t pos) {
    io.clear();
    io.seekg(pos);
    if (!io) Fail("Cannot seek to offset " + std::to_string(pos));
}

void SeekWrite(std::iostream& io, std::int64_t pos) {
    io.clear();
    io.seekp(pos);
    if (!io) Fail("Cannot seek to offset " + std::to_string(pos));
}

// Reads the whole block before writing it; the caller picks the block order that keeps overlapping
// ranges correct.
void CopyBlock(std::iostream& io, char* buf, std::int64_t from, std::int64_t to, std::size_t n) {
    SeekRead(io, from);
    ReadExact(io, buf, n, "a block to move");
    SeekWrite(io, to);
    WriteExact(io, buf, n, "a moved block");
}

}  // namespace

std::uint8_t ReadByte(std::istream& in) { return ReadValue<std::uint8_t>(in, "a byte"); }
std::uint16_t ReadWord(std::istream& in) { return ReadValue<std::uint16_t>(in, "a word"); }
std::int32_t ReadInt32(std::istream& in) { return ReadValue<std::int32_t>(in, "an int32"); }
std::int64_t ReadInt64(std::istream& in) { return ReadValue<std::int64_t>(in, "an int64"); }
double ReadDouble(std::istream& in) {
    // Reads the 64-bit pattern and reinterprets its bits as the double.
    return std::bit_cast<double>(ReadValue<std::uint64_t>(in, "a double"));
}
bool ReadBool(std::istream& in) { return ReadValue<std::uint8_t>(in, "a boolean") != 0; }

// For example, a 100-byte stream read up to offset 40 gives 60.
std::int64_t RemainingBytes(std::istream& in) {
    std::streampos here = in.tellg();
    if (here < 0) Fail("Cannot tell the read position of the stream");
    in.seekg(0, std::ios::end);
    std::streampos end = in.tellg();
    // The state is cleared before seeking back, so a flag set while seeking to the end cannot
    // block the restore.
    in.clear();
    in.seekg(here);
    if (end < 0 || !in) Fail("Cannot seek in the stream");
    return static_cast<std::int64_t>(end - here);
}

namespace {

// Reads `count` bytes.  On a seekable stream the count is checked against what remains first;
// on any other stream the bytes are read in bounded chunks so that a corrupt length costs no
// more memory than the data really holds.
std::string ReadCounted(std::istream& in, std::size_t count, const char* what) {
    std::string s;
    if (count == 0) return s;
    // tellg returns -1 on a stream that cannot seek; that case falls through to the chunked read
    // below.
    std::streampos here = in.tellg();
    if (here >= 0) {
        std::int64_t remaining = RemainingBytes(in);
        // The check comes before resize, so a corrupt count such as 0x7FFFFFFF in a 100-byte file
        // throws without allocating.
        if (static_cast<std::uint64_t>(count) > static_cast<std::uint64_t>(remaining)) {
            Fail(std::string("Length of ") + what + " (" + std::to_string(count) +
                 " bytes) exceeds the " + std::to_string(remaining) + " bytes left in the data");
        }
        s.resize(count);
        ReadExact(in, s.data(), count, what);
        return s;
    }
    // Clears the fail state left by the failed tellg so that the reads can proceed.
    in.clear();
    constexpr std::size_t kChunk = 1 << 16;
    // The string grows by at most 64 KiB more than the data really supplies before ReadExact
    // throws.
    while (s.size() < count) {
        std::size_t n = std::min(kChunk, count - s.size());
        std::size_t old = s.size();
        s.resize(old + n);
        ReadExact(in, s.data() + old, n, what);
    }
    return s;
}

}  // namespace

std::string ReadRaw(std::istream& in, std::size_t count) {
    return ReadCounted(in, count, "raw bytes");
}

std::string ReadLString(std::istream& in) {
    std::int32_t len = ReadInt32(in);
    // Zero and negative lengths both give an empty string, and only the 4 length bytes are
    // consumed.
    if (len < 1) return {};
    return ReadCounted(in, static_cast<std::size_t>(len), "a string");
}

void WriteByte(std::ostream& out, std::uint8_t v) { WriteValue(out, v, "a byte"); }
void WriteWord(std::ostream& out, std::uint16_t v) { WriteValue(out, v, "a word"); }
void WriteInt32(std::ostream& out, std::int32_t v) { WriteValue(out, v, "an int32"); }
void WriteInt64(std::ostream& out, std::int64_t v) { WriteValue(out, v, "an int64"); }
void WriteDouble(std::ostream& out, double v) {
    WriteValue(out, std::bit_cast<std::uint64_t>(v), "a double");
}
void WriteBool(std::ostream& out, bool v) { WriteValue<std::uint8_t>(out, v ? 1 : 0, "a boolean"); }

void WriteLString(std::ostream& out, std::string_view s) {
    // CheckedLength throws before anything is written, so a string that is too long leaves the
    // stream unchanged.
    WriteInt32(out, CheckedLength(s.size()));
    WriteExact(out, s.data(), s.size(), "a string");
}

void WriteRaw(std::ostream& out, std::string_view s) {
    WriteExact(out, s.data(), s.size(), "bytes");
}

void WriteLine(std::ostream& out, std::string_view s) {
    WriteRaw(out, s);
    // The line end is always CR LF, whatever the platform.
    WriteExact(out, "\r\n", 2, "a line end");
}

void WriteRepeated(std::ostream& out, std::uint8_t byte, std::int64_t count) {
    std::array<char, kBlock> buf;
    buf.fill(static_cast<char>(byte));
    // Writes in chunks of up to kBlock bytes; for example, a count of 1300 writes 512, 512 and
    // then 276.
    while (count > 0) {
        std::size_t n =
            count > static_cast<std::int64_t>(kBlock) ? kBlock : static_cast<std::size_t>(count);
        WriteExact(out, buf.data(), n, "repeated bytes");
        count -= static_cast<std::int64_t>(n);
    }
}

void InsertGap(std::iostream& io, std::int64_t gap) {
    if (gap <= 0) return;
    io.clear();
    // The get position serves as the anchor, and restore puts both the get and put positions back
    // on it, on success and on failure.
    std::int64_t pos = io.tellg();
    if (pos < 0) Fail("Cannot tell the position of the stream");
    auto restore = [&] {
        io.clear();
        io.seekg(pos);
        io.seekp(pos);
    };
    try {
        std::int64_t end = StreamEnd(io);
        if (pos > end) Fail("Position lies beyond the end of the stream");
        // Grow the stream first: string streams cannot seek past their end.
        SeekWrite(io, end);
        // Grows the stream by `gap` zero bytes first, so that every block written at src + gap
        // lands inside it.
        WriteRepeated(io, 0, gap);
        std::array<char, kBlock> buf;
        std::int64_t remaining = end - pos;
        std::int64_t src = end;
        // Copies from the end backwards, so each source block is read before it is overwritten;
        // for example, pos 100, end 1300 and gap 10 copy [788,1300) to [798,1310), then [276,788)
        // to [286,798), then [100,276) to [110,286).
        while (remaining > 0) {
            std::size_t n = remaining > static_cast<std::int64_t>(kBlock)
                                ? kBlock
                                : static_cast<std::size_t>(remaining);
            src -= static_cast<std::int64_t>(n);
            CopyBlock(io, buf.data(), src, src + gap, n);
            remaining -= static_cast<std::int64_t>(n);
        }
        // The flush and check come before the restore, so a write error is reported rather than
        // lost.
        io.flush();
        if (!io) Fail("Write error while inserting a gap");
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void MoveBlock(std::iostream& io, std::int64_t from, std::int64_t to, std::int64_t count) {
    // No restore happens here; both stream positions are left wherever the last CopyBlock put
    // them.
    if (count <= 0 || from == to) return;
    if (from < 0 || to < 0) Fail("Negative offset in a block move");
    std::array<char, kBlock> buf;
    // When moving towards the start, copying front to back reads each source block before any
    // write reaches it.
    if (to < from) {
        std::int64_t done = 0;
        while (done < count) {
            std::size_t n = count - done > static_cast<std::int64_t>(kBlock)
                                ? kBlock
                                : static_cast<std::size_t>(count - done);
            CopyBlock(io, buf.data(), from + done, to + done, n);
            done += static_cast<std::int64_t>(n);
        }
    } else {
        // When moving towards the end, copying from the back does the same; for example, from 0 to
        // 100 with count 600 copies [88,600) to [188,700), then [0,88) to [100,188).
        std::int64_t left = count;
        while (left > 0) {
            std::size_t n =
                left > static_cast<std::int64_t>(kBlock) ? kBlock : static_cast<std::size_t>(left);
            left -= static_cast<std::int64_t>(n);
            CopyBlock(io, buf.data(), from + left, to + left, n);
        }
    }
    io.flush();
    if (!io) Fail("Write error while moving a block");
}

// ---- ByteReader ------------------------------------------------------------------------------

void ByteReader::TakeFailed(std::size_t count, const char* what) const {
    // Take calls this before advancing, so pos_ is still the offset where the failed read began.
    Fail(std::string("Unexpected end of data while reading ") + what + " at offset " +
         std::to_string(pos_) + " (" + std::to_string(count) + " bytes wanted, " +
         std::to_string(Remaining()) + " left)");
}

void ByteReader::Seek(std::size_t offset) {
    // An offset equal to the size is allowed; it places the reader at the end.
    if (offset > data_.size()) {
        Fail("Offset " + std::to_string(offset) + " lies beyond the end of the data (" +
             std::to_string(data_.size()) + " bytes)");
    }
    pos_ = offset;
}

void ByteReader::Skip(std::size_t count) { Take(count, "skipped bytes"); }

std::uint16_t ByteReader::ReadWord() { return FromLittleEndian<std::uint16_t>(Take(2, "a word")); }
std::int64_t ByteReader::ReadInt64() { return FromLittleEndian<std::int64_t>(Take(8, "an int64")); }
double ByteReader::ReadDouble() {
    return std::bit_cast<double>(FromLittleEndian<std::uint64_t>(Take(8, "a double")));
}
bool ByteReader::ReadBool() { return *Take(1, "a boolean") != 0; }

std::string_view ByteReader::ReadBytes(std::size_t count) {
    // The view points into the borrowed buffer and is only valid while that buffer lives.
    return std::string_view(Take(count, "bytes"), count);
}

std::string_view ByteReader::ReadLStringView() {
    std::size_t start = pos_;
    std::int32_t len = ReadInt32();
    // A length below 1 leaves the reader just past the 4-byte prefix.
    if (len < 1) return {};
    if (static_cast<std::size_t>(len) > Remaining()) {
        // Rewinds to before the prefix, so a failed read leaves the position unchanged; the count
        // in the message is the bytes after the prefix, so a 20-byte buffer whose length at 0 says
        // 30 reports 16.
        pos_ = start;
        Fail("String length " + std::to_string(len) + " at offset " + std::to_string(start) +
             " exceeds the " + std::to_string(data_.size() - start - 4) +
             " bytes left in the data");
    }
    return std::string_view(Take(static_cast<std::size_t>(len), "a string"),
                            static_cast<std::size_t>(len));
}

// Copies the view into an owned string.
std::string ByteReader::ReadLString() { return std::string(ReadLStringView()); }

// ---- ByteWriter ------------------------------------------------------------------------------

namespace {
template <typename T>
void Append(std::string& data, T v) {
    char buf[sizeof(T)];
    ToLittleEndian(v, buf);
    data.append(buf, sizeof(T));
}
}  // namespace

// These append to data_ only; the writers never fail on output, since none is done here.
void ByteWriter::WriteByte(std::uint8_t v) { data_.push_back(static_cast<char>(v)); }
void ByteWriter::WriteWord(std::uint16_t v) { Append(data_, v); }
void ByteWriter::WriteInt32(std::int32_t v) { Append(data_, v); }
void ByteWriter::WriteUInt32(std::uint32_t v) { Append(data_, v); }
void ByteWriter::WriteInt64(std::int64_t v) { Append(data_, v); }
void ByteWriter::WriteDouble(double v) { Append(data_, std::bit_cast<std::uint64_t>(v)); }
void ByteWriter::WriteBool(bool v) { data_.push_back(v ? 1 : 0); }
// CheckedLength throws before anything is appended.
void ByteWriter::WriteLString(std::string_view s) {
    WriteInt32(CheckedLength(s.size()));
    data_.append(s);
}
void ByteWriter::WriteRaw(std::string_view s) { data_.append(s); }
void ByteWriter::WriteLine(std::string_view s) {
    data_.append(s);
    data_.append("\r\n");
}
void ByteWriter::WriteRepeated(std::uint8_t byte, std::int64_t count) {
    // A count of zero or below appends nothing.
    if (count > 0) data_.append(static_cast<std::size_t>(count), static_cast<char>(byte));
}
void ByteWriter::PatchInt32(std::size_t offset, std::int32_t v) {
    // offset is tested first, so the subtraction cannot underflow; with 10 bytes written, offset 6
    // patches bytes 6 to 9, while offset 7 throws.
    if (offset > data_.size() || data_.size() - offset < 4) {
        Fail("Patch offset " + std::to_string(offset) + " lies outside the written data");
    }
    ToLittleEndian(v, data_.data() + offset);
}

}  // namespace yb
