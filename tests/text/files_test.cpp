/*
 * Exercises the file helpers against a fresh temporary folder per test: ForceFolder,
 * ReadWholeFile, WriteFileAtomically with its replace-by-rename behaviour and its cleanup of
 * leftover temporaries, DataFolderOf, and tFileSearch listing, masks and sorting. FilesTest
 * creates the folder in SetUp, Write puts files with a chosen modification time into it, and
 * TearDown removes it again. Several tests fork, change resource limits, the working directory or
 * permissions, and restore them before asserting.
 */
#include "text/files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <csignal>
#include <fstream>
#include <string>
#include <vector>

namespace yb {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The folder name includes the process id and the test name so concurrent runs and
        // different tests do not share a folder; any leftover from an earlier run is removed
        // first.
        root_ = fs::temp_directory_path() /
                ("yb_files_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override {
        // The error_code overloads keep teardown from throwing; owner rights are added back to the
        // folder in case a test took them away, so the removal can go through.
        std::error_code ec;
        fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root_, ec);
    }

    void Write(const std::string& name, const std::string& content, std::time_t mtime = 0) {
        std::ofstream(root_ / name, std::ios::binary) << content;
        // A time of 0 leaves the file with its current modification time; otherwise utime sets
        // both access and modification time to the given value.
        if (mtime != 0) {
            utimbuf t{mtime, mtime};
            ::utime((root_ / name).c_str(), &t);
        }
    }

    static std::vector<std::string> Names(tFileSearch& search) {
        std::vector<std::string> names;
        // Names come out in the search's current sort order, as Get(i) returns them.
        for (int i = 0; i < search.Count(); ++i) names.push_back(search.Get(i).name);
        return names;
    }

    fs::path root_;
};

TEST_F(FilesTest, ForceFolderCreatesParentsAndRefusesFiles) {
    EXPECT_TRUE(ForceFolder(root_ / "a" / "b" / "c"));
    EXPECT_TRUE(fs::is_directory(root_ / "a" / "b" / "c"));
    EXPECT_TRUE(ForceFolder(root_ / "a"));             // existing folder
    // The empty last component must not count as a folder level; x/y is still created.
    EXPECT_TRUE(ForceFolder(root_ / "x" / "y" / ""));  // trailing separator
    EXPECT_TRUE(fs::is_directory(root_ / "x" / "y"));
    Write("file", "data");
    // A regular file in the way, whether as the target or as a parent, makes the call fail, as
    // does an empty path.
    EXPECT_FALSE(ForceFolder(root_ / "file"));
    EXPECT_FALSE(ForceFolder(root_ / "file" / "sub"));
    EXPECT_FALSE(ForceFolder(""));
}

TEST_F(FilesTest, ForceFolderCreatesShortRelativePaths) {
    // Short relative names are created like any other, not taken for granted.
    fs::path old = fs::current_path();
    // The working directory is changed for the call and set back afterwards, because it is shared
    // by the whole test process.
    fs::current_path(root_);
    EXPECT_TRUE(ForceFolder("q"));
    EXPECT_TRUE(fs::is_directory(root_ / "q"));
    fs::current_path(old);
}

TEST_F(FilesTest, ReadWholeFile) {
    std::string bytes, error;
    // Embedded zero and high bytes check that the read is binary and goes by length.
    Write("a.bin", std::string("\0\xA4\xA4z", 4));
    ASSERT_TRUE(ReadWholeFile(root_ / "a.bin", bytes, error)) << error;
    EXPECT_EQ(bytes, std::string("\0\xA4\xA4z", 4));

    EXPECT_FALSE(ReadWholeFile(root_ / "missing", bytes, error));
    EXPECT_NE(error.find("missing"), std::string::npos);
    EXPECT_TRUE(bytes.empty());

    EXPECT_FALSE(ReadWholeFile(root_, bytes, error));  // a folder
    ASSERT_EQ(::mkfifo((root_ / "fifo").c_str(), 0600), 0);
    EXPECT_FALSE(ReadWholeFile(root_ / "fifo", bytes, error));  // refused, not waited on

    // The file holds 4 bytes, one over the limit of 3, and the output string must be cleared
    // again.
    EXPECT_FALSE(ReadWholeFile(root_ / "a.bin", bytes, error, 3));  // too large
    EXPECT_TRUE(bytes.empty());
}

TEST_F(FilesTest, WriteFileAtomicallyReplacesAndKeepsMode) {
    fs::path target = root_ / "out.pfd";
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(target, "first", error)) << error;
    ::chmod(target.c_str(), 0640);
    ASSERT_TRUE(WriteFileAtomically(target, "second", error)) << error;

    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(target, bytes, error));
    EXPECT_EQ(bytes, "second");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 1);
}

TEST_F(FilesTest, WriteThroughSymbolicLinkKeepsTheLink) {
    Write("real.pfd", "old");
    fs::create_symlink(root_ / "real.pfd", root_ / "link.pfd");
    std::string error, bytes;
    // Writing through the link must replace the file it points to and leave the link itself in
    // place.
    ASSERT_TRUE(WriteFileAtomically(root_ / "link.pfd", "new", error)) << error;
    EXPECT_TRUE(fs::is_symlink(root_ / "link.pfd"));
    ASSERT_TRUE(ReadWholeFile(root_ / "real.pfd", bytes, error));
    EXPECT_EQ(bytes, "new");
}

TEST_F(FilesTest, FailedWriteLeavesOldFile) {
    fs::path target = root_ / "keep.txt";
    Write("keep.txt", "old");
    std::string error;

    // A write that runs out of room (here: the file-size limit) fails part-way.
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // SIGXFSZ is ignored so that going past the 16-byte limit makes the write fail with an error
    // instead of killing the test process.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    bool ok = WriteFileAtomically(target, std::string(100, 'n'), error);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(ok);
    // The error message must name the target file.
    EXPECT_NE(error.find("keep.txt"), std::string::npos) << error;

    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(target, bytes, error));
    EXPECT_EQ(bytes, "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 1);

    EXPECT_FALSE(WriteFileAtomically(root_ / "nofolder" / "x", "new", error));
    EXPECT_FALSE(WriteFileAtomically(root_, "new", error));  // a folder
}

// The writer replaces only what it may: a fifo (like a device) stays what it is, a read-only
// file keeps its content.
TEST_F(FilesTest, WriterRefusesTargetsItMustNotReplace) {
    ASSERT_EQ(::mkfifo((root_ / "pipe").c_str(), 0644), 0);
    Write("locked.pfd", "old");
    ::chmod((root_ / "locked.pfd").c_str(), 0444);
    struct Case {
        fs::path target;
        const char* why;
    };
    const Case cases[] = {
        {root_ / "pipe", "not a regular file"},
        {root_ / "locked.pfd", "read-only"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(WriteFileAtomically(c.target, "new", error)) << c.target;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.target << ": " << error;
        EXPECT_NE(error.find(c.target.filename().string()), std::string::npos) << error;
    }
    struct stat st {};
    ASSERT_EQ(::stat((root_ / "pipe").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    std::string bytes, error;
    ASSERT_TRUE(ReadWholeFile(root_ / "locked.pfd", bytes, error));
    EXPECT_EQ(bytes, "old");
    // Nothing but the fifo and the read-only file is in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 2);
}

// A save killed between creating its temporary file and renaming it leaves the temporary file;
// the next save of the same file removes it, and leaves other files alone.
TEST_F(FilesTest, NextSaveRemovesTemporariesOfKilledSaves) {
    // A forked child that exits at once and is reaped gives a process id whose owner has exited,
    // used to name the temporary of a killed save; the parent of the test process stands for a
    // save still running.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);  // a process id that is surely gone
    const std::time_t twoHoursAgo = std::time(nullptr) - 7200;
    const std::string dead = ".c.pfd.tmp" + std::to_string(child) + "-123456";
    const std::string alive = ".c.pfd.tmp" + std::to_string(::getppid()) + "-654321";
    Write(dead, "partial");
    Write(alive, "being written");
    // Names without a dash after the digits are the older form; of these, only the one two hours
    // old is expected to go, and the recent one stays.
    Write(".c.pfd.tmp424242", "old-style, old", twoHoursAgo);
    Write(".c.pfd.tmp434343", "old-style, recent");
    // A temporary of another target and one whose suffix is not a number must be left alone.
    Write(".d.pfd.tmp424242", "another file's", twoHoursAgo);
    Write(".c.pfd.tmpnotours", "not ours", twoHoursAgo);

    std::string error;
    ASSERT_TRUE(WriteFileAtomically(root_ / "c.pfd", "new", error)) << error;
    EXPECT_FALSE(fs::exists(root_ / dead));
    EXPECT_FALSE(fs::exists(root_ / ".c.pfd.tmp424242"));
    EXPECT_TRUE(fs::exists(root_ / alive));
    EXPECT_TRUE(fs::exists(root_ / ".c.pfd.tmp434343"));
    EXPECT_TRUE(fs::exists(root_ / ".d.pfd.tmp424242"));
    EXPECT_TRUE(fs::exists(root_ / ".c.pfd.tmpnotours"));
}

// An installed program finds its data in ../share/yunbi; the build folder and a
// copy unpacked in one folder keep the data beside the program.
TEST_F(FilesTest, DataFolderOfInstalledAndBuiltPrograms) {
    fs::create_directories(root_ / "usr/bin");
    fs::create_directories(root_ / "usr/share/yunbi");
    fs::create_directories(root_ / "build/bin");
    fs::create_directories(root_ / "empty/bin");
    // share/yunbi counts only when it holds YBCHAR.DAT; the empty one falls back to the program's
    // own folder.
    fs::create_directories(root_ / "empty/share/yunbi");  // a folder without the data
    Write("usr/share/yunbi/YBCHAR.DAT", "x");
    Write("build/bin/YBCHAR.DAT", "x");
    const std::string root = root_.string();
    EXPECT_EQ(DataFolderOf(root + "/usr/bin"), root + "/usr/share/yunbi");
    EXPECT_EQ(DataFolderOf(root + "/build/bin"), root + "/build/bin");
    EXPECT_EQ(DataFolderOf(root + "/empty/bin"), root + "/empty/bin");
}

TEST(FileMask, MatchesLikeTheClassicSearch) {
    struct Case {
        const char* name;
        const char* mask;
        bool expected;
    } cases[] = {
        {"Book.PBZ", "*.pbz", true},
        {"book.pbx", "*.pbz", false},
        {"a.b.c", "*.c", true},
        {"readme.", "*.*", true},
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"score.pbz", "s*e.p*", true},
        {"x", "*", true},
        {"", "*", true},
        {"aaa", "*a*a*a*", true},
        {"aa", "*a*a*a*", false},
    };
    // Matching ignores case, ? takes exactly one character and * may take none, so "*.*" also
    // matches "readme.".
    for (const Case& c : cases) {
        EXPECT_EQ(tFileSearch::MatchesMask(c.name, c.mask), c.expected)
            << c.name << " ~ " << c.mask;
    }
}

TEST_F(FilesTest, ListingKeepsRealCaseAndSorts) {
    Write("Beta.PBZ", "12345", 3000);
    Write("alpha.pbx", "1", 1000);
    Write("Gamma.pbz", "123", 2000);
    Write("noext", "12", 4000);
    Write(".hidden.pbz", "", 500);
    fs::create_directory(root_ / "Sub.pbz");

    // The mask list is split at semicolons, trimmed, lower-cased and deduplicated, giving two
    // masks from three; hidden files and folders are left out by the attribute set, and noext
    // matches no mask.
    tFileSearch search(root_, faAnyFile & ~(faHidden | faDirectory), "*.pbz; *.PBX ;*.pbz");
    EXPECT_EQ(search.Masks(), (std::vector<std::string>{"*.pbz", "*.pbx"}));
    EXPECT_EQ(search.Folder(), root_.string());

    search.SetSortOrder(tSortOrder::Name);
    EXPECT_EQ(Names(search), (std::vector<std::string>{"alpha.pbx", "Beta.PBZ", "Gamma.pbz"}));
    search.SetSortOrder(tSortOrder::Size);
    // Sizes of 1, 3 and 5 bytes and times of 1000, 2000 and 3000 give the same ascending order
    // here.
    EXPECT_EQ(Names(search), (std::vector<std::string>{"alpha.pbx", "Gamma.pbz", "Beta.PBZ"}));
    search.SetSortOrder(tSortOrder::Time);
    EXPECT_EQ(Names(search), (std::vector<std::string>{"alpha.pbx", "Gamma.pbz", "Beta.PBZ"}));
    search.SetSortOrder(tSortOrder::Extension);
    EXPECT_EQ(search.Get(0).extension, ".pbx");

    tSearchRecord beta;
    for (int i = 0; i < search.Count(); ++i) {
        if (search.Get(i).name == "Beta.PBZ") beta = search.Get(i);
    }
    EXPECT_EQ(beta.size, 5);
    EXPECT_EQ(beta.time, 3000);
    EXPECT_EQ(beta.extension, ".PBZ");
    EXPECT_EQ(beta.attributes & faArchive, faArchive);

    // Indexes outside the list return an empty record instead of failing.
    EXPECT_EQ(search.Get(-1).name, "");
    EXPECT_EQ(search.Get(99).name, "");

    // Folders and hidden entries appear only when the attribute set asks for them.
    search.SetAttributeSet(faAnyFile);
    search.SetSortOrder(tSortOrder::Name);
    EXPECT_EQ(Names(search), (std::vector<std::string>{".hidden.pbz", "alpha.pbx", "Beta.PBZ",
                                                       "Gamma.pbz", "Sub.pbz"}));
    // Required attributes narrow the list to entries that have them; Excluded removes entries that
    // have any of its bits, which leaves the three plain files.
    search.SetRequired(faDirectory);
    EXPECT_EQ(Names(search), (std::vector<std::string>{"Sub.pbz"}));
    search.SetRequired(0);
    search.SetExcluded(faDirectory | faHidden);
    EXPECT_EQ(search.Count(), 3);

    // "*.*" also lists names without a dot.
    search.ClearMasks();
    search.AddMasks("*.*");
    search.SetExcluded(faDirectory | faHidden);
    // With "*.*", noext counts too: alpha, Beta, Gamma and noext.
    EXPECT_EQ(search.Count(), 4);

    // The listing is rescanned after the folder changes.
    search.SetFolder(root_ / "Sub.pbz");
    EXPECT_EQ(search.Count(), 0);
    search.SetFolder(root_ / "does-not-exist");
    EXPECT_EQ(search.Count(), 0);
}

TEST_F(FilesTest, ReadOnlyAttributeFollowsWritePermission) {
    Write("ro.txt", "x");
    Write("rw.txt", "x");
    ::chmod((root_ / "ro.txt").c_str(), 0444);
    tFileSearch search(root_, faAnyFile, "*.txt");
    search.SetSortOrder(tSortOrder::Name);
    ASSERT_EQ(search.Count(), 2);
    EXPECT_EQ(search.Get(0).attributes & faReadOnly, faReadOnly);
    EXPECT_EQ(search.Get(1).attributes & faReadOnly, 0);
}

}  // namespace
}  // namespace yb
