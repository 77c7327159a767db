/*
 * Builds and queries the book model: name-to-index lookups for text types, title formats and
 * colour categories, the built-in styles and the reset that seeds a new book, adders that reuse or
 * append authors, scripts, notes and styles, score-option and unique-id parsing, and title,
 * table-of-contents and article lookups over the part, chapter and article tree. ResetBook must
 * run first: it leaves one placeholder entry at index 0 of Scripts, Notes and Authors, and the
 * adders treat index 0 as "none" and never hand it out for real content. The style list begins
 * with the built-in styles in their index order, so later styles from FindOrAddStyle follow them.
 * BuildAutoToc and ComputeArticleTotals read the finished tree, so they belong after all articles
 * are in place.
 */
#include "books/book.h"

#include <algorithm>
#include <charconv>

#include "text/big5.h"
#include "text/big5_literal.h"

namespace yb {

namespace {

// Indexed by text type number; TextTypeFromName and TextTypeName map between the two through this
// order.
constexpr std::array<std::string_view, kTextTypeCount> kTextTypeNames = {
    "poem",     "text",     "score", "cantonese", "mandarin",
    "pingshui", "windings", "ansi",  "textpoem",  "ERROR"};
// The order matches the format numbers that AppendArticleTitle switches on: 1 author first, 2
// author last, 3 chapter first, 4 part first, 5 book first.
constexpr std::array<std::string_view, kTitleFormatCount> kTitleFormatNames = {
    "title", "author-title", "title-author", "chapter-title", "part-title", "book-title"};

// A Big5 lead byte; the byte after it is its trail, whatever that byte is.
bool IsLead(unsigned char c) { return c >= 0x80; }

}  // namespace

// Names of the colour categories (UTF-8; compared in their Big5 form).
const std::array<std::string_view, 14> kColorCategoryNames = {
    "正文", "譜號", "錯誤",   "灰譜",   "對偶",   "註釋",   "亮化",
    "淡化", "連接", "其它一", "其它二", "其它三", "其它四", "存疑"};

int TextTypeFromName(std::string_view name) {
    // Matching ignores surrounding blanks and letter case, so " Poem " gives the same index as
    // "poem".
    std::string key = LowerCaseBig5(TrimBig5(name));
    for (int i = 0; i < kTextTypeCount; ++i) {
        if (kTextTypeNames[i] == key) return i;
    }
    return -1;
}

int TitleFormatFromName(std::string_view name) {
    std::string key = LowerCaseBig5(TrimBig5(name));
    for (int i = 0; i < kTitleFormatCount; ++i) {
        if (kTitleFormatNames[i] == key) return i;
    }
    return -1;
}

std::string_view TextTypeName(int type) {
    return type >= 0 && type < kTextTypeCount ? kTextTypeNames[type] : std::string_view();
}

std::string_view TitleFormatName(int format) {
    return format >= 0 && format < kTitleFormatCount ? kTitleFormatNames[format]
                                                     : std::string_view();
}

int ColorCategoryFromName(std::string_view name) {
    // The key is upper-cased and then compared byte for byte with each name converted to Big5.
    std::string key = UpperCaseBig5(TrimBig5(name));
    for (size_t i = 0; i < kColorCategoryNames.size(); ++i) {
        if (Big5Literal(kColorCategoryNames[i]) == key) return static_cast<int>(i);
    }
    return -1;
}

tCharStyle MakeBuiltInStyle(int index, bool plain) {
    static constexpr std::array<std::string_view, kBuiltInStyleCount> kNames = {
        "normal", "couplet_up", "couplet_down", "epenthesis", "wrongchar", "grayscore",
        "score",  "highlight",  "note",         "fade",       "vaguechar"};
    // Colour category of each built-in style (index into kColorCategoryNames).
    static constexpr std::array<int, kBuiltInStyleCount> kCategory = {-1, 4, 4, 7, 2, 3,
                                                                      1,  6, 8, 7, 13};
    // Every style starts from the system window colours; plain books and the normal style keep
    // them unchanged.
    tCharStyle style;
    style.Name = std::string(kNames[static_cast<size_t>(index)]);
    style.Color = kSystemWindowText;
    style.Background = kSystemWindow;
    style.HighlightColor = kSystemHighlightText;
    style.HighlightBackground = kSystemHighlight;
    // `index` is not range-checked here and must lie in 0 to kBuiltInStyleCount - 1, or the kNames
    // lookup above reads out of bounds.
    if (plain || index == bsNormal) return style;
    int category = kCategory[static_cast<size_t>(index)];
    // The four colour fields refer to slots 0 to 3 of the style's colour category, not to fixed
    // colours.
    style.Color = ColorCategoryRef(category, 0);
    style.Background = ColorCategoryRef(category, 1);
    style.HighlightColor = ColorCategoryRef(category, 2);
    style.HighlightBackground = ColorCategoryRef(category, 3);
    if (index == bsEpenthesis) {
        style.Size = -2;
        style.Alignment = 8;
    } else if (index == bsHighlight) {
        style.FontStyle = 1u << 0;  // inline code b
    }
    return style;
}

void ResetBook(fbook& book, bool plain) {
    // Taken before the reset and assigned back, so the bookmark block keeps its
    // default-constructed contents.
    TBookmarkBlock bookmarks;  // default: all entries (-1, 0), header zero
    book = fbook();
    book.Bookmarks = bookmarks;
    book.Reserved = 1;
    // Index 0 of Scripts, Notes and Authors is a placeholder; the adders below start at 1 and use
    // 0 to mean "none".
    book.Scripts.assign(1, std::string());
    book.Notes.assign(1, tScriptStr());
    book.Authors.assign(1, tAuthor());
    book.Styles.clear();
    for (int i = 0; i < kBuiltInStyleCount; ++i) book.Styles.push_back(MakeBuiltInStyle(i, plain));
}

void FindOrAddAuthor(fbook& book, std::int32_t& index, std::string_view name, bool add) {
    // Trimming first is the same (controls are trimmed as spaces are); a name with no control
    // byte inside is compared where it lies.
    const std::string_view trimmed = TrimBig5(name);
    // A blank name maps to the placeholder author 0 and never adds an entry.
    if (trimmed.empty()) {
        index = 0;
        return;
    }
    std::string spaced;
    std::string_view clean = trimmed;
    if (std::any_of(trimmed.begin(), trimmed.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
        spaced = ControlsToSpaces(trimmed);
        clean = spaced;
    }
    // Starts at 1 to skip the placeholder. `clean` is not empty here, so the equal sizes make
    // known.back() safe.
    for (size_t i = 1; i < book.Authors.size(); ++i) {
        // The last bytes told apart before the whole names are compared.
        const std::string& known = book.Authors[i].Name;
        if (known.size() == clean.size() && known.back() == clean.back() && known == clean) {
            index = static_cast<std::int32_t>(i);
            return;
        }
    }
    // When no match is found and `add` is false, `index` keeps whatever value the caller passed
    // in.
    if (add) {
        book.Authors.push_back(tAuthor{0, std::string(clean)});
        index = static_cast<std::int32_t>(book.Authors.size() - 1);
    }
}

void AddScript(fbook& book, std::int32_t& index, std::string_view text) {
    std::string clean(TrimBig5(ControlsToSpaces(text)));
    // Text that is blank after trimming changes nothing, and `index` stays as it was.
    if (clean.empty()) return;
    // A valid existing index gets the new text appended after a ';'. For example, "a" followed by
    // "b" gives "a;b". An index of 0 or one out of range appends a new script and sets `index` to
    // it.
    if (index > 0 && static_cast<size_t>(index) < book.Scripts.size()) {
        book.Scripts[static_cast<size_t>(index)] += ';';
        book.Scripts[static_cast<size_t>(index)] += clean;
        return;
    }
    book.Scripts.push_back(std::move(clean));
    index = static_cast<std::int32_t>(book.Scripts.size() - 1);
}

void AddNoteText(fbook& book, std::int32_t& index, std::string_view text,
                 std::string_view scripts) {
    // Each LF becomes CR LF; the runs between them are copied whole.
    std::string crlf;
    crlf.reserve(text.size() + 8);
    // For example, "a\nb\n" becomes "a\r\nb\r\n"; text with no LF is copied unchanged.
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t lf = text.find('\n', from);
        if (lf == std::string_view::npos) {
            crlf.append(text, from);
            break;
        }
        crlf.append(text, from, lf - from);
        crlf += "\r\n";
        from = lf + 1;
    }
    tScriptStr* note;
    // Text added to an existing note is joined with a CR LF. An index of 0 or out of range creates
    // a new note.
    if (index > 0 && static_cast<size_t>(index) < book.Notes.size()) {
        note = &book.Notes[static_cast<size_t>(index)];
        note->Text += "\r\n";
        note->Text += crlf;
    } else {
        book.Notes.push_back(tScriptStr{0, std::move(crlf)});
        index = static_cast<std::int32_t>(book.Notes.size() - 1);
        note = &book.Notes.back();
    }
    // The note's script index goes through AddScript, so the new script text is appended to the
    // note's existing script or becomes a new script.
    std::int32_t script = note->Script;
    AddScript(book, script, scripts);
    book.Notes[static_cast<size_t>(index)].Script = script;
}

std::string NormalizeStyleName(std::string_view name) {
    // Control bytes are removed rather than turned into spaces, then the name is trimmed and
    // lower-cased. Stored style names are already in this form, so lookups compare them directly.
    return LowerCaseBig5(TrimBig5(RemoveControls(name)));
}

int FindStyle(const fbook& book, std::string_view name) {
    std::string key = NormalizeStyleName(name);
    if (key.empty()) return -1;
    for (size_t i = 0; i < book.Styles.size(); ++i) {
        if (book.Styles[i].Name == key) return static_cast<int>(i);
    }
    return -1;
}

int FindOrAddStyle(fbook& book, std::string_view name) {
    std::string key = NormalizeStyleName(name);
    // A name that normalizes to empty is neither found nor added, and the result is -1.
    if (key.empty()) return -1;
    int found = FindStyle(book, key);
    if (found >= 0) return found;
    tCharStyle style;
    style.Name = std::move(key);
    book.Styles.push_back(std::move(style));
    return static_cast<int>(book.Styles.size() - 1);
}

std::uint16_t ParseScoreOptions(std::string_view text) {
    static constexpr struct {
        std::string_view name;
        std::uint16_t set;
    } kPresets[] = {
        {"SOP1", 0x1401},   {"SOP2", 0x0E01},   {"SOC1", 0x1601},  {"SOC1D", 0x1641},
        {"SOQS", 0x1E01},   {"SOQSD", 0x1E41},  {"SOQSM", 0x1E05}, {"SOQSMD", 0x1E45},
        {"SOQSMR", 0x1E15}, {"SOQL", 0x0E08},   {"SOQM", 0x0E04},  {"SOQM+", 0x0E14},
        {"SOQMD", 0x0E44},  {"SOQMH", 0x0E24},  {"SOQF", 0x0E02},  {"SOQFM", 0x0E06},
        {"SOQFD", 0x0E42},  {"SOQFMD", 0x0E46}, {"SOQH", 0x0E00},  {"SOQL+", 0x0E18},
    };
    // Blank text gives the default options. A preset name matches in any letter case, because
    // `upper` is compared with the uppercase preset names.
    if (TrimBig5(text).empty()) return kDefaultScoreOptions;  // most articles say nothing
    std::string trimmed(TrimBig5(text));
    std::string upper = UpperCaseBig5(trimmed);
    for (const auto& preset : kPresets) {
        if (preset.name == upper) return preset.set;
    }
    // Any other text edits the default one letter at a time. An uppercase letter sets the bit at
    // that letter's position in kScoreOptionLetters, and a lowercase letter clears it. Letters not
    // in that string and all other ASCII bytes are skipped.
    std::uint16_t set = kDefaultScoreOptions;
    for (size_t i = 0; i < trimmed.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(trimmed[i]);
        // A Big5 character is skipped whole, so its trail byte is never read as a letter.
        if (IsLead(c)) {
            ++i;
            continue;
        }
        bool upperCase = c >= 'A' && c <= 'Z';
        char u = static_cast<char>((c >= 'a' && c <= 'z') ? c - 32 : c);
        size_t bit = kScoreOptionLetters.find(u);
        if (bit == std::string_view::npos || (!upperCase && !(c >= 'a' && c <= 'z'))) continue;
        if (upperCase) {
            set = static_cast<std::uint16_t>(set | (1u << bit));
        } else {
            set = static_cast<std::uint16_t>(set & ~(1u << bit));
        }
    }
    return set;
}

bool PackUniqueId(std::string_view text, std::int32_t& id) {
    id = 0;
    // The first four comma-separated fields; fewer leave the id 0.
    std::array<std::string_view, 4> fields;
    size_t start = 0;
    for (std::string_view& field : fields) {
        // Fewer than four fields return true with id 0. For example, in "1,2" the third field
        // would start at 4, past the size 3. Any text after a fourth comma is ignored.
        if (start > text.size()) return true;
        const size_t comma = text.find(',', start);
        field = text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
        start = comma == std::string_view::npos ? text.size() + 1 : comma + 1;
    }
    std::int32_t v[4];
    for (int i = 0; i < 4; ++i) {
        // When a field fails to parse, the result is false and id stays 0.
        if (!ParseDecimal(fields[static_cast<size_t>(i)], v[i])) return false;
    }
    // The values are masked to 3, 7, 11 and 11 bits, packed high to low, and higher bits are
    // dropped. For example, 1,2,3,4 gives 0x20000000 | 0x800000 | 0x1800 | 4 = 0x20801804.
    std::uint32_t packed = (static_cast<std::uint32_t>(v[0]) & 0x7u) << 29 |
                           (static_cast<std::uint32_t>(v[1]) & 0x7Fu) << 22 |
                           (static_cast<std::uint32_t>(v[2]) & 0x7FFu) << 11 |
                           (static_cast<std::uint32_t>(v[3]) & 0x7FFu);
    id = static_cast<std::int32_t>(packed);
    return true;
}

namespace {

// Appends the title of an article as its title format shows it (see FormatArticleTitle).
void AppendArticleTitle(std::string& out, const fbook& book, const fpart& p, const fchapter& c,
                        const fpoem& a, int format) {
    std::string_view author;
    // An author index of 0 or out of range leaves the author empty.
    if (a.Author > 0 && static_cast<size_t>(a.Author) < book.Authors.size()) {
        author = book.Authors[static_cast<size_t>(a.Author)].Name;
    }
    // A separator is only written after something: an empty leading field
    // leaves no dangling " - ".
    std::string_view first, second;
    // With author "A" and title "T", format 1 gives "A - T" and format 2 gives "T - A". Format 0
    // or any unknown value gives the title alone.
    switch (format) {
        case 1:
            first = author;
            second = a.Title;
            break;
        case 2:
            first = a.Title;
            second = author;
            break;
        case 3:
            first = c.Title;
            second = a.Title;
            break;
        case 4:
            first = p.Title;
            second = a.Title;
            break;
        case 5:
            first = book.Title;
            second = a.Title;
            break;
        default:
            out += a.Title;
            return;
    }
    out.reserve(out.size() + first.size() + 3 + second.size());
    // When the leading field is empty, the result is only the second field. For example, format 1
    // with no author gives just "T".
    if (!first.empty()) {
        out += first;
        out += " - ";
    }
    out += second;
}

}  // namespace

std::string FormatArticleTitle(const fbook& book, int part, int chapter, int article, int format) {
    // Each index is checked against its level; any position out of range gives an empty title.
    if (part < 0 || static_cast<size_t>(part) >= book.Parts.size()) return {};
    const fpart& p = book.Parts[static_cast<size_t>(part)];
    if (chapter < 0 || static_cast<size_t>(chapter) >= p.Chapters.size()) return {};
    const fchapter& c = p.Chapters[static_cast<size_t>(chapter)];
    if (article < 0 || static_cast<size_t>(article) >= c.Articles.size()) return {};
    std::string title;
    AppendArticleTitle(title, book, p, c, c.Articles[static_cast<size_t>(article)], format);
    return title;
}

void BuildAutoToc(fbook& book, std::string_view name) {
    TTOC toc;
    toc.Name = std::string(TrimBig5(name));
    // A blank name falls back to this fixed Big5 name.
    if (toc.Name.empty()) toc.Name = "\xA5\xD8\xBF\xFD";  // 目錄
    toc.Options = 1;
    // A caption note for every part, chapter and article, room made for all at once; each
    // caption is written where it stays.
    std::size_t entries = book.Parts.size();
    for (const fpart& part : book.Parts) {
        entries += part.Chapters.size();
        for (const fchapter& chapter : part.Chapters) entries += chapter.Articles.size();
    }
    toc.Entries.reserve(entries);
    // Reserving the space first means the emplace_back calls in `caption` do not reallocate Notes
    // while the captions are written.
    book.Notes.reserve(book.Notes.size() + entries);
    auto caption = [&book]() -> std::string& { return book.Notes.emplace_back().Text; };
    auto last = [&book] { return static_cast<std::int32_t>(book.Notes.size() - 1); };
    for (size_t p = 0; p < book.Parts.size(); ++p) {
        const fpart& part = book.Parts[p];
        caption() = part.Title;
        // Each entry holds the caption's note index, then part, chapter and article (-1 for
        // headings), then the level: 1 for a part, 2 for a chapter, 3 for an article.
        toc.Entries.push_back({last(), -1, -1, -1, 1});
        for (size_t c = 0; c < part.Chapters.size(); ++c) {
            const fchapter& chapter = part.Chapters[c];
            caption() = chapter.Title;
            toc.Entries.push_back({last(), -1, -1, -1, 2});
            for (size_t a = 0; a < chapter.Articles.size(); ++a) {
                const fpoem& article = chapter.Articles[a];
                // The article caption is written straight into its new note, using the article's
                // own title format.
                AppendArticleTitle(caption(), book, part, chapter, article, article.TitleFormat);
                toc.Entries.push_back({last(), static_cast<std::int32_t>(p),
                                       static_cast<std::int32_t>(c), static_cast<std::int32_t>(a),
                                       3});
            }
        }
    }
    book.Tocs.push_back(std::move(toc));
    book.AutoToc = 1;
}

void CompactToc(TTOC& toc) {
    bool changed = true;
    while (changed) {
        changed = false;
        auto& e = toc.Entries;
        // A heading, that is an entry with Article < 0, is removed when it is last or when the
        // next entry's level is not deeper than its own, which means nothing lies under it. For
        // example, an empty chapter heading goes, and then its part heading goes if nothing else
        // is under it. Passes repeat until one removes nothing.
        for (size_t i = e.size(); i-- > 0;) {
            if (e[i].Article >= 0) continue;
            bool last = i + 1 == e.size();
            if (last || e[i + 1].Level <= e[i].Level) {
                e.erase(e.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
            }
        }
    }
}

// Each part's count is the sum of its chapters' article counts, and the book total is the sum over
// all parts.
void ComputeArticleTotals(fbook& book) {
    std::int32_t total = 0;
    for (fpart& part : book.Parts) {
        std::int32_t count = 0;
        for (const fchapter& chapter : part.Chapters) {
            count += static_cast<std::int32_t>(chapter.Articles.size());
        }
        part.ArticleCount = count;
        total += count;
    }
    book.ArticleTotal = total;
}

// Returns null for any index out of range; otherwise the pointer points into the book's article
// vectors.
const fpoem* ArticleAt(const fbook& book, int part, int chapter, int article) {
    if (part < 0 || part >= static_cast<int>(book.Parts.size())) return nullptr;
    const fpart& p = book.Parts[static_cast<std::size_t>(part)];
    if (chapter < 0 || chapter >= static_cast<int>(p.Chapters.size())) return nullptr;
    const fchapter& c = p.Chapters[static_cast<std::size_t>(chapter)];
    if (article < 0 || article >= static_cast<int>(c.Articles.size())) return nullptr;
    return &c.Articles[static_cast<std::size_t>(article)];
}

std::optional<TArticlePos> FindArticleBySerial(const fbook& book, int serial) {
    for (std::size_t p = 0; p < book.Parts.size(); ++p) {
        const std::vector<fchapter>& chapters = book.Parts[p].Chapters;
        for (std::size_t c = 0; c < chapters.size(); ++c) {
            const std::vector<fpoem>& articles = chapters[c].Articles;
            // Serials rise through the book; skip chapters that end before it.
            if (articles.empty() || articles.back().Serial < serial) continue;
            for (std::size_t a = 0; a < articles.size(); ++a) {
                if (articles[a].Serial == serial) {
                    return TArticlePos{static_cast<int>(p), static_cast<int>(c),
                                       static_cast<int>(a)};
                }
            }
        }
    }
    // The first article with the serial wins, searching in part, chapter, article order. If none
    // has it, the result is empty.
    return std::nullopt;
}

bool FindArticleBySerial(const fbook& book, int serial, int& part, int& chapter, int& article) {
    const std::optional<TArticlePos> found = FindArticleBySerial(book, serial);
    // When nothing is found, the three output arguments are left unchanged.
    if (!found) return false;
    part = found->part;
    chapter = found->chapter;
    article = found->article;
    return true;
}

}  // namespace yb
