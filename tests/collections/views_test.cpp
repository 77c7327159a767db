// The browsing views of the registered poem files and the save-target chooser.

#include <gtest/gtest.h>

#include "collection_fixtures.h"
#include "collections/collection_views.h"

namespace yb {
namespace {

using test::B5;

// Aggregate initialization is positional, so the values must follow tPoemFilePoemRec's member
// order: Big5 author and title, an empty third field, `number`, two zero fields, then `id` and
// `when`.
tPoemFilePoemRec Entry(const char* author, const char* title, std::uint32_t id, double when,
                       int number) {
    return {B5(author), B5(title), "", number, 0, 0, id, when};
}

// `count` is taken from the entries vector so the two never disagree. `flags` defaults to zero;
// the save-target test passes kCollectionHidden.
tPoemFileRec Collection(const char* author, const char* title, double when,
                        std::vector<tPoemFilePoemRec> entries, std::int32_t flags = 0) {
    // kPfdCollection marks the record as a collection. The browse views then show it as a heading
    // row with its entries at level 2 beneath.
    tPoemFileRec rec;
    rec.kind = kPfdCollection;
    rec.author = B5(author);
    rec.title = B5(title);
    rec.modified = when;
    rec.entries = std::move(entries);
    rec.count = static_cast<std::int32_t>(rec.entries.size());
    rec.flags = flags;
    return rec;
}

// A single-poem file: `rec.title` is left empty and the title lives only on its one entry, which
// has id 0 and number 0. The tests expect `kind` 1 to caption as part -3 and the default 2 as part
// -4.
tPoemFileRec Standalone(const char* author, const char* title, double when, int kind = 2) {
    tPoemFileRec rec;
    rec.kind = kind;
    rec.author = B5(author);
    rec.modified = when;
    rec.entries = {Entry(author, title, 0, when, 0)};
    return rec;
}

// Each caption reads "Part Level Chapter Article text", so one string pins every TOC field. The
// text comes from book.Notes through `at()`, so an out-of-range Text index throws instead of
// reading past the notes. It is turned back into UTF-8 so expectations can be literals.
std::vector<std::string> Captions(const fbook& book, const TTOC& toc) {
    std::vector<std::string> out;
    for (const TTocEntry& e : toc.Entries) {
        out.push_back(std::to_string(e.Part) + " " + std::to_string(e.Level) + " " +
                      std::to_string(e.Chapter) + " " + std::to_string(e.Article) + " " +
                      Big5ToUtf8(book.Notes.at(static_cast<std::size_t>(e.Text)).Text));
    }
    return out;
}

// The `when` values are day serials that the captions render as yy-mm-dd. The Article column holds
// the file's index in `files` and the Chapter column the entry's position inside its collection.
// Standalone rows use -1 for the chapter.
TEST(CollectionViews, FourViewsSortedAsTheirNamesSay) {
    const std::vector<tPoemFileRec> files = {
        Standalone("乙", "甲詩", 45100, 1),
        Collection("丙", "乙集", 45000,
                   {Entry("乙", "乙篇", 30, 45002, 1), Entry("甲", "甲篇", 10, 45001, 3)}),
        Collection("甲", "甲集", 45200, {Entry("丁", "丁篇", 5, 45200, 2)}),
        Collection("甲", "空集", 45300, {}),
    };
    const fbook book = BuildBrowseBook(files);
    ASSERT_EQ(4u, book.Tocs.size());
    EXPECT_EQ("按修改日期排序", Big5ToUtf8(book.Tocs[0].Name));
    EXPECT_EQ("按格律分類排序", Big5ToUtf8(book.Tocs[3].Name));
    using V = std::vector<std::string>;
    // In the date view the "other file" row comes first. Collections follow, newest first: 甲集 with
    // 45200 is ahead of 乙集 with 45000. The standalone group and its file come last here, and the
    // entry-less 空集 gets no row in either of the first two views.
    EXPECT_EQ((V{"-7 1 -1 -1 其他 (從檔案中選擇)...... ", "-6 1 -1 2 甲《甲集》",
                 "-5 2 0 2 丁 - 丁篇 (23-10-01)", "-6 1 -1 1 丙《乙集》",
                 "-5 2 0 1 乙 - 乙篇 (23-03-17)", "-5 2 1 1 甲 - 甲篇 (23-03-16)",
                 "-11 1 -1 -1 未歸集作品", "-3 2 -1 0 乙 - 甲詩 (23-06-23)"}),
              Captions(book, book.Tocs[0]));
    // The second view lists 乙集 before 甲集 and keeps the standalone group after the collections.
    EXPECT_EQ((V{"-7 1 -1 -1 其他 (從檔案中選擇)...... ", "-6 1 -1 1 丙《乙集》",
                 "-5 2 0 1 乙 - 乙篇 (23-03-17)", "-5 2 1 1 甲 - 甲篇 (23-03-16)",
                 "-6 1 -1 2 甲《甲集》", "-5 2 0 2 丁 - 丁篇 (23-10-01)", "-11 1 -1 -1 未歸集作品",
                 "-3 2 -1 0 乙 - 甲詩 (23-06-23)"}),
              Captions(book, book.Tocs[1]));
    // Byte order: 丙 (A4FE) before 甲 (A5D2).
    const V by_author = Captions(book, book.Tocs[2]);
    EXPECT_EQ("-6 1 -1 1 丙《乙集》", by_author[1]);
    EXPECT_EQ("-5 2 0 1 乙 - 乙篇 (23-03-17)", by_author[2]);
    const V by_metre = Captions(book, book.Tocs[3]);
    EXPECT_EQ("-6 1 -1 2 甲《甲集》", by_metre[1]);
    EXPECT_EQ("-5 2 1 1 甲 - 甲篇 (23-03-16)", by_metre[4]);
}

// Here the standalone file (45500) is newer than the only collection (45000), and the date view
// moves the standalone group to row 1. The second view still puts it after the collection's
// heading and entry, at row 3.
TEST(CollectionViews, DateViewPutsNewerStandaloneFilesFirst) {
    const std::vector<tPoemFileRec> files = {
        Collection("甲", "集", 45000, {Entry("甲", "篇", 1, 45000, 1)}),
        Standalone("乙", "單", 45500),
    };
    const fbook book = BuildBrowseBook(files);
    EXPECT_EQ("-11 1 -1 -1 未歸集作品", Captions(book, book.Tocs[0])[1]);
    EXPECT_EQ("-4 2 -1 1 乙 - 單 (24-07-27)", Captions(book, book.Tocs[0])[2]);
    EXPECT_EQ("-11 1 -1 -1 未歸集作品", Captions(book, book.Tocs[1])[3]);
}

// The hidden collection and the standalone file get no row. Two fixed rows come first, then the
// collections, newest first. Their Article values 3 and 0 are their indices in `files`.
TEST(CollectionViews, SaveTargetsSkipHiddenCollections) {
    const std::vector<tPoemFileRec> files = {
        Collection("甲", "舊集", 45000, {}),
        Standalone("乙", "單", 45500),
        Collection("乙", "隱集", 45600, {}, kCollectionHidden),
        Collection("丙", "新集", 45700, {}),
    };
    const fbook book = BuildSaveTargetBook(files);
    ASSERT_EQ(1u, book.Tocs.size());
    EXPECT_EQ("請選擇想儲存到的詩集", Big5ToUtf8(book.Tocs[0].Name));
    EXPECT_EQ(3, book.Tocs[0].Options);
    EXPECT_EQ((std::vector<std::string>{"-9 1 -1 -1 儲存成單獨的檔案 ......",
                                        "-8 1 -1 -1 建立新的詩集 ...... ", "-10 1 -1 3 丙《新集》",
                                        "-10 1 -1 0 甲《舊集》"}),
              Captions(book, book.Tocs[0]));
}

}  // namespace
}  // namespace yb
