#pragma once
// The reader of book XML: the record tree of a document turned into an fbook.
// Internal to books/book_xml.cpp, books/book_xml_article.cpp (an article),
// books/book_xml_text.cpp (the notes and the article text markup) and
// books/book_xml_stream.cpp (reading the contents article by article while the
// document is parsed).

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "books/article_buffer.h"
#include "books/article_text.h"
#include "books/book_xml.h"
#include "text/big5.h"
#include "text/colour.h"
#include "text/read_result.h"
#include "text/xml.h"

namespace yb {
namespace book_xml_detail {

inline BookMessageSink& Sink() {
    static BookMessageSink sink;
    return sink;
}

// A malformed number or another fault that ends the read without an XML
// error; what was read so far stays in the book.  It names the source offset
// of the element at fault (-1 when unknown).
class ReadFailure : public std::runtime_error {
  public:
    explicit ReadFailure(const std::string& message, std::int64_t offset = -1)
        : std::runtime_error(message), offset_(offset) {}
    std::int64_t Offset() const { return offset_; }

  private:
    std::int64_t offset_;
};

// Markup nested deeper than this is refused instead of recursing further.
inline constexpr int kMaxNesting = 200;

inline std::string_view StripOneLf(std::string_view text) {
    if (!text.empty() && text.front() == '\n') text.remove_prefix(1);
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    return text;
}

// The elements that only hold others (the root, its sections, the parts, chapters and
// articles, the tables of contents and their entries): the line breaks between their children
// are never read, so the tree leaves them out.
inline bool DropsBlankRuns(std::string_view parent, std::string_view name) {
    if (parent.empty()) return true;  // the root
    // Told apart by their first byte before any whole name is compared (this runs for every
    // element of the document).
    switch (parent[0]) {
        case 'c':
            if (parent == "contents") return name == "part";
            if (parent == "chapter") return name == "article";
            break;
        case 'p':
            if (parent == "part") return name == "chapter";
            break;
        case 't':
            if (parent == "tocs") return name == "toc";
            if (parent == "toc") return name == "root" || name == "item";
            break;
        case 'r':
            if (parent == "root") return name == "root" || name == "item";
            break;
        case 'i':
            if (parent == "item") return name == "root" || name == "item";
            if (parent == "info") return false;
            break;
        case 'a':
            if (parent == "article" || parent == "authors") return false;
            break;
        case 's':
            if (parent == "styles") return false;
            break;
        default:
            break;
    }
    // The root, whatever its name.
    return name == "info" || name == "contents" || name == "styles" || name == "authors" ||
           name == "tocs";
}

}  // namespace book_xml_detail

using namespace book_xml_detail;

// Reads the record tree of a book XML document into an fbook.
//
// A full read takes each article as soon as the tree has it and then drops its records, so that
// neither the records nor the text of a large book are ever in memory whole (see
// book_xml_stream.cpp).  That needs the sections the articles depend on (<info> and <styles>)
// before <contents>; a document with one of them after it is read again from its start, whole.
class tXML_Big5_PoemStructure : private tXmlTreeObserver {
  public:
    tXML_Big5_PoemStructure(fbook& book, bool headerOnly) : book_(book), headerOnly_(headerOnly) {
        tree_.SetKeepLineBreaks(true);
        tree_.SetKeepInnerSpaces(true);
        tree_.SetIndentMode(0);
        tree_.SetKeepTrailingSpaces(false);
        tree_.SetBlankRunRule(DropsBlankRuns);
        if (headerOnly_) {
            tree_.OnTag = [this](tXML_Big5&, const std::string& name, const tTagParameters&,
                                 TXmlTagForm form) {
                if (name == "contents" && form != xtClose) return xaSkip;
                if (name == "info" && form == xtClose) {
                    stoppedAfterInfo_ = true;
                    return xaStop;
                }
                return xaInherit;
            };
        }
        SetStreaming(!headerOnly_);
    }

    tXML_Big5_Structure& Tree() { return tree_; }
    // The source of a full read (kept for a second reading should one be needed).
    void SetFileName(const std::string& name) {
        fileName_ = name;
        sourceText_ = {};
        tree_.SetFileName(name);
    }
    // The text must outlive Read().
    void SetSourceText(std::string_view text) {
        fileName_.clear();
        sourceText_ = text;
        tree_.SetSourceText(std::string(text));
    }
    // Whether the articles are read while the document is parsed (the default of a full read);
    // off, the whole tree is made first and then read, with the same result.
    void SetStreaming(bool on) {
        streaming_ = on && !headerOnly_;
        tree_.SetObserver(streaming_ ? this : nullptr);
    }
    // A header-only read ended at the end of <info>, before the end of the source.
    bool StoppedAfterInfo() const { return stoppedAfterInfo_; }

    tReadResult Read() {
        ResetBook(book_, headerOnly_);
        ResetStream();
        bool parsed = tree_.Parse();
        if (parsed && restart_) {
            // A section the articles depend on came after them: read it all again, whole.
            ResetBook(book_, headerOnly_);
            ResetStream();
            SetStreaming(false);
            if (fileName_.empty()) {
                tree_.SetSourceText(std::string(sourceText_));
            } else {
                tree_.SetFileName(fileName_);
            }
            parsed = tree_.Parse();
        }
        if (!parsed) {
            ResetBook(book_, headerOnly_);
            messages_.clear();
            tReadResult result{TReadStatus::kBadXml, tree_.ErrorMessage(), tree_.ErrorOffset()};
            if (result.Message.empty()) result.Message = "Illegal file format.";
            if (tree_.ErrorLine() > 0)
                result.Message += " (line " + std::to_string(tree_.ErrorLine()) + ", column " +
                                  std::to_string(tree_.ErrorColumn()) + ")";
            return result;
        }
        consumed_.assign(records_->size(), 0);
        if (records_->empty()) return {TReadStatus::kBadXml, "Illegal file format.", -1};
        tReadResult result;
        try {
            if (stream_ == Stream::kBefore || stream_ == Stream::kOff) {
                ReadInfo(tree_.FindChild(0, "info"));
                ReadStyles(tree_.FindChild(0, "styles"));
                ReadContents(tree_.FindChild(0, "contents"));
            } else if (failure_) {
                throw *failure_;
            }
            ReadAuthors(tree_.FindChild(0, "authors"));
            for (std::size_t i = 1; i < book_.Authors.size(); ++i) {
                book_.Authors[i].Name = StripTrailingDigits(book_.Authors[i].Name);
            }
            if (!headerOnly_) ReadTocs(tree_.FindChild(0, "tocs"));
        } catch (const ReadFailure& e) {
            result = {TReadStatus::kBadContent, e.what(), e.Offset()};
        }
        for (const std::string& message : messages_) {
            if (Sink()) Sink()(message);
        }
        messages_.clear();
        return result;
    }

  private:
    // Messages wait for the end of the read: a document that turns out not to be well formed
    // shows none, as nothing of it is read.
    void ShowMessage(std::string message) { messages_.push_back(std::move(message)); }
    const tDataRecord& R(int index) const { return (*records_)[static_cast<std::size_t>(index)]; }
    // Source offset of a record's element (-1 for no record).
    std::int64_t OffsetOf(int index) const {
        return index >= 0 && static_cast<std::size_t>(index) < records_->size() ? R(index).Offset
                                                                                : -1;
    }
    int FirstChild(int index) const { return R(index).ChildCount > 0 ? index + 1 : -1; }
    bool IsElement(int index) const {
        return R(index).Kind != rkAttribute && R(index).Kind != rkText;
    }

    // The text of a record as GetText gives it, a view into the tree where it is one piece
    // (otherwise made in `scratch`).
    std::string_view TextOf(int record, std::string& scratch) const {
        if (record >= 0 && R(record).ChildCount == 0) return R(record).Value;
        scratch = tree_.GetText(record);
        return scratch;
    }

    // A property: attribute or child element of that name (the attribute
    // wins, being first), trimmed, control characters as spaces.
    std::string Raw(int record, std::string_view name) const {
        return tree_.GetText(tree_.FindChild(record, name));
    }
    std::string Prop(int record, std::string_view name) const {
        return PropAt(tree_.FindChild(record, name));
    }
    // The property read from the record found for it (-1: none, an empty text).
    std::string PropAt(int found) const {
        // Trimming first is the same (controls are trimmed as spaces are); a property without
        // children is read where it lies.
        if (found < 0) return {};
        if (R(found).ChildCount == 0) return ControlsToSpaces(TrimBig5(R(found).Value));
        return ControlsToSpaces(TrimBig5(tree_.GetText(found)));
    }
    // PropAt as a view of the tree where the property lies there in one piece without control
    // bytes (otherwise made in `scratch`).
    std::string_view PropView(int found, std::string& scratch) const {
        if (found < 0) return {};
        if (R(found).ChildCount == 0) {
            const std::string_view text = TrimBig5(R(found).Value);
            if (std::none_of(text.begin(), text.end(),
                             [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
                return text;
            }
        }
        scratch = PropAt(found);
        return scratch;
    }
    std::int32_t IntProp(int record, std::string_view name, std::int32_t empty) const {
        std::string text = Prop(record, name);
        if (text.empty()) return empty;
        std::int32_t value = 0;
        if (!ParseDecimal(text, value)) {
            const int property = tree_.FindChild(record, name);
            throw ReadFailure("malformed number in \"" + std::string(name) + "\": " + text,
                              OffsetOf(property >= 0 ? property : record));
        }
        return value;
    }
    // Takes a property out of the element's content (it then adds no text).
    int Consume(int record, std::string_view name) {
        int found = tree_.FindChild(record, name);
        if (found >= 0) consumed_[static_cast<std::size_t>(found)] = 1;
        return found;
    }

    void ReadInfo(int info) {
        if (info < 0) return;
        book_.Title = Prop(info, "title");
        FindOrAddAuthor(book_, book_.Author, Prop(info, "author"), true);
        if (int d = tree_.FindChild(info, "description"); d >= 0)
            AddNote(book_.Description, d, false);
        if (int c = tree_.FindChild(info, "copyright"); c >= 0) AddNote(book_.Copyright, c, false);
        book_.Password = std::string(TrimBig5(RemoveControls(Raw(info, "password"))));
        book_.ScoreBook = ParseFlag(Raw(info, "scorebook")) == xfTrue;
        book_.Base = ControlsToSpaces(Raw(info, "base"));
        AddScript(book_, book_.Script, Raw(info, "script"));
        book_.Options = IntProp(info, "options", 0);
        if (int f = TitleFormatFromName(Prop(info, "titleformat")); f >= 0) bookFormat_ = f;
        if (int t = TextTypeFromName(Prop(info, "texttype")); t >= 0) {
            book_.TextType = static_cast<std::uint8_t>(t);
        }
        book_.Tag = IntProp(info, "tag", 0);
    }

    void ReadStyles(int styles) {
        if (styles < 0) return;
        for (int child = FirstChild(styles); child >= 0; child = R(child).NextSibling) {
            if (!IsElement(child)) continue;
            std::string name =
                R(child).Name == "style" ? Raw(child, "name") : std::string(R(child).Name);
            int index = FindOrAddStyle(book_, name);
            if (index < 0) continue;
            ReadStyle(child, book_.Styles[static_cast<std::size_t>(index)]);
        }
    }

    void ReadStyle(int record, tCharStyle& style);

    void ReadContents(int contents) {
        if (contents < 0) return;
        for (int child = FirstChild(contents); child >= 0; child = R(child).NextSibling) {
            if (R(child).Name == "part" && IsElement(child)) {
                ReadPart(child);
            } else {
                ContentsChild(child);
            }
        }
    }

    // A child of <contents> other than a part (the attributes included).
    void ContentsChild(int child) {
        const std::string_view name = R(child).Name;
        if (name == "titleformat") {
            if (int f = TitleFormatFromName(tree_.GetText(child)); f >= 0) bookFormat_ = f;
        } else if (name == "texttype") {
            if (int t = TextTypeFromName(tree_.GetText(child)); t >= 0) {
                book_.TextType = static_cast<std::uint8_t>(t);
            }
        }
    }

    void ReadPart(int record) {
        if (R(record).ChildCount == 0) return;
        StartPart();
        book_.Parts[partIndex_].Title = Prop(record, "title");
        for (int child = FirstChild(record); child >= 0; child = R(child).NextSibling) {
            if (R(child).Name == "chapter" && IsElement(child)) {
                ReadChapter(child);
            } else {
                PartChild(child);
            }
        }
        if (book_.Parts[partIndex_].Chapters.empty()) book_.Parts.pop_back();
    }

    void StartPart() {
        book_.Parts.emplace_back();
        partIndex_ = book_.Parts.size() - 1;
        book_.Parts[partIndex_].TextType = book_.TextType;
        partFormat_ = bookFormat_;
    }

    // A child of a part other than a chapter (the attributes included).
    void PartChild(int child) { GroupChild(child, book_.Parts[partIndex_], partFormat_); }

    // A child of a part or a chapter that sets its title format, text type,
    // script or author; any other child is left alone.
    template <class Group>
    void GroupChild(int child, Group& group, int& format) {
        const std::string_view name = R(child).Name;
        std::string scratch;
        if (name == "titleformat") {
            if (int f = TitleFormatFromName(TextOf(child, scratch)); f >= 0) format = f;
        } else if (name == "texttype") {
            if (int t = TextTypeFromName(TextOf(child, scratch)); t >= 0) {
                group.TextType = static_cast<std::uint8_t>(t);
            }
        } else if (name == "script") {
            AddScript(book_, group.Script, TextOf(child, scratch));
        } else if (name == "author") {
            AuthorNamed(group.Author, TextOf(child, scratch));
        }
    }

    void ReadChapter(int record) {
        if (R(record).ChildCount == 0) return;
        StartChapter();
        Chapter().Title = Prop(record, "title");
        for (int child = FirstChild(record); child >= 0; child = R(child).NextSibling) {
            if (R(child).Name == "article" && IsElement(child)) {
                ReadArticle(child, Chapter());
            } else {
                ChapterChild(child);
            }
        }
        FitArticles();
        if (Chapter().Articles.empty()) book_.Parts[partIndex_].Chapters.pop_back();
    }

    fchapter& Chapter() { return book_.Parts[partIndex_].Chapters[chapterIndex_]; }

    void StartChapter() {
        fpart& part = book_.Parts[partIndex_];
        part.Chapters.emplace_back();
        chapterIndex_ = part.Chapters.size() - 1;
        Chapter().Author = part.Author;
        Chapter().TextType = part.TextType;
        chapterFormat_ = partFormat_;
        // The articles gather in room kept from chapter to chapter (see FitArticles).
        Chapter().Articles.swap(spareArticles_);
    }

    // The chapter's articles moved into a vector of their number, and the room they gathered
    // in kept for the next chapter: one allocation per chapter rather than one per doubling.
    void FitArticles() {
        std::vector<fpoem>& articles = Chapter().Articles;
        std::vector<fpoem> fitted;
        fitted.reserve(articles.size());
        std::move(articles.begin(), articles.end(), std::back_inserter(fitted));
        articles.clear();
        articles.swap(spareArticles_);
        articles.swap(fitted);
    }

    // A child of a chapter other than an article (the attributes included).
    void ChapterChild(int child) { GroupChild(child, Chapter(), chapterFormat_); }

    // The first child of each name an article reads as a property, found in one pass.
    struct ArticleProps {
        int title = -1, author = -1, uniqueId = -1, scoreOptions = -1, titleFormat = -1;
    };
    ArticleProps FindArticleProps(int record) const;
    // Reads the article at `record` into the chapter (book_xml_article.cpp).
    void ReadArticle(int record, fchapter& chapter);
    void ReadArticleInto(int record, const ArticleProps& props, std::uint16_t options,
                         const fchapter& chapter, fpoem& poem);

    std::int32_t NoteId(int record);
    // Defines article-local note `number` (-1: the next automatic number).
    std::int32_t DefineNote(int record, std::int32_t number, int depth);
    // Plain text of a record for a note (see AddNote).
    void NotePlainText(int record, std::string& out, int depth) const;
    void AddNote(std::int32_t& index, int record, bool always, int depth = 0);
    // Append the article text of a record (wrapped in open and close) and of a child element.
    void ConvertText(int record, std::string_view open, std::string_view close, int depth,
                     tArticleBuffer& out);
    void ConvertChild(int child, int depth, tArticleBuffer& out);
    void ConvertNoteReference(int child, int depth, tArticleBuffer& out);  // <n>
    void ConvertOptional(int record, tArticleBuffer& text);

    // FindOrAddAuthor, adding, with the index of each name kept by the name as written
    // (trimmed): the authors only grow while the contents are read, so a name found once keeps
    // its index (the list of the authors is looked through once per name, not once per use).
    void AuthorNamed(std::int32_t& index, std::string_view name) {
        authorKey_.assign(TrimBig5(name));
        if (const auto known = authorIndex_.find(authorKey_); known != authorIndex_.end()) {
            index = known->second;
            return;
        }
        FindOrAddAuthor(book_, index, authorKey_, true);
        authorIndex_.emplace(authorKey_, index);
    }

    void ReadAuthors(int authors) {
        if (authors < 0) return;
        for (int child = FirstChild(authors); child >= 0; child = R(child).NextSibling) {
            if (!IsElement(child)) continue;
            std::string name =
                R(child).Name == "author" ? Raw(child, "name") : std::string(R(child).Name);
            std::int32_t index = 0;
            FindOrAddAuthor(book_, index, name, false);
            if (index > 0) {
                Consume(child, "name");
                AddNote(book_.Authors[static_cast<std::size_t>(index)].Info, child, false);
            }
        }
    }

    // --- tables of contents ---

    void ReadTocs(int tocs);
    void ReadTocItems(int parent, int level, TTOC& toc);
    // "part:chapter:article[:n]" -> indexes of the n-th article of that title.
    bool ResolveArticle(std::string_view reference, TTocEntry& entry);
    std::size_t tocPart_ = 0, tocChapter_ = 0;  // found by the reference before

    // --- reading while the document is parsed (book_xml_stream.cpp) ---

    enum class Stream : std::uint8_t {
        kBefore,      // <contents> has not begun
        kInContents,  // its articles are read as they close
        kAfter,       // it has ended
        kOff,         // the whole tree is read at the end
    };
    bool ElementOpened(int index) override;
    bool ElementClosed(int index) override;
    void ResetStream();
    void StartContents(int index);
    void OpenInContents(int index);
    void EndPart();
    void EndChapter();
    // Runs a step of the read; a failure ends the reading of the contents (the parse goes on, so
    // that an XML error later still wins).
    template <typename Step>
    void Guarded(Step&& step) {
        try {
            step();
        } catch (const ReadFailure& e) {
            failure_ = e;
        }
    }
    // The attribute records that follow the element at `index`.
    int AttributeCount(int index) const;
    // consumed_ covers the records and is clear from `from` to their end.
    void ClearConsumed(int from);

    tXML_Big5_Structure tree_;
    fbook& book_;
    bool headerOnly_;
    bool stoppedAfterInfo_ = false;
    const tDataRecords* records_ = &tree_.Records();
    std::string fileName_;
    std::string_view sourceText_;
    std::vector<std::string> messages_;
    bool streaming_ = false;
    Stream stream_ = Stream::kOff;
    bool restart_ = false;
    bool seenInfo_ = false, seenStyles_ = false;
    std::optional<ReadFailure> failure_;
    int part_ = -1, chapter_ = -1;  // records of the open part and chapter, -1 for none
    bool partStarted_ = false, chapterStarted_ = false;
    std::size_t partIndex_ = 0, chapterIndex_ = 0;  // in the book
    std::vector<char> consumed_;
    int bookFormat_ = 0, partFormat_ = 0, chapterFormat_ = 0;
    std::int32_t nextNote_ = 1;
    std::int32_t autoRefs_ = 0;
    std::vector<std::int32_t> noteMap_{0};
    std::int32_t serial_ = 0;
    tArticleBuffer text_;               // the article text being built
    std::vector<fpoem> spareArticles_;  // empty; room for the articles of the next chapter
    std::unordered_map<std::string, std::int32_t> authorIndex_;  // see AuthorNamed
    std::string authorKey_;
};

}  // namespace yb
