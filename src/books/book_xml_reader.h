#pragma once
// The reader of book XML: the record tree of a document turned into an fbook.
// Internal to books/book_xml.cpp and books/book_xml_text.cpp (the notes and
// the article text markup).

#include <stdexcept>
#include <string>
#include <vector>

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

inline void ShowMessage(const std::string& message) {
    if (Sink()) Sink()(message);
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

// Bytes below 0x20 are reserved for code units in article texts: LF becomes
// the line-break unit, the others (from the tab and cr entities) a blank.
inline void AppendOwnText(std::string_view text, std::string& out) {
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = at;
        while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x20) ++end;
        out.append(text.substr(at, end - at));
        if (end == text.size()) break;
        if (text[end] == '\n') {
            AppendInline(out, icLineBreak);
        } else {
            out += ' ';
        }
        at = end + 1;
    }
}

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
    if (parent == "contents") return name == "part";
    if (parent == "part") return name == "chapter";
    if (parent == "chapter") return name == "article";
    if (parent == "tocs") return name == "toc";
    if (parent == "toc" || parent == "root" || parent == "item") {
        return name == "root" || name == "item";
    }
    if (parent == "article" || parent == "info" || parent == "styles" || parent == "authors") {
        return false;
    }
    // The root, whatever its name.
    return name == "info" || name == "contents" || name == "styles" || name == "authors" ||
           name == "tocs";
}

}  // namespace book_xml_detail

using namespace book_xml_detail;

// Reads the record tree of a book XML document into an fbook.
class tXML_Big5_PoemStructure {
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
    }

    tXML_Big5_Structure& Tree() { return tree_; }
    // A header-only read ended at the end of <info>, before the end of the source.
    bool StoppedAfterInfo() const { return stoppedAfterInfo_; }

    tReadResult Read() {
        ResetBook(book_, headerOnly_);
        if (!tree_.Parse()) {
            tReadResult result{TReadStatus::kBadXml, tree_.ErrorMessage(), tree_.ErrorOffset()};
            if (result.Message.empty()) result.Message = "Illegal file format.";
            if (tree_.ErrorLine() > 0)
                result.Message += " (line " + std::to_string(tree_.ErrorLine()) + ", column " +
                                  std::to_string(tree_.ErrorColumn()) + ")";
            return result;
        }
        records_ = &tree_.Records();
        consumed_.assign(records_->size(), 0);
        if (records_->empty()) return {TReadStatus::kBadXml, "Illegal file format.", -1};
        try {
            ReadInfo(tree_.FindChild(0, "info"));
            ReadStyles(tree_.FindChild(0, "styles"));
            ReadContents(tree_.FindChild(0, "contents"));
            ReadAuthors(tree_.FindChild(0, "authors"));
            for (std::size_t i = 1; i < book_.Authors.size(); ++i) {
                book_.Authors[i].Name = StripTrailingDigits(book_.Authors[i].Name);
            }
            if (!headerOnly_) ReadTocs(tree_.FindChild(0, "tocs"));
        } catch (const ReadFailure& e) {
            return {TReadStatus::kBadContent, e.what(), e.Offset()};
        }
        return {};
    }

  private:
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

    // A property: attribute or child element of that name (the attribute
    // wins, being first), trimmed, control characters as spaces.
    std::string Raw(int record, std::string_view name) const {
        return tree_.GetText(tree_.FindChild(record, name));
    }
    std::string Prop(int record, std::string_view name) const {
        return std::string(TrimBig5(ControlsToSpaces(Raw(record, name))));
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

    void ReadStyle(int record, tCharStyle& style) {
        if (tree_.FindChild(record, "color") >= 0) {
            std::string value = Prop(record, "color");
            int category = ColorCategoryFromName(value);
            if (category >= 0) {
                style.Color = ColorCategoryRef(category, 0);
                style.Background = ColorCategoryRef(category, 1);
                style.HighlightColor = ColorCategoryRef(category, 2);
                style.HighlightBackground = ColorCategoryRef(category, 3);
                style.Flags |= 0x0F;
            } else {
                style.Color = static_cast<std::int32_t>(ColorFromText(value));
                style.Flags |= csColor;
            }
        }
        auto colour = [&](std::string_view name, std::int32_t& field, std::uint8_t flag) {
            if (tree_.FindChild(record, name) < 0) return;
            field = static_cast<std::int32_t>(ColorFromText(Prop(record, name)));
            style.Flags |= flag;
        };
        colour("bgcolor", style.Background, csBackground);
        colour("hlcolor", style.HighlightColor, csHighlightColor);
        colour("hlbgcolor", style.HighlightBackground, csHighlightBackground);
        std::int32_t size = IntProp(record, "size", 0);
        if (size != 0) {
            style.Size = size;
            style.Flags |= csSize;
        }
        std::string fontStyle = Prop(record, "fontstyle");
        for (std::size_t i = 0; i < fontStyle.size();) {
            char c = fontStyle[i];
            if (c >= '0' && c <= '9') {
                int number = 0;
                while (i < fontStyle.size() && fontStyle[i] >= '0' && fontStyle[i] <= '9') {
                    number = std::min(number * 10 + (fontStyle[i] - '0'), 255);
                    ++i;
                }
                style.Alignment = static_cast<std::uint8_t>(number);
                continue;
            }
            int code = -1;
            if (c == 'd') {
                code = 13;
            } else if (c == 'f') {
                code = 10;
            } else {
                for (int n = 0; n < kInlineCodeCount; ++n) {
                    if (kInlineCodes[static_cast<std::size_t>(n)].Letter == c) code = n;
                }
            }
            if (code >= 0) style.FontStyle = ApplyInlineCode(style.FontStyle, code);
            i = NextCharPos(fontStyle, i);
        }
        if (!Prop(record, "alignment").empty()) {
            style.Alignment = static_cast<std::uint8_t>(IntProp(record, "alignment", 0));
        }
        if (std::string font = Prop(record, "font"); !font.empty()) {
            style.Font = font;
            style.Flags |= csFont;
        }
        if (std::string type = Prop(record, "texttype"); !type.empty()) {
            style.Flags |= csTextType;
            style.TextType = book_.TextType;
            if (int t = TextTypeFromName(type); t >= 0)
                style.TextType = static_cast<std::uint8_t>(t);
        }
    }

    void ReadContents(int contents) {
        if (contents < 0) return;
        for (int child = FirstChild(contents); child >= 0; child = R(child).NextSibling) {
            const std::string_view name = R(child).Name;
            if (name == "titleformat") {
                if (int f = TitleFormatFromName(tree_.GetText(child)); f >= 0) bookFormat_ = f;
            } else if (name == "texttype") {
                if (int t = TextTypeFromName(tree_.GetText(child)); t >= 0) {
                    book_.TextType = static_cast<std::uint8_t>(t);
                }
            } else if (name == "part" && IsElement(child)) {
                ReadPart(child);
            }
        }
    }

    void ReadPart(int record) {
        if (R(record).ChildCount == 0) return;
        book_.Parts.emplace_back();
        const std::size_t index = book_.Parts.size() - 1;
        book_.Parts[index].TextType = book_.TextType;
        book_.Parts[index].Title = Prop(record, "title");
        partFormat_ = bookFormat_;
        for (int child = FirstChild(record); child >= 0; child = R(child).NextSibling) {
            const std::string_view name = R(child).Name;
            fpart& part = book_.Parts[index];
            if (name == "chapter" && IsElement(child)) {
                ReadChapter(child, index);
            } else if (name == "titleformat") {
                if (int f = TitleFormatFromName(tree_.GetText(child)); f >= 0) partFormat_ = f;
            } else if (name == "texttype") {
                if (int t = TextTypeFromName(tree_.GetText(child)); t >= 0) {
                    part.TextType = static_cast<std::uint8_t>(t);
                }
            } else if (name == "script") {
                AddScript(book_, part.Script, tree_.GetText(child));
            } else if (name == "author") {
                FindOrAddAuthor(book_, part.Author, tree_.GetText(child), true);
            }
        }
        if (book_.Parts[index].Chapters.empty()) book_.Parts.pop_back();
    }

    void ReadChapter(int record, std::size_t partIndex) {
        if (R(record).ChildCount == 0) return;
        auto& chapters = book_.Parts[partIndex].Chapters;
        chapters.emplace_back();
        const std::size_t index = chapters.size() - 1;
        chapters[index].Author = book_.Parts[partIndex].Author;
        chapters[index].TextType = book_.Parts[partIndex].TextType;
        chapters[index].Title = Prop(record, "title");
        chapterFormat_ = partFormat_;
        for (int child = FirstChild(record); child >= 0; child = R(child).NextSibling) {
            const std::string_view name = R(child).Name;
            fchapter& chapter = chapters[index];
            if (name == "article" && IsElement(child)) {
                ReadArticle(child, chapter);
            } else if (name == "titleformat") {
                if (int f = TitleFormatFromName(tree_.GetText(child)); f >= 0) chapterFormat_ = f;
            } else if (name == "texttype") {
                if (int t = TextTypeFromName(tree_.GetText(child)); t >= 0) {
                    chapter.TextType = static_cast<std::uint8_t>(t);
                }
            } else if (name == "script") {
                AddScript(book_, chapter.Script, tree_.GetText(child));
            } else if (name == "author") {
                FindOrAddAuthor(book_, chapter.Author, tree_.GetText(child), true);
            }
        }
        if (chapters[index].Articles.empty()) chapters.pop_back();
    }

    void ReadArticle(int record, fchapter& chapter) {
        if (R(record).ChildCount == 0) return;
        std::uint16_t options = ParseScoreOptions(Prop(record, "scoreoptions"));
        if ((book_.Options & kBookOptionHideZ) && (options & kScoreOptionZ)) return;
        fpoem poem;
        poem.TextType = chapter.TextType;
        poem.Author = chapter.Author;
        poem.Serial = serial_;
        poem.Title = Prop(record, "title");
        if (tree_.CountChildren(record, "author") > 0) {
            FindOrAddAuthor(book_, poem.Author, Prop(record, "author"), true);
        }
        if (!PackUniqueId(Prop(record, "uniqueid"), poem.UniqueId)) {
            throw ReadFailure("malformed uniqueid: " + Prop(record, "uniqueid"), OffsetOf(record));
        }
        poem.ScoreOptions = options;
        poem.TitleFormat = static_cast<std::uint8_t>(chapterFormat_);
        if (int f = TitleFormatFromName(Prop(record, "titleformat")); f >= 0) {
            poem.TitleFormat = static_cast<std::uint8_t>(f);
        }
        nextNote_ = 1;
        autoRefs_ = 0;
        noteMap_.assign(1, 0);

        // Attributes are children too: <article texttype="text"> works like a child element.
        for (int child = FirstChild(record); child >= 0; child = R(child).NextSibling) {
            if (R(child).Kind == rkText) continue;
            const std::string_view name = R(child).Name;
            if (name == "texttype") {
                if (poem.Text.empty()) {
                    if (int t = TextTypeFromName(tree_.GetText(child)); t >= 0) {
                        poem.TextType = static_cast<std::uint8_t>(t);
                    }
                }
            } else if (name == "translation") {
                AddNote(poem.Translation, child, false);
            } else if (name == "description") {
                AddNote(poem.Description, child, false);
            } else if (name == "script") {
                AddScript(book_, poem.Script, tree_.GetText(child));
            } else if (name == "text") {
                ConvertText(child, {}, {}, 0, poem.Text);
            } else if (name == "optional") {
                ConvertOptional(child, poem.Text);
            } else if (name == "titlenote") {
                DefineNote(child, 0, 0);
                poem.TitleNote = noteMap_[0];
            } else if (name == "notetext") {
                DefineNote(child, NoteId(child), 0);
            } else if (name == "c" || name == "title" || name == "author" || name == "uniqueid" ||
                       name == "scoreoptions" || name == "titleformat") {
                // a comment, or a property already read
            } else if (IsElement(child)) {
                std::string styleName = name == "style" ? Raw(child, "name") : std::string(name);
                int style = FindStyle(book_, styleName);
                if (style >= 0 && poem.Text.empty()) poem.Style = style;
            }
        }
        poem.Text = FinishText(poem.Text, noteMap_);
        chapter.Articles.push_back(std::move(poem));
        ++serial_;
    }

    std::int32_t NoteId(int record);
    // Defines article-local note `number` (-1: the next automatic number).
    std::int32_t DefineNote(int record, std::int32_t number, int depth);
    // Plain text of a record for a note (see AddNote).
    void NotePlainText(int record, std::string& out, int depth) const;
    void AddNote(std::int32_t& index, int record, bool always, int depth = 0);
    // Append the article text of a record (wrapped in open and close) and of a child element.
    void ConvertText(int record, std::string_view open, std::string_view close, int depth,
                     std::string& out);
    void ConvertChild(int child, int depth, std::string& out);
    void ConvertOptional(int record, std::string& text);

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

    void ReadTocs(int tocs) {
        bool autoOff = tocs >= 0 && ParseFlag(Raw(tocs, "auto")) == xfFalse;
        if (!autoOff) {
            BuildAutoToc(book_, tocs >= 0 ? Prop(tocs, "default") : std::string());
            book_.Tocs.back().Options = tocs >= 0 ? IntProp(tocs, "options", 1) : 1;
        }
        if (tocs < 0) return;
        for (int child = FirstChild(tocs); child >= 0; child = R(child).NextSibling) {
            if (R(child).Name != "toc" || !IsElement(child)) continue;
            TTOC toc;
            toc.Name = Prop(child, "title");
            toc.Options = IntProp(child, "options", 1);
            ReadTocItems(child, 1, toc);
            CompactToc(toc);
            book_.Tocs.push_back(std::move(toc));
        }
    }

    void ReadTocItems(int parent, int level, TTOC& toc) {
        if (level > kMaxNesting) throw ReadFailure("contents nested too deeply", OffsetOf(parent));
        for (int child = FirstChild(parent); child >= 0; child = R(child).NextSibling) {
            const std::string_view name = R(child).Name;
            if ((name != "root" && name != "item") || !IsElement(child)) continue;
            TTocEntry entry;
            entry.Level = level;
            bool found = ResolveArticle(Prop(child, "article"), entry);
            std::string caption = Prop(child, "title");
            if (found || !caption.empty()) {
                book_.Notes.push_back(tScriptStr{0, caption});
                entry.Text = static_cast<std::int32_t>(book_.Notes.size() - 1);
                AddScript(book_, book_.Notes.back().Script, Raw(child, "script"));
                toc.Entries.push_back(entry);
            }
            if (name == "root") ReadTocItems(child, level + 1, toc);
        }
    }

    // "part:chapter:article[:n]" -> indexes of the n-th article of that title.
    bool ResolveArticle(const std::string& reference, TTocEntry& entry) const {
        tStringRec fields = SplitBig5(reference, ":");
        if (fields.count < 3) return false;
        int n = 1;
        if (fields.count >= 4) {
            std::int32_t value = 0;
            if (!ParseDecimal(fields.items[3], value) || value < 1) return false;
            n = value;
        }
        const std::string partTitle(TrimBig5(fields.items[0]));
        const std::string chapterTitle(TrimBig5(fields.items[1]));
        const std::string articleTitle(TrimBig5(fields.items[2]));
        for (std::size_t p = 0; p < book_.Parts.size(); ++p) {
            if (book_.Parts[p].Title != partTitle) continue;
            const auto& chapters = book_.Parts[p].Chapters;
            for (std::size_t c = 0; c < chapters.size(); ++c) {
                if (chapters[c].Title != chapterTitle) continue;
                int seen = 0;
                for (std::size_t a = 0; a < chapters[c].Articles.size(); ++a) {
                    if (chapters[c].Articles[a].Title != articleTitle || ++seen < n) continue;
                    entry.Part = static_cast<std::int32_t>(p);
                    entry.Chapter = static_cast<std::int32_t>(c);
                    entry.Article = static_cast<std::int32_t>(a);
                    return true;
                }
                return false;
            }
            return false;
        }
        return false;
    }

    tXML_Big5_Structure tree_;
    fbook& book_;
    bool headerOnly_;
    bool stoppedAfterInfo_ = false;
    const tDataRecords* records_ = nullptr;
    std::vector<char> consumed_;
    int bookFormat_ = 0, partFormat_ = 0, chapterFormat_ = 0;
    std::int32_t nextNote_ = 1;
    std::int32_t autoRefs_ = 0;
    std::vector<std::int32_t> noteMap_{0};
    std::int32_t serial_ = 0;
};

}  // namespace yb
