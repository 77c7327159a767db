#pragma once
// TPoemCollection: the user's poem files.  Saves, loads and deletes poems in
// standalone files and collections, keeps the registry of the collections in
// the poem folder, and makes backups.
//
// Every change to a file builds the whole new file in memory and replaces the
// old one only when it is complete (a temporary file, flushed, renamed into
// place), so an interrupted save leaves either the old or the new file and
// never loses the poems already in it.  Each change holds the file's lock
// (collections/collection_lock.h) from its read to its write, so two programs
// adding to one collection at once both keep their poems.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "books/book.h"
#include "collections/collection_file.h"
#include "scores/poem.h"

namespace yb {

// One live entry of a listed file.
struct tPoemFilePoemRec {
    std::string author;
    std::string title;
    std::string score_book;
    std::int32_t entry = 0;  // 1-based slot position (0 for standalone files)
    std::uint8_t flag = 0;
    std::uint8_t mark = 0;
    std::uint32_t score_id = 0;
    double modified = 0;
};

// One registered file.
struct tPoemFileRec {
    int kind = 0;            // kPfdOld, kPfdStandalone or kPfdCollection
    std::int32_t count = 0;  // entries, deleted ones included
    double modified = 0;
    std::string file_name;  // full path, real case
    std::string title;      // collections: the information title
    std::string author;
    std::vector<tPoemFilePoemRec> entries;
    std::int32_t flags = 0;  // collections: information flags
    std::uint8_t display = 0;
    // A damaged collection: the byte position of the first slot or record
    // that could not be read (-1 when all could); the entries that could are
    // listed all the same.
    std::int64_t damaged_at = -1;
};

// The name shown for a registered file: "獨立文件" for standalone files, the
// collection title for collections (Big5).
std::string PoemFileTitle(const tPoemFileRec& rec);

// True when the file starts with one of the two poem-file magics.
bool IsPoemFile(const std::filesystem::path& path);

// The backup name: the extension replaced by ".pfd.bak".
std::filesystem::path BackupNameOf(const std::filesystem::path& path);

class TPoemCollection {
  public:
    // Called after a file changed, with its age before and after.
    using ChangeHandler =
        std::function<void(const std::string& file, double old_age, double new_age)>;

    void SetChangeHandler(ChangeHandler handler) { on_change_ = std::move(handler); }
    // The message of the last failure (Big5), empty after a success.
    const std::string& LastError() const { return error_; }

    // A new, empty collection.  An existing file of that name is kept and the
    // call fails, unless `replace` is set (the user confirmed replacing it).
    bool CreateCollection(const std::filesystem::path& path, const std::string& title,
                          bool replace = false);

    // Entry 0 writes a standalone file; -1 (or a number above the count)
    // appends to a collection; any other number replaces that entry.  On
    // success edit.file_index is the poem's entry number (after a compaction
    // it may be lower than the one asked for), edit.file_name the file and
    // edit.file_age its new age.
    bool SavePoem(const std::filesystem::path& path, int entry, tEditPoem& edit);

    // Loads entry `entry` (0 for standalone files) into `edit`; the score is
    // looked up in `score_book` (may be null).
    bool LoadPoem(const std::filesystem::path& path, int entry, const fbook* score_book,
                  tEditPoem& edit);

    // Marks a collection's entry deleted; a standalone file (entry 0) is
    // removed as a whole.
    bool DeleteEntry(const std::filesystem::path& path, int entry);

    bool ReadCollectionInfo(const std::filesystem::path& path, tBookFileInfo& info);
    bool WriteCollectionInfo(const std::filesystem::path& path, const tBookFileInfo& info);

    // The live entries, numbered by slot position.  A damaged collection is
    // listed as far as it can be read, with rec.damaged_at set (and true).
    bool ListCollection(const std::filesystem::path& path, tPoemFileRec& rec);
    // The entry with the latest modified time: 0 for standalone files, -1 on
    // an error or an empty collection.
    int LatestEntry(const std::filesystem::path& path);

    bool SetEntryMark(const std::filesystem::path& path, int entry, std::uint8_t mark);

    // Copies the file to BackupNameOf(path), replacing an older backup.
    bool BackupCollection(const std::filesystem::path& path);

    // Lists every "*.pfd" file of the folder into the registry (re-listing
    // the ones already there).  File names are compared exactly.
    void ScanPoemFolder(const std::filesystem::path& folder);
    // Lists one file into the registry; its index, or -1 when it cannot be listed.
    int RegisterFile(const std::filesystem::path& path);
    const std::vector<tPoemFileRec>& Files() const { return files_; }
    int FindFile(const std::string& file_name) const;
    void ClearRegistry() { files_.clear(); }

  private:
    bool Fail(std::string message);
    bool FormatError(const std::filesystem::path& path);
    bool MissingError(const std::filesystem::path& path);
    bool BusyError(const std::filesystem::path& path);
    bool DamagedError(const std::filesystem::path& path, std::int64_t position);
    // Reads and parses; on failure sets the format error (or, `for_writing`,
    // the missing one).  A damaged collection is refused for writing, since
    // writing it back would drop the poems beyond the damage.
    bool ReadImage(const std::filesystem::path& path, tPfdImage& image, bool for_writing);
    bool WriteImage(const std::filesystem::path& path, const tPfdImage& image);
    void Changed(const std::filesystem::path& path, double old_age);

    std::vector<tPoemFileRec> files_;
    std::string error_;
    ChangeHandler on_change_;
};

// The messages (Big5) with the file name put in.
std::string MissingCollectionMessage(const std::string& file_name);
std::string BadFormatMessage(const std::string& file_name);
std::string ExistingFileMessage(const std::string& file_name);
std::string BusyFileMessage(const std::string& file_name);
std::string DamagedFileMessage(const std::string& file_name, std::int64_t position);

}  // namespace yb
