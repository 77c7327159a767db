#pragma once
// Packed books (.pbz): the binary form of fbook.
//
// Layout (integers int32 little-endian, strings int32 length + bytes):
//   signature 00 77 25 06, version 0x01000000, key byte 1 (random 1..255),
//   key byte 2 (kPackedKeyByte2), a section table of 12 int32 (0: offset of
//   the reserved int32 ending the header, 1..6: offsets of the sections
//   parts, authors, scripts, notes, styles, tables of contents, 7: file end),
//   then the header fields (title, author name, description and copyright
//   texts, base, password, flags, counts, indexes) and the six sections.
// Every string's byte i is stored XOR key1 XOR (key2 + i + 1).
//
// A packed file is outside input: every count, length, offset and index is
// checked against the file size and the tables.  A damaged file gives false
// and a message, and the caller's book is left as it was.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "books/book.h"

namespace yb {

inline constexpr std::uint32_t kPackedBookSignature = 0x06257700;
inline constexpr std::uint32_t kPackedBookVersion = 0x01000000;
// Key byte 2 of the files this program writes (readers take it from the file).
inline constexpr std::uint8_t kPackedKeyByte2 = 0x5A;

// True when the file starts with the packed-book signature.
bool IsPackedBook(const std::filesystem::path& path);
bool IsPackedBookData(std::string_view bytes);

// Reads a packed book from memory.  `headerOnly` stops after the header: the
// author table is then {empty, stored author name} and Author is 1.  On
// failure the book is unchanged and `error` says why.
bool ReadPackedBookData(fbook& book, std::string_view bytes, bool headerOnly, std::string& error);
// The same from a file.  A header-only read loads only the start of the file
// when that holds the whole header.
bool ReadPackedBook(fbook& book, const std::filesystem::path& path, bool headerOnly,
                    std::string& error);

// The packed bytes of a book.  `base` is written in place of book.Base (the
// caller makes it relative to the book file's folder); `key1` 0 draws a
// random key byte.
std::string WritePackedBookData(const fbook& book, std::string_view base, std::uint8_t key1 = 0);
// Writes the book to a temporary file renamed into place.  Base is stored
// relative to the folder of `path`.
bool WritePackedBook(const fbook& book, const std::filesystem::path& path, std::string& error);

// The single entry point for both book forms, chosen by content: packed when
// the file starts with the signature, XML otherwise.  On success the book's
// FileName is `path` (real case kept), Base is resolved against the book's
// folder and the article totals are computed; on failure the book is
// unchanged.
bool OpenBook(fbook& book, const std::filesystem::path& path, std::string& error);

// Header-only read of either form.
bool ReadBookInfo(const std::filesystem::path& path, BookHeaderInfo& info, std::string& error);

// Packs a book XML file into a packed book: OpenBook, then WritePackedBook.
bool PackBookFile(const std::filesystem::path& source, const std::filesystem::path& target,
                  std::string& error);

}  // namespace yb
