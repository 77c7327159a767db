// A process saving into a collection is killed at many points; afterwards the
// collection opens and holds every poem saved before the kill, each intact.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "collection_fixtures.h"
#include "collections/poem_collection.h"

namespace yb {
namespace {

// Poem `id` in its `version`: the text grows with the version, so replacing
// an entry often needs a larger slot.
tEditPoem CrashPoem(int id, int version) {
    std::vector<std::string> lines;
    const char* rows[] = {"白日依山盡", "黃河入海流", "欲窮千里目", "更上一層樓"};
    for (int i = 0; i <= version; ++i) lines.push_back(rows[(id + i) % 4]);
    tEditPoem edit = test::MakePoem("詩" + std::to_string(id), lines);
    edit.author = std::to_string(version);
    edit.created = id;
    return edit;
}

// The child: appends poems from `next` on and now and then rewrites an earlier
// one with a longer text; reports each finished save on the pipe.
[[noreturn]] void SaveForever(const std::filesystem::path& file, int next, int fd) {
    TPoemCollection pc;
    for (int step = 0;; ++step) {
        tEditPoem edit;
        if (step % 3 == 2 && next > 1) {
            const int id = 1 + (step * 7) % (next - 1);
            tEditPoem old;
            if (!pc.LoadPoem(file, id, nullptr, old)) _exit(3);
            edit = CrashPoem(id, std::stoi(old.author) + 1);
            if (!pc.SavePoem(file, id, edit)) _exit(4);
        } else {
            edit = CrashPoem(next, 0);
            if (!pc.SavePoem(file, -1, edit)) _exit(5);
            if (edit.file_index != next) _exit(6);
            ++next;
        }
        const int done = next - 1;
        if (write(fd, &done, sizeof done) != sizeof done) _exit(7);
    }
}

TEST(CrashSafety, KilledSavesNeverLoseEarlierPoems) {
    test::TempFolder dir;
    const auto file = dir / "crash.pfd";
    TPoemCollection pc;
    ASSERT_TRUE(pc.CreateCollection(file, test::B5("集")));
    std::mt19937 rng(7);
    int confirmed = 0;
    for (int round = 0; round < 25; ++round) {
        tPoemFileRec rec;
        ASSERT_TRUE(pc.ListCollection(file, rec)) << "round " << round;
        const int present = static_cast<int>(rec.entries.size());
        ASSERT_GE(present, confirmed);
        int fds[2];
        ASSERT_EQ(0, pipe(fds));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            SaveForever(file, present + 1, fds[1]);
        }
        close(fds[1]);
        if (round % 2 == 1) {
            // Every other child finishes one save before the random wait, so the
            // collection keeps growing however slow the machine (or a sanitizer) is.
            int first = 0;
            if (read(fds[0], &first, sizeof first) == sizeof first)
                confirmed = std::max(confirmed, first);
        }
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 40000)(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child stopped by itself: " << WEXITSTATUS(status);
        int done = 0;
        while (read(fds[0], &done, sizeof done) == sizeof done)
            confirmed = std::max(confirmed, done);
        close(fds[0]);

        ASSERT_TRUE(pc.ListCollection(file, rec)) << pc.LastError();
        ASSERT_GE(static_cast<int>(rec.entries.size()), confirmed);
        for (const tPoemFilePoemRec& entry : rec.entries) {
            tEditPoem loaded;
            ASSERT_TRUE(pc.LoadPoem(file, entry.entry, nullptr, loaded)) << entry.entry;
            const tEditPoem want = CrashPoem(entry.entry, std::stoi(loaded.author));
            EXPECT_EQ(want.title, loaded.title);
            ASSERT_EQ(want.poem.lines.size(), loaded.poem.lines.size()) << entry.entry;
            for (std::size_t l = 0; l < want.poem.lines.size(); ++l) {
                ASSERT_EQ(want.poem.lines[l].cells.size(), loaded.poem.lines[l].cells.size());
                for (std::size_t c = 0; c < want.poem.lines[l].cells.size(); ++c) {
                    EXPECT_EQ(want.poem.lines[l].cells[c].ch, loaded.poem.lines[l].cells[c].ch);
                }
            }
        }
    }
    EXPECT_GT(confirmed, 5);  // the children got real work done between the kills
}

}  // namespace
}  // namespace yb
