// Poem files are never lost to a careless command or to two writers at once.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <set>

#include "collection_fixtures.h"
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
