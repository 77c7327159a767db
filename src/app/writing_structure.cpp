// Writing mode's structure actions (punctuation, padding characters and
// sentences, empty lines, double tune, verse length, extra tunes) and the
// undo and redo step menus.
#include <QAction>
#include <QCursor>
#include <QInputDialog>
#include <QMenu>

#include "app/main_window.h"
#include "app/script_parser.h"
#include "app/writing_controller.h"
#include "scores/poem_build.h"
#include "theme/qt_text.h"

namespace yb::app {

namespace {

// One structure action: its name, caption, key, when it is on and what it does.
struct TStructureAction {
    // The object name used to find the window's action and to select the branch in
    // RunStructureAction.
    const char* name;
    const char* caption;
    // Empty for every action except deleting a padding character; an empty sequence leaves any
    // existing shortcut alone.
    QKeySequence key;
    // Called on editor_ by UpdateStructureActions; together with being in editing it decides
    // whether the action is enabled.
    bool (TPoemEditor::*can)() const;
};

// Connecting and updating walk this table in order. FillInsertMenu picks its actions by name and
// uses its own order.
const TStructureAction kStructureActions[] = {
    {"AC_INSERT_PUNCTUATION", "插入標點", {}, &TPoemEditor::CanInsertPunctuation},
    {"AC_INSERT_CHAR", "插入襯字", {}, &TPoemEditor::CanInsertPaddingChar},
    {"AC_DELETE_CHAR", "刪除襯字 (Shift+Del)", QKeySequence(Qt::SHIFT | Qt::Key_Delete),
     &TPoemEditor::CanDeletePaddingChar},
    {"AC_INSERT_LINE", "插入襯句", {}, &TPoemEditor::CanInsertLine},
    {"AC_DELETE_LINE", "刪除襯句", {}, &TPoemEditor::CanDeleteLine},
    {"AC_INSERT_EMPTY_LINE", "插入空行", {}, &TPoemEditor::CanInsertEmptyLine},
    {"AC_DELETE_EMPTY_LINE", "刪除空行", {}, &TPoemEditor::CanDeleteEmptyLine},
    {"AC_SET_DOUBLE", "雙調", {}, &TPoemEditor::CanSetDoubleTune},
    {"AC_SET_POEM_LENGTH", "律詩聯數...", {}, &TPoemEditor::CanSetVerseLength},
    {"AC_DELETE_SCORE", "刪除曲譜", {}, &TPoemEditor::CanDeleteScore},
};

}  // namespace

// An action the window already has under the same object name is reused; otherwise a new one is
// created, owned by the window and added to it. Window-wide shortcut context makes keys such as
// Shift+Del work anywhere in the window.
void WritingController::ConnectStructureActions() {
    for (const TStructureAction& s : kStructureActions) {
        QAction* action = window_.FindAction(s.name);
        if (!action) {
            action = new QAction(&window_);
            action->setObjectName(s.name);
            window_.addAction(action);
        }
        action->setText(QFromUtf8(s.caption));
        action->setToolTip(QFromUtf8(s.caption));
        if (!s.key.isEmpty()) action->setShortcut(s.key);
        action->setShortcutContext(Qt::WindowShortcut);
        const std::string name = s.name;
        // The name is captured by value, since `s` belongs to the loop.
        connect(action, &QAction::triggered, this, [this, name] { RunStructureAction(name); });
    }
    // Only the double-tune action is checkable. Its check mark follows editor_.DoubleTune() in
    // UpdateStructureActions.
    if (QAction* action = window_.FindAction("AC_SET_DOUBLE")) action->setCheckable(true);
    // The insert-score menu at the mouse.
    auto* insert = new QAction(&window_);
    insert->setObjectName("MI_INSERTSCORE");
    window_.addAction(insert);
    insertScoreAction_ = insert;
    insert->setText(QFromUtf8("插入曲譜"));
    insert->setToolTip(QFromUtf8("插入曲譜"));
    // The menu is built anew on each trigger, so it lists the tunes known at that moment. An empty
    // menu is not shown.
    connect(insert, &QAction::triggered, this, [this] {
        QMenu menu(&window_);
        FillInsertScoreMenu(menu);
        if (!menu.isEmpty()) menu.exec(QCursor::pos());
    });
    // Alt+Z and Alt+X open the undo and redo step menus at the mouse.
    for (const bool redo : {false, true}) {
        auto* action = new QAction(&window_);
        action->setObjectName(redo ? "AC_REDO_MENU" : "AC_UNDO_MENU");
        action->setText(redo ? QFromUtf8("重做") : QFromUtf8("取消"));
        action->setShortcut(QKeySequence(Qt::ALT | (redo ? Qt::Key_X : Qt::Key_Z)));
        action->setShortcutContext(Qt::WindowShortcut);
        window_.addAction(action);
        (redo ? redoMenuAction_ : undoMenuAction_) = action;
        connect(action, &QAction::triggered, this, [this, redo] {
            QMenu menu(&window_);
            FillStepMenu(menu, redo);
            if (!menu.isEmpty()) menu.exec(QCursor::pos());
        });
    }
}

// Each table action is enabled only while editing and when its `can` method agrees. Insert-score
// also needs tunes that may follow and a caret that does not span several sections (the
// kCaretManySections bit clear).
void WritingController::UpdateStructureActions() {
    const bool editing = modes_.Editing();
    for (const TStructureAction& s : kStructureActions)
        if (QAction* a = window_.FindAction(s.name)) a->setEnabled(editing && (editor_.*s.can)());
    if (QAction* a = window_.FindAction("AC_SET_DOUBLE")) a->setChecked(editor_.DoubleTune());
    if (QAction* a = insertScoreAction_)
        a->setEnabled(editing && !nextScores_.Ids().empty() &&
                      (editor_.CaretState() & kCaretManySections) == 0);
    if (undoMenuAction_) undoMenuAction_->setEnabled(editing && editor_.CanUndo());
    if (redoMenuAction_) redoMenuAction_->setEnabled(editing && editor_.CanRedo());
}

// Nothing happens outside editing. An unknown name matches no branch and only leads to the
// refresh.
void WritingController::RunStructureAction(const std::string& name) {
    if (!modes_.Editing()) return;
    if (name == "AC_INSERT_PUNCTUATION") {
        editor_.InsertPunctuation({});
    } else if (name == "AC_INSERT_CHAR") {
        editor_.InsertPaddingChar();
    } else if (name == "AC_DELETE_CHAR") {
        editor_.DeletePaddingChar();
    } else if (name == "AC_INSERT_LINE") {
        editor_.InsertLine();
    } else if (name == "AC_DELETE_LINE") {
        editor_.DeleteLine();
    } else if (name == "AC_INSERT_EMPTY_LINE") {
        editor_.InsertEmptyLine();
    } else if (name == "AC_DELETE_EMPTY_LINE") {
        editor_.DeleteEmptyLine();
    } else if (name == "AC_SET_DOUBLE") {
        // The chosen example fills the new stanza too.
        if (editor_.SetDoubleTune(!editor_.DoubleTune()) && editor_.Edit().example > 0)
            editor_.ShowExample(scoreBook_, editor_.Edit().example);
    } else if (name == "AC_SET_POEM_LENGTH") {
        // AskNumber gives -1 on cancel, so only values of 2 or more change the length. The dialog
        // starts on the current couplet count.
        if (!editor_.CanSetVerseLength()) return;
        const int couplets =
            AskNumber(QFromUtf8("請輸入律詩聯數 (2-300)："), editor_.Edit().couplets, 2, 300);
        if (couplets >= 2) editor_.SetVerseLength(couplets);
    } else if (name == "AC_DELETE_SCORE") {
        editor_.DeleteLastScore();
    }
    Refresh();  // the actions follow the model even when nothing changed
}

// Ignored outside editing. Set replaces the list with one tune; Append adds one to it.
void WritingController::SetNextScore(bool append, std::uint32_t uniqueId) {
    if (!modes_.Editing()) return;
    append ? nextScores_.Append(uniqueId) : nextScores_.Set(uniqueId);
}

// Tunes missing from the score book are dropped from `found`. Captions and ids are then paired by
// index, stopping at the shorter list. For ids {A, B, C} with B missing, found is {A, C}, and the
// second item appends C.
void WritingController::FillInsertScoreMenu(QMenu& menu) {
    if (!modes_.Editing()) return;
    // The captions name only the tunes the score book has, in the list's order.
    std::vector<std::uint32_t> found;
    for (const std::uint32_t id : nextScores_.Ids()) {
        int part = -1, chapter = -1, article = -1;
        if (FindArticleByUniqueId(scoreBook_, id, part, chapter, article)) found.push_back(id);
    }
    const std::vector<std::string> captions = nextScores_.MenuCaptions(scoreBook_);
    for (std::size_t i = 0; i < captions.size() && i < found.size(); ++i) {
        QAction* a = menu.addAction(QFromBig5(captions[i]));
        const std::uint32_t id = found[i];
        connect(a, &QAction::triggered, this, [this, id] {
            // Editing is checked again when the item is chosen, not only when the menu was filled.
            if (!modes_.Editing()) return;
            editor_.AppendScore(scoreBook_, id);
            Refresh();
        });
    }
}

void WritingController::FillInsertMenu(QMenu& menu) {
    if (!modes_.Editing()) return;
    // The actions are updated first, so isEnabled below reflects the caret as it is now.
    UpdateStructureActions();
    for (const char* name :
         {"AC_INSERT_PUNCTUATION", "AC_INSERT_CHAR", "AC_DELETE_CHAR", "AC_INSERT_LINE",
          "AC_DELETE_LINE", "AC_INSERT_EMPTY_LINE", "AC_DELETE_EMPTY_LINE"})
        if (QAction* a = window_.FindAction(name); a && a->isEnabled()) menu.addAction(a);
    // The tunes that may follow, while the insert-score action is on.
    if (insertScoreAction_ && insertScoreAction_->isEnabled() && insertScoreAction_->isVisible()) {
        // The submenu is parented to `menu`. An empty one is deleted rather than shown.
        auto* tunes = new QMenu(insertScoreAction_->text(), &menu);
        FillInsertScoreMenu(*tunes);
        if (tunes->isEmpty())
            delete tunes;
        else
            menu.addMenu(tunes);
    }
}

void WritingController::EnterCaretSection() {
    // A caret that enters the lines of another score runs that score's
    // section script, which names the tunes that may follow it.
    const tpoemText& lines = editor_.Poem().lines;
    // A line with score_id 0 belongs to the poem's own score, identified by its unique id.
    // scriptScore_ keeps the caret from rerunning the script while it stays in the same section.
    // The tune list is cleared on every change, even when the new score is not in the book.
    const int line = editor_.Caret().Current().line;
    if (line < 0 || line >= static_cast<int>(lines.size())) return;
    std::int32_t id = lines[static_cast<size_t>(line)].score_id;
    if (id == 0) id = static_cast<std::int32_t>(editor_.Poem().unique_id);
    if (id == scriptScore_) return;
    scriptScore_ = id;
    nextScores_.Clear();
    int part = -1, chapter = -1, article = -1;
    if (!FindArticleByUniqueId(scoreBook_, static_cast<std::uint32_t>(id), part, chapter, article))
        return;
    const fpoem* score = ArticleAt(scoreBook_, part, chapter, article);
    if (score && score->Script > 0)
        window_.RunScoreBookScript(scoreBook_, score->Script, stSection);
}

// The test hook is used when set. Otherwise an integer dialog with step 1 returns the number, or
// -1 on cancel, which callers treat as no change.
int WritingController::AskNumber(const QString& prompt, int value, int low, int high) {
    if (AskInt) return AskInt(prompt, value, low, high);
    bool ok = false;
    const int n =
        QInputDialog::getInt(&window_, QFromUtf8("韻筆"), prompt, value, low, high, 1, &ok);
    return ok ? n : -1;
}

// Captions run nearest step first, and item i takes i + 1 steps: the third item (i = 2) undoes or
// redoes three. Editing is checked again when an item is chosen.
void WritingController::FillStepMenu(QMenu& menu, bool redo) {
    if (!modes_.Editing()) return;
    const std::vector<std::string> captions =
        redo ? editor_.Undos().RedoMenu() : editor_.Undos().UndoMenu();
    for (int i = 0; i < static_cast<int>(captions.size()); ++i) {
        QAction* a = menu.addAction(QFromBig5(captions[static_cast<size_t>(i)]));
        // Entry i takes i + 1 steps.
        connect(a, &QAction::triggered, this, [this, redo, i] {
            if (!modes_.Editing()) return;
            redo ? editor_.RedoSteps(i + 1) : editor_.UndoSteps(i + 1);
            ShowTexts();
            Refresh();
        });
    }
}

}  // namespace yb::app
