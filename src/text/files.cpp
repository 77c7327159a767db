/*
 * Provides the program's file and folder helpers on POSIX calls: finding the running program and
 * its data folder, creating nested folders, opening and reading a whole regular file under a size
 * cap, and replacing a file by writing a temporary copy, flushing it and renaming it over the
 * target. OpenFileForReading does the checks that ReadWholeFile builds on, and FdGuard closes
 * descriptors on each early return. tFileSearch caches a listing plus a separate index order.
 * Setters clear listingValid_, or orderValid_ for the sort order. Count and Get rescan lazily and
 * Get sorts lazily, so changes and queries may be mixed in any order.
 */
#include "text/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "text/big5.h"

namespace yb {

namespace fs = std::filesystem;

namespace {

std::string ErrnoText(int err) { return std::strerror(err); }

// Only A–Z are lowered; every other byte, including bytes of multi-byte characters, passes through
// unchanged.
char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string FoldAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = FoldAscii(c);
    return out;
}

// Closes a file descriptor on every path out of a function.
class FdGuard {
  public:
    explicit FdGuard(int fd) : fd_(fd) {}
    ~FdGuard() {
        if (fd_ >= 0) ::close(fd_);
    }
    FdGuard(const FdGuard&) = delete;
    FdGuard& operator=(const FdGuard&) = delete;
    int get() const { return fd_; }
    // Hands the descriptor back so the destructor closes nothing; this is how OpenFileForReading
    // returns a descriptor that is still open.
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

  private:
    int fd_;
};

}  // namespace

std::string ExecutableFolder() {
    std::vector<char> buffer(4096);
    // readlink writes no terminator, so the string is built from the returned length n.
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) return ".";
    std::string path(buffer.data(), static_cast<std::size_t>(n));
    // For example "/opt/app/bin/prog" gives "/opt/app/bin".
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string DataFolderOf(const std::string& programFolder) {
    // For programFolder "/usr/bin" this is "/usr/share/yunbi"; lexically_normal folds away the
    // "..".
    const fs::path installed =
        (fs::path(programFolder) / ".." / "share" / "yunbi").lexically_normal();
    std::error_code ec;
    // The error_code form keeps a missing or unreadable folder from throwing; any error counts as
    // "not installed".
    if (fs::is_regular_file(installed / "YBCHAR.DAT", ec)) return installed.string();
    return programFolder;
}

std::string DataFolder() { return DataFolderOf(ExecutableFolder()); }

bool ForceFolder(const fs::path& path) {
    if (path.empty()) return false;
    std::error_code ec;
    if (fs::is_directory(path, ec)) return true;
    fs::path parent = path.parent_path();
    // Strip a trailing separator ("a/b/" has the parent "a/b").
    if (!path.has_filename()) return ForceFolder(parent);
    // Parents are created first. parent != path stops the recursion at a root such as "/", which
    // is its own parent.
    if (!parent.empty() && parent != path && !ForceFolder(parent)) return false;
    // The mode 0777 is reduced by the process umask.
    if (::mkdir(path.c_str(), 0777) == 0) return true;
    // Someone else may have created it meanwhile.
    return fs::is_directory(path, ec);
}

int OpenFileForReading(const fs::path& path, std::uintmax_t& size, std::string& error,
                       std::uintmax_t maxBytes) {
    // Zeroed first so a failing call never leaves an old value in size.
    size = 0;
    // O_NONBLOCK keeps a fifo from blocking the open; only regular files are read.
    FdGuard fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        error = "Cannot open \"" + path.string() + "\": " + ErrnoText(errno);
        return -1;
    }
    // fstat on the open descriptor checks the file that was actually opened, not whatever the path
    // names later.
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        error = "Cannot read \"" + path.string() + "\": " + ErrnoText(errno);
        return -1;
    }
    if (S_ISDIR(st.st_mode)) {
        error = "Cannot read \"" + path.string() + "\": it is a folder";
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "Cannot read \"" + path.string() + "\": not a regular file";
        return -1;
    }
    // With the default cap of 1 << 30 bytes, a file of 2 GiB is refused here before anything is
    // read.
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        error = "\"" + path.string() + "\" is too large (" + std::to_string(st.st_size) + " bytes)";
        return -1;
    }
    size = static_cast<std::uintmax_t>(st.st_size);
    return fd.release();
}

bool ReadWholeFile(const fs::path& path, std::string& bytes, std::string& error,
                   std::uintmax_t maxBytes) {
    bytes.clear();
    error.clear();
    std::uintmax_t size = 0;
    // A -1 from OpenFileForReading gives a guard that closes nothing, and error is already set.
    FdGuard fd(OpenFileForReading(path, size, error, maxBytes));
    if (fd.get() < 0) return false;
    // The fstat size is only a hint for reserve; the loop reads to end of file and checks the cap
    // on each chunk.
    bytes.reserve(static_cast<std::size_t>(size));
    char buf[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0) {
            // A read interrupted by a signal is retried rather than reported.
            if (errno == EINTR) continue;
            error = "Cannot read \"" + path.string() + "\": " + ErrnoText(errno);
            bytes.clear();
            return false;
        }
        if (n == 0) break;
        // Rechecked because the file can grow after fstat; bytes is cleared so a failure never
        // leaves partial contents.
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
            error = "\"" + path.string() + "\" is too large";
            bytes.clear();
            return false;
        }
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    return true;
}

namespace {

// Temporary files of a save are named "." + target name + ".tmp" + process id + "-" + random
// digits, so that a later save can tell which ones a killed writer left behind.
std::string TemporaryPrefix(const fs::path& path) {
    // For "notes.txt" this is ".notes.txt.tmp"; WriteFileAtomically appends the pid, "-" and a
    // number, e.g. ".notes.txt.tmp4213-58231".
    return "." + path.filename().string() + ".tmp";
}

bool AllDigits(std::string_view text) {
    // Empty text is not digits, so a name ending right after the prefix or the dash is skipped.
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Removes the temporary files that earlier saves of `path` left behind when they were killed:
// those whose writer process is gone, and any older than an hour (also those of older versions,
// which carried no process id).  Files of a save still running are left alone.
void RemoveStaleTemporaries(const fs::path& folder, const fs::path& path) {
    const std::string prefix = TemporaryPrefix(path);
    const auto now = fs::file_time_type::clock::now();
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string_view rest = std::string_view(name).substr(prefix.size());
        const auto dash = rest.find('-');
        // A name without a dash is the form with no pid: all of the rest must be digits, and only
        // the age rule below can remove it.
        const std::string_view pidText = dash == std::string_view::npos ? "" : rest.substr(0, dash);
        const std::string_view random =
            dash == std::string_view::npos ? rest : rest.substr(dash + 1);
        // Names that merely share the prefix, such as ".notes.txt.tmp-old", are left alone.
        if (!AllDigits(random) || (dash != std::string_view::npos && !AllDigits(pidText))) continue;
        struct stat st {};
        // lstat, so a symbolic link or folder with a matching name is never unlinked.
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        bool stale = false;
        // Under ten digits keeps std::stol within range; a longer pid text is judged by age alone.
        if (!pidText.empty() && pidText.size() < 10) {
            const long pid = std::stol(std::string(pidText));
            // Signal 0 sends nothing. Only ESRCH (no such process) marks the file stale, so EPERM
            // for another user's live process keeps it. This process's own pid is skipped too.
            stale = pid > 0 && pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 &&
                    errno == ESRCH;
        }
        std::error_code timeError;
        const auto written = fs::last_write_time(it->path(), timeError);
        // Over an hour old is stale whatever the pid check said.
        if (!timeError && now - written > std::chrono::hours(1)) stale = true;
        if (stale) ::unlink(it->path().c_str());
    }
}

}  // namespace

bool WriteFileAtomically(const fs::path& givenPath, std::string_view bytes, std::string& error) {
    error.clear();
    // A path like "dir/" has no filename.
    if (givenPath.empty() || !givenPath.has_filename()) {
        error = "No file name given";
        return false;
    }
    // Replace the file a symbolic link points to, not the link itself.
    fs::path path = givenPath;
    std::error_code linkError;
    if (fs::is_symlink(givenPath, linkError)) {
        // If resolution fails, the link path itself is kept, and the rename then replaces the
        // link.
        fs::path resolved = fs::weakly_canonical(givenPath, linkError);
        if (!linkError) path = resolved;
    }
    fs::path folder = path.parent_path();
    if (folder.empty()) folder = ".";

    // Only a regular file is replaced, and only one we may write: renaming over a fifo or a
    // device would swap it for a plain file, and over a read-only file would ignore its
    // protection (the folder's write permission is all a rename needs).
    mode_t mode = 0;
    bool keepMode = false;
    struct stat st {};
    // stat follows links. When it fails, for example because the target does not exist yet, the
    // file is simply created with the default mode.
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            error = "Cannot write \"" + path.string() + "\": it is a folder";
            return false;
        }
        if (!S_ISREG(st.st_mode)) {
            error = "Cannot write \"" + path.string() + "\": not a regular file";
            return false;
        }
        // The mode check catches files with no write bit; access also refuses files the current
        // user cannot write, such as ones owned by others.
        if ((st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0) {
            error = "Cannot write \"" + path.string() + "\": the file is read-only";
            return false;
        }
        // 07777 keeps the setuid, setgid and sticky bits along with the permission bits.
        mode = st.st_mode & 07777;
        keepMode = true;
    }

    RemoveStaleTemporaries(folder, path);
    std::string tmpName;
    int rawFd = -1;
    std::random_device rd;
    // The pid in the name lets a later save's RemoveStaleTemporaries tell a live writer from a
    // dead one.
    const std::string prefix = TemporaryPrefix(path) + std::to_string(::getpid()) + "-";
    // O_EXCL makes creation fail on an existing name instead of opening it. Only EEXIST draws a
    // new number, up to 100 times; any other error stops at once and its errno is reported below.
    for (int attempt = 0; attempt < 100 && rawFd < 0; ++attempt) {
        tmpName = (folder / (prefix + std::to_string(rd() % 1000000))).string();
        // A new file gets 0666 minus the umask; for an existing target, fchmod below restores its
        // bits.
        rawFd = ::open(tmpName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (rawFd < 0 && errno != EEXIST) break;
    }
    if (rawFd < 0) {
        error =
            "Cannot create a temporary file in \"" + folder.string() + "\": " + ErrnoText(errno);
        return false;
    }
    FdGuard fd(rawFd);
    auto fail = [&](const std::string& what) {
        // errno is saved before close and unlink can overwrite it.
        int err = errno;
        ::close(fd.release());
        ::unlink(tmpName.c_str());
        error = what + " \"" + path.string() + "\": " + ErrnoText(err);
        return false;
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than asked, so the loop continues from done until every byte
        // is written.
        ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("Cannot write");
        }
        done += static_cast<std::size_t>(n);
    }
    if (keepMode && ::fchmod(fd.get(), mode) != 0) return fail("Cannot set permissions of");
    // Flushed before the rename so that after a crash the target holds either the old contents or
    // the complete new ones.
    if (::fsync(fd.get()) != 0) return fail("Cannot flush");
    // close can report a delayed write error, so its result is checked. release comes first so the
    // guard does not close the descriptor again.
    if (::close(fd.release()) != 0) {
        int err = errno;
        ::unlink(tmpName.c_str());
        error = "Cannot write \"" + path.string() + "\": " + ErrnoText(err);
        return false;
    }
    // A rename within one folder swaps the target in one step, so readers see either the old file
    // or the new one.
    if (::rename(tmpName.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(tmpName.c_str());
        error = "Cannot replace \"" + path.string() + "\": " + ErrnoText(err);
        return false;
    }
    // Make the rename itself durable.
    FdGuard dirFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A failure to open or sync the folder is not reported, since the new contents are already in
    // place.
    if (dirFd.get() >= 0) ::fsync(dirFd.get());
    return true;
}

// ---- tFileSearch -------------------------------------------------------------------------------

tFileSearch::tFileSearch(const fs::path& folder, std::int32_t attributeSet, std::string_view masks)
    : attributeSet_(attributeSet & faAnyFile) {
    // The initializer masks attributeSet with faAnyFile, which drops unknown bits before these
    // calls.
    SetFolder(folder);
    AddMasks(masks);
}

void tFileSearch::SetFolder(const fs::path& folder) {
    std::string text(TrimBig5(folder.string()));
    std::error_code ec;
    // An empty text means the current folder; if absolute fails, the trimmed text is used as
    // given.
    fs::path p = text.empty() ? fs::current_path(ec) : fs::absolute(fs::path(text), ec);
    if (ec) p = fs::path(text);
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    folder_ = s;
    listingValid_ = false;
}

void tFileSearch::SetAttributeSet(std::int32_t set) {
    attributeSet_ = set & faAnyFile;
    listingValid_ = false;
}

void tFileSearch::SetExcluded(std::int32_t attributes) {
    excluded_ = attributes;
    listingValid_ = false;
}

void tFileSearch::SetRequired(std::int32_t attributes) {
    required_ = attributes;
    listingValid_ = false;
}

void tFileSearch::AddMasks(std::string_view masks) {
    for (const std::string& piece : SplitBig5(masks, ";").items) {
        std::string mask = FoldAscii(TrimBig5(piece));
        if (mask.empty()) continue;
        // Masks are stored lower-cased, so duplicates are found without case: "*.TXT" after
        // "*.txt" is not added again.
        if (std::find(masks_.begin(), masks_.end(), mask) == masks_.end()) {
            masks_.push_back(mask);
            listingValid_ = false;
        }
    }
}

void tFileSearch::ClearMasks() {
    masks_.clear();
    listingValid_ = false;
}

void tFileSearch::SetSortOrder(tSortOrder order) {
    // Changing only the order keeps the listing; the next Get just sorts again.
    if (order != order_) orderValid_ = false;
    order_ = order;
}

bool tFileSearch::MatchesMask(std::string_view name, std::string_view mask) {
    // Iterative glob with backtracking to the last "*": linear in practice, never recursive.
    std::size_t n = 0, m = 0;
    std::size_t starM = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        // After a mismatch following "*", the star takes one more byte and matching resumes after
        // it. For "a.txt" against "*.t?t", the '.' fails on 'a', the star takes 'a', and the rest
        // matches byte by byte.
        if (m < mask.size() && mask[m] == '*') {
            starM = m++;
            starN = n;
        } else if (m < mask.size() &&
                   (mask[m] == '?' || FoldAscii(mask[m]) == FoldAscii(name[n]))) {
            ++m;
            ++n;
        } else if (starM != std::string_view::npos) {
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    // Trailing stars match the empty rest, so "abc" matches "abc*".
    return m == mask.size();
}

void tFileSearch::Scan() {
    listing_.clear();
    sorted_.clear();
    listingValid_ = true;
    orderValid_ = false;
    DIR* dir = ::opendir(folder_.c_str());
    // An unreadable folder leaves an empty listing marked valid, so it is not retried until a
    // setter or Invalidate clears it.
    if (!dir) return;
    // Only these three bits can hide an entry; faReadOnly and faArchive never do.
    const std::int32_t specialAllowed = attributeSet_ & (faHidden | faSysFile | faDirectory);
    while (dirent* e = ::readdir(dir)) {
        std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        std::string full =
            folder_ == "/" ? "/" + std::string(name) : folder_ + "/" + std::string(name);
        struct stat st {};
        // stat follows symbolic links. For a link to a missing target, lstat describes the link
        // itself, which then counts as faSysFile.
        if (::stat(full.c_str(), &st) != 0 && ::lstat(full.c_str(), &st) != 0) continue;

        std::int32_t attr = 0;
        if (S_ISDIR(st.st_mode)) {
            attr |= faDirectory;
        } else if (S_ISREG(st.st_mode)) {
            attr |= faArchive;
        } else {
            attr |= faSysFile;
        }
        if (name.front() == '.') attr |= faHidden;
        if ((st.st_mode & 0222) == 0 || ::access(full.c_str(), W_OK) != 0) attr |= faReadOnly;

        // For example, with a set lacking faHidden, ".profile" is dropped; a folder needs
        // faDirectory in the set.
        if ((attr & (faHidden | faSysFile | faDirectory) & ~specialAllowed) != 0) continue;
        if ((attr & required_) != required_ || (attr & excluded_) != 0) continue;

        // A name without a dot is tested as if it ended with one, so "*.*" matches it.
        std::string test(name);
        // "README" is tested as "README." so "*.*" matches it, and the plain name is also tested
        // so "README" still matches "*".
        if (test.find('.') == std::string::npos) test += '.';
        bool matched = masks_.empty();
        for (const std::string& mask : masks_) {
            if (MatchesMask(test, mask) || MatchesMask(name, mask)) {
                matched = true;
                break;
            }
        }
        if (!matched) continue;

        tSearchRecord rec;
        rec.name = std::string(name);
        rec.size = S_ISREG(st.st_mode) ? static_cast<std::int64_t>(st.st_size) : 0;
        rec.time = static_cast<std::int64_t>(st.st_mtime);
        rec.attributes = attr;
        std::size_t dot = name.rfind('.');
        // dot > 0 keeps a leading dot, as in ".bashrc", from counting as an extension.
        if (dot != std::string_view::npos && dot > 0) rec.extension = std::string(name.substr(dot));
        listing_.push_back(std::move(rec));
    }
    ::closedir(dir);
    listing_.shrink_to_fit();
}

void tFileSearch::Sort() {
    // sorted_ holds indexes into listing_, so sorting moves ints and listing_ stays in scan order.
    sorted_.resize(listing_.size());
    for (std::size_t i = 0; i < sorted_.size(); ++i) sorted_[i] = static_cast<int>(i);
    auto key = [this](int i) -> const tSearchRecord& {
        return listing_[static_cast<std::size_t>(i)];
    };
    switch (order_) {
        case tSortOrder::None:
            break;
        case tSortOrder::Name:
            std::stable_sort(sorted_.begin(), sorted_.end(), [&](int a, int b) {
                std::string fa = FoldAscii(key(a).name), fb = FoldAscii(key(b).name);
                // Case-blind order, with ties broken by real case so "A" and "a" have a fixed
                // order; stable_sort keeps scan order for equal keys in every order.
                return fa != fb ? fa < fb : key(a).name < key(b).name;
            });
            break;
        case tSortOrder::Extension:
            std::stable_sort(sorted_.begin(), sorted_.end(), [&](int a, int b) {
                return FoldAscii(key(a).extension) < FoldAscii(key(b).extension);
            });
            break;
        case tSortOrder::Time:
            std::stable_sort(sorted_.begin(), sorted_.end(),
                             [&](int a, int b) { return key(a).time < key(b).time; });
            break;
        case tSortOrder::Size:
            std::stable_sort(sorted_.begin(), sorted_.end(),
                             [&](int a, int b) { return key(a).size < key(b).size; });
            break;
    }
    orderValid_ = true;
}

int tFileSearch::Count() {
    if (!listingValid_) Scan();
    return static_cast<int>(listing_.size());
}

tSearchRecord tFileSearch::Get(int index) {
    if (!listingValid_) Scan();
    // The range is checked before sorting, so an out-of-range index returns an empty record
    // without sorting.
    if (index < 0 || static_cast<std::size_t>(index) >= listing_.size()) return {};
    if (!orderValid_) Sort();
    return listing_[static_cast<std::size_t>(sorted_[static_cast<std::size_t>(index)])];
}

std::string tFileSearch::FullPath(int index) {
    tSearchRecord rec = Get(index);
    // Listed entries never have an empty name, so an empty one means the index was out of range.
    if (rec.name.empty()) return {};
    return folder_ == "/" ? "/" + rec.name : folder_ + "/" + rec.name;
}

}  // namespace yb
