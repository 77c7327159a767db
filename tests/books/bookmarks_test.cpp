// Bookmarks: the block operations and Bookmark.dat.

#include "books/bookmarks.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <array>
#include <csignal>
#include <fstream>
#include <string>

#include "../text/kill_rounds.h"
#include "book_fixtures.h"
#include "text/files.h"

namespace yb {
namespace {

// Lists the articles of entries 1 onward and stops at the first negative one, so entry 0, which
// the tests treat apart, is left out.
std::vector<std::int32_t> Articles(const TBookmarkBlock& block) {
    std::vector<std::int32_t> out;
    for (int i = 1;
         i < TBookmarkBlock::kEntries && block.Entries[static_cast<size_t>(i)].Article >= 0; ++i) {
        out.push_back(block.Entries[static_cast<size_t>(i)].Article);
    }
    return out;
}

TEST(Bookmarks, AddMovesAnExistingEntryToTheFront) {
    TBookmarkBlock block;
    AddBookmark(block, 1, 0);
    AddBookmark(block, 2, 0);
    AddBookmark(block, 3, 0);
    // Article 1 is already listed, so it moves to the front with its new position 5 and is not
    // added twice.
    AddBookmark(block, 1, 5);
    // A negative article is ignored.
    AddBookmark(block, -1, 0);
    EXPECT_EQ(Articles(block), (std::vector<std::int32_t>{1, 3, 2}));
    EXPECT_EQ(block.Entries[1].Position, 5);
}

TEST(Bookmarks, TheSixtyFourthDropsTheOldest) {
    TBookmarkBlock block;
    // Entries 1 to 63 hold the list, so it keeps at most 63: adding 0 to 63 pushes article 0 out,
    // leaving 63 first and 1 last.
    for (int i = 0; i < 64; ++i) AddBookmark(block, i, 0);
    std::vector<std::int32_t> articles = Articles(block);
    ASSERT_EQ(articles.size(), 63u);
    EXPECT_EQ(articles.front(), 63);
    EXPECT_EQ(articles.back(), 1);
}

TEST(Bookmarks, DeleteShiftsUpAndIgnoresBadIndexes) {
    TBookmarkBlock block;
    for (int i : {1, 2, 3}) AddBookmark(block, i, 0);
    // Indexes 0 and 64 lie outside the list and change nothing; index 2 holds article 2 in the
    // list 3, 2, 1.
    DeleteBookmark(block, 0);
    DeleteBookmark(block, 64);
    DeleteBookmark(block, 2);
    EXPECT_EQ(Articles(block), (std::vector<std::int32_t>{3, 1}));
    // The last slot is emptied to -1 after the shift.
    EXPECT_EQ(block.Entries[63].Article, -1);
}

TEST(Bookmarks, StaleEntriesAreRemovedIncludingAdjacentOnesAndEntryZero) {
    TBookmarkBlock block;
    for (int i : {1, 8, 9, 2}) AddBookmark(block, i, 0);
    block.Entries[0].Article = 7;
    // With 5 articles, 8 and 9 are out of range and both go even though they sit next to each
    // other, and entry 0's 7 is reset to -1.
    RemoveStaleBookmarks(block, 5);
    EXPECT_EQ(Articles(block), (std::vector<std::int32_t>{2, 1}));
    EXPECT_EQ(block.Entries[0].Article, -1);
}

class BookmarkFile : public ::testing::Test {
  protected:
    // Points the global bookmark file and book folder at a fresh temporary folder for each test.
    void SetUp() override {
        folder_ = test::TempFolder("bookmarks");
        file_ = folder_ / "Bookmark.dat";
        SetBookmarkFile(file_);
        SetBookmarkBookFolder(folder_ / "Books");
    }
    void TearDown() override {
        // Clears both globals so later tests do not write into the removed folder.
        SetBookmarkFile({});
        SetBookmarkBookFolder({});
        std::filesystem::remove_all(folder_);
    }
    std::filesystem::path folder_, file_;
};

TEST_F(BookmarkFile, SaveAndLoadByBookPathIgnoringCase) {
    TBookmarkBlock block;
    AddBookmark(block, 4, 0);
    // Header and entry 0 are set too, so the round trip checks the whole block.
    block.Header[2] = 1;
    block.Entries[0].Article = 6;
    ASSERT_TRUE(SaveBookmarks(folder_ / "Books" / "Tang.pbz", block));
    // One book makes one record of exactly kBookmarkRecordSize bytes.
    EXPECT_EQ(std::filesystem::file_size(file_), kBookmarkRecordSize);
    // Keys are paths relative to the book folder, with forward slashes.
    EXPECT_EQ(BookmarkKey(folder_ / "Books" / "sub" / "Tang.pbz"), "sub/Tang.pbz");

    TBookmarkBlock loaded;
    // The upper-case path finds the record saved under Tang.pbz.
    ASSERT_TRUE(LoadBookmarks(folder_ / "Books" / "TANG.PBZ", loaded));
    EXPECT_EQ(loaded, block);
}

TEST_F(BookmarkFile, SecondBookIsAppendedAndFirstKept) {
    TBookmarkBlock one, two;
    AddBookmark(one, 1, 0);
    AddBookmark(two, 2, 0);
    ASSERT_TRUE(SaveBookmarks(folder_ / "Books" / "one.pbz", one));
    ASSERT_TRUE(SaveBookmarks(folder_ / "Books" / "two.pbz", two));
    AddBookmark(two, 3, 0);
    ASSERT_TRUE(SaveBookmarks(folder_ / "Books" / "two.pbz", two));  // replaced in place
    // Saving two again rewrote its record, so the file still holds two records.
    EXPECT_EQ(std::filesystem::file_size(file_), 2 * kBookmarkRecordSize);
    TBookmarkBlock loaded;
    ASSERT_TRUE(LoadBookmarks(folder_ / "Books" / "one.pbz", loaded));
    EXPECT_EQ(loaded, one);
    ASSERT_TRUE(LoadBookmarks(folder_ / "Books" / "two.pbz", loaded));
    EXPECT_EQ(loaded, two);
}

// A disk that fills up while the bookmarks are written (simulated by a file
// size limit): the save reports the file by name and the old records stay.
TEST_F(BookmarkFile, FullDiskKeepsTheOldBookmarks) {
    TBookmarkBlock one, two;
    AddBookmark(one, 1, 0);
    AddBookmark(two, 2, 0);
    ASSERT_TRUE(SaveBookmarks(folder_ / "Books" / "one.pbz", one));
    std::string before, error;
    ASSERT_TRUE(ReadWholeFile(file_, before, error));

    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
    // process.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // The limit is the current file size, so appending a record for two cannot fit.
    small.rlim_cur = before.size();
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = SaveBookmarksTo(file_, "two.pbz", two, &error);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    // The error names the file.
    EXPECT_NE(error.find("Bookmark.dat"), std::string::npos) << error;
    std::string after;
    ASSERT_TRUE(ReadWholeFile(file_, after, error));
    EXPECT_EQ(after, before);
}

TEST_F(BookmarkFile, MissingFileOrRecordResetsTheBlock) {
    TBookmarkBlock block;
    AddBookmark(block, 1, 0);
    // A failed load resets the block to the empty block.
    EXPECT_FALSE(LoadBookmarks(folder_ / "Books" / "none.pbz", block));
    EXPECT_EQ(block, TBookmarkBlock());
    ASSERT_TRUE(SaveBookmarks(folder_ / "Books" / "a.pbz", TBookmarkBlock()));
    AddBookmark(block, 1, 0);
    // The file exists now but has no record for b.pbz, and the block is reset again.
    EXPECT_FALSE(LoadBookmarks(folder_ / "Books" / "b.pbz", block));
    EXPECT_EQ(block, TBookmarkBlock());
    SetBookmarkFile({});
    // With no bookmark file set, saving fails.
    EXPECT_FALSE(SaveBookmarks(folder_ / "Books" / "a.pbz", block));
}

TEST_F(BookmarkFile, OldLayoutIsConvertedWithKeysAndEntries) {
    std::string old;
    for (const char* key : {"first.pbz", "second.pbz"}) {
        // Builds the old record layout: the key at offset 0, then 64 entries of 8 bytes from
        // offset 256, each starting with the article as a little-endian 32-bit value.
        std::string record(kOldBookmarkRecordSize, '\0');
        record.replace(0, std::string(key).size(), key);
        for (int i = 0; i < 64; ++i) {
            std::int32_t article = key[0] == 'f' ? i : 100 + i;
            for (int b = 0; b < 4; ++b)
                record[256 + 8 * static_cast<size_t>(i) + static_cast<size_t>(b)] =
                    static_cast<char>(article >> (8 * b));
        }
        old += record;
    }
    std::ofstream(file_, std::ios::binary) << old;
    TBookmarkBlock loaded;
    ASSERT_TRUE(LoadBookmarks(folder_ / "Books" / "second.pbz", loaded));
    // After the load the file is 2048 bytes long for the two converted books.
    EXPECT_EQ(std::filesystem::file_size(file_), 2048u);
    EXPECT_EQ(loaded.Entries[0].Article, 100);
    EXPECT_EQ(loaded.Entries[63].Article, 163);
    ASSERT_TRUE(LoadBookmarks(folder_ / "Books" / "first.pbz", loaded));
    EXPECT_EQ(loaded.Entries[5].Article, 5);
}

TEST_F(BookmarkFile, ReopeningABookRestoresPositionAndDropsStaleEntries) {
    fbook book = test::LoadBody(R"(<contents><part><chapter><article title="a"/>
        <article title="b"/></chapter><chapter><article title="c"/></chapter></part></contents>)");
    book.FileName = (folder_ / "Books" / "x.pbz").string();
    AddBookmark(book.Bookmarks, 7, 0);  // from an older, longer edition
    AddBookmark(book.Bookmarks, 8, 0);
    AddBookmark(book.Bookmarks, 1, 0);
    book.Bookmarks.Entries[0].Article = 2;
    ASSERT_TRUE(StoreBookmarks(book));
    ResetBookmarks(book.Bookmarks);
    // Restoring drops 7 and 8, which lie past the book's three articles, and moves to entry 0's
    // article 2, which is c, the first article of chapter 1.
    ASSERT_TRUE(RestoreBookmarks(book, true));
    EXPECT_EQ(Articles(book.Bookmarks), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(book.CurrentPart, 0);
    EXPECT_EQ(book.CurrentChapter, 1);
    EXPECT_EQ(book.CurrentArticle, 0);
}

// Savers of Bookmark.dat killed at a thousand random points: every book's
// block read afterwards is the last one reported saved (or the one cut off),
// the other books' records are untouched, and the next save clears whatever
// temporary file the killed one left.
[[noreturn]] void SaveBookmarksForever(const std::filesystem::path& file, int from, int fd) {
    // Saves in an endless loop, cycling over five books and numbering each save; a report before
    // each save and one after it let the reader of fd tell finished saves from one cut off by the
    // kill.
    for (int n = from;; ++n) {
        const int book = n % 5;
        TBookmarkBlock block;
        AddBookmark(block, n, book);
        test::Report(fd, {0, book, n, 0});
        // _exit ends the child at once with code 4, without running exit handlers.
        if (!SaveBookmarksTo(file, "book" + std::to_string(book) + ".pbz", block)) _exit(4);
        test::Report(fd, {1, book, n, 0});
    }
}

TEST_F(BookmarkFile, AThousandKilledSavesKeepEveryBooksLastBlock) {
    std::mt19937 rng(5);
    std::array<int, 5> want{};  // the article last saved for each book (0: none yet)
    // Article numbers keep rising across rounds, so an older block is never mistaken for a newer
    // one.
    int next = 1;
    for (int round = 0, rounds = test::KillRounds(); round < rounds; ++round) {
        bool stopped = false;
        const auto reports =
            test::RunAndKill([&](int fd) { SaveBookmarksForever(file_, next, fd); }, 3000, rng,
                             round % 4 == 0, stopped);
        ASSERT_FALSE(stopped) << "round " << round;
        // The number of a save that started but never reported done, if the kill came during one.
        int cut = -1;
        for (const test::KillReport& r : reports) {
            next = std::max(next, r.id + 1);
            if (r.done) want[static_cast<std::size_t>(r.op)] = r.id;
            // Only the last report matters: a finished save clears the cut, and a started one sets
            // it.
            cut = r.done ? -1 : r.id;
        }
        for (int book = 0; book < 5; ++book) {
            TBookmarkBlock block;
            const bool found =
                LoadBookmarksFrom(file_, "book" + std::to_string(book) + ".pbz", block);
            const int article = found ? block.Entries[1].Article : 0;
            // A book may differ from its last finished save only by holding the save that was cut
            // off, and that block then counts as the book's latest.
            if (article != want[static_cast<std::size_t>(book)]) {
                ASSERT_EQ(article, cut) << "round " << round << ", book " << book;
                want[static_cast<std::size_t>(book)] = cut;
            }
        }
        TBookmarkBlock mine;
        AddBookmark(mine, 1, 0);
        // A save by this process must succeed on whatever the killed saver left and remove any
        // temporary file it left behind.
        ASSERT_TRUE(SaveBookmarksTo(file_, "parent.pbz", mine));
        ASSERT_EQ(std::vector<std::string>{}, test::LeftTemporaries(file_)) << "round " << round;
    }
}

TEST(BookmarkRecords, ShortOrForeignBytesFindNothing) {
    TBookmarkBlock block;
    // 1023 zero bytes and no bytes at all find no record, whatever the key.
    EXPECT_FALSE(FindBookmarkRecord(std::string(1023, '\0'), "", block));
    EXPECT_FALSE(FindBookmarkRecord("", "x", block));
}

}  // namespace
}  // namespace yb
