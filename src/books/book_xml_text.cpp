// The notes and the article text of book XML: note definitions and references,
// and the markup converted into the inline encoding of article texts.
#include "books/book_xml_reader.h"

namespace yb {

// Gives -1 when Consume returns no "id" record or the id trims to empty, so callers can ask for an
// automatic number; text that ParseDecimal rejects throws ReadFailure at the id's own offset
// rather than the note's.
std::int32_t tXML_Big5_PoemStructure::NoteId(int record) {
    int id = Consume(record, "id");
    if (id < 0) return -1;
    std::string text(TrimBig5(tree_.GetText(id)));
    if (text.empty()) return -1;
    std::int32_t value = 0;
    if (!ParseDecimal(text, value)) throw ReadFailure("malformed note id: " + text, OffsetOf(id));
    return value;
}

// Defines article-local note `number` (-1: the next automatic number).
std::int32_t tXML_Big5_PoemStructure::DefineNote(int record, std::int32_t number, int depth) {
    // Only a nonzero number moves the automatic counter. For example, defining note 5 sets
    // nextNote_ to 6, so the next automatic note is 6, while defining note 0 leaves the counter
    // where it was.
    if (number == -1) number = nextNote_;
    if (number < 0 || number > kMaxNoteNumber) {
        throw ReadFailure("note id out of range: " + std::to_string(number), OffsetOf(record));
    }
    // Grows the map so `number` can index it, filling new slots with 0. For example, number 7 with
    // a map of size 3 resizes it to 8.
    if (noteMap_.size() <= static_cast<std::size_t>(number)) {
        noteMap_.resize(static_cast<std::size_t>(number) + 1, 0);
    }
    // The slot's current index (0 for a number not yet defined) goes to AddNote by reference, and
    // whatever AddNote leaves there is stored back. Redefining a number therefore hands AddNote
    // the note it made the first time.
    std::int32_t index = noteMap_[static_cast<std::size_t>(number)];
    AddNote(index, record, true, depth);
    noteMap_[static_cast<std::size_t>(number)] = index;
    if (number != 0) nextNote_ = number + 1;
    return number;
}

// Plain text of a record for a note (see AddNote).
void tXML_Big5_PoemStructure::NotePlainText(int record, std::string& out, int depth) const {
    // Each nested element adds one to depth, so markup deeper than kMaxNesting stops the recursion
    // with a ReadFailure.
    if (depth > kMaxNesting) throw ReadFailure("markup nested too deeply", OffsetOf(record));
    for (int child = FirstChild(record); child >= 0; child = R(child).NextSibling) {
        const tDataRecord& r = R(child);
        // Attribute children, records marked in consumed_, and "c" and "script" elements add
        // nothing; AddNote gathers the script texts on its own.
        if (r.Kind == rkAttribute || consumed_[static_cast<std::size_t>(child)]) continue;
        if (r.Name == "c" || r.Name == "script") continue;
        if (r.Kind == rkText) {
            out += r.Value;
        } else if (r.Kind == rkTextElement) {
            out += r.Value;
        } else if (r.Kind == rkElement) {
            // An element adds its own value after StripOneLf and then, recursively, the text of
            // its children.
            out += StripOneLf(r.Value);
            NotePlainText(child, out, depth + 1);
        }
    }
}

// With `always` false, an empty attribute, or an element with no text and no scripts, returns
// without calling AddNoteText, so `index` is left as passed in.
void tXML_Big5_PoemStructure::AddNote(std::int32_t& index, int record, bool always, int depth) {
    const tDataRecord& r = R(record);
    if (r.Kind == rkAttribute) {  // read where it lies; an attribute holds no script
        if (!always && r.Value.empty()) return;
        AddNoteText(book_, index, r.Value, {});
        return;
    }
    // The note text is the record's own value followed by its descendants' plain text. StripOneLf
    // is then applied again to the joined result.
    std::string text(StripOneLf(r.Value));
    NotePlainText(record, text, depth + 1);
    const std::string_view note = StripOneLf(text);
    std::string scripts;
    // Only direct children that are elements named "script" count. Their nonempty trimmed texts
    // are joined with ";".
    for (int child = FirstChild(record); child >= 0; child = R(child).NextSibling) {
        if (R(child).Name != "script" || !IsElement(child)) continue;
        std::string script(TrimBig5(tree_.GetText(child)));
        if (!script.empty()) AppendWithSeparator(scripts, ";", script);
    }
    if (!always && note.empty() && scripts.empty()) return;
    AddNoteText(book_, index, note, scripts);
}

// A record with no children and an empty value writes nothing, not even `open` and `close`, so an
// empty element leaves no markers in the article text.
void tXML_Big5_PoemStructure::ConvertText(int record, std::string_view open, std::string_view close,
                                          int depth, tArticleBuffer& out) {
    if (depth > kMaxNesting) throw ReadFailure("markup nested too deeply", OffsetOf(record));
    const tDataRecord& r = R(record);
    if (r.ChildCount == 0 && r.Value.empty()) return;
    out.AppendUnits(open);
    AppendOwnText(r.Value, out);
    for (int child = FirstChild(record); child >= 0; child = R(child).NextSibling) {
        // Attributes and consumed children are skipped, text children are appended directly, and
        // every other child goes to ConvertChild one level deeper, which in most cases comes back
        // here.
        if (R(child).Kind == rkAttribute || consumed_[static_cast<std::size_t>(child)]) {
            continue;
        }
        if (R(child).Kind == rkText) {
            AppendOwnText(R(child).Value, out);
            continue;
        }
        ConvertChild(child, depth + 1, out);
    }
    out.AppendUnits(close);
}

void tXML_Big5_PoemStructure::ConvertChild(int child, int depth, tArticleBuffer& out) {
    const std::string_view name = R(child).Name;
    // The checks run in a fixed order: "n", the inline-code table, "notetext", "texttype",
    // "script", "c", "style", the book's styles, and finally unknown names.
    if (name == "n") return ConvertNoteReference(child, depth, out);  // the most common child
    if (int code = InlineCodeByElement(name); code >= 0) {
        const InlineCode& entry = kInlineCodes[static_cast<std::size_t>(code)];
        std::string open, close;
        AppendInline(open, entry.Open);
        AppendInline(close, entry.Close);
        return ConvertText(child, open, close, depth, out);
    }
    // A "notetext" child defines a note (NoteId's -1 picks the next automatic number) and adds
    // nothing to the article text.
    if (name == "notetext") {
        DefineNote(child, NoteId(child), depth);
        return;
    }
    if (name == "texttype") {
        int nameRecord = Consume(child, "name");
        // A "texttype" without a name attribute is dropped together with its content. An unknown
        // or error type keeps the content without markers.
        if (nameRecord < 0) return;
        int type = TextTypeFromName(tree_.GetText(nameRecord));
        if (type < 0 || type == ttError) return ConvertText(child, {}, {}, depth, out);
        // The opening is two units: ucTextType, then the type number as a single char.
        std::string open{static_cast<char>(ucTextType), static_cast<char>(type)};
        std::string close;
        AppendInline(close, icEndTextType);
        return ConvertText(child, open, close, depth, out);
    }
    if (name == "script") {
        std::string open, close;
        // Markers are added only when AddScript leaves a positive script index.
        if (int click = Consume(child, "onclick"); click >= 0) {
            std::int32_t script = 0;
            AddScript(book_, script, tree_.GetText(click));
            if (script > 0) {
                AppendNumberUnit(open, ucClickScript, static_cast<std::uint32_t>(script));
                AppendInline(close, icEndClick);
            }
        }
        if (int change = Consume(child, "onchange"); change >= 0) {
            std::int32_t script = 0;
            AddScript(book_, script, tree_.GetText(change));
            if (script > 0) {
                AppendNumberUnit(open, ucChangeScript, static_cast<std::uint32_t>(script));
                std::string end;
                AppendInline(end, icEndChange);
                // The change end is put in front of the click end, so the markers nest as
                // click-open, change-open, content, change-end, click-end.
                close = end + close;
            }
        }
        return ConvertText(child, open, close, depth, out);
    }
    // A "c" element is dropped with everything inside it, and "style" only consumes its name
    // attribute.
    if (name == "c") return;
    if (name == "style") {
        Consume(child, "name");
        return;
    }
    int style = FindStyle(book_, name);
    if (style >= 0) {
        std::string open, close;
        AppendNumberUnit(open, ucStyle, static_cast<std::uint32_t>(style));
        AppendInline(close, icEndStyle);
        return ConvertText(child, open, close, depth, out);
    }
    // An unknown name is reported and passed to FindOrAddStyle. This occurrence's content is kept,
    // but without style markers.
    ShowMessage("Unknown style: " + std::string(name));
    FindOrAddStyle(book_, name);
    return ConvertText(child, {}, {}, depth, out);
}

// The number comes from an "id" attribute if there is one. Otherwise a nonempty "notetext"
// attribute defines the next automatic note and takes any "script" attribute as that note's
// script. With neither, ++autoRefs_ gives the number.
void tXML_Big5_PoemStructure::ConvertNoteReference(int child, int depth, tArticleBuffer& out) {
    std::int32_t number;
    if (int id = Consume(child, "id"); id >= 0) {
        std::string text(TrimBig5(tree_.GetText(id)));
        if (!ParseDecimal(text, number))
            throw ReadFailure("malformed note id: " + text, OffsetOf(id));
    } else {
        int noteText = Consume(child, "notetext");
        int script = Consume(child, "script");
        if (noteText >= 0 && !TrimBig5(tree_.GetText(noteText)).empty()) {
            number = DefineNote(noteText, -1, depth);
            // After DefineNote, noteMap_ at `number` holds the note's index into book_.Notes.
            std::int32_t note = noteMap_[static_cast<std::size_t>(number)];
            if (script >= 0) {
                AddScript(book_, book_.Notes[static_cast<std::size_t>(note)].Script,
                          tree_.GetText(script));
            }
        } else {
            number = ++autoRefs_;
        }
    }
    std::string open, close;
    AppendNumberUnit(open, ucNoteNumber, static_cast<std::uint32_t>(number));
    AppendInline(close, icEndNote);
    ConvertText(child, open, close, depth, out);
}

// Only a "default" attribute that ParseFlag reads as xfTrue selects icOptionalOn; an absent or
// other value gives icOptionalOff. The optional markers are written even when ConvertText writes
// nothing, and depth starts again at 0.
void tXML_Big5_PoemStructure::ConvertOptional(int record, tArticleBuffer& text) {
    int defaultRecord = Consume(record, "default");
    bool on = defaultRecord >= 0 && ParseFlag(tree_.GetText(defaultRecord)) == xfTrue;
    text.AppendInline(on ? icOptionalOn : icOptionalOff);
    ConvertText(record, {}, {}, 0, text);
    text.AppendInline(icEndOptional);
}

}  // namespace yb
