/*
 * Drives a frame index over a picture's frames with a single-shot timer. Each timeout advances one
 * frame, emits frameChanged, then rearms the timer with the delay of the new frame, so every frame
 * keeps its own duration.
 */
#include "theme/animation.h"

namespace yb::theme {

FrameAnimation::FrameAnimation(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] {
        Step();
        Schedule();
    });
}

void FrameAnimation::SetFrames(PictureFrames frames) {
    timer_.stop();
    frames_ = std::move(frames);
    // A new set of frames starts at its first frame and stays stopped until SetRunning(true).
    index_ = 0;
    emit frameChanged();
}

QImage FrameAnimation::Current() const {
    if (frames_.Frames.empty()) return {};
    return frames_.Frames[static_cast<size_t>(index_)];
}

void FrameAnimation::SetRunning(bool on) {
    if (!on) {
        timer_.stop();
    } else if (!timer_.isActive() && frames_.Animated()) {
        Schedule();
    }
}

void FrameAnimation::Step() {
    if (frames_.Frames.empty()) return;
    index_ = (index_ + 1) % static_cast<int>(frames_.Frames.size());
    emit frameChanged();
}

void FrameAnimation::Schedule() {
    if (!frames_.Animated()) return;
    timer_.start(frames_.Delays[static_cast<size_t>(index_)]);
}

}  // namespace yb::theme
