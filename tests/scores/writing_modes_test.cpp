// The window modes of reading and writing and what the pick dialog's confirm
// and cancel lead to.

#include "scores/writing_modes.h"

#include <gtest/gtest.h>

namespace yb {
namespace {

// From a fresh object, a false first argument changes nothing, while EnterWriting(true, false,
// false) asks for a score pick and moves to browsing.
TEST(WritingModesTest, EnteringAndLeavingWritingMode) {
    TWritingModes modes;
    EXPECT_EQ(modes.EnterWriting(false, false, false), TEnterResult::kNothing);
    EXPECT_EQ(modes.EnterWriting(true, false, false), TEnterResult::kPickScore);
    EXPECT_EQ(modes.Mode(), TWindowMode::kBrowsing);
    // In browsing, a call with a poem returns nothing, and with a false first argument it drops
    // back to reading; from reading, true with a poem leads to editing.
    EXPECT_EQ(modes.EnterWriting(true, false, true), TEnterResult::kNothing);
    EXPECT_EQ(modes.EnterWriting(false, false, true), TEnterResult::kNothing);
    EXPECT_EQ(modes.Mode(), TWindowMode::kReading);
    EXPECT_EQ(modes.EnterWriting(true, false, true), TEnterResult::kGotoEditing);
    EXPECT_TRUE(modes.GotoEditing(true));
    EXPECT_EQ(modes.Mode(), TWindowMode::kEditing);
    // NavigateScoreBook succeeds from editing and moves to browsing; a second call, made from
    // browsing, fails.
    EXPECT_TRUE(modes.NavigateScoreBook());
    EXPECT_EQ(modes.Mode(), TWindowMode::kBrowsing);
    EXPECT_FALSE(modes.NavigateScoreBook());
    EXPECT_FALSE(modes.GotoEditing(false));  // no score position
    EXPECT_EQ(modes.EnterWriting(false, false, true), TEnterResult::kNothing);
    EXPECT_FALSE(modes.GotoEditing(true));  // from reading the caller enters writing mode
    // From reading, EnterWriting(true, true, true) asks to browse instead of going to editing.
    EXPECT_EQ(modes.EnterWriting(true, true, true), TEnterResult::kBrowse);
}

TEST(WritingModesTest, CancellingAPickGoesBackToWhereItBegan) {
    struct Case {
        TWindowMode start;
        bool has_poem;
        TCancelResult result;
        TWindowMode after;
    };
    const Case cases[] = {
        {TWindowMode::kEditing, true, TCancelResult::kShowPoem, TWindowMode::kEditing},
        {TWindowMode::kBrowsing, true, TCancelResult::kShowScore, TWindowMode::kBrowsing},
        // Right after entering writing mode: back to reading, no poem.
        {TWindowMode::kBrowsing, false, TCancelResult::kLeaveWriting, TWindowMode::kReading},
        {TWindowMode::kReading, true, TCancelResult::kBackToReading, TWindowMode::kReading},
    };
    // A fresh object starts in reading mode, so only the other start modes call EnterWriting;
    // Cancel's result then depends on the mode before the pick and on whether a poem exists.
    for (const Case& c : cases) {
        TWritingModes modes;
        if (c.start != TWindowMode::kReading) modes.EnterWriting(true, true, c.has_poem);
        if (c.start == TWindowMode::kEditing) modes.GotoEditing(true);
        ASSERT_EQ(modes.Mode(), c.start);
        modes.BeginPick(TPickPage::kScores);
        EXPECT_TRUE(modes.Picking());
        EXPECT_EQ(modes.ModeBeforePick(), c.start);
        EXPECT_EQ(modes.Cancel(c.has_poem), c.result) << static_cast<int>(c.start);
        EXPECT_EQ(modes.Mode(), c.after) << static_cast<int>(c.start);
    }
}

// A refused confirm keeps the dialog open, an accepted score pick starts a new poem in editing,
// and a collection poem loads; after loading, picking has ended, so the last confirm is refused.
TEST(WritingModesTest, ConfirmingAPick) {
    TWritingModes modes;
    modes.EnterWriting(true, false, false);
    modes.BeginPick(TPickPage::kScores);
    EXPECT_EQ(modes.Confirm(TPickItem::kScore, false), TConfirmResult::kRefused);
    EXPECT_TRUE(modes.Picking());  // the dialog stays
    EXPECT_EQ(modes.Confirm(TPickItem::kScore, true), TConfirmResult::kNewPoem);
    EXPECT_EQ(modes.Mode(), TWindowMode::kEditing);
    modes.BeginPick(TPickPage::kCollections);
    EXPECT_EQ(modes.PickPage(), TPickPage::kCollections);
    EXPECT_EQ(modes.Confirm(TPickItem::kCollectionPoem, true), TConfirmResult::kLoadPoem);
    EXPECT_EQ(modes.Mode(), TWindowMode::kEditing);
    EXPECT_EQ(modes.Confirm(TPickItem::kScore, true), TConfirmResult::kRefused);  // not picking
}

}  // namespace
}  // namespace yb
