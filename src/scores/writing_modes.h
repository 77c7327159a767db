#pragma once
// The window modes of reading and writing and the pick dialog's state
// machine, as a plain class: the main window asks it what a user action
// leads to and carries out the answer (loading the score book, opening the
// dialog, showing the poem).
//
//   0 reading ──EnterWriting──▶ 1 browsing the score book ──GotoEditing──▶ 2 editing
//       ▲                          ▲    │                                   │
//       └──────LeaveWriting────────┘    └◀──────NavigateScoreBook──────────┘
//   any mode ──BeginPick──▶ 4 picking ──Confirm / Cancel──▶ the mode it leads to
//
// Cancelling a pick returns to where the pick began: editing when a poem was
// being edited, the score shown before when browsing, and reading otherwise
// (so cancelling the first pick right after entering writing mode goes back
// to reading with no poem being written).

#include <cstdint>

namespace yb {

enum class TWindowMode : std::uint8_t {
    kReading = 0,
    kBrowsing = 1,  // writing mode, the score book shown read-only
    kEditing = 2,   // the poem being written is in the grid
    kPicking = 4,   // the pick dialog is open
};

// The pages of the pick dialog it starts on.
enum class TPickPage : std::uint8_t { kCollections = 0, kScores = 1, kSave = 2 };

// What the window does after EnterWriting.
enum class TEnterResult : std::uint8_t {
    kNothing,      // already in the requested mode
    kPickScore,    // no poem being written: open the pick dialog on the score page
    kGotoEditing,  // show the poem being written
    kBrowse,       // continuing: stay on the score book
};

// What a confirmed item of the pick dialog leads to.
enum class TConfirmResult : std::uint8_t {
    kRefused,  // no unique id: "你所選擇的詩／譜沒有Unique ID，沒法用來寫作。", the dialog stays
    kNewPoem,   // a score: a new poem from it, undo list cleared, then editing
    kLoadPoem,  // a collection poem: loaded, undo list cleared, then editing
};

// What a cancelled pick leads to.
enum class TCancelResult : std::uint8_t {
    kShowPoem,       // back to editing the poem being written
    kShowScore,      // back to the score shown before (browsing)
    kLeaveWriting,   // back to reading, the score position cleared
    kBackToReading,  // the pick began in reading mode (a load from reading): reading again
};

// What a confirmed item is.
enum class TPickItem : std::uint8_t { kScore, kCollectionPoem };

class TWritingModes {
  public:
    TWindowMode Mode() const { return mode_; }
    bool InWritingMode() const { return mode_ != TWindowMode::kReading; }
    bool Editing() const { return mode_ == TWindowMode::kEditing; }
    bool Picking() const { return mode_ == TWindowMode::kPicking; }

    // F7 and the reader/editor actions.  `on` asks for writing mode, `proceed`
    // continues without a pick, `has_poem` tells whether a poem is being
    // written.  Entering sets browsing; leaving sets reading.
    TEnterResult EnterWriting(bool on, bool proceed, bool has_poem);

    // F8: editing from browsing (or from any writing mode with `force`) when
    // there is a score position.  True when the mode became editing.  From
    // reading, with `force`, the caller enters writing mode instead
    // (EnterWriting).
    bool GotoEditing(bool has_score, bool force = false);

    // Any navigation in the score book while editing goes back to browsing;
    // true when it did (the window then shows "請按F8鍵繼續寫作。").
    bool NavigateScoreBook();

    // Opens the pick dialog; the mode it came from is kept for a cancel.
    void BeginPick(TPickPage page);
    TPickPage PickPage() const { return page_; }
    // The mode the pick began in (the current mode when not picking).
    TWindowMode ModeBeforePick() const { return picking_ ? saved_ : mode_; }
    // A confirmed item; the mode becomes editing unless it was refused.
    TConfirmResult Confirm(TPickItem item, bool has_unique_id);
    // The dialog was cancelled; `has_poem` tells whether a poem is being
    // written.
    TCancelResult Cancel(bool has_poem);

  private:
    TWindowMode mode_ = TWindowMode::kReading;
    TWindowMode saved_ = TWindowMode::kReading;
    TPickPage page_ = TPickPage::kScores;
    bool picking_ = false;
};

}  // namespace yb
