// Article markup: the byte encoding the reader produces, note numbering,
// optional passages, the finishing step and the unit walker.

#include "books/article_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book_fixtures.h"

namespace yb {
namespace {

using test::Big5;
using test::FirstArticle;
using test::LoadBody;

// Each int becomes one byte, so expected encodings can be written as byte lists mixing control
// values, high bytes and characters.
std::string Bytes(std::initializer_list<int> bytes) {
    std::string out;
    for (int b : bytes) out += static_cast<char>(b);
    return out;
}

// Wraps the given children in a book body of one part, one chapter and one article titled t, with
// `styles` placed inside the styles element.
std::string Article(std::string_view children, std::string_view styles = "") {
    return std::string("<styles>") + std::string(styles) +
           "</styles><contents><part><chapter><article title=\"t\">" + std::string(children) +
           "</article></chapter></part></contents>";
}

struct EncodingCase {
    const char* markup;  // children of <text>
    std::string encoded;
};

TEST(ArticleMarkup, EncodesEachElementByteForByte) {
    // The cases show that empty elements, comments, style definitions, script without handlers and
    // texttype with an unknown name leave at most their text, and that texttype with no name drops
    // its text as well. Leading and trailing line breaks and trailing blanks vanish, while a break
    // inside the text, or one of two leading ones, stays as a two-byte unit, and &tab; becomes a
    // space.
    const EncodingCase cases[] = {
        {"<b>x</b>", Bytes({1, 0x01, 'x', 1, 0x09})},
        {"a<b></b>c", "ac"},
        {"<rhyme>x</rhyme>", Bytes({1, 0x25, 'x', 1, 0x26})},
        {"<e><ne>x</ne></e>", Bytes({1, 0x1A, 1, 0x1B, 'x', 1, 0x1C, 1, 0x1C})},
        {"<b>x<i>y</i>z</b>", Bytes({1, 0x01, 'x', 1, 0x03, 'y', 1, 0x0B, 'z', 1, 0x09})},
        {"<texttype name=\"mandarin\">x</texttype>", Bytes({2, 4, 'x', 1, 0x1D})},
        {"<texttype name=\"ERROR\">x</texttype>", "x"},
        {"<texttype name=\"nonsense\">x</texttype>", "x"},
        {"a<texttype>x</texttype>", "a"},
        {"<texttype><name>poem</name>x</texttype>", Bytes({2, 0, 'x', 1, 0x1D})},
        {"<normal>x</normal>", Bytes({0x0A, 0, 0, 0, 0, 'x', 1, 0x1F})},
        {"<highlight>x</highlight>", Bytes({0x0A, 0, 0, 0, 7, 'x', 1, 0x1F})},
        {"<script onclick=\"go\">x</script>", Bytes({0x0B, 0, 0, 0, 1, 'x', 1, 0x20})},
        {"<script onclick=\"a\" onchange=\"b\">x</script>",
         Bytes({0x0B, 0, 0, 0, 1, 0x0C, 0, 0, 0, 2, 'x', 1, 0x21, 1, 0x20})},
        {"<script>x</script>", "x"},
        {"a<c>comment</c>b", "ab"},
        {"a<style name=\"b\"/>b", "ab"},
        {"a\nb", Bytes({'a', 1, 0x11, 'b'})},
        {"\nab\n", "ab"},
        {"\n\nab", Bytes({1, 0x11, 'a', 'b'})},
        {"ab  \n  \n", "ab"},
        {"a&tab;b", "a b"},
    };
    for (const EncodingCase& c : cases) {
        // Each markup runs through the full loader, and the markup is printed on failure so the
        // failing case can be told apart.
        fbook book = LoadBody(Article(std::string("<text>") + c.markup + "</text>"));
        EXPECT_EQ(FirstArticle(book).Text, c.encoded) << c.markup;
    }
}

TEST(ArticleMarkup, BigFiveTextPassesThrough) {
    fbook book = LoadBody(Article("<text>\n床前<b>明月</b>光\n</text>"));
    // Big5 bytes of the text pass unchanged between the codes, and the line breaks next to the
    // text element's tags are dropped.
    EXPECT_EQ(FirstArticle(book).Text,
              Big5("床前") + Bytes({1, 1}) + Big5("明月") + Bytes({1, 9}) + Big5("光"));
}

TEST(ArticleMarkup, UnknownStyleIsReportedOnceAndAdded) {
    // Static so the captureless lambda given as the sink can reach it; the sink is cleared right
    // after loading so later tests do not write into it.
    static std::vector<std::string> messages;
    messages.clear();
    SetBookMessageSink([](const std::string& m) { messages.push_back(m); });
    fbook book = LoadBody(Article("<text><zz>x</zz><zz>y</zz></text>"));
    SetBookMessageSink(nullptr);
    // The name is added as an empty style, so its second use is an ordinary style passage.
    EXPECT_EQ(FirstArticle(book).Text,
              Bytes({'x', 0x0A, 0, 0, 0, kBuiltInStyleCount, 'y', 1, 0x1F}));
    // Two uses of the unknown name give one message.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Unknown style: zz");
    // The added style comes after the built-in ones, which is why the second passage carries
    // kBuiltInStyleCount.
    EXPECT_GE(FindStyle(book, "zz"), kBuiltInStyleCount);
}

TEST(ArticleMarkup, ElementAfterBookStyleSwitchesToIt) {
    fbook book = LoadBody(Article("<text><red>x</red></text>", "<red color=\"#FF0000\"/>"));
    // An element named after a style from the styles section becomes a style passage.
    EXPECT_EQ(FirstArticle(book).Text, Bytes({0x0A, 0, 0, 0, 11, 'x', 1, 0x1F}));
}

TEST(ArticleMarkup, OptionalPassagesAreBracketed) {
    fbook book = LoadBody(
        Article("<text>a</text><optional default=\"yes\">b</optional><optional>c</optional>"
                "<optional><default>no</default>d</optional>"));
    // Each optional element is bracketed by a pair of units after the text; the one with default
    // yes opens with a different unit from the other two, whether the default is omitted or given
    // as a no child.
    EXPECT_EQ(FirstArticle(book).Text,
              Bytes({'a', 1, 0x23, 'b', 1, 0x24, 1, 0x22, 'c', 1, 0x24, 1, 0x22, 'd', 1, 0x24}));
}

// The note index a 08 unit of the text refers to, in order.
std::vector<std::string> ReferencedNotes(const fbook& book) {
    // Each note reference in the text is an index into book.Notes; the texts are collected in the
    // order the references appear.
    std::vector<std::string> texts;
    for (std::int32_t n : ArticleNoteRefs(FirstArticle(book).Text)) {
        texts.push_back(book.Notes[static_cast<size_t>(n)].Text);
    }
    return texts;
}

TEST(ArticleNotes, AutomaticNumbersFollowDocumentOrder) {
    fbook book = LoadBody(
        Article("<notetext>one</notetext><text><n>a</n><n>b</n></text><notetext>two</notetext>"));
    // References without an id are numbered automatically as well, so the first finds the note
    // text before the text and the second finds the one defined after it.
    EXPECT_EQ(ReferencedNotes(book), (std::vector<std::string>{"one", "two"}));
}

TEST(ArticleNotes, ExplicitIdsAndGaps) {
    // 5 then 3 leaves the next automatic number at 4; a note above that still resolves.
    fbook book =
        LoadBody(Article("<notetext id=\"5\">five</notetext><notetext id=\"3\">three</notetext>"
                         "<notetext>four</notetext>"
                         "<text><n id=\"5\">a</n><n id=\"3\">b</n><n id=\"4\">c</n></text>"));
    EXPECT_EQ(ReferencedNotes(book), (std::vector<std::string>{"five", "three", "four"}));
}

TEST(ArticleNotes, UndefinedReferenceResolvesToNoNote) {
    fbook book = LoadBody(Article("<text><n id=\"7\">a</n><n id=\"-1\">b</n></text>"));
    // Both an undefined id and -1 give a reference with a zero argument, not a failed read.
    EXPECT_EQ(FirstArticle(book).Text,
              Bytes({8, 0, 0, 0, 0, 'a', 1, 0x1E, 8, 0, 0, 0, 0, 'b', 1, 0x1E}));
}

TEST(ArticleNotes, RedefinedNumberAppendsText) {
    fbook book =
        LoadBody(Article("<notetext id=\"1\">a</notetext><notetext id=\"1\">b</notetext><text><n "
                         "id=\"1\"/></text>"));
    // The text of a second definition with the same id is appended after a CRLF.
    EXPECT_EQ(ReferencedNotes(book), (std::vector<std::string>{"a\r\nb"}));
}

TEST(ArticleNotes, InlineNoteTextDefinesTheNextNote) {
    fbook book = LoadBody(Article(
        "<text><n notetext=\"inline\" script=\"play\">a</n></text><notetext>second</notetext>"));
    // One reference only: the notetext attribute defines a note of its own, and the script
    // attribute becomes that note's script.
    std::vector<std::int32_t> refs = ArticleNoteRefs(FirstArticle(book).Text);
    ASSERT_EQ(refs.size(), 1u);
    const tScriptStr& note = book.Notes[static_cast<size_t>(refs[0])];
    EXPECT_EQ(note.Text, "inline");
    EXPECT_EQ(book.Scripts[static_cast<size_t>(note.Script)], "play");
    // The property adds no text of its own.
    EXPECT_EQ(ArticlePlainText(FirstArticle(book).Text), "a");
}

TEST(ArticleNotes, TitleNoteAndMultiLineNotes) {
    fbook book = LoadBody(Article(
        "<titlenote>about\nthe title<script>x</script><c>hidden</c></titlenote><text>a</text>"));
    const fpoem& poem = FirstArticle(book);
    // A positive TitleNote means a title note was made; its line break becomes CRLF, the script
    // child supplies the note's script and the comment child adds nothing.
    ASSERT_GT(poem.TitleNote, 0);
    const tScriptStr& note = book.Notes[static_cast<size_t>(poem.TitleNote)];
    EXPECT_EQ(note.Text, "about\r\nthe title");
    EXPECT_EQ(book.Scripts[static_cast<size_t>(note.Script)], "x");
}

TEST(ArticleNotes, BadNoteIdsFailTheRead) {
    for (const char* markup :
         {"<notetext id=\"x1\">a</notetext>", "<notetext id=\"100000000\">a</notetext>",
          "<notetext id=\"-2\">a</notetext>", "<text><n id=\"1z\"/></text>"}) {
        fbook book;
        std::string error;
        EXPECT_FALSE(LoadBookFromText(book, test::BookXml(Article(markup)), error)) << markup;
        EXPECT_FALSE(error.empty());
    }
}

TEST(FinishText, TrimsWholeUnitsOnly) {
    // Note numbers are looked up in this map: index 1 becomes 42, while index 2, outside the two
    // entries, and an all-ones number both end as 0.
    const std::vector<std::int32_t> map{0, 42};
    struct Case {
        std::string in, out;
    } cases[] = {
        {Bytes({1, 0x11, 'a'}), "a"},
        {Bytes({2, 4, 'a'}), Bytes({2, 4, 'a'})},         // a leading unit other than LF stays
        {Bytes({'a', ' ', 1, 0x11, ' ', 1, 0x11}), "a"},  // trailing blanks and breaks go
        {Bytes({'a', 8, 0, 0, 1, 0x11}), Bytes({'a', 8, 0, 0, 1, 0x11})},  // not half a number
        {Bytes({9, 0, 0, 0, 1, 'x'}), Bytes({8, 0, 0, 0, 42, 'x'})},
        {Bytes({9, 0, 0, 0, 2, 'x'}), Bytes({8, 0, 0, 0, 0, 'x'})},
        {Bytes({9, 0xFF, 0xFF, 0xFF, 0xFF, 'x'}), Bytes({8, 0, 0, 0, 0, 'x'})},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FinishText(c.in, map), c.out);
}

// The kept text of one made of characters and spaces followed by a line break, stepping one
// character at a time: a lead byte takes the byte after it, a space too.
std::string KeptByCharacters(const std::string& text) {
    // Stops at the first byte below 0x20, where a unit begins. For a, a lone 0xA4, a space and a
    // break, the lead byte takes the space as its trail, so `to` reaches 3 and all three bytes are
    // kept.
    std::size_t at = 0, to = 0;
    while (at < text.size() && static_cast<unsigned char>(text[at]) >= 0x20) {
        const auto c = static_cast<unsigned char>(text[at]);
        at += c >= 0x80 && at + 1 < text.size() ? 2 : 1;
        if (c != 0x20) to = at;
    }
    return text.substr(0, to);
}

TEST(FinishText, RunsEndWhereTheCharacterWalkEnds) {
    // Runs of every length and lead-byte parity, ending at every offset of an eight-byte block,
    // before a space and a line break: a lead byte left alone at the end of a run keeps the
    // space as its trail.
    const std::vector<std::int32_t> map{0};
    const std::string tails[] = {"\xA4\x40", "\xA4", "\xA4\xA4\xA4", "x", "\xA4\xA4", ""};
    // pad 0 to 16 moves each tail across every offset of two eight-byte blocks; 17 pads, 6 tails
    // and 3 endings make 306 texts.
    for (int pad = 0; pad < 17; ++pad) {
        for (const std::string& tail : tails) {
            for (const char* ending : {" ", "x ", "  x "}) {
                const std::string text = std::string(static_cast<std::size_t>(pad), 'a') + tail +
                                         ending + Bytes({1, 0x11});
                EXPECT_EQ(FinishText(text, map), KeptByCharacters(text))
                    << "pad " << pad << " tail " << tail.size() << " ending " << ending;
            }
        }
    }
}

// Every text of up to five pieces drawn from `pieces`, each once.
template <typename Check>
void ForEachText(const std::vector<std::string>& pieces, Check&& check) {
    // Pieces may repeat: the texts of length n+1 are every text of length n with each piece
    // appended, so 11 pieces give 11 + 121 + 1331 + 14641 + 161051 = 177155 checks, and the empty
    // text itself is never checked.
    std::vector<std::string> texts{""};
    for (int length = 1; length <= 5; ++length) {
        std::vector<std::string> longer;
        for (const std::string& text : texts) {
            for (const std::string& piece : pieces) longer.push_back(text + piece);
        }
        for (const std::string& text : longer) check(text);
        texts.swap(longer);
    }
}

TEST(FinishText, AlignedTextsKeepWhatTheWalkKeeps) {
    // Characters, spaces, line breaks and other units (note numbers among them, one with a
    // high byte in its number), with lead bytes left alone before a space, a unit and the end.
    // Told where the units stand as the walk finds them, the short way must agree with it.
    const std::vector<std::int32_t> map{0, 42};
    const std::vector<std::string> pieces{"a",
                                          "\xA4\x40",
                                          "\xA4\xEB",
                                          "\xA4",
                                          "\x80",
                                          " ",
                                          Bytes({1, 0x11}),
                                          Bytes({1, 1}),
                                          Bytes({9, 0, 0, 0, 1}),
                                          Bytes({9, 0, 0, 0, 0xA5}),
                                          Bytes({0x0A, 0, 0, 0, 2})};
    ForEachText(pieces, [&](const std::string& text) {
        std::size_t unitsEnd = 0;
        std::vector<std::size_t> notes;
        TextUnitWalker walker(text);
        for (TextUnit unit; walker.Next(unit);) {
            // A text whose last unit is cut off is skipped; only texts of whole units are
            // compared.
            if (unit.truncated) return;
            if (unit.kind == TextUnit::kChar) continue;
            if (unit.kind == TextUnit::kCode2 && unit.code == ucInline && unit.arg == icLineBreak) {
                continue;
            }
            if (unit.kind == TextUnit::kNumber && unit.code == ucNoteNumber) {
                notes.push_back(unit.offset);
            }
            // unitsEnd ends at the end of the last unit that is neither a character nor a line
            // break; note-number offsets are collected so the short way can rewrite them as the
            // walk does.
            unitsEnd = unit.offset + unit.length;
        }
        std::string walked = text, aligned = text;
        const tTextRange byWalk = FinishTextInPlace(walked, map);
        const tTextRange shortWay =
            FinishAlignedText(aligned.data(), aligned.size(), unitsEnd, notes, map);
        EXPECT_EQ(shortWay.from, byWalk.from) << testing::PrintToString(text);
        EXPECT_EQ(shortWay.to, byWalk.to) << testing::PrintToString(text);
        EXPECT_EQ(aligned, walked) << testing::PrintToString(text);
    });
}

TEST(TextUnitWalker, NeverReadsPastTheEnd) {
    struct Case {
        std::string text;
        std::vector<std::size_t> lengths;
        bool lastTruncated;
    } cases[] = {
        {Bytes({'a', 0xA4, 0x40, 1, 0x11}), {1, 2, 2}, false},
        {Bytes({0x18, 0, 0, 0, 2, 'x', 'y', 'z'}), {7, 1}, false},
        {Bytes({0x18, 0xFF, 0xFF, 0xFF, 0xFF, 'x'}), {6}, true},
        {Bytes({0x08, 0, 0}), {3}, true},
        {Bytes({'a', 0xA4}), {1, 1}, false},
        {Bytes({1}), {1}, true},
    };
    for (const Case& c : cases) {
        std::vector<std::size_t> lengths;
        bool truncated = false;
        TextUnitWalker walker(c.text);
        for (TextUnit unit; walker.Next(unit);) {
            // Records the length of every unit and whether the last was cut short: a unit whose
            // four-byte number is 2 takes 7 bytes, a number far past the end leaves one truncated
            // unit over the rest, and a lone lead byte at the end is one whole byte.
            lengths.push_back(unit.length);
            truncated = unit.truncated;
        }
        EXPECT_EQ(lengths, c.lengths);
        EXPECT_EQ(truncated, c.lastTruncated);
    }
}

TEST(ArticlePlainText, DropsCodesAndKeepsCharacters) {
    std::string text = Bytes({1, 1, 0xA4, 0x40, 1, 9, 1, 0x11, 8, 0, 0, 0, 3, 'x', 1, 0x1E});
    EXPECT_EQ(ArticlePlainText(text), Bytes({0xA4, 0x40, 'x'}));
    // With the second argument set, the line break comes out as a newline while the other codes
    // still vanish.
    EXPECT_EQ(ArticlePlainText(text, true), Bytes({0xA4, 0x40, '\n', 'x'}));
    EXPECT_EQ(ArticleNoteRefs(text), (std::vector<std::int32_t>{3}));
}

TEST(InlineCodes, GroupsAreExclusive) {
    auto code = [](const char* name) { return InlineCodeByElement(name); };
    const struct {
        const char* first;
        const char* second;
    } pairs[] = {{"b", "nb"},  {"nb", "b"}, {"i", "ni"}, {"u", "nu"},  {"s", "ns"},
                 {"f", "h"},   {"h", "nh"}, {"nh", "f"}, {"cu", "cd"}, {"cd", "nc"},
                 {"nc", "cu"}, {"e", "ne"}, {"ne", "e"}};
    for (const auto& p : pairs) {
        // Within a group the second code clears the first, leaving only its own bit in the set.
        std::uint32_t set = ApplyInlineCode(ApplyInlineCode(0, code(p.first)), code(p.second));
        EXPECT_EQ(set, 1u << code(p.second)) << p.first << " then " << p.second;
    }
    // Different groups combine.
    EXPECT_EQ(ApplyInlineCode(ApplyInlineCode(0, code("b")), code("e")),
              (1u << code("b")) | (1u << code("e")));
}

}  // namespace
}  // namespace yb
