#pragma once
// Killing a saving process at random points: a child process runs a save loop
// and reports on a pipe what it starts and what it finished; the parent kills
// it after a random wait and gets every report the child managed to send.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace yb::test {

// What a child says: it starts or has finished operation `op` on `id`.
struct KillReport {
    int done = 0;  // 0: started, 1: finished
    int op = 0;
    int id = 0;
    int version = 0;
};

inline void Report(int fd, KillReport report) {
    if (write(fd, &report, sizeof report) != sizeof report) _exit(90);
}

// How many processes a crash test kills: 1,000 unless YUNBI_KILL_ROUNDS says.
inline int KillRounds() {
    const char* text = std::getenv("YUNBI_KILL_ROUNDS");
    const int rounds = text ? std::atoi(text) : 0;
    return rounds > 0 ? rounds : 1000;
}

// Forks a child that runs `work(fd)` (which never returns), lets it run for up
// to `maxMicros` (after its first finished report when `waitFirst`), kills it
// and returns its reports.  `stopped` is set when the child stopped by itself.
inline std::vector<KillReport> RunAndKill(const std::function<void(int fd)>& work, int maxMicros,
                                          std::mt19937& rng, bool waitFirst, bool& stopped) {
    std::vector<KillReport> reports;
    int fds[2];
    if (pipe(fds) != 0) return reports;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        work(fds[1]);
        _exit(91);
    }
    close(fds[1]);
    KillReport report;
    if (waitFirst) {
        while (read(fds[0], &report, sizeof report) == sizeof report) {
            reports.push_back(report);
            if (report.done) break;
        }
    }
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<int>(0, maxMicros)(rng)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    stopped = !WIFSIGNALED(status);
    while (read(fds[0], &report, sizeof report) == sizeof report) reports.push_back(report);
    close(fds[0]);
    return reports;
}

// Hidden temporary files of saves to `target` still in its folder.
inline std::vector<std::string> LeftTemporaries(const std::filesystem::path& target) {
    std::vector<std::string> left;
    const std::string prefix = "." + target.filename().string() + ".tmp";
    for (const auto& entry : std::filesystem::directory_iterator(target.parent_path())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0) left.push_back(name);
    }
    return left;
}

}  // namespace yb::test
