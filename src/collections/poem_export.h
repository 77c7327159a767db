#pragma once
// The poem being written as text, an HTML page and BBCode, and writing those
// to files.  All texts are Big5 with CR LF line ends.

#include <filesystem>
#include <string>
#include <string_view>

#include "books/book.h"
#include "scores/poem.h"

namespace yb {

// "平水韻" .. "粵語四聲" by rhyme system (Big5); empty outside 0..6.
std::string RhymeSystemExportName(int system);

// Escapes the double quote, ampersand, apostrophe, less-than and
// greater-than signs for XML and HTML.  Big5 is read by whole characters; a
// high byte that starts no valid character becomes "?", and the byte after it
// is escaped like any other.
std::string EscapeMarkup(std::string_view text);

// "標題《title》" CR LF "作者author".
std::string PoemTextHeader(const tEditPoem& edit);
// The lines under the poem: the tune (when the score is in `score_book` in a
// part after the first), the rhyme system, created, modified and the file.
std::string PoemTextFooter(const tEditPoem& edit, const fbook* score_book);
// Header, blank line, the poem's lines, blank line, footer.
std::string PoemTextExport(const tEditPoem& edit, const fbook* score_book);
// The text inside a small HTML page (escaped).
std::string PoemHtmlPage(const tEditPoem& edit, const fbook* score_book);

// The BBCode tags of the settings section "BBCode".
struct TBBCodeTags {
    std::string title1, title2;
    std::string author1, author2;
    std::string poem1 = "[color=#000000]", poem2 = "[/color]";
    std::string epenthesis1 = "[color=#808080]", epenthesis2 = "[/color]";
    std::string rhyme1 = "[u]", rhyme2 = "[/u]";
    std::string wrong1 = "[color=#FF0000]", wrong2 = "[/color]";
    std::string vague1 = "[color=#200000]", vague2 = "[/color]";
};
std::string PoemBBCode(const tEditPoem& edit, const fbook* score_book, const TBBCodeTags& tags,
                       bool show_vague);

// The filters of the export dialog.
enum class TPoemFileKind { kHtml = 1, kBig5Text = 2, kGbText = 3, kByExtension = 4 };
// What a filter writes: kByExtension gives Big5 text for ".txt" in any case,
// HTML otherwise.
TPoemFileKind ResolvePoemFileKind(TPoemFileKind kind, const std::filesystem::path& path);
// Writes the poem to a file (replacing it safely).  False with `error` set
// when the file cannot be written.
bool ExportPoemToFile(const tEditPoem& edit, const fbook* score_book,
                      const std::filesystem::path& path, TPoemFileKind kind, std::string& error);

}  // namespace yb
