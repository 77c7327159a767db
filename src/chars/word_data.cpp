/*
 * Looks up example words per reading in two data files. The index file holds nine encoded record
 * offsets for each character slot. The record file holds entries made of a masked 32-bit length
 * and a byte-scrambled body. One static WordFiles holds the open handles, their sizes, the folder
 * and a per-character cache. EnsureOpen opens the files lazily, ReadAt checks every read against
 * the recorded size, and ReadRecord unscrambles a body and turns its reading markers into text.
 * WordReadings builds "reading：record" lines, while CantoneseReadingWords splits records into word
 * lists and caches them under a mutex.
 */
#include "chars/word_data.h"

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "chars/char_database.h"
#include "chars/word_scramble.h"
#include "text/big5_literal.h"
#include "text/files.h"

namespace yb {
namespace {

// Deleter for FilePtr: closes the stream when the pointer is reset or destroyed, and skips a null
// pointer.
struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Shared state for every function here. folderSet tells "never chosen" apart from a chosen folder.
// The sizes are the byte lengths measured at open and serve as read bounds. Vectors in the
// cantonese map keep their addresses when other entries are inserted, so references handed out
// stay valid until the map is cleared.
struct WordFiles {
    std::string folder;
    bool folderSet = false;
    FilePtr index;
    FilePtr words;
    std::int64_t indexSize = 0;
    std::int64_t wordsSize = 0;
    std::mutex cacheMutex;
    std::map<int, std::vector<TReadingWords>> cantonese;  // by hanzi index
};

// Function-local static, built on the first call.
WordFiles& Files() {
    static WordFiles files;
    return files;
}

// The size comes from seeking to the end. It stays 0 when the open or the seek fails or ftell is
// negative, and ReadAt then rejects every read. The stream is left at its end, which is harmless
// because ReadAt always seeks first.
FilePtr OpenRead(const std::string& name, std::int64_t& size) {
    FilePtr f(std::fopen(name.c_str(), "rb"));
    size = 0;
    if (f && std::fseek(f.get(), 0, SEEK_END) == 0) {
        size = std::ftell(f.get());
        if (size < 0) size = 0;
    }
    return f;
}

// Opens both files on first use; false when either is missing.
bool EnsureOpen() {
    WordFiles& files = Files();
    if (files.index && files.words) return true;
    // The folder comes from DataFolder only when SetWordDataFolder has not chosen one first.
    if (!files.folderSet) {
        files.folder = DataFolder();
        files.folderSet = true;
    }
    // Each file is opened on its own, so a file that is missing now is tried again on the next
    // call.
    if (!files.index) files.index = OpenRead(files.folder + "/YBWIDX.DAT", files.indexSize);
    if (!files.words) files.words = OpenRead(files.folder + "/YBWORD.DAT", files.wordsSize);
    return files.index && files.words;
}

// Rejects ranges past the measured size: with size 100, pos 98 and n 4, the end is 102 > 100, so
// the read fails.
bool ReadAt(std::FILE* f, std::int64_t size, std::int64_t pos, void* dst, std::size_t n) {
    if (pos < 0 || pos + static_cast<std::int64_t>(n) > size) return false;
    if (std::fseek(f, static_cast<long>(pos), SEEK_SET) != 0) return false;
    return std::fread(dst, 1, n, f) == n;
}

// Little-endian: bytes 01 02 00 00 give 0x0201 = 513. The top byte is widened before the 24-bit
// shift so it does not shift into an int's sign bit.
std::uint32_t Le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Replaces reading markers, from the end towards the start.  A marker
// without four hex digits after it is dropped.
std::string ReplaceMarkers(std::string text) {
    // Walking backwards means a replacement, which may be longer or shorter than the 5 bytes it
    // replaces, never moves markers that are still to be visited, since those lie before i.
    for (std::size_t i = text.size(); i-- > 0;) {
        const char c = text[i];
        if (c != words::kCantoneseMarker && c != words::kMandarinMarker) continue;
        int value = 0;
        // All four digits must exist. In a 5-byte text with the marker at index 0, 0 + 4 < 5
        // holds.
        bool ok = i + 4 < text.size();
        for (std::size_t k = 1; ok && k <= 4; ++k) {
            const int d = HexDigit(text[i + k]);
            ok = d >= 0;
            value = value * 16 + d;
        }
        // Only the marker byte is removed, and the characters after it stay as text.
        if (!ok) {
            text.erase(i, 1);
            continue;
        }
        const auto code = static_cast<TReadingCode>(value);
        text.replace(
            i, 5,
            c == words::kCantoneseMarker ? CantoneseReadingText(code) : MandarinReadingText(code));
    }
    return text;
}

// Reads a record; false on any fault (the caller falls back).
bool ReadRecord(std::int64_t offset, std::string& text) {
    text.clear();
    // A negative offset means "no record": empty text, reported as success.
    if (offset < 0) return true;
    if (!EnsureOpen()) return false;
    WordFiles& files = Files();
    unsigned char lengthBytes[4];
    if (!ReadAt(files.words.get(), files.wordsSize, offset, lengthBytes, 4)) return false;
    const std::uint32_t length = Le32(lengthBytes) ^ words::WordLengthMask;
    // The body must fit in the bytes after the 4-byte length field.
    if (length > static_cast<std::uint64_t>(files.wordsSize - offset - 4)) return false;
    std::string body(length, '\0');
    if (length && !ReadAt(files.words.get(), files.wordsSize, offset + 4, body.data(), length))
        return false;
    // Position k + 1 is used because ScrambleByte counts from 1. XOR undoes itself, so the same
    // call unscrambles.
    for (std::uint32_t k = 0; k < length; ++k)
        body[k] = static_cast<char>(words::ScrambleByte(static_cast<std::uint8_t>(body[k]), k + 1));
    text = ReplaceMarkers(std::move(body));
    return true;
}

// Splits a record at the list separator 、 (Big5 A1 42), stepping by whole
// characters so that a trail byte is never taken for a lead byte.
std::vector<std::string> SplitWords(const std::string& record) {
    // A lead byte of 0x81 or more with a byte after it counts as a two-byte character. Empty
    // pieces are dropped, so "甲、、乙" gives two words.
    std::vector<std::string> out;
    std::string word;
    for (std::size_t i = 0; i < record.size();) {
        const auto lead = static_cast<unsigned char>(record[i]);
        const std::size_t n = lead >= 0x81 && i + 1 < record.size() ? 2 : 1;
        if (n == 2 && lead == 0xA1 && static_cast<unsigned char>(record[i + 1]) == 0x42) {
            if (!word.empty()) out.push_back(std::move(word));
            word.clear();
        } else {
            word.append(record, i, n);
        }
        i += n;
    }
    if (!word.empty()) out.push_back(std::move(word));
    return out;
}

// False when the readings or the files are not there (nothing to keep).
bool ReadCantoneseWords(std::string_view ch, std::vector<TReadingWords>& out) {
    // Returns true with an empty list when the index entry cannot be read, so the caller caches
    // that empty answer. A false result is not cached.
    out.clear();
    const int index = HanziIndexOf(ch);
    if (index < 0 || !IsBlockLoaded(cbCantonese) || !EnsureOpen()) return false;
    const auto lead = static_cast<unsigned char>(ch[0]);
    const auto trail = static_cast<unsigned char>(ch[1]);
    WordFiles& files = Files();
    unsigned char entry[words::kIndexEntryBytes];
    // Entries are kIndexEntryBytes long, one per FullBlockIndex slot. Cantonese slot i is value
    // kCantoneseValue0 + i.
    const std::int64_t entryPos =
        static_cast<std::int64_t>(FullBlockIndex(lead, trail)) * words::kIndexEntryBytes;
    if (!ReadAt(files.index.get(), files.indexSize, entryPos, entry, sizeof entry)) return true;
    const auto readings = TCharDatabase::Cantonese(index);
    for (std::size_t slot = 0; slot < readings.size(); ++slot) {
        if (!readings[slot]) continue;
        const std::int32_t offset = words::DecodeOffset(
            Le32(entry + 4 * (words::kCantoneseValue0 + static_cast<int>(slot))));
        std::string record;
        if (offset < 0 || !ReadRecord(offset, record)) continue;
        TReadingWords reading;
        reading.reading = readings[slot];
        reading.words = SplitWords(record);
        if (!reading.words.empty()) out.push_back(std::move(reading));
    }
    return true;
}

}  // namespace

const std::vector<TReadingWords>& CantoneseReadingWords(std::string_view ch) {
    static const std::vector<TReadingWords> kNone;
    const int index = HanziIndexOf(ch);
    if (index < 0) return kNone;
    WordFiles& files = Files();
    // The lock covers both the lookup and the file reading, so concurrent callers read the files
    // one at a time.
    std::lock_guard<std::mutex> lock(files.cacheMutex);
    const auto found = files.cantonese.find(index);
    if (found != files.cantonese.end()) return found->second;
    std::vector<TReadingWords> words;
    if (!ReadCantoneseWords(ch, words)) return kNone;
    return files.cantonese.emplace(index, std::move(words)).first->second;
}

// Setting the same folder keeps the open files and the cache. Any other folder closes both, and
// EnsureOpen reopens from the new folder on next use.
void SetWordDataFolder(const std::string& folder) {
    WordFiles& files = Files();
    if (files.folderSet && files.folder == folder) return;
    CloseWordFiles();
    files.folder = folder;
    files.folderSet = true;
}

// A failed read and a negative offset both give an empty string.
std::string WordRecord(std::int64_t offset) {
    std::string text;
    if (!ReadRecord(offset, text)) return std::string();
    return text;
}

std::string WordReadings(std::string_view ch, int kind, bool withWords) {
    if (!withWords || (kind != rkMandarin && kind != rkCantonese)) return ReadingsText(ch, kind);
    if (!EnsureOpen() || ch.size() < 2) return ReadingsText(ch, kind);
    const auto lead = static_cast<unsigned char>(ch[0]);
    const auto trail = static_cast<unsigned char>(ch[1]);
    // Trail bytes below 0x40 and 0xFF are rejected before any index arithmetic.
    if (trail < 0x40 || trail == 0xFF) return ReadingsText(ch, kind);
    std::vector<TReadingCode> readings;
    int firstValue = 0;
    // The lead ranges differ: A4..F9 for Cantonese, A1..F9 for Mandarin. The Cantonese readings
    // are fetched by BlockIndex, while the index entry below uses FullBlockIndex.
    if (kind == rkCantonese) {
        if (lead < 0xA4 || lead > 0xF9 || !IsBlockLoaded(cbCantonese))
            return ReadingsText(ch, kind);
        for (TReadingCode code : TCharDatabase::Cantonese(BlockIndex(lead, trail)))
            readings.push_back(code);
        firstValue = words::kCantoneseValue0;
    } else {
        if (lead < 0xA1 || lead > 0xF9 || !IsBlockLoaded(cbPingYin)) return ReadingsText(ch, kind);
        for (TReadingCode code : TCharDatabase::PingYin(FullBlockIndex(lead, trail)))
            readings.push_back(code);
        firstValue = words::kMandarinValue0;
    }
    WordFiles& files = Files();
    unsigned char entry[words::kIndexEntryBytes];
    const std::int64_t entryPos =
        static_cast<std::int64_t>(FullBlockIndex(lead, trail)) * words::kIndexEntryBytes;
    if (!ReadAt(files.index.get(), files.indexSize, entryPos, entry, sizeof entry))
        return ReadingsText(ch, kind);
    const std::string colon = Big5Literal("：");
    std::string out;
    for (std::size_t slot = 0; slot < readings.size(); ++slot) {
        if (!readings[slot]) continue;
        const std::int32_t offset =
            words::DecodeOffset(Le32(entry + 4 * (firstValue + static_cast<int>(slot))));
        std::string record;
        // One unreadable record abandons the whole list for plain ReadingsText. A negative offset
        // yields an empty record and so a line ending in the colon.
        if (!ReadRecord(offset, record)) return ReadingsText(ch, kind);
        // CR LF goes between lines, with none after the last.
        if (!out.empty()) out += "\r\n";
        out += (kind == rkCantonese ? CantoneseReadingText(readings[slot])
                                    : MandarinReadingText(readings[slot])) +
               colon + record;
    }
    return out;
}

// folderSet is left alone, so the next use reopens from the same folder.
void CloseWordFiles() {
    WordFiles& files = Files();
    files.index.reset();
    files.words.reset();
    files.indexSize = files.wordsSize = 0;
    std::lock_guard<std::mutex> lock(files.cacheMutex);
    files.cantonese.clear();
}

}  // namespace yb
