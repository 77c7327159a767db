// The styles and the tables of contents of book XML.
#include "books/book_xml_reader.h"

namespace yb {

// Each style setting read here only writes its own field and sets its own bit in style.Flags, so
// whatever the record does not name stays as the caller passed it in. A "color" that names a
// category fills all four colour fields from slots 0 to 3 of that category and sets the low four
// flag bits; any other value is read as a single text colour.
void tXML_Big5_PoemStructure::ReadStyle(int record, tCharStyle& style) {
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
    // These run after "color", so an explicit bgcolor, hlcolor or hlbgcolor replaces the value
    // that a colour category put in the same field.
    auto colour = [&](std::string_view name, std::int32_t& field, std::uint8_t flag) {
        if (tree_.FindChild(record, name) < 0) return;
        field = static_cast<std::int32_t>(ColorFromText(Prop(record, name)));
        style.Flags |= flag;
    };
    colour("bgcolor", style.Background, csBackground);
    colour("hlcolor", style.HighlightColor, csHighlightColor);
    colour("hlbgcolor", style.HighlightBackground, csHighlightBackground);
    // A size of 0 is read as absent, so zero can never be set as a size.
    std::int32_t size = IntProp(record, "size", 0);
    if (size != 0) {
        style.Size = size;
        style.Flags |= csSize;
    }
    std::string fontStyle = Prop(record, "fontstyle");
    // Runs of digits set Alignment, and letters apply inline codes. The running number is capped
    // at every step: for "300" it goes 3, then 30, then min(300, 255) = 255.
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
            // If more than one table entry has this letter, the last one wins. A letter with no
            // entry is skipped.
            for (int n = 0; n < kInlineCodeCount; ++n) {
                if (kInlineCodes[static_cast<std::size_t>(n)].Letter == c) code = n;
            }
        }
        if (code >= 0) style.FontStyle = ApplyInlineCode(style.FontStyle, code);
        // NextCharPos moves the position past a whole character, so a double-byte character is
        // never split here.
        i = NextCharPos(fontStyle, i);
    }
    // This comes after the fontstyle digits, so an alignment attribute replaces any alignment
    // those digits set.
    if (!Prop(record, "alignment").empty()) {
        style.Alignment = static_cast<std::uint8_t>(IntProp(record, "alignment", 0));
    }
    if (std::string font = Prop(record, "font"); !font.empty()) {
        style.Font = font;
        style.Flags |= csFont;
    }
    // A texttype that is present but unknown still sets the flag and falls back to the book's own
    // TextType.
    if (std::string type = Prop(record, "texttype"); !type.empty()) {
        style.Flags |= csTextType;
        style.TextType = book_.TextType;
        if (int t = TextTypeFromName(type); t >= 0) style.TextType = static_cast<std::uint8_t>(t);
    }
}

// A tocs value below 0 means there is no element; the automatic contents are still built, with the
// default options 1. Each <toc> child is read afterwards and appended after them.
void tXML_Big5_PoemStructure::ReadTocs(int tocs) {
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

// Entries keep the depth of their nesting, starting at level 1. Going deeper than kMaxNesting
// throws, with the offset of the parent.
void tXML_Big5_PoemStructure::ReadTocItems(int parent, int level, TTOC& toc) {
    if (level > kMaxNesting) throw ReadFailure("contents nested too deeply", OffsetOf(parent));
    for (int child = FirstChild(parent); child >= 0; child = R(child).NextSibling) {
        const std::string_view name = R(child).Name;
        if ((name != "root" && name != "item") || !IsElement(child)) continue;
        TTocEntry entry;
        entry.Level = level;
        std::string scratch;
        bool found = ResolveArticle(PropView(tree_.FindChild(child, "article"), scratch), entry);
        std::string caption = Prop(child, "title");
        // An entry is kept only if its article resolves or it has a title. Its Text is the index
        // of the note just added, which holds the caption and the script.
        if (found || !caption.empty()) {
            book_.Notes.push_back(tScriptStr{0, std::move(caption)});
            entry.Text = static_cast<std::int32_t>(book_.Notes.size() - 1);
            AddScript(book_, book_.Notes.back().Script, Raw(child, "script"));
            toc.Entries.push_back(entry);
        }
        // A <root> is searched for children even when its own entry was dropped, and those
        // children go one level down.
        if (name == "root") ReadTocItems(child, level + 1, toc);
    }
}

namespace {

// The first four pieces of a reference between its ":" separators, as SplitBig5 finds them
// (stepping over double-byte characters; a last piece only when it is not empty), and how many
// pieces there are in all.
struct ReferenceFields {
    std::string_view items[4];
    std::size_t count = 0;
};

// "A:B:C:2" gives A, B, C and 2 with a count of 4. "A:B:" gives A and B with a count of 2. "::x"
// gives two empty pieces and x, with a count of 3. Pieces past the fourth raise the count but are
// not stored.
ReferenceFields SplitReference(std::string_view text) {
    ReferenceFields fields;
    auto add = [&fields](std::string_view piece) {
        if (fields.count < std::size(fields.items)) fields.items[fields.count] = piece;
        ++fields.count;
    };
    std::size_t begin = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == ':') {
            add(text.substr(begin, i - begin));
            begin = ++i;
        } else {
            i = NextCharPos(text, i);
        }
    }
    if (begin < text.size()) add(text.substr(begin));
    return fields;
}

}  // namespace

bool tXML_Big5_PoemStructure::ResolveArticle(std::string_view reference, TTocEntry& entry) {
    const ReferenceFields fields = SplitReference(reference);
    // A reference reads part:chapter:article, with an optional fourth piece. When present, that
    // piece picks the nth article with the title and must be 1 or more. Anything past the fourth
    // piece is ignored.
    if (fields.count < 3) return false;
    int n = 1;
    if (fields.count >= 4) {
        std::int32_t value = 0;
        if (!ParseDecimal(fields.items[3], value) || value < 1) return false;
        n = value;
    }
    const std::string_view partTitle = TrimBig5(fields.items[0]);
    const std::string_view chapterTitle = TrimBig5(fields.items[1]);
    const std::string_view articleTitle = TrimBig5(fields.items[2]);
    // The first part of that title and the first chapter of that title in it.  Most references
    // name the part and chapter the one before did: those are tried first.
    const std::vector<fpart>& parts = book_.Parts;
    std::size_t p = tocPart_;
    if (p >= parts.size() || parts[p].Title != partTitle) {
        for (p = 0; p < parts.size() && parts[p].Title != partTitle;) ++p;
        if (p == parts.size()) return false;
        tocPart_ = p;
        // Setting the chapter to the largest size_t fails the bounds test below, so the chapter is
        // searched for again in the new part.
        tocChapter_ = static_cast<std::size_t>(-1);
    }
    const std::vector<fchapter>& chapters = parts[p].Chapters;
    std::size_t c = tocChapter_;
    if (c >= chapters.size() || chapters[c].Title != chapterTitle) {
        for (c = 0; c < chapters.size() && chapters[c].Title != chapterTitle;) ++c;
        if (c == chapters.size()) return false;
        tocChapter_ = c;
    }
    int seen = 0;
    for (std::size_t a = 0; a < chapters[c].Articles.size(); ++a) {
        // seen counts only articles whose title matches, so with n = 2 the first match is skipped
        // and the second is returned.
        if (chapters[c].Articles[a].Title != articleTitle || ++seen < n) continue;
        entry.Part = static_cast<std::int32_t>(p);
        entry.Chapter = static_cast<std::int32_t>(c);
        entry.Article = static_cast<std::int32_t>(a);
        return true;
    }
    return false;
}

}  // namespace yb
