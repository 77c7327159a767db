#pragma once
// The undo list of the poem being written: at most 200 steps, a current
// position, and the captions of the undo and redo menus.
//
// A step is one action of the writer, however many cells it touched: a
// keystroke whose character flows on into a repeat-rhyme cell, a delete of a
// selection, or a paste is one step.  Cell positions are kept as character
// indexes (CharIndexOf), and grids as lines laid out one per logical line, so
// a step still applies after the grid was laid out to another width.

#include <cstdint>
#include <string>
#include <vector>

#include "scores/poem.h"

namespace yb {

// Step types; the numbers are those of the menus and never change.
enum class TUndoType : std::uint8_t {
    kRhymeSystem = 0,        // 改變用韻
    kType = 1,               // 鍵入
    kDelete = 2,             // 刪除
    kAuthor = 3,             // 修改作者
    kTitle = 4,              // 修改標題
    kPreface = 5,            // 修改序
    kComment = 6,            // 修改說明
    kRemark = 7,             // 修改備註
    kInsertPunctuation = 8,  // 插入標點
    kInsertPadding = 9,      // 插入襯字
    kDeletePadding = 10,     // 移除襯字
    kInsertEmptyLine = 11,   // 插入空行
    kDeleteEmptyLine = 12,   // 移除空行
    kInsertLine = 13,        // 插入行
    kDeleteLine = 14,        // 移除行
    kPaste = 15,             // 貼上
    kDoubleTune = 16,        // 使用雙調
    kSingleTune = 17,        // 不用雙調
    kInsertScore = 18,       // 插入曲譜
    kDeleteScore = 19,       // 移除曲譜
    kVerseLength = 20,       // 改變律數
    kPaddingSentences = 21,  // 改變襯句
};

// The menu name of a step type (Big5), empty for an unknown value.
std::string UndoTypeName(TUndoType type);

// What a step changed, by type:
//   kRhymeSystem                the rhyme system (old_number, new_number)
//   kType, kDelete              cells (cells)
//   kAuthor .. kRemark          a text (old_text, new_text)
//   kInsertPunctuation ..       the whole grid and the caret (before, after)
struct TUndoCell {
    int index = 0;  // CharIndexOf the cell
    std::string old_ch;
    std::string new_ch;
};

struct TUndoPoemState {
    tpoemText lines;  // laid out one per logical line
    int caret = 0;    // CharIndexOf the caret
    std::int32_t couplets = 0;
    std::int32_t padding_sentences = 0;
    bool double_tune = false;
};

struct TUndoStep {
    TUndoType type = TUndoType::kType;
    bool was_modified = false;  // the poem was modified before this step
    bool by_script = false;     // made by a cell script on behalf of another step
    double time = 0;            // when the step was made, days since 1899-12-30
    int old_number = 0;
    int new_number = 0;
    std::vector<TUndoCell> cells;
    std::string old_text;
    std::string new_text;
    TUndoPoemState before;
    TUndoPoemState after;

    // The step changes the whole grid (types 8 to 21).
    bool ChangesGrid() const;
};

class TUndoList {
  public:
    static constexpr int kCapacity = 200;
    static constexpr int kMenuSteps = 20;

    // Adds a step after the current position: the steps that could be redone
    // go, and when the list is full the oldest step is dropped.
    void Record(TUndoStep step);
    void Clear();

    bool CanUndo() const { return position_ >= 0; }
    bool CanRedo() const { return position_ + 1 < static_cast<int>(steps_.size()); }
    // The step to undo (and moves the position down), or nullptr when none.
    const TUndoStep* Undo();
    // The step to redo (and moves the position up), or nullptr when none.
    const TUndoStep* Redo();

    // The step Undo would return, without moving; nullptr when none.
    const TUndoStep* NextUndo() const;
    const TUndoStep* NextRedo() const;

    int Size() const { return static_cast<int>(steps_.size()); }
    // Index of the last applied step, -1 when there is nothing to undo.
    int Position() const { return position_; }
    const TUndoStep& At(int index) const { return steps_[static_cast<std::size_t>(index)]; }

    // The menu captions (Big5), nearest step first, at most kMenuSteps:
    // "(&1) 取消鍵入：風" ... for undo, "(&1) 重做刪除：風" for redo.  Entry n
    // undoes (or redoes) n + 1 steps.
    std::vector<std::string> UndoMenu() const;
    std::vector<std::string> RedoMenu() const;

  private:
    std::vector<TUndoStep> steps_;
    int position_ = -1;
};

}  // namespace yb
