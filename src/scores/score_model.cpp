/*
 * Builds and restructures the line grid of a poem being written on a score. The structural edits
 * share one pattern: save the grid width, unwrap the lines with LayoutLines(kLayoutUnwrapped) so
 * each line is whole, edit lines and cells, renumber paragraphs by index, then lay the lines out
 * again at the saved width. Appended scores are told apart by section numbers, optional passages
 * by lfOptional, and repeat regions by the cell flags cfRepeatStart, cfRepeatEnd and cfRepeatUnit,
 * which FindRegion reads back. ShowExample changes only display glyphs, pairing the poem's cells
 * with a freshly built copy of its score.
 */
#include "scores/score_model.h"

#include <algorithm>

#include "scores/poem_build.h"
#include "scores/poem_layout.h"
#include "scores/poem_paste.h"
#include "text/big5_literal.h"

namespace yb {

namespace {

// Paragraph numbers become plain line indexes; the edits that rebuild lines call this before
// laying them out again.
void NumberParagraphsByIndex(tpoemText& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) lines[i].paragraph = static_cast<int>(i);
}

// A clickable non-filler cell gets both the start and the end flag, which FindRegion reads as an
// empty repeat region on that one cell.
void MarkClickRegions(tpoemText& lines) {
    for (tLine& line : lines) {
        for (tPoemChar& cell : line.cells) {
            if (!cell.IsFiller() && (SymbolMask(cell.symbol) & sfClick) != 0) {
                cell.flags |= cfRepeatStart | cfRepeatEnd;
            }
        }
    }
}

// Trims ASCII blanks at both ends, Big5-aware.
std::string Trimmed(const std::string& text) {
    // Leading bytes up to 0x20 are skipped one by one; after that the scan steps a whole character
    // at a time (two bytes from a lead byte of 0x80 or more), so a trail byte is never tested as a
    // blank.
    std::size_t begin = 0;
    while (begin < text.size() && static_cast<unsigned char>(text[begin]) <= 0x20) ++begin;
    std::size_t end = begin;
    std::size_t last_kept = begin;
    while (end < text.size()) {
        const auto b = static_cast<unsigned char>(text[end]);
        end += b >= 0x80 ? 2 : 1;
        // last_kept is the end of the last non-blank character, capped at the size when a lead
        // byte is the final byte; e.g. "  ab " gives begin 2 and last_kept 4, so the result is
        // "ab".
        if (b > 0x20) last_kept = std::min(end, text.size());
    }
    return text.substr(begin, last_kept - begin);
}

// Cuts a Big5 title at the first ASCII `c`.
std::string CutAt(const std::string& text, char c) {
    // A lead byte of 0x80 or more skips its trail byte, so only a single-byte character can equal
    // `c`; with no match the whole text comes back.
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b >= 0x80) {
            i += 2;
            continue;
        }
        if (text[i] == c) return text.substr(0, i);
        ++i;
    }
    return text;
}

tpoemText Unwrapped(const tpoemText& lines) {
    tpoemText out;
    LayoutLines(out, lines, kLayoutUnwrapped);
    return out;
}

}  // namespace

bool BuildScoreForWriting(const fbook& book, int part, int chapter, int article, int width,
                          tpoem& out) {
    if (!BuildPoem(book, part, chapter, article, {}, false, true, true, width, out)) return false;
    MarkClickRegions(out.lines);
    // Optional passages are marked too, because the edits below copy their lines into the poem.
    for (tOptionalScore& passage : out.optional) MarkClickRegions(passage.lines);
    return true;
}

int LastSection(const tpoemText& lines) {
    int last = 0;
    for (const tLine& line : lines) last = std::max(last, line.section);
    return last;
}

bool AppendScore(tpoemText& lines, const fbook& book, bool with_title, std::uint32_t unique_id) {
    int part = -1;
    int chapter = -1;
    int article = -1;
    // An unknown id returns false before `lines` is touched.
    if (!FindArticleByUniqueId(book, unique_id, part, chapter, article)) return false;
    const fpoem& score_article = book.Parts[static_cast<std::size_t>(part)]
                                     .Chapters[static_cast<std::size_t>(chapter)]
                                     .Articles[static_cast<std::size_t>(article)];
    std::string prefix;
    // The title is cut at the first ',' and then at the first '(' and trimmed, and the result is
    // wrapped in 【】 as the prefix.
    if (with_title) {
        prefix = Big5Literal("【") + Trimmed(CutAt(CutAt(score_article.Title, ','), '(')) +
                 Big5Literal("】");
    }
    tpoem score;
    // The build width of 20 does not reach the result, since only the unwrapped lines of the score
    // are used.
    if (!BuildPoem(book, part, chapter, article, prefix, false, true, true, 20, score))
        return false;
    MarkClickRegions(score.lines);

    const int section = LastSection(lines) + 1;
    const int width = GridWidth(lines);
    // The existing lines are unwrapped in place, so the new lines follow whole lines and the final
    // layout uses the width saved above.
    LayoutLines(lines, lines, kLayoutUnwrapped);
    const std::size_t first_new = lines.size();
    // The empty separator line is tagged with the new section as well, so RemoveSection takes it
    // away with the score.
    lines.push_back(tLine{});
    for (tLine& line : Unwrapped(score.lines)) lines.push_back(std::move(line));
    for (std::size_t i = first_new; i < lines.size(); ++i) {
        lines[i].score_id = static_cast<std::int32_t>(unique_id);
        lines[i].section = section;
        lines[i].flags = lfAppended;
    }
    NumberParagraphsByIndex(lines);
    LayoutLines(lines, lines, width);
    return true;
}

void RemoveSection(tpoemText& lines, int section) {
    // first and last are the lowest and highest line indexes of the section; every line between
    // them is erased.
    int first = -1;
    int last = -1;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        if (lines[static_cast<std::size_t>(i)].section == section) {
            if (first < 0) first = i;
            last = i;
        }
    }
    if (first < 0) return;
    // distance is how far later paragraph numbers drop; e.g. a section on paragraphs 4..6 followed
    // by paragraph 7 gives 3, so that line becomes 4; with nothing after the section it is 0.
    const int distance = last + 1 < static_cast<int>(lines.size())
                             ? lines[static_cast<std::size_t>(last) + 1].paragraph -
                                   lines[static_cast<std::size_t>(first)].paragraph
                             : 0;
    lines.erase(lines.begin() + first, lines.begin() + last + 1);
    for (std::size_t i = static_cast<std::size_t>(first); i < lines.size(); ++i) {
        lines[i].paragraph -= distance;
        lines[i].section -= 1;
    }
}

bool SetVerseLength(tpoem& poem, const tpoem& score, int count, int p5, int p4, int p3, int p2,
                    int p1) {
    // All five passages must exist, even those that `count` leaves unused.
    const int passages[] = {p1, p2, p3, p4, p5};
    for (int p : passages) {
        if (p < 1 || p > static_cast<int>(score.optional.size())) return false;
    }
    if (count < 1) return false;
    // The first line takes p1, middle lines alternate p2 (even place) and p3 (odd place), and the
    // last takes p5 when count is odd or p4 when even; e.g. count 5 gives p1 p2 p3 p2 p5, count 2
    // gives p1 p4, count 1 only p1.
    std::vector<int> order{p1};
    for (int i = 2; i <= count - 1; ++i) order.push_back(i % 2 == 1 ? p3 : p2);
    if (count >= 2) order.push_back(count % 2 == 1 ? p5 : p4);

    tpoemText fresh;
    for (int p : order) {
        for (tLine& line : Unwrapped(score.optional[static_cast<std::size_t>(p) - 1].lines)) {
            line.score_id = static_cast<std::int32_t>(score.unique_id);
            fresh.push_back(std::move(line));
        }
    }

    const int width = GridWidth(poem.lines);
    const tpoemText current = Unwrapped(poem.lines);
    tpoemText merged;
    std::size_t next = 0;
    // Old lines pair with new lines in order; lines the writer inserted are kept without using up
    // a new line, and new lines left over are appended afterwards.
    for (const tLine& line : current) {
        if ((line.flags & lfInserted) != 0) {
            merged.push_back(line);
            continue;
        }
        if (next >= fresh.size()) continue;  // a shorter verse drops the tail
        tLine target = fresh[next++];
        // k walks the target's cells: the writer's inserted cells are spliced in at k, and every
        // other non-filler cell gives its status and character to the target cell at k when there
        // is one.
        std::size_t k = 0;
        for (const tPoemChar& cell : line.cells) {
            if (cell.IsFiller()) continue;
            if ((cell.flags & cfInserted) != 0) {
                target.cells.insert(target.cells.begin() + static_cast<std::ptrdiff_t>(k), cell);
                ++k;
                continue;
            }
            if (k < target.cells.size()) {
                target.cells[k].status = cell.status;
                target.cells[k].ch = cell.ch;
                target.cells[k].redraw = 1;
            }
            ++k;
        }
        merged.push_back(std::move(target));
    }
    for (; next < fresh.size(); ++next) merged.push_back(fresh[next]);
    NumberParagraphsByIndex(merged);
    LayoutLines(poem.lines, merged, width);
    return true;
}

bool OptionalSectionPresent(const tpoemText& lines, int section) {
    return std::any_of(lines.begin(), lines.end(), [&](const tLine& line) {
        return line.section == section && (line.flags & lfOptional) != 0;
    });
}

bool ToggleOptionalSection(tpoem& poem, const tpoem& score, int section, bool on, int passage) {
    // Both a missing passage and a section already in the requested state return false with
    // nothing changed.
    if (passage < 1 || passage > static_cast<int>(score.optional.size())) return false;
    if (OptionalSectionPresent(poem.lines, section) == on) return false;
    const int width = GridWidth(poem.lines);
    tpoemText lines = Unwrapped(poem.lines);
    // last is the section's final line in the unwrapped lines; a section with no lines fails.
    int last = -1;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        if (lines[static_cast<std::size_t>(i)].section == section) last = i;
    }
    if (last < 0) return false;
    if (on) {
        // An empty line and the passage go after the section's last line, with their flags
        // replaced by lfOptional and tagged with the section and the score id.
        tpoemText inserted;
        inserted.push_back(tLine{});
        for (tLine& line : Unwrapped(score.optional[static_cast<std::size_t>(passage) - 1].lines)) {
            inserted.push_back(std::move(line));
        }
        for (tLine& line : inserted) {
            line.flags = lfOptional;
            line.section = section;
            line.score_id = static_cast<std::int32_t>(score.unique_id);
        }
        lines.insert(lines.begin() + last + 1, inserted.begin(), inserted.end());
    } else {
        // Everything from the section's first optional line through its last line is erased.
        int first = -1;
        for (int i = 0; i <= last; ++i) {
            const tLine& line = lines[static_cast<std::size_t>(i)];
            if (line.section == section && (line.flags & lfOptional) != 0) {
                first = i;
                break;
            }
        }
        if (first < 0) return false;
        lines.erase(lines.begin() + first, lines.begin() + last + 1);
    }
    NumberParagraphsByIndex(lines);
    LayoutLines(poem.lines, lines, width);
    return true;
}

namespace {

// Temporary mark of a region's end cell while cells around it move.
constexpr std::uint16_t kEndMark = 0x4000;

// start and end are flat indexes (-1 when no region is found); the end cell closes the region and
// comes after its units.
struct RepeatRegion {
    std::vector<TCellPos> flat;
    int start = -1;
    int end = -1;
    std::vector<int> units;  // flat indexes of unit starts
};

RepeatRegion FindRegion(const tpoemText& lines, const TCellPos& cursor) {
    RepeatRegion region;
    region.flat = FlattenCells(lines);
    int at = -1;
    for (int i = 0; i < static_cast<int>(region.flat.size()); ++i) {
        if (region.flat[static_cast<std::size_t>(i)].line == cursor.line &&
            region.flat[static_cast<std::size_t>(i)].cell == cursor.cell) {
            at = i;
            break;
        }
    }
    if (at < 0) return region;
    auto flags = [&](int i) {
        return CellAt(lines, region.flat[static_cast<std::size_t>(i)])->flags;
    };
    // The backward scan includes the cursor's own cell, whose end flag is ignored, so a cursor on
    // an empty region or on its end cell still finds a start.
    for (int i = at; i >= 0; --i) {
        const std::uint16_t f = flags(i);
        // An end met before any start (an empty region included) closes the
        // region the cursor would have been in.
        if (i != at && (f & cfRepeatEnd) != 0) break;
        if ((f & cfRepeatStart) != 0) {
            region.start = i;
            break;
        }
    }
    if (region.start < 0) return region;
    // With no end flag after the start, the region runs to the last cell.
    region.end = static_cast<int>(region.flat.size()) - 1;
    for (int i = region.start; i < static_cast<int>(region.flat.size()); ++i) {
        if ((flags(i) & cfRepeatEnd) != 0) {
            region.end = i;
            break;
        }
    }
    // Each cell with cfRepeatUnit from start through end counts as one unit.
    for (int i = region.start; i <= region.end; ++i) {
        if ((flags(i) & cfRepeatUnit) != 0) region.units.push_back(i);
    }
    return region;
}

}  // namespace

// Works on an unwrapped copy with the cursor mapped into it, so `lines` is left as it is.
int RepeatCount(const tpoemText& lines, const TCellPos& cursor) {
    TCellPos pos = cursor;
    tpoemText unwrapped;
    LayoutLines(unwrapped, lines, kLayoutUnwrapped, pos);
    const RepeatRegion region = FindRegion(unwrapped, pos);
    return region.start < 0 ? -1 : static_cast<int>(region.units.size());
}

bool SetRepeatCount(tpoem& poem, const tpoem& score, TCellPos& cursor, int mode, int count,
                    int passage) {
    tpoemText& lines = poem.lines;
    // Every return goes through finish, which lays the lines out again at the saved width and
    // writes the mapped cursor back.
    const int width = GridWidth(lines);
    TCellPos pos = cursor;
    LayoutLines(lines, lines, kLayoutUnwrapped, pos);
    const RepeatRegion region = FindRegion(lines, pos);
    auto finish = [&](bool result) {
        NumberParagraphsByIndex(lines);
        LayoutLines(lines, lines, width, pos);
        cursor = pos;
        return result;
    };
    if (region.start < 0) return finish(false);
    // A negative count means 0 and an unchanged count succeeds without editing; only adding needs
    // an existing passage.
    count = std::max(count, 0);
    const int have = static_cast<int>(region.units.size());
    if (count == have) return finish(true);
    if (count > have && (passage < 1 || passage > static_cast<int>(score.optional.size()))) {
        return finish(false);
    }

    // MarkCursor here pairs with TakeCursor below, which yields the cursor after the edit;
    // kEndMark lets the end cell be found again once cells and lines have moved.
    MarkCursor(lines, pos);
    const TCellPos end = region.flat[static_cast<std::size_t>(region.end)];
    CellAt(lines, end)->flags |= kEndMark;
    const bool empty_region = region.start == region.end;

    if (count > have) {
        const tpoemText copy =
            Unwrapped(score.optional[static_cast<std::size_t>(passage) - 1].lines);
        // Once copies sit before the end cell it no longer starts the region; in an empty region
        // the first copied cell takes the start flag instead.
        CellAt(lines, end)->flags &= static_cast<std::uint16_t>(~cfRepeatStart);
        const int missing = count - have;
        // Mode 0 repeats one run of the passage's non-filler cells `missing` times just before the
        // end cell, each run's first cell marking a unit; e.g. 1 unit, count 3 and a 4-cell
        // passage insert 8 cells.
        if (mode == 0) {
            tchars run;
            for (const tLine& line : copy) {
                for (const tPoemChar& cell : line.cells) {
                    if (cell.IsFiller()) continue;
                    run.push_back(cell);
                    run.back().flags |= cfRepeatCopy;
                }
            }
            if (!run.empty()) run.front().flags |= cfRepeatUnit;
            tchars inserted;
            for (int k = 0; k < missing; ++k)
                inserted.insert(inserted.end(), run.begin(), run.end());
            if (!inserted.empty() && empty_region) inserted.front().flags |= cfRepeatStart;
            tchars& cells = lines[static_cast<std::size_t>(end.line)].cells;
            cells.insert(cells.begin() + end.cell, inserted.begin(), inserted.end());
        } else {
            // Line modes add the copies in the end cell's section, and the first cell of each
            // copy's first line marks the unit; mode 2's empty line before each copy also carries
            // lfRepeatUnit.
            const int section = lines[static_cast<std::size_t>(end.line)].section;
            tpoemText added;
            for (int k = 0; k < missing; ++k) {
                if (mode == 2) {
                    tLine blank;
                    blank.flags = lfRepeatCopy | lfRepeatUnit;
                    added.push_back(blank);
                }
                for (std::size_t j = 0; j < copy.size(); ++j) {
                    tLine line = copy[j];
                    line.flags = lfRepeatCopy;
                    if (mode == 1 && j == 0) line.flags |= lfRepeatUnit;
                    for (tPoemChar& cell : line.cells) cell.flags |= cfRepeatCopy;
                    if (j == 0 && !line.cells.empty()) {
                        line.cells.front().flags |= cfRepeatUnit;
                        if (k == 0 && empty_region) line.cells.front().flags |= cfRepeatStart;
                    }
                    added.push_back(std::move(line));
                }
            }
            if (!added.empty()) {
                added.front().flags |= lfRepeatRegion;
                for (tLine& line : added) {
                    line.score_id = static_cast<std::int32_t>(score.unique_id);
                    line.section = section;
                }
                tchars& end_cells = lines[static_cast<std::size_t>(end.line)].cells;
                // With the end cell at the start of its line the copies go before that line;
                // otherwise the end cell and the rest of its line move to the end of the last
                // copy, and the copies follow the shortened line.
                if (end.cell == 0) {
                    lines.insert(lines.begin() + end.line, added.begin(), added.end());
                } else {
                    added.back().cells.insert(added.back().cells.end(),
                                              end_cells.begin() + end.cell, end_cells.end());
                    end_cells.erase(end_cells.begin() + end.cell, end_cells.end());
                    lines.insert(lines.begin() + end.line + 1, added.begin(), added.end());
                }
            }
        }
    } else {
        // first is the first cell of the first unit to drop, units[count]; everything from it up
        // to the end cell goes.
        const TCellPos first =
            region.flat[static_cast<std::size_t>(region.units[static_cast<std::size_t>(count)])];
        if (mode == 0) {
            // Erasing backwards from the cell before the end keeps the flat positions not yet
            // erased valid while cells shift.
            for (int i = region.end - 1; i >= region.units[static_cast<std::size_t>(count)]; --i) {
                const TCellPos f = region.flat[static_cast<std::size_t>(i)];
                tchars& cells = lines[static_cast<std::size_t>(f.line)].cells;
                cells.erase(cells.begin() + f.cell);
            }
        } else {
            const tchars& first_cells = lines[static_cast<std::size_t>(first.line)].cells;
            const tchars& end_cells = lines[static_cast<std::size_t>(end.line)].cells;
            const tchars head(first_cells.begin(), first_cells.begin() + first.cell);
            const tchars tail(end_cells.begin() + end.cell, end_cells.end());
            // The end cell sits in a copied line when adding moved it there.
            const bool tail_moved =
                (lines[static_cast<std::size_t>(end.line)].flags & lfRepeatCopy) != 0;
            // head is what precedes first in its line and tail is the end cell onward; the joined
            // line keeps first's line attributes when head is not empty, otherwise the end line's.
            tLine joined = lines[static_cast<std::size_t>(first.cell > 0 ? first.line : end.line)];
            joined.cells = head;
            joined.cells.insert(joined.cells.end(), tail.begin(), tail.end());
            int from = first.line;
            // Mode 2 puts an empty line in front of each copy; it goes with it.
            if (mode == 2 && first.cell == 0 && from > 0 &&
                lines[static_cast<std::size_t>(from) - 1].cells.empty() &&
                (lines[static_cast<std::size_t>(from) - 1].flags & lfRepeatCopy) != 0) {
                --from;
            }
            lines.erase(lines.begin() + from, lines.begin() + end.line + 1);
            // Otherwise the joined line takes the place of the erased lines unless both head and
            // tail are empty.
            if (first.cell == 0 && tail_moved && from > 0) {
                // Back to the end of the line the copies followed.
                tchars& before = lines[static_cast<std::size_t>(from) - 1].cells;
                before.insert(before.end(), tail.begin(), tail.end());
            } else if (!joined.cells.empty()) {
                lines.insert(lines.begin() + from, std::move(joined));
            }
        }
    }

    // Find the end cell again; with no units left it starts an empty region.
    for (tLine& line : lines) {
        // With count 0 the end cell regains cfRepeatStart, since the cell that held it was erased.
        for (tPoemChar& cell : line.cells) {
            if ((cell.flags & kEndMark) == 0) continue;
            cell.flags &= static_cast<std::uint16_t>(~kEndMark);
            if (count == 0) cell.flags |= cfRepeatStart;
        }
    }
    pos = TakeCursor(lines, pos);
    return finish(true);
}

std::vector<int> ScoreExamples(const fbook& book, int part, int chapter, int article) {
    std::vector<int> examples;
    // ArticleAt checks the indexes before the chapter is indexed directly.
    if (ArticleAt(book, part, chapter, article) == nullptr) return examples;
    const fchapter& c =
        book.Parts[static_cast<std::size_t>(part)].Chapters[static_cast<std::size_t>(chapter)];
    // E.g. a chapter of score, poem, poem, score with article 0 gives {1, 2}; a score that is its
    // chapter's last article gives none.
    for (std::size_t i = static_cast<std::size_t>(article) + 1; i < c.Articles.size(); ++i) {
        if (c.Articles[i].TextType == ttScore) break;
        examples.push_back(static_cast<int>(i));
    }
    return examples;
}

void ShowExample(tEditPoem& edit, const fbook& score_book, int n, int width) {
    constexpr std::uint16_t kOptionS = 0x0001;
    constexpr std::uint16_t kOptionX = 0x1000;
    const std::uint16_t options = edit.poem.score_options;
    // Unless both option bits are set, n becomes 0 and the score symbols are shown.
    if ((options & kOptionS) == 0 || (options & kOptionX) == 0) n = 0;

    tpoem copy;
    // If the build fails, nothing changes, edit.example included.
    if (!BuildScoreForWriting(score_book, edit.score_part, edit.score_chapter, edit.score_article,
                              width, copy)) {
        return;
    }
    // An example number past the list also falls back to 0; one in range has its text pasted into
    // the copy.
    if (n > 0) {
        const std::vector<int> examples =
            ScoreExamples(score_book, edit.score_part, edit.score_chapter, edit.score_article);
        if (n <= static_cast<int>(examples.size())) {
            PasteWithDoubleTune(copy,
                                ArticleTextOf(score_book, edit.score_part, edit.score_chapter,
                                              examples[static_cast<std::size_t>(n) - 1], false));
        } else {
            n = 0;
        }
    }
    edit.example = n;

    // Fillers and the writer's inserted cells and lines take no part, so the cells of the copy and
    // of the poem pair up in order.
    auto takes_part = [](const tPoemChar& cell) {
        return !cell.IsFiller() && (cell.flags & (cfInserted | cfInsertedLine)) == 0;
    };
    std::vector<const tPoemChar*> source;
    for (const tLine& line : copy.lines) {
        for (const tPoemChar& cell : line.cells) {
            if (takes_part(cell)) source.push_back(&cell);
        }
    }
    // Taking cells get the copy's character as glyph (flagged cfExample) for an example, or the
    // copy's glyph for the symbols; those past the copy's end get DisplayGlyph of their own
    // symbol.
    std::size_t next = 0;
    for (tLine& line : edit.poem.lines) {
        for (tPoemChar& cell : line.cells) {
            cell.flags &= static_cast<std::uint16_t>(~cfExample);
            if (!takes_part(cell)) continue;
            if (next < source.size()) {
                const tPoemChar& from = *source[next++];
                if (n > 0) {
                    cell.glyph = from.ch;
                    cell.flags |= cfExample;
                } else {
                    cell.glyph = from.glyph;
                }
            } else {
                cell.glyph = DisplayGlyph(cell.symbol, cell.glyph);
            }
            cell.redraw = 1;
        }
    }
}

}  // namespace yb
