/*
 * Reads a collection file into Big5 strings for its live poems and turns them into either book XML
 * or one HTML page. ReadStringBook decodes the container and each entry's record, skipping deleted
 * entries and noting where damage begins. Classify sorts the poems into parts and chapters by
 * testing each score id against an ordered rule table, where the first match wins. Writer gathers
 * indented CR LF lines and escapes values; XmlPoem and HtmlPoem write one poem each inside the
 * walks of CollectionToXml and CollectionToHtml. ExportCollection picks one format and writes the
 * whole text in one call.
 */
#include "collections/collection_export.h"

#include <functional>

#include "collections/poem_collection.h"
#include "collections/poem_export.h"
#include "collections/poem_record.h"
#include "scores/poem.h"
#include "text/big5_literal.h"
#include "text/codepage.h"
#include "text/files.h"

namespace yb {
namespace {

// A chapter's filter on a score id: kind, mode and count are compared with ScoreKind, ScoreMode
// and ScoreCount, and a field of -1 accepts any value.
struct ChapterRule {
    const char* title;
    int kind, mode, count;  // -1 = any
};
// A part title and its chapter rules, tried in the listed order.
struct PartRule {
    const char* title;
    std::vector<ChapterRule> chapters;
};

// Order matters: a poem lands in the first chapter of the whole table whose rule it matches, so
// each "其他" chapter sits after the specific chapters of its kind, and the final rule, with all
// fields -1, takes whatever is left.
const std::vector<PartRule>& Parts() {
    static const std::vector<PartRule> parts = {
        {"格律詩",
         {{"七絕", 0, 0, 28}, {"五絕", 0, 0, 20}, {"七律", 0, 0, 56}, {"五律", 0, 0, 40}}},
        {"非格律詩",
         {{"拗式七絕", 0, 1, 28},
          {"拗式五絕", 0, 1, 20},
          {"拗式七律", 0, 1, 56},
          {"拗式五律", 0, 1, 40},
          {"古體", 0, 2, -1},
          {"其他", 0, -1, -1}}},
        {"詞",
         {{"平韻格", 1, 0, -1},
          {"仄韻格", 1, 1, -1},
          {"平仄韻轉換", 1, 2, -1},
          {"平仄韻通協", 1, 3, -1},
          {"平仄韻錯協", 1, 4, -1},
          {"其他", 1, -1, -1}}},
        {"曲",
         {{"黃鐘", 2, 0, -1},
          {"正宮", 2, 1, -1},
          {"仙呂", 2, 2, -1},
          {"南呂", 2, 3, -1},
          {"中呂", 2, 4, -1},
          {"小石", 2, 5, -1},
          {"般涉", 2, 6, -1},
          {"越調", 2, 7, -1},
          {"雙調", 2, 8, -1},
          {"其他", 2, -1, -1}}},
        {"粵語歌曲", {{"粵語歌曲", 3, -1, -1}}},
        {"其他", {{"其他", -1, -1, -1}}},
    };
    return parts;
}

// last_rule is true only for the very last chapter rule of the table.
bool Matches(const ChapterRule& rule, std::uint32_t id, bool last_rule) {
    // A poem without a score belongs to no metre: only the final catch-all takes it.
    if (id == 0) return last_rule;
    // Each field must be -1 or equal the value taken from the id; e.g. the rule {0, 1, 28} needs
    // kind 0, mode 1 and count 28.
    return (rule.kind < 0 || rule.kind == ScoreKind(id)) &&
           (rule.mode < 0 || rule.mode == ScoreMode(id)) &&
           (rule.count < 0 || rule.count == ScoreCount(id));
}

// letter_number and id tie the HTML anchors together: part B's fifth chapter is "B5", its div id
// is "c_B5", and its poems get "B5_1", "B5_2" and so on.
struct Chapter {
    std::string id;             // "c_" + L + c
    std::string letter_number;  // L + c
    std::string title;
    std::vector<const tStringPoem*> poems;
};
struct Part {
    std::string letter;
    std::string title;
    std::vector<Chapter> chapters;
};

// Walks the rules in table order and, for each rule, the poems in book order, so poems keep their
// book order within a chapter; the taken flags put each poem in one chapter only. The result
// points into book.poems, so the book must outlive it and stay unchanged.
std::vector<Part> Classify(const tStringBook& book) {
    std::vector<bool> taken(book.poems.size(), false);
    std::vector<Part> result;
    const auto& rules = Parts();
    for (std::size_t p = 0; p < rules.size(); ++p) {
        Part part;
        // 64 + p + 1 gives 'A' for p = 0 and 'B' for p = 1; since the letter follows the rule
        // index, an empty part that is dropped leaves a gap, e.g. A then C.
        part.letter = std::string(1, static_cast<char>(64 + p + 1));
        part.title = Big5Literal(rules[p].title);
        for (std::size_t c = 0; c < rules[p].chapters.size(); ++c) {
            const ChapterRule& rule = rules[p].chapters[c];
            const bool last_rule = p + 1 == rules.size() && c + 1 == rules[p].chapters.size();
            Chapter chapter;
            // Chapter numbers also follow rule position, so when a part's first chapter is empty
            // the first one shown is, e.g., "A2".
            chapter.letter_number = part.letter + std::to_string(c + 1);
            chapter.id = "c_" + chapter.letter_number;
            chapter.title = Big5Literal(rule.title);
            for (std::size_t i = 0; i < book.poems.size(); ++i) {
                if (taken[i] || !Matches(rule, book.poems[i].score_id, last_rule)) continue;
                taken[i] = true;
                chapter.poems.push_back(&book.poems[i]);
            }
            if (!chapter.poems.empty()) part.chapters.push_back(std::move(chapter));
        }
        if (!part.chapters.empty()) result.push_back(std::move(part));
    }
    return result;
}

// Gathers the whole output text; html_ changes only how line breaks inside values are written.
class Writer {
  public:
    explicit Writer(bool html) : html_(html) {}
    // One line at an indentation; the text is written as is.
    void Raw(int indent, const std::string& text, bool line_end = true) {
        out_.append(static_cast<std::size_t>(indent), ' ');
        out_ += text;
        // Every line ends with CR LF, the same break that joins the lines of poem text.
        if (line_end) out_ += "\r\n";
    }
    // An escaped value; continuation lines indented too.
    std::string Value(const std::string& text, int indent) const {
        // For example, "a\r\nb" at indent 12 in HTML becomes "a<br/>\r\n", twelve spaces, then
        // "b"; the first line gets no indent, since Raw supplies it.
        const std::string escaped = EscapeMarkup(text);
        std::string out;
        for (const char c : escaped) {
            if (c == '\r' && html_) out += "<br/>";
            out += c;
            if (c == '\n') out.append(static_cast<std::size_t>(indent), ' ');
        }
        return out;
    }
    void ValueLine(int indent, const std::string& text) { Raw(indent, Value(text, indent)); }
    // Moves the buffer out, so it is called once, at the end of each export.
    std::string Take() { return std::move(out_); }

  private:
    bool html_;
    std::string out_;
};

// Links an info index to its XML element name and its label for the HTML table; kInfoItems order
// is the order both exports use, and title and author are absent because both exports write them
// on their own.
struct InfoItem {
    int index;
    const char* element;
    const char* label;
};
const InfoItem kInfoItems[] = {
    {biVersion, "version", "版本"},         {biDescription, "description", "備注"},
    {biCopyright, "copyright", "版權聲明"}, {biComment, "comment", "說明"},
    {biKeyword, "keyword", "關鍵詞"},       {biSource, "source", "資料來源"},
    {biBookEditor, "bookeditor", "輸入者"}, {biWebsite, "website", "網址"},
    {biEmail, "email", "電郵地址"},
};

bool StartsWithNoCase(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// Only web and mail addresses become links; anything else (javascript:, file:
// ...) is shown as text.
std::string LinkOf(int index, const std::string& value) {
    if (index == biWebsite) {
        return StartsWithNoCase(value, "http://") || StartsWithNoCase(value, "https://") ? value
                                                                                         : "";
    }
    // An email keeps an existing mailto: prefix, gains one when it has no colon at all ("a@b"
    // gives "mailto:a@b"), and gets no link otherwise ("x:y").
    if (index == biEmail) {
        if (StartsWithNoCase(value, "mailto:")) return value;
        return value.find(':') == std::string::npos ? "mailto:" + value : "";
    }
    // Every other item is shown without a link.
    return {};
}

// The comment goes to <description>, while preface and notes go inside <text> as <preramble> and
// <cm>, names that match the styles CollectionToXml declares. Title and author are escaped at
// indent 0 because they sit inside attributes on one line.
void XmlPoem(Writer& w, const tStringPoem& poem) {
    w.Raw(8, "<article title=\"" + w.Value(poem.title, 0) + "\" author=\"" +
                 w.Value(poem.author, 0) + "\">");
    if (!poem.comment.empty()) {
        w.Raw(10, "<description>");
        w.ValueLine(12, poem.comment);
        w.Raw(10, "</description>");
    }
    w.Raw(10, "<text>");
    if (!poem.preface.empty()) {
        // The preface is prefixed with "序：" and followed by an empty line that sets it apart from
        // the poem text.
        w.Raw(12, "<preramble>" + Big5Literal("序：") + w.Value(poem.preface, 12) + "</preramble>");
        w.Raw(0, "");
    }
    w.ValueLine(12, poem.text);
    if (!poem.notes.empty()) {
        // The empty line before the notes mirrors the one after the preface.
        w.Raw(0, "");
        w.Raw(12, "<cm>" + w.Value(poem.notes, 12) + "</cm>");
    }
    w.Raw(10, "</text>");
    w.Raw(8, "</article>");
}

// id serves both as the target of the title link's toggle call and as the body div's id, so
// clicking a title shows or hides that poem. Blocks come in the order preface, text, comment,
// notes; only the text block is written when empty.
void HtmlPoem(Writer& w, const tStringPoem& poem, const std::string& id) {
    w.Raw(14, "<div class=\"poem\">");
    w.Raw(16, "<div class=\"poemtitle\">");
    w.Raw(18, "<a class=\"apoem\" href=javascript:toggle(\"" + id + "\")>");
    w.Raw(20, "<span class=\"author\">" + w.Value(poem.author, 20) + "</span>");
    w.Raw(20, "<span class=\"title\">" + w.Value(poem.title, 20) + "</span>");
    w.Raw(18, "</a>");
    w.Raw(16, "</div>");
    w.Raw(16, "<div class=\"poembody\" id=\"" + id + "\">");
    auto block = [&](const char* cls, const std::string& value) {
        w.Raw(18, std::string("<div class=\"") + cls + "\">");
        w.ValueLine(20, value);
        w.Raw(18, "</div>");
    };
    if (!poem.preface.empty()) block("preramble", poem.preface);
    block("poemtext", poem.text);
    if (!poem.comment.empty()) block("comment", poem.comment);
    if (!poem.notes.empty()) block("notes", poem.notes);
    w.Raw(16, "</div>");
    w.Raw(14, "</div>");
}

// The class names here match those written by HtmlPoem and CollectionToHtml; each rule becomes one
// indented line.
const char* const kStyleSheet[] = {
    "body { background: #FFFFE1; margin: 0 }",
    "a { text-decoration: none }",
    ".bookhead { }",
    ".bookface { margin:5px 5px 20px 5px; padding:8px; border-bottom: 1px solid #600 }",
    ".booktitle { font: 72px; font-weight: bold }",
    ".bookauthr { margin:6px 6px 6px 50px; font: 56px; font-weight: bold }",
    "a.abook:visited, a.abook:link { color: #006 }",
    "a.abook:active, a.abook:hover { color: #060 }",
    ".bookinfos { margin:20px; padding-bottom: 10px; border-bottom: 1px dotted #600 }",
    ".bookinfotable { }",
    ".bookinfo { width: 100% }",
    ".bookinfotag { color:#600; text-align: right; width: 90px }",
    ".bookinfovalue { color:#006 }",
    ".contents { margin:60px 20px 0px 20px }",
    ".part { margin-bottom:8px }",
    ".parttitle { margin-bottom:5px; font: 24px/26px; font-weight: bold }",
    ".partbody { margin:5px 24px }",
    "a.apart:visited, a.apart:link { color: #005 }",
    "a.apart:active, a.apart:hover { color: #800 }",
    ".chap { margin-bottom:8px }",
    ".chaptitle { margin-bottom:5px; font: 22px/24px; font-weight: bold }",
    ".chapbody { margin:5px 22px }",
    "a.achap:visited, a.achap:link { color: #404 }",
    "a.achap:active, a.achap:hover { color: #800 }",
    ".poem { margin-bottom: 8px }",
    ".poemtitle { margin:5px }",
    ".title, .author { font: 20px/22px; font-weight: bold }",
    ".poembody { margin:5px 20px }",
    ".preramble { font: 16px/20px; color: #066; padding:10px; border-bottom:1px dashed #600 }",
    ".poemtext { font: 20px/29px; color: #000; padding:16px; text-align: center }",
    ".comment { font: 16px/20px; color: #404; padding:10px; border-top:1px dashed #600 }",
    ".notes { font: 16px/20px; color: #440; padding:10px; border-top:1px dashed #600 }",
    "a.apoem:visited, a.apoem:link { color: #040 }",
    "a.apoem:active, a.apoem:hover { color: #800 }",
};

}  // namespace

// Clears book first, so on a failure the caller sees an empty book. The file may be at most 256
// MiB (256 << 20 bytes). ParsePfd's damaged_at starts the value, and each record that fails to
// decode lowers it to that slot's position when smaller.
bool ReadStringBook(const std::filesystem::path& path, tStringBook& book, std::string& error) {
    book = tStringBook{};
    std::string bytes;
    if (!ReadWholeFile(path, bytes, error, std::uintmax_t{256} << 20)) return false;
    try {
        const tPfdImage image = ParsePfd(bytes);
        // A standalone or old poem file is handled like a malformed one: the throw reaches the
        // outer catch and gives the format message.
        if (image.kind != kPfdCollection) throw StreamError("not a collection");
        const tBookFileInfo info = DecodeBookFileInfo(image.info.content);
        book.info = info.strings;
        book.damaged_at = image.damaged_at;
        for (const tPfdSlot& slot : image.entries) {
            tEditPoem edit;
            std::string text;
            try {
                // Entries marked deleted are skipped without counting as damage; content shorter
                // than the 12-byte header throws here and does count.
                if (EntryHeaderOf(slot.content).deleted != 0) continue;
                const std::string_view record = EntryRecordOf(slot.content);
                // Fields and grid text come from the same v3 record, and a throw from either drops
                // the whole poem.
                DecodePoemRecord(record, kPoemRecordV3, nullptr, edit);
                text = PoemRecordText(record, kPoemRecordV3);
            } catch (const StreamError&) {
                // One bad record costs that poem only.
                const auto at = static_cast<std::int64_t>(slot.position);
                // -1 means no damage so far, so any position replaces it; otherwise the smaller
                // position is kept.
                if (book.damaged_at < 0 || at < book.damaged_at) book.damaged_at = at;
                continue;
            }
            tStringPoem poem;
            // score_id drives Classify; an id of 0 sends the poem to the final catch-all chapter.
            poem.score_id = edit.poem.unique_id;
            poem.author = edit.author;
            poem.title = edit.title;
            poem.preface = edit.preface;
            poem.comment = edit.comment;
            // The record's remark becomes notes.
            poem.notes = edit.remark;
            poem.text = std::move(text);
            book.poems.push_back(std::move(poem));
        }
    } catch (const StreamError&) {
        // A malformed head discards everything, even poems already read, and the message names the
        // path converted to Big5.
        book = tStringBook{};
        error = BadFormatMessage(Utf8ToBig5(path.string()));
        return false;
    }
    return true;
}

// The declaration says Big5, so every string written must already be Big5; title and author are
// written even when empty, the other info items only when set.
std::string CollectionToXml(const tStringBook& book) {
    Writer w(false);
    w.Raw(0, "<?xml version=\"1.0\" encoding=\"big5\" ?>");
    w.Raw(0, Big5Literal("<!DOCTYPE 韻筆詩集>"));
    w.Raw(0, "<book>");
    w.Raw(2, "<info>");
    w.Raw(4, "<title>" + w.Value(book.info[biTitle], 4) + "</title>");
    w.Raw(4, "<author>" + w.Value(book.info[biAuthor], 4) + "</author>");
    for (const InfoItem& item : kInfoItems) {
        const std::string& value = book.info[static_cast<std::size_t>(item.index)];
        if (value.empty()) continue;
        w.Raw(4, std::string("<") + item.element + ">");
        w.ValueLine(6, value);
        w.Raw(4, std::string("</") + item.element + ">");
    }
    w.Raw(4, "<texttype>poem</texttype>");
    w.Raw(2, "</info>");
    w.Raw(0, "");
    w.Raw(2, "<styles>");
    // Declares the preramble and cm styles that XmlPoem's elements use.
    w.Raw(4, Big5Literal("<style name=\"preramble\" color=\"其它二\" texttype=\"text\"/>"));
    w.Raw(4, Big5Literal("<style name=\"cm\" color=\"註釋\" texttype=\"text\" />"));
    w.Raw(2, "</styles>");
    w.Raw(0, "");
    w.Raw(2, "<contents>");
    // Empty parts and chapters never appear, since Classify drops them.
    for (const Part& part : Classify(book)) {
        w.Raw(4, "<part title=\"" + part.title + "\">");
        for (const Chapter& chapter : part.chapters) {
            w.Raw(6, "<chapter title=\"" + chapter.title + "\">");
            for (const tStringPoem* poem : chapter.poems) XmlPoem(w, *poem);
            w.Raw(6, "</chapter>");
        }
        w.Raw(4, "</part>");
    }
    w.Raw(2, "</contents>");
    w.Raw(0, "</book>");
    return w.Take();
}

// Uses the same classification as the XML, laid out as nested divs whose ids (bookinfos, p_A,
// c_A1, A1_1) are the targets of the toggle script.
std::string CollectionToHtml(const tStringBook& book) {
    Writer w(true);
    w.Raw(0, "<html>");
    w.Raw(0, "<head>");
    w.Raw(2, "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=big5\" />");
    // The page title is author, " - ", title; with both empty it is just " - ".
    w.Raw(2, "<title>" + w.Value(book.info[biAuthor] + " - " + book.info[biTitle], 2) + "</title>");
    w.Raw(2, "<script type=\"text/javascript\">");
    w.Raw(2, "function toggle(elm) {");
    w.Raw(4, "var e = document.getElementById(elm);");
    // toggle switches an element between hidden and its stylesheet display; an unknown id does
    // nothing.
    w.Raw(4, "if (e) e.style.display = (e.style.display == \"none\") ? \"\" : \"none\";");
    w.Raw(2, "}");
    w.Raw(2, "</script>");
    w.Raw(2, "<style type=\"text/css\">");
    for (const char* rule : kStyleSheet) w.Raw(4, rule);
    w.Raw(2, "</style>");
    w.Raw(0, "</head>");
    w.Raw(0, "<body>");
    w.Raw(2, "<div class=\"book\">");
    w.Raw(4, "<div class=\"bookhead\">");
    w.Raw(6, "<div class=\"bookface\">");
    // Clicking either the book title or the author shows or hides the info table.
    w.Raw(8, "<span class=\"booktitle\"><a class=\"abook\" href=javascript:toggle(\"bookinfos\")>" +
                 w.Value(book.info[biTitle], 8) + "</a></span>");
    w.Raw(8, "<span class=\"bookauthr\"><a class=\"abook\" href=javascript:toggle(\"bookinfos\")>" +
                 w.Value(book.info[biAuthor], 8) + "</a></span>");
    w.Raw(6, "</div>");
    w.Raw(6, "<div class=\"bookinfos\" id=\"bookinfos\">");
    w.Raw(8, "<table class=\"bookinfotable\">");
    for (const InfoItem& item : kInfoItems) {
        const std::string& value = book.info[static_cast<std::size_t>(item.index)];
        if (value.empty()) continue;
        // Only website and email can link; the href holds the escaped link, while the shown text
        // comes from Value, with CR written as <br/>.
        const std::string link = LinkOf(item.index, value);
        w.Raw(10, "<tr class=\"bookinfo\">");
        w.Raw(12,
              "<td class=\"bookinfotag\">" + Big5Literal(item.label) + Big5Literal("：") + "</td>");
        std::string cell = "<td class=\"bookinfovalue\">";
        if (!link.empty()) cell += "<a href=\"" + EscapeMarkup(link) + "\">";
        cell += w.Value(value, 12);
        if (!link.empty()) cell += "</a>";
        w.Raw(12, cell + "</td>");
        w.Raw(10, "</tr>");
    }
    w.Raw(8, "</table>");
    w.Raw(6, "</div>");
    w.Raw(4, "</div>");
    w.Raw(4, "<div class=\"contents\">");
    for (const Part& part : Classify(book)) {
        w.Raw(6, "<div class=\"part\">");
        w.Raw(8, "<div class=\"parttitle\">");
        // The part title comes from the fixed rule table, so it is written without Value.
        w.Raw(10, "<a class=\"apart\" href=javascript:toggle(\"p_" + part.letter + "\")>" +
                      part.title + "</a>");
        w.Raw(8, "</div>");
        w.Raw(8, "<div class=\"partbody\" id=\"p_" + part.letter + "\">");
        for (const Chapter& chapter : part.chapters) {
            w.Raw(10, "<div class=\"chap\">");
            w.Raw(12, "<div class=\"chaptitle\">");
            w.Raw(14, "<a class=\"achap\" href=javascript:toggle(\"" + chapter.id + "\")>" +
                          chapter.title + "</a>");
            w.Raw(12, "</div>");
            w.Raw(12, "<div class=\"chapbody\" id=\"" + chapter.id + "\">");
            for (std::size_t i = 0; i < chapter.poems.size(); ++i) {
                // Poem ids number from 1 within each chapter; e.g. the second poem of chapter B5
                // is "B5_2".
                HtmlPoem(w, *chapter.poems[i], chapter.letter_number + "_" + std::to_string(i + 1));
            }
            w.Raw(12, "</div>");
            w.Raw(10, "</div>");
        }
        w.Raw(8, "</div>");
        w.Raw(6, "</div>");
    }
    w.Raw(4, "</div>");
    w.Raw(2, "</div>");
    w.Raw(0, "</body>");
    w.Raw(0, "</html>");
    return w.Take();
}

bool ExportCollection(const tStringBook& book, const std::filesystem::path& path, bool xml,
                      std::string& error) {
    // xml true gives the book XML and false the HTML page; the whole text is built in memory
    // first, and the result of the write is returned as is.
    return WriteFileAtomically(path, xml ? CollectionToXml(book) : CollectionToHtml(book), error);
}

}  // namespace yb
