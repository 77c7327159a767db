/*
 * Builds the cell grid of a book article and derives plain texts and titles from it. BuildPoem
 * copies the article's fields into a tpoem, then a GridBuilder walks the encoded text unit by
 * unit. Character units become cells stamped with the current CellTemplate. Code units change that
 * template, pushing the previous one on a stack that the matching close code pops back to.
 * Line-break and optional-passage codes choose which line list receives cells. The finished lines
 * are trimmed, stripped of hidden cells, laid out to a width and, in writing mode, marked for
 * rhyme propagation; ArticleTextOf and PlainLinesOf flatten such lines back into CR LF text.
 */
#include "scores/poem_build.h"

#include <optional>

#include "books/article_text.h"
#include "scores/check.h"
#include "scores/poem_layout.h"

namespace yb {

namespace {

// The attributes every new cell takes from the passage it stands in.
struct CellTemplate {
    std::int32_t style = 0;
    std::uint8_t text_type = 0;
    std::int32_t note = 0;
    std::int32_t click_script = 0;
    std::int32_t change_script = 0;
    // Bit set of the inline codes in force, built up by ApplyInlineCode.
    std::uint32_t codes = 0;
};

// One stack entry: the template in force before a code changed it, keyed by the close code that
// brings it back.
struct SavedTemplate {
    std::uint8_t close;  // the inline code that restores it
    CellTemplate saved;
};

// Bounds-checked style lookup: negative or too-large indices give nullptr, so callers treat them
// as no style.
const tCharStyle* StyleAt(const fbook& book, std::int32_t index) {
    if (index < 0 || index >= static_cast<std::int32_t>(book.Styles.size())) return nullptr;
    return &book.Styles[static_cast<std::size_t>(index)];
}

// Codes in this set are routed to Restore by Inline, which tests this set before it looks up
// opening codes, so these codes never open anything.
bool IsCloseCode(std::uint8_t c) {
    return (c >= 0x09 && c <= 0x10) || c == 0x15 || c == 0x18 || (c >= 0x1C && c <= 0x21) ||
           c == 0x26;
}

// Holds the walking state for one article: the current template, the stack of saved templates, the
// list receiving cells (target_) and one held ASCII byte. It writes straight into out_, so
// out_.unique_id must already be set when it is constructed, because NewLine reads it.
class GridBuilder {
  public:
    GridBuilder(const fbook& book, tpoem& out, bool score_only, bool writing)
        : book_(book), out_(out), score_only_(score_only), writing_(writing) {
        // Starts the main list with one line so AddCell always has a back() line to append to.
        out_.lines.push_back(NewLine(0));
    }

    // Public so BuildPoem can seed it from the article's text type and style before Walk.
    CellTemplate current;

    void Walk(std::string_view text) {
        TextUnitWalker walker(text);
        for (TextUnit unit; walker.Next(unit);) {
            if (unit.truncated) break;  // a unit cut off by the end of the text
            if (unit.kind == TextUnit::kChar) {
                Char(unit);
                continue;
            }
            // A held ASCII byte is emitted before any code takes effect, so it keeps the
            // attributes it was read under and never pairs with a byte across a code.
            FlushAscii();
            switch (unit.code) {
                case ucInline:
                    Inline(unit.arg);
                    break;
                case ucTextType:
                    // Each attribute code first saves the whole template under its close code, so
                    // closing restores every field, not just the one changed here.
                    Save(icEndTextType);
                    current.text_type = unit.arg;
                    break;
                case ucNote:
                    Save(icEndNote);
                    current.note = static_cast<std::int32_t>(unit.number);
                    break;
                case ucStyle: {
                    Save(icEndStyle);
                    const auto index = static_cast<std::int32_t>(unit.number);
                    const tCharStyle* style = StyleAt(book_, index);
                    // An out-of-range style index falls back to style 0 and leaves the text type
                    // alone; a valid style with csTextType also switches the text type.
                    current.style = style != nullptr ? index : 0;
                    if (style != nullptr && (style->Flags & csTextType) != 0) {
                        current.text_type = style->TextType;
                    }
                    break;
                }
                case ucClickScript:
                    Save(icEndClick);
                    current.click_script = static_cast<std::int32_t>(unit.number);
                    break;
                case ucChangeScript:
                    Save(icEndChange);
                    current.change_script = static_cast<std::int32_t>(unit.number);
                    break;
                default:
                    break;  // data units and unknown codes carry nothing for the grid
            }
        }
        // A final lone ASCII byte is still emitted, padded with a space.
        FlushAscii();
    }

  private:
    // Paragraph is the line's index in its list, so each explicit line break starts a new
    // paragraph number; section is always 1 here.
    tLine NewLine(int index) const {
        tLine line;
        line.paragraph = index;
        line.section = 1;
        line.score_id = static_cast<std::int32_t>(out_.unique_id);
        return line;
    }

    // A target_ of -1 means the main lines, otherwise an index into out_.optional.
    tpoemText& Target() {
        return target_ < 0 ? out_.lines : out_.optional[static_cast<std::size_t>(target_)].lines;
    }

    void Save(std::uint8_t close) { stack_.push_back({close, current}); }

    // Searches from the top for the latest entry with this close code, restores its template and
    // drops it along with every entry above it, so unclosed inner codes are discarded too. A close
    // code with no open entry changes nothing. Example: with stack [style, note], the style's
    // close code restores the pre-style template and empties the stack.
    void Restore(std::uint8_t close) {
        for (std::size_t i = stack_.size(); i-- > 0;) {
            if (stack_[i].close == close) {
                current = stack_[i].saved;
                stack_.resize(i);
                return;
            }
        }
    }

    void Inline(std::uint8_t code) {
        if (code == icLineBreak) {
            tpoemText& lines = Target();
            lines.push_back(NewLine(static_cast<int>(lines.size())));
        } else if (code == icOptionalOff || code == icOptionalOn) {
            // Each on/off code opens a new passage (flag 1 for on, 0 for off), redirects cells to
            // it and gives it a first line; the template stack is untouched, so open codes carry
            // across passages.
            tOptionalScore passage;
            passage.flag = code == icOptionalOn ? 1 : 0;
            out_.optional.push_back(std::move(passage));
            target_ = static_cast<int>(out_.optional.size()) - 1;
            Target().push_back(NewLine(0));
        } else if (code == icEndOptional) {
            // Returns to the main lines; later cells append to the main list's last line.
            target_ = -1;
        } else if (IsCloseCode(code)) {
            Restore(code);
        } else if (code != 0 && code <= 0x26) {
            // Unknown opening codes are ignored without saving anything, so they need no close.
            const int entry = InlineCodeByOpen(code);
            if (entry < 0) return;
            // Saved under the close code from the table, so that code later undoes exactly this
            // change.
            Save(kInlineCodes[static_cast<std::size_t>(entry)].Close);
            current.codes = ApplyInlineCode(current.codes, entry);
        }
    }

    void Char(const TextUnit& unit) {
        const auto b = static_cast<unsigned char>(unit.code);
        // ASCII goes one byte per cell in Windings and Ansi text; in other text types two bytes
        // share a cell. Example: "ab c" gives cells "ab" and " c", while "abc" gives "ab" and, at
        // the next flush, "c ". The score_only filter does not apply to ASCII.
        if (b < 0x80) {
            if (current.text_type == ttWindings || current.text_type == ttAnsi) {
                AddCell(std::string(1, static_cast<char>(b)));
            } else if (pending_ascii_) {
                AddCell(std::string{*pending_ascii_, static_cast<char>(b)});
                pending_ascii_.reset();
            } else {
                pending_ascii_ = static_cast<char>(b);
            }
            return;
        }
        // A multibyte character ends any half-filled ASCII pair first, keeping cells in text
        // order.
        FlushAscii();
        if (unit.bytes.size() < 2) return;  // a lead byte without its trail byte
        // With score_only, characters outside score text are dropped before a cell is made.
        if (score_only_ && current.text_type != ttScore) return;
        AddCell(std::string(unit.bytes));
    }

    void FlushAscii() {
        if (!pending_ascii_) return;
        AddCell(std::string{*pending_ascii_, ' '});
        pending_ascii_.reset();
    }

    // Copies the whole template into the cell, so every cell carries the style, codes and scripts
    // in force when it was completed.
    void AddCell(std::string ch) {
        tPoemChar cell;
        cell.style = current.style;
        cell.text_type = current.text_type;
        cell.note = current.note;
        cell.click_script = current.click_script;
        cell.change_script = current.change_script;
        cell.codes = current.codes;
        // The symbol depends on the glyph, the text type and whether the rhyme bit is among the
        // active codes.
        cell.symbol = SymbolOfGlyph(ch, current.text_type, (current.codes & kRhymeBit) != 0);
        if (current.text_type == ttScore) {
            // Score cells start empty with their display glyph kept; in writing mode the character
            // itself is replaced by the blank, so the grid holds no answer. Other text counts as
            // already correct.
            cell.glyph = DisplayGlyph(cell.symbol, ch);
            cell.status = TCellStatus::csEmpty;
            if (writing_) ch = kBlank;
        } else {
            cell.status = TCellStatus::csCorrect;
        }
        cell.ch = std::move(ch);
        // Appends to the last line of the current target, which always exists because every list
        // is started with a line.
        Target().back().cells.push_back(std::move(cell));
    }

    const fbook& book_;
    tpoem& out_;
    bool score_only_;
    bool writing_;
    int target_ = -1;
    std::vector<SavedTemplate> stack_;
    std::optional<char> pending_ascii_;
};

// Drops cells whose style has the hidden bit in its font style; cells with an out-of-range style
// are kept.
void RemoveHidden(const fbook& book, tpoemText& lines) {
    for (tLine& line : lines) {
        std::erase_if(line.cells, [&](const tPoemChar& cell) {
            const tCharStyle* style = StyleAt(book, cell.style);
            return style != nullptr && (style->FontStyle & kHiddenBit) != 0;
        });
    }
}

}  // namespace

// Resets out first, so a false return leaves a reset poem rather than a stale one.
bool BuildPoem(const fbook& book, int part, int chapter, int article, const std::string& prefix,
               bool keep_hidden, bool score_only, bool writing, int width, tpoem& out) {
    ResetPoem(out);
    const fpoem* a = ArticleAt(book, part, chapter, article);
    if (a == nullptr) return false;

    out.serial = a->Serial;
    out.part = part;
    out.chapter = chapter;
    out.article = article;
    // Must be set before GridBuilder is constructed, because its first line copies unique_id into
    // score_id.
    out.unique_id = static_cast<std::uint32_t>(a->UniqueId);
    out.score_options = a->ScoreOptions;
    out.author = a->Author;
    // Author 0 and out-of-range authors leave author_info unset here.
    if (a->Author > 0 && a->Author < static_cast<std::int32_t>(book.Authors.size())) {
        out.author_info = book.Authors[static_cast<std::size_t>(a->Author)].Info;
    }
    out.script = a->Script;
    out.title_note = a->TitleNote;
    out.translation = a->Translation;
    out.description = a->Description;
    out.text_type = a->TextType;
    out.title = a->Title;

    GridBuilder builder(book, out, score_only, writing);
    // The starting template follows the same rule as ucStyle: the article's text type, overridden
    // by the article style's text type when that style is valid and has csTextType.
    builder.current.text_type = a->TextType;
    if (const tCharStyle* style = StyleAt(book, a->Style)) {
        builder.current.style = a->Style;
        if ((style->Flags & csTextType) != 0) builder.current.text_type = style->TextType;
    }
    // Prefix and article text are walked as one string, so any template change left open by the
    // prefix carries into the article; between them go a 0x02 byte and the article's TextType
    // byte.
    if (!prefix.empty()) {
        std::string text = prefix;
        text += '\x02';
        text += static_cast<char>(a->TextType);
        text += a->Text;
        builder.Walk(text);
    } else {
        builder.Walk(a->Text);
    }

    // Trimming and hidden-cell removal run on every list, but only the main lines are laid out to
    // width; optional passages keep their unwrapped lines.
    TrimEmptyLines(out.lines);
    for (tOptionalScore& passage : out.optional) TrimEmptyLines(passage.lines);
    if (!keep_hidden) {
        RemoveHidden(book, out.lines);
        for (tOptionalScore& passage : out.optional) RemoveHidden(book, passage.lines);
    }
    LayoutLines(out.lines, out.lines, width);

    // Runs after layout, so positions are those of the final grid: each non-filler cell whose
    // symbol has sfRepeat sets cfPropagate on the earlier rhyme cell that PreviousRhymeCell finds.
    if (writing) {
        for (std::size_t l = 0; l < out.lines.size(); ++l) {
            for (std::size_t c = 0; c < out.lines[l].cells.size(); ++c) {
                const tPoemChar& cell = out.lines[l].cells[c];
                if (cell.IsFiller() || (SymbolMask(cell.symbol) & sfRepeat) == 0) continue;
                const TCellPos prev =
                    PreviousRhymeCell(out.lines, static_cast<int>(l), static_cast<int>(c));
                if (prev.line >= 0) {
                    out.lines[static_cast<std::size_t>(prev.line)]
                        .cells[static_cast<std::size_t>(prev.cell)]
                        .flags |= cfPropagate;
                }
            }
        }
    }
    return true;
}

// Builds a writing-mode grid 100 wide with no prefix and flattens it; an invalid position yields
// an empty string.
std::string ArticleTextOf(const fbook& book, int part, int chapter, int article, bool keep_hidden) {
    tpoem poem;
    if (!BuildPoem(book, part, chapter, article, {}, keep_hidden, false, true, 100, poem)) {
        return {};
    }
    std::string text;
    for (std::size_t l = 0; l < poem.lines.size(); ++l) {
        // Line breaks are written only where the paragraph changes, so lines split by layout join
        // back without a break.
        if (l > 0 && poem.lines[l].paragraph != poem.lines[l - 1].paragraph) text += "\r\n";
        for (const tPoemChar& cell : poem.lines[l].cells) {
            if (cell.IsFiller()) continue;
            const std::uint32_t mask = SymbolMask(cell.symbol);
            // Score cells with a click symbol are left out entirely.
            if (cell.text_type == ttScore && (mask & sfClick) != 0) continue;
            // An empty score cell with a glyph is written as the blank; in writing mode every
            // score cell's ch already holds it.
            if (cell.text_type == ttScore && cell.IsEmpty() && !cell.glyph.empty()) {
                text += kBlank;
                continue;
            }
            const tCharStyle* style = StyleAt(book, cell.style);
            // A cell is padding when its own codes say so, or when its style's font style says so
            // and the cell's codes lack kNotPaddingBit.
            const bool padding = (cell.codes & kPaddingBit) != 0 ||
                                 (style != nullptr && (style->FontStyle & kPaddingBit) != 0 &&
                                  (cell.codes & kNotPaddingBit) == 0);
            if (padding) {
                text += '<';
                text += cell.ch;
                text += '>';
            } else {
                text += cell.ch;
            }
        }
    }
    return text;
}

// Unlike ArticleTextOf, every line gets its own CR LF and filler cells are not skipped.
std::string PlainLinesOf(const tpoemText& lines) {
    std::string text;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        std::string line;
        for (const tPoemChar& cell : lines[l].cells) line += cell.IsEmpty() ? kBlank : cell.ch;
        // Trailing blanks: "　" pairs and ASCII spaces.
        for (;;) {
            if (line.size() >= 2 && line.compare(line.size() - 2, 2, kBlank) == 0) {
                // Make sure the pair is a whole character, not a trail byte plus a lead.
                std::size_t i = 0;
                // Walks character by character from the start, a byte of 0x80 or more taking two
                // bytes, until within two bytes of the end; the pair is whole only if the walk
                // lands exactly on it. Example: a 3-byte line starting with a lead byte lands at
                // 2, not 1, so its last two bytes are kept.
                while (i + 2 < line.size()) {
                    i += static_cast<unsigned char>(line[i]) >= 0x80 ? 2 : 1;
                }
                if (i == line.size() - 2) {
                    line.resize(line.size() - 2);
                    continue;
                }
            }
            // Blank pairs and spaces are stripped one per pass, in any mix, until neither ends the
            // line.
            if (!line.empty() && line.back() == ' ') {
                line.pop_back();
                continue;
            }
            break;
        }
        if (l > 0) text += "\r\n";
        text += line;
    }
    return text;
}

namespace {

// Control bytes in the pattern are replaced by fields; other bytes are literals, copied as
// two-byte pairs from a byte of 0x80 up so a Big5 character isn't split.
std::string FormatWithTemplate(const fbook& book, const fpart& p, const fchapter& c, const fpoem& a,
                               int format) {
    // Control bytes: 1 title, 2 author, 3 chapter, 4 part, 5 book title,
    // 15 toggles skipping literals at the start.
    static const char* const kTemplates[6] = {"\x01",        "\x02 - \x01", "\x01 - \x02",
                                              "\x03 - \x01", "\x04 - \x01", "\x05 - \x01"};
    // Out-of-range formats fall back to the bare title.
    if (format < 0 || format > 5) format = 0;
    const std::string_view pattern = kTemplates[format];
    std::string result;
    // While the result is empty and skipping is on, literals are dropped. Example: format 1 with
    // Author 0 adds no name, so " - " is skipped and only the title remains.
    bool skip_leading = true;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const auto b = static_cast<unsigned char>(pattern[i]);
        switch (b) {
            case 1:
                result += a.Title;
                break;
            case 2:
                // Index 0 and out-of-range authors add nothing.
                if (a.Author > 0 && a.Author < static_cast<std::int32_t>(book.Authors.size())) {
                    result += book.Authors[static_cast<std::size_t>(a.Author)].Name;
                }
                break;
            case 3:
                result += c.Title;
                break;
            case 4:
                result += p.Title;
                break;
            case 5:
                result += book.Title;
                break;
            case 15:
                skip_leading = !skip_leading;
                break;
            default: {
                const std::size_t n = b >= 0x80 && i + 1 < pattern.size() ? 2 : 1;
                if (!result.empty() || !skip_leading) result.append(pattern.substr(i, n));
                i += n - 1;
            }
        }
    }
    return result;
}

}  // namespace

std::string FormatTitle(const fbook& book, int part, int chapter, int article, int format) {
    const fpoem* a = ArticleAt(book, part, chapter, article);
    if (a == nullptr) return {};
    // Once ArticleAt has returned an article, part and chapter are used directly as indices into
    // Parts and Chapters.
    const fpart& p = book.Parts[static_cast<std::size_t>(part)];
    return FormatWithTemplate(book, p, p.Chapters[static_cast<std::size_t>(chapter)], *a, format);
}

std::string FormatTitle(const fbook& book, int serial, int format) {
    // The first article with that Serial, even where serials do not rise.
    const std::optional<TArticlePos> found =
        FindArticle(book, [serial](const fpoem& a) { return a.Serial == serial; });
    if (!found) return {};
    return FormatTitle(book, found->part, found->chapter, found->article, format);
}

bool FindArticleByUniqueId(const fbook& book, std::uint32_t unique_id, int& part, int& chapter,
                           int& article) {
    // Outputs are set to -1 before any check, so every false return leaves them at -1.
    part = chapter = article = -1;
    if (unique_id == 0) return false;
    const std::optional<TArticlePos> found = FindArticle(book, [unique_id](const fpoem& a) {
        return static_cast<std::uint32_t>(a.UniqueId) == unique_id;
    });
    if (!found) return false;
    part = found->part;
    chapter = found->chapter;
    article = found->article;
    return true;
}

}  // namespace yb
