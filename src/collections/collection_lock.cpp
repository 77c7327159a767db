#include "collections/collection_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace yb {

std::filesystem::path TCollectionLock::LockFileOf(const std::filesystem::path& path) {
    // Two names of one file (a symbolic link) share one lock.
    std::filesystem::path target = path;
    std::error_code ec;
    if (std::filesystem::is_symlink(path, ec)) {
        const auto resolved = std::filesystem::weakly_canonical(path, ec);
        if (!ec) target = resolved;
    }
    return target.parent_path() / ("." + target.filename().string() + ".lock");
}

TCollectionLock::TCollectionLock(const std::filesystem::path& path,
                                 std::chrono::milliseconds wait) {
    fd_ = ::open(LockFileOf(path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd_ < 0) return;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
        if (errno != EWOULDBLOCK && errno != EINTR) {
            // A file system without flock: go ahead unlocked.
            ::close(fd_);
            fd_ = -1;
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
    busy_ = true;
    ::close(fd_);
    fd_ = -1;
}

TCollectionLock::~TCollectionLock() {
    // Closing the descriptor releases the lock; the lock file stays, since
    // removing it could let two writers lock two different files.
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace yb
