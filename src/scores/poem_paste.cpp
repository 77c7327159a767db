/*
 * Turns pasted text into score cell contents. NormalizePasteText reduces any text to two-byte
 * characters plus the '<' and '>' padding markers, and the counting helpers measure hanzi in a
 * text and fillable cells in a grid. PasteTextEx unwraps the grid, walks the cells with
 * NextFillable, and for each character stores it, inserts a new cell or skips. It then lays the
 * grid out again to its earlier width. PasteWithDoubleTuneEx first decides whether to append a
 * doubled stanza with DoubleTune, then fills either phrase by phrase or through PasteTextEx.
 */
#include "scores/poem_paste.h"

#include <algorithm>
#include <limits>

#include "books/book.h"
#include "chars/char_database.h"
#include "scores/check_tone_mask.h"
#include "scores/fit_align.h"
#include "scores/poem_layout.h"
#include "text/big5_literal.h"

namespace yb {

// ASCII bytes consume one byte each and every other byte starts a two-byte character, so the
// output holds only two-byte characters and the single bytes '<' and '>'.
std::string NormalizePasteText(std::string_view text) {
    static const std::string kFull[] = {Big5Literal("！"), Big5Literal("，"), Big5Literal("。"),
                                        Big5Literal("："), Big5Literal("；")};
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            switch (b) {
                case '!':
                    out += kFull[0];
                    break;
                case ',':
                    out += kFull[1];
                    break;
                case '.':
                    out += kFull[2];
                    break;
                case ':':
                    out += kFull[3];
                    break;
                case ';':
                    out += kFull[4];
                    break;
                case '<':
                case '>':
                    out += static_cast<char>(b);
                    break;
                case '?':
                    out += kBlank;
                    break;
                default:
                    break;
            }
            ++i;
            continue;
        }
        // A lone lead byte at the very end is dropped and ends the loop.
        if (i + 1 >= text.size()) break;  // a lead byte without its trail byte
        const std::string_view ch = text.substr(i, 2);
        if (IsBig5Char(ch)) {
            out.append(ch);
        } else {
            out += kBlank;
        }
        i += 2;
    }
    return out;
}

// The '<' and '>' bytes switch the inside state, and ASCII bytes are never counted. A two-byte
// character counts only outside the markers and with a lead byte from 0xA4 to 0xF9. The scan stops
// as soon as `limit` is reached, so for "<甲>乙丙" with limit 1, 甲 is skipped inside the markers, 乙
// is counted, and the result is byte 6.
std::size_t EndAfterPasteHanzi(std::string_view text, int limit, int* counted) {
    int kept = 0;
    bool inside = false;
    std::size_t i = 0;
    while (i < text.size() && kept < limit) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            if (b == '<') inside = true;
            if (b == '>') inside = false;
            ++i;
            continue;
        }
        if (i + 1 < text.size() && b >= 0xA4 && b <= 0xF9 && !inside) ++kept;
        i += 2;
    }
    if (counted) *counted = kept;
    // The index can pass the end by one when the last byte is a lone lead byte.
    return std::min(i, text.size());
}

int CountPasteHanzi(std::string_view text) {
    int count = 0;
    EndAfterPasteHanzi(text, std::numeric_limits<int>::max(), &count);
    return count;
}

int CountFillableCells(const tpoemText& lines) {
    int count = 0;
    for (const tLine& line : lines) {
        for (const tPoemChar& cell : line.cells) {
            if (!cell.IsFiller() && cell.text_type == ttScore &&
                (SymbolMask(cell.symbol) & sfPunct) == 0) {
                ++count;
            }
        }
    }
    return count;
}

namespace {

// Moves `pos` to the next score cell (at or after it) that text can go into.
bool NextFillable(const tpoemText& lines, TCellPos& pos) {
    // Scanning starts at pos.cell only on the starting line and at 0 on later lines; `pos` is left
    // unchanged when nothing qualifies.
    for (int l = pos.line; l < static_cast<int>(lines.size()); ++l) {
        const tchars& cells = lines[static_cast<std::size_t>(l)].cells;
        for (int c = l == pos.line ? pos.cell : 0; c < static_cast<int>(cells.size()); ++c) {
            const tPoemChar& cell = cells[static_cast<std::size_t>(c)];
            if (!cell.IsFiller() && (SymbolMask(cell.symbol) & sfClick) == 0) {
                pos = {l, c};
                return true;
            }
        }
    }
    return false;
}

void Store(tPoemChar& cell, const std::string& ch) {
    // The redraw flag is set only when the content changes, but the status is always reset.
    if (cell.ch != ch) cell.redraw = 1;
    cell.ch = ch;
    cell.status = TCellStatus::csCorrect;
}

}  // namespace

TPasteResult PasteTextEx(tpoemText& lines, std::string_view text, TCellPos start,
                         bool allow_padding) {
    TPasteResult result;
    const std::string normal = NormalizePasteText(text);
    // The width is captured before unwrapping so the final LayoutLines can restore it.
    const int width = GridWidth(lines);
    TCellPos pos{std::max(start.line, 0), std::max(start.cell, 0)};
    // A negative start line means the start of the grid, cell 0.
    if (start.line < 0) pos.cell = 0;
    // Unwrapping makes each logical line one grid line, so inserted cells never need rewrapping
    // during the loop; `pos` follows the same cell.
    LayoutLines(lines, lines, kLayoutUnwrapped, pos);
    static const std::string kPaddingGlyph = Big5Literal("＊");

    bool padding = false;
    bool out_of_cells = false;
    for (std::size_t i = 0; i < normal.size();) {
        const char b = normal[i];
        if (b == '<' || b == '>') {
            padding = b == '<';
            ++i;
            continue;
        }
        const std::string ch = normal.substr(i, 2);
        i += 2;
        const auto lead = static_cast<unsigned char>(ch[0]);
        // Bytes that cannot start a character here are skipped without using a cell.
        if (lead < 0xA1 || lead > 0xF9) continue;
        if (padding && !allow_padding) continue;
        // After the first failure to find a cell, every later non-blank character only counts as
        // left over.
        if (out_of_cells || !NextFillable(lines, pos)) {
            out_of_cells = true;
            if (ch != kBlank) ++result.left_over;
            continue;
        }
        std::uint32_t mask = SymbolMask(CellAt(lines, pos)->symbol);

        // A blank overwrites the cell unless it is locked, and consumes the cell either way.
        if (ch == kBlank) {
            tPoemChar& cell = *CellAt(lines, pos);
            if ((mask & sfLocked) == 0) Store(cell, kBlank);
            ++pos.cell;
            continue;
        }
        if ((CharToneMask(ch) & kMaskSymbol) != 0) {
            const tPoemChar& cell = *CellAt(lines, pos);
            // A punctuation character is stored only into an unlocked punctuation cell, or a
            // locked one showing this glyph, and only outside padding. Otherwise it gets a new
            // cell of its own, which is not counted in `filled`.
            if (((mask & sfLocked) != 0 && cell.glyph != ch) || (mask & sfPunct) == 0 || padding) {
                tchars& cells = lines[static_cast<std::size_t>(pos.line)].cells;
                cells.insert(cells.begin() + pos.cell, MakeInsertedCell(ch, {}, 1, cfInserted));
                result.inserted = true;
                ++pos.cell;  // past the new cell, back on the same score cell
                continue;
            }
            Store(*CellAt(lines, pos), ch);
            ++result.filled;
            ++pos.cell;
            continue;
        }
        // A hanzi.
        if ((mask & sfAny) == 0) {
            // Unless the cell's mask has sfAny, locked or punctuation cells are passed over until
            // one shows this very hanzi or one that is neither.
            bool found = true;
            while (((mask & (sfLocked | sfPunct)) != 0) && CellAt(lines, pos)->glyph != ch) {
                ++pos.cell;
                if (!NextFillable(lines, pos)) {
                    found = false;
                    break;
                }
                mask = SymbolMask(CellAt(lines, pos)->symbol);
            }
            // A failed search ends filling for the rest of the text.
            if (!found) {
                out_of_cells = true;
                ++result.left_over;
                continue;
            }
        }
        // A padding hanzi gets a new cell marked with the padding glyph and kPaddingBit unless the
        // current cell is itself a padding cell. The score cell stays next for the following
        // character.
        if (padding && (mask & sfPadding) == 0) {
            tchars& cells = lines[static_cast<std::size_t>(pos.line)].cells;
            tPoemChar cell = MakeInsertedCell(ch, kPaddingGlyph, 2, cfInserted);
            cell.codes |= kPaddingBit;
            cells.insert(cells.begin() + pos.cell, std::move(cell));
            result.inserted = true;
            ++result.filled;
            ++pos.cell;
            continue;
        }
        Store(*CellAt(lines, pos), ch);
        ++result.filled;
        ++pos.cell;
    }
    // The new layout maps `pos` too, so result.end refers to the final grid.
    LayoutLines(lines, lines, width, pos);
    result.end = pos;
    return result;
}

bool PasteText(tpoemText& lines, std::string_view text, int start_line, bool allow_padding,
               int start_cell) {
    return PasteTextEx(lines, text, {start_line, start_cell}, allow_padding).inserted;
}

// An empty grid is left unchanged. Otherwise a blank line with the first line's cell count is
// appended, one section past the last line. Then copies of the original lines follow in that new
// section, with their flags cleared and their cells marked cfDoubled.
void DoubleTune(tpoemText& lines) {
    if (lines.empty()) return;
    const std::size_t before = lines.size();
    const int blank = InsertLine(lines, static_cast<int>(before) - 1,
                                 static_cast<int>(lines.front().cells.size()), lfAppended);
    tLine& empty = lines[static_cast<std::size_t>(blank)];
    empty.score_id = lines.front().score_id;
    empty.section = lines[before - 1].section + 1;
    const int base_paragraph = empty.paragraph;
    const int section = empty.section;
    lines.reserve(lines.size() + before);
    for (std::size_t i = 0; i < before; ++i) {
        tLine copy = lines[i];
        copy.flags = 0;
        // Paragraphs continue after the blank line: with the blank at paragraph 5, an original
        // paragraph 0 becomes 6.
        copy.paragraph = base_paragraph + lines[i].paragraph + 1;
        copy.section = section;
        for (tPoemChar& cell : copy.cells) cell.flags |= cfDoubled;
        lines.push_back(std::move(copy));
    }
}

TPasteResult PasteWithDoubleTuneEx(tpoem& poem, std::string_view text, bool* doubled) {
    const int hanzi = CountPasteHanzi(text);
    const int cells = CountFillableCells(poem.lines);
    const bool may_double = cells > 0 && (poem.score_options & kScoreOptionD) != 0;
    const bool twice = may_double && TextSingsScoreTwice(poem, text);
    // This is the 1.9 ratio in integers, with long guarding against overflow. With 40 cells, 76
    // hanzi gives 760 >= 760 and doubles; 75 doubles only when the text sings the score twice.
    const bool doubling =
        may_double && (static_cast<long>(hanzi) * 10 >= static_cast<long>(cells) * 19 || twice);
    if (doubling) DoubleTune(poem.lines);
    if (doubled != nullptr) *doubled = doubling;
    // Both stanzas written out, one phrase to each line of the doubled
    // score: a character missed or added stays in its own line.
    int left_over = 0;
    // On success, `end` is just past the last cell of the last line, `inserted` stays false and
    // `missing` stays empty. Otherwise the whole text is pasted from the top with padding allowed.
    if (doubling && twice && FillByPhrase(poem, text, left_over)) {
        TPasteResult result;
        result.filled = hanzi - left_over;
        result.left_over = left_over;
        result.end = {static_cast<int>(poem.lines.size()) - 1,
                      static_cast<int>(poem.lines.back().cells.size())};
        return result;
    }
    return PasteTextEx(poem.lines, text, {0, 0}, true);
}

bool PasteWithDoubleTune(tpoem& poem, std::string_view text) {
    return PasteWithDoubleTuneEx(poem, text).inserted;
}

}  // namespace yb
