#pragma once
// File and folder helpers: creating folders, listing a folder, reading a whole file and
// replacing a file safely.
//
// Paths are std::filesystem::path (a std::string converts implicitly); file names on Linux are
// byte strings, normally UTF-8.  They are kept with their real case: Linux file names are
// case-sensitive, so only mask matching folds case.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace yb {

/// Creates the folder and any missing parents.  Succeeds at once for an existing folder; fails
/// for an empty path or when something that is not a folder is in the way.
bool ForceFolder(const std::filesystem::path& path);

/// Reads the whole file into `bytes`.  On failure returns false, leaves `bytes` empty and puts a
/// message naming the file in `error`.  Only regular files are read (a folder, fifo or device
/// is refused at once); files larger than `maxBytes` are refused instead of being loaded.
bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes, std::string& error,
                   std::uintmax_t maxBytes = std::uintmax_t{1} << 30);

/// Opens a regular file for reading as ReadWholeFile does, with its checks and messages, and
/// gives its descriptor (to be closed by the caller) and size; -1 with `error` set on failure.
int OpenFileForReading(const std::filesystem::path& path, std::uintmax_t& size, std::string& error,
                       std::uintmax_t maxBytes = std::uintmax_t{1} << 30);

/// The folder holding the running program (where the data files and bundled books are built);
/// "." when it cannot be found.
std::string ExecutableFolder();

/// The folder of the data files (YBCHAR.DAT, the word data, the bundled books, themes) for a
/// program in `programFolder`: "../share/yunbi" of an installed copy when it holds YBCHAR.DAT,
/// else the program's own folder (the build folder, or a copy unpacked in one folder).
std::string DataFolderOf(const std::string& programFolder);
/// DataFolderOf(ExecutableFolder()).
std::string DataFolder();

/// Replaces (or creates) the file with `bytes`: writes a temporary file in the same folder,
/// flushes it to disk (fsync), then renames it over the target.  On any failure the old file is
/// left intact, the temporary file is removed, false is returned and `error` names the problem.
/// An existing file's permission bits are kept; a symbolic link is followed, so the file it
/// points to is replaced and the link stays.  A target that is not a regular file (a fifo, a
/// device) or that is read-only is refused and left as it is.  Temporary files that earlier
/// saves of the same target left behind when they were killed are removed first.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string& error);

// ---- Folder listing --------------------------------------------------------------------------

/// Attribute bits of a listed entry.  How they map to Linux:
///  faReadOnly  -- no write permission bit is set, or the current user may not write it;
///  faHidden    -- the name starts with ".";
///  faSysFile   -- not a regular file nor a folder (device, socket, fifo...);
///  faVolumeID  -- never set;
///  faDirectory -- a folder (symbolic links are followed);
///  faArchive   -- a regular file.
inline constexpr std::int32_t faReadOnly = 0x01;
inline constexpr std::int32_t faHidden = 0x02;
inline constexpr std::int32_t faSysFile = 0x04;
inline constexpr std::int32_t faVolumeID = 0x08;
inline constexpr std::int32_t faDirectory = 0x10;
inline constexpr std::int32_t faArchive = 0x20;
inline constexpr std::int32_t faAnyFile = 0x3F;

/// One listed entry.
struct tSearchRecord {
    std::string name;       ///< file name with its real case, no folder
    std::int64_t size = 0;  ///< bytes (0 for folders)
    std::int64_t time = 0;  ///< last modification, seconds since 1970-01-01 UTC
    std::int32_t attributes = 0;
    std::string extension;  ///< from the last "." of the name, dot included ("" when none)
};

/// Sort orders of a listing.
enum class tSortOrder : std::uint8_t { None = 0, Name = 1, Extension = 2, Time = 3, Size = 4 };

/// Lists the entries of one folder that match a set of masks and attribute rules.
///
/// Masks use "*" (any run) and "?" (one byte), compared without ASCII case; "*.*" matches every
/// name, also one without a dot.  An empty mask list matches everything.
/// The attribute set works like the classic directory search: entries that are hidden, system
/// or folders are listed only when the set contains that bit; ordinary files always are.  On
/// top of that an entry must carry all `required` bits and none of the `excluded` bits.
/// "." and ".." are never listed.  A folder that cannot be read gives an empty listing.
///
/// Changing the folder, the attribute set, the masks or the rules marks the listing stale; the
/// next Count/Get scans again.  Get sorts on first use after a scan.
class tFileSearch {
  public:
    /// `masks` separated by ";" (each trimmed, added once).
    explicit tFileSearch(const std::filesystem::path& folder = {},
                         std::int32_t attributeSet = faAnyFile, std::string_view masks = "*.*");

    /// Sets the folder: trimmed, made absolute, without a trailing "/" (real case kept).
    void SetFolder(const std::filesystem::path& folder);
    const std::string& Folder() const { return folder_; }

    void SetAttributeSet(std::int32_t set);
    std::int32_t AttributeSet() const { return attributeSet_; }
    void SetExcluded(std::int32_t attributes);
    std::int32_t Excluded() const { return excluded_; }
    void SetRequired(std::int32_t attributes);
    std::int32_t Required() const { return required_; }

    /// Adds the ";"-separated masks (trimmed, lower-cased, duplicates dropped).
    void AddMasks(std::string_view masks);
    void ClearMasks();
    const std::vector<std::string>& Masks() const { return masks_; }

    void SetSortOrder(tSortOrder order);
    tSortOrder SortOrder() const { return order_; }

    /// Forces a rescan on the next query.
    void Invalidate() { listingValid_ = false; }

    int Count();
    /// The entry at `index` in sort order; an empty record outside the range.
    tSearchRecord Get(int index);
    /// Full path of the entry at `index` (empty outside the range).
    std::string FullPath(int index);

    /// True when `name` matches `mask` ("*" and "?", ASCII case folded).
    static bool MatchesMask(std::string_view name, std::string_view mask);

  private:
    void Scan();
    void Sort();

    std::string folder_;
    std::vector<std::string> masks_;
    std::int32_t attributeSet_ = faAnyFile;
    std::int32_t excluded_ = 0;
    std::int32_t required_ = 0;
    tSortOrder order_ = tSortOrder::None;
    std::vector<tSearchRecord> listing_;
    std::vector<int> sorted_;
    bool listingValid_ = false;
    bool orderValid_ = false;
};

}  // namespace yb
