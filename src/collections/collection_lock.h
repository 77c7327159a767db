#pragma once
// An advisory lock that keeps two writers of one poem file apart.  Every change
// to a poem file reads the whole file, edits it in memory and writes it back;
// two such changes at once would each write back their own edit and lose the
// other's.  The lock is an flock on a small file beside the poem file
// ("." + name + ".lock"): the poem file itself cannot carry it, because each
// save renames a new file into its place.
//
//   TCollectionLock lock(path);
//   if (lock.Busy()) return ...;  // another writer held it for the whole wait
//   ... read, edit, write ...
//
// When no lock file can be made (a read-only folder, a missing folder) the
// change goes ahead unlocked: it then fails on its own with the precise reason.

#include <chrono>
#include <filesystem>

namespace yb {

class TCollectionLock {
  public:
    explicit TCollectionLock(const std::filesystem::path& path,
                             std::chrono::milliseconds wait = std::chrono::seconds(20));
    ~TCollectionLock();
    TCollectionLock(const TCollectionLock&) = delete;
    TCollectionLock& operator=(const TCollectionLock&) = delete;

    // True when another writer kept the file locked for the whole wait.
    bool Busy() const { return busy_; }

    // The lock file that guards `path`.
    static std::filesystem::path LockFileOf(const std::filesystem::path& path);

  private:
    int fd_ = -1;
    bool busy_ = false;
};

}  // namespace yb
