// yunbi-cli book: look into poem books and pack them (see kHelp below).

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
#include "scores/score_names.h"
#include "text/big5.h"
#include "text/codepage.h"

namespace yb::cli {
namespace {

// Messages about a book for the terminal, without the raw bytes of a foreign file.
std::string Clean(std::string_view big5) { return ReaderErrorText(big5); }

// Run installs this as the sink for messages from the book code, so they reach the terminal
// through Fail under "book", after Clean.
void PrintMessage(const std::string& message) { Fail("book", Clean(message), 0); }

// Help text registered with the command at the end of the file.
constexpr const char* kHelp =
    "Usage: yunbi-cli book info FILE [--json]\n"
    "       yunbi-cli book toc FILE [--toc N] [--json]\n"
    "       yunbi-cli book cat FILE PART CHAPTER ARTICLE\n"
    "       yunbi-cli book cat FILE --serial N\n"
    "       yunbi-cli book cat FILE --title TITLE\n"
    "       yunbi-cli book search FILE WORD... [--fields LIST] [--json]\n"
    "       yunbi-cli book pack IN.pbx OUT.pbz\n"
    "\n"
    "info     the book's title, author and counts\n"
    "toc      a table of contents as a tree, with each article's PART.CHAPTER.ARTICLE\n"
    "cat      one article as plain text with its notes: by its indexes (from 0), its serial\n"
    "         number, or its title (the first article whose title, tune title or other name\n"
    "         (又名) begins with TITLE, as check --score matches)\n"
    "search   articles holding all the words (a score's other names are in its title note)\n"
    "pack     writes the packed form (.pbz) of a book XML file\n"
    "\n"
    "Options:\n"
    "  --toc N            toc: which table of contents (default 0)\n"
    "  --serial N         cat: the article's serial number, from 0\n"
    "  --title TITLE      cat: the article's title\n"
    "  --fields LIST      search: any of author,bio,title,text,notes,desc,trans,all\n"
    "  --json             info, toc, search: machine-readable output\n"
    "  --help             this text\n"
    "\n"
    "Exit codes: 0 success; 2 usage error, a file that is not a book, or no such article.\n";

int Usage(const std::string& message) { return UsageError("book", message); }

// serial -1 means no --serial was given. fields starts as All until --fields replaces it. error
// keeps only the first usage error.
struct Options {
    std::vector<std::string> positional;
    bool json = false;
    int toc = 0;
    int serial = -1;
    std::string title;  // Big5
    bool has_title = false;
    SearchField fields = SearchField::All;
    std::string error;  // a usage error
};

// value is left untouched when ParseDecimal rejects the text.
bool ParseInt(const std::string& text, int& value) {
    std::int32_t v = 0;
    if (!ParseDecimal(text, v)) return false;
    value = v;
    return true;
}

// Options and positional arguments may be interleaved, and positionals keep their order. Parsing
// goes on after an error, but only the first message is kept.
Options ParseOptions(const Arguments& args) {
    Options o;
    auto bad = [&o](const std::string& message) {
        if (o.error.empty()) o.error = message;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--json") {
            o.json = true;
        } else if (a == "--toc" || a == "--serial" || a == "--fields" || a == "--title") {
            if (i + 1 >= args.size()) {
                bad(a + " 後面要有值");
                // A missing value ends parsing, since nothing follows it.
                break;
            }
            const std::string& v = args[++i];
            if (a == "--toc") {
                if (!ParseInt(v, o.toc)) bad("--toc 要一個數字");
            } else if (a == "--serial") {
                if (!ParseInt(v, o.serial) || o.serial < 0) bad("--serial 要一個不小於 0 的數字");
            } else if (a == "--title") {
                std::string error;
                // The title is normalised to Big5. has_title is set even when normalising fails,
                // but the recorded error makes Run stop before Cat.
                if (!NormalizeArgument(v, o.title, error)) bad(error);
                o.has_title = true;
            } else {
                // Each --fields resets the set, so the last occurrence wins over the default and
                // over earlier lists.
                o.fields = SearchField::None;
                static const std::pair<const char*, SearchField> kNames[] = {
                    {"author", SearchField::Author},     {"bio", SearchField::Biography},
                    {"title", SearchField::Title},       {"text", SearchField::Text},
                    {"notes", SearchField::Notes},       {"desc", SearchField::Description},
                    {"trans", SearchField::Translation}, {"all", SearchField::All}};
                std::size_t start = 0;
                // start <= size lets a trailing empty piece be checked. "title,text" gives
                // Title|Text, while "text," also checks "", which is no known name and is
                // reported. Known names in a list are still added when another is unknown.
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
                    if (!known) bad("--fields 沒有「" + name + "」這一欄");
                    if (comma == std::string::npos) break;
                    start = comma + 1;
                }
            }
        } else if (a.size() > 1 && a[0] == '-' && !(a[1] >= '0' && a[1] <= '9')) {
            bad("沒有「" + a + "」這個選項");
        } else {
            o.positional.push_back(a);
        }
    }
    return o;
}

// Reports the failure itself; callers then just return kExitError.
bool Open(const std::string& file, fbook& book) {
    std::string error;
    if (!OpenBook(book, file, error)) {
        Fail("book", "無法開啟「" + file + "」：" + Clean(error));
        return false;
    }
    return true;
}

// Index 0 and indexes out of range give an empty name. Entry 0 stands for "none", which is why
// Info counts authors and notes minus one.
std::string AuthorName(const fbook& book, std::int32_t index) {
    if (index <= 0 || static_cast<std::size_t>(index) >= book.Authors.size()) return {};
    return book.Authors[static_cast<std::size_t>(index)].Name;
}

// Carriage returns are stripped, so CR LF line ends print as LF.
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
    if (o.positional.size() != 1) return Usage("info 要一個 FILE");
    fbook book;
    if (!Open(o.positional[0], book)) return kExitError;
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
    std::printf("書名：%s\n", Big5ToUtf8(book.Title).c_str());
    std::printf("作者：%s\n", Big5ToUtf8(author).c_str());
    std::printf("形式：%s%s\n", book.Packed ? "壓縮書（.pbz）" : "XML 書（.pbx）",
                book.ScoreBook ? "，譜書" : "");
    std::printf("卷：%zu\n章：%zu\n篇：%d\n", book.Parts.size(), chapters, book.ArticleTotal);
    std::printf("作者數：%zu\n註釋數：%zu\n樣式數：%zu\n", book.Authors.size() - 1,
                book.Notes.size() - 1, book.Styles.size());
    for (std::size_t i = 0; i < book.Tocs.size(); ++i) {
        std::printf("目錄 %zu：%s（%zu 項，選項 %d）\n", i, Big5ToUtf8(book.Tocs[i].Name).c_str(),
                    book.Tocs[i].Entries.size(), book.Tocs[i].Options);
    }
    if (std::string d = NoteText(book, book.Description); !d.empty()) {
        std::printf("\n%s\n", Big5ToUtf8(d).c_str());
    }
    return 0;
}

// Depth-first walk. first is shared through the recursion, so JSON entries form one flat array
// with commas only between entries. Text output indents two spaces per level, and entries with
// Part < 0 print no index.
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
    if (o.positional.size() != 1) return Usage("toc 要一個 FILE");
    fbook book;
    if (!Open(o.positional[0], book)) return kExitError;
    if (o.toc < 0 || static_cast<std::size_t>(o.toc) >= book.Tocs.size()) {
        return Fail("book", "這本書沒有第 " + std::to_string(o.toc) + " 個目錄");
    }
    const TTOC& toc = book.Tocs[static_cast<std::size_t>(o.toc)];
    std::vector<TocNode> tree = BuildTocTree(toc);
    bool first = true;
    if (o.json) std::printf("{\"name\":%s,\"entries\":[", JsonString(Big5ToUtf8(toc.Name)).c_str());
    if (!o.json) std::printf("%s\n", Big5ToUtf8(toc.Name).c_str());
    // Text mode starts at depth 1 so entries sit indented under the name. JSON starts at 0 so
    // top-level entries get level 1.
    PrintNodes(book, toc, tree, o.json ? 0 : 1, o.json, first);
    if (o.json) std::printf("]}\n");
    return 0;
}

int Cat(const Options& o) {
    fbook book;
    int p = -1, c = -1, a = -1;
    // The three ways to pick an article exclude each other, and any mix falls through to the usage
    // error. A title picks the first article whose names begin with it.
    if ((o.serial >= 0 || o.has_title) && o.positional.size() == 1) {
        if (!Open(o.positional[0], book)) return kExitError;
        if (o.has_title) {
            const auto found = FindArticleByName(book, o.title, false);
            if (!found) return Fail("book", "書中沒有題為「" + Big5ToUtf8(o.title) + "」的篇章");
            p = found->part, c = found->chapter, a = found->article;
        } else if (!FindArticleBySerial(book, o.serial, p, c, a)) {
            return Fail("book", "書中沒有序號 " + std::to_string(o.serial) + " 的篇章");
        }
    } else if (o.positional.size() == 4 && o.serial < 0 && !o.has_title) {
        if (!ParseInt(o.positional[1], p) || !ParseInt(o.positional[2], c) ||
            !ParseInt(o.positional[3], a)) {
            return Usage("PART CHAPTER ARTICLE 要三個數字");
        }
        if (!Open(o.positional[0], book)) return kExitError;
    } else {
        return Usage("cat 要 FILE 和 PART CHAPTER ARTICLE、--serial N 或 --title TITLE 之一");
    }
    // Checked for every form, since indexes from the command line are not checked before this
    // point.
    bool valid =
        p >= 0 && static_cast<std::size_t>(p) < book.Parts.size() && c >= 0 &&
        static_cast<std::size_t>(c) < book.Parts[static_cast<std::size_t>(p)].Chapters.size();
    if (valid) {
        const auto& articles =
            book.Parts[static_cast<std::size_t>(p)].Chapters[static_cast<std::size_t>(c)].Articles;
        valid = a >= 0 && static_cast<std::size_t>(a) < articles.size();
    }
    if (!valid) {
        return Fail("book", "書中沒有篇章 " + std::to_string(p) + "." + std::to_string(c) + "." +
                                std::to_string(a));
    }
    const fpoem& poem = book.Parts[static_cast<std::size_t>(p)]
                            .Chapters[static_cast<std::size_t>(c)]
                            .Articles[static_cast<std::size_t>(a)];
    std::printf("%s\n", Big5ToUtf8(FormatArticleTitle(book, p, c, a, poem.TitleFormat)).c_str());
    if (std::string author = AuthorName(book, poem.Author); !author.empty()) {
        std::printf("%s\n", Big5ToUtf8(author).c_str());
    }
    std::printf("\n%s\n", Big5ToUtf8(ArticlePlainText(poem.Text, true)).c_str());
    // Notes are numbered from 1, the title note first and then references in the order the text
    // gives them.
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
    if (o.positional.size() < 2) return Usage("search 要 FILE 和要找的字詞");
    std::string query;
    // Each word is normalised to Big5 and the words are joined by single spaces into one query.
    for (std::size_t i = 1; i < o.positional.size(); ++i) {
        std::string word, error;
        if (!NormalizeArgument(o.positional[i], word, error)) return Fail("book", error);
        if (i > 1) query += ' ';
        query += word;
    }
    fbook book;
    if (!Open(o.positional[0], book)) return kExitError;
    tPoemSearchRecords result = SearchBook(book, o.fields, query);
    if (o.json) std::printf("{\"hits\":[");
    bool first = true;
    for (const tPoemSearchRecord& hit : result.Hits) {
        // Hit indexes are used directly to reach the article for its author, title and serial.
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
    if (o.positional.size() != 2) return Usage("pack 要 IN.pbx 和 OUT.pbz");
    // Checked before packing so the input is not overwritten by its own output.
    if (SameFile(o.positional[0], o.positional[1])) {
        return Fail("book", "輸出檔「" + o.positional[1] + "」就是書本身");
    }
    std::string error;
    if (!PackBookFile(o.positional[0], o.positional[1], error)) {
        return Fail("book", "「" + o.positional[0] + "」：" + Clean(error));
    }
    return 0;
}

int Run(const Arguments& args) {
    if (args.empty()) return Usage("要 info、toc、cat、search 或 pack");
    // The sink is set before any book is opened, so messages from every subcommand go through
    // PrintMessage.
    SetBookMessageSink(PrintMessage);
    Options o = ParseOptions(Arguments(args.begin() + 1, args.end()));
    // Option errors are reported before the verb is looked at, even for an unknown verb.
    if (!o.error.empty()) return Usage(o.error);
    const std::string& verb = args[0];
    if (verb == "info") return Info(o);
    if (verb == "toc") return Toc(o);
    if (verb == "cat") return Cat(o);
    if (verb == "search") return Search(o);
    if (verb == "pack") return Pack(o);
    return Usage("沒有「" + verb + "」這個子命令");
}

// Namespace-scope object, so the command is registered during static initialisation.
CommandRegistration registration("book", "poem books: info, toc, cat, search, pack", kHelp, Run);

}  // namespace
}  // namespace yb::cli
