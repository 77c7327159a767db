/*
 * The editing model's calls, built around one undo step per call. Each cell edit opens a CellStep,
 * which hands the engine hooks so that SetCellChar reports every cell before changing it; the step
 * notes each cell's old character under its char index, so the record survives a new layout.
 * Finish reads the new characters, keeps only real changes, checks the poem and commits. Undo and
 * Redo replay a step by its type: cell lists by char index, texts and the rhyme system by value,
 * anything else by a whole-grid snapshot.
 */
#include "scores/poem_editor.h"

#include <algorithm>

#include "chars/char_database.h"
#include "scores/check_tone_mask.h"
#include "scores/poem_build.h"
#include "scores/score_model.h"
#include "text/big5.h"

namespace yb {

// The cells one action changes: SetCellChar reports every cell before it
// changes it (the typed one, those its character flows on into and those a
// change script sets); the step keeps the first old and the last new
// character of each.
class TPoemEditor::CellStep {
  public:
    // BeginStep runs before any cell changes, so the step keeps the modified flag as it was before
    // the action; the cell script hook is set only when a runner was given.
    CellStep(TPoemEditor& editor, TUndoType type) : editor_(editor), step_(editor.BeginStep(type)) {
        hooks_.record_undo = [this](int line, int cell, int) { Note({line, cell}); };
        if (editor_.run_script_) {
            hooks_.run_cell_script = [this](int script, int line, int cell) {
                editor_.run_script_(script, {line, cell});
            };
        }
        // While this step lives, StepHooks() returns these hooks, so a cell script's changes are
        // noted into this same step; the destructor sets it back to nullptr.
        editor_.step_hooks_ = &hooks_;
    }
    ~CellStep() { editor_.step_hooks_ = nullptr; }

    // Puts a character into a cell through the engine; true when it changed.
    bool Fill(TCellPos pos, const std::string& ch) {
        // Passing hooks_ makes the engine call Note for the typed cell and for every cell its
        // change reaches, before changing it.
        return SetCellChar(editor_.edit_.poem, pos.line, pos.cell, ch, true, false, &hooks_);
    }

    // Checks the poem and records the step when a cell really changed.
    bool Finish() {
        const tpoemText& lines = editor_.edit_.poem.lines;
        std::vector<TUndoCell> changed;
        // Cells are found again by char index; a noted filler has index -1, maps to no cell and is
        // dropped here. An empty cell counts as kBlank, so blanking an already empty cell is no
        // change.
        for (TUndoCell& cell : step_.cells) {
            const tPoemChar* c = GridCellAt(lines, PositionOfCharIndex(lines, cell.index));
            if (c == nullptr) continue;
            cell.new_ch = c->IsEmpty() ? kBlank : c->ch;
            if (cell.new_ch != cell.old_ch) changed.push_back(std::move(cell));
        }
        // Nothing really changed: no check, no undo step, and the modified flag stays as it was.
        if (changed.empty()) return false;
        CheckPoem(editor_.edit_.poem);
        step_.cells = std::move(changed);
        editor_.Commit(std::move(step_));
        return true;
    }

  private:
    // Only the first note of a cell is kept, so a cell changed twice in one step, such as typed
    // and then set by a script, undoes to its state before the step.
    void Note(TCellPos pos) {
        const tpoemText& lines = editor_.edit_.poem.lines;
        const int index = CharIndexOf(lines, pos);
        for (const TUndoCell& cell : step_.cells) {
            if (cell.index == index) return;
        }
        const tPoemChar* c = GridCellAt(lines, pos);
        if (c == nullptr) return;
        step_.cells.push_back({index, c->IsEmpty() ? kBlank : c->ch, {}});
    }

    TPoemEditor& editor_;
    TUndoStep step_;
    TCellChangeHooks hooks_;
};

namespace {

// One typed key as the character a cell takes: a Big5 character as it is,
// an ASCII byte 32..127 as its full-width form; empty for anything else.
std::string CellCharOf(std::string_view key) {
    // Examples: "A" (0x41) becomes its full-width form; a lone byte 0x80 or higher, or a control
    // byte below 32, gives an empty string, which callers treat as "type nothing".
    if (key.empty()) return {};
    const auto lead = static_cast<unsigned char>(key[0]);
    if (lead >= 0x80) return key.size() >= 2 ? std::string(key.substr(0, 2)) : std::string();
    if (lead >= 32 && lead <= 127) return ToFullWidth(key.substr(0, 1));
    return {};
}

// The couplets of a long regulated verse as its grid holds them: one
// logical line of the score is one couplet.
int CoupletsOf(const tpoemText& lines) {
    // Inserted and appended lines, lines with only fillers, and a line of the same paragraph as
    // the last one counted are skipped. Example: three character lines of paragraphs 0, 0, 1 count
    // 2, because a couplet wrapped over two grid lines counts once.
    int couplets = 0;
    int last = -1;
    for (const tLine& line : lines) {
        if ((line.flags & (lfInserted | lfAppended)) != 0 || line.paragraph == last) continue;
        if (std::none_of(line.cells.begin(), line.cells.end(),
                         [](const tPoemChar& c) { return !c.IsFiller(); })) {
            continue;
        }
        last = line.paragraph;
        ++couplets;
    }
    return couplets;
}

}  // namespace

TPoemEditor::TPoemEditor() { ResetEditPoem(edit_); }

void TPoemEditor::Clear() {
    ResetEditPoem(edit_);
    caret_.Reset();
    undo_.Clear();
    has_poem_ = false;
}

bool TPoemEditor::NewFromScore(const fbook& score_book, int part, int chapter, int article,
                               int width, int wanted_system) {
    const fpoem* article_record = ArticleAt(score_book, part, chapter, article);
    // Only an article of score type is built; the score is built into a local poem, so a failure
    // leaves edit_ as it was.
    if (article_record == nullptr || article_record->TextType != ttScore) return false;
    tpoem score;
    if (!BuildScoreForWriting(score_book, part, chapter, article, width, score)) return false;
    ResetEditPoem(edit_);
    const std::uint8_t system =
        ApplyScoreKind(score, static_cast<std::uint8_t>(wanted_system < 0 ? 255 : wanted_system));
    // The score is copied before it is moved into the poem; after the move the local is no longer
    // used.
    edit_.score = score;
    edit_.poem = std::move(score);
    edit_.score_part = part;
    edit_.score_chapter = chapter;
    edit_.score_article = article;
    edit_.score_serial = edit_.poem.serial;
    edit_.rhyme_system = system;
    edit_.title = edit_.poem.title;
    edit_.created = edit_.modified = Now();
    edit_.is_modified = false;
    width_ = width;
    has_poem_ = true;
    // A long regulated verse starts with as many couplets as its score
    // gives; the length dialog offers that number.
    if (CanSetVerseLength()) {
        const int couplets = CoupletsOf(edit_.poem.lines);
        // Outside 2..300, the range SetVerseLength takes, couplets keeps the value ResetEditPoem
        // gave it.
        if (couplets >= 2 && couplets <= 300) edit_.couplets = couplets;
    }
    undo_.Clear();
    // The free yb::SetRhymeSystem is called before CheckPoem, the same order Load and
    // SetRhymeSystem keep.
    yb::SetRhymeSystem(system);
    CheckPoem(edit_.poem);
    caret_.Home(edit_.poem.lines);
    return true;
}

void TPoemEditor::Load(const tEditPoem& edit, int width) {
    edit_ = edit;
    width_ = width;
    // Source and target are the same poem: the loaded grid is laid out again to the given width.
    CopyPoem(edit_.poem, edit_.poem, width);
    edit_.rhyme_system = ApplyScoreKind(edit_.poem, edit_.rhyme_system);
    // A collection keeps the doubled stanza's cells, not the switch: the
    // double tune is on when they are there.
    for (const tLine& line : edit_.poem.lines) {
        for (const tPoemChar& cell : line.cells) {
            if (!cell.IsFiller() && (cell.flags & cfDoubled) != 0) edit_.double_tune = true;
        }
    }
    has_poem_ = true;
    undo_.Clear();
    yb::SetRhymeSystem(edit_.rhyme_system);
    RefreshDisplayGlyphs(edit_.poem, true);
    CheckPoem(edit_.poem);
    caret_.Home(edit_.poem.lines);
}

void TPoemEditor::MarkSaved() {
    edit_.is_modified = false;
    // Clearing the list means no undo reaches back past the save.
    undo_.Clear();
}

void TPoemEditor::MarkSaved(const std::string& file_name, std::int32_t file_index,
                            double file_age) {
    edit_.file_name = file_name;
    edit_.file_index = file_index;
    edit_.file_age = file_age;
    MarkSaved();
}

void TPoemEditor::ShowExample(const fbook& score_book, int n) {
    if (!has_poem_) return;
    yb::ShowExample(edit_, score_book, n, width_);
}

void TPoemEditor::SetWidth(int width) {
    if (width == width_) return;
    width_ = width;
    tpoemText& lines = edit_.poem.lines;
    // Anchor and caret are turned into char indices before the layout and back into positions
    // after it. A filler or a missing anchor gives -1: without an anchor the caret is placed with
    // no selection, and a caret on a filler falls back to (0, 0), which Clamp then corrects.
    const int anchor = CharIndexOf(lines, caret_.Anchor());
    const int current = CharIndexOf(lines, caret_.Current());
    LayoutLines(lines, lines, width);
    caret_.Reset();
    if (anchor >= 0) caret_.Place(PositionOfCharIndex(lines, anchor));
    caret_.Place(current >= 0 ? PositionOfCharIndex(lines, current) : TCellPos{0, 0}, anchor >= 0);
    caret_.Clamp(lines);
}

void TPoemEditor::Recheck() { CheckPoem(edit_.poem); }

bool TPoemEditor::MoveCaret(TCaretMove move, bool extend) {
    return caret_.Move(edit_.poem.lines, move, extend);
}

void TPoemEditor::PlaceCaret(TCellPos pos, bool extend) {
    caret_.Place(pos, extend);
    // A click can land past a line's end or on a filler; Clamp pulls the caret onto a real cell.
    caret_.Clamp(edit_.poem.lines);
}

TUndoStep TPoemEditor::BeginStep(TUndoType type) const {
    TUndoStep step;
    step.type = type;
    // Undo restores this flag, so undoing back to a saved state clears the modified mark.
    step.was_modified = edit_.is_modified;
    return step;
}

void TPoemEditor::Commit(TUndoStep step) {
    step.time = Now();
    edit_.modified = step.time;
    edit_.is_modified = true;
    undo_.Record(std::move(step));
}

// ---- Typing --------------------------------------------------------------

bool TPoemEditor::SetCaretChar(std::string_view key) {
    // Typing kBlank is recorded as a delete. Finish returns false when the cell already held the
    // character.
    const std::string ch = CellCharOf(key);
    const tPoemChar* cell = GridCellAt(edit_.poem.lines, caret_.Current());
    if (ch.empty() || cell == nullptr || !IsWritableCell(*cell)) return false;
    caret_.Collapse();
    CellStep step(*this, ch == kBlank ? TUndoType::kDelete : TUndoType::kType);
    step.Fill(caret_.Current(), ch);
    return step.Finish();
}

bool TPoemEditor::SkipPunctuationFor(std::string_view ch) {
    // A character typed on a punctuation cell of the score belongs to the
    // next cell that takes a character: a poet types the words and lets the
    // score keep its marks.  A mark typed there replaces the mark.
    if (!IsHanzi(ch)) return true;
    const tpoemText& lines = edit_.poem.lines;
    for (const tPoemChar* cell = GridCellAt(lines, caret_.Current());
         cell != nullptr && IsWritableCell(*cell) && (SymbolMask(cell->symbol) & sfPunct) != 0;
         cell = GridCellAt(lines, caret_.Current())) {
        if (!MoveCaret(TCaretMove::kNextWritableCell)) return false;
    }
    return true;
}

bool TPoemEditor::TypeChar(std::string_view key) {
    const std::string ch = CellCharOf(key);
    caret_.Collapse();
    if (!SkipPunctuationFor(ch)) return false;
    const tPoemChar* cell = GridCellAt(edit_.poem.lines, caret_.Current());
    if (ch.empty() || cell == nullptr || !IsWritableCell(*cell)) return false;
    // SetCaretChar converts the key again and records its own step; the caret moves on even when
    // the cell already held the character.
    const bool changed = SetCaretChar(key);
    MoveCaret(TCaretMove::kNextWritableCell);
    return changed;
}

int TPoemEditor::TypeText(std::string_view big5) {
    const tpoemText& lines = edit_.poem.lines;
    const tPoemChar* cell = GridCellAt(lines, caret_.Current());
    // A caret on a locked or filler cell first goes to the next writable cell; with none, nothing
    // is typed.
    if (cell != nullptr && !IsWritableCell(*cell) && !MoveCaret(TCaretMove::kNextWritableCell)) {
        return 0;
    }
    caret_.Collapse();
    int filled = 0;
    // One CellStep for the whole commit, so one undo step. The loop stops where punctuation cannot
    // be skipped or no writable cell follows, and a key with no cell character is passed over
    // without moving.
    CellStep step(*this, TUndoType::kType);
    for (std::string_view key : Big5Chars(big5)) {
        const std::string ch = CellCharOf(key);
        if (!SkipPunctuationFor(ch)) break;
        cell = GridCellAt(lines, caret_.Current());
        if (ch.empty() || cell == nullptr || !IsWritableCell(*cell)) continue;
        step.Fill(caret_.Current(), ch);
        // Counts every write, including a cell that already held the character.
        ++filled;
        if (!MoveCaret(TCaretMove::kNextWritableCell)) break;
    }
    step.Finish();
    return filled;
}

bool TPoemEditor::Backspace() {
    caret_.Collapse();
    // No previous cell, or row select, which stops cell moves: nothing happens. When the caret
    // moved onto an already empty cell, true is returned and no step recorded.
    if (!MoveCaret(TCaretMove::kPreviousCell)) return false;
    CellStep step(*this, TUndoType::kDelete);
    step.Fill(caret_.Current(), kBlank);
    step.Finish();
    return true;
}

int TPoemEditor::DeleteSelection(bool ctrl) {
    const tpoemText& lines = edit_.poem.lines;
    // Both ends start at the caret cell, the range used unless Selection sets another.
    TCellPos first = caret_.Current();
    TCellPos last = first;
    caret_.Selection(first, last);
    int emptied = 0;
    {
        CellStep step(*this, TUndoType::kDelete);
        for (int l = std::max(first.line, 0); l <= last.line && l < static_cast<int>(lines.size());
             ++l) {
            const int size = static_cast<int>(lines[static_cast<std::size_t>(l)].cells.size());
            const int from = l == first.line ? first.cell : 0;
            const int to = l == last.line ? std::min(last.cell, size - 1) : size - 1;
            for (int c = std::max(from, 0); c <= to; ++c) {
                const tPoemChar& cell =
                    lines[static_cast<std::size_t>(l)].cells[static_cast<std::size_t>(c)];
                if (!IsWritableCell(cell) || cell.IsEmpty()) continue;
                if (step.Fill({l, c}, kBlank)) ++emptied;
            }
        }
        step.Finish();
    }
    // Delete on a single cell then works like typing a blank and moving on.
    if (emptied == 1 && !ctrl && !caret_.HasRange()) MoveCaret(TCaretMove::kNextCell);
    return emptied;
}

// ---- Other properties ------------------------------------------------------

bool TPoemEditor::SetRhymeSystem(int system) {
    if (!IsRhymeSystem(system) || system == edit_.rhyme_system) return false;
    // The system must also be allowed by the poem's mask; system 2, for example, needs bit 0x4.
    if ((edit_.poem.allowed_systems & (1u << system)) == 0) return false;
    TUndoStep step = BeginStep(TUndoType::kRhymeSystem);
    step.old_number = edit_.rhyme_system;
    step.new_number = system;
    edit_.rhyme_system = static_cast<std::uint8_t>(system);
    yb::SetRhymeSystem(system);
    RefreshDisplayGlyphs(edit_.poem, true);
    CheckPoem(edit_.poem);
    Commit(std::move(step));
    return true;
}

std::string& TPoemEditor::TextRef(TPoemText which) {
    switch (which) {
        case TPoemText::kTitle:
            return edit_.title;
        case TPoemText::kAuthor:
            return edit_.author;
        case TPoemText::kPreface:
            return edit_.preface;
        case TPoemText::kComment:
            return edit_.comment;
        case TPoemText::kRemark:
            return edit_.remark;
    }
    // Reached only for a value outside the enum.
    return edit_.title;
}

const std::string& TPoemEditor::Text(TPoemText which) const {
    // TextRef changes nothing; the cast only lets both accessors share one switch.
    return const_cast<TPoemEditor*>(this)->TextRef(which);
}

namespace {

TUndoType UndoTypeOfText(TPoemText which) {
    switch (which) {
        case TPoemText::kTitle:
            return TUndoType::kTitle;
        case TPoemText::kAuthor:
            return TUndoType::kAuthor;
        case TPoemText::kPreface:
            return TUndoType::kPreface;
        case TPoemText::kComment:
            return TUndoType::kComment;
        case TPoemText::kRemark:
            return TUndoType::kRemark;
    }
    return TUndoType::kTitle;
}

TPoemText TextOfUndoType(TUndoType type) {
    switch (type) {
        case TUndoType::kAuthor:
            return TPoemText::kAuthor;
        case TUndoType::kPreface:
            return TPoemText::kPreface;
        case TUndoType::kComment:
            return TPoemText::kComment;
        case TUndoType::kRemark:
            return TPoemText::kRemark;
        default:
            // kTitle and every non-text type map to the title.
            return TPoemText::kTitle;
    }
}

}  // namespace

bool TPoemEditor::SetText(TPoemText which, const std::string& big5) {
    std::string& text = TextRef(which);
    // An unchanged text records no step and keeps the modified flag.
    if (text == big5) return false;
    TUndoStep step = BeginStep(UndoTypeOfText(which));
    step.old_text = text;
    step.new_text = big5;
    text = big5;
    Commit(std::move(step));
    return true;
}

// ---- Undo ------------------------------------------------------------------

void TPoemEditor::ApplyCells(const TUndoStep& step, bool forward) {
    tpoemText& lines = edit_.poem.lines;
    TCellPos first{-1, -1};
    for (const TUndoCell& change : step.cells) {
        // A change whose index no longer maps to a cell is skipped.
        const TCellPos pos = PositionOfCharIndex(lines, change.index);
        if (pos.line < 0) continue;
        tPoemChar& cell =
            lines[static_cast<std::size_t>(pos.line)].cells[static_cast<std::size_t>(pos.cell)];
        cell.ch = forward ? change.new_ch : change.old_ch;
        // A cell of an "any" score symbol shows a glyph taken from its character's tone mask, so
        // the glyph is computed again for the restored character.
        if ((SymbolMask(cell.symbol) & sfAny) != 0) {
            cell.glyph = AnyCellDisplayGlyph(CharToneMask(cell.ch), !cell.IsEmpty());
        }
        cell.redraw = 1;
        if (first.line < 0) first = pos;
    }
    // The caret goes to the first changed cell, so the writer sees what was undone.
    if (first.line >= 0) caret_.Place(first);
}

void TPoemEditor::Apply(const TUndoStep& step, bool forward) {
    switch (step.type) {
        case TUndoType::kRhymeSystem:
            edit_.rhyme_system =
                static_cast<std::uint8_t>(forward ? step.new_number : step.old_number);
            yb::SetRhymeSystem(edit_.rhyme_system);
            RefreshDisplayGlyphs(edit_.poem, true);
            break;
        case TUndoType::kType:
        case TUndoType::kDelete:
            ApplyCells(step, forward);
            break;
        case TUndoType::kAuthor:
        case TUndoType::kTitle:
        case TUndoType::kPreface:
        case TUndoType::kComment:
        case TUndoType::kRemark:
            TextRef(TextOfUndoType(step.type)) = forward ? step.new_text : step.old_text;
            break;
        default:
            // Structure steps hold whole snapshots of the grid before and after.
            Restore(forward ? step.after : step.before);
            break;
    }
    CheckPoem(edit_.poem);
}

bool TPoemEditor::Undo() {
    const TUndoStep* step = undo_.Undo();
    if (step == nullptr) return false;
    Apply(*step, false);
    // Modified takes the time the step was committed, and the flag its value from before the step.
    edit_.modified = step->time;
    edit_.is_modified = step->was_modified;
    return true;
}

bool TPoemEditor::Redo() {
    const TUndoStep* step = undo_.Redo();
    if (step == nullptr) return false;
    Apply(*step, true);
    edit_.modified = step->time;
    edit_.is_modified = true;
    return true;
}

int TPoemEditor::UndoSteps(int count) {
    int done = 0;
    while (done < count && Undo()) ++done;
    return done;
}

int TPoemEditor::RedoSteps(int count) {
    int done = 0;
    while (done < count && Redo()) ++done;
    return done;
}

TUndoPoemState TPoemEditor::Snapshot() const {
    TUndoPoemState state;
    // Stored unwrapped, so Restore can lay it out to whatever width is current then; a caret on a
    // filler is stored as index 0.
    LayoutLines(state.lines, edit_.poem.lines, kLayoutUnwrapped);
    state.caret = std::max(CharIndexOf(edit_.poem.lines, caret_.Current()), 0);
    state.couplets = edit_.couplets;
    state.padding_sentences = edit_.padding_sentences;
    state.double_tune = edit_.double_tune;
    return state;
}

void TPoemEditor::Restore(const TUndoPoemState& state) {
    LayoutLines(edit_.poem.lines, state.lines, width_);
    edit_.couplets = state.couplets;
    edit_.padding_sentences = state.padding_sentences;
    edit_.double_tune = state.double_tune;
    const TCellPos pos = PositionOfCharIndex(edit_.poem.lines, state.caret);
    if (pos.line >= 0) {
        caret_.Place(pos);
    } else {
        // A stored caret index past the end of the restored grid puts the caret at the poem's
        // start.
        caret_.Home(edit_.poem.lines);
    }
}

}  // namespace yb
