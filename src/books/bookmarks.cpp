/*
 * Keeps each book's bookmark block as one fixed-size record in a shared file, found by a
 * normalised key. Every read goes through ReadBookmarkBytes, which converts an old-layout file and
 * writes it back before returning. Records are located by a linear scan in FindBookmarkRecord. A
 * save re-reads the whole file, replaces or appends the record, and writes the file atomically.
 * Entry 0 holds the last article read, which RestoreBookmarks resumes from, and entries 1 onward
 * are a most-recent-first list kept in order by AddBookmark and DeleteBookmark. The file path and
 * the book folder are statics set through SetBookmarkFile and SetBookmarkBookFolder.
 */
#include "books/bookmarks.h"

#include <algorithm>
#include <cstring>

#include "text/big5.h"
#include "text/files.h"

namespace yb {

namespace {

// Function-local statics, created on first use and shared by every caller in the program.
std::filesystem::path& FilePath() {
    static std::filesystem::path path;
    return path;
}
std::filesystem::path& BookFolder() {
    static std::filesystem::path folder;
    return folder;
}

// The key region spans bytes 256 to 511, but at most 255 key bytes are written, so a stored key
// always ends with a zero byte.
constexpr std::size_t kKeySize = 256;
// Each entry takes 8 bytes: the article int32, then the position int32.
constexpr std::size_t kEntryBytes = TBookmarkBlock::kEntries * 8;
// Bookmark.dat holds one small record per book; anything bigger is not ours.
constexpr std::uintmax_t kMaxBookmarkFile = 64u << 20;

std::int32_t GetInt32(const char* p) {
    std::uint32_t v = 0;
    // Little-endian: p[0] is the least significant byte. For example, the bytes 01 00 00 00 give
    // 1.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
    return static_cast<std::int32_t>(v);
}
void PutInt32(char* p, std::int32_t value) {
    auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<char>(v >> (8 * i));
}

std::string NormalKey(std::string_view key) {
    // Cuts the key at its first zero byte (when find returns npos, min keeps the whole size), then
    // trims and upper-cases it. This makes the record's zero padding irrelevant to comparisons.
    return UpperCaseBig5(TrimBig5(key.substr(0, std::min(key.find('\0'), key.size()))));
}

void DecodeEntries(const char* p, TBookmarkBlock& block) {
    for (int i = 0; i < TBookmarkBlock::kEntries; ++i) {
        block.Entries[static_cast<std::size_t>(i)].Article = GetInt32(p + 8 * i);
        block.Entries[static_cast<std::size_t>(i)].Position = GetInt32(p + 8 * i + 4);
    }
}

std::string EncodeRecord(const std::string& key, const TBookmarkBlock& block) {
    // The record starts zero-filled: the header goes at 0, the key at 256, and the entries from
    // 512.
    std::string record(kBookmarkRecordSize, '\0');
    std::memcpy(record.data(), block.Header.data(), block.Header.size());
    std::memcpy(record.data() + 256, key.data(), std::min(key.size(), kKeySize - 1));
    for (int i = 0; i < TBookmarkBlock::kEntries; ++i) {
        PutInt32(record.data() + 512 + 8 * i, block.Entries[static_cast<std::size_t>(i)].Article);
        PutInt32(record.data() + 516 + 8 * i, block.Entries[static_cast<std::size_t>(i)].Position);
    }
    return record;
}

bool IsOldLayout(std::string_view bytes) {
    // An old record begins with key text, while a current one begins with a header byte. A first
    // byte above 31 is taken as the old layout; empty bytes count as current.
    return !bytes.empty() && static_cast<unsigned char>(bytes[0]) > 31;
}

// Rewrites old 768-byte records as current 1024-byte ones (a partial record
// at the end is dropped).
std::string ConvertOldLayout(std::string_view bytes) {
    std::string out;
    // Only whole old records are converted. For example, 1600 bytes hold 2 records of 768, so the
    // last 64 bytes are dropped and 2048 bytes come out.
    std::size_t records = bytes.size() / kOldBookmarkRecordSize;
    out.reserve(records * kBookmarkRecordSize);
    for (std::size_t k = 0; k < records; ++k) {
        std::string_view old = bytes.substr(k * kOldBookmarkRecordSize, kOldBookmarkRecordSize);
        out.append(256, '\0');  // a reset block header
        out.append(old.substr(0, kKeySize));
        out.append(old.substr(kKeySize, kEntryBytes));
    }
    return out;
}

// Reads the file, converting the old layout on disk first.  A missing file
// gives empty bytes and true.
bool ReadBookmarkBytes(const std::filesystem::path& file, std::string& bytes) {
    // A missing file gives true with empty bytes. A failure while checking existence gives false.
    bytes.clear();
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return !ec;
    std::string error;
    if (!ReadWholeFile(file, bytes, error, kMaxBookmarkFile)) return false;
    // The converted bytes are written back before returning, so the disk and the caller both hold
    // the current layout from then on.
    if (IsOldLayout(bytes)) {
        bytes = ConvertOldLayout(bytes);
        if (!WriteFileAtomically(file, bytes, error)) return false;
    }
    return true;
}

}  // namespace

void SetBookmarkFile(const std::filesystem::path& path) { FilePath() = path; }
const std::filesystem::path& BookmarkFile() { return FilePath(); }
void SetBookmarkBookFolder(const std::filesystem::path& folder) { BookFolder() = folder; }

void ResetBookmarks(TBookmarkBlock& block) { block = TBookmarkBlock(); }

// Looks for `article` in entries 1 onward; if it is absent, `at` stays on the last entry, which
// falls off. Entries 1 to at-1 move down one place and the new entry takes slot 1, while entry 0
// is untouched. For example, an article found at entry 4 moves entries 1 to 3 into 2 to 4 and
// lands at 1 with the new position.
void AddBookmark(TBookmarkBlock& block, std::int32_t article, std::int32_t position) {
    if (article < 0) return;
    auto& e = block.Entries;
    int at = TBookmarkBlock::kEntries - 1;
    for (int i = 1; i < TBookmarkBlock::kEntries; ++i) {
        if (e[static_cast<std::size_t>(i)].Article == article) {
            at = i;
            break;
        }
    }
    for (int i = at; i > 1; --i)
        e[static_cast<std::size_t>(i)] = e[static_cast<std::size_t>(i - 1)];
    e[1] = TBookmarkEntry{article, position};
}

// Index 0 and out-of-range indices are ignored. The vacated last slot gets a default
// TBookmarkEntry.
void DeleteBookmark(TBookmarkBlock& block, int index) {
    if (index < 1 || index >= TBookmarkBlock::kEntries) return;
    auto& e = block.Entries;
    for (int i = index; i + 1 < TBookmarkBlock::kEntries; ++i) {
        e[static_cast<std::size_t>(i)] = e[static_cast<std::size_t>(i + 1)];
    }
    e[TBookmarkBlock::kEntries - 1] = TBookmarkEntry();
}

void RemoveStaleBookmarks(TBookmarkBlock& block, std::int32_t articleTotal) {
    // Walk down so that a deletion does not skip the entry that moves up.
    for (int i = TBookmarkBlock::kEntries - 1; i >= 1; --i) {
        if (block.Entries[static_cast<std::size_t>(i)].Article >= articleTotal) {
            DeleteBookmark(block, i);
        }
    }
    // Entry 0 is not part of the shifted list, so it is cleared in place rather than deleted.
    if (block.Entries[0].Article >= articleTotal) block.Entries[0] = TBookmarkEntry();
}

std::string BookmarkKey(const std::filesystem::path& bookFile) {
    // The key is made relative to the book folder only when the file lies lexically inside it (the
    // first component is not ".."); otherwise the path is used as given. For example, folder
    // /books and file /books/poems/x give "poems/x". Symbolic links are not resolved.
    std::filesystem::path key = bookFile;
    if (!BookFolder().empty()) {
        std::filesystem::path relative =
            bookFile.lexically_normal().lexically_relative(BookFolder().lexically_normal());
        if (!relative.empty() && *relative.begin() != "..") key = relative;
    }
    // Trailing separators are removed, backslashes become "/", and the result is cut to 255 bytes
    // to fit the key region.
    std::string text = key.generic_string();
    while (!text.empty() && (text.back() == '/' || text.back() == '\\')) text.pop_back();
    std::replace(text.begin(), text.end(), '\\', '/');
    if (text.size() > kKeySize - 1) text.resize(kKeySize - 1);
    return text;
}

bool FindBookmarkRecord(std::string_view bytes, const std::string& key, TBookmarkBlock& block,
                        std::size_t* offset) {
    const std::string wanted = NormalKey(key);
    // The loop stops at the last whole record, so a partial record at the end is never read. The
    // first record whose key matches wins, and `offset` is set only when a record is found.
    for (std::size_t at = 0; at + kBookmarkRecordSize <= bytes.size(); at += kBookmarkRecordSize) {
        if (NormalKey(bytes.substr(at + 256, kKeySize)) != wanted) continue;
        std::memcpy(block.Header.data(), bytes.data() + at, block.Header.size());
        DecodeEntries(bytes.data() + at + 512, block);
        if (offset) *offset = at;
        return true;
    }
    return false;
}

bool LoadBookmarksFrom(const std::filesystem::path& file, const std::string& key,
                       TBookmarkBlock& block) {
    ResetBookmarks(block);
    if (file.empty()) return false;
    try {
        std::string bytes;
        if (!ReadBookmarkBytes(file, bytes)) return false;
        TBookmarkBlock found;
        // Decoding into `found` means `block` changes only on success; on every other path it
        // stays reset.
        if (!FindBookmarkRecord(bytes, key, found)) return false;
        block = found;
        return true;
    } catch (const std::exception&) {
        ResetBookmarks(block);
        return false;
    }
}

namespace {
// Declared ahead so SaveBookmarksTo can call it before its definition further down.
bool SaveBookmarkRecord(const std::filesystem::path& file, const std::string& key,
                        const TBookmarkBlock& block, std::string& error);
}  // namespace

bool SaveBookmarksTo(const std::filesystem::path& file, const std::string& key,
                     const TBookmarkBlock& block, std::string* error) {
    std::string message;
    const bool ok = SaveBookmarkRecord(file, key, block, message);
    // The message is copied out only when the caller passed a pointer.
    if (error) *error = message;
    return ok;
}

namespace {

bool SaveBookmarkRecord(const std::filesystem::path& file, const std::string& key,
                        const TBookmarkBlock& block, std::string& error) {
    if (file.empty()) {
        error = "No bookmark file";
        return false;
    }
    try {
        std::string bytes;
        if (!ReadBookmarkBytes(file, bytes)) {
            error = "Cannot read the bookmarks \"" + file.string() + "\"";
            return false;
        }
        // Drop a cut-off record at the end rather than build on it.
        bytes.resize(bytes.size() / kBookmarkRecordSize * kBookmarkRecordSize);
        TBookmarkBlock scratch;
        // `offset` stays at bytes.size() when the key is absent, which means append. For example,
        // a 3072-byte file without the key grows to 4096 bytes. A found record is overwritten in
        // place.
        std::size_t offset = bytes.size();
        FindBookmarkRecord(bytes, key, scratch, &offset);
        std::string record = EncodeRecord(key, block);
        if (offset == bytes.size()) {
            bytes += record;
        } else {
            bytes.replace(offset, kBookmarkRecordSize, record);
        }
        return WriteFileAtomically(file, bytes, error);
    } catch (const std::exception& e) {
        error = "Cannot save the bookmarks \"" + file.string() + "\": " + e.what();
        return false;
    }
}

}  // namespace

bool ConvertOldBookmarkFile(const std::filesystem::path& file) {
    try {
        std::string bytes;
        // Reading is enough here, because ReadBookmarkBytes converts an old-layout file and
        // rewrites it.
        return ReadBookmarkBytes(file, bytes);
    } catch (const std::exception&) {
        return false;
    }
}

bool LoadBookmarks(const std::filesystem::path& bookFile, TBookmarkBlock& block) {
    return LoadBookmarksFrom(BookmarkFile(), BookmarkKey(bookFile), block);
}

bool SaveBookmarks(const std::filesystem::path& bookFile, const TBookmarkBlock& block) {
    return SaveBookmarksTo(BookmarkFile(), BookmarkKey(bookFile), block);
}

bool RestoreBookmarks(fbook& book, bool resume) {
    if (book.FileName.empty()) {
        ResetBookmarks(book.Bookmarks);
        return false;
    }
    // Stale entries are removed even when no record was found (the block is then reset). Resuming
    // happens only when entry 0 holds an article serial that FindArticleBySerial can locate.
    bool found = LoadBookmarks(book.FileName, book.Bookmarks);
    RemoveStaleBookmarks(book.Bookmarks, book.ArticleTotal);
    int part, chapter, article;
    if (resume && book.Bookmarks.Entries[0].Article >= 0 &&
        FindArticleBySerial(book, book.Bookmarks.Entries[0].Article, part, chapter, article)) {
        book.CurrentPart = part;
        book.CurrentChapter = chapter;
        book.CurrentArticle = article;
    }
    return found;
}

bool StoreBookmarks(const fbook& book) {
    if (book.FileName.empty()) return false;
    return SaveBookmarks(book.FileName, book.Bookmarks);
}

}  // namespace yb
