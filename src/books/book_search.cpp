/*
 * Implements book searching and the contents-window logic over an fbook. SearchBook splits the
 * query and builds a BookSearchIndex for one search; excerpts are cut at Big5 punctuation, and
 * note-field excerpts find the hit word again with PosBig5. TocsForMode filters tables of contents
 * by mode masks, and BuildTocTree turns flat entry levels into nested nodes. NoteText and AuthorOf
 * map index 0 or an out-of-range index to an empty text or nullptr.
 */
#include "books/book_search.h"

#include <algorithm>

#include "books/book_search_index.h"
#include "text/big5.h"

namespace yb {

namespace {

// A static empty string lets the function return a reference even when there is no note.
const std::string& NoteText(const fbook& book, std::int32_t index) {
    static const std::string empty;
    if (index <= 0 || static_cast<std::size_t>(index) >= book.Notes.size()) return empty;
    return book.Notes[static_cast<std::size_t>(index)].Text;
}

const tAuthor* AuthorOf(const fbook& book, std::int32_t index) {
    if (index <= 0 || static_cast<std::size_t>(index) >= book.Authors.size()) return nullptr;
    return &book.Authors[static_cast<std::size_t>(index)];
}

// Calls visit(begin, end) for each Big5 punctuation character (lead A1..A3), in order, while
// it answers true.
template <typename Visit>
void ForEachPunctuation(std::string_view text, Visit visit) {
    // ASCII bytes advance by one and every other byte by two, so a lone lead byte at the end
    // simply ends the loop.
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // Other double-byte characters are skipped whole, so a trail byte is never read as a lead.
        if (lead >= 0xA1 && lead <= 0xA3 && i + 1 < text.size()) {
            const auto trail = static_cast<unsigned char>(text[i + 1]);
            if (((trail >= 0x40 && trail <= 0x7E) || (trail >= 0xA1 && trail <= 0xFE)) &&
                !visit(i, i + 2)) {
                return;
            }
        }
        i += 2;
    }
}

// Deepest tree level; deeper entries hang under the deepest node.
constexpr int kMaxTocDepth = 32;

}  // namespace

// Each remainder is trimmed again, so runs of spaces give no empty words: " a  b " gives "a" and
// "b".
std::vector<std::string> SplitSearchWords(std::string_view query) {
    std::vector<std::string> words;
    std::string rest(TrimBig5(query));
    while (!rest.empty()) {
        std::size_t space = rest.find(' ');
        if (space == std::string::npos) {
            words.push_back(rest);
            break;
        }
        words.push_back(rest.substr(0, space));
        rest = std::string(TrimBig5(std::string_view(rest).substr(space + 1)));
    }
    return words;
}

tPoemSearchRecords SearchBook(const fbook& book, SearchField fields, std::string_view query) {
    tPoemSearchRecords none;
    none.Words = SplitSearchWords(query);
    // Words are still returned when nothing is searched.
    if (none.Words.empty() || !HasField(fields, SearchField::All)) return none;
    return BookSearchIndex(book).Search(fields, query);
}

std::string SearchExcerpt(std::string_view text, std::size_t position, std::size_t minimum) {
    // Punctuation comes in order, so the start is the end of the last one up to the position,
    // and the end is the first one far enough after the start.
    std::size_t start = 0;
    std::size_t end = text.size();
    // Example with minimum 10: two punctuation marks at bytes 2–3 and 16–17, position 5. The first
    // ends at 4 ≤ 5, so start = 4. The second ends at 18 ≥ 14, so end = 18.
    ForEachPunctuation(text, [&](std::size_t begin, std::size_t stop) {
        if (stop <= position) {
            start = stop;
            return true;
        }
        if (begin >= start && stop >= start + minimum) {
            end = stop;
            return false;
        }
        return true;
    });
    // This only happens when the text ran out first. The start then moves to the last punctuation
    // ending at or before end − minimum, or to 0.
    if (end - start < minimum) {
        // Back to the last punctuation that leaves the minimum before the end.
        std::size_t earlier = 0;
        // This guard keeps end − minimum from wrapping around as an unsigned value.
        if (end >= minimum) {
            ForEachPunctuation(text, [&](std::size_t, std::size_t stop) {
                if (stop > end - minimum) return false;
                earlier = stop;
                return true;
            });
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
            // Without an author, word stays −1 and the check below returns "".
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
    // A result of 0 or less counts as no match; subtracting one gives the 0-based byte position.
    if (at <= 0) return {};
    return SearchExcerpt(text, static_cast<std::size_t>(at - 1));
}

// Modes 2 and 3 accept a TOC that has either option bit set.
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
        // Levels below 1 count as the top; levels above 32 go under the deepest node.
        int level = std::clamp(toc.Entries[i].Level, 1, kMaxTocDepth);
        // Shallower: close levels.  Deeper: open the node made last, when there is one.
        while (static_cast<int>(path.size()) > level) path.pop_back();
        // Descent stops at an empty list, so for levels 1, 3, 2 the level-3 entry becomes a child
        // of the first entry, and the level-2 entry becomes its sibling. Pointers stay valid
        // because appending only happens to the deepest open list.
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
