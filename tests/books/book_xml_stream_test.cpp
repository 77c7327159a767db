// Reading a book's articles while its document is parsed must give what reading the whole
// record tree gives: the same book, result and messages, whatever order the sections come in.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "book_fixtures.h"
#include "books/book.h"
#include "books/book_xml.h"
#include "books/book_xml_reader.h"
#include "text/files.h"

namespace yb {
namespace {

using test::BookXml;

// Holds everything one read yields: its result, the book it filled and every message sent to the
// book message sink during the read.
struct Reading {
    tReadResult Result;
    fbook Book;
    std::vector<std::string> Messages;
};

// The sink is installed before reading and cleared before returning. This matters because the
// lambda captures the local reading by reference and must not be called once the function has
// returned.
Reading Read(const std::string& xml, bool streaming) {
    Reading reading;
    SetBookMessageSink([&](const std::string& message) { reading.Messages.push_back(message); });
    tXML_Big5_PoemStructure reader(reading.Book, false);
    reader.SetStreaming(streaming);
    reader.SetSourceText(xml);
    reading.Result = reader.Read();
    SetBookMessageSink(nullptr);
    return reading;
}

// Everything of a book a reader of it sees, in one comparable text.
std::string Dump(const fbook& book) {
    // Every scalar field of the book header goes on one line, with the numeric fields as decimal
    // numbers. A difference in any of them therefore changes the dump.
    std::string out = book.Title + "|" + book.Password + "|" + book.Base + "|" +
                      std::to_string(book.Author) + "," + std::to_string(book.Description) + "," +
                      std::to_string(book.Copyright) + "," + std::to_string(book.TextType) + "," +
                      std::to_string(book.Script) + "," + std::to_string(book.Tag) + "," +
                      std::to_string(book.Options) + "," + std::to_string(book.ScoreBook) + "," +
                      std::to_string(book.AutoToc) + "\n";
    // Each item of each list gets its own line, tagged by a letter. An extra, missing or reordered
    // item then shows as a difference.
    for (const tAuthor& a : book.Authors)
        out += "A " + a.Name + " " + std::to_string(a.Info) + "\n";
    for (const std::string& s : book.Scripts) out += "S " + s + "\n";
    for (const tScriptStr& n : book.Notes)
        out += "N " + n.Text + " " + std::to_string(n.Script) + "\n";
    for (const tCharStyle& s : book.Styles) {
        out += "Y " + s.Name + " " + s.Font + " " + std::to_string(s.Flags) + " " +
               std::to_string(s.Color) + " " + std::to_string(s.FontStyle) + "\n";
    }
    // Parts, chapters and articles are indented by depth. Article text sits in brackets so that
    // leading and trailing spaces, and line breaks, stay visible.
    for (const fpart& p : book.Parts) {
        out += "P " + p.Title + " " + std::to_string(p.Author) + " " + std::to_string(p.Script) +
               " " + std::to_string(p.TextType) + "\n";
        for (const fchapter& c : p.Chapters) {
            out += " C " + c.Title + " " + std::to_string(c.Author) + " " +
                   std::to_string(c.Script) + " " + std::to_string(c.TextType) + "\n";
            for (const fpoem& a : c.Articles) {
                out += "  " + a.Title + " " + std::to_string(a.Serial) + " " +
                       std::to_string(a.UniqueId) + " " + std::to_string(a.ScoreOptions) + " " +
                       std::to_string(a.TitleFormat) + " " + std::to_string(a.Author) + " " +
                       std::to_string(a.Script) + " " + std::to_string(a.Style) + " " +
                       std::to_string(a.TitleNote) + " " + std::to_string(a.Translation) + " " +
                       std::to_string(a.Description) + " " + std::to_string(a.TextType) + " [" +
                       a.Text + "]\n";
            }
        }
    }
    // Each table of contents is followed by its entries as text, part, chapter, article and level.
    for (const TTOC& toc : book.Tocs) {
        out += "T " + toc.Name + " " + std::to_string(toc.Options) + "\n";
        for (const TTocEntry& e : toc.Entries) {
            out += " " + std::to_string(e.Text) + "," + std::to_string(e.Part) + "," +
                   std::to_string(e.Chapter) + "," + std::to_string(e.Article) + "," +
                   std::to_string(e.Level) + "\n";
        }
    }
    return out;
}

// The reading without streaming is the reference. The streamed reading must match its status,
// message, offset, sink messages and dumped book, and SCOPED_TRACE names the case in any failure.
void ExpectSameReading(const std::string& xml, const std::string& what) {
    SCOPED_TRACE(what);
    const Reading whole = Read(xml, false);
    const Reading streamed = Read(xml, true);
    EXPECT_EQ(streamed.Result.Status, whole.Result.Status);
    EXPECT_EQ(streamed.Result.Message, whole.Result.Message);
    EXPECT_EQ(streamed.Result.Offset, whole.Result.Offset);
    EXPECT_EQ(streamed.Messages, whole.Messages);
    EXPECT_EQ(Dump(streamed.Book), Dump(whole.Book));
}

TEST(BookXmlStream, EverySectionOrderReadsAsTheWholeTree) {
    // The article uses the style red, an unknown element zz, and a note whose id 1 matches its
    // notetext. Cases without a styles section therefore hit red as an unknown style.
    const char* const kArticle =
        R"(<article title="甲" uniqueid="1,2,3,4"><text>床前<red>明月</red>光<n id="1">，</n>
           <b>疑</b><zz>是</zz></text><notetext id="1">注</notetext></article>)";
    const std::string article = kArticle;
    const struct {
        const char* what;
        std::string body;
    } kCases[] = {
        {"sections in the usual order",
         R"(<info><title>書</title><options>65536</options></info>
            <styles><red color="紅"/></styles><contents titleformat="author-title">)" +
             article + R"(</contents><authors><author name="李白">生平</author></authors>)"},
        {"styles after the contents",
         R"(<info><title>書</title></info><contents><part title="卷"><chapter title="章">)" +
             article + R"(</chapter></part></contents><styles><red color="紅"/></styles>)"},
        {"info after the contents",
         R"(<contents><part><chapter>)" + article +
             R"(<article title="乙" scoreoptions="Z"><text>字</text></article></chapter></part>
            </contents><info><title>後</title><titleformat>author-title</titleformat>
            <options>65536</options></info><styles/>)"},
        {"titles, authors and types as children, before and after the articles",
         R"(<info/><styles/><contents><texttype>text</texttype><part author="王維">
            <chapter><texttype>score</texttype>)" +
             article + R"(<author>杜甫</author><titleformat>title-author</titleformat>)" + article +
             R"(<title>章名</title></chapter><script>s1</script><chapter>)" + article +
             R"(</chapter><title>卷名<b>粗</b></title></part><part>  </part>
            <part title="空"><chapter title="無"/></part></contents>)"},
        {"articles where no chapter holds them",
         R"(<info/><styles/><contents>)" + article + R"(<part>)" + article +
             R"(<x><article title="深"><text>字</text></article></x><chapter><x>)" + article +
             R"(</x>)" + article + R"(</chapter></part></contents>)"},
        {"a second contents and a root attribute of a section's name",
         R"(<info/><styles/><contents><part><chapter>)" + article +
             R"(</chapter></part></contents><contents><part><chapter>)" + article +
             R"(</chapter></part></contents>)"},
        {"a bad value in the middle",
         R"(<info/><styles/><contents><part title="卷"><chapter title="章">)" + article +
             R"(<article uniqueid="1,x,3,4"><text>字</text></article>)" + article +
             R"(</chapter><chapter>)" + article + R"(</chapter></part><part><chapter>)" + article +
             R"(</chapter></part></contents><tocs><toc title="目"/></tocs>)"},
        {"a bad value in the middle, then an XML error",
         R"(<info/><styles/><contents><part><chapter>)" + article +
             R"(<article uniqueid="1,x,3,4"><text>字</text></article>)" + article +
             R"(</chapter></part></contents><tocs></toc>)"},
        {"an unknown style, then an XML error",
         R"(<info/><contents><part><chapter>)" + article + R"(</chapter></part></contents><<)"},
        {"notes, tables of contents and authors",
         R"(<info><author>蘅塘退士</author><description>說明</description></info><styles/>
            <contents><part title="卷"><chapter title="章"><author>李白2</author>)" +
             article + R"(<article title="乙"><titlenote>題注</titlenote><text>字<n><notetext>
            自動</notetext>詞</n></text><translation>譯</translation></article></chapter></part>
            </contents><authors><author name="李白">生平</author></authors>
            <tocs auto="no"><toc title="目"><root title="卷"><item article="卷:章:乙"/></root>
            </toc></tocs>)"},
    };
    // BookXml wraps each body in the declaration and a <book> root, then converts it to Big5.
    for (const auto& c : kCases) ExpectSameReading(BookXml(c.body), c.what);
    // This document is built by hand because its root element carries attributes, which BookXml's
    // own <book> tag cannot.
    ExpectSameReading(
        test::Big5(R"(<book contents="x" info="y"><contents><part><chapter>)" + article +
                   R"(</chapter></part></contents><info><title>書</title></info></book>)"),
        "root attributes named as sections");
}

// Compares the two readings over every bundled book and every fuzz corpus document. Files ending
// in .pbz, and files that cannot be read, are skipped.
TEST(BookXmlStream, BundledBooksAndFuzzDocumentsReadAsTheWholeTree) {
    const std::filesystem::path source = YUNBI_SOURCE_DIR;
    int documents = 0;
    for (const auto& folder :
         {source / "data" / "books", source / "fuzz" / "corpus" / "book_xml"}) {
        // With an error code, a missing folder simply yields no entries. The count checked at the
        // end stops the test from passing on no documents at all.
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            if (!entry.is_regular_file() || entry.path().extension() == ".pbz") continue;
            std::string bytes, error;
            if (!ReadWholeFile(entry.path(), bytes, error)) continue;
            ExpectSameReading(bytes, entry.path().filename().string());
            ++documents;
        }
    }
    EXPECT_GT(documents, 2);
}

// A file long enough that the reader gives back the part it has read: an error near its end
// still names the right line and column (as when the same text is read from memory, where
// nothing is given back), and with the error mended every article is read.
TEST(OwnText, SaysWhetherEveryLineBreakStartsAUnit) {
    // Texts of up to four pieces, lead bytes alone before line breaks among them: the answer
    // must be what a walk over the units of the result finds, as the shortcut at the end of an
    // article relies on it.
    const std::vector<std::string> pieces{"a",    "\xA4\x40", "\xA4\xEB", "\xA4",
                                          "\x80", " ",        "\n",       "\t"};
    // Grows the set of texts one piece at a time, from length 1 to 4. That gives 8, 64, 512 and
    // then 4096 texts, and each is appended both to an empty buffer and to one that already ends
    // in a lone lead byte.
    std::vector<std::string> texts{""};
    for (int length = 1; length <= 4; ++length) {
        std::vector<std::string> longer;
        for (const std::string& text : texts) {
            for (const std::string& piece : pieces) longer.push_back(text + piece);
        }
        // After the swap, texts holds exactly the texts of the current length, which the next
        // round extends again.
        texts.swap(longer);
        for (const std::string& text : texts) {
            for (const std::string& before : {std::string(), std::string("\xA4")}) {
                tArticleBuffer buffer;
                buffer.Append(before);
                // The return value claims that every line break in the result starts a unit. The
                // walk below checks that claim against the actual units.
                const bool aligned = AppendOwnText(text, buffer);
                const std::string out(buffer.View());
                // Stays true only while every unit that is not a plain character is an inline line
                // break.
                bool walked = true;
                TextUnitWalker walker(out);
                for (TextUnit unit; walker.Next(unit);) {
                    if (unit.kind == TextUnit::kChar) continue;
                    walked = walked && unit.code == ucInline && unit.arg == icLineBreak;
                }
                EXPECT_EQ(aligned, walked) << testing::PrintToString(before + text);
                // Every byte of 0x20 and up is copied; every other byte gives one or two.
                EXPECT_EQ(out.size() - before.size(),
                          text.size() +
                              static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
            }
        }
    }
}

// Writes a file of more than 9 MiB that ends in an unclosed element, then reads it from memory and
// from disk. The two readings must report the same error at the same place.
TEST(BookXmlStream, LongFilesTellTheRightPlaceOfALateError) {
    const std::filesystem::path folder = test::TempFolder("stream");
    const std::filesystem::path path = folder / "long.pbx";
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"big5\"?>\n<book>\n<contents><part><chapter>\n";
    int articles = 0;
    // Articles are added until the text reaches 9 MiB, and articles counts how many were written.
    for (; xml.size() < (std::size_t{9} << 20); ++articles) {
        xml += "<article title=\"t\"><text>\n\xA9\xFA\xA4\xEB\n</text></article>\n";
    }
    // <bad> is never closed before </book>, so the read must end in kBadXml.
    xml += "</chapter></part></contents>\n  <bad></book>\n";
    fbook book;
    // Reading from memory serves as the reference for the message and the offset.
    const tReadResult fromMemory = LoadBookFromText(book, xml);
    ASSERT_EQ(fromMemory.Status, TReadStatus::kBadXml);
    ASSERT_NE(fromMemory.Message.find("(line " + std::to_string(3 * articles + 5) + ", column"),
              std::string::npos)
        << fromMemory.Message;
    // Each line break before an offset becomes one byte longer as CR LF, so the file offset is the
    // memory offset plus the number of earlier line breaks. The message, which names a line and
    // column, stays the same.
    const auto lineBreaksBefore = [&](std::int64_t offset) {
        return std::count(xml.begin(), xml.begin() + offset, '\n');
    };
    for (const bool crlf : {false, true}) {
        SCOPED_TRACE(crlf ? "CR LF" : "LF");
        std::string bytes;
        for (char c : xml) bytes += c == '\n' && crlf ? std::string("\r\n") : std::string(1, c);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        const tReadResult result = LoadBook(book, path);
        EXPECT_EQ(result.Status, TReadStatus::kBadXml);
        EXPECT_EQ(result.Message, fromMemory.Message);
        EXPECT_EQ(result.Offset,
                  fromMemory.Offset + (crlf ? lineBreaksBefore(fromMemory.Offset) : 0));
        // A read that fails leaves the book with no parts.
        EXPECT_TRUE(book.Parts.empty());

        // Five spaces replace the five bytes of <bad>, so the document becomes well formed without
        // any offset shifting.
        bytes.replace(bytes.find("<bad>"), 5, "     ");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        const tReadResult mended = LoadBook(book, path);
        ASSERT_TRUE(mended) << mended.Message;
        ComputeArticleTotals(book);
        // The mended file must give back every article that was written, however the reader splits
        // the long file.
        EXPECT_EQ(book.ArticleTotal, articles);
    }
    // Removes the temporary folder and the file written into it.
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace yb
