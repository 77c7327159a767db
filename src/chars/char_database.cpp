/*
 * Loads block-structured character data, from a file or from memory, into process-wide byte arrays
 * (one per block kind) and reads typed little-endian values back out of them. Both load functions
 * wrap the bytes in a Source and walk the blocks with LoadBlocks, which keeps only requested kinds
 * whose payload matches the fixed size in kBlockInfo. The TCharDatabase accessors all go through
 * ReadValue, which yields zero for an absent array or an out-of-range index, so lookups work
 * before any load. The index helpers map two Big5 bytes to a slot index and back.
 */
#include "chars/char_database.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "chars/char_database_state.h"

namespace yb {
namespace chardb {

// A function-local static is built on its first call, whatever order other files' statics start
// in. Slot 0 stays unused so a kind number indexes the array directly.
std::array<std::vector<std::uint8_t>, kCharBlockCount + 1>& Blocks() {
    static std::array<std::vector<std::uint8_t>, kCharBlockCount + 1> blocks;
    return blocks;
}

}  // namespace chardb

namespace {

struct BlockInfo {
    const char* name;
    std::int32_t size;
};

// Indexed by kind, with entry 0 standing for the end marker. Each size is slot count times values
// per slot times bytes per value; PingYin, for example, is the full space times four readings of
// two bytes each.
constexpr BlockInfo kBlockInfo[kCharBlockCount + 1] = {
    {"", 0},
    {"PingShui", kHanziSpaceSize* kPingShuiSlots},
    {"PingYin", kFullSpaceSize* kMandarinSlots * 2},
    {"Cantonese", kHanziSpaceSize* kCantoneseSlots * 2},
    {"FreQuency", kHanziSpaceSize},
    {"FullFreQuency", kHanziSpaceSize * 4},
    {"Stroke", kHanziSpaceSize},
    {"Radical", kHanziSpaceSize},
    {"Unicode", kFullSpaceSize * 2},
    {"GBCode", kFullSpaceSize * 2},
    {"Cangji", kFullSpaceSize * 4},
};

// A byte source the loader reads blocks from: a file or a memory buffer.
class Source {
  public:
    virtual ~Source() = default;
    virtual std::int64_t Size() const = 0;
    // Reads exactly n bytes at `pos`; false on a short read.
    virtual bool ReadAt(std::int64_t pos, void* dst, std::size_t n) = 0;
};

// Views the caller's bytes without copying them, so the bytes must outlive the source.
class MemorySource : public Source {
  public:
    explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
    std::int64_t Size() const override { return static_cast<std::int64_t>(bytes_.size()); }
    bool ReadAt(std::int64_t pos, void* dst, std::size_t n) override {
        // The sum is done unsigned. A read that would end past the buffer fails instead of copying
        // part of it.
        if (pos < 0 || static_cast<std::uint64_t>(pos) + n > bytes_.size()) return false;
        std::memcpy(dst, bytes_.data() + pos, n);
        return true;
    }

  private:
    std::string_view bytes_;
};

class FileSource : public Source {
  public:
    // When the path is not a regular file or fails to open, size_ stays 0 and IsOpen reports
    // false.
    explicit FileSource(const std::string& name) {
        // A folder or device opens but reads nothing sensible: only regular files.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(name, ec)) return;
        file_.open(name, std::ios::binary);
        if (file_) {
            file_.seekg(0, std::ios::end);
            size_ = file_.tellg();
            // tellg returns -1 on failure; clamping it to 0 makes the loader see an empty source.
            if (size_ < 0) size_ = 0;
            file_.seekg(0);
        }
    }
    bool IsOpen() const { return file_.is_open() && static_cast<bool>(file_); }
    std::int64_t Size() const override { return size_; }
    bool ReadAt(std::int64_t pos, void* dst, std::size_t n) override {
        // Clears the eof/fail flags a previous short read left set; while they are set, seekg and
        // read do nothing.
        file_.clear();
        file_.seekg(pos);
        file_.read(static_cast<char*>(dst), static_cast<std::streamsize>(n));
        return static_cast<std::size_t>(file_.gcount()) == n;
    }

  private:
    std::ifstream file_;
    std::int64_t size_ = 0;
};

// Assembles a little-endian 32-bit value, for example bytes 10 00 00 00 give 16. The top byte is
// cast before its shift so that shifting into bit 31 stays unsigned.
std::uint32_t Le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Separates lines with newlines, so several loads can collect their lines in one message.
void AddLine(std::string& message, const std::string& line) {
    if (!message.empty()) message += '\n';
    message += line;
}

// Only requested kinds whose array is still empty get zeros of the fixed size; loaded data is
// never overwritten.
void AllocateMissing(TCharBlockSet blocks) {
    auto& arrays = chardb::Blocks();
    for (int kind = 1; kind <= kCharBlockCount; ++kind) {
        if ((blocks >> kind & 1) && arrays[kind].empty())
            arrays[kind].assign(kBlockInfo[kind].size, 0);
    }
}

// Walks the blocks from offset 0. Of each 6-byte header, only byte 0 (the kind) and the signed
// size in bytes 2..5 are used.
bool LoadBlocks(Source& source, TCharBlockSet blocks, std::string& message) {
    auto& arrays = chardb::Blocks();
    const std::int64_t end = source.Size();
    std::int64_t pos = 0;
    std::vector<std::uint8_t> payload;
    while (pos < end) {
        unsigned char header[6];
        // With fewer than six bytes left, only a zero kind byte (at least two bytes present) ends
        // cleanly; anything else counts as a cut-off header.
        if (end - pos < 6) {
            // A kind-0 marker alone may close the file without a size.
            if (end - pos >= 2 && source.ReadAt(pos, header, 2) && header[0] == 0) return true;
            AddLine(message, "Block header cut off at offset " + std::to_string(pos) + ".");
            return false;
        }
        if (!source.ReadAt(pos, header, 6)) {
            AddLine(message, "Read error at offset " + std::to_string(pos) + ".");
            return false;
        }
        const int kind = header[0];
        // Kind 0 ends the walk successfully even when bytes follow it.
        if (kind == 0) return true;
        const std::int32_t size = static_cast<std::int32_t>(Le32(header + 2));
        const std::int64_t start = pos + 6;
        if (size < 0) {
            AddLine(message, "Block at offset " + std::to_string(pos) + " has a negative size (" +
                                 std::to_string(size) + ").");
            return false;
        }
        // The size is known to be non-negative here; with end 100 and start 96, a size of 8 fails.
        if (size > end - start) {
            AddLine(message,
                    "Block at offset " + std::to_string(pos) + " runs past the end of the file.");
            return false;
        }
        // Unknown or unrequested kinds are skipped by their size, so the walk continues past them.
        if (kind >= 1 && kind <= kCharBlockCount && (blocks >> kind & 1)) {
            if (size == kBlockInfo[kind].size) {
                // The read goes into a scratch vector and is then swapped in, so a failed read
                // leaves the previous array intact. After the swap, payload holds the old array
                // and is resized for the next block.
                payload.resize(size);
                if (!source.ReadAt(start, payload.data(), payload.size())) {
                    AddLine(message, "Read error at offset " + std::to_string(start) + ".");
                    return false;
                }
                arrays[kind].swap(payload);
            } else {
                // A wrong-size block is only noted. The load still succeeds and the block's old
                // array stays.
                AddLine(message, std::string("Different data sizes: ") + kBlockInfo[kind].name);
            }
        }
        pos = start + size;
    }
    return true;
}

// Reads value `slot` of record `index`, where each record holds `count` values of T. Example:
// PingYin index 2, slot 1 gives offset (2*4+1)*2 = 18, bytes 18..19. An absent block has size 0,
// and it and negative indexes both give 0.
template <typename T>
T ReadValue(int kind, int index, int count, int slot) {
    const auto& a = chardb::Blocks()[kind];
    const std::size_t offset = (static_cast<std::size_t>(index) * count + slot) * sizeof(T);
    if (index < 0 || offset + sizeof(T) > a.size()) return 0;
    T value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) value |= static_cast<T>(a[offset + i]) << (8 * i);
    return value;
}

}  // namespace

// Only the first two bytes are examined; the range check comes first because BlockIndex does not
// validate. Lead 0xA4 with trail 0x41 gives 1.
int HanziIndexOf(std::string_view ch) {
    if (ch.size() < 2) return -1;
    const auto lead = static_cast<std::uint8_t>(ch[0]);
    const auto trail = static_cast<std::uint8_t>(ch[1]);
    if (lead < 0xA4 || lead > 0xF9 || trail < 0x40 || trail > 0xFE) return -1;
    return BlockIndex(lead, trail);
}

int FullIndexOf(std::string_view ch) {
    if (ch.size() < 2) return -1;
    const auto lead = static_cast<std::uint8_t>(ch[0]);
    const auto trail = static_cast<std::uint8_t>(ch[1]);
    if (lead < 0xA1 || lead > 0xF9 || trail < 0x40 || trail > 0xFE) return -1;
    return FullBlockIndex(lead, trail);
}

// Inverse of BlockIndex: index 192 gives lead 0xA5 and trail 0x41 (192 / 191 = 1, remainder 1).
std::string HanziAt(int index) {
    if (index < 0 || index >= kHanziSpaceSize) return std::string();
    return {static_cast<char>(0xA4 + index / kTrailSlots),
            static_cast<char>(0x40 + index % kTrailSlots)};
}

// Same as HanziAt but based at lead 0xA1, covering the full space.
std::string FullAt(int index) {
    if (index < 0 || index >= kFullSpaceSize) return std::string();
    return {static_cast<char>(0xA1 + index / kTrailSlots),
            static_cast<char>(0x40 + index % kTrailSlots)};
}

const char* CharBlockName(int kind) {
    return kind >= 1 && kind <= kCharBlockCount ? kBlockInfo[kind].name : "";
}

std::int32_t CharBlockSize(int kind) {
    return kind >= 1 && kind <= kCharBlockCount ? kBlockInfo[kind].size : 0;
}

// The failure message is appended. With allocateMissing, requested blocks are zero-filled even
// after a failure, so callers can run on zero data.
bool LoadCharDatabase(const std::string& fileName, TCharBlockSet blocks, bool allocateMissing,
                      std::string& message) {
    FileSource source(fileName);
    bool ok = source.IsOpen();
    if (!ok)
        AddLine(message, "Cannot open " + fileName + ".");
    else
        ok = LoadBlocks(source, blocks, message);
    if (allocateMissing) AllocateMissing(blocks);
    return ok;
}

bool LoadCharDatabaseFromMemory(std::string_view bytes, TCharBlockSet blocks, bool allocateMissing,
                                std::string& message) {
    MemorySource source(bytes);
    const bool ok = LoadBlocks(source, blocks, message);
    if (allocateMissing) AllocateMissing(blocks);
    return ok;
}

void ResetCharDatabase() {
    // Swapping with an empty vector releases the memory; clear alone would keep the capacity.
    for (auto& a : chardb::Blocks()) std::vector<std::uint8_t>().swap(a);
}

bool IsBlockLoaded(int kind) {
    return kind >= 1 && kind <= kCharBlockCount && !chardb::Blocks()[kind].empty();
}

// Each slot of a record is one byte; an absent block or a bad index gives all zeros.
std::array<std::uint8_t, kPingShuiSlots> TCharDatabase::PingShui(int i) {
    std::array<std::uint8_t, kPingShuiSlots> r{};
    for (int s = 0; s < kPingShuiSlots; ++s)
        r[s] = ReadValue<std::uint8_t>(cbPingShui, i, kPingShuiSlots, s);
    return r;
}

std::array<TReadingCode, kMandarinSlots> TCharDatabase::PingYin(int i) {
    std::array<TReadingCode, kMandarinSlots> r{};
    for (int s = 0; s < kMandarinSlots; ++s)
        r[s] = ReadValue<std::uint16_t>(cbPingYin, i, kMandarinSlots, s);
    return r;
}

std::array<TReadingCode, kCantoneseSlots> TCharDatabase::Cantonese(int i) {
    std::array<TReadingCode, kCantoneseSlots> r{};
    for (int s = 0; s < kCantoneseSlots; ++s)
        r[s] = ReadValue<std::uint16_t>(cbCantonese, i, kCantoneseSlots, s);
    return r;
}

// With one value per record, the offset is the index times the value size.
std::uint8_t TCharDatabase::FreQuency(int i) {
    return ReadValue<std::uint8_t>(cbFreQuency, i, 1, 0);
}
std::uint32_t TCharDatabase::FullFreQuency(int i) {
    return ReadValue<std::uint32_t>(cbFullFreQuency, i, 1, 0);
}
std::uint8_t TCharDatabase::Stroke(int i) { return ReadValue<std::uint8_t>(cbStroke, i, 1, 0); }
std::uint8_t TCharDatabase::Radical(int i) { return ReadValue<std::uint8_t>(cbRadical, i, 1, 0); }
std::uint16_t TCharDatabase::Unicode(int i) { return ReadValue<std::uint16_t>(cbUnicode, i, 1, 0); }
std::uint16_t TCharDatabase::GBCode(int i) { return ReadValue<std::uint16_t>(cbGBCode, i, 1, 0); }
std::uint32_t TCharDatabase::Cangji(int i) { return ReadValue<std::uint32_t>(cbCangji, i, 1, 0); }

}  // namespace yb
