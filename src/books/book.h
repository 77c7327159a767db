#pragma once
// The in-memory poem book: parts, chapters and articles, plus the book-wide
// tables (authors, scripts, notes, styles, tables of contents) that the
// articles refer to by index.  Both book forms (XML `.pbx`, packed `.pbz`)
// load into this model.
//
// Conventions:
//  * Every table starts with a reserved empty entry 0, so an index of 0 in a
//    field means "none".  The tables are std::vectors; their size is the used
//    count (there is no separate count field).
//  * All text is Big5.  Article texts are in the encoded form of
//    books/article_text.h.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace yb {

// Text types of a book, part, chapter, article or passage.
enum TextType : std::uint8_t {
    ttPoem = 0,
    ttText = 1,
    ttScore = 2,
    ttCantonese = 3,
    ttMandarin = 4,
    ttPingshui = 5,
    ttWindings = 6,
    ttAnsi = 7,
    ttTextPoem = 8,
    ttError = 9,  // "no type"; cannot be selected by name
};
inline constexpr int kTextTypeCount = 10;

// Title formats of an article (how FormatArticleTitle shows its title).
inline constexpr int kTitleFormatCount = 6;

// Reads a text-type name ("poem", "mandarin", ...): trimmed, ASCII lower-cased.
// Returns -1 for a name that matches none (the caller keeps its old value).
int TextTypeFromName(std::string_view name);
// Same for title formats ("title", "author-title", ...).
int TitleFormatFromName(std::string_view name);
// The XML name of a text type ("poem" .. "ERROR"); empty outside 0..9.
std::string_view TextTypeName(int type);
std::string_view TitleFormatName(int format);

struct tAuthor {
    std::int32_t Info = 0;  // index into Notes of the biography, 0 = none
    std::string Name;
};

// A note: text (line breaks as CR LF) and an optional script.
struct tScriptStr {
    std::int32_t Script = 0;  // index into Scripts, 0 = none
    std::string Text;
};

// Flags of tCharStyle::Flags: which attributes a book set.
enum : std::uint8_t {
    csColor = 0x01,
    csBackground = 0x02,
    csHighlightColor = 0x04,
    csHighlightBackground = 0x08,
    csSize = 0x10,
    csFont = 0x20,
    csTextType = 0x40,
};

struct tCharStyle {
    std::uint8_t Flags = 0;
    std::int32_t Color = 0;
    std::int32_t Background = 0;
    std::int32_t HighlightColor = 0;
    std::int32_t HighlightBackground = 0;
    std::uint32_t FontStyle = 0;  // bit n = inline code n (books/article_text.h)
    std::int32_t Size = 0;        // size step, 0 = unchanged
    std::uint8_t Alignment = 0;   // numeric-keypad position, 0 = unchanged
    std::uint8_t TextType = 0;
    std::string Name;  // lower-case
    std::string Font;

    bool operator==(const tCharStyle&) const = default;
};

// One entry of a table of contents.  Part < 0 marks a special entry (-1: a
// heading that opens no article).
struct TTocEntry {
    std::int32_t Text = 0;  // index into Notes of the caption note
    std::int32_t Part = -1;
    std::int32_t Chapter = -1;
    std::int32_t Article = -1;
    std::int32_t Level = 1;  // 1 = top

    bool operator==(const TTocEntry&) const = default;
};

struct TTOC {
    std::string Name;
    std::vector<TTocEntry> Entries;
    std::int32_t Options = 1;  // bit 0: shown when reading, bit 1: when choosing a score

    bool operator==(const TTOC&) const = default;
};

struct fpoem {
    std::int32_t Serial = 0;  // running number over the book, from 0
    std::int32_t UniqueId = 0;
    std::uint16_t ScoreOptions = 0;
    std::uint8_t TitleFormat = 0;
    std::int32_t Author = 0;
    std::int32_t Script = 0;
    std::int32_t Style = 0;
    std::int32_t TitleNote = 0;
    std::int32_t Translation = 0;
    std::int32_t Description = 0;
    std::uint8_t TextType = 0;
    std::string Title;
    std::string Text;  // encoded article text

    bool operator==(const fpoem&) const = default;
};

struct fchapter {
    std::int32_t Author = 0;
    std::int32_t Script = 0;
    std::uint8_t TextType = 0;
    std::vector<fpoem> Articles;
    std::string Title;

    bool operator==(const fchapter&) const = default;
};

struct fpart {
    std::int32_t Author = 0;
    std::int32_t ArticleCount = 0;  // computed
    std::int32_t Script = 0;
    std::uint8_t TextType = 0;
    std::string Title;
    std::vector<fchapter> Chapters;

    bool operator==(const fpart&) const = default;
};

struct tMediaFiles {
    std::array<std::string, 14> Files;
    std::string Extra;
};

// One bookmark slot: an article Serial (-1 = empty) and a position.
struct TBookmarkEntry {
    std::int32_t Article = -1;
    std::int32_t Position = 0;

    bool operator==(const TBookmarkEntry&) const = default;
};

// The per-book reading state kept in Bookmark.dat (books/bookmarks.h).
// Header byte 2 is the hide toggle.  Entry 0 is the last article read,
// entries 1..63 the bookmarks, newest first.
struct TBookmarkBlock {
    static constexpr int kEntries = 64;
    std::array<std::uint8_t, 256> Header{};
    std::array<TBookmarkEntry, kEntries> Entries{};

    bool operator==(const TBookmarkBlock&) const = default;
};

// Bit of fbook::Options that hides articles whose score options contain Z.
inline constexpr std::int32_t kBookOptionHideZ = 1 << 16;

struct fbook {
    std::int32_t Author = 0;
    std::int32_t Description = 0;
    std::int32_t Copyright = 0;
    std::uint8_t TextType = 0;
    std::int32_t Script = 0;
    std::int32_t ArticleTotal = 0;  // computed after loading
    std::int32_t Tag = 0;
    std::uint8_t AutoToc = 0;   // 1 once the automatic TOC was built
    std::uint8_t Reserved = 1;  // kept unchanged in packed files
    bool ScoreBook = false;
    std::int32_t Options = 0;
    std::uint8_t Packed = 0;  // 1 when read from a packed file
    std::int32_t CurrentPart = -1;
    std::int32_t CurrentChapter = -1;
    std::int32_t CurrentArticle = -1;
    std::array<tMediaFiles, 2> Media;
    TBookmarkBlock Bookmarks;
    std::vector<fpart> Parts;
    std::string Title;
    std::string Password;
    std::string FileName;
    std::string Base;
    std::vector<std::string> Scripts;  // joined script commands; entry 0 empty
    std::vector<tScriptStr> Notes;     // entry 0 empty
    std::vector<tCharStyle> Styles;    // entries 0..10 built in
    std::vector<tAuthor> Authors;      // entry 0 empty
    std::vector<TTOC> Tocs;
};

// What a book list shows of a book without loading it.
struct BookHeaderInfo {
    std::string Title;
    std::string Author;  // trailing digits stripped
    bool ScoreBook = false;
    bool Packed = false;
};
// Built-in styles, entries 0..10 of fbook::Styles.
inline constexpr int kBuiltInStyleCount = 11;
enum BuiltInStyle {
    bsNormal = 0,
    bsCoupletUp,
    bsCoupletDown,
    bsEpenthesis,
    bsWrongChar,
    bsGrayScore,
    bsScore,
    bsHighlight,
    bsNote,
    bsFade,
    bsVagueChar,
};

// Colour values used by styles (the colour layout of the theme code).
inline constexpr std::int32_t kSystemWindowText = static_cast<std::int32_t>(0x80000008u);
inline constexpr std::int32_t kSystemWindow = static_cast<std::int32_t>(0x80000005u);
inline constexpr std::int32_t kSystemHighlightText = static_cast<std::int32_t>(0x8000000Eu);
inline constexpr std::int32_t kSystemHighlight = static_cast<std::int32_t>(0x8000000Du);
// A reference to slot `slot` (0..3) of colour category `category` (0..13).
constexpr std::int32_t ColorCategoryRef(int category, int slot) {
    return 0x76000000 | (category << 8) | slot;
}
// The 14 colour categories ("正文", "譜號", ... "存疑"), in order, in UTF-8 (Big5Literal gives
// the Big5 form).
extern const std::array<std::string_view, 14> kColorCategoryNames;
// Index of a colour-category name (ASCII letters upper-cased first), or -1.
int ColorCategoryFromName(std::string_view name);

// Fills Styles[index] (index 0..10) with the built-in style; `plain` leaves
// out the colour categories and the epenthesis/highlight settings.
tCharStyle MakeBuiltInStyle(int index, bool plain);

// Clears the book for a new load (see the field comments).  `plain` builds
// the built-in styles without colours, as a header-only read does.
void ResetBook(fbook& book, bool plain);

// Table helpers.  Names and texts are trimmed and control characters become
// spaces.
// FindOrAddAuthor: empty name -> index 0; exact lookup among 1..; appends a
// new author when absent and `add` is set.  Returns the index (or unchanged
// `index` when not found and not added).
void FindOrAddAuthor(fbook& book, std::int32_t& index, std::string_view name, bool add);
// AddScript: empty text does nothing; an index naming an entry gets ";" and
// the text appended; otherwise a new script is appended and `index` set.
void AddScript(fbook& book, std::int32_t& index, std::string_view text);
// Appends a note (LF becomes CR LF) or, when `index` already names a note,
// appends CR LF and the text to it.  Scripts go through AddScript.
void AddNoteText(fbook& book, std::int32_t& index, std::string_view text, std::string_view scripts);
// Style names: control characters removed, trimmed, ASCII lower-cased.
std::string NormalizeStyleName(std::string_view name);
int FindStyle(const fbook& book, std::string_view name);  // -1 when absent
// Returns -1 for an empty name; otherwise the existing or a new style.
int FindOrAddStyle(fbook& book, std::string_view name);

// Score options: 14 flags, bit n = n-th letter of "SFMLRHDWPCEVXZ".
inline constexpr std::uint16_t kDefaultScoreOptions = 0x1601;
inline constexpr std::uint16_t kScoreOptionZ = 0x2000;
inline constexpr std::string_view kScoreOptionLetters = "SFMLRHDWPCEVXZ";
std::uint16_t ParseScoreOptions(std::string_view text);

// "a,b,c,d" -> (a&7)<<29 | (b&0x7F)<<22 | (c&0x7FF)<<11 | (d&0x7FF); 0 with
// fewer than four fields.  Each field is masked to its own width so that one
// never spills into the next.  Returns false for a malformed number.
bool PackUniqueId(std::string_view text, std::int32_t& id);

// The title of an article as its title format shows it, e.g. format 1 gives
// "author - title" ("title" alone when there is no author).
std::string FormatArticleTitle(const fbook& book, int part, int chapter, int article, int format);

// Appends the automatic TOC (name "目錄" when `name` is blank) and sets
// AutoToc.  Every caption becomes a new note.
void BuildAutoToc(fbook& book, std::string_view name);
// Removes article-less entries that have nothing deeper after them, until
// nothing changes.
void CompactToc(TTOC& toc);

// Sums the article counts of parts and book.
void ComputeArticleTotals(fbook& book);

// Where an article stands in its book.
struct TArticlePos {
    int part = -1;
    int chapter = -1;
    int article = -1;

    bool operator==(const TArticlePos&) const = default;
};

// The article at a position, nullptr when any index is out of range.
const fpoem* ArticleAt(const fbook& book, int part, int chapter, int article);
inline const fpoem* ArticleAt(const fbook& book, const TArticlePos& pos) {
    return ArticleAt(book, pos.part, pos.chapter, pos.article);
}

// Calls fn(article, position) for every article of the book, in part,
// chapter, article order.
template <typename Fn>
void ForEachArticle(const fbook& book, Fn&& fn) {
    for (std::size_t p = 0; p < book.Parts.size(); ++p) {
        const std::vector<fchapter>& chapters = book.Parts[p].Chapters;
        for (std::size_t c = 0; c < chapters.size(); ++c) {
            const std::vector<fpoem>& articles = chapters[c].Articles;
            for (std::size_t a = 0; a < articles.size(); ++a) {
                fn(articles[a],
                   TArticlePos{static_cast<int>(p), static_cast<int>(c), static_cast<int>(a)});
            }
        }
    }
}

// The first article, in book order, for which match(article) holds.
template <typename Match>
std::optional<TArticlePos> FindArticle(const fbook& book, Match&& match) {
    for (std::size_t p = 0; p < book.Parts.size(); ++p) {
        const std::vector<fchapter>& chapters = book.Parts[p].Chapters;
        for (std::size_t c = 0; c < chapters.size(); ++c) {
            const std::vector<fpoem>& articles = chapters[c].Articles;
            for (std::size_t a = 0; a < articles.size(); ++a) {
                if (match(articles[a])) {
                    return TArticlePos{static_cast<int>(p), static_cast<int>(c),
                                       static_cast<int>(a)};
                }
            }
        }
    }
    return std::nullopt;
}

// The article with that Serial; nullopt when there is none.
std::optional<TArticlePos> FindArticleBySerial(const fbook& book, int serial);
// The same with the indexes as out-parameters (left unchanged when not found).
bool FindArticleBySerial(const fbook& book, int serial, int& part, int& chapter, int& article);

}  // namespace yb
