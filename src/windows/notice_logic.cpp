/*
 * Timing and geometry for the notice, with no widgets involved. NoticeMachine moves from Idle
 * through Appearing, Shown and Disappearing to Gone, one Tick per timer firing, and each tick
 * tells the window which animation step to draw and when to fire next. Close jumps to a closed
 * state in which ticks do nothing. NoticeStep maps a step to window bounds, clip and opacity,
 * NoticeTarget picks the resting corner, and NoticeIconRect fits the picture below the text.
 */
#include "windows/notice_logic.h"

#include <algorithm>
#include <cmath>

namespace yb::windows {

void NoticeMachine::Start(int seconds) {
    // seconds > 0 becomes seconds*1000 ms; otherwise the settings' DisplayTime is used. counter_
    // restarts at 0, so the first Tick draws step 1.
    displayTime_ = seconds > 0 ? seconds * 1000 : s_.DisplayTime;
    state_ = kNoticeAppearing;
    effect_ = s_.AppearEffect;
    counter_ = 0;
}

NoticeTick NoticeMachine::Tick(bool mouseInside) {
    NoticeTick t;
    switch (state_) {
        case kNoticeAppearing:
            ++counter_;
            if (counter_ <= s_.AppearSteps) {
                t.DrawStep = counter_;
                t.Steps = s_.AppearSteps;
                t.Effect = effect_;
            }
            // The timer continues while appearing steps remain; with kEffectNone the first tick
            // draws one full frame and goes straight to Shown.
            if (counter_ < s_.AppearSteps && effect_ != kEffectNone) {
                t.TimerOn = true;
                t.Interval = s_.AppearInterval;
            } else {
                // Reached only when AppearSteps is below 1, because counter_ is then already past
                // it; this draws the final full frame.
                if (t.DrawStep < 0) {
                    t.DrawStep = s_.AppearSteps;
                    t.Steps = s_.AppearSteps;
                    t.Effect = effect_;
                }
                state_ = kNoticeShown;
                remaining_ = displayTime_;
                t.TimerOn = true;
                t.Interval = 200;
            }
            return t;
        case kNoticeShown:
            // Shown ticks every 200 ms, counting remaining_ down from the display time.
            remaining_ -= 200;
            // While the mouse is inside, the count is reset to HoverHold whenever it drops below
            // it, so a hovered notice stays up and leaves about 1.5 s after the mouse leaves.
            if (remaining_ < s_.HoverHold && mouseInside) remaining_ = s_.HoverHold;
            if (remaining_ < 1) {
                Hide();
                // Hide switches to Disappearing, and the recursive Tick draws its first step
                // within this same tick.
                return Tick(mouseInside);
            }
            t.TimerOn = true;
            t.Interval = 200;
            return t;
        case kNoticeDisappearing:
            // Counts down from DisappearSteps: with 20 steps it draws 19 down to 1, and the tick
            // that reaches 0 closes.
            --counter_;
            if (counter_ >= 1) {
                t.DrawStep = counter_;
                t.Steps = s_.DisappearSteps;
                t.Effect = effect_;
            }
            if (counter_ > 0 && effect_ != kEffectNone) {
                t.TimerOn = true;
                t.Interval = s_.DisappearInterval;
            } else {
                state_ = kNoticeGone;
                t.Close = true;
            }
            return t;
        default:
            return t;
    }
}

// Tick treats every state other than appearing, shown and disappearing as inert.
void NoticeMachine::Close(NoticeState why) { state_ = why; }

void NoticeMachine::Hide() {
    if (state_ != kNoticeAppearing && state_ != kNoticeShown) return;
    state_ = kNoticeDisappearing;
    effect_ = s_.DisappearEffect;
    counter_ = s_.DisappearSteps;
}

NoticeFrame NoticeStep(uint8_t effect, int hp, int vp, int t, int n, QPoint target, QSize size) {
    NoticeFrame f;
    const int w = size.width(), h = size.height(), x = target.x(), y = target.y();
    // n is at least 1 and t is clamped to 0..n, so t/n is always a fraction of the full size.
    n = std::max(1, n);
    t = std::clamp(t, 0, n);
    f.Bounds = QRect(target, size);
    switch (effect) {
        case kEffectSlideH:
            if (hp == 1 || hp == 3) {
                // From the right, the shown width grows leftward from the right edge; e.g. w=286,
                // t=10 and n=20 give 143 columns, with Bounds from x+143 to x+285.
                int shown = static_cast<int>(std::lround(static_cast<double>(t) * w / n));
                f.Bounds = QRect(QPoint(x + w - shown, y), QPoint(x + w - 1, y + h - 1));
            } else {
                // From the left, the window keeps its full width and shifts left by the hidden
                // amount a, which ClipLeft reports; a reaches 0 at t=n.
                int a = static_cast<int>(std::lround((1.0 - static_cast<double>(t) / n) * w));
                f.Bounds = QRect(x - a, y, w, h);
                f.ClipLeft = a;
            }
            break;
        case kEffectSlideV:
            if (vp == 1 || vp == 3) {
                int shown = static_cast<int>(std::lround(static_cast<double>(t) * h / n));
                f.Bounds = QRect(QPoint(x, y + h - shown), QPoint(x + w - 1, y + h - 1));
            } else {
                int a = static_cast<int>(std::lround((1.0 - static_cast<double>(t) / n) * h));
                f.Bounds = QRect(x, y - a, w, h);
                f.ClipTop = a;
            }
            break;
        case kEffectFade:
            f.Opacity = static_cast<int>(std::lround(t * 255.0 / n));
            break;
        default:
            break;
    }
    return f;
}

QPoint NoticeTarget(int hp, int vp, QRect work, QRect client, QSize size) {
    // 0 aligns to the main window's left edge, 1 to its right edge, 2 to the work area's left
    // edge, and any other value to its right edge. right()+1 is used because a QRect's right is
    // its last pixel.
    int x = hp == 0   ? client.left()
            : hp == 1 ? client.right() + 1 - size.width()
            : hp == 2 ? work.left()
                      : work.right() + 1 - size.width();
    int y = vp == 0   ? client.top()
            : vp == 1 ? client.bottom() + 1 - size.height()
            : vp == 2 ? work.top()
                      : work.bottom() + 1 - size.height();
    return {x, y};
}

QRect NoticeIconRect(QSize notice, int messageBottom, int linkHeight, QSize picture) {
    if (picture.isEmpty()) return {};
    // b is the band left under the message and link, minus 5 px, and at least 16 px.
    int b = std::max(16, notice.height() - messageBottom - 5 - linkHeight);
    int pw = picture.width(), ph = picture.height();
    int h = std::min(b, ph);
    int w = std::min(notice.width() - 10, pw);
    double rh = static_cast<double>(h) / ph, rw = static_cast<double>(w) / pw;
    // The side that shrank less is recomputed from the aspect ratio. E.g. a 200x100 picture with
    // b=40 in a 286-wide notice gives h=40 and w=200, rh 0.4 < rw 1, so w = 40*200/100 = 80.
    if (rh > rw)
        h = static_cast<int>(std::lround(w * static_cast<double>(ph) / pw));
    else if (rh < rw)
        w = static_cast<int>(std::lround(h * static_cast<double>(pw) / ph));
    // Centres the picture vertically in the band and horizontally in the notice; with height 139,
    // b=40 and h=40, top = 139+0-40-5 = 94.
    int top = notice.height() + (b - h) / 2 - b - 5;
    return QRect((notice.width() - w) / 2, top, w, h);
}

}  // namespace yb::windows
