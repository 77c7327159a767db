/*
 * Tracks the window's mode (reading, browsing, editing, picking) as the writer enters writing,
 * picks a score or poem, and confirms or cancels. Each call reports what the caller should show
 * next. Picking saves the mode it came from so Cancel can return to it.
 */
#include "scores/writing_modes.h"

namespace yb {

TEnterResult TWritingModes::EnterWriting(bool on, bool proceed, bool has_poem) {
    // Switching on while already writing, or off while not writing, changes nothing.
    if (on == InWritingMode()) return TEnterResult::kNothing;
    if (!on) {
        mode_ = TWindowMode::kReading;
        return TEnterResult::kNothing;
    }
    mode_ = TWindowMode::kBrowsing;
    if (proceed) return TEnterResult::kBrowse;
    // Entering always lands in browsing; the result only tells what to do next.
    return has_poem ? TEnterResult::kGotoEditing : TEnterResult::kPickScore;
}

bool TWritingModes::GotoEditing(bool has_score, bool force) {
    if (!has_score || mode_ == TWindowMode::kReading || mode_ == TWindowMode::kPicking) {
        return false;
    }
    // A window that is already editing reports true without change.
    if (mode_ != TWindowMode::kBrowsing && !force) return mode_ == TWindowMode::kEditing;
    mode_ = TWindowMode::kEditing;
    return true;
}

bool TWritingModes::NavigateScoreBook() {
    if (mode_ != TWindowMode::kEditing) return false;
    mode_ = TWindowMode::kBrowsing;
    return true;
}

void TWritingModes::BeginPick(TPickPage page) {
    // Only the first of nested picks saves the mode, so Cancel returns to the mode before any
    // picking.
    if (!picking_) saved_ = mode_;
    picking_ = true;
    page_ = page;
    mode_ = TWindowMode::kPicking;
}

TConfirmResult TWritingModes::Confirm(TPickItem item, bool has_unique_id) {
    if (!picking_) return TConfirmResult::kRefused;
    // A refusal leaves the picking state and mode as they were.
    if (!has_unique_id) return TConfirmResult::kRefused;
    picking_ = false;
    mode_ = TWindowMode::kEditing;
    return item == TPickItem::kScore ? TConfirmResult::kNewPoem : TConfirmResult::kLoadPoem;
}

TCancelResult TWritingModes::Cancel(bool has_poem) {
    const TWindowMode before = picking_ ? saved_ : mode_;
    picking_ = false;
    // Editing or browsing is resumed only with a poem; without one the window falls back to
    // reading.
    if (before == TWindowMode::kEditing && has_poem) {
        mode_ = TWindowMode::kEditing;
        return TCancelResult::kShowPoem;
    }
    if (before == TWindowMode::kBrowsing && has_poem) {
        mode_ = TWindowMode::kBrowsing;
        return TCancelResult::kShowScore;
    }
    mode_ = TWindowMode::kReading;
    return before == TWindowMode::kReading ? TCancelResult::kBackToReading
                                           : TCancelResult::kLeaveWriting;
}

}  // namespace yb
