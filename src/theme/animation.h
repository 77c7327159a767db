#pragma once
// Animated pictures: a timer on the GUI thread that steps through the frames
// of a picture (picture_frames.h) while the picture is shown.

#include <QImage>
#include <QObject>
#include <QTimer>

#include "theme/picture_frames.h"

namespace yb::theme {

/// Steps through the frames of an animation while running; frameChanged
/// tells the picture to repaint.
class FrameAnimation : public QObject {
    Q_OBJECT
  public:
    explicit FrameAnimation(QObject* parent = nullptr);
    void SetFrames(PictureFrames frames);
    const PictureFrames& Frames() const { return frames_; }
    /// The frame to draw now (a null picture when there are none).
    QImage Current() const;
    int Index() const { return index_; }
    /// Starts (from the current frame) or stops the animation; a still
    /// picture never runs.
    void SetRunning(bool on);
    bool Running() const { return timer_.isActive(); }
    /// Shows the next frame at once (what the timer does).
    void Step();

  signals:
    void frameChanged();

  private:
    void Schedule();
    PictureFrames frames_;
    int index_ = 0;
    QTimer timer_;
};

}  // namespace yb::theme
