#pragma once
// The container of the poem files (.pfd): a standalone poem, an old
// standalone poem, or a collection of entries each kept in a slot that can be
// replaced in place and deleted lazily.  This layer turns whole files into
// records and back; TPoemCollection (collections/poem_collection.h) does the
// editing and the safe replacing of files.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/stream.h"

namespace yb {

inline constexpr std::uint32_t kPfdMagicOld = 0x28518036u;
inline constexpr std::uint32_t kPfdMagic = 0x29518036u;

// File kinds.
inline constexpr int kPfdOld = 1;
inline constexpr int kPfdStandalone = 2;
inline constexpr int kPfdCollection = 3;

inline constexpr std::size_t kPfdSlotUnit = 256;
inline constexpr std::size_t kEntryHeaderBytes = 12;
// Deleted entries that make the next save compact the collection.
inline constexpr int kCompactThreshold = 10;

// Indexes of the information strings.
enum : int {
    biTitle = 0,
    biAuthor,
    biSource,
    biBookEditor,
    biWebsite,
    biEmail,
    biVersion,
    biDescription,
    biCopyright,
    biComment,
    biKeyword,
    kBookInfoStrings = 11,
};

// Flag bit: the collection is not offered as a save target.
inline constexpr std::int32_t kCollectionHidden = 0x1;

// The information block of a collection.
struct tBookFileInfo {
    std::int32_t flags = 0;
    std::int32_t reserved = 0;
    double created = 0;
    double modified = 0;
    std::array<std::string, kBookInfoStrings> strings;
    std::array<std::string, 2> spare;  // two empty strings kept for later use
};
std::string EncodeBookFileInfo(const tBookFileInfo& info);
tBookFileInfo DecodeBookFileInfo(std::string_view bytes);  // throws StreamError

// The 12-byte header in front of every entry's record.
struct tEntryHeader {
    std::uint8_t deleted = 0;
    std::uint8_t mark = 0;
    std::uint8_t flag = 0;
};
std::string EncodeEntryHeader(const tEntryHeader& header);

// One slot: its content (the used bytes) and its size on disk.
struct tPfdSlot {
    std::string content;
    std::uint32_t size = 0;    // >= content.size()
    std::size_t position = 0;  // read files: where the slot's head starts
};
// The slot size for content of `used` bytes: the next multiple of 256, at least 256.
std::uint32_t SlotSizeFor(std::size_t used);

// A whole poem file.
struct tPfdImage {
    int kind = kPfdCollection;
    std::int32_t deleted = 0;       // collections: entries marked deleted
    tPfdSlot info;                  // collections: the information block
    std::vector<tPfdSlot> entries;  // collections: entry n is entries[n - 1]
    std::string body;               // standalone: entry header + record; old: the record
    // Collections cut short or damaged: the byte position of the first slot
    // that could not be read (-1 when every slot was read).  The entries
    // before it are all in `entries`; the ones from it on are missing.
    std::int64_t damaged_at = -1;
};

// Parses a whole file.  Throws StreamError when it is not a poem file or its
// head is malformed: wrong magic or kind, an entry count beyond any file, a
// deleted count outside the entry count, a broken information slot.  A
// collection whose entry slots break off (a file cut short, a bad slot size)
// is read up to the last whole slot and marked with `damaged_at`.
tPfdImage ParsePfd(std::string_view bytes);
// The bytes of a file.
std::string SerializePfd(const tPfdImage& image);

// Header and record of entry content (collections) or of a standalone body.
tEntryHeader EntryHeaderOf(std::string_view content);  // throws when too short
std::string_view EntryRecordOf(std::string_view content);
// The record layout version of a file's entries.
int RecordVersionOf(const tPfdImage& image);

}  // namespace yb
