// Reading book XML into the model.

#include "books/book_xml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book_fixtures.h"
#include "books/article_text.h"
#include "books/book.h"

namespace yb {
namespace {

using test::Big5;
using test::FirstArticle;
using test::LoadBody;

// Collects the title of every kept article in document order, part by part and chapter by chapter,
// so a test can compare what survived the read with a single vector.
std::vector<std::string> ArticleTitles(const fbook& book) {
    std::vector<std::string> titles;
    for (const fpart& p : book.Parts)
        for (const fchapter& c : p.Chapters)
            for (const fpoem& a : c.Articles) titles.push_back(a.Title);
    return titles;
}

TEST(BookXml, ReadsInfo) {
    // Every info property here is an attribute except author, description and script, which are
    // child elements; the password keeps only its trimmed text.
    fbook book = LoadBody(R"(<info title="Book" tag="7" options="3" scorebook="yes"
        password=" secret " base="media" texttype="text">
        <author>編者</author><description>line one
line two</description><script>a</script></info>)");
    EXPECT_EQ(book.Title, "Book");
    EXPECT_EQ(book.Tag, 7);
    EXPECT_EQ(book.Options, 3);
    EXPECT_TRUE(book.ScoreBook);
    EXPECT_EQ(book.Password, "secret");
    EXPECT_EQ(book.Base, "media");
    EXPECT_EQ(book.TextType, ttText);
    // Author, description and script are stored as indexes into the book's Authors, Notes and
    // Scripts tables, and the author's name comes back in Big5.
    EXPECT_EQ(book.Authors[static_cast<size_t>(book.Author)].Name, Big5("編者"));
    // The literal line break inside the description is stored as a CR LF pair.
    EXPECT_EQ(book.Notes[static_cast<size_t>(book.Description)].Text, "line one\r\nline two");
    EXPECT_EQ(book.Scripts[static_cast<size_t>(book.Script)], "a");
}

TEST(BookXml, EmptyPartsChaptersAndArticlesDisappear) {
    // Only the article titled kept survives. An article with neither title nor text is dropped, a
    // chapter left without articles goes, and a part left without chapters goes too, so p1 and the
    // bare part vanish.
    fbook book = LoadBody(R"(<contents>
        <part title="p1"><chapter title="c1"><article/></chapter></part>
        <part title="p2"><chapter title="empty"></chapter>
            <chapter title="c2"><article title="kept"/><article></article></chapter></part>
        <part/>
    </contents>)");
    ASSERT_EQ(book.Parts.size(), 1u);
    EXPECT_EQ(book.Parts[0].Title, "p2");
    ASSERT_EQ(book.Parts[0].Chapters.size(), 1u);
    EXPECT_EQ(book.Parts[0].Chapters[0].Title, "c2");
    EXPECT_EQ(ArticleTitles(book), (std::vector<std::string>{"kept"}));
    // ArticleTotal counts only the articles that were kept.
    EXPECT_EQ(book.ArticleTotal, 1);
}

// Line breaks between the elements that only hold others are layout; between the children of
// a text, a note or an author's life they are text, whatever the element is named.
TEST(BookXml, LineBreaksCountOnlyInsideTexts) {
    const char* compact =
        R"(<info><title>T</title><description><b>甲</b><b>乙</b></description></info>)"
        R"(<contents><part title="卷"><chapter title="章"><article title="題" author="李白">)"
        R"(<text><b>明</b><b>月</b></text><description><b>甲</b><b>乙</b></description>)"
        R"(</article><article title="二" author="toc"><text>x</text></article>)"
        R"(</chapter></part></contents>)"
        R"(<authors><author name="李白"><b>甲</b><b>乙</b></author>)"
        R"(<toc><b>甲</b><b>乙</b></toc></authors>)"
        R"(<tocs><toc title="目"><root title="頭"><item article="卷:章:題"/></root></toc></tocs>)";
    // The same with a line break wherever one may stand.
    std::string spaced;
    // Inserts a newline wherever a closing bracket meets an opening one, so every boundary between
    // two elements gets one break, including those inside texts, descriptions and author bodies.
    for (const char* c = compact; *c; ++c) {
        spaced += *c;
        if (*c == '>' && c[1] == '<') spaced += "\n";
    }
    // Both copies are read the same way, so the inserted breaks are the only difference between a
    // and b.
    const fbook a = LoadBody(compact);
    const fbook b = LoadBody(spaced);
    // Layout leaves the structure alone.
    EXPECT_EQ(ArticleTitles(b), ArticleTitles(a));
    EXPECT_EQ(b.Parts.size(), a.Parts.size());
    EXPECT_EQ(b.Tocs, a.Tocs);
    // Three entries: the one at index 0 that a reset book starts with, then 李白 and toc, both named
    // by articles.
    ASSERT_EQ(b.Authors.size(), 3u);
    EXPECT_EQ(b.Authors[2].Name, "toc");  // any element in <authors> is an author
    // Inside texts the breaks stay.
    EXPECT_EQ(ArticlePlainText(FirstArticle(a).Text, true), Big5("明月"));
    // With true, ArticlePlainText shows the break inside the text as a newline, while the notes
    // below keep it as CR LF.
    EXPECT_EQ(ArticlePlainText(FirstArticle(b).Text, true), Big5("明\n月"));
    const auto note = [&](std::int32_t index) { return b.Notes[static_cast<size_t>(index)].Text; };
    EXPECT_EQ(note(b.Description), Big5("甲\r\n乙")) << "book description";
    EXPECT_EQ(note(FirstArticle(b).Description), Big5("甲\r\n乙")) << "article description";
    EXPECT_EQ(note(b.Authors[1].Info), Big5("甲\r\n乙")) << "author";
    EXPECT_EQ(note(b.Authors[2].Info), Big5("甲\r\n乙")) << "author named toc";
}

TEST(BookXml, AttributeBeatsChildElement) {
    fbook book = LoadBody(R"(<contents><part><chapter>
        <article title="attr"><title>child</title><text>x</text></article>
        <article><title>only child</title><text>y</text></article>
    </chapter></part></contents>)");
    // The first article has both a title attribute and a title child and takes the attribute; the
    // second has only the child and takes that.
    EXPECT_EQ(ArticleTitles(book), (std::vector<std::string>{"attr", "only child"}));
}

TEST(BookXml, AuthorsWithTrailingDigitsStayApartButShowAlike) {
    fbook book = LoadBody(R"(<contents><part><chapter author="杜甫">
        <article title="a" author="李白2"/><article title="b" author="李白"/>
        <article title="c"/>
    </chapter></part></contents>
    <authors><author name="李白2">bio two</author><李白>bio one</李白><nobody>x</nobody></authors>)");
    const auto& articles = book.Parts[0].Chapters[0].Articles;
    ASSERT_EQ(articles.size(), 3u);
    // 李白2 and 李白 resolve to separate author entries, each keeping its own bio, yet both names show
    // without the trailing digit.
    EXPECT_NE(articles[0].Author, articles[1].Author);
    EXPECT_EQ(book.Authors[static_cast<size_t>(articles[0].Author)].Name, Big5("李白"));
    EXPECT_EQ(book.Authors[static_cast<size_t>(articles[1].Author)].Name, Big5("李白"));
    // Article c has no author of its own and takes the chapter's.
    EXPECT_EQ(book.Authors[static_cast<size_t>(articles[2].Author)].Name, Big5("杜甫"));
    auto bio = [&](int i) {
        return book.Notes[static_cast<size_t>(book.Authors[static_cast<size_t>(i)].Info)].Text;
    };
    EXPECT_EQ(bio(articles[0].Author), "bio two");
    EXPECT_EQ(bio(articles[1].Author), "bio one");
    EXPECT_EQ(book.Authors.size(), 4u);  // nobody is not added
}

TEST(BookXml, ScoreOptionsPresetsAndZHiding) {
    // options 65536 on info turns on hiding, so the article whose score options are Z is dropped;
    // the next test shows it is kept without that option.
    fbook book = LoadBody(R"(<info options="65536"/><contents><part><chapter>
        <article title="a" scoreoptions="SoQm"/>
        <article title="hidden" scoreoptions="Z"/>
        <article title="b" scoreoptions="x"/>
        <article title="c"/>
    </chapter></part></contents>)");
    const auto& articles = book.Parts[0].Chapters[0].Articles;
    // Only three titles remain, so articles[1] is b and articles[2] is c.
    ASSERT_EQ(ArticleTitles(book), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(articles[0].ScoreOptions, 0x0E04);
    // Lower-case x gives a set different from 0x1601, which c gets because it has no scoreoptions
    // at all.
    EXPECT_EQ(articles[1].ScoreOptions, 0x0601);
    EXPECT_EQ(articles[2].ScoreOptions, 0x1601);
    // Serial follows the kept articles, so b, which comes after the hidden one, gets 1 and not 2.
    EXPECT_EQ(articles[1].Serial, 1);
    EXPECT_EQ(articles[2].Serial, 2);
}

TEST(BookXml, ZArticlesStayWithoutTheOption) {
    fbook book = LoadBody(R"(<contents><part><chapter>
        <article title="a" scoreoptions="Z"/></chapter></part></contents>)");
    // Without the hiding option the Z article is kept, and its set is the default 0x1601 with
    // 0x2000 added, the same value ParseScoreOptions gives for Z.
    EXPECT_EQ(FirstArticle(book).ScoreOptions, 0x1601 | 0x2000);
}

TEST(BookXml, ArticleFieldsInheritAndOverride) {
    fbook book = LoadBody(R"(<info titleformat="author-title"/>
    <contents><texttype>score</texttype><part><titleformat>part-title</titleformat>
        <chapter texttype="mandarin" titleformat="chapter-title">
        <article title="a" uniqueid="1,2,3,4"><texttype>text</texttype><text>x</text>
            <texttype>poem</texttype><translation>tr</translation><description>de</description>
            <script>s1</script><script>s2</script><note/></article>
        <article title="b" titleformat="TITLE"><highlight/><text>y</text></article>
    </chapter></part></contents>)");
    const auto& articles = book.Parts[0].Chapters[0].Articles;
    ASSERT_EQ(articles.size(), 2u);
    // The four fields pack as 1<<29 | 2<<22 | 3<<11 | 4 = 0x20801804, using the field widths that
    // the UniqueId test checks.
    EXPECT_EQ(articles[0].UniqueId, 0x20801804);
    EXPECT_EQ(articles[0].TextType, ttText);  // the second texttype came after the text
    // b has no texttype of its own and takes the chapter's mandarin, which overrides the score set
    // at contents level; the part keeps score.
    EXPECT_EQ(articles[1].TextType, ttMandarin);
    EXPECT_EQ(book.Parts[0].TextType, ttScore);
    // The formats number as FormatArticleTitle uses them: author-title is 1, chapter-title is 3. a
    // inherits the chapter's attribute over the part's and info's, and b's TITLE gives 0, the
    // plain title.
    EXPECT_EQ(articles[0].TitleFormat, 3);
    EXPECT_EQ(articles[1].TitleFormat, 0);
    EXPECT_EQ(book.Notes[static_cast<size_t>(articles[0].Translation)].Text, "tr");
    EXPECT_EQ(book.Notes[static_cast<size_t>(articles[0].Description)].Text, "de");
    // Each script element goes through the script table, and the two are joined with a semicolon
    // into one entry.
    EXPECT_EQ(book.Scripts[static_cast<size_t>(articles[0].Script)], "s1;s2");
    EXPECT_EQ(articles[0].Style, 0);  // the style element came after the text
    EXPECT_EQ(articles[1].Style, bsHighlight);
}

TEST(BookXml, ArticlePropertiesMayBeAttributes) {
    fbook book = LoadBody(R"(<contents><part><chapter><article title="a" texttype="mandarin"
        translation="tr" script="go" text="x"/></chapter></part></contents>)");
    const fpoem& poem = FirstArticle(book);
    EXPECT_EQ(poem.TextType, ttMandarin);
    EXPECT_EQ(book.Notes[static_cast<size_t>(poem.Translation)].Text, "tr");
    EXPECT_EQ(book.Scripts[static_cast<size_t>(poem.Script)], "go");
    // A text attribute stands in for the text element.
    EXPECT_EQ(poem.Text, "x");
}

// An article's own text keeps its bytes; a line break becomes the line-break unit and the other
// control characters (from the tab and carriage-return entities) a blank, wherever they fall in
// the run, long or short.
TEST(BookXml, OwnTextLineBreaksAndControlCharacters) {
    // The two bytes a line break becomes in an article's own text.
    const std::string br("\x01\x11", 2);
    const struct {
        const char* text;  // the content of <text>, UTF-8
        std::string encoded;
    } cases[] = {
        {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuvwxyz"},
        {"a&#9;b", "a b"},
        {"&#13;abc", " abc"},
        {"abcdefg&#9;hijklmno&#13;pq", "abcdefg hijklmno pq"},
        {"abcdefgh&#9;ijklmnopqrs", "abcdefgh ijklmnopqrs"},
        {"abc\ndefghijklmnopqrstu", "abc" + br + "defghijklmnopqrstu"},
        {"abcdefg\nhijklmnopqrstuvw", "abcdefg" + br + "hijklmnopqrstuvw"},
        {"abcdefghij\nklmnopqrstuvwxyz\nx", "abcdefghij" + br + "klmnopqrstuvwxyz" + br + "x"},
        {"明月光，\n疑是地上霜。", Big5("明月光，") + br + Big5("疑是地上霜。")},
    };
    // Each text goes in as UTF-8, and the expected bytes for the last case are built with Big5
    // because the stored text is Big5.
    for (const auto& c : cases) {
        const fbook book = LoadBody(std::string("<contents><part><chapter><article><text>") +
                                    c.text + "</text></article></chapter></part></contents>");
        EXPECT_EQ(FirstArticle(book).Text, c.encoded) << c.text;
    }
}

TEST(BookXml, UnitsAfterALoneLeadByteAreNoUnits) {
    // A lead byte left alone in the text takes the first byte of the unit after it as its
    // trail: that unit is then no note number to rewrite.  After a whole character it is one.
    const std::string note("\x08\0\0\0\0x\x01\x1E", 8);
    const struct {
        const char* text;  // the content of <text>, Big5
        std::string encoded;
    } cases[] = {
        {"\x80<n>x</n>", std::string("\x80\x09\0\0\0\x01x\x01\x1E", 9)},
        {"\xA4\x40<n>x</n>", "\xA4\x40" + note},
        {"<n>x</n>\x80&#32;", note + "\x80 "},
        {"<n>x</n>a&#32;", note + "a"},
    };
    // The last two cases show that a trailing blank is kept after a lone lead byte, which pairs
    // with it, but is dropped after the whole character a.
    for (const auto& c : cases) {
        fbook book;
        std::string error;
        // The declaration says big5, so the bytes of each case are read as Big5 and not as UTF-8.
        ASSERT_TRUE(LoadBookFromText(book,
                                     std::string("<?xml version=\"1.0\" encoding=\"big5\"?><book>"
                                                 "<contents><part><chapter><article><text>") +
                                         c.text +
                                         "</text></article></chapter></part></contents></book>",
                                     error))
            << error;
        EXPECT_EQ(FirstArticle(book).Text, c.encoded)
            << testing::PrintToString(std::string(c.text));
    }
}

// A read that fails inside an article keeps the articles before it, and nothing of that one.
TEST(BookXml, FailedArticleLeavesNothingBehind) {
    fbook book;
    const tReadResult result = LoadBookFromText(
        book, test::BookXml(R"(<contents><part><chapter><article title="first"><text>x</text>
        </article><article title="bad" uniqueid="1,2,x,4"><text>y</text></article>
        </chapter></part></contents>)"));
    // The bad uniqueid fails the read with kBadContent, yet the article read before it stays in
    // the book.
    EXPECT_EQ(result.Status, TReadStatus::kBadContent);
    EXPECT_EQ(ArticleTitles(book), (std::vector<std::string>{"first"}));
}

TEST(BookXml, StylesAreDefinedAndChanged) {
    fbook book = LoadBody(R"(<styles>
        <Red color="#FF0000" bgcolor="white" size="2" font="Kai" fontstyle="BIu7" texttype="text"/>
        <style name="cat" color="對偶"/>
        <highlight alignment="5"/>
        <style name="  "/>
    </styles>)");
    // The element name Red itself names the style, and FindStyle matches it regardless of case; it
    // is the first style added after the built-ins.
    int red = FindStyle(book, "red");
    ASSERT_EQ(red, kBuiltInStyleCount);
    const tCharStyle& s = book.Styles[static_cast<size_t>(red)];
    // The hex color #FF0000 is stored with red in the low byte, giving 0x0000FF.
    EXPECT_EQ(s.Color, 0x0000FF);
    EXPECT_EQ(s.Background, 0xFFFFFF);
    EXPECT_EQ(s.Size, 2);
    EXPECT_EQ(s.Font, "Kai");
    // No alignment attribute is given, so the 7 comes from the digit in fontstyle, whose three
    // letters set FontStyle bits 0, 2 and 5.
    EXPECT_EQ(s.Alignment, 7);
    EXPECT_EQ(s.TextType, ttText);
    EXPECT_EQ(s.FontStyle, (1u << 0) | (1u << 2) | (1u << 5));
    // Flags mark which properties the style sets; font style and alignment are not among them.
    EXPECT_EQ(s.Flags, csColor | csBackground | csSize | csFont | csTextType);
    const tCharStyle& cat = book.Styles[static_cast<size_t>(FindStyle(book, "cat"))];
    // A color that is no hex value sets HighlightBackground through a category reference and not
    // Color.
    EXPECT_EQ(cat.Flags, 0x0F);
    EXPECT_EQ(cat.HighlightBackground, ColorCategoryRef(4, 3));
    // highlight names a built-in style, so its attributes change that entry instead of adding a
    // new one.
    EXPECT_EQ(book.Styles[bsHighlight].Alignment, 5);
    // Only Red and cat are added; the style whose name is blank adds nothing.
    EXPECT_EQ(book.Styles.size(), static_cast<size_t>(kBuiltInStyleCount + 2));
}

TEST(BookXml, AutomaticTocListsPartsChaptersArticles) {
    fbook book = LoadBody(R"(<contents><part title="P"><chapter title="C" author="A">
        <article title="one" titleformat="author-title"/><article title="two"/>
    </chapter></part></contents>)");
    ASSERT_EQ(book.Tocs.size(), 1u);
    const TTOC& toc = book.Tocs[0];
    // The body has no tocs element, so the reader builds one automatic toc, marked by Options 1
    // and AutoToc 1.
    EXPECT_EQ(toc.Name, Big5("目錄"));
    EXPECT_EQ(toc.Options, 1);
    EXPECT_EQ(book.AutoToc, 1);
    std::vector<std::string> captions;
    for (const TTocEntry& e : toc.Entries)
        captions.push_back(book.Notes[static_cast<size_t>(e.Text)].Text);
    // Captions are the part title, the chapter title and each article title in its own format; one
    // uses author-title and so takes the chapter's author A.
    EXPECT_EQ(captions, (std::vector<std::string>{"P", "C", "A - one", "two"}));
    // The entry for two points at part 0, chapter 0, article 1, with depth 3 below its part and
    // chapter.
    EXPECT_EQ(toc.Entries[3], (TTocEntry{toc.Entries[3].Text, 0, 0, 1, 3}));
}

TEST(BookXml, AuthoredTocsResolveReferencesAndCompact) {
    fbook book = LoadBody(R"(<contents><part title="P"><chapter title="C">
        <article title="x"/><article title="y"/><article title="x"/>
    </chapter></part></contents>
    <tocs auto="no"><toc title="Mine" options="2">
        <root title="Head"><item article="P:C:x:2" title="second x" script="go"/>
            <root title="Empty inside"><root title="Deeper"/></root></root>
        <item article="P:C:y"/>
        <item article="P:C:missing"/>
        <item article="P:C:missing" title="Dangling"/>
    </toc></tocs>)");
    ASSERT_EQ(book.Tocs.size(), 1u);
    const TTOC& toc = book.Tocs[0];
    EXPECT_EQ(toc.Name, "Mine");
    EXPECT_EQ(toc.Options, 2);
    // Three entries survive: Head, the second x under it, and y. The empty roots are compacted
    // away at both depths, and both items naming a missing article are dropped, even the one with
    // a title.
    ASSERT_EQ(toc.Entries.size(), 3u);
    EXPECT_EQ(book.Notes[static_cast<size_t>(toc.Entries[0].Text)].Text, "Head");
    // x:2 picks the second article titled x, which is article 2, at depth 2 under Head.
    EXPECT_EQ(toc.Entries[1], (TTocEntry{toc.Entries[1].Text, 0, 0, 2, 2}));
    // The item's script attribute is attached to its caption note, not to the entry.
    EXPECT_EQ(book.Scripts[static_cast<size_t>(
                  book.Notes[static_cast<size_t>(toc.Entries[1].Text)].Script)],
              "go");
    EXPECT_EQ(toc.Entries[2], (TTocEntry{toc.Entries[2].Text, 0, 0, 1, 1}));
}

TEST(BookXml, TocReferencesSplitAtSeparatorsBetweenCharacters) {
    // Articles x, x and two titled "z" and a lone lead byte, whose byte takes the ":" after it
    // as its trail, so that ":2" after it is part of the title and no number.
    const std::string body =
        "<contents><part title=\"P\"><chapter title=\"C\"><article title=\"x\"/>"
        "<article title=\"x\"/><article title=\"z\x80\"/>"
        "<article title=\"z\x80\"/></chapter></part></contents>";
    // A reference that names no article leaves the toc with no entry. Blanks around segments are
    // trimmed; an empty or missing ordinal means the first match; an ordinal of 0, one past the
    // count or one that is not a number names none; segments after the ordinal are ignored; an
    // empty chapter or a missing article segment names none.
    const struct {
        const char* reference;
        int article;  // -1: it names none
    } cases[] = {
        {"P:C:x", 0},        {"P:C:x:2", 1},  {"P:C:x:", 0},   {" P : C : x ", 0},
        {"P:C:x:2:y", 1},    {"P:C:x:3", -1}, {"P:C:x:0", -1}, {"P:C:x:two", -1},
        {"P:C", -1},         {"P::x", -1},    {"", -1},        {"P:C:z\x80", 2},
        {"P:C:z\x80:2", -1},
    };
    for (const auto& c : cases) {
        const std::string xml = std::string("<?xml version=\"1.0\" encoding=\"big5\"?><book>") +
                                body + "<tocs auto=\"no\"><toc><item title=\"t\" article=\"" +
                                c.reference + "\"/></toc></tocs></book>";
        fbook book;
        std::string error;
        ASSERT_TRUE(LoadBookFromText(book, xml, error)) << error;
        ASSERT_EQ(book.Tocs.size(), 1u);
        ASSERT_EQ(book.Tocs[0].Entries.size(), c.article < 0 ? 0u : 1u) << c.reference;
        if (c.article >= 0) {
            EXPECT_EQ(book.Tocs[0].Entries[0].Article, c.article) << c.reference;
        }
    }
}

TEST(BookXml, TocsOptionsAndDefaultName) {
    fbook book =
        LoadBody(R"(<contents><part><chapter><article title="a"/></chapter></part></contents>
        <tocs default=" Index " options="3"/>)");
    ASSERT_EQ(book.Tocs.size(), 1u);
    // The default attribute names the automatic toc after trimming, and options replaces its
    // Options of 1.
    EXPECT_EQ(book.Tocs[0].Name, "Index");
    EXPECT_EQ(book.Tocs[0].Options, 3);
}

TEST(BookXml, MalformedNumbersFailTheRead) {
    // Each body holds a number that does not parse, in info, in styles, in an article's uniqueid
    // and in tocs, and each must fail the whole read.
    for (const char* body :
         {R"(<info tag="x"/>)", R"(<info options="1.5"/>)", R"(<styles><a size="big"/></styles>)",
          R"(<contents><part><chapter><article uniqueid="1,2,x,4"/></chapter></part></contents>)",
          R"(<tocs options="many"/>)"}) {
        fbook book;
        std::string error;
        EXPECT_FALSE(LoadBookFromText(book, test::BookXml(body), error)) << body;
    }
}

TEST(BookXml, XmlErrorsCarryTheParserMessage) {
    fbook book;
    // Set beforehand so the test can see that the book is reset even though the parse fails.
    book.Title = "old";
    std::string error;
    EXPECT_FALSE(LoadBookFromText(book, "<?xml version=\"1.0\"?><book><info></book>", error));
    // The parser's own message is carried in the error text.
    EXPECT_NE(error.find("Illegal file format."), std::string::npos) << error;
    EXPECT_EQ(book.Title, "");  // left reset
}

// The reader is told where the file went wrong, not only what.
TEST(BookXml, XmlErrorsSayWhere) {
    fbook book;
    std::string error;
    EXPECT_FALSE(LoadBookFromText(book, "<?xml version=\"1.0\"?>\n<book>\n  <info></book>", error));
    EXPECT_NE(error.find("(line 3, column "), std::string::npos) << error;
}

// A read that fails says how and where: the offset is the first byte of the element at fault
// (for a property given as an attribute, of its element's tag), counted in the source as given.
TEST(BookXml, FailuresNameTheirStatusAndTheOffsetOfTheBadElement) {
    const struct {
        const char* body;
        const char* bad;  // the text the offset must point at
        TReadStatus status;
    } cases[] = {
        {R"(<styles><a size="big"/></styles>)", "<a size", TReadStatus::kBadContent},
        {"<info>\r\n<title>T</title>\r\n<options>1.5</options></info>", "<options>",
         TReadStatus::kBadContent},
        {"<contents><part><chapter>\r\n\r\n<article uniqueid=\"1,2,x,4\"/></chapter></part>"
         "</contents>",
         "<article", TReadStatus::kBadContent},
        {"<contents><part><chapter><article><text>a<n id=\"x\">b</n></text></article></chapter>"
         "</part></contents>",
         "<n id", TReadStatus::kBadContent},
        {"<tocs options=\"many\"/>", "<tocs", TReadStatus::kBadContent},
        {"<info>\r\n<title>T</title>\r\n<oops x=1/></info>", "1/>", TReadStatus::kBadXml},
    };
    // The CR LF pairs in some bodies check that the offset counts bytes of the source as given.
    // The last case is malformed XML, reported as kBadXml at the unquoted attribute value.
    for (const auto& c : cases) {
        const std::string xml = test::BookXml(c.body);
        fbook book;
        const tReadResult result = LoadBookFromText(book, xml);
        EXPECT_EQ(result.Status, c.status) << c.body;
        EXPECT_FALSE(result.Message.empty()) << c.body;
        EXPECT_EQ(result.Offset, static_cast<std::int64_t>(xml.find(c.bad))) << c.body;
    }
    fbook book;
    // A file that cannot be opened has no element to point at, so Offset is -1.
    const tReadResult missing = LoadBook(book, testing::TempDir() + "no_such_book.pbx");
    EXPECT_EQ(missing.Status, TReadStatus::kCannotOpen);
    EXPECT_EQ(missing.Offset, -1);
    // The same book object then reads a good body and reports Ok.
    EXPECT_TRUE(LoadBookFromText(book, test::BookXml("<info title=\"T\"/>")).Ok());
}

TEST(BookXml, HeaderOnlyReadStopsAfterInfo) {
    BookHeaderInfo info;
    std::string error;
    // The contents are never read, so even broken markup after </info> is fine.
    ASSERT_TRUE(ReadBookHeaderFromText(
        Big5("<?xml version=\"1.0\"?><book><info><title>T</title><author>王維2</author>"
             "<scorebook>1</scorebook></info><contents><oops></contents>"),
        info, error))
        << error;
    EXPECT_EQ(info.Title, "T");
    // The trailing digit of the author is dropped, as in the full read.
    EXPECT_EQ(info.Author, Big5("王維"));
    EXPECT_TRUE(info.ScoreBook);
}

TEST(UniqueId, FieldsAreMaskedToTheirWidths) {
    // Fields a,b,c,d take 3, 7, 11 and 11 bits from the top: 7,127,2047,2047 fills all 32, and a
    // value too wide for its field is masked instead of carrying into the next. Fewer than four
    // fields packs to 0 and still succeeds; a field that is not a number fails.
    const struct {
        const char* text;
        bool ok;
        std::int32_t id;
    } cases[] = {
        {"1,2,3,4", true, 0x20801804},
        {"", true, 0},
        {"1,2,3", true, 0},
        {"8,0,0,0", true, 0},     // only three bits of the first field
        {"0,0,2048,0", true, 0},  // c never spills into b
        {"0,0,0,2049", true, 1},  // d never spills into c
        {"7,127,2047,2047", true, static_cast<std::int32_t>(0xFFFFFFFFu)},
        {"1,2,x,4", false, 0},
    };
    for (const auto& c : cases) {
        // Starts at -1 so a successful call is seen to write the id.
        std::int32_t id = -1;
        EXPECT_EQ(PackUniqueId(c.text, id), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(id, c.id) << c.text;
        }
    }
}

TEST(ScoreOptions, PresetsAndLetters) {
    // Surrounding blanks are trimmed and SOQM and soqm give the same set, but X and x do not; the
    // empty text, X and SOQX all give 0x1601.
    const struct {
        const char* text;
        std::uint16_t set;
    } cases[] = {
        {"", 0x1601},  {"SOQM", 0x0E04}, {"soqm", 0x0E04}, {" SoQl+ ", 0x0E18}, {"X", 0x1601},
        {"x", 0x0601}, {"Fs", 0x1602},   {"SOQX", 0x1601}, {"Z", 0x3601},       {"sop1", 0x1401},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseScoreOptions(c.text), c.set) << c.text;
}

TEST(BookTables, AuthorsScriptsAndStyles) {
    fbook book;
    ResetBook(book, false);
    std::int32_t a = 0;
    // With false an unknown name leaves the index at 0; with true it is appended after entry 0,
    // its tab turned to a space and its ends trimmed.
    FindOrAddAuthor(book, a, " Li\tBai ", false);
    EXPECT_EQ(a, 0);
    FindOrAddAuthor(book, a, " Li\tBai ", true);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(book.Authors[1].Name, "Li Bai");
    std::int32_t again = 0;
    // The lookup matches the stored, normalized name.
    FindOrAddAuthor(book, again, "Li Bai", false);
    EXPECT_EQ(again, 1);
    // A blank name never adds an entry and sets the index to 0.
    FindOrAddAuthor(book, again, "  ", true);
    EXPECT_EQ(again, 0);

    std::int32_t s = 0;
    // A blank script stores nothing; later calls with the same index append to that entry after a
    // semicolon.
    AddScript(book, s, "  ");
    EXPECT_EQ(s, 0);
    AddScript(book, s, "a");
    AddScript(book, s, "b");
    EXPECT_EQ(book.Scripts[static_cast<size_t>(s)], "a;b");

    // Style lookup trims and ignores case; normal is built-in style 0.
    EXPECT_EQ(FindStyle(book, " NORMAL "), 0);
    // A name holding a control character is refused with -1.
    EXPECT_EQ(FindOrAddStyle(book, "\x01"), -1);
    EXPECT_EQ(FindOrAddStyle(book, "New"), kBuiltInStyleCount);
    // The second call, with the name in another case, finds the style the first call added.
    EXPECT_EQ(FindOrAddStyle(book, "new"), kBuiltInStyleCount);
}

TEST(BookTables, ResetBuildsBuiltInStyles) {
    fbook book;
    book.Title = "x";
    ResetBook(book, false);
    ASSERT_EQ(book.Styles.size(), static_cast<size_t>(kBuiltInStyleCount));
    EXPECT_EQ(book.Title, "");
    EXPECT_EQ(book.Reserved, 1);
    EXPECT_EQ(book.CurrentPart, -1);
    EXPECT_EQ(book.Styles[bsEpenthesis].Size, -2);
    EXPECT_EQ(book.Styles[bsEpenthesis].Alignment, 8);
    EXPECT_EQ(book.Styles[bsHighlight].FontStyle, 1u);
    EXPECT_EQ(book.Styles[bsVagueChar].Color, ColorCategoryRef(13, 0));
    EXPECT_EQ(book.Styles[bsNormal].Color, kSystemWindowText);
    // The second argument selects another set of built-in defaults.
    ResetBook(book, true);
    EXPECT_EQ(book.Styles[bsEpenthesis].Size, 0);
    EXPECT_EQ(book.Styles[bsVagueChar].Color, kSystemWindowText);
}

TEST(BookToc, CompactionRemovesEmptyHeadingsAtAnyDepth) {
    TTOC toc;
    // Entries with -1 in the three reference fields are headings, and the last value is the depth.
    // Heading 1 has only the empty headings 2 and 3 under it, so all three go; heading 4 holds
    // entry 5 and stays; the trailing heading 6 has nothing under it.
    toc.Entries = {{1, -1, -1, -1, 1}, {2, -1, -1, -1, 2}, {3, -1, -1, -1, 3},
                   {4, -1, -1, -1, 1}, {5, 0, 0, 0, 2},    {6, -1, -1, -1, 1}};
    CompactToc(toc);
    ASSERT_EQ(toc.Entries.size(), 2u);
    EXPECT_EQ(toc.Entries[0].Text, 4);
    EXPECT_EQ(toc.Entries[1].Text, 5);
}

TEST(FormatArticleTitle, Formats) {
    fbook book = LoadBody(R"(<info title="B"/><contents><part title="P"><chapter title="C">
        <article title="T" author="A"/><article title="U"/></chapter></part></contents>)");
    const char* withAuthor[] = {"T", "A - T", "T - A", "C - T", "P - T", "B - T"};
    for (int f = 0; f < 6; ++f) EXPECT_EQ(FormatArticleTitle(book, 0, 0, 0, f), withAuthor[f]);
    // Without an author, format 1 gives the bare title but format 2 still appends the separator.
    EXPECT_EQ(FormatArticleTitle(book, 0, 0, 1, 1), "U");
    EXPECT_EQ(FormatArticleTitle(book, 0, 0, 1, 2), "U - ");
    // An article index past the chapter's end gives an empty title.
    EXPECT_EQ(FormatArticleTitle(book, 0, 0, 5, 0), "");
}

}  // namespace
}  // namespace yb
