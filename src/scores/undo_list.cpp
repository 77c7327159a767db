/*
 * Keeps the steps of a poem's edits in order, with a position that Undo and Redo move down and up
 * over one shared vector. Record drops any redoable steps and, once the list is full, the oldest
 * one. The menu captions read the steps outward from the position.
 */
#include "scores/undo_list.h"

#include <array>

#include "text/big5_literal.h"

namespace yb {

namespace {

constexpr std::string_view kAccelerators = "1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ";

std::string Caption(const TUndoStep& step, int n, std::string_view verb) {
    std::string caption = "(&";
    // n is the entry's place in its menu, below kMenuSteps (20), so it never passes the 36
    // accelerators.
    caption += kAccelerators[static_cast<std::size_t>(n) % kAccelerators.size()];
    caption += ") ";
    caption += Big5Literal(verb);
    caption += UndoTypeName(step.type);
    // Only typing and deleting name a character, that of the first cell: the new one typed, or the
    // old one deleted.
    if ((step.type == TUndoType::kType || step.type == TUndoType::kDelete) && !step.cells.empty()) {
        caption += Big5Literal("：");
        const TUndoCell& cell = step.cells.front();
        caption += step.type == TUndoType::kType ? cell.new_ch : cell.old_ch;
    }
    return caption;
}

}  // namespace

std::string UndoTypeName(TUndoType type) {
    // Built once, converted to Big5, and indexed by the enum's value, so the order must match
    // TUndoType.
    static const std::array<std::string, 22> names = [] {
        const std::array<std::string_view, 22> utf8 = {
            "改變用韻", "鍵入",     "刪除",     "修改作者", "修改標題", "修改序",
            "修改說明", "修改備註", "插入標點", "插入襯字", "移除襯字", "插入空行",
            "移除空行", "插入行",   "移除行",   "貼上",     "使用雙調", "不用雙調",
            "插入曲譜", "移除曲譜", "改變律數", "改變襯句"};
        std::array<std::string, 22> out;
        for (std::size_t i = 0; i < utf8.size(); ++i) out[i] = Big5Literal(utf8[i]);
        return out;
    }();
    const auto index = static_cast<std::size_t>(type);
    return index < names.size() ? names[index] : std::string();
}

bool TUndoStep::ChangesGrid() const {
    // Rests on the enum order: every type from kInsertPunctuation (8) up changes the grid.
    return static_cast<int>(type) >= static_cast<int>(TUndoType::kInsertPunctuation);
}

void TUndoList::Record(TUndoStep step) {
    // Cutting to position_ + 1 drops the redoable steps; at position -1 it empties the list. With
    // 200 steps at position 199, the oldest is erased, the position goes to 198 and the push
    // leaves 200 steps at 199.
    steps_.resize(static_cast<std::size_t>(position_ + 1));
    if (static_cast<int>(steps_.size()) >= kCapacity) {
        steps_.erase(steps_.begin());
        --position_;
    }
    steps_.push_back(std::move(step));
    position_ = static_cast<int>(steps_.size()) - 1;
}

void TUndoList::Clear() {
    steps_.clear();
    position_ = -1;
}

const TUndoStep* TUndoList::Undo() {
    if (!CanUndo()) return nullptr;
    // Returns the step at the position, then moves below it.
    return &steps_[static_cast<std::size_t>(position_--)];
}

const TUndoStep* TUndoList::Redo() {
    if (!CanRedo()) return nullptr;
    // Moves up first, then returns that step.
    return &steps_[static_cast<std::size_t>(++position_)];
}

const TUndoStep* TUndoList::NextUndo() const {
    return CanUndo() ? &steps_[static_cast<std::size_t>(position_)] : nullptr;
}

const TUndoStep* TUndoList::NextRedo() const {
    return CanRedo() ? &steps_[static_cast<std::size_t>(position_ + 1)] : nullptr;
}

std::vector<std::string> TUndoList::UndoMenu() const {
    std::vector<std::string> out;
    for (int i = position_; i >= 0 && static_cast<int>(out.size()) < kMenuSteps; --i) {
        out.push_back(Caption(At(i), static_cast<int>(out.size()), "取消"));
    }
    return out;
}

std::vector<std::string> TUndoList::RedoMenu() const {
    std::vector<std::string> out;
    for (int i = position_ + 1; i < Size() && static_cast<int>(out.size()) < kMenuSteps; ++i) {
        out.push_back(Caption(At(i), static_cast<int>(out.size()), "重做"));
    }
    return out;
}

}  // namespace yb
