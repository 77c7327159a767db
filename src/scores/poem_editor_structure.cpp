// The structure actions of the editor and the paste: each one changes the
// shape of the grid and is recorded as the grid before and after.

#include <algorithm>

#include "scores/check_tone_mask.h"
#include "scores/poem_build.h"
#include "scores/poem_editor.h"
#include "scores/score_model.h"
#include "text/big5_literal.h"
#include "text/codepage.h"
#include "text/input_text.h"

namespace yb {

namespace {

// Returns null for any index outside the rows, negative caret lines included, so callers test one
// pointer instead of bounds.
const tLine* LineAt(const tpoemText& lines, int line) {
    if (line < 0 || line >= static_cast<int>(lines.size())) return nullptr;
    return &lines[static_cast<std::size_t>(line)];
}

// A row with no cells counts as starting with a filler; CaretState uses this to tell an empty row
// from a verse row.
bool BeginsWithFiller(const tLine& line) { return line.cells.empty() || line.cells[0].IsFiller(); }

// Counts only real cells and ignores fillers; InsertLine sizes a new row from this count for the
// first row.
int NonFillerCount(const tLine& line) {
    return static_cast<int>(std::count_if(line.cells.begin(), line.cells.end(),
                                          [](const tPoemChar& c) { return !c.IsFiller(); }));
}

}  // namespace

// ---- Caret state -------------------------------------------------------------

int TPoemEditor::CaretSection() const {
    // Section 0 is returned when the caret is off the grid.
    const tLine* line = LineAt(edit_.poem.lines, caret_.Current().line);
    return line != nullptr ? line->section : 0;
}

// Builds the bit set that the Can* predicates read. Returns 0 with no poem or when the caret row
// is off the grid. A selection that crosses sections returns exactly kCaretManySections, a
// selection over several rows of one section returns only the sections bit, and otherwise row and
// cell bits are added.
int TPoemEditor::CaretState() const {
    const tpoemText& lines = edit_.poem.lines;
    const tLine* here = LineAt(lines, caret_.Current().line);
    if (!has_poem_ || here == nullptr) return 0;
    int state = 0;
    // The poem has sections when any row's section differs from the first row's.
    if (std::any_of(lines.begin(), lines.end(),
                    [&](const tLine& l) { return l.section != lines.front().section; })) {
        state |= kCaretPoemHasSections;
    }
    TCellPos first = caret_.Current();
    TCellPos last = first;
    caret_.Selection(first, last);
    // The start is raised to 0 and the end kept below the row count, so a stale selection end
    // never indexes outside the rows.
    for (int l = std::max(first.line, 0); l <= last.line && l < static_cast<int>(lines.size());
         ++l) {
        // Returning here drops every other bit, kCaretPoemHasSections included.
        if (lines[static_cast<std::size_t>(l)].section != here->section) return kCaretManySections;
    }
    if (first.line != last.line) return state;

    const int line = caret_.Current().line;
    const tLine* next = LineAt(lines, line + 1);
    // A row ends its logical line when it is the last row or the next row has another paragraph
    // number. An empty row may follow only when a next row exists and does not already begin with
    // a filler.
    if (next == nullptr || next->paragraph != here->paragraph) {
        state |= kCaretLineEndsParagraph;
        if (next != nullptr && !BeginsWithFiller(*next)) state |= kCaretCanInsertEmptyLine;
    }
    if ((here->flags & lfInserted) != 0) state |= kCaretInsertedLine;
    // An inserted row that begins with a filler is the empty row that DeleteEmptyLine removes at
    // caret.line + 1.
    if (next != nullptr && (next->flags & lfInserted) != 0 && BeginsWithFiller(*next)) {
        state |= kCaretNextIsEmptyLine;
    }
    // Cell bits and the padding bit are reported only without a selected range.
    if (!caret_.HasRange()) {
        const tPoemChar* cell = GridCellAt(lines, caret_.Current());
        if (cell != nullptr && !cell->IsFiller() &&
            (cell->flags & (cfInserted | cfInsertedLine)) != 0) {
            state |= kCaretInsertedCell;
        }
        if ((edit_.poem.score_options & kScoreOptionPadding) != 0) state |= kCaretPaddingAllowed;
    }
    return state;
}

// ---- Structure edits ---------------------------------------------------------

template <class Change>
bool TPoemEditor::StructureEdit(TUndoType type, Change change) {
    // Runs one undoable change: the snapshot before, the change on the rows and a copy of the
    // caret, a layout at the editor width that moves that caret, placing and clamping the caret, a
    // check, the snapshot after, and the commit. The after snapshot is taken once the poem is
    // checked, so it holds the checked state.
    TUndoStep step = BeginStep(type);
    step.before = Snapshot();
    TCellPos caret = caret_.Current();
    // A change that returns false ends the edit with nothing committed, so no undo step is
    // recorded.
    if (!change(edit_.poem.lines, caret)) return false;
    LayoutLines(edit_.poem.lines, edit_.poem.lines, width_, caret);
    caret_.Place(caret);
    caret_.Clamp(edit_.poem.lines);
    CheckPoem(edit_.poem);
    step.after = Snapshot();
    Commit(std::move(step));
    return true;
}

bool TPoemEditor::CanInsertPunctuation() const {
    const tPoemChar* cell = GridCellAt(edit_.poem.lines, caret_.Current());
    // Punctuation needs a real cell under the caret and a selection within one section.
    return cell != nullptr && !cell->IsFiller() && (CaretState() & kCaretManySections) == 0;
}

bool TPoemEditor::InsertPunctuation(std::string_view ch) {
    if (!CanInsertPunctuation()) return false;
    // Only the first two bytes, one double-byte character, are used; input shorter than two bytes,
    // such as "," or empty, becomes a full-width comma.
    const std::string mark = ch.size() >= 2 ? std::string(ch.substr(0, 2)) : Big5Literal("，");
    return StructureEdit(TUndoType::kInsertPunctuation, [&](tpoemText& lines, TCellPos& caret) {
        // The cell goes after the caret cell with cfInserted, which makes it deletable later;
        // InsertCell lays the rows out again and leaves the caret on the new cell.
        return yb::InsertCell(lines, caret.line, caret.cell + 1, mark, {}, 1, cfInserted, &caret);
    });
}

bool TPoemEditor::CanInsertPaddingChar() const {
    const int state = CaretState();
    // Padding needs the score option on top of every condition for punctuation.
    return (state & kCaretPaddingAllowed) != 0 && (state & kCaretManySections) == 0 &&
           CanInsertPunctuation();
}

bool TPoemEditor::InsertPaddingChar() {
    if (!CanInsertPaddingChar()) return false;
    return StructureEdit(TUndoType::kInsertPadding, [&](tpoemText& lines, TCellPos& caret) {
        // A padding cell holds kBlank and shows the score glyph "＊", with text type 2.
        return yb::InsertCell(lines, caret.line, caret.cell + 1, kBlank, Big5Literal("＊"), 2,
                              cfInserted, &caret);
    });
}

// Any cell flagged as inserted can be deleted here, inserted punctuation and cells of inserted
// rows included.
bool TPoemEditor::CanDeletePaddingChar() const { return (CaretState() & kCaretInsertedCell) != 0; }

bool TPoemEditor::DeletePaddingChar() {
    if (!CanDeletePaddingChar()) return false;
    return StructureEdit(TUndoType::kDeletePadding, [&](tpoemText& lines, TCellPos& caret) {
        // CanDeleteCell checks the cell again on the rows being edited before DeleteCell runs.
        return CanDeleteCell(lines, caret.line, caret.cell) &&
               yb::DeleteCell(lines, caret.line, caret.cell, &caret);
    });
}

bool TPoemEditor::CanInsertLine() const {
    // A row can be inserted only with the padding-lines option and the caret on the last row of a
    // logical line.
    return (edit_.poem.score_options & kScoreOptionPaddingLines) != 0 &&
           (CaretState() & kCaretLineEndsParagraph) != 0;
}

bool TPoemEditor::InsertLine() {
    if (!CanInsertLine()) return false;
    // The new row gets one blank cell per real cell of the first row, with at least one: a first
    // row of 7 real cells and 3 fillers gives 7.
    const tLine& model = edit_.poem.lines.front();
    const int count = std::max(NonFillerCount(model), 1);
    // The caret row is copied before the change, because inserting a row shifts the vector and
    // would leave a reference dangling.
    const tLine here = edit_.poem.lines[static_cast<std::size_t>(caret_.Current().line)];
    return StructureEdit(TUndoType::kInsertLine, [&](tpoemText& lines, TCellPos& caret) {
        // yb::InsertLine puts a row with no cells after the whole logical line and sets section
        // and score id to 0, so both are copied from the caret row here.
        const int at = yb::InsertLine(lines, caret.line, 0, lfInserted);
        tLine& fresh = lines[static_cast<std::size_t>(at)];
        fresh.section = here.section;
        fresh.score_id = here.score_id;
        for (int i = 0; i < count; ++i) {
            tPoemChar cell = MakeInsertedCell(kBlank, Big5Literal("＊"), 2, cfInsertedLine);
            // The status is set to empty over the csCorrect that MakeInsertedCell gives, so the
            // cells count as not yet written.
            cell.status = TCellStatus::csEmpty;
            fresh.cells.push_back(std::move(cell));
        }
        // The caret goes to the new row's first cell; StructureEdit then moves it through the
        // layout.
        caret = {at, 0};
        return true;
    });
}

bool TPoemEditor::CanInsertEmptyLine() const {
    return (edit_.poem.score_options & kScoreOptionEmptyLines) != 0 &&
           (CaretState() & kCaretCanInsertEmptyLine) != 0;
}

bool TPoemEditor::InsertEmptyLine() {
    if (!CanInsertEmptyLine()) return false;
    // Copied for the same reason as in InsertLine: the insert shifts the rows.
    const tLine here = edit_.poem.lines[static_cast<std::size_t>(caret_.Current().line)];
    return StructureEdit(TUndoType::kInsertEmptyLine, [&](tpoemText& lines, TCellPos&) {
        // The row gets a single cell. caret_.Current() holds the value StructureEdit copied, and
        // the caret argument is left alone, so the caret stays on its own row.
        const int at = yb::InsertLine(lines, caret_.Current().line, 1, lfInserted);
        lines[static_cast<std::size_t>(at)].section = here.section;
        lines[static_cast<std::size_t>(at)].score_id = here.score_id;
        return true;
    });
}

// Only rows flagged lfInserted can be deleted.
bool TPoemEditor::CanDeleteLine() const { return (CaretState() & kCaretInsertedLine) != 0; }

bool TPoemEditor::DeleteLine() {
    if (!CanDeleteLine()) return false;
    return StructureEdit(TUndoType::kDeleteLine, [&](tpoemText& lines, TCellPos& caret) {
        // Every wrapped row of the logical line is removed. When no rows are left the edit still
        // counts as done and Clamp deals with the caret; otherwise the caret goes to the row now
        // at the deleted place, or to the last row.
        const int first = yb::DeleteLine(lines, caret.line, true);
        if (first < 0 || lines.empty()) return first >= 0;
        caret.line = std::min(first, static_cast<int>(lines.size()) - 1);
        return true;
    });
}

bool TPoemEditor::CanDeleteEmptyLine() const { return (CaretState() & kCaretNextIsEmptyLine) != 0; }

bool TPoemEditor::DeleteEmptyLine() {
    if (!CanDeleteEmptyLine()) return false;
    return StructureEdit(TUndoType::kDeleteEmptyLine, [&](tpoemText& lines, TCellPos& caret) {
        // The empty row after the caret row is removed, whole logical line and all.
        return yb::DeleteLine(lines, caret.line + 1, true) >= 0;
    });
}

bool TPoemEditor::CanSetDoubleTune() const {
    // Needs a poem, the kScoreOptionD option and a selection within one section.
    return has_poem_ && (edit_.poem.score_options & kScoreOptionD) != 0 &&
           (CaretState() & kCaretManySections) == 0;
}

namespace {

// The section holding the doubled stanza, 0 when none.
int DoubledSection(const tpoemText& lines) {
    // Returns the section of the first real cell flagged cfDoubled, in row order.
    for (const tLine& line : lines) {
        for (const tPoemChar& cell : line.cells) {
            if (!cell.IsFiller() && (cell.flags & cfDoubled) != 0) return line.section;
        }
    }
    return 0;
}

// The new stanza of the double-tune action starts empty: the copy of the
// score keeps its symbols, not what was written in the first stanza.
void EmptyDoubledCells(tpoemText& lines) {
    for (tLine& line : lines) {
        for (tPoemChar& cell : line.cells) {
            // Cells not doubled, not writable or already empty are skipped.
            if ((cell.flags & cfDoubled) == 0 || !IsWritableCell(cell) || cell.IsEmpty()) continue;
            cell.ch = kBlank;
            cell.status = TCellStatus::csEmpty;
            // A symbol that takes any tone gets its glyph again from the tone mask of the now
            // blank character, so the old character's tone is no longer shown.
            if ((SymbolMask(cell.symbol) & sfAny) != 0) {
                cell.glyph = AnyCellDisplayGlyph(CharToneMask(cell.ch), false);
            }
            cell.redraw = 1;
        }
    }
}

}  // namespace

bool TPoemEditor::SetDoubleTune(bool on) {
    // The current state is read from the doubled cells, not from edit_.double_tune; asking for
    // that same state does nothing and records no step.
    if (!CanSetDoubleTune() || on == (DoubledSection(edit_.poem.lines) != 0)) return false;
    return StructureEdit(on ? TUndoType::kDoubleTune : TUndoType::kSingleTune,
                         [&](tpoemText& lines, TCellPos& caret) {
                             if (on) {
                                 // The rows are unwrapped to one per logical line before the
                                 // stanza is doubled; StructureEdit wraps them again afterwards.
                                 LayoutLines(lines, lines, kLayoutUnwrapped, caret);
                                 yb::DoubleTune(lines);
                                 EmptyDoubledCells(lines);
                             } else {
                                 // Turning it off removes the whole doubled section.
                                 RemoveSection(lines, DoubledSection(lines));
                             }
                             edit_.double_tune = on;
                             return true;
                         });
}

bool TPoemEditor::CanSetVerseLength() const {
    // Allowed only for score kind 0 with at least five optional passages.
    return has_poem_ && ScoreKind(edit_.poem.unique_id) == 0 && edit_.score.optional.size() >= 5;
}

bool TPoemEditor::SetVerseLength(int couplets) {
    // Counts from 2 to 300 are accepted, and the current count is refused so no empty step is
    // recorded.
    if (!CanSetVerseLength() || couplets < 2 || couplets > 300 || couplets == edit_.couplets) {
        return false;
    }
    return StructureEdit(TUndoType::kVerseLength, [&](tpoemText&, TCellPos&) {
        // edit_.poem is changed directly; its lines are the same rows StructureEdit passed in.
        if (!yb::SetVerseLength(edit_.poem, edit_.score, couplets, 5, 4, 3, 2, 1)) return false;
        edit_.couplets = couplets;
        return true;
    });
}

// Makes the same change as SetVerseLength but with no undo step and no test against the current
// count, and puts the caret at the start.
bool TPoemEditor::BuildVerseLength(int couplets) {
    if (!CanSetVerseLength() || couplets < 2 || couplets > 300) return false;
    if (!yb::SetVerseLength(edit_.poem, edit_.score, couplets, 5, 4, 3, 2, 1)) return false;
    edit_.couplets = couplets;
    LayoutLines(edit_.poem.lines, edit_.poem.lines, width_);
    CheckPoem(edit_.poem);
    caret_.Home(edit_.poem.lines);
    return true;
}

bool TPoemEditor::AppendScore(const fbook& score_book, std::uint32_t unique_id) {
    if (!has_poem_) return false;
    return StructureEdit(TUndoType::kInsertScore, [&](tpoemText& lines, TCellPos&) {
        // Adds the score's lines to the end of the rows.
        return yb::AppendScore(lines, score_book, true, unique_id);
    });
}

bool TPoemEditor::CanDeleteScore() const {
    // Needs sections and a last section of at least 2.
    return (CaretState() & kCaretPoemHasSections) != 0 && LastSection(edit_.poem.lines) >= 2;
}

bool TPoemEditor::DeleteLastScore() {
    if (!CanDeleteScore()) return false;
    return StructureEdit(TUndoType::kDeleteScore, [&](tpoemText& lines, TCellPos&) {
        const int last = LastSection(lines);
        // Removing the doubled stanza also clears the double-tune state.
        if (last == DoubledSection(lines)) edit_.double_tune = false;
        RemoveSection(lines, last);
        return true;
    });
}

bool TPoemEditor::SetPaddingSentences(const TInsertionParams& params, int count) {
    // count is clamped to 0..Maximum(): with a maximum of 4, a count of 9 becomes 4 and -1 becomes
    // 0.
    if (!has_poem_ || params.form < 0 || params.form > 2 || params.unit <= 0) return false;
    count = std::clamp(count, 0, params.Maximum());
    // No step is recorded when the repeat count at the caret already equals count.
    if (RepeatCount(edit_.poem.lines, caret_.Current()) == count) return false;
    return StructureEdit(TUndoType::kPaddingSentences, [&](tpoemText&, TCellPos& caret) {
        if (!SetRepeatCount(edit_.poem, edit_.score, caret, params.form, count, 1)) return false;
        edit_.padding_sentences = count;
        return true;
    });
}

// ---- Paste -------------------------------------------------------------------

TPasteResult TPoemEditor::Paste(std::string_view big5) {
    // Returns an empty result with no poem or no rows. The old real characters are kept in reading
    // order for the change-script test below.
    TPasteResult result;
    if (!has_poem_ || edit_.poem.lines.empty()) return result;
    tpoemText& lines = edit_.poem.lines;
    TUndoStep step = BeginStep(TUndoType::kPaste);
    step.before = Snapshot();
    std::vector<std::string> old_chars;
    for (const tLine& line : lines) {
        for (const tPoemChar& cell : line.cells) {
            if (!cell.IsFiller()) old_chars.push_back(cell.ch);
        }
    }
    // A caret at or before the first character takes the paste path that can double the tune; any
    // other caret pastes text at the caret.
    const int start = CharIndexOf(lines, caret_.Current());
    if (start <= 0) {
        bool doubled = false;
        result = PasteWithDoubleTuneEx(edit_.poem, big5, &doubled);
        if (doubled) edit_.double_tune = true;
    } else {
        result = PasteTextEx(lines, big5, caret_.Current(), true);
    }
    // The rows are laid out again so that result.end still points at the same text.
    LayoutLines(lines, lines, width_, result.end);

    // The change scripts of the cells that changed.
    const bool same_shape = !result.inserted && step.before.lines.size() > 0;
    std::size_t index = 0;
    for (int l = 0; l < static_cast<int>(lines.size()); ++l) {
        for (int c = 0; c < static_cast<int>(lines[static_cast<std::size_t>(l)].cells.size());
             ++c) {
            const tPoemChar& cell =
                lines[static_cast<std::size_t>(l)].cells[static_cast<std::size_t>(c)];
            if (cell.IsFiller()) continue;
            const bool changed =
                !same_shape || index >= old_chars.size() || old_chars[index] != cell.ch;
            ++index;
            // A change script runs only for a changed cell that is not empty, has a script and has
            // a hook to call.
            if (changed && cell.change_script != 0 && !cell.IsEmpty() && run_script_) {
                run_script_(cell.change_script, {l, c});
            }
        }
    }

    // An end on a real cell keeps the caret there; otherwise the caret is clamped and moved on to
    // the next writable cell.
    const tPoemChar* end = GridCellAt(lines, result.end);
    if (end != nullptr && !end->IsFiller()) {
        caret_.Place(result.end);
    } else {
        caret_.Place(result.end);
        caret_.Clamp(lines);
        MoveCaret(TCaretMove::kNextWritableCell);
    }
    CheckPoem(edit_.poem);
    step.after = Snapshot();
    // A step is committed only when the plain text changed or cells were inserted, so pasting the
    // same text records nothing.
    if (PlainLinesOf(step.after.lines) != PlainLinesOf(step.before.lines) || result.inserted) {
        Commit(std::move(step));
    }
    return result;
}

TPasteResult TPoemEditor::PasteUtf8(std::string_view utf8, bool to_traditional) {
    // Even with conversion asked for, only text that reads as simplified is converted
    // phrase by phrase: forcing it on traditional text turns 千里 into 千裏.  A single
    // character Big5 lacks becomes its standard form either way.
    (void)to_traditional;
    // The script is detected from the text, and the characters Big5 lacks are returned in
    // result.missing.
    TInputText input = NormalizeInputText(utf8, TScriptChoice::kDetect);
    TPasteResult result = Paste(input.big5);
    result.missing = std::move(input.missing);
    return result;
}

}  // namespace yb
