// Searching a book, excerpts, and the plain logic of the contents window.

#include "books/book_search.h"

#include <gtest/gtest.h>

#include "book_fixtures.h"
#include "books/book_search_index.h"

namespace yb {
namespace {

using test::Big5;

const char* kBody = R"(<contents><part title="P"><chapter title="C">
  <article title="靜夜思" author="李白"><text>床前明月光，疑是地上霜。舉頭望明月，低頭思故鄉。</text>
    <translation>月光照在床前</translation></article>
  <article title="春曉" author="孟浩然"><titlenote>題解</titlenote>
    <text>春眠不覺曉，處處聞<n>啼鳥</n>。</text><notetext>Birds sing</notetext></article>
</chapter></part></contents>
<authors><author name="李白">字太白</author></authors>)";

// Each case lists the article indexes expected in hit order: 0 is the first article of kBody, 1
// the second. Every word of the query must be found in at least one of the chosen fields, so "明月
// 太白" reaches article 0 through its text and its author's biography together. A query of spaces
// around one word still finds it, while an empty query or SearchField::None finds nothing.
TEST(SearchBook, EveryWordMustOccurInSomeSelectedField) {
    fbook book = test::LoadBody(kBody);
    const struct {
        const char* query;
        SearchField fields;
        std::vector<int> articles;
    } cases[] = {
        {"明月 太白", SearchField::All, {0}},  // text and biography
        {"明月 杜甫", SearchField::All, {}},   // one word nowhere
        {"月光", SearchField::Translation, {0}},
        {"月光", SearchField::Title, {}},
        {"birds", SearchField::Notes, {1}},  // case-insensitive
        {"題解", SearchField::Notes, {1}},
        {"  春  ", SearchField::All, {1}},
        {"", SearchField::All, {}},
        {"明月", SearchField::None, {}},
    };
    for (const auto& c : cases) {
        // The book holds Big5 text, so the UTF-8 query is converted before searching.
        tPoemSearchRecords result = SearchBook(book, c.fields, Big5(c.query));
        std::vector<int> articles;
        for (const auto& hit : result.Hits) articles.push_back(hit.Article);
        EXPECT_EQ(articles, c.articles) << c.query;
    }
}

// Count is 3 because 明月 occurs twice in the text of article 0 and 太白 once in the biography of its
// author. Fields flags exactly those two fields. The excerpt runs from the first match to the next
// punctuation mark.
TEST(SearchBook, CountsFlagsAndExcerpt) {
    fbook book = test::LoadBody(kBody);
    tPoemSearchRecords result = SearchBook(book, SearchField::All, Big5("明月 太白"));
    ASSERT_EQ(result.Hits.size(), 1u);
    const tPoemSearchRecord& hit = result.Hits[0];
    EXPECT_EQ(hit.Count, 3);
    EXPECT_EQ(hit.Fields, SearchField::Text | SearchField::Biography);
    EXPECT_EQ(hit.BiographyWord, 1);
    EXPECT_EQ(hit.Excerpt, Big5("床前明月光，"));
    EXPECT_EQ(NoteFieldExcerpt(book, result, hit, SearchField::Biography), Big5("字太白"));
    // Article 0 has no note text, so asking for a notes excerpt gives an empty string.
    EXPECT_EQ(NoteFieldExcerpt(book, result, hit, SearchField::Notes), "");

    // An ASCII query reads the same in Big5, so it is passed without conversion. Note indexes the
    // hit into book.Notes.
    tPoemSearchRecords notes = SearchBook(book, SearchField::Notes, "sing");
    ASSERT_EQ(notes.Hits.size(), 1u);
    EXPECT_EQ(book.Notes[static_cast<size_t>(notes.Hits[0].Note)].Text, "Birds sing");
}

TEST(SearchBook, MatchesOnlyWholeCharactersInsideOneField) {
    // 許 is B3 5C: its trail byte is a backslash.  明 ends one text and 月 starts the next.
    fbook book = test::LoadBody(R"(<contents><part title="P"><chapter title="C">
      <article title="甲"><text>許多明</text></article>
      <article title="乙"><text>月色\</text></article>
    </chapter></part></contents>)");
    const struct {
        const char* query;
        std::vector<int> articles;
    } cases[] = {
        {"\\", {1}},   // the backslash of 許 is no character of its own
        {"明月", {}},  // no match across two articles
        {"明", {0}},
        {"乙月", {}},  // nor across the title and the text
    };
    for (const auto& c : cases) {
        tPoemSearchRecords result = SearchBook(book, SearchField::All, Big5(c.query));
        std::vector<int> articles;
        for (const auto& hit : result.Hits) articles.push_back(hit.Article);
        EXPECT_EQ(articles, c.articles) << c.query;
    }
}

// The index keeps what the book held when it was built. Its hits must equal a fresh SearchBook in
// order, count and excerpt, and later edits to the book only show after Rebuild.
TEST(BookSearchIndex, SearchesTheBookAsItWasWhenBuilt) {
    fbook book = test::LoadBody(kBody);
    BookSearchIndex index(book);
    // "，" matches punctuation in both articles, which checks hit order and excerpts over more than
    // one hit.
    for (const char* query : {"明月 太白", "birds", "月光", "，"}) {
        tPoemSearchRecords kept = index.Search(SearchField::All, Big5(query));
        tPoemSearchRecords fresh = SearchBook(book, SearchField::All, Big5(query));
        ASSERT_EQ(kept.Hits.size(), fresh.Hits.size()) << query;
        for (std::size_t i = 0; i < kept.Hits.size(); ++i) {
            EXPECT_EQ(kept.Hits[i].Article, fresh.Hits[i].Article) << query;
            EXPECT_EQ(kept.Hits[i].Count, fresh.Hits[i].Count) << query;
            EXPECT_EQ(kept.Hits[i].Excerpt, fresh.Hits[i].Excerpt) << query;
        }
    }
    // Article 1 now also holds 明月, but the index still gives one hit until it is rebuilt, and two
    // afterwards.
    book.Parts[0].Chapters[0].Articles[1].Text = Big5("明月");
    EXPECT_EQ(index.Search(SearchField::Text, Big5("明月")).Hits.size(), 1u);
    index.Rebuild(book);
    EXPECT_EQ(index.Search(SearchField::Text, Big5("明月")).Hits.size(), 2u);
}

// Every character here is two bytes, and the minimum counts bytes. From 三 at byte 6 with a minimum
// of 10, "三四五六七" is only 10 bytes, so the cut goes on to the next "，", giving 14 bytes. From 甲 at
// byte 26 only 4 bytes remain, so the start moves back past "。" to 九, giving 10 bytes. A minimum
// of 12 moves it back once more, to 三.
TEST(SearchExcerpt, CutsAtPunctuation) {
    const std::string text = Big5("一二，三四五六七八，九十。甲乙");
    const struct {
        size_t position;
        size_t minimum;
        const char* excerpt;
    } cases[] = {
        {0, 4, "一二，"},
        {Big5("一二，三").size(), 10, "三四五六七八，"},
        {Big5("一二，三四五六七八，九").size(), 10, "九十。甲乙"},
        {Big5("一二，三四五六七八，九十。甲").size(), 10, "九十。甲乙"},  // start moves back
        {Big5("一二，三四五六七八，九十。甲").size(), 12, "三四五六七八，九十。甲乙"},
        {0, 100, "一二，三四五六七八，九十。甲乙"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SearchExcerpt(text, c.position, c.minimum), Big5(c.excerpt)) << c.position;
    }
}

// The four tables have options 1, 2, 3 and 0. The one with options 3 is offered in every mode
// shown, and the one with options 0 in none.
TEST(ContentsWindow, ModesOfferTocsByOptions) {
    fbook book;
    for (int options : {1, 2, 3, 0}) book.Tocs.push_back(TTOC{"", {}, options});
    EXPECT_EQ(TocsForMode(book, 0), (std::vector<int>{0, 2}));
    EXPECT_EQ(TocsForMode(book, 1), (std::vector<int>{1, 2}));
    EXPECT_EQ(TocsForMode(book, 3), (std::vector<int>{0, 1, 2}));
}

// Each node is printed as its entry index followed by a space, with its children in parentheses
// right after the index. For example "0(1(2 3 ) 4 ) 5 " shows entries 2 and 3 under 1, and 1 and 4
// under 0.
std::string Shape(const std::vector<TocNode>& nodes) {
    std::string out;
    for (const TocNode& n : nodes) {
        out += std::to_string(n.Entry);
        if (!n.Children.empty()) out += "(" + Shape(n.Children) + ")";
        out += " ";
    }
    return out;
}

TEST(ContentsWindow, TreeFollowsEntryLevels) {
    const struct {
        std::vector<int> levels;
        const char* shape;
    } cases[] = {
        {{1, 2, 3, 3, 2, 1}, "0(1(2 3 ) 4 ) 5 "},
        {{1, 3, 2}, "0(1 2 ) "},  // a jump of two levels hangs under the last node
        {{2, 1}, "0 1 "},         // a deep first entry is not lost
        {{1, 0, -5}, "0 1 2 "},
        {{}, ""},
    };
    for (const auto& c : cases) {
        TTOC toc;
        // Only the level varies between entries. Text is 0 and the part, chapter and article are
        // -1 each, so the tree shape depends on levels alone.
        for (int level : c.levels) toc.Entries.push_back({0, -1, -1, -1, level});
        EXPECT_EQ(Shape(BuildTocTree(toc)), c.shape);
    }
}

// Each of the 5000 entries is one level deeper than the one before, so following the last child
// down the tree measures how deep the nesting can grow.
TEST(ContentsWindow, DeepLevelsStayBounded) {
    TTOC toc;
    for (int i = 0; i < 5000; ++i) toc.Entries.push_back({0, -1, -1, -1, i + 1});
    std::vector<TocNode> tree = BuildTocTree(toc);
    int depth = 0;
    for (const std::vector<TocNode>* level = &tree; !level->empty();
         level = &level->back().Children)
        ++depth;
    EXPECT_LE(depth, 64);
}

}  // namespace
}  // namespace yb
