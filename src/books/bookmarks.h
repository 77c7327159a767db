#pragma once
// Bookmarks: the per-book block of reading state (TBookmarkBlock in
// books/book.h) and the shared file Bookmark.dat that keeps one block per
// book between sessions.
//
// Bookmark.dat is a sequence of 1024-byte records, no file header:
//   0..255     block header (byte 2: hide toggle)
//   256..511   key: the book file's path relative to the book folder,
//              "/"-separated, zero-padded (at most 255 bytes)
//   512..1023  the 64 entries (article int32, position int32)
// Keys are compared trimmed and with ASCII letters upper-cased.
// An older layout had 768-byte records (key, then entries) and begins with
// the key text; it is converted in place on first use.

#include <cstdint>
#include <filesystem>
#include <string>

#include "books/book.h"

namespace yb {

inline constexpr std::size_t kBookmarkRecordSize = 1024;
inline constexpr std::size_t kOldBookmarkRecordSize = 768;

// Where Bookmark.dat lives; an empty path turns bookmark storage off.
void SetBookmarkFile(const std::filesystem::path& path);
const std::filesystem::path& BookmarkFile();
// Folder that keys are made relative to (the book folder); empty: keys are
// the book's path as given.
void SetBookmarkBookFolder(const std::filesystem::path& folder);

// All entries (-1, 0), header bytes 0.
void ResetBookmarks(TBookmarkBlock& block);
// Moves `article` to entry 1 (taking it out of 1..63 where present, else
// dropping entry 63); article < 0 does nothing.
void AddBookmark(TBookmarkBlock& block, std::int32_t article, std::int32_t position);
// Removes entry `index` (1..63), moving the later ones up; others ignored.
void DeleteBookmark(TBookmarkBlock& block, int index);
// Deletes every bookmark (1..63) whose article is not below `articleTotal`,
// and clears entry 0 when it is stale too.
void RemoveStaleBookmarks(TBookmarkBlock& block, std::int32_t articleTotal);

// The key under which a book's block is stored.
std::string BookmarkKey(const std::filesystem::path& bookFile);

// Loads the book's block; false (block reset) without a file, record or on
// any error.
bool LoadBookmarks(const std::filesystem::path& bookFile, TBookmarkBlock& block);
// Stores the book's block, replacing its record or appending one; false on
// any error (the block is unchanged).
bool SaveBookmarks(const std::filesystem::path& bookFile, const TBookmarkBlock& block);

// What the reader does around opening a book: loads the block of
// book.FileName into book.Bookmarks, drops stale entries (articles not below
// the article total) and, with `resume`, moves the current position to the
// last article read.  Returns whether a record was found.
bool RestoreBookmarks(fbook& book, bool resume);
// Saves book.Bookmarks under book.FileName (nothing without a file name).
bool StoreBookmarks(const fbook& book);

// The same on a file given directly (used by the functions above and tests).
bool LoadBookmarksFrom(const std::filesystem::path& file, const std::string& key,
                       TBookmarkBlock& block);
// A failed save leaves the old file as it was and, when `error` is given,
// puts there a message naming the file and the reason.
bool SaveBookmarksTo(const std::filesystem::path& file, const std::string& key,
                     const TBookmarkBlock& block, std::string* error = nullptr);
// Converts a file of the older layout in place; true when the file is (now)
// in the current layout or absent.  Done on a copy renamed into place, so an
// interruption cannot lose records.
bool ConvertOldBookmarkFile(const std::filesystem::path& file);
// Finds a key's block in bytes of Bookmark.dat (current layout); false if
// absent.  Never reads outside `bytes`.
bool FindBookmarkRecord(std::string_view bytes, const std::string& key, TBookmarkBlock& block,
                        std::size_t* offset = nullptr);

}  // namespace yb
