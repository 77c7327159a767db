#pragma once
// Writing mode in the window: the score book, the pick dialog, the poem being
// written shown in the poem grid with its candidates, and the files it is
// saved to.  The editing itself is the core's TPoemEditor; this class only
// maps keys, input method text, clicks and actions to it and shows its state.

#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "app/grid_input.h"
#include "books/book.h"
#include "collections/poem_collection.h"
#include "scores/poem_editor.h"
#include "scores/writing_modes.h"

class QKeyEvent;
class QMenu;
class QAction;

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
    /// Saves into a chosen collection file: an existing collection gets the
    /// poem as a new entry, a new file becomes a collection "未命名詩集".
    bool SaveAs();
    bool SaveInto(const std::string& path, int entry);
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

  private:
    void Leave();
    void ShowTexts();
    void UpdateActions();
    void ConnectActions();
    void ConnectTextControls();
    void ConnectStructureActions();
    void UpdateStructureActions();
    void RunStructureAction(const std::string& name);
    int AskNumber(const QString& prompt, int value, int low, int high);
    void EditLabel(const char* name, TPoemText which);
    int Width() const;
    void Message(const QString& text);

    TPoemForm& window_;
    TPoemEditor editor_;
    TWritingModes modes_;
    fbook scoreBook_;
    fbook browseBook_;  // the poem folder's collections, for the pick dialog
    std::string scoreBookPath_;
    bool scoreBookLoaded_ = false;
    TPoemCollection collections_;
    QAction* undoMenuAction_ = nullptr;  // Alt+Z
    QAction* redoMenuAction_ = nullptr;  // Alt+X
};

}  // namespace yb::app
