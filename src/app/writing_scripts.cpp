// The score book's scripts in writing mode: a score's own script when it is
// loaded, a cell's change script as a character lands in it, a cell's click
// script when the writer clicks it, and the score commands they may give
// (copying a character on, the tone rules, the choice of a pattern, padding
// sentences, the length of a regulated verse).
#include <algorithm>
#include <cstdlib>

#include "app/main_window.h"
#include "app/script_parser.h"
#include "app/writing_controller.h"
#include "scores/score_model.h"
#include "theme/qt_text.h"

namespace yb::app {

namespace {

TCellPos CellOf(const ScriptContext& c) { return {c.CellLine, c.CellIndex}; }

bool IsCell(const tpoem& poem, TCellPos cell) { return GridCellAt(poem.lines, cell) != nullptr; }

}  // namespace

void WritingController::RunScoreLoadedScript() {
    const tEditPoem& edit = editor_.Edit();
    const fpoem* score =
        ArticleAt(scoreBook_, edit.score_part, edit.score_chapter, edit.score_article);
    if (!score || score->Script <= 0) return;
    window_.RunScoreBookScript(scoreBook_, score->Script, stScore);
    editor_.Recheck();
}

void WritingController::RunCellClickScript(TCellPos cell) {
    const tPoemChar* c = GridCellAt(editor_.Poem().lines, cell);
    if (!c || c->click_script <= 0) return;
    window_.RunScoreBookScript(scoreBook_, c->click_script, stClick, true, cell.line, cell.cell);
}

void WritingController::ScriptCopyTo(const ScriptContext& c, int offset) {
    if (!editor_.HasPoem() || !IsCell(editor_.Poem(), CellOf(c))) return;
    // Inside the writer's step: the copied character joins its undo step.
    CopyTo(editor_.MutablePoem(), CellOf(c), offset, c.User, editor_.StepHooks());
}

void WritingController::ScriptToneRule(const ScriptContext& c, int command, int offset) {
    if (!editor_.HasPoem() || !IsCell(editor_.Poem(), CellOf(c))) return;
    static const TToneRule kRules[] = {TToneRule::kPreventGuPing, TToneRule::kMakeDifferent,
                                       TToneRule::kMakeSame, TToneRule::kPreventGuZhe};
    if (command < scPreventGuPing || command > scPreventGuZhe) return;
    ApplyToneRule(editor_.MutablePoem(), CellOf(c), offset, kRules[command - scPreventGuPing]);
    if (!editor_.StepHooks()) editor_.Recheck();  // a step checks when it ends
}

void WritingController::ScriptBestFit(const ScriptContext& c,
                                      const std::array<std::string, 4>& patterns) {
    if (!editor_.HasPoem() || !IsCell(editor_.Poem(), CellOf(c))) return;
    BestFit(editor_.MutablePoem(), CellOf(c), {patterns.begin(), patterns.end()});
    if (!editor_.StepHooks()) editor_.Recheck();
}

void WritingController::ScriptSetInsertion(const ScriptContext& c, const std::string& form,
                                           int unit, int most, const std::string& prompt) {
    if (!editor_.HasPoem()) return;
    if (c.Trigger == stScore) {
        // form names the clickable cell whose click script sets the
        // parameters; unit is the count the loaded poem starts with.
        const int wanted = std::atoi(form.c_str());
        int seen = 0;
        const tpoemText& lines = editor_.Poem().lines;
        for (int l = 0; l < static_cast<int>(lines.size()); ++l)
            for (int k = 0; k < static_cast<int>(lines[l].cells.size()); ++k) {
                const tPoemChar& cell = lines[l].cells[k];
                if (cell.IsFiller() || cell.click_script <= 0 || ++seen != wanted) continue;
                insertionQuiet_ = true;
                window_.RunScoreBookScript(scoreBook_, cell.click_script, stClick, false, l, k);
                insertionQuiet_ = false;
                if (insertion_.form < 0) return;
                editor_.PlaceCaret({l, k}, false);
                editor_.SetPaddingSentences(insertion_, std::min(unit, insertion_.Maximum()));
                return;
            }
        return;
    }
    insertion_ = ParseInsertion(form, unit, most, prompt);
    if (insertionQuiet_ || insertion_.form < 0 || !modes_.Editing()) return;
    const int count =
        AskNumber(QFromBig5(InsertionPrompt(insertion_)),
                  std::max(0, RepeatCount(editor_.Poem().lines, editor_.Caret().Current())), 0,
                  insertion_.Maximum());
    if (count >= 0) editor_.SetPaddingSentences(insertion_, count);
}

void WritingController::ScriptSetPoemScore(const ScriptContext&, int couplets) {
    if (editor_.HasPoem()) SetPoemScore(editor_, couplets);
}

}  // namespace yb::app
