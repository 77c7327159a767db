// yunbi-cli book: look into poem books and pack them.
//
//   book info FILE                      title, author, counts
//   book toc FILE [--toc N]             the contents tree (indexes part.chapter.article)
//   book cat FILE PART CHAPTER ARTICLE  one article as plain text (indexes from 0)
//   book cat FILE --serial N            the same by serial number
//   book search FILE WORD... [--fields author,bio,title,text,notes,desc,trans]
//   book pack IN.pbx OUT.pbz            write the packed form of a book
// --json gives machine-readable output for info, toc and search.

#include <cstdio>
#include <string>
#include <vector>

#include "books/article_text.h"
#include "books/book.h"
#include "books/book_search.h"
#include "books/book_xml.h"
#include "books/packed_book.h"
#include "cli/cli_common.h"
#include "cli/command.h"
#include "text/big5.h"
#include "text/codepage.h"

namespace yb::cli {
namespace {

void PrintMessage(const std::string& message) {
    std::fprintf(stderr, "yunbi-cli book: %s\n", Big5ToUtf8(message).c_str());
}

int Usage() {
    std::fprintf(stderr,
                 "Usage: yunbi-cli book info FILE [--json]\n"
                 "       yunbi-cli book toc FILE [--toc N] [--json]\n"
                 "       yunbi-cli book cat FILE PART CHAPTER ARTICLE | --serial N\n"
                 "       yunbi-cli book search FILE WORD... [--fields LIST] [--json]\n"
                 "       yunbi-cli book pack IN.pbx OUT.pbz\n"
                 "Indexes count from 0; LIST is any of author,bio,title,text,notes,desc,trans.\n");
    return 2;
}

struct Options {
    std::vector<std::string> positional;
    bool json = false;
    int toc = 0;
    int serial = -1;
    SearchField fields = SearchField::All;
    bool bad = false;
};

bool ParseInt(const std::string& text, int& value) {
    std::int32_t v = 0;
    if (!ParseDecimal(text, v)) return false;
    value = v;
    return true;
}

Options ParseOptions(const Arguments& args) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--json") {
            o.json = true;
        } else if ((a == "--toc" || a == "--serial" || a == "--fields") && i + 1 < args.size()) {
            const std::string& v = args[++i];
            if (a == "--toc") {
                o.bad |= !ParseInt(v, o.toc);
            } else if (a == "--serial") {
                o.bad |= !ParseInt(v, o.serial);
            } else {
                o.fields = SearchField::None;
                static const std::pair<const char*, SearchField> kNames[] = {
                    {"author", SearchField::Author},     {"bio", SearchField::Biography},
                    {"title", SearchField::Title},       {"text", SearchField::Text},
                    {"notes", SearchField::Notes},       {"desc", SearchField::Description},
                    {"trans", SearchField::Translation}, {"all", SearchField::All}};
                std::size_t start = 0;
                while (start <= v.size()) {
                    std::size_t comma = v.find(',', start);
                    std::string name =
                        v.substr(start, comma == std::string::npos ? v.npos : comma - start);
                    bool known = false;
                    for (const auto& [n, flag] : kNames) {
                        if (name == n) {
                            o.fields |= flag;
                            known = true;
                        }
                    }
                    o.bad |= !known;
                    if (comma == std::string::npos) break;
                    start = comma + 1;
                }
            }
        } else if (a.size() > 1 && a[0] == '-' && !(a[1] >= '0' && a[1] <= '9')) {
            std::fprintf(stderr, "yunbi-cli book: unknown option %s\n", a.c_str());
            o.bad = true;
        } else {
            o.positional.push_back(a);
        }
    }
    return o;
}

bool Open(const std::string& file, fbook& book) {
    std::string error;
    if (!OpenBook(book, file, error)) {
        std::fprintf(stderr, "yunbi-cli book: cannot open %s: %s\n", file.c_str(),
                     Big5ToUtf8(error).c_str());
        return false;
    }
    return true;
}

std::string AuthorName(const fbook& book, std::int32_t index) {
    if (index <= 0 || static_cast<std::size_t>(index) >= book.Authors.size()) return {};
    return book.Authors[static_cast<std::size_t>(index)].Name;
}

std::string NoteText(const fbook& book, std::int32_t index) {
    if (index <= 0 || static_cast<std::size_t>(index) >= book.Notes.size()) return {};
    std::string text = book.Notes[static_cast<std::size_t>(index)].Text;
    std::string out;
    for (char c : text) {
        if (c != '\r') out += c;
    }
    return out;
}

int Info(const Options& o) {
    if (o.positional.size() != 1) return Usage();
    fbook book;
    if (!Open(o.positional[0], book)) return 1;
    std::size_t chapters = 0;
    for (const fpart& part : book.Parts) chapters += part.Chapters.size();
    std::string author = AuthorName(book, book.Author);
    if (o.json) {
        std::printf(
            "{\"title\":%s,\"author\":%s,\"packed\":%s,\"scorebook\":%s,\"parts\":%zu,"
            "\"chapters\":%zu,\"articles\":%d,\"authors\":%zu,\"notes\":%zu,\"styles\":%zu,"
            "\"tocs\":%zu}\n",
            JsonString(Big5ToUtf8(book.Title)).c_str(), JsonString(Big5ToUtf8(author)).c_str(),
            book.Packed ? "true" : "false", book.ScoreBook ? "true" : "false", book.Parts.size(),
            chapters, book.ArticleTotal, book.Authors.size() - 1, book.Notes.size() - 1,
            book.Styles.size(), book.Tocs.size());
        return 0;
    }
    std::printf("Title:    %s\n", Big5ToUtf8(book.Title).c_str());
    std::printf("Author:   %s\n", Big5ToUtf8(author).c_str());
    std::printf("Form:     %s%s\n", book.Packed ? "packed" : "XML",
                book.ScoreBook ? ", score book" : "");
    std::printf("Parts:    %zu\nChapters: %zu\nArticles: %d\n", book.Parts.size(), chapters,
                book.ArticleTotal);
    std::printf("Authors:  %zu\nNotes:    %zu\nStyles:   %zu\n", book.Authors.size() - 1,
                book.Notes.size() - 1, book.Styles.size());
    for (std::size_t i = 0; i < book.Tocs.size(); ++i) {
        std::printf("Contents %zu: %s (%zu entries, options %d)\n", i,
                    Big5ToUtf8(book.Tocs[i].Name).c_str(), book.Tocs[i].Entries.size(),
                    book.Tocs[i].Options);
    }
    if (std::string d = NoteText(book, book.Description); !d.empty()) {
        std::printf("\n%s\n", Big5ToUtf8(d).c_str());
    }
    return 0;
}

void PrintNodes(const fbook& book, const TTOC& toc, const std::vector<TocNode>& nodes, int depth,
                bool json, bool& first) {
    for (const TocNode& node : nodes) {
        const TTocEntry& e = toc.Entries[static_cast<std::size_t>(node.Entry)];
        std::string caption = Big5ToUtf8(TocCaption(book, e));
        if (json) {
            std::printf("%s{\"level\":%d,\"caption\":%s,\"part\":%d,\"chapter\":%d,\"article\":%d}",
                        first ? "" : ",", depth + 1, JsonString(caption).c_str(), e.Part, e.Chapter,
                        e.Article);
            first = false;
        } else if (e.Part >= 0) {
            std::printf("%*s%s  [%d.%d.%d]\n", depth * 2, "", caption.c_str(), e.Part, e.Chapter,
                        e.Article);
        } else {
            std::printf("%*s%s\n", depth * 2, "", caption.c_str());
        }
        PrintNodes(book, toc, node.Children, depth + 1, json, first);
    }
}

int Toc(const Options& o) {
    if (o.positional.size() != 1) return Usage();
    fbook book;
    if (!Open(o.positional[0], book)) return 1;
    if (o.toc < 0 || static_cast<std::size_t>(o.toc) >= book.Tocs.size()) {
        std::fprintf(stderr, "yunbi-cli book: the book has no table of contents %d\n", o.toc);
        return 1;
    }
    const TTOC& toc = book.Tocs[static_cast<std::size_t>(o.toc)];
    std::vector<TocNode> tree = BuildTocTree(toc);
    bool first = true;
    if (o.json) std::printf("{\"name\":%s,\"entries\":[", JsonString(Big5ToUtf8(toc.Name)).c_str());
    if (!o.json) std::printf("%s\n", Big5ToUtf8(toc.Name).c_str());
    PrintNodes(book, toc, tree, o.json ? 0 : 1, o.json, first);
    if (o.json) std::printf("]}\n");
    return 0;
}

int Cat(const Options& o) {
    fbook book;
    int p = -1, c = -1, a = -1;
    if (o.serial >= 0 && o.positional.size() == 1) {
        if (!Open(o.positional[0], book)) return 1;
        if (!FindArticleBySerial(book, o.serial, p, c, a)) {
            std::fprintf(stderr, "yunbi-cli book: no article with serial %d\n", o.serial);
            return 1;
        }
    } else if (o.positional.size() == 4) {
        if (!ParseInt(o.positional[1], p) || !ParseInt(o.positional[2], c) ||
            !ParseInt(o.positional[3], a)) {
            return Usage();
        }
        if (!Open(o.positional[0], book)) return 1;
    } else {
        return Usage();
    }
    bool valid =
        p >= 0 && static_cast<std::size_t>(p) < book.Parts.size() && c >= 0 &&
        static_cast<std::size_t>(c) < book.Parts[static_cast<std::size_t>(p)].Chapters.size();
    if (valid) {
        const auto& articles =
            book.Parts[static_cast<std::size_t>(p)].Chapters[static_cast<std::size_t>(c)].Articles;
        valid = a >= 0 && static_cast<std::size_t>(a) < articles.size();
    }
    if (!valid) {
        std::fprintf(stderr, "yunbi-cli book: no article %d.%d.%d\n", p, c, a);
        return 1;
    }
    const fpoem& poem = book.Parts[static_cast<std::size_t>(p)]
                            .Chapters[static_cast<std::size_t>(c)]
                            .Articles[static_cast<std::size_t>(a)];
    std::printf("%s\n", Big5ToUtf8(FormatArticleTitle(book, p, c, a, poem.TitleFormat)).c_str());
    if (std::string author = AuthorName(book, poem.Author); !author.empty()) {
        std::printf("%s\n", Big5ToUtf8(author).c_str());
    }
    std::printf("\n%s\n", Big5ToUtf8(ArticlePlainText(poem.Text, true)).c_str());
    std::vector<std::int32_t> notes;
    if (poem.TitleNote > 0) notes.push_back(poem.TitleNote);
    for (std::int32_t n : ArticleNoteRefs(poem.Text)) notes.push_back(n);
    if (!notes.empty()) std::printf("\n");
    for (std::size_t i = 0; i < notes.size(); ++i) {
        std::printf("[%zu] %s\n", i + 1, Big5ToUtf8(NoteText(book, notes[i])).c_str());
    }
    return 0;
}

int Search(const Options& o) {
    if (o.positional.size() < 2) return Usage();
    fbook book;
    if (!Open(o.positional[0], book)) return 1;
    std::string query;
    for (std::size_t i = 1; i < o.positional.size(); ++i) {
        if (i > 1) query += ' ';
        query += Utf8ToBig5(o.positional[i]);
    }
    tPoemSearchRecords result = SearchBook(book, o.fields, query);
    if (o.json) std::printf("{\"hits\":[");
    bool first = true;
    for (const tPoemSearchRecord& hit : result.Hits) {
        const fpoem& poem = book.Parts[static_cast<std::size_t>(hit.Part)]
                                .Chapters[static_cast<std::size_t>(hit.Chapter)]
                                .Articles[static_cast<std::size_t>(hit.Article)];
        std::string author = Big5ToUtf8(AuthorName(book, poem.Author));
        if (o.json) {
            std::printf(
                "%s{\"part\":%d,\"chapter\":%d,\"article\":%d,\"serial\":%d,"
                "\"author\":%s,\"title\":%s,\"count\":%d,\"fields\":%d,\"excerpt\":%s}",
                first ? "" : ",", hit.Part, hit.Chapter, hit.Article, poem.Serial,
                JsonString(author).c_str(), JsonString(Big5ToUtf8(poem.Title)).c_str(), hit.Count,
                static_cast<int>(hit.Fields), JsonString(Big5ToUtf8(hit.Excerpt)).c_str());
            first = false;
        } else {
            std::printf("[%d.%d.%d] %s  %s  (%d)  %s\n", hit.Part, hit.Chapter, hit.Article,
                        author.c_str(), Big5ToUtf8(poem.Title).c_str(), hit.Count,
                        Big5ToUtf8(hit.Excerpt).c_str());
        }
    }
    if (o.json) {
        std::printf("],\"count\":%zu}\n", result.Hits.size());
    } else if (result.Hits.empty()) {
        std::printf("%s\n", "對不起，沒有找到符合的作品。");
    } else {
        std::printf("%s %zu\n", "共找到", result.Hits.size());
    }
    return 0;
}

int Pack(const Options& o) {
    if (o.positional.size() != 2) return Usage();
    if (SameFile(o.positional[0], o.positional[1])) {
        std::fprintf(stderr, "yunbi-cli book pack: the output '%s' is the book itself\n",
                     o.positional[1].c_str());
        return 1;
    }
    std::string error;
    if (!PackBookFile(o.positional[0], o.positional[1], error)) {
        std::fprintf(stderr, "yunbi-cli book pack: %s: %s\n", o.positional[0].c_str(),
                     Big5ToUtf8(error).c_str());
        return 1;
    }
    return 0;
}

int Run(const Arguments& args) {
    if (args.empty()) return Usage();
    SetBookMessageSink(PrintMessage);
    Options o = ParseOptions(Arguments(args.begin() + 1, args.end()));
    if (o.bad) return Usage();
    const std::string& verb = args[0];
    if (verb == "info") return Info(o);
    if (verb == "toc") return Toc(o);
    if (verb == "cat") return Cat(o);
    if (verb == "search") return Search(o);
    if (verb == "pack") return Pack(o);
    return Usage();
}

CommandRegistration registration("book", "poem books: info, toc, cat, search, pack", Run);

}  // namespace
}  // namespace yb::cli
