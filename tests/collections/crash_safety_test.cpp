// A process saving into a collection is killed at many points; afterwards the
// collection opens and holds every poem saved before the kill, each intact.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <thread>

#include "../text/kill_rounds.h"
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

// Where a poem is in a collection and which version of it is there.
struct LivePoem {
    int entry = 0;
    int version = 0;
};

void ExpectPoemIntact(TPoemCollection& pc, const std::filesystem::path& file, int id,
                      const LivePoem& at) {
    tEditPoem loaded;
    ASSERT_TRUE(pc.LoadPoem(file, at.entry, nullptr, loaded)) << id << ": " << pc.LastError();
    const tEditPoem want = CrashPoem(id, at.version);
    EXPECT_EQ(want.title, loaded.title);
    ASSERT_EQ(want.poem.lines.size(), loaded.poem.lines.size()) << id;
    for (std::size_t l = 0; l < want.poem.lines.size(); ++l) {
        ASSERT_EQ(want.poem.lines[l].cells.size(), loaded.poem.lines[l].cells.size()) << id;
        for (std::size_t c = 0; c < want.poem.lines[l].cells.size(); ++c)
            EXPECT_EQ(want.poem.lines[l].cells[c].ch, loaded.poem.lines[l].cells[c].ch) << id;
    }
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
        for (const tPoemFilePoemRec& entry : rec.entries)
            ExpectPoemIntact(pc, file, entry.entry, {entry.entry, std::stoi(entry.author)});
    }
    EXPECT_GT(confirmed, 5);  // the children got real work done between the kills
}

// ---- A thousand killed savers doing every kind of save -----------------------
// A poem is known by the number in its title: saving can compact the file and
// renumber its entries, so an entry number is only good until the next save.

enum CrashOp { kAdd, kReplace, kDelete, kBackup };

// Title number -> entry and version of every poem the collection lists (the
// version is kept in the author field of CrashPoem).
std::map<int, LivePoem> LivePoems(TPoemCollection& pc, const std::filesystem::path& file) {
    std::map<int, LivePoem> live;
    tPoemFileRec rec;
    if (!pc.ListCollection(file, rec)) {
        ADD_FAILURE() << pc.LastError();
        return live;
    }
    const std::string mark = test::B5("詩");
    for (const tPoemFilePoemRec& entry : rec.entries) {
        const int id = std::stoi(entry.title.substr(mark.size()));
        if (live.count(id)) ADD_FAILURE() << "poem " << id << " is there twice";
        live[id] = {entry.entry, std::stoi(entry.author)};
    }
    return live;
}

// The child: adds, replaces, deletes and backs up at random, and reports each
// operation before and after it.  New poems are numbered from `next` on.
[[noreturn]] void MixedSaves(const std::filesystem::path& file, int next, unsigned seed, int fd) {
    TPoemCollection pc;
    std::mt19937 rng(seed);
    for (;;) {
        const std::map<int, LivePoem> live = LivePoems(pc, file);
        const int roll = std::uniform_int_distribution<int>(0, 99)(rng);
        // Keep the collection small so that every round checks it quickly.
        const int op = live.empty() || (roll < 40 && live.size() < 40) ? kAdd
                       : roll < 70                                     ? kReplace
                       : roll < 88                                     ? kDelete
                                                                       : kBackup;
        auto pick = live.begin();
        if (!live.empty())
            std::advance(pick, std::uniform_int_distribution<std::size_t>(0, live.size() - 1)(rng));
        const int id = op == kAdd ? next : op == kBackup ? 0 : pick->first;
        const int version = op == kReplace ? pick->second.version + 1 : 0;
        test::Report(fd, {0, op, id, version});
        if (op == kAdd) {
            tEditPoem edit = CrashPoem(id, 0);
            if (!pc.SavePoem(file, -1, edit)) _exit(5);
            ++next;
        } else if (op == kReplace) {
            tEditPoem edit = CrashPoem(id, version);
            if (!pc.SavePoem(file, pick->second.entry, edit)) _exit(4);
        } else if (op == kDelete) {
            if (!pc.DeleteEntry(file, pick->second.entry)) _exit(6);
        } else {
            if (!pc.BackupCollection(file)) _exit(7);
        }
        test::Report(fd, {1, op, id, version});
    }
}

TEST(CrashSafety, AThousandKilledSaversLoseNothingTheyReportedDone) {
    test::TempFolder dir;
    const auto file = dir / "mixed.pfd";
    TPoemCollection pc;
    ASSERT_TRUE(pc.CreateCollection(file, test::B5("集")));
    std::mt19937 rng(11);
    std::map<int, int> live;  // title number -> version the collection must hold
    int next = 1;             // the number of the next new poem
    int finished = 0;
    const int rounds = test::KillRounds();
    for (int round = 0; round < rounds; ++round) {
        bool stopped = false;
        const std::vector<test::KillReport> reports =
            test::RunAndKill([&](int fd) { MixedSaves(file, next, 1000u + round, fd); }, 4000, rng,
                             round % 4 == 0, stopped);
        ASSERT_FALSE(stopped) << "round " << round << ": the saver failed by itself";

        // What was reported done must be there; the one save cut off may or
        // may not have happened, but then wholly.
        std::map<int, int> want = live;
        test::KillReport cut;
        bool cutOff = false;
        for (const test::KillReport& r : reports) {
            cutOff = !r.done;
            if (r.op == kAdd) next = std::max(next, r.id + 1);
            if (!r.done) {
                cut = r;
                continue;
            }
            ++finished;
            if (r.op == kAdd || r.op == kReplace) want[r.id] = r.version;
            if (r.op == kDelete) want.erase(r.id);
        }
        const std::map<int, LivePoem> found = LivePoems(pc, file);
        for (const auto& [id, version] : want) {
            auto it = found.find(id);
            if (it == found.end()) {
                EXPECT_TRUE(cutOff && cut.op == kDelete && cut.id == id)
                    << "round " << round << ": poem " << id << " is lost";
            } else if (it->second.version != version) {
                EXPECT_TRUE(cutOff && cut.op == kReplace && cut.id == id &&
                            it->second.version == cut.version)
                    << "round " << round << ": poem " << id << " has version " << it->second.version
                    << ", not " << version;
            }
        }
        for (const auto& [id, at] : found) {
            if (!want.count(id))
                EXPECT_TRUE(cutOff && cut.op == kAdd && cut.id == id)
                    << "round " << round << ": poem " << id << " appeared from nowhere";
        }
        if (HasFailure()) return;

        // Every poem reads whole: the one cut off and one at random.
        if (cutOff && found.count(cut.id)) ExpectPoemIntact(pc, file, cut.id, found.at(cut.id));
        if (!found.empty()) {
            auto any = found.begin();
            std::advance(any, round % found.size());
            ExpectPoemIntact(pc, file, any->first, any->second);
        }
        if (std::filesystem::exists(BackupNameOf(file))) {
            tPoemFileRec backup;
            EXPECT_TRUE(pc.ListCollection(BackupNameOf(file), backup))
                << "round " << round << ": the backup does not read: " << pc.LastError();
        }

        // The next save clears whatever temporary file the killed one left.
        tBookFileInfo info;
        ASSERT_TRUE(pc.ReadCollectionInfo(file, info)) << pc.LastError();
        ASSERT_TRUE(pc.WriteCollectionInfo(file, info)) << pc.LastError();
        ASSERT_TRUE(pc.BackupCollection(file)) << pc.LastError();
        EXPECT_EQ(std::vector<std::string>{}, test::LeftTemporaries(file)) << "round " << round;
        EXPECT_EQ(std::vector<std::string>{}, test::LeftTemporaries(BackupNameOf(file)))
            << "round " << round;
        if (HasFailure()) return;
        live.clear();
        for (const auto& [id, at] : found) live[id] = at.version;
    }
    // Every fourth saver is killed only after a finished save, so at least that many.
    EXPECT_GE(finished, rounds / 4);
}

}  // namespace
}  // namespace yb
