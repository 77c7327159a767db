#pragma once
// Writing mode in the window: the score book, the pick dialog, the poem being
// written shown in the poem grid with its candidates, and the files it is
// saved to.  The editing itself is the core's TPoemEditor; this class only
// maps keys, input method text, clicks and actions to it and shows its state.

#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <string>
#include <utility>

#include "app/grid_input.h"
#include "app/script_host.h"
#include "books/book.h"
#include "collections/poem_collection.h"
#include "scores/poem_editor.h"
#include "scores/score_commands.h"
#include "scores/writing_modes.h"

class QKeyEvent;
class QMenu;
class QAction;

namespace yb::windows {
class TTocForm;
}

namespace yb::app {

class TPoemForm;

/// What an export writes.
enum class TExportFormat { kBig5Text = 0, kGbText, kUtf8Text, kHtml, kBBCode };

class WritingController : public QObject, public GridInput {
    Q_OBJECT
  public:
    explicit WritingController(TPoemForm& window);

    /// F7 and the reader/editor actions. Entering loads the score book and,
    /// with no poem being written, opens the pick dialog (cancel: reading).
    void Enter(bool on);
    bool InWritingMode() const { return modes_.InWritingMode(); }
    bool Editing() const { return modes_.Editing(); }
    /// The pick dialog on the score page (or the page of the poem folder's
    /// collections); true when a score was chosen and a new poem started
    /// from it, or a poem of a collection was opened.
    bool PickScore(TPickPage page = TPickPage::kScores);
    /// Shows the poem being written for editing (F8).
    void GotoEditing();
    /// The unsaved-work question; false when the user cancels.
    bool CanLeaveUnsaved();
    /// Saves where the poem came from, else as 另存.
    bool Save();
    /// 另存: the contents window's save page, on the new-collection entry.
    /// OK on a collection saves the poem into it as a new poem; the new
    /// collection entry makes a collection "未命名詩集" (file dialog) and lists
    /// it; the separate-file entry saves into a new file of its own.
    bool SaveAs();
    /// A command on a node of the collection pages (the contents window's
    /// TocAction): deleting a poem or a collection, backing one up, a poem's
    /// favourite level.  Returns the action's answer.
    int CollectionAction(int argument, int action, const fbook* book, int entry, int toc);
    /// The hint of a node of the collection pages: what a special entry does,
    /// a collection's file and poem count, a poem's file and whether the
    /// current score book has its score.
    QString CollectionHint(const fbook* book, int entry, int toc) const;
    /// Points the contents window's node commands and hints at the collection
    /// pages; `restore` gets what they were, to be put back when the window closes.
    void HookCollectionCommands(
        windows::TTocForm& toc,
        std::pair<std::function<int(int, const fbook*, int, int, int, int)>,
                  std::function<QString(int, const fbook*, int, int)>>& restore);
    bool SaveInto(const std::string& path, int entry);
    /// Starts writing on the score titled `title` (UTF-8) without the pick
    /// dialog, types `text` into it and puts the caret on the first cell that
    /// holds `caret` (when given); false when the score book has no such score.
    bool StartOnScore(const QString& title, const QString& text, const QString& caret);
    /// Opens a poem file (a collection's latest entry) straight into editing.
    bool OpenPoemFile(const std::string& path, int entry = -1);
    /// 讀稿: a poem file chosen with the file dialog.
    bool LoadPoem();

    TPoemEditor& Editor() { return editor_; }
    const fbook& ScoreBook() const { return scoreBook_; }
    /// Loads the score book (the one named on the command line, else score.pbz).
    bool EnsureScoreBook();
    /// The explanation of a cell of the poem being written (Big5).
    std::string CellHint(int line, int cell) const;

    /// Replaceable for tests: the file dialog (save: true for 另存) and the
    /// Yes/No/Cancel question (returns kMrYes, kMrNo or kMrCancel).
    std::function<QString(bool save)> ChooseFile;
    std::function<int(const QString& question)> Ask;
    /// Replaceable for tests: asks for a number in [low, high]; -1 on cancel.
    std::function<int(const QString& prompt, int value, int low, int high)> AskInt;

    // GridInput
    bool GridKey(QKeyEvent* event) override;
    void GridCommit(const QString& text) override;
    void GridClick(TCellPos cell, bool extend) override;

    /// Redraws the grid, the candidates, the texts and the actions.
    void Refresh();
    void PasteText(const QString& text);
    void Undo();
    void Redo();
    void Cut();
    void EditPoemInfo();
    /// Shows example n of the score (0: the score symbols) faintly in the empty cells.
    void ShowExample(int n);
    /// The poem being written in an export format (Big5).
    std::string ExportText(TExportFormat format) const;
    /// Writes an export to a file (replaced safely); false with the message shown.
    bool ExportPoem(const QString& file, TExportFormat format);
    void ExportToFile();
    void CopyExport(TExportFormat format);
    /// The undo (or redo) steps, nearest first; entry n takes n + 1 steps.
    void FillStepMenu(QMenu& menu, bool redo);
    /// The tunes that may follow the caret's score (SETNEXTSCORE empties the
    /// list first, APPENDNEXTSCORE adds to it); they come from the score
    /// section's script, run when the caret enters another section.
    void SetNextScore(bool append, std::uint32_t uniqueId);
    const TNextScores& NextScores() const { return nextScores_; }
    /// The insert-score menu: one item per tune found in the score book;
    /// choosing one appends that tune after the last section.
    void FillInsertScoreMenu(QMenu& menu);
    /// The insert menu: the structure actions that apply at the caret and the
    /// tunes that may follow; empty outside editing.
    void FillInsertMenu(QMenu& menu);
    /// Opens the insert-score menu at the mouse; enabled while tunes may follow.
    QAction* InsertScoreAction() const { return insertScoreAction_; }

    /// The score commands of the score book's scripts (score loaded, a
    /// cell's character changed, a cell clicked), on the poem being written
    /// at the script's cell.
    void ScriptCopyTo(const ScriptContext& c, int offset);
    void ScriptToneRule(const ScriptContext& c, int command, int offset);
    void ScriptBestFit(const ScriptContext& c, const std::array<std::string, 4>& patterns);
    void ScriptSetInsertion(const ScriptContext& c, const std::string& form, int unit, int most,
                            const std::string& prompt);
    void ScriptSetPoemScore(const ScriptContext& c, int couplets);

  private:
    void Leave();
    void ShowTexts();
    void UpdateActions();
    void ConnectActions();
    void ConnectTextControls();
    void ConnectStructureActions();
    void UpdateStructureActions();
    void RunStructureAction(const std::string& name);
    void EnterCaretSection();
    /// Runs the new poem's score script (trigger: score loaded).
    void RunScoreLoadedScript();
    /// Runs a cell's click script after the caret was put on it.
    void RunCellClickScript(TCellPos cell);
    bool SaveAsNewFile();
    bool NewCollection();
    /// A collection's information (標題, 作者 ...) in the property dialog; true after OK.
    bool EditCollectionInfo(const std::string& path);
    const TTocEntry* TocEntryOf(const fbook* book, int entry, int toc) const;
    int AskNumber(const QString& prompt, int value, int low, int high);
    void EditLabel(const char* name, TPoemText which);
    int Width() const;
    void Message(const QString& text);

    TPoemForm& window_;
    TPoemEditor editor_;
    TWritingModes modes_;
    fbook scoreBook_;
    fbook browseBook_;  // the poem folder's collections, for the pick dialog
    fbook saveBook_;    // the save page
    std::string scoreBookPath_;
    bool scoreBookLoaded_ = false;
    TPoemCollection collections_;
    TNextScores nextScores_;
    std::int32_t scriptScore_ = -1;  // the score whose section script ran last
    TInsertionParams insertion_;     // the padding-sentence parameters last set
    bool insertionQuiet_ = false;    // a score being loaded sets them without asking
    QAction* insertScoreAction_ = nullptr;
    QAction* undoMenuAction_ = nullptr;  // Alt+Z
    QAction* redoMenuAction_ = nullptr;  // Alt+X
};

}  // namespace yb::app
