// The message dialog's sizes and keys, and the notice's timing.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <Qt>
#include <memory>
#include <vector>

#include "windows/message_layout.h"
#include "windows/notice.h"
#include "windows/notice_logic.h"
#include "windows/wheel_router.h"

namespace yb::windows {
namespace {

TEST(MessageKeys, Table) {
    struct Case {
        int key;
        uint16_t buttons;
        int result;
    };
    const uint16_t yn = kMbYes | kMbNo, ync = kMbYes | kMbNo | kMbCancel;
    const Case cases[] = {
        {Qt::Key_Escape, kMbOk, kMrOk},
        {Qt::Key_Escape, yn, kMrNo},
        {Qt::Key_Escape, ync, kMrCancel},
        {Qt::Key_Escape, kMbOk | kMbHelp, kMrNone},
        {Qt::Key_Return, yn, kMrYes},
        {Qt::Key_Enter, kMbOk | kMbCancel, kMrOk},
        {Qt::Key_Y, yn, kMrYes},
        {Qt::Key_N, yn, kMrNo},
        {Qt::Key_N, kMbOk, kMrNone},  // keys act only for buttons in the set
        {Qt::Key_O, kMbOk, kMrOk},
        {Qt::Key_C, kMbOk | kMbCancel, kMrCancel},
        {Qt::Key_H, kMbOk | kMbHelp, kMrHelp},
        {Qt::Key_X, ync, kMrNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageKeyResult(c.key, c.buttons), c.result) << c.key << " " << c.buttons;
}

TEST(MessageLayout, ShortTextKeepsMinimumWidths) {
    auto tiny = [](int) { return QSize(10, 16); };
    MessageLayout l = LayoutMessage(tiny, {QSize(60, 30)}, 1024);
    EXPECT_EQ(l.ClientWidth, 60 + 80);  // the button and its margins, not the text
    EXPECT_EQ(l.Label, QRect(36, 40, 140 - 36 - 33, 16));
    EXPECT_EQ(LayoutMessage(tiny, {}, 1024).ClientWidth, 100);
    EXPECT_EQ(l.ClientHeight, 40 + 16 + 20 + 30 + 40);
    ASSERT_EQ(l.Buttons.size(), 1u);
    EXPECT_EQ(l.Buttons[0].center().x(), l.ClientWidth / 2 - 1);  // centred
    // Many buttons: width at least the buttons plus 80.
    std::vector<QSize> four(4, QSize(70, 30));
    MessageLayout wide = LayoutMessage(tiny, four, 1024);
    EXPECT_EQ(wide.ClientWidth, 4 * 70 + 3 * 20 + 80);
}

TEST(MessageLayout, LongTextWrapsAtHalfTheScreen) {
    int asked = 0;
    auto measure = [&](int width) {
        asked = width;
        return QSize(width, 64);  // the text fills the width it is given
    };
    MessageLayout l = LayoutMessage(measure, {QSize(60, 30), QSize(60, 30)}, 1280);
    EXPECT_EQ(asked, 640);
    EXPECT_EQ(l.Label.width(), 640);
    EXPECT_EQ(l.ClientWidth, 362 + 640 - 293);
    // The row is centred: equal margins left and right.
    int left = l.Buttons.front().left(), right = l.ClientWidth - 1 - l.Buttons.back().right();
    EXPECT_LE(std::abs(left - right), 2);
}

TEST(MessageLayout, NumberInputSitsBetweenTextAndButtons) {
    auto measure = [](int) { return QSize(200, 20); };
    MessageLayout l =
        LayoutMessage(measure, {QSize(60, 30), QSize(60, 30)}, 1024, true, QSize(80, 24), 16);
    int e = std::min(120, std::max(70, l.ClientWidth / 3));
    EXPECT_EQ(l.Edit.top(), l.Label.bottom() + 21);
    EXPECT_EQ(l.Edit.width() + l.Spin.width(), e);
    EXPECT_EQ(l.Buttons[0].top(), l.Edit.bottom() + 21);
}

TEST(MessageShape, CornersAreCut) {
    QRegion shape = MessageDialogShape(QSize(200, 100));
    EXPECT_FALSE(shape.contains(QPoint(0, 0)));
    EXPECT_FALSE(shape.contains(QPoint(100, 2)));
    EXPECT_TRUE(shape.contains(QPoint(100, 50)));
    EXPECT_TRUE(shape.contains(QPoint(10, 8)));  // the corner piece stands out
}

TEST(Notice, AppearsStaysAndDisappears) {
    NoticeMachine m;
    m.Start(0);
    int ticks = 0, elapsed = 0;
    NoticeTick t = m.Tick(false);
    while (m.State() == kNoticeAppearing) {
        ++ticks;
        elapsed += t.Interval;
        t = m.Tick(false);
    }
    EXPECT_EQ(ticks, 19);  // 20 steps, the first run at once
    EXPECT_EQ(m.State(), kNoticeShown);
    elapsed = 0;
    while (m.State() == kNoticeShown) {
        elapsed += t.Interval;
        t = m.Tick(false);
    }
    EXPECT_EQ(elapsed, 5000);
    EXPECT_EQ(m.State(), kNoticeDisappearing);
    EXPECT_EQ(t.DrawStep, 19);
    while (!t.Close) t = m.Tick(false);
    EXPECT_EQ(m.State(), kNoticeGone);
}

TEST(Notice, MouseOverHoldsItAndSecondsReplaceTheDisplayTime) {
    NoticeMachine m;
    m.Start(2);
    NoticeTick t = m.Tick(false);
    while (m.State() == kNoticeAppearing) t = m.Tick(false);
    for (int i = 0; i < 100; ++i) t = m.Tick(true);  // 20 s with the mouse on it
    EXPECT_EQ(m.State(), kNoticeShown);
    EXPECT_EQ(m.Remaining(), 1500);
    int elapsed = 0;
    while (m.State() == kNoticeShown) {
        elapsed += 200;
        t = m.Tick(false);
    }
    EXPECT_EQ(elapsed, 1600);  // stays 1.5 s (rounded to the tick) after the mouse leaves
    m.Close(kNoticeClosedByUser);
    EXPECT_FALSE(m.Tick(false).TimerOn);
}

TEST(Notice, StepGeometry) {
    const QPoint target(100, 500);
    const QSize size(286, 139);
    NoticeFrame half = NoticeStep(kEffectSlideV, 3, 3, 10, 20, target, size);
    EXPECT_EQ(half.Bounds, QRect(100, 500 + 139 - 70, 286, 70));
    NoticeFrame top = NoticeStep(kEffectSlideV, 3, 0, 5, 20, target, size);
    EXPECT_EQ(top.ClipTop, 104);
    EXPECT_EQ(top.Bounds.top(), 500 - 104);
    EXPECT_EQ(NoticeStep(kEffectFade, 3, 3, 10, 20, target, size).Opacity, 128);
    EXPECT_EQ(NoticeStep(kEffectNone, 3, 3, 1, 20, target, size).Bounds, QRect(target, size));
    EXPECT_EQ(NoticeTarget(3, 3, QRect(0, 0, 1280, 780), QRect(), size),
              QPoint(1280 - 286, 780 - 139));
    EXPECT_EQ(NoticeTarget(0, 0, QRect(), QRect(50, 60, 800, 600), size), QPoint(50, 60));
}

TEST(Notice, IconKeepsItsAspect) {
    // Taller than the free area: scaled down, aspect kept.
    QRect big = NoticeIconRect(QSize(286, 139), 60, 0, QSize(100, 200));
    EXPECT_EQ(big.height(), 139 - 60 - 5);
    EXPECT_EQ(big.width(), 37);
    // Smaller: its own size.
    QRect small = NoticeIconRect(QSize(286, 139), 60, 0, QSize(20, 10));
    EXPECT_EQ(small.size(), QSize(20, 10));
}

// Regression: the notice kept the first window that asked for it and placed
// itself against that window after it had gone (a crash when a second window,
// as in a test after another, showed a notice).
TEST(Notice, OutlivesTheWindowItFirstBelongedTo) {
    auto first = std::make_unique<QWidget>();
    first->resize(300, 200);
    Notice(first.get());
    first.reset();
    ShowNotice(QString::fromUtf8("夜讀"), QString(), QImage(), 1);
    HideNotice();
    QWidget second;
    Notice(&second);
    ShowNotice(QString::fromUtf8("文房"), QString(), QImage(), 1);
    HideNotice();
}

TEST(Wheel, GridStopsAtTheLastRowsAndTheFixedRows) {
    EXPECT_EQ(WheelTopRow(10, -3, 100, 20, 1), 13);
    EXPECT_EQ(WheelTopRow(78, -5, 100, 20, 1), 80);  // the last row stays in view
    EXPECT_EQ(WheelTopRow(2, 5, 100, 20, 1), 1);     // never above the fixed rows
    EXPECT_EQ(WheelTopRow(0, -1, 5, 20, 0), 0);      // fewer rows than fit
    EXPECT_EQ(WheelScrollStep(0, 100, 0), 1);
    EXPECT_EQ(WheelScrollStep(0, 100, 10), 5);
    EXPECT_EQ(WheelScrollStep(0, 1000, 10), 10);
}

// A touchpad sends an eighth of a notch at a time: the turn still scrolls,
// one row per notch, and turning back answers at once.
TEST(Wheel, SmallDeltasAddUpToSteps) {
    struct Case {
        const char* what;
        std::vector<int> deltas;
        std::vector<int> steps;
    } cases[] = {
        {"mouse notches", {120, -240}, {1, -2}},
        {"touchpad eighths", {15, 15, 15, 15, 15, 15, 15, 15, 15}, {0, 0, 0, 0, 0, 0, 0, 1, 0}},
        {"turning back drops the rest", {100, -30, -90}, {0, 0, -1}},
        {"fast flick", {300, 60}, {2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WheelSteps wheel;
        std::vector<int> steps;
        for (int delta : c.deltas) steps.push_back(wheel.Add(delta));
        EXPECT_EQ(steps, c.steps);
    }
}

}  // namespace
}  // namespace yb::windows
