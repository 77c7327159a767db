#pragma once
// The notice's timing as a plain state machine, and the geometry of each
// animation step. The notice window drives it from a QTimer.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>

namespace yb::windows {

enum NoticeState : uint8_t {
    kNoticeIdle = 0,
    kNoticeAppearing = 1,
    kNoticeDisappearing = 2,
    kNoticeShown = 3,
    kNoticeClosedByUser = 5,
    kNoticeClosedByLink = 6,
    kNoticeGone = 7,
};

enum NoticeEffect : uint8_t {
    kEffectNone = 0,
    kEffectSlideH = 1,
    kEffectSlideV = 2,
    kEffectFade = 3
};

struct NoticeSettings {
    int AppearSteps = 20;
    int DisappearSteps = 20;
    int AppearInterval = 25;
    int DisappearInterval = 30;
    int DisplayTime = 5000;
    int HoverHold = 1500;
    int VerticalPlacement = 3;
    int HorizontalPlacement = 3;
    uint8_t AppearEffect = kEffectSlideV;
    uint8_t DisappearEffect = kEffectSlideV;
};

/// What the window does after a timer tick.
struct NoticeTick {
    int DrawStep = -1;  ///< step t to draw (of Steps), -1 for none
    int Steps = 0;
    uint8_t Effect = kEffectNone;
    bool TimerOn = false;
    int Interval = 0;    ///< ms until the next tick
    bool Close = false;  ///< hide the window now
};

class NoticeMachine {
  public:
    explicit NoticeMachine(NoticeSettings settings = {}) : s_(settings) {}
    /// Starts appearing; `seconds` > 0 replaces the display time. The caller runs
    /// the first tick at once.
    void Start(int seconds);
    NoticeTick Tick(bool mouseInside);
    /// Closing by the close button (or "don't show again") or by the link line.
    void Close(NoticeState why);
    /// Starts disappearing when the notice is on screen.
    void Hide();
    NoticeState State() const { return state_; }
    int Remaining() const { return remaining_; }
    const NoticeSettings& Settings() const { return s_; }

  private:
    NoticeSettings s_;
    NoticeState state_ = kNoticeIdle;
    int counter_ = 0, remaining_ = 0, displayTime_ = 5000;
    uint8_t effect_ = kEffectNone;
};

/// Window bounds for step t of n and how much of the notice is clipped off at
/// its leading edge (left for horizontal, top for vertical slides); opacity for
/// fades (0..255).
struct NoticeFrame {
    QRect Bounds;
    int ClipLeft = 0, ClipTop = 0;
    int Opacity = 255;
};
NoticeFrame NoticeStep(uint8_t effect, int horizontalPlacement, int verticalPlacement, int t, int n,
                       QPoint target, QSize size);

/// Target top-left from the placements, the work area and the main window's
/// client rectangle (screen coordinates).
QPoint NoticeTarget(int horizontalPlacement, int verticalPlacement, QRect workArea, QRect client,
                    QSize size);

/// Icon rectangle under the message (picture size `picture`), keeping its aspect.
QRect NoticeIconRect(QSize notice, int messageBottom, int linkHeight, QSize picture);

}  // namespace yb::windows
