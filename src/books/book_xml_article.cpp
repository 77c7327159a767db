// Reading an article of book XML: its properties, then its children in order (the text, the
// notes and the styles) into one encoded text.
#include "books/book_xml_reader.h"

namespace yb {

namespace {

// What ReadArticleInto does with each child of an article.
enum class ArticleChild : std::uint8_t {
    kTextType,
    kTranslation,
    kDescription,
    kScript,
    kText,
    kOptional,
    kTitleNote,
    kNoteText,
    kRead,   // a comment, or a property read before the children
    kOther,  // a style, or nothing the article knows
};

// What a child of an article is, told apart by the first byte of its name before any whole
// name is compared.
ArticleChild KindOfArticleChild(std::string_view name) {
    // An empty name is kOther, which ReadArticleInto ignores unless the record is an element.
    if (name.empty()) return ArticleChild::kOther;
    switch (name[0]) {
        case 't':
            if (name == "text") return ArticleChild::kText;
            // These were taken by FindArticleProps before the loop, so the loop adds nothing for
            // them.
            if (name == "title" || name == "titleformat") return ArticleChild::kRead;
            if (name == "texttype") return ArticleChild::kTextType;
            if (name == "translation") return ArticleChild::kTranslation;
            if (name == "titlenote") return ArticleChild::kTitleNote;
            break;
        case 'd':
            if (name == "description") return ArticleChild::kDescription;
            break;
        case 's':
            if (name == "script") return ArticleChild::kScript;
            if (name == "scoreoptions") return ArticleChild::kRead;
            break;
        case 'o':
            if (name == "optional") return ArticleChild::kOptional;
            break;
        case 'n':
            if (name == "notetext") return ArticleChild::kNoteText;
            break;
        case 'c':
            // A record named "c" is passed over like a property already read.
            if (name == "c") return ArticleChild::kRead;
            break;
        case 'a':
            if (name == "author") return ArticleChild::kRead;
            break;
        case 'u':
            if (name == "uniqueid") return ArticleChild::kRead;
            break;
        default:
            break;
    }
    return ArticleChild::kOther;
}

}  // namespace

// A single pass over the children fills all five slots. take keeps only the first record of each
// name, so an attribute, which comes before the child elements, wins over an element of the same
// name.
tXML_Big5_PoemStructure::ArticleProps tXML_Big5_PoemStructure::FindArticleProps(int record) const {
    ArticleProps found;
    auto take = [](int& slot, int child) {
        if (slot < 0) slot = child;
    };
    for (int child = FirstChild(record); child >= 0; child = R(child).NextSibling) {
        const std::string_view name = R(child).Name;
        // Every property name has at least five bytes, so shorter names are skipped before any
        // comparison.
        if (name.size() < 5) continue;
        switch (name[0]) {
            case 't':
                if (name == "title") take(found.title, child);
                if (name == "titleformat") take(found.titleFormat, child);
                break;
            case 'a':
                if (name == "author") take(found.author, child);
                break;
            case 'u':
                if (name == "uniqueid") take(found.uniqueId, child);
                break;
            case 's':
                if (name == "scoreoptions") take(found.scoreOptions, child);
                break;
            default:
                break;
        }
    }
    return found;
}

void tXML_Big5_PoemStructure::ReadArticle(int record, fchapter& chapter) {
    // An article with no children, not even attributes, adds no poem and takes no serial.
    if (R(record).ChildCount == 0) return;
    const ArticleProps props = FindArticleProps(record);
    // The options are parsed before the poem exists, so a book with kBookOptionHideZ drops a
    // Z-flagged article without creating it.
    std::uint16_t options = ParseScoreOptions(PropAt(props.scoreOptions));
    if ((book_.Options & kBookOptionHideZ) && (options & kScoreOptionZ)) return;
    // Made where it stays, and taken out again should the read of it fail.
    fpoem& poem = chapter.Articles.emplace_back();
    try {
        ReadArticleInto(record, props, options, chapter, poem);
    } catch (...) {
        chapter.Articles.pop_back();
        throw;
    }
    // Only kept articles advance the serial; ReadArticleInto has already stamped the current value
    // into the poem.
    ++serial_;
}

void tXML_Big5_PoemStructure::ReadArticleInto(int record, const ArticleProps& props,
                                              std::uint16_t options, const fchapter& chapter,
                                              fpoem& poem) {
    // Text type and author start as the chapter's and may be overridden by the article's own
    // children.
    poem.TextType = chapter.TextType;
    poem.Author = chapter.Author;
    poem.Serial = serial_;
    poem.Title = PropAt(props.title);
    if (props.author >= 0) {
        std::string scratch;
        // TextOf may point into scratch, which lives until AuthorNamed has copied the name into
        // authorKey_.
        AuthorNamed(poem.Author, TextOf(props.author, scratch));
    }
    // A uniqueid that does not pack ends the whole read with a ReadFailure at the article's
    // offset, and ReadArticle then removes this poem.
    if (props.uniqueId >= 0 && !PackUniqueId(PropAt(props.uniqueId), poem.UniqueId)) {
        throw ReadFailure("malformed uniqueid: " + PropAt(props.uniqueId), OffsetOf(record));
    }
    poem.ScoreOptions = options;
    poem.TitleFormat = static_cast<std::uint8_t>(chapterFormat_);
    if (props.titleFormat >= 0) {
        // An unknown title format name (f < 0) keeps the chapter's format.
        if (int f = TitleFormatFromName(PropAt(props.titleFormat)); f >= 0) {
            poem.TitleFormat = static_cast<std::uint8_t>(f);
        }
    }
    // Note state is per article: automatic numbering restarts at 1 and noteMap_ keeps only slot 0,
    // the title note, so one article's note numbers never reach the next.
    nextNote_ = 1;
    autoRefs_ = 0;
    text_.clear();
    noteMap_.assign(1, 0);

    // Attributes are children too: <article texttype="text"> works like a child element.
    for (int child = FirstChild(record); child >= 0; child = R(child).NextSibling) {
        // Loose text between children adds nothing; article text comes only from <text> and
        // <optional>.
        if (R(child).Kind == rkText) continue;
        const std::string_view name = R(child).Name;
        switch (KindOfArticleChild(name)) {
            case ArticleChild::kTextType:
                // A text type takes effect only while nothing has been written to text_.
                if (text_.empty()) {
                    if (int t = TextTypeFromName(tree_.GetText(child)); t >= 0) {
                        poem.TextType = static_cast<std::uint8_t>(t);
                    }
                }
                break;
            case ArticleChild::kTranslation:
                AddNote(poem.Translation, child, false);
                break;
            case ArticleChild::kDescription:
                AddNote(poem.Description, child, false);
                break;
            case ArticleChild::kScript:
                AddScript(book_, poem.Script, tree_.GetText(child));
                break;
            case ArticleChild::kText:
                ConvertText(child, {}, {}, 0, text_);
                break;
            case ArticleChild::kOptional:
                ConvertOptional(child, text_);
                break;
            case ArticleChild::kTitleNote:
                // Number 0 defines the title note, and its mapped number is read back from
                // noteMap_[0].
                DefineNote(child, 0, 0);
                poem.TitleNote = noteMap_[0];
                break;
            case ArticleChild::kNoteText:
                DefineNote(child, NoteId(child), 0);
                break;
            case ArticleChild::kRead:  // a comment, or a property already read
                break;
            case ArticleChild::kOther:
                if (IsElement(child)) {
                    std::string styleName =
                        name == "style" ? Raw(child, "name") : std::string(name);
                    int style = FindStyle(book_, styleName);
                    if (style >= 0 && text_.empty()) poem.Style = style;
                }
                break;
        }
    }
    // Built in text_, whose room serves every article, and copied once to its exact size.
    const tTextRange kept = text_.Finish(noteMap_);
    poem.Text = std::string(text_.data() + kept.from, kept.to - kept.from);
}

}  // namespace yb
