/*
 * Turns a tEditPoem into export forms: a plain text of PoemTextHeader, the poem's lines and
 * PoemTextFooter, an HTML page that escapes that same text, and BBCode built cell by cell with the
 * tags of TBBCodeTags. TuneLine feeds both the footer and the BBCode and is the only step that
 * consults the score book. ExportPoemToFile picks the form through ResolvePoemFileKind, converts
 * the text to GB when asked, and hands the bytes to WriteFileAtomically.
 */
#include "collections/poem_export.h"

#include <array>

#include "collections/pfd_time.h"
#include "rhyme/score_symbol.h"
#include "scores/check.h"
#include "scores/poem_build.h"
#include "text/big5.h"
#include "text/big5_literal.h"
#include "text/codepage.h"
#include "text/files.h"

namespace yb {
namespace {

const std::string kCrLf = "\r\n";

// Drops every trailing byte at or below 0x20, spaces and CR LF included; a Big5 trail byte is
// never that low, so no character is cut in half.
void TrimRight(std::string& text) {
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.pop_back();
}

// The tune of the poem's score when it is found in a part after the first.
std::string TuneLine(const tEditPoem& edit, const fbook* score_book) {
    // Empty when there is no book, the poem has no score id (0), the id is not found, the article
    // is missing or the score sits in part 0; callers test for the empty string before adding the
    // line and its CR LF.
    if (score_book == nullptr || edit.poem.unique_id == 0) return {};
    int part = -1, chapter = -1, article = -1;
    if (!FindArticleByUniqueId(*score_book, edit.poem.unique_id, part, chapter, article) ||
        part < 1) {
        return {};
    }
    const fpoem* score = ArticleAt(*score_book, part, chapter, article);
    if (score == nullptr) return {};
    return Big5Literal("格律【") + TuneTitle(edit.poem.unique_id, score->Title, true) +
           Big5Literal("】");
}

// A Big5 character: a lead byte 0x81..0xFE and a trail byte 0x40..0x7E or
// 0xA1..0xFE.
bool IsBig5Pair(char lead, char trail) {
    const auto l = static_cast<unsigned char>(lead);
    const auto t = static_cast<unsigned char>(trail);
    return l >= 0x81 && l <= 0xFE && ((t >= 0x40 && t <= 0x7E) || (t >= 0xA1 && t <= 0xFE));
}

}  // namespace

std::string RhymeSystemExportName(int system) {
    static const std::array<const char*, 7> kNames = {
        "平水韻", "詞韻", "現代漢語", "中華新韻", "粵語九聲", "粵語詞韻", "粵語四聲"};
    // Indexes follow the array order, so system 2 gives "現代漢語"; a negative system or 7 and up
    // gives an empty name, leaving "用韻" alone in the footer.
    if (system < 0 || system >= static_cast<int>(kNames.size())) return {};
    return Big5Literal(kNames[static_cast<std::size_t>(system)]);
}

std::string EscapeMarkup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (IsLeadByte(c)) {
            // A whole Big5 character is copied as it is.  A high byte without a
            // proper trail byte is not text and becomes "?", and the byte after
            // it is looked at on its own: a crafted title of a lone high byte and
            // "<script>" must not smuggle the "<" past the escaping.
            if (i + 1 < text.size() && IsBig5Pair(c, text[i + 1])) {
                out += c;
                out += text[++i];
            } else {
                out += '?';
            }
            continue;
        }
        // Only these five characters are replaced; every other single byte, control bytes
        // included, is copied as it is.
        switch (c) {
            case '"':
                out += "&quot;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '\'':
                out += "&apos;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string PoemTextHeader(const tEditPoem& edit) {
    std::string header = Big5Literal("標題");
    // The brackets appear only with a title, but the author is always appended, so a poem with
    // neither gives "標題" CR LF "作者".
    if (!edit.title.empty()) header += Big5Literal("《") + edit.title + Big5Literal("》");
    return header + kCrLf + Big5Literal("作者") + edit.author;
}

std::string PoemTextFooter(const tEditPoem& edit, const fbook* score_book) {
    std::string footer;
    const std::string tune = TuneLine(edit, score_book);
    // The tune line, with its own CR LF, is present only when TuneLine found the score outside the
    // first part.
    if (!tune.empty()) footer += tune + kCrLf;
    footer += Big5Literal("用韻") + RhymeSystemExportName(edit.rhyme_system) + kCrLf;
    footer += Big5Literal("建立") + FormatDateTimeMinutes(edit.created) + kCrLf;
    footer += Big5Literal("修改") + FormatDateTimeMinutes(edit.modified) + kCrLf;
    // file_name is held in UTF-8 and converted to Big5 to match the rest of the text; an unsaved
    // poem shows "未儲存". The footer ends without a CR LF.
    footer += Big5Literal("檔案") +
              (edit.file_name.empty() ? Big5Literal("未儲存") : Utf8ToBig5(edit.file_name));
    return footer;
}

std::string PoemTextExport(const tEditPoem& edit, const fbook* score_book) {
    // Two CR LF pairs on each side of the lines leave one blank line between header, poem and
    // footer.
    return PoemTextHeader(edit) + kCrLf + kCrLf + PlainLinesOf(edit.poem.lines) + kCrLf + kCrLf +
           PoemTextFooter(edit, score_book);
}

std::string PoemHtmlPage(const tEditPoem& edit, const fbook* score_book) {
    std::string page = "<HTML>\r\n<head>\r\n";
    page += "  <meta http-equiv=\"Content-Type\" content=\"text/html; charset=big5\">\r\n";
    page += "  <LINK rel=\"stylesheet\" href=\"help.css\" type=\"text/css\">\r\n";
    // The title and the body both pass through EscapeMarkup because titles, authors and poem text
    // may hold "<" or "&"; the meta tag says big5 because the bytes are never converted.
    page += "  <title>" + EscapeMarkup(PoemTextHeader(edit)) + "</title>\r\n";
    page += "</HEAD>\r\n<BODY>\r\n<PRE>\r\n";
    page += EscapeMarkup(PoemTextExport(edit, score_book));
    page += "</PRE>\r\n</BODY>\r\n</HTML>";
    return page;
}

std::string PoemBBCode(const tEditPoem& edit, const fbook* score_book, const TBBCodeTags& tags,
                       bool show_vague) {
    std::string body;
    for (const tLine& line : edit.poem.lines) {
        for (const tPoemChar& cell : line.cells) {
            // Fillers are layout padding and are left out; empty cells print as kBlank so the
            // characters after them keep their place.
            if (cell.IsFiller()) continue;
            std::string s = cell.IsEmpty() ? kBlank : cell.ch;
            // Wrappers nest from the inside out: padding, then rhyme, then wrong or vague, so a
            // wrong rhyming character becomes wrong1 rhyme1 ch rhyme2 wrong2. A wrong status
            // always wins over vague, and vague is tagged only when show_vague is set.
            if ((cell.codes & kPaddingBit) != 0) s = tags.epenthesis1 + s + tags.epenthesis2;
            if ((SymbolMask(cell.symbol) & sfRhyme) != 0) s = tags.rhyme1 + s + tags.rhyme2;
            if (IsWrongStatus(cell.status)) {
                s = tags.wrong1 + s + tags.wrong2;
            } else if (show_vague && cell.status == TCellStatus::csVague) {
                s = tags.vague1 + s + tags.vague2;
            }
            body += s;
        }
        body += kCrLf;
    }
    // Removes the CR LF after the last line so poem2 closes right after the text.
    TrimRight(body);
    std::string text;
    std::string title_line;
    if (!edit.title.empty())
        title_line = tags.title1 + Big5Literal("《") + edit.title + Big5Literal("》") + tags.title2;
    if (!edit.author.empty()) {
        // The author goes before the title with the full-width space between them; with an author
        // and no title the line ends in that space.
        title_line = tags.author1 + edit.author + tags.author2 + Big5Literal("　") + title_line;
    }
    if (!title_line.empty()) text += title_line + kCrLf;
    text += tags.poem1 + body + tags.poem2;
    // Unlike the text footer, this one holds only the tune and the rhyme system, with no dates or
    // file name.
    std::string footer = TuneLine(edit, score_book);
    if (!footer.empty()) footer += kCrLf;
    footer += Big5Literal("用韻") + RhymeSystemExportName(edit.rhyme_system);
    return text + kCrLf + kCrLf + footer;
}

TPoemFileKind ResolvePoemFileKind(TPoemFileKind kind, const std::filesystem::path& path) {
    if (kind != TPoemFileKind::kByExtension) return kind;
    // The extension is upper-cased first, so ".txt" and ".TXT" both give Big5 text; any other
    // extension, or none, gives HTML.
    return UpperCaseBig5(path.extension().string()) == ".TXT" ? TPoemFileKind::kBig5Text
                                                              : TPoemFileKind::kHtml;
}

bool ExportPoemToFile(const tEditPoem& edit, const fbook* score_book,
                      const std::filesystem::path& path, TPoemFileKind kind, std::string& error) {
    std::string bytes;
    switch (ResolvePoemFileKind(kind, path)) {
        case TPoemFileKind::kHtml:
            bytes = PoemHtmlPage(edit, score_book);
            break;
        // GB text is the whole Big5 text converted; kBig5Text and any other value fall to the
        // default.
        case TPoemFileKind::kGbText:
            bytes = Big5ToGb(PoemTextExport(edit, score_book));
            break;
        default:
            bytes = PoemTextExport(edit, score_book);
            break;
    }
    // `error` is filled by WriteFileAtomically when the write fails.
    return WriteFileAtomically(path, bytes, error);
}

}  // namespace yb
