// Packed books: round trips, header-only reads, choosing the reader by
// content, and damaged files refused cleanly.

#include "books/packed_book.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "book_fixtures.h"
#include "text/stream.h"

namespace yb {
namespace {

using test::Big5;

// The body fills every header field (base, password, tag, score flag, script). It also holds a
// style, two parts with part and article scripts, notes of each kind, an author entry and a table
// of contents, so a round trip touches each section of the packed format. Its three articles give
// ArticleTotal 3.
const char* kBody = R"(
  <info><title>唐詩</title><author>編者</author><description>說明</description>
    <copyright>版權</copyright><base>media</base><password>pw</password><tag>9</tag>
    <scorebook>yes</scorebook><script>init</script></info>
  <styles><red color="#FF0000" font="Kai" fontstyle="B5"/></styles>
  <contents>
    <part title="卷一" author="甲"><script>p</script>
      <chapter title="五言"><article title="靜夜思" author="李白" uniqueid="1,2,3,4"
          scoreoptions="SOQM" titleformat="author-title">
        <titlenote>題注</titlenote>
        <text>床前<b>明月</b>光，<n>疑</n>是地上霜。</text><notetext>好像</notetext>
        <translation>譯</translation><description>析</description></article>
        <article title="二"><red/><text>x</text></article>
      </chapter>
    </part>
    <part title="卷二"><chapter title="七言"><article title="三"><text>y</text></article>
    </chapter></part>
  </contents>
  <authors><author name="李白">生平</author></authors>
  <tocs><toc title="Mine"><root title="Head"><item article="卷一:五言:二"/></root></toc></tocs>)";

// Compares field by field rather than whole books, so FileName and Packed, which differ between an
// XML read and a packed read, are left out. Notes and authors are walked element by element so a
// failure names the index.
void ExpectSameModel(const fbook& a, const fbook& b) {
    EXPECT_EQ(a.Title, b.Title);
    EXPECT_EQ(a.Password, b.Password);
    EXPECT_EQ(a.Base, b.Base);
    EXPECT_EQ(a.Author, b.Author);
    EXPECT_EQ(a.Description, b.Description);
    EXPECT_EQ(a.Copyright, b.Copyright);
    EXPECT_EQ(a.Script, b.Script);
    EXPECT_EQ(a.Tag, b.Tag);
    EXPECT_EQ(a.TextType, b.TextType);
    EXPECT_EQ(a.ScoreBook, b.ScoreBook);
    EXPECT_EQ(a.AutoToc, b.AutoToc);
    EXPECT_EQ(a.Reserved, b.Reserved);
    EXPECT_EQ(a.ArticleTotal, b.ArticleTotal);
    EXPECT_EQ(a.Parts, b.Parts);
    EXPECT_EQ(a.Scripts, b.Scripts);
    // ASSERT stops the helper before the loop could index past the shorter vector.
    ASSERT_EQ(a.Notes.size(), b.Notes.size());
    for (size_t i = 0; i < a.Notes.size(); ++i) {
        EXPECT_EQ(a.Notes[i].Text, b.Notes[i].Text);
        EXPECT_EQ(a.Notes[i].Script, b.Notes[i].Script);
    }
    ASSERT_EQ(a.Authors.size(), b.Authors.size());
    for (size_t i = 0; i < a.Authors.size(); ++i) {
        EXPECT_EQ(a.Authors[i].Name, b.Authors[i].Name);
        EXPECT_EQ(a.Authors[i].Info, b.Authors[i].Info);
    }
    EXPECT_EQ(a.Styles, b.Styles);
    EXPECT_EQ(a.Tocs, b.Tocs);
}

// ComputeArticleTotals runs after loading so ArticleTotal and the per-part counts are set before
// writing; the round trip compares them.
fbook SampleBook() {
    fbook book = test::LoadBody(kBody);
    ComputeArticleTotals(book);
    return book;
}

TEST(PackedBook, RoundTripReproducesTheModelForEveryKey) {
    const fbook book = SampleBook();
    ASSERT_EQ(book.ArticleTotal, 3);
    // The keys cover low values, alternating bit patterns, the high bit alone and all bits set;
    // the scrambling must invert for each of them.
    for (int key : {1, 2, 0x5A, 0x80, 0xA5, 0xFF}) {
        std::string bytes = WritePackedBookData(book, book.Base, static_cast<std::uint8_t>(key));
        fbook back;
        std::string error;
        ASSERT_TRUE(ReadPackedBookData(back, bytes, false, error)) << error;
        // Packed is set by the reader, so it is 1 even though the source book came from XML.
        EXPECT_EQ(back.Packed, 1);
        ExpectSameModel(book, back);
    }
}

TEST(PackedBook, StringsAreScrambledAndEmptyStringsAreFourZeroBytes) {
    fbook book;
    ResetBook(book, false);
    book.Title = "TITLE";
    // With key 0x33 the title bytes are scrambled, so the plain text "TITLE" must not appear
    // anywhere in the output.
    std::string bytes = WritePackedBookData(book, "", 0x33);
    // The first four bytes are the signature, the same ones the damage test alters.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x00\x77\x25\x06", 4));
    EXPECT_EQ(bytes.find("TITLE"), std::string::npos);
    // After the title come the author, description and copyright texts: all empty.
    const size_t title = 4 + 4 + 2 + 48;
    // A string is a 4-byte length, low byte first, followed by its bytes; "TITLE" gives length 5.
    EXPECT_EQ(bytes.substr(title, 4), std::string("\x05\x00\x00\x00", 4));
    // Skipping the title's 4 + 5 bytes leaves three empty strings, each only a zero length, so 12
    // zero bytes.
    EXPECT_EQ(bytes.substr(title + 9, 12), std::string(12, '\0'));
}

TEST(PackedBook, ZeroPartsReadsAsAnEmptyBookWithItsTables) {
    // A book with only info and one style and no contents must still store and restore its author,
    // note and style tables.
    fbook book = test::LoadBody(
        R"(<info title="T" author="A"><description>d</description></info>
             <styles><red color="red"/></styles>)");
    std::string error;
    fbook back;
    ASSERT_TRUE(ReadPackedBookData(back, WritePackedBookData(book, ""), false, error)) << error;
    EXPECT_TRUE(back.Parts.empty());
    EXPECT_EQ(back.Title, "T");
    // Author and Description are indexes into Authors and Notes, not texts, so the read must
    // rebuild both tables for these lookups to work.
    EXPECT_EQ(back.Authors[static_cast<size_t>(back.Author)].Name, "A");
    EXPECT_EQ(back.Notes[static_cast<size_t>(back.Description)].Text, "d");
    // The one custom style is added after the built-in ones.
    EXPECT_EQ(back.Styles.size(), static_cast<size_t>(kBuiltInStyleCount + 1));
}

TEST(PackedBook, HeaderOnlyReadGivesTheStoredAuthorName) {
    fbook book = SampleBook();
    std::string bytes = WritePackedBookData(book, "");
    fbook header;
    std::string error;
    // Passing true asks for a header-only read: title, author table and score flag are filled, but
    // no parts.
    ASSERT_TRUE(ReadPackedBookData(header, bytes, true, error)) << error;
    EXPECT_EQ(header.Title, Big5("唐詩"));
    // The book's author is read into index 1, after entry 0.
    ASSERT_EQ(header.Authors.size(), 2u);
    EXPECT_EQ(header.Author, 1);
    EXPECT_EQ(header.Authors[1].Name, Big5("編者"));
    EXPECT_TRUE(header.ScoreBook);
    EXPECT_TRUE(header.Parts.empty());
}

// Three stored styles, with index 2 renamed, come back as the full built-in count: the stored
// entries first, then the built-in names for indexes 3 to 10.
TEST(PackedBook, FewerThanElevenStylesAreCompletedAfterTheStoredOnes) {
    fbook book = SampleBook();
    book.Styles.resize(3);
    book.Styles[2].Name = "custom";
    // Every article is pointed at style 0 so none refers to a style beyond the three kept.
    for (auto& p : book.Parts)
        for (auto& c : p.Chapters)
            for (auto& a : c.Articles) a.Style = 0;
    fbook back;
    std::string error;
    ASSERT_TRUE(ReadPackedBookData(back, WritePackedBookData(book, ""), false, error)) << error;
    ASSERT_EQ(back.Styles.size(), static_cast<size_t>(kBuiltInStyleCount));
    EXPECT_EQ(back.Styles[2].Name, "custom");
    EXPECT_EQ(back.Styles[3].Name, "epenthesis");
    EXPECT_EQ(back.Styles[10].Name, "vaguechar");
}

// Offsets inside a packed file of the sample book.
struct Layout {
    // The twelve words after the first 10 header bytes; the damage test treats entries 1 to 6 as
    // the offsets of the part, author, script, note, style and toc counts.
    std::uint32_t sections[12];
};
Layout ReadLayout(const std::string& bytes) {
    Layout layout{};
    ByteReader in(bytes);
    // Skips the 10 bytes ahead of the section table.
    in.Seek(10);
    for (auto& s : layout.sections) s = in.ReadUInt32();
    return layout;
}
// Overwrites the four bytes at `at`, low byte first; at + 3 must lie inside the string.
void Poke(std::string& bytes, size_t at, std::int32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
}

// Each damage starts from the same good file, written with key 0x41, and changes one count, offset
// or length. The reader must fail, give an error text and leave the given book untouched, so
// nothing may be written into the target before the whole file checks out.
TEST(PackedBook, DamagedFilesAreRefusedAndLeaveTheBookAlone) {
    const std::string good = WritePackedBookData(SampleBook(), "", 0x41);
    const Layout layout = ReadLayout(good);
    struct Damage {
        const char* what;
        std::string bytes;
    };
    std::vector<Damage> damages;
    auto with = [&](const char* what, size_t at, std::int32_t value) {
        std::string bytes = good;
        Poke(bytes, at, value);
        damages.push_back({what, bytes});
    };
    // Counts far beyond what the remaining bytes could hold, or negative, must be rejected.
    with("part count", layout.sections[1], 1000000);
    with("negative part count", layout.sections[1], -1);
    with("author count", layout.sections[2], 0x7FFFFFFF);
    with("script count", layout.sections[3], 5000);
    with("note count", layout.sections[4], -7);
    with("style count", layout.sections[5], 100000);
    // The sample has one toc, so a count of three sends the reader past its data.
    with("toc count", layout.sections[6], 3);
    // 10 + 4 * 1 is the table word holding the part-count offset itself, pointed here one byte
    // past the end of the file.
    with("section offset past the end", 10 + 4 * 1, static_cast<std::int32_t>(good.size() + 1));
    with("section offset zero", 10 + 4 * 6, 0);
    // 58 is the title's length field, as in the scrambling test.
    with("title length", 58, 0x7FFFFFF0);
    // Only the first signature byte is changed.
    damages.push_back({"signature", std::string("\x01\x77\x25\x06", 4) + good.substr(4)});
    damages.push_back({"empty", ""});
    for (const Damage& d : damages) {
        fbook book;
        book.Title = "unchanged";
        std::string error;
        EXPECT_FALSE(ReadPackedBookData(book, d.bytes, false, error)) << d.what;
        EXPECT_FALSE(error.empty()) << d.what;
        EXPECT_EQ(book.Title, "unchanged") << d.what;
    }
}

// Every proper prefix, from empty to one byte short, must fail, so no read may run past the end of
// the data.
TEST(PackedBook, EveryTruncationIsRefused) {
    const std::string good = WritePackedBookData(SampleBook(), "", 0x41);
    for (size_t length = 0; length < good.size(); ++length) {
        fbook book;
        std::string error;
        EXPECT_FALSE(ReadPackedBookData(book, good.substr(0, length), false, error)) << length;
    }
}

// Each index is set outside its table's range or negative; the reader must replace each with 0
// rather than keep it.
TEST(PackedBook, BadIndexesBecomeZero) {
    fbook book = SampleBook();
    fpoem& poem = book.Parts[0].Chapters[0].Articles[0];
    poem.Author = 99;
    poem.Style = -3;
    poem.TitleNote = 1000;
    poem.Script = 77;
    book.Authors[1].Info = 5000;
    book.Notes[1].Script = -9;
    book.Tocs[0].Entries[0].Text = 123456;
    book.Tocs[0].Entries[1].Part = 9;  // no such article: becomes a heading
    book.Author = 42;
    fbook back;
    std::string error;
    ASSERT_TRUE(ReadPackedBookData(back, WritePackedBookData(book, ""), false, error)) << error;
    const fpoem& read = back.Parts[0].Chapters[0].Articles[0];
    EXPECT_EQ(read.Author, 0);
    EXPECT_EQ(read.Style, 0);
    EXPECT_EQ(read.TitleNote, 0);
    EXPECT_EQ(read.Script, 0);
    EXPECT_EQ(back.Authors[1].Info, 0);
    EXPECT_EQ(back.Notes[1].Script, 0);
    EXPECT_EQ(back.Tocs[0].Entries[0].Text, 0);
    // An entry naming a part that does not exist gets Part and Article both -1.
    EXPECT_EQ(back.Tocs[0].Entries[1].Part, -1);
    EXPECT_EQ(back.Tocs[0].Entries[1].Article, -1);
    EXPECT_EQ(back.Author, 0);
}

// Each test gets its own temporary folder, removed with all its contents afterwards.
class PackedFiles : public ::testing::Test {
  protected:
    void SetUp() override { folder_ = test::TempFolder("packed"); }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::filesystem::path Write(const char* name, const std::string& bytes) {
        std::filesystem::path path = folder_ / name;
        // Written in binary so the bytes are stored as given; the temporary stream closes at the
        // end of the statement, before the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::filesystem::path folder_;
};

// The extensions are swapped: packed bytes under .PBX and XML under .pbz, so OpenBook must detect
// the format by content.
TEST_F(PackedFiles, OpenBookChoosesTheReaderByContent) {
    fbook source = SampleBook();
    auto packedAsPbx = Write("Packed.PBX", WritePackedBookData(source, "media"));
    auto xmlAsPbz = Write("xml.pbz", test::BookXml(kBody));
    fbook a, b;
    std::string error;
    ASSERT_TRUE(OpenBook(a, packedAsPbx, error)) << error;
    ASSERT_TRUE(OpenBook(b, xmlAsPbz, error)) << error;
    EXPECT_EQ(a.Packed, 1);
    EXPECT_EQ(b.Packed, 0);
    EXPECT_EQ(a.Parts, b.Parts);
    EXPECT_EQ(a.FileName, packedAsPbx.string());  // real case kept
    // The stored base "media" is resolved against the book file's folder.
    EXPECT_EQ(a.Base, (folder_ / "media").string());
    EXPECT_EQ(a.ArticleTotal, 3);
    // OpenBook computes the totals: part 0 holds two articles.
    EXPECT_EQ(a.Parts[0].ArticleCount, 2);
}

// A file is read a window at a time: a book many windows long, with strings across their
// borders and one longer than a window, reads as its bytes in memory do, whole or cut short.
TEST_F(PackedFiles, LargeBooksReadFromTheFileAsFromMemory) {
    fbook source = SampleBook();
    std::vector<fpoem>& articles = source.Parts[0].Chapters[0].Articles;
    // 3000 copies with texts of 0 to 699 bytes make the book span many windows and put string ends
    // at varied offsets.
    for (int i = 0; i < 3000; ++i) {
        fpoem poem = articles[0];
        poem.Title = std::to_string(i);
        poem.Text = std::string(static_cast<size_t>(i % 700), static_cast<char>('a' + i % 26));
        articles.push_back(std::move(poem));
    }
    // One 600 KiB text is longer than a single window.
    articles[1].Text = std::string(600 * 1024, 'x');
    ComputeArticleTotals(source);
    const std::string bytes = WritePackedBookData(source, "media", 7);
    // Guards the size the window cases rely on.
    ASSERT_GT(bytes.size(), 1500u * 1024);
    const auto path = Write("large.pbz", bytes);
    fbook fromFile, fromMemory;
    std::string error;
    ASSERT_TRUE(ReadPackedBook(fromFile, path, false, error)) << error;
    ASSERT_TRUE(ReadPackedBookData(fromMemory, bytes, false, error)) << error;
    ExpectSameModel(fromFile, fromMemory);
    // The long text must survive whole, not only match between the two reads.
    EXPECT_EQ(fromFile.Parts[0].Chapters[0].Articles[1].Text, articles[1].Text);

    // The cuts fall in the signature, in the header, just past 256 KiB, at the middle and one byte
    // short. File and memory reads must fail with the same message.
    for (size_t cut :
         {size_t{3}, size_t{300}, size_t{256 * 1024 + 3}, bytes.size() / 2, bytes.size() - 1}) {
        const auto cutPath = Write("cut.pbz", bytes.substr(0, cut));
        std::string fileError, memoryError;
        fbook unused;
        EXPECT_FALSE(ReadPackedBook(unused, cutPath, false, fileError)) << cut;
        EXPECT_FALSE(ReadPackedBookData(unused, bytes.substr(0, cut), false, memoryError));
        EXPECT_EQ(fileError, memoryError) << cut;
    }
}

TEST_F(PackedFiles, WindowsBaseFoldersAreResolvedWithoutBreakingBig5) {
    // 許 ends in the byte of a backslash.
    auto xml = Write("b.pbx", test::BookXml(R"(<info><base>sub\許</base></info>)"));
    fbook book;
    std::string error;
    ASSERT_TRUE(OpenBook(book, xml, error)) << error;
    EXPECT_EQ(book.Base, (folder_ / "sub" / Big5("許")).string());
}

TEST_F(PackedFiles, OpenBookFailureLeavesTheBookUnchanged) {
    // Keeps 100 bytes of a packed file: the signature is intact but the rest is cut short.
    auto broken = Write("broken.pbz", WritePackedBookData(SampleBook(), "").substr(0, 100));
    fbook book = SampleBook();
    std::string error;
    EXPECT_FALSE(OpenBook(book, broken, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(book.ArticleTotal, 3);
    // A missing file fails the same way and also leaves the book as it was.
    EXPECT_FALSE(OpenBook(book, folder_ / "missing.pbz", error));
    EXPECT_EQ(book.ArticleTotal, 3);
}

// PackBookFile writes into out/, so the "media" folder beside the XML is stored relative to the
// new file as "../media".
TEST_F(PackedFiles, PackWritesRelativeBaseAndReadsBackTheSameModel) {
    auto xml = Write("book.pbx", test::BookXml(kBody));
    std::filesystem::create_directories(folder_ / "out");
    auto packed = folder_ / "out" / "book.pbz";
    std::string error;
    ASSERT_TRUE(PackBookFile(xml, packed, error)) << error;
    fbook fromXml, fromPacked;
    ASSERT_TRUE(OpenBook(fromXml, xml, error)) << error;
    ASSERT_TRUE(OpenBook(fromPacked, packed, error)) << error;
    ExpectSameModel(fromXml, fromPacked);
    fbook raw;
    // ReadPackedBook, unlike OpenBook, leaves Base as stored.
    ASSERT_TRUE(ReadPackedBook(raw, packed, false, error)) << error;
    EXPECT_EQ(raw.Base, "../media");

    // ReadBookInfo reads header fields from either format and reports which one it found.
    BookHeaderInfo info;
    ASSERT_TRUE(ReadBookInfo(packed, info, error)) << error;
    EXPECT_TRUE(info.Packed);
    EXPECT_EQ(info.Title, Big5("唐詩"));
    ASSERT_TRUE(ReadBookInfo(xml, info, error)) << error;
    EXPECT_FALSE(info.Packed);
    EXPECT_EQ(info.Author, Big5("編者"));
    EXPECT_TRUE(IsPackedBook(packed));
    EXPECT_FALSE(IsPackedBook(xml));
    // A missing file counts as not packed rather than raising an error.
    EXPECT_FALSE(IsPackedBook(folder_ / "missing"));
}

}  // namespace
}  // namespace yb
