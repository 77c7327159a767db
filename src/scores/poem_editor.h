#pragma once
// The editing model of writing mode: the poem being written, its caret, the
// edits a writer makes and their undo list.  The grid widget maps keys, input
// method commits, clicks and menu actions to the calls below and draws
// Poem() with the caret of Caret(); it never changes the poem itself.
//
// After every change the whole poem is checked (CheckPoem), so every cell's
// status is current when the call returns.  Every call that changes the poem
// records exactly one undo step, however many cells it touched, and sets the
// modified flag.
//
// The grid is kept laid out to the width given by SetWidth (the grid's line
// length); cell positions are positions in that layout.
//
// Example (a keystroke):
//   TPoemEditor editor;
//   editor.NewFromScore(score_book, 0, 0, 3, 10, -1, now);
//   editor.TypeChar(Big5Literal("風"));   // fills the caret cell, checks, moves on
//   editor.Poem().lines[0].cells[0].status == TCellStatus::csCorrect (or a wrong status)
//   editor.Undo();                     // the cell is empty again

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "books/book.h"
#include "scores/check.h"
#include "scores/poem.h"
#include "scores/poem_caret.h"
#include "scores/poem_layout.h"
#include "scores/poem_paste.h"
#include "scores/undo_list.h"

namespace yb {

// Caret state bits (recomputed on every caret or selection change; they
// decide which structure actions are on).
inline constexpr int kCaretManySections = 0x80;     // selection over several sections: all off
inline constexpr int kCaretPoemHasSections = 0x40;  // the poem has more than one section
inline constexpr int kCaretLineEndsParagraph = 0x02;
inline constexpr int kCaretCanInsertEmptyLine =
    0x04;                                           // line ends its paragraph, a next one follows
inline constexpr int kCaretInsertedLine = 0x10;     // the caret line was inserted by the writer
inline constexpr int kCaretNextIsEmptyLine = 0x20;  // the next line is an inserted empty line
inline constexpr int kCaretInsertedCell =
    0x08;  // single cell: inserted cell or in an inserted line
inline constexpr int kCaretPaddingAllowed =
    0x01;  // single cell: the score allows padding characters

// Score option letters the structure actions read (bit n = n-th letter of
// "SFMLRHDWPCEVXZ").
inline constexpr std::uint16_t kScoreOptionPadding = 0x0100;       // P: padding characters (襯字)
inline constexpr std::uint16_t kScoreOptionPaddingLines = 0x0200;  // C: free padding sentences
inline constexpr std::uint16_t kScoreOptionEmptyLines = 0x0400;    // E: empty lines

// The texts of a poem besides its grid.
enum class TPoemText { kTitle, kAuthor, kPreface, kComment, kRemark };

// Padding-sentence parameters a score sets with its insertion command: the
// form (0 inside the line, 1 new lines, 2 new lines after an empty line; -1
// off), the number of score sentences of one unit, the largest count
// (0 means 5) and the prompt (Big5, empty: the standard one).
struct TInsertionParams {
    int form = -1;
    int unit = 0;
    int maximum = 0;
    std::string prompt;
    int Maximum() const { return maximum > 0 ? maximum : 5; }
};

class TPoemEditor {
  public:
    TPoemEditor();

    // ---- The poem -------------------------------------------------------

    const tEditPoem& Edit() const { return edit_; }
    // The grid being written (laid out to Width()).
    const tpoem& Poem() const { return edit_.poem; }
    // A poem is being written (a score was picked or a poem loaded).
    bool HasPoem() const { return has_poem_; }
    bool IsModified() const { return edit_.is_modified; }

    // Clock for the creation and modification times (days since 1899-12-30);
    // tests set a fixed one.  Without one the times stay 0.
    void SetClock(std::function<double()> now) { now_ = std::move(now); }
    // Runs a cell's change script with the cell's position; the script may
    // change the poem through the calls of score_commands.h on MutablePoem(),
    // passing StepHooks() so that its changes join the step in progress.
    void SetCellScriptRunner(std::function<void(int script, TCellPos cell)> run) {
        run_script_ = std::move(run);
    }
    // The hooks of the step in progress (nullptr outside a step).
    const TCellChangeHooks* StepHooks() const { return step_hooks_; }

    // No poem being written; the undo list is emptied.
    void Clear();
    // A new poem on the score at (part, chapter, article) of the score book:
    // its empty cells laid out to `width`, the score's title as title, the
    // rhyme system `wanted` when the score allows it (-1 or not allowed: the
    // score kind's default), created and modified now, not modified.  False
    // (and nothing changed) when the position is not a score.
    bool NewFromScore(const fbook& score_book, int part, int chapter, int article, int width,
                      int wanted_system);
    // A poem read from a collection (its score built beside it by the
    // caller); laid out to `width`, checked, caret at the start.
    void Load(const tEditPoem& edit, int width);
    // After a save: not modified, the undo list emptied.
    void MarkSaved();
    // The same, with the collection the poem now lives in: its file, the
    // poem's entry in it and the file's modification time after the save.
    void MarkSaved(const std::string& file_name, std::int32_t file_index, double file_age);
    // Fields kept with the poem that are not edits (no undo step, no change
    // of the modified flag).
    void SetScoreBookName(const std::string& big5) { edit_.score_book = big5; }
    void SetEntryMark(std::uint8_t mark) { edit_.mark = mark; }
    // Shows example n (1-based; 0 the score symbols) in the empty cells and
    // remembers the choice; the cells stay empty.  Not an undo step.
    void ShowExample(const fbook& score_book, int n);
    // Lays the grid out to a new line length, the caret kept on its cell.
    void SetWidth(int width);
    int Width() const { return width_; }
    // The poem for a script command of score_commands.h.  The caller checks
    // the poem afterwards (Recheck).
    tpoem& MutablePoem() { return edit_.poem; }
    void Recheck();

    // ---- Caret ----------------------------------------------------------

    const TPoemCaret& Caret() const { return caret_; }
    TPoemCaret& Caret() { return caret_; }
    bool MoveCaret(TCaretMove move, bool extend = false);
    void PlaceCaret(TCellPos pos, bool extend = false);
    // The caret state bits above for the caret and selection.
    int CaretState() const;
    // The section (score) of the caret line, 0 when none.
    int CaretSection() const;

    // ---- Typing ---------------------------------------------------------

    // Puts one character into the caret cell and moves to the next writable
    // cell.  A Big5 character is taken as it is, an ASCII byte 32..127 as its
    // full-width form; anything else is ignored.  A locked or filler cell
    // takes nothing (the caret stays).  True when the poem changed.
    bool TypeChar(std::string_view ch);
    // The same without moving on (a character picked in the side grid).
    bool SetCaretChar(std::string_view ch);
    // Several characters (an input method commit) into consecutive writable
    // cells from the caret on, as one undo step.  Returns the cells filled.
    int TypeText(std::string_view big5);
    // A whole poem from the caret on (punctuation fills punctuation cells,
    // line breaks and other ASCII are dropped, "<" ">" mark padding), the
    // score doubled for a second stanza when the text asks for it and the
    // caret is on the first cell.  One undo step; the caret ends behind the
    // pasted text.
    TPasteResult Paste(std::string_view big5);
    // The same for clipboard text in UTF-8, normalised as all outside text is
    // (text/input_text.h): simplified text becomes traditional when it is
    // detectably simplified (`to_traditional`, the paste option, no longer
    // forces it: a forced conversion changes traditional text such as 千里),
    // variant forms become the Big5 standard ones, and characters without a
    // Big5 form are listed in the result's `missing` (their cells stay empty).
    TPasteResult PasteUtf8(std::string_view utf8, bool to_traditional);

    // Backspace: the caret goes to the previous cell and, when it moved, that
    // cell is emptied.  True when the caret moved.
    bool Backspace();
    // Delete: every selected writable cell is emptied, as one step; when
    // exactly one was emptied and `ctrl` is up, the caret moves on.  Returns
    // the cells emptied.
    int DeleteSelection(bool ctrl = false);

    // ---- Structure ------------------------------------------------------

    // Each structure action is one undo step holding the grid before and
    // after; each returns false (recording nothing) when it does not apply.
    bool CanInsertPunctuation() const;
    bool InsertPunctuation(std::string_view ch);  // after the caret ("，" when empty)
    bool CanInsertPaddingChar() const;
    bool InsertPaddingChar();  // an empty padding cell (襯字) after the caret
    bool CanDeletePaddingChar() const;
    bool DeletePaddingChar();  // the inserted cell at the caret
    bool CanInsertLine() const;
    bool InsertLine();  // a free padding sentence after the caret line
    bool CanInsertEmptyLine() const;
    bool InsertEmptyLine();
    bool CanDeleteLine() const;
    bool DeleteLine();  // the inserted caret line
    bool CanDeleteEmptyLine() const;
    bool DeleteEmptyLine();  // the inserted empty line after the caret line

    // Double tune of the caret section: the score's second stanza appended
    // or removed.
    bool CanSetDoubleTune() const;
    bool DoubleTune() const { return edit_.double_tune; }
    bool SetDoubleTune(bool on);
    // A long regulated verse rebuilt for `couplets` (2..300) couplets from the
    // score's optional passages; the current value records nothing.
    bool CanSetVerseLength() const;
    bool SetVerseLength(int couplets);
    // A regulated-verse score that holds only its passages, built with
    // `couplets` couplets as it is loaded (no undo step, not modified).
    bool BuildVerseLength(int couplets);
    // Extra tunes: a score appended after the last section, the last section
    // removed (only when there are at least two).
    bool AppendScore(const fbook& score_book, std::uint32_t unique_id);
    bool CanDeleteScore() const;
    bool DeleteLastScore();
    // The number of padding sentences of the repeat region at the caret.
    bool SetPaddingSentences(const TInsertionParams& params, int count);

    // ---- Other properties ------------------------------------------------

    bool SetRhymeSystem(int system);
    bool SetText(TPoemText which, const std::string& big5);
    const std::string& Text(TPoemText which) const;

    // ---- Undo -------------------------------------------------------------

    const TUndoList& Undos() const { return undo_; }
    bool CanUndo() const { return undo_.CanUndo(); }
    bool CanRedo() const { return undo_.CanRedo(); }
    bool Undo();
    bool Redo();
    // Undoes (redoes) `count` steps, as chosen from the menus.
    int UndoSteps(int count);
    int RedoSteps(int count);

  private:
    // Moves the caret past punctuation cells of the score when `ch` is a
    // hanzi; false when no cell that takes a character follows.
    bool SkipPunctuationFor(std::string_view ch);
    class CellStep;
    TUndoStep BeginStep(TUndoType type) const;
    void Commit(TUndoStep step);
    TUndoPoemState Snapshot() const;
    void Restore(const TUndoPoemState& state);
    template <class Change>
    bool StructureEdit(TUndoType type, Change change);
    void ApplyCells(const TUndoStep& step, bool forward);
    void Apply(const TUndoStep& step, bool forward);
    std::string& TextRef(TPoemText which);
    double Now() const { return now_ ? now_() : 0.0; }

    tEditPoem edit_;
    TPoemCaret caret_;
    TUndoList undo_;
    int width_ = kLayoutUnwrapped;
    bool has_poem_ = false;
    std::function<double()> now_;
    std::function<void(int, TCellPos)> run_script_;
    const TCellChangeHooks* step_hooks_ = nullptr;
};

}  // namespace yb
