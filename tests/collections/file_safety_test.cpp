// Poem files are never lost to a careless command or to two writers at once.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <set>

#include "collection_fixtures.h"
#include "collections/collection_export.h"
#include "collections/collection_lock.h"
#include "collections/poem_collection.h"

namespace yb {
namespace {

using test::B5;
using test::TempFolder;

// Creating a collection never replaces what is already there: a collection,
// any other file, a read-only file; only a confirmed replace does.
TEST(CollectionSafety, CreateKeepsAnExistingFile) {
    TempFolder dir;
    const auto full = dir / "full.pfd";
    TPoemCollection pc;
    ASSERT_TRUE(pc.CreateCollection(full, B5("舊集")));
    tEditPoem poem = test::MakePoem("春曉", {"春眠不覺曉"});
    ASSERT_TRUE(pc.SavePoem(full, -1, poem)) << pc.LastError();
    std::ofstream(dir / "book.pbx", std::ios::binary) << "<book/>";
    std::ofstream(dir / "ro.pfd", std::ios::binary) << "mine";
    ::chmod((dir / "ro.pfd").c_str(), 0444);

    for (const char* name : {"full.pfd", "book.pbx", "ro.pfd"}) {
        SCOPED_TRACE(name);
        const std::string before = test::FileBytes(dir / name);
        EXPECT_FALSE(pc.CreateCollection(dir / name, B5("新集")));
        EXPECT_EQ(pc.LastError(), ExistingFileMessage(B5((dir / name).string())));
        EXPECT_EQ(test::FileBytes(dir / name), before);
    }
    ASSERT_TRUE(pc.CreateCollection(dir / "book.pbx", B5("新集"), true)) << pc.LastError();
    tPoemFileRec rec;
    ASSERT_TRUE(pc.ListCollection(dir / "book.pbx", rec));
    EXPECT_EQ(rec.title, B5("新集"));
    // Even a confirmed replace leaves a read-only file alone.
    EXPECT_FALSE(pc.CreateCollection(dir / "ro.pfd", B5("新集"), true));
    EXPECT_EQ(test::FileBytes(dir / "ro.pfd"), "mine");
}

// Ten programs adding to one collection at once: every poem is kept, each
// under its own entry number.
TEST(CollectionSafety, ParallelAddsKeepEveryPoem) {
    TempFolder dir;
    const auto file = dir / "shared.pfd";
    TPoemCollection pc;
    ASSERT_TRUE(pc.CreateCollection(file, B5("集")));
    constexpr int kWriters = 10, kPoemsEach = 4;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            TPoemCollection mine;
            for (int i = 0; i < kPoemsEach; ++i) {
                tEditPoem edit = test::MakePoem("詩", {"白日依山盡"});
                edit.author = std::to_string(w * 100 + i);
                if (!mine.SavePoem(file, -1, edit)) _exit(1);
            }
            _exit(0);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    tPoemFileRec rec;
    ASSERT_TRUE(pc.ListCollection(file, rec)) << pc.LastError();
    std::set<std::string> authors;
    for (const auto& e : rec.entries) authors.insert(e.author);
    EXPECT_EQ(rec.entries.size(), std::size_t{kWriters * kPoemsEach});
    EXPECT_EQ(authors.size(), std::size_t{kWriters * kPoemsEach});
}

// A collection cut short or with one broken slot or record loses only what is
// broken: the rest lists and loads, the damage is reported by byte position,
// and no change is written over it (that would drop the poems beyond).
TEST(CollectionSafety, DamagedCollectionKeepsItsWholeEntries) {
    TempFolder dir;
    const auto good = dir / "good.pfd";
    TPoemCollection pc;
    ASSERT_TRUE(pc.CreateCollection(good, B5("集")));
    for (const char* title : {"一", "二", "三"}) {
        tEditPoem edit = test::MakePoem(title, {"白日依山盡"});
        ASSERT_TRUE(pc.SavePoem(good, -1, edit)) << pc.LastError();
    }
    const std::string bytes = test::FileBytes(good);
    // The 16-byte file head, the information slot, then the entries, each slot
    // an 8-byte slot head and one 256-byte unit.
    const std::size_t entry2 = 16 + 8 + 256 + 8 + 256;
    const std::size_t entry3 = entry2 + 8 + 256;
    ASSERT_EQ(entry3 + 8 + 256, bytes.size());
    std::string bad_record = bytes;
    bad_record[entry2 + 8 + kEntryHeaderBytes + 4 + 8 + 8] = '\x7F';  // a huge title length
    std::string bad_slot = bytes;
    bad_slot[entry2 + 7] = '\x7F';  // a slot size beyond the file

    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> titles;
        std::int64_t damaged_at;
    };
    const Case cases[] = {
        {"cut by one byte", bytes.substr(0, bytes.size() - 1), {"一", "二"}, entry3},
        {"cut inside a slot head", bytes.substr(0, entry2 + 3), {"一"}, entry2},
        {"cut after a whole slot", bytes.substr(0, entry3), {"一", "二"}, entry3},
        {"a slot size beyond the file", bad_slot, {"一"}, entry2},
        {"a broken record", bad_record, {"一", "三"}, entry2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = dir / "damaged.pfd";
        std::string error;
        ASSERT_TRUE(WriteFileAtomically(file, c.bytes, error)) << error;
        tPoemFileRec rec;
        ASSERT_TRUE(pc.ListCollection(file, rec)) << pc.LastError();
        EXPECT_EQ(rec.damaged_at, c.damaged_at);
        std::vector<std::string> titles;
        for (const auto& e : rec.entries) {
            titles.push_back(Big5ToUtf8(e.title));
            tEditPoem loaded;
            EXPECT_TRUE(pc.LoadPoem(file, e.entry, nullptr, loaded)) << pc.LastError();
            EXPECT_EQ(loaded.title, e.title);
        }
        EXPECT_EQ(titles, c.titles);
        tStringBook strings;
        ASSERT_TRUE(ReadStringBook(file, strings, error)) << error;
        EXPECT_EQ(strings.poems.size(), c.titles.size());
        EXPECT_EQ(strings.damaged_at, c.damaged_at);

        tEditPoem edit = test::MakePoem("四", {"黃河入海流"});
        if (c.titles.size() < 2 || c.damaged_at == entry3) {
            EXPECT_FALSE(pc.SavePoem(file, -1, edit));
            EXPECT_NE(pc.LastError().find(B5("損壞")), std::string::npos);
            EXPECT_EQ(test::FileBytes(file), c.bytes);
        }
    }
    // Loading a poem beyond the damage names the damage, not a wrong format.
    const auto cut = dir / "cut.pfd";
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() - 1);
    tEditPoem loaded;
    EXPECT_FALSE(pc.LoadPoem(cut, 3, nullptr, loaded));
    EXPECT_EQ(pc.LastError(), DamagedFileMessage(B5(cut.string()), entry3));
}

// A disk that fills up during a save (simulated by a file size limit): the
// save reports the file by name and the collection keeps its poems.
TEST(CollectionSafety, FullDiskKeepsTheOldCollection) {
    TempFolder dir;
    const auto file = dir / "c.pfd";
    TPoemCollection pc;
    ASSERT_TRUE(pc.CreateCollection(file, B5("集")));
    tEditPoem first = test::MakePoem("一", {"白日依山盡"});
    ASSERT_TRUE(pc.SavePoem(file, -1, first));
    const std::string before = test::FileBytes(file);

    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = before.size();
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    tEditPoem second = test::MakePoem("二", {"黃河入海流"});
    const bool saved = pc.SavePoem(file, -1, second);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_NE(pc.LastError().find("c.pfd"), std::string::npos) << pc.LastError();
    EXPECT_EQ(test::FileBytes(file), before);
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "c.pfd" || name == ".c.pfd.lock") << name;
    }
}

TEST(CollectionSafety, LockKeepsASecondWriterOut) {
    TempFolder dir;
    const auto file = dir / "c.pfd";
    {
        const TCollectionLock first(file);
        ASSERT_FALSE(first.Busy());
        const TCollectionLock second(file, std::chrono::milliseconds(30));
        EXPECT_TRUE(second.Busy());
    }
    const TCollectionLock again(file, std::chrono::milliseconds(30));
    EXPECT_FALSE(again.Busy());
    EXPECT_EQ(TCollectionLock::LockFileOf(file), dir / ".c.pfd.lock");
}

}  // namespace
}  // namespace yb
