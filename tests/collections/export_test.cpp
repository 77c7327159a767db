// The exports of a poem (text, HTML, BBCode, files) and of a whole collection
// (book XML read back by the book reader, HTML page).

#include <gtest/gtest.h>

#include "../scores/poem_fixtures.h"
#include "books/book_xml.h"
#include "collection_fixtures.h"
#include "collections/collection_export.h"
#include "collections/poem_collection.h"
#include "collections/poem_export.h"
#include "rhyme/score_symbol.h"
#include "scores/poem_build.h"

namespace yb {
namespace {

using test::B5;
using test::MakePoem;
using test::TempFolder;

// The three symbol codes are used only as the fixtures below use them; the SymbolsOfTheFixtures
// test checks that each carries the flag its name promises, so a change to the symbol table shows
// up there first.
constexpr TSymbolCode kLevel = 18;  // a level-tone position
constexpr TSymbolCode kRhyme = 20;  // a level rhyme position
constexpr TSymbolCode kComma = 9;   // a punctuation position

// Expected texts below are written in UTF-8 for readability, while the exporters produce Big5, so
// every result is converted before it is compared.
std::string U8(const std::string& big5) { return Big5ToUtf8(big5); }

TEST(PoemExport, SymbolsOfTheFixtures) {
    EXPECT_EQ(0u, SymbolMask(kLevel) & (sfRhyme | sfPunct));
    EXPECT_NE(0u, SymbolMask(kRhyme) & sfRhyme);
    EXPECT_NE(0u, SymbolMask(kComma) & sfPunct);
}

TEST(PoemExport, TextHeaderLinesAndFooter) {
    tEditPoem edit = MakePoem("登高", {"風急天高", "渚清沙白"});
    // This line gets a third cell holding nothing; the expected text still shows four characters
    // on it, because a trailing empty cell is dropped.
    edit.poem.lines[1].cells.push_back(test::Cell(""));  // an empty cell at the end is trimmed
    // Rhyme system 5 is the one whose footer line reads 粵語詞韻, as the expected text shows.
    edit.rhyme_system = 5;
    EXPECT_EQ(
        "標題《登高》\r\n作者作者\r\n\r\n風急天高\r\n渚清沙白\r\n\r\n用韻粵語詞韻\r\n"
        "建立2023/03/15 12:00\r\n修改2023/03/16 18:00\r\n檔案未儲存",
        U8(PoemTextExport(edit, nullptr)));
    // With no title the header keeps its 標題 label but loses the 《》 brackets.
    edit.title.clear();
    EXPECT_EQ("標題\r\n作者作者", U8(PoemTextHeader(edit)));
    edit.file_name = "/home/u/詩.pfd";
    // While file_name is empty the footer ends in 檔案未儲存; once it is set, the last footer line
    // names the path instead.
    const std::string footer = U8(PoemTextFooter(edit, nullptr));
    EXPECT_EQ("\r\n檔案/home/u/詩.pfd", footer.substr(footer.rfind("\r\n")));
}

TEST(PoemExport, FooterNamesTheTuneOnlyForScoresAfterTheFirstPart) {
    // Only one part, and the poem's score is in it, so the footer starts straight with the rhyme
    // line and names no tune.
    fbook book = test::MakeBook({{"七律(正格)", test::ShiId(56, 1), 2, "平平"}});
    tEditPoem edit = MakePoem("詩", {"白日"}, test::ShiId(56, 1));
    EXPECT_EQ(0u, U8(PoemTextFooter(edit, &book)).find("用韻平水韻"));
    // Putting an empty part in front moves the score into the second part, and the footer then
    // opens with the tune in 【】.
    book.Parts.insert(book.Parts.begin(), fpart{});
    EXPECT_EQ(0u, U8(PoemTextFooter(edit, &book)).find("格律【七律(正格)】\r\n用韻平水韻"));
}

TEST(PoemExport, HtmlPageEscapesItsTexts) {
    // The title holds every character the page must escape: <, >, &, double and single quote.
    tEditPoem edit = MakePoem("A<b>&\"'", {"白日"});
    const std::string page = PoemHtmlPage(edit, nullptr);
    EXPECT_EQ(std::string::npos, page.find("<b>"));
    EXPECT_NE(std::string::npos,
              page.find("<title>" + B5("標題《") + "A&lt;b&gt;&amp;&quot;&apos;"));
    EXPECT_EQ(0u, page.find("<HTML>\r\n<head>\r\n  <meta http-equiv=\"Content-Type\" "
                            "content=\"text/html; charset=big5\">\r\n  <LINK rel=\"stylesheet\" "
                            "href=\"help.css\" type=\"text/css\">\r\n  <title>"));
    EXPECT_NE(std::string::npos, page.find("</title>\r\n</HEAD>\r\n<BODY>\r\n<PRE>\r\n"));
    // The closing text is 6+2+7+2+7 = 24 bytes long, so finding it at size()-24 proves the page
    // ends with it and nothing follows.
    EXPECT_EQ(page.size() - 24, page.find("</PRE>\r\n</BODY>\r\n</HTML>"));
    // A Big5 character whose trail byte is a quote or bracket code is not touched.
    EXPECT_EQ("\xA5\x5C\xA4\x7C", EscapeMarkup("\xA5\x5C\xA4\x7C"));
}

TEST(PoemExport, BBCodeNestsItsTags) {
    tEditPoem edit = MakePoem("秋興", {});
    tLine line;
    line.cells = {test::Cell("玉", kLevel),
                  test::Cell("露", kLevel, TCellStatus::csWrongTone),
                  test::Cell("凋", kLevel, TCellStatus::csVague),
                  test::Cell("傷", kRhyme, TCellStatus::csWrongRhyme),
                  test::Cell("", kComma),
                  tPoemChar{}};
    // Setting the padding bit is what gives the first cell its gray #808080 wrapping.
    line.cells[0].codes = kPaddingBit;
    edit.poem.lines.push_back(line);
    edit.poem.lines.push_back(tLine{});
    edit.rhyme_system = 1;
    const TBBCodeTags tags;
    // The whole line is wrapped in black; wrong tone is red, wrong rhyme is red and underlined,
    // the vague cell is plain, the empty punctuation cell becomes a full-width space and the
    // default cell at the end vanishes. The empty second line gives the blank line before the
    // rhyme footer, and rhyme system 1 reads 詞韻.
    EXPECT_EQ(
        "作者　《秋興》\r\n[color=#000000][color=#808080]玉[/color][color=#FF0000]露[/color]"
        "凋[color=#FF0000][u]傷[/u][/color]　[/color]\r\n\r\n用韻詞韻",
        U8(PoemBBCode(edit, nullptr, tags, false)));
    TBBCodeTags custom;
    custom.title1 = "[b]";
    custom.title2 = "[/b]";
    custom.author1 = "[i]";
    custom.author2 = "[/i]";
    // Custom tags wrap author and title separately; with the last argument true the vague cell
    // gets its own #200000 color.
    EXPECT_EQ(0u, U8(PoemBBCode(edit, nullptr, custom, true))
                      .find("[i]作者[/i]　[b]《秋興》[/b]\r\n[color=#000000][color=#808080]玉"
                            "[/color][color=#FF0000]露[/color][color=#200000]凋[/color]"));
    edit.author.clear();
    edit.title.clear();
    // With neither author nor title there is no header line, so the output opens directly with the
    // line's color tag.
    EXPECT_EQ(0u, U8(PoemBBCode(edit, nullptr, tags, false)).find("[color=#000000]"));
}

TEST(PoemExport, FileKindsAndEncodings) {
    struct Case {
        TPoemFileKind kind;
        const char* name;
        TPoemFileKind want;
    };
    const Case cases[] = {
        {TPoemFileKind::kHtml, "a.txt", TPoemFileKind::kHtml},
        {TPoemFileKind::kGbText, "a.htm", TPoemFileKind::kGbText},
        {TPoemFileKind::kByExtension, "a.TXT", TPoemFileKind::kBig5Text},
        {TPoemFileKind::kByExtension, "a.Txt", TPoemFileKind::kBig5Text},
        {TPoemFileKind::kByExtension, "a.text", TPoemFileKind::kHtml},
        {TPoemFileKind::kByExtension, "txt", TPoemFileKind::kHtml},
    };
    // An explicit kind always wins over the name; only kByExtension looks at it, where .txt in any
    // case means Big5 text and anything else, even .text or a bare txt, means HTML.
    for (const Case& c : cases) EXPECT_EQ(c.want, ResolvePoemFileKind(c.kind, c.name)) << c.name;

    TempFolder dir;
    tEditPoem edit = MakePoem("詩", {"風急天高"});
    std::string error;
    // The Big5 text file is exactly the bytes of PoemTextExport, with no conversion or added mark.
    ASSERT_TRUE(ExportPoemToFile(edit, nullptr, dir / "a.txt", TPoemFileKind::kBig5Text, error));
    EXPECT_EQ(PoemTextExport(edit, nullptr), test::FileBytes(dir / "a.txt"));
    ASSERT_TRUE(ExportPoemToFile(edit, nullptr, dir / "g.txt", TPoemFileKind::kGbText, error));
    // The GB file is decoded with the GB code page; finding the simplified characters proves the
    // text was converted, not just re-encoded.
    EXPECT_NE(std::string::npos,
              NarrowToWide(test::FileBytes(dir / "g.txt"), kCodePageGb).find(u"风急天高"));
    ASSERT_TRUE(ExportPoemToFile(edit, nullptr, dir / "p.htm", TPoemFileKind::kByExtension, error));
    EXPECT_EQ(PoemHtmlPage(edit, nullptr), test::FileBytes(dir / "p.htm"));
    // A folder that does not exist makes the export fail and fill in the error text.
    EXPECT_FALSE(
        ExportPoemToFile(edit, nullptr, dir / "no" / "x.txt", TPoemFileKind::kHtml, error));
    EXPECT_FALSE(error.empty());
}

// All test poems share one author; title and text are given in UTF-8 and stored as Big5.
tStringPoem StringPoem(std::uint32_t id, const std::string& title, const std::string& text) {
    tStringPoem p;
    p.score_id = id;
    p.author = B5("杜甫");
    p.title = B5(title);
    p.text = B5(text);
    return p;
}

TEST(CollectionExport, OnlyPartsAndChaptersThatHavePoems) {
    tStringBook book;
    book.info[biTitle] = B5("詩集");
    book.poems = {StringPoem(test::ShiId(56, 1), "登高", "風急天高猿嘯哀"),
                  StringPoem(test::ShiId(56, 2), "秋興", "玉露凋傷楓樹林")};
    book.poems[1].comment = B5("a<b");
    const std::string xml = U8(CollectionToXml(book));
    // Both poems use a ShiId(56, …) score, so they land under part 格律詩, chapter 七律; the next loop
    // checks that no other part or chapter is written.
    EXPECT_NE(std::string::npos,
              xml.find("    <part title=\"格律詩\">\r\n      <chapter title=\"七律\">\r\n        "
                       "<article title=\"登高\" author=\"杜甫\">"));
    for (const char* absent : {"非格律詩", "七絕", "其他", "\"詞\""}) {
        EXPECT_EQ(std::string::npos, xml.find(absent)) << absent;
    }
    // A comment is escaped and written on its own line, indented twelve spaces inside the article.
    EXPECT_NE(std::string::npos, xml.find("            a&lt;b\r\n"));
    const std::string html = U8(CollectionToHtml(book));
    EXPECT_NE(std::string::npos, html.find("a&lt;b"));
    EXPECT_EQ(std::string::npos, html.find("a<b"));
    // The HTML page gives chapter and poem blocks the ids shown here, and part titles become
    // toggle links.
    EXPECT_NE(std::string::npos, html.find("<div class=\"chapbody\" id=\"c_A3\">"));
    EXPECT_NE(std::string::npos, html.find("<div class=\"poembody\" id=\"A3_2\">"));
    EXPECT_NE(std::string::npos, html.find("href=javascript:toggle(\"p_A\")>格律詩</a>"));
}

TEST(CollectionExport, PoemsWithoutScoreGoUnderOther) {
    tStringBook book;
    // A score id of 0 has no part of its own, so that poem goes under 其他, which is written after
    // the 詞 part.
    book.poems = {StringPoem(0, "無譜", "白日依山盡"),
                  StringPoem(test::CiId(3), "詞", "明月幾時有")};
    const std::string xml = U8(CollectionToXml(book));
    const auto ci = xml.find("<part title=\"詞\">");
    const auto other = xml.find("<part title=\"其他\">");
    ASSERT_NE(std::string::npos, ci);
    ASSERT_NE(std::string::npos, other);
    EXPECT_LT(ci, other);
    EXPECT_NE(std::string::npos, xml.find("<article title=\"無譜\"", other));
    EXPECT_NE(std::string::npos, CollectionToHtml(book).find("id=\"c_F1\""));
}

TEST(CollectionExport, LinksOnlyForWebAndMailAddresses) {
    struct Case {
        int item;
        const char* value;
        const char* link;  // nullptr: no link
    };
    // Only http or https addresses, with the scheme in any case, become website links, with &
    // escaped in the href; an email address gets mailto:. Anything else is printed as escaped text
    // with no link at all.
    const Case cases[] = {
        {biWebsite, "http://example.org/a?b=1&c=2", "http://example.org/a?b=1&amp;c=2"},
        {biWebsite, "HTTPS://example.org", "HTTPS://example.org"},
        {biWebsite, "javascript:alert(1)", nullptr},
        {biWebsite, "example.org", nullptr},
        {biEmail, "poet@example.org", "mailto:poet@example.org"},
        {biEmail, "javascript:x", nullptr},
    };
    for (const Case& c : cases) {
        tStringBook book;
        book.info[static_cast<std::size_t>(c.item)] = c.value;
        const std::string html = CollectionToHtml(book);
        if (c.link != nullptr) {
            EXPECT_NE(std::string::npos, html.find(std::string("<a href=\"") + c.link + "\">"))
                << c.value;
        } else {
            EXPECT_EQ(std::string::npos, html.find("<a href=")) << c.value;
            EXPECT_NE(std::string::npos, html.find(EscapeMarkup(c.value))) << c.value;
        }
    }
}

TEST(CollectionExport, BookXmlReadsBackThroughTheBookReader) {
    TempFolder dir;
    const auto file = dir / "c.pfd";
    TPoemCollection pc;
    ASSERT_TRUE(pc.CreateCollection(file, B5("杜詩")));
    tBookFileInfo info;
    ASSERT_TRUE(pc.ReadCollectionInfo(file, info));
    // The collection author set here is not used for the articles; each article keeps the author
    // of its own poem, 作者, as checked below.
    info.strings[biAuthor] = B5("杜甫");
    info.strings[biVersion] = B5("第一版\r\n修訂");
    ASSERT_TRUE(pc.WriteCollectionInfo(file, info));
    std::vector<tEditPoem> poems = {
        MakePoem("登高", {"風急天高猿嘯哀", "渚清沙白鳥飛回"}, test::ShiId(56, 1)),
        MakePoem("絕句", {"兩個黃鸝鳴翠柳"}, test::ShiId(28, 1)),
        MakePoem("刪去", {"白日依山盡"}, test::ShiId(20, 1)),
        MakePoem("無譜", {"床前明月光"}, 0),
    };
    poems[0].preface = B5("序文");
    poems[0].comment = B5("說明<甲>");
    poems[0].remark = B5("注一");
    // The third cell of the 絕句 line is cleared, so the string text shows a full-width blank in its
    // place.
    poems[1].poem.lines[0].cells[2].ch.clear();  // an empty cell
    for (auto& p : poems) ASSERT_TRUE(pc.SavePoem(file, -1, p));
    // Entries are numbered from 1 in save order, so entry 3 is 刪去; the book then holds three
    // poems.
    ASSERT_TRUE(pc.DeleteEntry(file, 3));

    tStringBook strings;
    std::string error;
    ASSERT_TRUE(ReadStringBook(file, strings, error)) << error;
    ASSERT_EQ(3u, strings.poems.size());
    EXPECT_EQ(B5("兩個　鸝鳴翠柳"), strings.poems[1].text);
    ASSERT_TRUE(ExportCollection(strings, dir / "c.pbx", true, error)) << error;
    ASSERT_TRUE(ExportCollection(strings, dir / "c.htm", false, error)) << error;

    fbook book;
    ASSERT_TRUE(LoadBook(book, dir / "c.pbx", error)) << error;
    EXPECT_EQ(B5("杜詩"), book.Title);
    struct Want {
        const char* part;
        const char* chapter;
        const char* title;
        std::vector<std::string> lines;
    };
    // Articles come back grouped by part and chapter: 七絕 before 七律, then 其他. The comment is not
    // among the built lines, while the preface gets a 序： prefix and a blank line, and the remark
    // follows after another blank.
    const Want wants[] = {
        {"格律詩", "七絕", "絕句", {"兩個　鸝鳴翠柳"}},
        {"格律詩",
         "七律",
         "登高",
         {"序：序文", "", "風急天高猿嘯哀", "渚清沙白鳥飛回", "", "注一"}},
        {"其他", "其他", "無譜", {"床前明月光"}},
    };
    // A first walk counts the articles and records where each one sits, so the count is checked
    // before wants is indexed.
    std::vector<const fpoem*> articles;
    std::vector<std::pair<std::string, std::string>> places;
    for (std::size_t p = 0; p < book.Parts.size(); ++p) {
        for (std::size_t c = 0; c < book.Parts[p].Chapters.size(); ++c) {
            for (const fpoem& a : book.Parts[p].Chapters[c].Articles) {
                articles.push_back(&a);
                places.emplace_back(U8(book.Parts[p].Title), U8(book.Parts[p].Chapters[c].Title));
            }
        }
    }
    ASSERT_EQ(std::size(wants), articles.size());
    int index = 0;
    // The second walk goes in the same order as the first, so index lines up with articles, places
    // and wants.
    for (std::size_t p = 0; p < book.Parts.size(); ++p) {
        for (std::size_t c = 0; c < book.Parts[p].Chapters.size(); ++c) {
            for (std::size_t a = 0; a < book.Parts[p].Chapters[c].Articles.size(); ++a, ++index) {
                const Want& want = wants[index];
                SCOPED_TRACE(want.title);
                EXPECT_EQ(want.part, places[static_cast<std::size_t>(index)].first);
                EXPECT_EQ(want.chapter, places[static_cast<std::size_t>(index)].second);
                EXPECT_EQ(want.title, U8(articles[static_cast<std::size_t>(index)]->Title));
                EXPECT_EQ("作者", U8(book.Authors
                                         .at(static_cast<std::size_t>(
                                             articles[static_cast<std::size_t>(index)]->Author))
                                         .Name));
                tpoem poem;
                // Each article is rebuilt from its part, chapter and article index, which is how
                // the book reader would show it.
                ASSERT_TRUE(BuildPoem(book, static_cast<int>(p), static_cast<int>(c),
                                      static_cast<int>(a), "", true, false, false, -1, poem));
                std::vector<std::string> lines;
                for (const tLine& line : poem.lines) {
                    std::string text;
                    for (const tPoemChar& cell : line.cells)
                        text += cell.IsEmpty() ? kBlank : cell.ch;
                    lines.push_back(U8(text));
                }
                EXPECT_EQ(want.lines, lines);
            }
        }
    }
}

}  // namespace
}  // namespace yb
