/*
 * Tests the little-endian binary helpers: free functions that read and write integers, doubles,
 * bools and length-prefixed strings on iostreams, InsertGap and MoveBlock for editing a stream in
 * place, and the in-memory ByteReader and ByteWriter. Reads that run past the data throw
 * StreamError, and a length prefix is checked against the bytes that remain before anything is
 * allocated.
 */
#include "text/stream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace yb {
namespace {

std::stringstream Binary(const std::string& bytes = {}) {
    // Opened for both input and output so a test can write and then read the same buffer, each
    // with its own position.
    return std::stringstream(bytes, std::ios::in | std::ios::out | std::ios::binary);
}

// A buffer whose bytes tell their offsets apart (block moves must keep order).
std::string Pattern(std::size_t n) {
    std::string s(n, '\0');
    // The i / 251 term shifts each 256-byte repeat of i * 7: offset 0 holds 0 but offset 256 holds
    // 1, so a block moved by 256 bytes would be caught.
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return s;
}

TEST(Stream, WritesLittleEndianAndReadsBack) {
    std::stringstream ss = Binary();
    WriteByte(ss, 0xAB);
    WriteWord(ss, 0x1234);
    WriteInt32(ss, -2);
    WriteInt64(ss, 0x0102030405060708LL);
    WriteBool(ss, true);
    WriteDouble(ss, 45000.5);
    WriteLString(ss, "\xA4\xA4x");
    WriteLString(ss, "");
    WriteRaw(ss, "raw");
    WriteLine(ss, "ln");
    WriteRepeated(ss, 'z', 3);

    std::string bytes = ss.str();
    // 0xAB comes first, then 0x1234 low byte first, then -2 as four bytes of two's complement.
    EXPECT_EQ(bytes.substr(0, 7), std::string("\xAB\x34\x12\xFE\xFF\xFF\xFF", 7));
    EXPECT_EQ(bytes.substr(7, 8), std::string("\x08\x07\x06\x05\x04\x03\x02\x01", 8));
    // The last 14 bytes are the zero length of the empty string, the raw bytes, the line ended by
    // CR LF, and three z's.
    EXPECT_EQ(bytes.substr(bytes.size() - 14), std::string("\0\0\0\0rawln\r\nzzz", 14));

    // The get position is still at the start, so the same stream reads back what was written.
    EXPECT_EQ(ReadByte(ss), 0xAB);
    EXPECT_EQ(ReadWord(ss), 0x1234);
    EXPECT_EQ(ReadInt32(ss), -2);
    EXPECT_EQ(ReadInt64(ss), 0x0102030405060708LL);
    EXPECT_TRUE(ReadBool(ss));
    EXPECT_EQ(ReadDouble(ss), 45000.5);
    EXPECT_EQ(ReadLString(ss), "\xA4\xA4x");
    EXPECT_EQ(ReadLString(ss), "");
    EXPECT_EQ(ReadRaw(ss, 3), "raw");
}

TEST(Stream, ShortReadsThrow) {
    struct Case {
        std::string data;
        void (*read)(std::istream&);
    } cases[] = {
        {"", [](std::istream& in) { ReadByte(in); }},
        {"\x01", [](std::istream& in) { ReadWord(in); }},
        {"\x01\x02\x03", [](std::istream& in) { ReadInt32(in); }},
        {"1234567", [](std::istream& in) { ReadInt64(in); }},
        {"ab", [](std::istream& in) { ReadRaw(in, 3); }},
    };
    // Each input is one byte shorter than its read needs.
    for (const Case& c : cases) {
        std::stringstream ss = Binary(c.data);
        EXPECT_THROW(c.read(ss), StreamError) << c.data.size();
    }
}

TEST(Stream, LStringLengthIsCheckedAgainstTheData) {
    // A corrupt length of 2 GB must fail at once, not allocate.
    std::stringstream huge =
        Binary(std::string("\xFF\xFF\xFF\x7F"
                           "abc",
                           7));
    EXPECT_THROW(ReadLString(huge), StreamError);

    std::stringstream oneShort = Binary(std::string("\x04\0\0\0abc", 7));
    EXPECT_THROW(ReadLString(oneShort), StreamError);

    // A length below 1 reads as an empty string and consumes no bytes.
    std::stringstream negative =
        Binary(std::string("\xFF\xFF\xFF\xFF"
                           "x",
                           5));
    EXPECT_EQ(ReadLString(negative), "");
    EXPECT_EQ(ReadByte(negative), 'x');
}

TEST(Stream, InsertGapMovesTheTailAndKeepsThePosition) {
    // Sizes below and above the 700-byte gap, with the gap at the start, middle and end, check
    // that the tail is moved intact.
    for (std::size_t size : {0u, 10u, 512u, 1300u}) {
        for (std::size_t at : {std::size_t{0}, size / 2, size}) {
            std::string original = Pattern(size);
            std::stringstream ss = Binary(original);
            ss.seekg(static_cast<std::streamoff>(at));
            ss.seekp(static_cast<std::streamoff>(at));
            InsertGap(ss, 700);
            EXPECT_EQ(static_cast<std::size_t>(ss.tellg()), at);
            std::string after = ss.str();
            ASSERT_EQ(after.size(), size + 700) << size << " " << at;
            EXPECT_EQ(after.substr(0, at), original.substr(0, at));
            EXPECT_EQ(after.substr(at + 700), original.substr(at)) << size << " " << at;
        }
    }
}

TEST(Stream, MoveBlockHandlesOverlapBothWays) {
    struct Case {
        std::int64_t from, to, count;
    } cases[] = {
        {100, 0, 1500},  // towards the start, overlapping
        {0, 100, 1500},  // towards the end, overlapping
        {0, 1600, 300},  // apart
        {10, 10, 50},    // no move
        {0, 3, 1},
    };
    for (const Case& c : cases) {
        std::string original = Pattern(2000);
        std::stringstream ss = Binary(original);
        // Expected results are built with string replace from an untouched copy, so overlapping
        // moves must behave as if the whole source were read before any write.
        MoveBlock(ss, c.from, c.to, c.count);
        std::string expected = original;
        expected.replace(
            static_cast<std::size_t>(c.to), static_cast<std::size_t>(c.count),
            original.substr(static_cast<std::size_t>(c.from), static_cast<std::size_t>(c.count)));
        EXPECT_EQ(ss.str(), expected) << c.from << "->" << c.to;
    }
    std::stringstream ss = Binary("abc");
    // A source range of 2 + 5 bytes runs past the 3-byte stream.
    EXPECT_THROW(MoveBlock(ss, 2, 0, 5), StreamError);
}

TEST(Stream, EditsAFileInPlace) {
    auto path = std::filesystem::temp_directory_path() /
                ("yb_stream_" + std::to_string(::getpid()) + ".bin");
    {
        std::ofstream out(path, std::ios::binary);
        out << "HEADtail";
    }
    {
        std::fstream io(path, std::ios::in | std::ios::out | std::ios::binary);
        io.seekg(4);
        io.seekp(4);
        // Both positions are set to 4 first; after the gap is made, the put position is set again
        // before writing into it.
        InsertGap(io, 3);
        io.seekp(4);
        WriteRaw(io, "new");
    }
    std::ifstream in(path, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "HEADnewtail");
    std::filesystem::remove(path);
}

TEST(ByteReader, ReadsWithBoundsChecks) {
    ByteWriter w;
    w.WriteByte(1);
    w.WriteWord(0xBEEF);
    w.WriteInt32(-5);
    w.WriteInt64(1LL << 40);
    w.WriteDouble(-1.25);
    w.WriteBool(false);
    w.WriteLString("\xA4\xA4");
    w.WriteRaw("end");
    std::string data = w.Take();

    ByteReader r(data);
    EXPECT_EQ(r.ReadByte(), 1);
    EXPECT_EQ(r.ReadWord(), 0xBEEF);
    EXPECT_EQ(r.ReadInt32(), -5);
    EXPECT_EQ(r.ReadInt64(), 1LL << 40);
    EXPECT_EQ(r.ReadDouble(), -1.25);
    EXPECT_FALSE(r.ReadBool());
    EXPECT_EQ(r.ReadLString(), "\xA4\xA4");
    EXPECT_EQ(r.ReadBytes(3), "end");
    EXPECT_TRUE(r.AtEnd());
    EXPECT_THROW(r.ReadByte(), StreamError);
    EXPECT_EQ(r.Position(), data.size());  // a failed read does not move

    r.Seek(0);
    EXPECT_EQ(r.ReadByte(), 1);
    // Seeking one past the end throws, and skipping the full size from position 1 would also pass
    // the end.
    EXPECT_THROW(r.Seek(data.size() + 1), StreamError);
    EXPECT_THROW(r.Skip(data.size()), StreamError);
}

TEST(ByteReader, RefusesStringsLongerThanTheData) {
    std::string data("\x00\x00\x00\x40xy", 6);  // claims 1 GB
    ByteReader r(data);
    EXPECT_THROW(r.ReadLString(), StreamError);
    // The failed read leaves the position at 0, so the length prefix is not consumed.
    EXPECT_EQ(r.Position(), 0u);

    // 0xFFFFFFF0 reads as -16, a length below 1, so only the prefix is consumed and 2 bytes
    // remain.
    std::string negative("\xF0\xFF\xFF\xFFxy", 6);
    ByteReader n(negative);
    EXPECT_EQ(n.ReadLString(), "");
    EXPECT_EQ(n.Remaining(), 2u);
}

TEST(ByteWriter, PatchesCounts) {
    ByteWriter w;
    w.WriteInt32(0);
    w.WriteRaw("abc");
    w.PatchInt32(0, 3);
    EXPECT_EQ(w.Data(), std::string("\x03\0\0\0abc", 7));
    // Patching 4 bytes at offset 4 of a 7-byte buffer would run past its end.
    EXPECT_THROW(w.PatchInt32(4, 1), StreamError);
}

}  // namespace
}  // namespace yb
