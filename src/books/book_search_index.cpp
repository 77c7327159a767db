#include "books/book_search_index.h"

#include <cstring>

#include "books/article_text.h"
#include "books/book_search.h"
#include "text/big5.h"

namespace yb {

namespace {

// The count of entry `index` of a per-entry count list, 0 outside it (a field
// not searched has an empty list).
int CountAt(const std::vector<int>& counts, std::int32_t index) {
    return index > 0 && static_cast<std::size_t>(index) < counts.size()
               ? counts[static_cast<std::size_t>(index)]
               : 0;
}

// UpperCaseBig5 of text[from..] in place; true when it changed anything.
bool UpperCaseInPlace(std::string& text, std::size_t from) {
    bool changed = false;
    for (std::size_t i = from; i < text.size();) {
        const char c = text[i];
        if (IsLeadByte(c)) {
            i += 2;  // the trail byte stays as it is
            continue;
        }
        if (c >= 'a' && c <= 'z') {
            text[i] = static_cast<char>(c - 'a' + 'A');
            changed = true;
        }
        ++i;
    }
    return changed;
}

// What ArticlePlainText and ArticleNoteRefs give, in one pass: the characters of an encoded
// article text appended to `plain` and, upper-cased, to `folded`; the notes it refers to to
// `notes`.  Runs of characters are stepped as TextUnitWalker steps them (a byte from 0x80
// with the byte after it, even at the end of the text) without its bookkeeping; the walker
// reads the code units between them.  True when upper-casing changed anything.
bool GatherText(std::string_view text, std::string& plain, std::string& folded,
                std::vector<std::int32_t>& notes) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    bool changed = false;
    std::size_t i = 0;
    while (i < size) {
        const std::size_t run = i;
        bool lower = false;  // an ASCII small letter in the run
        while (i < size) {
            const unsigned char c = bytes[i];
            if (c >= 0x80) {
                i += 2;
            } else if (c >= 0x20) {
                lower |= static_cast<unsigned char>(c - 'a') < 26;
                ++i;
            } else {
                break;
            }
        }
        if (i > size) i = size;  // a lone lead byte at the very end
        if (i > run) {
            const std::string_view chars = text.substr(run, i - run);
            plain.append(chars);
            const std::size_t from = folded.size();
            folded.append(chars);
            if (lower) changed |= UpperCaseInPlace(folded, from);
        }
        if (i >= size) break;
        TextUnitWalker walker(text.substr(i));
        TextUnit u;
        walker.Next(u);
        if (u.kind == TextUnit::kNumber && u.code == ucNote && !u.truncated) {
            const auto n = static_cast<std::int32_t>(u.number);
            if (n > 0) notes.push_back(n);
        }
        i += u.length;
    }
    return changed;
}

}  // namespace

void BookSearchIndex::Table::Add(std::string_view text) {
    const std::size_t from = Folded.size();
    Folded.append(text);
    UpperCaseInPlace(Folded, from);
    Starts.push_back(Folded.size());
}

void BookSearchIndex::Rebuild(const fbook& book) {
    Clear();
    for (const tAuthor& author : book.Authors) authors_.Add(author.Name);
    std::size_t noteBytes = 0;
    for (const tScriptStr& note : book.Notes) noteBytes += note.Text.size();
    notes_.Folded.reserve(noteBytes);
    notes_.Starts.reserve(book.Notes.size() + 1);
    for (const tScriptStr& note : book.Notes) notes_.Add(note.Text);

    std::size_t textBytes = 0, titleBytes = 0, count = 0;
    for (const fpart& part : book.Parts) {
        for (const fchapter& chapter : part.Chapters) {
            count += chapter.Articles.size();
            for (const fpoem& poem : chapter.Articles) {
                textBytes += poem.Text.size();
                titleBytes += poem.Title.size();
            }
        }
    }
    articles_.reserve(count);
    titles_.Folded.reserve(titleBytes);
    titles_.Starts.reserve(count + 1);
    texts_.Starts.reserve(count + 1);
    std::string plain;
    plain.reserve(textBytes);
    texts_.Folded.reserve(textBytes);
    bool folding = false;  // whether upper-casing changed any text
    for (std::size_t p = 0; p < book.Parts.size(); ++p) {
        const auto& chapters = book.Parts[p].Chapters;
        for (std::size_t c = 0; c < chapters.size(); ++c) {
            const auto& articles = chapters[c].Articles;
            for (std::size_t a = 0; a < articles.size(); ++a) {
                const fpoem& poem = articles[a];
                Article entry{};
                entry.Part = static_cast<std::int32_t>(p);
                entry.Chapter = static_cast<std::int32_t>(c);
                entry.Index = static_cast<std::int32_t>(a);
                const bool hasAuthor =
                    poem.Author > 0 && static_cast<std::size_t>(poem.Author) < book.Authors.size();
                entry.Author = hasAuthor ? poem.Author : -1;
                entry.Biography =
                    hasAuthor ? book.Authors[static_cast<std::size_t>(poem.Author)].Info : -1;
                entry.Description = poem.Description;
                entry.Translation = poem.Translation;
                entry.NotesBegin = noteRefs_.size();
                if (poem.TitleNote > 0) noteRefs_.push_back(poem.TitleNote);
                if (GatherText(poem.Text, plain, texts_.Folded, noteRefs_)) folding = true;
                entry.NotesEnd = noteRefs_.size();
                articles_.push_back(entry);
                titles_.Add(poem.Title);
                texts_.Starts.push_back(texts_.Folded.size());
            }
        }
    }
    if (folding) plain_ = std::move(plain);
}

void BookSearchIndex::CountIn(const Table& table, std::string_view word, std::vector<int>& counts,
                              std::vector<std::size_t>* first) {
    counts.assign(table.Size(), 0);
    if (first) first->assign(table.Size(), std::string_view::npos);
    const std::string& text = table.Folded;
    if (word.empty() || table.Size() == 0) return;
    std::size_t entry = 0;
    // A position known to start a character as the search of this entry steps
    // them: the entry's start, the end of the last match, or a checked start.
    std::size_t known = table.Starts[0];
    std::size_t pos = 0;
    while (pos < text.size()) {
        const void* found =
            ::memmem(text.data() + pos, text.size() - pos, word.data(), word.size());
        if (!found) break;
        const std::size_t at = static_cast<const char*>(found) - text.data();
        while (table.Starts[entry + 1] <= at) known = table.Starts[++entry];
        const std::size_t end = table.Starts[entry + 1];
        if (at + word.size() > end) {  // runs into the next entry: none further in this one
            pos = end;
            continue;
        }
        // Bytes of 0x80 and above before the match pair up as characters from
        // the byte after the last one below 0x80 (or from `known`).
        std::size_t j = at;
        while (j > known && static_cast<unsigned char>(text[j - 1]) >= 0x80) --j;
        if ((at - j) % 2 != 0) {  // starts on a trail byte
            known = at - 1;
            pos = at + 1;
            continue;
        }
        ++counts[entry];
        if (first && (*first)[entry] == std::string_view::npos) {
            (*first)[entry] = at - table.Starts[entry];
        }
        known = pos = at + word.size();
    }
}

tPoemSearchRecords BookSearchIndex::Search(SearchField fields, std::string_view query) const {
    tPoemSearchRecords result;
    result.Words = SplitSearchWords(query);
    if (result.Words.empty() || !HasField(fields, SearchField::All)) return result;

    struct WordCounts {
        std::vector<int> Authors, Notes, Titles, Texts;
        std::vector<std::size_t> FirstInText;
    };
    std::vector<WordCounts> counts(result.Words.size());
    for (std::size_t w = 0; w < result.Words.size(); ++w) {
        const std::string word = UpperCaseBig5(result.Words[w]);
        WordCounts& c = counts[w];
        if (HasField(fields, SearchField::Author)) CountIn(authors_, word, c.Authors, nullptr);
        if (HasField(fields, SearchField::Biography | SearchField::Notes |
                                 SearchField::Description | SearchField::Translation))
            CountIn(notes_, word, c.Notes, nullptr);
        if (HasField(fields, SearchField::Title)) CountIn(titles_, word, c.Titles, nullptr);
        if (HasField(fields, SearchField::Text)) CountIn(texts_, word, c.Texts, &c.FirstInText);
    }

    for (std::size_t n = 0; n < articles_.size(); ++n) {
        const Article& article = articles_[n];
        tPoemSearchRecord hit;
        hit.Part = article.Part;
        hit.Chapter = article.Chapter;
        hit.Article = article.Index;
        bool all = true;
        for (std::size_t w = 0; w < result.Words.size() && all; ++w) {
            const WordCounts& c = counts[w];
            const auto wordNumber = static_cast<std::int16_t>(w);
            int total = 0;
            auto field = [&](SearchField flag, int found, std::int16_t* firstWord) {
                if (!HasField(fields, flag)) return 0;
                if (found > 0) {
                    hit.Fields |= flag;
                    if (firstWord && *firstWord < 0) *firstWord = wordNumber;
                }
                return found;
            };
            total += field(SearchField::Author, CountAt(c.Authors, article.Author), nullptr);
            total += field(SearchField::Biography, CountAt(c.Notes, article.Biography),
                           &hit.BiographyWord);
            // Titles and texts are numbered from 0 like the articles.
            total += field(SearchField::Title, c.Titles.empty() ? 0 : c.Titles[n], nullptr);
            const int inText = field(SearchField::Text, c.Texts.empty() ? 0 : c.Texts[n], nullptr);
            if (inText > 0 && hit.Excerpt.empty()) {
                const std::string& source = plain_.empty() ? texts_.Folded : plain_;
                std::string_view plain = std::string_view(source).substr(
                    texts_.Starts[n], texts_.Starts[n + 1] - texts_.Starts[n]);
                hit.Excerpt = SearchExcerpt(plain, c.FirstInText[n]);
            }
            total += inText;
            for (std::size_t r = article.NotesBegin; r < article.NotesEnd; ++r) {
                const std::int32_t note = noteRefs_[r];
                const int found = field(SearchField::Notes, CountAt(c.Notes, note), &hit.NoteWord);
                if (found > 0 && hit.Note == 0) hit.Note = note;
                total += found;
            }
            total += field(SearchField::Description, CountAt(c.Notes, article.Description),
                           &hit.DescriptionWord);
            total += field(SearchField::Translation, CountAt(c.Notes, article.Translation),
                           &hit.TranslationWord);
            if (total == 0) all = false;
            hit.Count += total;
        }
        if (all) result.Hits.push_back(std::move(hit));
    }
    return result;
}

std::string BookSearchIndex::AllText() const {
    return authors_.Folded + notes_.Folded + titles_.Folded + texts_.Folded;
}

}  // namespace yb
