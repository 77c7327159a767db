// Saving into a folder that cannot take the file: a read-only folder and a
// full disk (a small tmpfs mounted for the test).  Every user file the program
// writes -- a collection, the settings, the bookmarks -- must fail with the
// file's name in the message and leave the old file as it was, with no
// temporary file behind.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/ini_file.h"
#include "books/bookmarks.h"
#include "collections/poem_collection.h"
#include "text/codepage.h"
#include "text/files.h"

namespace yb {
namespace {

namespace fs = std::filesystem;

// A folder of its own file system (tmpfs) that the test can fill up or turn
// read-only.  Mounting needs the right to mount (root in CI containers); without
// it the folder is only a plain one and `mounted` is false.
class MountedFolder {
  public:
    MountedFolder() {
        path_ = fs::temp_directory_path() /
                ("yunbi-mount-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        fs::create_directories(path_);
        mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, "size=256k") == 0;
        if (!mounted_) why_ = std::strerror(errno);
    }
    ~MountedFolder() {
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    const fs::path& path() const { return path_; }

    bool MakeReadOnly() {
        return ::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    // Writes a filler file until the file system has no room left.
    bool Fill() {
        std::ofstream out(path_ / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        for (int i = 0; i < 1024 && out; ++i) out.write(block.data(), block.size());
        out.close();
        const fs::space_info space = fs::space(path_);
        return space.available < 1024;
    }

  private:
    static inline int counter_ = 0;
    fs::path path_;
    bool mounted_ = false;
    std::string why_;
};

std::string Bytes(const fs::path& file) {
    std::string bytes, error;
    ReadWholeFile(file, bytes, error);
    return bytes;
}

tEditPoem Poem(const std::string& title) {
    tEditPoem edit;
    edit.title = Utf8ToBig5(title);
    edit.author = Utf8ToBig5("作者");
    tLine line;
    for (const char* ch : {"白", "日", "依", "山", "盡"}) {
        tPoemChar cell;
        cell.symbol = 18;
        cell.text_type = 2;
        cell.status = TCellStatus::csCorrect;
        cell.ch = Utf8ToBig5(ch);
        line.cells.push_back(cell);
    }
    edit.poem.lines.push_back(line);
    return edit;
}

// One kind of user file: how to write its first version, and how to try the
// second; the second returns the error message, empty when it saved.
struct Writer {
    const char* name;
    const char* file;
    std::function<bool(const fs::path&)> first;
    std::function<std::string(const fs::path&)> second;
};

const Writer kWriters[] = {
    {"collection", "c.pfd",
     [](const fs::path& file) {
         TPoemCollection pc;
         tEditPoem poem = Poem("一");
         return pc.CreateCollection(file, Utf8ToBig5("集")) && pc.SavePoem(file, -1, poem);
     },
     [](const fs::path& file) {
         TPoemCollection pc;
         tEditPoem poem = Poem("二");
         return pc.SavePoem(file, -1, poem) ? std::string() : pc.LastError();
     }},
    {"settings", "yunbi.ini",
     [](const fs::path& file) {
         app::IniFile ini;
         ini.WriteString("Main", "Theme", "old");
         return app::SaveIniFile(file.string(), ini);
     },
     [](const fs::path& file) {
         app::IniFile ini;
         ini.WriteString("Main", "Theme", "new");
         for (int i = 0; i < 100; ++i)
             ini.WriteString("RecentBook", "Book" + std::to_string(i), "x");
         std::string error;
         return app::SaveIniFile(file.string(), ini, &error) ? std::string() : error + " ";
     }},
    {"bookmarks", "Bookmark.dat",
     [](const fs::path& file) {
         TBookmarkBlock block;
         AddBookmark(block, 1, 0);
         return SaveBookmarksTo(file, "one.pbz", block);
     },
     [](const fs::path& file) {
         TBookmarkBlock block;
         AddBookmark(block, 2, 0);
         std::string error;
         return SaveBookmarksTo(file, "two.pbz", block, &error) ? std::string() : error + " ";
     }},
};

void ExpectRefusedAndKept(MountedFolder& folder, const Writer& writer, const char* how) {
    SCOPED_TRACE(std::string(writer.name) + " into " + how);
    const fs::path file = folder.path() / writer.file;
    const std::string before = Bytes(file);
    const std::string error = writer.second(file);
    EXPECT_NE(error, "") << "the save reported success";
    EXPECT_NE(error.find(writer.file), std::string::npos) << error;
    EXPECT_EQ(Bytes(file), before);
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name << " was left behind";
    }
}

TEST(BadFolder, ReadOnlyFolderRefusesEverySaveAndKeepsTheOldFile) {
    for (const Writer& writer : kWriters) {
        MountedFolder folder;
        if (!folder.mounted()) GTEST_SKIP() << "cannot mount a tmpfs: " << folder.why();
        ASSERT_TRUE(writer.first(folder.path() / writer.file)) << writer.name;
        ASSERT_TRUE(folder.MakeReadOnly()) << std::strerror(errno);
        ExpectRefusedAndKept(folder, writer, "a read-only folder");
    }
}

TEST(BadFolder, FullDiskRefusesEverySaveAndKeepsTheOldFile) {
    for (const Writer& writer : kWriters) {
        MountedFolder folder;
        if (!folder.mounted()) GTEST_SKIP() << "cannot mount a tmpfs: " << folder.why();
        ASSERT_TRUE(writer.first(folder.path() / writer.file)) << writer.name;
        ASSERT_TRUE(folder.Fill());
        ExpectRefusedAndKept(folder, writer, "a full disk");
    }
}

}  // namespace
}  // namespace yb
