// The event-driven Big5 XML reader: grammar, events, content modes and error messages.

#include "text/xml_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

namespace yb {
namespace {

// Shortest declaration the reader accepts; most sources start with it because a document without
// one is rejected, as the "no declaration" case shows.
const std::string kDecl = "<?xml version=\"1.0\"?>";

// Runs a bare reader over the source and writes every event into a log:
// <a k=v> start, </a> end, <a/> empty, [text], ?target:content.
struct ReadResult {
    bool ok = false;
    std::string log;
    std::string error;
};

// Runs a fresh reader whose handlers append each event to one log string, so a case checks a whole
// parse with a single comparison. When given, answer picks the action for each tag; otherwise
// every tag answers xaInherit.
ReadResult Read(const std::string& source,
                std::function<TXmlTagAction(const std::string&, TXmlTagForm)> answer = nullptr) {
    // The handlers capture run by reference; this is sound because reader is destroyed before Read
    // returns.
    tXML_Big5 reader;
    ReadResult run;
    reader.OnText = [&](tXML_Big5&, const std::string& text) {
        run.log += "[" + text + "]";
        return true;
    };
    reader.OnTag = [&](tXML_Big5&, const std::string& name, const tTagParameters& attributes,
                       TXmlTagForm form) {
        run.log += form == xtClose ? "</" : "<";
        run.log += name;
        for (const tNameValue& a : attributes) run.log += " " + a.Name + "=" + a.Value;
        run.log += form == xtEmpty ? "/>" : ">";
        // xaInherit keeps the content mode of the enclosing element; in the content-mode test, <i>
        // inside a hidden <h> is hidden too.
        return answer ? answer(name, form) : xaInherit;
    };
    reader.OnInstruction = [&](tXML_Big5&, const std::string& target, const std::string& content) {
        run.log += "?" + target + ":" + content;
        return true;
    };
    reader.SetSourceText(source);
    run.ok = reader.Parse();
    run.error = reader.ErrorMessage();
    // Parse's result and HasError must agree for every source: each failure leaves an error and
    // each success leaves none.
    EXPECT_EQ(reader.HasError(), !run.ok) << source;
    return run;
}

// Each case pairs a source with the exact event log. Comments, the document type and empty
// instructions or CDATA produce no events, and end tags are reported as written, even with another
// name or with attributes.
TEST(XmlReader, AcceptsWellFormedDocuments) {
    const struct {
        const char* name;
        std::string source;
        std::string log;
    } cases[] = {
        {"empty root", kDecl + "<a/>", "<a/>"},
        {"spaces in the declaration",
         "  <?xml version = '1.0' encoding=\"big5\"standalone=\"no\" ?>\n<a/>\n", "<a/>"},
        {"doctype", kDecl + "<!DOCTYPE book><a/>", "<a/>"},
        {"doctype system", kDecl + "<!DOCTYPE book SYSTEM \"book.dtd\" ><a/>", "<a/>"},
        {"doctype subset with quotes and comments",
         kDecl + "<!DOCTYPE b PUBLIC \"-//x\" 'y.dtd' [ <!ENTITY e \"]>\"> <!-- don't ] --> ]>"
                 "<a/>",
         "<a/>"},
        {"comments and instructions around the root",
         kDecl + "<!DOCTYPE b><!-- c --><?pi x?><a/><!-- after --> ", "?pi:x<a/>"},
        {"apostrophe in a comment", kDecl + "<a><!-- don't -->x</a>", "<a>[x]</a>"},
        {"quote in an instruction", kDecl + "<a><?pi it's \"?><b/></a>", "<a>?pi:it's \"<b/></a>"},
        {"quote in CDATA", kDecl + "<a><![CDATA[ \" <b> &amp; ]]></a>", "<a>[ \" <b> &amp; ]</a>"},
        {"attributes without spaces between", kDecl + "<a x=\"1\"y='2' />", "<a x=1 y=2/>"},
        {"attribute entities", kDecl + "<a x=\"&lt;&amp;\"/>", "<a x=<&/>"},
        {"Big5 names and text", kDecl + "<\xA4\xA4 \xA6\x57=\"\xAD\xC8\">\xA4\xE5</\xA4\xA4>",
         "<\xA4\xA4 \xA6\x57=\xAD\xC8>[\xA4\xE5]</\xA4\xA4>"},
        {"Big5 trail bytes that look like markup", kDecl + "<a>\xA5\x5D\xA4\x7C</a>",
         "<a>[\xA5\x5D\xA4\x7C]</a>"},
        {"end tag names are not matched", kDecl + "<a></b>", "<a></b>"},
        {"end tags pass their attributes", kDecl + "<a></a x=\"1\">", "<a></a x=1>"},
        {"empty instruction content reaches no handler", kDecl + "<a><?pi?><?pi   ?></a>",
         "<a></a>"},
        {"empty CDATA is not delivered", kDecl + "<a><![CDATA[]]></a>", "<a></a>"},
        {"a comment splits a text run", kDecl + "<a>x<!--c-->y</a>", "<a>[x][y]</a>"},
        {"unterminated comment after the root", kDecl + "<a/><!-- open", "<a/>"},
        {"CDATA and entities", kDecl + "<a>1&amp;<![CDATA[&amp;]]></a>", "<a>[1&][&amp;]</a>"},
    };
    // SCOPED_TRACE adds the case name to any failure inside the loop, since all cases share one
    // test.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult run = Read(c.source);
        EXPECT_TRUE(run.ok) << run.error;
        EXPECT_EQ(run.log, c.log);
    }
}

// Every source here must fail, whether the fault is in the declaration, the prolog, the content,
// the Big5 bytes or a name.
TEST(XmlReader, RejectsMalformedDocuments) {
    const struct {
        const char* name;
        std::string source;
    } cases[] = {
        {"byte-order mark", "\xEF\xBB\xBF" + kDecl + "<a/>"},
        {"no declaration", "<a/>"},
        {"version 1.1", "<?xml version=\"1.1\"?><a/>"},
        {"no version", "<?xml encoding=\"big5\"?><a/>"},
        {"no space after xml", "<?xmlversion=\"1.0\"?><a/>"},
        {"bad standalone", "<?xml version=\"1.0\" standalone=\"maybe\"?><a/>"},
        {"unknown pseudo-attribute", "<?xml version=\"1.0\" foo=\"x\"?><a/>"},
        {"unterminated declaration", "<?xml version=\"1.0\""},
        {"nothing after the declaration", kDecl},
        {"comment before the root", kDecl + "<!-- c --><a/>"},
        {"doctype without a name", kDecl + "<!DOCTYPE ><a/>"},
        {"unterminated doctype subset", kDecl + "<!DOCTYPE b [ <!ENTITY e 'x'> <a/>"},
        {"text before the root", kDecl + "junk<a/>"},
        {"text after the root", kDecl + "<a/>junk"},
        {"CDATA outside the root", kDecl + "<![CDATA[x]]><a/>"},
        {"end tag outside the root", kDecl + "<a/></a>"},
        {"end tag marked empty", kDecl + "<a></a/>"},
        {"open element", kDecl + "<a><b></b>"},
        {"unterminated comment in the root", kDecl + "<a><!-- </a>"},
        {"unterminated CDATA", kDecl + "<a><![CDATA[x</a>"},
        {"unterminated instruction", kDecl + "<a><?pi x</a>"},
        {"invalid trail byte", kDecl + "<a>\xA4<</a>"},
        {"lead byte at the end", kDecl + "<a></a>\xA4"},
        {"unquoted attribute", kDecl + "<a x=1/>"},
        {"unterminated attribute", kDecl + "<a x=\"1/>"},
        {"attribute without value", kDecl + "<a x/>"},
        {"name starting with a digit", kDecl + "<1a/>"},
        {"name running to the end", kDecl + "<a"},
        {"space after the slash of an end tag", kDecl + "<a></ a>"},
        {"markup declaration in content", kDecl + "<a><!ENTITY x></a>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult run = Read(c.source);
        EXPECT_FALSE(run.ok);
        // rfind from position 0 can only match at the start, so this checks that the message
        // begins with the fixed prefix.
        EXPECT_EQ(run.error.rfind("Illegal file format.", 0), 0u) << run.error;
    }
}

// The message is the prefix, up to twenty bytes before the failure point, "||", then up to twenty
// bytes after it. With 30 x's before the bad pair \xA4\x30, the message keeps the last 20 x's,
// then "||", then the pair and 18 y's. That is 20 bytes after the marker.
TEST(XmlReader, ErrorMessagesShowTwentyBytesAroundThePosition) {
    const struct {
        std::string source;
        std::string message;
    } cases[] = {
        {kDecl + "<a>abc\xA4\x30"
                 "def</a>",
         "Illegal file format.abc||\xA4\x30"
         "def</a>"},
        {kDecl + "<a>" + std::string(30, 'x') + "\xA4\x30" + std::string(30, 'y') + "</a>",
         "Illegal file format." + std::string(20, 'x') + "||\xA4\x30" + std::string(18, 'y')},
        {kDecl + "<a><b></b>", "Illegal file format.Open Tag."},
        {"<a/>", "Illegal file format.||<a/>"},
        {kDecl + "<a/></a>", "Illegal file format.</a>||"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const ReadResult run = Read(c.source);
        EXPECT_FALSE(run.ok);
        EXPECT_EQ(run.error, c.message);
    }
}

// After a successful parse the reader reports the declaration's version, encoding and standalone
// flag, and the document type's name.
TEST(XmlReader, DeclarationResults) {
    tXML_Big5 reader;
    reader.SetSourceText(
        "<?xml version=\"1.0\" encoding=\"big5\" standalone=\"no\"?>"
        "<!DOCTYPE book SYSTEM \"x.dtd\"><book/>");
    ASSERT_TRUE(reader.Parse()) << reader.ErrorMessage();
    EXPECT_EQ(reader.Version(), "1.0");
    EXPECT_EQ(reader.Encoding(), "big5");
    EXPECT_FALSE(reader.Standalone());
    EXPECT_EQ(reader.DocTypeName(), "book");

    // A second source starts from fresh results.
    reader.SetSourceText(kDecl + "<a/>");
    ASSERT_TRUE(reader.Parse());
    EXPECT_EQ(reader.Encoding(), "");
    EXPECT_TRUE(reader.Standalone());
    EXPECT_EQ(reader.DocTypeName(), "");
}

// xaHideText on <h> still reports its text, but empty, and its child <i> inherits that mode.
// xaSkip on <s> suppresses every event inside it (tag, instruction and CDATA) but still reports
// </s>. xaNormal on <n> restores full text with entities decoded, so "f&lt;" arrives as "f<".
TEST(XmlReader, ContentModesSteerWhatHandlersSee) {
    const std::string source = kDecl +
                               "<r><h>a&amp;b<i>c</i></h>"
                               "<s>d<t>e</t><?p q?><![CDATA[z]]></s>"
                               "<n>f&lt;</n></r>";
    const ReadResult run = Read(source, [](const std::string& name, TXmlTagForm form) {
        if (form != xtOpen) return xaInherit;
        if (name == "h") return xaHideText;
        if (name == "s") return xaSkip;
        if (name == "n") return xaNormal;
        return xaInherit;
    });
    ASSERT_TRUE(run.ok) << run.error;
    EXPECT_EQ(run.log, "<r><h>[]<i>[]</i></h><s></s><n>[f<]</n></r>");
}

// xaStop ends the parse with success at once, even though <r> is never closed, and neither the
// text "x" nor any later tag is reported.
TEST(XmlReader, StopEndsSuccessfullyAndFailFails) {
    const std::string source = kDecl + "<r><a/><b>x</b><c/>";  // never closed
    ReadResult run = Read(source, [](const std::string& name, TXmlTagForm) {
        return name == "b" ? xaStop : xaInherit;
    });
    EXPECT_TRUE(run.ok) << run.error;
    EXPECT_EQ(run.log, "<r><a/><b>");

    // xaFail fails the parse at the tag that answered it.
    run = Read(kDecl + "<r><a/><b>x</b></r>", [](const std::string& name, TXmlTagForm) {
        return name == "b" ? xaFail : xaInherit;
    });
    EXPECT_FALSE(run.ok);
    // The failure point lies just after the refused tag's ">", so the window's first half ends
    // with "<b>" and its second half begins with the text.
    EXPECT_EQ(run.error, "Illegal file format.<b>||x</b></r>");
}

// A text or instruction handler returning false fails the parse, with the failure point right
// after the refused item.
TEST(XmlReader, HandlerAnsweringFalseFailsTheParse) {
    tXML_Big5 reader;
    reader.SetSourceText(kDecl + "<a>text<?pi x?></a>");
    reader.OnText = [](tXML_Big5&, const std::string&) { return false; };
    EXPECT_FALSE(reader.Parse());
    EXPECT_EQ(reader.ErrorMessage(), "Illegal file format.text||<?pi x?></a>");

    // With OnText cleared, text is no longer reported, so the parse goes on until the instruction
    // handler refuses.
    reader.OnText = nullptr;
    reader.OnInstruction = [](tXML_Big5&, const std::string&, const std::string&) { return false; };
    EXPECT_FALSE(reader.Parse());
    EXPECT_EQ(reader.ErrorMessage(), "Illegal file format.<?pi x?>||</a>");
}

// CR LF and a lone CR both become LF, and a tab in text or in an attribute value becomes a space.
// The tab and CR produced by &tab; and &cr; come through as they are.
TEST(XmlReader, LineEndsAndTabsAreCleaned) {
    const ReadResult run = Read(kDecl + "<a x=\"1\t2\">a\r\nb\rc\td&tab;&cr;</a>");
    ASSERT_TRUE(run.ok) << run.error;
    EXPECT_EQ(run.log, "<a x=1 2>[a\nb\nc d\t\r]</a>");
}

// Numeric references that would give control bytes leave nothing: &#2; in the attribute and &#27;
// in the text. &#x2014; and &#x10041; also leave nothing. &#x41; gives "A", and &#42048; gives the
// two bytes \xA4\x40.
TEST(XmlReader, NumericReferencesNeverLeaveControlBytes) {
    const ReadResult run = Read(kDecl + "<a x=\"&#2;1\">&#x41;&#27;&#x2014;&#42048;&#x10041;</a>");
    ASSERT_TRUE(run.ok) << run.error;
    EXPECT_EQ(run.log, "<a x=1>[A\xA4\x40]</a>");

    const ReadResult bad = Read(kDecl + "<a>&#4x;</a>");
    EXPECT_FALSE(bad.ok);
    // A malformed numeric reference fails with a message of its own, without the "Illegal file
    // format." prefix.
    EXPECT_EQ(bad.error, "'4x' is not a valid integer value");
}

// The offset of a failure counts the bytes of the source as given (a CR LF pair is two bytes,
// though the reader turns it into one line break), also after the reader has dropped text it
// had already consumed, and from a file as from a string.
class XmlReaderErrorOffset : public testing::TestWithParam<bool> {};

// Runs once reading from a string and once from a file, as chosen by the Bool parameter.
TEST_P(XmlReaderErrorOffset, NamesTheBadByteOfTheSource) {
    std::string crlfLines;
    // Each line is 13 bytes including CR LF, so 5000 lines make 65000 bytes of content before the
    // bad attribute.
    for (int i = 0; i < 5000; ++i) crlfLines += "<b>line</b>\r\n";  // far more than one chunk
    const std::string cases[] = {"",           "\r\n\r\n  ",
                                 "\n\r\r\n\t", std::string(40000, 'x') + "\r\n",
                                 crlfLines,    "\r\n" + crlfLines + "\r"};
    const std::string path = testing::TempDir() + "yb_xml_offset.xml";
    for (const std::string& before : cases) {
        // The failure is the unquoted value of v=1, so the expected offset is where "1/>" begins
        // in the raw source, CR bytes included.
        const std::string source = kDecl + "\r\n<a>" + before + "<c v=1/></a>";
        tXML_Big5 reader;
        if (GetParam()) {
            // Written in binary mode so the CR LF pairs reach the file unchanged. The temporary
            // stream is closed at the end of the statement, before the reader opens the file.
            std::ofstream(path, std::ios::binary) << source;
            reader.SetFileName(path);
        } else {
            reader.SetSourceText(source);
        }
        EXPECT_FALSE(reader.Parse());
        EXPECT_EQ(reader.ErrorOffset(), static_cast<std::int64_t>(source.find("1/>")))
            << "bytes before: " << before.size();
    }
    tXML_Big5 reader;
    reader.SetSourceText(kDecl + "<a/>");
    EXPECT_TRUE(reader.Parse());
    // A successful parse reports offset -1.
    EXPECT_EQ(reader.ErrorOffset(), -1);
    std::remove(path.c_str());
}

// testing::Bool() instantiates the suite with false (string) and true (file).
INSTANTIATE_TEST_SUITE_P(StringAndFile, XmlReaderErrorOffset, testing::Bool());

// Reads the same document from a string and from a file, shifted byte by byte so that every
// byte of the pattern meets a border of the reader's internal chunks: the CR LF pairs and Big5
// characters there must come through whole.
class XmlReaderLargeSource : public testing::TestWithParam<bool> {};

TEST_P(XmlReaderLargeSource, PairsAcrossChunkBordersStayWhole) {
    // The pattern is 11 bytes and its cleaned form 9. CR LF becomes one LF, "\r\r\n" becomes two
    // LFs, and the tab becomes a space.
    const std::string period = "x\r\n\xA4\xA4\r\r\n\xA4\xE5\t";
    const std::string cleaned = "x\n\xA4\xA4\n\n\xA4\xE5 ";
    std::string text;
    std::string expected;
    for (int i = 0; i < 4000; ++i) {
        text += period;
        expected += cleaned;
    }
    const std::string path = testing::TempDir() + "yb_xml_large.xml";
    // Prefixing 0 to 10 spaces before the declaration moves every byte of the 11-byte pattern
    // through each position modulo 11. Leading spaces are accepted, as in the declaration-spaces
    // case.
    for (std::size_t shift = 0; shift < period.size(); ++shift) {
        const std::string source = std::string(shift, ' ') + kDecl + "<a>" + text + "</a>";
        tXML_Big5 reader;
        std::string got;
        reader.OnText = [&](tXML_Big5&, const std::string& t) {
            // Text may arrive in several OnText calls, so the pieces are joined before the
            // comparison.
            got += t;
            return true;
        };
        if (GetParam()) {
            std::ofstream(path, std::ios::binary) << source;
            reader.SetFileName(path);
        } else {
            reader.SetSourceText(source);
        }
        EXPECT_TRUE(reader.Parse()) << reader.ErrorMessage();
        // Compared with == inside EXPECT_TRUE, so a failure reports only the shift rather than the
        // 36000-byte texts.
        EXPECT_TRUE(got == expected) << "shift " << shift;
    }
    std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(StringAndFile, XmlReaderLargeSource, testing::Bool());

// What a reader reports of a document: the events with the source offset of each tag, and the
// result with the place of a failure.
struct PlacedRun {
    bool ok = false;
    std::string log;
    std::string error;
    int line = 0, column = 0;
    std::int64_t offset = -1;
    std::string doctype, encoding;

    // The defaulted equality compares every field, so a block-by-block read must match the memory
    // read in the log, in every error detail and in the declaration results.
    bool operator==(const PlacedRun&) const = default;
};

// Lets gtest print both runs when an EXPECT_EQ on PlacedRun fails.
std::ostream& operator<<(std::ostream& out, const PlacedRun& run) {
    return out << (run.ok ? "ok " : "failed ") << run.error << " at " << run.line << ":"
               << run.column << " (" << run.offset << ") " << run.doctype << "/" << run.encoding
               << "\n"
               << run.log;
}

// `block` 0 reads `source` from memory; otherwise from a file that many bytes at a time.
PlacedRun ReadPlaced(const std::string& source, std::size_t block) {
    tXML_Big5 reader;
    PlacedRun run;
    reader.OnText = [&](tXML_Big5&, const std::string& text) {
        run.log += "[" + text + "]";
        // Text equal to "refused" is logged, then refused, which fails the parse right after it.
        return text != "refused";
    };
    reader.OnTag = [&](tXML_Big5& sender, const std::string& name, const tTagParameters& attributes,
                       TXmlTagForm form) {
        // Each tag is logged with ItemOffset, so the tag offsets must also agree between file and
        // memory reads.
        run.log += std::to_string(sender.ItemOffset()) + (form == xtClose ? "</" : "<") + name;
        for (const tNameValue& a : attributes) run.log += " " + a.Name + "=" + a.Value;
        run.log += form == xtEmpty ? "/>" : ">";
        // A tag named "stop" ends the parse successfully and one named "refused" fails it, so both
        // outcomes can be compared across block sizes.
        return name == "stop" ? xaStop : name == "refused" ? xaFail : xaInherit;
    };
    reader.OnInstruction = [&](tXML_Big5&, const std::string& target, const std::string& content) {
        run.log += "?" + target + ":" + content;
        return true;
    };
    const std::string path = testing::TempDir() + "yb_xml_blocks.xml";
    if (block == 0) {
        reader.SetSourceText(source);
    } else {
        // trunc replaces any content left by a previous case in the shared temporary file.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << source;
        reader.SetFileName(path);
        // Sets how many bytes the reader takes from the file at a time; 1 puts a block border
        // between every pair of bytes.
        reader.SetReadBlock(block);
    }
    run.ok = reader.Parse();
    run.error = reader.ErrorMessage();
    run.line = reader.ErrorLine();
    run.column = reader.ErrorColumn();
    run.offset = reader.ErrorOffset();
    run.doctype = reader.DocTypeName();
    run.encoding = reader.Encoding();
    std::remove(path.c_str());
    return run;
}

// A file is read a block at a time: whatever the size of the blocks, and wherever their borders
// fall (inside a name, a value, a CR LF pair, a Big5 character, the declaration or the document
// type), the events, their offsets and the place of a failure are those of the same text read
// from memory.
TEST(XmlReader, FilesReadInBlocksOfAnySizeReadAsTheString) {
    // The document-type subset holds ">]" inside quotes and "]" inside a comment, so a border can
    // fall inside either without ending the subset early.
    const std::string prolog =
        "<?xml version=\"1.0\" encoding='big5' standalone=\"yes\" ?>\r\n"
        "<!DOCTYPE book SYSTEM \"b.dtd\" [ <!ENTITY x '>]'> <!-- ] --> ]>\r\n";
    // The body mixes CR LF, lone CR, Big5 names and values, entities, a comment, an instruction
    // and CDATA, and has a line break inside an attribute value.
    const std::string body =
        "<book a=\"1 &amp; 2\" b='\xA4\xA4'>\r\n  \xA9\xFA\xA4\xEB &lt;\r\r\n"
        "\t<x/><!-- c <d> --><?pi some content?><![CDATA[<raw>]]>\r"
        "<\xA4\xE5 v=\"\r\n x\"/>text\n</book>\r\n";
    const struct {
        const char* name;
        std::string source;
    } cases[] = {
        {"a whole document", prolog + body},
        {"no document type", kDecl + body},
        {"a bad byte late", prolog + body.substr(0, 60) + "<a =\"\"/>" + body.substr(60)},
        {"an end tag too many", prolog + body + "</book>"},
        {"cut inside a tag", prolog + body.substr(0, 70)},
        {"cut inside a character", kDecl + "<a>\xA4\xA4\xA4"},
        {"a lead byte without its trail", kDecl + "<a>\xA4\xA4\xA4<b/></a>"},
        {"text after the root", kDecl + "<a/>\r\n  tail"},
        {"an unterminated comment", kDecl + "<a/><!-- " + std::string(50, '-')},
        {"an unterminated cdata", kDecl + "<a><![CDATA[" + std::string(50, 'z')},
        {"a tag a handler refuses", kDecl + "<a>\r\n<b/><refused/></a>"},
        {"text a handler refuses", kDecl + "<a>\r\n<b/>refused</a>"},
        {"a handler stops", kDecl + "<a><b/><stop/><bad</a>"},
        {"a bad declaration", "<?xml version=\"1.1\"?><a/>"},
        {"only a CR", "\r"},
        {"CR last", kDecl + "<a/>\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PlacedRun fromMemory = ReadPlaced(c.source, 0);
        // Covers sizes of 1, 2 and 3 bytes, primes, and one block larger than any case.
        for (const std::size_t block : {1, 2, 3, 5, 8, 17, 64, 4096}) {
            EXPECT_EQ(ReadPlaced(c.source, block), fromMemory) << "blocks of " << block;
        }
    }
    // The documents the fuzzer keeps, each a run of strange turns.
    const std::filesystem::path corpus =
        std::filesystem::path(YUNBI_SOURCE_DIR) / "fuzz" / "corpus" / "book_xml";
    int documents = 0;
    std::error_code ec;
    // The error_code overload gives an empty range when the directory cannot be opened, instead of
    // throwing. The count check below then fails.
    for (const auto& entry : std::filesystem::directory_iterator(corpus, ec)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string source((std::istreambuf_iterator<char>(in)), {});
        const PlacedRun fromMemory = ReadPlaced(source, 0);
        for (const std::size_t block : {1, 7}) {
            EXPECT_EQ(ReadPlaced(source, block), fromMemory)
                << entry.path().filename() << " in blocks of " << block;
        }
        ++documents;
    }
    // Requires a real corpus, so the loop cannot pass by finding no files.
    EXPECT_GT(documents, 10);
}

// Parsing with no source set returns false but records no error.
TEST(XmlReader, MissingFileAndMissingSource) {
    tXML_Big5 reader;
    EXPECT_FALSE(reader.Parse());
    EXPECT_FALSE(reader.HasError());

    const std::string path = testing::TempDir() + "yb_no_such_dir/none.xml";
    // A file that cannot be opened is an error whose message names the path.
    reader.SetFileName(path);
    EXPECT_FALSE(reader.Parse());
    EXPECT_TRUE(reader.HasError());
    EXPECT_NE(reader.ErrorMessage().find(path), std::string::npos) << reader.ErrorMessage();

    const std::string empty = testing::TempDir() + "yb_xml_empty.xml";
    std::ofstream(empty, std::ios::binary).flush();
    reader.SetFileName(empty);
    EXPECT_FALSE(reader.Parse());
    // An empty file fails at offset 0 with nothing on either side of the marker.
    EXPECT_EQ(reader.ErrorMessage(), "Illegal file format.||");
    std::remove(empty.c_str());
}

TEST(XmlReader, HostileInputEndsCleanly) {
    // Deep nesting: no recursion, only a byte per level.
    std::string deep = kDecl;
    // 100000 open tags end in the ordinary "Open Tag." failure.
    for (int i = 0; i < 100000; ++i) deep += "<a>";
    ReadResult run = Read(deep);
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(run.error, "Illegal file format.Open Tag.");

    // A long unterminated comment is swallowed.
    run = Read(kDecl + "<a/><!--" + std::string(1 << 20, '-'));
    EXPECT_TRUE(run.ok) << run.error;

    // Unterminated constructs fail instead of waiting for more.
    for (const std::string tail : {"<a x=\"", "<a><![CDATA[", "<a><?p", "<!DOCTYPE a [ '",
                                   "<a>\xA4", "<a", "<a x", "<a x="}) {
        SCOPED_TRACE(tail);
        EXPECT_FALSE(Read(kDecl + tail + std::string(10000, 'z')).ok);
    }
}

// Values above 2 are stored as 2; 0 is kept.
TEST(XmlReader, IndentModeIsClamped) {
    tXML_Big5 reader;
    reader.SetIndentMode(7);
    EXPECT_EQ(reader.IndentMode(), 2);
    reader.SetIndentMode(0);
    EXPECT_EQ(reader.IndentMode(), 0);
}

}  // namespace
}  // namespace yb
