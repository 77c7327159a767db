/*
 * Reads and writes poem files, which are old-format files, standalone poems and collections, and
 * keeps a registry of listed files. Every write takes the TCollectionLock of the path, reads the
 * whole file into a tPfdImage, edits the image in memory, writes it back atomically and then
 * reports the change to on_change_ with the file's age before and after. Failures return false and
 * leave a Big5 message in error_, which the methods that read or write a file clear first.
 * ReadImage with for_writing set refuses missing or damaged files, so edits are not written over a
 * file whose tail could not be parsed.
 */
#include "collections/poem_collection.h"

#include <fstream>
#include <system_error>

#include "collections/collection_lock.h"
#include "collections/pfd_time.h"
#include "collections/poem_record.h"
#include "text/big5_literal.h"
#include "text/codepage.h"
#include "text/files.h"

namespace yb {
namespace {

// A collection of thousands of poems is a few megabytes; anything far larger
// is not a poem file and is not loaded.
constexpr std::uintmax_t kMaxPoemFileBytes = std::uintmax_t{256} << 20;

std::string Big5Name(const std::filesystem::path& path) { return Utf8ToBig5(path.string()); }

// The pattern is converted to Big5 first and then the first "%s" is replaced by the name, which is
// already Big5. A pattern without "%s" comes back unchanged.
std::string FillIn(const char* utf8_pattern, const std::string& big5_name) {
    std::string text = Utf8ToBig5(utf8_pattern);
    const auto at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, big5_name);
    return text;
}

// A slot counts as deleted when its first content byte is nonzero; empty content counts as live.
// DeleteEntry sets that byte to 1.
bool IsDeleted(const tPfdSlot& slot) { return !slot.content.empty() && slot.content[0] != 0; }

// Slot size only grows: new content that fits keeps the old size, and only larger content gets a
// fresh SlotSizeFor.
void PutContent(tPfdSlot& slot, std::string content) {
    if (slot.size < content.size()) slot.size = SlotSizeFor(content.size());
    slot.content = std::move(content);
}

}  // namespace

std::string MissingCollectionMessage(const std::string& file_name) {
    return FillIn("無法寫入%s，該詩集文件不存在。", file_name);
}

std::string BadFormatMessage(const std::string& file_name) {
    return FillIn("%s不是韻筆使用的詩詞文件格式。", file_name);
}

std::string ExistingFileMessage(const std::string& file_name) {
    return FillIn("%s已經存在，沒有覆蓋。", file_name);
}

std::string BusyFileMessage(const std::string& file_name) {
    return FillIn("%s正被另一個程式寫入，請稍後再試。", file_name);
}

// The first FillIn only converts the name; the second puts the byte position in as decimal digits.
std::string DamagedFileMessage(const std::string& file_name, std::int64_t position) {
    return FillIn("%s", file_name) +
           FillIn("在第%s位元組處損壞，其後的詩作無法讀取。", std::to_string(position));
}

std::string PoemFileTitle(const tPoemFileRec& rec) {
    if (rec.kind == kPfdCollection) return rec.title;
    return Big5Literal("獨立文件");
}

// The first four bytes are read little-endian; a file shorter than four bytes is not a poem file.
// b[3] is widened before the shift by 24 so the result stays unsigned.
bool IsPoemFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char b[4] = {};
    if (!in.read(reinterpret_cast<char*>(b), 4)) return false;
    const std::uint32_t magic = b[0] | (b[1] << 8) | (b[2] << 16) | (std::uint32_t{b[3]} << 24);
    return magic == kPfdMagic || magic == kPfdMagicOld;
}

// "a.pfd" becomes "a.pfd.bak", and a name without an extension gets ".pfd.bak" added.
std::filesystem::path BackupNameOf(const std::filesystem::path& path) {
    std::filesystem::path backup = path;
    backup.replace_extension(".pfd.bak");
    return backup;
}

bool TPoemCollection::Fail(std::string message) {
    error_ = std::move(message);
    return false;
}

bool TPoemCollection::FormatError(const std::filesystem::path& path) {
    return Fail(BadFormatMessage(Big5Name(path)));
}

bool TPoemCollection::MissingError(const std::filesystem::path& path) {
    return Fail(MissingCollectionMessage(Big5Name(path)));
}

bool TPoemCollection::BusyError(const std::filesystem::path& path) {
    return Fail(BusyFileMessage(Big5Name(path)));
}

bool TPoemCollection::DamagedError(const std::filesystem::path& path, std::int64_t position) {
    return Fail(DamagedFileMessage(Big5Name(path), position));
}

// For writing, a missing file, a read failure with its own reason and any recorded damage are all
// refused. For reading, any read failure is reported as a format error, and damaged images are
// accepted with damaged_at set.
bool TPoemCollection::ReadImage(const std::filesystem::path& path, tPfdImage& image,
                                bool for_writing) {
    std::error_code ec;
    if (for_writing && !std::filesystem::is_regular_file(path, ec)) return MissingError(path);
    std::string bytes, read_error;
    if (!ReadWholeFile(path, bytes, read_error, kMaxPoemFileBytes)) {
        return for_writing ? Fail(read_error) : FormatError(path);
    }
    try {
        image = ParsePfd(bytes);
    } catch (const StreamError&) {
        return FormatError(path);
    }
    if (for_writing && image.damaged_at >= 0) return DamagedError(path, image.damaged_at);
    return true;
}

bool TPoemCollection::WriteImage(const std::filesystem::path& path, const tPfdImage& image) {
    std::string write_error;
    if (!WriteFileAtomically(path, SerializePfd(image), write_error)) return Fail(write_error);
    return true;
}

// Listeners get the age from before the write and the age after it, so a view opened at the old
// age can be found and refreshed.
void TPoemCollection::Changed(const std::filesystem::path& path, double old_age) {
    if (on_change_) on_change_(path.string(), old_age, FileAgeDays(path));
}

// The lock is held across the existence check and the write, so no other writer can create the
// file in between. symlink_status makes a dangling link count as existing. The new collection has
// no entries and created equal to modified.
bool TPoemCollection::CreateCollection(const std::filesystem::path& path, const std::string& title,
                                       bool replace) {
    error_.clear();
    const TCollectionLock lock(path);
    if (lock.Busy()) return BusyError(path);
    std::error_code ec;
    if (!replace &&
        std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found) {
        return Fail(ExistingFileMessage(Big5Name(path)));
    }
    tBookFileInfo info;
    info.created = info.modified = NowDays();
    info.strings[biTitle] = title;
    tPfdImage image;
    image.kind = kPfdCollection;
    PutContent(image.info, EncodeBookFileInfo(info));
    return WriteImage(path, image);
}

bool TPoemCollection::SavePoem(const std::filesystem::path& path, int entry, tEditPoem& edit) {
    error_.clear();
    std::string content;
    try {
        content = EncodeEntryHeader({0, edit.mark, edit.entry_flag}) +
                  EncodePoemRecord(edit, NewScrambleKey());
    } catch (const StreamError& e) {
        return Fail(e.what());
    }
    const TCollectionLock lock(path);
    if (lock.Busy()) return BusyError(path);

    // This path does not use ReadImage, so a missing or unreadable file is simply written. An
    // existing collection is backed up first and the save stops if that fails; a file that does
    // not parse is overwritten without a backup.
    if (entry == 0) {
        const double old_age = FileAgeDays(path);
        // Overwriting a whole collection with one poem is never silent: keep
        // the collection in its backup first.
        tPfdImage existing;
        std::string old_bytes, read_error;
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec) &&
            ReadWholeFile(path, old_bytes, read_error, kMaxPoemFileBytes)) {
            try {
                existing = ParsePfd(old_bytes);
                if (existing.kind == kPfdCollection && !BackupCollection(path)) return false;
            } catch (const StreamError&) {
            }
        }
        tPfdImage image;
        image.kind = kPfdStandalone;
        image.body = std::move(content);
        if (!WriteImage(path, image)) return false;
        edit.file_index = 0;
        edit.file_name = path.string();
        edit.file_age = FileAgeDays(path);
        Changed(path, old_age);
        return true;
    }

    tPfdImage image;
    if (!ReadImage(path, image, true)) return false;
    const double old_age = FileAgeDays(path);
    // Entry numbers below -1 are refused; -1 means append.
    if (image.kind != kPfdCollection || entry < -1) return FormatError(path);
    tBookFileInfo info;
    try {
        info = DecodeBookFileInfo(image.info.content);
    } catch (const StreamError&) {
        return FormatError(path);
    }

    const int count = static_cast<int>(image.entries.size());
    // Entry numbers are 1-based. Example: with 3 entries, entry 7 is appended and becomes entry 4.
    if (entry == -1 || entry > count) {
        tPfdSlot slot;
        PutContent(slot, std::move(content));
        image.entries.push_back(std::move(slot));
        entry = count + 1;
    } else {
        tPfdSlot& slot = image.entries[static_cast<std::size_t>(entry - 1)];
        // Saving over a deleted entry brings it back.
        if (IsDeleted(slot) && image.deleted > 0) --image.deleted;
        PutContent(slot, std::move(content));
    }

    info.modified = NowDays();
    PutContent(image.info, EncodeBookFileInfo(info));

    // Compaction drops every deleted slot and shifts entry down by the number dropped in front of
    // it. Example: entries 1..5 with 2 and 4 deleted, saving entry 5, gives before = 2 and entry
    // 3.
    if (image.deleted >= kCompactThreshold) {
        std::vector<tPfdSlot> live;
        live.reserve(image.entries.size());
        int before = 0;
        for (std::size_t i = 0; i < image.entries.size(); ++i) {
            if (IsDeleted(image.entries[i])) {
                if (static_cast<int>(i) < entry - 1) ++before;
                continue;
            }
            live.push_back(std::move(image.entries[i]));
        }
        image.entries = std::move(live);
        image.deleted = 0;
        entry -= before;
    }

    if (!WriteImage(path, image)) return false;
    edit.file_index = entry;
    edit.file_name = path.string();
    edit.file_age = FileAgeDays(path);
    Changed(path, old_age);
    return true;
}

bool TPoemCollection::LoadPoem(const std::filesystem::path& path, int entry,
                               const fbook* score_book, tEditPoem& edit) {
    error_.clear();
    tPfdImage image;
    if (!ReadImage(path, image, false)) return false;
    try {
        std::string_view record;
        tEntryHeader header;
        // Old files carry no entry header, so header keeps its default and mark and flag come from
        // that.
        if (image.kind == kPfdOld) {
            if (entry != 0) return FormatError(path);
            record = image.body;
        } else if (image.kind == kPfdStandalone) {
            if (entry != 0) return FormatError(path);
            header = EntryHeaderOf(image.body);
            record = EntryRecordOf(image.body);
        } else {
            // A request past the parsed entries of a damaged file is reported as damage rather
            // than a format error, since the entry may lie in the unreadable tail.
            if (entry > static_cast<int>(image.entries.size()) && image.damaged_at >= 0) {
                return DamagedError(path, image.damaged_at);
            }
            if (entry < 1 || entry > static_cast<int>(image.entries.size())) {
                return FormatError(path);
            }
            const std::string& content = image.entries[static_cast<std::size_t>(entry - 1)].content;
            header = EntryHeaderOf(content);
            if (header.deleted != 0) return FormatError(path);
            record = EntryRecordOf(content);
        }
        DecodePoemRecord(record, RecordVersionOf(image), score_book, edit);
        edit.mark = header.mark;
        edit.entry_flag = header.flag;
    } catch (const StreamError&) {
        // A record that fails to decode leaves no half-loaded poem in edit.
        ResetEditPoem(edit);
        return FormatError(path);
    }
    edit.file_index = entry;
    edit.file_name = path.string();
    edit.file_age = FileAgeDays(path);
    return true;
}

// For a non-collection file, entry 0 removes the file itself. In a collection the slot is only
// marked and counted, keeping its bytes until a later SavePoem compacts; slots already deleted or
// shorter than a header are refused.
bool TPoemCollection::DeleteEntry(const std::filesystem::path& path, int entry) {
    error_.clear();
    const TCollectionLock lock(path);
    if (lock.Busy()) return BusyError(path);
    tPfdImage image;
    if (!ReadImage(path, image, true)) return false;
    const double old_age = FileAgeDays(path);
    if (image.kind != kPfdCollection) {
        if (entry != 0) return FormatError(path);
        std::error_code ec;
        if (!std::filesystem::remove(path, ec)) return Fail(ec.message());
        Changed(path, old_age);
        return true;
    }
    if (entry < 1 || entry > static_cast<int>(image.entries.size())) return FormatError(path);
    tPfdSlot& slot = image.entries[static_cast<std::size_t>(entry - 1)];
    if (slot.content.size() < kEntryHeaderBytes || IsDeleted(slot)) return FormatError(path);
    slot.content[0] = 1;
    ++image.deleted;
    if (!WriteImage(path, image)) return false;
    Changed(path, old_age);
    return true;
}

bool TPoemCollection::ReadCollectionInfo(const std::filesystem::path& path, tBookFileInfo& info) {
    error_.clear();
    tPfdImage image;
    if (!ReadImage(path, image, false)) return false;
    if (image.kind != kPfdCollection) return FormatError(path);
    try {
        info = DecodeBookFileInfo(image.info.content);
    } catch (const StreamError&) {
        return FormatError(path);
    }
    return true;
}

bool TPoemCollection::WriteCollectionInfo(const std::filesystem::path& path,
                                          const tBookFileInfo& info) {
    error_.clear();
    const TCollectionLock lock(path);
    if (lock.Busy()) return BusyError(path);
    tPfdImage image;
    if (!ReadImage(path, image, true)) return false;
    const double old_age = FileAgeDays(path);
    if (image.kind != kPfdCollection) return FormatError(path);
    PutContent(image.info, EncodeBookFileInfo(info));
    if (!WriteImage(path, image)) return false;
    Changed(path, old_age);
    return true;
}

// A non-collection file is listed as one entry numbered 0. A collection lists its live entries
// numbered i + 1; a record that fails to decode is skipped, and damaged_at takes the smallest
// position among such records and the parser's own damage. If the info block fails to decode, the
// whole record is discarded.
bool TPoemCollection::ListCollection(const std::filesystem::path& path, tPoemFileRec& rec) {
    error_.clear();
    tPfdImage image;
    if (!ReadImage(path, image, false)) return false;
    rec = tPoemFileRec{};
    rec.kind = image.kind;
    rec.file_name = path.string();
    try {
        if (image.kind != kPfdCollection) {
            const std::string_view record =
                image.kind == kPfdOld ? std::string_view(image.body) : EntryRecordOf(image.body);
            const tEntryHeader header =
                image.kind == kPfdOld ? tEntryHeader{} : EntryHeaderOf(image.body);
            const tPoemRecordHead head = ReadPoemRecordHead(record, RecordVersionOf(image));
            rec.count = 1;
            rec.modified = head.modified;
            rec.author = head.author;
            rec.entries.push_back({head.author, head.title, head.score_book, 0, header.flag,
                                   header.mark, head.score_id, head.modified});
            return true;
        }
        const tBookFileInfo info = DecodeBookFileInfo(image.info.content);
        rec.count = static_cast<std::int32_t>(image.entries.size());
        rec.modified = info.modified;
        rec.title = info.strings[biTitle];
        rec.author = info.strings[biAuthor];
        rec.flags = info.flags;
        rec.damaged_at = image.damaged_at;
        for (std::size_t i = 0; i < image.entries.size(); ++i) {
            const std::string& content = image.entries[i].content;
            try {
                const tEntryHeader header = EntryHeaderOf(content);
                if (header.deleted != 0) continue;
                const tPoemRecordHead head =
                    ReadPoemRecordHead(EntryRecordOf(content), RecordVersionOf(image));
                rec.entries.push_back({head.author, head.title, head.score_book,
                                       static_cast<std::int32_t>(i + 1), header.flag, header.mark,
                                       head.score_id, head.modified});
            } catch (const StreamError&) {
                // One bad record costs that poem only.
                const auto at = static_cast<std::int64_t>(image.entries[i].position);
                if (rec.damaged_at < 0 || at < rec.damaged_at) rec.damaged_at = at;
            }
        }
    } catch (const StreamError&) {
        rec = tPoemFileRec{};
        return FormatError(path);
    }
    return true;
}

// Returns -1 when listing fails or a collection has no live entries, and 0 for a non-collection
// file. Otherwise it returns the number of the newest entry; the strict comparison keeps the first
// listed entry on ties.
int TPoemCollection::LatestEntry(const std::filesystem::path& path) {
    tPoemFileRec rec;
    if (!ListCollection(path, rec)) return -1;
    if (rec.kind != kPfdCollection) return 0;
    int latest = -1;
    double when = 0;
    for (const auto& e : rec.entries) {
        if (latest < 0 || e.modified > when) {
            latest = e.entry;
            when = e.modified;
        }
    }
    return latest;
}

bool TPoemCollection::SetEntryMark(const std::filesystem::path& path, int entry,
                                   std::uint8_t mark) {
    error_.clear();
    const TCollectionLock lock(path);
    if (lock.Busy()) return BusyError(path);
    tPfdImage image;
    if (!ReadImage(path, image, true)) return false;
    const double old_age = FileAgeDays(path);
    // The mark is byte 1 of the entry header, in the body of a standalone file or in a collection
    // slot; old files have no header and are refused.
    if (image.kind == kPfdStandalone && entry == 0) {
        image.body[1] = static_cast<char>(mark);
    } else if (image.kind == kPfdCollection && entry >= 1 &&
               entry <= static_cast<int>(image.entries.size()) &&
               image.entries[static_cast<std::size_t>(entry - 1)].content.size() >=
                   kEntryHeaderBytes) {
        image.entries[static_cast<std::size_t>(entry - 1)].content[1] = static_cast<char>(mark);
    } else {
        return FormatError(path);
    }
    if (!WriteImage(path, image)) return false;
    Changed(path, old_age);
    return true;
}

// The bytes are copied unchanged and no lock is taken here; SavePoem calls this while it holds the
// lock.
bool TPoemCollection::BackupCollection(const std::filesystem::path& path) {
    error_.clear();
    std::string bytes, message;
    if (!ReadWholeFile(path, bytes, message, kMaxPoemFileBytes)) return Fail(message);
    if (!WriteFileAtomically(BackupNameOf(path), bytes, message)) return Fail(message);
    return true;
}

// Names are compared as exact strings, so one file reached through two different path spellings
// gets two records.
int TPoemCollection::FindFile(const std::string& file_name) const {
    for (std::size_t i = 0; i < files_.size(); ++i) {
        if (files_[i].file_name == file_name) return static_cast<int>(i);
    }
    return -1;
}

// Registering a name again replaces its record in place and keeps its index. A file that fails to
// list returns -1 and leaves the registry unchanged.
int TPoemCollection::RegisterFile(const std::filesystem::path& path) {
    tPoemFileRec rec;
    if (!ListCollection(path, rec)) return -1;
    const int at = FindFile(rec.file_name);
    if (at >= 0) {
        files_[static_cast<std::size_t>(at)] = std::move(rec);
        return at;
    }
    files_.push_back(std::move(rec));
    return static_cast<int>(files_.size()) - 1;
}

void TPoemCollection::ScanPoemFolder(const std::filesystem::path& folder) {
    tFileSearch search(folder, faArchive | faReadOnly, "*.pfd");
    // Name order makes registry order follow file names, and that order breaks ties in the views
    // and picks first_standalone; files that fail to list are skipped.
    search.SetSortOrder(tSortOrder::Name);
    for (int i = 0; i < search.Count(); ++i) RegisterFile(search.FullPath(i));
}

}  // namespace yb
