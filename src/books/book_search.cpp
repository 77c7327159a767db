#include "books/book_search.h"

#include <algorithm>

#include "books/article_text.h"
#include "text/big5.h"

namespace yb {

namespace {

const std::string& NoteText(const fbook& book, std::int32_t index) {
    static const std::string empty;
    if (index <= 0 || static_cast<std::size_t>(index) >= book.Notes.size()) return empty;
    return book.Notes[static_cast<std::size_t>(index)].Text;
}

const tAuthor* AuthorOf(const fbook& book, std::int32_t index) {
    if (index <= 0 || static_cast<std::size_t>(index) >= book.Authors.size()) return nullptr;
    return &book.Authors[static_cast<std::size_t>(index)];
}

int Count(std::string_view word, std::string_view text) {
    return text.empty() ? 0 : CountBig5(word, text, false);
}

// Deepest tree level; deeper entries hang under the deepest node.
constexpr int kMaxTocDepth = 32;

}  // namespace

std::vector<std::string> SplitSearchWords(std::string_view query) {
    std::vector<std::string> words;
    std::string rest = TrimSpaces(query);
    while (!rest.empty()) {
        std::size_t space = rest.find(' ');
        if (space == std::string::npos) {
            words.push_back(rest);
            break;
        }
        words.push_back(rest.substr(0, space));
        rest = TrimSpaces(std::string_view(rest).substr(space + 1));
    }
    return words;
}

tPoemSearchRecords SearchBook(const fbook& book, SearchField fields, std::string_view query) {
    tPoemSearchRecords result;
    result.Words = SplitSearchWords(query);
    if (result.Words.empty() || !HasField(fields, SearchField::All)) return result;
    ForEachArticle(book, [&](const fpoem& poem, const TArticlePos& pos) {
        const tAuthor* author = AuthorOf(book, poem.Author);
        std::string plain;
        if (HasField(fields, SearchField::Text)) plain = ArticlePlainText(poem.Text);
        std::vector<std::int32_t> notes;
        if (HasField(fields, SearchField::Notes)) {
            if (poem.TitleNote > 0) notes.push_back(poem.TitleNote);
            for (std::int32_t n : ArticleNoteRefs(poem.Text)) notes.push_back(n);
        }
        tPoemSearchRecord hit;
        hit.Part = pos.part;
        hit.Chapter = pos.chapter;
        hit.Article = pos.article;
        bool all = true;
        for (std::size_t w = 0; w < result.Words.size() && all; ++w) {
            const std::string& word = result.Words[w];
            const auto wordNumber = static_cast<std::int16_t>(w);
            int total = 0;
            auto field = [&](SearchField flag, std::string_view text, std::int16_t* firstWord) {
                if (!HasField(fields, flag)) return 0;
                int n = Count(word, text);
                if (n > 0) {
                    hit.Fields |= flag;
                    if (firstWord && *firstWord < 0) *firstWord = wordNumber;
                }
                return n;
            };
            total +=
                field(SearchField::Author, author ? std::string_view(author->Name) : "", nullptr);
            total += field(SearchField::Biography, author ? NoteText(book, author->Info) : "",
                           &hit.BiographyWord);
            total += field(SearchField::Title, poem.Title, nullptr);
            int inText = field(SearchField::Text, plain, nullptr);
            if (inText > 0 && hit.Excerpt.empty()) {
                int at = PosBig5(word, plain, false);
                if (at > 0) hit.Excerpt = SearchExcerpt(plain, static_cast<std::size_t>(at - 1));
            }
            total += inText;
            for (std::int32_t note : notes) {
                int n = field(SearchField::Notes, NoteText(book, note), &hit.NoteWord);
                if (n > 0 && hit.Note == 0) hit.Note = note;
                total += n;
            }
            total += field(SearchField::Description, NoteText(book, poem.Description),
                           &hit.DescriptionWord);
            total += field(SearchField::Translation, NoteText(book, poem.Translation),
                           &hit.TranslationWord);
            if (total == 0) all = false;
            hit.Count += total;
        }
        if (all) result.Hits.push_back(std::move(hit));
    });
    return result;
}

std::string SearchExcerpt(std::string_view text, std::size_t position, std::size_t minimum) {
    struct Span {
        std::size_t begin, end;
    };
    std::vector<Span> delimiters;
    for (std::size_t i = 0; i < text.size(); i = NextCharPos(text, i)) {
        auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0xA1 || lead > 0xA3 || i + 1 >= text.size()) continue;
        auto trail = static_cast<unsigned char>(text[i + 1]);
        if ((trail >= 0x40 && trail <= 0x7E) || (trail >= 0xA1 && trail <= 0xFE)) {
            delimiters.push_back({i, i + 2});
        }
    }
    std::size_t start = 0;
    for (const Span& d : delimiters) {
        if (d.end <= position) start = d.end;
    }
    std::size_t end = text.size();
    for (const Span& d : delimiters) {
        if (d.begin >= start && d.end >= start + minimum) {
            end = d.end;
            break;
        }
    }
    if (end - start < minimum) {
        std::size_t earlier = 0;
        for (auto d = delimiters.rbegin(); d != delimiters.rend(); ++d) {
            if (d->end <= start && end - d->end >= minimum) {
                earlier = d->end;
                break;
            }
        }
        start = earlier;
    }
    return std::string(text.substr(start, end - start));
}

std::string NoteFieldExcerpt(const fbook& book, const tPoemSearchRecords& records,
                             const tPoemSearchRecord& hit, SearchField field) {
    if (!HasField(hit.Fields, field)) return {};
    const fpoem* poem = ArticleAt(book, hit.Part, hit.Chapter, hit.Article);
    if (!poem) return {};
    std::int16_t word = -1;
    std::string_view text;
    switch (field) {
        case SearchField::Notes:
            word = hit.NoteWord;
            text = NoteText(book, hit.Note);
            break;
        case SearchField::Description:
            word = hit.DescriptionWord;
            text = NoteText(book, poem->Description);
            break;
        case SearchField::Translation:
            word = hit.TranslationWord;
            text = NoteText(book, poem->Translation);
            break;
        case SearchField::Biography:
            if (const tAuthor* author = AuthorOf(book, poem->Author)) {
                word = hit.BiographyWord;
                text = NoteText(book, author->Info);
            }
            break;
        default:
            return {};
    }
    if (word < 0 || static_cast<std::size_t>(word) >= records.Words.size()) return {};
    int at = PosBig5(records.Words[static_cast<std::size_t>(word)], text, false);
    if (at <= 0) return {};
    return SearchExcerpt(text, static_cast<std::size_t>(at - 1));
}

int TocOptionMask(int mode) {
    switch (mode) {
        case 0:
            return 1;
        case 1:
            return 2;
        case 2:
        case 3:
            return 3;
        default:
            return 0;
    }
}

std::vector<int> TocsForMode(const fbook& book, int mode) {
    std::vector<int> result;
    int mask = TocOptionMask(mode);
    for (std::size_t i = 0; i < book.Tocs.size(); ++i) {
        if (book.Tocs[i].Options & mask) result.push_back(static_cast<int>(i));
    }
    return result;
}

std::vector<TocNode> BuildTocTree(const TTOC& toc) {
    std::vector<TocNode> roots;
    // The open path of the tree: path[k] is the children list at depth k + 1.
    std::vector<std::vector<TocNode>*> path{&roots};
    for (std::size_t i = 0; i < toc.Entries.size(); ++i) {
        int level = std::clamp(toc.Entries[i].Level, 1, kMaxTocDepth);
        // Shallower: close levels.  Deeper: open the node made last, when there is one.
        while (static_cast<int>(path.size()) > level) path.pop_back();
        while (static_cast<int>(path.size()) < level && !path.back()->empty()) {
            path.push_back(&path.back()->back().Children);
        }
        path.back()->push_back(TocNode{static_cast<int>(i), {}});
    }
    return roots;
}

std::string TocCaption(const fbook& book, const TTocEntry& entry) {
    return NoteText(book, entry.Text);
}

}  // namespace yb
